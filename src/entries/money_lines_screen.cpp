// The nested dialogs of the money screen: the line dialog and the open-ticket selection.
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "base/date.h"
#include "base/numfmt.h"
#include "entries/money_screen.h"
#include "ui/actions.h"
#include "ui/browse.h"
#include "ui/dialog.h"
#include "weighing/doc_values.h"

namespace wb::entries {

namespace {
constexpr int64_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlack = 0, kGreen = 0x00FF00;
// Money display picture: up to nine integer digits with thousands separators and two decimals.
constexpr const char* kMoney = "999,999,999.99";
}  // namespace

// Modal dialog for adding or editing one line, bound to the form's registry. Each entry field
// writes its CD value and runs form_->leaveLine when left. The result is true only when the save
// button ended the dialog; cancel or any other close leaves it false. The nested hook runs before
// activate, so tests can drive the dialog.
bool MoneyScreen::lineDialog(bool isNew) {
    ui::Dialog d(isNew ? MoneyForm::kAddLine : MoneyForm::kEditLine, 340, 200, ui::dialogOwner(),
                 services_.font, &ctx_->values());
    bool saved = false;
    auto label = [&](const char* name, int row, const char* text) {
        d.label(name, {row, 8, 50, 12}, text, {});
    };
    auto entry = [&](const std::string& value, ui::Rect r, const std::string& picture) {
        ui::GetOptions o;
        o.picture = picture;
        // The value name is captured by copy because the check runs long after entry returns.
        o.valid = [this, value] { return form_->leaveLine(value); };
        d.get(value, r, o);
    };
    label("LDTYPE", 6, "ประเภท");
    // "@!" upper-cases what is typed.
    entry("CDTYPE", {6, 62, 30, 12}, "@!");
    label("LDTICKET", 21, "เลขเอกสาร");
    entry("CDTICKET", {21, 62, 50, 12}, "@!");
    label("LDDATE", 36, "วันที่");
    entry("CDDATE", {36, 62, 50, 12}, "");
    // The time field takes digits only, in the HH:MM:SS shape blankLine writes.
    entry("CDTIME", {36, 116, 40, 12}, "99:99:99");
    label("LDAMOUNT", 51, "จำนวนเงิน");
    entry("CDAMOUNT", {51, 62, 70, 12}, kMoney);
    ui::ButtonOptions save;
    save.isDefault = true;
    d.button(
        "OSAVE", {72, 30, 45, 14}, "&บันทึก",
        [&] {
            saved = true;
            d.end(QDialog::Accepted);
        },
        save);
    ui::ButtonOptions cancel;
    cancel.isCancel = true;
    d.button(
        "OCANCEL", {72, 95, 45, 14}, "&ยกเลิก", [&] { d.end(QDialog::Rejected); }, cancel);
    if (services_.nested) services_.nested(d);
    d.activate();
    return saved;
}

// Shows the DATASEL rows for choosing tickets. A double click and Space call mnfillchk with code
// 1, and the five buttons call it with codes 2 to 6. Each call is followed by a redraw of the
// list. Only OK calls sel.accept(); closing the dialog any other way leaves the selection
// unaccepted.
void MoneyScreen::selection(TicketSelection& sel) {
    ui::Dialog d(TicketSelection::kTitle, TicketSelection::kWidth, TicketSelection::kHeight,
                 ui::dialogOwner(), services_.font, &ctx_->values());
    ui::BrowseSpec spec;
    spec.alias = "DATASEL";
    // Widths in units of two pixels.
    spec.columns = {{"เลือก", 20},           {"ประเภท", 40},        {" เลขที่", 40},
                    {"   วันที่ ", 40},        {"   เวลา", 28},       {"ยอดเต็ม  ", 40, true},
                    {"ยอดลงบัญชี", 40, true}, {"ยอดค้าง  ", 40, true}};
    spec.cells = [](WorkArea& a) {
        auto money = [&](const char* f) {
            return numfmt::transform(Value::number(weighing::fieldNumber(a, f)), kMoney);
        };
        const Value day = a.get("Date");
        return std::vector<std::string>{weighing::fieldText(a, "Check"),
                                        weighing::fieldText(a, "Type"),
                                        weighing::fieldText(a, "Ticket"),
                                        date::dtoc(day.isDate() ? day.day() : 0),
                                        weighing::fieldText(a, "Time"),
                                        money("Total"),
                                        money("DrCr"),
                                        money("Amount")};
    };
    spec.colour = [](WorkArea& a) -> int64_t {
        // Rows whose Check field is "/" are drawn in kBlack, all others in kRed.
        return weighing::fieldText(a, "Check") == "/" ? kBlack : kRed;
    };
    spec.colours = {.headerText = kWhite, .headerBack = kRed, .highlightBack = kGreen};
    // Declared before the handlers that capture it by reference and assigned once the browse
    // exists; the handlers can only run after that.
    ui::Browse* list = nullptr;
    spec.doubleClick = [&] {
        sel.mnfillchk(1);
        list->refresh();
    };
    list = d.browse("OSELECT", {2, 2, 300, 200}, spec, &ctx_->ws());
    // Tab leaves the list for the buttons; Space toggles the highlighted row.
    list->setTabKeyNavigation(false);
    // Parented to the list, so Qt deletes it with the list. WidgetShortcut makes it fire only
    // while the list has focus.
    auto* space =
        new QShortcut(QKeySequence(Qt::Key_Space), list, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(space, &QShortcut::activated, list, [&] {
        ui::runAction([&] { sel.mnfillchk(1); });
        list->refresh();
    });
    struct Action {
        const char* name;
        const char* caption;
        int action;
    };
    const Action actions[] = {{"OSEL", "เลือก", 2},
                              {"ONOSEL", "ไม่เลือก", 3},
                              {"OALL", "เลือกหมด", 4},
                              {"ONONE", "ไม่เลือกหมด", 5},
                              {"OINVERT", "ตรงกันข้าม", 6}};
    // Buttons sit 50 units apart from column 4, so OK lands at 4 + 5 × 50 = 254.
    int col = 4;
    for (const Action& a : actions) {
        const int action = a.action;
        // Each button's handler holds its own copy of the action code.
        d.button(a.name, {208, col, 46, 14}, a.caption, [&, action] {
            sel.mnfillchk(action);
            list->refresh();
            list->setFocus();
        });
        col += 50;
    }
    ui::ButtonOptions ok;
    ok.isDefault = true;
    d.button(
        "OOK", {208, col, 46, 14}, "ตกลง",
        [&] {
            sel.accept();
            d.end(QDialog::Accepted);
        },
        ok);
    if (services_.nested) services_.nested(d);
    // When the dialog shows, the list starts on its first row with the focus.
    d.activate({.init = [list] {
        list->goTop();
        list->setFocus();
    }});
}

}  // namespace wb::entries
