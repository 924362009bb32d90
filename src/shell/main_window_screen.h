// MainWindowScreen: the program's main window over MainWindowForm. A frame titled with the
// company name (CHLINE), the full menu and the tool bar (message-bar texts while pointed
// at), the main picture with its hot-spots (MAPSEL) and nothing written over it (a
// drawn weight or date would be read as live), the credit line under it, and a message bar with its
// resting text, the keyboard state, the date and a clock. Closing it, however asked, goes through
// the exit dialog (FINISH).
//
// Screens of the other parts plug in by routine name through form().registerScreen();
// commands without a screen say that their part is not available yet.
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "base/prompt.h"
#include "shell/main_window.h"

class QAction;
class QLabel;
class QTimer;

namespace wb::ui {
class ImageBox;
}

namespace wb::shell {

class MainWindowScreen : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindowScreen(Prompt& prompt, const QFont* font = nullptr);
    ~MainWindowScreen() override;

    MainWindowForm& form() { return form_; }
    // The menu command of a path ("1.1"), the tool-bar button of a picture; nullptr if none.
    QAction* menuAction(const std::string& path) const;
    QAction* toolAction(const std::string& picture) const;
    ui::ImageBox* picture() const { return picture_; }
    QLabel* credit() const { return credit_; }
    QLabel* restingLabel() const { return resting_; }
    QLabel* clockLabel() const { return clock_; }

    // FINISH as a dialog; `answer` (tests) decides in place of the person when set.
    bool finish();
    void setFinishAnswer(std::function<bool()> answer) { finishAnswer_ = std::move(answer); }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void buildMenu();
    void buildToolBar();
    void buildPicture();
    void buildMessageBar();
    void placePicture();
    void tick();
    void printSetup();
    QString pictureFile(const std::string& name) const;

    Prompt& prompt_;
    MainWindowForm form_;
    QFont font_;
    ui::ImageBox* picture_ = nullptr;
    QLabel *credit_ = nullptr, *resting_ = nullptr, *clock_ = nullptr, *date_ = nullptr,
           *keys_ = nullptr;
    QTimer* timer_ = nullptr;
    std::map<std::string, QAction*> menuActions_, toolActions_;
    bool started_ = false;
    bool closing_ = false;
    std::function<bool()> finishAnswer_;
};

}  // namespace wb::shell
