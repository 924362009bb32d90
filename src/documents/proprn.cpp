/*
 * Prints the current record of the area WDATA using a form file of drawing and text lines, onto a
 * canvas from the print device. proprn checks that WDATA is open and hands over to one PrintRun.
 * run checks the record, reads the form, copies it into a per-user work table, parses it and
 * checks every line, then opens a device job. Inside a registry scope it declares the print
 * values, plays the form sections page by page and finishes the job. Form expressions and perform
 * share registry values such as CLINENO, CLINEFEED, NPAGE and PSUM, and they depend on which work
 * area is selected.
 */
#include "documents/proprn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "base/cp874.h"
#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "documents/form_file.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/seal.h"
#include "users/audit.h"

namespace wb::documents {

namespace {

// Messages shown to the person; each is passed as is to the prompt together with kPrintTitle.
constexpr const char* kDeleted = "  ข้อมูลถูกสั่งลบ";
constexpr const char* kNoRecord = "  ไม่มีข้อมูลที่จะพิมพ์";
constexpr const char* kNoForm = "ไม่พบฟอร์ม ";
constexpr const char* kNotReady = "  แฟ้มการพิมพ์ไม่พร้อม";
// Cap on the record's PRINT count; count() never stores a higher value.
constexpr int kMaxPrints = 99;
// Number of PSUM slots; checkForm rejects SUM lines whose number falls outside 1..kSums.
constexpr int kSums = 40;

// Form names, paths and bitmap names are held in code page 874 and are converted only when they go
// into a message.
std::string utf8(std::string_view bytes) {
    return cp874::toUtf8(bytes);
}

// run catches these errors and shows the description, plus the operation in brackets when it is
// not empty.
Error printError(int code, std::string description, std::string operation = {}) {
    ErrorInfo e;
    e.genCode = code;
    e.subsystem = "PRINT";
    e.description = std::move(description);
    e.operation = std::move(operation);
    return Error(std::move(e));
}

// Gives the fallback both when the name is missing and when its value is not text.
std::string text(const Registry& r, std::string_view name, std::string_view fallback) {
    const Value* v = r.find(name);
    return v && v->isText() ? v->str() : std::string(fallback);
}

// Text values are read with formNumber, and the cast drops any fraction toward zero, so 2.7 gives
// 2.
int number(const Registry& r, std::string_view name, int fallback) {
    const Value* v = r.find(name);
    if (!v) return fallback;
    if (v->isNumber()) return static_cast<int>(v->num());
    if (v->isText()) return static_cast<int>(formNumber(v->str()));
    return fallback;
}

// Blanks are trimmed before conversion, so padded directory settings still give a usable path.
std::string dirOf(const Registry& r, std::string_view name) {
    return fsname::portable(trimBlanks(text(r, name, "")));
}

// Font n (1-6) of the settings; the defaults are those a new settings file gets.
Font settingsFont(const Registry& r, int n) {
    // Indexed by n - 1, so n must be 1 to 6; fonts 4 to 6 get real sizes, and the others get zero
    // width and a negative height.
    static const int kWidth[] = {0, 0, 0, 8, 16, 24};
    static const int kHeight[] = {-10, -10, -10, 30, 50, 80};
    const std::string k = std::to_string(n);
    return {std::string(trimBlanks(text(r, "CFONT" + k, "EucrosiaUPC"))),
            number(r, "CWIDTH" + k, kWidth[n - 1]), number(r, "CHEIGHT" + k, kHeight[n - 1]),
            n == 2 || n == 3};
}

// Why a line of the form cannot be printed; "" when it can.
std::string lineFault(const FormLine& l) {
    if (std::string("HSDIF").find(l.section) == std::string::npos) return {};
    if (l.op == FormOp::Text || l.op == FormOp::Sum) {
        if (l.op == FormOp::Sum && (l.sumNo < 1 || l.sumNo > kSums))
            return "ผลรวม " + utf8(l.command) + " ต้องเป็น SUM01 ถึง SUM40";
        if (trimBlanks(l.expression).empty()) return "ไม่มีนิพจน์";
        try {
            // Compiled only to catch syntax faults before printing; the result is discarded, and
            // perform evaluates the text again later.
            expr::compile(l.expression);
        } catch (const Error& e) {
            return "นิพจน์ผิด: " + e.info().description;
        }
    }
    return {};
}

// One print of one record, used once; run fills the members in order, so lines_, pictures_ and
// canvas_ exist only after the earlier steps have succeeded.
class PrintRun {
  public:
    PrintRun(PrintEnv& env, std::string form, bool withDetail, bool checkSeal)
        : env_(env),
          ws_(env.access.workspace()),
          reg_(ws_.values()),
          form_(std::move(form)),
          withDetail_(withDetail),
          checkSeal_(checkSeal) {}

    bool run();

  private:
    bool readForm();
    bool openWorkTable();
    bool checkForm();
    std::optional<std::string> findPicture(const std::string& name) const;
    void declareValues();
    void body();
    void printxt(char section);
    void perform(const FormLine& l);
    void strike();
    void count();
    void setNum(std::string_view name, double v) { reg_.set(name, Value::number(v)); }
    int num(std::string_view name) const { return static_cast<int>(reg_.get(name).num()); }
    std::string where(int lineNo) const;
    void closeWorkTable();

    PrintEnv& env_;
    Workspace& ws_;
    Registry& reg_;
    std::string form_;  // code page 874
    bool withDetail_;
    bool checkSeal_;

    std::string formPath_;
    std::vector<std::string> fileLines_;
    std::vector<FormLine> lines_;
    std::vector<std::string> pictures_;  // the resolved file of each IMAGE line, by index
    // Comes from the device in run, and is reset there before the work table is closed.
    std::unique_ptr<Canvas> canvas_;
    Font fonts_[6];
    Pen pens_[3];
    // True between beginPage and endPage; body uses it so that the final page, left open for the F
    // section, is ended exactly once.
    bool pageOpen_ = false;
    // The file line being played, so an error raised during printing can name its line; it is 0
    // outside printxt.
    int currentLine_ = 0;
};

// A lineNo of 0 names only the file, as run does for errors raised outside any form line.
std::string PrintRun::where(int lineNo) const {
    std::string s = "ฟอร์ม " + utf8(formPath_);
    if (lineNo > 0) s += " บรรทัด " + std::to_string(lineNo);
    return s;
}

// Gets the form as raw lines; false means the person has already been told.
bool PrintRun::readForm() {
    // findFile looks the name up in CDRV1, whatever its case; the message below shows the path as
    // it was expected.
    std::optional<std::string> path =
        fsname::findFile(dirOf(reg_, "CDRV1"), fsname::portable(form_) + ".txt");
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    if (!path || !in) {
        env_.prompt.info(
            kNoForm + utf8(form_) + "\n" + utf8(fsname::join(dirOf(reg_, "CDRV1"), form_ + ".txt")),
            kPrintTitle);
        return false;
    }
    formPath_ = *path;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of CRLF files so it never reaches the CODE field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Truncating to kFormLineWidth lets each line fit the CODE field of the work table, which
        // has that width.
        if (line.size() > kFormLineWidth) line.resize(kFormLineWidth);
        fileLines_.push_back(line);
    }
    return true;
}

// The per-user copy of the form, private to the user code and held exclusively, so two
// prints under one user code on two stations do not mix their forms.
bool PrintRun::openWorkTable() {
    const std::string user(trimBlanks(text(reg_, "CUSER", "")));
    const std::string path =
        fsname::forCreate(fsname::join(dirOf(reg_, "CDRV4"), "P_" + user + ".DBF"));
    // Create fails with EG_CREATE while another session still holds the file, so only that error
    // is retried, with pauses, until kOpenSeconds have passed; any other error gives up at once.
    const double start = env_.clock.elapsed();
    for (;;) {
        try {
            dbf::DbfTable::create(path, {{"CODE", 'C', static_cast<int>(kFormLineWidth), 0}});
            break;
        } catch (const Error& e) {
            if (e.info().genCode != EG_CREATE ||
                env_.clock.elapsed() - start >= TableAccess::kOpenSeconds) {
                env_.prompt.info(kNotReady, kPrintTitle);
                return false;
            }
            env_.clock.pause(TableAccess::kRetryPause);
        }
    }
    ws_.select(0);
    // Opens the table under the alias DocPrn; on failure WDATA is selected again so the caller
    // finds its area as before.
    if (!env_.access.net_use(path, true, TableAccess::kOpenSeconds, "DocPrn")) {
        ws_.select("WDATA");
        env_.prompt.info(kNotReady, kPrintTitle);
        return false;
    }
    WorkArea& a = *ws_.area("DocPrn");
    for (const std::string& l : fileLines_) {
        a.append();
        a.replace("CODE", Value::text(l));
    }
    a.unlock();
    int n = 0;
    // Parses in record order, which is the order of appending, numbering from 1, so where()
    // reports the line number of the file.
    for (a.top(); !a.eof(); a.skip()) lines_.push_back(parseFormLine(a.get("CODE").str(), ++n));
    return true;
}

void PrintRun::closeWorkTable() {
    if (ws_.area("DocPrn")) ws_.close("DocPrn");
}

// Absolute names are resolved as given; otherwise CDRV1, then its library folder, then the bare
// name are tried, and nullopt means none resolved.
std::optional<std::string> PrintRun::findPicture(const std::string& name) const {
    const std::string n = fsname::portable(name);
    if (!n.empty() && n.front() == '/') return fsname::resolve(n);
    const std::string dir = dirOf(reg_, "CDRV1");
    for (const std::string& d : {dir, fsname::join(dir, "library")})
        if (auto p = fsname::resolve(fsname::join(d, n))) return p;
    return fsname::resolve(n);
}

// Every line is checked before anything is printed, so a form with a fault costs no paper
// and no print count, and the person hears of all its faults at once.
bool PrintRun::checkForm() {
    std::string faults;
    // One slot per form line, so perform can find a line's picture from its position in lines_.
    pictures_.assign(lines_.size(), {});
    for (size_t i = 0; i < lines_.size(); ++i) {
        const FormLine& l = lines_[i];
        std::string fault = lineFault(l);
        // Pictures are resolved only for lines that pass lineFault and lie in a printed section.
        if (fault.empty() && l.op == FormOp::Image &&
            std::string("HSDIF").find(l.section) != std::string::npos) {
            if (auto p = findPicture(l.bitmap))
                pictures_[i] = *p;
            else
                fault = "ไม่พบแฟ้มรูปภาพ " + utf8(l.bitmap);
        }
        if (!fault.empty()) faults += where(l.lineNo) + ": " + fault + "\n";
    }
    if (faults.empty()) return true;
    // Removes the newline after the last fault.
    faults.pop_back();
    env_.prompt.alert(faults, kPrintTitle);
    return false;
}

// Called inside run's Registry::Scope, so these declarations disappear again when the print ends.
void PrintRun::declareValues() {
    reg_.declare("OPRN", Value::text(form_));
    reg_.declare("NVGRAPH", Value::number(canvas_->dpiY()));
    reg_.declare("NHGRAPH", Value::number(canvas_->dpiX()));
    reg_.declare("CLINEMAX", Value::number(8));
    // One line feed is a fifth of an inch in device pixels: at 300 dpi vertically, CLINEFEED is
    // 60.
    reg_.declare("CLINEFEED", Value::number(std::trunc(0.2 * canvas_->dpiY())));
    reg_.declare("CLINENO", Value::number(0));
    reg_.declare("NI", Value::number(0));
    reg_.declare("NPAGE", Value::number(0));
    reg_.declare("NV", Value::number(0));
    Array sums(kSums, Value::number(0));
    reg_.declare("PSUM", Value::array(std::move(sums)));
    for (int i = 1; i <= 6; ++i) {
        fonts_[i - 1] = settingsFont(reg_, i);
        reg_.declare("OFONT" + std::to_string(i), Value::text(fonts_[i - 1].face));
    }
    static const int kPen[] = {1, 3, 6};
    for (int i = 1; i <= 3; ++i) {
        // A pen width below 1 from the settings is raised to 1; the defaults are 1, 3 and 6.
        pens_[i - 1] = {std::max(1, number(reg_, "CPEN" + std::to_string(i), kPen[i - 1]))};
        reg_.declare("OPEN" + std::to_string(i), Value::number(pens_[i - 1].width));
    }
}

// Draws one form line; any Error thrown here stops the whole job in run.
void PrintRun::perform(const FormLine& l) {
    const int dy = canvas_->dpiY(), dx = canvas_->dpiX();
    int y = toPixels(l.y, dy), x = toPixels(l.x, dx);
    const int y2 = toPixels(l.y2, dy), x2 = toPixels(l.x2, dx);
    // Detail lines move down one line feed per record already on the page: the third record, with
    // a feed of 60, is drawn 120 pixels lower.
    if (l.section == 'D') y += (num("CLINENO") - 1) * num("CLINEFEED");
    Value value;
    if (l.op == FormOp::Text || l.op == FormOp::Sum) {
        ws_.select("DocPrn");
        value = ws_.evaluate(l.expression, &env_.prompt);
        if (l.op == FormOp::Text && !value.isText())
            throw printError(EG_ARG, "นิพจน์ของข้อความต้องให้ผลเป็นข้อความ");
        if (l.op == FormOp::Sum && !value.isNumber())
            throw printError(EG_ARG, "นิพจน์ของผลรวมต้องให้ผลเป็นตัวเลข");
    }
    if (l.section == 'I' && value.isText() && !trimBlanks(value.str()).empty()) {
        setNum("CLINENO", num("CLINENO") + 1);
        y += (num("CLINENO") - 1) * num("CLINEFEED");
    }
    switch (l.op) {
        case FormOp::Text: {
            const std::string& c = l.command;
            Align a = c.starts_with("SAYL")   ? Align::Right
                      : c.starts_with("SAYC") ? Align::Center
                                              : Align::Left;
            // Digit 1 picks font 4, digit 2 picks font 5, and any other digit picks font 6.
            const Font& f = l.fontDigit == '1'   ? fonts_[3]
                            : l.fontDigit == '2' ? fonts_[4]
                                                 : fonts_[5];
            placeText(*canvas_, y, x, value.str(), f, a);
            break;
        }
        case FormOp::Line:
            canvas_->line(y, x, y2, x2, pens_[l.penNo - 1]);
            break;
        case FormOp::Image: {
            const std::string& file = pictures_[static_cast<size_t>(&l - lines_.data())];
            // A picture that is there but does not load stops the print like a missing one.
            if (!file.empty() && !canvas_->image(y, x, y2, x2, file))
                throw printError(EG_OPEN, "เปิดแฟ้มรูปภาพไม่ได้ " + utf8(l.bitmap));
            break;
        }
        case FormOp::PaperSize:
            canvas_->paperSize(y, x);
            break;
        case FormOp::DetailMax:
            // The Y number as written is the count, at any resolution; never 0, which
            // would leave the detail records unprinted for ever.
            if (l.section == 'H') {
                setNum("CLINEMAX", std::max(1.0, std::round(l.y)));
                // x is already in device pixels here, so the X of the line becomes the line feed.
                setNum("CLINEFEED", x);
            }
            break;
        case FormOp::Sum: {
            Value* psum = reg_.find("PSUM");
            // The index is in range because checkForm limited sumNo to 1..kSums.
            Value& slot = psum->items().at(static_cast<size_t>(l.sumNo - 1));
            // Keeps at least 2 decimals, so a running total of whole numbers still carries 2
            // decimals.
            slot = Value::number(slot.num() + value.num(), std::max(2, value.decimals()));
            break;
        }
        case FormOp::Metafile:  // a Windows metafile cannot be played here
        case FormOp::Raw:       // nothing is passed through to the printer
        case FormOp::None:
            break;
    }
}

// Plays every line of one section in file order.
void PrintRun::printxt(char section) {
    for (const FormLine& l : lines_) {
        if (l.section != section) continue;
        currentLine_ = l.lineNo;
        perform(l);
        ws_.select("DocPrn");
    }
    // Reset so that errors outside a form line name only the file.
    currentLine_ = 0;
}

// Page 1 starts with H. Each later page starts with S, with WDATA selected and NPAGE increased,
// and F goes on whichever page is left open.
void PrintRun::body() {
    canvas_->beginPage();
    pageOpen_ = true;
    setNum("NPAGE", 1);
    ws_.select("WDATA");
    printxt('H');
    // A document without a link key has no lines (a blank key would match every unlinked one).
    if (withDetail_ && !trimBlanks(ws_.area("WDATA")->get("INDENT").str()).empty()) {
        WorkArea* detail = ws_.area("DETAIL");
        if (!detail) throw printError(EG_NOALIAS, "DETAIL");
        const Value key = ws_.area("WDATA")->get("INDENT");
        ws_.select("DETAIL");
        // The detail records of the document must sit together after the seek, since remain()
        // stops at the first record with another key.
        detail->seek(key);
        // A document's records that remain; deleted ones are passed over first, so a page
        // is never begun for deleted records alone.
        auto remain = [&] {
            while (!detail->eof() && detail->get("INDENT").str() == key.str() && detail->deleted())
                detail->skip();
            return !detail->eof() && detail->get("INDENT").str() == key.str();
        };
        while (remain()) {
            if (!pageOpen_) {
                canvas_->beginPage();
                pageOpen_ = true;
                setNum("NPAGE", num("NPAGE") + 1);
                ws_.select("WDATA");
                printxt('S');
            }
            setNum("CLINENO", 0);
            while (num("CLINENO") < num("CLINEMAX") && remain()) {
                setNum("CLINENO", num("CLINENO") + 1);
                // NI keeps counting across pages, giving each detail record a running number for
                // the form.
                setNum("NI", num("NI") + 1);
                ws_.select("DETAIL");
                printxt('D');
                ws_.select("DETAIL");
                printxt('I');
                detail->skip();
            }
            // The page is ended only when more records follow, so the last page stays open for F
            // and the seal strike.
            if (remain() && pageOpen_) {
                canvas_->endPage();
                pageOpen_ = false;
            }
        }
    }
    ws_.select("WDATA");
    printxt('F');
    ws_.select("WDATA");
    // The strike is drawn on the last page before it is ended.
    if (!Seal(ws_).verify(false, checkSeal_)) strike();
    if (pageOpen_) canvas_->endPage();
    pageOpen_ = false;
}

// Two crossing lines over the ticket area: from half an inch to five inches down, one inch
// to seven inches across.
void PrintRun::strike() {
    const int dy = canvas_->dpiY(), dx = canvas_->dpiX();
    // Uses pen 2 for both strokes.
    canvas_->line(dy / 2, dx, 5 * dy, 7 * dx, pens_[1]);
    canvas_->line(5 * dy, dx, dy / 2, 7 * dx, pens_[1]);
}

// Adds one to PRINT and, from the second print on, writes an audit entry.
void PrintRun::count() {
    ws_.select("WDATA");
    WorkArea& w = *ws_.area("WDATA");
    int prints = static_cast<int>(w.get("PRINT").num());
    // At 99 nothing is locked or written, and the audit still records print 99.
    if (prints < kMaxPrints) {
        env_.access.rec_lock(0);
        // Read again under the lock so that a count made meanwhile by another station is not lost:
        // a stored 98 becomes 99, and a stored 99 stays 99.
        prints = static_cast<int>(w.get("PRINT").num()) + 1;
        if (prints <= kMaxPrints) w.replace("PRINT", Value::number(prints));
        prints = std::min(prints, kMaxPrints);
        w.commit();
        w.unlock();
    }
    if (prints > 1) {
        char nn[16];
        // Pads to two places, so the second print shows as " 2".
        std::snprintf(nn, sizeof nn, "%2d", prints);
        users::auditadd(env_.access, form_, "wdata->ticket", "space(10)",
                        std::string("พิมพ์ครั้งที่ ") + nn, form_);
    }
    ws_.select("WDATA");
}

// Checks the record first, so a deleted or missing record costs no file work.
bool PrintRun::run() {
    ws_.select("WDATA");
    WorkArea& w = *ws_.area("WDATA");
    if (w.eof()) {
        env_.prompt.info(kNoRecord, kPrintTitle);
        return false;
    }
    if (w.deleted()) {
        env_.prompt.info(kDeleted, kPrintTitle);
        return false;
    }
    if (!readForm()) return false;
    if (!openWorkTable()) return false;
    if (!checkForm()) {
        closeWorkTable();
        ws_.select("WDATA");
        return false;
    }
    env_.prompt.tone(200, 3);
    env_.prompt.tone(300, 3);
    env_.prompt.tone(400, 3);
    // A preview is made unless CPRINTER starts with N in either case; a missing or empty setting
    // gives a preview.
    const bool preview = !equalNoCase(text(reg_, "CPRINTER", "Y").substr(0, 1), "N");
    std::string work = dirOf(reg_, "CDRV4");
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    canvas_ = env_.device.open(kPrintTitle, preview, work);
    if (!canvas_) {
        closeWorkTable();
        ws_.select("WDATA");
        return false;
    }
    bool printed = false;
    {
        // The print values are removed at the end of this block even when printing throws.
        Registry::Scope printValues(reg_);
        try {
            declareValues();
            body();
            printed = canvas_->finish();
        } catch (const Error& e) {
            // abort drops the job, so nothing of a failed print comes out.
            canvas_->abort();
            std::string what = e.info().description;
            if (!e.info().operation.empty()) what += " (" + e.info().operation + ")";
            env_.prompt.alert(where(currentLine_) + ": พิมพ์ไม่ได้ " + what, kPrintTitle);
        } catch (const std::exception& e) {
            canvas_->abort();
            env_.prompt.alert(where(currentLine_) + ": พิมพ์ไม่ได้ " + e.what(), kPrintTitle);
        }
        // The canvas is released before the work table is closed.
        canvas_.reset();
        closeWorkTable();
    }
    ws_.select("WDATA");
    // Only a finished job is counted, and never when countPrints is false.
    if (printed && env_.countPrints) count();
    ws_.select("WDATA");
    return printed;
}

}  // namespace

bool proprn(PrintEnv& env, const std::string& form, bool withDetail, bool checkSeal) {
    // A missing WDATA area is thrown, not prompted; every other failure is told to the person and
    // returns false.
    if (!env.access.workspace().area("WDATA")) throw printError(EG_NOALIAS, "WDATA", "PROPRN");
    return PrintRun(env, form, withDetail, checkSeal).run();
}

}  // namespace wb::documents
