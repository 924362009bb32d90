/*
 * Checks a data folder after a soak run. `audit` reads the four WDATA tables (checking seals),
 * MONEY3, MONEY4 and STOCK1 into maps keyed by document number. Along the way it collects faults,
 * leftovers from cut-off saves, and gaps in the running numbers. It then replays each journal and
 * reports saved numbers absent from their table, and weighed-out tickets without status "2".
 * `documentsOf` is a separate lookup: given a text naming a stored and a computed total, it lists
 * the records whose amount equals their difference.
 */
#include "audit.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/value.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/seal.h"

namespace soak {

namespace {

using wb::dbf::DbfTable;

// Only trailing spaces go, so a number with leading blanks keys differently from one without.
std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct Doc {
    uint32_t recno;
    std::string stat;
    bool deleted;
    bool sealOk;
};

// The weighing facts a ticket's seal covers, in the order it sums them.
const char* const kSealed[] = {"STAT", "TRUCK",  "TICKET", "DAYIN", "TMIN",
                               "WIN",  "DAYOUT", "TMOUT",  "WOUT"};

// Any sealed field missing from the table fails the check outright. N fields are re-formatted to
// their declared width and decimals before the byte sum, so the sum sees the stored text form. The
// checksum must equal DATA1 and the derived key DATA3, both compared exactly as doubles.
bool sealVerifies(const DbfTable& t) {
    double sum = 0;
    for (const char* name : kSealed) {
        const int i = t.fieldIndex(name);
        if (i < 0) return false;
        const wb::dbf::Field& f = t.fields()[static_cast<size_t>(i)];
        wb::Value v = t.get(i);
        if (f.type == 'N') v = wb::Value::number(v.num(), f.width, f.decimals);
        sum += wb::chkbyte(v, std::string(1, f.type));
    }
    const double chksum = std::fmod(sum, wb::Seal::kSumModulus);
    const double data2 = t.get(t.fieldIndex("DATA2")).num();
    const double key = chksum + std::fmod(data2, wb::Seal::kKeyModulus) + wb::Seal::kKeyOffset;
    return chksum == t.get(t.fieldIndex("DATA1")).num() &&
           key == t.get(t.fieldIndex("DATA3")).num();
}

// Reads a numbered table: its documents by number; duplicates and gaps go to the result.
std::map<std::string, Doc> readNumbered(const std::string& dataDir, const std::string& table,
                                        bool sealed, AuditResult& r) {
    std::map<std::string, Doc> docs;
    std::optional<std::string> path = wb::fsname::findFile(dataDir, table + ".DBF");
    if (!path) {
        r.faults.push_back(table + ": the table is missing");
        return docs;
    }
    DbfTable t;
    if (t.open(*path, wb::dbf::OpenMode::Shared, wb::dbf::Access::ReadOnly) !=
        wb::dbf::OpenStatus::Ok) {
        r.faults.push_back(table + ": the table cannot be opened");
        return docs;
    }
    const int ticket = t.fieldIndex("TICKET"), stat = t.fieldIndex("STAT");
    long highest = 0;
    std::set<long> numbers;
    const uint32_t n = t.recordCount();
    // Records are numbered from 1 through recordCount inclusive, and every record read counts
    // toward `documents`, deleted ones too.
    for (uint32_t rec = 1; rec <= n; ++rec) {
        t.read(rec);
        ++r.documents;
        const std::string no = trimRight(std::string(t.raw(ticket)));
        Doc d{rec, stat >= 0 ? trimRight(std::string(t.raw(stat))) : "", t.deleted(), true};
        // A record without a number stays out of the map and out of the gap count.
        if (no.empty()) {
            // Appended and then cut off before its number was written.
            r.leftovers.push_back(table + " record " + std::to_string(rec) +
                                  ": a record without a number, left by a save cut off");
            continue;
        }
        // Such a record is still entered in the map below, so a journal line naming it is not
        // reported as absent.
        if (sealed && d.stat.empty()) {
            // Numbered, then cut off before the weighing was written: never sealed.
            r.leftovers.push_back(table + " " + no + " (record " + std::to_string(rec) +
                                  "): numbered but never written, left by a save cut off");
        } else if (sealed && !sealVerifies(t)) {
            d.sealOk = false;
            r.faults.push_back(table + " " + no + " (record " + std::to_string(rec) +
                               "): its seal does not verify");
        }
        // On a duplicate, emplace keeps the first record, and the fault names both record numbers.
        auto [it, fresh] = docs.emplace(no, d);
        if (!fresh)
            r.faults.push_back(table + " " + no + ": the number is used by records " +
                               std::to_string(it->second.recno) + " and " + std::to_string(rec));
        // The running number is the digits at the end of the document number.
        size_t digits = no.find_last_not_of("0123456789");
        digits = digits == std::string::npos ? 0 : digits + 1;
        if (digits < no.size()) {
            const long v = std::strtol(no.c_str() + digits, nullptr, 10);
            numbers.insert(v);
            if (v > highest) highest = v;
        }
    }
    // This assumes numbers run from 1 with no repeats counted: {1, 2, 5} gives highest 5 minus 3
    // distinct numbers, so 2 missing.
    const long missing = highest - static_cast<long>(numbers.size());
    if (missing > 0) {
        r.gaps += missing;
        r.gapNotes.push_back(table + ": " + std::to_string(missing) + " number(s) missing below " +
                             std::to_string(highest));
    }
    return docs;
}

double after(const std::string& line, const std::string& word) {
    const size_t at = line.find(word);
    return at == std::string::npos ? 0 : std::strtod(line.c_str() + at + word.size(), nullptr);
}

}  // namespace

std::vector<std::string> documentsOf(const std::string& dataDir, const std::string& difference) {
    const double gap =
        std::fabs(after(difference, "stored ") - after(difference, "from the documents "));
    std::vector<std::string> found;
    // A difference under half a cent names no document.
    if (gap < 0.005) return found;
    const std::pair<const char*, std::vector<const char*>> where[] = {
        {"WDATA1", {"QTY", "DRCR", "CLEAR"}},
        {"WDATA2", {"QTY", "DRCR", "CLEAR"}},
        {"WDATA3", {"QTY", "DRCR", "CLEAR"}},
        {"WDATA4", {"QTY", "DRCR", "CLEAR"}},
        {"MONEY3", {"AMOUNT"}},
        {"MONEY4", {"AMOUNT"}},
        {"DETAIL3", {"QTY"}}};
    for (const auto& [table, fields] : where) {
        std::optional<std::string> path =
            wb::fsname::findFile(dataDir, std::string(table) + ".DBF");
        DbfTable t;
        // Missing or unopenable tables are skipped silently, unlike in readNumbered.
        if (!path || t.open(*path, wb::dbf::OpenMode::Shared, wb::dbf::Access::ReadOnly) !=
                         wb::dbf::OpenStatus::Ok)
            continue;
        const int no = t.fieldIndex(std::string(table) == "DETAIL3" ? "DOC_NO" : "TICKET");
        const uint32_t n = t.recordCount();
        for (uint32_t rec = 1; rec <= n; ++rec) {
            t.read(rec);
            for (const char* f : fields) {
                const int i = t.fieldIndex(f);
                // Signs are ignored on both sides, so a credit of -2.5 matches a gap of 2.5. The
                // break keeps each record to one entry, naming the first listed field that
                // matches.
                if (i >= 0 && std::fabs(std::fabs(t.get(i).num()) - gap) < 0.005) {
                    found.push_back(std::string(table) + " " +
                                    (no >= 0 ? trimRight(std::string(t.raw(no))) : "") +
                                    " (record " + std::to_string(rec) + ", " + f + ")");
                    break;
                }
            }
        }
    }
    return found;
}

AuditResult audit(const std::string& dataDir, const std::vector<std::string>& journals) {
    AuditResult r;
    std::map<std::string, std::map<std::string, Doc>> tables;
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "WDATA" + std::to_string(k);
        tables[name] = readNumbered(dataDir, name, true, r);
    }
    for (const char* name : {"MONEY3", "MONEY4", "STOCK1"})
        tables[name] = readNumbered(dataDir, name, false, r);

    // A journal that cannot be opened yields no lines and no report.
    for (const std::string& j : journals) {
        std::ifstream in(j);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string what, table, no;
            int kind = 0, step = 0;
            words >> what;
            // The step is read only for W lines; M and P lines keep step 0, so the status check
            // never applies to them.
            if (what == "W") {
                words >> kind >> no >> step;
                table = "WDATA" + std::to_string(kind);
            } else if (what == "M") {
                words >> kind >> no;
                table = "MONEY" + std::to_string(kind);
            } else if (what == "P") {
                words >> no;
                table = "STOCK1";
            } else {
                continue;  // marks and recalls change no number
            }
            ++r.journalled;
            // operator[] adds an empty table for an unexpected kind such as "W 7", so its lines
            // are reported as not in the table.
            const auto& docs = tables[table];
            auto it = docs.find(no);
            if (it == docs.end()) {
                r.faults.push_back(table + " " + no + ": saved (" + j + ") but not in the table");
            } else if (step == 2 && it->second.stat != "2" && !it->second.deleted) {
                r.faults.push_back(table + " " + no + ": weighed out (" + j +
                                   ") but its status is \"" + it->second.stat + "\"");
            }
        }
    }
    return r;
}

}  // namespace soak
