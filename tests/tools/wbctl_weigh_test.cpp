// wbctl weigh on a demo installation: a weigh-in and weigh-out of one truck, and the
// refusals that must leave the tables as they were.
#include "tools/wbctl_weigh_fixture.h"

namespace wb::testing {
namespace {

TEST_F(WbctlWeighTest, WeighInThenOutFinishesTheTicketAndPostsTheStock) {
    Outcome in = Weigh(std::string("--truck '81-2345 นม' ") + kCodes + "--weight 12340");
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_TRUE(Has(in.out, "\"step\":1")) << in.out;
    EXPECT_TRUE(Has(in.out, "\"stat\":\"1\"")) << in.out;
    EXPECT_TRUE(Has(in.out, "\"ticket\":\"000001\"")) << in.out;

    Outcome out = Weigh("--truck '81-2345 นม' --weight 4560 --price 15");
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_TRUE(Has(out.out, "\"ticket\":\"000001\"")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"step\":2")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"stat\":\"2\"")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"net\":7780")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"qty\":7780")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"amount\":116700")) << out.out;

    const std::string stock = Dump("STOCK");
    EXPECT_TRUE(Has(stock, "P01")) << stock;
    EXPECT_TRUE(Has(stock, "7780")) << stock;
    // A second truck, with no pending ticket, is a new weigh-in with the next number.
    Outcome next = Weigh(std::string("--truck '70-1122 ขก' ") + kCodes + "--weight 9000");
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_TRUE(Has(next.out, "\"ticket\":\"000002\"")) << next.out;
}

TEST_F(WbctlWeighTest, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::string args, password;
        const char* said;
    };
    const std::string truck = "--truck '81-2345 นม' ";
    const Case cases[] = {
        {"no password", truck + kCodes + "--weight 100", "", "WB_PASSWORD"},
        {"wrong password", truck + kCodes + "--weight 100", "wrong", "ชื่อและรหัสผ่านไม่ถูกต้อง"},
        {"unknown product",
         truck + "--party S001 --product NOPE --whouse W01 --unit KG --weight 100", "s3cret",
         "NOPE"},
        {"negative weight", truck + kCodes + "--weight -5", "s3cret", "ไม่รับน้ำหนักชั่งที่ติดลบ"},
        {"price at weigh-in", truck + kCodes + "--weight 100 --price 9", "s3cret", "--price"},
    };
    const std::string before = Tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Weigh(c.args, c.password);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(Has(r.err, c.said)) << r.err;
        EXPECT_EQ(Tables(), before);
    }
    Outcome wrongUser = Wbctl(
        "weigh --settings '" + site_ + "/RIGEL.INI' --user nobody --kind 1 --truck X --weight 1",
        "WB_PASSWORD=s3cret");
    EXPECT_EQ(wrongUser.code, 1);
    EXPECT_TRUE(Has(wrongUser.err, "ชื่อและรหัสผ่านไม่ถูกต้อง")) << wrongUser.err;
    // Options of the other form's fields, or none of a weight or both.
    struct Usage {
        int kind;
        const char* args;
        const char* said;
    };
    for (const Usage& u :
         {Usage{5, "--truck X --weight 1 --price 9", "kind 5"},
          Usage{5, "--truck X --weight 1 --cheque 9", "kind 5"},
          Usage{1, "--truck X --weight 1 --amount 9", "--amount"}, Usage{5, "--truck X", "usage"},
          Usage{1, "--truck X --weight 1 --scale 1", "usage"},
          Usage{1, "--truck X --scale 5", "usage"}}) {
        SCOPED_TRACE(u.args);
        Outcome r = Weigh(u.args, "s3cret", u.kind);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(Has(r.err, u.said)) << r.err;
    }
    EXPECT_EQ(Tables(), before);
}

}  // namespace
}  // namespace wb::testing
