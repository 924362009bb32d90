// The audit-log list: search, export, purge and the level-6 buttons, on a real table.
#include "maint/audit_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/cp874.h"
#include "base/date.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"
#include "support/step_clock.h"

namespace wb::maint::testing {
namespace {

namespace fs = std::filesystem;
using Kind = wb::testing::ScriptedPrompt::Kind;

// Takes the date in the day, month, year order the list displays and hands it to date::fromYmd in
// year, month, day order, so test data reads like the dd/mm/yyyy text the form shows.
int32_t D(int d, int m, int y) {
    return date::fromYmd(y, m, d);
}

// Each test gets its own temporary folder holding an empty AUDIT table built from the catalogue's
// field list, with the registry's CDRV2 pointing at that folder.
class AuditListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the six X characters in place, so the template must be a writable
        // array; the trailing slash added to dir_ lets file names be appended directly.
        char tmpl[] = "/tmp/wb_audit_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = std::string(tmpl) + "/";
        dbf::DbfTable::create(dir_ + "AUDIT.DBF",
                              catalogue::dbfFields(*catalogue::findTable("AUDIT")));
        values_.declare("CDRV2", Value::text(dir_));
        ws_ = std::make_unique<Workspace>(values_);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
    }
    // Objects are released in reverse order of dependence (the form holds the access, the access
    // holds the workspace) so none outlives what it refers to, and only then is the folder
    // removed.
    void TearDown() override {
        form_.reset();
        access_.reset();
        ws_.reset();
        fs::remove_all(dir_);
    }

    // Opens AUDIT.DBF exclusively, appends one record, fills it field by field and commits. Every
    // test calls it before Open, while no form holds the table.
    void Add(int32_t day, const std::string& time, const std::string& ticket,
             const std::string& staff, const std::string& what, const std::string& oldV,
             const std::string& newV) {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(dir_ + "AUDIT.DBF", dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        ASSERT_NE(t.append(), 0u);
        const std::pair<const char*, Value> fields[] = {
            {"DATE", Value::date(day)},        {"TIME", Value::text(time)},
            {"TICKET", Value::text(ticket)},   {"STAFF", Value::text(staff)},
            {"DESCRIP", Value::text(T(what))}, {"OLDDATA", Value::text(T(oldV))},
            {"NEWDATA", Value::text(T(newV))}};
        for (const auto& [f, v] : fields) t.put(t.fieldIndex(f), v);
        t.write();
        t.commit();
    }
    // EXPECT rather than ASSERT is used because gtest's fatal assertions only work in functions
    // returning void; a failed open is still reported.
    AuditListForm& Open(int level) {
        form_ = std::make_unique<AuditListForm>(*access_, prompt_, view_);
        EXPECT_TRUE(form_->open(level));
        return *form_;
    }
    // The third cell of the current row is the ticket, which the tests use to tell which record
    // the form is on.
    std::string Ticket() { return form_->cells()[2]; }

    std::string dir_;
    Registry values_;
    std::unique_ptr<Workspace> ws_;
    wb::testing::ScriptedPrompt prompt_;
    wb::testing::StepClock clock_;
    std::unique_ptr<TableAccess> access_;
    wb::testing::FakeView view_;
    std::unique_ptr<AuditListForm> form_;
};

// The form opens on the first record. The padded lower-case search skips that record even though
// it matches and lands on the third. The next search moves to the fourth. A search matching
// nothing after the fourth leaves the form there and gives a single Info message.
TEST_F(AuditListTest, SearchFindsTheNextRecordAfterTheCurrentOneAndReturnsWhenNoneIs) {
    Add(D(1, 1, 2026), "08:00:00", "TRK01-000001", "SOMCHAI", "ทะเบียนรถ", "A", "B");
    Add(D(1, 1, 2026), "09:00:00", "TRK01-000002", "MALEE", "ทะเบียนรถ", "A", "B");
    Add(D(2, 1, 2026), "10:00:00", "TRK03-000007", "somchai", "สั่งลบข้อมูล", "000007", "");
    Add(D(3, 1, 2026), "10:00:00", "MON01-000001", "MALEE", "หมายเหตุ 1", "x", "y");
    AuditListForm& f = Open(6);
    EXPECT_EQ(Ticket(), "TRK01-000001");
    f.auditfind(" somchai ");  // the current record is not looked at; case does not matter
    EXPECT_EQ(Ticket(), "TRK03-000007");
    f.auditfind("malee");
    EXPECT_EQ(Ticket(), "MON01-000001");
    f.auditfind("SOMCHAI");
    EXPECT_EQ(Ticket(), "MON01-000001");
    // The only Info so far is the failed search; the successful searches said nothing.
    EXPECT_EQ(prompt_.count(Kind::Info), 1u);
    EXPECT_TRUE(prompt_.said(kAuditNotFound));
    // An argument of 0 goes back to the first record; the purge test shows 1 going to the last.
    f.cgotop(0);
    f.auditfind("02/01/2026");  // the date as shown
    EXPECT_EQ(Ticket(), "TRK03-000007");
    // After the date search the list is on the third record, the only one whose description holds
    // this text. Because the current record is skipped, nothing later matches, a second Info
    // appears and focus returns to OBROWSE.
    f.auditfind("สั่งลบ");  // Thai, typed as UTF-8
    EXPECT_EQ(prompt_.count(Kind::Info), 2u);
    EXPECT_EQ(view_.focused.back(), "OBROWSE");
}

// Both ends of the range are inclusive, and the record just before it is left out. Each line holds
// the date as bare yyyymmdd, then time, ticket, staff, old value, new value and description, each
// quoted. The description moves to the end, embedded quotes are doubled, and lines end in CRLF.
TEST_F(AuditListTest, ExportWritesTheRangeAsDelimitedText) {
    Add(D(31, 12, 2025), "23:59:59", "TRK01-000001", "BOSS", "x", "1", "2");
    Add(D(1, 1, 2026), "08:00:00", "TRK01-000123", "BOSS", "นน.ชั่งออก", "   1000.00", "   1200.00");
    Add(D(2, 1, 2026), "08:00:00", "TRK02-000001", "SOM \"A\"", "สั่งลบข้อมูล", "000001", "");
    AuditListForm& f = Open(6);
    const std::string file = dir_ + AuditListForm::exportFileName(D(5, 1, 2026));
    EXPECT_EQ(AuditListForm::exportFileName(D(5, 1, 2026)), "05012026.TXT");
    ASSERT_TRUE(f.auditsave({D(1, 1, 2026), D(2, 1, 2026)}, file));
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, T("20260101,\"08:00:00\",\"TRK01-000123\",\"BOSS\",\"   1000.00\",\"   "
                      "1200.00\",\"นน.ชั่งออก\"\r\n"
                      "20260102,\"08:00:00\",\"TRK02-000001\",\"SOM \"\"A\"\"\",\"000001\",\"\","
                      "\"สั่งลบข้อมูล\"\r\n"));
    EXPECT_TRUE(prompt_.said(kAuditExported));

    // An existing file is kept unless the person says Yes.
    prompt_.answer(false);
    EXPECT_FALSE(f.auditsave({D(1, 1, 2025), D(1, 1, 2027)}, file));
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), text);
}

// The records at 23:59:59 on the last day and 00:00:00 on the next show the range is cut by date
// alone. Three of five go, the file is packed smaller, and the list reopens on the first survivor.
TEST_F(AuditListTest, PurgeRemovesOnlyTheRangeAndShrinksTheFile) {
    Add(D(31, 12, 2025), "10:00:00", "A-1", "X", "d", "o", "n");
    Add(D(1, 1, 2026), "10:00:00", "A-2", "X", "d", "o", "n");
    Add(D(15, 1, 2026), "10:00:00", "A-3", "X", "d", "o", "n");
    Add(D(31, 1, 2026), "23:59:59", "A-4", "X", "d", "o", "n");
    Add(D(1, 2, 2026), "00:00:00", "A-5", "X", "d", "o", "n");
    AuditListForm& f = Open(6);
    const auto before = fs::file_size(dir_ + "AUDIT.DBF");
    prompt_.answer(true);
    ASSERT_TRUE(f.auditdel({D(1, 1, 2026), D(31, 1, 2026)}));
    EXPECT_LT(fs::file_size(dir_ + "AUDIT.DBF"), before);
    EXPECT_TRUE(prompt_.said(kAuditPurged));
    EXPECT_EQ(Ticket(), "A-1");
    f.cgotop(1);
    EXPECT_EQ(Ticket(), "A-5");
    EXPECT_EQ(ws_->area("AUDIT")->recCount(), 2u);
}

// A shared open held elsewhere is enough to make auditdel return false with an Alert or Stop and
// no purge message. The list is open again on its record.
TEST_F(AuditListTest, PurgeWhileAnotherStationHasTheLogOpenDeletesNothing) {
    Add(D(1, 1, 2026), "10:00:00", "A-1", "X", "d", "o", "n");
    AuditListForm& f = Open(6);
    dbf::DbfTable other;
    ASSERT_EQ(other.open(dir_ + "AUDIT.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    prompt_.answer(true);
    EXPECT_FALSE(f.auditdel({D(1, 1, 2026), D(31, 1, 2026)}));
    EXPECT_FALSE(prompt_.said(kAuditPurged));
    EXPECT_GE(prompt_.count(Kind::Alert) + prompt_.count(Kind::Stop), 1u);
    EXPECT_EQ(Ticket(), "A-1");  // the list is open again
}

// At level 5, all five buttons are disabled and export, purge and report return nothing, leave no
// file, keep both records and show no message. Search still moves the list.
TEST_F(AuditListTest, BelowLevelSixOnlySearchRemains) {
    Add(D(1, 1, 2026), "10:00:00", "A-1", "X", "d", "o", "n");
    Add(D(2, 1, 2026), "10:00:00", "A-2", "X", "d", "o", "n");
    AuditListForm& f = Open(5);
    f.applyButtons();
    for (const char* b : {"OBTN_TOP", "OBTN_BOTTOM", "OBTN_PRINT", "OBTN_SAVE", "OBTN_DEL"})
        EXPECT_FALSE(view_.enabled[b]) << b;
    EXPECT_FALSE(f.auditsave({D(1, 1, 2026), D(2, 1, 2026)}, dir_ + "X.TXT"));
    EXPECT_FALSE(f.auditdel({D(1, 1, 2026), D(2, 1, 2026)}));
    EXPECT_TRUE(f.reportRows({D(1, 1, 2026), D(2, 1, 2026)}).empty());
    EXPECT_FALSE(fs::exists(dir_ + "X.TXT"));
    EXPECT_EQ(ws_->area("AUDIT")->recCount(), 2u);
    EXPECT_TRUE(prompt_.messages().empty());
    f.auditfind("A-2");
    EXPECT_EQ(Ticket(), "A-2");

    form_.reset();
    AuditListForm& six = Open(6);
    six.applyButtons();
    EXPECT_TRUE(view_.enabled["OBTN_DEL"]);
    // A one-day range yields one report row once the form is at level 6.
    EXPECT_EQ(six.reportRows({D(2, 1, 2026), D(2, 1, 2026)}).size(), 1u);
}

}  // namespace
}  // namespace wb::maint::testing
