// The ring between a port's reader thread and its reader: order, wrapping, what a full
// ring drops, and two threads at once.
#include "scale/ring.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace wb::scale {
namespace {

// Byte i of the stream is (i*7) % 251, so any chunk starting at offset `from` can be rebuilt to
// check order.
std::string pattern(size_t n, size_t from = 0) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((from + i) * 7 % 251);
    return s;
}

TEST(ByteRing, EmptyReadLeavesTheBufferAlone) {
    ByteRing ring;
    char buf[4] = {'x', 'y', 'z', 'w'};
    // A take from an empty ring returns 0 and writes nothing into the buffer.
    EXPECT_EQ(ring.take(buf, sizeof buf), 0u);
    EXPECT_EQ(std::string(buf, 4), "xyzw");
    ring.put("ab", 2);
    EXPECT_EQ(ring.take(buf, sizeof buf), 2u);
    EXPECT_EQ(std::string(buf, 4), "abzw");
}

TEST(ByteRing, WrapsBackToZeroInOrder) {
    ByteRing ring;
    // 2348 bytes pass through in 500-byte puts, each drained at once, so the ring wraps past its
    // end once.
    std::string in = pattern(2048 + 300), out;
    char buf[700];
    size_t fed = 0;
    while (out.size() < in.size()) {
        size_t n = std::min<size_t>(500, in.size() - fed);
        EXPECT_EQ(ring.put(in.data() + fed, n), n);
        fed += n;
        size_t got = ring.take(buf, sizeof buf);
        out.append(buf, got);
        if (out.size() == 2048) {
            EXPECT_EQ(ring.readPosition(), 0);
            EXPECT_EQ(ring.writePosition(), 0);
        }
    }
    EXPECT_EQ(out, in);
    EXPECT_EQ(ring.droppedBytes(), 0u);
}

TEST(ByteRing, FullRingDropsTheNewestAndTheReaderSkipsWhatIsStale) {
    ByteRing ring;
    std::string old = pattern(2000);
    EXPECT_EQ(ring.put(old.data(), old.size()), 2000u);
    // After 2000 bytes only 47 of the 52 fit, so the ring holds 2047 bytes, one less than kSize,
    // and the newest 5 are counted as dropped.
    EXPECT_EQ(ring.put("0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdef", 52), 47u);
    EXPECT_EQ(ring.waiting(), 2047u);
    EXPECT_EQ(ring.droppedBytes(), 5u);
    char buf[4096];
    EXPECT_EQ(ring.take(buf, sizeof buf), 0u);  // everything before the hole is thrown away
    EXPECT_EQ(ring.waiting(), 0u);
    EXPECT_EQ(ring.put("fresh", 5), 5u);
    ASSERT_EQ(ring.take(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "fresh");
}

TEST(ByteRing, OneWriterOneReaderKeepEveryByteInOrder) {
    ByteRing ring;
    const size_t total = 2'000'000;
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < total) {
            std::string chunk = pattern(std::min<size_t>(997, total - sent), sent);
            // Only the reader changes waiting() between this check and put, and it can only lower
            // it, so put never drops bytes here.
            size_t room = ByteRing::kSize - 1 - ring.waiting();
            if (room < chunk.size()) {
                std::this_thread::yield();
                continue;
            }
            EXPECT_EQ(ring.put(chunk.data(), chunk.size()), chunk.size());
            sent += chunk.size();
        }
    });
    size_t got = 0;
    bool inOrder = true;
    char buf[1024];
    while (got < total) {
        size_t n = ring.take(buf, sizeof buf);
        std::string expect = pattern(n, got);
        // Each taken chunk must match the pattern from its offset in the stream; once a mismatch
        // is seen, inOrder stays false.
        inOrder = inOrder && std::string(buf, n) == expect;
        got += n;
        if (n == 0) std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.droppedBytes(), 0u);
}

}  // namespace
}  // namespace wb::scale
