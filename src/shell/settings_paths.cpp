/*
 * Maps folder settings that may have been written for Windows onto this platform. Backslashes
 * become '/'; blank or drive-letter paths fall back to folders beside the settings file; relative
 * paths are anchored to that folder. Results that normalisePath() and defaultFolder() return end
 * in '/'. settingsFolder() gives the anchor they share.
 */
#include "shell/settings_paths.h"

#include <filesystem>
#include <system_error>

#include "base/inifile_fs.h"
#include "base/text.h"

namespace wb::shell {

namespace {

namespace fs = std::filesystem;

std::string slashes(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string withSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

bool driveLetter(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' &&
           ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Only the four folder settings have a name; any other variable gives nullptr, so defaultFolder()
// returns "".
const char* folderName(std::string_view variable) {
    if (equalNoCase(variable, "CDRV1")) return "CODES";
    if (equalNoCase(variable, "CDRV2")) return "DATA";
    if (equalNoCase(variable, "CDRV3")) return "BACKUP";
    if (equalNoCase(variable, "CDRV4")) return "WORK";
    return nullptr;
}

}  // namespace

std::string settingsFolder(const std::string& iniPath) {
    std::error_code ec;
    fs::path p(slashes(iniPath));
    // When the absolute path cannot be formed, the path as given is used, so the folder may then
    // be relative.
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    std::string folder = abs.lexically_normal().parent_path().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string defaultFolder(std::string_view variable, const std::string& iniPath) {
    const char* name = folderName(variable);
    if (!name) return {};
    std::string folder = settingsFolder(iniPath);
    // Keeps the root case as "/" rather than "//" before the folder name is added.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return withSlash(inifs::resolveCase(folder + name));
}

std::string normalisePath(std::string_view text, std::string_view variable,
                          const std::string& iniPath) {
    std::string s = slashes(trimBlanks(text));
    // The test runs after the slashes are converted, so "C:\RIGEL85\" becomes "C:/RIGEL85/", still
    // counts as a drive letter and gives the default.
    if (s.empty() || driveLetter(s)) return defaultFolder(variable, iniPath);
    if (s.front() != '/') {
        std::string base = settingsFolder(iniPath);
        // With the settings in /srv/wb, "data\x" becomes "/srv/wb/data/x/"; lexical normalisation
        // drops "." and ".." without looking at the disk.
        s = fs::path(base + "/" + s).lexically_normal().string();
    }
    return withSlash(std::move(s));
}

bool hasControlBytes(std::string_view text) {
    // The byte is unsigned, so code page 874 letters above 127 are not taken as control bytes.
    for (unsigned char c : text)
        if (c < 32 || c == 127) return true;
    return false;
}

bool endsWithSeparator(std::string_view text) {
    text = trimBlanks(text);
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

}  // namespace wb::shell
