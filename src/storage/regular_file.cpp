#include "storage/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wb::storage {

int openRegular(const std::string& path, int flags) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; it is cleared again
    // once the file is known to be a regular one (where it means nothing anyway).
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    if (err != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool copyMode(const std::string& file, const std::string& like, const std::string& orElse) {
    struct stat st;
    if (::stat(like.c_str(), &st) != 0 && ::stat(orElse.c_str(), &st) != 0) return false;
    return ::chmod(file.c_str(), st.st_mode & 07777) == 0;
}

bool sameFile(int fd, const std::string& path) {
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace wb::storage
