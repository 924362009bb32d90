// FindList: the logic of a document form's find list (PROCMOVE 5 to 8), without its dialog.
//
// The list browses the whole WDATA table in its current order; its highlighted row is
// WDATA's current record (the dialog's browse moves it), so it starts on the shown document.
// Mode 5 lists weighing tickets, 6 and 7 money documents with the supplier's (FARMER) or the
// customer's (COMPANY) name, 8 production records. Each row has its cells (code page 874,
// dates as dd/mm/yyyy, numbers through their pictures) and a search text, the cells joined.
//
//   attach(view): the dialog's View; it gets "OBROWSE" redrawn and focused after each action
//     and close() when a row is accepted.
//   search(): the search text, trimmed and upper-cased, is looked for in the upper-cased
//     search text of the rows after the highlighted one, forward in one pass; the first row
//     that holds it is highlighted. None (end of table): the highlight stays and
//     "ไม่พบข้อความที่ระบุ" titled "  ส่วนค้นหาข้อมูล" is shown. An empty text matches
//     the next row.
//   top() / bottom(): the first / last row. accept(): OK, Enter, double or right click.
//   finish(): after the dialog closed: without an accepted row WDATA goes back to the
//     document it showed when the list opened. Leaves WDATA selected.
// Thread rule: user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "weighing/doc_context.h"

namespace wb::weighing {

inline constexpr const char* kFindTitle = "  กรุณาเลือกข้อมูลที่ท่านต้องการ";
inline constexpr const char* kTextNotFound = "ไม่พบข้อความที่ระบุ";
inline constexpr const char* kFindSearchTitle = "  ส่วนค้นหาข้อมูล";

// The dialog, in its own units: size, the browse, the button row and the search entry.
inline constexpr int kFindWidth = 602, kFindHeight = 356;
inline constexpr int kFindBrowseTop = 2, kFindBrowseLeft = 2;
inline constexpr int kFindBrowseWidth = 297, kFindBrowseHeight = 150;
inline constexpr int kFindButtonRow = 158, kFindButtonWidth = 25, kFindButtonHeight = 14;
inline constexpr int kFindOkColumn = 20, kFindTopColumn = 55, kFindBottomColumn = 90;
inline constexpr int kFindEntryColumn = 160, kFindEntryWidth = 120, kFindEntryLength = 40;
inline constexpr const char* kFindOkButton = "&ตกลง";
inline constexpr const char* kFindTopButton = "&บนสุด";
inline constexpr const char* kFindBottomButton = "&ล่างสุด";
inline constexpr const char* kFindSearchButton = "&ค้นหา";
// The lists are coloured as the code-table browser's (codes::kHeaderText and the rest):
// header white on red, highlighted row green, deleted rows red.

// One column of a list: its header (UTF-8), width in dialog units, right-aligned or not.
struct ListColumn {
    std::string header;
    int width = 0;
    bool right = false;
};

class FindList {
  public:
    // REQUIRES: mode 5..8 (throws EG_ARG otherwise) and a WDATA area.
    FindList(DocContext& ctx, int mode);
    FindList(const FindList&) = delete;
    FindList& operator=(const FindList&) = delete;

    int mode() const { return mode_; }
    const std::vector<ListColumn>& columns() const { return columns_; }
    int searchButtonColumn() const { return mode_ == 5 ? 125 : 120; }

    // The cells of the record `a` stands on (a WDATA row), and its search text.
    std::vector<std::string> cells(WorkArea& a);
    std::string rowText(WorkArea& a);
    static bool deletedRow(const WorkArea& a) { return !a.eof() && a.deleted(); }

    void attach(View& view) { view_ = &view; }
    const std::string& searchText() const { return searchText_; }
    // Code page 874; longer texts are cut to the entry's length.
    void setSearchText(const std::string& text) { searchText_ = text.substr(0, kFindEntryLength); }

    bool search();
    void top();
    void bottom();
    void accept();
    bool accepted() const { return accepted_; }
    void finish();

  private:
    WorkArea& area();
    std::string partyName(const std::string& company);
    void redraw();

    DocContext& ctx_;
    int mode_;
    std::vector<ListColumn> columns_;
    View* view_;
    std::string searchText_;
    uint32_t start_;
    bool accepted_ = false;
};

}  // namespace wb::weighing
