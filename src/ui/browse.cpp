/*
 * Turns the records of one work area into a Qt table and keeps the view's highlight on the area's
 * current record. BrowseModel builds an AreaRows for the spec's alias and a RowCache over it, and
 * answers each painted cell from the cache, so only the rows on screen are read. An exception
 * raised while reading becomes blank rows, a count of zero or no current row, so a table error
 * never breaks painting. Browse sets syncing_ while it moves the highlight itself, so that only
 * moves made by the person reach currentChanged() and make a record current.
 */
#include "ui/browse.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "storage/work_area.h"
#include "storage/workspace.h"
#include "ui/actions.h"
#include "ui/qt_text.h"

namespace wb::ui {

// ---- model ---------------------------------------------------------------------------------

BrowseModel::BrowseModel(Workspace& workspace, const BrowseSpec& spec, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(spec.columns),
      colours_(spec.colours),
      rows_(std::make_unique<AreaRows>(workspace, spec.alias, spec.cells, spec.colour)),
      cache_(std::make_unique<RowCache>(*rows_)) {}

const BrowseRow* BrowseModel::row(int r) const {
    try {
        return cache_->row(r);
    } catch (const std::exception&) {
        // The pointer comes from the cache. A nullptr makes data() draw an empty cell and
        // recnoAt() return 0.
        return nullptr;  // a damaged table shows blank rows; the next move reports it
    }
}

int BrowseModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    try {
        // Qt counts rows in int, so the record count is capped at INT_MAX, and rows past that
        // cannot be reached.
        return static_cast<int>(std::min<int64_t>(cache_->count(), INT_MAX));
    } catch (const std::exception&) {
        return 0;
    }
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const size_t col = static_cast<size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const BrowseRow* r = row(index.row());
            // A cell function that returns fewer cells than there are columns leaves the extra
            // columns blank.
            if (!r || col >= r->cells.size()) return QString();
            return fromCp874(r->cells[col]);
        }
        case Qt::ForegroundRole: {
            // The row's own colour rule wins over the browse's text colour. When both are -1, the
            // empty QVariant leaves the style's colour in place.
            const BrowseRow* r = row(index.row());
            if (r && r->colour >= 0) return colour(static_cast<uint32_t>(r->colour));
            if (colours_.text >= 0) return colour(static_cast<uint32_t>(colours_.text));
            return {};
        }
        case Qt::BackgroundRole:
            if (colours_.back >= 0) return colour(static_cast<uint32_t>(colours_.back));
            return {};
        case Qt::TextAlignmentRole:
            if (col < columns_.size() && columns_[col].right)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= columns_.size())
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole) return fromUtf8(columns_[static_cast<size_t>(section)].header);
    return {};
}

void BrowseModel::reload() {
    // Both resets happen between beginResetModel and endResetModel, so attached views drop their
    // indexes before the count and rows change under them.
    beginResetModel();
    cache_->reset();
    rows_->reset();
    endResetModel();
}

// 0 means "no record". currentChanged() relies on it to skip rows that could not be read.
uint32_t BrowseModel::recnoAt(int r) const {
    const BrowseRow* br = row(r);
    return br ? br->recno : 0;
}

int BrowseModel::currentRow() const {
    try {
        WorkArea* a = rows_->area();
        if (!a || a->eof()) return -1;
        // The cache's lookup is tried first. Only when it fails does AreaRows::position() run,
        // which in index order may walk keys. A position outside the count gives -1, which means
        // no highlight.
        int64_t p = cache_->positionOf(a->recno());
        if (p < 0) p = rows_->position();
        return p >= 0 && p < cache_->count() ? static_cast<int>(p) : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---- view ----------------------------------------------------------------------------------

Browse::Browse(Workspace& workspace, BrowseSpec spec, double scale, QWidget* parent)
    : QTableView(parent), ws_(workspace), spec_(std::move(spec)) {
    model_ = new BrowseModel(ws_, spec_, this);
    verticalHeader()->hide();
    // Every row has the same fixed height of font height + 4. visibleRows() divides by this
    // height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // With per-item scrolling, the vertical scroll bar's value is the index of the top row, and
    // setRowPos() depends on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(spec_.grid);
    setModel(model_);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    for (size_t i = 0; i < spec_.columns.size(); ++i) {
        const int w = spec_.columns[i].width;
        if (w > 0)
            setColumnWidth(static_cast<int>(i), static_cast<int>(std::lround(w * 2 * scale)));
    }
    horizontalHeader()->setStretchLastSection(false);
    applyColours();
}

void Browse::applyColours() {
    const BrowseColours& c = spec_.colours;
    QPalette pal = palette();
    // Setting both the Active and Inactive groups keeps the colours when the window loses focus.
    // The Disabled group keeps the style's colours.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        if (c.back >= 0) pal.setColor(g, QPalette::Base, colour(static_cast<uint32_t>(c.back)));
        if (c.text >= 0) pal.setColor(g, QPalette::Text, colour(static_cast<uint32_t>(c.text)));
        if (c.highlightBack >= 0)
            pal.setColor(g, QPalette::Highlight, colour(static_cast<uint32_t>(c.highlightBack)));
        if (c.highlightText >= 0)
            pal.setColor(g, QPalette::HighlightedText,
                         colour(static_cast<uint32_t>(c.highlightText)));
    }
    setPalette(pal);
    // The header gets a style sheet only when a header colour is given, so otherwise the style's
    // own header is untouched.
    if (c.headerText >= 0 || c.headerBack >= 0) {
        QString css = QStringLiteral("QHeaderView::section {");
        if (c.headerText >= 0)
            css += QStringLiteral(" color: %1;")
                       .arg(colour(static_cast<uint32_t>(c.headerText)).name());
        if (c.headerBack >= 0)
            css += QStringLiteral(" background-color: %1;")
                       .arg(colour(static_cast<uint32_t>(c.headerBack)).name());
        css += QStringLiteral(" }");
        horizontalHeader()->setStyleSheet(css);
    }
}

int Browse::highlightedRow() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Browse::follow() {
    const int r = model_->currentRow();
    // syncing_ keeps the setCurrentIndex below from reaching currentChanged(), which would
    // otherwise select() the record again and run the moved action.
    syncing_ = true;
    if (r < 0) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    } else {
        // The column the person was on is kept, or column 0 when there is no current index.
        const int col = std::max(0, currentIndex().column());
        QModelIndex i = model_->index(r, col);
        setCurrentIndex(i);
        scrollTo(i);
    }
    syncing_ = false;
}

void Browse::refresh() {
    // A model reset can move Qt's current index. Guarding it keeps that move from making a record
    // current, and follow() then puts the highlight back on the table's record.
    syncing_ = true;
    model_->reload();
    syncing_ = false;
    follow();
}

void Browse::goTop() {
    runAction([&] {
        if (WorkArea* a = model_->rows().area()) a->top();
    });
    // follow() runs even when the action failed, so the highlight shows wherever the table
    // actually stands.
    follow();
}

void Browse::goBottom() {
    runAction([&] {
        if (WorkArea* a = model_->rows().area()) a->bottom();
    });
    follow();
}

int Browse::visibleRows() const {
    const int step = std::max(1, verticalHeader()->defaultSectionSize());
    // For example, a 200-pixel viewport with 20-pixel rows gives 10. A viewport shorter than one
    // row still gives 1.
    return std::max(1, viewport()->height() / step);
}

void Browse::setRowPos(int n) {
    const int r = highlightedRow();
    if (r < 0) return;
    // The top row becomes r - n + 1. For example, with r = 30 and n = 5, rows 26 to 30 are shown
    // and row 30 is the fifth. An n below 1 is treated as 1, and the value never goes below 0.
    verticalScrollBar()->setValue(std::max(0, r - std::max(1, n) + 1));
}

void Browse::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Column-only moves, invalid indexes and moves made by follow(), refresh() or focus entry do
    // not touch the table.
    if (syncing_ || !current.isValid() || current.row() == previous.row()) return;
    const uint32_t rec = model_->recnoAt(current.row());
    if (rec == 0) return;
    // The moved action runs only when select() itself succeeded.
    if (runAction([&] { model_->rows().select(rec); }) && spec_.moved) runAction(spec_.moved);
}

QModelIndex Browse::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int col = std::max(0, currentIndex().column());
    // Home and End jump to the first and last rows, not the ends of the current row. In an empty
    // model, row -1 gives an invalid index.
    if (action == MoveHome) return model_->index(0, col);
    if (action == MoveEnd) return model_->index(model_->rowCount() - 1, col);
    return QTableView::moveCursor(action, modifiers);
}

void Browse::mousePressEvent(QMouseEvent* e) {
    // A right click first makes the clicked row current, which through currentChanged() makes its
    // record current, before the action runs. A click on empty space only takes the focus.
    if (e->button() == Qt::RightButton) {
        QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid()) setCurrentIndex(i);
        setFocus(Qt::MouseFocusReason);
        if (i.isValid() && spec_.rightClick) runAction(spec_.rightClick);
        return;
    }
    QTableView::mousePressEvent(e);
}

void Browse::focusInEvent(QFocusEvent* e) {
    // The view would make its first row current on entry; the table's record is.
    syncing_ = true;
    QTableView::focusInEvent(e);
    syncing_ = false;
    follow();
}

void Browse::mouseDoubleClickEvent(QMouseEvent* e) {
    QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && i.isValid() && spec_.doubleClick) {
        // setCurrentIndex makes the clicked record current through currentChanged() before the
        // double-click action runs.
        if (i != currentIndex()) setCurrentIndex(i);
        runAction(spec_.doubleClick);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

}  // namespace wb::ui
