// Canvas: the surface that form printing and the report engine draw on, in device pixels.
//
// Positions are given rows before columns (y, x), top-left first, from the top-left corner
// of the printable area. Text is code page 874 bytes; text(y, x, ...) puts the top-left
// corner of the text's cell at (y, x) with a transparent background. Alignment is worked
// out by placeText() from textWidth(), so every canvas keeps the same rule: right-aligned
// or centred text never starts left of the page edge.
// A job is one document: pages between beginPage()/endPage(), then finish() (prints, shows
// the preview or writes the file) or abort() (nothing comes out). The Qt canvas draws on a
// printer or a PDF file; tests use a recording canvas.
#pragma once

#include <string>
#include <string_view>

namespace wb::documents {

// A font as the settings hold it: face, width (0: natural) and height (negative: character
// height, positive: cell height, in device pixels).
struct Font {
    std::string face;
    int width = 0;
    int height = 0;
    bool bold = false;
};

// A solid black pen of a width in device pixels.
struct Pen {
    int width = 1;
};

enum class Align { Left, Right, Center };

class Canvas {
  public:
    virtual ~Canvas() = default;

    // Pixels per inch, horizontal and vertical.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;

    virtual void beginPage() = 0;
    virtual void endPage() = 0;
    // Paper of a given width and length in tenths of a millimetre for the pages that follow.
    virtual void paperSize(int widthTenthMm, int lengthTenthMm) = 0;

    virtual void text(int y, int x, std::string_view text, const Font& font) = 0;
    // The width in pixels the text takes in the font.
    virtual int textWidth(std::string_view text, const Font& font) = 0;
    virtual void line(int y1, int x1, int y2, int x2, const Pen& pen) = 0;
    // Draws the picture file with its top-left corner at (y, x), scaled to width x height
    // (a size of 0 keeps the picture's own). False when the file cannot be loaded.
    virtual bool image(int y, int x, int height, int width, const std::string& file) = 0;

    // Ends the job; false when the output could not be made (the canvas says why).
    virtual bool finish() = 0;
    // Drops the job: nothing is printed or written.
    virtual void abort() = 0;
};

// Draws text aligned on x: Left starts at x, Right ends at x, Center is centred on x; the
// start is never left of 0. Trailing blanks are removed first.
void placeText(Canvas& canvas, int y, int x, std::string_view text, const Font& font, Align align);

}  // namespace wb::documents
