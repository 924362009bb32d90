// Two stations editing the same production line at once: the stock always ends equal to
// what the line holds, whichever saved last.
#include <unistd.h>

#include "entries/production_fixture.h"
#include "support/child.h"
#include "support/gate.h"

namespace wb::entries::testing {
namespace {

class ProductionMpTest : public ProductionTest {};

TEST_F(ProductionMpTest, TwoStationsEditingOneLineLeaveStockEqualToTheLine) {
    constexpr int kEdits = 60;
    Open();
    NewDocument();
    // The single line is 1 BAG. The form and all work areas are closed so that the two child
    // stations open the tables themselves.
    AddLines({{"RICE", "W1", "BAG", 1}});
    form_.reset();
    ws_->closeAll();

    wb::testing::Gate start;
    // Each station is a forked child with its own workspace. Every edit sets cdQty to base + n %
    // 7, which is 10 to 16 for one station and 100 to 106 for the other. Exit code 2 or 3 marks a
    // failed open or close, and 60 edits start at the gate.
    auto station = [&](double base) {
        return wb::testing::spawn([&, base] {
            Registry values;
            for (const char* n : {"CDRV1", "CDRV2"}) values.declare(n, Text(Dir()));
            values.declare("CUSER", Text("S"));
            values.declare("CAUDITR", Text("Y"));
            Workspace ws(values);
            wb::testing::ScriptedPrompt prompt;
            TableAccess access(ws, prompt);
            wb::testing::FakeView view;
            weighing::DocContext ctx{access, prompt, view};
            int n = 0;
            ProductionDialogs d;
            d.line = [&](bool) {
                values.set("cdQty", Num(base + n++ % 7));
                return true;
            };
            ProductionForm form(ctx, {}, d);
            if (!form.open(6)) ::_exit(2);
            start.wait();
            for (int i = 0; i < kEdits; ++i) form.lineEdit(false);
            if (!form.close()) ::_exit(3);
        });
    };
    const pid_t a = station(10);
    const pid_t b = station(100);
    start.go();
    EXPECT_EQ(wb::testing::reap(a), 0);
    EXPECT_EQ(wb::testing::reap(b), 0);

    // Whichever station saved last, the stock must be its quantity × 50.
    OpenProduction();
    WorkArea& line = *ws_->area("DETAIL");
    line.top();
    const double qty = line.get("QTY").num();
    EXPECT_GE(qty, 10);
    EXPECT_EQ(Stock("RICE", "W1"), qty * 50);
}

}  // namespace
}  // namespace wb::entries::testing
