#include "weighing/weighing_print_screen.h"

#include <QDesktopServices>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>
#include <memory>

#include "base/cp874.h"
#include "documents/proprn.h"
#include "storage/fsname.h"
#include "ui/pdf_print.h"
#include "ui/qt_canvas.h"

namespace wb::weighing {

namespace {

constexpr const char* kSavedAsPdf = "เก็บใบชั่งเป็นแฟ้ม PDF ไว้ที่ ";

// The printer lives in a base listed before the canvas, so it outlives the painter.
struct PrinterHolder {
    std::unique_ptr<QPrinter> printer;
};
class PrinterCanvas : private PrinterHolder, public ui::QtCanvas {
  public:
    explicit PrinterCanvas(std::unique_ptr<QPrinter> p)
        : PrinterHolder{std::move(p)}, QtCanvas(*printer) {}
};

class TicketDevice : public documents::PrintDevice {
  public:
    TicketDevice(Prompt& prompt, std::string pdf) : prompt_(prompt), pdf_(std::move(pdf)) {}

    std::unique_ptr<documents::Canvas> open(const std::string& title, bool preview,
                                            const std::string& workDir) override {
        if (!preview && !QPrinterInfo::availablePrinterNames().isEmpty()) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            // The site's ticket printer is the one named for it; else the default one.
            for (const QString& name : QPrinterInfo::availablePrinterNames())
                if (name.contains(QStringLiteral("ticket"), Qt::CaseInsensitive)) {
                    printer->setPrinterName(name);
                    break;
                }
            printer->setDocName(QString::fromStdString(title));
            printer->setFullPage(true);
            return std::make_unique<PrinterCanvas>(std::move(printer));
        }
        file_ = workDir.empty() ? pdf_ : fsname::join(workDir, pdf_);
        return ui::pdfDevice(file_, prompt_)->open(title, preview, workDir);
    }
    // The PDF written, "" when the job went to a printer.
    const std::string& file() const { return file_; }

  private:
    Prompt& prompt_;
    std::string pdf_;
    std::string file_;
};

}  // namespace

bool printWeighingTicket(TableAccess& access, Prompt& prompt, const std::string& layout,
                         bool checkSeal) {
    const Value* user = access.workspace().values().find("CUSER");
    const std::string name = "P_" + (user && user->isText() ? user->str() : std::string()) + ".pdf";
    TicketDevice device(prompt, cp874::toUtf8(name));
    documents::PrintEnv env{access, prompt, device};
    if (!documents::proprn(env, layout, false, checkSeal)) return false;
    const std::string& pdf = device.file();
    // Without a viewer the person is told where the pages are.
    if (!pdf.empty() &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(pdf))))
        prompt.info(kSavedAsPdf + pdf, documents::kPrintTitle);
    return true;
}

}  // namespace wb::weighing
