// File names that ignore letter case, as the data folders of a site do.
//
// Tables and indexes are named in settings, catalogues and report files in any case
// ("Wdata1", "WDATA1.DBF"); the files themselves may be in any case too. An existing file
// is found whatever the case of its name; a new file is created with its name (and
// extension) in upper case, unless a file of that name already exists in another case, in
// which case that file is the one meant.
//
// Paths may use '/' or '\' as separators and a directory may be given with or without a
// trailing separator ("C:\DATA\" style settings end with one). Only ASCII letters fold;
// code page 874 bytes are compared as they are. No function here throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wb::fsname {

// The path with every '\' turned into '/'.
std::string portable(std::string_view path);

// dir and name joined by exactly one '/'. An empty dir means the current directory and
// gives the name alone.
std::string join(std::string_view dir, std::string_view name);

// ASCII letters to upper case.
std::string upper(std::string_view s);

// The existing entry `name` in directory `dir`, matched without regard to ASCII case,
// as a joined path. When several entries match, the exact spelling wins, then the
// all-upper-case one, then the first in byte order. nullopt when none matches or the
// directory cannot be read.
std::optional<std::string> findFile(std::string_view dir, std::string_view name);

// The existing file or directory at `path`, each component that does not exist as
// written being matched without regard to case. nullopt when none exists.
std::optional<std::string> resolve(std::string_view path);

// Where a new file for `path` goes: the existing file whatever its case; otherwise the
// directory (resolved as above where it exists) joined with the last component in upper
// case.
std::string forCreate(std::string_view path);

}  // namespace wb::fsname
