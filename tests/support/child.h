// Child processes for the multi-station and full-disk tests: run a function in a fork, wait for
// it, and make this process's file writes fail past a size as on a full disk.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace wb::testing {

// Runs f in a child process; the child exits 0 when f returned normally, 1 when it threw (the
// message on stderr), or with the code f passed to _exit.
template <class F>
pid_t spawn(F f) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(120);  // a stuck child must not hang the suite
        int rc = 0;
        try {
            f();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child %d: %s\n", ::getpid(), e.what());
            rc = 1;
        }
        std::fflush(nullptr);
        ::_exit(rc);
    }
    return pid;
}

// Waits for the child: its exit code, or 128 + the signal that ended it.
inline int reap(pid_t pid) {
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Writes that would make a file larger than bytes fail with EFBIG from now on, as on a full
// disk (SIGXFSZ ignored); a negative size lifts the limit again. For a child process only.
inline void limitFileSize(long long bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = bytes < 0 ? lim.rlim_max : static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

}  // namespace wb::testing
