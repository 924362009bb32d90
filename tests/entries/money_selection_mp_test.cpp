// Two stations settling the same open ticket through the selection at once: the ticket is
// settled once, and only one line carries its amount.
#include <unistd.h>

#include "entries/money_fixture.h"
#include "support/child.h"
#include "support/gate.h"

namespace wb::entries::testing {
namespace {

class MoneySelectionMpTest : public MoneyFormTest {};

// The ticket is 1000 with 250 already cleared, so 750 is open. Two empty documents give each
// station its own. The parent closes its form and tables so the children work only through their
// own workspaces.
TEST_F(MoneySelectionMpTest, TwoStationsSelectingOneTicketSettleItOnce) {
    Fill("WDATA1", {OpenTicket("000001", "F001", 1000, 250)});
    OpenForm(1);
    NewDocument("F001");
    NewDocument("F001");
    form_.reset();
    ws_->closeAll();

    wb::testing::Gate listedA, listedB, start;
    auto station = [&](const char* user, const char* doc, wb::testing::Gate& mine,
                       wb::testing::Gate& other) {
        return wb::testing::spawn([&, user, doc] {
            other.go();  // only the other station may signal its own readiness
            Registry values;
            for (const char* n : {"CAUDITR", "CORCTRL", "CDRV1", "CDRV2", "CDRV4"})
                values.declare(n, *reg_.find(n));
            values.declare("CUSER", Text(user));
            Workspace ws(values);
            wb::testing::ScriptedPrompt prompt;
            TableAccess access(ws, prompt);
            wb::testing::FakeView view;
            weighing::DocContext ctx{access, prompt, view};
            MoneyDialogs dialogs;
            // The type left empty opens the list; then the dialog is cancelled.
            dialogs.lineDialog = [](MoneyForm& f, bool) {
                f.leaveLine("CDTYPE");
                return false;
            };
            dialogs.selection = [&](TicketSelection& s) {
                // Exit codes 2 and 3 report setup failures, kept apart from the results 10 and 11.
                if (s.rowCount() != 1) ::_exit(3);
                s.mnfillchk(4);
                s.accept();
                // The child signals it has listed the ticket and then waits for start. Both
                // stations therefore see it open before either settles it.
                mine.go();
                start.wait();
            };
            MoneyForm form(ctx, 1, {}, dialogs);
            if (!form.open(9)) ::_exit(2);
            while (fieldText(*ws.area("WDATA"), "TICKET") != doc) form.button(1);
            form.mndtedit(true);
            ::_exit(prompt.said("ถูกชำระจากเครื่องอื่นแล้ว") ? 11 : 10);
        });
    };
    const pid_t a = station("CLERK1", "000001", listedA, listedB);
    const pid_t b = station("CLERK2", "000002", listedB, listedA);
    listedA.wait();
    listedB.wait();
    start.go();
    const int ra = wb::testing::reap(a), rb = wb::testing::reap(b);
    // Exactly one station succeeds (10); the other is told the ticket was settled elsewhere (11).
    EXPECT_EQ(std::min(ra, rb), 10);
    EXPECT_EQ(std::max(ra, rb), 11);

    OpenMoney(1);
    WorkArea& d = *ws_->area("DETAIL");
    // A single line carries the open 750 (1000 - 250), and the ticket ends fully cleared with flag
    // "1".
    ASSERT_EQ(d.recCount(), 1u);
    d.goTo(1);
    EXPECT_EQ(fieldNumber(d, "AMOUNT"), 750);
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 1000);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), "1");
}

}  // namespace
}  // namespace wb::entries::testing
