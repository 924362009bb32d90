#include "weighing/weighing_form.h"

#include "base/cp874.h"
#include "base/date.h"
#include "storage/seal.h"
#include "weighing/doc_values.h"
#include "weighing/settlement.h"
#include "weighing/ticket_calc.h"
#include "weighing/weighing_values.h"

namespace wb::weighing {
namespace {

std::string control(std::string_view value) {
    return "O" + std::string(value.substr(1));
}

}  // namespace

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

WeighingForm::~WeighingForm() {
    scope_.reset();
}

int WeighingForm::step() const {
    return static_cast<int>(number(ctx_.access.workspace().values(), "CSTEP"));
}

WorkArea& WeighingForm::wdata() {
    ctx_.ws().select("WDATA");
    return *ctx_.ws().current();
}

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
    for (std::string_view t : {"EMPLOYEE", "PRODUCT", "WHOUSE", "UNIT"})
        if (!use(codes, t, "code", t)) return false;
    for (std::string_view t : gradeTables(kind_))
        if (!use(codes, t, "code", t)) return false;
    if (!use(codes, "TRUCKDT", "code", "TRUCKDT")) return false;
    if (!use(data, "STOCK", "code+whouse", "STOCK")) return false;
    if (!use(data, kind_.balanceTable, "code", "ACCOUNT")) return false;
    if (kind_.orders && !use(data, "ORACC", "company+product+code", "ORDER")) return false;
    if (!use(data, "AUDIT", "dtos(date)+time", "AUDIT")) return false;
    ctx_.ws().select(0);
    if (!ctx_.access.opentrk(data, std::string(kind_.ticketFile), "WDATA")) return false;

    Workspace& ws = ctx_.ws();
    ws.setRelation("WDATA", kind_.partyTable, "COMPANY");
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
    r.declare(kind_.partyName, Value::text(""));
    r.declare("CPRONAME", Value::text(""));
    r.declare("CWHONAME", Value::text(""));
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

void WeighingForm::loadValues() {
    Registry& r = values();
    WorkArea& t = wdata();
    for (const BoundValue& b : boundValues(kind_)) r.set(b.value, t.get(b.field));
    auto nameOf = [&](std::string_view alias) {
        const WorkArea* a = ctx_.ws().area(alias);
        return Value::text(a && !t.eof() && !a->eof() ? fieldText(*a, "NAME") : "");
    };
    r.set(kind_.partyName, nameOf(kind_.partyTable));
    r.set("CPRONAME", nameOf("PRODUCT"));
    r.set("CWHONAME", nameOf("WHOUSE"));
}

std::string WeighingForm::recordPosition() {
    WorkArea& t = wdata();
    const uint32_t count = t.recCount();
    long pos = 0;
    if (!t.eof()) {
        const uint32_t here = t.recno();
        pos = 1;
        while (true) {
            t.skip(-1);
            if (t.bof()) break;
            ++pos;
        }
        t.goTo(here);
    }
    return "Rec.:" + std::to_string(pos) + "/" + std::to_string(count);
}

void WeighingForm::trdisp() {
    Registry& r = values();
    WorkArea& t = wdata();
    loadValues();
    weighcalc(ctx_, settings_.formulas, true);
    for (const std::string& c : fieldControls(kind_)) ctx_.view.refresh(c);
    enableFields(false);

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
    const bool any = t.recCount() > 0;
    v.enable("OBTN_05", true);
    v.enable("OBTN_07", any);
    v.enable("OBTN_06", any && !marked);
    v.enable("OBTN_11", any && !marked);
    for (const char* b : {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04", "OBTN_08", "OBTN_12"})
        v.enable(b, true);
    for (const char* b : {"OBTN_09", "OBTN_10", "OBTN_13", "OBTN_14", "OPAY1", "OPAY2", "OPAY3"})
        v.enable(b, false);
    const int level = static_cast<int>(number(r, "CTRUSLEVEL"));
    if (level < 2) v.enable("OBTN_11", false);
    if (level < 3) v.enable("OBTN_05", false);
    if (level < 4) v.enable("OBTN_06", false);
    if (level < 5) v.enable("OBTN_07", false);

    if (!atEnd) {
        wdata();
        Seal seal(ctx_.ws(), Random::program(), ctx_.clock);
        if (!seal.verify(false, true)) {
            for (int f : {500, 700, 900}) ctx_.prompt.tone(f, 1);
            r.set("CSTAT", Value::text(cp874::fromUtf8(kModified)));
            v.refresh("OSTAT");
            ctx_.prompt.info(kModifiedText, kModifiedTitle);
        }
    } else {
        r.set("LVERIFY", Value::logical(true));
    }
    wdata();
}

void WeighingForm::enableFields(bool on) {
    for (const std::string& c : fieldControls(kind_)) ctx_.view.enable(c, on);
}

int WeighingForm::gettruck(bool weigh) {
    if (!weigh) return 3;
    Registry& r = values();
    r.set("CTRK", Value::text(std::string(20, ' ')));
    std::optional<std::string> typed;
    if (dialogs_.truckEntry) typed = dialogs_.truckEntry();
    int result = 0;
    const std::string reg = typed ? trimRight(cp874::upper(*typed)) : "";
    if (typed && !reg.empty()) {
        std::string padded = reg;
        padded.resize(std::max<size_t>(20, reg.size()), ' ');
        r.set("CTRK", Value::text(padded));
        WorkArea& t = wdata();
        t.setOrder(1);
        if (t.seek(Value::text("1" + padded))) {
            result = 2;
            r.set("CTRK", Value::text(fieldText(t, "TRUCK")));
        } else {
            result = 1;
        }
        const uint32_t here = t.recno();
        t.setOrder(2);
        t.goTo(here);
        // The registration as the ticket field holds it.
        std::string truck = text(r, "CTRK");
        truck.resize(text(r, "CTRUCK").size(), ' ');
        r.set("CTRUCK", Value::text(truck));
    }
    ctx_.view.refresh("OTRUCK");
    return result;
}

void WeighingForm::gettable() {
    WorkArea& t = wdata();
    const uint32_t here = t.recno();
    t.setOrder(1);
    std::vector<PendingTruck> rows;
    for (bool more = t.seek(Value::text("1")); more && fieldText(t, "STAT") == "1"; t.skip(1)) {
        const Value day = t.get("DAYIN");
        rows.push_back({fieldText(t, "TICKET"), fieldText(t, "TRUCK"), fieldText(t, "TMIN"),
                        day.isDate() ? day.day() : 0, fieldNumber(t, "WIN")});
    }
    if (rows.empty()) {
        ctx_.prompt.info(kNoWaiting, kTruckTitle);
    } else if (dialogs_.waitingTrucks) {
        if (auto chosen = dialogs_.waitingTrucks(rows); chosen && *chosen < rows.size()) {
            values().set("CTRK", Value::text(rows[*chosen].truck));
            ctx_.view.refresh("OTRK");
        }
    }
    t.setOrder(2);
    t.goTo(here);
}

void WeighingForm::tredit(bool weigh) {
    Registry& r = values();
    WorkArea& t = wdata();
    if (!weigh && fieldNumber(t, "DRCR") > 0 && fieldNumber(t, "CLEAR") > 0) {
        ctx_.prompt.info(kSettled, kSettledTitle);
        return;
    }
    if (!weigh && !t.eof() && t.deleted()) {
        ctx_.prompt.info(kMarked, "");
        return;
    }
    setNumber(r, "CPOS", t.recno());
    const int s = gettruck(weigh);
    setNumber(r, "CSTEP", s);
    if (s == 0) {
        wdata().goTo(static_cast<uint32_t>(number(r, "CPOS")));
        return;
    }
    if (s == 1)
        wdata().goTo(wdata().recCount() + 1);
    else
        setNumber(r, "CPOS", wdata().recno());
    shownStat_ = wdata().eof() ? "" : fieldText(wdata(), "STAT");
    const std::string truck = text(r, "CTRUCK");
    trdisp();

    View& v = ctx_.view;
    const WallTime now = ctx_.clock.wallTime();
    const int secs = now.centiseconds / 100;
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
    const bool finished = shownStat_ == "2";
    if (s == 1) {
        r.set("CTICKET", Value::text(ctx_.access.consec(std::string(kind_.code), "R")));
        r.set("CTRUCK", Value::text(truck));
        r.set("CDAYIN", Value::date(now.day));
        r.set("CTMIN", Value::text(hms));
        setNumber(r, "CRATE", 1);
        for (const char* c : {"OTICKET", "OTRUCK", "ODAYIN", "OTMIN", "ORATE"}) v.refresh(c);
        v.enable("OBTN_13", true);
    } else if (s == 2) {
        r.set("CTRUCK", Value::text(truck));
        r.set("CDAYOUT", Value::date(now.day));
        r.set("CTMOUT", Value::text(hms));
        for (const char* c : {"OTRUCK", "ODAYOUT", "OTMOUT"}) v.refresh(c);
        const Value* ok = r.find("LVERIFY");
        v.enable("OBTN_14", ok && ok->isLogical() && ok->truth());
    } else {
        const bool clock = setting(r, "CCLOCK", 'C');
        const bool track = number(r, "CTRUSLEVEL") > 5 &&
                           static_cast<long>(std::stod("0" + trimRight(text(r, "CTRACK")))) == 6083;
        for (const char* c : {"OTRUCK", "OTICKET", "ODAYIN", "OTMIN"}) v.enable(c, clock);
        v.enable("OWIN", track);
        if (finished) {
            v.enable("ODAYOUT", clock);
            v.enable("OTMOUT", clock);
            v.enable("OWOUT", track);
        }
    }
    wdata();
    for (const std::string& c : entryControls(kind_)) v.enable(c, true);
    if (s == 2 || finished) {
        for (const std::string& c : moneyControls()) v.enable(c, true);
        for (const char* c : {"OPAY1", "OPAY2", "OPAY3"}) v.enable(c, true);
    }
    if (s == 3) v.enable("OBTN_09", true);
    for (const char* b : {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04", "OBTN_05", "OBTN_06",
                          "OBTN_07", "OBTN_08", "OBTN_11", "OBTN_12"})
        v.enable(b, false);
    if (s != 1) v.enable("OBTN_13", false);
    if (s != 2) v.enable("OBTN_14", false);
    v.enable("OBTN_10", true);
    v.focus(s == 3 ? "OTICKET" : control(kind_.partyValue));
}

bool WeighingForm::recalc(int trigger, bool leavingRemark4) {
    return trprocsay(ctx_, settings_.formulas, kind_.kind, trigger, leavingRemark4);
}

bool WeighingForm::pickCode(std::string_view value, int tableNo, std::string_view nameValue,
                            std::string_view table) {
    Registry& r = values();
    std::string code = text(r, value);
    codes::CodePicker picker{ctx_.access, ctx_.prompt, ctx_.view, dialogs_.codeBrowser};
    const bool ok = picker.pick(tableNo, code, control(value), "WDATA");
    if (!ok) return false;
    r.set(value, Value::text(code));
    if (!nameValue.empty()) {
        const WorkArea* a = ctx_.ws().area(table);
        r.set(nameValue, Value::text(a && !a->eof() ? fieldText(*a, "NAME") : ""));
        ctx_.view.refresh(control(nameValue));
    }
    wdata();
    return true;
}

bool WeighingForm::leave(std::string_view value) {
    const std::string v = Registry::key(value);
    if (v == Registry::key(kind_.partyValue)) {
        if (!pickCode(v, kind_.partyPicker, kind_.partyName, kind_.partyTable)) return false;
        return recalc(0);
    }
    for (const CodeField& f : codeFields(kind_)) {
        if (v != f.value) continue;
        if (!pickCode(v, f.picker, f.name, f.table)) return false;
        return recalc(0);
    }
    if (v == "CREMARK4" && !kind_.moistureGrades) {
        if (setting(values(), "CORCTRL", '1') && dialogs_.orderPick && !dialogs_.orderPick())
            return false;
        return recalc(0, true);
    }
    if (const int t = triggerOf(v); t > 0) return recalc(t);
    if (v == "CCASH") return payment(ctx_, 1, 1);
    if (v == "CDRCR") return payment(ctx_, 1, 2);
    if (v == "CCHEQUE") return payment(ctx_, 1, 3);
    return true;
}

void WeighingForm::weighed(int n, std::optional<double> weight) {
    if (weight) {
        const std::string value = n == 1 ? "CWIN" : "CWOUT";
        setNumber(values(), value, *weight);
        ctx_.view.refresh(control(value));
        ctx_.view.enable(n == 1 ? "OBTN_13" : "OBTN_14", false);
        ctx_.view.enable("OBTN_09", true);
        ctx_.view.focus("OBTN_09");
    }
    recalc(n == 1 ? 4 : 5);
}

void WeighingForm::payButton(int method) {
    paybutton(ctx_, 1, method);
}

}  // namespace wb::weighing
