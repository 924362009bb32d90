#include "scale_reading.h"

#include <cstdio>
#include <string>

#include "base/registry.h"
#include "base/view.h"
#include "scale/port_posix.h"
#include "scale/read_weight_form.h"
#include "scale/scale_settings.h"
#include "storage/clock.h"

namespace wbctl {

std::optional<double> readScaleWeight(const wb::IniFile& ini, char scale, int which,
                                      std::chrono::milliseconds limit, wb::Prompt& prompt) {
    namespace sc = wb::scale;
    sc::ScaleSettings settings = sc::ScaleSettings::fromIni(ini);
    settings.defaultScale = std::string(1, scale);
    sc::PosixComm comm(sc::commDevices(ini));
    wb::Clock& clock = wb::steadyClock();
    // The dialog's figure and the caller's fields have nobody to show them; the weight is
    // handed to the weighing form by the caller, as --weight is.
    wb::Registry scratch;
    wb::NoView dialog, caller;
    sc::ReadWeightForm form(
        which, settings, sc::ScaleServices{comm, clock, prompt, scratch, dialog, caller, {}, {}});

    const auto deadline = std::chrono::steady_clock::now() + limit;
    sc::NextTick next = form.opened();
    while (form.state() != 3) {
        if (form.state() == 2 && form.weight() > 0) {
            const double weight = form.weight();
            form.closed();
            return weight;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            prompt.stop(kNotStable, sc::ReadWeightForm::kTitle);
            return std::nullopt;
        }
        if (next.wait == sc::NextTick::Wait::None) break;  // no port being read
        next = sc::waitAndTick(form, comm, clock, next);
    }
    if (!comm.lastError().empty())
        std::fprintf(stderr, "wbctl weigh: %s\n", comm.lastError().c_str());
    return std::nullopt;
}

}  // namespace wbctl
