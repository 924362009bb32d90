// Prompt: how logic speaks to the person at the screen.
//
// Routines report their own failures through a Prompt, in Thai, with a title naming the
// section of the program, and return false. The desktop program implements it with message
// boxes; tests use a scripted Prompt that records messages and answers from a queue; wbctl
// prints to stderr and answers questions with the default button.
// Texts are UTF-8.
#pragma once

#include <string>

namespace wb {

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void info(const std::string& text, const std::string& title) = 0;
    virtual void alert(const std::string& text, const std::string& title) = 0;
    virtual void stop(const std::string& text, const std::string& title) = 0;
    // Question with Yes as the default button; true for Yes.
    virtual bool yesNo(const std::string& text, const std::string& title) = 0;
    // Question with No as the default button; true for Yes.
    virtual bool noYes(const std::string& text, const std::string& title) = 0;
    // A tone of a frequency (Hz) for a number of ticks (1/18.2 s).
    virtual void tone(int /*freq*/, int /*ticks*/) {}
    // One of the system's numbered sounds (TSOUND), in the background; silent by default.
    virtual void sound(int /*number*/) {}
    // A small window that shows a text while a long job runs; "" closes it.
    virtual void progress(const std::string& /*text*/) {}
};

}  // namespace wb
