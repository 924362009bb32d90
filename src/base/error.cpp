/*
 * Builds an Error's what() text from its fields and takes a call-stack snapshot when the Error is
 * constructed, so the stack is the one at the throw site. raise fills only the fields it is given;
 * osCode, filename, canRetry and canDefault keep their defaults.
 */
#include "base/error.h"

namespace wb {

// For example, subsystem "DBFNTX", sub-code 1001, description "open error" and file "x.dbf" give
// "DBFNTX/1001  open error: x.dbf". A file name takes the place of the operation.
static std::string whatText(const ErrorInfo& e) {
    std::string s = e.subsystem.empty() ? "???" : e.subsystem;
    s += "/" + std::to_string(e.subCode);
    if (!e.description.empty()) s += "  " + e.description;
    if (!e.filename.empty())
        s += ": " + e.filename;
    else if (!e.operation.empty())
        s += ": " + e.operation;
    return s;
}

Error::Error(ErrorInfo info)
    : std::runtime_error(whatText(info)), info_(std::move(info)), stack_(callstack::snapshot()) {}

void raise(int genCode, std::string subsystem, int subCode, std::string description,
           std::string operation, std::vector<Value> args) {
    ErrorInfo e;
    e.genCode = genCode;
    e.subsystem = std::move(subsystem);
    e.subCode = subCode;
    e.description = std::move(description);
    e.operation = std::move(operation);
    e.args = std::move(args);
    throw Error(std::move(e));
}

}  // namespace wb
