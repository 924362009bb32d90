/*
 * Draws text, lines and pictures through one QPainter onto a printer, a PDF writer or a picture.
 * beginPage() only counts a page and marks it pending, and painter(), which every drawing call
 * goes through, starts the painter or turns the pending mark into newPage(). Fonts are built once
 * per face, width, height and bold, and kept with their metrics. text() and line() track the font
 * and pen the painter holds, so a run of text in one font sets nothing again.
 */
#include "ui/qt_canvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPen>
#include <algorithm>

#include "ui/fonts.h"
#include "ui/qt_text.h"

namespace wb::ui {

QtCanvas::QtCanvas(QPagedPaintDevice& device, std::function<void()> onAbort)
    : device_(device), paged_(&device), onAbort_(std::move(onAbort)) {}

QtCanvas::QtCanvas(QPaintDevice& picture) : device_(picture), paged_(nullptr) {}

QtCanvas::~QtCanvas() {
    if (painter_.isActive()) painter_.end();
}

int QtCanvas::dpiX() const {
    return device_.logicalDpiX();
}
int QtCanvas::dpiY() const {
    return device_.logicalDpiY();
}

// The first call begins the painter, which makes the first page, so newPage() is only needed from
// the second beginPage() on. Example: beginPage, text, beginPage, text gives begin, then one
// newPage. A failed begin is kept for finish() to report.
QPainter& QtCanvas::painter() {
    if (!started_) {
        started_ = true;
        if (!painter_.begin(&device_)) failed_ = true;
    } else if (pageBegun_ && pages_ > 1 && paged_) {
        paged_->newPage();
    }
    pageBegun_ = false;
    return painter_;
}

void QtCanvas::beginPage() {
    ++pages_;
    pageBegun_ = true;
}

void QtCanvas::endPage() {
    // An empty page still counts as a page of the document.
    if (pageBegun_) painter();
}

// Tenths of a millimetre become millimetres, so 2100 by 2970 is 210 by 297 mm. ExactMatch keeps a
// custom size instead of a nearby standard one, and zero margins put position 0 at the paper's
// edge. Ignored on a picture or a size that is not positive.
void QtCanvas::paperSize(int widthTenthMm, int lengthTenthMm) {
    if (widthTenthMm <= 0 || lengthTenthMm <= 0 || !paged_) return;
    paged_->setPageSize(QPageSize(QSizeF(widthTenthMm / 10.0, lengthTenthMm / 10.0),
                                  QPageSize::Millimeter, {}, QPageSize::ExactMatch));
    paged_->setPageOrientation(QPageLayout::Portrait);
    paged_->setPageMargins(QMarginsF(0, 0, 0, 0));
}

const QtCanvas::Face& QtCanvas::face(const documents::Font& f) {
    // A repeat of the previous font skips the map lookup; last_ points into a std::map, whose
    // entries stay put when others are inserted.
    if (last_ && lastKey_.height == f.height && lastKey_.width == f.width &&
        lastKey_.bold == f.bold && lastKey_.face == f.face)
        return *last_;
    auto key = std::tuple(f.face, f.width, f.height, f.bold);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        QFont q = makeFont(f.face, f.width, f.height, f.bold);
        if (f.width > 0) {
            int natural = QFontMetrics(q, &device_).averageCharWidth();
            // Example: a width of 10 on a face whose average character is 8 pixels gives a stretch
            // of 125; the result is held between 25 and 400.
            if (natural > 0) q.setStretch(std::clamp(100 * f.width / natural, 25, 400));
        }
        QFontMetrics metrics(q, &device_);
        const int ascent = metrics.ascent();
        it = fonts_.emplace(std::move(key), Face{q, metrics, ascent}).first;
    }
    last_ = &it->second;
    lastKey_ = f;
    return *last_;
}

void QtCanvas::text(int y, int x, std::string_view text, const documents::Font& f) {
    const Face& q = face(f);
    QPainter& p = painter();
    if (painterFace_ != &q) {
        p.setFont(q.font);
        painterFace_ = &q;
    }
    if (!painterBlackPen_) {
        p.setPen(Qt::black);
        p.setBackgroundMode(Qt::TransparentMode);
        painterBlackPen_ = true;
    }
    // y is the top of the text, and adding the ascent gives the baseline drawText() expects.
    p.drawText(QPointF(x, y + q.ascent), fromCp874(text));
}

int QtCanvas::textWidth(std::string_view text, const documents::Font& f) {
    return face(f).metrics.horizontalAdvance(fromCp874(text));
}

void QtCanvas::line(int y1, int x1, int y2, int x2, const documents::Pen& pen) {
    QPainter& p = painter();
    p.setPen(QPen(Qt::black, std::max(1, pen.width), Qt::SolidLine, Qt::FlatCap));
    // The line's pen replaces the black text pen, so the next text() sets it again.
    painterBlackPen_ = false;
    p.drawLine(x1, y1, x2, y2);
}

bool QtCanvas::image(int y, int x, int height, int width, const std::string& file) {
    QImage img(QFile::decodeName(QByteArray::fromStdString(file)));
    if (img.isNull()) return false;
    QPainter& p = painter();
    // A width or height of 0 or less takes the picture's own size in pixels.
    QRect r(x, y, width > 0 ? width : img.width(), height > 0 ? height : img.height());
    p.drawImage(r, img);
    return true;
}

bool QtCanvas::finish() {
    // A document that drew nothing still begins the painter, so the device gets one blank page.
    if (!started_) painter();
    bool ok = !failed_;
    if (painter_.isActive()) ok = painter_.end() && ok;
    return ok;
}

void QtCanvas::abort() {
    if (painter_.isActive()) painter_.end();
    if (onAbort_) onAbort_();
}

}  // namespace wb::ui
