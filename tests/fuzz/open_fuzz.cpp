// libFuzzer target: arbitrary bytes as a table file and as an index file, through every
// path that reads them (open, record reads and field conversions, the table check, index
// open, cursor walks both ways, seeks, the tree check, and the index check that evaluates
// the key expression stored in the index against the table). Any crash, hang, sanitizer
// report or exception other than wb::Error is a finding.
//
// The input is split in two: the first two bytes give the length of the table part, the
// rest is the index. Build with clang (a separate build folder, CXX=clang++, and
// CMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined so the libraries are
// instrumented too) and run: tests/open_fuzz -max_total_time=60 CORPUS_DIR
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/error.h"
#include "storage/dbf.h"
#include "storage/maintenance_check.h"
#include "storage/ntx.h"

namespace {

std::string scratch(const char* ext) {
    return "/tmp/wb_fuzz_" + std::to_string(::getpid()) + ext;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void readTable(wb::dbf::DbfTable& t) {
    const uint32_t n = t.recordCount();
    for (uint32_t r = 1; r <= n && r <= 2000; ++r) {
        t.read(r);
        (void)t.deleted();
        for (int i = 0; i < t.fieldCount(); ++i) {
            (void)t.get(i);
            (void)t.raw(i);
        }
    }
    wb::maint::checkTable(t);
}

void readIndex(const std::string& path) {
    wb::NtxIndex ix;
    ix.open(path, wb::NtxIndex::Share::Shared, true);
    {
        wb::NtxIndex::Lock hold(ix, wb::NtxIndex::Lock::Read);
        long steps = 0;
        for (ix.top(); !ix.eof() && steps < 20000; ix.skip(1)) ++steps;
        ix.bottom();
        for (int i = 0; i < 50 && !ix.bof(); ++i) ix.skip(-1);
        ix.seek("A");
        ix.seek(std::string(300, '\xFF'), true);
        ix.find(std::string(static_cast<size_t>(ix.keyLen()), ' '), 1);
    }
    ix.check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t split = (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % (size - 1);
    const uint8_t* body = data + 2;
    const size_t rest = size - 2;
    if (split > rest) split = rest;
    const std::string table = scratch(".DBF"), index = scratch(".NTX");
    put(table, body, split);
    put(index, body + split, rest - split);

    wb::dbf::DbfTable t;
    bool tableOpen = false;
    try {
        tableOpen = t.open(table, wb::dbf::OpenMode::Shared, wb::dbf::Access::ReadOnly) ==
                    wb::dbf::OpenStatus::Ok;
        if (tableOpen) readTable(t);
    } catch (const wb::Error&) {
    }
    try {
        readIndex(index);
    } catch (const wb::Error&) {
    }
    if (tableOpen) {
        try {
            wb::maint::checkIndex(t, index);
        } catch (const wb::Error&) {
        }
    }
    return 0;
}
