// ShellPrompt: the desktop program's Prompt. Message boxes as ui::QtPrompt shows them, and
// the numbered sounds of the program (TSOUND, in the background) that forms ask for.
#pragma once

#include "ui/message_box.h"

namespace wb::shell {

class ShellPrompt : public ui::QtPrompt {
  public:
    void sound(int number) override;
};

}  // namespace wb::shell
