// The layout of a report: line height, records per page, the order of the sections, page
// footers, totals and names, REPLINE, and what a faulty definition does.
#include <gtest/gtest.h>

#include "reports/report_fixture.h"

namespace wb::reports::testing {
namespace {

class LayoutTest : public ReportTest {
  protected:
    // Products with these codes, in the order given (the report orders them).
    void Products(const std::vector<std::string>& codes) {
        std::vector<Row> rows;
        for (const std::string& c : codes)
            rows.push_back({{"CODE", Text(c)}, {"NAME", Text("N" + c)}, {"PRICE1", Num(1.5)}});
        Fill("PRODUCT", rows);
    }
    // A code list of the products grouped on the first letter, blocks on the first two.
    void ProductList(const std::vector<std::string>& layout) {
        std::vector<std::string> d =
            Directives("PRODUCT", "1", "CODE", "LEFT(DETAIL->CODE,1)", "LEFT(DETAIL->CODE,2)");
        d.insert(d.end(), layout.begin(), layout.end());
        Definition("COD03", d);
    }
    std::vector<int> Ys(const std::string& prefix) {
        std::vector<int> ys;
        for (const auto& o : device_.canvas.ops)
            if (o.kind == wb::testing::RecordingCanvas::Kind::Text &&
                cp874::toUtf8(o.text).starts_with(prefix))
                ys.push_back(o.y);
        return ys;
    }
};

TEST_F(LayoutTest, SixtyRecordsOfOneLineToAPageOfHundredPixelLines) {
    std::vector<std::string> codes;
    for (int i = 0; i < 130; ++i) codes.push_back("P" + std::to_string(1000 + i));
    Products(codes);
    ProductList({L('D', "LF", "SAYR1", 100, "DETAIL->CODE")});
    ASSERT_TRUE(Run("COD03")) << Last();
    EXPECT_EQ(device_.canvas.pages, 3);
    EXPECT_EQ(Texts(1).size(), 60u);
    EXPECT_EQ(Texts(2).size(), 60u);
    EXPECT_EQ(Texts(3).size(), 10u);
    const auto ys = Ys("P");
    EXPECT_EQ(ys[0], 100);
    EXPECT_EQ(ys[59], 6000);
    EXPECT_EQ(ys[60], 100);
    EXPECT_EQ(device_.canvas.find("P1000")->x, 100);  // one inch at 100 pixels per inch
    EXPECT_EQ(device_.lastTitle, "RIGEL Report");
    EXPECT_TRUE(device_.lastPreview);
}

TEST_F(LayoutTest, SectionsComeInOrderAndASinglePageHasNoFooter) {
    Products({"A11", "A12", "A21"});
    std::vector<std::string> layout;
    for (char s : std::string("HGBDESTF"))
        layout.push_back(L(s, "LF", "SAYR1", 0, "\"" + std::string(1, s) + "\""));
    ProductList(layout);
    ASSERT_TRUE(Run("COD03")) << Last();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"H", "G", "B", "D", "D", "E", "B", "D", "E", "S", "T"}));
}

TEST_F(LayoutTest, FootersEndEveryPageButTheLastAndPageNumbersFollowGroups) {
    // 60 lines a page; B1 fills one page and a half, B2 starts a group on page 2.
    std::vector<std::string> codes;
    for (int i = 0; i < 90; ++i) codes.push_back("A" + std::to_string(100 + i));
    for (int i = 0; i < 70; ++i) codes.push_back("B" + std::to_string(100 + i));
    Products(codes);
    ProductList({L('H', "NF", "SAYR1", 0, "\"H\"+STR(NPAGE,1)+\"/\"+STR(NPGNO,1)"),
                 L('D', "LF", "SAYR1", 0, "DETAIL->CODE"),
                 L('F', "NF", "SAYR1", 0, "\"F\"+STR(NPAGE,1)")});
    ASSERT_TRUE(Run("COD03")) << Last();
    ASSERT_EQ(device_.canvas.pages, 3);
    std::vector<std::string> marks;
    for (const std::string& t : Texts())
        if (t[0] == 'H' || t[0] == 'F') marks.push_back(t);
    // Page 2 starts in group A (its second page); group B begins on it and sets NPGNO to 1,
    // so page 3 is the second page of group B.
    EXPECT_EQ(marks, (std::vector<std::string>{"H1/1", "F1", "H2/2", "F2", "H3/2"}));
}

TEST_F(LayoutTest, TotalsNumberedInHundredsNamesAndBlankLines) {
    Products({"A11", "A12", "A21"});
    ProductList({
        L('D', "SM", "SAYR1", 100, "DETAIL->PRICE1"),
        L('D', "SM", "SAYR1", 50, "1000"),    // 0.5: no such total, ignored
        L('D', "SM", "SAYR1", 3100, "1000"),  // 31: ignored
        L('D', "NA", "SAYR1", 200, "DETAIL->NAME"),
        L('E', "LF", "SAYR1", 0, "\"E\"+LTRIM(STR(CSUB[1],10,2))+\" \"+TRIM(CDNAME[2])"),
        L('S', "LF", "SAYR1", 0, "\"S\"+LTRIM(STR(CSUM[1],10,2))"),
        L('T', "LF", "SAYR1", 0, "REPLINE(2)"),
        L('T', "LF", "SAYR1", 0, "\"T\"+LTRIM(STR(CTOT[1],10,2))+\" \"+STR(NITEM,1)"),
    });
    ASSERT_TRUE(Run("COD03")) << Last();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"E3.00 NA12", "E1.50 NA21", "S4.50", "T4.50 3"}));
    // E, E, S on lines 1-3; REPLINE(2) leaves lines 4 and 5 blank and prints nothing on 6.
    EXPECT_EQ(device_.canvas.find("T4.50 3")->y, 7 * 100);
}

TEST_F(LayoutTest, RulesFromTheMarkedTopToTheLowestHorizontalRule) {
    Products({"A11"});
    ProductList({L('H', "NH", "LINE1", 0), L('H', "LH", "LINE2", 100, F(500, 0)),
                 L('D', "LF", "SAYR1", 100, "DETAIL->CODE"), L('T', "LH", "LINE1", 100, F(500, 0)),
                 L('T', "LV", "LINE3", 100), L('T', "LX", "LINE1", 500, F(100, 300))});
    reg_.declare("CPEN2", Text("3"));
    ASSERT_TRUE(Run("COD03")) << Last();
    const auto lines = device_.canvas.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].y, 200);  // NH marks line 1; LH goes to line 1 and draws one lower
    EXPECT_EQ(lines[0].pen, 3);
    EXPECT_EQ(lines[1].y, 400);   // after the D line (2), the T rule on line 3, one lower
    EXPECT_EQ(lines[2].y, 100);   // LV from the mark...
    EXPECT_EQ(lines[2].y2, 400);  // ...to the lowest rule
    EXPECT_EQ(lines[3].y, 200);   // LX: from line 1 + 1 to line 3 + 1
    EXPECT_EQ(lines[3].y2, 400);
    EXPECT_EQ(lines[3].x, 500);
}

TEST_F(LayoutTest, FaultyDefinitionsAreToldWithFileAndLineAndNothingPrints) {
    Products({"A11"});
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"no block",
         {"I,FILES PRODUCT", "I,FORMS 1", "I,INDEX CODE", "I,GROUP CODE",
          L('D', "LF", "SAYR1", 0, "\"x\"")},
         "รูปแบบรายงานระบุเงื่อนไขไม่ครบ"},
        {"bad expression",
         {"I,FILES PRODUCT", "I,FORMS 1", "I,INDEX CODE", "I,GROUP CODE", "I,BLOCK CODE",
          L('D', "LF", "SAYR1", 0, "DETAIL->CODE +")},
         "บรรทัด 6"},
        {"bad command",
         {"I,FILES PRODUCT", "I,FORMS 1", "I,INDEX CODE", "I,GROUP CODE", "I,BLOCK CODE",
          L('D', "LF", "SAY1", 0, "\"x\"")},
         "บรรทัด 6"},
        {"bad form",
         {"I,FILES PRODUCT", "I,FORMS 9", "I,INDEX CODE", "I,GROUP CODE", "I,BLOCK CODE"},
         "บรรทัด 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt_.clear();
        Definition("COD03", c.lines);
        EXPECT_FALSE(Run("COD03"));
        EXPECT_TRUE(prompt_.said(c.said)) << Last();
        EXPECT_TRUE(prompt_.said("COD03.txt")) << Last();
        EXPECT_EQ(device_.opened, 0);
    }
    prompt_.clear();
    EXPECT_FALSE(Run("COD09"));
    EXPECT_EQ(Last(), "ไม่พบรูปแบบรายงาน COD09");
}

TEST_F(LayoutTest, AnExpressionThatFailsWhilePrintingDropsTheWholeReport) {
    std::vector<std::string> codes;
    for (int i = 0; i < 70; ++i) codes.push_back("A" + std::to_string(100 + i));
    Products(codes);
    // A number where text is wanted, on the record of page 2.
    ProductList({L('D', "LF", "SAYR1", 0, "IIF(NITEM=65,DETAIL->PRICE1,DETAIL->CODE)")});
    EXPECT_FALSE(Run("COD03"));
    EXPECT_TRUE(device_.canvas.aborted);
    EXPECT_FALSE(device_.canvas.finished);
    EXPECT_TRUE(prompt_.said("COD03.txt บรรทัด 6")) << Last();
}

TEST_F(LayoutTest, CodeListsFollowCodeOrderAndTheirRangeWhateverTheIndexSays) {
    Products({"C3", "A1", "B2", "D4"});
    Definition("COD03", {"I,FILES PRODUCT", "I,FORMS 1", "I,INDEX DESCEND(CODE)", "I,GROUP CODE",
                         "I,BLOCK CODE", L('D', "LF", "SAYR1", 0, "DETAIL->CODE")});
    ASSERT_TRUE(Run("COD03", [](Registry& r) {
        EXPECT_EQ(r.get("CCODBEG").str().substr(0, 2), "A1");
        EXPECT_EQ(r.get("CCODEND").str().substr(0, 2), "D4");
        r.set("CCODBEG", Text("B"));
        r.set("CCODEND", Text("C3"));
    })) << Last();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"B2", "C3"}));
}

TEST_F(LayoutTest, NoRecordInTheRangesMeansNoJob) {
    Products({"A11"});
    ProductList({L('D', "LF", "SAYR1", 0, "DETAIL->CODE"), "I,CONDI DETAIL->CODE = \"Z\""});
    EXPECT_FALSE(Run("COD03"));
    EXPECT_EQ(Last(), "ไม่มีข้อมูลตามเงื่อนไขที่ระบุ");
    EXPECT_EQ(device_.opened, 0);
}

}  // namespace
}  // namespace wb::reports::testing
