// wbctl weigh on a demo installation: a weigh-in and weigh-out of one truck, and the
// refusals that must leave the tables as they were.
#include "tools/wbctl_weigh_fixture.h"

namespace wb::testing {
namespace {

TEST_F(WbctlWeighTest, WeighInThenOutFinishesTheTicketAndPostsTheStock) {
    // The truck name has Thai letters and a space, so it is quoted for the shell.
    Outcome in = Weigh(std::string("--truck '81-2345 นม' ") + kCodes + "--weight 12340");
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_TRUE(Has(in.out, "\"step\":1")) << in.out;
    EXPECT_TRUE(Has(in.out, "\"stat\":\"1\"")) << in.out;
    EXPECT_TRUE(Has(in.out, "\"ticket\":\"000001\"")) << in.out;

    // The weigh-out gives no party or product codes, and the same ticket 000001 is completed.
    Outcome out = Weigh("--truck '81-2345 นม' --weight 4560 --price 15");
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_TRUE(Has(out.out, "\"ticket\":\"000001\"")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"step\":2")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"stat\":\"2\"")) << out.out;
    // 12340 − 4560 = 7780 net and qty; 7780 × 15 = 116700 amount.
    EXPECT_TRUE(Has(out.out, "\"net\":7780")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"qty\":7780")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"amount\":116700")) << out.out;

    const std::string stock = Dump("STOCK");
    // These are substring checks anywhere in the dump, not checks of one row.
    EXPECT_TRUE(Has(stock, "P01")) << stock;
    EXPECT_TRUE(Has(stock, "7780")) << stock;
    // A second truck, with no pending ticket, is a new weigh-in with the next number.
    Outcome next = Weigh(std::string("--truck '70-1122 ขก' ") + kCodes + "--weight 9000");
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_TRUE(Has(next.out, "\"ticket\":\"000002\"")) << next.out;
}

// Refusals end with a non-zero code, nothing on standard output and a message naming the cause;
// usage errors give code 2, the others code 1.
TEST_F(WbctlWeighTest, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::string args, password;
        const char* said;
    };
    const std::string truck = "--truck '81-2345 นม' ";
    // "no password" passes an empty password and expects the message to name WB_PASSWORD; "price
    // at weigh-in" shows --price is refused on a first weighing.
    const Case cases[] = {
        {"no password", truck + kCodes + "--weight 100", "", "WB_PASSWORD"},
        {"wrong password", truck + kCodes + "--weight 100", "wrong", "ชื่อและรหัสผ่านไม่ถูกต้อง"},
        {"unknown product",
         truck + "--party S001 --product NOPE --whouse W01 --unit KG --weight 100", "s3cret",
         "NOPE"},
        {"negative weight", truck + kCodes + "--weight -5", "s3cret", "ไม่รับน้ำหนักชั่งที่ติดลบ"},
        {"price at weigh-in", truck + kCodes + "--weight 100 --price 9", "s3cret", "--price"},
    };
    // One snapshot serves all refusals and the usage cases, since none may write anything.
    const std::string before = Tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Weigh(c.args, c.password);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(Has(r.err, c.said)) << r.err;
        EXPECT_EQ(Tables(), before);
    }
    // Run directly so the user can be changed; an unknown user gets the same message as a wrong
    // password.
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
    // --price and --cheque are refused for kind 5 and --amount for kind 1; kind 5 with no weight,
    // a weight given together with --scale, and --scale 5 are usage errors.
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

TEST_F(WbctlWeighTest, PrintWritesTheTicketToPdfWithoutCountingIt) {
    // Weighing in and out leaves ticket 1 finished with the amount of 116700 that the form prints.
    ASSERT_EQ(Weigh(std::string("--truck '81-2345 นม' ") + kCodes + "--weight 12340").code, 0);
    ASSERT_EQ(Weigh("--truck '81-2345 นม' --weight 4560 --price 15").code, 0);
    // The form file goes in the folder that holds the CONSEC table.
    const std::string codes = std::filesystem::path(Table("CONSEC")).parent_path().string();
    {
        // Binary mode keeps the CRLF line ends as written.
        std::ofstream form(codes + "/Ticket12.txt", std::ios::binary);
        // The form prints the ticket number, the amount with two decimals and BAHT of the amount,
        // which the checks below look for.
        form << "H SAYR1    50    50 \"No. \"+WDATA->TICKET\r\n"
                "H SAYL3   100   700 LTRIM(STR(WDATA->AMOUNT,12,2))\r\n"
                "H SAYR2   150    50 BAHT(WDATA->AMOUNT)\r\n"
                "H LINE1   200    50   200   700\r\n";
    }
    const std::string pdf = dir_ + "/ticket.pdf";
    const std::string before = Tables();
    const std::string print = "print Ticket12 --settings '" + site_ + "/RIGEL.INI' --kind 1 ";
    Outcome r = Wbctl(print + "--ticket 1 --pdf '" + pdf + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // pdftotext with "-" writes the PDF's text to standard output.
    wb::testing::CommandResult text = wb::testing::RunCommand("pdftotext '" + pdf + "' -");
    ASSERT_EQ(text.code, 0);
    EXPECT_TRUE(Has(text.out, "No. 000001")) << text.out;
    EXPECT_TRUE(Has(text.out, "116700.00")) << text.out;
    // Letters is applied to both sides before the Thai words of the amount are looked for.
    EXPECT_NE(Letters(text.out).find(Letters("(หนึ่งแสนหนึ่งหมื่นหกพันเจ็ดร้อยบาทถ้วน)")),
              std::u32string::npos)
        << text.out;
    // A copy for the files: the ticket's print count and the audit log stay as they were.
    EXPECT_EQ(Tables(), before);

    struct Refusal {
        std::string args;
        int code;
        const char* said;
    };
    // A missing ticket is named with six digits, 9 as 000009; a PDF path in a missing folder is
    // refused with code 1; no --pdf is a usage error with code 2.
    for (const Refusal& f : {Refusal{"--ticket 9 --pdf '" + pdf + "2'", 1, "ไม่พบเลขที่เอกสาร 000009"},
                             {"--ticket 1 --pdf '" + dir_ + "/no/such/x.pdf'", 1, "PDF"},
                             {"--ticket 1", 2, "usage"}}) {
        SCOPED_TRACE(f.args);
        Outcome bad = Wbctl(print + f.args);
        EXPECT_EQ(bad.code, f.code);
        EXPECT_TRUE(Has(bad.err, f.said)) << bad.err;
    }
    // The refused print for ticket 9 must not have created its PDF.
    EXPECT_FALSE(std::filesystem::exists(pdf + "2"));
    // A form name with no form file is refused with code 1 and the form named.
    Outcome noForm = Wbctl("print Ticket19 --settings '" + site_ +
                           "/RIGEL.INI' --kind 1 --ticket 1 --pdf '" + pdf + "3'");
    EXPECT_EQ(noForm.code, 1);
    EXPECT_TRUE(Has(noForm.err, "ไม่พบฟอร์ม Ticket19")) << noForm.err;
}

TEST_F(WbctlWeighTest, InstalledTicketFormsPrintEveryKindInBothStates) {
    const std::u32string company = Letters("บริษัท ริเจล จำกัด");
    // Kinds 1 to 4 each get a fresh ticket 1, printed once after the weigh-in and once after the
    // weigh-out.
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        const std::string k = std::to_string(kind);
        const std::string weigh = "weigh --settings '" + site_ + "/RIGEL.INI' --user boss --kind " +
                                  k + " --truck 'T-" + k + "' ";
        // Kinds 1 and 2 use supplier S001, kinds 3 and 4 customer C001.
        const std::string party = kind <= 2 ? "S001" : "C001";
        // The "%d" is filled with the ticket's state by snprintf below: kind 3 in state 2 prints
        // with form Ticket32.
        const std::string print = "print Ticket" + k + "%d --settings '" + site_ +
                                  "/RIGEL.INI' --kind " + k + " --ticket 1 --pdf '" + dir_ +
                                  "/t.pdf'";
        auto printed = [&](int stat) {
            char cmd[1024];
            std::snprintf(cmd, sizeof cmd, print.c_str(), stat);
            Outcome r = Wbctl(cmd);
            EXPECT_EQ(r.code, 0) << r.err;
            // The text of the PDF just written, for the checks that follow.
            return wb::testing::RunCommand("pdftotext '" + dir_ + "/t.pdf' -").out;
        };
        Outcome in = Wbctl(
            weigh + "--party " + party + " --product P01 --whouse W01 --unit KG --weight 12340",
            "WB_PASSWORD=s3cret");
        ASSERT_EQ(in.code, 0) << in.err;
        std::string text = printed(1);
        EXPECT_TRUE(Has(text, "000001")) << text;
        // The installed forms print weights with a thousands separator.
        EXPECT_TRUE(Has(text, "12,340")) << text;
        EXPECT_NE(Letters(text).find(company), std::u32string::npos) << text;

        // The weigh-out gives no codes; they come from the same truck's ticket.
        Outcome out = Wbctl(weigh + "--weight 4560 --price 15", "WB_PASSWORD=s3cret");
        ASSERT_EQ(out.code, 0) << out.err;
        text = printed(2);
        EXPECT_TRUE(Has(text, "116,700.00")) << text;
        // The words for the amount are taken from wbctl's own BAHT rather than written out here.
        const std::string words = Wbctl("eval 'BAHT(116700)'").out;
        EXPECT_NE(Letters(text).find(Letters(words)), std::u32string::npos) << text;
    }
}

}  // namespace
}  // namespace wb::testing
