/*
 * Checks error handling: errormessage's one-line text, cgetinfo's display of values, and
 * errordialog's choice between quietly absorbing an error, asking the error UI, or ending the
 * program. It also covers guarded's retry loop, the boxes PromptErrorUi shows, and Error.log being
 * written before any question is asked. Fixture tests set ui.answer and read ui.asks, ui.stops and
 * ui.stack. exitCodeOf reports the exit code of a call that ends the program, or -1 when it
 * returns. netErr is a flag that absorbed sharing errors set and clearNetErr resets.
 */
#include "shell/errorsys.h"

#include <gtest/gtest.h>

#include <exception>
#include <regex>

#include "base/callstack.h"
#include "base/cp874.h"
#include "base/date.h"
#include "shell/prompt_error_ui.h"
#include "shell/shell_fixture.h"
#include "support/scripted_prompt.h"

namespace wb::testing {
namespace {

using shell::ErrorChoice;
using shell::Outcome;

// Allows both retry and default. The OS code decides what errordialog does with it: 32 or 5 are
// absorbed, 2 goes to the dialog.
ErrorInfo openError(int osCode) {
    ErrorInfo e;
    e.genCode = EG_OPEN;
    e.osCode = osCode;
    e.subsystem = "DBFNTX";
    e.subCode = 1001;
    e.description = "Open error";
    e.filename = "WDATA1.DBF";
    e.canRetry = true;
    e.canDefault = true;
    return e;
}

// With no OS code and no retry or default allowed, errordialog still turns this into Outcome::Zero
// without asking.
ErrorInfo zeroDivision() {
    ErrorInfo e;
    e.genCode = EG_ZERODIV;
    e.subsystem = "BASE";
    e.subCode = 1340;
    return e;
}

TEST(ErrorMessage, BuildsTheOneLineMessage) {
    struct Case {
        const char* name;
        int os;
        const char* subsystem;
        int subCode;
        const char* description;
        const char* file;
        const char* operation;
        const char* expected;
    };
    const Case cases[] = {
        {"warning when no OS code", 0, "DBFNTX", 1001, "Open error", "WDATA1.DBF", "",
         "Warning DBFNTX/1001  Open error: WDATA1.DBF"},
        {"OS code given", 32, "DBFNTX", 1001, "Open error", "WDATA1.DBF", "",
         "(DOS Error 32) DBFNTX/1001  Open error: WDATA1.DBF"},
        {"subsystem and code missing", 0, "", 0, "Argument error", "", "+",
         "Warning ??"
         "?/???  Argument error: +"},
        {"file wins over operation", 5, "DBFNTX", 1002, "Create error", "X.NTX", "DBCREATE",
         "(DOS Error 5) DBFNTX/1002  Create error: X.NTX"},
        {"operation when no file", 0, "EXPR", 3, "", "", "SUBSTR", "Warning EXPR/3: SUBSTR"},
        {"nothing but the code", 0, "BASE", 1, "", "", "", "Warning BASE/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorInfo e;
        e.osCode = c.os;
        e.subsystem = c.subsystem;
        e.subCode = c.subCode;
        e.description = c.description;
        e.filename = c.file;
        e.operation = c.operation;
        EXPECT_EQ(shell::errormessage(e), c.expected);
    }
}

TEST(CGetInfo, ShowsEachTypeOfValue) {
    struct Case {
        const char* name;
        Value v;
        std::string expected;
    };
    // Text is quoted with its trailing blanks kept. An array's length is right-aligned in 4. A
    // number keeps its decimals. Dates print day/month/year, and an empty date prints as the blank
    // picture.
    const Case cases[] = {
        {"text keeps its blanks, in quotes", Value::text("AB "), "\"AB \""},
        {"empty text", Value::text(""), "\"\""},
        {"array length in 4", Value::array(3), "Len:    3"},
        {"empty array", Value::array(0), "Len:    0"},
        {"number with decimals", Value::number(12.5, 2), "12.50"},
        {"negative whole number", Value::number(-7), "-7"},
        {"logical", Value::logical(true), ".T."},
        {"date", Value::date(date::fromYmd(2024, 3, 5)), "05/03/2024"},
        {"empty date", Value::date(date::kEmpty), "  /  /    "},
        {"nil", Value(), "NIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shell::cgetinfo(c.v), c.expected);
    }
}

TEST(CGetInfo, ThaiTextStaysInCodePage874) {
    std::string bytes = T("ชั่ง");
    // The bytes come back unchanged inside the quotes; they are not converted out of code page
    // 874.
    EXPECT_EQ(shell::cgetinfo(Value::text(bytes)), "\"" + bytes + "\"");
}

using ErrorDialogTest = ErrorHandlerTest;

TEST_F(ErrorDialogTest, ExpectedErrorsAreAbsorbedQuietly) {
    struct Case {
        const char* name;
        int gen, os;
        bool canDefault;
        Outcome expected;
        bool netErr;
    };
    // Division by zero gives Zero. Open errors with OS code 32 or 5, and append-lock errors, give
    // Default and set netErr, but only when a default is allowed.
    const Case cases[] = {
        {"division by zero gives 0", EG_ZERODIV, 0, false, Outcome::Zero, false},
        {"open shared-out (32)", EG_OPEN, 32, true, Outcome::Default, true},
        {"open denied (5)", EG_OPEN, 5, true, Outcome::Default, true},
        {"append lock", EG_APPENDLOCK, 0, true, Outcome::Default, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so netErr shows only this case's effect.
        shell::clearNetErr();
        ErrorInfo e = openError(c.os);
        e.genCode = c.gen;
        e.canDefault = c.canDefault;
        EXPECT_EQ(shell::errordialog(e), c.expected);
        EXPECT_EQ(shell::netErr(), c.netErr);
        shell::clearNetErr();
        EXPECT_FALSE(shell::netErr());
    }
    // None of these asks the UI or writes a report.
    EXPECT_EQ(ui.asks, 0);
    EXPECT_FALSE(std::filesystem::exists(logPath())) << "no report for absorbed errors";
}

TEST_F(ErrorDialogTest, SharingErrorsWithoutADefaultOrOtherOsCodesGoToTheDialog) {
    struct Case {
        const char* name;
        int gen, os;
        bool canDefault;
    };
    // The same sharing errors without a default, an open error with a different OS code, and OS
    // code 32 on a write error all reach the UI. Its Retry is returned and netErr stays false.
    const Case cases[] = {
        {"open shared-out, no default", EG_OPEN, 32, false},
        {"open, file not found", EG_OPEN, 2, true},
        {"append lock, no default", EG_APPENDLOCK, 0, false},
        {"other code with OS code 32", EG_WRITE, 32, true},
    };
    ui.answer = ErrorChoice::Retry;
    int asks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorInfo e = openError(c.os);
        e.genCode = c.gen;
        e.canDefault = c.canDefault;
        EXPECT_EQ(shell::errordialog(e), Outcome::Retry);
        EXPECT_EQ(ui.asks, ++asks);
        EXPECT_FALSE(shell::netErr());
    }
}

TEST_F(ErrorDialogTest, TheAnswerBecomesTheResult) {
    struct Case {
        const char* name;
        ErrorChoice answer;
        bool canRetry, canDefault, mainWindowRunning;
        int exitCode;  // -1: returns
        Outcome result;
    };
    // Quit always exits with 1. Retry is returned only while the main window runs and the error
    // allows it, and exits otherwise. Default is returned whenever the error allows it, even
    // before the main window.
    const Case cases[] = {
        {"quit ends the program", ErrorChoice::Quit, true, true, true, 1, {}},
        {"quit before the main window", ErrorChoice::Quit, true, true, false, 1, {}},
        {"default goes on", ErrorChoice::Default, true, true, true, -1, Outcome::Default},
        {"default before the main window", ErrorChoice::Default, true, true, false, -1,
         Outcome::Default},
        {"retry while the main window runs", ErrorChoice::Retry, true, true, true, -1,
         Outcome::Retry},
        {"retry before the main window quits", ErrorChoice::Retry, true, true, false, 1, {}},
        {"retry the error does not allow", ErrorChoice::Retry, false, true, true, 1, {}},
        {"default the error does not allow", ErrorChoice::Default, true, false, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.answer = c.answer;
        shell::setMainWindowRunning(c.mainWindowRunning);
        ErrorInfo e = openError(2);
        e.canRetry = c.canRetry;
        e.canDefault = c.canDefault;
        Outcome got{};
        // exitCodeOf returns -1 when the call comes back, and then got holds the outcome.
        EXPECT_EQ(exitCodeOf([&] { got = shell::errordialog(e); }), c.exitCode);
        if (c.exitCode < 0) {
            EXPECT_EQ(got, c.result);
        }
    }
    // Each of the 8 cases asks once, including those that end the program, and none shows a stop
    // box.
    EXPECT_EQ(ui.asks, 8);
    EXPECT_TRUE(ui.stops.empty());
}

TEST_F(ErrorDialogTest, AnErrorWhileTheDialogIsOpenEndsTheProgramWithoutASecondDialog) {
    ui.answer = ErrorChoice::Default;
    Outcome inner{};
    bool zeroDivGivesZero = false;
    // Runs while the first dialog is open; the open error at its end ends the program, so inner is
    // never read.
    ui.whileAsking = [&] {
        // A division by zero is still absorbed; anything else ends the program at once.
        zeroDivGivesZero = shell::errordialog(zeroDivision()) == Outcome::Zero;
        inner = shell::errordialog(openError(2));
    };
    // The single ask shows that the nested open error ended the program without opening a second
    // dialog.
    EXPECT_EQ(exitCodeOf([&] { shell::errordialog(openError(2)); }), 1);
    EXPECT_EQ(ui.asks, 1);
    EXPECT_TRUE(zeroDivGivesZero);

    // The handler is usable again afterwards.
    ui.whileAsking = nullptr;
    // The nested-error state does not linger: a later open error asks again, for 2 asks in all.
    EXPECT_EQ(shell::errordialog(openError(2)), Outcome::Default);
    EXPECT_EQ(ui.asks, 2);
}

TEST_F(ErrorDialogTest, AnErrorWhileBuildingTheReportShowsAStopBoxAndEnds) {
    // The hook throws while the report is being built, so errordialog fails before it can ask
    // anything.
    shell::setDatabasesHook([]() -> std::string {
        raise(EG_NOALIAS, "DBFNTX", 1002, "Alias does not exist", "SELECT");
    });
    EXPECT_EQ(exitCodeOf([&] { shell::errordialog(openError(2)); }), 1);
    EXPECT_EQ(ui.asks, 0);
    ASSERT_EQ(ui.stops.size(), 1u);
    // The stop box names the raised error and adds a three-character line field of blanks and
    // digits.
    EXPECT_TRUE(std::regex_match(
        ui.stops[0],
        std::regex(
            R"(Warning DBFNTX/1002  Alias does not exist: SELECT from Errorsys, line:[ 0-9]{3})")))
        << ui.stops[0];
}

// Each is set to the line after the assignment, which is where the WB_ROUTINE marker sits; the
// frame's line is the marker's line.
int g_innerLine = 0, g_outerLine = 0, g_callerLine = 0;

void inner() {
    g_innerLine = __LINE__ + 1;
    WB_ROUTINE("inner");
    throw Error(openError(2));
}
void outer() {
    g_outerLine = __LINE__ + 1;
    WB_ROUTINE("outer");
    inner();
}

// Builds a stack line in the form the UI receives it; the log adds a three-blank indent.
std::string calledFrom(const char* routine, int line) {
    return std::string("Called from: errorsys_test.cpp => ") + routine + "(" +
           std::to_string(line) + ")";
}

TEST_F(ErrorDialogTest, TheStackIsWhereTheErrorWasMadeNotWhereItWasCaught) {
    ui.answer = ErrorChoice::Default;
    try {
        g_callerLine = __LINE__ + 1;
        WB_ROUTINE("caller");
        outer();
    } catch (const Error& err) {
        // All three markers are gone once the throw has left their scopes, yet the Error still
        // holds the stack as it stood at the throw.
        EXPECT_EQ(callstack::Routine::top(), nullptr) << "every marker unwound";
        EXPECT_EQ(shell::errordialog(err), Outcome::Default);
    }
    const std::vector<std::string> expected = {calledFrom("inner", g_innerLine),
                                               calledFrom("outer", g_outerLine),
                                               calledFrom("caller", g_callerLine)};
    // Innermost first: inner, outer, caller.
    EXPECT_EQ(ui.stack, expected);
    std::string log = readLog();
    EXPECT_NE(
        log.find("   " + expected[0] + "\r\n   " + expected[1] + "\r\n   " + expected[2] + "\r\n"),
        std::string::npos);
    // Variables in use lists the same three routines by name, in the same order.
    EXPECT_NE(log.find("   ==========================\r\n   inner\r\n   outer\r\n   caller\r\n"),
              std::string::npos)
        << "variables in use list the routines";

    // Without an Error, the stack is the one running now.
    const int hereLine = __LINE__ + 1;
    // "caller" ended with the try block, so this marker is the only one open.
    WB_ROUTINE("here");
    EXPECT_EQ(shell::errordialog(openError(2)), Outcome::Default);
    EXPECT_EQ(ui.stack, std::vector<std::string>{calledFrom("here", hereLine)});
}

// A call with depth 99 stacks 100 markers, more than a snapshot keeps.
void recurse(int depth) {
    WB_ROUTINE("recurse");
    if (depth == 0) throw Error(openError(2));
    recurse(depth - 1);
}

TEST(CallStack, KeepsTheInnermost72LevelsAndUnwindsCleanly) {
    try {
        recurse(99);
        FAIL() << "no error";
    } catch (const Error& e) {
        // Only kMaxFrames frames are kept, and all are "recurse", so the innermost ones survive;
        // stackLines makes one line each, 72.
        EXPECT_EQ(e.stack().size(), callstack::kMaxFrames);
        for (const callstack::Frame& f : e.stack()) EXPECT_STREQ(f.routine, "recurse");
        EXPECT_EQ(shell::stackLines(e.stack()).size(), 72u);
    }
    // No marker survives the unwinding, and a fresh snapshot is empty.
    EXPECT_EQ(callstack::Routine::top(), nullptr);
    EXPECT_TRUE(callstack::snapshot().empty());
}

TEST_F(ErrorDialogTest, GuardedRunsAgainWhileTheAnswerIsRetry) {
    int runs = 0;
    auto failTwice = [&] {
        // Fails on runs 1 and 2 and succeeds on run 3.
        if (++runs <= 2) throw Error(openError(2));
    };
    ui.answer = ErrorChoice::Retry;
    // With Retry answered, guarded runs the task again after each failure: two asks, then a third
    // run that succeeds and returns true.
    EXPECT_TRUE(shell::guarded(failTwice));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(ui.asks, 2);

    runs = 0;
    ui.answer = ErrorChoice::Default;
    // A Default answer stops after the first failure, and guarded returns false; this is the third
    // ask.
    EXPECT_FALSE(shell::guarded(failTwice));
    EXPECT_EQ(runs, 1);

    runs = 0;
    // A zero division makes guarded return false after one run without asking, so asks stays at 3.
    EXPECT_FALSE(shell::guarded([&] {
        ++runs;
        throw Error(zeroDivision());
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.asks, 3) << "division by zero asks nothing";
}

TEST_F(ErrorDialogTest, PromptErrorUiAsksRetryThenDefault) {
    struct Case {
        const char* name;
        bool canRetry, canDefault;
        std::vector<bool> answers;
        ErrorChoice expected;
        std::vector<ScriptedPrompt::Kind> boxes;
    };
    using K = ScriptedPrompt::Kind;
    // Retry is asked with YesNo only if allowed. If it is declined or not offered, Default is
    // asked with NoYes if allowed. If nothing is accepted, a Stop box follows and the answer is
    // Quit.
    const Case cases[] = {
        {"retry accepted", true, true, {true}, ErrorChoice::Retry, {K::YesNo}},
        {"default accepted", true, true, {false, true}, ErrorChoice::Default, {K::YesNo, K::NoYes}},
        {"both declined",
         true,
         true,
         {false, false},
         ErrorChoice::Quit,
         {K::YesNo, K::NoYes, K::Stop}},
        {"only a default offered", false, true, {true}, ErrorChoice::Default, {K::NoYes}},
        {"nothing offered", false, false, {}, ErrorChoice::Quit, {K::Stop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        for (bool a : c.answers) prompt.answer(a);
        shell::PromptErrorUi asker(prompt);
        ErrorInfo e = openError(32);
        e.canRetry = c.canRetry;
        e.canDefault = c.canDefault;
        EXPECT_EQ(asker.ask(e, {"Called from: a.cpp => net_use(12)"}), c.expected);
        std::vector<K> kinds;
        for (const auto& m : prompt.messages()) {
            kinds.push_back(m.kind);
            EXPECT_EQ(m.title, shell::kErrorTitle);
            // Every box carries the one-line message, a newline, then the stack lines.
            EXPECT_NE(m.text.find("(DOS Error 32) DBFNTX/1001  Open error: WDATA1.DBF\n"
                                  "Called from: a.cpp => net_use(12)"),
                      std::string::npos);
        }
        EXPECT_EQ(kinds, c.boxes);
    }
}

TEST_F(ErrorDialogTest, ThroughAPromptARetryReachesTheFailedOperation) {
    ScriptedPrompt prompt;
    prompt.answer(true);
    shell::PromptErrorUi asker(prompt);
    // From here errordialog asks through the prompt-backed UI; one yes gives Retry.
    shell::setErrorUi(&asker);
    EXPECT_EQ(shell::errordialog(openError(2)), Outcome::Retry);
    EXPECT_EQ(prompt.count(ScriptedPrompt::Kind::YesNo), 1u);
    // Some message names Error.log, the report file.
    EXPECT_TRUE(prompt.said("Error.log"));
}

TEST_F(ErrorDialogTest, TheReportIsWrittenBeforeTheDialogOpens) {
    bool logThere = false;
    ui.answer = ErrorChoice::Default;
    // Reads the log while the question is open; the report must already start with its first
    // heading.
    ui.whileAsking = [&] { logThere = readLog().rfind("Application\r\n", 0) == 0; };
    shell::errordialog(openError(2));
    EXPECT_TRUE(logThere);
}

TEST_F(ErrorDialogTest, WritingErrorLogReplacesTheEarlierOne) {
    {
        std::ofstream old(logPath(), std::ios::binary);
        // About 105 KB of old lines, so a report that merely overwrote the start would leave old
        // text behind.
        for (int i = 0; i < 5000; ++i) old << "earlier report line\r\n";
    }
    ui.answer = ErrorChoice::Default;
    shell::errordialog(openError(2));
    std::string log = readLog();
    EXPECT_EQ(log.rfind("Application\r\n", 0), 0u);
    EXPECT_EQ(log.find("earlier report"), std::string::npos);
    EXPECT_NE(log.find("   Error description: (DOS Error 2) DBFNTX/1001  Open error: WDATA1.DBF"
                       "\r\n"),
              std::string::npos);
}

TEST_F(ErrorDialogTest, AFolderThatCannotTakeTheLogIsIgnored) {
    // A plain file where the folder should be: no user, root included, can write there.
    std::filesystem::path notAFolder = dir_ / "plain";
    std::ofstream(notAFolder) << "x";
    shell::setErrorLogFolder(notAFolder.string());
    ui.answer = ErrorChoice::Default;
    Outcome got{};
    // A log that cannot be written is skipped: the dialog still asks, returns Default, shows no
    // stop box and does not exit.
    EXPECT_EQ(exitCodeOf([&] { got = shell::errordialog(openError(2)); }), -1);
    EXPECT_EQ(got, Outcome::Default);
    EXPECT_EQ(ui.asks, 1);
    EXPECT_TRUE(ui.stops.empty());

    // A folder that does not exist, two levels deep, is also skipped rather than created.
    shell::setErrorLogFolder((dir_ / "missing" / "deeper").string());
    EXPECT_EQ(shell::errordialog(openError(2)), Outcome::Default);
    EXPECT_EQ(ui.asks, 2);
}

TEST(ErrorSysDeathTest, AnUncaughtErrorIsReportedAndEndsWithCode1) {
    auto dir =
        std::filesystem::temp_directory_path() / ("wb_errors_death_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // EXPECT_EXIT runs the block in a child process. errorsys installs the handler, so
    // std::terminate on the uncaught error prints the message and exits with 1; the parent then
    // reads the log the child wrote.
    EXPECT_EXIT(
        {
            shell::errorsys(nullptr);
            shell::setErrorLogFolder(dir.string());
            try {
                raise(EG_NOFUNC, "EXPR", 15, "Undefined function", "FOO");
            } catch (...) {
                std::terminate();
            }
        },
        ::testing::ExitedWithCode(1), "Warning EXPR/15  Undefined function: FOO");
    std::ifstream log(dir / "Error.log", std::ios::binary);
    std::string first;
    std::getline(log, first);
    // getline splits on LF only, so the CR of the first CR LF stays at the end of the line.
    EXPECT_EQ(first, "Application\r");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wb::testing
