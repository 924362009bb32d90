// PromptErrorUi: the error handler's questions asked through a Prompt, for programs with no
// error dialog of their own (the command-line companion, start-up before the main window).
//
// ask() shows the error message and asks, in turn, whether to retry (when the error allows
// it) and whether to go on without the failed step (when a default is allowed); when the
// person declines all of them, or none is allowed, a stop box says the program closes and
// the answer is Quit. stop() is the Prompt's stop box. Every box carries kErrorTitle.
#pragma once

#include "base/prompt.h"
#include "shell/errorsys.h"

namespace wb::shell {

// The title of the error handler's boxes and dialog.
extern const char* const kErrorTitle;

class PromptErrorUi : public ErrorUi {
  public:
    explicit PromptErrorUi(Prompt& prompt) : prompt_(prompt) {}
    ErrorChoice ask(const ErrorInfo& error, const std::vector<std::string>& stack) override;
    void stop(const std::string& text) override;

  private:
    Prompt& prompt_;
};

}  // namespace wb::shell
