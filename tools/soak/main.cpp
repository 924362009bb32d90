// wbsoak DIR [--stations N] [--seconds S] [--seed X] [--kills K] [--wbctl PATH]
//
// Several stations at once on one installation, each a process working the real forms
// (station.h), for S seconds; K times at random moments a random station is killed with
// SIGKILL and started again. DIR is made with `wbctl init --demo` when it holds no
// installation yet. Then the checks: `wbctl check DIR`, `wbctl balances --check`, and the
// numbering, journal and seal checks of audit.h. Prints the figures and one verdict line.
//
// Totals that disagree with the documents after kills are cut-off postings: a station
// killed between a document's record and its postings (there is no transaction across
// records). They are listed and allowed, at most three per kill (stock, party, settled
// amount); without kills every total must agree. So are number gaps and records appended
// without their number (audit.h), at most one of each per kill, and indexes that miss
// exactly such records (killed between the table's append and the index inserts).
// Exit 0 when everything holds, 1 otherwise, 2 for bad usage.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "audit.h"
#include "station.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: wbsoak DIR [--stations N] [--seconds S] [--seed X] [--kills K] "
                 "[--wbctl PATH]\n");
    return 2;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// Runs a shell command with its output to a file; its exit code.
int run(const std::string& cmd, const std::string& out) {
    const int st = std::system((cmd + " >" + quoted(out) + " 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

std::vector<std::string> linesStarting(const std::string& file, const std::string& prefix) {
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

struct Options {
    std::string dir, wbctl;
    int stations = 8, kills = 0;
    double seconds = 60;
    uint64_t seed = 1;
};

pid_t startStation(const Options& o, int number, uint64_t seed, double deadline) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string log = o.dir + "/soak/station" + std::to_string(number) + ".log";
    if (!std::freopen(log.c_str(), "a", stdout) || !std::freopen(log.c_str(), "a", stderr))
        ::_exit(1);
    soak::StationConfig c{o.dir + "/RIGEL.INI",
                          "SOAK",
                          "SOAK1",
                          o.dir + "/soak/station" + std::to_string(number) + ".journal",
                          number,
                          seed,
                          deadline};
    const int rc = soak::runStation(c);
    std::fflush(nullptr);
    ::_exit(rc);
}

}  // namespace

// After kills, an index may miss exactly the records of saves cut off between the table's
// append and the index inserts. Returns the check's faults that are not of that kind (empty
// when every fault is such a cut-off); `notes` gets one line per index so named.
static std::vector<std::string> unexplainedIndexFaults(const std::string& checkOut,
                                                       const std::vector<std::string>& leftovers,
                                                       std::vector<std::string>& notes) {
    std::map<std::string, std::set<std::string>> cutOff;  // table -> record numbers
    static const std::regex leftover(R"(^(\S+) .*record (\d+)\))");
    static const std::regex leftoverBare(R"(^(\S+) record (\d+):)");
    for (const std::string& l : leftovers) {
        std::smatch m;
        if (std::regex_search(l, m, leftoverBare) || std::regex_search(l, m, leftover))
            cutOff[m[1]].insert(m[2]);
    }
    static const std::regex missing(
        R"(: \d+ records? (is|are) missing from the index \(records ([0-9, ]+)\)$)");
    static const std::regex stepTable(R"(out of step with the table \S*/([^/\s]+)\.DBF )");
    std::vector<std::string> other;
    std::string block;
    std::vector<std::string> blockMissing;
    std::string blockTable;
    bool blockOk = true;
    auto close = [&] {
        if (block.empty()) return;
        bool ok = blockOk && !blockTable.empty() && !blockMissing.empty();
        for (const std::string& r : blockMissing)
            if (!cutOff[blockTable].count(r)) ok = false;
        if (ok)
            notes.push_back(block + ": misses only cut-off record(s) of " + blockTable +
                            " (wbctl reindex repairs it)");
        else
            other.push_back(block);
        block.clear();
        blockMissing.clear();
        blockTable.clear();
        blockOk = true;
    };
    std::ifstream in(checkOut);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("FAULT ", 0) == 0) {
            close();
            block = line.substr(6);
            blockOk = line.find(".NTX:") != std::string::npos &&
                      line.find("(stale)") != std::string::npos;
        } else if (!block.empty() && line.rfind("  ", 0) == 0) {
            std::smatch m;
            if (std::regex_search(line, m, missing)) {
                std::string list = m[2];
                for (size_t p = 0; p < list.size();) {
                    size_t q = list.find(',', p);
                    std::string n = list.substr(p, q == std::string::npos ? q : q - p);
                    n.erase(0, n.find_first_not_of(' '));
                    if (n == "...")
                        blockOk = false;
                    else if (!n.empty())
                        blockMissing.push_back(n);
                    if (q == std::string::npos) break;
                    p = q + 1;
                }
            } else if (std::regex_search(line, m, stepTable)) {
                blockTable = m[1];
            } else {
                blockOk = false;
            }
        } else {
            close();
        }
    }
    close();
    return other;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Options o;
    o.dir = argv[1];
    const std::string self = argv[0];
    o.wbctl = self.substr(0, self.find_last_of('/') + 1) + "wbctl";
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--stations")
            o.stations = std::atoi(v.c_str());
        else if (k == "--seconds")
            o.seconds = std::atof(v.c_str());
        else if (k == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--kills")
            o.kills = std::atoi(v.c_str());
        else if (k == "--wbctl")
            o.wbctl = v;
        else
            return usage();
    }
    if (o.stations < 1 || o.seconds <= 0 || o.kills < 0) return usage();

    struct stat st {};
    if (::stat((o.dir + "/RIGEL.INI").c_str(), &st) != 0 &&
        run(quoted(o.wbctl) + " init " + quoted(o.dir) + " --admin soak --password soak1 --demo",
            "/dev/null") != 0) {
        std::fprintf(stderr, "wbsoak: cannot make an installation in %s\n", o.dir.c_str());
        return 1;
    }
    ::mkdir((o.dir + "/soak").c_str(), 0777);

    std::mt19937_64 rng(o.seed);
    const double start = soak::monotonicSeconds(), deadline = start + o.seconds;
    std::map<pid_t, int> live;  // pid -> station number
    for (int n = 1; n <= o.stations; ++n) live[startStation(o, n, rng(), deadline)] = n;

    // Kills spread over the run, each at a random moment of its own slice.
    std::vector<double> killAt;
    for (int k = 0; k < o.kills; ++k)
        killAt.push_back(
            start + o.seconds * (k + std::uniform_real_distribution<>(0.05, 0.95)(rng)) / o.kills);
    int kills = 0, failures = 0, restarts = 0;
    size_t nextKill = 0;
    while (!live.empty()) {
        const double now = soak::monotonicSeconds();
        if (nextKill < killAt.size() && now >= killAt[nextKill] && now < deadline - 1) {
            ++nextKill;
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            const auto [pid, number] = *it;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            live.erase(it);
            ++kills;
            live[startStation(o, number, rng(), deadline)] = number;
            ++restarts;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            live.erase(done);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++failures;
                std::printf("station process %d ended by itself with status %d\n", done, status);
            }
        } else if (now > deadline + 120) {
            for (const auto& [pid, number] : live) {
                std::printf("station %d still running two minutes after the end: killed\n", number);
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ++failures;
            }
            live.clear();
        } else {
            ::usleep(20000);
        }
    }
    const double elapsed = soak::monotonicSeconds() - start;

    std::vector<std::string> journals;
    std::map<char, long> saved;
    for (int n = 1; n <= o.stations; ++n) {
        journals.push_back(o.dir + "/soak/station" + std::to_string(n) + ".journal");
        for (const std::string& l : linesStarting(journals.back(), "")) saved[l[0]]++;
    }
    long weighings = saved['W'];
    const soak::AuditResult a = soak::audit(o.dir + "/DATA", journals);

    const std::string checkOut = o.dir + "/soak/check.txt";
    const std::string balOut = o.dir + "/soak/balances.txt";
    const int checkRc = run(quoted(o.wbctl) + " check " + quoted(o.dir), checkOut);
    run(quoted(o.wbctl) + " balances --settings " + quoted(o.dir + "/RIGEL.INI") + " --check",
        balOut);
    const std::vector<std::string> diffs = linesStarting(balOut, "DIFFERENCE");
    const bool balancesRead = !linesStarting(balOut, "every total agrees").empty() ||
                              !linesStarting(balOut, "DIFFERENCE").empty();

    std::printf("stations %d, %.0f s, seed %llu\n", o.stations, elapsed,
                static_cast<unsigned long long>(o.seed));
    std::printf("saves journalled: %ld weighings, %ld loans, %ld production documents, %ld marks\n",
                weighings, saved['M'], saved['P'], saved['D']);
    std::printf("weighings per minute per station: %.1f\n",
                static_cast<double>(weighings) * 60.0 / elapsed / o.stations);
    std::printf("kills %d (restarted %d), stations failed by themselves %d\n", kills, restarts,
                failures);
    std::printf("documents read %ld, journalled saves checked %ld, number gaps %ld\n", a.documents,
                a.journalled, a.gaps);
    for (const std::string& g : a.gapNotes) std::printf("  gap: %s\n", g.c_str());
    for (const std::string& l : a.leftovers) std::printf("  cut-off save: %s\n", l.c_str());
    for (const std::string& f : a.faults) std::printf("FAULT %s\n", f.c_str());
    std::vector<std::string> indexNotes, indexFaults;
    if (checkRc != 0) {
        indexFaults = kills > 0 ? unexplainedIndexFaults(checkOut, a.leftovers, indexNotes)
                                : std::vector<std::string>{"see the check's report"};
        for (const std::string& n : indexNotes) std::printf("  cut-off index: %s\n", n.c_str());
    }
    const bool checkOk = checkRc == 0 || (indexFaults.empty() && !indexNotes.empty());
    std::printf("wbctl check: %s (%s)\n",
                checkRc == 0 ? "ok"
                : checkOk    ? "only cut-off saves"
                             : "FAULT",
                checkOut.c_str());
    for (const std::string& d : diffs) {
        std::printf("  cut-off posting: %s\n", d.c_str());
        for (const std::string& doc : soak::documentsOf(o.dir + "/DATA", d))
            std::printf("    of the document %s\n", doc.c_str());
    }
    std::printf("balances: %zu total(s) differ from the documents (%s)\n", diffs.size(),
                balOut.c_str());

    bool ok = a.faults.empty() && checkOk && failures == 0 && balancesRead;
    const size_t k = static_cast<size_t>(kills);
    if (diffs.size() > 3 * k || static_cast<size_t>(a.gaps) > k || a.leftovers.size() > k)
        ok = false;
    std::printf("%s\n", ok ? "SOAK PASSED" : "SOAK FAILED");
    return ok ? 0 : 1;
}
