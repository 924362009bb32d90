// The audit-log report laid out on a recording canvas.
#include "maint/audit_report.h"

#include <gtest/gtest.h>

#include "base/cp874.h"
#include "base/date.h"
#include "support/recording_canvas.h"

namespace wb::maint {
namespace {

using wb::testing::RecordingCanvas;

// The print date and time shown in the second heading line come from here, not from a clock.
AuditReportLook Look() {
    return {{"Title", 0, -20}, {"Head", 0, -16}, {"Cols", 8, -16}, {1}, "05/01/2026", "10:11:12"};
}

// Adding i to 100000 gives each row a distinct six-digit ticket. The item text is longer than its
// column, to exercise cutting.
std::vector<std::vector<std::string>> Rows(int n) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({"01/01/2026", "08:00:00", "TRK01-" + std::to_string(100000 + i), "BOSS",
                        "นน.ชั่งออกที่ยาวเกินช่องของรายการ", "1000.00", "1200.00"});
    return rows;
}

// Pointers are kept in drawing order, so index 0 is the first text drawn on that page.
std::vector<const RecordingCanvas::Op*> Texts(const RecordingCanvas& c, int page) {
    std::vector<const RecordingCanvas::Op*> out;
    for (const auto& op : c.ops)
        if (op.kind == RecordingCanvas::Kind::Text && op.page == page) out.push_back(&op);
    return out;
}

// With 120 rows the report must run to at least two pages. The count returned, pages started and
// pages ended must all agree.
TEST(AuditReport, TitleHeaderColumnsAndFooterOnEachPage) {
    RecordingCanvas canvas;
    const DateRange range{date::fromYmd(2026, 1, 1), date::fromYmd(2026, 1, 31)};
    const int pages = auditReport(canvas, range, Rows(120), Look());
    ASSERT_GE(pages, 2);
    EXPECT_EQ(canvas.pages, pages);
    EXPECT_EQ(canvas.endedPages, pages);

    auto first = Texts(canvas, 1);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0]->text, T("รายงานบันทึกการแก้ไขข้อมูล ช่วงวันที่ 01/01/2026 ถึง 31/01/2026"));
    EXPECT_EQ(first[0]->font.face, "Title");
    EXPECT_EQ(first[1]->text, T("วันที่ 05/01/2026 , 10:11:12"));
    EXPECT_EQ(first[2]->text, T("วันที่"));  // the column headings follow
    EXPECT_EQ(first[2]->font.face, "Cols");
    EXPECT_EQ(first.back()->text, T("หน้า 1"));
    EXPECT_EQ(Texts(canvas, pages).back()->text, T("หน้า " + std::to_string(pages)));

    // Every record is printed once; a long item is cut to its 15 characters.
    int tickets = 0;
    for (const auto& op : canvas.ops) {
        if (op.text.rfind("TRK01-", 0) == 0) ++tickets;
        if (op.text.rfind(T("นน.ชั่ง"), 0) == 0) {
            EXPECT_EQ(op.text, T("นน.ชั่งออกที่ยาวเกิน"));
        }
    }
    EXPECT_EQ(tickets, 120);

    // Nothing below the bottom margin but the page number (an inch above the paper's foot).
    const int bottom = 180 * 1169 / 100 - 180;
    for (const auto& op : canvas.ops)
        if (op.kind == RecordingCanvas::Kind::Line) {
            EXPECT_LE(op.y2, bottom);
        }
}

// The range is given as raw day numbers and has no rows. The page still carries the title, the
// print line, seven column headings and the page number, 2 + 7 + 1 texts.
TEST(AuditReport, AnEmptyRangeStillPrintsOnePageWithItsHeadings) {
    RecordingCanvas canvas;
    EXPECT_EQ(auditReport(canvas, {1, 2}, {}, Look()), 1);
    EXPECT_EQ(Texts(canvas, 1).size(), 2u + 7u + 1u);
}

}  // namespace
}  // namespace wb::maint
