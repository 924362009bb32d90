// Linux answers for the error report's figures: /proc, /sys, uname and the resource limits.

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "shell/sysinfo.h"

namespace wb::shell {

namespace fs = std::filesystem;

namespace {

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty text, which the callers turn into 0 or ""
    // figures.
    if (!in) return {};
    std::ostringstream s;
    // The file is read to the end through the stream buffer, since /proc files report a size of 0.
    s << in.rdbuf();
    return s.str();
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// The value of "key : value" lines (as /proc/cpuinfo and /proc/meminfo write them).
std::string field(const std::string& text, std::string_view key) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The key is compared after trimming, so "model name\t: X" matches "model name". The first
        // matching line wins, which in /proc/cpuinfo is the first processor's.
        if (trim(std::string_view(line).substr(0, colon)) == key)
            return trim(line.substr(colon + 1));
    }
    return {};
}

uint64_t number(const std::string& text) {
    // strtoull stops at the first non-digit and gives 0 when there are no digits, so "123 kB"
    // reads as 123 and an empty field as 0.
    return std::strtoull(text.c_str(), nullptr, 10);
}

// A /proc figure given as "123 kB".
uint64_t kilobytes(const std::string& text, std::string_view key) {
    // "MemTotal: 8000 kB" gives 8000 * 1024 = 8192000 bytes.
    return number(field(text, key)) * 1024;
}

int percent(uint64_t part, uint64_t whole) {
    if (whole == 0) return 0;
    // part is capped at whole and the result truncated: 3 of 8 gives 37, and a zero whole gives 0
    // instead of dividing.
    if (part > whole) part = whole;
    return static_cast<int>(part * 100 / whole);
}

bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<long> processIds() {
    std::vector<long> pids;
    std::error_code ec;
    // Only all-digit names are processes. An error while listing ends the scan with the ids found
    // so far.
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (allDigits(name)) pids.push_back(std::strtol(name.c_str(), nullptr, 10));
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

size_t countEntries(const char* dir) {
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

}  // namespace

std::string getcpu() {
    std::string info = readFile("/proc/cpuinfo");
    // The keys are tried in order because processor families name the model differently; uname's
    // machine name is the last resort.
    for (std::string_view key : {"model name", "Processor", "Hardware", "cpu model"}) {
        std::string name = field(info, key);
        if (!name.empty()) return name;
    }
    struct utsname u {};
    return uname(&u) == 0 ? std::string(u.machine) : std::string();
}

ProgramFacts programFacts() {
    ProgramFacts p;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        p.path = exe.string();
        uint64_t size = fs::file_size(exe, ec);
        if (!ec) p.size = size;
    }
    p.bits = static_cast<int>(sizeof(void*) * 8);

    // Start time in clock ticks after boot: field 22 of /proc/self/stat, counted after the
    // program name in parentheses (which may itself hold blanks).
    std::string stat = readFile("/proc/self/stat");
    // rfind finds the last ')', so a program name holding ')' or blanks does not shift the fields.
    size_t close = stat.rfind(')');
    long ticks = sysconf(_SC_CLK_TCK);
    if (close != std::string::npos && ticks > 0) {
        std::istringstream rest(stat.substr(close + 1));
        std::string item;
        uint64_t start = 0;
        // The first token after ')' is field 3, so counting starts there.
        for (int fieldNo = 3; rest >> item; ++fieldNo)
            if (fieldNo == 22) {
                start = number(item);
                break;
            }
        double uptime = std::strtod(readFile("/proc/uptime").c_str(), nullptr);
        // With uptime 5000 s and a start of 450000 ticks at 100 per second, the program has run
        // 5000 - 4500 = 500 s. A missing start or a non-positive result leaves 0.
        double running = uptime - static_cast<double>(start) / static_cast<double>(ticks);
        if (start > 0 && running > 0) p.secondsRunning = static_cast<int64_t>(running);
    }

    std::string status = readFile("/proc/self/status");
    // VmRSS is the memory resident now and VmHWM its high-water mark, both in kB.
    p.residentBytes = kilobytes(status, "VmRSS");
    p.peakResidentBytes = kilobytes(status, "VmHWM");
    return p;
}

MachineFacts machineFacts(size_t maxNames) {
    MachineFacts m;
    m.cpuName = getcpu();
    std::string info = readFile("/proc/cpuinfo");
    // strtod then truncation, so "2400.123" gives 2400.
    m.cpuMhz = static_cast<int>(std::strtod(field(info, "cpu MHz").c_str(), nullptr));
    if (m.cpuMhz == 0)  // processors that do not say it in cpuinfo (ARM): cpufreq, in kHz
        m.cpuMhz = static_cast<int>(
            number(readFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) / 1000);

    std::string mem = readFile("/proc/meminfo");
    m.memoryBytes = kilobytes(mem, "MemTotal");
    m.freeSystemPercent = percent(kilobytes(mem, "MemAvailable"), m.memoryBytes);

    struct rlimit lim {};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        // An unlimited soft limit is measured against the kernel's nr_open ceiling instead.
        uint64_t limit = lim.rlim_cur == RLIM_INFINITY ? number(readFile("/proc/sys/fs/nr_open"))
                                                       : static_cast<uint64_t>(lim.rlim_cur);
        uint64_t open = countEntries("/proc/self/fd");
        // A limit of 1024 with 24 open descriptors gives percent(1000, 1024) = 97.
        m.freeGdiPercent = percent(limit > open ? limit - open : 0, limit);
    }

    std::vector<long> pids = processIds();
    uint64_t pidMax = number(readFile("/proc/sys/kernel/pid_max"));
    // pids counts processes, not threads, against pid_max: 300 of 32768 gives 99.
    m.freeUserPercent = percent(pidMax > pids.size() ? pidMax - pids.size() : 0, pidMax);
    // Programs only: kernel threads (and processes already gone) have no command line.
    for (long pid : pids) {
        std::string dir = "/proc/" + std::to_string(pid);
        if (readFile((dir + "/cmdline").c_str()).empty()) continue;
        ++m.processCount;
        // processCount keeps counting past maxNames; only the names stop being collected.
        if (m.processNames.size() >= maxNames) continue;
        // trim removes comm's trailing newline, and an empty comm is listed as "?".
        std::string comm = trim(readFile((dir + "/comm").c_str()));
        m.processNames.push_back(comm.empty() ? "?" : comm);
    }

    struct utsname u {};
    if (uname(&u) == 0) {
        m.osRelease = std::string(u.sysname) + " " + u.release;
        m.osBuild = u.version;
    }
    return m;
}

}  // namespace wb::shell
