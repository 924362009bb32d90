// IniFile: a settings file in the Windows INI format, read-only for now.
//
// The file is code page 874 bytes with CRLF (LF alone is accepted): "[Section]" lines
// open a section, "Key=Value" lines hold a setting, lines starting with ';' are comments
// and other lines are ignored, as are keys before the first section. Section and key names
// compare case-insensitively (ASCII letters; other bytes as they are). Names and values are
// trimmed of blanks and tabs; a value wrapped in matching double or single quotes loses
// them. When a key appears twice in a section (or a section twice), the first one counts.
// Every line is kept as read, so that writing a setting back can later keep the file's
// unknown keys, order and line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

class IniFile {
  public:
    IniFile() = default;
    static IniFile parse(std::string_view bytes);
    // Reads a file. A file that cannot be read gives nullopt and the reason in *error.
    static std::optional<IniFile> load(const std::string& path, std::string* error = nullptr);

    bool has(std::string_view section, std::string_view key) const;
    // The value of a key, or `fallback` when the section or key is missing.
    std::string get(std::string_view section, std::string_view key,
                    std::string_view fallback = {}) const;

    // The lines as read, without their line ends.
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    struct Entry {
        std::string section;  // upper-cased
        std::string key;      // upper-cased
        std::string value;
        size_t line;
    };
    const Entry* find(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;
    std::vector<Entry> entries_;
};

}  // namespace wb
