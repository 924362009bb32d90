// View: how a form's logic reaches the controls of its screen.
//
// Controls are named like the values they show, with O for C (OWIN shows CWIN, OBTN_09 is
// a save button); names are case-insensitive. A form calls these after it has changed its
// values; the screen redraws, enables or focuses the control of that name, and ignores a
// name it does not have. close() asks the screen to close its dialog; the screen then
// tells the form that it has closed. Tests use a fake View that records the calls.
// Thread rule: used from the user-interface thread only.
#pragma once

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

}  // namespace wb
