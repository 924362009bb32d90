// A printed document kept page by page, so that a preview can show it, print it and save it
// as a PDF after the print itself has run once (the print counts and audits only once).
//
// PageRecorder is a Canvas that keeps every drawing in a RecordedDocument at a resolution and
// on a paper given to it; text widths are measured with the fonts of the Qt canvas at that
// resolution, so right-aligned and centred text lands where the printer puts it. image()
// loads the picture there and then and answers false when it does not load. finish() hands
// the document to `onFinish` and returns its answer; abort() drops it.
//
// replay() draws a recorded document onto another canvas (a printer's or a PDF's) page by
// page, with the paper of each page, without finishing it. renderPage() paints one page into
// an image at the document's resolution, white paper, for the screen.
// Thread rule: the thread that owns the QGuiApplication.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/canvas.h"

namespace wb::ui {

struct RecordedOp {
    enum class Kind { Text, Line, Image };
    Kind kind = Kind::Text;
    int y = 0, x = 0, y2 = 0, x2 = 0;  // Image: y2 height, x2 width
    std::string text;                  // Text: code page 874; Image: the file
    documents::Font font;
    documents::Pen pen;
};

struct RecordedPage {
    int widthTenthMm = 2100;
    int lengthTenthMm = 2970;
    bool paperOfForm = false;  // the form set this paper (PSIZE); else the device's own
    std::vector<RecordedOp> ops;
};

struct RecordedDocument {
    int dpiX = 180, dpiY = 180;
    std::vector<RecordedPage> pages;
};

class PageRecorder : public documents::Canvas {
  public:
    using Finish = std::function<bool(RecordedDocument&&)>;
    // Pages on paper of width x length (tenths of a millimetre) unless the form sets its own.
    PageRecorder(int dpiX, int dpiY, int widthTenthMm, int lengthTenthMm, Finish onFinish);
    ~PageRecorder() override;

    int dpiX() const override { return doc_.dpiX; }
    int dpiY() const override { return doc_.dpiY; }
    void beginPage() override;
    void endPage() override {}
    void paperSize(int widthTenthMm, int lengthTenthMm) override;
    void text(int y, int x, std::string_view text, const documents::Font& font) override;
    int textWidth(std::string_view text, const documents::Font& font) override;
    void line(int y1, int x1, int y2, int x2, const documents::Pen& pen) override;
    bool image(int y, int x, int height, int width, const std::string& file) override;
    bool finish() override;
    void abort() override;

  private:
    RecordedPage& page();

    RecordedDocument doc_;
    int paperW_, paperL_;
    bool paperOfForm_ = false;
    Finish onFinish_;
    struct Measure;
    std::unique_ptr<Measure> measure_;
};

void replay(const RecordedDocument& doc, documents::Canvas& target, bool withDevicePaper);
QImage renderPage(const RecordedDocument& doc, int page);

}  // namespace wb::ui
