// `wbctl eval` as an installer runs it: what it prints for each type, --set, and the exit
// code and message of an expression that fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    // Stays -1 when the process did not exit normally, for instance when killed by a signal.
    int status = -1;
    std::string out, err;
};

// Reads the whole file as bytes. A missing file reads as empty.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Single-quotes an argument for the shell. An embedded ' closes the quote, adds \' and reopens, so
// it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Outcome wbctl(const std::vector<std::string>& args) {
    // Output goes to files in a private temporary directory. stdin comes from /dev/null so nothing
    // can wait for input.
    char dir[] = "/tmp/wbctl_evalXXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
    std::string cmd = quoted(WBCTL_PATH) + " eval";
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " >" + out + " 2>" + err + " </dev/null";
    int rc = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    std::remove(dir);
    return r;
}

// Text prints raw with its trailing spaces, logicals as .T./.F., and numbers trimmed with their
// decimals. Dates print as dd/mm/yyyy. Each --set evaluates its value before the main expression,
// so 12000×7.25 prints 87000.00.
TEST(WbctlEval, PrintsEachTypeOnOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"'AB  '"}, "AB  \n"},
        {{"'ก' + \"ข\""}, "กข\n"},
        {{"1 = 1"}, ".T.\n"},
        {{"'A' = 'AB'"}, ".F.\n"},
        {{"10/4"}, "2.50\n"},
        {{"-3 * 2"}, "-6\n"},
        {{"CTOD('5/12/2026') + 1"}, "06/12/2026\n"},
        {{"DTOS(CTOD(''))"}, "        \n"},
        {{"XROUND(0.125, 2)"}, "0.13\n"},
        {{"12345678.5 * 1.000000000"}, "12345678.500000000\n"},
        {{"TRANSFORM(1.5, '9.' + REPLICATE('9', 30))"}, "1.5" + std::string(29, '0') + "\n"},
        {{"--set", "CDECCOR=\"N\"", "XROUND(0.125, 2)"}, "0.12\n"},
        {{"--set", "NWEI=12000", "--set", "NPRICE=7.25", "NWEI*NPRICE"}, "87000.00\n"},
        {{"--set", "CNAME='ทดสอบ'", "TRIM(CNAME) + '!'"}, "ทดสอบ!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome r = wbctl(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(WbctlEval, ErrorsGoToStderrOnOneLineWithExitCodeOne) {
    // Bad syntax, an unknown name, a type clash or a bad --set each give exit 1, empty stdout and
    // exactly one stderr line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"1 +"}, {"NOSUCH"}, {"1 + 'a'"}, {"--set", "X=(", "1"}}) {
        SCOPED_TRACE(args.back());
        Outcome r = wbctl(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_NE(wbctl({"1 +"}).err.find("EXPR/"), std::string::npos);
    EXPECT_NE(wbctl({"NOSUCH"}).err.find("NOSUCH"), std::string::npos);
    // No expression, or more than one, is a usage error with exit 2.
    EXPECT_EQ(wbctl({}).status, 2);
    EXPECT_EQ(wbctl({"1", "2"}).status, 2);
}

}  // namespace
