// A walk that holds the index's reading lock for a batch of records, with another process
// changing the same index meanwhile: the writer gets through within a batch, and the walker
// sees the writer's key once it takes the lock again (its cached pages are dropped).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "storage/dbf.h"
#include "storage/ntx.h"
#include "storage/walk_batch.h"
#include "storage/work_area.h"
#include "support/child.h"

namespace {

using namespace wb;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 3000;

std::string code(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", i);
    return buf;
}

class WalkBatchMp : public ::testing::Test {
  protected:
    std::string dir, table, index;

    void SetUp() override {
        char tmpl[] = "/tmp/wb_walk_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        table = dir + "/CODES.DBF";
        index = dir + "/CODES.NTX";
        dbf::DbfTable::create(table, {{"CODE", 'C', 8, 0}});
        dbf::DbfTable t;
        ASSERT_EQ(t.open(table, dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        for (int i = 1; i <= kRecords; ++i) {
            t.append();
            t.put(0, Value::text(code(i * 10)));
            t.write();
        }
        WorkArea::buildIndex(t, index, "CODE", true);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::unique_ptr<WorkArea> station() {
        dbf::DbfTable t;
        if (t.open(table, dbf::OpenMode::Shared) != dbf::OpenStatus::Ok)
            throw std::runtime_error("cannot open the table");
        auto a = std::make_unique<WorkArea>(1, "CODES", std::move(t));
        a->addIndex(index);
        return a;
    }
};

// The writer asks for the index while the walk holds it; the walk goes on slowly and must
// let it through within a batch, then find the new key further on.
TEST_F(WalkBatchMp, WriterGetsThroughAndItsKeyIsSeen) {
    auto a = station();
    a->top();
    WalkBatch batch(*a);
    for (int i = 0; i < 10; ++i) {  // pages along the way are in the cache now
        a->skip(1);
        batch.moved();
    }
    const std::string added = code(2500 * 10 + 5);  // between two keys far ahead
    const pid_t writer = wb::testing::spawn([&] {
        auto w = station();
        if (!w->append()) throw std::runtime_error("append refused");
        w->replace("CODE", Value::text(added));
        w->commit();
        w->unlock();
    });
    const auto start = Clock::now();
    double writerDoneMs = -1;
    int writerAtRecord = -1, rc = -1, seen = 0, step = 10;
    for (; !a->eof(); a->skip(1), batch.moved(), ++step) {
        if (a->get("CODE").str() == added) ++seen;
        if (writerDoneMs < 0) {
            int st = 0;
            if (::waitpid(writer, &st, WNOHANG) == writer) {
                rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
                writerDoneMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                writerAtRecord = step;
            }
            ::usleep(300);  // a slow share: the walk outlasts many batches
        }
    }
    batch.end();
    if (writerDoneMs < 0) rc = wb::testing::reap(writer);
    EXPECT_EQ(rc, 0);
    {
        auto check = station();
        ASSERT_TRUE(check->seek(Value::text(added))) << "the writer's key is not in the index";
    }
    ASSERT_GE(writerAtRecord, 0) << "the writer was kept out for the whole walk";
    EXPECT_LT(writerAtRecord, 2000) << "the writer waited " << writerDoneMs << " ms";
    EXPECT_EQ(seen, 1) << "a cached page hid the other station's new key";
}

// A batch never keeps a waiting writer out for long: a walker process walks again and
// again, slowly, while this process takes the writing lock of the same index many times.
TEST_F(WalkBatchMp, WriterWaitsAtMostAboutOneBatch) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t walker = wb::testing::spawn([&] {
        auto a = station();
        bool told = false;
        for (;;) {
            a->top();
            WalkBatch batch(*a);
            for (; !a->eof(); a->skip(1), batch.moved()) {
                ::usleep(200);
                if (!told) {
                    told = true;
                    (void)::write(ready[1], "x", 1);
                }
            }
        }
    });
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    NtxIndex ix;
    ix.open(index);
    double worst = 0;
    for (int i = 0; i < 30; ++i) {
        const auto t0 = Clock::now();
        { NtxIndex::Lock g(ix, NtxIndex::Lock::Write); }
        worst =
            std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ::usleep(5000);
    }
    ::kill(walker, SIGKILL);
    wb::testing::reap(walker);
    ::close(ready[0]);
    ::close(ready[1]);
    // A batch is let go after 20 ms; the margin is for a busy machine. A walk held under one
    // lock throughout would keep the writer out for more than half a second.
    EXPECT_LT(worst, 250.0);
}

}  // namespace
