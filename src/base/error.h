// Error: the one run-time error type of the program.
//
// Every failure that is not an expected, reported-by-return-value outcome (a formula that
// does not compile, an unknown name, a type mismatch, a table that cannot be opened) is
// thrown as an Error carrying the fields of the error object that the error handler
// (shell/errorsys) turns into its message, its report and the retry/default/quit choice.
// An Error also keeps the call stack of marked routines (base/callstack.h) where it was made.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "base/callstack.h"
#include "base/value.h"

namespace wb {

// General codes the handler treats specially, and a few more we raise.
enum GenCode : int {
    EG_ARG = 1,        // argument error (wrong type or count)
    EG_BOUND = 2,      // array index out of range
    EG_ZERODIV = 5,    // division by zero (the evaluator yields 0 instead)
    EG_NUMERR = 6,     // numeric error
    EG_SYNTAX = 7,     // expression does not compile
    EG_NOVAR = 14,     // name resolves to nothing
    EG_NOFUNC = 15,    // unknown function
    EG_OPEN = 21,      // open failed
    EG_CORRUPTION = 22,
    EG_CREATE = 20,
    EG_READ = 23,
    EG_WRITE = 24,
    EG_LOCK = 41,
    EG_APPENDLOCK = 40,
    EG_NOALIAS = 16,   // alias not open
    EG_NOFIELD = 17,   // no such field
};

struct ErrorInfo {
    int genCode = 0;
    int osCode = 0;
    std::string subsystem;     // "BASE", "EXPR", "DBFNTX", ...
    int subCode = 0;
    std::string description;   // UTF-8 or ASCII; shown to a person
    std::string filename;
    std::string operation;     // the operator, function or routine that failed
    std::vector<Value> args;
    bool canRetry = false;
    bool canDefault = false;
};

class Error : public std::runtime_error {
public:
    explicit Error(ErrorInfo info);
    const ErrorInfo& info() const { return info_; }
    // The marked routines running when the error was made, innermost first.
    const std::vector<callstack::Frame>& stack() const { return stack_; }

private:
    ErrorInfo info_;
    std::vector<callstack::Frame> stack_;
};

// Shorthand for the common case.
[[noreturn]] void raise(int genCode, std::string subsystem, int subCode, std::string description,
                        std::string operation = {}, std::vector<Value> args = {});

}  // namespace wb
