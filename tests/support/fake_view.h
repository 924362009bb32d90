// FakeView: the View of a form under test. It records what the form refreshed, enabled
// and focused, and how often it asked to close; onRefresh, when set, sees each refresh.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/view.h"

namespace wb::testing {

class FakeView : public View {
  public:
    void refresh(const std::string& name) override {
        refreshed.push_back(name);
        if (onRefresh) onRefresh(name);
    }
    void enable(const std::string& name, bool on) override { enabled[name] = on; }
    void focus(const std::string& name) override { focused.push_back(name); }
    void close() override { ++closes; }

    std::vector<std::string> refreshed, focused;
    std::map<std::string, bool> enabled;
    int closes = 0;
    std::function<void(const std::string&)> onRefresh;
};

}  // namespace wb::testing
