/*
 * Drives a find list over WDATA without drawing it: columnsOf picks the headers for the mode,
 * cells builds a row's texts and rowText joins them for searching. Each action reselects WDATA
 * through area(), moves its current record and redraws OBROWSE in the attached view. The
 * constructor remembers WDATA's record so that finish() can go back to it unless accept() ran.
 */
#include "weighing/find_list.h"

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "base/text_search.h"
#include "weighing/doc_values.h"

namespace wb::weighing {
namespace {

// Modes 6 and 7 differ only in the fourth header; any mode outside 5 to 8 raises EG_ARG.
std::vector<ListColumn> columnsOf(int mode) {
    switch (mode) {
        case 5:
            return {{"  เลขที่", 110},
                    {"    วันที่", 110},
                    {"  เวลา", 110},
                    {"   ทะเบียนรถ", 110},
                    {"น้ำหนักเข้า ", 110, true}};
        case 6:
        case 7:
            return {{" เลขที่", 110},
                    {"    วันที่", 110},
                    {"   รหัส", 110},
                    {mode == 6 ? "    ชื่อผู้ขาย" : "    ชื่อลูกค้า", 110},
                    {"จำนวนเงิน", 110, true}};
        case 8:
            return {{" เลขที่", 200}, {"    วันที่", 200}, {"          รายการ", 200}};
        default:
            raise(EG_ARG, "PROCMOVE", 0, "no find list of this mode", std::to_string(mode));
    }
}

std::string dateText(const WorkArea& a, std::string_view field) {
    const Value v = a.get(field);
    // A field that is not a date is shown as the text dtoc gives for day 0.
    return date::dtoc(v.isDate() ? v.day() : 0);
}

std::string numberText(const WorkArea& a, std::string_view field, std::string_view picture) {
    return numfmt::transform(Value::number(fieldNumber(a, field)), picture);
}

}  // namespace

FindList::FindList(DocContext& ctx, int mode)
    : ctx_(ctx), mode_(mode), columns_(columnsOf(mode)), view_(&ctx.view) {
    // Needs WDATA open: otherwise area() raises EG_NOALIAS before start_ is set.
    start_ = area().recno();
}

WorkArea& FindList::area() {
    // Looked up by alias each time and made the selected area, so callers can rely on WDATA being
    // current.
    WorkArea* a = ctx_.ws().area("WDATA");
    if (!a) raise(EG_NOALIAS, "PROCMOVE", 0, "alias not open", "WDATA");
    ctx_.ws().select(a->number());
    return *a;
}

// The party's NAME. A form relates WDATA to its party table, which then already stands on
// the party; otherwise it is sought (the next move of WDATA puts it back through the relation).
std::string FindList::partyName(const std::string& company) {
    WorkArea* p = ctx_.ws().area(mode_ == 6 ? "FARMER" : "COMPANY");
    if (!p) return {};
    // The party area is sought only when it does not already stand on the code and has an active
    // order; otherwise the name cell is empty.
    if (p->eof() || fieldText(*p, "CODE") != company) {
        if (p->order() == 0 || !p->seek(Value::text(company))) return {};
    }
    return fieldText(*p, "NAME");
}

std::vector<std::string> FindList::cells(WorkArea& a) {
    switch (mode_) {
        case 5:
            return {fieldText(a, "TICKET"), dateText(a, "DAYIN"), fieldText(a, "TMIN"),
                    fieldText(a, "TRUCK"), numberText(a, "WIN", "99,999")};
        case 6:
        case 7: {
            const std::string company = fieldText(a, "COMPANY");
            return {fieldText(a, "TICKET"), dateText(a, "DATE"), company, partyName(company),
                    numberText(a, "AMOUNT", "999,999,999.99")};
        }
        default:
            return {fieldText(a, "TICKET"), dateText(a, "DATE"), fieldText(a, "REMARK1")};
    }
}

std::string FindList::rowText(WorkArea& a) {
    std::string text;
    for (const std::string& c : cells(a)) text += c;
    return text;
}

void FindList::redraw() {
    view_->refresh("OBROWSE");
    view_->focus("OBROWSE");
}

bool FindList::search() {
    WorkArea& a = area();
    const uint32_t was = a.recno();
    const std::string wanted(trimBlanks(cp874::upper(searchText_)));
    bool found = false;
    // Starts one row past the highlighted record, so repeated searches step through successive
    // matches instead of finding the same row again.
    a.skip(1);
    if (wanted.empty()) {
        found = !a.eof();
    } else {
        const TextSearch needle(wanted);
        for (; !a.eof(); a.skip(1)) {
            // Both the wanted text and each row text are upper-cased in code page 874, so the
            // match ignores letter case.
            if (needle.find(cp874::upper(rowText(a))) != std::string::npos) {
                found = true;
                break;
            }
        }
    }
    if (!found) {
        // Nothing matched before the end of the table, so the starting record is restored.
        a.goTo(was);
        ctx_.prompt.info(kTextNotFound, kFindSearchTitle);
    }
    redraw();
    return found;
}

void FindList::top() {
    area().top();
    redraw();
}

void FindList::bottom() {
    area().bottom();
    redraw();
}

void FindList::accept() {
    accepted_ = true;
    view_->close();
}

void FindList::finish() {
    WorkArea& a = area();
    // Without an accepted row, WDATA returns to the record remembered at construction.
    if (!accepted_) a.goTo(start_);
}

}  // namespace wb::weighing
