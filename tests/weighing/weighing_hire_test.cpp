// The weighing form of kind 5, weighing for hire: its reduced tables and fields, the net
// weight and the fee, the settlement without a cheque field, and its posting to the hirer's
// balance only, on real tables.
#include "storage/seal.h"
#include "weighing/pdelete.h"
#include "weighing/weighing_form_fixture.h"

namespace wb::weighing::testing {
namespace {

class WeighingHireTest : public WeighingFormTest {
  protected:
    // Starts the weigh-out of the pending ticket of `truck` and gives the scale's weight.
    void StartWeighOut(const std::string& truck, double weight) {
        trucks_.push_back(truck);
        form_->tredit(true);
        ASSERT_EQ(form_->step(), 2);
        form_->weighed(2, weight);
    }
    // A ticket of `truck` weighed in and out (15,200 / 6,100) with `fee` all on account.
    void FinishOnAccount(const std::string& truck, double fee) {
        WeighIn(truck, 15200);
        StartWeighOut(truck, 6100);
        setNumber(reg_, "CAMOUNT", fee);
        form_->payButton(2);
        prompt_.answer(false);
        ASSERT_TRUE(form_->trsave());
    }
    std::optional<double> Balance(const std::string& hirer) {
        return Total("ACCOUNT", Key(hirer), "BALANCE");
    }
};

TEST_F(WeighingHireTest, OpensOnlyTheTablesOfWeighingForHireAndTheReducedFields) {
    WeighingSettings s;
    s.remarkNames[0] = T("หมายเหตุ");
    // Open(5, 9, s) opens the hire kind with the remark name from `s`, so CREMNAME1 must show that
    // name and not a default.
    Open(5, 9, s);
    for (const char* alias : {"COMPANY", "EMPLOYEE", "STOCK", "ACCOUNT", "AUDIT", "WDATA"})
        EXPECT_NE(ws_->area(alias), nullptr) << alias;
    for (const char* alias : {"FARMER", "PRODUCT", "WHOUSE", "UNIT", "QUALITY", "TRUCKDT", "ORDER"})
        EXPECT_EQ(ws_->area(alias), nullptr) << alias;
    // The hirer balances live in ARACC.DBF, and the ticket table is the per-kind WDATA5.DBF.
    EXPECT_EQ(ws_->area("ACCOUNT")->table().path(), Path("ARACC.DBF"));
    EXPECT_EQ(ws_->area("WDATA")->table().path(), Path("WDATA5.DBF"));
    EXPECT_EQ(Shown("CREMNAME1"), T("หมายเหตุ"));
    EXPECT_EQ(form_->kind().title, "  ส่วนบันทึกข้อมูลการรับจ้างชั่งรถ");

    // A truck with no pending ticket makes tredit(true) start a weigh-in at step 1, with the first
    // ticket number 000001.
    trucks_.push_back("70-1111");
    form_->tredit(true);
    ASSERT_EQ(form_->step(), 1);
    EXPECT_EQ(Shown("CTICKET"), "000001");
    for (const char* c : {"OCOMPANY", "OREMARK1", "OBTN_13", "OBTN_10"})
        EXPECT_TRUE(Enabled(c)) << c;
    for (const char* c : {"OAMOUNT", "OCASH", "ODRCR", "OPAY1", "OPAY2", "OBTN_09"})
        EXPECT_FALSE(Enabled(c)) << c;
    EXPECT_EQ(view_.focused.back(), "OCOMPANY");

    // Only the truck and the hirer are required: no product, warehouse or unit.
    form_->weighed(1, 15200);
    prompt_.clear();
    EXPECT_FALSE(form_->trsave());
    EXPECT_TRUE(prompt_.said("การระบุข้อมูลยังไม่ครบถ้วน"));
    EXPECT_EQ(Count("WDATA"), 0u);
    // Typing the hirer code fills its name, and after that the same save succeeds.
    TypeCodes("C001");
    EXPECT_EQ(Shown("CCOMNAME"), "RICE TRADING");
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(Field("STAT"), "1");
    EXPECT_EQ(Field("COMPANY"), "C001");
    EXPECT_EQ(FieldNum("WIN"), 15200);
    // The ticket counter for kind 5 has moved on to 000002, past the ticket just saved.
    EXPECT_EQ(access_->consec("TRK05", "R"), "000002");
    EXPECT_TRUE(Seal(*ws_).verify(false, true));
}

TEST_F(WeighingHireTest, WeighOutShowsTheNetAndSettlesTheFeeAsEntered) {
    struct Case {
        const char* name;
        const char* amountFormula;  // "Amount5"
        const char* paycase;        // CPAYCASE
        std::function<void()> act;
        double fee, cash, drcr;
    };
    // typeFee builds an action that types `fee`, leaves the field and presses a pay button. In
    // these cases button 1 puts the fee in cash and button 2 puts it on account.
    auto typeFee = [this](double fee, int button) {
        return [this, fee, button] {
            setNumber(reg_, "CAMOUNT", fee);
            ASSERT_TRUE(form_->leave("CAMOUNT"));
            form_->payButton(button);
        };
    };
    auto nothing = [] {};
    // Net is 15200 - 6100 = 9100, so the formula CNET * 0.02 gives 182. Pay case 1 defaults to
    // cash and 2 to on account. In the last case, 50 of the 200 is in cash, which leaves 150 on
    // account.
    const Case cases[] = {
        {"no fee typed, no formula", "", "1", nothing, 0, 0, 0},
        {"fee by formula, cash default", "CNET * 0.02", "1", nothing, 182, 182, 0},
        {"fee by formula, on-account default", "CNET * 0.02", "2", nothing, 182, 0, 182},
        // No cheque field on this form: the cheque default settles in cash.
        {"fee by formula, cheque default", "CNET * 0.02", "3", nothing, 182, 182, 0},
        {"typed fee all on account", "", "1", typeFee(200, 2), 200, 0, 200},
        {"typed fee all in cash", "", "1", typeFee(200, 1), 200, 200, 0},
        {"typed fee, part in cash", "", "1",
         [this, typeFee] {
             typeFee(200, 1)();
             setNumber(reg_, "CCASH", 50);
             ASSERT_TRUE(form_->leave("CCASH"));
         },
         200, 50, 150},
    };
    // Tables persist across Open, so the hirer's balance adds up over the cases: 182 after the
    // on-account default, 382 after the typed fee on account, and 532 at the end.
    double balance = 0;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh truck, 70-1001 and on, so WeighIn always starts a new ticket.
        const std::string truck = "70-" + std::to_string(1000 + ++n);
        // CPAYCASE is set before Open so the form takes it as the default settlement.
        reg_.set("CPAYCASE", Text(c.paycase));
        WeighingSettings s;
        s.formulas.amount = c.amountFormula;
        Open(5, 9, s);
        WeighIn(truck, 15200);
        // Before the weigh-out there is no second weight, so the net shows 0.
        EXPECT_EQ(Number("CNET"), 0);
        StartWeighOut(truck, 6100);
        for (const char* e : {"OAMOUNT", "OCASH", "ODRCR", "OPAY1", "OPAY2", "OREMARK1"})
            EXPECT_TRUE(Enabled(e)) << e;
        for (const char* e : {"OPAY3", "OCHEQUE", "OPRICE"}) EXPECT_FALSE(Enabled(e)) << e;
        EXPECT_EQ(Number("CNET"), 9100);
        c.act();
        // Answering yes at the save prints the ticket, which the check on printed_ below relies
        // on.
        prompt_.answer(true);
        ASSERT_TRUE(form_->trsave());

        EXPECT_EQ(Field("STAT"), "2");
        EXPECT_EQ(FieldNum("AMOUNT"), c.fee);
        EXPECT_EQ(FieldNum("CASH"), c.cash);
        EXPECT_EQ(FieldNum("DRCR"), c.drcr);
        EXPECT_EQ(FieldNum("CHEQUE"), 0);
        EXPECT_EQ(FieldNum("WOUT"), 6100);
        // ACCOUNT is "1" only when nothing of the fee went on account.
        EXPECT_EQ(Field("ACCOUNT"), c.drcr == 0 ? "1" : "");
        EXPECT_EQ(Number("CNET"), 9100);
        EXPECT_EQ(Number("CAMOUNT"), c.fee);  // the display shows the stored fee
        EXPECT_TRUE(Seal(*ws_).verify(false, true));
        EXPECT_EQ(printed_.back(), "Ticket52");
        EXPECT_EQ(Count("STOCK"), 0u);
        balance += c.drcr;
        // Only the first two cases leave the balance at 0, and there the hirer has no account row
        // at all.
        if (balance == 0)
            EXPECT_EQ(Balance("C001"), std::nullopt);  // cash alone never makes a balance
        else
            EXPECT_EQ(Balance("C001"), balance);
        // The form is closed so the next case can reopen it with its own formula.
        ASSERT_TRUE(form_->close());
    }
}

// With no answer queued at the save prompt, FinishOnAccount answers no, so nothing is printed.
// Deleting the ticket reverses its 200, which leaves the row at 0 rather than removing it.
TEST_F(WeighingHireTest, AFeeOnAccountRisesTheBalanceWhenFinishedAndFallsWhenDeleted) {
    Open(5);
    FinishOnAccount("70-1234", 200);
    EXPECT_EQ(Balance("C001"), 200);
    EXPECT_TRUE(printed_.empty());

    prompt_.answer(true);
    ASSERT_TRUE(pdelete(*ctx_, form_->kind().code));
    EXPECT_EQ(Balance("C001"), 0);
    EXPECT_EQ(Count("STOCK"), 0u);
    form_->trdisp();
    EXPECT_EQ(Shown("CSTAT"), T("สั่งลบ"));
}

TEST_F(WeighingHireTest, ATypedFeeWithoutItsSettlementIsRefusedUntilSplit) {
    Open(5);
    WeighIn("70-1234", 15200);
    StartWeighOut("70-1234", 6100);
    setNumber(reg_, "CAMOUNT", 200);
    // Leaving CAMOUNT succeeds even though cash stays 0; the mismatch is caught only by trsave.
    ASSERT_TRUE(form_->leave("CAMOUNT"));  // the fee has no check of its own
    EXPECT_EQ(Number("CCASH"), 0);
    prompt_.clear();
    EXPECT_FALSE(form_->trsave());
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, "บันทึกการจ่ายเงินยังไม่ถูกต้อง");
    EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนบันทึกข้อมูล");
    // A refused save keeps the form at step 2, and the stored row still has STAT 1 from the
    // weigh-in.
    EXPECT_EQ(form_->step(), 2);
    ws_->area("WDATA")->goTo(1);
    EXPECT_EQ(Field("STAT"), "1");

    // Entering the part on account splits the rest into cash; the cheque stays out.
    setNumber(reg_, "CCHEQUE", 70);
    setNumber(reg_, "CDRCR", 120);
    ASSERT_TRUE(form_->leave("CDRCR"));
    EXPECT_EQ(Number("CCASH"), 80);
    EXPECT_EQ(Number("CCHEQUE"), 0);
    prompt_.answer(false);
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(FieldNum("DRCR"), 120);
    EXPECT_EQ(Balance("C001"), 120);
}

TEST_F(WeighingHireTest, EditingAFinishedTicketsFeeReversesAndPostsAgain) {
    Open(5);
    FinishOnAccount("70-1234", 200);

    // tredit(false) edits the finished ticket at step 3. The old 200 is reversed before the new
    // 300 is posted, so the balance is 300 and not 500, and no second row appears.
    form_->tredit(false);
    ASSERT_EQ(form_->step(), 3);
    EXPECT_TRUE(Enabled("OAMOUNT"));
    EXPECT_TRUE(Enabled("OBTN_09"));
    EXPECT_EQ(view_.focused.back(), "OTICKET");
    setNumber(reg_, "CAMOUNT", 300);
    form_->payButton(2);
    ASSERT_TRUE(form_->trsave());
    EXPECT_EQ(FieldNum("AMOUNT"), 300);
    EXPECT_EQ(Balance("C001"), 300);
    EXPECT_EQ(Count("WDATA"), 1u);
}

TEST_F(WeighingHireTest, RightsLevelTwoViewsAndPrintsOnly) {
    Open(5);
    WeighIn("70-1234", 15200);
    // trdisp applies rights level 2: the two buttons checked first stay enabled, while the listed
    // buttons and pay controls are off.
    setNumber(reg_, "CTRUSLEVEL", 2);
    form_->trdisp();
    EXPECT_TRUE(Enabled("OBTN_11"));
    EXPECT_TRUE(Enabled("OBTN_08"));
    for (const char* b : {"OBTN_05", "OBTN_06", "OBTN_07", "OPAY1", "OPAY2"})
        EXPECT_FALSE(Enabled(b)) << b;
}

}  // namespace
}  // namespace wb::weighing::testing
