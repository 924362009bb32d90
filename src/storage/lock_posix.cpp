/*
 * Byte-range locks using open-file-description (OFD) locks through fcntl. setLock() fills a struct
 * flock and makes each attempt through files::lockCall, so every attempt is counted. tryLock,
 * waitLock and unlock choose the lock type and whether to block.
 */
#include "storage/lock_posix.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/error.h"
#include "storage/file_calls.h"

namespace wb::lock {

namespace {

bool setLock(int fd, uint64_t start, uint64_t len, short type, bool wait) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(len);
    fl.l_pid = 0;  // required by OFD locks
    for (;;) {
        if (files::lockCall(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        // A signal that interrupts the call makes it retry.
        if (errno == EINTR) continue;
        // Only a non-waiting request reports a conflict as false; any other failure, including one
        // from a waiting request or an unlock, throws EG_LOCK with errno as the OS code.
        if (!wait && (errno == EAGAIN || errno == EACCES)) return false;
        ErrorInfo e;
        e.genCode = EG_LOCK;
        e.osCode = errno;
        e.subsystem = "DBFNTX";
        e.subCode = 1038;
        e.description = std::string("Lock error: ") + std::strerror(errno);
        e.operation = "lock";
        throw Error(std::move(e));
    }
}

}  // namespace

bool tryLock(int fd, uint64_t start, uint64_t len, Mode mode) {
    return setLock(fd, start, len, mode == Mode::Shared ? F_RDLCK : F_WRLCK, false);
}

void waitLock(int fd, uint64_t start, uint64_t len, Mode mode) {
    setLock(fd, start, len, mode == Mode::Shared ? F_RDLCK : F_WRLCK, true);
}

void unlock(int fd, uint64_t start, uint64_t len) {
    // Unlocking never waits; as fcntl defines it, a length of 0 covers the range up to the end of
    // the file.
    setLock(fd, start, len, F_UNLCK, false);
}

}  // namespace wb::lock
