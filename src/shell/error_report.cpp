/*
 * Assembles the plain-text error report. gatherFacts() collects facts about the program, the
 * machine, the date and time, the compiler and, when a hook is set, the databases. buildReport()
 * writes the fixed sections through Lines, each line ending in CR LF. formatWorkAreas() renders
 * per-area database facts in the same line style.
 */
#include "shell/error_report.h"

#include <algorithm>
#include <utility>

#include "base/cp874.h"
#include "base/date.h"
#include "base/numfmt.h"
#include "shell/errorsys.h"

namespace wb::shell {

namespace {

// Names of running programs listed in the report; the count covers them all.
constexpr size_t kMaxProgramNames = 200;
// Each area lists at most this many indexes and kMaxRelations relations.
constexpr size_t kMaxIndexes = 15;
constexpr size_t kMaxRelations = 8;

// The hook is a function-local static, so it exists on first use; it is empty until
// setDatabasesHook() is called.
DatabasesHook& databasesHook() {
    static DatabasesHook hook;
    return hook;
}

// STR(n, width): right-aligned, '*' when it does not fit.
std::string str(double n, int width) {
    return numfmt::str(n, width, 0);
}

std::string padRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string flag(bool b) {
    return b ? ".T." : ".F.";
}

// The file size with the picture "9,999,999"; a program too large for it gets wider groups
// rather than a row of stars.
std::string sizeText(uint64_t size) {
    // For example, 1234567 fits as "1,234,567", while 12345678 overflows into stars, so the wider
    // picture is used and its leading spaces are cut.
    Value v = Value::number(static_cast<double>(size));
    std::string s = numfmt::transform(v, "9,999,999");
    if (s.find('*') != std::string::npos) {
        s = numfmt::transform(v, "999,999,999,999,999");
        s.erase(0, s.find_first_not_of(' '));
    }
    return s;
}

class Lines {
  public:
    void section(const std::string& heading) {
        // Every section except the first is preceded by a blank line.
        if (!text_.empty()) add("");
        add(heading);
        add(std::string(heading.size(), '='));
    }
    void add(const std::string& line) {
        text_ += line;
        text_ += "\r\n";
    }
    // Adds lines separated by "\n" or CR LF; an empty text adds none.
    void addText(const std::string& text) {
        // For example, "a\r\nb\n" adds "a" and "b". A final newline adds no empty line, but an
        // empty line between two newlines is kept.
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            size_t end = nl == std::string::npos ? text.size() : nl;
            size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
            add(text.substr(start, cut - start));
            start = nl == std::string::npos ? text.size() : nl + 1;
        }
    }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace

void setDatabasesHook(DatabasesHook hook) {
    databasesHook() = std::move(hook);
}

std::string compilerText() {
#if defined(__clang__)
    // On clang, __VERSION__ already names the compiler, so no prefix is added.
    return __VERSION__;
#elif defined(__GNUC__)
    return std::string("GCC ") + __VERSION__;
#else
    return "C++ " + std::to_string(__cplusplus);
#endif
}

ReportFacts gatherFacts() {
    ReportFacts f;
    f.program = programFacts();
    f.machine = machineFacts(kMaxProgramNames);
    f.date = date::dtoc(date::today());
    f.time = date::timeOfDay();
    f.compiler = compilerText();
    // Without a hook, the databases text stays empty and the section has only its heading.
    if (databasesHook()) f.databases = databasesHook()();
    return f;
}

std::vector<std::string> stackLines(const std::vector<callstack::Frame>& stack) {
    std::vector<std::string> lines;
    for (const callstack::Frame& fr : stack) {
        // The list is capped at kMaxFrames entries; deeper frames are dropped.
        if (lines.size() >= callstack::kMaxFrames) break;
        lines.push_back(std::string("Called from: ") + fr.module + " => " + fr.routine + "(" +
                        std::to_string(fr.line) + ")");
    }
    return lines;
}

std::string buildReport(const ErrorInfo& error, const std::vector<callstack::Frame>& stack,
                        const ReportFacts& f) {
    Lines out;
    std::vector<std::string> calls = stackLines(stack);

    out.section("Application");
    out.add("   Path and name: " + f.program.path + " (" + std::to_string(f.program.bits) +
            " bits)");
    out.add("   Size: " + sizeText(f.program.size) + " bytes");
    // A negative running time counts as 0. For example, 3725 seconds prints "1 hours 2 mins 5
    // secs".
    int64_t secs = std::max<int64_t>(f.program.secondsRunning, 0);
    out.add("   Time from start: " + std::to_string(secs / 3600) + " hours " +
            std::to_string(secs / 60 % 60) + " mins " + std::to_string(secs % 60) + " secs ");
    out.add("   Error occurred at: " + f.date + ", " + f.time);
    out.add("   Error description: " + errormessage(error));
    if (!error.args.empty()) {
        out.add("   Args:");
        for (size_t i = 0; i < error.args.size(); ++i) {
            const Value& a = error.args[i];
            // Arguments are numbered from 1 in a width of 4, followed by the value's type letter
            // and its plain text converted from CP874 to UTF-8.
            out.add("     [" + str(static_cast<double>(i + 1), 4) + "] = " + a.typeLetter() +
                    "   " + cp874::toUtf8(numfmt::plain(a)));
        }
    }

    out.section("Stack Calls");
    for (const std::string& line : calls) out.add("   " + line);

    out.section("System");
    const MachineFacts& m = f.machine;
    out.add("   CPU type: " + m.cpuName + " " + std::to_string(m.cpuMhz) + " Mhz");
    // The byte count is divided down to whole megabytes and 1 is added, so 8,589,934,592 bytes
    // prints 8193.
    out.add("   Hardware memory: " + std::to_string(m.memoryBytes / (1024 * 1024) + 1) + " megs");
    out.add("   Free System resources: " + std::to_string(m.freeSystemPercent) + " %");
    out.add("        GDI    resources: " + std::to_string(m.freeGdiPercent) + " %");
    out.add("        User   resources: " + std::to_string(m.freeUserPercent) + " %");
    out.add("   Compiler version: " + f.compiler);
    // The label stays as it is: other tools read this layout. The figures are the kernel's.
    out.add("   Windows version: " + m.osRelease + ", Build " + m.osBuild);
    out.add("   Windows total applications running: " + std::to_string(m.processCount));
    for (size_t i = 0; i < m.processNames.size(); ++i)
        out.add("   " + str(static_cast<double>(i + 1), 3) + " " + m.processNames[i]);
    // When the machine runs more processes than there are names, a trailer line counts the rest;
    // 230 processes with 200 names gives "... 30 more".
    if (static_cast<size_t>(m.processCount) > m.processNames.size())
        out.add("   ... " + std::to_string(m.processCount - m.processNames.size()) + " more");

    // Parameters and locals are not tracked; each level shows its routine alone.
    out.section("Variables in use");
    out.add("   Procedure     Type   Value");
    out.add("   ==========================");
    // This uses the same frame cap as the stack section, so the two lists have the same length.
    for (size_t i = 0; i < stack.size() && i < callstack::kMaxFrames; ++i)
        out.add(std::string("   ") + stack[i].routine);

    out.section("Linked RDDs");
    out.add("   DBFNTX");

    out.section("DataBases in use");
    out.addText(f.databases);

    // The program has no classes of the report's kind: the section stays empty.
    out.section("Classes in use:");

    // Program-wide values are named, not static variables, so the count is 0.
    out.section("Memory Analysis");
    out.add("      0 Static variables");
    out.add("   Dynamic memory consume:");
    out.add("      Actual  Value: " + std::to_string(f.program.residentBytes) + " bytes");
    out.add("      Highest Value: " + std::to_string(f.program.peakResidentBytes) + " bytes");
    out.add("");
    return out.take();
}

std::string formatWorkAreas(const std::vector<AreaFacts>& areas) {
    Lines out;
    for (const AreaFacts& a : areas) {
        // Areas numbered outside 1-255 are skipped entirely.
        if (a.number < 1 || a.number > 255) continue;
        // "=> " marks the current area, and the alias is padded to 15 characters before it is
        // converted to UTF-8.
        out.add(str(a.number, 3) + ": " + (a.current ? "=> " : "   ") +
                cp874::toUtf8(padRight(a.alias, 15)) + std::string(20, ' ') + "RddName: " + a.rdd);
        out.add("     ==============================");
        out.add("     RecNo    RecCount    BOF   EOF");
        Value recNo = Value::number(a.recNo), recCount = Value::number(a.recCount);
        out.add("   " + numfmt::transform(recNo, "9999999") + "     " +
                numfmt::transform(recCount, "9999999") + "    " + flag(a.bof) + "   " +
                flag(a.eof));
        // ARRAYRDD areas print no index block, while the relations block is printed for every
        // area.
        if (a.rdd != "ARRAYRDD") {
            out.add("     Indexes in use " + std::string(23, ' ') + "TagName");
            for (size_t i = 0; i < a.indexes.size() && i < kMaxIndexes; ++i) {
                const IndexFacts& ix = a.indexes[i];
                // "=> " marks the controlling index, and its key is padded to 35 characters so
                // that the tag names line up.
                out.add(std::string(8, ' ') + (ix.controlling ? "=> " : "   ") +
                        cp874::toUtf8(padRight(ix.key, 35)) + cp874::toUtf8(ix.name));
            }
        }
        out.add("     Relations in use");
        for (size_t i = 0; i < a.relations.size() && i < kMaxRelations; ++i) {
            const RelationFacts& r = a.relations[i];
            out.add(std::string(8, ' ') + std::to_string(i + 1) + ": TO " +
                    cp874::toUtf8(r.expression) + " INTO " + cp874::toUtf8(r.alias));
        }
    }
    return out.take();
}

}  // namespace wb::shell
