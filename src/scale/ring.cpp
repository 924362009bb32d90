/*
 * Implements the lock-free single-writer, single-reader ring. Each side computes its count modulo
 * kSize from the two positions, copies in at most two memcpy pieces split at the wrap, and
 * publishes its own position with a release store. The overflow counter carries the "throw away
 * stale bytes" signal from put() to take().
 */
#include "scale/ring.h"

#include <algorithm>
#include <cstring>

namespace wb::scale {

size_t ByteRing::put(const char* data, size_t n) {
    int w = write_.load(std::memory_order_relaxed);
    int r = read_.load(std::memory_order_acquire);
    // One slot always stays empty. For example, with w = 2040 and r = 10, room = (10 - 2040 - 1 +
    // 2048) % 2048 = 17: 8 bytes go at the end of the array, 9 at its start, and write becomes 9,
    // one behind read.
    size_t room = static_cast<size_t>((r - w - 1 + kSize) % kSize);
    size_t stored = std::min(n, room);
    size_t first = std::min(stored, static_cast<size_t>(kSize - w));
    std::memcpy(bytes_ + w, data, first);
    std::memcpy(bytes_, data + first, stored - first);
    write_.store(static_cast<int16_t>((w + stored) % kSize), std::memory_order_release);
    if (stored < n) {
        // Only the writer changes this counter, so a relaxed load followed by a store cannot lose
        // a count.
        droppedBytes_.store(droppedBytes_.load(std::memory_order_relaxed) + (n - stored),
                            std::memory_order_relaxed);
        // Published after the write position, so a reader that sees it also sees every
        // byte stored before the hole.
        overflows_.store(overflows_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    return stored;
}

size_t ByteRing::take(char* out, size_t max) {
    uint32_t overflows = overflows_.load(std::memory_order_acquire);
    int w = write_.load(std::memory_order_acquire);
    int r = read_.load(std::memory_order_relaxed);
    // After a new overflow, read jumps to the write position that was seen, so everything waiting
    // is discarded and 0 is returned even though bytes were present.
    if (overflows != overflowsSeen_) {
        overflowsSeen_ = overflows;
        read_.store(static_cast<int16_t>(w), std::memory_order_release);
        return 0;
    }
    // The count wraps modulo kSize; for example, w = 5 and r = 2040 gives (5 - 2040 + 2048) % 2048
    // = 13 bytes waiting.
    size_t avail = static_cast<size_t>((w - r + kSize) % kSize);
    size_t n = std::min(max, avail);
    size_t first = std::min(n, static_cast<size_t>(kSize - r));
    std::memcpy(out, bytes_ + r, first);
    std::memcpy(out + first, bytes_, n - first);
    read_.store(static_cast<int16_t>((r + n) % kSize), std::memory_order_release);
    return n;
}

size_t ByteRing::waiting() const {
    int w = write_.load(std::memory_order_acquire);
    int r = read_.load(std::memory_order_acquire);
    return static_cast<size_t>((w - r + kSize) % kSize);
}

}  // namespace wb::scale
