// Report data: the tables a report reads, its selection values and ranges, the movement and
// summary work tables, and the test of whether a record belongs in the report.
//
// openReportTables(env, code, def) opens what the selection form of the definition needs:
// the code tables of the ranges (shared, in code order) and, for the families that read a
// live table (TRK, MON, STK, STA), that table SHARED as `detail`, ordered by a private
// index in the user's work folder ("X_" + CUSER + ".NTX", built afresh from "I,INDEX",
// or from the fixed key of a status table). A report therefore never holds a live table
// exclusively and never changes a live index: weighing goes on while a report runs, and the
// report reads the records as they were when its order was built. Relations as the forms
// give them (detail -> head -> party, product, warehouse). A table that cannot be opened
// has been told by the open routine; false.
//
// declareSelection(values, form) declares the selection values (CCODBEG..CWHOEND, CDAYBEG,
// CDAYEND, NACTUAL) with their initial ranges: first and last code of each range's code
// table, "000000"-"999999", today-today. The caller declares them inside its own scope.
//
// prepareReport(env, code, def) builds the work table of the ACC and GLR families:
//   - ACC: the movement table D_ + CUSER (every weighing with both weighings done, every
//     money document and production line from CDAYBEG on, one row each) and the opening
//     balances BEGIN/BBEGIN of STOCK, APACC and ARACC as at the start of CDAYBEG (the
//     current balances with every later movement reversed). Only one station prepares
//     movements at a time: the preparation holds the lock file REPORT.LCK in CDRV2 in
//     `hold` until it is destroyed; a second station waits up to kBalanceWaitSeconds (progress
//     shown) and then says in Thai that another report is being prepared.
//   - GLR: the summary table D_ + CUSER with one row per kind of total.
// For the other families it re-opens a code list as `detail`. False (told) on failure.
//
// belongs(ws, code, def) is the test for the current record of `detail`: not deleted, the
// condition "I,CONDI" true, and within the form's ranges.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/prompt.h"
#include "reports/report_definition.h"
#include "storage/clock.h"
#include "storage/table_access.h"

namespace wb::reports {

inline constexpr const char* kMarker =
    "\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9";  // ten Thai nines
inline constexpr int kBalanceWaitSeconds = 30;

struct DataEnv {
    TableAccess& access;
    Prompt& prompt;
    Clock& clock = steadyClock();
    std::function<void(int percent)> progress = {};
};

// The family of a report code: its first three letters, upper case.
std::string familyOf(const std::string& code);

bool openReportTables(DataEnv& env, const std::string& code, const Definition& def);
void declareSelection(DataEnv& env, const std::string& code, const Definition& def);
// Held while movement balances are prepared and printed; released when destroyed.
class PreparationLock {
  public:
    PreparationLock() = default;
    ~PreparationLock();
    PreparationLock(const PreparationLock&) = delete;
    PreparationLock& operator=(const PreparationLock&) = delete;
    // Tries once; false when another station holds it.
    bool tryTake(const std::string& dir);
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

bool prepareReport(DataEnv& env, const std::string& code, const Definition& def,
                   PreparationLock& hold);
bool belongs(Workspace& ws, const std::string& code, const Definition& def);

// The rate a production line's quantity is multiplied by: the unit's RATE, 1 when it is 0.
double unitFactor(double rate);

}  // namespace wb::reports
