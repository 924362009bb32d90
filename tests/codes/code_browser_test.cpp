// The code-table browser and picker on real supplier, product and unit tables.
#include "codes/code_browser.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "codes/codes_fixture.h"

namespace wb::codes {
namespace {

using testing::CodesTest;
using Kind = wb::testing::ScriptedPrompt::Kind;

// Table number of the farmer code table, whose file FARMER.DBF the locking tests open directly.
constexpr int kFarmer = 1;

// CODE as stored: padded to the field's width.
std::string Stored(const std::string& code) {
    std::string s = code;
    s.resize(static_cast<size_t>(catalogue::findField(*codeTable(kFarmer)->def, "CODE")->width),
             ' ');
    return s;
}

// Pads to kCodeTextLength, the width of the browser's code and search text fields.
std::string Padded(const std::string& text) {
    std::string s = text;
    s.resize(kCodeTextLength, ' ');
    return s;
}

// Records are added out of code order, and "DEL" is added with its deletion mark set. Names mix
// upper and lower case so the search can show that it ignores case. Level 6 enables every action.
class BrowserTest : public CodesTest {
  protected:
    void SetUp() override {
        CodesTest::SetUp();
        Create(kFarmer);
        Add(kFarmer, "B01", "สมศรี ข้าวดี");
        Add(kFarmer, "A01", "สมชาย ใจดี");
        Add(kFarmer, "A02", "RICE MILL");
        Add(kFarmer, "A03", "CORN FARM");
        Add(kFarmer, "A05", "rice farm");
        Add(kFarmer, "DEL", "ลบแล้ว", true);
        SetLevel(kFarmer, 6);
    }

    // Each call builds a fresh browser on the shared fixture and expects open to succeed.
    // allowChanges defaults to true.
    std::unique_ptr<CodeBrowser> Browser(Mode mode, bool allowChanges = true) {
        auto b =
            std::make_unique<CodeBrowser>(*access_, prompt_, view_, mode, kFarmer, allowChanges);
        EXPECT_TRUE(b->open());
        return b;
    }
};

// A code that exists returns Found with no dialog shown and without closing the view.
TEST_F(BrowserTest, PickAcceptsAnExistingCodeAtOnceWithoutAnyMessage) {
    struct Case {
        std::string given, picked;
    } cases[] = {
        {"A01", "A01"},     // exact
        {"a02", "A02"},     // lower case finds the upper-case code
        {"A0", "A01"},      // a prefix picks the first code that begins with it
        {"DEL", "DEL"},     // a deleted record passes: the mark counts only inside
        {"B01   ", "B01"},  // the field's trailing blanks are part of the key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        auto b = Browser(Mode::Pick);
        EXPECT_EQ(b->start(c.given), Start::Found);
        EXPECT_EQ(b->picked(), Stored(c.picked));
        EXPECT_EQ(b->currentCode(), Stored(c.picked));
    }
    EXPECT_TRUE(prompt_.messages().empty());
    EXPECT_EQ(view_.closes, 0);
}

// A code with leading blanks is not taken at once, but the browser opens positioned on the trimmed
// code, with that code in its code field.
TEST_F(BrowserTest, PickOfAnUnknownOrBlankLedCodeOpensTheBrowser) {
    auto b = Browser(Mode::Pick);
    EXPECT_EQ(b->start("  A03"), Start::Browse);  // leading blanks: found once trimmed
    EXPECT_EQ(b->codeText(), Padded("A03"));
    EXPECT_EQ(b->currentCode(), Stored("A03"));

    // An empty field is no code, though it is a prefix of every code.
    for (const char* empty : {"", "          "}) {
        SCOPED_TRACE(std::string("'") + empty + "'");
        auto e = Browser(Mode::Pick);
        EXPECT_EQ(e->start(empty), Start::Browse);
        EXPECT_EQ(e->codeText(), Padded(""));
        EXPECT_EQ(e->currentCode(), Stored("A01"));
    }

    // An unknown code opens the browser at the first record in code order, with empty code and
    // search fields.
    auto u = Browser(Mode::Pick);
    EXPECT_EQ(u->start("ZZZ"), Start::Browse);
    EXPECT_EQ(u->codeText(), Padded(""));
    EXPECT_EQ(u->currentCode(), Stored("A01"));  // the first record in code order
    EXPECT_EQ(u->searchText(), Padded(""));
    EXPECT_FALSE(u->accepted());
    // Closed without accepting: a failed pick that picks nothing.
    EXPECT_FALSE(u->finish());
    EXPECT_EQ(u->picked(), "");
    EXPECT_TRUE(prompt_.messages().empty());
}

// In an empty table the browser sits at the end with no current code. Accepting there still counts
// as a successful pick of an empty code.
TEST_F(BrowserTest, PickInAnEmptyTableOpensTheBrowserAtTheEnd) {
    Create(9);  // the impurity table, empty
    CodeBrowser picker(*access_, prompt_, view_, Mode::Pick, 9);
    ASSERT_TRUE(picker.open());
    CodeBrowser* b = &picker;
    EXPECT_EQ(b->start("A01"), Start::Browse);
    EXPECT_EQ(b->currentCode(), "");
    EXPECT_EQ(b->recordCountText(), "Record = 0");
    b->accept();  // OK in an empty table picks an empty code
    EXPECT_TRUE(b->finish());
    EXPECT_EQ(b->picked(), "");
}

// cfilter uppercases the code text and moves to the first code with that prefix. If nothing
// matches, it stays put and shows one message. Empty code text returns to the top and refreshes
// the browse.
TEST_F(BrowserTest, GoToCodeMovesByPrefixAndStaysWhenNothingMatches) {
    auto b = Browser(Mode::Maintain);
    b->start("");
    b->setCodeText("b");
    EXPECT_TRUE(b->cfilter());
    EXPECT_EQ(b->codeText(), Padded("B"));
    EXPECT_EQ(b->currentCode(), Stored("B01"));

    b->setCodeText("Q");
    EXPECT_TRUE(b->cfilter());  // always lets the field be left
    EXPECT_EQ(b->currentCode(), Stored("B01"));
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบรหัสที่ระบุ");
    EXPECT_EQ(prompt_.messages()[0].title, "ตารางรหัส");

    b->setCodeText("");
    b->cfilter();
    EXPECT_EQ(b->currentCode(), Stored("A01"));
    EXPECT_EQ(view_.refreshed.back(), "OBROWSE");
}

// csearch matches the uppercased search text against names and codes. It starts after the current
// record and stops at the end, without wrapping. Search text that is all blanks does nothing, not
// even a refresh.
TEST_F(BrowserTest, SearchWalksForwardWithinTheCodePrefixWithoutWrapping) {
    auto b = Browser(Mode::Maintain);
    b->start("");
    b->setSearchText("   ");
    b->csearch();  // empty search text: nothing at all
    EXPECT_EQ(b->currentCode(), Stored("A01"));
    EXPECT_TRUE(view_.refreshed.empty());

    b->setCodeText("A");
    b->setSearchText("rice");  // upper-cased; matches "rice farm" as well as "RICE MILL"
    b->csearch();
    EXPECT_EQ(b->currentCode(), Stored("A02"));
    b->csearch();  // starts after the current record
    EXPECT_EQ(b->currentCode(), Stored("A05"));
    EXPECT_TRUE(prompt_.messages().empty());

    b->csearch();  // no wrap-around to A02
    EXPECT_EQ(b->currentCode(), Stored("A05"));
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบข้อมูลที่ระบุ !");
    EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนทำการค้นหา");

    // The code prefix bounds the walk: B01's name matches but its code is outside "A".
    prompt_.clear();
    // cgotop(0) goes to the first record; cgotop(1) goes to the last, as the later tests show.
    b->cgotop(0);
    b->setSearchText(T("ข้าว"));
    b->csearch();
    EXPECT_EQ(b->currentCode(), Stored("A01"));
    EXPECT_EQ(prompt_.messages().size(), 1u);

    b->setCodeText("");  // an empty code text admits every record; the code counts too
    b->setSearchText("b0");
    b->csearch();
    EXPECT_EQ(b->currentCode(), Stored("B01"));
}

// Enter refuses a record marked deleted and shows a message, but OK still accepts and closes the
// view. In Maintain mode the same record is not editable.
TEST_F(BrowserTest, EnterOnADeletedRecordNeitherPicksNorEditsButOkPicksIt) {
    auto b = Browser(Mode::Pick);
    EXPECT_EQ(b->start("  DEL"), Start::Browse);
    EXPECT_FALSE(b->cselect());
    EXPECT_FALSE(b->accepted());
    EXPECT_EQ(view_.closes, 0);
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, "ข้อมูลถูกทำเครื่องหมายลบ !");
    EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนตารางรหัส");

    b->accept();
    EXPECT_EQ(view_.closes, 1);
    EXPECT_TRUE(b->finish());
    EXPECT_EQ(b->picked(), Stored("DEL"));

    auto m = Browser(Mode::Maintain);
    m->start("DEL");
    EXPECT_FALSE(m->cselect());
    EXPECT_FALSE(m->editable());
    EXPECT_EQ(prompt_.messages().back().text, "ไม่สามารถแก้ไขข้อมูลนี้ได้");
    EXPECT_EQ(prompt_.messages().back().title, "ส่วนทำการแก้ไขรหัสข้อมูล");
}

TEST_F(BrowserTest, EnterPicksTheCurrentRecordAndTheCallerGetsItsCode) {
    auto b = Browser(Mode::Pick);
    b->start("x");
    // Moves to the last record in code order, which is DEL. The filter then moves to B01 before
    // Enter.
    b->cgotop(1);
    EXPECT_EQ(b->currentCode(), Stored("DEL"));
    b->setCodeText("b");
    b->cfilter();
    b->cselect();
    EXPECT_TRUE(b->accepted());
    EXPECT_EQ(view_.closes, 1);
    EXPECT_TRUE(b->finish());
    EXPECT_EQ(b->picked(), Stored("B01"));
    EXPECT_TRUE(prompt_.messages().empty());
}

// Add needs level 3, edit needs 4 and delete needs 5. allowChanges false disables all three even
// at level 6. cdelete shows its confirmation only where delete is allowed.
TEST_F(BrowserTest, LevelsAndAllowChangesGovernAddEditDeleteAndEnter) {
    struct Case {
        int level;
        bool allow, add, edit, del;
    } cases[] = {
        {0, true, false, false, false},  {2, true, false, false, false},
        {3, true, true, false, false},   {4, true, true, true, false},
        {5, true, true, true, true},     {6, true, true, true, true},
        {6, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " allow " << c.allow);
        SetLevel(kFarmer, c.level);
        view_.enabled.clear();
        auto b = Browser(Mode::Maintain, c.allow);
        b->start("A01");
        EXPECT_EQ(b->level(), c.level);
        b->applyButtons();
        EXPECT_EQ(view_.enabled["OBTN_ADD"], c.add);
        EXPECT_EQ(view_.enabled["OBTN_EDIT"], c.edit);
        EXPECT_EQ(view_.enabled["OBTN_DEL"], c.del);
        EXPECT_EQ(b->cselect(), c.edit);  // Enter edits only where the edit button works
        // The buttons' own actions refuse what the level does not allow.
        int adds = 0, edits = 0;
        auto editor = [&](bool isNew) { ++(isNew ? adds : edits); };
        EXPECT_EQ(b->cedit(true, editor), c.add);
        EXPECT_EQ(b->cedit(false, editor), c.edit);
        EXPECT_EQ(adds, c.add ? 1 : 0);
        EXPECT_EQ(edits, c.edit ? 1 : 0);
        // Queues a "no" so the confirmation question declines and the record stays unmarked.
        if (c.del) prompt_.answer(false);
        b->cdelete();
        EXPECT_EQ(prompt_.messages().size(), c.del ? 1u : 0u);
        prompt_.clear();
    }
}

// Each cdelete asks a NoYes question. A "yes" toggles the mark on disk, and a second "yes" asks
// the undelete question and clears it. The record stays current throughout.
TEST_F(BrowserTest, DeletionMarkIsToggledUnderTheRecordLockAfterConfirmation) {
    auto b = Browser(Mode::Maintain);
    b->start("A02");
    prompt_.answer(false);
    b->cdelete();
    EXPECT_FALSE(MarkedOnDisk(kFarmer, "A02"));
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].kind, Kind::NoYes);
    EXPECT_EQ(prompt_.messages()[0].text, "สั่งทำเครื่องหมายลบ");
    EXPECT_EQ(prompt_.messages()[0].title, "กรุณายืนยันการทำงาน");

    prompt_.answer(true);
    b->cdelete();
    EXPECT_TRUE(MarkedOnDisk(kFarmer, "A02"));
    // The lock was released: another station can lock the record at once.
    {
        // A second shared handle stands in for another station. If it can lock the record at once,
        // the browser has released its own lock.
        dbf::DbfTable other;
        ASSERT_EQ(other.open(dir_ + "/FARMER.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        EXPECT_TRUE(other.lockRecord(ws_->current()->recno()));
    }
    prompt_.clear();
    prompt_.answer(true);
    b->cdelete();
    EXPECT_EQ(prompt_.messages()[0].text, "ยกเลิกเครื่องหมายลบ");
    EXPECT_FALSE(MarkedOnDisk(kFarmer, "A02"));
    EXPECT_EQ(b->currentCode(), Stored("A02"));
}

// Another handle holds the record lock. The fake clock releases it after 20000 pauses, and cdelete
// waits that long without giving up or showing a failure.
TEST_F(BrowserTest, MarkingWaitsForAnotherStationsRecordLockWithoutLimit) {
    auto b = Browser(Mode::Maintain);
    b->start("A03");
    const uint32_t rec = ws_->current()->recno();
    dbf::DbfTable other;
    ASSERT_EQ(other.open(dir_ + "/FARMER.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_TRUE(other.lockRecord(rec));
    // Held far longer than any open or append limit (10 s at 2 ms a pause).
    clock_.after(20000, [&] { other.unlockRecord(rec); });
    prompt_.answer(true);
    b->cdelete();
    EXPECT_GE(clock_.pauses(), 20000);
    EXPECT_TRUE(MarkedOnDisk(kFarmer, "A03"));
    EXPECT_EQ(prompt_.messages().size(), 1u);  // the question only: no failure is reported
}

TEST_F(BrowserTest, RecordCountIncludesDeletedRecords) {
    auto b = Browser(Mode::Maintain);
    // The count includes the deleted DEL record: six records in all.
    EXPECT_EQ(b->recordCountText(), "Record = 6");
}

// Editing is refused with an Info message both on a deleted record and at end of file. Adding is
// allowed at end of file and refreshes the browse and then the count.
TEST_F(BrowserTest, EditOpensNothingOnADeletedRecordOrAtTheEnd) {
    auto b = Browser(Mode::Maintain);
    int runs = 0;
    auto editor = [&](bool) { ++runs; };
    b->start("DEL");
    EXPECT_FALSE(b->cedit(false, editor));
    b->cgotop(1);
    ws_->current()->skip(1);  // past the last record
    ASSERT_TRUE(ws_->current()->eof());
    EXPECT_FALSE(b->cedit(false, editor));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(prompt_.count(Kind::Info), 2u);
    EXPECT_TRUE(prompt_.said("ไม่สามารถแก้ไขข้อมูลนี้ได้"));

    view_.refreshed.clear();
    EXPECT_TRUE(b->cedit(true, editor));  // adding works at the end too
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"OBROWSE", "OCOUNT"}));
}

// codchk passes when the new code equals the old one or is not already taken. A prefix of an
// existing code counts as free. A taken code raises an alert, and the record position is restored
// afterward.
TEST_F(BrowserTest, UniquenessCheckRefusesATakenCodeAndKeepsThePosition) {
    auto b = Browser(Mode::Maintain);
    b->start("A03");
    const uint32_t at = ws_->current()->recno();
    EXPECT_TRUE(codchk(*ws_, prompt_, Stored("A01"), Stored("A01")));  // unchanged
    EXPECT_TRUE(codchk(*ws_, prompt_, Stored(""), "A0"));  // a prefix of A01 is still free
    EXPECT_TRUE(codchk(*ws_, prompt_, Stored(""), "C01"));
    EXPECT_TRUE(prompt_.messages().empty());
    EXPECT_FALSE(codchk(*ws_, prompt_, Stored("A03"), "A01"));
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].kind, Kind::Alert);
    EXPECT_EQ(prompt_.messages()[0].text, "รหัสนี้มีในตารางข้อมูลแล้ว !");
    EXPECT_EQ(prompt_.messages()[0].title, "คำเตือน");
    EXPECT_EQ(ws_->current()->recno(), at);
    EXPECT_FALSE(ws_->current()->eof());
}

// A pick selects an area of its own and keeps the code table open after a failed pick. Finishing
// maintenance closes every area, including the caller's.
TEST_F(BrowserTest, MaintenanceClosesEveryTableAndAPickLeavesTheCallersTableCurrent) {
    Add(kFarmer, "C01", "x");
    ASSERT_TRUE(access_->open(dir_ + "/", "farmer", "code", false, "farmer", "farmer", "CALLER"));
    const int caller = ws_->selected();
    auto p = Browser(Mode::Pick);
    EXPECT_NE(ws_->selected(), caller);
    p->start("ZZ");
    EXPECT_FALSE(p->finish());
    EXPECT_NE(ws_->area("FARMER"), nullptr);  // the code table stays open for the next pick

    auto m = Browser(Mode::Maintain);
    m->finish();
    EXPECT_EQ(ws_->area("FARMER"), nullptr);
    EXPECT_EQ(ws_->area("CALLER"), nullptr);
}

// Table 7 has no file, so open fails with one Stop message. A failed pick leaves the caller's
// table selected and open, while a failed maintenance open closes it.
TEST_F(BrowserTest, AMissingTableIsAFailedPickThatKeepsTheCallersTables) {
    ASSERT_TRUE(access_->open(dir_ + "/", "farmer", "code", false, "farmer", "farmer", "CALLER"));
    const int caller = ws_->selected();
    CodeBrowser pick(*access_, prompt_, view_, Mode::Pick, 7);  // no vehicle table
    EXPECT_FALSE(pick.open());
    EXPECT_EQ(prompt_.count(Kind::Stop), 1u);
    EXPECT_EQ(ws_->selected(), caller);
    EXPECT_NE(ws_->area("CALLER"), nullptr);

    CodeBrowser menu(*access_, prompt_, view_, Mode::Maintain, 7);
    EXPECT_FALSE(menu.open());
    EXPECT_EQ(ws_->area("CALLER"), nullptr);
}

// Opening the product table also opens the unit table. A nested unit picker with allowChanges
// false cannot add, and finishing it leaves the product browser's pick and position untouched.
TEST_F(BrowserTest, TheProductBrowserOpensTheUnitTableFirst) {
    Create(kProductTable);
    Create(kUnitTable);
    Add(kUnitTable, "KG", "กิโลกรัม");
    Add(kProductTable, "P1", "ข้าวเปลือก");
    CodeBrowser products(*access_, prompt_, view_, Mode::Pick, kProductTable);
    ASSERT_TRUE(products.open());
    EXPECT_NE(ws_->area("UNIT"), nullptr);
    EXPECT_EQ(products.start("p1"), Start::Found);

    // A unit picker inside the product editor has its own state and no changes.
    SetLevel(kUnitTable, 6);
    CodeBrowser units(*access_, prompt_, view_, Mode::Pick, kUnitTable, false);
    ASSERT_TRUE(units.open());
    EXPECT_EQ(units.start("G"), Start::Browse);
    EXPECT_FALSE(units.canAdd());
    EXPECT_FALSE(units.finish());
    EXPECT_EQ(products.picked().substr(0, 2), "P1");
    EXPECT_EQ(products.currentCode().substr(0, 2), "P1");
    EXPECT_TRUE(prompt_.messages().empty());
}

// Built on a bare registry and workspace without the fixture. Table number 13 makes the
// constructor throw wb::Error.
TEST(CodeBrowserArgs, AnUnknownTableNumberIsAnError) {
    Registry values;
    Workspace ws(values);
    wb::testing::ScriptedPrompt prompt;
    TableAccess access(ws, prompt);
    testing::FakeView view;
    EXPECT_THROW(CodeBrowser(access, prompt, view, Mode::Pick, 13), wb::Error);
}

}  // namespace
}  // namespace wb::codes
