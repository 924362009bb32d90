// A fixture for the settings: a fresh folder holding RIGEL.INI, a registry naming it in
// VARFILE, a recording View and a Prompt that also records the sounds it is asked for.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/view.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"

namespace wb::testing {

using RecordingView = wb::testing::FakeView;

// Records each requested sound number in call order, so a test can compare the whole sequence,
// such as {7} after the settings dialog opens.
class SoundPrompt : public ScriptedPrompt {
  public:
    void sound(int number) override { sounds.push_back(number); }
    std::vector<int> sounds;
};

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the process id and the running test's name, so parallel processes
        // and different tests never share a folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("wb_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything left by an earlier run of the same test, so each test starts with no
        // RIGEL.INI on disk.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // VARFILE must name the file before any test loads or saves settings through the registry.
        values.set("VARFILE", Value::text(Ini()));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Dir() const { return dir_.string(); }
    std::string Ini() const { return (dir_ / "RIGEL.INI").string(); }
    void WriteIni(const std::string& bytes) const {
        std::ofstream(Ini(), std::ios::binary) << bytes;
    }
    std::string ReadIni() const {
        std::ifstream in(Ini(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Mode 0444 makes the file read-only so that writes fail, and 0644 makes it writable again.
    void ReadOnly(bool on) const { ::chmod(Ini().c_str(), on ? 0444 : 0644); }
    std::string Text(const char* name) const { return values.get(name).str(); }

    Registry values;
    std::filesystem::path dir_;
};

}  // namespace wb::testing
