/*
 * Runs the run-time error handler. errordialog() first returns its quiet outcomes, then builds the
 * report from gatherFacts(), writes Error.log and asks the installed ErrorUi, or a stderr fallback
 * when none is set. The settings and the re-entry mark live in one function-local State; the
 * network-error flag is a separate atomic. Every path that ends the program goes through
 * endProgram(), so an exit hook sees it. errorsys() routes std::terminate to onTerminate, which
 * turns the pending exception into an ErrorInfo and reports it with no retry or default.
 */
#include "shell/errorsys.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <utility>

#include "base/numfmt.h"
#include "shell/error_report.h"

namespace wb::shell {

namespace {

// Prints to stderr and quits: the handler's side when no screen is there (wbctl, start-up).
class StderrUi : public ErrorUi {
  public:
    ErrorChoice ask(const ErrorInfo& error, const std::vector<std::string>& stack) override {
        std::fprintf(stderr, "%s\n", errormessage(error).c_str());
        for (const std::string& line : stack) std::fprintf(stderr, "   %s\n", line.c_str());
        return ErrorChoice::Quit;
    }
    void stop(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

struct State {
    ErrorUi* ui = nullptr;
    std::function<void(int)> exitHook;
    bool mainWindowRunning = false;
    std::string logFolder;
    bool running = false;  // the handler is on the stack
};

// A function-local static is built on first use, whatever order other statics are built in.
State& state() {
    static State s;
    return s;
}

std::atomic<bool> g_netErr{false};

ErrorUi& ui() {
    static StderrUi fallback;
    return state().ui ? *state().ui : fallback;
}

[[noreturn]] void endProgram(int code) {
    if (state().exitHook)
        state().exitHook(code);
    else
        std::exit(code);
    // This line is reached only when the exit hook returns. _Exit ends the process at once,
    // without exit handlers or destructors.
    std::_Exit(code);
}

// The mark is set for the scope of one report. Its destructor clears it again when an exit hook
// throws through the handler.
class RunningMark {
  public:
    RunningMark() { state().running = true; }
    ~RunningMark() { state().running = false; }
};

void writeLog(const std::string& report) {
    std::string path = state().logFolder;
    // The separator is added only when missing: "logs" gives "logs/Error.log", and "" gives
    // "Error.log".
    if (!path.empty() && path.back() != '/') path += '/';
    path += "Error.log";
    // trunc replaces the earlier report, and binary keeps the CR LF line ends as they are. If the
    // file cannot be opened, nothing is written and nothing is raised.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(report.data(), static_cast<std::streamsize>(report.size()));
}

[[noreturn]] void stopInReport(const std::string& message, int line) {
    // Any std::exception from the stop box is swallowed, so the program still ends with code 1.
    try {
        ui().stop(message + " from Errorsys, line:" + numfmt::str(line, 3, 0));
    } catch (const std::exception&) {
    }
    endProgram(1);
}

// What reaches std::terminate (an exception nothing caught) is reported like any error;
// nothing is left to retry or go on with, so the program ends.
[[noreturn]] void onTerminate() {
    ErrorInfo info;
    std::vector<callstack::Frame> stack;
    // Rethrowing is how the pending exception's type is learned. An Error keeps its own info and
    // stack; other exceptions keep only their text.
    if (std::exception_ptr ep = std::current_exception()) {
        try {
            std::rethrow_exception(ep);
        } catch (const Error& e) {
            info = e.info();
            stack = e.stack();
        } catch (const std::exception& e) {
            info.subsystem = "C++";
            info.description = e.what();
        } catch (...) {
            info.subsystem = "C++";
            info.description = "unknown exception";
        }
    } else {
        info.subsystem = "C++";
        info.description = "terminate";
    }
    // Both are forced off, so the dialog can offer only Quit.
    info.canRetry = info.canDefault = false;
    errordialog(info, stack);
    // This is also reached when errordialog returns quietly, for example Outcome::Zero for
    // division by zero.
    endProgram(1);
}

}  // namespace

std::string errormessage(const ErrorInfo& e) {
    // Example: osCode 2, subsystem "DBFNTX", subCode 1001, description "Open error" and filename
    // "a.dbf" give "(DOS Error 2) DBFNTX/1001  Open error: a.dbf".
    std::string s = e.osCode == 0 ? "Warning " : "(DOS Error " + std::to_string(e.osCode) + ") ";
    s += e.subsystem.empty() ? "???" : e.subsystem;
    // A subsystem code of 0 means none was given.
    s += e.subCode != 0 ? "/" + std::to_string(e.subCode) : "/???";
    if (!e.description.empty()) s += "  " + e.description;
    if (!e.filename.empty())
        s += ": " + e.filename;
    else if (!e.operation.empty())
        s += ": " + e.operation;
    return s;
}

std::string cgetinfo(const Value& v) {
    if (v.isText()) return "\"" + v.str() + "\"";
    if (v.isArray()) return "Len: " + numfmt::str(static_cast<double>(v.items().size()), 4, 0);
    return numfmt::plain(v);
}

void errorsys(ErrorUi* ui) {
    setErrorUi(ui);
    std::set_terminate(onTerminate);
}

void setErrorUi(ErrorUi* ui) {
    state().ui = ui;
}
void setExitHook(std::function<void(int)> hook) {
    state().exitHook = std::move(hook);
}
void setMainWindowRunning(bool running) {
    state().mainWindowRunning = running;
}
void setErrorLogFolder(std::string folder) {
    state().logFolder = std::move(folder);
}

bool netErr() {
    return g_netErr.load();
}
void clearNetErr() {
    g_netErr.store(false);
}

Outcome errordialog(const ErrorInfo& e, const std::vector<callstack::Frame>& stack) {
    // These quiet cases are tested before the re-entry check, so they still return while a dialog
    // is open.
    if (e.genCode == EG_ZERODIV) return Outcome::Zero;
    if (e.canDefault && ((e.genCode == EG_OPEN && (e.osCode == 32 || e.osCode == 5)) ||
                         e.genCode == EG_APPENDLOCK)) {
        g_netErr.store(true);
        return Outcome::Default;
    }
    // running is true only inside the RunningMark scope below. It catches errors raised while the
    // report is built or the dialog is shown.
    if (state().running) endProgram(1);
    RunningMark mark;

    std::string report;
    try {
        report = buildReport(e, stack, gatherFacts());
    } catch (const Error& inner) {
        // stopInReport never returns, so report is used only after it has been built.
        stopInReport(errormessage(inner.info()), __LINE__);
    } catch (const std::exception& inner) {
        stopInReport(inner.what(), __LINE__);
    }
    writeLog(report);

    ErrorChoice choice = ErrorChoice::Quit;
    try {
        // An exception out of the dialog ends the program, as Quit would.
        choice = ui().ask(e, stackLines(stack));
    } catch (const std::exception&) {
        endProgram(1);
    }
    // An answer counts only when the error allows it. Retry also needs the main window's event
    // loop to be running; every other case falls through to endProgram.
    if (choice == ErrorChoice::Default && e.canDefault) return Outcome::Default;
    if (choice == ErrorChoice::Retry && e.canRetry && state().mainWindowRunning)
        return Outcome::Retry;
    endProgram(1);
}

Outcome errordialog(const ErrorInfo& e) {
    return errordialog(e, callstack::snapshot());
}

Outcome errordialog(const Error& e) {
    return errordialog(e.info(), e.stack());
}

bool guarded(const std::function<void()>& op) {
    // The loop repeats for each Retry. Default and Zero both end it with false, and Quit does not
    // come back here. Exceptions that are not Error pass through to the caller.
    for (;;) {
        try {
            op();
            return true;
        } catch (const Error& e) {
            if (errordialog(e) != Outcome::Retry) return false;
        }
    }
}

}  // namespace wb::shell
