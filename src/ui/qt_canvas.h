// QtCanvas: the Canvas on a QPainter over a paged device, a QPdfWriter or a QPrinter, or
// over a single picture (a QImage of one preview page: there new pages and paper sizes are
// the caller's business and are ignored).
//
// Pages begin lazily at the first drawing of a page, so a paper size set by the form's
// header still applies to the first page. Fonts are the settings' faces mapped to an
// installed Thai family as the screens map them (ui/fonts); a font width other than 0
// stretches the face to that average character width, so a form laid out for its face
// keeps its columns. Text is shaped by Qt (stacked Thai marks). Pictures are anything
// QImage reads (BMP, PNG, JPEG). Positions and sizes are device pixels at the device's
// resolution. The device must outlive the canvas; finish() ends the painter (for a QPrinter
// that sends the job), abort() ends it and runs the owner's onAbort (a PDF is removed).
// Thread rule: the thread that owns the QGuiApplication.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>
#include <map>
#include <tuple>

#include "documents/canvas.h"

namespace wb::ui {

class QtCanvas : public documents::Canvas {
  public:
    explicit QtCanvas(QPagedPaintDevice& device, std::function<void()> onAbort = {});
    // One page: the picture's own resolution is the canvas's.
    explicit QtCanvas(QPaintDevice& picture);
    ~QtCanvas() override;

    int dpiX() const override;
    int dpiY() const override;
    void beginPage() override;
    void endPage() override;
    void paperSize(int widthTenthMm, int lengthTenthMm) override;
    void text(int y, int x, std::string_view text, const documents::Font& font) override;
    int textWidth(std::string_view text, const documents::Font& font) override;
    void line(int y1, int x1, int y2, int x2, const documents::Pen& pen) override;
    bool image(int y, int x, int height, int width, const std::string& file) override;
    bool finish() override;
    void abort() override;

  private:
    // A face made once per font of the document, with its metrics on this device.
    struct Face {
        QFont font;
        QFontMetrics metrics;
        int ascent;
    };
    QPainter& painter();
    const Face& face(const documents::Font& f);

    QPaintDevice& device_;
    QPagedPaintDevice* paged_;  // nullptr on a single picture
    std::function<void()> onAbort_;
    QPainter painter_;
    bool started_ = false;    // the painter has begun (the first page exists)
    bool pageBegun_ = false;  // beginPage() was called for a page not yet drawn on
    int pages_ = 0;           // pages begun with beginPage()
    bool failed_ = false;
    std::map<std::tuple<std::string, int, int, bool>, Face> fonts_;
    // What the painter holds now, so a run of text in one font sets nothing again.
    const Face* last_ = nullptr;
    documents::Font lastKey_;
    const Face* painterFace_ = nullptr;
    bool painterBlackPen_ = false;
};

}  // namespace wb::ui
