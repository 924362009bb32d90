// Message boxes: the desktop program's Prompt, MSGRUN and MSGDATE.
//
// QtPrompt shows modal boxes over the active window with the title as given (leading
// blanks kept) and Thai button captions: info, alert and stop with one OK button, yesNo
// with Yes as the default button and noYes with No as the default (Esc or the close box
// answer No in both). tone() goes to the program's Sound. progress(text) shows a small
// window with the text while a long job runs, changes its text on each call, and closes it
// on "". Texts are UTF-8.
//
// msgRun() shows a small window with a text while an action runs on the user-interface
// thread; the action gets the window and may change the text as it goes (each change is
// painted at once). msgDate() shows a calendar starting on a day (today for the empty
// date) and returns the chosen day, or the starting day when the person cancels.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/prompt.h"

class QLabel;

namespace wb::ui {

class MsgRun : public QDialog {
    Q_OBJECT
  public:
    MsgRun(const std::string& text, const std::string& title, QWidget* parent = nullptr);
    // Shows a new text and paints it at once.
    void setText(const std::string& text);
    std::string text() const;

  private:
    QLabel* label_;
};

class QtPrompt : public Prompt {
  public:
    QtPrompt();
    ~QtPrompt() override;
    void info(const std::string& text, const std::string& title) override;
    void alert(const std::string& text, const std::string& title) override;
    void stop(const std::string& text, const std::string& title) override;
    bool yesNo(const std::string& text, const std::string& title) override;
    bool noYes(const std::string& text, const std::string& title) override;
    void tone(int freq, int ticks) override;
    void progress(const std::string& text) override;

  private:
    std::unique_ptr<MsgRun> progress_;
};

// MSGRUN(text, title, action).
void msgRun(const std::string& text, const std::string& title,
            const std::function<void(MsgRun&)>& action, QWidget* parent = nullptr);
// MSGDATE(date): day numbers as in base/date.h.
int32_t msgDate(int32_t start, QWidget* parent = nullptr);

}  // namespace wb::ui
