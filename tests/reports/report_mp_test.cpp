// Reports beside other stations: a weighing report while another process holds the
// weighing table open and saves tickets, and two movement preparations at once.
#include <gtest/gtest.h>

#include "reports/report_data.h"
#include "reports/report_fixture.h"
#include "support/child.h"
#include "support/gate.h"

namespace wb::reports::testing {
namespace {

using wb::testing::Gate;
using wb::testing::reap;
using wb::testing::spawn;

Row Finished(const std::string& ticket) {
    return {{"STAT", Text("2")},         {"TICKET", Text(ticket)},   {"TRUCK", Text("80-1")},
            {"COMPANY", Text("F1")},     {"PRODUCT", Text("RICE")},  {"WHOUSE", Text("W1")},
            {"DAYIN", Day(2027, 1, 10)}, {"TMIN", Text("08:00:00")}, {"QTY", Num(10)}};
}

class ReportStationsTest : public ReportTest {};

TEST_F(ReportStationsTest, AWeighingReportRunsWhileAnotherStationSavesTickets) {
    Fill("FARMER", {{{"CODE", Text("F1")}}});
    std::vector<Row> rows;
    for (int i = 1; i <= 200; ++i) {
        char t[8];
        std::snprintf(t, sizeof t, "%06d", i);
        rows.push_back(Finished(t));
    }
    Fill("WDATA1", rows);
    Definition("TRK01", {"I,FILES WDATA1", "I,FORMS 6", "I,INDEX TICKET", "I,GROUP COMPANY",
                         "I,BLOCK COMPANY", L('D', "SM", "SAYR1", 100, "DETAIL->QTY"),
                         L('T', "LF", "SAYR1", 0, "LTRIM(STR(CTOT[1],12,0))")});
    Gate opened, stop;
    const pid_t station = spawn([&] {
        // The weighing screen: the table open shared with its indexes, saving tickets.
        Registry reg;
        Workspace ws(reg);
        wb::testing::ScriptedPrompt prompt;
        TableAccess access(ws, prompt);
        if (!access.opentrk(dir_ + "/", "WDATA1", "WDATA")) ::_exit(3);
        opened.go();
        for (int i = 0; i < 50; ++i) {
            if (!access.add_rec(10)) ::_exit(4);
            for (const auto& [f, v] : Finished("9" + std::to_string(10000 + i)))
                ws.current()->replace(f, v);
            ws.current()->commit();
            ws.current()->unlock();
        }
        stop.wait();
    });
    opened.wait();
    const bool made = Run("TRK01", [](Registry& r) {
        Dates(r, Day(2027, 1, 1), Day(2027, 1, 31));
        r.set("CDOCEND", Text("000999"));  // the 200 tickets saved before the report
    });
    stop.go();
    EXPECT_EQ(reap(station), 0);
    ASSERT_TRUE(made) << Last();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"2000"}));
    // The station's tickets all arrived, in the table and in its live indexes.
    ws_->closeAll();
    ASSERT_TRUE(access_->opentrk(dir_ + "/", "WDATA1"));
    EXPECT_EQ(ws_->current()->recCount(), 250u);
    uint32_t indexed = 0;
    for (ws_->current()->top(); !ws_->current()->eof(); ws_->current()->skip()) ++indexed;
    EXPECT_EQ(indexed, 250u);
}

TEST_F(ReportStationsTest, TwoMovementPreparationsDoNotMix) {
    Fill("STOCK", {{{"CODE", Text("RICE")}, {"WHOUSE", Text("W1")}, {"BALANCE", Num(100)}}});
    Fill("WDATA1", {Finished("000001")});
    Definition("ACC01", {"I,FILES D_", "I,FORMS 4", "I,INDEX DTOS(DATE)+TYPE", "I,GROUP TYPE",
                         "I,BLOCK TYPE", L('D', "LF", "SAYR1", 0, "DETAIL->TYPE")});
    Gate held, release;
    const pid_t other = spawn([&] {
        // Another station in the middle of its preparation.
        PreparationLock lock;
        if (!lock.tryTake(dir_ + "/")) ::_exit(3);
        held.go();
        release.wait();
    });
    held.wait();
    // The clock runs out while the other station prepares: told in Thai, nothing written.
    EXPECT_FALSE(Run("ACC01", [](Registry& r) { Dates(r, Day(2027, 1, 1), Day(2027, 1, 31)); }));
    EXPECT_EQ(Last(), "เครื่องอื่นกำลังจัดทำรายงานความเคลื่อนไหว กรุณาลองใหม่ภายหลัง");
    EXPECT_EQ(device_.opened, 0);
    // Once it is done the preparation goes ahead; a wait that ends in time goes on too.
    clock_.after(3, [&] {
        release.go();
        EXPECT_EQ(reap(other), 0);
    });
    prompt_.clear();
    ASSERT_TRUE(Run("ACC01", [](Registry& r) { Dates(r, Day(2027, 1, 1), Day(2027, 1, 31)); }))
        << Last();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"REC"}));
}

}  // namespace
}  // namespace wb::reports::testing
