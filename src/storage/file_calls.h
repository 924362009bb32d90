// Every file call of the storage layer goes through here: reads, writes, syncs, size
// queries and byte-range lock calls. On a network share each of them is a round trip to the
// server, so their number decides how the program feels there; the counters let benchmarks
// and tests report calls per operation.
//
// The calls behave as the system calls they wrap (same return values and errno), retrying
// nothing themselves. The counters are process-wide and atomic; a snapshot is cheap.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace wb::files {

ssize_t pread(int fd, void* buf, size_t n, off_t off);
ssize_t pwrite(int fd, const void* buf, size_t n, off_t off);
int fdatasync(int fd);
int fstat(int fd, struct stat* st);
int ftruncate(int fd, off_t size);
// fcntl with a struct flock: counted as a lock call when `cmd` sets or clears a lock.
int lockCall(int fd, int cmd, struct flock* fl);

// The calls made so far by this process.
struct Calls {
    int64_t reads = 0, writes = 0, locks = 0, syncs = 0, stats = 0;
    int64_t bytesRead = 0, bytesWritten = 0;
    int64_t total() const { return reads + writes + locks + syncs + stats; }
    Calls operator+(const Calls& o) const {
        return {reads + o.reads,
                writes + o.writes,
                locks + o.locks,
                syncs + o.syncs,
                stats + o.stats,
                bytesRead + o.bytesRead,
                bytesWritten + o.bytesWritten};
    }
    Calls operator-(const Calls& o) const {
        return {reads - o.reads,
                writes - o.writes,
                locks - o.locks,
                syncs - o.syncs,
                stats - o.stats,
                bytesRead - o.bytesRead,
                bytesWritten - o.bytesWritten};
    }
};

Calls calls();

}  // namespace wb::files
