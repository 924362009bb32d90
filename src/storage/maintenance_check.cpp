#include "storage/maintenance_check.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <unordered_set>

#include "base/cp874.h"
#include "base/error.h"
#include "expr/expr.h"
#include "storage/maintenance_io.h"
#include "storage/ntx.h"
#include "storage/ntx_key.h"

namespace wb::maint {

namespace {

constexpr size_t kExamples = 5;

// A key or field text for a message: UTF-8, control bytes as \xNN, in quotes.
std::string shown(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string clean;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c == 0x7F) {
            clean += "\\x";
            clean += hex[c >> 4];
            clean += hex[c & 15];
        } else {
            clean += static_cast<char>(c);
        }
    }
    return "\"" + cp874::toUtf8(clean) + "\"";
}

// Collects record numbers for one kind of fault: a count and the first few.
struct Examples {
    uint32_t count = 0;
    std::vector<std::string> first;
    void add(std::string what) {
        if (count++ < kExamples) first.push_back(std::move(what));
    }
    std::string list() const {
        std::string s;
        for (const std::string& e : first) s += (s.empty() ? "" : ", ") + e;
        if (count > first.size()) s += ", ...";
        return s;
    }
};

std::string plural(uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A record whose key the first look found wrong: what it was, the key stored for it (when
// there was one) and the words for the report.
struct Finding {
    enum Kind { Missing, Differ, Failed, Twice } kind;
    uint32_t recno;
    std::string stored;
    std::string what;
};

}  // namespace

TableCheck checkTable(dbf::DbfTable& table) {
    TableCheck r;
    r.records = table.recordCount();
    const std::string head = detail::readPrefix(table.path(), dbf::kFileHeaderSize);
    const uint32_t stored = dbf::getU32(head.data() + dbf::kOffCount);
    if (stored < r.records)
        r.notes.push_back(table.path() + ": the header counts " + std::to_string(stored) +
                          " records but the file holds " + std::to_string(r.records) +
                          " (an append was cut short before it stored the count); they are read");
    detail::RecordStream in(table.path(), table.headerLength(), table.recordLength(), r.records);
    Examples bad;
    for (std::string_view rec; in.next(rec);) {
        if (rec[0] == dbf::kDeleted)
            ++r.deleted;
        else if (rec[0] != dbf::kActive)
            bad.add(std::to_string(in.recno()));
    }
    if (bad.count > 0)
        r.problems.push_back(table.path() + ": " + plural(bad.count, "record has", "records have") +
                             " a damaged deletion flag (records " + bad.list() + ")");
    return r;
}

IndexCheck checkIndex(dbf::DbfTable& table, const std::string& indexPath) {
    IndexCheck r;
    NtxIndex ix;
    NtxCheckReport tree;
    try {
        ix.open(indexPath, NtxIndex::Share::Shared, true);
        r.keyExpr = ix.keyExpr();
        tree = ix.check();
    } catch (const Error& e) {
        r.problems.push_back(indexPath + ": cannot be read as an index: " + e.info().description);
        return r;
    }
    const std::string& name = ix.path();
    r.keys = static_cast<uint32_t>(tree.entries.size());
    r.problems = tree.problems;
    if (!ntx::builtFor(ix.header(), table.packStamp())) {
        // Its record numbers are from before the pack, whatever else agrees by chance.
        r.stale = true;
        r.problems.push_back(name +
                             ": made before the table was last packed; stations will not use "
                             "it until it is rebuilt");
    }

    // The tree is one state of the index; the count is read after it, so no key of that
    // state can lie past it (records are never taken away while others have the table).
    const uint32_t count = table.recordCount();
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> entryOf(static_cast<size_t>(count) + 1, kNone);
    std::vector<uint8_t> times(static_cast<size_t>(count) + 1, 0);
    Examples past;
    // The keys stored for a record found more than once: a station changing the record's key
    // holds both for a moment (the new key goes in before the old one comes out).
    std::map<uint32_t, std::vector<std::string>> keysOfTwice;
    for (size_t i = 0; i < tree.entries.size(); ++i) {
        const uint32_t rec = tree.entries[i].recno;
        if (rec == 0 || rec > count) {
            past.add(std::to_string(rec));
            continue;
        }
        if (times[rec] < 255) ++times[rec];
        if (times[rec] == 2) keysOfTwice[rec].push_back(tree.entries[entryOf[rec]].key);
        if (times[rec] >= 2) keysOfTwice[rec].push_back(tree.entries[i].key);
        if (entryOf[rec] == kNone) entryOf[rec] = static_cast<uint32_t>(i);
    }

    // Recompute every record's key and compare it with the one stored for it.
    detail::RecordFields fields(table.fields());
    expr::Context ctx;
    ctx.fields = &fields;
    expr::Compiled program;
    try {
        program = expr::compile(r.keyExpr);
    } catch (const Error& e) {
        r.problems.push_back(name + ": the key expression " + shown(r.keyExpr) +
                             " does not compile: " + e.info().description);
    }
    // The key of a record, or the reason it cannot be made.
    auto keyOf = [&](std::string_view rec, uint32_t n, std::string& key) -> std::string {
        fields.set(rec, n);
        try {
            key = ntx::keyBytes(expr::eval(program, ctx), ix.keyLen(), ix.keyDec());
            return {};
        } catch (const Error& e) {
            return e.info().description;
        }
    };
    std::unordered_set<std::string> keySet;
    if (ix.unique())
        for (const NtxEntry& e : tree.entries) keySet.insert(e.key);
    const bool filtered = !ix.forExpr().empty();
    std::vector<Finding> findings;
    detail::RecordStream in(table.path(), table.headerLength(), table.recordLength(), count);
    for (std::string_view rec; in.next(rec);) {
        const uint32_t n = in.recno();
        std::string key;
        bool haveKey = false;
        if (program) {
            std::string why = keyOf(rec, n, key);
            if (!why.empty()) {
                findings.push_back({Finding::Failed, n, {}, std::to_string(n) + " (" + why + ")"});
                continue;
            }
            haveKey = true;
        }
        if (entryOf[n] == kNone) {
            // A unique index keeps one record per key; a conditional one only some.
            bool expected = !filtered && !(ix.unique() && haveKey && keySet.count(key));
            if (expected) findings.push_back({Finding::Missing, n, {}, std::to_string(n)});
            continue;
        }
        const std::string& stored = tree.entries[entryOf[n]].key;
        if (haveKey && key != stored)
            findings.push_back({Finding::Differ, n, stored,
                                "record " + std::to_string(n) + ": stored " + shown(stored) +
                                    ", from the record " + shown(key)});
    }

    for (const auto& [rec, keys] : keysOfTwice)
        findings.push_back({Finding::Twice, rec, {}, std::to_string(rec)});

    // Other stations may have written between the copy of the tree and the reading of a
    // record, or be half-way through a write (the index changed, the record not yet).
    // A finding counts only when it is still there after a few pauses: the index then
    // holds the record's present key and not the one first seen.
    if (!findings.empty()) {
        auto agrees = [&](const Finding& f) {
            NtxIndex::Lock g(ix, NtxIndex::Lock::Read);
            std::string_view rec = in.at(f.recno);
            std::string key;
            if (rec.empty() || !keyOf(rec, f.recno, key).empty()) return false;
            bool present =
                filtered || (ix.unique() ? ix.seek(key) && ix.key() == key : ix.find(key, f.recno));
            if (f.kind == Finding::Twice) {
                // Transient only when the record's present key is there once and every other
                // key first seen for it is gone.
                const std::vector<std::string>& keys = keysOfTwice[f.recno];
                if (std::count(keys.begin(), keys.end(), key) > 1) return false;
                for (const std::string& k : keys)
                    if (k != key && ix.find(k, f.recno)) return false;
                return present;
            }
            bool oldGone = f.stored.empty() || f.stored == key || !ix.find(f.stored, f.recno);
            return present && oldGone;
        };
        const size_t first = findings.size();
        for (int pauseMs : {0, 100, 300, 1000}) {
            if (findings.empty()) break;
            if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            std::erase_if(findings, agrees);
        }
        if (findings.size() < first)
            r.notes.push_back(
                name + ": busy: " +
                plural(static_cast<uint32_t>(first - findings.size()), "finding", "findings") +
                " vanished on a second look (other stations were writing)");
    }
    Examples missing, differ, failed, twice;
    for (Finding& f : findings)
        (f.kind == Finding::Missing  ? missing
         : f.kind == Finding::Differ ? differ
         : f.kind == Finding::Twice  ? twice
                                     : failed)
            .add(std::move(f.what));

    if (failed.count > 0)
        r.problems.push_back(name + ": the key expression " + shown(r.keyExpr) + " fails on " +
                             plural(failed.count, "record", "records") + ": " + failed.list());
    if (missing.count > 0)
        r.problems.push_back(name + ": " + plural(missing.count, "record is", "records are") +
                             " missing from the index (records " + missing.list() + ")");
    if (twice.count > 0)
        r.problems.push_back(name + ": " + plural(twice.count, "record is", "records are") +
                             " in the index more than once (records " + twice.list() + ")");
    if (past.count > 0)
        r.problems.push_back(name + ": " + plural(past.count, "key points", "keys point") +
                             " to records the table does not have (the table has " +
                             std::to_string(count) + "; records " + past.list() + ")");
    if (differ.count > 0)
        r.problems.push_back(name + ": " + plural(differ.count, "key differs", "keys differ") +
                             " from the key of its record (" + differ.list() + ")");
    const bool outOfStep = missing.count + twice.count + past.count + differ.count > 0;
    r.stale = r.stale || outOfStep;
    if (outOfStep)
        r.problems.push_back(name + ": the index is out of step with the table " + table.path() +
                             " (a stale index, " + std::to_string(r.keys) + " keys for " +
                             std::to_string(count) + " records); rebuilding it repairs this");
    table.blank();
    return r;
}

}  // namespace wb::maint
