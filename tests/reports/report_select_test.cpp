// The report chooser's search and the recorded document a preview replays.
#include "reports/report_select.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "reports/recorded_document.h"
#include "reports/report_fixture.h"

namespace wb::reports::testing {
namespace {

// The four records give a shared prefix (TRK01 and TRK01A), a non-Latin name and a first and last
// code, so the test below can tell a search that wraps, skips or jumps apart from one that only
// steps forward.
class ChooserTest : public ReportTest {
  protected:
    void SetUp() override {
        ReportTest::SetUp();
        Fill("REPLIST", {{{"CODE", Text("COD01")}, {"NAME", Text("CODE LIST")}},
                         {{"CODE", Text("TRK01")}, {"NAME", Text(T("รายงานการชั่งซื้อ"))}},
                         {{"CODE", Text("TRK01A")}, {"NAME", Text("BY PARTY")}},
                         {{"CODE", Text("TRK02")}, {"NAME", Text("RETURNS")}}});
        // The table is opened in work area 0 under the alias RepList, which Current and Search
        // look up by name.
        ws_->select(0);
        ASSERT_TRUE(access_->open(dir_ + "/", "REPLIST", "CODE", false, "", "REPLIST", "RepList"));
    }
    // CODE is read back with its blanks trimmed, so a padded field still compares equal to
    // "TRK01".
    std::string Current() {
        return std::string(trimBlanks(ws_->area("RepList")->get("CODE").str()));
    }
    // Action 3 is the text search; the text goes through T() as the test strings do before it
    // reaches the chooser.
    bool Search(const std::string& text) {
        return saction(*ws_, "RepList", 3, T(text), kReportSearch, prompt_);
    }
};

TEST_F(ChooserTest, SearchUpperCasesBothSidesAndStartsAfterTheCurrentRecord) {
    // Lower-case "trk" still finds TRK01, so both the typed text and the record are upper-cased
    // before comparing.
    Search("trk");
    EXPECT_EQ(Current(), "TRK01");
    // TRK01 itself holds "TRK01", yet the search lands on TRK01A, so the search starts at the
    // record after the current one.
    Search("trk01");  // the current one is passed over
    EXPECT_EQ(Current(), "TRK01A");
    Search("by party");
    EXPECT_EQ(Current(), "TRK01A");  // from TRK01A on nothing else holds it: back where it was
    // A failed search leaves the record where it was and reports this message through the prompt.
    EXPECT_EQ(Last(), "ไม่พบข้อความที่ระบุ");
    // Rewinding to COD01 lets the next search find the non-Latin name on TRK01 going forward.
    ws_->area("RepList")->top();
    Search("ชั่งซื้อ");
    EXPECT_EQ(Current(), "TRK01");
    // With no text, action 2 lands on TRK02, the last code, not on TRK01A just after TRK01; action
    // 1 then lands on COD01, the first code, not on TRK01A just before TRK02.
    saction(*ws_, "RepList", 2, "", kReportSearch, prompt_);
    EXPECT_EQ(Current(), "TRK02");
    saction(*ws_, "RepList", 1, "", kReportSearch, prompt_);
    EXPECT_EQ(Current(), "COD01");
}

TEST(RecordedDocumentTest, ReplaysEveryPageOrARangeOnAnotherCanvas) {
    wb::testing::RecordingCanvas measure(180, 180), out(180, 180);
    RecordedDocument doc(measure);
    EXPECT_EQ(doc.dpiY(), 180);
    for (int p = 1; p <= 3; ++p) {
        doc.beginPage();
        // The first coordinate is the one the replay reports as y: page 3 is drawn at 10 * 3 = 30.
        doc.text(10 * p, 20, "page " + std::to_string(p), {"F", 12, -20});
        doc.line(1, 2, 3, 4, {3});
        doc.endPage();
    }
    ASSERT_TRUE(doc.finish());
    // Widths are measured on the measuring canvas; here three characters at size 12 come to 36.
    EXPECT_EQ(doc.textWidth("abc", {"F", 12, -20}), 36);
    // Replaying from page 2 plays pages 2 and 3 only, each begun and ended, and does not replay
    // finish() on the output canvas.
    doc.replay(out, 2);
    EXPECT_EQ(out.pages, 2);
    EXPECT_EQ(out.endedPages, 2);
    EXPECT_EQ(out.texts(), (std::vector<std::string>{"page 2", "page 3"}));
    EXPECT_EQ(out.find("page 3")->y, 30);
    EXPECT_EQ(out.lines()[0].pen, 3);
    EXPECT_FALSE(out.finished);
}

}  // namespace
}  // namespace wb::reports::testing
