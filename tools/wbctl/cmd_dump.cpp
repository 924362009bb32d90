// wbctl dump TABLE.dbf [--index INDEX.ntx]
//
// Prints the records of a table, in physical order or in the order of the given index, one
// per line as UTF-8: the record number, a tab, "*" for a record marked deleted or a blank,
// then the fields separated by tabs. Texts lose their trailing blanks, numbers their leading
// ones; dates are dd/mm/yyyy (empty for the empty date), logicals T or F. Control bytes
// inside a text are shown as \xNN so that a record stays on one line. The files are opened
// shared and read-only; the index is read a batch at a time, so other stations keep saving
// while the output waits. Exit 1 when a file cannot be read (the message on stderr), 2 for
// bad usage.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "commands.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/ntx.h"

namespace wbctl {

namespace {

using wb::dbf::DbfTable;

constexpr size_t kBatch = 256;  // index entries read under one lock

std::string cell(const DbfTable& t, int i) {
    const wb::dbf::Field& f = t.fields()[static_cast<size_t>(i)];
    std::string_view raw = t.raw(i);
    std::string s;
    switch (f.type) {
        case 'D': {
            int32_t d = t.get(i).day();
            return d == wb::date::kEmpty ? std::string() : wb::date::dtoc(d);
        }
        case 'L':
            return t.get(i).truth() ? "T" : "F";
        default:
            break;
    }
    size_t b = f.type == 'C' ? 0 : raw.find_first_not_of(' ');
    size_t e = raw.find_last_not_of(' ');
    if (b == std::string_view::npos || e == std::string_view::npos) return {};
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : raw.substr(b, e - b + 1)) {
        if (c < 0x20 || c == 0x7F) {
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    return wb::cp874::toUtf8(s);
}

void line(DbfTable& t, uint32_t recno) {
    t.read(recno);
    std::string out = std::to_string(recno) + "\t" + (t.deleted() ? "*" : " ");
    for (int i = 0; i < t.fieldCount(); ++i) out += "\t" + cell(t, i);
    out += "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int cmdDump(int argc, char** argv) {
    std::string table, index;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--index") == 0 && i + 1 < argc && index.empty())
            index = argv[++i];
        else if (table.empty() && argv[i][0] != '-')
            table = argv[i];
        else
            table.clear(), i = argc;
    }
    if (table.empty()) {
        std::fprintf(stderr, "usage: wbctl dump TABLE.dbf [--index INDEX.ntx]\n");
        return 2;
    }
    try {
        DbfTable t;
        switch (t.open(table, wb::dbf::OpenMode::Shared, wb::dbf::Access::ReadOnly)) {
            case wb::dbf::OpenStatus::Ok:
                break;
            case wb::dbf::OpenStatus::NotFound:
                std::fprintf(stderr, "wbctl dump: no such table %s\n", table.c_str());
                return 1;
            case wb::dbf::OpenStatus::Busy:
                std::fprintf(stderr, "wbctl dump: %s is held exclusively by another station\n",
                             table.c_str());
                return 1;
        }
        if (index.empty()) {
            const uint32_t n = t.recordCount();
            for (uint32_t r = 1; r <= n; ++r) line(t, r);
        } else {
            auto found = wb::fsname::resolve(index);
            if (!found) {
                std::fprintf(stderr, "wbctl dump: no such index %s\n", index.c_str());
                return 1;
            }
            wb::NtxIndex ix;
            ix.open(*found, wb::NtxIndex::Share::Shared, true);
            if (!wb::ntx::builtFor(ix.header(), t.packStamp())) {
                std::fprintf(stderr,
                             "wbctl dump: %s was made before the table was last packed; rebuild "
                             "it (wbctl reindex)\n",
                             found->c_str());
                return 1;
            }
            // The index lock is held for one batch at a time and never while printing: a
            // reader of the output that pauses must not hold up the stations' saves. The
            // cursor finds its place again by key and record number under the next lock.
            std::vector<uint32_t> batch;
            bool first = true;
            do {
                batch.clear();
                {
                    wb::NtxIndex::Lock hold(ix, wb::NtxIndex::Lock::Read);
                    if (first)
                        ix.top();
                    else
                        ix.skip(1);
                    first = false;
                    while (!ix.eof()) {
                        batch.push_back(ix.recno());
                        if (batch.size() == kBatch) break;
                        ix.skip(1);
                    }
                }
                for (uint32_t r : batch) line(t, r);
            } while (!ix.eof());
        }
    } catch (const wb::Error& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "wbctl dump: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace wbctl
