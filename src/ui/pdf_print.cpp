/*
 * Lets code without Qt print to PDF. PdfSession makes a GUI application when none exists.
 * pdfDevice returns a PrintDevice whose open() first checks that the file can be written, then
 * builds an A4 QPdfWriter at the chosen resolution and wraps it in a QtCanvas.
 */
#include "ui/pdf_print.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <cstdlib>

#include "base/cp874.h"
#include "ui/fonts.h"
#include "ui/qt_canvas.h"

namespace wb::ui {

struct PdfSession::App {
    // QGuiApplication keeps references to argc and argv, so they are members declared before app
    // and therefore destroyed after it.
    int argc = 1;
    char name[8] = "wbctl";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

PdfSession::PdfSession() : app_(std::make_unique<App>()) {
    // An existing application is reused and app stays null, so the destructor leaves that
    // application alone.
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app_->app = std::make_unique<QGuiApplication>(app_->argc, app_->argv);
}

PdfSession::~PdfSession() = default;

bool PdfSession::thaiFonts() {
    return thaiFontInstalled();
}

namespace {

// The writer lives in a base listed before the canvas, so it is made before the painter
// and outlives it.
struct WriterHolder {
    std::unique_ptr<QPdfWriter> writer;
};

class PdfCanvas : private WriterHolder, public QtCanvas {
  public:
    // The callback handed to QtCanvas deletes the file by name.
    PdfCanvas(std::unique_ptr<QPdfWriter> w, QString file)
        : WriterHolder{std::move(w)}, QtCanvas(*writer, [file] { QFile::remove(file); }) {}
};

class PdfDevice : public documents::PrintDevice {
  public:
    PdfDevice(std::string file, Prompt& prompt, int dpi)
        : file_(std::move(file)), prompt_(prompt), dpi_(dpi) {}

    std::unique_ptr<documents::Canvas> open(const std::string& title, bool,
                                            const std::string&) override {
        const QString name = QFile::decodeName(QByteArray::fromStdString(file_));
        QFile probe(name);
        // Opening for writing first turns a bad path into a Thai message through the prompt; it
        // also creates or empties the file.
        if (!probe.open(QIODevice::WriteOnly)) {
            prompt_.stop("สร้างแฟ้ม PDF ไม่ได้: " + file_ + "\n" + probe.errorString().toStdString(),
                         title);
            return nullptr;
        }
        probe.close();
        auto writer = std::make_unique<QPdfWriter>(name);
        writer->setResolution(dpi_);
        writer->setPageSize(QPageSize(QPageSize::A4));
        // No page margins, so painting starts at the page edge.
        writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        writer->setTitle(QString::fromStdString(title));
        writer->setCreator(QStringLiteral("wbctl"));
        return std::make_unique<PdfCanvas>(std::move(writer), name);
    }

  private:
    std::string file_;
    Prompt& prompt_;
    int dpi_;
};

}  // namespace

std::unique_ptr<documents::PrintDevice> pdfDevice(const std::string& file, Prompt& prompt,
                                                  int dpi) {
    return std::make_unique<PdfDevice>(file, prompt, dpi);
}

}  // namespace wb::ui
