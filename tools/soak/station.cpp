/*
 * Runs one station process: runStation loads the settings, logs in and then, until the deadline,
 * picks random operator actions, each of which is a method of Station. Station borrows the
 * registry, table access, prompt, view and journal from runStation and adds its own seeded
 * generator. Each action builds a form over a DocContext of those, types values into the registry,
 * lets the form react through leave, saves, and writes a journal line only when the save returned
 * true. RecordingView records which controls the form enabled, so an action types only into
 * enabled ones. A wb::Error ends only the current action: the workspace is closed and the loop
 * goes on.
 */
#include "station.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "../wbctl/settings_values.h"
#include "base/cp874.h"
#include "base/error.h"
#include "base/inifile.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "entries/money_form.h"
#include "entries/production_form.h"
#include "shell/settings.h"
#include "shell/settings_names.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "users/rights.h"
#include "users/userchk.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_values.h"

namespace soak {

namespace {

namespace wg = wb::weighing;
namespace en = wb::entries;

// Questions take their default button; messages are counted, the last one kept.
class QuietPrompt : public wb::Prompt {
  public:
    // messages counts every prompt call; seen counts each text, and runStation prints both when
    // the deadline passes.
    int messages = 0;
    std::map<std::string, int> seen;
    void info(const std::string& t, const std::string&) override { note(t); }
    void alert(const std::string& t, const std::string&) override { note(t); }
    void stop(const std::string& t, const std::string&) override { note(t); }
    // The comma operator records the text before returning the fixed answer.
    bool yesNo(const std::string& t, const std::string&) override { return note(t), true; }
    bool noYes(const std::string& t, const std::string&) override { return note(t), false; }

  private:
    void note(const std::string& t) {
        ++messages;
        ++seen[t];
    }
};

// Keeps only enable calls; a control the form never enabled counts as off in on().
class RecordingView : public wb::View {
  public:
    std::map<std::string, bool> enabled;
    void refresh(const std::string&) override {}
    void enable(const std::string& name, bool on) override { enabled[name] = on; }
    void focus(const std::string&) override {}
    void close() override {}
    bool on(const std::string& name) const {
        auto it = enabled.find(name);
        return it != enabled.end() && it->second;
    }
};

class Journal {
  public:
    // O_APPEND puts every write at the end, also when a restarted station reopens the same
    // journal. A failed open leaves fd_ negative, and line then writes nothing.
    explicit Journal(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
    ~Journal() {
        if (fd_ >= 0) ::close(fd_);
    }
    // One whole line per write, so a kill leaves no half line.
    void line(const std::string& s) {
        const std::string l = s + "\n";
        // A short write is only reported through perror; the station goes on.
        if (fd_ >= 0 && ::write(fd_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            std::perror("journal");
    }

  private:
    int fd_;
};

// The references point at runStation's locals, which outlive the Station; ini is held as its own
// copy. saved and refused are printed at the end.
struct Station {
    const StationConfig& cfg;
    wb::IniFile ini;
    wb::Registry& values;
    wb::TableAccess& access;
    QuietPrompt& prompt;
    RecordingView& view;
    Journal& journal;
    std::mt19937_64 rng;
    int saved = 0, refused = 0;

    // Both bounds are inclusive: pick(0, 99) has 100 outcomes.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    wg::DocContext context() { return wg::DocContext{access, prompt, view}; }

    void setText(std::string_view name, const std::string& v) {
        values.set(std::string(name), wb::Value::text(v));
    }
    // Reads TICKET from the record the WDATA area holds, trailing spaces removed; every journal
    // line calls it right after its save.
    std::string ticketNo() {
        return wg::trimRight(wg::fieldText(*access.workspace().area("WDATA"), "TICKET"));
    }

    // Kinds 1 and 2 get S001..S005, kinds 3 and 4 get C001..C003.
    std::string party(int kind) {
        return kind <= 2 ? "S00" + std::to_string(pick(1, 5)) : "C00" + std::to_string(pick(1, 3));
    }

    // Weigh one of the station's trucks in or out. Truck n always carries kind n % 4 + 1.
    void weigh() {
        // For example, n = 6 gives kind 3 and, on station 2, the truck "S2-6", so no two stations
        // share a truck.
        const int n = pick(0, 11), kind = n % 4 + 1;
        const std::string truck = "S" + std::to_string(cfg.number) + "-" + std::to_string(n);
        wg::DocContext ctx = context();
        wg::WeighingDialogs dialogs;
        dialogs.truckEntry = [&truck]() -> std::optional<std::string> { return truck; };
        dialogs.codeBrowser = [](wb::codes::CodeBrowser&) {};
        wg::WeighingForm form(ctx, kind, wg::readWeighingSettings(ini, kind, wb::shell::caption),
                              dialogs);
        // The form could not open; the action is counted as refused.
        if (!form.open(9)) return ++refused, void();
        form.tredit(true);
        const int step = form.step();
        // Only a first weighing (1) or a second (2) goes on; any other step is closed unsaved and
        // counted as refused.
        if (step != 1 && step != 2) return ++refused, void(form.close());
        for (const std::string& control : wg::entryControls(form.kind())) {
            // The value behind a control swaps its leading letter for C, so OPRODUCT is typed into
            // CPRODUCT.
            const std::string value = "C" + control.substr(1);
            std::string typed;
            if (control == wg::controlOf(form.kind().partyValue))
                typed = party(kind);
            else if (control == "OPRODUCT")
                typed = "P0" + std::to_string(pick(1, 4));
            else if (control == "OWHOUSE")
                typed = "W0" + std::to_string(pick(1, 3));
            else if (control == "OUNIT")
                typed = "KG";
            // Controls none of the cases above match, or that are disabled, are left as the form
            // filled them.
            if (typed.empty() || !view.on(control)) continue;
            setText(value, typed);
            form.leave(value);
        }
        // A first weight lies in 8000..30000 and a second in 5000..7999, so the second is always
        // the lighter; subtracting 0.0 makes both branches double.
        form.weighed(step, step == 1 ? pick(8000, 30000) : pick(5000, 7999) - 0.0);
        if (step == 2) {
            if (view.on("OADJ_W1") && chance(0.3)) enter("CADJ_W1", pick(0, 50), form);
            enter("CPRICE", pick(500, 1500) / 100.0, form);
            if (view.on("OADJ_M1") && chance(0.3)) enter("CADJ_M1", pick(0, 200), form);
            split(form);
        }
        // The step goes into the journal, so the checker can tell a weighed-out ticket, which must
        // be finished.
        if (form.trsave()) {
            ++saved;
            journal.line("W " + std::to_string(kind) + " " + ticketNo() + " " +
                         std::to_string(step));
        } else {
            ++refused;
        }
        form.close();
    }

    void enter(std::string_view value, double v, wg::WeighingForm& form) {
        if (!view.on(wg::controlOf(value))) return;
        wg::setNumber(values, value, v);
        form.leave(value);
    }

    // All cash, all on account, or some of each.
    void split(wg::WeighingForm& form) {
        const int how = pick(0, 2);
        // how 0 pays with button 1 and how 1 with button 2; only how 2 divides the amount.
        if (how < 2) return form.payButton(how == 0 ? 1 : 2);
        const double amount = wg::number(values, "CAMOUNT");
        // Cash is the truncated third: an amount of 1000 gives 333 in cash and 667 on account.
        const double cash = static_cast<double>(static_cast<long>(amount / 3));
        wg::setNumber(values, "CCASH", cash);
        form.leave("CCASH");
        wg::setNumber(values, "CDRCR", amount - cash);
        // When the form refuses the on-account part, button 2 settles it instead.
        if (!form.leave("CDRCR")) form.payButton(2);
    }

    // The last finished ticket of a kind, edited to a new price and settlement.
    void editLast() {
        const int kind = pick(1, 4);
        wg::DocContext ctx = context();
        wg::WeighingDialogs dialogs;
        dialogs.codeBrowser = [](wb::codes::CodeBrowser&) {};
        wg::WeighingForm form(ctx, kind, wg::readWeighingSettings(ini, kind, wb::shell::caption),
                              dialogs);
        if (!form.open(9)) return ++refused, void();
        // A kind without an enabled OBTN_06 is closed without counting a refusal.
        if (!view.on("OBTN_06")) return void(form.close());
        form.tredit(false);
        // tredit(false) must land on step 3; any other step is closed and counted as refused.
        if (form.step() != 3) return ++refused, void(form.close());
        enter("CPRICE", pick(500, 1500) / 100.0, form);
        split(form);
        if (form.trsave()) {
            ++saved;
            journal.line("W " + std::to_string(kind) + " " + ticketNo() + " 3");
        } else {
            ++refused;
        }
        form.close();
    }

    // A loan given (3) or taken (4); sometimes the last loan marked or unmarked instead.
    void loan() {
        const int kind = pick(3, 4);
        wg::DocContext ctx = context();
        en::MoneyDialogs dialogs;
        dialogs.codeBrowser = [](wb::codes::CodeBrowser&) {};
        en::MoneyForm form(ctx, kind, en::readMoneySettings(ini, kind, wb::shell::caption),
                           dialogs);
        if (!form.open(9)) return ++refused, void();
        // One time in five the loan action instead presses button 7 and journals a D line; no save
        // result is checked for it.
        if (chance(0.2)) {
            if (view.on("OBTN_07")) {
                form.button(7);
                journal.line("D " + std::to_string(kind) + " " + ticketNo());
            }
            return void(form.close());
        }
        form.button(5);
        setText(form.kind().partyValue, kind == 3 ? "S00" + std::to_string(pick(1, 5))
                                                  : "C00" + std::to_string(pick(1, 3)));
        form.leave(form.kind().partyValue);
        wg::setNumber(values, "CAMOUNT", pick(100, 5000));
        form.leave("CAMOUNT");
        // A refused save is cancelled so the form closes without the typed entries.
        if (form.mnsave()) {
            ++saved;
            journal.line("M " + std::to_string(kind) + " " + ticketNo());
        } else {
            ++refused;
            form.cancel();
        }
        form.close();
    }

    // A production document with one or two lines.
    void produce() {
        wg::DocContext ctx = context();
        int lines = pick(1, 2);
        en::ProductionDialogs dialogs;
        dialogs.codeBrowser = [](wb::codes::CodeBrowser&) {};
        // The form calls this once per line; it supplies pick(1, 2) lines and returns false after
        // that. Quantities run from -500 to 2000, so a line can be negative.
        dialogs.line = [&](bool) {
            if (lines-- <= 0) return false;
            setText("cdCode", "P0" + std::to_string(pick(1, 4)));
            setText("cdWHouse", "W0" + std::to_string(pick(1, 3)));
            setText("cdUnit", "KG");
            values.set("cdQty", wb::Value::number(pick(-500, 2000), 0));
            return true;
        };
        en::ProductionForm form(ctx, en::ProductionSettings{}, dialogs);
        if (!form.open(9)) return ++refused, void();
        form.skedit(true);
        setText("CREMARK1", "SOAK " + std::to_string(cfg.number));
        if (!form.sksave()) {
            ++refused;
            form.cancel();
            return void(form.close());
        }
        ++saved;
        // The document is journalled after its header save; the lines lineEdit adds through
        // dialogs.line come after it.
        journal.line("P " + ticketNo());
        form.lineEdit(true);
        form.close();
    }
};

}  // namespace

// A monotonic clock is unaffected by changes to the wall clock, and the parent and its forked
// stations read the same clock, so a deadline set by the parent holds in each child.
double monotonicSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int runStation(const StationConfig& c) {
    std::string error;
    wb::Registry values;
    // Settings that cannot be loaded end the station with 1 before anything is opened.
    std::optional<wb::IniFile> ini = wbctl::loadSettingsValues(c.settings, values, &error);
    if (!ini) {
        std::fprintf(stderr, "station %d: %s\n", c.number, error.c_str());
        return 1;
    }
    wb::users::declareUserValues(values);
    QuietPrompt prompt;
    RecordingView view;
    wb::Workspace ws(values);
    wb::TableAccess access(ws, prompt, wb::steadyClock());
    // User and password are uppercased in CP874 before the login check; a failed login returns 1.
    if (!wb::users::userchk(access, wb::cp874::upper(c.user), wb::cp874::upper(c.password))) {
        std::fprintf(stderr, "station %d: cannot log in\n", c.number);
        return 1;
    }
    Journal journal(c.journal);
    // The seed comes from the parent's generator, so the same --seed repeats the same choices per
    // station.
    Station s{c, *ini, values, access, prompt, view, journal, std::mt19937_64(c.seed)};
    while (monotonicSeconds() < c.deadline) {
        // Out of 100: 0..69 weigh, 70..79 edit, 80..91 loan, 92..99 production.
        const int what = s.pick(0, 99);
        try {
            if (what < 70)
                s.weigh();
            else if (what < 80)
                s.editLast();
            else if (what < 92)
                s.loan();
            else
                s.produce();
        } catch (const wb::Error& e) {
            // A station that meets an error shows it and goes on, as the program's error
            // screen lets an operator do; the checker judges what the files hold.
            std::fprintf(stderr, "station %d: %s\n", c.number, e.what());
            // Closing every table makes the next action open its tables afresh instead of carrying
            // a half-used state.
            ws.closeAll();
        }
    }
    std::printf("station %d: %d saved, %d refused, %d messages\n", c.number, s.saved, s.refused,
                prompt.messages);
    // Each distinct message text with the number of times it came.
    for (const auto& [text, times] : prompt.seen) std::printf("  %dx %s\n", times, text.c_str());
    return 0;
}

}  // namespace soak
