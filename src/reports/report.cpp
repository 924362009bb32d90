/*
 * Runs one report from its code to its laid-out pages. The definition is read and checked, copied
 * into the user's work table, and its directives and the selection values are declared in the
 * workspace registry. Then the report's tables are opened, the ranges asked for, the data prepared
 * and the layout drawn, each step ending the run with false when it fails. runReport closes every
 * table before and after, also when an exception passes through.
 */
#include "reports/report.h"

#include "base/cp874.h"
#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "documents/form_file.h"
#include "reports/report_data.h"
#include "reports/report_definition.h"
#include "reports/report_layout.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"

namespace wb::reports {

namespace {

namespace cat = wb::catalogue;

std::string setting(Registry& r, const char* name) {
    const Value* v = r.find(name);
    return v && v->isText() ? std::string(trimBlanks(v->str())) : std::string();
}

bool copyToWorkTable(ReportEnv& env, const Definition& def) {
    Workspace& ws = env.access.workspace();
    Registry& r = ws.values();
    // An unset or blank CUSER falls back to WBCTL.
    const std::string user = setting(r, "CUSER").empty() ? "WBCTL" : setting(r, "CUSER");
    const std::string dir = fsname::portable(setting(r, "CDRV4"));
    const std::string base = cat::workFileName(*cat::findTable("REPPRN"), user);
    const std::string path = fsname::forCreate(fsname::join(dir, base + ".DBF"));
    const double start = env.clock.elapsed();
    // Only a create error is retried, pausing kRetryPause between tries for at most 5 seconds; any
    // other error, or the time running out, tells the person and gives up.
    for (;;) {
        try {
            dbf::DbfTable::create(path, cat::dbfFields(*cat::findTable("REPPRN")));
            break;
        } catch (const Error& e) {
            if (e.info().genCode != EG_CREATE || env.clock.elapsed() - start >= 5) {
                env.prompt.info("แฟ้มรายงานกำลังถูกใช้งาน", "  ส่วนการจัดทำรายงาน");
                return false;
            }
            env.clock.pause(TableAccess::kRetryPause);
        }
    }
    ws.select(0);
    // Opened exclusively (true) as RepPrn, waiting up to 5 seconds.
    if (!env.access.net_use(path, true, 5, "RepPrn")) {
        env.prompt.info("แฟ้มรายงานกำลังถูกใช้งาน", "  ส่วนการจัดทำรายงาน");
        return false;
    }
    WorkArea& a = *ws.area("RepPrn");
    const int code = a.fieldIndex("CODE");
    // One record per definition line, in file order, with the line's text in CODE.
    for (const std::string& l : def.lines) {
        a.append();
        a.replace(code, Value::text(l));
    }
    a.flush();
    return true;
}

bool run(ReportEnv& env, const std::string& code, const std::string& name,
         const std::function<bool()>& ranges) {
    Workspace& ws = env.access.workspace();
    Registry& r = ws.values();
    const std::string dir = fsname::portable(setting(r, "CDRV1"));
    const auto path = fsname::findFile(dir, fsname::portable(code) + ".txt");
    std::optional<Definition> def;
    if (path) def = readDefinition(*path);
    if (!def) {
        env.prompt.info("ไม่พบรูปแบบรายงาน " + cp874::toUtf8(code), kReportTitle);
        return false;
    }
    const std::vector<std::string> faults = checkDefinition(*def);
    if (!faults.empty()) {
        std::string text = incomplete(*def) ? "รูปแบบรายงานระบุเงื่อนไขไม่ครบ\n" : "";
        for (const std::string& f : faults) text += f + "\n";
        // Drops the final newline; faults is not empty here, so text always ends with one.
        text.pop_back();
        env.prompt.info(text, kReportTitle);
        return false;
    }
    if (!copyToWorkTable(env, *def)) return false;

    r.declare("CREPCODE", Value::text(code));
    r.declare("CREPNAME", Value::text(name));
    r.declare("CFILE", Value::text(def->files.value));
    r.declare("CFORM", Value::text(def->forms.value));
    r.declare("CINDEX", Value::text(def->index.value));
    r.declare("CFGROUP", Value::text(def->group.value));
    r.declare("CFBLOCK", Value::text(def->block.value));
    r.declare("CFCOND", Value::text(def->condition.value));
    r.declare("COFFSET", Value::number(documents::formNumber(def->leftMargin.value)));
    r.declare("NACTUAL", Value::number(0));

    // Only these seven families go on; any other code is told and stopped before a report table is
    // opened.
    const std::string fam = familyOf(code);
    if (fam != "TRK" && fam != "MON" && fam != "STK" && fam != "STA" && fam != "COD" &&
        fam != "ACC" && fam != "GLR") {
        env.prompt.info("ไม่พบเงื่อนไขรายงานที่ระบุ", kReportTitle);
        return false;
    }
    DataEnv data{env.access, env.prompt, env.clock, env.progress};
    if (!openReportTables(data, code, *def)) return false;
    // declareSelection reads the first and last codes of the tables just opened, so it must follow
    // openReportTables.
    declareSelection(data, code, *def);
    if (!ranges()) return false;
    // hold lives until run returns, so a lock taken during preparation stays held through the
    // layout.
    PreparationLock hold;
    if (!prepareReport(data, code, *def, hold)) return false;
    // belongs is passed as a callback so the layout can test each detail record against the
    // ranges.
    LayoutEnv layout{ws,           env.prompt,
                     env.device,   [&] { return belongs(ws, code, *def); },
                     env.progress, env.printableHeight};
    return layoutReport(layout, *def);
}

}  // namespace

bool runReport(ReportEnv& env, const std::string& code, const std::string& name,
               const std::function<bool()>& ranges) {
    env.access.close_all();
    Registry::Scope values(env.access.workspace().values());
    bool made = false;
    // The code is trimmed and upper-cased, the name only trimmed, before run sees them.
    try {
        made = run(env, cp874::upper(std::string(trimBlanks(code))), std::string(trimBlanks(name)),
                   ranges);
    } catch (...) {
        env.access.close_all();
        throw;
    }
    env.access.close_all();
    return made;
}

}  // namespace wb::reports
