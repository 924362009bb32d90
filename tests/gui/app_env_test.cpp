// The one QApplication of the gui tests, made before the first test and offscreen unless
// the caller chose a platform.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <memory>
#include <string>

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!getenv("XDG_RUNTIME_DIR")) {
            char tmpl[] = "/tmp/wb_gui_rt_XXXXXX";
            if (mkdtemp(tmpl)) setenv("XDG_RUNTIME_DIR", tmpl, 1);
        }
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "test_gui";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
