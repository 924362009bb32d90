// RunCommand: runs a shell command line for the tests that drive our programs (wbctl, the
// Python DBF readers) and gives its exit code and what it wrote on standard output.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace wb::testing {

struct CommandResult {
    int code = -1;  // the exit code; 128 + the signal for a command killed by one
    std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace wb::testing
