// IniFile: a settings file in the Windows INI format, read and rewritten in place.
// Only a regular file of at most 16 MB is read (inifile_fs.h): a pipe or device named as
// the settings file is refused at once, never waited on or read without end.
//
// The file is code page 874 bytes with CRLF (LF alone and CR alone end a line too, as
// editors of every platform write them): "[Section]" lines
// open a section, "Key=Value" lines hold a setting, lines starting with ';' are comments
// and other lines are ignored (a broken line never stops the lines after it), as are keys
// before the first section. Section and key names compare case-insensitively (ASCII
// letters; other bytes as they are). Names and values are trimmed of blanks and tabs; a
// value wrapped in matching double or single quotes loses them. When a key appears twice
// in a section (or a section twice), the first one counts.
//
// Every line is kept as read, with its own line end: set() changes the one line of its key,
// or adds a line at the end of the key's section (or a new section at the end of the file),
// so unknown sections, keys, comments, their order and their bytes survive a rewrite. New
// lines end with CRLF, unless every line of the file read ended with LF alone.
//
// save() writes the whole file atomically: a temporary file beside it is written and
// flushed to disk, then renamed over the old one, so a crash or a full disk leaves the old
// file or the new one, never half of one. A file whose permission bits allow no writing is
// left alone and reported, even for a superuser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

    // The file's bytes: the lines as read with their own ends, new lines ended as described.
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
    };
    const Entry* find(std::string_view section, std::string_view key) const;
    Entry* find(std::string_view section, std::string_view key);
    void addEntry(Entry e, size_t line);
    void index();  // rebuilds entries_ from lines_
    std::string newLineEnd() const;
    void addLine(std::string line);  // at the end, with the end of new lines

    std::vector<std::string> lines_;
    std::vector<std::string> ends_;  // each line's own end as read ("" for a last line without)
    std::vector<Entry> entries_;
    std::vector<size_t> lineOf_;  // the line of each entry, kept apart: it shifts often
    std::unordered_map<std::string, size_t> names_;     // section and key -> the first entry
    std::unordered_map<std::string, size_t> sections_;  // section -> its first header line
    bool crlf_ = true;
};

}  // namespace wb
