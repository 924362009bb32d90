// Two stations posting to the same stock record at once: every addition survives, and the
// record that neither found is created once.
#include <unistd.h>

#include "support/child.h"
#include "support/gate.h"
#include "weighing/posting.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

// Adds nothing to DocTest; the test opens its own tables in each process.
class PostingMpTest : public DocTest {};

// Ticket 1 weighs 7 and ticket 2 weighs 1,000. With 400 postings each, the only total that shows
// no lost addition from either station is 400 × 1,007 = 402,800.
TEST_F(PostingMpTest, TwoStationsPostingTheSameStockLoseNoAddition) {
    constexpr int kPostings = 400;
    OpenWeighing(1);
    Add("WDATA", Ticket("2", "000001", 7, 70, 70, 0));
    Add("WDATA", Ticket("2", "000002", 1000, 70, 70, 0));
    // Closes the fixture's tables so each child opens the files itself.
    ws_->closeAll();

    // The children wait here until go, so their postings overlap.
    wb::testing::Gate start;
    auto station = [&](int ticket) {
        return wb::testing::spawn([&, ticket] {
            Registry values;
            values.declare("CUSER", Text("S"));
            Workspace ws(values);
            wb::testing::ScriptedPrompt prompt;
            TableAccess access(ws, prompt);
            wb::testing::FakeView view;
            DocContext ctx{access, prompt, view};
            ws.select(0);
            // Each failing open step exits with its own code, which reap reports as nonzero.
            if (!access.opentrk(Dir(), "WDATA1", "WDATA")) ::_exit(2);
            ws.select(0);
            if (!access.open(Dir(), "STOCK", "CODE+WHOUSE", false, "STOCK", "STOCK", "STOCK"))
                ::_exit(3);
            ws.select(0);
            if (!access.open(Dir(), "APACC", "CODE", false, "APACC", "APACC", "ACCOUNT"))
                ::_exit(4);
            ws.area("WDATA")->goTo(static_cast<uint32_t>(ticket));
            start.wait();
            for (int i = 0; i < kPostings; ++i)
                if (!upstatus(ctx, "TRK01", +1, false)) ::_exit(5);
        });
    };
    const pid_t a = station(1);
    const pid_t b = station(2);
    start.go();
    EXPECT_EQ(wb::testing::reap(a), 0);
    EXPECT_EQ(wb::testing::reap(b), 0);

    OpenTable("STOCK", "STOCK");
    // STOCK started empty and both stations added to the same key, yet exactly one record exists.
    EXPECT_EQ(Count("STOCK"), 1u);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), kPostings * (7 + 1000));
    ExpectIndexMatchesTable("STOCK", "STOCK");
}

}  // namespace
}  // namespace wb::weighing::testing
