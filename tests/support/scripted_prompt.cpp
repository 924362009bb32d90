/*
 * Records each message shown through the Prompt interface in messages_ and each tone in tones_,
 * and answers questions from queued answers, front first. next() is the one path for both question
 * kinds. The destructor checks that the queue was used up.
 */
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

namespace wb::testing {

ScriptedPrompt::~ScriptedPrompt() {
    // Leftover answers mean the test expected more questions than the code asked, and the failure
    // reports how many.
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " queued answer(s) to questions never asked";
}

ScriptedPrompt& ScriptedPrompt::answer(bool yes) {
    answers_.push_back(yes);
    return *this;
}

size_t ScriptedPrompt::count(Kind kind) const {
    size_t n = 0;
    // The comparison is a bool, so each matching message adds 1 and every other one adds 0.
    for (const Message& m : messages_) n += m.kind == kind;
    return n;
}

bool ScriptedPrompt::said(std::string_view fragment) const {
    for (const Message& m : messages_)
        if (m.text.find(fragment) != std::string::npos) return true;
    return false;
}

void ScriptedPrompt::clear() {
    // Dropping the queued answers here also keeps the destructor from failing for them.
    answers_.clear();
    messages_.clear();
    tones_.clear();
}

void ScriptedPrompt::info(const std::string& text, const std::string& title) {
    messages_.push_back({Kind::Info, text, title});
}
void ScriptedPrompt::alert(const std::string& text, const std::string& title) {
    messages_.push_back({Kind::Alert, text, title});
}
void ScriptedPrompt::stop(const std::string& text, const std::string& title) {
    messages_.push_back({Kind::Stop, text, title});
}
bool ScriptedPrompt::yesNo(const std::string& text, const std::string& title) {
    return next(Kind::YesNo, text, title, true);
}
bool ScriptedPrompt::noYes(const std::string& text, const std::string& title) {
    return next(Kind::NoYes, text, title, false);
}
void ScriptedPrompt::tone(int freq, int ticks) {
    tones_.push_back({freq, ticks});
}
void ScriptedPrompt::progress(const std::string& text) {
    messages_.push_back({Kind::Progress, text, ""});
}

bool ScriptedPrompt::next(Kind kind, const std::string& text, const std::string& title,
                          bool fallback) {
    // The question is recorded before an answer is taken, so count() and said() see it even when
    // no answer was queued and the fallback is returned.
    messages_.push_back({kind, text, title});
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << title << ": " << text;
        return fallback;
    }
    bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

}  // namespace wb::testing
