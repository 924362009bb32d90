// The print preview: a recorded document shown page by page, from which the person prints
// it or saves it as a PDF.
//
// Keys: Page Down / Page Up (and the arrow buttons) page through, Home and End go to the
// first and last page, + and - zoom, * fits the page width; Ctrl+P prints, Ctrl+S saves a
// PDF, Esc closes. The title shows the job's name; the bar shows "หน้า n / m" and the zoom.
// printDocument() sends every page to the printer the preview was opened for (nothing when
// it has none: the print button is then disabled) and closes the preview when it worked;
// savePdf(file) writes the pages to a PDF file and keeps the preview open. Failures are told
// through the prompt in Thai and leave the preview open. outcome() tells what came of it.
// Pages are painted one at a time at the document's resolution, then scaled to the zoom.
// Thread rule: the user-interface thread.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include "base/prompt.h"
#include "ui/recorded_pages.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace wb::ui {

class PrintPreview : public QDialog {
    Q_OBJECT
  public:
    enum class Outcome { Nothing, Printed, Saved };

    // printerName "": no printer to print on. pdfName: the file name the save offers.
    PrintPreview(RecordedDocument doc, const QString& title, const QString& printerName,
                 Prompt& prompt, QWidget* parent = nullptr,
                 const QString& pdfName = QStringLiteral("document.pdf"));

    int pageCount() const { return static_cast<int>(doc_.pages.size()); }
    int page() const { return page_; }  // from 0
    void showPage(int page);            // clamped to the pages there are
    double zoom() const { return zoom_; }
    void setZoom(double zoom);  // 0.1 .. 4, of the page at the document's resolution
    void fitWidth();
    QString status() const;  // "หน้า n / m  zoom%"

    bool printDocument();
    bool savePdf(const QString& file);
    Outcome outcome() const { return outcome_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void askPdf();
    void refresh();

    RecordedDocument doc_;
    QString printer_;
    Prompt& prompt_;
    QString pdfName_;
    int page_ = 0;
    double zoom_ = 0.5;
    Outcome outcome_ = Outcome::Nothing;
    int renderedPage_ = -1;
    QImage rendered_;
    QScrollArea* scroll_;
    QLabel* view_;
    QLabel* status_;
    QPushButton* print_;
    QPushButton* prev_;
    QPushButton* next_;
};

// Shows the preview modally; true when the document was printed or saved from it.
bool showPreview(RecordedDocument doc, const QString& title, const QString& printerName,
                 Prompt& prompt, QWidget* parent, const QString& pdfName);

}  // namespace wb::ui
