/*
 * Runs the report function from start to finish. It closes every table, opens the report code
 * table and lets the person pick a report in a browse dialog. It then hands the chosen code and
 * name to runReport, with a Selection dialog as the way of asking for ranges; rangesOf picks those
 * ranges from the report's form and code. While the report is made, that dialog stays visible with
 * its buttons disabled and receives progress through env.progress. Output goes to a PreviewDevice
 * that records A4 pages in memory, and the preview opens only when the report ran and the
 * recording finished.
 */
#include "reports/report_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPushButton>
#include <cstdlib>

#include "base/cp874.h"
#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "codes/code_pick.h"
#include "documents/proprn.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_select.h"
#include "ui/dialog.h"
#include "ui/meter.h"
#include "ui/pdf_print.h"
#include "ui/print_preview.h"
#include "ui/printer_device.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"
#include "ui/recorded_pages.h"

namespace wb::reports {

namespace {

constexpr const char* kChooserTitle = "  กรุณาเลือกรายงานที่ต้องการ";
constexpr const char* kSelectionTitle = "  ส่วนการจัดทำรายงาน";
// Colour returned for rows of deleted records in the chooser list; every other row gets -1.
constexpr int64_t kDeletedRed = 0x0000FF;
// A4 is 210 by 297 mm, which is 2100 by 2970 in tenths; these become the recorder's page size.
constexpr int kA4Width = 2100, kA4Length = 2970;  // tenths of a millimetre

// Where a report goes while it is made: pages kept in memory at the printer's resolution on
// A4, shown page by page in the preview and printed or saved from there.
class PreviewDevice : public documents::PrintDevice {
  public:
    // The three arguments are ignored. complete is cleared first so a recording left from an
    // earlier open is not mistaken for this one. The recorder's callback moves the finished
    // document into `document`, marks it complete and returns true.
    std::unique_ptr<documents::Canvas> open(const std::string&, bool, const std::string&) override {
        complete = false;
        return std::make_unique<ui::PageRecorder>(ui::kTicketDpi, ui::kTicketDpi, kA4Width,
                                                  kA4Length, [this](ui::RecordedDocument&& d) {
                                                      document = std::move(d);
                                                      complete = true;
                                                      return true;
                                                  });
    }
    ui::RecordedDocument document;
    // Set only by the recorder's callback; reportScreen shows the preview only when it is true.
    bool complete = false;
};

// The chooser; true with REPLIST on the chosen report.
bool chooseReport(TableAccess& access, Prompt& prompt, const QFont* font) {
    Workspace& ws = access.workspace();
    Registry& values = ws.values();
    Registry::Scope scope(values);
    // Starts as 40 blanks, so trimBlanks sees an empty search until the person types.
    values.declare("CSEARCH", Value::text(std::string(40, ' ')));  // 40 characters
    ui::Dialog d(kChooserTitle, 560, 440, nullptr, font, &values);
    bool chosen = false;
    // Shared by OK and double-click. With the area at end of file nothing is chosen and the dialog
    // stays open. Otherwise RepList stays on the highlighted record, which reportScreen reads
    // afterwards.
    auto choose = [&] {
        if (ws.area("RepList")->eof()) return;
        chosen = true;
        d.end();
    };
    ui::BrowseSpec spec;
    spec.alias = "RepList";
    spec.columns = {{"รหัสรายงาน", 40}, {"ชื่อรายงาน", 160}};
    spec.cells = [](WorkArea& a) {
        return std::vector<std::string>{a.get("CODE").str(), a.get("NAME").str()};
    };
    spec.colour = [](WorkArea& a) { return a.deleted() ? kDeletedRed : int64_t{-1}; };
    spec.doubleClick = choose;
    ui::Browse* list = d.browse("OBROWSE", {4, 4, 272, 160}, spec, &ws);
    list->setTabKeyNavigation(false);  // Tab leaves the list for the search entry
    // Runs an SACTION move (1 top, 2 bottom, 3 search CSEARCH in code plus name), then makes the
    // browse follow the area's record and takes focus back to the list.
    auto move = [&](int action) {
        saction(ws, "RepList", action, values.get("CSEARCH").str(), kReportSearch, prompt);
        list->follow();
        list->setFocus();
    };
    d.label("LSEARCH", {170, 4, 30, 12}, "ค้นหา");
    ui::GetOptions search;
    // Leaving the entry searches only when something was typed; returning true always lets focus
    // leave.
    search.valid = [&] {
        if (!trimBlanks(values.get("CSEARCH").str()).empty()) move(3);
        return true;
    };
    d.get("CSEARCH", {170, 36, 160, 12}, search);
    d.button("OBTN_FIND", {170, 200, 40, 13}, "&ค้นหา", [&] { move(3); });
    d.button("OBTN_OK", {192, 4, 50, 14}, "&ตกลง", choose, {.isDefault = true});
    d.button("OBTN_TOP", {192, 60, 50, 14}, "&บนสุด", [&] { move(1); });
    d.button("OBTN_BOTTOM", {192, 116, 50, 14}, "&ล่างสุด", [&] { move(2); });
    d.button("OBTN_CANCEL", {192, 222, 50, 14}, "&ยกเลิก", [&] { d.end(QDialog::Rejected); },
             {.isCancel = true});
    prompt.sound(4);
    d.activate({.init = [&] { list->setFocus(); }});
    // True only through choose; Cancel or closing the dialog leaves it false.
    return chosen;
}

// One row of the selection dialog: a from/to pair of registry variables, optionally dates or codes
// of a table.
struct Range {
    const char* label;
    const char* from;
    const char* to;
    bool date = false;
    int table = 0;  // the code table its picker opens; 0: not a code
};

// fam comes from familyOf(code) and n is the fifth character ('0' for short codes). Supplier
// reports are those with n 1 or 2, or family MON with n 3; they get the supplier label and table
// 1, all others table 2. Forms 5 and any unknown letter get only the date range.
std::vector<Range> rangesOf(const std::string& code, char form) {
    const std::string fam = familyOf(code);
    const char n = code.size() >= 5 ? code[4] : '0';
    const bool supplier = n == '1' || n == '2' || (fam == "MON" && n == '3');
    const char* party = supplier ? "ผู้ขาย" : "ผู้ซื้อ";
    const int partyTable = supplier ? 1 : 2;
    const Range number{"เลขที่", "CDOCBEG", "CDOCEND"};
    const Range days{"วันที่", "CDAYBEG", "CDAYEND", true};
    // The fourth and fifth characters read as a number: for example "05" gives 5, and a short code
    // gives 0.
    const int listed = code.size() >= 5 ? std::atoi(code.substr(3, 2).c_str()) : 0;
    switch (form) {
        case '1':
            // The listed table opens a picker only for 1 to 12. A code ending "05" picks from
            // table 5, while "13" gets no picker.
            return {{"รหัส", "CCODBEG", "CCODEND", false, listed >= 1 && listed <= 12 ? listed : 0}};
        case '3':
            // n '1' uses table 3, n '2' table 1, any other n table 2.
            return {{"รหัส", "CCODBEG", "CCODEND", false, n == '1' ? 3 : n == '2' ? 1 : 2}};
        case '2':
            if (fam == "STK") return {{"สินค้า", "CCODBEG", "CCODEND", false, 3}, number, days};
            return {{party, "CCODBEG", "CCODEND", false, partyTable}, number, days};
        case '4':
            return {{"ผู้ขาย", "CCODBEG", "CCODEND", false, 1},
                    {"ผู้ซื้อ", "CCOD2BEG", "CCOD2END", false, 2},
                    {"สินค้า", "CDOCBEG", "CDOCEND", false, 3},
                    days};
        case '6':
            return {{"บริษัท", "CCODBEG", "CCODEND", false, partyTable},
                    {"สินค้า", "CPROBEG", "CPROEND", false, 3},
                    {"คลัง", "CWHOBEG", "CWHOEND", false, 5},
                    number,
                    days};
        case '7':
            return {{"ผู้จ้าง", "CCODBEG", "CCODEND", false, 2}, number, days};
        default:
            return {days};
    }
}

// The selection dialog: true when the person pressed OK. It stays on screen with its meter
// while the report is made.
class Selection {
  public:
    // values_ is the workspace registry shared with the dialog. pickers and printerSetup may be
    // empty, which turns off code pickers and makes the printer button do nothing.
    Selection(TableAccess& access, Prompt& prompt, const QFont* font, codes::BrowserDialog pickers,
              std::function<void()> printerSetup)
        : access_(access),
          prompt_(prompt),
          values_(access.workspace().values()),
          font_(font),
          pickers_(std::move(pickers)),
          printerSetup_(std::move(printerSetup)) {}

    // Builds the dialog anew into d_, so it outlives this call for progress and close. Height
    // grows 36 per range: form '6' has five ranges, so 130 + 180 = 310.
    bool ask() {
        const std::string code = values_.get("CREPCODE").str();
        const std::string form = values_.get("CFORM").str();
        // An empty CFORM is treated as form '5', which shows only the date range.
        const std::vector<Range> ranges = rangesOf(code, form.empty() ? '5' : form[0]);
        const int height = 130 + 36 * static_cast<int>(ranges.size());
        d_ = std::make_unique<ui::Dialog>(kSelectionTitle, 460, height, nullptr, font_, &values_);
        ui::Dialog& d = *d_;
        d.label("LNAME", {4, 4, 220, 12}, cp874::toUtf8(values_.get("CREPNAME").str()));
        int row = 22;
        for (const Range& r : ranges) {
            d.label(std::string("L") + r.from, {row, 4, 50, 12}, r.label);
            for (const char* name : {r.from, r.to}) {
                ui::GetOptions o;
                // Document numbers take digits, codes are upper case.
                const bool number = std::string(r.from) == "CDOCBEG" && r.table == 0;
                // Dates get no picture; other entries get the digits or upper-case picture.
                if (!r.date) o.picture = number ? "999999" : "@!";
                // A short number means the document of that number: "12" is 000012.
                if (number)
                    o.valid = [this, name] {
                        std::string v(trimBlanks(values_.get(name).str()));
                        // Values of six or more characters and empty values are kept as they are;
                        // "12" becomes "000012".
                        if (!v.empty() && v.size() < 6) v.insert(0, 6 - v.size(), '0');
                        values_.set(name, Value::text(v));
                        // The control's name is the variable's name with "O" in place of its first
                        // letter, for example CDOCBEG becomes ODOCBEG.
                        d_->view().refresh("O" + std::string(name + 1));
                        return true;
                    };
                // A code not in its table opens the table's picker.
                if (r.table > 0 && pickers_)
                    o.valid = [this, name, table = r.table] { return pick(table, name); };
                // The from entry sits at column 60 and the to entry at 150, with the label between
                // them.
                d.get(name, {row, name == r.from ? 60 : 150, 70, 12}, o);
            }
            d.label(std::string("L") + r.to, {row, 134, 14, 12}, "ถึง");
            row += 18;
        }
        // The meter, bound to NACTUAL, goes on the row after the last range.
        meter_ = d.meter("OACTUAL", {row, 4, 216, 8}, "NACTUAL");
        row += 14;
        d.button("OBTN_PRINTER", {row, 4, 66, 14}, "การ&พิมพ์", [this] { printerSetup(); });
        d.button("OBTN_OK", {row, 78, 66, 14}, "&ตกลง",
                 [this] {
                     ok_ = true;
                     d_->end();
                 },
                 {.isDefault = true});
        d.button("OBTN_CANCEL", {row, 152, 66, 14}, "&ยกเลิก",
                 [this] { d_->end(QDialog::Rejected); }, {.isCancel = true});
        // Returns once OK or Cancel calls end().
        d.activate();
        if (!ok_) return false;
        // Shown again while the report is made, its buttons off, the meter moving.
        for (const char* b : {"OBTN_PRINTER", "OBTN_OK", "OBTN_CANCEL"})
            if (QWidget* w = d.control(b)) w->setEnabled(false);
        // Made non-modal and shown again so it stays visible while runReport works on this same
        // thread. processEvents lets it paint before the work starts.
        d.setModal(false);
        d.show();
        QApplication::processEvents();
        return true;
    }
    // Does nothing before ask built the meter. Excluding user input lets the meter repaint without
    // clicks reaching any window mid-report.
    void progress(int percent) {
        if (!meter_) return;
        meter_->set(percent, 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Does nothing when ask never ran.
    void close() {
        if (d_) d_->hide();
    }

  private:
    // Whatever code the picker leaves, chosen or unchanged, is written back, and the picker's
    // result decides whether the entry may be left.
    bool pick(int table, const char* name) {
        std::string code = values_.get(name).str();
        const codes::CodePicker picker{access_, prompt_, d_->view(), pickers_};
        const bool ok = picker.pick(table, code, "O" + std::string(name + 1), "detail");
        values_.set(name, Value::text(code));
        return ok;
    }
    void printerSetup() {
        if (printerSetup_) printerSetup_();
    }

    TableAccess& access_;
    Prompt& prompt_;
    Registry& values_;
    const QFont* font_;
    codes::BrowserDialog pickers_;
    std::function<void()> printerSetup_;
    // Owned here so the dialog survives ask() for progress() and close().
    std::unique_ptr<ui::Dialog> d_;
    // Belongs to the dialog; null until ask() builds it.
    ui::Meter* meter_ = nullptr;
    bool ok_ = false;
};

}  // namespace

void reportScreen(TableAccess& access, Prompt& prompt, const QFont* font,
                  codes::BrowserDialog pickers) {
    Workspace& ws = access.workspace();
    Registry& values = ws.values();
    access.close_all();
    ws.select(0);
    // The trimmed text of CDRV1 is the first argument to open; it is empty when CDRV1 is missing
    // or not text.
    const Value* codes = values.find("CDRV1");
    if (!access.open(codes && codes->isText() ? std::string(trimBlanks(codes->str())) : "",
                     "Replist", "code", false, "ตารางรหัสรายงาน", "Replist", "RepList")) {
        access.close_all();
        return;
    }
    const bool chosen = chooseReport(access, prompt, font);
    std::string code, name;
    if (chosen) {
        // Read before close_all below, which closes RepList.
        WorkArea& list = *ws.area("RepList");
        code = std::string(trimBlanks(list.get("CODE").str()));
        name = std::string(trimBlanks(list.get("NAME").str()));
    }
    access.close_all();
    if (!chosen) return;

    // The report fonts of the settings are sized in pixels of a 180-dpi printer, as the
    // ticket forms are, so the page is laid out at that resolution whatever the printer.
    PreviewDevice device;
    Selection selection(access, prompt, font, std::move(pickers),
                        [&] { ui::printerSetup(ui::dialogOwner(), values, prompt); });
    ReportEnv env{access, prompt, device};
    env.progress = [&selection](int p) { selection.progress(p); };
    // Full A4 height with no margins, in pixels at kTicketDpi; at the 180 dpi named above that is
    // about 2105.
    env.printableHeight = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())
                              .fullRectPixels(ui::kTicketDpi)
                              .height();
    // The Selection's ask is passed as the callback through which the report asks for its ranges.
    const bool made = runReport(env, code, name, [&] { return selection.ask(); });
    // Hidden whether or not the report was made.
    selection.close();
    if (!made || !device.complete) return;

    // Two leading blanks, as on the other dialog titles; the name is converted from CP874.
    const QString title = ui::fromUtf8("  " + cp874::toUtf8(name));
    // The suggested PDF file name is the report code plus ".pdf".
    ui::showPreview(std::move(device.document), title,
                    ui::pickReportPrinter(ui::dialogOwner(), values), prompt, ui::dialogOwner(),
                    QString::fromStdString(code) + QStringLiteral(".pdf"));
}

}  // namespace wb::reports
