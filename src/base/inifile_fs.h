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

// The existing file whose name matches the last component of `path` without regard to
// ASCII case (the exact spelling first), or `path` itself when none does.
std::string resolveCase(const std::string& path);

}  // namespace wb::inifs
