// The code-table editors on real code tables: adding, editing, cancelling, the field checks,
// the product's unit pickers, the employee's extra buttons and the twelve field lists.
#include "codes/code_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "codes/code_editor_fixture.h"
#include "codes/code_pick.h"
#include "storage/catalogue.h"

namespace wb::codes {
namespace {

using testing::EditorTest;
using Kind = wb::testing::ScriptedPrompt::Kind;
using Outcome = CodeEditorForm::Outcome;

constexpr int kFarmer = 1;
constexpr int kEmployee = 4;
constexpr int kWhouse = 5;
constexpr int kTruck = 7;

TEST_F(EditorTest, CancellingAnAddWritesNothingAndReturnsToTheRecordBefore) {
    Create(kTruck);
    for (const char* code : {"T1", "T2", "T3"}) Add(kTruck, code, "x");
    Browse(kTruck, "T2");
    const uint32_t before = ws_->current()->recno();

    auto form = Form(kTruck, true);
    ASSERT_TRUE(form->open());
    Type(kTruck, "CODE", "T9");
    Type(kTruck, "NAME", "new");
    EXPECT_TRUE(form->valid("CODE"));
    form->cancel();
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(form->finish(), Outcome::Nothing);

    EXPECT_EQ(ws_->current()->alias(), "TRUCKDT");
    EXPECT_EQ(ws_->current()->recno(), before);
    EXPECT_EQ(CurrentCode(), "T2");
    EXPECT_EQ(OnDisk(kTruck).size(), 3u);
}

// Saving with a blank code (possible when the code field was never left) writes nothing,
// neither a new record nor a change to the edited one.
TEST_F(EditorTest, ASaveWithABlankCodeWritesNothing) {
    Create(kWhouse);
    Add(kWhouse, "W1", "first");
    Add(kWhouse, "W2", "second");
    const auto stored = OnDisk(kWhouse);
    for (bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "add" : "edit");
        Browse(kWhouse, "W2");
        const uint32_t before = ws_->current()->recno();
        auto form = Form(kWhouse, isNew);
        ASSERT_TRUE(form->open());
        Type(kWhouse, "CODE", "");
        Type(kWhouse, "NAME", "changed");
        Type(kWhouse, "REMARKS", "changed");
        form->save();
        EXPECT_TRUE(form->saved());
        EXPECT_EQ(form->finish(), Outcome::Nothing);
        EXPECT_EQ(ws_->current()->recno(), before);
        EXPECT_EQ(OnDisk(kWhouse), stored);
    }
}

TEST_F(EditorTest, AnAddWritesTheEditorsFieldsAndStandsOnTheNewRecord) {
    Create(kTruck);
    Add(kTruck, "T1", "x");
    Browse(kTruck, "T1");
    auto form = Form(kTruck, true);
    EXPECT_STREQ(form->title(), "  เพิ่มข้อมูลรหัสทะเบียนรถ");
    ASSERT_TRUE(form->open());
    // A new record starts blank, and so does the old code the check compares with.
    EXPECT_EQ(Buffer("CODE"), std::string(20, ' '));
    EXPECT_EQ(form->oldCode(), std::string(20, ' '));
    EXPECT_EQ(buffers_.get("CWEIGHT").num(), 0);

    Type(kTruck, "CODE", "กข-1234");
    Type(kTruck, "NAME", "รถสิบล้อ");
    Type(kTruck, "DRIVER", "สมชาย");
    buffers_.set("CWEIGHT", Value::number(12345));
    Type(kTruck, "REMARKS", "ประจำ");
    EXPECT_TRUE(form->valid("CODE"));
    EXPECT_TRUE(form->valid("NAME"));
    form->save();
    EXPECT_EQ(form->finish(), Outcome::Added);

    EXPECT_EQ(ws_->current()->alias(), "TRUCKDT");
    EXPECT_EQ(CurrentCode(), T("กข-1234"));
    EXPECT_EQ(ws_->current()->recno(), 2u);
    const auto disk = OnDisk(kTruck);
    ASSERT_EQ(disk.size(), 2u);
    ASSERT_EQ(disk.count(T("กข-1234")), 1u);
    const EditorTest::Record want = {
        {"CODE", T("กข-1234")}, {"NAME", T("รถสิบล้อ")},   {"DRIVER", T("สมชาย")},
        {"WEIGHT", "12345"},    {"REMARKS", T("ประจำ")},
    };
    EXPECT_EQ(disk.at(T("กข-1234")), want);
    // Written, and the index knows the new code: no lock is left behind.
    EXPECT_TRUE(ws_->current()->seek(Value::text(T("กข-1234"))));
}

// CSNO is the next running number: a running-number record added in the editor is what
// the running-number routine hands out.
TEST_F(EditorTest, ARunningNumberAddedInTheEditorIsTheNextNumberIssued) {
    Create(kConsecTable);
    Add(kConsecTable, "TRK01", "x");
    Browse(kConsecTable);
    auto form = Form(kConsecTable, true);
    ASSERT_TRUE(form->open());
    Type(kConsecTable, "CODE", "MON02");
    Type(kConsecTable, "NAME", "รับเงิน");
    buffers_.set("CCSNO", Value::number(41));
    Type(kConsecTable, "REMARKS", "");
    form->save();
    EXPECT_EQ(form->finish(), Outcome::Added);
    const EditorTest::Record want = {
        {"CODE", "MON02"}, {"NAME", T("รับเงิน")}, {"CSNO", "41"}, {"REMARKS", ""}};
    EXPECT_EQ(OnDisk(kConsecTable).at("MON02"), want);

    access_->close_all();  // as the browser does when it ends
    EXPECT_EQ(access_->consec("MON02", "R"), "000041");
    EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(EditorTest, AnAddedProductIsPlacedOnItsRowOfTheBrowse) {
    Create(kProductTable);
    Create(kUnitTable);
    Add(kUnitTable, "KG", "x");
    Add(kProductTable, "P5", "x");
    Add(kProductTable, "P7", "x");
    Browse(kProductTable);
    struct Case {
        const char* code;
        int row;
    } cases[] = {{"P6", 2}, {"A1", 1}, {"Z1", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto form = Form(kProductTable, true);
        ASSERT_TRUE(form->open());
        Type(kProductTable, "CODE", c.code);
        Type(kProductTable, "NAME", "x");
        Type(kProductTable, "UNIT1", "KG");
        ASSERT_TRUE(form->valid("CODE"));
        ASSERT_TRUE(form->valid("UNIT1"));
        form->save();
        ASSERT_EQ(form->finish(), Outcome::Added);
        EXPECT_EQ(CurrentCode(), c.code);
        EXPECT_EQ(form->placedRow(10), c.row);
        EXPECT_EQ(CurrentCode(), c.code);
    }
    EXPECT_EQ(OnDisk(kProductTable).at("A1").at("UNIT1"), "KG");
}

TEST_F(EditorTest, EditingWithoutChangesWritesTheSameValuesBack) {
    Create(kFarmer);
    Add(kFarmer, "F1", "ก่อน");
    Add(kFarmer, "F2", "นาย ข");
    Browse(kFarmer, "F2");
    ASSERT_TRUE(access_->rec_lock(0));
    ws_->current()->replace("ADDR2", Value::text(T("ถนนหลวง")));
    ws_->current()->replace("REMARK3", Value::text(T("หมายเหตุ")));
    access_->commit_all();
    access_->unlock_all();
    const auto stored = OnDisk(kFarmer);

    auto form = Form(kFarmer, false);
    EXPECT_STREQ(form->title(), "  แก้ไขข้อมูลรหัสผู้ขายเดิม");
    ASSERT_TRUE(form->open());
    EXPECT_EQ(form->oldCode(), Buffer("CODE"));
    EXPECT_EQ(trimBlanksCopy(Buffer("ADDR2")), T("ถนนหลวง"));
    EXPECT_TRUE(form->valid("CODE"));
    EXPECT_TRUE(form->valid("NAME"));
    form->save();
    EXPECT_EQ(form->finish(), Outcome::Edited);
    EXPECT_EQ(OnDisk(kFarmer), stored);
    EXPECT_EQ(CurrentCode(), "F2");
}

TEST_F(EditorTest, ChangingTheCodeMovesTheRecordInTheIndexAndKeepsTheFieldsNotShown) {
    Create(kEmployee);
    Add(kEmployee, "ADMIN", "x");
    Add(kEmployee, "B", "x");
    Browse(kEmployee, "B");
    ASSERT_TRUE(access_->rec_lock(0));
    ws_->current()->replace("PASS_W", Value::text("XYZ123"));
    ws_->current()->replace("TRUSTEE", Value::text(std::string(42, '5')));
    access_->commit_all();
    access_->unlock_all();

    auto form = Form(kEmployee, false);
    ASSERT_TRUE(form->open());
    Type(kEmployee, "CODE", "ZED");
    Type(kEmployee, "NAME", "สมศรี");
    ASSERT_TRUE(form->valid("CODE"));
    form->save();
    EXPECT_EQ(form->finish(), Outcome::Edited);

    const auto disk = OnDisk(kEmployee);
    ASSERT_EQ(disk.count("ZED"), 1u);
    EXPECT_EQ(disk.count("B"), 0u);
    EXPECT_EQ(disk.at("ZED").at("NAME"), T("สมศรี"));
    EXPECT_EQ(disk.at("ZED").at("PASS_W"), "XYZ123");
    EXPECT_EQ(disk.at("ZED").at("TRUSTEE"), std::string(42, '5'));
    WorkArea& a = *ws_->current();
    EXPECT_FALSE(a.seek(Value::text("B ")));
    EXPECT_TRUE(a.seek(Value::text("ZED")));
}

TEST_F(EditorTest, TheCodeMustBeGivenAndUniqueAndTheNameGiven) {
    Create(kWhouse);
    for (const char* code : {"W1", "W2", "W3"}) Add(kWhouse, code, "x");
    for (bool isNew : {false, true}) {
        SCOPED_TRACE(isNew ? "add" : "edit of W2");
        Browse(kWhouse, "W2");
        auto form = Form(kWhouse, isNew);
        ASSERT_TRUE(form->open());
        const uint32_t at = ws_->current()->recno();  // past the last record when adding
        struct Case {
            const char* field;
            const char* typed;
            bool passes;
            bool warned;
        } cases[] = {
            {"CODE", "W2", !isNew, isNew},  // its own code; another record's when adding
            {"CODE", "W1", false, true},   {"CODE", "W", true, false},
            {"CODE", "W4", true, false},   {"CODE", "", false, false},
            {"NAME", "", false, false},    {"NAME", "คลังใหญ่", true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
            prompt_.clear();
            Type(kWhouse, c.field, c.typed);
            EXPECT_EQ(form->valid(c.field), c.passes);
            ASSERT_EQ(prompt_.messages().size(), c.warned ? 1u : 0u);
            if (c.warned) {
                EXPECT_EQ(prompt_.messages()[0].kind, Kind::Alert);
                EXPECT_EQ(prompt_.messages()[0].text, kDuplicateCode);
                EXPECT_EQ(prompt_.messages()[0].title, kWarningTitle);
            }
            // The check looks the code up without moving the table.
            EXPECT_EQ(ws_->current()->alias(), "WHOUSE");
            EXPECT_EQ(ws_->current()->recno(), at);
        }
        form->cancel();
        form->finish();
    }
}

TEST_F(EditorTest, EditingAtTheEndOfTheTableSaysSoAndOpensNothing) {
    Create(kWhouse);
    Add(kWhouse, "W1", "x");
    Browse(kWhouse);
    ws_->current()->goTo(0);
    auto form = Form(kWhouse, false);
    EXPECT_FALSE(form->open());
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, CodeEditorForm::kNoData);
    EXPECT_EQ(prompt_.messages()[0].title, CodeEditorForm::kNoDataTitle);
    EXPECT_FALSE(buffers_.has("CCODE"));
    EXPECT_EQ(view_.closes, 0);
}

class UnitFieldTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Create(kProductTable);
        Create(kUnitTable);
        Add(kUnitTable, "KG", "x");
        Add(kUnitTable, "TON", "x");
        Add(kProductTable, "P1", "x");
        SetLevel(kUnitTable, 6);  // the picker still may not change units
        Browse(kProductTable, "P1");
    }

    // The product editor with its unit picker's dialog running `dialog`, counted.
    std::unique_ptr<CodeEditorForm> Editor(std::function<void(CodeBrowser&)> dialog) {
        return Form(kProductTable, false, [this, dialog](CodeBrowser& b) {
            ++shown_;
            EXPECT_EQ(b.table().number, kUnitTable);
            EXPECT_EQ(b.mode(), Mode::Pick);
            EXPECT_FALSE(b.canAdd());
            EXPECT_FALSE(b.canEdit());
            EXPECT_FALSE(b.canDelete());
            if (dialog) dialog(b);
        });
    }

    int shown_ = 0;
};

TEST_F(UnitFieldTest, AnExistingUnitPassesWithoutTheBrowserAndTakesTheTablesCode) {
    auto form = Editor({});
    ASSERT_TRUE(form->open());
    buffers_.set("CUNIT2", Value::text("ton       "));
    EXPECT_TRUE(form->valid("UNIT2"));
    EXPECT_EQ(shown_, 0);
    EXPECT_EQ(Buffer("UNIT2"), "TON       ");
    EXPECT_EQ(view_.refreshed.back(), "OUNIT2");
    EXPECT_EQ(ws_->current()->alias(), "PRODUCT");
    EXPECT_EQ(CurrentCode(), "P1");
}

TEST_F(UnitFieldTest, AnEmptyUnitOpensTheBrowserAndClosingItKeepsTheField) {
    auto form = Editor([](CodeBrowser& b) { b.cgotop(1); });  // moved, closed without OK
    ASSERT_TRUE(form->open());
    EXPECT_EQ(Buffer("UNIT1"), std::string(10, ' '));
    EXPECT_FALSE(form->valid("UNIT1"));
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(Buffer("UNIT1"), std::string(10, ' '));
    EXPECT_EQ(view_.refreshed.back(), "OUNIT1");
    EXPECT_EQ(ws_->current()->alias(), "PRODUCT");
    EXPECT_EQ(CurrentCode(), "P1");
}

TEST_F(UnitFieldTest, AnUnknownUnitPickedInTheBrowserFillsTheField) {
    auto form = Editor([](CodeBrowser& b) {
        b.setCodeText("t");
        b.cfilter();
        b.cselect();
    });
    ASSERT_TRUE(form->open());
    Type(kProductTable, "UNIT3", "LB");
    EXPECT_TRUE(form->valid("UNIT3"));
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(Buffer("UNIT3"), "TON       ");
    EXPECT_EQ(ws_->current()->alias(), "PRODUCT");
    // Saved, the product holds the picked unit.
    form->save();
    EXPECT_EQ(form->finish(), Outcome::Edited);
    EXPECT_EQ(OnDisk(kProductTable).at("P1").at("UNIT3"), "TON");
}

// Fault: an empty third unit opened the unit list at Enter, Esc returned to the same empty
// field and only a mouse click could save. Walked with Enter (each field checked as it is
// left) and Esc in every list, the record saves; an empty first unit still holds the focus.
TEST_F(UnitFieldTest, TheProductEditorWalkedWithEnterAndEscSaves) {
    auto form = Editor([](CodeBrowser&) {});  // Esc: closed without a pick
    ASSERT_TRUE(form->open());
    Type(kProductTable, "UNIT1", "KG");
    Type(kProductTable, "UNIT3", "");
    for (const EditorField& f : form->def().fields) EXPECT_TRUE(form->valid(f.field)) << f.field;
    EXPECT_EQ(shown_, 2) << "the empty second and third units each offered the list";
    EXPECT_EQ(Buffer("UNIT2"), std::string(10, ' '));
    EXPECT_EQ(Buffer("UNIT3"), std::string(10, ' '));
    form->save();
    EXPECT_EQ(form->finish(), Outcome::Edited);
    EXPECT_EQ(OnDisk(kProductTable).at("P1").at("UNIT1"), "KG");
    EXPECT_EQ(OnDisk(kProductTable).at("P1").at("UNIT3"), "");

    // The units that must hold an existing code still refuse a cancelled pick.
    auto again = Editor([](CodeBrowser&) {});
    ASSERT_TRUE(again->open());
    Type(kProductTable, "UNIT1", "");
    EXPECT_FALSE(again->valid("UNIT1"));
    Type(kProductTable, "UNIT2", "LB");
    EXPECT_FALSE(again->valid("UNIT2")) << "an unknown unit is not left as it is";
}

// Fault: a price of -1,250.750 went into PRODUCT.DBF. Negative prices, rates and weights
// are refused when the field is left and again at save (a click on save leaves no field).
TEST_F(UnitFieldTest, NegativePricesAndRatesAreRefusedInThai) {
    auto form = Editor({});
    ASSERT_TRUE(form->open());
    buffers_.set("CPRICE1", Value::number(-1250.75, 9, 3));
    EXPECT_FALSE(form->valid("PRICE1"));
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, CodeEditorForm::kNegative);
    EXPECT_EQ(prompt_.messages()[0].title, CodeEditorForm::kNoDataTitle);
    form->save();
    EXPECT_EQ(view_.closes, 0);
    EXPECT_EQ(view_.focused.back(), "OPRICE1");
    EXPECT_EQ(form->finish(), Outcome::Nothing);
    EXPECT_EQ(OnDisk(kProductTable).at("P1").at("PRICE1").find('-'), std::string::npos);

    buffers_.set("CPRICE1", Value::number(0, 9, 3));
    EXPECT_TRUE(form->valid("PRICE1"));
    buffers_.set("CPRICE3", Value::number(1250.75, 9, 3));
    EXPECT_TRUE(form->valid("PRICE3"));
    form->save();
    EXPECT_EQ(view_.closes, 1);

    // The unit's rate and a grade's deductions follow the same rule.
    access_->close_all();
    Browse(kUnitTable, "KG");
    auto unit = Form(kUnitTable, false);
    ASSERT_TRUE(unit->open());
    buffers_.set("CRATE", Value::number(-1, 9, 3));
    EXPECT_FALSE(unit->valid("RATE"));
    for (int table : {8, 9, 10}) {
        const EditorDef* def = editorDef(table);
        for (const EditorField& f : def->fields) {
            if (f.field == "PRICE" || f.field == "WEIGHT") {
                EXPECT_EQ(f.check, FieldCheck::NotNegative) << table << " " << f.field;
            }
        }
    }
}

TEST_F(EditorTest, OnlyTheEmployeeEditorWhenEditingAtLevelSixOffersUserButtons) {
    struct Case {
        int table;
        bool isNew;
        char level;  // every position of the rights string
        bool buttons;
    } cases[] = {
        {kEmployee, false, '6', true}, {kEmployee, false, '5', false},
        {kEmployee, true, '6', false}, {kEmployee, false, '0', false},
        {kFarmer, false, '6', false},  {kWhouse, false, '6', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + (c.isNew ? " add " : " edit ") + c.level);
        values_.set(users::kRightsValue,
                    Value::text(std::string(users::kRightsPositions, c.level)));
        EXPECT_EQ(Form(c.table, c.isNew)->userButtons(), c.buttons);
    }
    // Level six at the employee table's own position is what counts.
    SetLevel(kEmployee, 6);
    EXPECT_TRUE(Form(kEmployee, false)->userButtons());
    SetLevel(kFarmer, 6);
    EXPECT_FALSE(Form(kEmployee, false)->userButtons());
}

// Every editor edits fields of its catalogue table, starting with its key and name, and its
// key expression reads the code of the table's open area.
TEST_F(EditorTest, EveryCodeTableHasAnEditorOfItsOwnFields) {
    Create(kUnitTable);  // the product browser opens the units first
    for (int n = 1; n <= kTableCount; ++n) {
        SCOPED_TRACE(n);
        const EditorDef* def = editorDef(n);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->tableNo, n);
        const CodeTable& table = *codeTable(n);
        ASSERT_GE(def->fields.size(), 2u);
        EXPECT_EQ(def->fields[0].field, "CODE");
        EXPECT_EQ(def->fields[0].check, FieldCheck::Key);
        EXPECT_EQ(def->fields[1].field, "NAME");
        EXPECT_EQ(def->fields[1].check, FieldCheck::Required);
        for (const EditorField& f : def->fields) {
            EXPECT_NE(catalogue::findField(*table.def, f.field), nullptr) << f.field;
            EXPECT_EQ(f.check == FieldCheck::Unit || f.check == FieldCheck::OptionalUnit,
                      n == kProductTable && f.field.starts_with("UNIT"))
                << f.field;
        }
        if (n != kUnitTable) Create(n);
        Add(n, "K" + std::to_string(n), "x");
        Browse(n);
        EXPECT_EQ(trimBlanksCopy(ws_->evaluate(def->keyExpression).str()), "K" + std::to_string(n));
        access_->close_all();
    }
    EXPECT_EQ(editorDef(0), nullptr);
    EXPECT_EQ(editorDef(kTableCount + 1), nullptr);
    EXPECT_THROW(Form(kTableCount + 1, true), Error);
}

}  // namespace
}  // namespace wb::codes
