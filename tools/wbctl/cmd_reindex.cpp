// wbctl reindex DIR [--pack]
//
// Rebuilds every index file of the installation in DIR from its table, with the keys of
// the catalogue, in the catalogue's order (LOGGER only when its table exists). Each table
// is opened exclusively for its rebuild; a table that another station has open is reported
// and skipped, as is a missing one. With --pack, records marked deleted are removed for good
// first. Every file is written beside its final name and moved into place when complete.
// Exit 0 when every index was rebuilt, 1 when a table was skipped or failed, 2 for bad usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/error.h"
#include "commands.h"
#include "installation.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/maintenance.h"

namespace wbctl {

namespace cat = wb::catalogue;
using wb::dbf::DbfTable;
using wb::dbf::OpenMode;
using wb::dbf::OpenStatus;

int cmdReindex(int argc, char** argv) {
    std::string dir;
    bool packFirst = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pack") == 0)
            packFirst = true;
        else if (dir.empty() && argv[i][0] != '-')
            dir = argv[i];
        else
            dir.clear(), i = argc;
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: wbctl reindex DIR [--pack]\n");
        return 2;
    }
    std::string why;
    auto inst = readInstallation(dir, why);
    if (!inst) {
        std::fprintf(stderr, "wbctl reindex: %s\n", why.c_str());
        return 1;
    }
    int skipped = 0, rebuilt = 0;
    for (const cat::TableDef& def : cat::tables()) {
        if (def.kind == cat::Kind::Work) continue;
        const std::string path = tablePath(*inst, def);
        DbfTable t;
        OpenStatus st;
        try {
            st = t.open(path, OpenMode::Exclusive);
        } catch (const wb::Error& e) {
            std::printf("FAULT %s: cannot be opened: %s\n", path.c_str(), e.what());
            ++skipped;
            continue;
        }
        if (st == OpenStatus::NotFound) {
            if (def.optional) continue;
            std::printf("FAULT %s: the table file is missing\n", path.c_str());
            ++skipped;
            continue;
        }
        if (st == OpenStatus::Busy) {
            std::printf("BUSY  %s: in use at another station, skipped\n", path.c_str());
            ++skipped;
            continue;
        }
        try {
            if (packFirst) {
                wb::maint::PackResult p = wb::maint::pack(t);
                std::printf("ok    %s: packed, %u records kept, %u removed\n", path.c_str(), p.kept,
                            p.removed);
            }
            for (const cat::IndexDef& ix : def.indexes) {
                const std::string ipath = indexPath(*inst, def, ix);
                wb::maint::IndexBuild b = wb::maint::buildIndex(t, ipath, ix.key);
                std::printf("ok    %s: rebuilt, %u keys on \"%s\"\n", ipath.c_str(), b.keys,
                            std::string(ix.key).c_str());
                ++rebuilt;
            }
        } catch (const wb::Error& e) {
            std::printf("FAULT %s: %s\n", path.c_str(), e.what());
            ++skipped;
        }
    }
    if (skipped == 0) {
        std::printf("all %d index files rebuilt\n", rebuilt);
        return 0;
    }
    std::printf("%d index files rebuilt; %d tables skipped or failed\n", rebuilt, skipped);
    return 1;
}

}  // namespace wbctl
