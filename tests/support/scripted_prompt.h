// ScriptedPrompt: a Prompt for tests. It records every message and tone, and answers yes/no
// questions from a queue the test fills beforehand.
//
// A question with no queued answer fails the test (ADD_FAILURE) and gets the box's default
// button (Yes for yesNo, No for noYes). Answers still queued when the prompt is destroyed
// fail the test too: a question the test expected was never asked.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/prompt.h"

namespace wb::testing {

class ScriptedPrompt : public Prompt {
  public:
    enum class Kind { Info, Alert, Stop, YesNo, NoYes, Progress };
    struct Message {
        Kind kind;
        std::string text;
        std::string title;
    };
    struct Tone {
        int freq;
        int ticks;
    };

    ~ScriptedPrompt() override;

    // Queues the answer to the next question (true = Yes).
    ScriptedPrompt& answer(bool yes);
    size_t pendingAnswers() const { return answers_.size(); }

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<Tone>& tones() const { return tones_; }
    // How many messages of a kind were shown.
    size_t count(Kind kind) const;
    // True when some message's text contains the fragment.
    bool said(std::string_view fragment) const;
    void clear();

    void info(const std::string& text, const std::string& title) override;
    void alert(const std::string& text, const std::string& title) override;
    void stop(const std::string& text, const std::string& title) override;
    bool yesNo(const std::string& text, const std::string& title) override;
    bool noYes(const std::string& text, const std::string& title) override;
    void tone(int freq, int ticks) override;
    void progress(const std::string& text) override;

  private:
    bool next(Kind kind, const std::string& text, const std::string& title, bool fallback);

    std::deque<bool> answers_;
    std::vector<Message> messages_;
    std::vector<Tone> tones_;
};

}  // namespace wb::testing
