// The order number check of sales weighings: an order found exactly gives its price, a near
// one opens the list of this customer's orders of the product, none is refused.
#include "weighing/poporder.h"

#include "weighing/doc_values.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;

// Every test runs on a kind 3 form with customer F001 and product RICE. Only three of the five
// orders belong to that pair; PO0002 is another product and PO0004 another customer.
class PoporderTest : public DocTest {
  protected:
    void SetUp() override {
        DocTest::SetUp();
        OpenWeighing(3);
        reg_.declare("CCOMPANY", Text("F001"));
        reg_.declare("CPRODUCT", Text("RICE"));
        reg_.declare("CREMARK4", Text(""));
        // Declared 10 wide with 2 decimals, so a test can check that writing a price keeps that
        // width.
        reg_.declare("CPRICE", Value::number(0, 10, 2));
        Order("F001", "RICE", "PO0001", 10.5);
        Order("F001", "RICE", "PO0005", 12);
        Order("F001", "RICE", "PO00000007", 13);
        Order("F001", "CORN", "PO0002", 20);
        Order("F002", "RICE", "PO0004", 30);
        // Leaves the ticket area selected after the orders are added.
        ws_->select("WDATA");
    }
    void Order(const std::string& company, const std::string& product, const std::string& code,
               double price) {
        // Each order is for 30,000 weight and 300,000 amount, with 7,600 and 64,500 already
        // delivered. The list row shows the difference.
        Add("ORDER", {{"COMPANY", Text(company)},
                      {"PRODUCT", Text(product)},
                      {"CODE", Text(code)},
                      {"DATE", Day(2026, 11, 1)},
                      {"PRICE", Num(price)},
                      {"ORWEIGHT", Num(30000)},
                      {"ORAMOUNT", Num(300000)},
                      {"WEIGHT", Num(7600)},
                      {"AMOUNT", Num(64500)}});
    }
    // CREMARK4 can hold a padded value, so trailing blanks are trimmed before comparing.
    std::string Remark4() { return trimRight(text(reg_, "CREMARK4")); }
    // The order codes the list shows, top to bottom, and where it stood when it opened.
    struct Seen {
        std::string first;
        std::vector<std::string> rows;
    };
    // Builds a dialog that reads the ORDER area directly, so the list's scope decides which
    // records top, skip and eof visit. It returns to the top, skips rowToChoose rows and chooses
    // only if asked. The Seen is captured by reference and must outlive the call.
    OrderDialog Looking(Seen& seen, bool choose, int rowToChoose = 0) {
        return [&seen, this, choose, rowToChoose](OrderList& list) {
            WorkArea& o = *ws_->area("ORDER");
            seen.first = trimRight(fieldText(o, "CODE"));
            for (o.top(); !o.eof(); o.skip()) seen.rows.push_back(trimRight(fieldText(o, "CODE")));
            o.top();
            o.skip(rowToChoose);
            if (choose) list.choose();
        };
    }
};

TEST_F(PoporderTest, EmptyOrExactNumberIsAcceptedWithoutTheList) {
    struct Case {
        const char* remark4;
        double price;
    };
    // Empty and blank numbers leave the price at 0. PO0005 is found exactly and gives 12. A long
    // remark is cut to its first 10 characters, PO00000007, which gives 13.
    for (const Case& c : {Case{"", 0}, Case{"     ", 0}, Case{"PO0005", 12},
                          // only the first 10 characters are the order number
                          Case{"PO00000007 and more", 13}}) {
        SCOPED_TRACE(c.remark4);
        reg_.set("CREMARK4", Text(c.remark4));
        reg_.set("CPRICE", Value::number(0, 10, 2));
        view_.refreshed.clear();
        // STOCK is selected before the call so the check below shows poporder returning to WDATA.
        ws_->select("STOCK");
        bool opened = false;
        EXPECT_TRUE(poporder(*ctx_, [&](OrderList&) { opened = true; }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(number(reg_, "CPRICE"), c.price);
        EXPECT_EQ(reg_.find("CPRICE")->width(), 10);
        EXPECT_EQ(view_.refreshed,
                  c.price ? std::vector<std::string>{"OPRICE"} : std::vector<std::string>{});
        EXPECT_EQ(Remark4(), trimRight(c.remark4));
        EXPECT_TRUE(prompt_.messages().empty());
        if (c.price) {
            EXPECT_EQ(ws_->current()->alias(), "WDATA");
        }
    }
}

TEST_F(PoporderTest, NearNumberOpensTheListOfThisCustomersOrdersOfTheProduct) {
    struct Case {
        const char* remark4;
        const char* startsOn;
    };
    // The codes sort as text, so PO00000007 comes before PO0001. PO0003 lands on the next code,
    // PO0005. PO0 lands on PO00000007, and PO9, past every code of the pair, falls back to the
    // first of them.
    for (const Case& c : {Case{"PO0003", "PO0005"},      // the next order after the number
                          Case{"PO0", "PO00000007"},     // the first that begins with it
                          Case{"PO9", "PO00000007"}}) {  // past them all: the first of them
        SCOPED_TRACE(c.remark4);
        reg_.set("CREMARK4", Text(c.remark4));
        Seen seen;
        EXPECT_TRUE(poporder(*ctx_, Looking(seen, false)));
        EXPECT_EQ(seen.first, c.startsOn);
        EXPECT_EQ(seen.rows, (std::vector<std::string>{"PO00000007", "PO0001", "PO0005"}));
        EXPECT_EQ(Remark4(), c.remark4);  // closed without a choice: the typed number stays
        // The list's scope on ORDER is removed once the list closes.
        EXPECT_FALSE(ws_->area("ORDER")->scope().has_value());
        EXPECT_EQ(ws_->current()->alias(), "WDATA");
        EXPECT_TRUE(prompt_.messages().empty());
    }
}

TEST_F(PoporderTest, ChoosingAnOrderTakesItsNumberAndPrice) {
    // The remark field is 50 wide, so the chosen code is written back padded to 50.
    reg_.set("CREMARK4", Text(Pad("PO0003", 50)));
    Seen seen;
    wb::testing::FakeView dialog;
    EXPECT_TRUE(poporder(*ctx_, [&](OrderList& list) {
        list.attach(dialog);
        // Skipping 2 rows from the top chooses the third code, PO0005, with price 12.
        Looking(seen, true, 2)(list);
        EXPECT_TRUE(list.chosen());
    }));
    EXPECT_EQ(text(reg_, "CREMARK4"), Pad("PO0005", 50));
    EXPECT_EQ(number(reg_, "CPRICE"), 12);
    // The remark is refreshed before the price. Only the list dialog is closed, not the form.
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"OREMARK4", "OPRICE"}));
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(view_.closes, 0);
}

TEST_F(PoporderTest, NoOrderOfThisCustomerAndProductIsRefused) {
    struct Case {
        const char *company, *product;
    };
    // The pair is missing in three places: between the customer's products, past the table's last
    // record, and before the table's first customer.
    for (const Case& c : {Case{"F001", "SUGAR"},  // between the customer's products
                          Case{"F002", "ZZZ"},    // past the end of the table
                          Case{"A000", "RICE"}}) {
        SCOPED_TRACE(std::string(c.company) + c.product);
        // Clears earlier messages so the count below covers only this pass.
        prompt_.clear();
        reg_.set("CCOMPANY", Text(c.company));
        reg_.set("CPRODUCT", Text(c.product));
        reg_.set("CREMARK4", Text("PO0001"));
        ws_->select("STOCK");
        bool opened = false;
        EXPECT_FALSE(poporder(*ctx_, [&](OrderList&) { opened = true; }));
        EXPECT_FALSE(opened);
        ASSERT_EQ(prompt_.messages().size(), 1u);
        EXPECT_EQ(prompt_.messages()[0].kind, Kind::Info);
        EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบข้อมูลใบสั่งซื้อ");
        EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนการตรวจสอบข้อมูลใบสั่งซื้อ");
        EXPECT_EQ(Remark4(), "PO0001");
        EXPECT_EQ(ws_->current()->alias(), "WDATA");
    }
}

TEST_F(PoporderTest, ListRowShowsWhatIsStillToDeliver) {
    WorkArea& o = *ws_->area("ORDER");
    // The key is company and product each padded to 10, followed by the order code.
    ASSERT_TRUE(o.seek(Text("F001      RICE      PO0001")));
    // Remaining weight is 30,000 - 7,600 = 22,400 and remaining amount is 300,000 - 64,500 =
    // 235,500. The date is shown day first.
    EXPECT_EQ(OrderList::cells(o),
              (std::vector<std::string>{Pad("PO0001", 10), "01/11/2026", "     30,000",
                                        "    300,000.00", "     22,400", "    235,500.00"}));
    ASSERT_EQ(OrderList::columns().size(), 6u);
    EXPECT_EQ(OrderList::columns()[4].header, "น้ำหนักค้างส่ง  ");
    EXPECT_FALSE(OrderList::columns()[1].right);
    EXPECT_TRUE(OrderList::columns()[5].right);
}

}  // namespace
}  // namespace wb::weighing::testing
