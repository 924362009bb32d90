// Reading a scale: how soon a frame is decoded once its last byte reaches the line, and
// what the reader thread and the reading logic cost while an indicator sends 10 frames a
// second. The line is a pseudo-terminal; the port, the ring and the dialog's logic are
// the real ones.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "scale/frame.h"
#include "scale/port_posix.h"
#include "scale/read_weight_form.h"
#include "storage/clock.h"

namespace {

using namespace std::chrono_literals;
using wb::scale::NextTick;

struct Pty {
    int master = -1, slave = -1;
    std::string path;
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master);
        ::unlockpt(master);
        path = ::ptsname(master);
        slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    void send(const std::string& s) const {
        for (size_t done = 0; done < s.size();) {
            ssize_t n = ::write(master, s.data() + done, s.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
};

class Quiet : public wb::Prompt {
  public:
    void info(const std::string&, const std::string&) override {}
    void alert(const std::string&, const std::string&) override {}
    void stop(const std::string&, const std::string&) override {}
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return false; }
};

// A dialog reading the pseudo-terminal; taking a weight does not end it.
struct Reader {
    explicit Reader(const Pty& pty)
        : comm(wb::scale::CommDevices{pty.path, "", "", ""}),
          form(1, wb::scale::ScaleSettings{},
               wb::scale::ScaleServices{comm, clock, prompt, registry, view, view, {}, {}}) {
        next = form.opened();
    }
    wb::scale::PosixComm comm;
    wb::SteadyClock clock;
    Quiet prompt;
    wb::Registry registry;
    wb::NoView view;
    wb::scale::ReadWeightForm form;
    NextTick next;
};

std::string frame(long w) {
    std::string digits = std::to_string(w);
    return std::string(
               "\x02"
               "0A00") +
           std::string(5 - digits.size(), '0') + digits;
}

double threadCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double processCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// From writing the last byte of a frame on the line to the reading decoded, with a tick
// already waiting for the frame's bytes.
void BM_LastByteToReading(benchmark::State& state) {
    Pty pty;
    Reader r(pty);
    if (!r.form.reading()) {
        state.SkipWithError("the port did not open");
        return;
    }
    long w = 1000;
    for (auto _ : state) {
        std::string f = frame(++w % 90000);
        pty.send(f.substr(0, f.size() - 1));
        while (true) {  // the tick takes the frame's first bytes and waits for the rest
            r.comm.waitcomm(r.form.port(), 5ms);
            NextTick t = r.form.rcomm();
            if (t.wait == NextTick::Wait::Bytes && r.comm.waitcomm(r.form.port(), 0ms) == false)
                break;
        }
        long before = r.form.readings();
        auto t0 = std::chrono::steady_clock::now();
        pty.send(f.substr(f.size() - 1));
        while (r.form.readings() == before) {
            r.comm.waitcomm(r.form.port(), 100ms);
            r.form.rcomm();
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["poll_interval_ms"] = 300;
}
BENCHMARK(BM_LastByteToReading)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// The reader thread and the reading logic (300 ms ticks) while an indicator sends 10
// frames a second at 9600 baud, one byte per millisecond. CPU of the whole process minus
// the thread that plays the indicator, over three seconds, as a share of one core.
void BM_CpuAt10FramesASecond(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    for (auto _ : state) {
        Pty pty;
        Reader r(pty);
        if (!r.form.reading()) {
            state.SkipWithError("the port did not open");
            return;
        }
        std::atomic<bool> stop{false};
        std::atomic<double> writerCpu{0};
        std::thread indicator([&] {
            double cpu0 = threadCpu();
            auto next = std::chrono::steady_clock::now();
            for (long w = 0; !stop; ++w) {
                std::string f = frame(12340 + (w / 30) % 3);
                if (paced) {
                    for (char c : f) {
                        pty.send(std::string(1, c));
                        std::this_thread::sleep_for(1ms);
                    }
                } else {
                    pty.send(f);
                }
                next += 100ms;
                std::this_thread::sleep_until(next);
            }
            writerCpu = threadCpu() - cpu0;
        });
        double cpu0 = processCpu();
        auto t0 = std::chrono::steady_clock::now();
        long readings0 = r.form.readings();
        while (std::chrono::steady_clock::now() - t0 < 3s)
            r.next = wb::scale::waitAndTick(r.form, r.comm, r.clock, r.next);
        stop = true;
        indicator.join();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double cpu = processCpu() - cpu0 - writerCpu;
        state.SetIterationTime(wall);
        state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
        state.counters["readings"] = static_cast<double>(r.form.readings() - readings0);
    }
}
BENCHMARK(BM_CpuAt10FramesASecond)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("paced")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Frame assembly and decoding alone, over a stream of frames with noise between them.
void BM_AssembleAndDecode(benchmark::State& state) {
    wb::scale::FrameLayout layout;
    std::string stream;
    for (int i = 0; i < 100; ++i) stream += "\r\n\x01" + frame(12340 + i);
    for (auto _ : state) {
        wb::scale::FrameAssembler a(layout);
        double sum = 0;
        for (size_t pos = 0; pos < stream.size();) {
            bool complete = false;
            pos += a.feed(stream.data() + pos, stream.size() - pos, &complete);
            double w;
            if (complete && wb::scale::readFrame(a.frame(), layout, &w)) sum += w;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_AssembleAndDecode);

}  // namespace
