// A weighbridge PC that loses power in the middle of a save: wbctl weigh killed before each
// one of the writes its save makes in turn (the ticket record, its index pages, each
// posting, an index page split), and a disk that fills up during a save. After each: every
// table and index is sound, no ticket is duplicated, what the totals lack is exactly the
// postings of the ticket that was being saved, and the station finishes the truck when it
// is started again.
#include <filesystem>
#include <string>
#include <vector>

#include "proof/proof_fixture.h"

namespace wb::testing {
namespace {

constexpr const char* kIn =
    "--truck T1 --weight 20000 --party S001 --product P01 --whouse W01 "
    "--unit KG";
constexpr const char* kOut = "--truck T1 --weight 5000 --price 10 --drcr 150000";
// Net 15000 kg on account at 10: the totals a cut-off weigh-out can lack.
bool PostingOfTheTicket(double d) {
    return d == 15000 || d == 150000;
}

TEST_F(ProofTest, AWeighOutKilledBeforeAnyOfItsWritesLosesNothingAndIsFinishedOnRestart) {
    ASSERT_EQ(Weigh(base_, kIn).code, 0);
    const int writes = static_cast<int>(Writes(Copy("count"), kOut).size());
    ASSERT_GT(writes, 5);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("killed before write " + std::to_string(k) + " of " + std::to_string(writes));
        const std::string site = Copy("crash");
        ASSERT_NE(KilledAt(k, site, kOut).code, 0);
        std::string tickets = Dump(site, "WDATA1");
        EXPECT_EQ(Count(tickets, "000001"), 1);
        for (double d : Differences(site)) EXPECT_TRUE(PostingOfTheTicket(d)) << d;

        // Started again before any repair, the station still finds the waiting truck and
        // weighs it out, unless the ticket was already finished.
        if (Status(tickets, "000001") == "1") {
            Outcome again = Weigh(site, kOut);
            EXPECT_EQ(again.code, 0) << again.err;
            EXPECT_NE(again.out.find("\"ticket\":\"000001\",\"step\":2"), std::string::npos)
                << again.out;
        }
        ExpectSoundOrMendedByReindex(site);
        tickets = Dump(site, "WDATA1");
        EXPECT_EQ(Count(tickets, "000001"), 1);
        EXPECT_EQ(Status(tickets, "000001"), "2");
        for (double d : Differences(site)) EXPECT_TRUE(PostingOfTheTicket(d)) << d;
    }
}

// The weigh-in that first splits a page of the ticket table's indexes, killed before each
// of its writes: no index is left unreadable or out of step with the table.
TEST_F(ProofTest, AWeighInKilledInTheMiddleOfAnIndexSplitLeavesEveryIndexSound) {
    // Weigh trucks in until one makes the ticket table's indexes grow: that one split pages.
    auto indexBytes = [this] {
        uintmax_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(base_ + "/DATA"))
            if (e.path().filename().string().rfind("WDATA1", 0) == 0 &&
                e.path().extension() == ".NTX")
                n += e.file_size();
        return n;
    };
    auto weighIn = [](int n) {
        return "--truck T" + std::to_string(n) +
               " --weight 20000 --party S001 --product P01 --whouse W01 --unit KG";
    };
    int splitAt = 0;
    for (int n = 1; n <= 200 && !splitAt; ++n) {
        Copy("before");
        const uintmax_t size = indexBytes();
        ASSERT_EQ(Weigh(base_, weighIn(n)).code, 0);
        if (indexBytes() > size) splitAt = n;
    }
    ASSERT_GT(splitAt, 1) << "no weigh-in split an index page";
    const std::string args = weighIn(splitAt);
    const std::string before = dir_ + "/before";
    const std::vector<std::string> files = Writes(Copy("count", before), args);
    const int writes = static_cast<int>(files.size());
    for (int k = 1; k <= writes; ++k) {
        // The writes of the ticket table's index files, where the split happens.
        const std::string name = std::filesystem::path(files[k - 1]).filename().string();
        if (name.rfind("WDATA1", 0) != 0 || name.find(".NTX") == std::string::npos) continue;
        SCOPED_TRACE("killed before write " + std::to_string(k) + " of " + std::to_string(writes));
        const std::string site = Copy("crash", before);
        ASSERT_NE(KilledAt(k, site, args).code, 0);
        ExpectSoundOrMendedByReindex(site);
        Outcome again = Weigh(site, args);
        EXPECT_EQ(again.code, 0) << again.err;
        ExpectSound(site);
        EXPECT_TRUE(Differences(site).empty());
    }
}

// A disk that fills up part way through a weigh-out: a Thai message, nothing unreadable, the
// weigh-in already saved still there, and the truck weighed out once there is room again.
TEST_F(ProofTest, AFullDiskDuringAWeighOutSaysSoInThaiAndLosesNothingSaved) {
    ASSERT_EQ(Weigh(base_, kIn).code, 0);
    int refused = 0;
    for (long limit = 1024; limit <= 64 * 1024; limit += 1024) {
        SCOPED_TRACE("writes past " + std::to_string(limit) + " bytes fail");
        const std::string site = Copy("full");
        Outcome full = DiskFullAt(limit, site, kOut);
        if (full.code == 0) continue;  // no write reached that far
        ++refused;
        EXPECT_TRUE(HasThai(full.err)) << full.err;
        ExpectSoundOrMendedByReindex(site);
        const std::string tickets = Dump(site, "WDATA1");
        EXPECT_EQ(Count(tickets, "000001"), 1);
        EXPECT_NE(tickets.find("20000"), std::string::npos);  // the weigh-in is kept
        for (double d : Differences(site)) EXPECT_TRUE(PostingOfTheTicket(d)) << d;
        Outcome again = Weigh(site, kOut);
        EXPECT_EQ(again.code, 0) << again.err;
        ExpectSound(site);
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace wb::testing
