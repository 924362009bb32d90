// ErrorScreen: the error handler's dialog on the desktop. The message line at the top, the
// label "&Stack List" over the list of calls (the first one selected), and the buttons
// "&Quit" (the default when retry and default are both allowed or both not), "&Retry" and
// "&Default" when the error allows them, and "See Error.log file", which opens the report in
// the text editor and leaves the dialog open. Closing the dialog is Quit.
// Thread rule: the user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "base/prompt.h"
#include "shell/errorsys.h"

class QDialog;

namespace wb::shell {

class ErrorScreen : public ErrorUi {
  public:
    explicit ErrorScreen(Prompt& prompt) : prompt_(prompt) {}
    ErrorChoice ask(const ErrorInfo& error, const std::vector<std::string>& stack) override;
    void stop(const std::string& text) override;

    // Runs on the dialog once it shows, before the person answers (tests press buttons).
    void setOnShow(std::function<void(QDialog&)> f) { onShow_ = std::move(f); }

  private:
    Prompt& prompt_;
    std::function<void(QDialog&)> onShow_;
};

}  // namespace wb::shell
