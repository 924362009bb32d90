// The dialogs of file maintenance, the status screens and the audit-log list, and their
// registration with the main window's menu and tool bar.
//
// FGINDEX: the rebuild dialog (four group check boxes, all ticked; a status line naming the
//   file being rebuilt; start and cancel). FGBACKUP(1) and FGDELETE ask their date range
//   (and the backup's base name) in a small dialog; FGRESTORE(1) asks the base name; the
//   code-table sets run at once. Each long job shows its progress window per table.
// EDITPROC1..4: the status lists with their editors (status_form.h); AUDITLIST: the
//   audit-log list (audit_list.h) with its date-range dialog, export file dialog and report.
// askDateRange(): the date-range dialog shared by these screens: both dates today at first,
//   neither may be left empty; nullopt when cancelled. With `name`, a base name entry too,
//   whose fault `prompt` tells.
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <optional>
#include <string>

#include "codes/code_browser_screen.h"
#include "maint/file_maint.h"

namespace wb::shell {
class MainWindowForm;
}

namespace wb::maint {

std::optional<DateRange> askDateRange(const char* title, int width, int height, const QFont* font,
                                      std::string* name = nullptr, Prompt* prompt = nullptr);

void fgindex(const codes::CodeScreens& screens);
void fgbackup(const codes::CodeScreens& screens, int kind);
void fgdelete(const codes::CodeScreens& screens);
void fgrestore(const codes::CodeScreens& screens, int kind);
void editproc(const codes::CodeScreens& screens, int number, int level);
void auditlist(const codes::CodeScreens& screens, int level);

// `screens` must outlive the main window's form.
void registerMaintScreens(shell::MainWindowForm& form, const codes::CodeScreens& screens);

}  // namespace wb::maint
