/*
 * Runs start-up from the arguments to the exit code, with its helpers. settingsPathFrom and
 * settingsFileName turn the first argument into the settings file name, allowHandles raises the
 * open-file limit, and startup() walks the steps in order. It fills the shared Registry and hooks
 * the Workspace description into the error report. Both the refusal path and the normal end remove
 * that hook and clear the Registry, so no values outlive a return.
 */
#include "shell/startup.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "shell/error_report.h"
#include "shell/settings.h"
#include "shell/settings_paths.h"
#include "users/rights.h"

namespace wb::shell {

std::string settingsPathFrom(const std::vector<std::string>& args) {
    // An empty first argument counts as none, so it also falls back to the default file.
    if (args.empty() || args.front().empty()) return kDefaultSettingsFile;
    return args.front();
}

bool allowHandles(int handles) {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return false;
    const rlim_t want = static_cast<rlim_t>(handles);
    // An unlimited soft limit already allows any count. Otherwise the soft limit is raised to
    // exactly `handles`: with soft 64 and hard 4096, wanting 100 gives 100, while a hard limit of
    // 80 returns false and leaves the limits untouched.
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < want) {
        if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < want) return false;
        lim.rlim_cur = want;
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return false;
    }
    return true;
}

namespace {

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The file the settings layer reads: ".ini" added when the name has no extension.
std::string settingsFileName(std::string path) {
    const size_t slash = path.find_last_of('/');
    // The dot is looked for only after the last slash, so "./site" becomes "./site.ini" while
    // "./RIGEL.INI" is kept.
    const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) path += ".ini";
    return path;
}

}  // namespace

int startup(const std::vector<std::string>& args, StartupHost& host, Prompt& prompt,
            Registry& values, Workspace& workspace) {
    host.installErrorHandler();
    setDatabasesHook([&workspace] { return workspace.describe(); });

    const std::string file = settingsFileName(settingsPathFrom(args));
    values.set("VARFILE", Value::text(file));
    values.set(users::kUserValue, Value::text(""));
    values.set(users::kRightsValue, Value::text(""));

    // The result is not checked; start-up goes on with whatever limit the system gives.
    allowHandles(kMinHandles);

    // Settings that exist but cannot be read (a folder, a pipe, a device) or name a folder
    // that cannot be one would run the program on other data: start-up ends there.
    auto refuse = [&](const std::string& text) {
        prompt.stop(text, kStartupTitle);
        setDatabasesHook({});
        // The refusal clears what was set above, so a refused start leaves no hook and no values
        // behind, as the normal end does.
        values.clear();
        return 1;
    };
    Tini ini(file);
    if (!ini.readable()) return refuse("อ่านแฟ้มค่าตัวแปร " + file + " ไม่ได้: " + ini.error());
    std::string why;
    if (!loadSettings(values, ini, &why))
        prompt.alert("บันทึกแฟ้มค่าตัวแปร " + file + " ไม่ได้: " + why, kStartupTitle);
    if (const SettingDef* bad = pathWithControlBytes(values))
        return refuse("ค่า [" + std::string(bad->section) + "] " + bad->key + " ในแฟ้มค่าตัวแปร " +
                      file + " มีอักขระควบคุม จึงใช้เป็นชื่อโฟลเดอร์ไม่ได้ โปรดแก้ไขแฟ้มนี้");

    const Value* factor = values.find("CPRNFAC");
    // A missing or non-numeric CPRNFAC counts as 0. For example, -0.5 becomes 0.5 and then 1
    // below, while 2.5 stays 2.5.
    const double ratio = factor && factor->isNumber() ? std::fabs(factor->num()) : 0.0;
    values.set("NFONTRATIO", Value::number(std::max(1.0, ratio), 0));

    // The && stops at fileExists, so saveini runs only when the file is absent.
    if (!fileExists(file) && !saveini(values, &why))
        prompt.alert("บันทึกแฟ้มค่าตัวแปร " + file + " ไม่ได้: " + why, kStartupTitle);

    workspace.closeAll();
    // CUSER is emptied again after loading, so no user from the file is active before login.
    values.set(users::kUserValue, Value::text(""));

    host.createResources();
    if (host.login()) host.runMainWindow();

    workspace.closeAll();
    setDatabasesHook({});
    values.clear();
    return 0;
}

}  // namespace wb::shell
