/*
 * Prints a report by walking the detail table once and firing the sections of a definition through
 * a Layout object. run compiles every layout line into per-section steps and skips to the first
 * record that belongs. It then sets up fonts and pens from the registry, opens the canvas and
 * derives page metrics. With the report values declared, it runs the page and record loop, calling
 * make for each section; make carries out each step through act. line_, the rule bounds and the
 * counters are shared by all sections, and set copies them into the registry so that expressions
 * see them. Any Error aborts the job and is reported against the definition line in current_.
 */
#include "reports/report_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "documents/form_file.h"
#include "expr/expr.h"
#include "storage/fsname.h"

namespace wb::reports {

namespace {

using documents::Align;
using documents::Canvas;
using documents::Font;
using documents::Pen;

constexpr int kTotals = 30;
constexpr int kNames = 10;

// Gives the trimmed text of a registry value, or the fallback when the value is absent, not text,
// or blank after trimming.
std::string setting(const Registry& r, std::string_view name, std::string_view fallback) {
    const Value* v = r.find(name);
    return v && v->isText() && !trimBlanks(v->str()).empty() ? std::string(trimBlanks(v->str()))
                                                             : std::string(fallback);
}

// Numbers are used as they are, and nonblank text is parsed with formNumber, so a setting stored
// as text still counts; any other type falls back.
double settingNumber(const Registry& r, std::string_view name, double fallback) {
    const Value* v = r.find(name);
    if (!v) return fallback;
    if (v->isNumber()) return v->num();
    if (v->isText() && !trimBlanks(v->str()).empty()) return documents::formNumber(v->str());
    return fallback;
}

// A group or block value as comparable bytes.
std::string keyOf(const Value& v) {
    if (v.isText()) return v.str();
    // std::to_string prints six decimals, so 3 and 3.0 both become "3.000000" and compare equal;
    // values of any other type all give the same empty key.
    if (v.isNumber()) return std::to_string(v.num());
    if (v.isDate()) return date::dtos(v.day());
    if (v.isLogical()) return v.truth() ? "T" : "F";
    return {};
}

// The line pointer points into def_.layout, so the Definition must outlive the Layout.
struct Step {
    const LayoutLine* line;
    expr::Compiled program;  // null for the kinds without an expression
};

class Layout {
  public:
    Layout(LayoutEnv& env, const Definition& def)
        : env_(env), ws_(env.ws), reg_(env.ws.values()), def_(def) {}
    bool run();

  private:
    void declare();
    void page();
    void make(char section);
    void act(const Step& s);
    Value eval(const expr::Compiled& p, bool onDetail);
    void set(std::string_view name, double v) { reg_.set(name, Value::number(v)); }
    void zero(std::string_view name) {
        reg_.set(name, Value::array(Array(kTotals, Value::number(0))));
    }
    // Converts inches to device pixels at the horizontal resolution and adds the left margin: at
    // 600 dpi with a 300-pixel margin, f1 = 1.25 gives 750 + 300 = 1050.
    int x(double inches) const { return static_cast<int>(std::lround(inches * hgraph_)) + margin_; }
    std::string where(int line) const {
        return "รูปแบบรายงาน " + cp874::toUtf8(def_.path) +
               (line > 0 ? " บรรทัด " + std::to_string(line) : std::string());
    }

    LayoutEnv& env_;
    Workspace& ws_;
    Registry& reg_;
    const Definition& def_;
    // Indexed by the position of the section letter in "HGBDESTF".
    std::vector<Step> steps_[8];  // by section, in file order
    expr::Compiled group_, block_;
    std::unique_ptr<Canvas> canvas_;
    Font fonts_[3];
    Pen pens_[3];
    int vert_ = 0, horz_ = 0, vgraph_ = 0, hgraph_ = 0, maxl_ = 60, lspace_ = 1, margin_ = 0;
    int line_ = 0, page_ = 0, pgno_ = 0, item_ = 0, sum_ = 0, sub_ = 0;
    // The top and bottom horizontal rules drawn on the current page, used by LV; 99999 and 0 mean
    // that none has been drawn yet.
    int minlh_ = 99999, maxlh_ = 0;
    bool pageOpen_ = false;
    int current_ = 0;  // the definition line being carried out, for messages
};

int sectionIndex(char s) {
    return static_cast<int>(std::string_view("HGBDESTF").find(s));
}

Value Layout::eval(const expr::Compiled& p, bool onDetail) {
    // Group and block keys are read on detail, and layout expressions on RepPrn; the caller
    // reselects detail afterwards.
    ws_.select(onDetail ? "detail" : "RepPrn");
    expr::Context ctx = ws_.context(&env_.prompt);
    // REPLINE(n) inside an expression moves line_ and NLINE together, so later steps print below
    // the moved line.
    ctx.lineFeed = [this](int n) {
        line_ += n;
        set("NLINE", line_);
    };
    return expr::eval(p, ctx);
}

// Runs inside the Registry::Scope opened in run, after the page metrics are computed, because
// their values are copied here only once.
void Layout::declare() {
    reg_.declare("OPRN", Value::text(kJobName));
    reg_.declare("NVERT", Value::number(vert_));
    reg_.declare("NHORZ", Value::number(horz_));
    reg_.declare("NVGRAPH", Value::number(vgraph_));
    reg_.declare("NHGRAPH", Value::number(hgraph_));
    reg_.declare("NMAXL", Value::number(maxl_));
    reg_.declare("NLSPACE", Value::number(lspace_));
    for (const char* n : {"NLINE", "NPAGE", "NPGNO", "NITEM", "NSUM", "NSUB", "NMAXLH"})
        reg_.declare(n, Value::number(0));
    reg_.declare("NMINLH", Value::number(99999));
    for (const char* n : {"CSUB", "CSUM", "CTOT"})
        reg_.declare(n, Value::array(Array(kTotals, Value::number(0))));
    reg_.declare("CDNAME", Value::array(Array(kNames, Value::text(""))));
}

void Layout::act(const Step& s) {
    const LayoutLine& l = *s.line;
    current_ = l.lineNo;
    const char digit = l.command.size() == 5 ? l.command[4] : '1';
    // The trailing digit of a command such as SAYR2 or LINE3 picks font and pen slot 1..3; a
    // command that is not five characters long uses slot 1, and the clamp keeps any other digit
    // within 0..2.
    const int which = std::clamp(digit - '1', 0, 2);
    auto text = [&]() {
        Value v = eval(s.program, false);
        if (!v.isText()) raise(EG_ARG, "REPORT", 1, "นิพจน์ของข้อความต้องให้ผลเป็นข้อความ", l.kind);
        return std::string(trimBlanks(v.str()));
    };
    auto print = [&](int y, int xx, const std::string& t) {
        const Align a = l.command.starts_with("SAYL")   ? Align::Right
                        : l.command.starts_with("SAYC") ? Align::Center
                                                        : Align::Left;
        if (!t.empty()) documents::placeText(*canvas_, y, xx, t, fonts_[which], a);
    };
    if (l.kind == "LF") {
        const std::string t = text();  // REPLINE() inside moves the line first
        set("NLINE", ++line_);
        print(line_ * lspace_, x(l.f1), t);
    } else if (l.kind == "NF") {
        // NF prints on the current line without advancing it.
        print(line_ * lspace_, x(l.f1), text());
    } else if (l.kind == "LO") {
        // LO places the text absolutely, f1 inches down and f2 inches across.
        print(static_cast<int>(std::lround(l.f1 * vgraph_)), x(l.f2), text());
    } else if (l.kind == "NH") {
        // Sets the top for vertical rules to the line below the current one, replacing any smaller
        // value already recorded.
        minlh_ = (line_ + 1) * lspace_;
        set("NMINLH", minlh_);
    } else if (l.kind == "LH") {
        set("NLINE", ++line_);
        // The rule runs one line-height below the line just reached: when line_ becomes 3 with
        // NLSPACE 50, y = 200 from f1 to f2 inches.
        const int y = (line_ + 1) * lspace_;
        canvas_->line(y, x(l.f1), y, x(l.f2), pens_[which]);
        minlh_ = std::min(minlh_, y);
        maxlh_ = std::max(maxlh_, y);
        set("NMINLH", minlh_);
        set("NMAXLH", maxlh_);
    } else if (l.kind == "LV") {
        // Joins the topmost and lowest rules recorded on this page at f1 inches across.
        canvas_->line(minlh_, x(l.f1), maxlh_, x(l.f1), pens_[which]);
    } else if (l.kind == "LX") {
        const int y1 = static_cast<int>(std::lround((l.f2 + 1) * lspace_));
        const int y2 = static_cast<int>(std::lround((l.f3 + 1) * lspace_));
        canvas_->line(y1, x(l.f1), y2, x(l.f1), pens_[which]);
    } else if (l.kind == "SM") {
        const int n = static_cast<int>(l.f1);
        // Slot numbers outside 1..30 are ignored without the expression being evaluated.
        if (n < 1 || n > kTotals) return;
        const Value v = eval(s.program, false);
        if (!v.isNumber()) raise(EG_ARG, "REPORT", 2, "นิพจน์ของผลรวมต้องให้ผลเป็นตัวเลข", "SM");
        // The same amount goes into the block, group and grand totals; CSUB and CSUM are cleared
        // at block and group starts, while CTOT is never cleared.
        for (const char* name : {"CSUB", "CSUM", "CTOT"}) {
            Value& slot = reg_.find(name)->items().at(static_cast<size_t>(n - 1));
            // The sum keeps the larger decimal count of the two operands: adding 1.5 to a slot
            // holding 2 gives 3.5 with one decimal.
            slot = Value::number(slot.num() + v.num(), std::max(slot.decimals(), v.decimals()));
        }
    } else if (l.kind == "NA") {
        const int n = static_cast<int>(l.f1);
        if (n < 1 || n > kNames) return;
        const Value v = eval(s.program, false);
        reg_.find("CDNAME")->items().at(static_cast<size_t>(n - 1)) = v;
    }
}

void Layout::make(char section) {
    // eval leaves RepPrn selected, so detail is reselected after the section; current_ is cleared
    // so that later faults are not tied to this section's lines.
    for (const Step& s : steps_[sectionIndex(section)]) act(s);
    current_ = 0;
    ws_.select("detail");
}

bool Layout::run() {
    WorkArea& detail = *ws_.area("detail");
    ws_.select("detail");
    // Everything is compiled before the job opens (the definition was checked).
    for (const LayoutLine& l : def_.layout) {
        const int si = sectionIndex(l.section);
        expr::Compiled p;
        if (!l.expression.empty() && (l.kind == "LF" || l.kind == "NF" || l.kind == "LO" ||
                                      l.kind == "SM" || l.kind == "NA"))
            p = expr::compile(l.expression);
        // Every line gets a step, including the kinds without an expression, so act sees them all
        // in file order.
        steps_[si].push_back({&l, p});
    }
    group_ = expr::compile(def_.group.value);
    block_ = expr::compile(def_.block.value);

    // Reaching the first record that belongs before the job opens means an empty report never
    // creates a print job; a failing condition is reported against the condition directive's line.
    detail.top();
    try {
        while (!detail.eof() && !env_.belongs()) detail.skip();
    } catch (const Error& e) {
        env_.prompt.alert(where(def_.condition.lineNo) + ": " + e.info().description, kReportTitle);
        return false;
    }
    if (detail.eof()) {
        env_.prompt.info("ไม่มีข้อมูลตามเงื่อนไขที่ระบุ", kReportTitle);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        // CPRNFAC (default 2) scales the width and height settings, so the default height -10
        // becomes -20; only fonts 2 and 3 get true as the fourth member.
        const double factor = settingNumber(reg_, "CPRNFAC", 2.0);
        static const int kHeight = -10;
        fonts_[i] = {setting(reg_, "CFONT" + k, "EucrosiaUPC"),
                     static_cast<int>(settingNumber(reg_, "CWIDTH" + k, 0) * factor),
                     static_cast<int>(settingNumber(reg_, "CHEIGHT" + k, kHeight) * factor), i > 0};
        static const int kPen[] = {1, 3, 6};
        // Pen widths default to 1, 3 and 6 for slots 1..3 and are never below 1.
        pens_[i] = {std::max(1, static_cast<int>(settingNumber(reg_, "CPEN" + k, kPen[i])))};
    }
    std::string work = fsname::portable(setting(reg_, "CDRV4", ""));
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    canvas_ = env_.device.open(kJobName, true, work);
    if (!canvas_) return false;

    vgraph_ = canvas_->dpiY();
    hgraph_ = canvas_->dpiX();
    // Without a printable area from env, a sheet of 11.69 by 8.27 inches is assumed: 600 dpi gives
    // 7014 by 4962 pixels.
    vert_ = env_.printableHeight > 0 ? env_.printableHeight : vgraph_ * 1169 / 100;
    horz_ = env_.printableWidth > 0 ? env_.printableWidth : hgraph_ * 827 / 100;
    maxl_ = std::max(1, static_cast<int>(settingNumber(reg_, "CPAGEL", 60)));
    const int feed = std::max(0, static_cast<int>(settingNumber(reg_, "CPLENGHT", 5)));
    // Integer division, at least 1 pixel: 7014 / (60 + 5) = 107.
    lspace_ = std::max(1, vert_ / (maxl_ + feed));
    // The left-margin directive is in hundredths of an inch: 50 at 600 dpi gives 300 pixels.
    margin_ = static_cast<int>(
        std::lround(documents::formNumber(def_.leftMargin.value) / 100.0 * hgraph_));

    Registry::Scope values(reg_);
    try {
        declare();
        const std::string none(20, '\xF9');  // twenty Thai nines: no record has it
        std::string group = none, block = none;
        // At least 1, so the percentage never divides by zero.
        const double total = std::max<uint32_t>(1, detail.recCount());
        long done = 0;
        // -1 makes the first record always report progress.
        int shown = -1;
        while (!detail.eof()) {
            // item_ is still 0 on the first pass, so no footer runs before the first page; the
            // last page gets T instead of F.
            if (item_ > 0) {
                make('F');
                if (pageOpen_) canvas_->endPage();
                pageOpen_ = false;
            }
            minlh_ = 99999;
            maxlh_ = 0;
            set("NMINLH", minlh_);
            set("NMAXLH", maxlh_);
            set("NPAGE", ++page_);
            set("NPGNO", ++pgno_);
            set("NLINE", line_ = 0);
            if (!pageOpen_) canvas_->beginPage();
            pageOpen_ = true;
            make('H');
            // The limit is checked only before each record, so one record's sections may run past
            // NMAXL.
            while (line_ < maxl_ && !detail.eof()) {
                ++done;
                // With 200 records, the 37th gives 37 * 100 / 200 = 18.
                const int percent = static_cast<int>(done * 100 / total);
                if (percent != shown) {
                    shown = percent;
                    reg_.set("NACTUAL", Value::number(percent));
                    if (env_.progress) env_.progress(percent);
                }
                // current_ is set before each call that may throw, so the alert names the
                // directive being evaluated.
                current_ = def_.condition.lineNo;
                if (env_.belongs()) {
                    current_ = def_.block.lineNo;
                    const std::string b = keyOf(eval(block_, true));
                    if (b != block) {
                        // E closes the previous block before any group change, so the order at a
                        // new group is E, S, G, then B.
                        if (sub_ > 0) make('E');
                        current_ = def_.group.lineNo;
                        const std::string g = keyOf(eval(group_, true));
                        if (g != group) {
                            set("NPGNO", pgno_ = 1);
                            if (sum_ > 0) make('S');
                            group = g;
                            set("NSUM", sum_ = 0);
                            zero("CSUM");
                            make('G');
                        }
                        block = b;
                        set("NSUB", sub_ = 0);
                        zero("CSUB");
                        make('B');
                    }
                    set("NSUB", ++sub_);
                    set("NSUM", ++sum_);
                    set("NITEM", ++item_);
                    make('D');
                }
                // Records that do not belong run no section, so detail is reselected here before
                // the skip.
                ws_.select("detail");
                detail.skip();
            }
        }
        if (sub_ > 0) make('E');
        if (sum_ > 0) make('S');
        if (item_ > 0) make('T');
        if (pageOpen_) canvas_->endPage();
        pageOpen_ = false;
    } catch (const Error& e) {
        // abort drops the whole job, so nothing of the failed report is printed; the canvas is
        // released before the alert.
        canvas_->abort();
        canvas_.reset();
        std::string what = e.info().description;
        if (!e.info().operation.empty()) what += " (" + e.info().operation + ")";
        env_.prompt.alert(where(current_) + ": พิมพ์รายงานไม่ได้ " + what, kReportTitle);
        ws_.select("detail");
        return false;
    }
    // The return value is the canvas's own result for finishing the job.
    const bool made = canvas_->finish();
    canvas_.reset();
    ws_.select("detail");
    return made;
}

}  // namespace

bool layoutReport(LayoutEnv& env, const Definition& def) {
    return Layout(env, def).run();
}

}  // namespace wb::reports
