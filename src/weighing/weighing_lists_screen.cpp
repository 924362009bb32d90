/*
 * Builds the Qt dialogs the weighing form uses: the truck registration entry, the waiting-trucks
 * list, the ticket find list and the order list. Each dialog names its controls, calls the
 * optional hook once all controls exist, and then activates. The code reads the result only after
 * activate() returns, through locals that the button callbacks set. The find and order lists are
 * browses over WDATA and ORDER. Their columns, cells, moves and choice come from FindList and
 * OrderList, and deleted rows take the deleted-row colour.
 */
#include "weighing/weighing_lists_screen.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "base/date.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "codes/code_browser.h"
#include "ui/browse.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/qt_text.h"
#include "weighing/doc_values.h"

namespace wb::weighing {

namespace {

// The lists' colours are given as RGB; the controls take 0x00BBGGRR.
constexpr int64_t bgr(unsigned rgb) {
    // Swaps the outer bytes, so 0x112233 becomes 0x332211.
    return static_cast<int64_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

ui::BrowseColours listColours() {
    ui::BrowseColours c;
    c.headerText = bgr(codes::kHeaderText);
    c.headerBack = bgr(codes::kHeaderBackground);
    c.text = bgr(codes::kRowText);
    c.highlightBack = bgr(codes::kHighlight);
    c.highlightText = bgr(codes::kRowText);
    return c;
}

// Column widths of the lists are in design pixels; a browse takes units of two.
std::vector<ui::BrowseColumn> browseColumns(const std::vector<ListColumn>& cols) {
    std::vector<ui::BrowseColumn> out;
    // Integer halving, so 110 becomes 55 and 75 becomes 37.
    for (const ListColumn& c : cols) out.push_back({c.header, c.width / 2, c.right});
    return out;
}

// Marked rows get the deleted-row colour. Every other row, and the end-of-file position, gets -1.
int64_t deletedColour(const WorkArea& a) {
    return !a.eof() && a.deleted() ? bgr(codes::kDeletedRowText) : int64_t{-1};
}

// The lists' dialogs: 602 x 356, the list over the width, the buttons under it.
constexpr ui::Rect kAtList{2, 2, 297, 150};
constexpr ui::Rect kAtSelect{158, 20, 30, 14};

}  // namespace

// Edits CTRK in the form's own registry and returns its text only after OK. Cancel or closing the
// dialog gives nullopt, but whatever was typed stays in CTRK.
std::optional<std::string> truckEntryDialog(Registry& values, const std::function<void()>& waiting,
                                            const QFont* font, const DialogHook& hook) {
    ui::Dialog d(kTruckEntryTitle, 360, 105, ui::dialogOwner(), font, &values);
    QPushButton* dots = nullptr;
    bool ok = false;
    d.label("LTRK", {10, 8, 40, 12}, "ทะเบียนรถ");
    ui::GetOptions entry;
    entry.picture = "@!";
    // Empty, the entry keeps the focus, except towards the waiting-trucks list.
    entry.valid = [&values, &dots] {
        return !trimRight(values.get("CTRK").str()).empty() ||
               (dots && QApplication::focusWidget() == dots);
    };
    ui::EntryField* field = d.get("CTRK", {10, 50, 100, 12}, entry);
    // dots is captured by reference in the valid check, so that check sees the button once it
    // exists here. After the waiting list, OTRK is redrawn to show a truck chosen there, and the
    // focus returns to the entry.
    dots = d.button("OBTN_DOTS", {10, 152, 16, 12}, "...", [&] {
        if (waiting) waiting();
        d.view().refresh("OTRK");
        field->setFocus();
    });
    d.button("OBTN_OK", {30, 50, 40, 14}, "&ตกลง",
             [&] {
                 // ok is set before end(), so after activate() returns it separates OK from
                 // cancel.
                 ok = true;
                 d.end(QDialog::Accepted);
             },
             {.isDefault = true});
    d.button("OBTN_CANCEL", {30, 110, 40, 14}, "&ยกเลิก", [&] { d.end(QDialog::Rejected); },
             {.isCancel = true});
    if (hook) hook(d);
    d.activate({.init = [field] { field->setFocus(); }});
    if (!ok) return std::nullopt;
    return values.get("CTRK").str();
}

// Shows one row per pending truck: trimmed code page 874 texts, dtoc dates and the weight
// formatted as "99,999". The first row is made current so the default button chooses it at once.
// The returned index points into rows. Closing without a choice gives nullopt.
std::optional<size_t> waitingTrucksDialog(const std::vector<PendingTruck>& rows, const QFont* font,
                                          const DialogHook& hook) {
    ui::Dialog d(kWaitingTitle, 602, 356, ui::dialogOwner(), font);
    const std::vector<ListColumn> cols = {{" เลขที่", 110, false},
                                          {"  ทะเบียนรถ", 110, false},
                                          {"    วันที่", 110, false},
                                          {"   เวลา", 110, false},
                                          {"น้ำหนักเข้า ", 110, true}};
    // Parented to the dialog, the table is deleted with it under Qt's ownership.
    auto* table =
        new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(cols.size()), &d);
    table->setObjectName(QStringLiteral("OLIST"));
    table->setGeometry(d.place(kAtList));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->setTabKeyNavigation(false);
    table->setStyleSheet(QStringLiteral(
        "QHeaderView::section { color: white; background: red; }"
        "QTableWidget { selection-background-color: #00ff00; selection-color: black; }"));
    for (size_t c = 0; c < cols.size(); ++c) {
        table->setHorizontalHeaderItem(static_cast<int>(c),
                                       new QTableWidgetItem(ui::fromUtf8(cols[c].header)));
        // Design widths are scaled by the dialog's scale.
        table->setColumnWidth(static_cast<int>(c), static_cast<int>(cols[c].width * d.scale()));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const PendingTruck& t = rows[r];
        const std::string cells[] = {t.ticket, t.truck, date::dtoc(t.dayin), t.tmin,
                                     numfmt::transform(Value::number(t.win), "99,999")};
        for (size_t c = 0; c < cols.size(); ++c) {
            auto* item = new QTableWidgetItem(ui::fromCp874(trimRight(cells[c])));
            if (cols[c].right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    if (!rows.empty()) table->setCurrentCell(0, 0);
    std::optional<size_t> chosen;
    auto choose = [&] {
        const int r = table->currentRow();
        // With no current row, for example an empty list, choosing does nothing and the dialog
        // stays open.
        if (r < 0) return;
        chosen = static_cast<size_t>(r);
        d.end(QDialog::Accepted);
    };
    QObject::connect(table, &QTableWidget::cellDoubleClicked, &d, [&](int, int) { choose(); });
    d.button("OBTN_SELECT", kAtSelect, "เ&ลือก", choose, {.isDefault = true});
    if (hook) hook(d);
    d.activate({.init = [table] { table->setFocus(); }});
    return chosen;
}

// Keeps CSEARCH in a registry of its own, so the form's values are untouched. The browse runs over
// ws's WDATA, and a double click, a right click or the OK button accepts through the list.
void findListDialog(FindList& list, Workspace& ws, const QFont* font, const DialogHook& hook) {
    Registry values;  // the search text CSEARCH
    ui::Dialog d(kFindTitle, kFindWidth, kFindHeight, ui::dialogOwner(), font, &values);
    list.attach(d.view());
    ui::BrowseSpec spec;
    spec.alias = "WDATA";
    spec.columns = browseColumns(list.columns());
    spec.cells = [&list](WorkArea& a) { return list.cells(a); };
    spec.colour = [](WorkArea& a) { return deletedColour(a); };
    spec.colours = listColours();
    spec.doubleClick = [&list] { list.accept(); };
    spec.rightClick = [&list] { list.accept(); };
    ui::Browse* rows =
        d.browse("OBROWSE", {kFindBrowseTop, kFindBrowseLeft, kFindBrowseWidth, kFindBrowseHeight},
                 std::move(spec), &ws);
    rows->setTabKeyNavigation(false);  // Tab leaves the list for the buttons and the search
    const int row = kFindButtonRow, w = kFindButtonWidth, h = kFindButtonHeight;
    d.button("OBTN_OK", {row, kFindOkColumn, w, h}, kFindOkButton, [&list] { list.accept(); },
             {.isDefault = true});
    d.button("OBTN_TOP", {row, kFindTopColumn, w, h}, kFindTopButton, [&list] { list.top(); });
    d.button("OBTN_BOTTOM", {row, kFindBottomColumn, w, h}, kFindBottomButton,
             [&list] { list.bottom(); });
    QPushButton* find = d.button("OBTN_FIND", {row, list.searchButtonColumn(), w, h},
                                 kFindSearchButton, [&list] { list.search(); });
    // The search text starts as kFindEntryLength spaces, and each change is passed to the list as
    // it is typed.
    values.set("CSEARCH", Value::text(std::string(kFindEntryLength, ' ')));
    ui::GetOptions search;
    search.picture = "@!";
    search.changed = [&list, &values] { list.setSearchText(values.get("CSEARCH").str()); };
    // Left towards the search button, the button searches (once).
    search.valid = [&list, find] {
        if (QApplication::focusWidget() != find) list.search();
        return true;
    };
    d.get("CSEARCH", {row + 1, kFindEntryColumn, kFindEntryWidth, 12}, search);
    if (hook) hook(d);
    d.activate({.init = [&d] { d.view().focus("OBROWSE"); }});
}

// Returns nothing: the choice made by a double click or the select button stays with the list.
void orderListDialog(OrderList& list, Workspace& ws, const QFont* font, const DialogHook& hook) {
    ui::Dialog d(kOrderListTitle, kOrderListWidth, kOrderListHeight, ui::dialogOwner(), font);
    list.attach(d.view());
    ui::BrowseSpec spec;
    spec.alias = "ORDER";
    spec.columns = browseColumns(OrderList::columns());
    spec.cells = [](WorkArea& a) { return OrderList::cells(a); };
    spec.colour = [](WorkArea& a) { return deletedColour(a); };
    spec.colours = listColours();
    spec.doubleClick = [&list] { list.choose(); };
    d.browse("OBROWSE", kAtList, std::move(spec), &ws)->setTabKeyNavigation(false);
    d.button("OBTN_SELECT", kAtSelect, kOrderSelectButton, [&list] { list.choose(); },
             {.isDefault = true});
    if (hook) hook(d);
    d.activate({.init = [&d] { d.view().focus("OBROWSE"); }});
}

}  // namespace wb::weighing
