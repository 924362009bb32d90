// The error report written to "Error.log": its text from an error, the call stack and the
// facts of the program and the machine.
//
// The report is sections in a fixed order, each a heading underlined with '=': Application,
// Stack Calls, System, Variables in use, Linked RDDs, DataBases in use, Classes in use:,
// Memory Analysis. Lines end with CR LF; a blank line follows each section. The text is
// UTF-8: descriptions are UTF-8 already, and values and table texts (code page 874) are
// converted, so the log reads in any editor.
//
// "DataBases in use" comes from a hook that whoever owns the open tables registers; with
// no hook the section is empty. formatWorkAreas() lays out that section from plain facts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/callstack.h"
#include "base/error.h"
#include "shell/sysinfo.h"

namespace wb::shell {

struct ReportFacts {
    ProgramFacts program;
    MachineFacts machine;
    std::string date;  // "dd/mm/yyyy" of the error
    std::string time;  // "hh:mm:ss" of the error
    std::string compiler;
    std::string databases;  // lines of "DataBases in use", "\n" or CR LF between them
};

// The section's lines for the open tables; may throw (the handler then ends the program).
using DatabasesHook = std::function<std::string()>;
// Registers the hook; an empty function removes it.
void setDatabasesHook(DatabasesHook hook);

// Live facts: the program, the machine, the time now, and the hook's lines.
// Throws what the hook throws.
ReportFacts gatherFacts();

// The compiler's name and version text.
std::string compilerText();

// "Called from: module => routine(line)" for each level, innermost first, at most
// callstack::kMaxFrames of them. The report indents these; the dialog lists them as they are.
std::vector<std::string> stackLines(const std::vector<callstack::Frame>& stack);

std::string buildReport(const ErrorInfo& error, const std::vector<callstack::Frame>& stack,
                        const ReportFacts& facts);

// One open work area as the report describes it. Texts are code page 874 bytes.
struct IndexFacts {
    std::string key;   // key expression
    std::string name;  // index (tag) name
    bool controlling = false;
};
struct RelationFacts {
    std::string expression;
    std::string alias;  // the related area's alias
};
struct AreaFacts {
    int number = 0;  // 1..255
    bool current = false;
    std::string alias;
    std::string rdd = "DBFNTX";
    uint32_t recNo = 0;
    uint32_t recCount = 0;
    bool bof = false;
    bool eof = false;
    std::vector<IndexFacts> indexes;       // the first 15 are listed
    std::vector<RelationFacts> relations;  // the first 8 are listed
};
// The lines of "DataBases in use" for these areas (areas outside 1..255 are skipped),
// joined with CR LF.
std::string formatWorkAreas(const std::vector<AreaFacts>& areas);

}  // namespace wb::shell
