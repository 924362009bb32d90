// sharefs: a pass-through file system that behaves like a slow network share, for
// benchmarks and tests. Every call that would be a round trip to a file server (open,
// read, write, sync, size query, byte-range lock) waits the given delay first, and the
// page and attribute caches are off, as they are on a share where byte-range locks are used.
//
//   sharefs BACKING_DIR MOUNT_POINT [--delay-us=N] [FUSE options, e.g. -f]
//
// Byte-range locks are passed to the backing file, one backing descriptor per open of the
// mount, so open-file-description locks behave as on the backing file system.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int gRoot = -1;     // the backing folder
long gDelayUs = 0;  // per call

void roundTrip() {
    if (gDelayUs <= 0) return;
    timespec t{gDelayUs / 1000000, (gDelayUs % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

// FUSE paths start with '/'; the backing calls take them relative to the backing folder.
const char* rel(const char* path) {
    return path[1] ? path + 1 : ".";
}

int err(int r) {
    return r < 0 ? -errno : r;
}

int fsGetattr(const char* path, struct stat* st, fuse_file_info* fi) {
    roundTrip();
    if (fi) return err(fstat(static_cast<int>(fi->fh), st));
    return err(fstatat(gRoot, rel(path), st, AT_SYMLINK_NOFOLLOW));
}

int fsReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    roundTrip();
    int fd = openat(gRoot, rel(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -errno;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return -errno;
    }
    while (dirent* e = readdir(d)) fill(buf, e->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    closedir(d);
    return 0;
}

void uncached(fuse_file_info* fi) {
    fi->direct_io = 1;  // every read and write reaches us, as on a share with locks
    fi->keep_cache = 0;
}

int fsOpen(const char* path, fuse_file_info* fi) {
    roundTrip();
    int fd = openat(gRoot, rel(path), fi->flags & ~O_NOFOLLOW);
    if (fd < 0) return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    uncached(fi);
    return 0;
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    roundTrip();
    int fd = openat(gRoot, rel(path), fi->flags | O_CREAT, mode);
    if (fd < 0) return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    uncached(fi);
    return 0;
}

int fsRead(const char*, char* buf, size_t n, off_t off, fuse_file_info* fi) {
    roundTrip();
    return err(static_cast<int>(pread(static_cast<int>(fi->fh), buf, n, off)));
}

int fsWrite(const char*, const char* buf, size_t n, off_t off, fuse_file_info* fi) {
    roundTrip();
    return err(static_cast<int>(pwrite(static_cast<int>(fi->fh), buf, n, off)));
}

int fsRelease(const char*, fuse_file_info* fi) {
    close(static_cast<int>(fi->fh));  // drops the locks held through this open
    return 0;
}

int fsFlush(const char*, fuse_file_info*) {
    return 0;
}

int fsFsync(const char*, int dataOnly, fuse_file_info* fi) {
    roundTrip();
    const int fd = static_cast<int>(fi->fh);
    return err(dataOnly ? fdatasync(fd) : fsync(fd));
}

int fsLock(const char*, fuse_file_info* fi, int cmd, struct flock* fl) {
    roundTrip();
    // One backing descriptor per open of the mount: its OFD locks conflict exactly where the
    // opens of the mount would. A waiting lock blocks only this worker thread.
    const int ofd = cmd == F_SETLKW ? F_OFD_SETLKW : cmd == F_SETLK ? F_OFD_SETLK : F_OFD_GETLK;
    fl->l_pid = 0;
    return err(fcntl(static_cast<int>(fi->fh), ofd, fl));
}

int fsTruncate(const char* path, off_t size, fuse_file_info* fi) {
    roundTrip();
    if (fi) return err(ftruncate(static_cast<int>(fi->fh), size));
    int fd = openat(gRoot, rel(path), O_WRONLY);
    if (fd < 0) return -errno;
    int r = err(ftruncate(fd, size));
    close(fd);
    return r;
}

int fsUnlink(const char* path) {
    roundTrip();
    return err(unlinkat(gRoot, rel(path), 0));
}
int fsMkdir(const char* path, mode_t mode) {
    roundTrip();
    return err(mkdirat(gRoot, rel(path), mode));
}
int fsRmdir(const char* path) {
    roundTrip();
    return err(unlinkat(gRoot, rel(path), AT_REMOVEDIR));
}
int fsRename(const char* from, const char* to, unsigned int flags) {
    roundTrip();
    if (flags) return -EINVAL;
    return err(renameat(gRoot, rel(from), gRoot, rel(to)));
}
int fsLink(const char* from, const char* to) {
    roundTrip();
    return err(linkat(gRoot, rel(from), gRoot, rel(to), 0));
}
int fsChmod(const char* path, mode_t mode, fuse_file_info*) {
    roundTrip();
    return err(fchmodat(gRoot, rel(path), mode, 0));
}
int fsChown(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
    roundTrip();
    return err(fchownat(gRoot, rel(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}
int fsUtimens(const char* path, const timespec tv[2], fuse_file_info*) {
    roundTrip();
    return err(utimensat(gRoot, rel(path), tv, AT_SYMLINK_NOFOLLOW));
}
int fsStatfs(const char*, struct statvfs* st) {
    return err(fstatvfs(gRoot, st));
}

void* fsInit(fuse_conn_info*, fuse_config* cfg) {
    cfg->use_ino = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->direct_io = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sharefs BACKING_DIR MOUNT_POINT [--delay-us=N] [-f]\n");
        return 2;
    }
    gRoot = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (gRoot < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char*> args{argv[0], argv[2]};
    for (int i = 3; i < argc; ++i) {
        if (std::strncmp(argv[i], "--delay-us=", 11) == 0)
            gDelayUs = std::atol(argv[i] + 11);
        else
            args.push_back(argv[i]);
    }
    fuse_operations ops{};
    ops.getattr = fsGetattr;
    ops.readdir = fsReaddir;
    ops.open = fsOpen;
    ops.create = fsCreate;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.release = fsRelease;
    ops.flush = fsFlush;
    ops.fsync = fsFsync;
    ops.lock = fsLock;
    ops.truncate = fsTruncate;
    ops.unlink = fsUnlink;
    ops.mkdir = fsMkdir;
    ops.rmdir = fsRmdir;
    ops.rename = fsRename;
    ops.link = fsLink;
    ops.chmod = fsChmod;
    ops.chown = fsChown;
    ops.utimens = fsUtimens;
    ops.statfs = fsStatfs;
    ops.init = fsInit;
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
