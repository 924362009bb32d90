// POPORDER: the field check of the order number (CREMARK4) on sales and customer-return
// weighings with order control on. Orders are the ORDER area (index COMPANY+PRODUCT+CODE).
//
//   1. An empty order number is accepted.
//   2. The order CCOMPANY + CPRODUCT + the first 10 characters of CREMARK4 found exactly:
//      CPRICE := its PRICE (OPRICE redrawn); accepted.
//   3. Otherwise the nearest order at or after CCOMPANY + CPRODUCT + the trimmed number,
//      or failing that (end of table, another customer or product) at or after CCOMPANY +
//      CPRODUCT. None: "ไม่พบข้อมูลใบสั่งซื้อ" titled "  ส่วนการตรวจสอบข้อมูลใบสั่งซื้อ";
//      refused (false), the field keeps the focus.
//   4. The orders of this customer and product are listed (OrderList) through `dialog`, on
//      the order found; choosing one sets CREMARK4 := its CODE and CPRICE := its PRICE,
//      redraws OREMARK4 and OPRICE and closes the list. Without a dialog no list is shown.
//   5. Accepted, also when the list closed without a choice (the typed number stays).
// Ends with WDATA selected; the ORDER area is left without its scope.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "weighing/doc_context.h"
#include "weighing/find_list.h"

namespace wb::weighing {

inline constexpr const char* kNoOrderFound = "ไม่พบข้อมูลใบสั่งซื้อ";
inline constexpr const char* kOrderCheckTitle = "  ส่วนการตรวจสอบข้อมูลใบสั่งซื้อ";
inline constexpr const char* kOrderListTitle = "  รายการข้อมูลใบสั่งซื้อ";
inline constexpr const char* kOrderSelectButton = "เ&ลือก";
inline constexpr int kOrderListWidth = 602, kOrderListHeight = 356;

// The order list: the ORDER area scoped to one customer and product; its highlighted row is
// the area's current record. Cells are code page 874; deleted orders are drawn in red.
class OrderList {
  public:
    explicit OrderList(DocContext& ctx) : ctx_(ctx), view_(&ctx.view) {}
    OrderList(const OrderList&) = delete;
    OrderList& operator=(const OrderList&) = delete;

    static const std::vector<ListColumn>& columns();
    static std::vector<std::string> cells(const WorkArea& order);
    static bool deletedRow(const WorkArea& a) { return !a.eof() && a.deleted(); }

    // The dialog's View: it is closed when an order is chosen.
    void attach(View& view) { view_ = &view; }
    // Double click or the select button: takes the highlighted order (nothing at the end).
    void choose();
    bool chosen() const { return chosen_; }

  private:
    DocContext& ctx_;
    View* view_;
    bool chosen_ = false;
};

using OrderDialog = std::function<void(OrderList&)>;

bool poporder(DocContext& ctx, const OrderDialog& dialog);

}  // namespace wb::weighing
