/*
 * Runs the file-maintenance, status-list and audit-list screens as Qt dialogs. The
 * file-maintenance screens only gather a dialog's values and hand them to FileMaint, which does
 * the table work. Each dialog is built over a Registry of named values: its entries edit those
 * values, and its buttons read them before ending the dialog. The status and audit screens first
 * open their form and return at once when that fails; they call the form's finish() after the
 * dialog closes. registerMaintScreens binds every screen to its name on the main window, passing
 * on the level and kind it is given.
 */
#include "maint/maint_screen.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "base/cp874.h"
#include "base/date.h"
#include "base/text.h"
#include "maint/audit_list.h"
#include "maint/audit_report.h"
#include "maint/maint_tables.h"
#include "maint/status_form.h"
#include "shell/main_window.h"
#include "ui/actions.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/pdf_print.h"
#include "ui/print_preview.h"
#include "ui/printer_device.h"
#include "ui/qt_canvas.h"
#include "ui/recorded_pages.h"

namespace wb::maint {

namespace {

constexpr const char* kOk = "&ตกลง";
constexpr const char* kCancel = "&ยกเลิก";
constexpr const char* kFrom = "เ&ริ่มต้น";
constexpr const char* kUntil = "&จนถึง";
constexpr const char* kFileName = "&ชื่อแฟ้ม";
constexpr const char* kBadName = "ชื่อแฟ้มต้องมี 1 ถึง 7 ตัวอักษร และไม่มีจุด";

// The list's colours are given as RGB; the browse takes 0x00BBGGRR.
constexpr int64_t bgr(unsigned rgb) {
    // Swaps the red and blue bytes and keeps green. For example, 0xFF0000 (red as RGB) becomes
    // 0x0000FF, and 0x00FF00 stays 0x00FF00.
    return static_cast<int64_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// Passes everything to the program's prompt; progress texts also go to a status line.
class StatusLinePrompt : public Prompt {
  public:
    // Only progress() adds anything to the inner prompt; every other call is passed on unchanged,
    // with its result.
    StatusLinePrompt(Prompt& inner, std::function<void(const std::string&)> line)
        : inner_(inner), line_(std::move(line)) {}
    void info(const std::string& t, const std::string& h) override { inner_.info(t, h); }
    void alert(const std::string& t, const std::string& h) override { inner_.alert(t, h); }
    void stop(const std::string& t, const std::string& h) override { inner_.stop(t, h); }
    bool yesNo(const std::string& t, const std::string& h) override { return inner_.yesNo(t, h); }
    bool noYes(const std::string& t, const std::string& h) override { return inner_.noYes(t, h); }
    void tone(int f, int t) override { inner_.tone(f, t); }
    void sound(int n) override { inner_.sound(n); }
    // The closing "" reaches only the inner prompt, so the status line keeps showing the last
    // table named.
    void progress(const std::string& text) override {
        if (!text.empty()) line_(text);
        inner_.progress(text);
    }

  private:
    Prompt& inner_;
    std::function<void(const std::string&)> line_;
};

// The window that was active when a command started gets the focus back when it ends: the
// progress windows of a long job take it, and the window manager need not return it.
class KeepActive {
  public:
    // Takes the owner at construction, so create it before any job window opens. QPointer becomes
    // null if that widget is destroyed first, and the destructor then does nothing.
    KeepActive() : owner_(ui::dialogOwner()) {}
    ~KeepActive() {
        if (owner_) owner_->activateWindow();
    }

  private:
    QPointer<QWidget> owner_;
};

// Runs an action for Enter pressed in the widget it watches.
class EnterKey : public QObject {
  public:
    EnterKey(QObject* parent, std::function<void()> enter)
        : QObject(parent), enter_(std::move(enter)) {}

  protected:
    // Consumes only Return and Enter key presses, so the watched widget never sees them. Every
    // other event, including other keys, passes through.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        enter_();
        return true;
    }

  private:
    std::function<void()> enter_;
};

// Reads the folders from the workspace values on each call, so a change to CDRV1..CDRV3 takes
// effect at the next job.
FileMaint maintOf(const codes::CodeScreens& s) {
    return FileMaint(s.access, s.prompt, foldersFrom(s.access.workspace().values()));
}

// A dialog asking for a backup's base name alone; "" when cancelled.
std::string askBaseName(const char* title, const QFont* font, Prompt& prompt) {
    // The name entry starts as seven blanks, which gives it the length of the longest name
    // kBadName allows.
    Registry values;
    values.declare("CNAME", Value::text(std::string(7, ' ')));
    ui::Dialog d(title, 240, 110, QApplication::activeModalWidget(), font, &values);
    ui::GetOptions o;
    o.picture = "@!";
    d.label("LNAME", {10, 8, 40, 10}, kFileName)->setBuddy(d.get("CNAME", {9, 50, 60, 11}, o));
    bool ok = false;
    d.button("OBTN_OK", {30, 12, 44, 15}, kOk,
             [&] {
                 // A name that backupBaseName rejects (returns empty) leaves the dialog open after
                 // the alert, so the person can correct it.
                 if (backupBaseName(values.get("CNAME").str()).empty()) {
                     prompt.alert(kBadName, title);
                     d.view().focus("ONAME");
                     return;
                 }
                 ok = true;
                 d.end();
             },
             {.isDefault = true});
    d.button("OBTN_CANCEL", {30, 62, 44, 15}, kCancel, [&] { d.end(QDialog::Rejected); },
             {.isCancel = true});
    d.activate();
    // The name is normalised again from the final text. Cancelling returns "", and callers treat
    // "" as cancelled.
    return ok ? backupBaseName(values.get("CNAME").str()) : std::string();
}

}  // namespace

// Both dates default to today. A date whose day() is 0 fails its entry check and blocks OK.
// Passing name adds the file-name row and moves the buttons from row 38 to row 54. Without prompt,
// a bad name only moves the focus and shows no alert. Returns nullopt when cancelled.
std::optional<DateRange> askDateRange(const char* title, int width, int height, const QFont* font,
                                      std::string* name, Prompt* prompt) {
    Registry values;
    values.declare("DFROM", Value::date(date::today()));
    values.declare("DUNTIL", Value::date(date::today()));
    values.declare("CNAME", Value::text(std::string(7, ' ')));
    ui::Dialog d(title, width, height, QApplication::activeModalWidget(), font, &values);
    auto required = [&values](const char* v) { return values.get(v).day() != 0; };
    d.label("LFROM", {8, 8, 40, 10}, kFrom)
        ->setBuddy(d.get("DFROM", {7, 50, 50, 11}, {.valid = [=] { return required("DFROM"); }}));
    d.label("LUNTIL", {22, 8, 40, 10}, kUntil)
        ->setBuddy(
            d.get("DUNTIL", {21, 50, 50, 11}, {.valid = [=] { return required("DUNTIL"); }}));
    int buttons = 38;
    if (name) {
        ui::GetOptions o;
        o.picture = "@!";
        d.label("LNAME", {36, 8, 40, 10}, kFileName)->setBuddy(d.get("CNAME", {35, 50, 50, 11}, o));
        buttons = 54;
    }
    bool ok = false;
    d.button("OBTN_OK", {buttons, 12, 44, 15}, kOk,
             [&] {
                 // Both dates are checked again at OK. An empty date keeps the dialog open, with
                 // no message from this code.
                 if (!required("DFROM") || !required("DUNTIL")) return;
                 if (name && backupBaseName(values.get("CNAME").str()).empty()) {
                     if (prompt) prompt->alert(kBadName, title);
                     d.view().focus("ONAME");
                     return;
                 }
                 ok = true;
                 d.end();
             },
             {.isDefault = true});
    d.button("OBTN_CANCEL", {buttons, 62, 44, 15}, kCancel, [&] { d.end(QDialog::Rejected); },
             {.isCancel = true});
    d.activate();
    if (!ok) return std::nullopt;
    if (name) *name = backupBaseName(values.get("CNAME").str());
    // The order of the dates is not checked. With from after until, DateRange::contains matches no
    // day, so the job finds no records.
    return DateRange{values.get("DFROM").day(), values.get("DUNTIL").day()};
}

// ---------------------------------------------------------------- file maintenance

void fgindex(const codes::CodeScreens& s) {
    // Tables are closed before the dialog opens and closed again after it ends, so nothing opened
    // by the rebuild stays open.
    KeepActive active;
    s.access.close_all();
    Registry values;
    // All four rebuild groups start ticked. LGROUP1..4 map to index 0..3 of rebuildGroups() and of
    // the array handed to fgindex2.
    for (int g = 1; g <= 4; ++g) values.declare("LGROUP" + std::to_string(g), Value::logical(true));
    std::string status = kRebuildStatus;
    ui::Dialog d(kRebuildTitle, 240, 240, QApplication::activeModalWidget(), s.font, &values);
    int row = 6;
    for (int g = 1; g <= 4; ++g, row += 14)
        d.checkBox("LGROUP" + std::to_string(g), {row, 10, 100, 11},
                   rebuildGroups()[static_cast<size_t>(g - 1)].caption);
    // status holds UTF-8, and the label shows it converted to cp874.
    d.say("OSTATUS", {row + 4, 4, 112, 11}, [&status] { return cp874::fromUtf8(status); },
          {.text = 0xFFFFFF, .back = 0x800000, .centred = true});
    // Each table name the job reports is written to OSTATUS and repainted at once. processEvents
    // also lets the window handle events while the long job runs.
    StatusLinePrompt prompt(s.prompt, [&](const std::string& text) {
        status = text;
        d.view().refresh("OSTATUS");
        QApplication::processEvents();
    });
    // The ticked boxes are read only when Start is pressed. The job then runs inside the button's
    // action and ends the dialog when it returns.
    d.button("OBTN_START", {row + 22, 12, 44, 15}, "เ&ริ่ม", [&] {
        std::array<bool, 4> groups{};
        for (int g = 1; g <= 4; ++g)
            groups[static_cast<size_t>(g - 1)] = values.get("LGROUP" + std::to_string(g)).truth();
        FileMaint(s.access, prompt, foldersFrom(s.access.workspace().values())).fgindex2(groups);
        d.end();
    });
    d.button("OBTN_CANCEL", {row + 22, 62, 44, 15}, kCancel, [&] { d.end(QDialog::Rejected); },
             {.isCancel = true});
    s.prompt.sound(5);
    d.activate();
    s.access.close_all();
}

// Kind 2 copies the code tables with no dialog. Kind 1 asks for a date range and a base name, and
// does nothing when the dialog is cancelled.
void fgbackup(const codes::CodeScreens& s, int kind) {
    KeepActive active;
    s.access.close_all();
    FileMaint m = maintOf(s);
    if (kind == 2) {
        m.fgbackup(2);
        return;
    }
    std::string base;
    auto range = askDateRange("  ทำสำเนาข้อมูลการชั่ง", 240, 170, s.font, &base, &s.prompt);
    if (range) m.fgbackup(1, *range, base);
}

// The order is: the confirmation question, then the date range, then whether to keep a copy under
// "D"+yymmdd. Declining the copy passes an empty base, and fgdelete then keeps no copy.
void fgdelete(const codes::CodeScreens& s) {
    KeepActive active;
    FileMaint m = maintOf(s);
    if (!m.confirmDeletion()) return;
    auto range = askDateRange("  ลบข้อมูลสินค้า", 240, 140, s.font);
    if (!range) return;
    const std::string keep = deletionCopyName(date::today());
    m.fgdelete(*range, m.keepCopy(keep) ? keep : std::string());
}

// Kind 2 restores the code tables with no dialog. Kind 1 needs a base name and does nothing when
// the name dialog is cancelled.
void fgrestore(const codes::CodeScreens& s, int kind) {
    KeepActive active;
    s.access.close_all();
    FileMaint m = maintOf(s);
    if (kind == 2) {
        m.fgrestore(2);
        return;
    }
    const std::string base = askBaseName("  อ่านข้อมูลการชั่ง", s.font, s.prompt);
    if (!base.empty()) m.fgrestore(1, base);
}

// ---------------------------------------------------------------- status screens

namespace {

// Opens the dialog with an empty title and sets the form's title only after open() succeeds. A
// field with no table field is shown as a read-only label. Every other field gets an entry whose
// check is the form's valid() for that field. Rows are placed 13 units apart from row 6.
void statusEditor(const codes::CodeScreens& s, int number, bool isNew, QWidget* parent) {
    Registry buffers;
    const StatusDef& def = *statusDef(number);
    ui::Dialog d("", StatusEditorForm::kWidth, def.editorHeight, parent, s.font, &buffers);
    StatusEditorForm form(s.access, s.prompt, d.view(), buffers, number, isNew,
                          codes::browserDialog(s));
    if (!form.open()) return;
    d.setWindowTitle(QString::fromUtf8(form.title()));
    int row = 6;
    for (size_t i = 0; i < def.fields.size(); ++i, row += 13) {
        const StatusField& f = def.fields[i];
        const std::string value = StatusEditorForm::bufferName(f, i);
        if (f.field.empty()) {  // a name shown, not typed
            d.label("L" + value, {row + 1, 6, 52, 10}, f.label);
            d.say(StatusEditorForm::controlName(f, i), {row + 1, 60, 100, 10},
                  [&buffers, value] { return buffers.get(value).str(); });
            continue;
        }
        ui::GetOptions o;
        o.picture = std::string(f.picture);
        const std::string field(f.field);
        o.valid = [&form, field] { return form.valid(field); };
        QWidget* entry = d.get(value, {row, 60, 70, 11}, o);
        d.label("L" + value, {row + 1, 6, 52, 10}, f.label)->setBuddy(entry);
    }
    // The buttons sit at half the editor height less 20. For example, an editorHeight of 140 puts
    // them at row 50.
    const int buttonRow = def.editorHeight / 2 - 20;
    d.button("OBTN_SAVE", {buttonRow, 20, 44, 15}, StatusEditorForm::kSave, [&] { form.save(); });
    d.button("OBTN_CANCEL", {buttonRow, 90, 44, 15}, StatusEditorForm::kCancel,
             [&] { d.end(QDialog::Rejected); }, {.isCancel = true});
    d.activate();
    form.finish();
}

}  // namespace

// Shows the STATUS table in a browse. Each column is half its listed width less 3, and records
// marked deleted are drawn red. The form's cells are converted from UTF-8 to cp874 for display.
void editproc(const codes::CodeScreens& s, int number, int level) {
    const StatusDef& def = *statusDef(number);
    ui::Dialog d(def.caption, StatusListForm::kWidth, StatusListForm::kHeight,
                 QApplication::activeModalWidget(), s.font);
    StatusListForm form(s.access, s.prompt, d.view(), number);
    if (!form.open(level)) return;

    ui::BrowseSpec spec;
    spec.alias = "STATUS";
    for (const StatusColumn& c : def.columns)
        spec.columns.push_back({std::string(c.header), c.width / 2 - 3, !c.picture.empty()});
    spec.cells = [&form](WorkArea&) {
        std::vector<std::string> cells = form.cells();
        for (std::string& c : cells) c = cp874::fromUtf8(c);
        return cells;
    };
    spec.colour = [](WorkArea& a) { return a.deleted() ? bgr(0xFF0000) : int64_t{-1}; };
    spec.colours.headerText = bgr(0xFFFFFF);
    spec.colours.headerBack = bgr(0xFF0000);
    spec.colours.highlightBack = bgr(0x00FF00);
    spec.colours.highlightText = bgr(0x000000);
    // edit captures browse by reference. browse is set by d.browse below, before any button,
    // double click or Enter can call edit.
    ui::Browse* browse = nullptr;
    // Checks the form's canAdd or canEdit before opening the editor. The list is refreshed
    // afterwards, so a saved record shows at once.
    auto edit = [&](bool isNew) {
        if (isNew ? !form.canAdd() : !form.canEdit()) return;
        statusEditor(s, number, isNew, &d);
        browse->refresh();
    };
    spec.doubleClick = [&] { edit(false); };
    browse = d.browse("OBROWSE", {4, 4, 296, 200}, std::move(spec), &s.access.workspace());
    browse->setTabKeyNavigation(false);  // Tab leaves the list for the buttons
    struct Btn {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    const Btn buttons[] = {
        {"OBTN_ADD", "เ&พิ่ม", [&] { edit(true); }},
        {"OBTN_EDIT", "แ&ก้ไข", [&] { edit(false); }},
        {"OBTN_DEL", "&ลบ", [&] { form.cdelete(); }},
        {"OBTN_TOP", "&บนสุด", [&] { form.cgotop(0); }},
        {"OBTN_BOTTOM", "ล่าง&สุด", [&] { form.cgotop(1); }},
        {"OBTN_EXIT", "&ออก", [&] { d.end(); }},
    };
    // The six buttons are 48 units apart: columns 8, 56, 104, 152, 200 and 248.
    int col = 8;
    for (const Btn& b : buttons) {
        d.button(b.name, {214, col, 44, 15}, b.caption, b.action);
        col += 48;
    }
    // Enter on the list edits the current record, as a double click does.
    auto* enterKey = new EnterKey(browse, [&] { ui::runAction([&] { edit(false); }); });
    browse->installEventFilter(enterKey);
    form.applyButtons();
    // Buttons are applied again and the list moved to its top when the dialog starts, after it is
    // laid out.
    d.activate({.init = [&] {
        form.applyButtons();
        browse->goTop();
    }});
    form.finish();
}

// ---------------------------------------------------------------- audit list

void auditlist(const codes::CodeScreens& s, int level) {
    ui::Dialog d(kAuditListTitle, AuditListForm::kWidth, AuditListForm::kHeight,
                 QApplication::activeModalWidget(), s.font);
    AuditListForm form(s.access, s.prompt, d.view());
    if (!form.open(level)) return;
    Registry& values = d.values();
    // The search text lives in the dialog's own values and starts as kSearchLength blanks.
    values.declare("CFIND", Value::text(std::string(AuditListForm::kSearchLength, ' ')));

    ui::BrowseSpec spec;
    spec.alias = "AUDIT";
    const std::pair<const char*, int> columns[] = {
        {"  วันที่", 100},    {"  เวลา", 60},     {"  ลำดับเข้า", 110}, {"  พนักงาน", 80},
        {"  รายการ", 140}, {"  ข้อมูลเดิม", 140}, {"  ข้อมูลใหม่", 140}};
    // Each column is given half its listed width.
    for (const auto& [h, w] : columns) spec.columns.push_back({h, w / 2, false});
    spec.cells = [&form](WorkArea&) {
        std::vector<std::string> cells = form.cells();
        for (std::string& c : cells) c = cp874::fromUtf8(c);
        return cells;
    };
    spec.colour = [](WorkArea& a) { return a.deleted() ? bgr(0xFF0000) : int64_t{-1}; };
    ui::Browse* browse =
        d.browse("OBROWSE", {4, 4, 391, 222}, std::move(spec), &s.access.workspace());
    browse->setTabKeyNavigation(false);

    // The fonts come from the CFONTn, CWIDTHn and CHEIGHTn values. The name is trimmed, and atoi
    // turns a size that is not a number into 0. Pages are recorded at ticket resolution on 2100 x
    // 2970 units, and the preview offers them for printing or as audit.pdf.
    auto report = [&] {
        auto range = askDateRange(kAuditReportTitle, 240, 110, s.font);
        if (!range) return;
        const auto rows = form.reportRows(*range);
        const Registry& v = s.access.workspace().values();
        auto font = [&v](int n) {
            const std::string k = std::to_string(n);
            return documents::Font{std::string(trimBlanks(v.get("CFONT" + k).str())),
                                   std::atoi(v.get("CWIDTH" + k).str().c_str()),
                                   std::atoi(v.get("CHEIGHT" + k).str().c_str()), false};
        };
        const AuditReportLook look{
            font(3), font(2), font(1), {1}, date::dtoc(date::today()), date::timeOfDay()};
        // Laid out at the printer resolution the report fonts are sized for, on A4.
        ui::RecordedDocument pages;
        ui::PageRecorder recorder(ui::kTicketDpi, ui::kTicketDpi, 2100, 2970,
                                  [&pages](ui::RecordedDocument&& doc) {
                                      pages = std::move(doc);
                                      return true;
                                  });
        auditReport(recorder, *range, rows, look);
        recorder.finish();
        ui::showPreview(std::move(pages), QString::fromUtf8(kAuditReportTitle),
                        ui::pickReportPrinter(&d, s.access.workspace().values()), s.prompt, &d,
                        QStringLiteral("audit.pdf"));
        browse->goTop();
    };
    // Suggests a file in the CDRV3 folder named by exportFileName for today. The Qt dialog is told
    // not to ask about overwriting an existing file. An empty result (cancelled) saves nothing.
    auto exportLog = [&] {
        auto range = askDateRange(kAuditExportTitle, 240, 110, s.font);
        if (!range) return;
        const std::string dir(trimBlanks(s.access.workspace().values().get("CDRV3").str()));
        const std::string name = AuditListForm::exportFileName(date::today());
        const QString file = QFileDialog::getSaveFileName(
            &d, QString::fromUtf8(kAuditFileDialog), QString::fromStdString(dir + name),
            QStringLiteral("Audit trail (%1)").arg(QString::fromStdString(name)), nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (!file.isEmpty()) form.auditsave(*range, file.toStdString());
    };
    // After the records of the range are purged, the list is moved back to its top.
    auto purge = [&] {
        auto range = askDateRange(kAuditPurgeTitle, 240, 110, s.font);
        if (!range) return;
        form.auditdel(*range);
        browse->goTop();
    };
    struct Btn {
        const char* name;
        const char* caption;
        const char* tip;
        std::function<void()> action;
    };
    const Btn buttons[] = {
        {"OBTN_TOP", "&บนสุด", "ไปยังตำแหน่งข้อมูลแรกสุด", [&] { form.cgotop(0); }},
        {"OBTN_BOTTOM", "&ล่างสุด", "ไปยังตำแหน่งข้อมูลหลังสุด", [&] { form.cgotop(1); }},
        {"OBTN_PRINT", "&พิมพ์", "ส่วนการพิมพ์รายงานการแก้ไขข้อมูล", report},
        {"OBTN_SAVE", "&สำเนา", "ทำสำเนาการบันทึกข้อมูลการแก้ไข", exportLog},
        {"OBTN_DEL", "&ลบ", "ทำการลบบันทึกข้อมูลการแก้ไข", purge},
        {"OBTN_EXIT", "&ออก", "ออกจากส่วนบันทึกข้อมูลการแก้ไข", [&] { d.end(); }},
    };
    // The six buttons are 39 units apart from column 4, so col ends at 238. The search field then
    // starts at 242 and its button at 344.
    int col = 4;
    for (const Btn& b : buttons) {
        d.button(b.name, {234, col, 36, 15}, b.caption, b.action)
            ->setToolTip(QString::fromUtf8(b.tip));
        col += 39;
    }
    ui::GetOptions find;
    d.get("CFIND", {235, col + 4, 100, 12}, find);
    d.button("OBTN_FIND", {234, col + 106, 36, 15}, "&ค้นหา",
             [&] {
                 // The typed text is converted from cp874 to UTF-8 before the search, and
                 // browse->follow() is called after it.
                 form.auditfind(cp874::toUtf8(values.get("CFIND").str()));
                 browse->follow();
             },
             {.isDefault = true})
        ->setToolTip(QString::fromUtf8("ส่วนทำการค้นหาข้อมูลบันทึกการแก้ไขข้อมูล"));
    d.activate({.init = [&] {
        form.applyButtons();
        browse->goTop();
    }});
    form.finish();
}

void registerMaintScreens(shell::MainWindowForm& form, const codes::CodeScreens& screens) {
    form.registerScreen("FGINDEX", [&screens](int, int) { fgindex(screens); });
    form.registerScreen("FGBACKUP", [&screens](int, int kind) { fgbackup(screens, kind); });
    form.registerScreen("FGDELETE", [&screens](int, int) { fgdelete(screens); });
    form.registerScreen("FGRESTORE", [&screens](int, int kind) { fgrestore(screens, kind); });
    for (int n = 1; n <= 4; ++n)
        form.registerScreen("EDITPROC" + std::to_string(n),
                            [&screens, n](int level, int) { editproc(screens, n, level); });
    form.registerScreen("AUDITLIST", [&screens](int level, int) { auditlist(screens, level); });
}

}  // namespace wb::maint
