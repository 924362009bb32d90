/*
 * Does the settings file's disk work with POSIX calls. replaceFile writes a hidden temporary file
 * beside the resolved target, flushes it, renames it over the target and flushes the folder.
 * readRegularFile checks the file's type and size with stat before opening and again with fstat
 * after, then reads in 64 KB blocks up to the limit. resolveCase searches the folder for a name
 * that differs only in ASCII case, and only when the exact name is absent. A shared atomic counter
 * keeps temporary names apart within one process, and the process id keeps them apart across
 * processes.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/inifile_fs.h"
#include "base/text.h"

namespace wb::inifs {

namespace {

// The loop is needed because write may take fewer bytes than asked. EINTR retries, and any other
// zero or negative count fails, so a full disk ends the loop instead of spinning.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& why) {
    std::string target = path;
    char real[PATH_MAX];
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists) {
        // The rename must land on a link's target, not replace the link itself. If realpath fails,
        // the path is used as given.
        if (::realpath(path.c_str(), real)) target = real;
        if (!S_ISREG(old.st_mode)) {
            why = path + ": not a regular file";
            return false;
        }
        // The mode bits are checked as well as access(), because a superuser passes access() on
        // any file. The bits alone keep a read-only file read-only for everyone.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(target.c_str(), W_OK) != 0) {
            why = path + ": the file is read-only";
            return false;
        }
    }

    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string dir = prefix.empty() ? "." : prefix;
    const std::string base = target.substr(prefix.size());
    std::string tmp;
    int fd = -1;
    // A name looks like .RIGEL.ini.1234.7.tmp, hidden and in the target's folder. O_EXCL refuses a
    // name that exists, and only that case (EEXIST) tries the next counter, up to 100 times; any
    // other error stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = prefix + "." + base + "." + std::to_string(::getpid()) + "." +
              std::to_string(counter++) + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = path + ": cannot create a file in " + dir + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* what) {
        why = path + ": " + what + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    // The temporary file starts as 0666 less the umask. The old file's bits, including setuid,
    // setgid and sticky (07777), are copied before any byte is written.
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail("cannot keep its permissions");
    if (!writeAll(fd, bytes)) return fail("cannot write");
    if (::fsync(fd) != 0) return fail("cannot flush to disk");
    // close can report a delayed write error, so its result counts. fd is set to -1 first so that
    // fail() does not close it a second time.
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) return fail("cannot write");
    // rename swaps the target in one step; until this line the old file has not been touched.
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot replace the file");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);  // the rename itself; a failure here loses nothing already written
        ::close(dfd);
    }
    return true;
}

bool readRegularFile(const std::string& path, size_t limit, std::string& bytes, std::string& why) {
    // Both the check before open and the check after it use this: a folder, anything not regular,
    // or a size above limit returns true with why set. The MB figure is limit shifted by 20, so
    // 16u << 20 shows as 16.
    auto refuse = [&](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            why = path + ": is a folder, not a settings file";
            return true;
        }
        if (!S_ISREG(st.st_mode)) {
            why = path + ": is not a regular file (a pipe, device or socket cannot be read as one)";
            return true;
        }
        if (static_cast<unsigned long long>(st.st_size) > limit) {
            why = path + ": larger than " + std::to_string(limit >> 20) +
                  " MB, too large for a settings file";
            return true;
        }
        return false;
    };
    struct stat st {};
    // Looked at before opening: opening a pipe waits for a writer, a device may act on it.
    if (::stat(path.c_str(), &st) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    if (refuse(st)) return false;
    // O_NONBLOCK keeps open from waiting if the path became a pipe after stat; fstat then refuses
    // it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    // The file may have been replaced since: what was opened is what counts.
    if (::fstat(fd, &st) != 0 || refuse(st)) {
        // why is filled from errno only while it is still empty, so a reason set by refuse()
        // stands.
        if (why.empty()) why = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    bytes.clear();
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = path + ": read error: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // The limit is checked again while reading because the file can grow after fstat; reading
        // stops before bytes passes limit.
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            why = path + ": larger than " + std::to_string(limit >> 20) +
                  " MB, too large for a settings file";
            ::close(fd);
            return false;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string resolveCase(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    // Every entry equal to the name without regard to ASCII case is a candidate, and the bytewise
    // smallest is kept, so the choice does not depend on readdir's order: RIGEL.INI wins over
    // Rigel.ini.
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (equalNoCase(e->d_name, name) && (found.empty() || found > e->d_name)) found = e->d_name;
    }
    ::closedir(d);
    // With no match the path comes back unchanged, so the caller sees a missing file under the
    // spelling it asked for.
    if (found.empty()) return path;
    return slash == std::string::npos ? found : dir + found;
}

}  // namespace wb::inifs
