// ByteRing: the 2048-byte ring between a port's reader thread and the thread that reads
// the port.
//
// One writer (the reader thread) calls put(); one reader (the user-interface thread)
// calls take(). Each position is written by one side only and is an atomic 16-bit value,
// published after the bytes before it are written, so no lock is taken and neither side
// ever waits. The ring is empty when both positions are equal, so it holds at most 2047
// bytes.
//
// Overflow: put() never blocks. It stores what fits and throws away the rest of what it
// was given, the newest bytes (the writer may not move the read position). The stream then
// has a hole, and what is still waiting is older than the hole; so the next take() after
// an overflow throws away everything waiting as well, and hands out only bytes received
// after the hole. A reader that falls behind loses stale bytes and never sees a frame
// stitched together across the hole.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace wb::scale {

class ByteRing {
  public:
    static constexpr int kSize = 2048;

    // Writer side. Stores bytes in order and returns how many were stored; the rest
    // were dropped.
    size_t put(const char* data, size_t n);

    // Reader side. Copies up to `max` bytes and returns how many; 0 when empty (and right
    // after an overflow, when the stale bytes are thrown away).
    size_t take(char* out, size_t max);

    // Bytes waiting now (either side; a snapshot).
    size_t waiting() const;
    // Bytes dropped by put() since the ring was made.
    uint64_t droppedBytes() const { return droppedBytes_.load(std::memory_order_relaxed); }

    int readPosition() const { return read_.load(std::memory_order_acquire); }
    int writePosition() const { return write_.load(std::memory_order_acquire); }

  private:
    char bytes_[kSize] = {};
    std::atomic<int16_t> write_{0};          // written by the writer only
    std::atomic<int16_t> read_{0};           // written by the reader only
    std::atomic<uint32_t> overflows_{0};     // written by the writer only
    std::atomic<uint64_t> droppedBytes_{0};  // written by the writer only
    uint32_t overflowsSeen_ = 0;             // reader's own
};

}  // namespace wb::scale
