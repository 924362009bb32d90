// The workspace as the evaluator sees it (aliases, bare names, work-area functions), areas
// and aliases, relations between areas, and the error report's lines.
#include "base/cp874.h"
#include "expr/expr.h"
#include "storage/workspace_fixture.h"

namespace wb::wstest {
namespace {

// The tickets are stored as 1, 2, 3, but WDATA12 orders them by day and time as 2, 1, 3; ticket
// 3's company F09 has no farmer. FARMER stores F02 before F01, but its CODE index puts F01 first.
class FieldsTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        Create("WDATA1");
        Fill("WDATA1", {
                           Ticket("2", "000001", "TRK-A", "F01", Day(2024, 1, 2), "08:00:00"),
                           Ticket("1", "000002", "TRK-B", "F02", Day(2024, 1, 1), "09:00:00"),
                           Ticket("1", "000003", "TRK-C", "F09", Day(2024, 1, 3), "07:00:00"),
                       });
        Index("WDATA1", "WDATA12", "DTOS(DAYIN)+TMIN+TICKET");
        Create("FARMER");
        Fill("FARMER", {{{"CODE", Text("F02")}, {"NAME", Text(T("นายสอง"))}},
                        {{"CODE", Text("F01")}, {"NAME", Text(T("นายหนึ่ง"))}}});
        Index("FARMER", "FARMER", "CODE");
        Create("APACC");
        Fill("APACC", {{{"CODE", Text("F01")}, {"BALANCE", Num(100)}},
                       {{"CODE", Text("F02")}, {"BALANCE", Num(200)}}});
        Index("APACC", "APACC", "CODE");
    }

    // Turns a result into comparable text: text as it is, logicals as .T. or .F., numbers cut to a
    // whole number, so a count of 3 reads "3".
    std::string Eval(const std::string& text) {
        Value v = ws_->evaluate(text);
        if (v.isText()) return v.str();
        if (v.isLogical()) return v.truth() ? ".T." : ".F.";
        return std::to_string(static_cast<long>(v.num()));
    }
};

TEST_F(FieldsTest, NamesResolveThroughAliasesAndTheSelectedArea) {
    Open("WDATA1", "WDATA");
    Open("FARMER", "FARMER", {"FARMER"});
    reg_.declare("TICKET", Text("REGISTRY"));
    reg_.declare("CUSER", Text("ADMIN"));

    EXPECT_EQ(Eval("WDATA->TICKET"), "000001");
    // Alias and field names match in any case.
    EXPECT_EQ(Eval("wdata->ticket"), "000001");
    EXPECT_EQ(Eval("TICKET"), "REGISTRY");  // FARMER is selected and has no TICKET
    // CODE comes back padded with blanks to the field's width of ten.
    EXPECT_EQ(Eval("CODE"), "F01       ");  // index order: F01 first
    ws_->select("wdata");
    EXPECT_EQ(Eval("TICKET"), "000001");  // a field beats a program-wide value
    // M-> skips the areas and reads the program-wide value, even with a field of that name in the
    // selected area.
    EXPECT_EQ(Eval("M->TICKET"), "REGISTRY");
    EXPECT_EQ(Eval("CUSER"), "ADMIN");
    EXPECT_EQ(ErrorOf([&] { ws_->evaluate("NOSUCH->CODE"); }).genCode, EG_NOALIAS);
    EXPECT_EQ(ErrorOf([&] { ws_->evaluate("FARMER->NOSUCH"); }).genCode, EG_NOFIELD);
}

TEST_F(FieldsTest, CompiledNamesFollowTheSelectionAndOpenTables) {
    Open("FARMER", "FARMER", {"FARMER"});
    Open("APACC", "ACCOUNT", {"APACC"});
    // The name is compiled once and looked up at each eval; opening APACC as ACCOUNT selected it,
    // so CODE first reads ACCOUNT's F02 record.
    expr::Compiled code = expr::compile("CODE");
    expr::Context ctx = ws_->context();
    ws_->area("ACCOUNT")->seek(Text("F02"));
    EXPECT_EQ(expr::eval(code, ctx).str(), "F02       ");
    uint64_t before = ws_->layoutEpoch();
    ws_->select("FARMER");
    // A new selection moves the layout epoch, and the next eval reads FARMER's first record in
    // index order, F01.
    EXPECT_NE(ws_->layoutEpoch(), before);
    EXPECT_EQ(expr::eval(code, ctx).str(), "F01       ");

    // Closing FARMER and opening another table in its area: the cached name follows.
    int n = ws_->selected();
    ws_->close("FARMER");
    // With the selected area closed, no area or registry value is named CODE, so the name is
    // unknown.
    EXPECT_EQ(ErrorOf([&] { expr::eval(code, ctx); }).genCode, EG_NOVAR);
    ws_->select(n);
    // APACC goes into the same area number under the old alias; its first record by number is F01.
    ASSERT_EQ(ws_->use(Path("APACC.DBF"), dbf::OpenMode::Shared, "FARMER"), dbf::OpenStatus::Ok);
    ws_->current()->top();
    EXPECT_EQ(expr::eval(code, ctx).str(), "F01       ");
}

TEST_F(FieldsTest, WorkAreaFunctionsAskTheSelectedArea) {
    WorkArea& w = Open("WDATA1", "WDATA", {"WDATA12"});
    // The WDATA12 order starts at ticket 2, the 1 January record.
    EXPECT_EQ(Eval("RECNO()"), "2");
    EXPECT_EQ(Eval("RECCOUNT()"), "3");
    EXPECT_EQ(Eval("EOF()"), ".F.");
    w.seek(Text("20240103"));
    EXPECT_EQ(Eval("FOUND()"), ".T.");
    w.skip();
    EXPECT_EQ(Eval("EOF()"), ".T.");
    // Past the last key the area stands on a blank record numbered one past the count, 3 + 1,
    // whose fields are empty.
    EXPECT_EQ(Eval("RECNO()"), "4");
    EXPECT_EQ(Eval("EMPTY(WDATA->DAYIN) .AND. EMPTY(TICKET)"), ".T.");
    w.goTo(2);
    ASSERT_TRUE(w.lock());
    w.setDeleted(true);
    w.commit();
    w.unlock();
    EXPECT_EQ(Eval("DELETED()"), ".T.");
    ws_->select(0);  // a free area
    // An area with no table reports end of file and a count of 0.
    EXPECT_EQ(Eval("EOF()"), ".T.");
    EXPECT_EQ(Eval("RECCOUNT()"), "0");
}

TEST_F(FieldsTest, AreasAndAliases) {
    // freeArea gives the lowest unused number, so closing area 1 frees it again, and select(0)
    // picks that lowest free area.
    EXPECT_EQ(ws_->freeArea(), 1);
    Open("WDATA1", "WDATA");
    Open("FARMER", "FARMER");
    EXPECT_EQ(ws_->areaNumber("farmer"), 2);
    EXPECT_EQ(ws_->freeArea(), 3);
    ws_->close(1);
    EXPECT_EQ(ws_->freeArea(), 1);
    ws_->select(0);
    EXPECT_EQ(ws_->selected(), 1);
    // An alias lives in one area only.
    EXPECT_EQ(
        ErrorOf([&] { ws_->use(Path("WDATA1.DBF"), dbf::OpenMode::Shared, "Farmer"); }).genCode,
        EG_ARG);
    // Besides the clash of Farmer with FARMER above, whatever the case, an unknown alias and area
    // 256 are refused.
    EXPECT_EQ(ErrorOf([&] { ws_->select("NOSUCH"); }).genCode, EG_NOALIAS);
    EXPECT_EQ(ErrorOf([&] { ws_->select(256); }).genCode, EG_ARG);
    // Default alias: the file name.
    ASSERT_EQ(ws_->use(Path("wdata1.dbf"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    // The default alias is the file name without its extension, in upper case, though the path was
    // given in lower case.
    EXPECT_EQ(ws_->current()->alias(), "WDATA1");
    EXPECT_EQ(ws_->use(Path("NOSUCH.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::NotFound);
    EXPECT_EQ(ws_->current(), nullptr);  // the area was closed before the attempt
}

TEST_F(FieldsTest, RelationsRepositionChildrenAlongAChain) {
    Open("APACC", "ACCOUNT", {"APACC"});
    Open("FARMER", "FARMER", {"FARMER"});
    WorkArea& w = Open("WDATA1", "WDATA");
    // Each move of WDATA seeks FARMER by company, and FARMER's move then seeks ACCOUNT by code.
    ws_->setRelation("WDATA", "FARMER", "wdata->company");
    ws_->setRelation("FARMER", "ACCOUNT", "CODE");  // a bare name is the parent's field
    WorkArea& f = *ws_->area("FARMER");
    WorkArea& acc = *ws_->area("ACCOUNT");

    struct Step {
        uint32_t ticket;
        const char* farmer;  // "" : no such farmer
        double balance;
    } steps[] = {{1, "นายหนึ่ง", 100}, {2, "นายสอง", 200}, {3, "", 0}};
    w.top();
    // Ticket 3's F09 matches no farmer, so FARMER is at end of file with an empty NAME and
    // ACCOUNT, following it, yields a balance of 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ticket);
        EXPECT_EQ(w.recno(), s.ticket);
        EXPECT_EQ(f.found(), *s.farmer != 0);
        EXPECT_EQ(f.eof(), *s.farmer == 0);
        EXPECT_EQ(Field(f, "NAME"), T(s.farmer));
        EXPECT_EQ(acc.get("BALANCE").num(), s.balance);
        w.skip();
    }
    w.goTo(2);
    EXPECT_EQ(Field(f, "CODE"), "F02");
    w.bottom();
    EXPECT_TRUE(f.eof());

    // A child without an index is moved to the record number.
    Open("WDATA1", "BYNUMBER");
    // BYNUMBER has no index, so it goes to the record number the expression gives on FARMER: F01
    // is FARMER's record 2, and 2 + 1 = 3.
    ws_->setRelation("FARMER", "BYNUMBER", "RECNO() + 1");
    w.top();  // FARMER on F01, record 2
    EXPECT_EQ(ws_->area("BYNUMBER")->recno(), 3u);

    // Relating ACCOUNT, already at the end of the chain from WDATA, back into WDATA is refused.
    EXPECT_EQ(ErrorOf([&] { ws_->setRelation("ACCOUNT", "WDATA", "CODE"); }).genCode, EG_ARG);
    ws_->close("FARMER");  // the relations into it go with it
    w.skip();
    EXPECT_TRUE(w.relations().empty());
}

// Areas are listed in number order, with => on the selected one and its relations beneath, lines
// ending in CR LF. WDATA stands past its end, 4 of 3, so its blank company finds no farmer and
// FARMER is past its end too, 3 of 2.
TEST_F(FieldsTest, DescribeListsEveryOpenArea) {
    Open("FARMER", "FARMER", {"FARMER"});
    WorkArea& w = Open("WDATA1", "WDATA", {"WDATA12"});
    ws_->setRelation("WDATA", "FARMER", "wdata->company");
    w.bottom();
    w.skip();
    const std::string b(20, ' ');
    const std::string want = "  1:    FARMER         " + b +
                             "RddName: DBFNTX\r\n"
                             "     ==============================\r\n"
                             "     RecNo    RecCount    BOF   EOF\r\n"
                             "         3           2    .F.   .T.\r\n"
                             "     Indexes in use " +
                             std::string(23, ' ') +
                             "TagName\r\n"
                             "        => CODE                               FARMER\r\n"
                             "     Relations in use\r\n"
                             "  2: => WDATA          " +
                             b +
                             "RddName: DBFNTX\r\n"
                             "     ==============================\r\n"
                             "     RecNo    RecCount    BOF   EOF\r\n"
                             "         4           3    .F.   .T.\r\n"
                             "     Indexes in use " +
                             std::string(23, ' ') +
                             "TagName\r\n"
                             "        => DTOS(DAYIN)+TMIN+TICKET            WDATA12\r\n"
                             "     Relations in use\r\n"
                             "        1: TO wdata->company INTO FARMER\r\n";
    EXPECT_EQ(ws_->describe(), want);
}

}  // namespace
}  // namespace wb::wstest
