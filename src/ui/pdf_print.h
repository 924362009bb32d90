// Printing to a PDF file through the Qt canvas, for callers that do not include Qt (wbctl,
// tests of the whole path).
//
// PdfSession makes the QGuiApplication that fonts and painting need when the process has
// none (on the "offscreen" platform unless QT_QPA_PLATFORM says otherwise) and removes it
// again. pdfDevice(file, dpi) is a PrintDevice whose jobs write `file` (A4 portrait until a
// form sets its paper size) at `dpi` pixels per inch; preview and work folder are ignored.
// A job that cannot create the file tells the prompt and gives no canvas; an aborted job
// leaves no file.
// Thread rule: the thread that made the PdfSession.
#pragma once

#include <memory>
#include <string>

#include "base/prompt.h"
#include "documents/proprn.h"

namespace wb::ui {

class PdfSession {
  public:
    PdfSession();
    ~PdfSession();
    PdfSession(const PdfSession&) = delete;
    PdfSession& operator=(const PdfSession&) = delete;
    // False when no Thai font is installed (Thai would print as boxes).
    static bool thaiFonts();

  private:
    struct App;
    std::unique_ptr<App> app_;
};

// The resolution of a dot-matrix ticket printer, which the font heights of the settings
// (in device pixels) were chosen for.
inline constexpr int kTicketDpi = 180;

std::unique_ptr<documents::PrintDevice> pdfDevice(const std::string& file, Prompt& prompt,
                                                  int dpi = kTicketDpi);

}  // namespace wb::ui
