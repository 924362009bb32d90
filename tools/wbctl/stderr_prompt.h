// StderrPrompt: the Prompt of wbctl. Messages go to stderr as "title: text" (the title's
// leading blanks dropped); questions take their default button.
#pragma once

#include <cstdio>
#include <string>

#include "base/prompt.h"

namespace wbctl {

class StderrPrompt : public wb::Prompt {
  public:
    void info(const std::string& text, const std::string& title) override { say(text, title); }
    void alert(const std::string& text, const std::string& title) override { say(text, title); }
    void stop(const std::string& text, const std::string& title) override { say(text, title); }
    bool yesNo(const std::string& text, const std::string& title) override {
        say(text, title);
        return true;
    }
    bool noYes(const std::string& text, const std::string& title) override {
        say(text, title);
        return false;
    }

  private:
    static void say(const std::string& text, const std::string& title) {
        size_t b = title.find_first_not_of(' ');
        std::fprintf(stderr, "%s: %s\n", b == std::string::npos ? "" : title.c_str() + b,
                     text.c_str());
    }
};

}  // namespace wbctl
