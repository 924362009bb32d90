/*
 * Keeps drawing calls as pages of operations, then plays them onto another canvas or paints one
 * page into an image. Each new page takes the recorder's current paper (paperW_, paperL_,
 * paperOfForm_). page() makes a first page for drawing done before any beginPage(). Text widths
 * come from a private QtCanvas over a one-pixel image at the document's resolution. replay() and
 * renderPage() both draw through drawOps().
 */
#include "ui/recorded_pages.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cmath>

#include "ui/qt_canvas.h"

namespace wb::ui {

namespace {

// Example: 2100 tenths at 180 dpi is 210 / 25.4 * 180 = 1488.19, which rounds to 1488; the result
// is never below 1.
int pixels(int tenthMm, int dpi) {
    return std::max(1, static_cast<int>(std::lround(tenthMm / 254.0 * dpi)));
}

QImage blankPage(int w, int h, int dpiX, int dpiY) {
    QImage img(w, h, QImage::Format_RGB32);
    // Dots per metre from dots per inch (180 dpi gives 7087), so a QtCanvas on this image reads
    // back the document's resolution.
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    img.fill(Qt::white);
    return img;
}

}  // namespace

// Text is measured on a one-pixel picture of the document's resolution with the Qt
// canvas's own fonts, so the widths are those of the printed page.
struct PageRecorder::Measure {
    Measure(int dpiX, int dpiY) : image(blankPage(1, 1, dpiX, dpiY)), canvas(image) {}
    QImage image;
    QtCanvas canvas;
};

PageRecorder::PageRecorder(int dpiX, int dpiY, int widthTenthMm, int lengthTenthMm, Finish onFinish)
    : paperW_(widthTenthMm),
      paperL_(lengthTenthMm),
      onFinish_(std::move(onFinish)),
      measure_(std::make_unique<Measure>(dpiX, dpiY)) {
    doc_.dpiX = dpiX;
    doc_.dpiY = dpiY;
}

PageRecorder::~PageRecorder() = default;

RecordedPage& PageRecorder::page() {
    // Drawing before any beginPage() lands on a page made here with the current paper.
    if (doc_.pages.empty()) doc_.pages.push_back({paperW_, paperL_, paperOfForm_, {}});
    return doc_.pages.back();
}

void PageRecorder::beginPage() {
    doc_.pages.push_back({paperW_, paperL_, paperOfForm_, {}});
}

void PageRecorder::paperSize(int widthTenthMm, int lengthTenthMm) {
    if (widthTenthMm <= 0 || lengthTenthMm <= 0) return;
    paperW_ = widthTenthMm;
    paperL_ = lengthTenthMm;
    // From now on every new page records the paper as the form's own.
    paperOfForm_ = true;
    // Like a printer, a page not yet drawn on still takes the new paper.
    if (!doc_.pages.empty() && doc_.pages.back().ops.empty()) {
        RecordedPage& p = doc_.pages.back();
        p.widthTenthMm = paperW_;
        p.lengthTenthMm = paperL_;
        p.paperOfForm = true;
    }
}

void PageRecorder::text(int y, int x, std::string_view text, const documents::Font& font) {
    RecordedOp op;
    op.kind = RecordedOp::Kind::Text;
    op.y = y;
    op.x = x;
    op.text = std::string(text);
    op.font = font;
    page().ops.push_back(std::move(op));
}

int PageRecorder::textWidth(std::string_view text, const documents::Font& font) {
    return measure_->canvas.textWidth(text, font);
}

void PageRecorder::line(int y1, int x1, int y2, int x2, const documents::Pen& pen) {
    RecordedOp op;
    op.kind = RecordedOp::Kind::Line;
    op.y = y1;
    op.x = x1;
    op.y2 = y2;
    op.x2 = x2;
    op.pen = pen;
    page().ops.push_back(std::move(op));
}

bool PageRecorder::image(int y, int x, int height, int width, const std::string& file) {
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(file)));
    // The picture is read once here only to check it loads; the operation keeps the file name, so
    // replay and renderPage read it again, with y2 as height and x2 as width.
    if (reader.read().isNull()) return false;
    RecordedOp op;
    op.kind = RecordedOp::Kind::Image;
    op.y = y;
    op.x = x;
    op.y2 = height;
    op.x2 = width;
    op.text = file;
    page().ops.push_back(std::move(op));
    return true;
}

bool PageRecorder::finish() {
    // An empty document still hands over one blank page. doc_ is moved out, so the recorder is
    // empty afterwards; with no onFinish the answer is true.
    if (doc_.pages.empty()) doc_.pages.push_back({paperW_, paperL_, paperOfForm_, {}});
    return onFinish_ ? onFinish_(std::move(doc_)) : true;
}

void PageRecorder::abort() {
    // Drops the pages without calling onFinish.
    doc_.pages.clear();
}

namespace {

void drawOps(const RecordedPage& page, documents::Canvas& target) {
    for (const RecordedOp& op : page.ops) {
        switch (op.kind) {
            case RecordedOp::Kind::Text:
                target.text(op.y, op.x, op.text, op.font);
                break;
            case RecordedOp::Kind::Line:
                target.line(op.y, op.x, op.y2, op.x2, op.pen);
                break;
            case RecordedOp::Kind::Image:
                target.image(op.y, op.x, op.y2, op.x2, op.text);
                break;
        }
    }
}

}  // namespace

// Paper is sent only for a page whose paper the form set, or for every page with withDevicePaper,
// and only when it differs from the last size sent. Example: three A4 pages then one 1000 by 1500
// page calls paperSize() on pages 1 and 4. It comes after beginPage(), which the lazy page start
// of the Qt canvas allows.
void replay(const RecordedDocument& doc, documents::Canvas& target, bool withDevicePaper) {
    int lastW = 0, lastL = 0;
    for (const RecordedPage& p : doc.pages) {
        target.beginPage();
        if ((p.paperOfForm || withDevicePaper) &&
            (p.widthTenthMm != lastW || p.lengthTenthMm != lastL)) {
            target.paperSize(p.widthTenthMm, p.lengthTenthMm);
            lastW = p.widthTenthMm;
            lastL = p.lengthTenthMm;
        }
        drawOps(p, target);
        target.endPage();
    }
}

QImage renderPage(const RecordedDocument& doc, int page) {
    // A page number out of range gives a null image.
    if (page < 0 || page >= static_cast<int>(doc.pages.size())) return {};
    const RecordedPage& p = doc.pages[static_cast<size_t>(page)];
    QImage img = blankPage(pixels(p.widthTenthMm, doc.dpiX), pixels(p.lengthTenthMm, doc.dpiY),
                           doc.dpiX, doc.dpiY);
    {
        // The canvas lives in its own block, so its painter ends before the image is returned.
        QtCanvas canvas(img);
        drawOps(p, canvas);
        canvas.finish();
    }
    return img;
}

}  // namespace wb::ui
