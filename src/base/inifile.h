// IniFile: a settings file in the Windows INI format, read and rewritten in place.
//
// The file is code page 874 bytes with CRLF (LF alone is accepted): "[Section]" lines
// open a section, "Key=Value" lines hold a setting, lines starting with ';' are comments
// and other lines are ignored (a broken line never stops the lines after it), as are keys
// before the first section. Section and key names compare case-insensitively (ASCII
// letters; other bytes as they are). Names and values are trimmed of blanks and tabs; a
// value wrapped in matching double or single quotes loses them. When a key appears twice
// in a section (or a section twice), the first one counts.
//
// Every line is kept as read: set() changes the one line of its key, or adds a line at the
// end of the key's section (or a new section at the end of the file), so unknown sections,
// keys, comments and their order survive a rewrite. A rewritten file keeps CRLF line ends,
// unless every line of the file read ended with LF alone.
//
// save() writes the whole file atomically: a temporary file beside it is written and
// flushed to disk, then renamed over the old one, so a crash or a full disk leaves the old
// file or the new one, never half of one. A file whose permission bits allow no writing is
// left alone and reported, even for a superuser.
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

    // Gives the key this value (in memory; save() writes the file). Blanks around the value
    // are dropped, as the reader drops them; line breaks inside it become blanks, so a value
    // can never add lines of its own; a value that is itself wrapped in quotes is quoted
    // again so that it reads back whole.
    // Throws wb::Error (EG_ARG) for a section or key name that cannot be written: empty, with
    // a line break, a section name with ']', a key name with '=' or starting with '[' or ';'.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes, each line ended as described above.
    std::string bytes() const;
    // Writes bytes() to `path` atomically (see above). On failure returns false with the
    // reason in *error, and the file at `path` is as it was.
    bool save(const std::string& path, std::string* error = nullptr) const;

    // The lines as read (and as set() changed them), without their line ends.
    const std::vector<std::string>& lines() const { return lines_; }
    bool crlf() const { return crlf_; }

  private:
    struct Entry {
        std::string section;  // upper-cased
        std::string key;      // upper-cased
        std::string value;
        size_t line;
    };
    const Entry* find(std::string_view section, std::string_view key) const;
    void index();  // rebuilds entries_ from lines_

    std::vector<std::string> lines_;
    std::vector<Entry> entries_;
    bool crlf_ = true;
};

}  // namespace wb
