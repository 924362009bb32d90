// From process start to the login dialog shown: the desktop program is started offscreen on
// a new installation (made by wbctl init) and ends itself as soon as its login dialog shows
// (WB_EXIT_AT_LOGIN). The time is the whole process: exec, libraries, Qt, fonts, settings,
// the dialog and its picture. Target: at most 0.5 s.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The benchmark binary sits in the build folder's bench/, the programs in the build folder.
fs::path buildFolder() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

void BM_StartToLoginShown(benchmark::State& state) {
    const fs::path build = buildFolder();
    const fs::path dir =
        fs::temp_directory_path() / ("wb_startup_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string init = (build / "wbctl").string() + " init " + dir.string() +
                             " --admin ADMIN --password 1234 >/dev/null";
    if (std::system(init.c_str()) != 0) {
        state.SkipWithError("wbctl init failed");
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("WB_EXIT_AT_LOGIN", "1", 1);
    if (!::getenv("XDG_RUNTIME_DIR")) ::setenv("XDG_RUNTIME_DIR", "/tmp", 1);
    const std::string program = (build / "weighbridge").string();
    const std::string ini = (dir / "RIGEL.INI").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(ini.c_str()),
                        nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start weighbridge");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("weighbridge did not reach its login dialog");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToLoginShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
