// MainWindowForm: what the main window does with a menu command, a tool-bar button or a
// click on its picture, and FinishForm: the exit confirmation (FINISH).
//
// run(entry) first makes the entry point's rights check (users::enter: AUTHCHK for a
// guarded one, whose refusal is shown there), then starts its routine:
//   - EXIT asks the window to close (the window then asks FINISH);
//   - CALC and NOTEPAD start the calculator / text editor through the actions;
//   - PRINTSETUP opens the printer set-up dialog through the actions;
//   - any other routine runs the screen registered under its name with the level (the
//     user's level at the guarding position when the entry passes one, else 0) and the
//     entry's argument. A routine no screen is registered for shows kNotReady, titled with
//     the command's caption, and opens nothing.
// opened() is called once the window shows (sound 2).
//
// FinishForm: opened() plays sound 8; ok() plays sound 9 to its end and answers true (the
// window closes); cancel() and the close box answer false.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/sound.h"
#include "users/entry_points.h"

namespace wb::shell {

struct MainWindowActions {
    std::function<void()> close;
    std::function<void()> printSetup;
    std::function<void(const std::string& command)> exec;  // "Calc", "NotePad"
};

// A screen started from the main window: the rights level and the entry's argument.
using ScreenRoutine = std::function<void(int level, int argument)>;

class MainWindowForm {
  public:
    enum class Result { Refused, Started, NotReady, Nothing };

    MainWindowForm(Prompt& prompt, MainWindowActions actions, Registry& values = Registry::global(),
                   Sound& player = sound());

    // Registers (or replaces) the screen of a routine name ("TRPROC1", "VARSET", ...).
    void registerScreen(std::string routine, ScreenRoutine screen);
    bool hasScreen(std::string_view routine) const;

    void opened();
    Result run(const users::EntryPoint& entry);
    // MAPSEL: a click at row, column of the main picture; Nothing outside the hot-spots.
    Result mapsel(int row, int column);

    // The title of the not-ready message for an entry: its menu caption with two blanks
    // before it.
    static std::string titleFor(const users::EntryPoint& entry);

  private:
    Prompt& prompt_;
    MainWindowActions actions_;
    Registry& values_;
    Sound& player_;
    std::map<std::string, ScreenRoutine, std::less<>> screens_;
};

class FinishForm {
  public:
    static constexpr int kWidth = 270, kHeight = 230;
    static constexpr const char* kTitle = "  ออกจากโปรแกรม";
    static constexpr const char* kQuestion = "คุณต้องการออกจากโปรแกรม";
    static constexpr const char* kOk = "&ตกลง";
    static constexpr const char* kCancel = "&ยกเลิก";

    explicit FinishForm(const Registry& values = Registry::global(), Sound& player = sound())
        : values_(values), player_(player) {}
    // The goodbye picture library/goodbye.bmp of CDRV1; "" when there is none.
    std::string picture() const;
    void opened();
    bool ok();
    bool cancel() { return false; }

  private:
    const Registry& values_;
    Sound& player_;
};

}  // namespace wb::shell
