// wbctl weigh --settings FILE --user CODE --kind 1..5 --truck REG (--weight N | --scale 1..4)
//   [options]
//
// One weighing of an unattended lane, driven through the weighing form as an operator
// would: the truck typed, each given field entered and left in the form's order, the
// accepted weight, then price, deductions and settlement, and the save. A truck with a
// pending ticket of the kind is weighed out, any other weighed in. The weight is given
// (--weight) or read from a scale indicator as the scale dialog reads it (--scale, within
// --wait seconds, default 60). Kind 5, weighing for hire, takes the hirer (--party), remark
// 1, the fee (--amount) and its cash and on-account parts only. The password comes from
// WB_PASSWORD, else it is asked on the terminal with echo off; never on the command line.
// On success one JSON line; when the form (or the command) refuses, its Thai message goes
// to stderr, the exit code is 1 and nothing has been written. Bad usage exits 2.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/inifile.h"
#include "base/registry.h"
#include "base/view.h"
#include "commands.h"
#include "scale_reading.h"
#include "settings_values.h"
#include "shell/settings.h"
#include "shell/settings_names.h"
#include "stderr_prompt.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "tty_password.h"
#include "users/rights.h"
#include "users/userchk.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_values.h"

namespace wbctl {

namespace {

namespace wg = wb::weighing;

constexpr const char* kTitle = "  ส่วนบันทึกการชั่งรถบรรทุก";
constexpr const char* kNotFound = "ไม่พบรหัสที่ระบุ";
constexpr const char* kNotEnabled = "ช่องนี้ไม่เปิดให้บันทึกในขั้นตอนนี้";

// The form's screen without a screen: remembers which controls are enabled.
class RecordingView : public wb::View {
  public:
    std::map<std::string, bool> enabled;
    void refresh(const std::string&) override {}
    void enable(const std::string& name, bool on) override { enabled[name] = on; }
    void focus(const std::string&) override {}
    void close() override {}
    bool isEnabled(const std::string& name) const {
        auto it = enabled.find(name);
        return it != enabled.end() && it->second;
    }
};

int usage() {
    std::fprintf(stderr,
                 "usage: wbctl weigh --settings FILE --user CODE --kind 1..5 --truck REG\n"
                 "  (--weight N | --scale 1..4 [--wait SECONDS])\n"
                 "  kinds 1-4: [--party CODE] [--product CODE] [--whouse CODE] [--unit CODE]\n"
                 "    [--moisture CODE] [--mixture CODE] [--quality CODE] [--remark1..4 TEXT]\n"
                 "    [--adj-w1..3 N] [--price N] [--adj-m1..3 N] [--cash N] [--drcr N]\n"
                 "    [--cheque N] [--cheque-no TEXT] [--bank TEXT]\n"
                 "  kind 5 (weighing for hire): [--party HIRER] [--remark1 TEXT]\n"
                 "    [--amount N (the weighing fee)] [--cash N] [--drcr N]\n"
                 "  The password is taken from WB_PASSWORD, else asked on the terminal.\n");
    return 2;
}

int refuse(const std::string& text, const std::string& title = kTitle) {
    StderrPrompt().stop(text, title);
    return 1;
}

std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return v;
}

// The option that fills a screen value, and whether it is a number.
struct FieldOption {
    const char* option;
    const char* value;
    bool numeric;
};

// After the weight, in the order the form's fields are visited.
const FieldOption kMoneyOptions[] = {
    {"--adj-w1", "CADJ_W1", true},  {"--adj-w2", "CADJ_W2", true},
    {"--adj-w3", "CADJ_W3", true},  {"--price", "CPRICE", true},
    {"--adj-m1", "CADJ_M1", true},  {"--adj-m2", "CADJ_M2", true},
    {"--adj-m3", "CADJ_M3", true},  {"--amount", "CAMOUNT", true},
    {"--cash", "CCASH", true},      {"--drcr", "CDRCR", true},
    {"--cheque", "CCHEQUE", true},  {"--cheque-no", "CCHQ_NO", false},
    {"--bank", "CCHQ_BANK", false},
};

// The option of an entry control of the form (codes, grades, remarks).
const char* entryOption(const std::string& control, const wg::WeighingKind& k) {
    if (control == wg::controlOf(k.partyValue)) return "--party";
    static const std::map<std::string, const char*> names = {
        {"OPRODUCT", "--product"},   {"OWHOUSE", "--whouse"},   {"OUNIT", "--unit"},
        {"OMOISTURE", "--moisture"}, {"OMIXTURE", "--mixture"}, {"OQUALITY", "--quality"},
        {"OREMARK1", "--remark1"},   {"OREMARK2", "--remark2"}, {"OREMARK3", "--remark3"},
        {"OREMARK4", "--remark4"}};
    auto it = names.find(control);
    return it == names.end() ? nullptr : it->second;
}

bool knownOption(const std::string& o) {
    static const char* const others[] = {
        "--settings", "--user",    "--kind",    "--truck",   "--weight",  "--scale",
        "--wait",     "--party",   "--product", "--whouse",  "--unit",    "--moisture",
        "--mixture",  "--quality", "--remark1", "--remark2", "--remark3", "--remark4"};
    for (const char* n : others)
        if (o == n) return true;
    for (const FieldOption& f : kMoneyOptions)
        if (o == f.option) return true;
    return false;
}

// The options weighing for hire has fields for; the fee is its alone.
bool hireOption(const std::string& o) {
    for (const char* n : {"--settings", "--user", "--kind", "--truck", "--weight", "--scale",
                          "--wait", "--party", "--remark1", "--amount", "--cash", "--drcr"})
        if (o == n) return true;
    return false;
}

// A number for JSON.
std::string json(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}
std::string json(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

}  // namespace

int cmdWeigh(int argc, char** argv) {
    std::map<std::string, std::string> opts;
    for (int i = 0; i < argc; i += 2) {
        if (i + 1 >= argc || !knownOption(argv[i]) || opts.count(argv[i])) return usage();
        opts[argv[i]] = argv[i + 1];
    }
    for (const char* required : {"--settings", "--user", "--kind", "--truck"})
        if (!opts.count(required)) return usage();
    const std::string kindText = opts["--kind"];
    if (kindText.size() != 1 || kindText[0] < '1' || kindText[0] > '5') return usage();
    const int kind = kindText[0] - '0';
    for (const auto& [o, v] : opts) {
        if (kind == 5 && !hireOption(o)) {
            std::fprintf(stderr, "wbctl weigh: %s is not a field of weighing kind 5\n", o.c_str());
            return 2;
        }
        if (kind != 5 && o == "--amount") {
            std::fprintf(stderr, "wbctl weigh: --amount is the fee of weighing kind 5 only\n");
            return 2;
        }
    }
    if (opts.count("--weight") == opts.count("--scale")) return usage();
    std::optional<double> weight;
    if (opts.count("--weight")) {
        weight = parseNumber(opts["--weight"]);
        if (!weight) return usage();
    }
    char scale = 0;
    if (opts.count("--scale")) {
        const std::string& n = opts["--scale"];
        if (n.size() != 1 || n[0] < '1' || n[0] > '4') return usage();
        scale = n[0];
    } else if (opts.count("--wait")) {
        return usage();
    }
    double waitSeconds = 60;
    if (opts.count("--wait")) {
        const std::optional<double> w = parseNumber(opts["--wait"]);
        if (!w || *w <= 0) return usage();
        waitSeconds = *w;
    }
    // Every text argument must be representable in the tables' code page.
    for (const auto& [o, v] : opts)
        if (!wb::cp874::representable(v)) {
            std::fprintf(stderr, "wbctl weigh: %s holds characters outside code page 874\n",
                         o.c_str());
            return 2;
        }
    for (const FieldOption& f : kMoneyOptions)
        if (f.numeric && opts.count(f.option) && !parseNumber(opts[f.option])) return usage();

    std::string password;
    if (const char* given = std::getenv("WB_PASSWORD")) {
        password = given;
    } else if (std::optional<std::string> typed =
                   readTtyPassword("Password for " + opts["--user"] + ": ")) {
        password = *typed;
    } else {
        std::fprintf(stderr,
                     "wbctl weigh: no terminal to ask the password on: set it in WB_PASSWORD\n");
        return 2;
    }
    if (!wb::cp874::representable(password)) {
        std::fprintf(stderr, "wbctl weigh: the password holds characters outside code page 874\n");
        return 2;
    }

    const std::string iniPath = opts["--settings"];
    // The program-wide values as start-up holds them, read without writing the file.
    std::string error;
    wb::Registry values;
    std::optional<wb::IniFile> ini = loadSettingsValues(iniPath, values, &error);
    if (!ini) {
        std::fprintf(stderr, "wbctl weigh: %s\n", error.c_str());
        return 1;
    }
    wb::users::declareUserValues(values);

    StderrPrompt prompt;
    RecordingView view;
    wb::Workspace ws(values);
    wb::TableAccess access(ws, prompt, wb::steadyClock());

    const std::string user = wb::cp874::fromUtf8(opts["--user"]);
    if (!wb::users::userchk(access, wb::cp874::upper(user),
                            wb::cp874::upper(wb::cp874::fromUtf8(password))))
        return refuse("ชื่อและรหัสผ่านไม่ถูกต้อง", "ส่วนบันทึกรหัสผ่าน");
    const int level = wb::users::level(wb::users::currentRights(values), kind);

    wg::DocContext ctx{access, prompt, view};
    wg::WeighingDialogs dialogs;
    const std::string truck = wb::cp874::fromUtf8(opts["--truck"]);
    dialogs.truckEntry = [&truck]() -> std::optional<std::string> { return truck; };
    // No picker to open: a code that is not found stays refused.
    dialogs.codeBrowser = [](wb::codes::CodeBrowser&) {};
    wg::WeighingForm form(ctx, kind, wg::readWeighingSettings(*ini, kind, wb::shell::caption),
                          dialogs);
    if (!form.open(level)) return 1;
    if (!view.isEnabled("OBTN_05")) return refuse(wb::users::kNoRight, wb::users::kRightsTitle);

    form.tredit(true);
    const int step = form.step();
    if (step != 1 && step != 2) return refuse(wg::WeighingForm::kIncomplete);
    if (!view.isEnabled(step == 1 ? "OBTN_13" : "OBTN_14"))
        return refuse(wg::WeighingForm::kModifiedText, wg::WeighingForm::kModifiedTitle);

    // A given option whose field this step does not open for entry.
    auto enterable = [&](const std::string& option, const std::string& value) {
        if (view.isEnabled(wg::controlOf(value))) return true;
        refuse(std::string(kNotEnabled) + " (" + option + ")");
        return false;
    };

    for (const std::string& control : wg::entryControls(form.kind())) {
        const char* option = entryOption(control, form.kind());
        if (!option || !opts.count(option)) continue;
        const std::string value = "C" + control.substr(1);
        if (!enterable(option, value)) return 1;
        const std::string typed = wb::cp874::fromUtf8(opts[option]);
        values.set(value, wb::Value::text(typed));
        if (!form.leave(value)) {
            if (std::strncmp(option, "--remark", 8) == 0)
                return refuse(wg::WeighingForm::kIncomplete);
            return refuse(std::string(kNotFound) + " " + opts[option] + " (" + option + ")");
        }
    }

    if (scale) {
        const auto limit = std::chrono::milliseconds(static_cast<long>(waitSeconds * 1000));
        weight = readScaleWeight(*ini, scale, step, limit, prompt);
        if (!weight) return 1;
    }
    if (*weight < 0) return refuse(wg::WeighingForm::kNegative);
    form.weighed(step, *weight);

    for (const FieldOption& f : kMoneyOptions) {
        if (!opts.count(f.option)) continue;
        if (!enterable(f.option, f.value)) return 1;
        if (f.numeric)
            wg::setNumber(values, f.value, *parseNumber(opts[f.option]));
        else
            values.set(f.value, wb::Value::text(wb::cp874::fromUtf8(opts[f.option])));
        if (!form.leave(f.value))
            return refuse(std::string(wg::WeighingForm::kBadSplit) + " (" + f.option + ")",
                          wg::WeighingForm::kDataTitle);
    }

    if (!form.trsave()) return 1;

    wb::WorkArea* t = ws.area("WDATA");
    const std::string ticket = wb::cp874::toUtf8(wg::trimRight(wg::fieldText(*t, "TICKET")));
    const std::string stat = wg::trimRight(wg::fieldText(*t, "STAT"));
    std::printf(
        "{\"ticket\":%s,\"step\":%d,\"stat\":%s,\"net\":%s,\"qty\":%s,\"amount\":%s,"
        "\"cash\":%s,\"drcr\":%s,\"cheque\":%s}\n",
        json(ticket).c_str(), step, json(stat).c_str(), json(wg::number(values, "CNET")).c_str(),
        json(wg::fieldNumber(*t, "QTY")).c_str(), json(wg::fieldNumber(*t, "AMOUNT")).c_str(),
        json(wg::fieldNumber(*t, "CASH")).c_str(), json(wg::fieldNumber(*t, "DRCR")).c_str(),
        json(wg::fieldNumber(*t, "CHEQUE")).c_str());
    return 0;
}

}  // namespace wbctl
