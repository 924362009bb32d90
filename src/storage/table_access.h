// TableAccess: the small layer through which every screen opens a table, locks a record,
// appends a record and draws a running number, waiting for what another station holds.
//
// Routines return a success flag; those that fail for a reason the person must hear say it
// themselves through the Prompt (Thai, with the title of their section) and return false.
// Damaged files and other run-time failures are thrown as wb::Error for the error handler.
//
// Waiting. Limits are whole seconds measured on the Clock from when waiting began; 0 waits
// without limit. Between two tries the routines pause kRetryPause through the Clock, so a
// waiting station does not spin on the file server (tests use a ManualClock and never sleep).
//
//   net_use(file, exclusive, seconds, alias): opens `file` (path and name, ".DBF" added) in
//     the selected area, shared or exclusive, retrying while another station holds it
//     exclusively (or holds it at all, for an exclusive open). False after the limit, or at
//     once when there is no such file. Shows nothing.
//   rec_lock(seconds) / add_rec(seconds): lock the current record / append a blank record
//     (locked, current, its keys in every open index) in the selected area; one try, then
//     retries until the limit. Throw EG_NOALIAS when the selected area holds no table.
//   opentrk(path, file, alias): a weighing table with its three indexes (file, file + "2",
//     file + "3" on STAT+TRUCK, DTOS(DAYIN)+TMIN+TICKET, COMPANY+ACCOUNT), shared within 10
//     seconds; a missing index is created; the second index controls. Ends with every lock
//     released and the table's area selected.
//   open(path, file, key, exclusive, display, index, alias): any other table with its one
//     index. A missing index is created with `key`, and so is one made before the table was
//     last packed (opentrk too); an exclusive open rebuilds the index with `key`.
//     A shared open of an existing index keeps the key stored in it whatever `key` says (a
//     repair of a stale one too), unless the stored one cannot be read or does not fit.
//   consec(code, mode): the running number of `code` in CONSEC (in CDRV1): "R" looks at it,
//     "W" takes it under the record lock (CSNO + 1 stored and committed). Six digits, the
//     last six of a longer number; "000000" when none could be had. The CONSEC area is
//     closed afterwards and its (now free) area stays selected.
//   indent(): a new link key not yet used as a line's INDENT in the DETAIL area; then the
//     WDATA area is selected again.
//
// Creating an index while the table is open shared takes the table's file lock for the
// build (waiting up to 10 seconds), so no station writes a record whose key the build would
// miss; an opener that cannot get it reports that it cannot open the table.
//
// The program keeps one TableAccess for its run (its link-key memory lives here).
// Thread rule: the user-interface thread only.
#pragma once

#include <chrono>
#include <string>

#include "base/prompt.h"
#include "base/registry.h"
#include "storage/clock.h"
#include "storage/indent.h"
#include "storage/workspace.h"

namespace wb {

class TableAccess {
  public:
    static constexpr std::chrono::milliseconds kRetryPause{2};
    static constexpr int kOpenSeconds = 10;

    TableAccess(Workspace& ws, Prompt& prompt, Clock& clock = steadyClock());

    bool net_use(const std::string& file, bool exclusive, int seconds,
                 const std::string& alias = {});
    bool rec_lock(int seconds);
    bool add_rec(int seconds);
    bool opentrk(const std::string& path, const std::string& file, const std::string& alias = {});
    bool open(const std::string& path, const std::string& file, const std::string& key,
              bool exclusive, const std::string& display, const std::string& index,
              const std::string& alias = {});
    std::string consec(const std::string& code, const std::string& mode);
    std::string indent();

    void close_all() { ws_.closeAll(); }
    void commit_all() { ws_.commitAll(); }
    void unlock_all() { ws_.unlockAll(); }

    Workspace& workspace() { return ws_; }

  private:
    template <class Try>
    bool retry(int seconds, Try attempt);
    WorkArea& currentArea();
    bool makeIndex(WorkArea& area, const std::string& ntxPath, const std::string& key,
                   bool rebuild, bool keepStoredKey);
    bool addIndexOrRebuild(WorkArea& area, const std::string& ntxPath, const std::string& key);
    void closeAfterFailure(int area);

    Workspace& ws_;
    Prompt& prompt_;
    Clock& clock_;
    LinkKeys linkKeys_;
};

}  // namespace wb
