// wbctl scale [--settings FILE] [--scale N] [--frames K]
//
// Watches a scale as the weighing screens read it: the same settings (the settings file,
// default RIGEL.INI in the working directory, section "Comm"), the same port, frames and
// ticks. Prints one line per decoded reading: the weight, a tab and the state (0 waiting
// for a stable zero, 1 moving or negative, 2 stable and may be taken, 3 no signal), and
// stops after K readings (without --frames it runs until interrupted). A weight that would
// be taken does not stop it. When the line gives no signal, or the port cannot be opened
// or set up, it prints the weight with state 3, the reason on stderr, and exits with 1.
// Bad usage exits with 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/inifile.h"
#include "base/numfmt.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "commands.h"
#include "scale/port_posix.h"
#include "scale/read_weight_form.h"
#include "scale/scale_settings.h"
#include "stderr_prompt.h"
#include "storage/clock.h"

namespace wbctl {

namespace {

// The scale dialog's figure, printed instead of shown.
class PrintingView : public wb::View {
  public:
    const wb::scale::ReadWeightForm* form = nullptr;
    long printed = 0;
    bool outputFailed = false;  // nobody can see the readings any more

    void refresh(const std::string& name) override {
        if (name == "OWEI" && form) print(form->state());
    }
    void enable(const std::string&, bool) override {}
    void focus(const std::string&) override {}
    void close() override {}

    void print(int state) {
        std::string w = wb::numfmt::str(form->weight(), 0, 0);
        size_t b = w.find_first_not_of(' ');
        std::printf("%s\t%d\n", w.c_str() + (b == std::string::npos ? 0 : b), state);
        if (std::fflush(stdout) != 0) outputFailed = true;
        ++printed;
    }
};

int usage() {
    std::fprintf(stderr, "usage: wbctl scale [--settings FILE] [--scale N] [--frames K]\n");
    return 2;
}

}  // namespace

int cmdScale(int argc, char** argv) {
    std::string settingsPath = "RIGEL.INI", scale;
    bool settingsGiven = false;
    long frames = 0;
    for (int i = 0; i < argc; ++i) {
        if (i + 1 >= argc) return usage();
        std::string value = argv[i + 1];
        if (std::strcmp(argv[i], "--settings") == 0) {
            settingsPath = value;
            settingsGiven = true;
        } else if (std::strcmp(argv[i], "--scale") == 0) {
            if (value.size() != 1 || value[0] < '1' || value[0] > '4') return usage();
            scale = value;
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            char* end = nullptr;
            frames = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || frames < 1) return usage();
        } else {
            return usage();
        }
        ++i;
    }

    std::string error;
    std::optional<wb::IniFile> ini = wb::IniFile::load(settingsPath, &error);
    if (!ini) {
        if (settingsGiven) {
            std::fprintf(stderr, "wbctl scale: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "wbctl scale: %s: using the default settings\n", error.c_str());
        ini = wb::IniFile();
    }
    wb::scale::ScaleSettings settings = wb::scale::ScaleSettings::fromIni(*ini);
    if (!scale.empty()) settings.defaultScale = scale;

    wb::scale::PosixComm comm(wb::scale::commDevices(*ini));
    StderrPrompt prompt;
    wb::Registry registry;
    PrintingView dialog;
    wb::NoView caller;
    wb::Clock& clock = wb::steadyClock();
    wb::scale::ReadWeightForm form(
        1, settings,
        wb::scale::ScaleServices{comm, clock, prompt, registry, dialog, caller, {}, {}});
    dialog.form = &form;

    wb::scale::NextTick next = form.opened();
    if (form.ncport() == ' ') {
        std::fprintf(stderr, "wbctl scale: the default scale \"%s\" is not 1 to 4: use --scale\n",
                     settings.defaultScale.c_str());
        return 2;
    }
    while (form.state() != 3 && !dialog.outputFailed && (frames == 0 || dialog.printed < frames))
        next = wb::scale::waitAndTick(form, comm, clock, next);
    if (form.state() == 3) {
        if (!comm.lastError().empty())
            std::fprintf(stderr, "wbctl scale: %s\n", comm.lastError().c_str());
        dialog.print(3);
        return 1;
    }
    form.closed();
    return 0;
}

}  // namespace wbctl
