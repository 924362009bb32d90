// Start-up (MAIN): from the command line to the main window and back, in this order:
//
//   1. the error handler is installed (the host's dialog) and the open tables are
//      registered as the error report's "DataBases in use";
//   2. the settings file is the first argument, "./RIGEL.INI" when there is none; it is
//      held in VARFILE, and CUSER, CTRUSTEE are declared empty;
//   3. dates are "dd/mm/yyyy" with two-digit years from 1970 (fixed in base/date);
//   4. the process may hold at least kMinHandles open files;
//   5. every setting is loaded (a missing key is written with its default); a file that
//      cannot be written is reported and start-up goes on with the values read; a file
//      that exists but cannot be read (a folder, a pipe, a device, too large) or a folder
//      setting holding a control byte is reported and start-up ends (exit code 1);
//   6. NFONTRATIO becomes the larger of 1 and the absolute value of CPRNFAC;
//   7. when the settings file still does not exist, every setting is written (SAVEINI);
//   8. every table is closed and CUSER is "";
//   9. the host makes its resources (font, icon) and checks that a Thai font exists;
//  10. the login (PASSWC); when it fails or is cancelled, go to 12;
//  11. the main window runs until it is closed;
//  12. every table is closed and every program-wide value cleared.
// startup() returns the program's exit code (0, or 1 when the settings are refused).
// Thread rule: the user-interface thread, before any other window.
#pragma once

#include <string>
#include <vector>

#include "base/prompt.h"
#include "base/registry.h"
#include "storage/workspace.h"

namespace wb::shell {

inline constexpr const char* kDefaultSettingsFile = "./RIGEL.INI";
inline constexpr int kMinHandles = 100;
inline constexpr const char* kStartupTitle = "  โปรแกรมชั่งรถบรรทุก";

// The platform side of start-up: the desktop program shows windows, tests record calls.
class StartupHost {
  public:
    virtual ~StartupHost() = default;
    virtual void installErrorHandler() = 0;
    // The base font OFONT0 from CFONT0/CWIDTH0/CHEIGHT0, the icon, the cursor; and the
    // Thai font check (a warning in Thai when none is installed).
    virtual void createResources() = 0;
    virtual bool login() = 0;
    virtual void runMainWindow() = 0;
};

// The settings file named by the arguments (argv without the program name).
std::string settingsPathFrom(const std::vector<std::string>& args);

// Raises the soft limit of open files to at least `handles` where the hard limit allows.
// True when the process may now hold that many.
bool allowHandles(int handles);

int startup(const std::vector<std::string>& args, StartupHost& host, Prompt& prompt,
            Registry& values = Registry::global(), Workspace& workspace = Workspace::global());

}  // namespace wb::shell
