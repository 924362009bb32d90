/*
 * Drives the weighing form's life cycle. It reads a kind's captions and formulas, opens that
 * kind's tables with WDATA related to the code tables, and declares the screen values inside a
 * registry scope. It also shows the current ticket. open() must come first: it creates the scope
 * that holds the declared values and leaves WDATA on the last ticket of order 2 before trdisp()
 * loads it. trdisp() copies the ticket into screen values, recomputes through weighcalc, sets the
 * status and record position, gates the buttons by rights level and checks the record's seal.
 * close() and the destructor release the scope. Most helpers reselect WDATA because other calls
 * can leave a different area selected.
 */
#include "weighing/weighing_form.h"

#include "base/cp874.h"
#include "storage/seal.h"
#include "weighing/doc_values.h"
#include "weighing/ticket_calc.h"
#include "weighing/weighing_values.h"

namespace wb::weighing {
// Keys join a prefix, the kind and a 1-based index. For example, kind 3 remark 2 reads "Remark32"
// and kind 1 adjustment 6 reads "Adjust16".
WeighingSettings readWeighingSettings(
    const IniFile& ini, int kind,
    const std::function<std::string(const IniFile&, std::string_view)>& caption) {
    WeighingSettings s;
    const std::string k = std::to_string(kind);
    for (int i = 0; i < 4; ++i)
        s.remarkNames[i] = caption(ini, "Remark" + k + std::to_string(i + 1));
    for (int i = 0; i < 6; ++i)
        s.adjustNames[i] = caption(ini, "Adjust" + k + std::to_string(i + 1));
    s.formulas = readFormulas(ini, kind);
    return s;
}

WeighingForm::WeighingForm(DocContext& ctx, int kind, WeighingSettings settings,
                           WeighingDialogs dialogs)
    : ctx_(ctx),
      kind_(*weighingKind(kind)),
      settings_(std::move(settings)),
      dialogs_(std::move(dialogs)) {}

// Releases the declared screen values when close() did not already do so.
WeighingForm::~WeighingForm() {
    scope_.reset();
}

// Truncates CSTEP to an int. 0 means no step is open, and close() relies on that.
int WeighingForm::step() const {
    return static_cast<int>(number(ctx_.access.workspace().values(), "CSTEP"));
}

WorkArea& WeighingForm::wdata() {
    ctx_.ws().select("WDATA");
    return *ctx_.ws().current();
}

// The scope is created before the values are declared so that they belong to it. CTRUSLEVEL is set
// after the declaration, which gives it 0. On failure every table is closed and the scope is
// released, so no half-opened form remains.
bool WeighingForm::open(int level) {
    scope_.emplace(values());
    declareValues();
    setNumber(values(), "CTRUSLEVEL", level);
    if (!openTables()) {
        ctx_.access.close_all();
        scope_.reset();
        return false;
    }
    WorkArea& t = wdata();
    // The form stands on the last ticket in order 2. On an empty table this leaves WDATA at end of
    // file, which trdisp() shows as a blank ticket.
    t.setOrder(2);
    t.bottom();
    trdisp();
    ctx_.prompt.sound(26);
    return true;
}

bool WeighingForm::close() {
    if (step() != 0) return false;
    ctx_.access.close_all();
    ctx_.ws().select(1);
    scope_.reset();
    return true;
}

// The codes tables come from the CDRV1 directory and the data tables from CDRV2. The first open
// that fails stops the sequence, and open() then closes whatever was already opened.
bool WeighingForm::openTables() {
    ctx_.access.close_all();
    const std::string codes = text(values(), "CDRV1"), data = text(values(), "CDRV2");
    auto use = [&](const std::string& dir, std::string_view file, const char* key,
                   std::string_view alias) {
        ctx_.ws().select(0);
        const std::string f(file);
        return ctx_.access.open(dir, f, key, false, f, f, std::string(alias));
    };
    if (!use(codes, kind_.partyTable, "code", kind_.partyTable)) return false;
    if (!use(codes, "EMPLOYEE", "code", "EMPLOYEE")) return false;
    if (kind_.goods) {
        for (std::string_view t : {"PRODUCT", "WHOUSE", "UNIT"})
            if (!use(codes, t, "code", t)) return false;
        for (std::string_view t : gradeTables(kind_))
            if (!use(codes, t, "code", t)) return false;
        if (!use(codes, "TRUCKDT", "code", "TRUCKDT")) return false;
    }
    if (!use(data, "STOCK", "code+whouse", "STOCK")) return false;
    if (!use(data, kind_.balanceTable, "code", "ACCOUNT")) return false;
    if (kind_.orders && !use(data, "ORACC", "company+product+code", "ORDER")) return false;
    if (!use(data, "AUDIT", "dtos(date)+time", "AUDIT")) return false;
    ctx_.ws().select(0);
    if (!ctx_.access.opentrk(data, std::string(kind_.ticketFile), "WDATA")) return false;

    Workspace& ws = ctx_.ws();
    // The party relation follows WDATA's COMPANY field for every kind. Kinds without goods stop
    // here.
    ws.setRelation("WDATA", kind_.partyTable, "COMPANY");
    if (!kind_.goods) return true;
    ws.setRelation("WDATA", "PRODUCT", "PRODUCT");
    ws.setRelation("WDATA", "WHOUSE", "WHOUSE");
    // The recalculation takes the rate from the unit table's current row.
    ws.setRelation("WDATA", "UNIT", "UNIT");
    for (std::string_view t : gradeTables(kind_)) ws.setRelation("WDATA", t, t);
    ws.setRelation("WDATA", "TRUCKDT", "TRUCK");
    return true;
}

void WeighingForm::declareValues() {
    Registry& r = values();
    for (const BoundValue& b : boundValues(kind_)) r.declare(b.value, blankOf(b));
    for (const BoundValue& b : loadedOnlyValues(kind_)) r.declare(b.value, blankOf(b));
    r.declare(kind_.partyName, Value::text(""));
    if (kind_.goods) {
        r.declare("CPRONAME", Value::text(""));
        r.declare("CWHONAME", Value::text(""));
    }
    for (const char* n : {"CNET", "CVAR1", "CVAR2", "CVAR3"}) r.declare(n, Value::number(0, 12, 2));
    r.declare("CSTAT", Value::text(""));
    r.declare("CRECP", Value::text(""));
    r.declare("CSTEP", Value::number(0, 1, 0));
    r.declare("CPOS", Value::number(-1, 10, 0));
    r.declare("CTRUSLEVEL", Value::number(0, 1, 0));
    r.declare("CTRK", Value::text(std::string(20, ' ')));
    for (int i = 0; i < 4; ++i)
        r.declare("CREMNAME" + std::to_string(i + 1), Value::text(settings_.remarkNames[i]));
    for (int i = 0; i < 6; ++i)
        r.declare("CADJNAME" + std::to_string(i + 1), Value::text(settings_.adjustNames[i]));
}

// The names come from the related areas' NAME field. A name is blank when WDATA is at end of file
// or the related area found no row.
void WeighingForm::loadValues() {
    Registry& r = values();
    WorkArea& t = wdata();
    for (const BoundValue& b : boundValues(kind_)) r.set(b.value, t.get(b.field));
    for (const BoundValue& b : loadedOnlyValues(kind_)) r.set(b.value, t.get(b.field));
    auto nameOf = [&](std::string_view alias) {
        const WorkArea* a = ctx_.ws().area(alias);
        return Value::text(a && !t.eof() && !a->eof() ? fieldText(*a, "NAME") : "");
    };
    r.set(kind_.partyName, nameOf(kind_.partyTable));
    if (!kind_.goods) return;
    r.set("CPRONAME", nameOf("PRODUCT"));
    r.set("CWHONAME", nameOf("WHOUSE"));
}

// For example, the 12th of 40 tickets gives "Rec.:12/40".
std::string WeighingForm::recordPosition() {
    WorkArea& t = wdata();
    const uint32_t count = t.recCount();
    return "Rec.:" + std::to_string(t.position()) + "/" + std::to_string(count);
}

void WeighingForm::trdisp() {
    Registry& r = values();
    WorkArea& t = wdata();
    loadValues();
    weighcalc(ctx_, settings_.formulas, kind_.kind, true);
    for (const std::string& c : fieldControls(kind_)) ctx_.view.refresh(c);
    enableFields(false);

    // The deletion mark takes precedence over STAT. STAT "2" shows finished, and anything else
    // shows pending, including the blank ticket at end of file. The texts are converted from UTF-8
    // to code page 874.
    const bool atEnd = t.eof();
    const bool marked = !atEnd && t.deleted();
    const std::string stat = atEnd ? "" : fieldText(t, "STAT");
    r.set("CSTAT", Value::text(cp874::fromUtf8(marked        ? kStatDeleted
                                               : stat == "2" ? kStatFinished
                                                             : kStatPending)));
    r.set("CRECP", Value::text(recordPosition()));
    ctx_.view.refresh("OSTAT");
    ctx_.view.refresh("ORECP");

    View& v = ctx_.view;
    // Buttons are first enabled by whether any ticket exists and whether it is marked. The rights
    // level then withdraws more of them. For example, level 3 keeps OBTN_05 but loses OBTN_06 and
    // OBTN_07.
    const bool any = t.recCount() > 0;
    v.enable("OBTN_05", true);
    v.enable("OBTN_07", any);
    v.enable("OBTN_06", any && !marked);
    v.enable("OBTN_11", any && !marked);
    for (const char* b : {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04", "OBTN_08", "OBTN_12"})
        v.enable(b, true);
    for (const char* b : {"OBTN_09", "OBTN_10", "OBTN_13", "OBTN_14"}) v.enable(b, false);
    for (const std::string& b : payButtonControls(kind_)) v.enable(b, false);
    const int level = static_cast<int>(number(r, "CTRUSLEVEL"));
    if (level < 2) v.enable("OBTN_11", false);
    if (level < 3) v.enable("OBTN_05", false);
    if (level < 4) v.enable("OBTN_06", false);
    if (level < 5) v.enable("OBTN_07", false);

    if (!atEnd) {
        wdata();
        Seal seal(ctx_.ws(), Random::program(), ctx_.clock);
        // A failed seal check gives three tones, replaces the status with the modified text and
        // shows a message. At end of file there is no record to check, and LVERIFY is set to true
        // instead.
        if (!seal.verify(false, true)) {
            for (int f : {500, 700, 900}) ctx_.prompt.tone(f, 1);
            r.set("CSTAT", Value::text(cp874::fromUtf8(kModified)));
            v.refresh("OSTAT");
            ctx_.prompt.info(kModifiedText, kModifiedTitle);
        }
    } else {
        r.set("LVERIFY", Value::logical(true));
    }
    // The seal check works through the workspace, so WDATA is selected again for the callers.
    wdata();
}

void WeighingForm::enableFields(bool on) {
    for (const std::string& c : fieldControls(kind_)) ctx_.view.enable(c, on);
}

}  // namespace wb::weighing
