// Several stations (forked processes) weighing at once on one data folder: each appends
// tickets through add_rec with keys in three indexes, draws their numbers with
// consec("TRK01", "W"), finishes some of its tickets again (a key change), and adds to one
// shared balance under rec_lock. Nothing may be lost, doubled or left out of an index.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>

#include "storage/table_access.h"
#include "storage/workspace_fixture.h"
#include "support/gate.h"

namespace wb::wstest {
namespace {

constexpr int kStations = 5;
constexpr int kTickets = 60;  // per station

using wb::testing::Gate;

// A station has no one at the screen: any message is a failure.
class CountingPrompt : public Prompt {
  public:
    int shown = 0;
    void info(const std::string& t, const std::string&) override { show(t); }
    void alert(const std::string& t, const std::string&) override { show(t); }
    void stop(const std::string& t, const std::string&) override { show(t); }
    bool yesNo(const std::string& t, const std::string&) override { return show(t); }
    bool noYes(const std::string& t, const std::string&) override { return show(t); }

  private:
    bool show(const std::string& t) {
        std::fprintf(stderr, "station %d said: %s\n", ::getpid(), t.c_str());
        ++shown;
        return false;
    }
};

double Increment(int station, int i) {
    return station * 1000 + i + 1;
}

std::string Truck(int station, int i) {
    return "S" + std::to_string(station) + "-" + std::to_string(i);
}

class StationsTest : public WorkspaceTest {
  protected:
    // One station's whole run; the exit code says what went wrong (0: nothing).
    int Station(int s, Gate& start) {
        start.wait();
        Registry reg;
        reg.declare("CDRV1", Text(dir_ + "/"));
        Workspace ws(reg);
        CountingPrompt prompt;
        TableAccess ta(ws, prompt);
        if (!ta.opentrk(dir_ + "/", "WDATA1", "WDATA")) return 2;
        if (!ta.open(dir_ + "/", "APACC", "CODE", false, "APACC", "APACC", "ACCOUNT")) return 3;
        for (int i = 0; i < kTickets; ++i) {
            const std::string ticket = ta.consec("TRK01", "W");
            if (ticket == "000000") return 4;

            ws.select("WDATA");
            if (!ta.add_rec(0)) return 5;
            WorkArea& w = *ws.current();
            w.replace("STAT", Text("1"));
            w.replace("TICKET", Text(ticket));
            w.replace("TRUCK", Text(Truck(s, i)));
            w.replace("COMPANY", Text("F0" + std::to_string(s)));
            w.replace("DAYIN", Day(2024, 1 + i % 12, 1 + s));
            w.replace("TMIN", Text("10:00:" + std::to_string(10 + i % 50)));
            w.replace("WIN", Num(Increment(s, i)));
            ta.commit_all();
            ta.unlock_all();

            if (i % 3 == 0) {
                // The truck comes back: find its pending ticket and finish it.
                w.setOrder(1);
                if (!w.seek(Text("1" + Truck(s, i)))) return 6;
                if (!ta.rec_lock(0)) return 7;
                w.replace("STAT", Text("2"));
                ta.commit_all();
                ta.unlock_all();
                w.setOrder(2);
            }

            ws.select("ACCOUNT");
            WorkArea& acc = *ws.current();
            if (!acc.seek(Text("F01"))) return 8;
            if (!ta.rec_lock(0)) return 9;
            acc.replace("BALANCE", Num(acc.get("BALANCE").num() + Increment(s, i)));
            ta.commit_all();
            ta.unlock_all();
        }
        ta.close_all();
        return prompt.shown == 0 ? 0 : 10;
    }
};

TEST_F(StationsTest, TicketsNumbersAndBalanceStaySound) {
    Create("WDATA1");
    Create("CONSEC");
    Fill("CONSEC", {{{"CODE", Text("TRK01")}, {"CSNO", Num(1)}}});
    Create("APACC");
    Fill("APACC", {{{"CODE", Text("F01")}, {"BALANCE", Num(0)}}});
    // No index exists yet: the stations make them while the others start.

    Gate start;
    std::vector<pid_t> pids;
    for (int s = 1; s <= kStations; ++s) {
        pid_t pid = ::fork();
        if (pid == 0) {
            int code = 98;
            try {
                code = Station(s, start);
            } catch (const Error& e) {
                std::fprintf(stderr, "station %d: %s\n", s, e.what());
                code = 99;
            }
            ::_exit(code);
        }
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    start.go();
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "station exit "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }

    constexpr int total = kStations * kTickets;
    WorkArea& w = Open("WDATA1", "WDATA");
    std::set<std::string> tickets, trucks;
    double weights = 0;
    int finished = 0;
    for (w.top(); !w.eof(); w.skip()) {
        tickets.insert(Field(w, "TICKET"));
        trucks.insert(Field(w, "TRUCK"));
        weights += w.get("WIN").num();
        finished += Field(w, "STAT") == "2";
    }
    EXPECT_EQ(w.recCount(), static_cast<uint32_t>(total));
    // Every number from 1 up, each once.
    std::set<std::string> want;
    for (int n = 1; n <= total; ++n) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%06d", n);
        want.insert(buf);
    }
    EXPECT_EQ(tickets, want);
    EXPECT_EQ(trucks.size(), static_cast<size_t>(total));
    EXPECT_EQ(finished, kStations * ((kTickets + 2) / 3));

    WorkArea& c = Open("CONSEC", "CONSEC");
    EXPECT_EQ(c.get("CSNO").num(), total + 1);
    WorkArea& acc = Open("APACC", "ACCOUNT");
    EXPECT_EQ(acc.get("BALANCE").num(), weights);
    double sum = 0;
    for (int s = 1; s <= kStations; ++s)
        for (int i = 0; i < kTickets; ++i) sum += Increment(s, i);
    EXPECT_EQ(weights, sum);
    ws_->closeAll();

    for (const char* ix : {"WDATA1", "WDATA12", "WDATA13"}) ExpectIndexMatchesTable("WDATA1", ix);
    ExpectIndexMatchesTable("CONSEC", "CONSEC");
    ExpectIndexMatchesTable("APACC", "APACC");
}

}  // namespace
}  // namespace wb::wstest
