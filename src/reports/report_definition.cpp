/*
 * Turns a report definition file into a Definition and lists what is wrong with it. Lines starting
 * "I," set directives, lines starting with a section letter become layout lines read from fixed
 * columns, and every line is kept in lines; checkDefinition collects every fault with file and
 * line.
 */
#include "reports/report_definition.h"

#include <fstream>

#include "base/cp874.h"
#include "base/error.h"
#include "base/text.h"
#include "documents/form_file.h"
#include "expr/expr.h"

namespace wb::reports {

namespace {

// 1-based column; a start past the end gives empty text instead of throwing.
std::string column(const std::string& s, size_t from, size_t count = std::string::npos) {
    return from - 1 < s.size() ? s.substr(from - 1, count) : std::string();
}

// Five columns read by formNumber and divided by 100: if formNumber reads "150" as 150, the field
// is 1.5.
double field(const std::string& s, size_t from) {
    return documents::formNumber(column(s, from, 5)) / 100.0;
}

bool usesExpression1(const std::string& kind) {
    return kind == "LF" || kind == "NF" || kind == "SM" || kind == "NA";
}

}  // namespace

Definition parseDefinition(std::vector<std::string> lines, std::string path) {
    Definition d;
    d.path = std::move(path);
    for (std::string& l : lines) {
        // Read in binary, so a CR before each newline is dropped here before the width cut.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.size() > kDefinitionWidth) l.resize(kDefinitionWidth);
    }
    d.lines = std::move(lines);
    int n = 0;
    for (const std::string& l : d.lines) {
        ++n;
        // Columns 1-7 upper-cased name the directive and its value starts at column 9; an
        // unrecognised I, line is skipped.
        const std::string head = cp874::upper(column(l, 1, 7));
        if (head.starts_with("I,")) {
            Directive v{cp874::upper(std::string(trimBlanks(column(l, 9)))), n};
            if (head == "I,FILES")
                d.files = v;
            else if (head == "I,FORMS")
                d.forms = v;
            else if (head == "I,INDEX")
                d.index = v;
            else if (head == "I,GROUP")
                d.group = v;
            else if (head == "I,BLOCK")
                d.block = v;
            else if (head == "I,CONDI")
                d.condition = v;
            else if (head == "I,LEFTM")
                d.leftMargin = v;
            continue;
        }
        if (l.empty()) continue;
        const char s = upperAscii(l[0]);
        // Column 1 must hold H, G, B, D, E, S, T or F, in any case.
        if (std::string_view("HGBDESTF").find(s) == std::string_view::npos) continue;
        LayoutLine ll;
        ll.lineNo = n;
        ll.section = s;
        // Kind is columns 3-4, command 6-10, and three numbers start at columns 12, 18 and 24.
        ll.kind = cp874::upper(column(l, 3, 2));
        ll.command = cp874::upper(column(l, 6, 5));
        ll.f1 = field(l, 12);
        ll.f2 = field(l, 18);
        ll.f3 = field(l, 24);
        // LF, NF, SM and NA take the rest of the line from column 18 as their expression,
        // overlapping f2; LO from column 24.
        if (usesExpression1(ll.kind)) ll.expression = column(l, 18);
        if (ll.kind == "LO") ll.expression = column(l, 24);
        d.layout.push_back(std::move(ll));
    }
    return d;
}

std::optional<Definition> readDefinition(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Only a file that cannot be opened gives no Definition; an empty file gives one with no
    // lines.
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return parseDefinition(std::move(lines), path);
}

// The same five directives checkDefinition requires; I,CONDI and I,LEFTM may be empty.
bool incomplete(const Definition& d) {
    for (const Directive* v : {&d.files, &d.forms, &d.index, &d.group, &d.block})
        if (v->value.empty()) return true;
    return false;
}

std::vector<std::string> checkDefinition(const Definition& d) {
    std::vector<std::string> faults;
    const std::string file = "รูปแบบรายงาน " + cp874::toUtf8(d.path);
    auto at = [&](int line) { return file + " บรรทัด " + std::to_string(line) + ": "; };
    static const char* const kNames[] = {"I,FILES", "I,FORMS", "I,INDEX", "I,GROUP", "I,BLOCK"};
    const Directive* required[] = {&d.files, &d.forms, &d.index, &d.group, &d.block};
    for (int i = 0; i < 5; ++i)
        if (required[i]->value.empty()) faults.push_back(file + ": ไม่มีเงื่อนไข " + kNames[i]);
    auto compiles = [&](const std::string& text, int line) {
        try {
            expr::compile(text);
        } catch (const Error& e) {
            faults.push_back(at(line) + "นิพจน์ผิด: " + e.info().description);
        }
    };
    // The condition is optional but, when present, must compile like the three required
    // expressions.
    for (const Directive* v : {&d.index, &d.group, &d.block, &d.condition})
        if (!v->value.empty()) compiles(v->value, v->lineNo);
    if (!d.forms.value.empty() &&
        (d.forms.value.size() != 1 || d.forms.value[0] < '1' || d.forms.value[0] > '7'))
        faults.push_back(at(d.forms.lineNo) + "แบบฟอร์มเลือกต้องเป็น 1 ถึง 7");
    for (const LayoutLine& l : d.layout) {
        // Text kinds need SAYR, SAYL or SAYC and a digit 1-3, rule kinds LINE1 to LINE3; other
        // kinds get no command check.
        const bool text = l.kind == "LF" || l.kind == "NF" || l.kind == "LO";
        const bool rule = l.kind == "LH" || l.kind == "LV" || l.kind == "LX";
        if (text) {
            const std::string c = l.command;
            if (c.size() != 5 ||
                !(c.starts_with("SAYR") || c.starts_with("SAYL") || c.starts_with("SAYC")) ||
                c[4] < '1' || c[4] > '3')
                faults.push_back(at(l.lineNo) + "คำสั่ง " + cp874::toUtf8(c) +
                                 " ต้องเป็น SAYR SAYL หรือ SAYC ตามด้วย 1 ถึง 3");
        }
        if (rule && !(l.command.size() == 5 && l.command.starts_with("LINE") &&
                      l.command[4] >= '1' && l.command[4] <= '3'))
            faults.push_back(at(l.lineNo) + "คำสั่ง " + cp874::toUtf8(l.command) +
                             " ต้องเป็น LINE1 ถึง LINE3");
        // Text kinds and SM and NA need a non-blank expression, and only a non-blank one is
        // compiled.
        if (text || l.kind == "SM" || l.kind == "NA") {
            if (trimBlanks(l.expression).empty())
                faults.push_back(at(l.lineNo) + "ไม่มีนิพจน์");
            else
                compiles(l.expression, l.lineNo);
        }
    }
    return faults;
}

}  // namespace wb::reports
