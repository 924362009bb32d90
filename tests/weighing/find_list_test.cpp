// The find lists of the document forms: the cells of each kind, the search (forward from the
// row after the highlight, trimmed and upper-cased, one message when nothing is found), top,
// bottom and the redraws the dialog gets.
#include "weighing/find_list.h"

#include "support/error_of.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;

class FindListTest : public DocTest {
  protected:
    // Weighing tickets in date-and-time order 000001..000004 (added out of that order).
    void Tickets() {
        OpenWeighing(1);
        struct T {
            const char *ticket, *time, *truck;
            double win;
        };
        for (const T& t :
             {T{"000003", "10:00:00", "NA-1234", 12000}, T{"000001", "08:00:00", "80-1234", 7600},
              T{"000004", "11:00:00", "80-5555", 15250}, T{"000002", "09:00:00", "KK-77", 980}}) {
            Row r = Ticket("1", t.ticket, 0, 0, 0, 0);
            r["TMIN"] = Text(t.time);
            r["TRUCK"] = Text(t.truck);
            r["WIN"] = Num(t.win);
            Add("WDATA", r);
        }
        ShowTicket("000001");
    }
};

TEST_F(FindListTest, WeighingRowShowsDateTimeAndWeightThroughItsPicture) {
    Tickets();
    FindList list(*ctx_, 5);
    EXPECT_EQ(list.cells(Wdata()), (std::vector<std::string>{"000001", "05/12/2026", "08:00:00",
                                                             Pad("80-1234", 20), " 7,600"}));
    EXPECT_EQ(list.rowText(Wdata()), "00000105/12/202608:00:00" + Pad("80-1234", 20) + " 7,600");
    ASSERT_EQ(list.columns().size(), 5u);
    EXPECT_EQ(list.columns()[0].header, "  เลขที่");
    EXPECT_TRUE(list.columns()[4].right);
    EXPECT_EQ(list.searchButtonColumn(), 125);
}

TEST_F(FindListTest, MoneyRowsNameTheSupplierOrTheCustomer) {
    struct Case {
        int kind, mode;
        const char *party, *header;
    };
    for (const Case& c :
         {Case{1, 6, "FARMER", "    ชื่อผู้ขาย"}, Case{2, 7, "COMPANY", "    ชื่อลูกค้า"}}) {
        SCOPED_TRACE(c.mode);
        ws_->closeAll();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        OpenMoney(c.kind);
        OpenTable(c.party, c.party);
        Add(c.party, {{"CODE", Text("F001")}, {"NAME", Text(wb::T("นายสมชาย"))}});
        Add(c.party, {{"CODE", Text("F002")}, {"NAME", Text("SOMSRI")}});
        Add("WDATA", {{"TICKET", Text("000007")},
                      {"DATE", Day(2026, 12, 6)},
                      {"COMPANY", Text("F002")},
                      {"AMOUNT", Num(1234567.5)}});
        ws_->area(c.party)->top();  // on another party: the list finds the right one
        FindList list(*ctx_, c.mode);
        EXPECT_EQ(list.cells(Wdata()),
                  (std::vector<std::string>{"000007", "06/12/2026", Pad("F002", 10),
                                            Pad("SOMSRI", 50), "  1,234,567.50"}));
        EXPECT_EQ(list.columns()[3].header, c.header);
        EXPECT_EQ(list.searchButtonColumn(), 120);
        // A party missing from its table has no name.
        ws_->select("WDATA");
        ASSERT_TRUE(access_->rec_lock(0));
        Wdata().replace("COMPANY", Text("X999"));
        Wdata().commit();
        Wdata().unlock();
        EXPECT_EQ(list.cells(Wdata())[3], "");
    }
}

// The money forms relate their documents to the party table: the search reads the name the
// relation found, and the party stands on the found document's party afterwards.
TEST_F(FindListTest, SearchByPartyNameThroughTheFormsRelation) {
    OpenMoney(1);
    OpenTable("FARMER", "FARMER");
    Add("FARMER", {{"CODE", Text("F001")}, {"NAME", Text("SOMCHAI")}});
    Add("FARMER", {{"CODE", Text("F002")}, {"NAME", Text("SOMSRI")}});
    ws_->setRelation("WDATA", "FARMER", "COMPANY");
    for (auto [ticket, company] :
         {std::pair{"000001", "F001"}, {"000002", "F002"}, {"000003", "F001"}, {"000004", "F002"}})
        Add("WDATA",
            {{"TICKET", Text(ticket)}, {"DATE", Day(2026, 12, 6)}, {"COMPANY", Text(company)}});
    Wdata().top();
    FindList list(*ctx_, 6);
    list.setSearchText("somsri");
    EXPECT_TRUE(list.search());
    EXPECT_EQ(ShownTicket(), "000002");
    EXPECT_TRUE(list.search());
    EXPECT_EQ(ShownTicket(), "000004");
    EXPECT_EQ(fieldText(*ws_->area("FARMER"), "CODE"), Pad("F002", 10));
    list.setSearchText("SOMCHAI");
    EXPECT_FALSE(list.search());  // only behind the highlight
    EXPECT_EQ(ShownTicket(), "000004");
    EXPECT_EQ(fieldText(*ws_->area("FARMER"), "NAME"), Pad("SOMSRI", 50));
}

TEST_F(FindListTest, ProductionRowAndModesWithoutAList) {
    OpenProduction();
    Add("WDATA",
        {{"TICKET", Text("000010")}, {"DATE", Day(2026, 1, 2)}, {"REMARK1", Text(wb::T("สีข้าว"))}});
    FindList list(*ctx_, 8);
    EXPECT_EQ(list.cells(Wdata()),
              (std::vector<std::string>{"000010", "02/01/2026", Pad(wb::T("สีข้าว"), 50)}));
    EXPECT_EQ(list.columns().size(), 3u);
    EXPECT_EQ(list.columns()[2].width, 200);
    for (int mode : {1, 4, 9})
        EXPECT_EQ(wb::testing::ErrorOf([&] { FindList l(*ctx_, mode); }).genCode, EG_ARG);
}

TEST_F(FindListTest, SearchGoesForwardFromTheRowAfterTheHighlight) {
    Tickets();
    struct Case {
        const char* from;
        const char* text;
        const char* lands;  // "" : not found, the highlight stays
    };
    for (const Case& c : {
             Case{"000001", "80-", "000004"},  // the highlighted row itself is skipped
             Case{"000002", "80-", "000004"},
             Case{"000001", "  na-12  ", "000003"},  // trimmed, upper-cased
             Case{"000001", "15,250", "000004"},     // the weight as its picture shows it
             Case{"000001", "2026", "000002"},       // the date as text
             Case{"000001", "202611:00", "000004"},  // across date and time
             Case{"000004", "80-1234", ""},          // only behind the highlight: no wrap
             Case{"000001", "ZZZ", ""}, Case{"000001", "", "000002"},  // empty: the next row
             Case{"000004", "   ", ""},  // empty on the last row: nothing after it
         }) {
        SCOPED_TRACE(std::string(c.from) + " '" + c.text + "'");
        ShowTicket(c.from);
        prompt_.clear();
        view_.refreshed.clear();
        view_.focused.clear();
        FindList list(*ctx_, 5);
        list.setSearchText(c.text);
        EXPECT_EQ(list.search(), *c.lands != 0);
        EXPECT_EQ(ShownTicket(), *c.lands ? c.lands : c.from);
        if (*c.lands) {
            EXPECT_TRUE(prompt_.messages().empty());
        } else {
            ASSERT_EQ(prompt_.messages().size(), 1u);
            EXPECT_EQ(prompt_.messages()[0].kind, Kind::Info);
            EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบข้อความที่ระบุ");
            EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนค้นหาข้อมูล");
        }
        EXPECT_EQ(view_.refreshed, std::vector<std::string>{"OBROWSE"});
        EXPECT_EQ(view_.focused, std::vector<std::string>{"OBROWSE"});
    }
}

TEST_F(FindListTest, SearchFindsThaiTextAndRepeatsToTheNextMatch) {
    OpenProduction();
    for (auto [ticket, remark] :
         {std::pair{"000001", "สีข้าวเปลือก"}, {"000002", "ขัดขาว"}, {"000003", "สีข้าวหัก"}}) {
        Add("WDATA", {{"TICKET", Text(ticket)},
                      {"DATE", Day(2026, 1, 2)},
                      {"REMARK1", Text(wb::T(remark))}});
    }
    Wdata().top();
    FindList list(*ctx_, 8);
    list.setSearchText(wb::T("สีข้าว"));
    EXPECT_TRUE(list.search());
    EXPECT_EQ(ShownTicket(), "000003");
    EXPECT_FALSE(list.search());  // no further match: stays on it
    EXPECT_EQ(ShownTicket(), "000003");
}

TEST_F(FindListTest, TopBottomAndDeletedRows) {
    Tickets();
    ShowTicket("000003");
    ASSERT_TRUE(access_->rec_lock(0));
    Wdata().setDeleted(true);
    Wdata().commit();
    Wdata().unlock();
    FindList list(*ctx_, 5);
    EXPECT_TRUE(FindList::deletedRow(Wdata()));
    list.bottom();
    EXPECT_EQ(ShownTicket(), "000004");
    EXPECT_FALSE(FindList::deletedRow(Wdata()));
    list.top();
    EXPECT_EQ(ShownTicket(), "000001");
    EXPECT_EQ(view_.focused, (std::vector<std::string>{"OBROWSE", "OBROWSE"}));
    // A marked row is found like any other.
    list.setSearchText("NA-1234");
    EXPECT_TRUE(list.search());
    EXPECT_EQ(ShownTicket(), "000003");
    Wdata().goTo(0);
    EXPECT_FALSE(FindList::deletedRow(Wdata()));
}

TEST_F(FindListTest, SearchTextIsCutToTheEntrysLength) {
    Tickets();
    FindList list(*ctx_, 5);
    list.setSearchText(std::string(50, 'A'));
    EXPECT_EQ(list.searchText().size(), 40u);
}

}  // namespace
}  // namespace wb::weighing::testing
