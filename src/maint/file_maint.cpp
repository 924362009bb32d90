/*
 * Carries out the index rebuild, backup, purge by date and restore over the catalogue's tables.
 * Each job loops over tables and calls a per-table step that closes every open table, opens what
 * it needs through access_ (exclusive where it writes), and returns an Outcome the job adds to its
 * JobReport. Files are found by name whatever their case through fileIn, in the folder dirOf
 * picks. The set packed_ is shared between fgindex2, which empties it, and findex, which packs a
 * table only the first time it meets its name.
 */
#include "maint/file_maint.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "maint/maint_tables.h"
#include "storage/fsname.h"
#include "storage/maintenance.h"
#include "storage/maintenance_io.h"

namespace wb::maint {

namespace cat = catalogue;

namespace {

// The wait passed to every net_use call here.
constexpr int kExclusiveSeconds = 5;
constexpr int kToneHz = 800;

// An absent or non-text entry gives an empty string with no slash; otherwise the trimmed, portable
// path always ends in '/'.
std::string folder(const Registry& values, std::string_view name) {
    const Value* v = values.find(name);
    std::string s = v && v->isText() ? fsname::portable(std::string(trimBlanks(v->str()))) : "";
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// Unknown names raise EG_ARG, so callers never get a null definition.
const cat::TableDef& def(std::string_view name) {
    const cat::TableDef* t = cat::findTable(name);
    if (!t) raise(EG_ARG, "MAINT", 0, "no table " + std::string(name));
    return *t;
}

// The existing file in dir whatever its case, or where a new one goes (upper case).
std::string fileIn(const std::string& dir, std::string_view name) {
    if (auto found = fsname::findFile(dir, name)) return *found;
    return fsname::join(dir, fsname::upper(name));
}

std::string withDbf(std::string_view name) {
    return std::string(name) + ".DBF";
}

// Whether any record is marked deleted: a pack with nothing to remove would still write the
// whole table once beside it.
bool hasDeleted(dbf::DbfTable& table) {
    // Reads the file itself record by record rather than through the table, stopping at the first
    // record whose flag byte is the deleted mark.
    detail::RecordStream in(table.path(), table.headerLength(), table.recordLength(),
                            table.recordCount());
    for (std::string_view rec; in.next(rec);)
        if (rec[0] == dbf::kDeleted) return true;
    return false;
}

}  // namespace

Folders foldersFrom(const Registry& values) {
    return {folder(values, "CDRV1"), folder(values, "CDRV2"), folder(values, "CDRV3")};
}

// D, then two-digit year, month and day: month 3, day 9 of a year ending in 07 gives D070309.
std::string deletionCopyName(int32_t day) {
    int y = 0, m = 0, d = 0;
    date::toYmd(day, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "D%02d%02d%02d", y % 100, m, d);
    return buf;
}

FileMaint::FileMaint(TableAccess& access, Prompt& prompt, Folders folders)
    : access_(access), prompt_(prompt), folders_(std::move(folders)) {}

bool FileMaint::exists(const std::string& dir, std::string_view file) const {
    return fsname::findFile(dir, file).has_value();
}

// Code tables live in the codes folder; every other kind in the transactions folder.
std::string FileMaint::dirOf(const cat::TableDef& t) const {
    return t.dir == cat::Dir::Codes ? folders_.codes : folders_.transactions;
}

std::string FileMaint::tablePath(const cat::TableDef& t) const {
    return fileIn(dirOf(t), withDbf(t.file));
}

// ---------------------------------------------------------------- rebuild

Outcome FileMaint::findex(const cat::TableDef& t, const cat::IndexDef& ix) {
    // Missing when the file is absent, InUse when it cannot be held exclusively, Failed on an
    // Error from the pack or the build, otherwise Done; the tone sounds in every case.
    access_.close_all();
    const std::string name(t.file);
    prompt_.progress("แฟ้ม " + name);
    Outcome out = Outcome::Done;
    if (!exists(dirOf(t), withDbf(t.file))) {
        prompt_.alert(kNotFound + name, kRebuildAlertTitle);
        out = Outcome::Missing;
    } else if (!access_.net_use(tablePath(t), true, kExclusiveSeconds, name)) {
        prompt_.alert(name + kInUse, kRebuildAlertTitle);
        out = Outcome::InUse;
    } else {
        try {
            dbf::DbfTable& table = access_.workspace().current()->table();
            // Packed once per rebuild: a later pack would leave the index files already
            // written for the table pointing at the old record numbers.
            if (packed_.insert(std::string(t.name)).second && hasDeleted(table)) pack(table);
            buildIndex(table, fileIn(dirOf(t), std::string(ix.file) + ".NTX"),
                       fsname::upper(ix.key));
        } catch (const Error& e) {
            prompt_.alert(name + ": " + e.what(), kRebuildAlertTitle);
            out = Outcome::Failed;
        }
        access_.close_all();
    }
    prompt_.tone(kToneHz, 1);
    return out;
}

// groups is indexed by rebuildGroupOf; a negative or unselected group is skipped, and an optional
// table whose file is absent is skipped without an outcome. Emptying packed_ lets each run pack
// each table again. Every index is its own findex call, which reopens the table.
JobReport FileMaint::fgindex2(const std::array<bool, 4>& groups) {
    JobReport r;
    packed_.clear();
    for (const cat::TableDef& t : cat::tables()) {
        const int g = rebuildGroupOf(t);
        if (g < 0 || !groups[static_cast<size_t>(g)]) continue;
        if (t.optional && !exists(dirOf(t), withDbf(t.file))) continue;
        for (const cat::IndexDef& ix : t.indexes) r.add(findex(t, ix));
    }
    access_.close_all();
    prompt_.progress("");
    return r;
}

// ---------------------------------------------------------------- backup

Outcome FileMaint::backloop(const std::string& source, const std::string& target,
                            std::string_view dateField, DateRange range, const std::string& title) {
    // After every table is closed, a missing source gives Missing before anything else; the target
    // name from fileIn keeps an existing file's case, so that file is overwritten rather than
    // joined by a second one.
    access_.close_all();
    namespace fs = std::filesystem;
    const fs::path src(source), dst(target);
    const std::string srcDir = src.parent_path().string(), dstDir = dst.parent_path().string();
    if (!exists(srcDir, src.filename().string())) {
        prompt_.alert(std::string(kNotFound) + " " + source, title);
        return Outcome::Missing;
    }
    const std::string from = fileIn(srcDir, src.filename().string());
    const std::string to = fileIn(dstDir, dst.filename().string());
    if (exists(dstDir, dst.filename().string())) {
        prompt_.sound(8);
        if (!prompt_.noYes("เขียนทับแฟ้ม " + target + " ?", title)) return Outcome::Declined;
    }
    try {
        // With no date field the file is copied whole without being opened as a table; otherwise
        // the source is opened shared and copyRecords gets the field and both ends of the range.
        if (dateField.empty()) {
            copyFile(from, to);
            return Outcome::Done;
        }
        if (!access_.net_use(from, false, kExclusiveSeconds, "SOURCE")) {
            prompt_.alert("ไม่สามารถเปิดแฟ้ม " + source + " ได้", title);
            return Outcome::InUse;
        }
        copyRecords(access_.workspace().current()->table(), to, dateField, range.from, range.until);
        access_.close_all();
        return Outcome::Done;
    } catch (const Error& e) {
        access_.close_all();
        prompt_.alert(std::string(e.what()), title);
        return Outcome::Failed;
    }
}

Outcome FileMaint::copyWhole(const std::string& fromDir, const std::string& toDir,
                             std::string_view name, const std::string& title) {
    const std::string file = withDbf(name);
    const std::string from = fileIn(fromDir, file);
    // The empty date field makes backloop copy the file whole; the range is unused.
    return backloop(from, fileIn(toDir, file), "", {}, title);
}

JobReport FileMaint::fgbackup(int kind, DateRange range, const std::string& base) {
    JobReport r;
    access_.close_all();
    // kind 1 copies each transaction table by date into base plus its suffix in the backup folder,
    // then the balance tables whole; any other kind copies the code tables whole.
    if (kind == 1) {
        for (const TransactionTable& t : transactionTables()) {
            prompt_.progress(std::string(t.backupText));
            r.add(backloop(tablePath(def(t.name)),
                           fileIn(folders_.backup, withDbf(base + t.suffix)), t.dateField, range,
                           kCopyTitle));
            prompt_.progress("");
        }
        for (const WholeTable& t : balanceTables()) {
            prompt_.progress(std::string(t.text));
            r.add(copyWhole(folders_.transactions, folders_.backup, def(t.name).file, kCopyTitle));
            prompt_.progress("");
        }
    } else {
        for (const WholeTable& t : codeTables()) {
            prompt_.progress(std::string(t.text));
            r.add(copyWhole(folders_.codes, folders_.backup, def(t.name).file, kCopyTitle));
            prompt_.progress("");
        }
    }
    return r;
}

// ---------------------------------------------------------------- deletion

bool FileMaint::confirmDeletion() {
    access_.close_all();
    prompt_.sound(8);
    return prompt_.noYes(kDeleteAsk, kDeleteAskTitle);
}

bool FileMaint::keepCopy(const std::string& base) {
    // Asked with yesNo, unlike the other questions here, which use noYes.
    return prompt_.yesNo(kKeepCopyAsk + base + " ?", kDeleteAskTitle);
}

Outcome FileMaint::deleteRange(size_t tableIndex, DateRange range) {
    const TransactionTable& tt = transactionTables()[tableIndex];
    const cat::TableDef& t = def(tt.name);
    access_.close_all();
    // Held exclusively because its records are rewritten and the file is packed.
    if (!access_.net_use(tablePath(t), true, kExclusiveSeconds, "SOURCE")) {
        prompt_.alert("ไม่สามารถเปิดแฟ้ม " + std::string(t.file) + " ได้", kDeleteTitle);
        return Outcome::InUse;
    }
    try {
        dbf::DbfTable& table = access_.workspace().current()->table();
        const int field = table.fieldIndex(tt.dateField);
        const uint32_t count = table.recordCount();
        for (uint32_t r = 1; r <= count; ++r) {
            table.read(r);
            // Records already marked are skipped so they are not written again.
            if (table.deleted() || !range.contains(table.get(field).day())) continue;
            table.setDeleted(true);
            table.write();
        }
        // Marks are committed before pack removes them, and the index files are dealt with only
        // after the pack, since it changes record numbers.
        table.commit();
        pack(table);
        for (const cat::IndexDef& ix : t.indexes) {
            auto found = fsname::findFile(dirOf(t), std::string(ix.file) + ".NTX");
            // An index file that does not exist is neither removed nor built.
            if (!found) continue;
            // A weighing table's indexes are made again when it is next opened.
            if (t.kind == cat::Kind::Weighing)
                std::filesystem::remove(*found);
            else
                buildIndex(table, *found, ix.key);
        }
    } catch (const Error& e) {
        access_.close_all();
        prompt_.alert(std::string(t.file) + ": " + e.what(), kDeleteTitle);
        return Outcome::Failed;
    }
    access_.close_all();
    return Outcome::Done;
}

JobReport FileMaint::fgdelete(DateRange range, const std::string& keepBase) {
    JobReport r;
    const auto tables = transactionTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const TransactionTable& tt = tables[i];
        prompt_.progress(std::string(tt.deleteProgress));
        // Each table may be declined on its own; with keepBase set, the copy under keepBase plus
        // the suffix must end Done before anything is deleted, and any other outcome of that copy
        // counts as Declined.
        if (!prompt_.noYes("ลบข้อมูล" + std::string(tt.deleteText), kDeleteConfirmTitle)) {
            r.add(Outcome::Declined);
        } else if (!keepBase.empty() &&
                   backloop(tablePath(def(tt.name)),
                            fileIn(folders_.backup, withDbf(keepBase + tt.suffix)), tt.dateField,
                            range, kCopyTitle) != Outcome::Done) {
            // What is deleted is kept first; without its copy the table stays as it is.
            r.add(Outcome::Declined);
        } else {
            r.add(deleteRange(i, range));
        }
        prompt_.progress("");
    }
    access_.close_all();
    return r;
}

// ---------------------------------------------------------------- restore

Outcome FileMaint::restloop(const std::string& base, size_t tableIndex) {
    const TransactionTable& tt = transactionTables()[tableIndex];
    const cat::TableDef& t = def(tt.name);
    const std::string backupName = base + tt.suffix;
    access_.close_all();
    // Both the backup and the live table must exist, otherwise Missing.
    if (!exists(folders_.backup, withDbf(backupName)) || !exists(dirOf(t), withDbf(t.file))) {
        prompt_.alert(std::string(kNotFound) + " " + backupName, kRestoreMissingTitle);
        return Outcome::Missing;
    }
    Workspace& ws = access_.workspace();
    // The merge appends many records and must see every key: it holds the table to itself.
    ws.select(0);
    if (!access_.net_use(tablePath(t), true, kExclusiveSeconds, "TARGET")) {
        prompt_.alert(std::string(t.file) + kInUse, kRestoreOpenTitle);
        return Outcome::InUse;
    }
    try {
        WorkArea& target = *ws.area("TARGET");
        for (const cat::IndexDef& ix : t.indexes) {
            const std::string path = fileIn(dirOf(t), std::string(ix.file) + ".NTX");
            // An absent index file is built first so addIndex has a file to attach.
            if (!std::filesystem::exists(path)) buildIndex(target.table(), path, ix.key);
            try {
                target.addIndex(path);
            } catch (const Error& e) {
                // Only a stale index, known by its sub-code, is rebuilt and attached again; any
                // other Error goes on to the outer catch and gives Failed.
                if (e.info().subCode != WorkArea::kSubStaleIndex) throw;
                buildIndex(target.table(), path, ix.key);
                target.addIndex(path);
            }
        }
        ws.select(0);
        // The backup is opened shared under the alias SOURCE while TARGET stays open with its
        // indexes.
        if (!access_.net_use(fileIn(folders_.backup, withDbf(backupName)), false, kExclusiveSeconds,
                             "SOURCE")) {
            access_.close_all();
            prompt_.alert("ไม่สามารถเปิดแฟ้ม " + backupName + " ได้", kRestoreOpenTitle);
            return Outcome::InUse;
        }
        std::vector<NtxIndex*> indexes;
        // Indexes are numbered from 1; every index attached to TARGET is passed.
        for (int i = 1; i <= target.indexCount(); ++i) indexes.push_back(&target.index(i));
        const size_t seek = t.kind == cat::Kind::Weighing ? 1 : 0;
        mergeRecords(target.table(), indexes, seek, ws.area("SOURCE")->table());
    } catch (const Error& e) {
        access_.close_all();
        prompt_.alert(std::string(t.file) + ": " + e.what(), kRestoreOpenTitle);
        return Outcome::Failed;
    }
    access_.close_all();
    return Outcome::Done;
}

void FileMaint::rebuildAll(const cat::TableDef& t) {
    access_.close_all();
    // Returns no outcome: an in-use table or an Error shows an alert and the caller is not told.
    if (!access_.net_use(tablePath(t), true, kExclusiveSeconds, std::string(t.file))) {
        prompt_.alert(std::string(t.file) + kInUse, kRebuildAlertTitle);
        return;
    }
    try {
        for (const cat::IndexDef& ix : t.indexes)
            buildIndex(access_.workspace().current()->table(),
                       fileIn(dirOf(t), std::string(ix.file) + ".NTX"), ix.key);
    } catch (const Error& e) {
        prompt_.alert(std::string(t.file) + ": " + e.what(), kRebuildAlertTitle);
    }
    access_.close_all();
}

JobReport FileMaint::fgrestore(int kind, const std::string& base) {
    JobReport r;
    access_.close_all();
    // kind 1 merges each transaction table from base plus its suffix; any other kind copies each
    // code table from the backup folder over the live one.
    if (kind == 1) {
        for (size_t i = 0; i < transactionTables().size(); ++i) {
            prompt_.progress(std::string(transactionTables()[i].backupText));
            r.add(restloop(base, i));
            prompt_.progress("");
        }
    } else {
        for (const WholeTable& w : codeTables()) {
            prompt_.progress(std::string(w.text));
            const cat::TableDef& t = def(w.name);
            const Outcome o = copyWhole(folders_.backup, folders_.codes, t.file, kCodeRestoreTitle);
            // The copied table's index files no longer match it: make them again.
            if (o == Outcome::Done) rebuildAll(t);
            // The copy's outcome is the one counted; a failed rebuild shows only its alert.
            r.add(o);
            prompt_.progress("");
        }
    }
    return r;
}

}  // namespace wb::maint
