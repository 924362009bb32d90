// Net weight, remaining weight and amount of a ticket, and the recalculation with the
// site's formulas when a field is left.
#include "weighing/ticket_calc.h"

#include <algorithm>

#include "weighing/doc_values.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

// Weights are {in, out, {weight deductions}, rate, price, {money deductions}}. The net is the gap
// between the two weights in either order, 7780. Deductions of 155.6 and 24.4 leave 7600, and 7600
// x 8.5 - 100 = 64500. A rate of 1000 makes it tonnes: 7.6 x 3200 = 24320. With a zero rate only
// the money deduction remains, giving -10.
TEST(NetWeight, NetRemainingAndAmount) {
    struct Case {
        const char* name;
        Weights w;
        NetResult want;
    };
    const Case cases[] = {
        {"loaded in", {12340, 4560, {0, 0, 0}, 1, 0, {0, 0, 0}}, {7780, 7780, 0}},
        {"loaded out", {4560, 12340, {0, 0, 0}, 1, 0, {0, 0, 0}}, {7780, 7780, 0}},
        {"deductions", {12340, 4560, {155.6, 0, 24.4}, 1, 8.5, {100, 0, 0}}, {7780, 7600, 64500}},
        {"price per tonne", {12340, 4740, {0, 0, 0}, 1000, 3200, {0, 0, 0}}, {7600, 7600, 24320}},
        {"zero rate", {12340, 4740, {0, 0, 0}, 0, 3200, {10, 0, 0}}, {7600, 7600, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the rounding choice that the next test exercises.
        const NetResult r = netWeight(c.w, true);
        EXPECT_DOUBLE_EQ(r.net, c.want.net);
        EXPECT_DOUBLE_EQ(r.qty, c.want.qty);
        EXPECT_DOUBLE_EQ(r.amount, c.want.amount);
    }
}

// Half-up rounds 10.125 away from zero for both signs, and otherwise toward zero. The double
// nearest 2.675 lies just below it, yet half-up is expected to give 2.68.
TEST(NetWeight, AmountRoundsByTheDecimalSetting) {
    struct Case {
        double qty;
        bool halfUp;
        double want;
    };
    for (const Case& c :
         {Case{10.125, true, 10.13}, Case{-10.125, true, -10.13}, Case{10.125, false, 10.12},
          Case{-10.125, false, -10.12}, Case{2.675, true, 2.68}, Case{2.675, false, 2.67}}) {
        SCOPED_TRACE(::testing::PrintToString(c.qty) + (c.halfUp ? " Y" : " N"));
        Weights w;
        w.price = 1;
        EXPECT_DOUBLE_EQ(amountOf(c.qty, w, c.halfUp), c.want);
    }
}

// A key is the name, then the kind, then a 1-based index for the list entries: Var21 is var[0] of
// kind 2 and Remark24 is remark[3]. Adjust21 goes to adjustWeight[0] and Adjust26 to
// adjustMoney[2]. Adjust11 belongs to kind 1, so kind 3 reads an empty formula.
TEST(Formulas, ReadPerKindFromTheVariableSection) {
    const IniFile ini = IniFile::parse(
        "[Variable]\r\nVar21=CNET/2\r\nRemark24=TRIM(\"PO\")\r\nAdjust21=CNET*0.02\r\n"
        "Adjust26=5\r\nPrice2=8.5\r\nQty2=CNET-1\r\nAmount2=CQTY*2\r\nAdjust11=1\r\n");
    const Formulas f = readFormulas(ini, 2);
    EXPECT_EQ(f.var[0], "CNET/2");
    EXPECT_EQ(f.var[1], "");
    EXPECT_EQ(f.remark[3], "TRIM(\"PO\")");
    EXPECT_EQ(f.adjustWeight[0], "CNET*0.02");
    EXPECT_EQ(f.adjustMoney[2], "5");
    EXPECT_EQ(f.price, "8.5");
    EXPECT_EQ(f.qty, "CNET-1");
    EXPECT_EQ(f.amount, "CQTY*2");
    EXPECT_EQ(readFormulas(ini, 3).adjustWeight[0], "");
}

class TicketCalcTest : public DocTest {
  protected:
    // Kind 1 with step 2 (weigh-out) and payment case 1. Weights of 12340 in and 4560 out give a
    // net of 7780 in every case below. The price keeps 3 decimals, the rate 3 and the other
    // numbers 2.
    void SetUp() override {
        DocTest::SetUp();
        OpenWeighing(1);
        reg_.declare("CPAYCASE", Text("1"));
        reg_.declare("CSTEP", Num(2));
        for (const char* n : {"CWIN", "CWOUT", "CNET", "CQTY", "CADJ_W1", "CADJ_W2", "CADJ_W3",
                              "CADJ_M1", "CADJ_M2", "CADJ_M3", "CAMOUNT", "CCASH", "CDRCR",
                              "CCHEQUE", "CVAR1", "CVAR2", "CVAR3"})
            reg_.declare(n, Value::number(0, 14, 2));
        reg_.declare("CPRICE", Value::number(0, 15, 3));
        reg_.declare("CRATE", Value::number(1, 10, 3));
        for (const char* n : {"CPRODUCT", "CUNIT", "CREMARK1", "CREMARK2", "CREMARK3", "CREMARK4"})
            reg_.declare(n, Text(""));
        reg_.set("CWIN", Num(12340));
        reg_.set("CWOUT", Num(4560));
    }
    double N(const char* name) { return number(reg_, name); }
    // The formulas start empty, so the built-in rules apply until a case sets one.
    Formulas f_;
};

// In step 0 a pending ticket (STAT 1) gets zero net, quantity and amount, all three redrawn, even
// though a deduction and a price are set.
TEST_F(TicketCalcTest, PendingTicketShowsNothingWhateverItsDeductions) {
    Add("WDATA", Ticket("1", "000001", 0, 0, 0, 0));
    reg_.set("CSTEP", Num(0));
    reg_.set("CADJ_W1", Num(50));
    reg_.set("CPRICE", Num(8.5));
    EXPECT_TRUE(weighcalc(*ctx_, f_, true));
    EXPECT_EQ(N("CNET"), 0);
    EXPECT_EQ(N("CQTY"), 0);
    EXPECT_EQ(N("CAMOUNT"), 0);
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"ONET", "OQTY", "OAMOUNT"}));

    // The same ticket finished (shown, not being edited) is computed.
    Add("WDATA", Ticket("2", "000002", 0, 0, 0, 0));
    // The ticket just added has STAT 2 and the last argument is false, so the values are computed:
    // 7780 - 50 = 7730, and 7730 x 8.5 = 65705.
    weighcalc(*ctx_, f_, false);
    EXPECT_EQ(N("CQTY"), 7730);
    EXPECT_EQ(N("CAMOUNT"), 65705);
}

// The quantity formula gives 7780 - 80 = 7700. With price 2 the built-in amount is 15400, and the
// amount formula then gives 7700 x 1.0005 = 7703.85.
TEST_F(TicketCalcTest, QtyAndAmountFormulasReplaceTheBuiltInRules) {
    f_.qty = "CNET - 80";
    weighcalc(*ctx_, f_, false);
    EXPECT_EQ(N("CQTY"), 7700);
    reg_.set("CPRICE", Num(2));
    weighcalc(*ctx_, f_, false);
    EXPECT_EQ(N("CAMOUNT"), 15400);  // the built-in amount on the formula's weight
    f_.amount = "XROUND(CQTY * 1.0005, 2)";
    weighcalc(*ctx_, f_, false);
    EXPECT_EQ(N("CAMOUNT"), 7703.85);
}

TEST_F(TicketCalcTest, FormulaReappliesOnlyForFieldsAfterTheOneLeft) {
    f_.adjustWeight[0] = "CNET * 0.02";  // 155.6 on a net of 7,780
    f_.price = "8.5";
    f_.adjustMoney[0] = "100";
    struct Step {
        int trigger;
        double typedAdjust, typedPrice, typedMoney;
        double adjust, price, money;
    };
    // Leaving a weight applies all three; leaving the deduction keeps it; leaving the
    // price re-applies the money deduction but not the price.
    for (const Step& s : {Step{4, 1, 1, 1, 155.6, 8.5, 100}, Step{6, 7, 1, 1, 7, 8.5, 100},
                          Step{9, 7, 9, 1, 7, 9, 100}, Step{10, 7, 9, 1, 7, 9, 1}}) {
        SCOPED_TRACE(s.trigger);
        reg_.set("CADJ_W1", Num(s.typedAdjust));
        reg_.set("CPRICE", Num(s.typedPrice));
        reg_.set("CADJ_M1", Num(s.typedMoney));
        // The trigger is the position of the field being left. A formula is re-applied only for a
        // field placed after it, so any value typed at or before the trigger stands.
        EXPECT_TRUE(trprocsay(*ctx_, f_, 1, s.trigger));
        EXPECT_DOUBLE_EQ(N("CADJ_W1"), s.adjust);
        EXPECT_DOUBLE_EQ(N("CPRICE"), s.price);
        EXPECT_DOUBLE_EQ(N("CADJ_M1"), s.money);
    }
    // Net 7,780 less 155.6: 7,624.4 x 8.5 - 100.
    reg_.set("CADJ_W1", Num(0));
    // Trigger 0 re-applies every formula, including the price 8.5 over the 9 left by the last
    // step.
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_DOUBLE_EQ(N("CAMOUNT"), 64707.4);
}

// Leaving trigger 1 applies var 1 (7780 / 2 = 3890) and remark 2, but not remark 1 or the rate
// from UNIT. Trigger 0 applies those as well. Kind 1 leaves remark 4 blank and kind 3 fills it.
TEST_F(TicketCalcTest, RemarksVarsAndRateFromTheirTriggers) {
    f_.var[0] = "CNET / 2";
    f_.remark[0] = "'R1'";
    f_.remark[1] = "'R2'";
    f_.remark[3] = "'PO'";
    Add("UNIT", {{"CODE", Text("TON")}, {"RATE", Num(1000)}});
    trprocsay(*ctx_, f_, 1, 1);
    EXPECT_EQ(N("CVAR1"), 3890);
    EXPECT_EQ(text(reg_, "CREMARK1"), "");
    EXPECT_EQ(text(reg_, "CREMARK2"), "R2");
    EXPECT_EQ(N("CRATE"), 1);
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_EQ(text(reg_, "CREMARK1"), "R1");
    EXPECT_EQ(text(reg_, "CREMARK4"), "");  // remark 4 only on sales and returns
    EXPECT_EQ(N("CRATE"), 1000);
    trprocsay(*ctx_, f_, 3, 0);
    EXPECT_EQ(text(reg_, "CREMARK4"), "PO");
}

// RICE lists 8.5 for KG and 8400 for TON. The stored ticket is in KG, so choosing TON replaces the
// price with the list's 8400.
TEST_F(TicketCalcTest, PriceComesFromTheProductsListForTheUnit) {
    Add("PRODUCT", {{"CODE", Text("RICE")},
                    {"UNIT1", Text("KG")},
                    {"UNIT2", Text("TON")},
                    {"PRICE1", Num(8.5)},
                    {"PRICE2", Num(8400)}});
    Add("WDATA", Ticket("2", "000001", 7780, 0, 0, 0));  // stored with RICE in KG
    reg_.set("CPRODUCT", Text("RICE"));
    reg_.set("CUNIT", Text("TON"));
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_DOUBLE_EQ(N("CPRICE"), 8400);

    // The stored product and unit with a price: the typed price stays.
    reg_.set("CUNIT", Text("KG"));
    reg_.set("CPRICE", Num(9));
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_DOUBLE_EQ(N("CPRICE"), 9);
    // No price yet: the list's.
    reg_.set("CPRICE", Num(0));
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_DOUBLE_EQ(N("CPRICE"), 8.5);
    // A unit the product does not list leaves the price.
    reg_.set("CUNIT", Text("BAG"));
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_DOUBLE_EQ(N("CPRICE"), 8.5);

    // With order control on, a price taken from the order stands even over a formula.
    reg_.set("CORCTRL", Text("1"));
    f_.price = "1";
    reg_.set("CPRICE", Num(7.25));
    trprocsay(*ctx_, f_, 1, 0);
    EXPECT_DOUBLE_EQ(N("CPRICE"), 7.25);
}

// A price of 1000/7780 makes the amount 7780 x price = 1000, which payment case 1 puts all in
// cash. The default split is applied only when the amount changes, so the typed 500/500 survives
// the same amount. Case 2 then puts 15560 (7780 x 2) on account with the cheque field redrawn
// last, and case 3 puts 23340 on cheque.
TEST_F(TicketCalcTest, SettlementResetsToTheDefaultOnlyWhenTheAmountMoves) {
    reg_.set("CPRICE", Num(1000.0 / 7780.0));
    trprocsay(*ctx_, f_, 1, 9);
    EXPECT_EQ(N("CAMOUNT"), 1000);
    EXPECT_EQ(N("CCASH"), 1000);  // CPAYCASE "1": all in cash

    reg_.set("CCASH", Num(500));
    reg_.set("CCHEQUE", Num(500));
    trprocsay(*ctx_, f_, 1, 9);
    EXPECT_EQ(N("CCASH"), 500);
    EXPECT_EQ(N("CCHEQUE"), 500);

    reg_.set("CPAYCASE", Text("2"));
    reg_.set("CPRICE", Num(2));
    view_.refreshed.clear();
    trprocsay(*ctx_, f_, 1, 9);
    EXPECT_EQ(N("CAMOUNT"), 15560);
    EXPECT_EQ(N("CCASH"), 0);
    EXPECT_EQ(N("CDRCR"), 15560);
    EXPECT_EQ(N("CCHEQUE"), 0);
    EXPECT_EQ(view_.refreshed.back(), "OCHEQUE");

    reg_.set("CPAYCASE", Text("3"));
    reg_.set("CPRICE", Num(3));
    trprocsay(*ctx_, f_, 1, 9);
    EXPECT_EQ(N("CCHEQUE"), 23340);
    EXPECT_EQ(N("CDRCR"), 0);
}

// For kind 5 only the net 7780 is computed. The typed quantity 5, amount 200 and account 200 stay
// although a price of 8.5 is set, and no cheque field is redrawn.
TEST_F(TicketCalcTest, WeighingForHireKeepsItsFeeAndComputesOnlyTheNet) {
    // The fee is typed or comes from its formula, never from weights and a price.
    reg_.set("CPRICE", Num(8.5));
    reg_.set("CQTY", Num(5));
    reg_.set("CAMOUNT", Num(200));
    reg_.set("CDRCR", Num(200));
    f_.remark[0] = "\"HIRED\"";
    trprocsay(*ctx_, f_, 5, 0);
    EXPECT_EQ(N("CNET"), 7780);
    EXPECT_EQ(N("CAMOUNT"), 200);
    EXPECT_EQ(N("CQTY"), 5);
    EXPECT_EQ(N("CDRCR"), 200);
    EXPECT_EQ(text(reg_, "CREMARK1"), "HIRED");
    EXPECT_EQ(std::count(view_.refreshed.begin(), view_.refreshed.end(), "OCHEQUE"), 0);

    // Its formula may use the net; without a cheque field the cheque default pays cash.
    f_.amount = "CNET * 0.02";
    reg_.set("CPAYCASE", Text("3"));
    // The amount formula gives 7780 x 0.02 = 155.6.
    trprocsay(*ctx_, f_, 5, 5);
    EXPECT_DOUBLE_EQ(N("CAMOUNT"), 155.6);
    EXPECT_DOUBLE_EQ(N("CCASH"), 155.6);
    EXPECT_EQ(N("CDRCR"), 0);
    EXPECT_EQ(N("CCHEQUE"), 0);

    // Weighing in, nothing is computed and the fee stays as it is.
    reg_.set("CSTEP", Num(1));
    reg_.set("CAMOUNT", Num(50));
    f_.amount.clear();
    // In step 1 the four-argument form for kind 5 zeroes the net and keeps the amount of 50.
    EXPECT_TRUE(weighcalc(*ctx_, f_, 5, true));
    EXPECT_EQ(N("CNET"), 0);
    EXPECT_EQ(N("CAMOUNT"), 50);
}

}  // namespace
}  // namespace wb::weighing::testing
