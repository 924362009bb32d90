// The folders held by the settings (CDRV1 code tables, CDRV2 transactions, CDRV3 backups,
// CDRV4 work tables) on this platform.
//
// A Windows drive letter means nothing here, so:
//   - their defaults are folders beside the settings file: CODES/, DATA/, BACKUP/ and
//     WORK/ in the settings file's folder (the layout `wbctl init` makes), as absolute
//     paths; a folder of that name that exists in another letter case is taken as spelt;
//   - a stored path may use '\' or '/'; it is held with '/' and always ends with '/';
//   - a relative path is taken from the settings file's folder, not from the working
//     directory, so the program finds its data wherever it is started from;
//   - an empty path, or one starting with a drive letter ("C:\RIGEL85\", "A:\"), stands
//     for the default folder.
#pragma once

#include <string>
#include <string_view>

namespace wb::shell {

// The settings file's folder, absolute, without a final '/'.
std::string settingsFolder(const std::string& iniPath);

// The default folder (ending with '/') of CDRV1-CDRV4; "" for another name.
std::string defaultFolder(std::string_view variable, const std::string& iniPath);

// A path as read from the file or typed in the settings dialog, as the program holds it.
std::string normalisePath(std::string_view text, std::string_view variable,
                          const std::string& iniPath);

// True when the text holds a control byte (below 32, or 127): no folder name of a settings
// file has one, and one cut at a NUL would silently name another folder.
bool hasControlBytes(std::string_view text);

// True when the last non-blank character is a path separator ('/' or '\').
bool endsWithSeparator(std::string_view text);

}  // namespace wb::shell
