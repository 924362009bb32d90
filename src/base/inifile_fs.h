// The file-system calls of the settings file, kept apart so that another platform is one
// more file. Nothing here throws.
#pragma once

#include <string>
#include <string_view>

namespace wb::inifs {

// Replaces the file at `path` with `bytes` atomically: a new file beside it (same folder,
// so the rename cannot cross file systems) is written, flushed to disk and renamed over
// the old one; the folder is flushed too. A symbolic link is written through to its
// target. The new file keeps the old one's permission bits (new files get 0666 less the
// umask). A file whose permission bits allow no writing is refused. On failure the
// temporary file is removed, `why` says what failed, and the old file is untouched.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& why);

// The largest settings file read: real ones are a few kilobytes.
constexpr size_t kMaxSettingsBytes = 16u << 20;

// Reads the whole of the regular file at `path` (a symbolic link is followed) into `bytes`.
// Anything else is refused without waiting on it: a folder, a pipe, a device or a socket,
// and a file of more than `limit` bytes. On failure `why` says what, naming the path.
bool readRegularFile(const std::string& path, size_t limit, std::string& bytes, std::string& why);

// The existing file whose name matches the last component of `path` without regard to
// ASCII case (the exact spelling first), or `path` itself when none does.
std::string resolveCase(const std::string& path);

}  // namespace wb::inifs
