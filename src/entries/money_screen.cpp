/*
 * Builds and runs the desktop dialog for one MoneyForm and routes the user's actions to it. The
 * constructor creates a DocContext whose View is a ScreenView. It fills MoneyDialogs with this
 * screen's line and selection dialogs, and with the caller's find and print functions or defaults
 * in their place. open() lets the form open first, then builds the dialog and attaches it to the
 * view, which replays every enable the form set before the dialog existed. Entry fields call
 * form_->leave with their value name when left, and buttons call form methods. The destructor
 * detaches the view before the dialog and form are destroyed.
 */
#include "entries/money_screen.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <map>

#include "base/date.h"
#include "base/numfmt.h"
#include "storage/fsname.h"
#include "ui/actions.h"
#include "ui/browse.h"
#include "ui/dialog.h"
#include "ui/document_keys.h"
#include "ui/entry_field.h"
#include "ui/print_job.h"
#include "ui/qt_text.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_lists_screen.h"

namespace wb::entries {

namespace {

// Colours as 0x00BBGGRR.
constexpr int64_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kDarkGreen = 0x008000, kGreen = 0x00FF00;
constexpr const char* kMoney = "999,999,999.99";

// The order of kToolBar fixes the number form_->button receives: index 0 sends 1, through index
// 11, which sends 12.
struct ToolButton {
    const char* name;
    const char* picture;
    const char* tip;
};
constexpr ToolButton kToolBar[12] = {
    {"OBTN_01", "prev.bmp", "ข้อมูลก่อนหน้า"},   {"OBTN_02", "next.bmp", "ข้อมูลถัดไป"},
    {"OBTN_03", "top.bmp", "ข้อมูลแรกสุด"},     {"OBTN_04", "bottom.bmp", "ข้อมูลสุดท้าย"},
    {"OBTN_05", "New.bmp", "เพิ่มข้อมูลใหม่"},    {"OBTN_06", "config.bmp", "แก้ไขข้อมูล"},
    {"OBTN_07", "del.bmp", "สั่งลบข้อมูลนี้"},     {"OBTN_08", "inspsma.bmp", "ค้นหาข้อมูล"},
    {"OBTN_09", "save.bmp", "บันทึกข้อมูล"},     {"OBTN_10", "cancel.bmp", "ยกเลิกการบันทึก"},
    {"OBTN_11", "report.bmp", "พิมพ์เอกสารนี้"}, {"OBTN_12", "door.bmp", "ออกจากส่วนนี้"},
};

// Pictures of CDRV1's library folder, found whatever their letter case.
std::string pictureFile(const Registry& values, const std::string& name) {
    // An empty result leaves the button without an icon. This happens when CDRV1 is missing or not
    // text, when it has no library folder, or when the picture is not found.
    const Value* dir = values.find("CDRV1");
    if (!dir || !dir->isText()) return {};
    const auto lib = fsname::findFile(dir->str(), "library");
    if (!lib) return {};
    return fsname::findFile(*lib, name).value_or("");
}

// A field that holds no date value is shown as the text of day 0.
std::string dayText(const WorkArea& a, std::string_view field) {
    const Value v = a.get(field);
    return date::dtoc(v.isDate() ? v.day() : 0);
}

}  // namespace

// The form's View: the dialog's once it is built; until then it remembers what the form
// enabled, and hands it over when the dialog is attached.
class MoneyScreen::ScreenView : public View {
  public:
    // A null dialog detaches. Otherwise the stored enables are replayed in std::map key order.
    void attach(ui::Dialog* d) {
        dialog_ = d;
        if (!d) return;
        for (const auto& [name, on] : enabled_) d->view().enable(name, on);
    }
    // Refresh, focus and close before a dialog is attached are dropped, not remembered.
    void refresh(const std::string& name) override {
        if (dialog_) dialog_->view().refresh(name);
    }
    void enable(const std::string& name, bool on) override {
        // Kept after attaching too, so a later attach replays the latest enable state.
        enabled_[Registry::key(name)] = on;
        if (dialog_) dialog_->view().enable(name, on);
    }
    void focus(const std::string& name) override {
        if (dialog_) dialog_->view().focus(name);
    }
    void close() override {
        if (dialog_) dialog_->view().close();
    }

  private:
    ui::Dialog* dialog_ = nullptr;
    std::map<std::string, bool> enabled_;
};

MoneyScreen::MoneyScreen(MoneyServices services, int kind, MoneySettings settings)
    : services_(std::move(services)), kind_(kind), view_(std::make_unique<ScreenView>()) {
    // ctx_ is built after view_ because the DocContext holds a reference to the view. form_ is
    // built last because it holds ctx_.
    ctx_ = std::make_unique<weighing::DocContext>(
        weighing::DocContext{services_.access, services_.prompt, *view_});
    MoneyDialogs d;
    d.codeBrowser = services_.codePicker;
    // Without the caller's own, the document find list and the program's document printing.
    d.find = services_.find ? services_.find : [this](weighing::FindList& list) {
        weighing::findListDialog(list, ctx_->ws(), services_.font, services_.nested);
    };
    d.print = services_.print ? services_.print : [this](const std::string& form) {
        ui::printDocument(services_.access, services_.prompt, form, form_->kind().lines(), false,
                          dialog_.get());
    };
    // These lambdas capture this, so they are valid only while the screen exists.
    d.lineDialog = [this](MoneyForm&, bool isNew) { return lineDialog(isNew); };
    d.selection = [this](TicketSelection& sel) { selection(sel); };
    form_ = std::make_unique<MoneyForm>(*ctx_, kind, std::move(settings), std::move(d));
}

MoneyScreen::~MoneyScreen() {
    // Detaching first leaves the view no pointer to the dialog being destroyed. The dialog then
    // goes before the form its handlers call.
    view_->attach(nullptr);
    dialog_.reset();
    form_.reset();
}

// On false nothing is built and dialog_ stays null, so dialog(), run() and show() need a
// successful open first.
bool MoneyScreen::open(int level) {
    if (!form_->open(level)) return false;
    build();
    view_->attach(dialog_.get());
    dialog_->refreshAll();
    return true;
}

void MoneyScreen::run() {
    // Closing goes through form_->close(), which can refuse it.
    dialog_->activate({.canClose = [this] { return form_->close(); }});
}

void MoneyScreen::show() {
    dialog_->openModal({.canClose = [this] { return form_->close(); }});
}

// ---- building ------------------------------------------------------------------------------

void MoneyScreen::caption(const std::string& name, int row, int col, const std::string& utf8) {
    dialog_->label(name, {row, col, 58, 12}, utf8, {.centred = true});
}

void MoneyScreen::field(const std::string& value, int row, int col, const std::string& picture,
                        int width) {
    ui::GetOptions o;
    o.picture = picture;
    o.valid = [this, value] { return form_->leave(value); };
    dialog_->get(value, {row, col, width, 12}, o);
}

void MoneyScreen::build() {
    const MoneyKind& k = form_->kind();
    // Lines kinds use the taller layout; loans use kLoanHeight.
    const int height = k.lines() ? MoneyForm::kHeight : MoneyForm::kLoanHeight;
    dialog_ = std::make_unique<ui::Dialog>(k.title, MoneyForm::kWidth, height, ui::dialogOwner(),
                                           services_.font, &ctx_->values());
    dialog_->setStyleSheet(
        QStringLiteral("QLineEdit:disabled { color: black; background: #f2f2f2; }"));
    ui::Dialog& d = *dialog_;
    Registry& r = ctx_->values();
    caption("LTICKET", 5, 10, "เลขที่");
    field("CTICKET", 5, 70, "@9");
    caption("LDATE", 5, 130, "วันที่");
    field("CDATE", 5, 190);
    caption("LPARTY", 20, 10, std::string(k.partyLabel));
    field(std::string(k.partyValue), 20, 70, "@!");
    field(std::string(k.partyName), 20, 130, "", 118);
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        const int row = 20 + 15 * i;
        // The remark captions read CREMNAME1..3 each time they are drawn. r refers to the registry
        // that ctx_ owns.
        d.say("LREMNAME" + n, {row, 10, 58, 12}, [&r, n] { return r.get("CREMNAME" + n).str(); },
              {.centred = true});
        field("CREMARK" + n, row, 70, "", 178);
    }
    // Lines kinds place the list at row 82, payment at 205 and the tool bar at 272. Loans place
    // the typed amount at 82, payment at 100 and the tool bar at 150.
    if (k.lines()) {
        buildLines(82);
        buildPayment(205);
        buildToolBar(272);
    } else {
        caption("LAMOUNT", 82, 10, MoneyForm::kAmountLabel);
        field("CAMOUNT", 82, 70, kMoney);
        buildPayment(100);
        buildToolBar(150);
    }
    buildKeys();
}

void MoneyScreen::buildLines(int row) {
    ui::Dialog& d = *dialog_;
    ui::BrowseSpec spec;
    spec.alias = "DETAIL";
    spec.columns = {
        {"ประเภท", 30}, {"เลขที่", 40}, {"วันที่", 50}, {"เวลา", 40}, {"จำนวนเงิน", 60, true}};
    spec.cells = [](WorkArea& a) {
        return std::vector<std::string>{
            weighing::fieldText(a, "TYPE"), weighing::fieldText(a, "TICKET"), dayText(a, "DATE"),
            weighing::fieldText(a, "TIME"),
            numfmt::transform(Value::number(weighing::fieldNumber(a, "AMOUNT")), kMoney)};
    };
    // Marked lines are drawn in kRed; -1 leaves the default colour.
    spec.colour = [](WorkArea& a) -> int64_t { return !a.eof() && a.deleted() ? kRed : -1; };
    spec.colours = {.headerText = kWhite, .headerBack = kRed, .highlightBack = kGreen};
    // Enter and a double click edit only while ODTEDIT is enabled, so they follow the enables the
    // form sets.
    spec.doubleClick = [this] {
        if (buttonEnabled("ODTEDIT")) form_->mndtedit(false);
    };
    lines_ = d.browse("ODETAIL", {row, 10, 240, 96}, spec, &ctx_->ws());
    lines_->setTabKeyNavigation(false);
    auto* enter =
        new QShortcut(QKeySequence(Qt::Key_Return), lines_, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(enter, &QShortcut::activated, lines_, [this] {
        if (buttonEnabled("ODTEDIT")) ui::runAction([this] { form_->mndtedit(false); });
    });
    // The list is 96 units tall, so its buttons and the read-only total start 102 below it.
    const int buttons = row + 102;
    d.button("ODTADD", {buttons, 10, 38, 12}, "เ&พิ่ม", [this] { form_->mndtedit(true); });
    d.button("ODTEDIT", {buttons, 52, 38, 12}, "แ&ก้ไข", [this] { form_->mndtedit(false); });
    d.button("ODTDELE", {buttons, 94, 38, 12}, "&ลบ", [this] { form_->mndtdele(); });
    caption("LAMOUNT", buttons, 130, MoneyForm::kTotalLabel);
    ui::GetOptions o;
    o.picture = kMoney;
    o.readOnly = true;
    d.get("CAMOUNT", {buttons, 190, 58, 12}, o);
}

// Payment rows are 15 apart. Loans skip index 1, so their buttons are OPAY1 and OPAY3 and
// payButton still receives 1 or 3. A loan at row 100 has cash at 100, cheque at 115, and cheque
// number and bank at 130.
void MoneyScreen::buildPayment(int row) {
    ui::Dialog& d = *dialog_;
    const MoneyKind& k = form_->kind();
    Registry& r = ctx_->values();
    // Parented to the dialog, which owns and deletes it.
    auto* line = new QFrame(&d);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(d.place({row - 6, 5, 250, 2}));
    const char* captions[3] = {"เงินสด", "หักเงินกู้", "เช็ค"};
    const char* values[3] = {"CCASH", "CDRCR", "CCHEQUE"};
    int at = row;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !k.lines()) continue;
        QPushButton* pay = d.button("OPAY" + std::to_string(i + 1), {at, 10, 12, 12}, " ",
                                    [this, i] { form_->payButton(i + 1); });
        pay->setToolTip(ui::fromUtf8(k.payTips[i]));
        d.label(std::string("L") + values[i], {at, 24, 44, 12}, captions[i], {});
        field(values[i], at, 70, kMoney);
        at += 15;
    }
    field("CCHQ_NO", at, 70, "@!");
    field("CCHQ_BANK", at, 130, "@!", 118);
    d.say("OSTAT", {row, 130, 58, 12}, [&r] { return r.get("CSTAT").str(); },
          {.text = kWhite, .back = kRed, .centred = true});
    d.say("ORECP", {row, 190, 58, 12}, [&r] { return r.get("CRECP").str(); },
          {.text = kWhite, .back = kDarkGreen, .centred = true});
}

void MoneyScreen::buildToolBar(int row) {
    ui::Dialog& d = *dialog_;
    // 28 units scaled to the screen; the icons are drawn 4 pixels smaller.
    const int side = static_cast<int>(28 * d.scale());
    for (int i = 0; i < 12; ++i) {
        const ToolButton& t = kToolBar[i];
        ui::ButtonOptions o;
        o.isCancel = i == 9;  // moving to cancel skips the check of the field left
        const int n = i + 1;
        QPushButton* b = d.button(
            t.name, {row, 10 + 20 * i, 14, 14}, "", [this, n] { form_->button(n); }, o);
        const std::string file = pictureFile(ctx_->values(), t.picture);
        if (!file.empty()) b->setIcon(QIcon(QString::fromStdString(file)));
        b->setIconSize(QSize(side - 4, side - 4));
        b->setToolTip(ui::fromUtf8(t.tip));
        b->setCursor(Qt::PointingHandCursor);
    }
}

bool MoneyScreen::buttonEnabled(const char* name) {
    return ui::buttonEnabled(*dialog_, name);
}

void MoneyScreen::buildKeys() {
    ui::bindDocumentKeys(*dialog_, {
                                       {QKeySequence(Qt::Key_Insert), "ODTADD", false},
                                       {QKeySequence(Qt::Key_Delete), "ODTDELE", false},
                                   });
}

// Runs until the form allows closing, and returns at once if the form cannot open.
void mnproc(const MoneyServices& services, int kind, int level, MoneySettings settings) {
    MoneyScreen screen(services, kind, std::move(settings));
    if (!screen.open(level)) return;
    screen.run();
}

}  // namespace wb::entries
