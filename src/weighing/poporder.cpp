/*
 * Checks a typed order number against the ORDER area and lets the person pick one of the
 * customer's orders for the product. poporder builds a seek key from the customer and product
 * codes, each padded to kCodeWidth, followed by the number. It tries an exact match first, then
 * two soft seeks. OrderList gives the list its columns and row cells, and choose() copies the
 * highlighted order back into the screen values. orderArea leaves ORDER selected, so every return
 * path after it selects WDATA again.
 */
#include "weighing/poporder.h"

#include <algorithm>

#include "base/date.h"
#include "base/error.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "weighing/doc_values.h"

namespace wb::weighing {
namespace {

constexpr size_t kCodeWidth = 10;

// resize truncates as well as pads: "AB" at width 10 becomes "AB" plus eight blanks, and a
// 12-character code keeps only its first 10.
std::string padded(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// Raises EG_NOALIAS when ORDER is not open. Otherwise it selects ORDER, so callers must reselect
// WDATA themselves.
WorkArea& orderArea(DocContext& ctx) {
    WorkArea* a = ctx.ws().area("ORDER");
    if (!a) raise(EG_NOALIAS, "POPORDER", 0, "alias not open", "ORDER");
    ctx.ws().select(a->number());
    return *a;
}

// Whether the area stands on an order of this customer and product.
bool onParty(const WorkArea& a, const std::string& party) {
    // Matches only when the stored COMPANY and PRODUCT, joined, equal the party key built from two
    // padded parts.
    return !a.eof() && fieldText(a, "COMPANY") + fieldText(a, "PRODUCT") == party;
}

// The value is rounded to 2 decimals before the picture formats it.
std::string amountText(double v, std::string_view picture) {
    return numfmt::transform(Value::number(v, 2), picture);
}

}  // namespace

const std::vector<ListColumn>& OrderList::columns() {
    static const std::vector<ListColumn> cols{
        {" เลขใบสั่งซื้อ", 90},       {"  วันที่สั่งซื้อ", 90},          {"น้ำหนักสั่ง  ", 90, true},
        {"ยอดเงินสั่ง  ", 90, true}, {"น้ำหนักค้างส่ง  ", 90, true}, {"ยอดค้างสั่ง  ", 90, true},
    };
    return cols;
}

// The last two columns show what is outstanding, ordered minus delivered: ORWEIGHT 1000 and WEIGHT
// 400 show 600. A DATE that is not a date is shown as dtoc(0).
std::vector<std::string> OrderList::cells(const WorkArea& o) {
    const Value day = o.get("DATE");
    const double orWeight = fieldNumber(o, "ORWEIGHT"), orAmount = fieldNumber(o, "ORAMOUNT");
    return {fieldText(o, "CODE"),
            date::dtoc(day.isDate() ? day.day() : 0),
            amountText(orWeight, "999,999,999"),
            amountText(orAmount, "999,999,999.99"),
            amountText(orWeight - fieldNumber(o, "WEIGHT"), "999,999,999"),
            amountText(orAmount - fieldNumber(o, "AMOUNT"), "999,999,999.99")};
}

void OrderList::choose() {
    WorkArea& o = orderArea(ctx_);
    // At the end of the scoped rows nothing is highlighted, so choosing changes nothing and the
    // list stays open.
    if (o.eof()) return;
    Registry& r = ctx_.values();
    // The order number keeps the width of the remark it is entered in.
    std::string code = fieldText(o, "CODE");
    // Pads to the longer of the two strings and never cuts the code: "PO1" against a 20-character
    // CREMARK4 becomes 20 characters.
    code = padded(code, std::max(code.size(), text(r, "CREMARK4").size()));
    r.set("CREMARK4", Value::text(code));
    setNumber(r, "CPRICE", fieldNumber(o, "PRICE"));
    ctx_.view.refresh("OREMARK4");
    ctx_.view.refresh("OPRICE");
    // chosen_ is set before the close, so the dialog's caller can read chosen() afterwards.
    chosen_ = true;
    view_->close();
}

bool poporder(DocContext& ctx, const OrderDialog& dialog) {
    Registry& r = ctx.values();
    const std::string remark4 = text(r, "CREMARK4");
    // A number of blanks only is accepted without touching ORDER or the area selection.
    if (trimBlanks(remark4).empty()) return true;

    const std::string party =
        padded(text(r, "CCOMPANY"), kCodeWidth) + padded(text(r, "CPRODUCT"), kCodeWidth);
    WorkArea& o = orderArea(ctx);
    // Only the first kCodeWidth characters of the remark go into the key: "PO12" becomes "PO12"
    // padded with blanks to 10.
    if (o.seek(Value::text(party + padded(remark4.substr(0, kCodeWidth), kCodeWidth)))) {
        setNumber(r, "CPRICE", fieldNumber(o, "PRICE"));
        ctx.view.refresh("OPRICE");
        ctx.ws().select("WDATA");
        return true;
    }
    // The soft seek lands at or after the trimmed number. If it passes this party's orders, the
    // second seek goes back to the party's first order.
    o.seek(Value::text(party + std::string(trimBlanks(remark4))), true);
    if (!onParty(o, party)) o.seek(Value::text(party), true);
    if (!onParty(o, party)) {
        ctx.ws().select("WDATA");
        ctx.prompt.info(kNoOrderFound, kOrderCheckTitle);
        return false;
    }
    // An empty dialog shows no list, but the number is still accepted.
    if (dialog) {
        // The list shows this customer's orders of this product only, while it is open.
        struct Scope {
            WorkArea& area;
            ~Scope() { area.clearScope(); }
        } scope{o};
        o.setScope(party);
        OrderList list(ctx);
        dialog(list);
    }
    ctx.ws().select("WDATA");
    return true;
}

}  // namespace wb::weighing
