// A report definition file: its directives (lines "I,...") and its layout lines.
//
// readDefinition(path) reads the file (code page 874, CR LF or LF, the first 200 characters
// of a line). Directives are matched on columns 1-7 in upper case; their value is column 9
// to the end, trimmed and upper-cased; the last of a repeated directive counts. A layout line
// is one whose first character (upper case) is a section letter H G B D E S T F, with the
// kind in columns 3-4, the command in 6-10, f1 f2 f3 in 12-16, 18-22, 24-28 (hundredths)
// and the expressions from column 18 (LF NF SM NA) or 24 (LO). Other lines are comments.
//
// checkDefinition() lists every fault at once, each with the file and line number: a
// required directive missing or empty, a directive or layout expression that does not
// compile, a text command that is not SAYR/SAYL/SAYC 1-3 or LINE1-3. Empty when the
// definition can run. Nothing here touches tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wb::reports {

inline constexpr size_t kDefinitionWidth = 200;

struct LayoutLine {
    int lineNo = 0;                 // in the file, from 1
    char section = 0;               // 'H','G','B','D','E','S','T','F'
    std::string kind;               // "LF", "NF", "LO", "NH", "LH", "LV", "LX", "SM", "NA"
    std::string command;            // "SAYR1".."SAYC3", "LINE1".."LINE3"
    double f1 = 0, f2 = 0, f3 = 0;  // already divided by 100
    std::string expression;         // expression 1 or 2 as the kind uses it; "" for the others
};

struct Directive {
    std::string value;
    int lineNo = 0;  // 0: not given
};

struct Definition {
    std::string path;                // the file it came from
    std::vector<std::string> lines;  // as read, for the work table
    Directive files, forms, index, group, block, condition, leftMargin;
    std::vector<LayoutLine> layout;
};

// nullopt when the file cannot be read.
std::optional<Definition> readDefinition(const std::string& path);
// Parses the lines of a definition (tests build them in memory).
Definition parseDefinition(std::vector<std::string> lines, std::string path = {});
// The faults of the definition in Thai (UTF-8), one per line, naming file and line.
std::vector<std::string> checkDefinition(const Definition& d);
// True when a required directive is missing or empty (the definition cannot run at all).
bool incomplete(const Definition& d);

}  // namespace wb::reports
