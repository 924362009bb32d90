// The "DataBases in use" section of the error report.
#include "base/cp874.h"
#include "base/numfmt.h"
#include "storage/workspace.h"

namespace wb {

namespace {

// The report lists at most 15 indexes and 8 relations per area; any beyond that are left out.
constexpr int kMaxIndexes = 15;
constexpr size_t kMaxRelations = 8;

// Pads short strings with spaces and never truncates, so a longer alias pushes the rest of its
// line to the right.
std::string padRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string flag(bool b) {
    return b ? ".T." : ".F.";
}

// Formats a count through the "9999999" picture, giving a field seven characters wide.
std::string picture7(uint32_t n) {
    return numfmt::transform(Value::number(static_cast<double>(n)), "9999999");
}

}  // namespace

std::string Workspace::describe() {
    std::string out;
    auto line = [&out](const std::string& s) {
        out += s;
        out += "\r\n";
    };
    // Only areas that hold a table produce lines; the selected area is marked "=>", as is the
    // controlling index further down.
    for (int n = 1; n <= kMaxAreas; ++n) {
        WorkArea* a = area(n);
        if (!a) continue;
        // The alias is padded in its stored bytes before conversion, so the 15 columns count
        // bytes, not UTF-8 characters.
        line(numfmt::str(n, 3, 0) + ": " + (n == selected_ ? "=> " : "   ") +
             cp874::toUtf8(padRight(a->alias(), 15)) + std::string(20, ' ') + "RddName: DBFNTX");
        line("     ==============================");
        line("     RecNo    RecCount    BOF   EOF");
        uint32_t count = 0;
        try {
            count = a->recCount();
        } catch (...) {
            // A table that cannot say its count while an error is being reported shows 0.
        }
        line("   " + picture7(a->recno()) + "     " + picture7(count) + "    " + flag(a->bof()) +
             "   " + flag(a->eof()));
        line("     Indexes in use " + std::string(23, ' ') + "TagName");
        for (int i = 1; i <= a->indexCount() && i <= kMaxIndexes; ++i)
            line(std::string(8, ' ') + (i == a->order() ? "=> " : "   ") +
                 cp874::toUtf8(padRight(a->indexKey(i), 35)) + cp874::toUtf8(a->indexName(i)));
        line("     Relations in use");
        const auto& rel = a->relations();
        for (size_t i = 0; i < rel.size() && i < kMaxRelations; ++i) {
            // A relation whose child area is free prints an empty alias after INTO.
            const WorkArea* child = area(rel[i].child);
            line(std::string(8, ' ') + std::to_string(i + 1) + ": TO " +
                 cp874::toUtf8(rel[i].expression) + " INTO " +
                 cp874::toUtf8(child ? child->alias() : std::string()));
        }
    }
    return out;
}

}  // namespace wb
