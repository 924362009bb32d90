// Printing a document of a screen from its form file: the one call the weighing, money and
// production screens make for their print buttons and after a save.
//
// printDocument(access, prompt, form, withDetail, checkSeal, parent)
//   REQUIRES: the screen's tables are open in access's workspace as PROPRN reads them: the
//   document table as WDATA positioned on the document to print, its lines as DETAIL
//   (ordered on INDENT) when withDetail, the code tables its form names related to WDATA,
//   and AUDIT (reprints are logged); the settings and the screen's values are in the
//   workspace's registry (CDRV1 forms, CDRV4 work folder, CUSER, CPRINTER, fonts and pens).
//   `form` is the form name ("Ticket12", "Money1"), read from CDRV1 as form + ".txt".
//   The document goes to the document printer (ui/printer_device: "Ticket", else the chosen
//   or default one), through the preview unless the setting "Preview" (CPRINTER) is "N".
//   Returns true when the document came out (printed, or printed or saved as a PDF from the
//   preview); only then is the print counted on the record (PRINT, at most 99) and a reprint
//   logged. Every failure (deleted record, missing or faulty form file, a picture that does
//   not load, an expression that fails, no printer, a printer that fails) has been told to
//   the person in Thai with the file and line where it lies; nothing is counted then.
//   WDATA is selected afterwards. Never throws for a fault of the form or the printer.
//
// ticketForm(kind, stat, alternate) names a weighing ticket's form: "Ticket" (or "Print" for
// the alternate form of the right mouse button) + kind digit + the record's STAT character.
// Thread rule: the user-interface thread.
#pragma once

#include <string>

#include "base/prompt.h"
#include "storage/table_access.h"

class QWidget;

namespace wb::ui {

bool printDocument(TableAccess& access, Prompt& prompt, const std::string& form, bool withDetail,
                   bool checkSeal, QWidget* parent);

std::string ticketForm(int kind, char stat, bool alternate = false);

}  // namespace wb::ui
