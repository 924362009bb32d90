// The run-time error handler: what a failed operation receives, the one-line message, the
// report in "Error.log" and the person's choice of quit, retry or default.
//
// errordialog() decides in this order:
//   - general code 5 (division by zero): Outcome::Zero, quietly;
//   - code 21 with OS code 32 or 5, or code 40, when a default is possible: sets the
//     network-error flag and gives Outcome::Default, quietly (the table layer retries);
//   - the handler already running (an error while its dialog is open): the program ends
//     with exit code 1, with no second dialog;
//   - otherwise it writes the report to "Error.log" (replacing an earlier one; a failure to
//     write is ignored) and asks the person through the ErrorUi: Quit ends the program with
//     exit code 1, Default gives Outcome::Default, Retry gives Outcome::Retry while the main
//     window runs and ends the program before it does. An answer the error does not allow
//     counts as Quit.
// An error while the report is being built shows its message in a stop box and ends the
// program. The handler never throws to its caller (only what the exit hook throws leaves it).
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/callstack.h"
#include "base/error.h"
#include "base/value.h"

namespace wb::shell {

// What the failed operation receives: 0, false (go on with the default) or true (retry).
enum class Outcome { Zero, Default, Retry };

enum class ErrorChoice { Quit, Retry, Default };

// The person's side of the handler; the desktop program shows its dialog through it.
class ErrorUi {
  public:
    virtual ~ErrorUi() = default;
    // The error dialog: the message line, the stack lines (the first one selected), Quit,
    // Retry when error.canRetry, Default when error.canDefault. Closing it is Quit.
    virtual ErrorChoice ask(const ErrorInfo& error, const std::vector<std::string>& stack) = 0;
    // A stop box just before the program ends.
    virtual void stop(const std::string& text) = 0;
};

// The one-line message: "Warning " or "(DOS Error n) ", the subsystem or "???", "/" and the
// subsystem code or "/???", "  " and the description, ": " and the file name or else the
// operation.
std::string errormessage(const ErrorInfo& error);

// A value as the report shows it: a text in double quotes, an array as "Len: " and its
// length in 4 characters, anything else as its plain text form.
std::string cgetinfo(const Value& v);

// Installs the handler: the ErrorUi (nullptr: messages go to stderr and every question is
// answered Quit), and a last resort for exceptions nothing catches (they are reported like
// any error, and the program ends with exit code 1).
void errorsys(ErrorUi* ui);
void setErrorUi(ErrorUi* ui);
// How the program ends. The hook must not return (tests make it throw); if it does return,
// the program ends at once. An empty function restores std::exit.
void setExitHook(std::function<void(int)> hook);
// Whether the main window's event loop runs (Retry is honoured only then).
void setMainWindowRunning(bool running);
// The folder of "Error.log"; "" is the working directory.
void setErrorLogFolder(std::string folder);

// The handler. The first form takes the call stack of the error; the second the stack that
// is running now; the third the stack the error was made with.
Outcome errordialog(const ErrorInfo& error, const std::vector<callstack::Frame>& stack);
Outcome errordialog(const ErrorInfo& error);
Outcome errordialog(const Error& error);

// Runs op; an Error it throws goes to errordialog and op runs again while the answer is
// Retry. True when op completed, false when the error ended in a default (or 0).
bool guarded(const std::function<void()>& op);

// The network-error flag: set by the handler when an open or an append lock failed for
// sharing; the table layer reads it and clears it before it tries again.
bool netErr();
void clearNetErr();

}  // namespace wb::shell
