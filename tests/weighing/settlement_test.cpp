// The settlement split of an amount into cash, on account and cheque.
#include "weighing/settlement.h"

#include "weighing/weighing_fixture.h"

namespace wb::weighing {

// Lets gtest print a Split when an EXPECT_EQ fails, so a mismatch shows all four parts by name.
std::ostream& operator<<(std::ostream& os, const Split& s) {
    return os << "{amount " << s.amount << ", cash " << s.cash << ", drcr " << s.drcr << ", cheque "
              << s.cheque << "}";
}

namespace testing {
namespace {

// Each case is Split{amount, cash, drcr, cheque}, a screen number and the edited part (1 cash, 2
// account, 3 cheque). On screen 1 the edited part is capped at the amount and the other parts fill
// the gap: cash 300 of 1000 with the cheque 200 kept leaves 500 on account. When the edited part
// alone reaches the amount, as account 5000 against 1000, the cheque 100 drops to 0. Screen 2
// keeps no cheque and screen 3 no account, so that part falls to 0 and its share moves to the
// remaining one.
TEST(SplitPayment, EditedPartIsCappedAndTheOthersTakeTheRest) {
    struct Case {
        const char* name;
        Split before;
        int screen, edited;
        Split after;
    };
    const Case cases[] = {
        // The typed cheque stands; cash, then on account, share the rest.
        {"cheque 300 over cash 500 and account 500",
         {1000, 500, 500, 300},
         1,
         3,
         {1000, 200, 500, 300}},
        {"cheque 300 with cash 800 and account 200",
         {1000, 800, 200, 300},
         1,
         3,
         {1000, 500, 200, 300}},
        {"cash above the amount", {1000, 1200, 0, 0}, 1, 1, {1000, 1000, 0, 0}},
        {"cash 300 leaves the rest on account", {1000, 300, 0, 0}, 1, 1, {1000, 300, 700, 0}},
        {"cash with a cheque kept", {1000, 300, 900, 200}, 1, 1, {1000, 300, 500, 200}},
        {"account edited", {1000, 1000, 400, 0}, 1, 2, {1000, 600, 400, 0}},
        {"account above the amount", {1000, 0, 5000, 100}, 1, 2, {1000, 0, 1000, 0}},
        {"hire has no cheque", {300, 100, 0, 150}, 2, 1, {300, 100, 200, 0}},
        // Fault: the hidden on-account part took the rest of a loan's cash entry.
        {"loan has no account", {1000, 200, 700, 0}, 3, 1, {1000, 200, 0, 800}},
        {"loan cheque edited", {1000, 900, 0, 300}, 3, 3, {1000, 700, 0, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitPayment(c.before, c.screen, c.edited), c.after);
    }
}

// Methods 1, 2 and 3 put the whole amount in cash, on account and on cheque.
TEST(SplitPayment, WholeAmountOnOneMethod) {
    EXPECT_EQ(wholeOn(250, 1), (Split{250, 250, 0, 0}));
    EXPECT_EQ(wholeOn(250, 2), (Split{250, 0, 250, 0}));
    EXPECT_EQ(wholeOn(250, 3), (Split{250, 0, 0, 250}));
}

class SettlementScreenTest : public DocTest {
  protected:
    // Each part is declared with width 14 and 2 decimals, and the width is checked later to
    // survive the write.
    void Declare(double amount, double cash, double drcr, double cheque) {
        reg_.declare("CAMOUNT", Value::number(amount, 14, 2));
        reg_.declare("CCASH", Value::number(cash, 14, 2));
        reg_.declare("CDRCR", Value::number(drcr, 14, 2));
        reg_.declare("CCHEQUE", Value::number(cheque, 14, 2));
    }
};

TEST_F(SettlementScreenTest, PaymentWritesTheScreenValuesAndRedrawsTheFieldsTheFormHas) {
    Declare(1000, 800, 200, 300);
    // Before {1000, 800, 200, 300} with the cheque edited on screen 1, cash becomes 1000 - 300 -
    // 200 = 500, the same result as the table case.
    EXPECT_TRUE(payment(*ctx_, 1, 3));
    EXPECT_EQ(screenSplit(reg_), (Split{1000, 500, 200, 300}));
    EXPECT_EQ(reg_.get("CCASH").width(), 14);
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"OCASH", "ODRCR", "OCHEQUE"}));

    view_.refreshed.clear();
    // Screen 3 has no account field, so only cash and cheque are redrawn.
    payment(*ctx_, 3, 1);
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"OCASH", "OCHEQUE"}));
}

TEST_F(SettlementScreenTest, PayButtonPutsEverythingOnOneMethod) {
    Declare(640, 100, 500, 40);
    // Screen 5 has no cheque field, so only cash and account are redrawn.
    EXPECT_TRUE(paybutton(*ctx_, 5, 2));
    EXPECT_EQ(screenSplit(reg_), (Split{640, 0, 640, 0}));
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"OCASH", "ODRCR"}));
    view_.refreshed.clear();
    paybutton(*ctx_, 3, 1);
    EXPECT_EQ(screenSplit(reg_), (Split{640, 640, 0, 0}));
    EXPECT_EQ(view_.refreshed, (std::vector<std::string>{"OCASH", "OCHEQUE"}));
}

}  // namespace
}  // namespace testing
}  // namespace wb::weighing
