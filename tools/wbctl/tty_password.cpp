/*
 * Reads one line from the controlling terminal with echo off, and restores the terminal's settings
 * on return or when a termination signal arrives mid-read. readTtyPassword copies the saved
 * settings and descriptor into globals that the handler reads, and keeps a SignalGuard alive only
 * while reading. It clears gFd before the guard's scope ends, so a late signal does not restore
 * the settings a second time.
 */
#include "tty_password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace wbctl {

namespace {

constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// What the handler needs: only async-signal-safe use.
int gFd = -1;
struct termios gSaved;

void restoreAndDie(int sig) {
    if (gFd >= 0) {
        ::tcsetattr(gFd, TCSANOW, &gSaved);
        const char nl = '\n';
        (void)!::write(gFd, &nl, 1);
    }
    // The handler was reset to the default on entry: the signal ends the program as usual
    // once this returns.
    ::raise(sig);
}

class SignalGuard {
  public:
    SignalGuard() {
        struct sigaction sa {};
        sa.sa_handler = restoreAndDie;
        // The signal that fires goes back to its default action, so restoreAndDie runs once for
        // it.
        sa.sa_flags = SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &old_[i]);
    }
    ~SignalGuard() {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &old_[i], nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

  private:
    struct sigaction old_[std::size(kSignals)];
};

}  // namespace

std::optional<std::string> readTtyPassword(const std::string& prompt) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct termios saved;
    if (::tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<std::string> line;
    {
        // Filled before the guard installs the handler, so any signal after that point finds
        // settings to restore.
        gSaved = saved;
        gFd = fd;
        SignalGuard guard;
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        quiet.c_lflag |= ICANON;
        // Echo goes off before the prompt shows, so nothing typed after it is echoed.
        if (::tcsetattr(fd, TCSAFLUSH, &quiet) == 0 &&
            ::write(fd, prompt.data(), prompt.size()) >= 0) {
            std::string typed;
            char c;
            ssize_t n;
            // Reads byte by byte and retries after EINTR; end of file or an error leaves line
            // empty, so nullopt is returned. Carriage returns are dropped, so "ab\r\n" yields
            // "ab".
            while ((n = ::read(fd, &c, 1)) == 1 || (n < 0 && errno == EINTR)) {
                if (n < 0) continue;
                if (c == '\n') {
                    line = typed;
                    break;
                }
                if (c != '\r') typed += c;
            }
            ::tcsetattr(fd, TCSANOW, &saved);
            (void)!::write(fd, "\n", 1);
        }
        gFd = -1;
    }
    ::close(fd);
    return line;
}

}  // namespace wbctl
