/*
 * Chooses printers and builds the print device that PROPRN draws on. PrinterDevice::open picks the
 * document printer, tries the print dialog when none fits, and returns either a PageRecorder whose
 * finished pages go to the preview, or a PrinterCanvas that paints straight onto the printer. With
 * no printer installed it offers a preview only, from which a PDF can be saved. printerSetup
 * stores the person's pick in the registry under kChosenPrinterValue, and chosenPrinter reads it
 * back for documentPrinter and reportPrinter.
 */
#include "ui/printer_device.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "base/cp874.h"
#include "ui/pdf_print.h"
#include "ui/print_preview.h"
#include "ui/qt_canvas.h"
#include "ui/recorded_pages.h"

namespace wb::ui {

namespace {

const char* kNoPrinter = "ไม่มีเครื่องพิมพ์ติดตั้งไว้ในเครื่องนี้";
const char* kSetupTitle = "  ส่วนการตั้งค่าเครื่องพิมพ์";

// The paper of the printer's default page, in tenths of a millimetre (A4 when unknown).
std::pair<int, int> paperOf(const QString& printerName) {
    if (!printerName.isEmpty()) {
        QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        QPageSize size = info.defaultPageSize();
        if (size.isValid()) {
            QSizeF mm = size.size(QPageSize::Millimeter);
            // A4's 210 × 297 mm becomes 2100 × 2970. The cast drops any fraction of a tenth.
            return {static_cast<int>(mm.width() * 10), static_cast<int>(mm.height() * 10)};
        }
    }
    return {2100, 2970};
}

// The printer lives in a base listed before the canvas, so it outlives the painter.
struct PrinterHolder {
    std::unique_ptr<QPrinter> printer;
};

// A job straight to a printer; finishing tells the person when the printer took nothing,
// and a dropped job is cancelled rather than sent half made.
class PrinterCanvas : private PrinterHolder, public QtCanvas {
  public:
    PrinterCanvas(std::unique_ptr<QPrinter> p, Prompt& prompt)
        : PrinterHolder{std::move(p)}, QtCanvas(*printer), prompt_(prompt) {}

    bool finish() override {
        // Only a failed finish is told here, naming the printer so the person knows which one to
        // check.
        if (QtCanvas::finish()) return true;
        prompt_.stop("พิมพ์ไม่สำเร็จ: เครื่องพิมพ์ " + printer->printerName().toStdString() +
                         " ไม่พร้อม\nตรวจดูเครื่องพิมพ์แล้วพิมพ์ใหม่",
                     documents::kPrintTitle);
        return false;
    }
    void abort() override {
        printer->abort();
        QtCanvas::abort();
    }

  private:
    Prompt& prompt_;
};

class PrinterDevice : public documents::PrintDevice {
  public:
    PrinterDevice(Prompt& prompt, QWidget* parent, const Registry& values)
        : prompt_(prompt), parent_(parent), values_(values) {}

    std::unique_ptr<documents::Canvas> open(const std::string& title, bool preview,
                                            const std::string&) override {
        const QString jobName = QString::fromStdString(title);
        const QStringList installed = QPrinterInfo::availablePrinterNames();
        QString name =
            documentPrinter(installed, QPrinterInfo::defaultPrinterName(), chosenPrinter(values_));
        // With nothing installed and a yes, the pages are previewed under an empty printer name.
        // The preview's print button is then disabled, and saving a PDF is all that is left.
        if (installed.isEmpty()) {
            if (!prompt_.yesNo(
                    std::string(kNoPrinter) + "\nต้องการดูตัวอย่างเอกสาร (บันทึกเป็น PDF ได้) หรือไม่",
                    title))
                return nullptr;
            return recorder(jobName, {});
        }
        // When no Ticket, chosen or default printer is installed, a beep and the print dialog let
        // the person pick one. The pick serves this job only and is not stored. Cancelling returns
        // null, so nothing prints.
        if (name.isEmpty()) {
            QApplication::beep();
            QPrinter printer(QPrinter::HighResolution);
            QPrintDialog dialog(&printer, parent_);
            dialog.setWindowTitle(jobName.trimmed());
            if (dialog.exec() != QDialog::Accepted) return nullptr;
            name = printer.printerName();
        }
        // A preview records the pages now and prints them later from the preview on this printer.
        if (preview) return recorder(jobName, name);
        std::unique_ptr<QPrinter> printer = openPrinter(name, jobName);
        // openPrinter gives null when the name has left the installed list or the QPrinter is
        // invalid.
        if (!printer) {
            prompt_.stop("เครื่องพิมพ์ " + name.toStdString() + " ไม่มีในระบบแล้ว", title);
            return nullptr;
        }
        return std::make_unique<PrinterCanvas>(std::move(printer), prompt_);
    }

  private:
    std::unique_ptr<documents::Canvas> recorder(const QString& title, const QString& printer) {
        // The pages are recorded at kTicketDpi on the printer's default paper. When recording
        // ends, the callback returns showPreview's answer.
        auto [w, l] = paperOf(printer);
        // The callback copies plain pointers rather than capturing this, so the prompt, parent and
        // registry must outlive the recorder.
        Prompt* prompt = &prompt_;
        QWidget* parent = parent_;
        const Registry* values = &values_;
        return std::make_unique<PageRecorder>(
            kTicketDpi, kTicketDpi, w, l, [=](RecordedDocument&& doc) {
                // The form's name (OPRN, while the print runs) names the saved file.
                const Value* form = values->find("OPRN");
                // An OPRN of "Ticket12" offers "Ticket12.pdf". A missing, non-text or empty OPRN
                // offers "document.pdf".
                const QString name =
                    form && form->isText() && !form->str().empty()
                        ? QString::fromStdString(cp874::toUtf8(form->str())) + ".pdf"
                        : QStringLiteral("document.pdf");
                return showPreview(std::move(doc), title, printer, *prompt, parent, name);
            });
    }

    Prompt& prompt_;
    QWidget* parent_;
    const Registry& values_;
};

}  // namespace

// Tries in order: an installed name equal to "Ticket" in any case, the first name containing it,
// the chosen printer, then the default. A chosen or default name that is not installed is passed
// over. With {"HP", "Ticket-USB"} installed and "HP" chosen, this gives "Ticket-USB". The result
// is empty when nothing fits.
QString documentPrinter(const QStringList& installed, const QString& defaultName,
                        const QString& chosen) {
    for (const QString& n : installed)
        if (n.compare(QStringLiteral("Ticket"), Qt::CaseInsensitive) == 0) return n;
    for (const QString& n : installed)
        if (n.contains(QStringLiteral("Ticket"), Qt::CaseInsensitive)) return n;
    if (!chosen.isEmpty() && installed.contains(chosen)) return chosen;
    if (!defaultName.isEmpty() && installed.contains(defaultName)) return defaultName;
    return {};
}

// Uses the same order as documentPrinter, with "Report" in place of "Ticket".
QString reportPrinter(const QStringList& installed, const QString& defaultName,
                      const QString& chosen) {
    for (const QString& n : installed)
        if (n.compare(QStringLiteral("Report"), Qt::CaseInsensitive) == 0) return n;
    for (const QString& n : installed)
        if (n.contains(QStringLiteral("Report"), Qt::CaseInsensitive)) return n;
    if (!chosen.isEmpty() && installed.contains(chosen)) return chosen;
    if (!defaultName.isEmpty() && installed.contains(defaultName)) return defaultName;
    return {};
}

// Returns empty when no printer is installed or the dialog is cancelled. The dialog's pick is
// returned but not stored, and printing to a file is not offered there.
QString pickReportPrinter(QWidget* parent, const Registry& values) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty()) return {};
    QString name =
        reportPrinter(installed, QPrinterInfo::defaultPrinterName(), chosenPrinter(values));
    if (!name.isEmpty()) return name;
    QApplication::beep();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return {};
    return printer.printerName();
}

QString chosenPrinter(const Registry& values) {
    // The registry holds cp874 text, converted to UTF-8 for Qt. A missing or non-text value gives
    // an empty name.
    const Value* v = values.find(kChosenPrinterValue);
    return v && v->isText() ? QString::fromStdString(cp874::toUtf8(v->str())) : QString();
}

std::unique_ptr<QPrinter> openPrinter(const QString& name, const QString& title) {
    // An empty name, or one not installed now, gives null before any QPrinter is made.
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name)) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(name);
    if (!printer->isValid()) return nullptr;
    // This is the same resolution the PageRecorder records at.
    printer->setResolution(kTicketDpi);
    printer->setDocName(title.trimmed());
    return printer;
}

// A stored pick only counts when no installed name matches "Ticket" (or "Report" for reports). The
// dialog opens on the current document printer. The pick is declared the first time and set after
// that. Returns false when nothing is installed or the dialog is cancelled.
bool printerSetup(QWidget* parent, Registry& values, Prompt& prompt) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty()) {
        prompt.info(std::string(kNoPrinter) + "\nติดตั้งเครื่องพิมพ์ก่อน (ตั้งชื่อว่า Ticket สำหรับพิมพ์ใบชั่ง)",
                    kSetupTitle);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QString current =
        documentPrinter(installed, QPrinterInfo::defaultPrinterName(), chosenPrinter(values));
    if (!current.isEmpty()) printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromUtf8(kSetupTitle));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    const Value chosen = Value::text(cp874::fromUtf8(printer.printerName().toStdString()));
    if (values.has(kChosenPrinterValue))
        values.set(kChosenPrinterValue, chosen);
    else
        values.declare(kChosenPrinterValue, chosen);
    return true;
}

std::unique_ptr<documents::PrintDevice> printerDevice(Prompt& prompt, QWidget* parent,
                                                      const Registry& values) {
    // The device keeps references to prompt and values and the parent pointer, so all three must
    // outlive it.
    return std::make_unique<PrinterDevice>(prompt, parent, values);
}

}  // namespace wb::ui
