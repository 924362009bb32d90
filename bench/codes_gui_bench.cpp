// The code-table browser's dialog on a supplier table (FARMER) of 100,000 records: from the
// menu command with the tables closed to the dialog shown and painted, standing on a code
// (the browser's logic, the dialog with its list, the go-to-code once it shows, the first
// paint of the visible rows). Target: at most 50 ms. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "codes/code_browser.h"
#include "codes/code_browser_screen.h"
#include "codes_bench_data.h"
#include "ui/browse.h"
#include "users/user_dialogs.h"

namespace {

using namespace wb;
using namespace wb::codes;
using namespace wb::codes::bench;

// The application lives until the process ends: destroying it after Qt's own statics are
// gone would crash at exit.
void ensureApp() {
    static QApplication* app = nullptr;
    if (app) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "codes_gui_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

class NoDialogs : public users::UserDialogs {
  public:
    void legend() override {}
    void notice(const std::string&) override {}
};

void BM_BrowserDialogOnCode(benchmark::State& state) {
    ensureApp();
    ensureData();
    Station s;
    NoDialogs dialogs;
    const CodeScreens screens{*s.access, s.prompt, dialogs};
    BrowserRounds rounds(s);
    for (auto _ : state) {
        const std::string code = rounds.next(state);
        CodeBrowser b(*s.access, s.prompt, s.view, Mode::Maintain, kFarmer);
        if (!rounds.open(state, b, code)) break;
        CodeBrowserScreen screen(b, screens);
        screen.open();
        QApplication::processEvents();  // the go-to-code once it shows
        screen.dialog().grab();         // the first paint
        state.PauseTiming();
        const bool on =
            b.currentCode().compare(0, 7, code) == 0 && screen.browse().highlightedRow() >= 0;
        screen.dialog().end();
        b.finish();
        state.ResumeTiming();
        if (!on) {
            state.SkipWithError("the browser did not open on the code");
            break;
        }
    }
}
BENCHMARK(BM_BrowserDialogOnCode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
