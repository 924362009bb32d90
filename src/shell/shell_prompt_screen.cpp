/*
 * Plays a program sound by passing its number on to tsound.
 */
#include "shell/shell_prompt_screen.h"

#include "shell/nsound.h"

namespace wb::shell {

void ShellPrompt::sound(int number) {
    tsound(number);
}

}  // namespace wb::shell
