// Moving through a work area: natural order, index order, the blank record past the end,
// bof, seeks (exact, prefix, longer text, not found, soft), scopes and the place of a record.
#include <optional>

#include "storage/workspace_fixture.h"

namespace wb::wstest {
namespace {

class MoveTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        Create("WDATA1");
        Fill("WDATA1", {
                           Ticket("2", "000001", "TRK-A", "F01", Day(2024, 1, 2), "08:00:00"),
                           Ticket("1", "000002", "TRK-B", "F02", Day(2024, 1, 1), "09:00:00"),
                           Ticket("1", "000003", "TRK-C", "F01", Day(2024, 1, 3), "07:00:00"),
                           Ticket("2", "000004", "TRK-D", "F03", Value::date(0), "10:00:00"),
                           Ticket("1", "000005", "AAA", "F02", Day(2024, 1, 2), "07:30:00"),
                       });
        Index("WDATA1", "WDATA1", "STAT+TRUCK");
        Index("WDATA1", "WDATA12", "DTOS(DAYIN)+TMIN+TICKET");
    }
};

using V = std::vector<uint32_t>;

TEST_F(MoveTest, NaturalOrderEndsOnTheBlankRecord) {
    WorkArea& a = Open("WDATA1", "WDATA");
    EXPECT_EQ(Order(a), (V{1, 2, 3, 4, 5}));
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.recno(), 6u);
    // The blank record reads as empty values of each field's type.
    EXPECT_EQ(a.get("TICKET").str(), "      ");
    EXPECT_EQ(a.get("DAYIN").day(), 0);
    EXPECT_EQ(a.get("WIN").num(), 0);
    EXPECT_FALSE(a.deleted());

    a.skip(-1);
    EXPECT_EQ(a.recno(), 5u);
    EXPECT_FALSE(a.eof());
    a.goTo(3);
    EXPECT_EQ(a.skip(-10), 2);
    EXPECT_EQ(a.recno(), 1u);
    EXPECT_TRUE(a.bof());
    a.skip(1);
    EXPECT_FALSE(a.bof());
    a.bottom();
    EXPECT_EQ(a.recno(), 5u);
    a.goTo(99);
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.recno(), 6u);
    a.goTo(0);
    EXPECT_TRUE(a.eof());
}

TEST_F(MoveTest, EmptyTableIsAtEofAndBof) {
    Create("WDATA1", "EMPTY");
    Index("EMPTY", "EMPTY2", "DTOS(DAYIN)+TMIN+TICKET");
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "natural");
        WorkArea& a =
            Open("EMPTY", indexed ? "E2" : "E1",
                 indexed ? std::vector<std::string>{"EMPTY2"} : std::vector<std::string>{});
        for (auto move : {+[](WorkArea& w) { w.top(); }, +[](WorkArea& w) { w.bottom(); },
                          +[](WorkArea& w) { w.skip(-1); }, +[](WorkArea& w) { w.skip(1); }}) {
            move(a);
            EXPECT_TRUE(a.eof());
            EXPECT_EQ(a.recno(), 1u);
        }
        a.top();
        EXPECT_TRUE(a.bof());
    }
}

TEST_F(MoveTest, IndexOrderWithBofAndEof) {
    WorkArea& a = Open("WDATA1", "WDATA", {"WDATA1", "WDATA12"});
    EXPECT_EQ(Order(a), (V{5, 2, 3, 1, 4}));  // STAT+TRUCK
    a.setOrder(2);
    // An empty date sorts first.
    EXPECT_EQ(Order(a), (V{4, 2, 5, 1, 3}));
    a.skip(-1);
    EXPECT_EQ(a.recno(), 3u);  // back from eof to the last key
    a.top();
    EXPECT_EQ(a.skip(-1), 0);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.recno(), 4u);
    a.bottom();
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_EQ(a.skip(3), 0);
    EXPECT_TRUE(a.eof());

    // A record reached by number continues in index order from where it sorts.
    a.goTo(1);
    a.skip(1);
    EXPECT_EQ(a.recno(), 3u);
    a.goTo(1);
    a.skip(-1);
    EXPECT_EQ(a.recno(), 5u);
    a.setOrder(0);
    a.goTo(1);
    a.skip(1);
    EXPECT_EQ(a.recno(), 2u);
}

TEST_F(MoveTest, SeekRules) {
    WorkArea& a = Open("WDATA1", "WDATA", {"WDATA1"});
    struct Case {
        const char* name;
        std::string text;
        bool soft;
        bool found;
        uint32_t recno;  // 6: the blank record
    } cases[] = {
        {"exact key", "1TRK-B" + std::string(15, ' '), false, true, 2},
        {"shorter text finds the first key it begins", "1", false, true, 5},
        {"longer text compares the key's length", "1TRK-C" + std::string(30, ' ') + "X", false,
         true, 3},
        {"not found goes to the end", "1TRK-Z", false, false, 6},
        {"soft stops on the next key", "1TRK-Z", true, false, 1},
        {"soft below every key stops on the first", "0", true, false, 5},
        {"soft above every key goes to the end", "3", true, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.top();
        EXPECT_EQ(a.seek(Text(c.text), c.soft), c.found);
        EXPECT_EQ(a.found(), c.found);
        EXPECT_EQ(a.recno(), c.recno);
        EXPECT_EQ(a.eof(), c.recno == 6);
    }
    a.seek(Text("1"));
    a.skip();
    EXPECT_FALSE(a.found());  // any other move clears it

    ws_->close("WDATA");
    WorkArea& b = Open("WDATA1", "WDATA", {"WDATA12"});
    EXPECT_TRUE(b.seek(Day(2024, 1, 2)));  // a date seeks its eight digits
    EXPECT_EQ(b.recno(), 5u);
    EXPECT_TRUE(b.seek(Text("        ")));  // the empty date
    EXPECT_EQ(b.recno(), 4u);

    ws_->close("WDATA");
    WorkArea& n = Open("WDATA1", "WDATA");
    EXPECT_EQ(ErrorOf([&] { n.seek(Text("1")); }).genCode, EG_ARG);  // no index
}

TEST_F(MoveTest, SeekOnANumericKey) {
    Create("APACC");
    Fill("APACC", {{{"CODE", Text("A")}, {"BALANCE", Num(250)}},
                   {{"CODE", Text("B")}, {"BALANCE", Num(-12.5)}},
                   {{"CODE", Text("C")}, {"BALANCE", Num(1000)}}});
    Index("APACC", "APBAL", "BALANCE");
    WorkArea& a = Open("APACC", "APACC", {"APBAL"});
    EXPECT_EQ(Order(a), (V{2, 1, 3}));
    EXPECT_TRUE(a.seek(Num(250)));
    EXPECT_EQ(a.recno(), 1u);
    EXPECT_FALSE(a.seek(Num(300), true));
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_TRUE(a.seek(Num(-12.5)));
    EXPECT_EQ(a.recno(), 2u);
}

TEST_F(MoveTest, ScopeShowsOnlyKeysWithItsPrefix) {
    WorkArea& a = Open("WDATA1", "WDATA", {"WDATA1"});
    a.setScope("1");
    EXPECT_EQ(Order(a), (V{5, 2, 3}));
    a.skip(-1);
    EXPECT_EQ(a.recno(), 3u);
    a.bottom();
    EXPECT_EQ(a.recno(), 3u);
    a.skip(-5);
    EXPECT_EQ(a.recno(), 5u);
    EXPECT_TRUE(a.bof());
    EXPECT_FALSE(a.seek(Text("2TRK-A")));
    EXPECT_TRUE(a.eof());
    EXPECT_FALSE(a.seek(Text("0"), true));  // below the scope: its first key
    EXPECT_EQ(a.recno(), 5u);
    EXPECT_TRUE(a.seek(Text("1TRK-C")));
    EXPECT_EQ(a.recno(), 3u);

    a.setScope("2");
    EXPECT_EQ(Order(a), (V{1, 4}));
    a.bottom();
    EXPECT_EQ(a.recno(), 4u);
    a.setScope("3");
    a.top();
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(a.bof());
    a.bottom();
    EXPECT_TRUE(a.eof());
    a.clearScope();
    EXPECT_EQ(Order(a).size(), 5u);
}

TEST_F(MoveTest, SkipFollowsAKeyAnotherStationChanged) {
    WorkArea& a = Open("WDATA1", "WDATA", {"WDATA12"});
    a.goTo(5);  // 4 2 [5] 1 3
    {
        Workspace other(reg_);
        other.select(1);
        ASSERT_EQ(other.use(Path("WDATA1.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        WorkArea& b = *other.current();
        b.addIndex(Path("WDATA12.NTX"));
        b.goTo(5);
        Write(b, {{"TMIN", Text("23:00:00")}});  // now 4 2 1 [5] 3
    }
    a.skip(1);
    EXPECT_EQ(a.recno(), 1u);  // the key that followed the old place
    EXPECT_EQ(Order(a), (V{4, 2, 1, 5, 3}));
    EXPECT_EQ(Field(a, "TMIN"), "");  // at the end: the blank record
}

// The place of each record in the order shown, as the screens give it: by record number in
// natural order, by rank in an index, by rank within a scope; 0 on the blank record.
TEST_F(MoveTest, PositionIsTheRankInTheOrderShown) {
    struct Case {
        const char* name;
        std::vector<std::string> indexes;
        std::optional<std::string> scope;
    };
    for (const Case& c :
         {Case{"natural", {}, {}}, Case{"date order", {"WDATA12"}, {}},
          Case{"pending scope", {"WDATA1"}, "1"}, Case{"finished scope", {"WDATA1"}, "2"}}) {
        SCOPED_TRACE(c.name);
        ws_->closeAll();
        WorkArea& a = Open("WDATA1", "WDATA", c.indexes);
        if (c.scope) a.setScope(*c.scope);
        const V order = Order(a);
        for (size_t i = 0; i < order.size(); ++i) {
            a.goTo(order[i]);
            EXPECT_EQ(a.position(), i + 1) << "record " << order[i];
            EXPECT_EQ(a.recno(), order[i]);  // counting does not move
        }
        a.goTo(order.back());
        a.skip(1);
        EXPECT_EQ(a.position(), 0u);
        a.skip(-1);
        EXPECT_EQ(a.recno(), order.back());
    }
}

}  // namespace
}  // namespace wb::wstest
