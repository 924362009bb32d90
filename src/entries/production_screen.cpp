/*
 * The Qt face of the production form: it builds a dialog whose controls bind by name to the
 * registry values the form declares, and forwards buttons, Enter keys, double clicks and field
 * checks to ProductionForm. The constructor makes the dialog, a relay view, the DocContext and the
 * form, handing it the remark captions from VARFILE and callbacks for the line dialog, the find
 * list and printing. open() must succeed before build() adds the controls and skdisp() fills them.
 * The line dialog shares the main dialog's values, and while it shows, the relay sends the form's
 * redraws to it.
 */
#include "entries/production_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "base/cp874.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "codes/code_browser.h"
#include "entries/production_texts.h"
#include "shell/main_window.h"
#include "shell/settings_names.h"
#include "storage/fsname.h"
#include "ui/actions.h"
#include "ui/entry_field.h"
#include "ui/print_job.h"
#include "ui/qt_text.h"
#include "weighing/doc_values.h"
#include "weighing/find_list.h"

namespace wb::entries {

namespace {

namespace txt = production;
using weighing::text;

// Layout in units of two pixels (the dialog is 520 x 440).
constexpr int kLabelCol = 4, kEntryCol = 66, kEntryHeight = 11;
// The line list's area; its width less 10 is what the five columns share in build().
constexpr ui::Rect kAtList{62, 4, 252, 110};
constexpr int kLineButtonRow = 177, kLineButtonWidth = 36;
constexpr int kPictureRow = 196, kPictureSize = 19;

// The browse takes colours as 0x00BBGGRR.
constexpr int64_t bgr(unsigned rgb) {
    // Swaps the red and blue bytes and keeps green: 0x123456 becomes 0x563412.
    return static_cast<int64_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

void colourList(ui::BrowseSpec& spec) {
    // Rows marked deleted take the deleted-row text colour; any other row, and the end-of-file
    // position, gets -1.
    spec.colour = [](WorkArea& a) {
        return !a.eof() && a.deleted() ? bgr(codes::kDeletedRowText) : int64_t{-1};
    };
    spec.colours.headerText = bgr(codes::kHeaderText);
    spec.colours.headerBack = bgr(codes::kHeaderBackground);
    spec.colours.text = bgr(codes::kRowText);
    spec.colours.highlightBack = bgr(codes::kHighlight);
    spec.colours.highlightText = bgr(codes::kRowText);
}

struct Picture {
    const char* file;
    const char* tip;
    QStyle::StandardPixmap fallback;
};
// The twelve buttons of the document screens, in order.
const Picture kPictures[] = {
    {"prev.bmp", "ข้อมูลก่อนหน้า", QStyle::SP_ArrowLeft},
    {"next.bmp", "ข้อมูลถัดไป", QStyle::SP_ArrowRight},
    {"top.bmp", "ข้อมูลแรกสุด", QStyle::SP_MediaSkipBackward},
    {"bottom.bmp", "ข้อมูลสุดท้าย", QStyle::SP_MediaSkipForward},
    {"New.bmp", "เพิ่มข้อมูลใหม่", QStyle::SP_FileIcon},
    {"config.bmp", "แก้ไขข้อมูล", QStyle::SP_FileDialogDetailedView},
    {"del.bmp", "สั่งลบข้อมูลนี้", QStyle::SP_TrashIcon},
    {"inspsma.bmp", "ค้นหาข้อมูล", QStyle::SP_FileDialogContentsView},
    {"save.bmp", "บันทึกข้อมูล", QStyle::SP_DialogSaveButton},
    {"cancel.bmp", "ยกเลิกการบันทึก", QStyle::SP_DialogCancelButton},
    {"report.bmp", "พิมพ์เอกสารนี้", QStyle::SP_FileDialogListView},
    {"door.bmp", "ออกจากส่วนนี้", QStyle::SP_DialogCloseButton},
};

// Looks for the picture in the library folder under CDRV1 and keeps it only when it yields a 16 x
// 16 pixmap; an empty CDRV1, a missing folder or file, or an unreadable picture falls back to the
// style's standard icon.
QIcon pictureIcon(const Registry& values, const Picture& p) {
    const std::string dir = text(values, "CDRV1");
    if (!dir.empty())
        if (auto lib = fsname::findFile(dir, "library"))
            if (auto file = fsname::findFile(*lib, p.file)) {
                QIcon icon(QString::fromStdString(*file));
                if (!icon.pixmap(16, 16).isNull()) return icon;
            }
    return QApplication::style()->standardIcon(p.fallback);
}

// Enter on a widget runs an action (the line list's Enter edits the line).
class EnterKey : public QObject {
  public:
    EnterKey(QObject* parent, std::function<void()> enter)
        : QObject(parent), enter_(std::move(enter)) {}

  protected:
    // Only Return and Enter key presses are consumed, running the action through ui::runAction;
    // every other event goes on to the widget.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        ui::runAction(enter_);
        return true;
    }

  private:
    std::function<void()> enter_;
};

std::string qtyText(WorkArea& a) {
    return std::string(trimBlanks(numfmt::transform(a.get("QTY"), txt::kQtyPicture)));
}

}  // namespace

ProductionScreen::ProductionScreen(const codes::CodeScreens& screens, PrinterFactory printer,
                                   QWidget* parent)
    : screens_(screens), printer_(std::move(printer)) {
    // Without a parent the dialog sits over whatever modal window is active.
    if (!parent) parent = QApplication::activeModalWidget();
    Registry& values = screens.access.workspace().values();
    dialog_ = std::make_unique<ui::Dialog>(txt::kTitle, txt::kWidth, txt::kHeight, parent,
                                           screens.font, &values);
    // While the line dialog shows, the form's field checks redraw its controls.
    relay_ = std::make_unique<RelayView>(
        [this]() -> View& { return lineView_ ? *lineView_ : dialog_->view(); });
    // The context gets the relay, not the dialog's view, so refreshes the form asks for reach
    // whichever dialog is on top.
    ctx_ = std::make_unique<weighing::DocContext>(
        weighing::DocContext{screens.access, screens.prompt, *relay_});

    ProductionSettings settings;
    // Captions come from Remark311..313 of VARFILE; when that file cannot be loaded only the first
    // remark gets the default name and the other two stay empty.
    if (auto ini = IniFile::load(text(values, "VARFILE")))
        for (int i = 0; i < 3; ++i)
            settings.remarkNames[i] = shell::caption(*ini, "Remark31" + std::to_string(i + 1));
    else
        settings.remarkNames[0] = cp874::fromUtf8(shell::nameDefault("Remark311"));

    ProductionDialogs d;
    d.line = [this](bool isNew) { return lineDialog(isNew); };
    d.codeBrowser = codes::browserDialog(screens);
    d.find = [this](weighing::FindList& list) { findDialog(list); };
    d.print = [this](const std::string& form) { printDocument(form); };
    form_ = std::make_unique<ProductionForm>(*ctx_, std::move(settings), std::move(d));
}

ProductionScreen::~ProductionScreen() {
    // The form refuses close() while adding or editing.
    if (form_) form_->close();
}

bool ProductionScreen::open(int level) {
    // A form that fails to open leaves the dialog without controls, and the caller must not run
    // it.
    if (!form_->open(level)) return false;
    build();
    form_->skdisp();
    return true;
}

void ProductionScreen::build() {
    ui::Dialog& d = *dialog_;
    Registry& values = d.values();
    auto valueText = [&values](const char* name) {
        return [&values, name] { return text(values, name); };
    };

    d.label("LTICKET", {5, kLabelCol, 20, 10}, txt::kNumber)
        ->setBuddy(d.get("CTICKET", {4, 26, 34, kEntryHeight}, {.picture = "@9"}));
    d.label("LDATE", {5, 66, 20, 10}, txt::kDate)
        ->setBuddy(d.get("CDATE", {4, 88, 50, kEntryHeight}));
    d.say("OSTAT", {4, 150, 50, kEntryHeight}, valueText("CSTAT"),
          {.text = 0xFFFFFF, .back = 0x0000FF, .centred = true});
    d.say("ORECP", {4, 204, 52, kEntryHeight}, valueText("CRECP"),
          {.text = 0xFFFFFF, .back = 0x008000, .centred = true});
    for (int i = 1; i <= 3; ++i) {
        const int row = 4 + 14 * i;
        const std::string n = std::to_string(i);
        ui::GetOptions o;
        // Only the first remark has a check, which refuses to leave it empty.
        if (i == 1) o.valid = [this] { return form_->leave("CREMARK1"); };
        QWidget* entry = d.get("CREMARK" + n, {row, kEntryCol, 190, kEntryHeight}, o);
        static const char* kNames[] = {"CREMNAME1", "CREMNAME2", "CREMNAME3"};
        d.say("LREMARK" + n, {row + 1, kLabelCol, 60, 10}, valueText(kNames[i - 1]));
        (void)entry;
    }

    ui::BrowseSpec spec;
    spec.alias = "DETAIL";
    // The five columns keep their proportions and fit the list, so the quantity is seen
    // without scrolling.
    int total = 0;
    for (const txt::Column& c : txt::kLineColumns) total += c.width;
    // Integer shares: widths 10, 30, 10, 10, 10 (total 70) give the first column 10 x 242 / 70 =
    // 34 units.
    for (const txt::Column& c : txt::kLineColumns)
        spec.columns.push_back({c.header, c.width * (kAtList.width - 10) / total, c.right});
    Workspace& ws = screens_.access.workspace();
    // The name is read from the record PRODUCT stands on, and is empty when that area is absent or
    // at its end.
    spec.cells = [&ws](WorkArea& a) {
        const WorkArea* product = ws.area("PRODUCT");
        return std::vector<std::string>{
            weighing::fieldText(a, "CODE"),
            product && !product->eof() ? weighing::fieldText(*product, "NAME") : "",
            weighing::fieldText(a, "WHOUSE"), weighing::fieldText(a, "UNIT"), qtyText(a)};
    };
    colourList(spec);
    spec.doubleClick = [this] { form_->lineEnter(); };
    list_ = d.browse("OLIST", kAtList, std::move(spec), &ws);
    list_->setTabKeyNavigation(false);  // Tab leaves the list instead of walking its cells
    // Enter and a double click both go through lineEnter(), which edits only while OLINEEDIT is
    // enabled.
    list_->installEventFilter(new EnterKey(list_, [this] { form_->lineEnter(); }));

    struct LineButton {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    const LineButton lineButtons[] = {
        {"OLINEADD", txt::kLineAdd, [this] { form_->lineEdit(true); }},
        {"OLINEEDIT", txt::kLineEdit, [this] { form_->lineEdit(false); }},
        {"OLINEDEL", txt::kLineDelete, [this] { form_->lineDelete(); }},
    };
    int col = kLabelCol;
    for (const LineButton& b : lineButtons) {
        d.button(b.name, {kLineButtonRow, col, kLineButtonWidth, 14}, b.caption, b.action);
        col += kLineButtonWidth + 4;
    }

    // In the order of kPictures: previous is move(2), next move(1), first move(4), last move(3),
    // find move(8); the twelfth ends the dialog.
    const std::function<void()> actions[] = {
        [this] { form_->move(2); },      [this] { form_->move(1); },
        [this] { form_->move(4); },      [this] { form_->move(3); },
        [this] { form_->skedit(true); }, [this] { form_->skedit(false); },
        [this] { form_->remove(); },     [this] { form_->move(8); },
        [this] { form_->sksave(); },     [this] { form_->cancel(); },
        [this] { form_->print(); },      [this] { dialog_->end(); },
    };
    for (int i = 0; i < 12; ++i) {
        char name[8];
        // Makes OBTN_01 to OBTN_12; seven characters and the terminator fit the buffer.
        std::snprintf(name, sizeof name, "OBTN_%02d", i + 1);
        QPushButton* b = d.button(
            name, {kPictureRow, kLabelCol + i * (kPictureSize + 2), kPictureSize, kPictureSize}, "",
            actions[i], {.isCancel = i == 9});
        b->setIcon(pictureIcon(values, kPictures[i]));
        b->setToolTip(ui::fromUtf8(kPictures[i].tip));
        b->setCursor(Qt::PointingHandCursor);
    }
}

void ProductionScreen::run() {
    // Closing is refused while the form adds or edits; once the dialog ends, the form is closed.
    dialog_->activate({.canClose = [this] { return !form_->editing(); }});
    form_->close();
}

void ProductionScreen::show() {
    // Unlike run(), the form is not closed when the modal dialog returns.
    dialog_->openModal({.canClose = [this] { return !form_->editing(); }});
}

// The line dialog writes straight into the main dialog's values, so what is typed is what the form
// reads back after it returns.
bool ProductionScreen::lineDialog(bool isNew) {
    Registry& values = dialog_->values();
    ui::Dialog d(isNew ? txt::kLineAddTitle : txt::kLineEditTitle, txt::kLineWidth,
                 txt::kLineHeight, dialog_.get(), screens_.font, &values);
    struct Row {
        const char* label;
        const char* value;
        const char* picture;
        int width;
    };
    const Row rows[] = {{txt::kProduct, "cdCode", "@!", 60},
                        {txt::kWarehouse, "cdWHouse", "@!", 60},
                        {txt::kUnit, "cdUnit", "@!", 60},
                        {txt::kQty, "cdQty", txt::kQtyPicture, 80}};
    int row = 6;
    for (const Row& r : rows) {
        // The product name row is put between the product and the warehouse rows.
        if (std::string_view(r.value) == "cdWHouse") {
            d.label("LNAME", {row + 1, 6, 50, 10}, txt::kProductName);
            d.say("odName", {row, 60, 100, kEntryHeight},
                  [&values] { return text(values, "cdName"); });
            row += 15;
        }
        ui::GetOptions o;
        o.picture = r.picture;
        const std::string value = r.value;
        // Each field's check goes to the form's leave() under the field's value name, which looks
        // the code up and fills cdName.
        o.valid = [this, value] { return form_->leave(value); };
        d.label(std::string("L") + r.value, {row + 1, 6, 50, 10}, r.label)
            ->setBuddy(d.get(r.value, {row, 60, r.width, kEntryHeight}, o));
        row += 15;
    }
    bool saved = false;
    // The relay sends redraws here until the dialog is done; it is reset to null before returning.
    lineView_ = &d.view();
    // Codes left empty pass here so that the form's lineComplete() can end the add; a typed code
    // that fails its check keeps the dialog open.
    d.button("OBTN_SAVE", {row + 6, 30, 44, 15}, txt::kSave, [&] {
        // Every code typed must be one of its table's; empty ones end the add instead.
        for (const char* v : {"cdCode", "cdWHouse", "cdUnit"})
            if (!std::string(trimBlanks(text(values, v))).empty() && !form_->leave(v)) return;
        saved = true;
        d.end();
    });
    d.button("OBTN_CANCEL", {row + 6, 90, 44, 15}, txt::kCancel, [&] { d.end(QDialog::Rejected); },
             {.isCancel = true});
    // With lineDriver_ set, the dialog is opened and handed to it; one still showing afterwards is
    // rejected, so the result is whatever save the driver made.
    if (lineDriver_) {
        d.openModal();
        lineDriver_(d);
        if (d.isVisible()) d.end(QDialog::Rejected);
    } else {
        d.activate();
    }
    lineView_ = nullptr;
    // The main dialog redraws so values changed in the line dialog show there.
    dialog_->refreshAll();
    return saved;
}

// Columns are half the list's stated widths; OK, Enter, a double click and a right click all
// accept the current row.
void ProductionScreen::findDialog(weighing::FindList& list) {
    ui::Dialog d(weighing::kFindTitle, weighing::kFindWidth, weighing::kFindHeight, dialog_.get(),
                 screens_.font);
    ui::BrowseSpec spec;
    spec.alias = "WDATA";
    for (const weighing::ListColumn& c : list.columns())
        spec.columns.push_back({c.header, c.width / 2, c.right});
    spec.cells = [&list](WorkArea& a) { return list.cells(a); };
    colourList(spec);
    spec.doubleClick = [&list] { list.accept(); };
    spec.rightClick = [&list] { list.accept(); };
    using namespace weighing;
    ui::Browse* b =
        d.browse("OBROWSE", {kFindBrowseTop, kFindBrowseLeft, kFindBrowseWidth, kFindBrowseHeight},
                 std::move(spec), &screens_.access.workspace());
    b->setTabKeyNavigation(false);
    b->installEventFilter(new EnterKey(b, [&list] { list.accept(); }));
    const ui::Rect at{kFindButtonRow, 0, kFindButtonWidth, kFindButtonHeight};
    d.button("OBTN_OK", {at.row, kFindOkColumn, at.width, at.height}, kFindOkButton,
             [&list] { list.accept(); });
    d.button("OBTN_TOP", {at.row, kFindTopColumn, at.width, at.height}, kFindTopButton,
             [&list] { list.top(); });
    d.button("OBTN_BOTTOM", {at.row, kFindBottomColumn, at.width, at.height}, kFindBottomButton,
             [&list] { list.bottom(); });
    // The search entry starts as kFindEntryLength blanks.
    d.values().set("CFIND", Value::text(std::string(kFindEntryLength, ' ')));
    auto search = [&d, &list] {
        list.setSearchText(text(d.values(), "CFIND"));
        list.search();
    };
    d.button("OBTN_FIND", {at.row, list.searchButtonColumn(), at.width, at.height},
             kFindSearchButton, search);
    // Leaving the search entry runs the search and always lets the focus go.
    d.get("CFIND", {at.row, kFindEntryColumn, kFindEntryWidth, at.height}, {.valid = [search] {
              search();
              return true;
          }});
    // The list is attached to the dialog's view only once the dialog initialises.
    d.activate({.init = [&d, &list] { list.attach(d.view()); }});
}

void ProductionScreen::printDocument(const std::string& form) {
    // Without a device of the caller's (tests), the document printer or the preview.
    if (!printer_) {
        // With no printer factory, printing goes through ui::printDocument with no device of its
        // own.
        ui::printDocument(screens_.access, screens_.prompt, form, true, false, nullptr);
        return;
    }
    std::unique_ptr<documents::PrintDevice> made = printer_();
    // A factory that makes no device prints nothing.
    if (!made) return;
    documents::PrintEnv env{screens_.access, screens_.prompt, *made};
    documents::proprn(env, form, true, false);
}

void registerProductionScreen(shell::MainWindowForm& form, const codes::CodeScreens& screens,
                              PrinterFactory printer) {
    // Each opening of SKPROC1 builds a fresh screen on the stack; its destructor closes the form
    // once run() returns. The second argument is ignored.
    form.registerScreen("SKPROC1", [&screens, printer](int level, int) {
        ProductionScreen screen(screens, printer);
        if (screen.open(level)) screen.run();
    });
}

}  // namespace wb::entries
