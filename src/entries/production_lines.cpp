// SK1DTEDIT and the line deletion mark of the production form, and the rows of its list.
#include <cmath>

#include "base/text.h"
#include "entries/production_form.h"
#include "entries/production_texts.h"
#include "weighing/doc_values.h"
#include "weighing/posting.h"

namespace wb::entries {

using weighing::fieldNumber;
using weighing::fieldText;
using weighing::number;
using weighing::text;
namespace txt = production;

namespace {

// Puts the area back on a remembered record, or on its first one in scope when that record
// is gone (the new-record position of an empty list).
void backTo(WorkArea& a, uint32_t recno) {
    if (recno >= 1 && recno <= a.recCount())
        a.goTo(recno);
    else
        a.top();
}

}  // namespace

bool ProductionForm::documentOpen() {
    WorkArea& t = wdata();
    return !editing_ && !t.eof() && !t.deleted();
}

std::vector<ProductionLine> ProductionForm::lines() {
    std::vector<ProductionLine> rows;
    WorkArea& d = detail();
    const uint32_t here = d.recno();
    const WorkArea* product = ctx_.ws().area("PRODUCT");
    for (d.top(); !d.eof(); d.skip()) {
        rows.push_back({d.recno(), fieldText(d, "CODE"),
                        product && !product->eof() ? fieldText(*product, "NAME") : "",
                        fieldText(d, "WHOUSE"), fieldText(d, "UNIT"), fieldNumber(d, "QTY"),
                        d.deleted()});
    }
    backTo(d, here);
    wdata();
    return rows;
}

void ProductionForm::selectLine(uint32_t recno) {
    backTo(detail(), recno);
    wdata();
}

void ProductionForm::loadLine() {
    Registry& r = values();
    WorkArea& d = detail();
    for (auto [value, field] :
         {std::pair{"cdCode", "CODE"}, {"cdWHouse", "WHOUSE"}, {"cdUnit", "UNIT"}})
        r.set(value, d.get(field));
    r.set("cdQty", Value::number(fieldNumber(d, "QTY"), 13, 3));
    const WorkArea* product = ctx_.ws().area("PRODUCT");
    r.set("cdName",
          Value::text(!d.eof() && product && !product->eof() ? fieldText(*product, "NAME") : ""));
}

bool ProductionForm::lineComplete() {
    const Registry& r = values();
    for (const char* v : {"cdCode", "cdWHouse", "cdUnit"})
        if (trimBlanks(text(r, v)).empty()) return false;
    return std::fabs(number(r, "cdQty")) >= 0.0005;
}

void ProductionForm::writeLine(WorkArea& d) {
    const Registry& r = values();
    const WorkArea& t = *ctx_.ws().area("WDATA");
    d.replace("DOC_NO", t.get("TICKET"));
    d.replace("DOC_DATE", t.get("DATE"));
    d.replace("CODE", Value::text(text(r, "cdCode")));
    d.replace("WHOUSE", Value::text(text(r, "cdWHouse")));
    d.replace("UNIT", Value::text(text(r, "cdUnit")));
    d.replace("QTY", Value::number(number(r, "cdQty"), 13, 3));
}

std::string ProductionForm::newLinkKey() {
    // The key must be free among every document's lines, not only the shown one's.
    detail().clearScope();
    return ctx_.access.indent();
}

void ProductionForm::addLine() {
    const std::string doc = fieldText(wdata(), "INDENT");
    const std::string key = newLinkKey();
    WorkArea& d = detail();
    ctx_.access.add_rec(0);
    d.replace("INDENT", Value::text(doc));
    d.replace("RECORD", Value::text(key));
    writeLine(d);
    d.commit();
    // The new line stays locked until its stock is posted.
    weighing::upstatus(ctx_, kLineCode, +1, false);
    WorkArea& line = detail();
    const uint32_t added = line.recno();
    line.unlock();
    line.setScope(doc);
    line.goTo(added);
}

void ProductionForm::editLine() {
    WorkArea& d = detail();
    // Under the lock the line is read afresh: what is taken off stock is what it holds now,
    // whatever another station saved into it since it was shown here.
    ctx_.access.rec_lock(0);
    if (d.deleted()) {
        d.unlock();
        ctx_.prompt.info(txt::kLineChanged, txt::kNoLineTitle);
        return;
    }
    weighing::upstatus(ctx_, kLineCode, -1, false);
    WorkArea& line = detail();
    writeLine(line);
    line.commit();
    weighing::upstatus(ctx_, kLineCode, +1, false);
    detail().unlock();
}

void ProductionForm::lineEdit(bool isNew) {
    if (!documentOpen()) return;
    Registry& r = values();
    WorkArea& d = detail();
    const uint32_t remembered = d.eof() ? 0 : d.recno();
    if (isNew) {
        while (true) {
            for (const char* v : {"cdCode", "cdName", "cdWHouse", "cdUnit"})
                r.set(v, Value::text(""));
            r.set("cdQty", Value::number(0, 13, 3));
            if (!dialogs_.line || !dialogs_.line(true) || !lineComplete()) {
                backTo(detail(), remembered);
                break;
            }
            addLine();
        }
    } else {
        if (d.eof()) {
            ctx_.prompt.info(txt::kNoLine, txt::kNoLineTitle);
            wdata();
            return;
        }
        if (d.deleted()) {
            ctx_.prompt.info(txt::kMarked, "");
            wdata();
            return;
        }
        loadLine();
        if (dialogs_.line && dialogs_.line(false) && lineComplete()) editLine();
        backTo(detail(), remembered);
    }
    redisplayKeepingLine();
}

void ProductionForm::lineEnter() {
    if (enabled("OLINEEDIT")) lineEdit(false);
}

void ProductionForm::lineDelete() {
    // A marked document's lines are already off stock: recalling one would post it twice.
    if (!documentOpen()) return;
    WorkArea& d = detail();
    if (d.eof()) return;
    const bool marked = d.deleted();
    if (!ctx_.prompt.noYes(marked ? txt::kAskRecall : txt::kAskMark, txt::kConfirmTitle)) {
        wdata();
        return;
    }
    WorkArea& line = detail();
    ctx_.access.rec_lock(0);
    if (line.deleted() != marked) {
        // Another station changed the mark since the question: its posting stands.
        line.unlock();
        ctx_.prompt.info(txt::kLineChanged, txt::kConfirmTitle);
    } else if (marked) {
        line.setDeleted(false);
        line.commit();
        weighing::upstatus(ctx_, kLineCode, +1, false);
        detail().unlock();
    } else {
        weighing::upstatus(ctx_, kLineCode, -1, true);
        WorkArea& again = detail();
        again.setDeleted(true);
        again.commit();
        again.unlock();
    }
    redisplayKeepingLine();
}

void ProductionForm::redisplayKeepingLine() {
    const uint32_t line = detail().eof() ? 0 : detail().recno();
    skdisp();
    backTo(detail(), line);
    ctx_.view.refresh("OLIST");
    wdata();
}

}  // namespace wb::entries
