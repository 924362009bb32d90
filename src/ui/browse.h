// Browse: the list of the records of one table in its current index order.
//
// BrowseModel is a table model over a RowCache over AreaRows: it reads only the rows the
// view paints, so a table of a million records opens and scrolls at once. Columns are the
// cells the BrowseSpec's function returns for each record; a per-row colour rule gives the text
// colour (red for records marked deleted, in the screens); header, row and highlighted-row
// colours are the browse's own.
//
// Browse (the view) keeps the highlighted row on the table's current record: moving the
// highlight (keys, click) makes that record current, and refresh(), goTop(), goBottom()
// and follow() move the highlight to where the table stands (no highlight at the end of
// the table). Double click and right click run their actions with the clicked record
// current. Actions run through runAction().
// Thread rule: the user-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/area_rows.h"
#include "ui/row_cache.h"

namespace wb {
class Workspace;
}

namespace wb::ui {

struct BrowseColumn {
    std::string header{};  // UTF-8
    int width = 0;         // screen units; 0: fit the header
    bool right = false;    // right-aligned (numbers)
};

// Colours (0x00BBGGRR); -1 keeps the style's own.
struct BrowseColours {
    int64_t headerText = -1, headerBack = -1;
    int64_t text = -1, back = -1;
    int64_t highlightText = -1, highlightBack = -1;
};

struct BrowseSpec {
    std::string alias{};
    std::vector<BrowseColumn> columns{};
    AreaRows::Cells cells{};
    AreaRows::Colour colour{};  // per-row text colour rule
    BrowseColours colours{};
    bool grid = true;
    std::function<void()> doubleClick{};
    std::function<void()> rightClick{};
    std::function<void()> moved{};  // the person moved the highlight; its record is current
};

class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    BrowseModel(Workspace& workspace, const BrowseSpec& spec, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Reads everything again (rows, count, positions).
    void reload();
    // The record shown at a row; 0 when none.
    uint32_t recnoAt(int row) const;
    // The row of the table's current record; -1 when none.
    int currentRow() const;

    AreaRows& rows() { return *rows_; }
    RowCache& cache() { return *cache_; }

  private:
    const BrowseRow* row(int r) const;

    std::vector<BrowseColumn> columns_;
    BrowseColours colours_;
    std::unique_ptr<AreaRows> rows_;
    std::unique_ptr<RowCache> cache_;
};

class Browse : public QTableView {
    Q_OBJECT
  public:
    // scale: screen pixels per design pixel (column widths are in units of two of them).
    Browse(Workspace& workspace, BrowseSpec spec, double scale = 1.0, QWidget* parent = nullptr);

    BrowseModel& browseModel() { return *model_; }
    void refresh();
    void goTop();
    void goBottom();
    // Highlights the table's current record.
    void follow();
    // Scrolls so that the highlighted row is the n-th visible row (1 is the top one).
    void setRowPos(int n);
    // The highlighted row; -1 when none.
    int highlightedRow() const;
    // Rows the list shows whole at its present size; at least 1.
    int visibleRows() const;

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

  private:
    void applyColours();

    Workspace& ws_;
    BrowseSpec spec_;
    BrowseModel* model_;
    bool syncing_ = false;
};

}  // namespace wb::ui
