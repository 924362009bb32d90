// wbctl report CODE --settings FILE --user CODE [--from DATE --to DATE]
//            [--code-from C --code-to C] [--doc-from N --doc-to N] --pdf OUT.pdf
//
// Runs the report CODE unattended through the report engine of the program (a nightly
// report from cron) and writes it to a PDF file. The user must pass the login check
// (password from WB_PASSWORD, else asked on the terminal) and hold the report right.
// Dates are dd/mm/yyyy (default today); the code range is the report's main range
// (CCODBEG-CCODEND), the document range CDOCBEG-CDOCEND; what is not given keeps the
// selection dialog's initial value. Thai messages go to stderr; exit 1 when no report was
// made, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "base/cp874.h"
#include "base/date.h"
#include "base/inifile.h"
#include "base/registry.h"
#include "base/text.h"
#include "commands.h"
#include "reports/report.h"
#include "settings_values.h"
#include "stderr_prompt.h"
#include "storage/catalogue.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "tty_password.h"
#include "users/rights.h"
#include "users/userchk.h"
#ifdef WB_WITH_QTPRINT
#include "ui/pdf_print.h"
#endif

namespace wbctl {

namespace {

constexpr int kReportRight = 15;
// A4 at this resolution keeps report fonts of the settings at their intended size.
constexpr int kReportDpi = 180;

int usage() {
    std::fprintf(stderr,
                 "usage: wbctl report CODE --settings FILE --user CODE [--from DATE --to DATE]\n"
                 "                   [--code-from C --code-to C] [--doc-from N --doc-to N] "
                 "--pdf OUT.pdf\n");
    return 2;
}

// The name of the report in REPLIST; the code itself when it is not listed.
std::string reportName(wb::TableAccess& access, const wb::Registry& values,
                       const std::string& code) {
    const wb::catalogue::TableDef* t = wb::catalogue::findTable("REPLIST");
    wb::Workspace& ws = access.workspace();
    ws.select(0);
    std::string name = code;
    if (access.open(values.get("CDRV1").str(), std::string(t->file), "CODE", false,
                    std::string(t->description), std::string(t->indexes[0].file), "REPLIST")) {
        wb::WorkArea& a = *ws.area("REPLIST");
        if (a.seek(wb::Value::text(code))) name = a.get("NAME").str();
    }
    access.close_all();
    return name;
}

}  // namespace

int cmdReport(int argc, char** argv) {
    if (argc < 1 || argv[0][0] == '-') return usage();
    const std::string code = wb::cp874::upper(argv[0]);
    std::map<std::string, std::string> opts;
    static const char* const kOptions[] = {"--settings", "--user",      "--from",
                                           "--to",       "--code-from", "--code-to",
                                           "--doc-from", "--doc-to",    "--pdf"};
    for (int i = 1; i < argc; i += 2) {
        const std::string o = argv[i];
        bool known = false;
        for (const char* k : kOptions) known = known || o == k;
        if (!known || i + 1 >= argc || opts.count(o)) return usage();
        opts[o] = argv[i + 1];
    }
    for (const char* required : {"--settings", "--user", "--pdf"})
        if (!opts.count(required)) return usage();
    for (const auto& [o, v] : opts)
        if (!wb::cp874::representable(v)) {
            std::fprintf(stderr, "wbctl report: %s holds characters outside code page 874\n",
                         o.c_str());
            return 2;
        }
    std::optional<int32_t> from, to;
    for (const auto& [o, day] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
        if (!opts.count(o)) continue;
        const int32_t d = wb::date::ctod(opts[o]);
        if (d == 0) {
            std::fprintf(stderr, "wbctl report: %s is not a date dd/mm/yyyy\n", o);
            return 2;
        }
        *day = d;
    }
#ifndef WB_WITH_QTPRINT
    std::fprintf(stderr, "wbctl report: this wbctl was built without Qt and cannot print\n");
    return 1;
#else
    std::string password;
    if (const char* given = std::getenv("WB_PASSWORD")) {
        password = given;
    } else if (std::optional<std::string> typed =
                   readTtyPassword("Password for " + opts["--user"] + ": ")) {
        password = *typed;
    } else {
        std::fprintf(stderr,
                     "wbctl report: no terminal to ask the password on: set it in WB_PASSWORD\n");
        return 2;
    }
    std::string error;
    wb::Registry values;
    if (!loadSettingsValues(opts["--settings"], values, &error)) {
        std::fprintf(stderr, "wbctl report: %s\n", error.c_str());
        return 1;
    }
    wb::users::declareUserValues(values);
    StderrPrompt prompt;
    wb::Workspace ws(values);
    wb::TableAccess access(ws, prompt, wb::steadyClock());
    if (!wb::users::userchk(access, wb::cp874::upper(wb::cp874::fromUtf8(opts["--user"])),
                            wb::cp874::upper(wb::cp874::fromUtf8(password)))) {
        prompt.stop("ชื่อและรหัสผ่านไม่ถูกต้อง", "ส่วนบันทึกรหัสผ่าน");
        return 1;
    }
    access.close_all();
    if (!wb::users::authchk(kReportRight, 1, prompt, values)) return 1;

    const std::string name = reportName(access, values, code);
    wb::ui::PdfSession session;
    if (!wb::ui::PdfSession::thaiFonts())
        std::fprintf(stderr, "wbctl report: no Thai font is installed; Thai prints as boxes\n");
    std::unique_ptr<wb::documents::PrintDevice> device =
        wb::ui::pdfDevice(opts["--pdf"], prompt, kReportDpi);
    wb::reports::ReportEnv env{access, prompt, *device};
    const bool made = wb::reports::runReport(env, code, name, [&] {
        if (from) values.set("CDAYBEG", wb::Value::date(*from));
        if (to) values.set("CDAYEND", wb::Value::date(*to));
        auto text = [&](const char* option, const char* name) {
            if (opts.count(option))
                values.set(name,
                           wb::Value::text(wb::cp874::upper(wb::cp874::fromUtf8(opts[option]))));
        };
        text("--code-from", "CCODBEG");
        text("--code-to", "CCODEND");
        text("--doc-from", "CDOCBEG");
        text("--doc-to", "CDOCEND");
        return true;
    });
    if (!made) return 1;
    std::printf("%s\n", opts["--pdf"].c_str());
    return 0;
#endif
}

}  // namespace wbctl
