// The place the weighing form shows ("Rec.:place/count") is counted from the index pages.
// Stations weighing in at once split pages under each other while a reader counts: every
// count taken under one reading lock must equal the keys walked under that same lock, and
// afterwards the form must show each ticket's rank in date order.
#include <sched.h>
#include <unistd.h>

#include "storage/ntx.h"
#include "support/child.h"
#include "support/gate.h"
#include "weighing/weighing_form_fixture.h"

namespace wb::weighing::testing {
namespace {

constexpr int kStations = 3;
constexpr int kTickets = 70;  // per station: about ten leaf pages of the date index, two levels

class WeighingPositionMpTest : public WeighingFormTest {
  protected:
    // One station weighing in kTickets trucks through the form; exit code 0 when all saved.
    int Station(int s) {
        Registry values;
        for (const char* n : {"CUSER", "CAUDITR", "CORCTRL", "CDRV1", "CDRV2", "CCLOCK", "CTRACK",
                              "CPAYCASE", "CDECCOR"})
            values.declare(n, *reg_.find(n));
        Workspace ws(values);
        wb::testing::ScriptedPrompt prompt;
        TableAccess access(ws, prompt);
        wb::testing::FakeView view;
        DocContext ctx{access, prompt, view};
        int next = 0;
        WeighingDialogs dialogs;
        dialogs.truckEntry = [&] {
            return std::optional<std::string>("S" + std::to_string(s) + "-" +
                                              std::to_string(next++));
        };
        WeighingForm form(ctx, 1, {}, dialogs);
        if (!form.open(9)) return 2;
        for (int i = 0; i < kTickets; ++i) {
            form.tredit(true);
            if (form.step() != 1) return 3;
            for (auto [name, code] : {std::pair{"CFARMER", "F001"},
                                      {"CPRODUCT", "RICE"},
                                      {"CWHOUSE", "W1"},
                                      {"CUNIT", "KG"}}) {
                values.set(name, Text(code));
                if (!form.leave(name)) return 4;
            }
            form.weighed(1, 10000 + i);
            if (!form.trsave()) return 5;
        }
        return 0;
    }

    // Counts the date index while the stations write: place of the last key and the walk
    // back from it, under one reading lock. Exit code 0 once every ticket was seen (a reader
    // that never sees them all is ended by the child's alarm).
    int Reader() {
        NtxIndex ix;
        ix.open(Path("WDATA12.NTX"));
        uint32_t seen = 0;
        for (long states = 0;;) {
            NtxIndex::Lock g(ix, NtxIndex::Lock::Read);
            if (ix.header().changes == seen) {
                ::sched_yield();  // nothing new: let the stations write
                continue;
            }
            seen = ix.header().changes;
            ++states;
            ix.bottom();
            const uint64_t place = ix.position();
            uint64_t walked = ix.eof() ? 0 : 1;
            while (!ix.eof() && ix.skip(-1) == 1) ++walked;
            if (place != walked) {
                std::fprintf(stderr, "counted %llu, walked %llu\n",
                             static_cast<unsigned long long>(place),
                             static_cast<unsigned long long>(walked));
                return 20;
            }
            if (walked == kStations * kTickets) {
                std::printf("reader: %ld states counted\n", states);
                std::fflush(stdout);
                return 0;
            }
        }
    }
};

TEST_F(WeighingPositionMpTest, ThePlaceShownIsTheCountOfKeysWhileStationsAppend) {
    Open(1);  // makes the indexes
    form_.reset();
    ws_->closeAll();

    wb::testing::Gate start;
    std::vector<pid_t> children;
    for (int s = 0; s < kStations; ++s)
        children.push_back(wb::testing::spawn([&, s] {
            start.wait();
            ::_exit(Station(s));
        }));
    const pid_t reader = wb::testing::spawn([&] {
        start.wait();
        ::_exit(Reader());
    });
    start.go();
    for (pid_t c : children) EXPECT_EQ(wb::testing::reap(c), 0);
    EXPECT_EQ(wb::testing::reap(reader), 0);

    const int total = kStations * kTickets;
    const std::string of = "/" + std::to_string(total);
    Open(1);
    EXPECT_EQ(Shown("CRECP"), "Rec.:" + std::to_string(total) + of);
    WorkArea& t = Wdata();
    int rank = 0;
    for (t.top(); !t.eof(); t.skip(1)) {
        if (++rank % 9 != 1) continue;
        form_->trdisp();
        ASSERT_EQ(Shown("CRECP"), "Rec.:" + std::to_string(rank) + of)
            << "ticket " << Field("TICKET");
    }
    EXPECT_EQ(rank, total);
    form_->trdisp();  // at the new-record position
    EXPECT_EQ(Shown("CRECP"), "Rec.:0" + of);
}

}  // namespace
}  // namespace wb::weighing::testing
