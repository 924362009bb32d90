#include "storage/table_access.h"

#include <cmath>
#include <cstdio>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "storage/fsname.h"
#include "storage/ntx.h"

namespace wb {

namespace {

const char* const kOpenTitle = "ส่วนการเปิดแฟ้ม";
const char* const kOpenTrkTitle = "  ส่วนการเปิดแฟ้ม";
const char* const kConsecTitle = "  ส่วนกำหนดเลขใบชั่ง";
const char* const kNotFound = "ไม่พบแฟ้ม ";
const char* const kCannotOpen = "ไม่สามารถเปิดแฟ้ม ";

bool endsWithNoCase(const std::string& s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    return fsname::upper(s.substr(s.size() - tail.size())) == fsname::upper(tail);
}

// path + name + extension, whatever separator the path ends with.
std::string fileIn(const std::string& path, const std::string& name, std::string_view ext) {
    return fsname::join(path, name + std::string(ext));
}

bool exists(const std::string& file) {
    return fsname::resolve(file).has_value();
}

// The running number as six digits: the integer part, its last six digits when longer.
std::string sixDigits(double n) {
    long long k = n > 0 ? static_cast<long long>(std::floor(n)) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06lld", k % 1000000);
    return buf;
}

}  // namespace

TableAccess::TableAccess(Workspace& ws, Prompt& prompt, Clock& clock)
    : ws_(ws), prompt_(prompt), clock_(clock) {}

template <class Try>
bool TableAccess::retry(int seconds, Try attempt) {
    if (attempt()) return true;
    const double start = clock_.elapsed();
    while (seconds <= 0 || clock_.elapsed() - start < seconds) {
        clock_.pause(kRetryPause);
        if (attempt()) return true;
    }
    return false;
}

WorkArea& TableAccess::currentArea() {
    WorkArea* a = ws_.current();
    if (!a)
        raise(EG_NOALIAS, "DBFNTX", 1026,
              "work area " + std::to_string(ws_.selected()) + " is not in use", "table access");
    return *a;
}

bool TableAccess::net_use(const std::string& file, bool exclusive, int seconds,
                          const std::string& alias) {
    const std::string path = endsWithNoCase(file, ".DBF") ? file : file + ".DBF";
    const dbf::OpenMode mode = exclusive ? dbf::OpenMode::Exclusive : dbf::OpenMode::Shared;
    std::string name = alias;
    if (name.empty()) {
        // The alias defaults to the file name without folder and extension.
        std::string p = fsname::portable(file);
        size_t slash = p.rfind('/');
        name = slash == std::string::npos ? p : p.substr(slash + 1);
        if (endsWithNoCase(name, ".DBF")) name.resize(name.size() - 4);
    }
    bool missing = false;
    bool ok = retry(seconds, [&] {
        dbf::OpenStatus st = ws_.use(path, mode, name);
        missing = st == dbf::OpenStatus::NotFound;
        return st == dbf::OpenStatus::Ok || missing;
    });
    return ok && !missing;
}

bool TableAccess::rec_lock(int seconds) {
    WorkArea& a = currentArea();
    return retry(seconds, [&] { return a.lock(); });
}

bool TableAccess::add_rec(int seconds) {
    WorkArea& a = currentArea();
    return retry(seconds, [&] { return a.append(); });
}

bool TableAccess::makeIndex(WorkArea& area, const std::string& ntxPath, const std::string& key,
                            bool rebuild, bool keepStoredKey) {
    if (area.shared()) {
        // No station may write while the keys are read: hold the file lock for the build.
        const double start = clock_.elapsed();
        while (!area.lockFile()) {
            if (clock_.elapsed() - start >= kOpenSeconds) return false;
            clock_.pause(kRetryPause);
        }
    }
    // Whatever happens to the build, the file lock goes: held on, it would stop every other
    // station from saving until this program ends.
    struct FileUnlock {
        WorkArea& area;
        ~FileUnlock() {
            if (!area.shared()) return;
            try {
                area.table().unlockAll();
            } catch (...) {
            }
        }
    } unlockAfter{area};
    std::string useKey = key;
    if (rebuild && keepStoredKey) {
        // An index repaired behind a shared open keeps the key it was made with.
        try {
            if (auto found = fsname::resolve(ntxPath)) {
                NtxIndex old;
                old.open(*found, NtxIndex::Share::Exclusive, true);
                useKey = old.keyExpr();
            }
        } catch (const Error&) {
            useKey = key;  // unreadable: made again from the key named
        }
    }
    try {
        WorkArea::buildIndex(area.table(), ntxPath, useKey, rebuild);
    } catch (const Error&) {
        if (useKey == key) throw;
        // The stored key does not fit this table; the key named does.
        WorkArea::buildIndex(area.table(), ntxPath, key, rebuild);
    }
    return true;
}

bool TableAccess::addIndexOrRebuild(WorkArea& area, const std::string& ntxPath,
                                    const std::string& key) {
    try {
        area.addIndex(ntxPath);
        return true;
    } catch (const Error& e) {
        if (e.info().subCode != WorkArea::kSubStaleIndex) throw;
    }
    // Made before the table was packed (a rebuild cut short): its record numbers are the old
    // ones, so it is made again before anyone uses it.
    if (!makeIndex(area, ntxPath, key, true, true)) return false;
    area.addIndex(ntxPath);
    return true;
}

void TableAccess::closeAfterFailure(int area) {
    try {
        ws_.close(area);
    } catch (...) {
        // Closing flushes nothing here (no change is pending while a table is opened); a
        // failure to close must not hide the error being reported.
    }
    ws_.unlockAll();
}

bool TableAccess::opentrk(const std::string& path, const std::string& file,
                          const std::string& alias) {
    const std::string name = alias.empty() ? file : alias;
    ws_.close(name);
    const std::string shown = cp874::toUtf8(file);
    if (!exists(fileIn(path, file, ".DBF"))) {
        prompt_.stop(kNotFound + shown, kOpenTrkTitle);
        ws_.unlockAll();
        return false;
    }
    ws_.select(0);
    if (!net_use(fsname::join(path, file), false, kOpenSeconds, name)) {
        prompt_.stop(kCannotOpen + shown, kOpenTrkTitle);
        ws_.unlockAll();
        return false;
    }
    WorkArea& a = currentArea();
    const std::string names[3] = {file, file + "2", file + "3"};
    const char* const keys[3] = {"STAT+TRUCK", "DTOS(DAYIN)+TMIN+TICKET", "COMPANY+ACCOUNT"};
    try {
        for (int i = 0; i < 3; ++i) {
            const std::string ntx = fileIn(path, names[i], ".NTX");
            if (!exists(ntx) && !makeIndex(a, ntx, keys[i], false, false)) {
                closeAfterFailure(a.number());
                prompt_.stop(kCannotOpen + shown, kOpenTrkTitle);
                return false;
            }
        }
        a.clearIndexes();
        for (int i = 0; i < 3; ++i) {
            if (!addIndexOrRebuild(a, fileIn(path, names[i], ".NTX"), keys[i])) {
                closeAfterFailure(a.number());
                prompt_.stop(kCannotOpen + shown, kOpenTrkTitle);
                return false;
            }
        }
        a.setOrder(2);
        a.top();
    } catch (...) {
        // A table left open here would hold its locks and keep the caller's area busy.
        closeAfterFailure(a.number());
        throw;
    }
    ws_.unlockAll();
    ws_.select(a.number());
    return true;
}

bool TableAccess::open(const std::string& path, const std::string& file, const std::string& key,
                       bool exclusive, const std::string& display, const std::string& index,
                       const std::string& alias) {
    const std::string name = alias.empty() ? file : alias;
    ws_.close(name);
    if (!exists(fileIn(path, file, ".DBF"))) {
        prompt_.stop(kNotFound + display, kOpenTitle);
        ws_.unlockAll();
        return false;
    }
    ws_.select(0);
    if (!net_use(fsname::join(path, file), exclusive, kOpenSeconds, name)) {
        prompt_.stop(kCannotOpen + display, kOpenTitle);
        ws_.unlockAll();
        return false;
    }
    WorkArea& a = currentArea();
    const std::string ntx = fileIn(path, index, ".NTX");
    const bool present = exists(ntx);
    try {
        // An exclusive open orders the table by the key its caller names (a report changes it
        // from one run to the next); a shared open keeps whatever key the file holds.
        if ((!present || exclusive) && !makeIndex(a, ntx, key, present, false)) {
            closeAfterFailure(a.number());
            prompt_.stop(kCannotOpen + display, kOpenTitle);
            return false;
        }
        a.clearIndexes();
        if (!addIndexOrRebuild(a, ntx, key)) {
            closeAfterFailure(a.number());
            prompt_.stop(kCannotOpen + display, kOpenTitle);
            return false;
        }
        a.top();
    } catch (...) {
        closeAfterFailure(a.number());
        throw;
    }
    ws_.unlockAll();
    ws_.select(a.number());
    return true;
}

std::string TableAccess::consec(const std::string& code, const std::string& mode) {
    std::string result = "000000";
    const Value* dir = ws_.values().find("CDRV1");
    const std::string path = dir && dir->isText() ? dir->str() : std::string();
    if (!open(path, "Consec", "code", false, "Consec", "Consec")) {
        prompt_.stop("แฟ้มเลขใบชั่งไม่สามารถเปิดได้", kConsecTitle);
        return result;
    }
    WorkArea& a = currentArea();
    if (!a.seek(Value::text(code))) {
        prompt_.stop("ไม่พบเลขลำดับของระบบ " + cp874::toUtf8(code), kConsecTitle);
    } else if (!mode.empty() && (mode[0] == 'W' || mode[0] == 'w')) {
        rec_lock(0);
        // Read under the lock: the number another station just took is counted.
        const Value csno = a.get("CSNO");
        result = sixDigits(csno.num());
        const double next = std::floor(csno.num()) + 1;
        if (!a.replace("CSNO", Value::number(next, csno.width(), 0))) {
            // A field too narrow for the next number starts again at 0 rather than fill
            // itself with stars.
            a.replace("CSNO", Value::number(std::fmod(next, std::pow(10.0, csno.width())),
                                            csno.width(), 0));
        }
        a.commit();
        a.unlock();
    } else {
        result = sixDigits(a.get("CSNO").num());
    }
    ws_.close(a.number());
    return result;
}

std::string TableAccess::indent() {
    WorkArea* detail = ws_.area("DETAIL");
    std::string key = linkKeys_.indent(
        [&] {
            WallTime t = clock_.wallTime();
            return LinkKeyClock{date::dtos(t.day), t.centiseconds};
        },
        [&](const std::string& k) {
            return detail && detail->order() > 0 && detail->seek(Value::text(k));
        },
        [&] { clock_.pause(std::chrono::milliseconds(10)); });
    if (ws_.areaNumber("WDATA") != 0) ws_.select("WDATA");
    return key;
}

}  // namespace wb
