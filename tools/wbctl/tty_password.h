// readTtyPassword(prompt): asks for a password on the controlling terminal (/dev/tty, not
// standard input, so that a password never has to come from a pipe or the command line).
// Echo is off while the line is typed; the line is returned without its end. nullopt when
// there is no terminal to ask on or nothing could be read.
//
// The terminal's settings are put back before it returns, and also when a signal ends the
// program while it waits (Ctrl-C, Ctrl-\, hang-up, termination): the handler restores them
// and the signal then takes its default course. The previous handlers are back on return.
// Thread rule: main thread only, one call at a time.
#pragma once

#include <optional>
#include <string>

namespace wbctl {

std::optional<std::string> readTtyPassword(const std::string& prompt);

}  // namespace wbctl
