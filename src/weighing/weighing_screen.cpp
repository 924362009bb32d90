/*
 * Builds and runs the desktop weighing dialog over a WeighingForm. The constructor wires the
 * form's nested dialogs to the services' functions. open() lets the form open first and only then
 * builds the dialog and attaches it to the ScreenView, which replays any enablements the form made
 * before a dialog existed. Each entry field is bound by name to a screen value and calls
 * form_->leave when left, while buttons and keys route to the action methods below. Those methods
 * call the form or procmove, pdelete and pcancel, redisplay through trdisp and usually take the
 * activation back. The DocContext, the form and every display lambda share the one registry of
 * values held by ctx_.
 */
#include "weighing/weighing_screen.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <map>

#include "base/text.h"
#include "scale/read_weight_screen.h"
#include "storage/fsname.h"
#include "ui/actions.h"
#include "ui/dialog.h"
#include "ui/document_keys.h"
#include "ui/entry_field.h"
#include "ui/print_job.h"
#include "ui/qt_text.h"
#include "weighing/doc_values.h"
#include "weighing/pcancel.h"
#include "weighing/pdelete.h"
#include "weighing/procmove.h"
#include "weighing/weighing_print_screen.h"
#include "weighing/weighing_values.h"

namespace wb::weighing {

namespace {

// Colours as 0x00BBGGRR.
constexpr int64_t kWhite = 0xFFFFFF, kBlack = 0, kBlue = 0xFF0000, kGreen = 0x00FF00,
                  kRed = 0x0000FF, kDarkGreen = 0x008000;

// One tool-bar entry: the control name the form enables it by, the picture file pictureFile looks
// up, and the Thai tip.
struct ToolButton {
    const char* name;
    const char* picture;
    const char* tip;
};
// Index order matters: buildToolBar pairs entry i with actions[i], treats index 9 (OBTN_10) as the
// cancel button and gives index 10 (OBTN_11) the right-click alternative print.
constexpr ToolButton kToolBar[12] = {
    {"OBTN_01", "prev.bmp", "ใบชั่งก่อนหน้า"},     {"OBTN_02", "next.bmp", "ใบชั่งถัดไป"},
    {"OBTN_03", "top.bmp", "ใบชั่งแรกสุด"},       {"OBTN_04", "bottom.bmp", "ใบชั่งสุดท้าย"},
    {"OBTN_05", "Process.bmp", "ชั่งรถเข้า-ออก"}, {"OBTN_06", "config.bmp", "แก้ไขข้อมูล"},
    {"OBTN_07", "del.bmp", "สั่งลบใบชั่งนี้"},       {"OBTN_08", "inspsma.bmp", "ค้นหาใบชั่ง"},
    {"OBTN_09", "save.bmp", "บันทึกข้อมูล"},       {"OBTN_10", "cancel.bmp", "ยกเลิกการบันทึก"},
    {"OBTN_11", "report.bmp", "พิมพ์ใบชั่งนี้"},     {"OBTN_12", "door.bmp", "ออกจากส่วนนี้"},
};

// Pictures of CDRV1's library folder, found whatever their letter case.
std::string pictureFile(const Registry& values, const std::string& name) {
    // Empty when CDRV1 is unset or not text, or when the library folder or the picture is not
    // found; the caller then leaves that button without an icon.
    const Value* dir = values.find("CDRV1");
    if (!dir || !dir->isText()) return {};
    const auto lib = fsname::findFile(dir->str(), "library");
    if (!lib) return {};
    return fsname::findFile(*lib, name).value_or("");
}

}  // namespace

// The form's View: the dialog's once it is built; until then it remembers what the form
// enabled, and hands it over when the dialog is attached.
class WeighingScreen::ScreenView : public View {
  public:
    // A null dialog only detaches, after which refresh, focus and close do nothing; a real one
    // receives every enablement recorded so far.
    void attach(ui::Dialog* d) {
        dialog_ = d;
        if (!d) return;
        for (const auto& [name, on] : enabled_) d->view().enable(name, on);
    }
    void refresh(const std::string& name) override {
        if (dialog_) dialog_->view().refresh(name);
    }
    void enable(const std::string& name, bool on) override {
        // Keyed by Registry::key so different spellings of one control share one entry, and the
        // last call wins when it is replayed.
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
    // Kept after attach too, so a later attach of another dialog gets the same enablements.
    std::map<std::string, bool> enabled_;
};

// The lambdas capture this and reach ctx_, form_ and services_ only when they are called, so they
// can be made before form_ exists.
WeighingScreen::WeighingScreen(WeighingServices services, int kind, WeighingSettings settings)
    : services_(std::move(services)), kind_(kind), view_(std::make_unique<ScreenView>()) {
    // ctx_ holds a reference to *view_, so view_ must already be made; the form, made last, in
    // turn takes ctx_ by reference.
    ctx_ = std::make_unique<DocContext>(DocContext{services_.access, services_.prompt, *view_});
    WeighingDialogs d;
    // The truck entry's "..." action is form_->gettable, which shows the waiting trucks and sets
    // CTRK before the entry shows again.
    d.truckEntry = [this] {
        return truckEntryDialog(
            ctx_->values(), [this] { form_->gettable(); }, services_.font, services_.nested);
    };
    d.waitingTrucks = [this](const std::vector<PendingTruck>& rows) {
        return waitingTrucksDialog(rows, services_.font, services_.nested);
    };
    d.codeBrowser = services_.codePicker;
    // poporder drives the order choice and calls back into orderListDialog with the list it has
    // prepared.
    d.orderPick = [this] {
        return poporder(*ctx_, [this](OrderList& list) {
            orderListDialog(list, ctx_->ws(), services_.font, services_.nested);
        });
    };
    // Routed through printLayout, so a services print function replaces the real printing for the
    // form's prints as well.
    d.print = [this](const std::string& layout) { printLayout(layout); };
    form_ = std::make_unique<WeighingForm>(*ctx_, kind, std::move(settings), std::move(d));
}

// Detaches the view first so later view calls reach no dialog, then drops the dialog, whose
// callbacks point into the form, before the form.
WeighingScreen::~WeighingScreen() {
    view_->attach(nullptr);
    dialog_.reset();
    form_.reset();
}

// Builds nothing when the form fails to open; run, show and dialog() dereference dialog_ and so
// need a true open first.
bool WeighingScreen::open(int level) {
    if (!form_->open(level)) return false;
    build();
    view_->attach(dialog_.get());
    return true;
}

void WeighingScreen::run() {
    // canClose asks the form, so the window stays open while form_->close returns false.
    dialog_->activate({.canClose = [this] { return form_->close(); }});
}

void WeighingScreen::show() {
    dialog_->openModal({.canClose = [this] { return form_->close(); }});
}

// ---- building ------------------------------------------------------------------------------

void WeighingScreen::caption(const std::string& name, int row, int col, const std::string& utf8) {
    // Captions are fixed at 58 x 12, one column of the layouts, which step by 60 from column 10.
    dialog_->label(name, {row, col, 58, 12}, utf8, {.centred = true});
}

void WeighingScreen::valueCaption(const std::string& value, int row, int col) {
    Registry& r = ctx_->values();
    // Named "L" plus the value; the text is read from the registry at each refresh, and r stays
    // valid while ctx_ lives.
    dialog_->say("L" + value, {row, col, 58, 12}, [&r, value] { return r.get(value).str(); },
                 {.centred = true});
}

void WeighingScreen::field(const std::string& value, int row, int col, const std::string& picture,
                           int width) {
    ui::GetOptions o;
    o.picture = picture;
    // Leaving the field runs the form's check for that value, and its result is what the field
    // gets as its validity.
    o.valid = [this, value] { return form_->leave(value); };
    ui::EntryField* f = dialog_->get(value, {row, col, width, 12}, o);
    // Only the three weights use the enlarged bold font, right aligned like numbers.
    if (value == "CWIN" || value == "CWOUT" || value == "CNET") {
        f->setFont(big_);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void WeighingScreen::weighRows(int row) {
    ui::Dialog& d = *dialog_;
    // White on blue headings over the four columns at 10, 70, 130 and 190.
    const ui::LabelStyle heading{.text = kWhite, .back = kBlue, .centred = true};
    const char* headings[4] = {"รายการ", "วันที่", "เวลา", "น้ำหนัก"};
    for (int i = 0; i < 4; ++i)
        d.label("LHEAD" + std::to_string(i + 1), {row, 10 + 60 * i, 58, 12}, headings[i], heading);
    struct Line {
        const char *caption, *day, *time, *weight;
    };
    const Line lines[2] = {{"รถเข้า", "CDAYIN", "CTMIN", "CWIN"},
                           {"รถออก", "CDAYOUT", "CTMOUT", "CWOUT"}};
    for (int i = 0; i < 2; ++i) {
        const Line& l = lines[i];
        // Rows sit 15 apart under the heading: with row 110, weigh-in is at 125 and weigh-out at
        // 140.
        const int at = row + 15 * (i + 1);
        d.label(std::string("L") + l.day, {at, 10, 58, 12}, l.caption,
                {.text = kBlack, .back = kGreen, .centred = true});
        field(l.day, at, 70);
        field(l.time, at, 130, "99:99:99");
        field(l.weight, at, 190, "99,999");
    }
}

void WeighingScreen::separator(int row) {
    // Parented to the dialog, which deletes it; place() maps the layout units, so the line scales
    // like the controls.
    auto* line = new QFrame(dialog_.get());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(dialog_->place({row, 5, 245, 2}));
}

void WeighingScreen::payRow(int i, int row) {
    const char* captions[3] = {"เงินสด", "ลงบัญชี", "เช็ค"};
    const char* values[3] = {"CCASH", "CDRCR", "CCHEQUE"};
    caption(std::string("L") + values[i], row, 10, captions[i]);
    // The form numbers the pay methods from 1: i 0 gives payButton(1), the cash button.
    QPushButton* pay = dialog_->button("OPAY" + std::to_string(i + 1), {row, 15, 12, 12}, " ",
                                       [this, i] { form_->payButton(i + 1); });
    pay->setToolTip(ui::fromUtf8(form_->kind().payTips[i]));
    field(values[i], row, 70, "999,999,999.99");
}

void WeighingScreen::build() {
    const WeighingKind& k = form_->kind();
    // Kinds with goods need the taller dialog for the goods, grades, deductions and cheque rows.
    const int height = k.goods ? 640 : 390;
    dialog_ = std::make_unique<ui::Dialog>(k.title, 520, height, ui::dialogOwner(), services_.font,
                                           &ctx_->values());
    big_ = dialog_->font();
    big_.setBold(true);
    // pixelSize is -1 for a font set in points, so the size is raised in whichever unit it was set
    // in: 16 px becomes 20 px, 8 pt becomes 10 pt.
    if (big_.pixelSize() > 0)
        big_.setPixelSize(big_.pixelSize() * 5 / 4);
    else
        big_.setPointSizeF(big_.pointSizeF() * 1.25);
    // Fields the step has not opened keep their colours, only a shade greyer.
    dialog_->setStyleSheet(
        QStringLiteral("QLineEdit:disabled { color: black; background: #f2f2f2; }"));
    // The layout must exist before buildKeys, which binds keys to buttons by name.
    if (k.goods)
        buildKinds1to4();
    else
        buildKind5();
    buildKeys();
}

void WeighingScreen::buildKinds1to4() {
    const WeighingKind& k = form_->kind();
    ui::Dialog& d = *dialog_;
    const std::string party(k.partyValue), partyName(k.partyName);
    caption("LTICKET", 5, 10, "เลขที่");
    field("CTICKET", 5, 70, "@9");
    caption("LTRUCK", 5, 130, "ทะเบียนรถ");
    field("CTRUCK", 5, 190, "@!");
    caption("LPARTY", 20, 10, std::string(k.partyLabel));
    field(party, 20, 70, "@!");
    field(partyName, 20, 130, "", 118);
    caption("LPRODUCT", 35, 10, "สินค้า");
    field("CPRODUCT", 35, 70, "@!");
    field("CPRONAME", 35, 130, "", 118);
    caption("LWHOUSE", 50, 10, "คลัง");
    field("CWHOUSE", 50, 70, "@!");
    field("CWHONAME", 50, 130, "", 118);
    caption("LUNIT", 65, 10, "หน่วยนับ");
    field("CUNIT", 65, 70, "@!");
    valueCaption("CREMNAME1", 65, 130);
    field("CREMARK1", 65, 190);
    // Grades by moisture show moisture and mixture; otherwise quality, and CREMARK4 with its
    // caption takes the mixture's place.
    if (k.moistureGrades) {
        caption("LMOISTURE", 80, 10, "ความชื้น");
        field("CMOISTURE", 80, 70, "@!");
    } else {
        caption("LQUALITY", 80, 10, "คุณภาพ");
        field("CQUALITY", 80, 70, "@!");
    }
    valueCaption("CREMNAME2", 80, 130);
    field("CREMARK2", 80, 190);
    if (k.moistureGrades) {
        caption("LMIXTURE", 95, 10, "สิ่งเจือปน");
        field("CMIXTURE", 95, 70, "@!");
    } else {
        valueCaption("CREMNAME4", 95, 10);
        field("CREMARK4", 95, 70);
    }
    valueCaption("CREMNAME3", 95, 130);
    field("CREMARK3", 95, 190);

    weighRows(110);

    const char* money = "999,999,999.99";
    caption("LPRICE", 160, 10, "ราคา");
    field("CPRICE", 160, 70, "999,999,999.999");
    caption("LNET", 160, 130, "น้ำหนักสุทธิ");
    field("CNET", 160, 190, "99,999");
    // Three deduction rows at 175, 190 and 205: money CADJ_Mn under caption CADJNAME(n+3), weight
    // CADJ_Wn under CADJNAMEn, so i 1 uses CADJNAME4 and CADJNAME1.
    for (int i = 1; i <= 3; ++i) {
        const int row = 160 + 15 * i;
        const std::string n = std::to_string(i);
        valueCaption("CADJNAME" + std::to_string(i + 3), row, 10);
        field("CADJ_M" + n, row, 70, money);
        valueCaption("CADJNAME" + n, row, 130);
        field("CADJ_W" + n, row, 190, "99,999.99");
    }
    caption("LAMOUNT", 220, 10, "จำนวนเงิน");
    field("CAMOUNT", 220, 70, money);
    caption("LQTY", 220, 130, "น้ำหนักคงเหลือ");
    field("CQTY", 220, 190, "99,999.99");

    separator(240);
    // Settlement rows at 250, 265 and 280: the first also holds the weigh buttons, the second the
    // status and receipt displays, the third the cheque number and bank.
    for (int i = 0; i < 3; ++i) {
        const int row = 250 + 15 * i;
        payRow(i, row);
        if (i == 0) {
            d.button("OBTN_13", {row, 135, 48, 12}, "ชั่งรถเข้า", [this] { weigh(1); });
            d.button("OBTN_14", {row, 195, 48, 12}, "ชั่งรถออก", [this] { weigh(2); });
        } else if (i == 1) {
            Registry& r = ctx_->values();
            // Status and receipt are read from CSTAT and CRECP at each refresh, not copied at
            // build time.
            d.say("OSTAT", {row, 130, 58, 12}, [&r] { return r.get("CSTAT").str(); },
                  {.text = kWhite, .back = kRed, .centred = true});
            d.say("ORECP", {row, 190, 58, 12}, [&r] { return r.get("CRECP").str(); },
                  {.text = kWhite, .back = kDarkGreen, .centred = true});
        } else {
            field("CCHQ_NO", row, 130, "@!");
            field("CCHQ_BANK", row, 190, "@!");
        }
    }
    // Placed below the last settlement row, at 300 in the 640-high layout.
    buildToolBar(300);
}

void WeighingScreen::buildKind5() {
    const WeighingKind& k = form_->kind();
    ui::Dialog& d = *dialog_;
    Registry& r = ctx_->values();
    caption("LTICKET", 5, 10, "เลขที่");
    field("CTICKET", 5, 70, "@9");
    d.say("OSTAT", {15, 130, 58, 12}, [&r] { return r.get("CSTAT").str(); },
          {.text = kWhite, .back = kRed, .centred = true});
    d.say("ORECP", {15, 190, 58, 12}, [&r] { return r.get("CRECP").str(); },
          {.text = kWhite, .back = kDarkGreen, .centred = true});
    caption("LTRUCK", 20, 10, "ทะเบียนรถ");
    field("CTRUCK", 20, 70, "@!");
    caption("LPARTY", 35, 10, std::string(k.partyLabel));
    field(std::string(k.partyValue), 35, 70, "@!");
    field(std::string(k.partyName), 35, 130, "", 118);
    valueCaption("CREMNAME1", 50, 10);
    field("CREMARK1", 50, 70, "", 178);

    // Weigh rows under the heading at 65: weigh-in at 80, weigh-out at 95.
    weighRows(65);
    caption("LAMOUNT", 110, 10, "ค่าชั่ง");
    field("CAMOUNT", 110, 70, "999,999,999.99");
    caption("LNET", 110, 130, "น้ำหนักสุทธิ");
    field("CNET", 110, 190, "99,999");

    separator(130);
    // Only cash and account rows here, with no cheque field; the weigh buttons sit between them at
    // 145.
    payRow(0, 140);
    payRow(1, 155);
    d.button("OBTN_13", {145, 135, 48, 12}, "ชั่งรถเข้า", [this] { weigh(1); });
    d.button("OBTN_14", {145, 195, 48, 12}, "ชั่งรถออก", [this] { weigh(2); });
    buildToolBar(175);
}

void WeighingScreen::buildToolBar(int row) {
    ui::Dialog& d = *dialog_;
    // Entries follow kToolBar's order: move modes 2 and 1 are previous and next, 4 and 3 first and
    // last, 5 the find list.
    const std::function<void()> actions[12] = {
        [this] { move(2); },       [this] { move(1); },         [this] { move(4); },
        [this] { move(3); },       [this] { startStep(true); }, [this] { startStep(false); },
        [this] { markDeleted(); }, [this] { move(5); },         [this] { save(); },
        [this] { cancel(); },      [this] { print(false); },    [this] { leave(); },
    };
    // Side in pixels from 28 layout units times the dialog scale; the icon is drawn 4 pixels
    // smaller.
    const int side = static_cast<int>(28 * d.scale());
    for (int i = 0; i < 12; ++i) {
        const ToolButton& t = kToolBar[i];
        ui::ButtonOptions o;
        o.isCancel = i == 9;  // moving to cancel skips the check of the field left
        // Buttons step 20 across from column 15: OBTN_01 at 15, OBTN_12 at 235.
        QPushButton* b = d.button(t.name, {row, 15 + 20 * i, 14, 14}, "", actions[i], o);
        const std::string file = pictureFile(ctx_->values(), t.picture);
        if (!file.empty()) b->setIcon(QIcon(QString::fromStdString(file)));
        b->setIconSize(QSize(side - 4, side - 4));
        b->setToolTip(ui::fromUtf8(t.tip));
        b->setCursor(Qt::PointingHandCursor);
        // A picture alone shows no focus in every style: the button holding it is framed.
        b->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #a0a0a0; border-radius: 4px; background: #f4f4f4; }"
            "QPushButton:hover { background: #e4eefa; }"
            "QPushButton:focus { border: 3px solid #1e64c8; }"
            "QPushButton:pressed { background: #d0d8e8; }"));
        if (i == 10) {
            // A right click prints the alternative layout, run through runAction like the other
            // actions.
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(b, &QWidget::customContextMenuRequested, b,
                             [this] { ui::runAction([this] { print(true); }); });
        }
    }
}

bool WeighingScreen::buttonEnabled(const char* name) {
    return ui::buttonEnabled(*dialog_, name);
}

void WeighingScreen::buildKeys() {
    // F5 and F6 press the two weigh buttons through the document key binding.
    ui::bindDocumentKeys(*dialog_, {
                                       {QKeySequence(Qt::Key_F5), "OBTN_13", true},
                                       {QKeySequence(Qt::Key_F6), "OBTN_14", true},
                                   });
}

// ---- actions -------------------------------------------------------------------------------

// A nested dialog that closed leaves the activation to the window system; the form takes it
// back so the keys go on working where the form put the focus.
void WeighingScreen::regain() {
    // Only when the dialog is shown but has lost activation; a hidden or already active dialog is
    // left as it is.
    if (dialog_ && dialog_->isVisible() && !dialog_->isActiveWindow()) dialog_->activateWindow();
}

void WeighingScreen::move(int mode) {
    FindDialog find;
    // Only the find mode (5 and above) gets a list dialog; for the others find stays empty.
    if (mode >= 5) {
        find = [this](FindList& list) {
            findListDialog(list, ctx_->ws(), services_.font, services_.nested);
        };
    }
    procmove(*ctx_, mode, find);
    // The form redisplays whatever ticket procmove left current.
    form_->trdisp();
    regain();
}

void WeighingScreen::startStep(bool weigh) {
    form_->tredit(weigh);
    regain();
}

void WeighingScreen::markDeleted() {
    pdelete(*ctx_, form_->kind().code);
    form_->trdisp();
    regain();
}

void WeighingScreen::save() {
    form_->trsave();
    regain();
}

void WeighingScreen::cancel() {
    pcancel(*ctx_);
    // After pcancel the form redisplays the shown ticket.
    form_->trdisp();
}

void WeighingScreen::print(bool alternative) {
    // Keys and the right click reach here too, so the button's state is checked: nothing prints
    // while OBTN_11 is disabled or WDATA is past its last record.
    if (!buttonEnabled("OBTN_11")) return;
    ctx_->ws().select("WDATA");
    WorkArea& t = *ctx_->ws().current();
    if (t.eof()) return;
    const std::string stat = fieldText(t, "STAT");
    // An empty STAT is passed as a space; the kind, status letter and alternative flag choose the
    // form file.
    const std::string layout = ui::ticketForm(kind_, stat.empty() ? ' ' : stat[0], alternative);
    printLayout(layout);
    form_->trdisp();
    regain();
}

void WeighingScreen::printLayout(const std::string& layout) {
    // A services print function takes the place of printing; otherwise the ticket prints with the
    // seal checked, over this dialog.
    if (services_.print)
        services_.print(layout);
    else
        printWeighingTicket(services_.access, services_.prompt, layout, true, dialog_.get());
}

void WeighingScreen::weigh(int which) {
    std::optional<double> weight;
    // A services reading replaces the scale dialog and returns the weight directly.
    if (services_.readWeight) {
        weight = services_.readWeight(which, dialog_.get());
    } else {
        NoView none;  // the form redraws, enables and focuses once it has the weight
        scale::ReadwServices s{services_.prompt, ctx_->values(), none};
        s.parent = dialog_.get();
        // The devices behind COM1-COM4 as the settings name them.
        for (int i = 0; i < 4; ++i) {
            // Blank or non-text CDEVICE settings leave that port's entry as ReadwServices made it;
            // names are right-trimmed.
            const Value* dev = ctx_->values().find("CDEVICE" + std::to_string(i + 1));
            if (dev && dev->isText() && !trimRight(dev->str()).empty())
                s.devices[i] = trimRight(dev->str());
        }
        // readw leaves the weight in CWIN or CWOUT; on failure weight stays nullopt, and the form
        // is still told so.
        if (scale::readw(which, s)) weight = number(ctx_->values(), which == 1 ? "CWIN" : "CWOUT");
    }
    form_->weighed(which, weight);
    regain();
}

void WeighingScreen::leave() {
    // Ends the modal loop; run's canClose is not consulted by this call itself.
    dialog_->end(QDialog::Accepted);
}

void trproc(const WeighingServices& services, int kind, int level, WeighingSettings settings) {
    // Nothing shows when open fails; the screen and its dialog are destroyed once run returns.
    WeighingScreen screen(services, kind, std::move(settings));
    if (!screen.open(level)) return;
    screen.run();
}

}  // namespace wb::weighing
