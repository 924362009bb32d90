/*
 * Thin counting wrappers over POSIX file calls: each wrapper bumps its counter before the system
 * call and returns the call's result unchanged, and calls() reads every counter into one snapshot.
 */
#include "storage/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace wb::files {

namespace {

// Process-wide totals; ftruncate is counted with the writes.
std::atomic<int64_t> gReads{0}, gWrites{0}, gLocks{0}, gSyncs{0}, gStats{0};
std::atomic<int64_t> gBytesRead{0}, gBytesWritten{0};

void bump(std::atomic<int64_t>& c, int64_t by = 1) {
    // Relaxed ordering: the counters order nothing else, so a snapshot may mix counts from calls
    // running at the same time.
    c.fetch_add(by, std::memory_order_relaxed);
}

}  // namespace

ssize_t pread(int fd, void* buf, size_t n, off_t off) {
    bump(gReads);
    const ssize_t r = ::pread(fd, buf, n, off);
    // Only bytes actually moved are added: -1 on error and 0 at end of file add none.
    if (r > 0) bump(gBytesRead, r);
    return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
    bump(gWrites);
    const ssize_t r = ::pwrite(fd, buf, n, off);
    if (r > 0) bump(gBytesWritten, r);
    return r;
}

int fdatasync(int fd) {
    bump(gSyncs);
    return ::fdatasync(fd);
}

int fstat(int fd, struct stat* st) {
    bump(gStats);
    return ::fstat(fd, st);
}

int ftruncate(int fd, off_t size) {
    bump(gWrites);
    return ::ftruncate(fd, size);
}

int lockCall(int fd, int cmd, struct flock* fl) {
    bump(gLocks);
    return ::fcntl(fd, cmd, fl);
}

Calls calls() {
    auto get = [](const std::atomic<int64_t>& c) { return c.load(std::memory_order_relaxed); };
    return {get(gReads), get(gWrites),    get(gLocks),       get(gSyncs),
            get(gStats), get(gBytesRead), get(gBytesWritten)};
}

}  // namespace wb::files
