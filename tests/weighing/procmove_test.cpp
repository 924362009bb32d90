// Moving through a form's documents (next, previous, last, first), the find lists opened
// through their dialog, and cancelling a step.
#include "weighing/procmove.h"

#include "weighing/doc_values.h"
#include "weighing/find_list.h"
#include "weighing/pcancel.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

class ProcmoveTest : public DocTest {
  protected:
    // Three tickets whose record order differs from the date-and-time order 2 shows them in:
    // 000002 (08:00), 000003 (09:00), 000001 (10:00).
    void ThreeTickets() {
        OpenWeighing(1);
        for (auto [ticket, time] :
             {std::pair{"000001", "10:00:00"}, {"000002", "08:00:00"}, {"000003", "09:00:00"}}) {
            Row r = Ticket("2", ticket, 0, 0, 0, 0);
            r["TMIN"] = Text(time);
            Add("WDATA", r);
        }
    }
};

TEST_F(ProcmoveTest, MovesInTheTablesOrderAndStaysAtBothEnds) {
    ThreeTickets();
    struct Case {
        const char* from;
        int mode;
        const char* shown;
    };
    for (const Case& c : {
             Case{"000002", 1, "000003"},  // next
             Case{"000001", 1, "000001"},  // next on the last stays
             Case{"", 1, "000001"},        // next at the new-record position: the last
             Case{"000003", 2, "000002"},  // previous
             Case{"000002", 2, "000002"},  // previous on the first stays
             Case{"", 2, "000001"},        // previous at the new-record position: the last
             Case{"000002", 3, "000001"},  // last
             Case{"000001", 4, "000002"},  // first
             Case{"000003", 9, "000003"},  // no such mode: nothing moves
         }) {
        SCOPED_TRACE(std::string(c.from) + " mode " + std::to_string(c.mode));
        if (*c.from)
            ShowTicket(c.from);
        else
            Wdata().goTo(0);
        ws_->select("AUDIT");
        procmove(*ctx_, c.mode);
        EXPECT_EQ(ShownTicket(), c.shown);
        EXPECT_EQ(ws_->current()->alias(), "WDATA");
    }
}

TEST_F(ProcmoveTest, EmptyTableStaysAtTheNewRecordPosition) {
    OpenWeighing(1);
    for (int mode : {1, 2, 3, 4}) {
        procmove(*ctx_, mode);
        EXPECT_TRUE(Wdata().eof()) << mode;
    }
}

TEST_F(ProcmoveTest, FindListLeavesTheAcceptedRowOrGoesBackWhenClosedWithout) {
    ThreeTickets();
    ShowTicket("000003");
    int opened = 0;
    procmove(*ctx_, 5, [&](FindList& list) {
        ++opened;
        EXPECT_EQ(list.mode(), 5);
        EXPECT_EQ(ShownTicket(), "000003");  // the list starts on the shown document
        list.bottom();
        list.accept();
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ShownTicket(), "000001");
    EXPECT_EQ(view_.closes, 1);

    procmove(*ctx_, 5, [&](FindList& list) { list.top(); });
    EXPECT_EQ(ShownTicket(), "000001");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");

    procmove(*ctx_, 5);  // no dialog to show the list in
    EXPECT_EQ(ShownTicket(), "000001");
}

// Records the numbered sounds it is asked to play.
class SoundPrompt : public wb::testing::ScriptedPrompt {
  public:
    void sound(int number) override { sounds.push_back(number); }
    std::vector<int> sounds;
};

TEST_F(ProcmoveTest, CancelPlaysItsSoundAndReturnsToTheStepsRecord) {
    ThreeTickets();
    SoundPrompt prompt;
    DocContext ctx{*access_, prompt, view_, clock_};
    reg_.declare("CSTEP", Num(2));
    reg_.declare("CPOS", Num(2));
    Wdata().goTo(0);  // a step stands on the new-record position
    ws_->select("STOCK");
    pcancel(ctx);
    EXPECT_EQ(prompt.sounds, std::vector<int>{kCancelSound});
    EXPECT_EQ(Wdata().recno(), 2u);
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
    EXPECT_EQ(number(reg_, "CSTEP"), 0);

    // CPOS -1 (no step began since the form opened): the new-record position.
    for (double pos : {-1.0, 0.0, 99.0}) {
        reg_.set("CPOS", Num(pos));
        reg_.set("CSTEP", Num(1));
        pcancel(ctx);
        EXPECT_TRUE(Wdata().eof()) << pos;
        EXPECT_EQ(number(reg_, "CSTEP"), 0);
    }
}

}  // namespace
}  // namespace wb::weighing::testing
