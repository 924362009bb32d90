// Two stations weighing out the same pending ticket at once: one save wins, the other is
// refused, and the ticket is posted once.
#include <unistd.h>

#include "support/child.h"
#include "support/gate.h"
#include "weighing/weighing_form_fixture.h"

namespace wb::weighing::testing {
namespace {

class WeighingFormMpTest : public WeighingFormTest {};

// The form and tables are closed before the children start, so each child opens the files itself.
// Each child has its own Registry copied from the parent's settings, plus its own workspace,
// access, prompt and view, so the two share only the files. Exit codes: 2 open failed, 3 not in
// the weigh-out step, 10 saved, 11 refused with the changed-elsewhere message while still in step
// 2, 12 any other refusal.
TEST_F(WeighingFormMpTest, TwoStationsWeighingOutOneTicketPostItOnce) {
    Open(1);
    WeighIn("80-1234", 12340);
    form_.reset();
    ws_->closeAll();

    wb::testing::Gate readyA, readyB, start;
    auto station = [&](wb::testing::Gate& mine, wb::testing::Gate& other) {
        return wb::testing::spawn([&] {
            other.go();  // only the other station may signal its own readiness
            Registry values;
            for (const char* n : {"CUSER", "CAUDITR", "CORCTRL", "CDRV1", "CDRV2", "CCLOCK",
                                  "CTRACK", "CPAYCASE", "CDECCOR"})
                values.declare(n, *reg_.find(n));
            Workspace ws(values);
            wb::testing::ScriptedPrompt prompt;
            TableAccess access(ws, prompt);
            wb::testing::FakeView view;
            DocContext ctx{access, prompt, view};
            WeighingDialogs dialogs;
            dialogs.truckEntry = [] { return std::optional<std::string>("80-1234"); };
            WeighingForm form(ctx, 1, {}, dialogs);
            // ::_exit ends the child at once and skips the atexit handlers and the test state
            // copied from the parent.
            if (!form.open(9)) ::_exit(2);
            form.tredit(true);
            if (form.step() != 2) ::_exit(3);
            form.weighed(2, 4560);
            mine.go();
            // Each child holds at start with its weigh-out reading entered, so both saves begin
            // together.
            start.wait();
            prompt.answer(false);
            if (form.trsave()) ::_exit(10);
            ::_exit(prompt.said(WeighingForm::kChangedElsewhere) && form.step() == 2 ? 11 : 12);
        });
    };
    const pid_t a = station(readyA, readyB);
    const pid_t b = station(readyB, readyA);
    readyA.wait();
    readyB.wait();
    start.go();
    const int ra = wb::testing::reap(a), rb = wb::testing::reap(b);
    // Exactly one child saved (10) and the other was refused (11).
    EXPECT_EQ(std::min(ra, rb), 10);
    EXPECT_EQ(std::max(ra, rb), 11);

    // Reopened afterwards: the ticket is finished, there is one stock record of 7780, and there is
    // no account balance because payment case 1 pays all in cash.
    OpenWeighing(1);
    ws_->area("WDATA")->goTo(1);
    EXPECT_EQ(Field("STAT"), "2");
    EXPECT_EQ(Count("STOCK"), 1u);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7780);
    EXPECT_EQ(Total("ACCOUNT", Key("F001"), "BALANCE").value_or(0), 0);
}

}  // namespace
}  // namespace wb::weighing::testing
