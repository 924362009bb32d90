// The weighing form of kinds 1 to 4 driven as its screen would: display, the steps, the
// field checks and the save, on real tables.
#include <algorithm>

#include "storage/seal.h"
#include "weighing/posting.h"
#include "weighing/weighing_form_fixture.h"
#include "weighing/weighing_values.h"

namespace wb::weighing::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;

// Kind 1 on an empty table stands at the end-of-file position in order 2, with the pending status
// and a counter of 0/0. Of the buttons listed only weighing is enabled, and the code fields are
// locked. ORDER is not opened for kind 1 here, and ACCOUNT is the APACC table.
TEST_F(WeighingFormTest, OpensOnAnEmptyTableAtTheBlankPosition) {
    WeighingSettings s;
    s.remarkNames[0] = T("หมายเหตุ");
    Open(1, 9, s);
    EXPECT_TRUE(ws_->area("WDATA")->eof());
    EXPECT_EQ(ws_->area("WDATA")->order(), 2);
    EXPECT_EQ(Shown("CSTAT"), T("รอชั่งออก"));
    EXPECT_EQ(Shown("CRECP"), "Rec.:0/0");
    EXPECT_EQ(Shown("CREMNAME1"), T("หมายเหตุ"));
    EXPECT_EQ(Number("CPOS"), -1);
    EXPECT_TRUE(Enabled("OBTN_05"));
    for (const char* b : {"OBTN_06", "OBTN_07", "OBTN_11", "OBTN_09", "OBTN_10", "OBTN_13"})
        EXPECT_FALSE(Enabled(b)) << b;
    EXPECT_FALSE(Enabled("OFARMER"));
    EXPECT_TRUE(prompt_.messages().empty());
    for (const char* alias : {"FARMER", "EMPLOYEE", "PRODUCT", "WHOUSE", "UNIT", "MOISTURE",
                              "MIXTURE", "TRUCKDT", "STOCK", "ACCOUNT", "AUDIT"})
        EXPECT_NE(ws_->area(alias), nullptr) << alias;
    EXPECT_EQ(ws_->area("ORDER"), nullptr);
    EXPECT_EQ(ws_->area("ACCOUNT")->table().path(), Path("APACC.DBF"));

    // Closing drops the areas and the registry values the form declared.
    EXPECT_TRUE(form_->close());
    EXPECT_EQ(ws_->area("WDATA"), nullptr);
    EXPECT_FALSE(reg_.has("CSTAT"));
}

// With TRUCKDT gone, kind 3 does not open, leaves no FARMER or COMPANY area and declares no
// CTICKET.
TEST_F(WeighingFormTest, AMissingTableKeepsTheFormClosed) {
    std::filesystem::remove(Path("TRUCKDT.DBF"));
    MakeForm(3);
    EXPECT_FALSE(form_->open(9));
    EXPECT_EQ(ws_->area("FARMER"), nullptr);
    EXPECT_EQ(ws_->area("COMPANY"), nullptr);
    EXPECT_FALSE(reg_.has("CTICKET"));
}

TEST_F(WeighingFormTest, WeighInThenWeighOutPostsOnceAndSealsBothTimes) {
    Open(1);
    // A plate typed in lower case is shown in upper case.
    trucks_.push_back("80-1234 ab");
    form_->tredit(true);
    ASSERT_EQ(form_->step(), 1);
    EXPECT_EQ(Shown("CTICKET"), "000001");  // a preview: the counter has not moved
    EXPECT_EQ(Shown("CTRUCK"), "80-1234 AB");
    EXPECT_EQ(Number("CRATE"), 1);
    EXPECT_TRUE(Enabled("OBTN_13"));
    EXPECT_FALSE(Enabled("OBTN_09"));
    EXPECT_FALSE(Enabled("OPRICE"));  // money fields wait for the weigh-out
    EXPECT_TRUE(Enabled("OFARMER"));
    EXPECT_EQ(view_.focused.back(), "OFARMER");
    TypeCodes();
    EXPECT_EQ(Shown("CFARNAME"), "SOMCHAI");
    EXPECT_EQ(Shown("CPRONAME"), "PADDY");
    // The weigh-in reading enables save (OBTN_09) and disables OBTN_13.
    form_->weighed(1, 12340);
    EXPECT_TRUE(Enabled("OBTN_09"));
    EXPECT_FALSE(Enabled("OBTN_13"));
    EXPECT_EQ(Number("CNET"), 0);  // nothing is computed before the weigh-out
    ASSERT_TRUE(form_->trsave());

    // After the save the form is in step 0 on the saved pending record (STAT 1), with the staff
    // taken from CUSER, and counter TRK01 has moved to 000002.
    EXPECT_EQ(form_->step(), 0);
    EXPECT_EQ(Field("STAT"), "1");
    EXPECT_EQ(Field("TICKET"), "000001");
    EXPECT_EQ(Field("STAFF"), "CLERK");
    EXPECT_EQ(FieldNum("WIN"), 12340);
    EXPECT_EQ(Shown("CSTAT"), T("รอชั่งออก"));
    // The saved ticket is shown with the names of its codes.
    EXPECT_EQ(Shown("CFARNAME"), "SOMCHAI");
    EXPECT_EQ(Shown("CWHONAME"), "NORTH");
    EXPECT_TRUE(Seal(*ws_).verify(false, true));
    EXPECT_EQ(access_->consec("TRK01", "R"), "000002");
    EXPECT_TRUE(printed_.empty());

    // The same registration typed again leads to the weigh-out of that ticket.
    trucks_.push_back("80-1234 AB");
    // The upper-case plate matches the saved one, so the form opens step 2 on that same record.
    form_->tredit(true);
    ASSERT_EQ(form_->step(), 2);
    EXPECT_TRUE(Enabled("OBTN_14"));
    EXPECT_TRUE(Enabled("OPRICE"));
    // 12340 - 4560 = 7780 kg at 8.5 gives 66130, all in cash under payment case 1.
    form_->weighed(2, 4560);
    EXPECT_EQ(Number("CNET"), 7780);
    EXPECT_EQ(Number("CPRICE"), 8.5);  // the product's price for the unit
    EXPECT_EQ(Number("CAMOUNT"), 66130);
    EXPECT_EQ(Number("CCASH"), 66130);
    // Answering yes to the print question prints layout Ticket12 once.
    prompt_.answer(true);
    ASSERT_TRUE(form_->trsave());

    EXPECT_EQ(Field("STAT"), "2");
    EXPECT_EQ(Field("TICKET"), "000001");
    EXPECT_EQ(FieldNum("AMOUNT"), 66130);
    EXPECT_EQ(Shown("CSTAT"), T("ชั่งเสร็จแล้ว"));
    EXPECT_EQ(Shown("CRECP"), "Rec.:1/1");
    EXPECT_TRUE(Seal(*ws_).verify(false, true));
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7780);
    EXPECT_EQ(printed_, std::vector<std::string>{"Ticket12"});
    // The weigh-out updates the existing record and adds no new one.
    EXPECT_EQ(Count("WDATA"), 1u);
}

// Each case spoils one value after the weigh-out reading. The save must then refuse with exactly
// one message under that title, stay in step 2, keep STAT 1 and post no stock. In the third case,
// cash of 100 against 66130 leaves the split short.
TEST_F(WeighingFormTest, SaveRefusalsWriteNothingAndKeepTheStep) {
    struct Case {
        const char* name;
        std::function<void(Registry&)> spoil;
        const char* said;
    };
    const Case cases[] = {
        {"no warehouse", [](Registry& r) { r.set("CWHOUSE", Text("")); }, "การระบุข้อมูลยังไม่ครบถ้วน"},
        {"negative weight", [](Registry& r) { setNumber(r, "CWOUT", -5); }, "ไม่รับน้ำหนักชั่งที่ติดลบ"},
        {"split short", [](Registry& r) { setNumber(r, "CCASH", 100); }, "บันทึกการจ่ายเงินยังไม่ถูกต้อง"},
    };
    Open(1);
    WeighIn("80-1234", 12340);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trucks_.push_back("80-1234");
        form_->tredit(true);
        form_->weighed(2, 4560);
        c.spoil(reg_);
        prompt_.clear();
        EXPECT_FALSE(form_->trsave());
        ASSERT_EQ(prompt_.messages().size(), 1u);
        EXPECT_EQ(prompt_.messages()[0].text, c.said);
        EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนบันทึกข้อมูล");
        EXPECT_EQ(form_->step(), 2);
        ws_->area("WDATA")->goTo(1);
        EXPECT_EQ(Field("STAT"), "1");
        EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), std::nullopt);
        setNumber(reg_, "CSTEP", 0);  // as the cancel does
        // Redrawing the record after the reset lets the next case enter step 2 afresh.
        form_->trdisp();
    }
}

// After another station changes WIN, the redraw shows the modified status, plays three tones from
// 500 up to 900 and shows the warning.
TEST_F(WeighingFormTest, ATicketChangedOutsideIsFlaggedAndCannotBeWeighedOut) {
    Open(1);
    WeighIn("80-1234", 12340);
    ChangeOutside(1, 1, "WIN", Num(11340));
    prompt_.clear();
    ws_->area("WDATA")->goTo(1);
    form_->trdisp();
    EXPECT_EQ(Shown("CSTAT"), T("ถูกแก้ไข"));
    ASSERT_EQ(prompt_.tones().size(), 3u);
    EXPECT_EQ(prompt_.tones()[0].freq, 500);
    EXPECT_EQ(prompt_.tones()[2].freq, 900);
    EXPECT_TRUE(prompt_.said("ข้อมูลถูกทำการแก้ไขจากภายนอกระบบ !"));

    trucks_.push_back("80-1234");
    form_->tredit(true);
    ASSERT_EQ(form_->step(), 2);
    // The weigh-out step is still reached, but its save button OBTN_14 stays disabled.
    EXPECT_FALSE(Enabled("OBTN_14"));
}

// Level 1 enables none of the four; each higher level adds print, weigh, edit and delete in that
// order. OBTN_01 and OBTN_08 are enabled at every level.
TEST_F(WeighingFormTest, RightsLevelDecidesTheButtons) {
    struct Case {
        int level;
        bool print, weigh, edit, del;
    };
    Open(1);
    WeighIn("80-1234", 12340);
    for (const Case& c : {Case{1, false, false, false, false}, Case{2, true, false, false, false},
                          Case{3, true, true, false, false}, Case{4, true, true, true, false},
                          Case{5, true, true, true, true}}) {
        SCOPED_TRACE(c.level);
        setNumber(reg_, "CTRUSLEVEL", c.level);
        form_->trdisp();
        EXPECT_EQ(Enabled("OBTN_11"), c.print);
        EXPECT_EQ(Enabled("OBTN_05"), c.weigh);
        EXPECT_EQ(Enabled("OBTN_06"), c.edit);
        EXPECT_EQ(Enabled("OBTN_07"), c.del);
        EXPECT_TRUE(Enabled("OBTN_01"));
        EXPECT_TRUE(Enabled("OBTN_08"));
    }
}

TEST_F(WeighingFormTest, EditingAFinishedTicketReversesAndPostsAgain) {
    reg_.set("CAUDITR", Text("Y"));
    Open(1);
    WeighIn("80-1234", 12340);
    WeighOut("80-1234", 4560);
    ASSERT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7780);
    ws_->area("WDATA")->goTo(1);
    form_->trdisp();

    // Editing a finished ticket enters step 3; with CAUDITR "Y" the changed fields are audited.
    form_->tredit(false);
    ASSERT_EQ(form_->step(), 3);
    EXPECT_TRUE(Enabled("OBTN_09"));
    EXPECT_TRUE(Enabled("OADJ_W1"));
    EXPECT_FALSE(Enabled("OWIN"));  // weights only with the tracking setting
    EXPECT_FALSE(Enabled("OTICKET"));
    EXPECT_EQ(view_.focused.back(), "OTICKET");
    // A deduction of 780 gives 7780 - 780 = 7000 kg, and 7000 x 8.5 = 59500.
    setNumber(reg_, "CADJ_W1", 780);
    ASSERT_TRUE(form_->leave("CADJ_W1"));
    EXPECT_EQ(Number("CQTY"), 7000);
    EXPECT_EQ(Number("CCASH"), 59500);  // the default settlement follows the new amount
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(Field("STAT"), "2");
    EXPECT_EQ(FieldNum("QTY"), 7000);
    // The save takes back the 7780 posted earlier and posts 7000, without printing.
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7000);
    EXPECT_TRUE(printed_.empty());
    EXPECT_EQ(Count("AUDIT"), 3u);  // the deduction, the amount and the cash it changed
}

// In step 3 on a pending ticket the money fields stay off. Saving writes the remark, posts nothing
// and keeps the seal valid.
TEST_F(WeighingFormTest, EditingAPendingTicketPostsNothing) {
    Open(1);
    WeighIn("80-1234", 12340);
    form_->tredit(false);
    ASSERT_EQ(form_->step(), 3);
    EXPECT_FALSE(Enabled("OPRICE"));
    SetText("CREMARK1", "WET");
    ASSERT_TRUE(form_->leave("CREMARK1"));
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(Field("STAT"), "1");
    EXPECT_EQ(Field("REMARK1"), "WET");
    EXPECT_EQ(Count("STOCK"), 0u);
    EXPECT_TRUE(Seal(*ws_).verify(false, true));
}

// A pending ticket whose DRCR and CLEAR were written directly is refused for edit with a message,
// and the form stays in step 0.
TEST_F(WeighingFormTest, ASettledTicketCannotBeEdited) {
    Open(1);
    WeighIn("80-1234", 12340);
    ws_->select("WDATA");
    ASSERT_TRUE(access_->rec_lock(0));
    ws_->current()->replace("DRCR", Num(100));
    ws_->current()->replace("CLEAR", Num(50));
    access_->unlock_all();
    prompt_.clear();
    form_->tredit(false);
    EXPECT_EQ(form_->step(), 0);
    EXPECT_TRUE(prompt_.said("รายการนี้มีบันทึกการชำระแล้ว"));
}

// Record 1 is the pending 80-1111 and record 2 the finished 80-2222. With CTRACK set, level 6 may
// edit the weight in on either ticket but the weight out only on the finished one, and level 5 may
// edit neither. The out-time field opens only on the finished ticket.
TEST_F(WeighingFormTest, TrackingSettingOpensTheWeightsToHighLevels) {
    struct Case {
        int level;
        bool finished;
        bool win, wout;
    };
    reg_.set("CTRACK", Text("6083"));
    reg_.set("CCLOCK", Text("C"));
    Open(1);
    WeighIn("80-1111", 12340);
    WeighIn("80-2222", 12000);
    WeighOut("80-2222", 4000);
    for (const Case& c :
         {Case{6, true, true, true}, Case{5, true, false, false}, Case{6, false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.finished ? " finished" : " pending"));
        ws_->area("WDATA")->goTo(c.finished ? 2 : 1);
        setNumber(reg_, "CTRUSLEVEL", c.level);
        form_->trdisp();
        form_->tredit(false);
        ASSERT_EQ(form_->step(), 3);
        EXPECT_EQ(Enabled("OWIN"), c.win);
        EXPECT_EQ(Enabled("OWOUT"), c.wout);
        EXPECT_TRUE(Enabled("OTICKET"));  // CCLOCK "C"
        EXPECT_EQ(Enabled("OTMOUT"), c.finished);
        // Resetting the step to 0 lets the next case enter step 3 again.
        setNumber(reg_, "CSTEP", 0);
    }
}

TEST_F(WeighingFormTest, AWeightEditedInStepThreeLeavesTheSealBroken) {
    reg_.set("CTRACK", Text("6083"));
    Open(1);
    WeighIn("80-1234", 12340);
    WeighOut("80-1234", 4560);
    form_->tredit(false);
    ASSERT_TRUE(Enabled("OWOUT"));
    // The weight out changed to 4000 is saved and posted: 12340 - 4000 = 8340. The record is then
    // shown as modified, with the same warning as for an outside change.
    setNumber(reg_, "CWOUT", 4000);
    ASSERT_TRUE(form_->leave("CWOUT"));
    prompt_.clear();
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(FieldNum("WOUT"), 4000);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 8340);
    EXPECT_EQ(Shown("CSTAT"), T("ถูกแก้ไข"));
    EXPECT_TRUE(prompt_.said("ข้อมูลถูกทำการแก้ไขจากภายนอกระบบ !"));
}

// For kind 3, leaving a code field fills remark 4 from its formula, but leaving remark 4 itself
// keeps what was typed.
TEST_F(WeighingFormTest, LeavingRemarkFourKeepsWhatWasTyped) {
    WeighingSettings s;
    s.formulas.remark[3] = "\"FROM FORMULA\"";
    Open(3, 9, s);
    trucks_.push_back("70-5555");
    form_->tredit(true);
    ASSERT_EQ(form_->step(), 1);
    TypeCodes("C001");
    EXPECT_EQ(Shown("CREMARK4"), "FROM FORMULA");  // a code field left applies it
    SetText("CREMARK4", "PO-123");
    ASSERT_TRUE(form_->leave("CREMARK4"));
    EXPECT_EQ(Shown("CREMARK4"), "PO-123");
}

// Order PO-1 covers 10000 kg of RICE for C001. Attaching it while the ticket is pending gives no
// warning. The weigh-out at 2000 delivers 12340 - 2000 = 10340, so the sale is warned but still
// saved, and the order's WEIGHT key is the company, then the product, each padded to 10, then the
// order number.
TEST_F(WeighingFormTest, SalesBeyondTheOrderAreWarnedButSaved) {
    reg_.set("CORCTRL", Text("1"));
    Fill("ORACC", {{{"CODE", Text("PO-1")},
                    {"COMPANY", Text("C001")},
                    {"PRODUCT", Text("RICE")},
                    {"ORWEIGHT", Num(10000)},
                    {"ORAMOUNT", Num(1000000)}}});
    Open(3);
    WeighIn("70-5555", 12340);
    SetText("CREMARK4", "PO-1");
    form_->tredit(false);
    SetText("CREMARK4", "PO-1");
    ASSERT_TRUE(form_->leave("CREMARK4"));
    ASSERT_TRUE(form_->trsave());
    EXPECT_FALSE(prompt_.said("ยอดขายเกินกว่าจำนวนสั่ง"));  // nothing delivered yet
    WeighOut("70-5555", 2000);                          // 10,340 delivered against 10,000 ordered
    EXPECT_TRUE(prompt_.said("ยอดขายเกินกว่าจำนวนสั่ง"));
    EXPECT_EQ(Field("STAT"), "2");
    EXPECT_EQ(Total("ORDER", Key("C001", Key("RICE", "PO-1")), "WEIGHT"), 10340);
}

TEST_F(WeighingFormTest, WithOrderControlAnOrderNumberMustNameAnOrderOfThisCustomer) {
    reg_.set("CORCTRL", Text("1"));
    Fill("ORACC", {{{"CODE", Text("PO-1")},
                    {"COMPANY", Text("C001")},
                    {"PRODUCT", Text("RICE")},
                    {"PRICE", Num(9.25)},
                    {"ORWEIGHT", Num(10000)}}});
    Open(3);
    WeighIn("70-5555", 12340);
    form_->tredit(false);
    SetText("CREMARK4", "PO-1");
    ASSERT_TRUE(form_->leave("CREMARK4"));
    // Leaving remark 4 under order control brings in the order's price.
    EXPECT_EQ(Number("CPRICE"), 9.25);  // the order's price
    // With no order at all for this customer and product the number is refused.
    reg_.set("CPRODUCT", Text("CORN"));
    SetText("CREMARK4", "PO-1");
    EXPECT_FALSE(form_->leave("CREMARK4"));
    EXPECT_TRUE(prompt_.said("ไม่พบข้อมูลใบสั่งซื้อ"));
}

// A cancelled dialog (nullopt) and a blank plate each leave the form in step 0 on record 1.
TEST_F(WeighingFormTest, CancelledTruckEntryChangesNothing) {
    Open(1);
    WeighIn("80-1234", 12340);
    trucks_.push_back(std::nullopt);
    trucks_.push_back("   ");
    for (int i = 0; i < 2; ++i) {
        form_->tredit(true);
        EXPECT_EQ(form_->step(), 0);
        EXPECT_EQ(ws_->area("WDATA")->recno(), 1u);
    }
}

TEST_F(WeighingFormTest, CodeFieldsPickFromTheirTableOrKeepTheFocus) {
    Open(1);
    trucks_.push_back("80-1234");
    form_->tredit(true);
    SetText("CFARMER", "SOM");
    // The picker is closed without a choice, so the leave fails and the typed SOM stays without a
    // name. cselect then picks F001, fills its name, redraws OFARMER and selects WDATA again.
    browse_ = [](codes::CodeBrowser& b) { b.cgotop(1); };  // looked, then closed
    EXPECT_FALSE(form_->leave("CFARMER"));
    EXPECT_EQ(Shown("CFARMER"), "SOM");
    EXPECT_EQ(Shown("CFARNAME"), "");
    browse_ = [](codes::CodeBrowser& b) { b.cselect(); };
    view_.refreshed.clear();
    EXPECT_TRUE(form_->leave("CFARMER"));
    EXPECT_EQ(Shown("CFARMER"), "F001");
    EXPECT_EQ(Shown("CFARNAME"), "SOMCHAI");
    // The picked code is shown in its field, not only held.
    EXPECT_NE(std::find(view_.refreshed.begin(), view_.refreshed.end(), "OFARMER"),
              view_.refreshed.end());
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
    // A load without a grade passes its blank grade field; a blank unit still has to be
    // picked.
    int pickers = 0;
    browse_ = [&pickers](codes::CodeBrowser& b) {
        ++pickers;
        b.cgotop(1);
    };
    // Blank moisture and mixture pass without opening the picker. A blank unit opens it once and
    // fails.
    EXPECT_TRUE(form_->leave("CMOISTURE"));
    EXPECT_TRUE(form_->leave("CMIXTURE"));
    EXPECT_EQ(pickers, 0);
    EXPECT_FALSE(form_->leave("CUNIT"));
    EXPECT_EQ(pickers, 1);
    EXPECT_FALSE(form_->close());  // not while a step is open
}

// With nothing pending the form only shows a message. After the saves, record 1 is 80-2222
// finished, record 2 is 80-3333 pending and record 3 is 80-1111 pending. The list holds only the
// two pending plates, with 80-1111 first. Choosing row 1 puts 80-3333 in CTRK but leaves WDATA on
// the shown record in order 2.
TEST_F(WeighingFormTest, TruckEntryFindsThePendingTicketAndTheListShowsOnlyPendingOnes) {
    Open(1);
    prompt_.clear();
    form_->gettable();
    EXPECT_TRUE(prompt_.said("ไม่มีข้อมูลรถบรรทุกรอการชั่งออก"));
    WeighIn("80-2222", 12000);
    WeighOut("80-2222", 4000);
    WeighIn("80-3333", 11000);
    WeighIn("80-1111", 10000);
    const uint32_t shown = ws_->area("WDATA")->recno();
    chosen_ = 1;
    form_->gettable();
    ASSERT_EQ(waiting_.size(), 2u);
    EXPECT_EQ(trimRight(waiting_[0].truck), "80-1111");
    EXPECT_EQ(waiting_[1].win, 11000);
    EXPECT_EQ(Shown("CTRK"), "80-3333");
    EXPECT_EQ(ws_->area("WDATA")->recno(), shown);
    EXPECT_EQ(ws_->area("WDATA")->order(), 2);

    trucks_.push_back("80-2222");  // finished: a new weigh-in
    // A finished plate returns 1, for a new weigh-in. A pending plate returns 2 and moves to its
    // ticket 000002.
    EXPECT_EQ(form_->gettruck(true), 1);
    trucks_.push_back("80-3333");
    EXPECT_EQ(form_->gettruck(true), 2);
    EXPECT_EQ(Field("TICKET"), "000002");
    EXPECT_EQ(ws_->area("WDATA")->order(), 2);
    // With false the call returns 3 without asking for a plate; asking would pull from the
    // now-empty queue and record a failure.
    EXPECT_EQ(form_->gettruck(false), 3);
}

// Another station marks the ticket finished during step 3, so the save is refused with
// kChangedElsewhere, the form stays in step 3 and nothing is posted.
TEST_F(WeighingFormTest, AnEditIsRefusedWhenAnotherStationFinishedTheTicket) {
    Open(1);
    WeighIn("80-1234", 12340);
    form_->tredit(false);
    ASSERT_EQ(form_->step(), 3);
    ChangeOutside(1, 1, "STAT", Text("2"));
    prompt_.clear();
    EXPECT_FALSE(form_->trsave());
    EXPECT_TRUE(prompt_.said(WeighingForm::kChangedElsewhere));
    EXPECT_EQ(form_->step(), 3);
    EXPECT_EQ(Count("STOCK"), 0u);
}

// Each kind has its own counter TRK0n starting at 1, so every ticket is 000001 in its own WDATAn.
// Kinds 3 and 4 take C001 as the party and get grade A through an edit before the weigh-out. The
// single stock balance adds 7780 times each kind's stockSign.
TEST_F(WeighingFormTest, EveryKindSavesInItsOwnTableWithItsOwnSigns) {
    double stock = 0;  // one stock table for all kinds
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        Open(kind);
        WeighIn("80-1234", 12340);
        if (kind >= 3) {
            form_->tredit(false);
            SetText("CQUALITY", "A");
            ASSERT_TRUE(form_->leave("CQUALITY"));
            ASSERT_TRUE(form_->trsave());
        }
        WeighOut("80-1234", 4560);
        EXPECT_EQ(ws_->area("WDATA")->table().path(),
                  Path("WDATA" + std::to_string(kind) + ".DBF"));
        EXPECT_EQ(Field("TICKET"), "000001");
        EXPECT_EQ(Field("COMPANY"), kind <= 2 ? "F001" : "C001");
        EXPECT_EQ(Field("QUALITY"), kind <= 2 ? "" : "A");
        stock += 7780.0 * postingRule("TRK0" + std::to_string(kind))->stockSign;
        EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), stock);
        ASSERT_TRUE(form_->close());
    }
}

TEST_F(WeighingFormTest, SettlementOnAccountMovesThePartyBalance) {
    Open(1);
    WeighIn("80-1234", 1000);
    trucks_.push_back("80-1234");
    form_->tredit(true);
    form_->weighed(2, 200);  // 800 kg at 8.5: 6,800.00
    ASSERT_TRUE(Enabled("OPAY2"));
    // Button 2 puts all 6800 on account. Typing cash 800 then leaves 6000 on account, and after
    // the save F001's balance is 6000.
    form_->payButton(2);
    EXPECT_EQ(Number("CDRCR"), 6800);
    EXPECT_EQ(Number("CCASH"), 0);
    setNumber(reg_, "CCASH", 800);
    ASSERT_TRUE(form_->leave("CCASH"));
    EXPECT_EQ(Number("CDRCR"), 6000);
    prompt_.answer(false);
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(FieldNum("CASH"), 800);
    EXPECT_EQ(Total("ACCOUNT", Key("F001"), "BALANCE"), 6000);
}

TEST(WeighingSettings, CaptionsAndFormulasOfTheKind) {
    const IniFile ini = IniFile::parse("[Name]\r\nRemark32=\r\n[Variable]\r\nPrice3=9\r\n");
    // The lookup returns "default" plus the key for an empty caption, except Remark32, which stays
    // empty. So remark caption 1 is the default and caption 2 is empty, Adjust36 fills
    // adjustNames[5], and Price3 sets the price formula.
    const WeighingSettings s =
        readWeighingSettings(ini, 3, [](const IniFile& f, std::string_view k) {
            const std::string v = f.get("Name", std::string(k));
            return v.empty() && k != "Remark32" ? "default " + std::string(k) : v;
        });
    EXPECT_EQ(s.remarkNames[0], "default Remark31");
    EXPECT_EQ(s.remarkNames[1], "");
    EXPECT_EQ(s.adjustNames[5], "default Adjust36");
    EXPECT_EQ(s.formulas.price, "9");
}

}  // namespace
}  // namespace wb::weighing::testing
