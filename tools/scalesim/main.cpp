// scalesim: a weighing indicator on a pseudo-terminal, for demos and tests.
//
// It opens a pseudo-terminal, prints the path of its device on the first line of standard
// output (and with --link places a symbolic link to it), and sends frames continuously at
// a chosen rate, paced at the line speed of the port string (or --baud; 0 = no pacing),
// until told to quit (the command "quit", SIGINT or SIGTERM; the end of
// standard input does not stop it). Commands come from a script file first, then from
// standard input, one per line:
//
//   weight W            show W at once                 ramp W SECONDS   move to W linearly
//   wobble A [SECONDS]  swing up to A around the weight (wobble 0 stops)
//   negative [W]        show -W (default: the weight turned negative)
//   tare W              tare of the Toledo layout (non-zero: a net weight)
//   silent [SECONDS]    send nothing (until "resume" without SECONDS)
//   resume              send frames again (also ends noise)
//   garbage N           send N random bytes now (N up to 1 MiB)
//   noise on|off        random bytes for frames
//   raw HEX...          send these bytes now (hex pairs)
//   rate HZ             frames per second              layout settings|toledo
//   wait SECONDS        (scripts) let frames run before the next command
//   quit
// Random bytes never hold the start character, so they never make a frame. Lines starting
// with '#' are comments. A bad command is reported on standard error and skipped.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/inifile.h"
#include "indicator.h"
#include "scale/scale_settings.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: scalesim [--layout settings|toledo] [--port PORTSTRING] [--statbit N]\n"
                 "                [--sign bit|field] [--settings FILE [--scale N]] [--rate HZ]\n"
                 "                [--baud B] [--weight W] [--tare W] [--link PATH]\n"
                 "                [--script FILE] [--print-frame]\n");
    return 2;
}

// More random bytes than this at once is no test of anything: a line at 115200 baud
// carries about 11 kB a second.
constexpr double kMaxGarbage = 1 << 20;

bool number(const std::string& s, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && errno == 0 && std::abs(out) < 1e12;
}

std::string hexOf(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X", c);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

class Simulator {
  public:
    // `baud` paces the bytes as a serial line of that speed would (10 bits a character);
    // 0 sends each frame at once.
    Simulator(scalesim::Indicator indicator, double rate, double baud, int master)
        : ind_(std::move(indicator)), rate_(rate), bytesPerSecond_(baud / 10), master_(master) {}

    double now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    // Runs one command line; false when the simulator should quit.
    bool command(const std::string& line, bool fromScript) {
        std::istringstream in(line);
        std::string verb;
        if (!(in >> verb) || verb[0] == '#') return true;
        std::vector<double> args;
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        auto need = [&](size_t lo, size_t hi) {
            if (words.size() < lo || words.size() > hi) return false;
            for (const std::string& w : words) {
                double v;
                if (!number(w, v)) return false;
                args.push_back(v);
            }
            return true;
        };
        double t = now();
        bool ok = true;
        if (verb == "quit") {
            return false;
        } else if (verb == "weight" && (ok = need(1, 1))) {
            ind_.setWeight(t, std::lround(args[0]));
        } else if (verb == "ramp" && (ok = need(2, 2))) {
            ind_.ramp(t, std::lround(args[0]), args[1]);
        } else if (verb == "wobble" && (ok = need(1, 2))) {
            ind_.wobble(t, std::lround(args[0]), args.size() > 1 ? args[1] : 0);
        } else if (verb == "negative" && (ok = need(0, 1))) {
            long w = args.empty() ? ind_.weightAt(t) : std::lround(args[0]);
            ind_.setWeight(t, -std::labs(w));
        } else if (verb == "tare" && (ok = need(1, 1))) {
            ind_.setTare(std::lround(args[0]));
        } else if (verb == "silent" && (ok = need(0, 1))) {
            silentUntil_ = args.empty() ? std::numeric_limits<double>::infinity() : t + args[0];
        } else if (verb == "resume" && (ok = need(0, 0))) {
            silentUntil_ = 0;
            noise_ = false;
        } else if (verb == "garbage" &&
                   (ok = need(1, 1) && args[0] >= 0 && args[0] <= kMaxGarbage)) {
            send(ind_.garbage(static_cast<size_t>(args[0])));
        } else if (verb == "noise" &&
                   (ok = words.size() == 1 && (words[0] == "on" || words[0] == "off"))) {
            noise_ = words[0] == "on";
        } else if (verb == "raw") {
            std::string bytes;
            for (const std::string& w : words) {
                char* end = nullptr;
                long b = std::strtol(w.c_str(), &end, 16);
                ok = ok && w.size() == 2 && *end == '\0' && b >= 0;
                bytes += static_cast<char>(b);
            }
            if (ok) send(bytes);
        } else if (verb == "rate" && (ok = need(1, 1) && args[0] > 0 && args[0] <= 1000)) {
            rate_ = args[0];
        } else if (verb == "layout" &&
                   (ok = words.size() == 1 && (words[0] == "settings" || words[0] == "toledo"))) {
            scalesim::FrameScheme s = ind_.scheme();
            s.kind = words[0] == "toledo" ? scalesim::FrameScheme::Kind::Toledo
                                          : scalesim::FrameScheme::Kind::Settings;
            ind_.setScheme(s);
        } else if (verb == "wait" && (ok = fromScript && need(1, 1))) {
            scriptWait_ = t + args[0];
        } else if (ok) {
            ok = false;
        }
        if (!ok) std::fprintf(stderr, "scalesim: cannot do: %s\n", line.c_str());
        return true;
    }

    // Queues the frame that is due, if any, and lets out the bytes the line has sent by
    // now; returns seconds until there is more to do.
    double tick() {
        double t = now();
        if (t >= nextFrame_) {
            if (t >= silentUntil_) {
                std::string f = ind_.frame(t);
                send(noise_ ? ind_.garbage(f.size()) : f);
            }
            nextFrame_ += 1.0 / rate_;
            if (nextFrame_ < t) nextFrame_ = t + 1.0 / rate_;  // no burst after a stall
        }
        flush(t);
        return out_.empty() ? nextFrame_ - t : std::min(nextFrame_ - t, 0.002);
    }

    double scriptWait() const { return scriptWait_; }

  private:
    // An indicator cannot send faster than its line: a frame that finds more than a
    // second's worth of bytes still queued is not sent.
    void send(const std::string& bytes) {
        if (bytesPerSecond_ > 0 && out_.size() > bytesPerSecond_) return;
        if (out_.empty()) lineTime_ = now();
        out_ += bytes;
        flush(now());
    }

    // The line does not wait for anybody: what the device cannot take now is lost.
    void flush(double t) {
        size_t n = out_.size();
        if (bytesPerSecond_ > 0)
            n = std::min(n, static_cast<size_t>((t - lineTime_) * bytesPerSecond_));
        if (n == 0) return;
        ssize_t w = ::write(master_, out_.data(), n);
        (void)w;
        out_.erase(0, n);
        lineTime_ += bytesPerSecond_ > 0 ? static_cast<double>(n) / bytesPerSecond_ : 0;
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    scalesim::Indicator ind_;
    double rate_;
    double bytesPerSecond_;
    int master_;
    std::string out_;      // bytes on their way down the line
    double lineTime_ = 0;  // when the line has sent everything before out_
    double nextFrame_ = 0;
    double silentUntil_ = 0;
    double scriptWait_ = 0;
    bool noise_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    scalesim::FrameScheme scheme;
    std::string port = wb::scale::kDefaultPortString, link, script, settings, scaleNo;
    double rate = 10, weight = 0, tare = 0, baud = -1;
    bool printFrame = false, portGiven = false, statGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        double d;
        if (a == "--print-frame") {
            printFrame = true;
        } else if (!(v = value())) {
            return usage();
        } else if (a == "--layout" &&
                   (std::strcmp(v, "settings") == 0 || std::strcmp(v, "toledo") == 0)) {
            scheme.kind = std::strcmp(v, "toledo") == 0 ? scalesim::FrameScheme::Kind::Toledo
                                                        : scalesim::FrameScheme::Kind::Settings;
        } else if (a == "--port") {
            port = v;
            portGiven = true;
        } else if (a == "--statbit" && number(v, d)) {
            scheme.statusPos = static_cast<int>(d);
            statGiven = true;
        } else if (a == "--sign" && (std::strcmp(v, "bit") == 0 || std::strcmp(v, "field") == 0)) {
            scheme.signInField = std::strcmp(v, "field") == 0;
        } else if (a == "--settings") {
            settings = v;
        } else if (a == "--scale") {
            scaleNo = v;
        } else if (a == "--rate" && number(v, rate) && rate > 0 && rate <= 1000) {
        } else if (a == "--baud" && number(v, baud) && baud >= 0) {
        } else if (a == "--weight" && number(v, weight)) {
        } else if (a == "--tare" && number(v, tare)) {
        } else if (a == "--link") {
            link = v;
        } else if (a == "--script") {
            script = v;
        } else {
            return usage();
        }
    }
    if (!settings.empty()) {
        std::string error;
        auto ini = wb::IniFile::load(settings, &error);
        if (!ini) {
            std::fprintf(stderr, "scalesim: %s\n", error.c_str());
            return 1;
        }
        wb::scale::ScaleSettings s = wb::scale::ScaleSettings::fromIni(*ini);
        if (scaleNo.empty()) scaleNo = s.defaultScale.substr(0, 1);
        if (scaleNo.size() != 1 || scaleNo[0] < '1' || scaleNo[0] > '4') {
            std::fprintf(stderr, "scalesim: scale must be 1 to 4\n");
            return 2;
        }
        if (!portGiven) port = s.ports[scaleNo[0] - '1'];
        if (!statGiven) scheme.statusPos = std::atoi(s.statbit.c_str());
    }
    if (!scheme.fromPortString(port)) {
        std::fprintf(stderr, "scalesim: port string %s gives no frame layout\n", port.c_str());
        return 2;
    }
    if (scheme.kind == scalesim::FrameScheme::Kind::Settings &&
        (scheme.statusPos < 2 || scheme.statusPos > scheme.head))
        std::fprintf(stderr, "scalesim: status position %d is not in the head: no sign bit\n",
                     scheme.statusPos);

    scalesim::Indicator indicator(scheme);
    indicator.setWeight(0, std::lround(weight));
    indicator.setTare(std::lround(tare));
    if (printFrame) {
        std::printf("%s\n", hexOf(indicator.frame(0)).c_str());
        return 0;
    }

    std::vector<std::string> scriptLines;
    if (!script.empty()) {
        std::ifstream f(script);
        if (!f) {
            std::fprintf(stderr, "scalesim: %s: %s\n", script.c_str(), std::strerror(errno));
            return 1;
        }
        for (std::string line; std::getline(f, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            scriptLines.push_back(line);
        }
    }

    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "scalesim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    std::string path = ::ptsname(master);
    // Kept open so that the line stays up while no reader has the device open.
    int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (slave < 0 || ::tcgetattr(slave, &t) != 0) {
        std::fprintf(stderr, "scalesim: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    if (!link.empty()) {
        ::unlink(link.c_str());  // a stale link from an earlier run
        if (::symlink(path.c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "scalesim: cannot link %s: %s\n", link.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Simulator sim(std::move(indicator), rate,
                  baud < 0 ? wb::scale::PortString::parse(port).baud : baud, master);
    size_t nextLine = 0;
    bool stdinOpen = true, running = true;
    std::string pending;
    while (running && !gStop) {
        while (running && nextLine < scriptLines.size() && sim.now() >= sim.scriptWait())
            running = sim.command(scriptLines[nextLine++], true);
        if (!running) break;
        double wait = sim.tick();
        if (nextLine < scriptLines.size()) wait = std::min(wait, sim.scriptWait() - sim.now());
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int ms = static_cast<int>(std::max(0.0, wait) * 1000.0 + 0.5);
        int r = ::poll(&p, stdinOpen ? 1 : 0, ms);
        if (r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                stdinOpen = false;
                continue;
            }
            pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; running && (nl = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                running = sim.command(line, false);
            }
        }
    }
    if (!link.empty()) ::unlink(link.c_str());
    ::close(slave);
    ::close(master);
    return 0;
}
