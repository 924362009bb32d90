// A screen test on a real installation: `wbctl init --demo` in a temporary folder, its settings
// loaded into the program-wide values as the desktop program loads them, sounds off, logged in
// as ADMIN with every right at level 6 (SetLevel changes it). Everything is removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/registry.h"
#include "shell/settings.h"
#include "storage/workspace.h"
#include "users/rights.h"

namespace wb::guitest {

class DemoInstallTest : public ::testing::Test {
  protected:
    // `tag` names the temporary folder ("wb_" + tag + "_gui_" + pid).
    explicit DemoInstallTest(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("wb_" + tag_ + "_gui_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        const std::string cmd = std::string(WBCTL_PATH) + " init " + dir_.string() +
                                " --admin Admin --password 1234 --demo >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        Registry& g = Registry::global();
        g.clear();
        ASSERT_TRUE(shell::loadSettings(g, (dir_ / "RIGEL.INI").string()));
        g.set("CSYSSOUND", Value::text("N"));
        users::declareUserValues();
        g.set(users::kUserValue, Value::text("ADMIN"));
        SetLevel(6);
    }
    void TearDown() override {
        Workspace::global().closeAll();
        Registry::global().clear();
        std::filesystem::remove_all(dir_);
    }
    // Every right at `level`.
    static void SetLevel(int level) {
        Registry::global().set(users::kRightsValue,
                               Value::text(std::string(42, static_cast<char>('0' + level))));
    }

    std::filesystem::path dir_;

  private:
    std::string tag_;
};

}  // namespace wb::guitest
