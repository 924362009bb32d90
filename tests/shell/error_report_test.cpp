/*
 * Checks the CR LF text report that shell::buildReport makes from an ErrorInfo, a list of
 * call-stack frames and a ReportFacts record. It also checks the work-area listing from
 * formatWorkAreas and the live facts that gatherFacts collects. Most tests pass the fixed facts
 * below, so each line can be compared exactly. They split the report with splitCrLf and pick out
 * one block with section. The databases hook set through setDatabasesHook is shared by later
 * gatherFacts calls, so the test that sets it clears it again at once.
 */
#include "shell/error_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/cp874.h"
#include "base/date.h"
#include "shell/shell_fixture.h"
#include "shell/sysinfo.h"

namespace wb::testing {
namespace {

// Cuts the text at each CR LF pair and drops the pairs. A report must end in CR LF: anything after
// the last pair is left out and flagged as a failure. For "a\r\nb\r\n" the pairs are found at 1
// and 4, which gives "a" and "b", and start ends at 6, the text's size. Empty text gives no lines
// and no failure.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The loop condition both finds the next pair and stops at npos; the step moves start past the
    // two separator bytes.
    for (size_t crlf; (crlf = text.find("\r\n", start)) != std::string::npos; start = crlf + 2)
        lines.push_back(text.substr(start, crlf - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// The lines of one section, between its underline and the blank line that ends it.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& head) {
    // Stops one line early so the underline line after a heading always exists; a heading on the
    // very last line is never matched.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == head && lines[i + 1] == std::string(head.size(), '=')) {
            std::vector<std::string> body;
            // The body begins two lines down, after the heading and its '=' underline of the same
            // length, and ends at the first empty line or the end of the report. A section with
            // nothing in it therefore gives an empty vector.
            for (size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j)
                body.push_back(lines[j]);
            return body;
        }
    // Reached only when no heading has a matching underline; the failure is non-fatal, so the
    // caller's comparison against the empty result fails as well.
    ADD_FAILURE() << "no section " << head;
    return {};
}

// Fixed values with known results: 3723 seconds prints as 1 hour 2 mins 3 secs. processCount of 3
// with only two names leads to the "... 1 more" line. The databases text holds a bare LF, which
// comes out of the report as a CR LF break.
shell::ReportFacts fixedFacts() {
    shell::ReportFacts f;
    f.program.path = "/opt/wb/weighbridge";
    f.program.size = 1234567;
    f.program.bits = 64;
    f.program.secondsRunning = 3723;
    f.program.residentBytes = 5000000;
    f.program.peakResidentBytes = 6000000;
    f.machine.cpuName = "Test CPU";
    f.machine.cpuMhz = 2400;
    f.machine.memoryBytes = 8ull << 30;
    f.machine.freeSystemPercent = 40;
    f.machine.freeGdiPercent = 99;
    f.machine.freeUserPercent = 98;
    f.machine.osRelease = "Linux 6.1.0";
    f.machine.osBuild = "#1 SMP";
    f.machine.processCount = 3;
    f.machine.processNames = {"init", "bash"};
    f.date = "05/03/2024";
    f.time = "14:07:09";
    f.compiler = "GCC 12.2.0";
    f.databases = "  1: => WDATA\nsecond line";
    return f;
}

// No osCode is set, so the description line starts with "Warning". The three arguments are Thai
// text in code page 874, a number with 2 decimals and a 2-element array, so the Args lines show
// the C, N and A forms.
ErrorInfo argError() {
    ErrorInfo e;
    e.genCode = EG_ARG;
    e.subsystem = "BASE";
    e.subCode = 1081;
    e.description = "Argument error";
    e.operation = "+";
    e.args = {Value::text(T("ชั่ง")), Value::number(12.5, 2), Value::array(2)};
    return e;
}

// Innermost frame first. The report keeps this order under Stack Calls and lists the same routines
// by name under Variables in use.
const std::vector<callstack::Frame> kStack = {{"trsave.cpp", "trsave1", 120},
                                              {"trproc.cpp", "trproc1", 40}};

TEST(ErrorReport, HasEverySectionInOrderWithCrLfLines) {
    std::string report = shell::buildReport(argError(), kStack, fixedFacts());
    // Every LF must come right after a CR, and every CR right before an LF, so the report has no
    // bare line end of either kind.
    for (size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\n') {
            ASSERT_TRUE(i > 0 && report[i - 1] == '\r') << "bare LF at " << i;
        }
        if (report[i] == '\r') {
            ASSERT_TRUE(i + 1 < report.size() && report[i + 1] == '\n');
        }
    }
    std::vector<std::string> lines = splitCrLf(report);
    const std::vector<std::string> headings = {
        "Application", "Stack Calls",      "System",          "Variables in use",
        "Linked RDDs", "DataBases in use", "Classes in use:", "Memory Analysis"};
    // at holds the index of the previous heading, and each search starts there. A heading that
    // appears only earlier in the report therefore counts as out of order.
    size_t at = 0;
    for (const std::string& h : headings) {
        SCOPED_TRACE(h);
        auto it = std::find(lines.begin() + static_cast<long>(at), lines.end(), h);
        ASSERT_NE(it, lines.end()) << "missing or out of order";
        at = static_cast<size_t>(it - lines.begin());
        ASSERT_LT(at + 1, lines.size());
        EXPECT_EQ(lines[at + 1], std::string(h.size(), '='));
        // The first heading, Application, is the report's first line, so only later headings need
        // a blank line before them.
        if (at > 0) {
            EXPECT_EQ(lines[at - 1], "") << "a blank line before each section";
        }
    }
}

TEST(ErrorReport, ApplicationAndSystemLines) {
    std::vector<std::string> lines =
        splitCrLf(shell::buildReport(argError(), kStack, fixedFacts()));
    // Size gets group separators; the time line ends in a blank; each argument shows a 1-based
    // index in a field of 4 and its type letter before its value.
    EXPECT_EQ(section(lines, "Application"),
              (std::vector<std::string>{
                  "   Path and name: /opt/wb/weighbridge (64 bits)",
                  "   Size: 1,234,567 bytes",
                  "   Time from start: 1 hours 2 mins 3 secs ",
                  "   Error occurred at: 05/03/2024, 14:07:09",
                  "   Error description: Warning BASE/1081  Argument error: +",
                  "   Args:",
                  "     [   1] = C   ชั่ง",
                  "     [   2] = N   12.50",
                  "     [   3] = A   {...}",
              }));
    EXPECT_EQ(section(lines, "Stack Calls"),
              (std::vector<std::string>{"   Called from: trsave.cpp => trsave1(120)",
                                        "   Called from: trproc.cpp => trproc1(40)"}));
    // Only two of the three processes have names, so the last line counts the rest.
    EXPECT_EQ(section(lines, "System"), (std::vector<std::string>{
                                            "   CPU type: Test CPU 2400 Mhz",
                                            "   Hardware memory: 8193 megs",
                                            "   Free System resources: 40 %",
                                            "        GDI    resources: 99 %",
                                            "        User   resources: 98 %",
                                            "   Compiler version: GCC 12.2.0",
                                            "   Windows version: Linux 6.1.0, Build #1 SMP",
                                            "   Windows total applications running: 3",
                                            "     1 init",
                                            "     2 bash",
                                            "   ... 1 more",
                                        }));
    EXPECT_EQ(
        section(lines, "Variables in use"),
        (std::vector<std::string>{"   Procedure     Type   Value",
                                  "   ==========================", "   trsave1", "   trproc1"}));
    EXPECT_EQ(section(lines, "Linked RDDs"), std::vector<std::string>{"   DBFNTX"});
    // The bare LF in the databases text comes out as a CR LF break, so the text gives two report
    // lines.
    EXPECT_EQ(section(lines, "DataBases in use"),
              (std::vector<std::string>{"  1: => WDATA", "second line"}));
    // The heading and underline are there even though nothing follows them.
    EXPECT_TRUE(section(lines, "Classes in use:").empty());
    // The memory lines come from residentBytes and peakResidentBytes as raw byte counts, with no
    // group separators.
    EXPECT_EQ(section(lines, "Memory Analysis"),
              (std::vector<std::string>{"      0 Static variables", "   Dynamic memory consume:",
                                        "      Actual  Value: 5000000 bytes",
                                        "      Highest Value: 6000000 bytes"}));
}

TEST(ErrorReport, EdgesOfTheApplicationLines) {
    shell::ReportFacts f = fixedFacts();
    f.program.size = 512;
    ErrorInfo e = argError();
    // With no arguments the Args heading is left out as well, which leaves path, size, time, date
    // and description: 5 lines.
    e.args.clear();
    std::vector<std::string> app = section(splitCrLf(shell::buildReport(e, {}, f)), "Application");
    // The size goes through the 9-wide picture 9,999,999, so 512 is padded to "      512" after
    // "Size: ".
    EXPECT_EQ(app.at(1), "   Size:       512 bytes") << "picture 9,999,999 keeps its width";
    EXPECT_EQ(app.size(), 5u) << "no Args lines without arguments";

    f.program.size = 123456789;  // past the picture: wider, never a row of stars
    app = section(splitCrLf(shell::buildReport(e, {}, f)), "Application");
    EXPECT_EQ(app.at(1), "   Size: 123,456,789 bytes");
}

TEST(ErrorReport, DatabasesComeFromTheRegisteredHook) {
    // An empty hook gives empty databases text.
    shell::setDatabasesHook({});
    EXPECT_EQ(shell::gatherFacts().databases, "");
    // This text already ends in CR LF, so it is copied through unchanged.
    shell::setDatabasesHook([] { return std::string("  1: => WDATA\r\n     ====\r\n"); });
    shell::ReportFacts f = shell::gatherFacts();
    // Cleared right after gatherFacts, before any expectation can fail, so the hook does not reach
    // later tests.
    shell::setDatabasesHook({});
    EXPECT_EQ(f.databases, "  1: => WDATA\r\n     ====\r\n");
    std::string report = shell::buildReport(argError(), {}, f);
    // After the block comes a single CR LF (the blank line) and then the next heading, so text
    // that already ends in CR LF gets no extra line end.
    EXPECT_NE(report.find("DataBases in use\r\n================\r\n  1: => WDATA\r\n     ====\r\n"
                          "\r\nClasses in use:"),
              std::string::npos);
}

TEST(ErrorReport, LiveFactsDescribeThisProgramAndMachine) {
    shell::ReportFacts f = shell::gatherFacts();
    // The path is read from /proc/self/exe, so this test needs Linux procfs.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(f.program.path, self.string());
    EXPECT_EQ(f.program.size, std::filesystem::file_size(self));
    // For a 64-bit build this is 8 * 8 = 64.
    EXPECT_EQ(f.program.bits, static_cast<int>(sizeof(void*) * 8));
    EXPECT_GE(f.program.secondsRunning, 0);
    EXPECT_LT(f.program.secondsRunning, 24 * 3600) << "a test run is not a day long";
    EXPECT_GT(f.program.residentBytes, 0u);
    EXPECT_GE(f.program.peakResidentBytes, f.program.residentBytes);
    EXPECT_FALSE(f.machine.cpuName.empty());
    EXPECT_GT(f.machine.memoryBytes, 0u);
    for (int p :
         {f.machine.freeSystemPercent, f.machine.freeGdiPercent, f.machine.freeUserPercent}) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    // The free percentages must each lie in 0..100; the message ties a nonzero GDI figure to spare
    // descriptors.
    EXPECT_GT(f.machine.freeGdiPercent, 0) << "a test program has descriptors to spare";
    EXPECT_EQ(f.machine.osRelease.rfind("Linux ", 0), 0u);
    EXPECT_GE(f.machine.processCount, 1);
    // processNames may be shorter than processCount, as the fixed facts above show with 2 names
    // and a count of 3.
    EXPECT_LE(f.machine.processNames.size(), static_cast<size_t>(f.machine.processCount));
    EXPECT_EQ(f.date, date::dtoc(date::today()));
    // Eight characters, in the form "14:07:09".
    EXPECT_EQ(f.time.size(), 8u);
    EXPECT_EQ(f.compiler, shell::compilerText());
    // __VERSION__ is the compiler's own version string, which must appear in the compiler text.
    EXPECT_NE(f.compiler.find(__VERSION__), std::string::npos);
}

TEST(WorkAreas, ListsEachAreaWithPositionIndexesAndRelations) {
    shell::AreaFacts data;
    data.number = 1;
    data.current = true;
    data.alias = "WDATA";
    data.recNo = 42;
    data.recCount = 1500;
    data.eof = false;
    // The index flagged true is marked with "=>" in the listing.
    data.indexes = {{"TICKET", "WDATA1A", true}, {"DTOS(DATE)+TICKET", "WDATA1B", false}};
    data.relations = {{"CUSTCODE", "CUST"}};
    shell::AreaFacts arr;
    arr.number = 12;
    arr.alias = "TMP";
    arr.rdd = "ARRAYRDD";
    arr.recNo = 1;
    arr.recCount = 0;
    arr.bof = arr.eof = true;
    // This area's index does not appear in the output, yet a "Relations in use" heading is still
    // printed for it, with no rows.
    arr.indexes = {{"X", "IGNORED", true}};
    // A copy of area 1 numbered 256; it gives no lines at all.
    shell::AreaFacts outside = data;
    outside.number = 256;

    std::vector<std::string> lines = splitCrLf(shell::formatWorkAreas({data, arr, outside}));
    // Area 1 is current and gets "=>" after its number. An area with no rdd set shows DBFNTX.
    // Logicals print as .T. and .F. Relations are numbered from 1.
    const std::vector<std::string> expected = {
        "  1: => WDATA                              RddName: DBFNTX",
        "     ==============================",
        "     RecNo    RecCount    BOF   EOF",
        "        42        1500    .F.   .F.",
        "     Indexes in use                        TagName",
        "        => TICKET                             WDATA1A",
        "           DTOS(DATE)+TICKET                  WDATA1B",
        "     Relations in use",
        "        1: TO CUSTCODE INTO CUST",
        " 12:    TMP                                RddName: ARRAYRDD",
        "     ==============================",
        "     RecNo    RecCount    BOF   EOF",
        "         1           0    .T.   .T.",
        "     Relations in use",
    };
    EXPECT_EQ(lines, expected);
}

TEST(WorkAreas, CapsIndexesAt15AndRelationsAt8) {
    shell::AreaFacts a;
    a.number = 3;
    a.alias = "CUST";
    for (int i = 0; i < 20; ++i) {
        // Only the first index (i == 0) is flagged, so one index line starts with "=>" and the
        // rest start with blanks; both prefixes are counted.
        a.indexes.push_back({"KEY" + std::to_string(i), "IX" + std::to_string(i), i == 0});
        a.relations.push_back({"R" + std::to_string(i), "A" + std::to_string(i)});
    }
    std::vector<std::string> lines = splitCrLf(shell::formatWorkAreas({a}));
    auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("        => KEY") + count("           KEY"), 15);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find(": TO R") != std::string::npos; }),
        8);
    // Relations stop after the eighth one, R7 (0-based), and that relation line ends the listing.
    EXPECT_EQ(lines.back(), "        8: TO R7 INTO A7");
}

}  // namespace
}  // namespace wb::testing
