/*
 * Reports a program error through a Prompt, offering retry first, then carry-on, each only when
 * the error allows it, and otherwise a closing stop box.
 */
#include "shell/prompt_error_ui.h"

namespace wb::shell {

const char* const kErrorTitle = "  ข้อผิดพลาดของโปรแกรม";

ErrorChoice PromptErrorUi::ask(const ErrorInfo& error, const std::vector<std::string>& stack) {
    std::string text = errormessage(error);
    // Only the stack's first line is shown.
    if (!stack.empty()) text += "\n" + stack.front();
    text += "\nรายละเอียดอยู่ในแฟ้ม Error.log";
    if (error.canRetry && prompt_.yesNo(text + "\n\nลองทำใหม่อีกครั้งหรือไม่", kErrorTitle))
        return ErrorChoice::Retry;
    if (error.canDefault && prompt_.noYes(text + "\n\nข้ามขั้นตอนนี้แล้วทำงานต่อหรือไม่", kErrorTitle))
        return ErrorChoice::Default;
    prompt_.stop(text + "\n\nโปรแกรมจะปิดลง", kErrorTitle);
    return ErrorChoice::Quit;
}

void PromptErrorUi::stop(const std::string& text) {
    prompt_.stop(text, kErrorTitle);
}

}  // namespace wb::shell
