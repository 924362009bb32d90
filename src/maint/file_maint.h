// File maintenance jobs, without their dialogs: the index rebuild, the backups, the
// deletion by date and the restores. A screen asks for the dialog's values and calls these;
// wbctl calls them with a Prompt that answers every question with its default button.
//
// Every job first closes all tables of the workstation, works one table at a time and
// closes it again; a table that is missing, in use at another station or cannot be opened
// is reported through the Prompt (Thai, with the section's title) and skipped, and the job
// goes on with the next. The Prompt's progress() names the table being worked on and is
// closed ("") when it is done. Whole files are replaced by rename (storage/maintenance.h),
// so a job cut off half way leaves every table readable.
//
//   fgindex2(groups): for every index file of every table of the ticked groups (rebuild
//     groups, maint_tables.h), in catalogue order: opens the table exclusively (5 seconds),
//     packs it (the first time this rebuild gets it) and writes the index anew with its key;
//     a tone after each. LOGGER only when its table exists.
//   backloop(source, target, dateField, range, title): copies one table; see CopyOutcome.
//     An empty dateField copies the file byte for byte, otherwise the records of the range
//     that are not marked deleted go to a new table. A target that exists is overwritten
//     only when the person says Yes (default No).
//   fgbackup(1, range, base): the thirteen transaction tables to CDRV3 + base + suffix, then
//     the balance tables whole under their own names. fgbackup(2): the code tables whole.
//   fgdelete(range, keepBase): per transaction table, after its own question (default No),
//     copies the records of the range to CDRV3 + keepBase + suffix first (when keepBase is
//     not empty; a table whose copy was not written is not deleted from), marks them
//     deleted, packs the table and renews its index files (a weighing table's are erased
//     and made again when it is next opened). No balance and no audit record changes.
//   fgrestore(1, base): merges each backup table into its live table by the live table's
//     key (missing records appended, deleted ones unmarked, present ones left); posts
//     nothing to balances. The live table is opened exclusively for the merge.
//     fgrestore(2): copies the code tables back whole and rebuilds their index files.
//
// Thread rule: the user-interface thread (or wbctl's only thread).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "base/prompt.h"
#include "base/registry.h"
#include "storage/catalogue.h"
#include "storage/table_access.h"

namespace wb::maint {

// Titles and texts of the jobs (UTF-8).
inline constexpr const char* kRebuildTitle = "  การบำรุงรักษาแฟ้มข้อมูล";
inline constexpr const char* kRebuildAlertTitle = "ส่วนบำรุงรักษาแฟ้มข้อมูล";
inline constexpr const char* kRebuildStatus = "ส่วนบำรุงรักษาแฟ้ม";
inline constexpr const char* kNotFound = "ไม่พบแฟ้ม";
inline constexpr const char* kInUse = "ถูกใช้งานอยู่";
inline constexpr const char* kCopyTitle = "  ส่วนการทำสำเนาข้อมูล";
inline constexpr const char* kDeleteAsk = "คุณต้องการลบข้อมูล !";
inline constexpr const char* kDeleteAskTitle = "  ส่วนสั่งลบข้อมูล";
inline constexpr const char* kDeleteConfirmTitle = "  คุณยืนยันการสั่งลบข้อมูล !";
inline constexpr const char* kDeleteTitle = "  ส่วนการลบข้อมูล";
inline constexpr const char* kKeepCopyAsk = "ทำสำเนาข้อมูลที่จะลบเก็บไว้ในแฟ้ม ";
inline constexpr const char* kRestoreMissingTitle = "  ส่วนการอ่านแฟ้นสำเนาข้อมูล";
inline constexpr const char* kRestoreOpenTitle = "  ส่วนการอ่านข้อมูล";
inline constexpr const char* kCodeRestoreTitle = "  ส่วนอ่านข้อมูลตารางรหัส";

// The folders the jobs use (each ending with '/').
struct Folders {
    std::string codes;         // CDRV1
    std::string transactions;  // CDRV2
    std::string backup;        // CDRV3
};
// CDRV1..CDRV3 of the program-wide values.
Folders foldersFrom(const Registry& values);

struct DateRange {
    int32_t from = 0;
    int32_t until = 0;
    bool contains(int32_t day) const { return from <= day && day <= until; }
};

// What one table's part of a job came to.
enum class Outcome { Done, Missing, InUse, Declined, Failed };

struct JobReport {
    int done = 0;
    int skipped = 0;  // missing, in use, declined or failed
    void add(Outcome o) { o == Outcome::Done ? ++done : ++skipped; }
};

class FileMaint {
  public:
    FileMaint(TableAccess& access, Prompt& prompt, Folders folders);

    // ---- rebuild
    JobReport fgindex2(const std::array<bool, 4>& groups);
    // One index file of one table (FINDEX).
    Outcome findex(const catalogue::TableDef& table, const catalogue::IndexDef& index);

    // ---- backup
    Outcome backloop(const std::string& source, const std::string& target,
                     std::string_view dateField, DateRange range, const std::string& title);
    JobReport fgbackup(int kind, DateRange range = {}, const std::string& base = {});

    // ---- deletion by date
    // The first question of the deletion (default No); true to go on to its dialog.
    bool confirmDeletion();
    // Whether to keep a copy of what is deleted under `base` (default Yes).
    bool keepCopy(const std::string& base);
    JobReport fgdelete(DateRange range, const std::string& keepBase);

    // ---- restore
    Outcome restloop(const std::string& base, size_t tableIndex);
    JobReport fgrestore(int kind, const std::string& base = {});

    const Folders& folders() const { return folders_; }

  private:
    bool exists(const std::string& dir, std::string_view file) const;
    std::string tablePath(const catalogue::TableDef& t) const;
    std::string dirOf(const catalogue::TableDef& t) const;
    Outcome deleteRange(size_t tableIndex, DateRange range);
    Outcome copyWhole(const std::string& fromDir, const std::string& toDir, std::string_view name,
                      const std::string& title);
    void rebuildAll(const catalogue::TableDef& t);

    TableAccess& access_;
    Prompt& prompt_;
    Folders folders_;
    std::set<std::string> packed_;  // tables the running rebuild has packed
};

// The default name of the copy the deletion keeps: "D" and the date as yymmdd.
std::string deletionCopyName(int32_t today);

}  // namespace wb::maint
