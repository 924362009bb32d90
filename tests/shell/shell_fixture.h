// A fixture for the error handler: a recording ErrorUi, an exit hook that throws instead of
// ending the test program, and a fresh folder for Error.log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/error_report.h"
#include "shell/errorsys.h"

namespace wb::testing {

// What the exit hook throws in tests.
struct Exited {
    int code;
};

class RecordingUi : public shell::ErrorUi {
  public:
    shell::ErrorChoice answer = shell::ErrorChoice::Quit;
    std::function<void()> whileAsking;  // runs while the dialog is "open"
    int asks = 0;
    ErrorInfo asked;
    std::vector<std::string> stack;
    std::vector<std::string> stops;

    shell::ErrorChoice ask(const ErrorInfo& error, const std::vector<std::string>& s) override {
        ++asks;
        asked = error;
        stack = s;
        if (whileAsking) whileAsking();
        return answer;
    }
    void stop(const std::string& text) override { stops.push_back(text); }
};

class ErrorHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("wb_errors_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        shell::setErrorLogFolder(dir_.string());
        shell::setErrorUi(&ui);
        shell::setExitHook([](int code) { throw Exited{code}; });
        shell::setMainWindowRunning(true);
        shell::setDatabasesHook({});
        shell::clearNetErr();
    }
    void TearDown() override {
        shell::setErrorUi(nullptr);
        shell::setExitHook({});
        shell::setErrorLogFolder("");
        shell::setMainWindowRunning(false);
        shell::setDatabasesHook({});
        shell::clearNetErr();
        std::filesystem::remove_all(dir_);
    }

    // The exit code the call ended the program with, or -1 when it returned.
    static int exitCodeOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const Exited& e) {
            return e.code;
        }
        return -1;
    }

    std::filesystem::path logPath() const { return dir_ / "Error.log"; }
    std::string readLog() const {
        std::ifstream in(logPath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    RecordingUi ui;
    std::filesystem::path dir_;
};

}  // namespace wb::testing
