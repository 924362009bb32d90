// The printers of the system (CUPS, through Qt's print support) as a PrintDevice.
//
// Documents go to the printer named "Ticket" (case ignored), else the first whose name
// contains "Ticket", else the printer chosen with printerSetup(), else the system's default
// printer. With printers installed but none of these, the person is beeped at and chooses
// one in the print dialog (cancel: nothing is printed).
// Every job is laid out at kTicketDpi pixels per inch whatever the printer's own resolution,
// so the font heights of the settings (device pixels) come out the same size on every
// printer.
//
// open(title, preview, workDir):
//   - preview: the pages are recorded and shown in the preview (ui/print_preview) when the
//     job finishes; finish() is true when the person printed or saved a PDF from it;
//   - direct: the pages go to the printer; finish() false when the printer took nothing, and
//     the person is told in Thai which printer failed;
//   - no printer installed at all: the person is told so in Thai and offered the preview,
//     where the document can be saved as a PDF (printing is not offered there); declining
//     gives no job.
// A printer that is named but gone gives no job and says so.
// Thread rule: the user-interface thread.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "base/prompt.h"
#include "base/registry.h"
#include "documents/proprn.h"

class QPrinter;
class QWidget;

namespace wb::ui {

// The program-wide value that remembers the printer chosen with printerSetup() for the
// session (a printer name, UTF-8).
inline constexpr const char* kChosenPrinterValue = "CPRNCHOSEN";

// The printer documents go to, from the installed names, the system default and the chosen
// one; "" when none of the rules finds one.
QString documentPrinter(const QStringList& installed, const QString& defaultName,
                        const QString& chosen);

// The printer reports go to: the one named "Report" (case ignored), else the first whose name
// contains "Report", else the chosen one, else the system default; "" when none. A ticket
// printer is never taken for reports: its paper is the narrow ticket form.
QString reportPrinter(const QStringList& installed, const QString& defaultName,
                      const QString& chosen);

// reportPrinter() over the installed printers; with printers installed but none of these the
// person is beeped at and picks one in the print dialog. "" when there is no printer or the
// person cancelled (the preview then only saves PDF files).
QString pickReportPrinter(QWidget* parent, const Registry& values);

// The printer chosen with printerSetup() this session ("" when none).
QString chosenPrinter(const Registry& values);

// PRINTERSETUP(): the platform's printer choice dialog, starting on the document printer.
// The choice holds for the rest of the session (unless a printer named "Ticket" exists,
// which always wins). With no printer installed it says so in Thai. True when a printer was
// chosen.
bool printerSetup(QWidget* parent, Registry& values, Prompt& prompt);

// A printer object for the named printer at kTicketDpi, the job named `title`; nullptr when
// the printer is not installed (any more).
std::unique_ptr<QPrinter> openPrinter(const QString& name, const QString& title);

std::unique_ptr<documents::PrintDevice> printerDevice(Prompt& prompt, QWidget* parent,
                                                      const Registry& values);

}  // namespace wb::ui
