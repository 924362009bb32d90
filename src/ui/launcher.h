// Starting other programs: the calculator and the text editor (WINEXEC).
//
// winExec() takes a command line as the screens give it. Its program "Calc" or "NotePad"
// (letter case ignored, with or without ".exe") stands for the calculator or the text
// editor; the arguments after it are kept ("Notepad.exe error.log" opens that file). The
// command that runs is, in this order: the one in Programs (the installer's setting), the
// environment variable WB_CALCULATOR or WB_EDITOR, or the first of the usual Debian
// programs found on the PATH. Any other command line runs as given. The program is started
// detached, without waiting. When it cannot be found or started the person is told in Thai
// through the Prompt and false is returned.
#pragma once

#include <string>
#include <vector>

#include "base/prompt.h"

namespace wb::ui {

struct Programs {
    std::string calculator{};  // command lines (UTF-8); empty: the default
    std::string editor{};
};

bool winExec(const std::string& command, const Programs& programs, Prompt& prompt);

// The command line that winExec would run for a command (empty program when none exists),
// split into program and arguments. For tests and the settings dialog.
std::vector<std::string> resolveCommand(const std::string& command, const Programs& programs);

}  // namespace wb::ui
