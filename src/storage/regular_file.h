// Opening the files of an installation safely.
//
// openRegular() opens an existing file for reading or writing without ever blocking on it:
// a FIFO, a device or a socket named like a table (by mistake or on purpose) would otherwise
// hang a reader forever or feed it without end. Anything but a regular file is refused.
//
// sameFile() tells whether a path still names the file behind an open descriptor. A table
// or index replaced by rename (pack, rebuild) keeps its name but not its identity: a station
// that opened the old file just before the rename must notice and open the name again.
#pragma once

#include <string>

namespace wb::storage {

// Opens `path` with `flags` (O_RDONLY or O_RDWR, plus O_CLOEXEC added here). Returns the
// descriptor, or -1 with errno set: the system's code, or EINVAL for a file that exists but
// is not a regular file (the descriptor is closed again then).
int openRegular(const std::string& path, int flags);

// Gives the new file `file` the permission bits of `like`, or of `orElse` when `like` does
// not exist (an index takes those of the index it replaces, else its table's), so that
// stations running as other users of the site can open it. False when neither exists or
// the change is refused; the file is left as it was then.
bool copyMode(const std::string& file, const std::string& like, const std::string& orElse);

// True when `path` names the same file (device and inode) as the open descriptor `fd`.
bool sameFile(int fd, const std::string& path);

}  // namespace wb::storage
