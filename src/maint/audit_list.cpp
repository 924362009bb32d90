/*
 * Drives the audit table through the shared workspace: every operation reaches it by area(), which
 * selects the alias AUDIT, so the table must already be open through open() or reopen(). Moving to
 * top or bottom, export, purge and report rows are refused unless the level given to open() is at
 * least 6. The list, the search and the export all take a row as the DATE field followed by
 * kRowFields in one fixed order. The purge closes the shared table, works on it exclusively, then
 * reopens it shared and refreshes the list itself.
 */
#include "maint/audit_list.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/cp874.h"
#include "base/date.h"
#include "base/text.h"
#include "storage/fsname.h"
#include "storage/maintenance.h"

namespace wb::maint {

namespace {

constexpr const char* kFile = "Audit";
// Records are ordered by the date as yyyymmdd and then the time, so a seek on the date text alone
// reaches the first record of a day.
constexpr const char* kKey = "dtos(date)+time";

// An absent name or a value that is not text gives an empty string, which then goes to open as the
// directory.
std::string dirValue(const Registry& values, std::string_view name) {
    const Value* v = values.find(name);
    return v && v->isText() ? std::string(trimBlanks(v->str())) : std::string();
}

// Only trailing spaces are cut; leading blanks stay.
std::string rtrim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// The fields of a row in the list's order, as stored (code page 874).
constexpr const char* kRowFields[] = {"TIME", "TICKET", "STAFF", "DESCRIP", "OLDDATA", "NEWDATA"};

}  // namespace

// level_ stays 0 until open(), so before it every level-six check fails.
AuditListForm::AuditListForm(TableAccess& access, Prompt& prompt, View& view)
    : access_(access), prompt_(prompt), view_(view) {}

WorkArea& AuditListForm::area() {
    Workspace& ws = access_.workspace();
    ws.select("AUDIT");
    return *ws.current();
}

// A failed open closes everything again so no partly opened table is left; on success the list
// starts at the first record in index order.
bool AuditListForm::reopen() {
    access_.close_all();
    Workspace& ws = access_.workspace();
    ws.select(0);
    if (!access_.open(dirValue(ws.values(), "CDRV2"), kFile, kKey, false, kAuditDisplay, kFile,
                      "AUDIT")) {
        access_.close_all();
        return false;
    }
    area().top();
    return true;
}

bool AuditListForm::open(int level) {
    // Stored before opening, so the level holds even when the open fails.
    level_ = level;
    return reopen();
}

void AuditListForm::applyButtons() {
    for (const char* b : {"OBTN_TOP", "OBTN_BOTTOM", "OBTN_PRINT", "OBTN_SAVE", "OBTN_DEL"})
        view_.enable(b, levelSix());
}

// At end of file it gives seven empty cells, the same count as a real row: the date from dtoc,
// then the six kRowFields with trailing spaces cut and converted from code page 874 to UTF-8.
std::vector<std::string> AuditListForm::cells() {
    WorkArea& a = area();
    if (a.eof()) return std::vector<std::string>(7);
    std::vector<std::string> out;
    out.push_back(date::dtoc(a.get("DATE").day()));
    for (const char* f : kRowFields) out.push_back(cp874::toUtf8(rtrim(a.get(f).str())));
    return out;
}

bool AuditListForm::deletedRow() {
    WorkArea& a = area();
    return !a.eof() && a.deleted();
}

void AuditListForm::cgotop(int where) {
    if (!levelSix()) return;
    WorkArea& a = area();
    where == 0 ? a.top() : a.bottom();
    view_.refresh("OBROWSE");
}

void AuditListForm::auditfind(const std::string& text) {
    // The search text is put into code page 874 before upper-casing, so it compares with the
    // stored bytes that the loop reads raw.
    const std::string wanted = cp874::upper(std::string(trimBlanks(cp874::fromUtf8(text))));
    if (wanted.empty()) {
        view_.focus("OBROWSE");
        return;
    }
    WorkArea& a = area();
    const dbf::DbfTable& t = a.table();
    const int dateField = t.fieldIndex("DATE");
    int fields[std::size(kRowFields)];
    for (size_t i = 0; i < std::size(kRowFields); ++i) fields[i] = t.fieldIndex(kRowFields[i]);
    const uint32_t was = a.recno();
    bool found = false;
    std::string row;
    // skip(1) must report one record moved, so the search starts after the current record and
    // stops at the last one without wrapping round.
    while (!a.eof() && a.skip(1) == 1 && !a.eof()) {
        row = date::dtoc(a.get(dateField).day());
        // Raw field bytes are joined with no separator, so a match may run from the end of one
        // field into the next.
        for (int f : fields) row += a.table().raw(f);
        if (cp874::upper(row).find(wanted) != std::string::npos) {
            found = true;
            break;
        }
    }
    if (!found) {
        prompt_.info(kAuditNotFound, kAuditFindTitle);
        a.goTo(was);
    }
    view_.refresh("OBROWSE");
    view_.focus("OBROWSE");
}

std::string AuditListForm::exportFileName(int32_t today) {
    int y = 0, m = 0, d = 0;
    date::toYmd(today, y, m, d);
    char buf[32];
    // Day, month, then the four-digit year: day 5 of month 3 gives 0503, the year, then .TXT.
    std::snprintf(buf, sizeof buf, "%02d%02d%04d.TXT", d, m, y);
    return buf;
}

bool AuditListForm::auditsave(DateRange range, const std::string& file) {
    if (!levelSix()) return false;
    namespace fs = std::filesystem;
    if (fs::exists(file) && !prompt_.noYes("บันทึกทับแฟ้ม " + file + " เดิม ?", kAuditOverwriteTitle))
        return false;
    // The rows go to a file beside the target named with the process id, renamed over the target
    // only when all is written, so a failed write leaves any old file untouched.
    const std::string temp = file + "~" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        WorkArea& a = area();
        const uint32_t was = a.recno();
        const dbf::DbfTable& t = a.table();
        // The seek on the date text alone lands on the first record of range.from or later, since
        // the key begins with the date.
        a.seek(Value::text(date::dtos(range.from)), true);
        std::string line;
        for (; !a.eof(); a.skip(1)) {
            const int32_t day = a.get("DATE").day();
            // Index order runs by date, so the first record after range.until ends the range.
            if (day > range.until) break;
            line.clear();
            for (int i = 0; i < t.fieldCount(); ++i) {
                if (i) line += ',';
                const dbf::Field& f = t.fields()[static_cast<size_t>(i)];
                // A date field is stored as yyyymmdd already; text is quoted with inner quotes
                // doubled, so ab"c becomes "ab""c"; other types pass through trimBlanks.
                if (f.type == 'D') {
                    line += rtrim(t.raw(i));
                } else if (f.type == 'C') {
                    line += '"';
                    for (char c : rtrim(t.raw(i)))
                        line += c == '"' ? std::string("\"\"") : std::string(1, c);
                    line += '"';
                } else {
                    line += std::string(trimBlanks(t.raw(i)));
                }
            }
            line += "\r\n";
            out << line;
        }
        // The position is restored before the stream is checked, so it is restored on failure too.
        a.goTo(was);
        out.flush();
        if (!out) {
            fs::remove(temp);
            prompt_.alert("ไม่สามารถเขียนแฟ้ม " + file + " ได้", kAuditOverwriteTitle);
            return false;
        }
    }
    std::error_code ec;
    // The error_code form reports failure instead of throwing, so the temporary file can still be
    // removed.
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp);
        prompt_.alert("ไม่สามารถเขียนแฟ้ม " + file + " ได้", kAuditOverwriteTitle);
        return false;
    }
    prompt_.info(kAuditExported, kAuditExportedTitle);
    return true;
}

bool AuditListForm::auditdel(DateRange range) {
    if (!levelSix()) return false;
    if (!prompt_.noYes(kAuditPurgeAsk, kAuditPurgeAskTitle)) return false;
    access_.close_all();
    Workspace& ws = access_.workspace();
    ws.select(0);
    bool done = false;
    if (access_.open(dirValue(ws.values(), "CDRV2"), kFile, kKey, true, kAuditDisplay, kFile,
                     "AUDIT")) {
        WorkArea& a = area();
        // The index path is kept before the indexes are detached, so marking and packing touch
        // only the table and the index is then built anew at the same path.
        const std::string indexPath = a.index(1).path();
        a.clearIndexes();
        dbf::DbfTable& t = a.table();
        const int dateField = t.fieldIndex("DATE");
        const uint32_t count = t.recordCount();
        // Runs over record numbers in physical order, not index order.
        for (uint32_t r = 1; r <= count; ++r) {
            t.read(r);
            if (!range.contains(t.get(dateField).day())) continue;
            t.setDeleted(true);
            t.write();
        }
        t.commit();
        pack(t);
        buildIndex(t, indexPath, fsname::upper(kKey));
        prompt_.info(kAuditPurged, kAuditPurgedTitle);
        done = true;
    }
    // Reopened shared whether or not the purge ran, so the list always gets its table back.
    reopen();
    view_.refresh("OBROWSE");
    return done;
}

std::vector<std::vector<std::string>> AuditListForm::reportRows(DateRange range) {
    std::vector<std::vector<std::string>> rows;
    if (!levelSix()) return rows;
    WorkArea& a = area();
    // Same start and end as the export; afterwards the list goes to its first record rather than
    // back to where it was.
    a.seek(Value::text(date::dtos(range.from)), true);
    for (; !a.eof() && a.get("DATE").day() <= range.until; a.skip(1)) rows.push_back(cells());
    a.top();
    view_.refresh("OBROWSE");
    return rows;
}

void AuditListForm::finish() {
    access_.close_all();
}

}  // namespace wb::maint
