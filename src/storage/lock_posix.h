// File and byte-range locks shared between workstations: POSIX open-file-description
// locks (F_OFD_SETLK). They belong to the open file description, not to the process, so
// two opens of one file in one process do conflict with each other, and closing one
// descriptor does not drop the locks held through another (the trap of classic fcntl
// locks). The byte ranges used on tables and indexes are in docs/formats/locks.md.
//
// All functions retry on EINTR. try* functions return true when the lock was granted and
// false when another holder conflicts; any other failure throws Error (EG_LOCK) with the
// operating-system code. wait* functions block until the lock is granted.
#pragma once

#include <cstdint>

namespace wb::lock {

enum class Mode { Shared, Exclusive };

bool tryLock(int fd, uint64_t start, uint64_t len, Mode mode);
void waitLock(int fd, uint64_t start, uint64_t len, Mode mode);
void unlock(int fd, uint64_t start, uint64_t len);

// The reserved ranges (xBase convention: far beyond any real data).
constexpr uint64_t kBase = 1000000000ULL;             // header / append lock byte
inline constexpr uint64_t recordByte(uint32_t recno) { return kBase + recno; }
constexpr uint64_t kFileStart = kBase + 1;            // whole-file lock (FLOCK)
constexpr uint64_t kFileLen = 1000000000ULL;
constexpr uint64_t kNtxByte = kBase;                  // index read/write lock byte
// The open-mode byte: shared opens hold it shared, exclusive opens exclusive, for as long
// as the table is open. It lies past the whole-file range so it never meets a record lock.
constexpr uint64_t kOpenModeByte = kFileStart + kFileLen + 1;

}  // namespace wb::lock
