// ScalesimProcess: a running scalesim (the indicator simulator) driven through its standard
// input, for tests over real pseudo-terminals. The first line scalesim prints is the
// pseudo-terminal it sends on: path(). The destructor says "quit" and reaps the process,
// killing it if it does not go. scalesim is built next to wbctl (WBCTL_PATH).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace wb::testing {

inline std::string scalesimPath() {
    std::string w = WBCTL_PATH;
    return w.substr(0, w.rfind('/') + 1) + "scalesim";
}

class ScalesimProcess {
  public:
    explicit ScalesimProcess(std::vector<std::string> args) {
        std::string exe = scalesimPath();
        if (::access(exe.c_str(), X_OK) != 0) {
            ADD_FAILURE() << exe << " is missing: build the scalesim target";
            return;
        }
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            std::vector<char*> argv{exe.data()};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        pollfd p{out[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 5000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') path_ += c;
        ::close(out[0]);
        EXPECT_FALSE(path_.empty()) << "scalesim told no device";
    }
    ~ScalesimProcess() {
        if (pid_ <= 0) return;
        say("quit");
        ::close(stdin_);
        int status = 0;
        for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            ::poll(nullptr, 0, 10);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            ADD_FAILURE() << "scalesim did not quit";
        }
    }
    ScalesimProcess(const ScalesimProcess&) = delete;
    ScalesimProcess& operator=(const ScalesimProcess&) = delete;

    void say(const std::string& command) {
        std::string line = command + "\n";
        EXPECT_EQ(::write(stdin_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    const std::string& path() const { return path_; }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    std::string path_;
};

}  // namespace wb::testing
