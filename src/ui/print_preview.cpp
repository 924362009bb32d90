/*
 * Builds the preview dialog: a button bar over a scroll area whose label shows one page of the
 * recorded document as a pixmap. Every page change, zoom change and handled key ends in refresh(),
 * which paints a page only when page_ differs from the cached renderedPage_, then scales the
 * cached image to zoom_. Printing replays the pages onto a QPrinter and closes the dialog as
 * Printed. Saving replays them onto a PDF device and keeps it open as Saved, unless it was already
 * Printed. showPreview runs the dialog modally and reports whether either happened.
 */
#include "ui/print_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/pdf_print.h"
#include "ui/printer_device.h"
#include "ui/qt_canvas.h"

namespace wb::ui {

namespace {

const char* kTitle = "  ส่วนการพิมพ์เอกสาร";

QPushButton* button(const QString& caption, QWidget* parent) {
    // With auto-default off, a focused button does not become the dialog's default, so Enter does
    // not press the last button tabbed to.
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

PrintPreview::PrintPreview(RecordedDocument doc, const QString& title, const QString& printerName,
                           Prompt& prompt, QWidget* parent, const QString& pdfName)
    : QDialog(parent),
      doc_(std::move(doc)),
      printer_(printerName),
      prompt_(prompt),
      pdfName_(pdfName) {
    setWindowTitle(QStringLiteral("ตัวอย่างก่อนพิมพ์ - ") + title.trimmed());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    print_ = button(QStringLiteral("&พิมพ์"), this);
    auto* pdf = button(QStringLiteral("บันทึกเป็น P&DF"), this);
    prev_ = button(QStringLiteral("< หน้าก่อน"), this);
    next_ = button(QStringLiteral("หน้าถัดไป >"), this);
    auto* smaller = button(QStringLiteral("ย่อ -"), this);
    auto* larger = button(QStringLiteral("ขยาย +"), this);
    auto* fit = button(QStringLiteral("เต็มความกว้าง"), this);
    auto* close = button(QStringLiteral("&ปิด"), this);
    status_ = new QLabel(this);
    for (QWidget* w :
         {static_cast<QWidget*>(print_), static_cast<QWidget*>(pdf), static_cast<QWidget*>(prev_),
          static_cast<QWidget*>(next_), static_cast<QWidget*>(smaller),
          static_cast<QWidget*>(larger), static_cast<QWidget*>(fit)})
        bar->addWidget(w);
    bar->addWidget(status_, 1);
    bar->addWidget(close);
    layout->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("page"));
    // The scroll area takes ownership of the parentless label here.
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    // With no printer name the button is disabled, and printDocument() refuses on its own as well,
    // which covers Ctrl+P.
    print_->setEnabled(!printer_.isEmpty());
    if (printer_.isEmpty())
        print_->setToolTip(QStringLiteral("ไม่มีเครื่องพิมพ์"));
    else
        print_->setToolTip(QStringLiteral("พิมพ์ที่ ") + printer_);
    connect(print_, &QPushButton::clicked, this, [this] { printDocument(); });
    connect(pdf, &QPushButton::clicked, this, [this] { askPdf(); });
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // Each step scales by 1.25 and setZoom clamps the result; for example 0.5 goes to 0.625, then
    // 0.78, and so on, stopping at 4.0.
    connect(smaller, &QPushButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
    connect(larger, &QPushButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
    connect(fit, &QPushButton::clicked, this, [this] { fitWidth(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 720);
    // renderedPage_ starts at -1, so this first refresh always paints page 0.
    refresh();
}

void PrintPreview::showPage(int page) {
    // With 5 pages, showPage(7) gives 4 and showPage(-1) gives 0. With no pages the upper bound is
    // max(0, -1) = 0, so page_ stays 0.
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    refresh();
}

void PrintPreview::setZoom(double zoom) {
    // The zoom is a factor of the page as painted at the document's resolution, held between 10%
    // and 400%.
    zoom_ = std::clamp(zoom, 0.1, 4.0);
    refresh();
}

void PrintPreview::fitWidth() {
    if (pageCount() == 0) return;
    const RecordedPage& p = doc_.pages[static_cast<size_t>(page_)];
    // Dividing by 254 turns tenths of a millimetre into inches, and dpiX turns inches into pixels.
    // At 300 dpi an A4 width of 2100 gives about 2480 pixels, and a 1000-pixel room gives a zoom
    // near 0.40.
    const double pagePixels = p.widthTenthMm / 254.0 * doc_.dpiX;
    const int room = scroll_->viewport()->width() - 8;
    // A zero-width page, or a viewport no wider than 8 pixels, leaves the zoom unchanged.
    if (pagePixels > 0 && room > 0) setZoom(room / pagePixels);
}

QString PrintPreview::status() const {
    // With no pages this reads "หน้า 0 / 0". The zoom is rounded to a whole percent, so 0.625
    // shows 63%.
    return QStringLiteral("หน้า %1 / %2   %3%")
        .arg(pageCount() ? page_ + 1 : 0)
        .arg(pageCount())
        .arg(static_cast<int>(std::lround(zoom_ * 100)));
}

void PrintPreview::refresh() {
    // Only a page change paints anew. A zoom change rescales the cached image without repainting
    // the page.
    if (renderedPage_ != page_) {
        rendered_ = renderPage(doc_, page_);
        renderedPage_ = page_;
    }
    // When painting gave a null image, the label keeps whatever it showed before.
    if (!rendered_.isNull()) {
        // Each side is kept at least 1 pixel, so a tiny zoom never asks for an empty scaled image.
        const QSize size(std::max(1, static_cast<int>(rendered_.width() * zoom_)),
                         std::max(1, static_cast<int>(rendered_.height() * zoom_)));
        view_->setPixmap(QPixmap::fromImage(
            rendered_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        view_->resize(size);
    }
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pageCount());
    status_->setText(status());
}

bool PrintPreview::printDocument() {
    if (printer_.isEmpty()) return false;
    std::unique_ptr<QPrinter> printer = openPrinter(printer_, windowTitle());
    bool ok = false;
    if (printer) {
        QtCanvas canvas(*printer);
        replay(doc_, canvas, false);
        ok = canvas.finish();
    }
    // A printer that would not open and a print that failed to finish get the same message, which
    // suggests a PDF instead. The dialog stays open.
    if (!ok) {
        prompt_.stop("พิมพ์ไม่สำเร็จ: เครื่องพิมพ์ " + printer_.toStdString() +
                         " ไม่พร้อมหรือไม่มีในระบบแล้ว\nบันทึกเป็น PDF แทนได้",
                     kTitle);
        return false;
    }
    // Only a successful print closes the dialog, through accept().
    outcome_ = Outcome::Printed;
    accept();
    return true;
}

bool PrintPreview::savePdf(const QString& file) {
    std::unique_ptr<documents::PrintDevice> device =
        pdfDevice(QFile::encodeName(file).toStdString(), prompt_, doc_.dpiX);
    std::unique_ptr<documents::Canvas> canvas = device->open(kTitle, false, {});
    // When no canvas opens, false is returned without a message from here.
    if (!canvas) return false;
    replay(doc_, *canvas, true);
    if (!canvas->finish()) {
        prompt_.stop("บันทึกแฟ้ม PDF ไม่สำเร็จ: " + file.toStdString(), kTitle);
        return false;
    }
    // outcome_ only moves from Nothing, so a save after a print still reports Printed.
    if (outcome_ == Outcome::Nothing) outcome_ = Outcome::Saved;
    return true;
}

void PrintPreview::askPdf() {
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("บันทึกเป็น PDF"),
                                                QDir::homePath() + QLatin1Char('/') + pdfName_,
                                                QStringLiteral("PDF (*.pdf)"));
    // Cancelling the save dialog returns an empty name, and nothing is written.
    if (file.isEmpty()) return;
    // For example "slip" becomes "slip.pdf", while "A.PDF" is kept as it is.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    if (savePdf(file)) prompt_.info("บันทึกแฟ้ม " + file.toStdString() + " แล้ว", kTitle);
}

void PrintPreview::keyPressEvent(QKeyEvent* e) {
    // Handled keys return early. The rest, Esc and plain P or S included, go on to QDialog, where
    // Esc rejects.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
        case Qt::Key_PageDown:
            showPage(page_ + 1);
            return;
        case Qt::Key_PageUp:
            showPage(page_ - 1);
            return;
        case Qt::Key_Home:
            showPage(0);
            return;
        case Qt::Key_End:
            // With no pages this asks for -1, which showPage clamps to 0.
            showPage(pageCount() - 1);
            return;
        case Qt::Key_Plus:
        // '=' zooms in like '+', so no Shift is needed.
        case Qt::Key_Equal:
            setZoom(zoom_ * 1.25);
            return;
        case Qt::Key_Minus:
            setZoom(zoom_ / 1.25);
            return;
        case Qt::Key_Asterisk:
            fitWidth();
            return;
        case Qt::Key_P:
            if (ctrl) {
                printDocument();
                return;
            }
            break;
        case Qt::Key_S:
            if (ctrl) {
                askPdf();
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(e);
}

bool showPreview(RecordedDocument doc, const QString& title, const QString& printerName,
                 Prompt& prompt, QWidget* parent, const QString& pdfName) {
    // The dialog lives on the stack for the exec() call. A save followed by closing still counts
    // as true.
    PrintPreview preview(std::move(doc), title, printerName, prompt, parent, pdfName);
    preview.setWindowModality(Qt::ApplicationModal);
    preview.exec();
    return preview.outcome() != PrintPreview::Outcome::Nothing;
}

}  // namespace wb::ui
