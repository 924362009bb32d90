// View: how a form's logic reaches the controls of its screen.
//
// Controls are named like the values they show, with O for C (OWIN shows CWIN, OBTN_09 is
// a save button); names are case-insensitive. A form calls these after it has changed its
// values; the screen redraws, enables or focuses the control of that name, and ignores a
// name it does not have. close() asks the screen to close its dialog; the screen then
// tells the form that it has closed. Tests use a fake View that records the calls.
// Thread rule: used from the user-interface thread only.
#pragma once

#include <functional>
#include <string>

namespace wb {

class View {
  public:
    virtual ~View() = default;
    // Redisplay the control from its value.
    virtual void refresh(const std::string& name) = 0;
    virtual void enable(const std::string& name, bool on) = 0;
    virtual void focus(const std::string& name) = 0;
    virtual void close() = 0;
};

// A View that shows nothing: what a form is given before its screen exists.
class NoView : public View {
  public:
    void refresh(const std::string&) override {}
    void enable(const std::string&, bool) override {}
    void focus(const std::string&) override {}
    void close() override {}
};

// A View that passes every call on to the View `target` returns (a screen's dialog, made
// after the form), letting `beforeRefresh` bring a control's value up to date first.
class RelayView : public View {
  public:
    RelayView(std::function<View&()> target,
              std::function<void(const std::string&)> beforeRefresh = {})
        : target_(std::move(target)), beforeRefresh_(std::move(beforeRefresh)) {}
    void refresh(const std::string& name) override {
        if (beforeRefresh_) beforeRefresh_(name);
        target_().refresh(name);
    }
    void enable(const std::string& name, bool on) override { target_().enable(name, on); }
    void focus(const std::string& name) override { target_().focus(name); }
    void close() override { target_().close(); }

  private:
    std::function<View&()> target_;
    std::function<void(const std::string&)> beforeRefresh_;
};

}  // namespace wb
