/*
 * Keeps a settings file as its raw lines, each with its own line end, so saving rewrites only what
 * set changed. index builds entries_ (section, key and value of each key line), lineOf_ (the line
 * of each entry), names_ (upper-cased section and key to entry) and sections_ (section to its
 * first header line). parse splits the bytes and calls index once. After that, set patches these
 * four structures in place and never re-indexes, so every line number stored in them must be
 * shifted when a line is inserted.
 */
#include "base/inifile.h"

#include <algorithm>

#include "base/error.h"
#include "base/inifile_fs.h"
#include "base/text.h"

namespace wb {

namespace {

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool isQuoted(std::string_view v) {
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

std::string unquote(std::string_view v) {
    // Only a matching pair of quotes is removed: "'a'" gives 'a', while "'a" stays as it is.
    if (isQuoted(v)) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// The section a header line opens, or nullopt when the line is no header.
std::optional<std::string> headerOf(std::string_view raw) {
    std::string_view line = trimSpace(raw);
    if (line.empty() || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    // "[ main ] x" gives "MAIN". A header with no ']' takes the rest of the line, so "[abc" gives
    // "ABC".
    return upper(trimSpace(line.substr(1, close == std::string_view::npos ? close : close - 1)));
}

bool isKeyLine(std::string_view raw) {
    std::string_view line = trimSpace(raw);
    // Lines starting with ';' are comments, and a line with no '=' is ignored.
    return !line.empty() && line.front() != ';' && line.front() != '[' &&
           line.find('=') != std::string_view::npos;
}

[[noreturn]] void badName(std::string_view what, std::string_view name) {
    raise(
        EG_ARG, "BASE", 1201,
        "settings file: " + std::string(what) + " \"" + std::string(name) + "\" cannot be written",
        "INI");
}

}  // namespace

// The name an entry is found by: section and key, upper-cased, apart.
std::string nameOf(std::string_view upperSection, std::string_view upperKey) {
    std::string n(upperSection);
    n += '\n';  // no name holds a line break
    n += upperKey;
    return n;
}

// emplace leaves an existing name alone, so with a repeated key find returns the first one, while
// later entries still hold their lines.
void IniFile::addEntry(Entry e, size_t line) {
    // The first of a repeated key is the one that counts.
    names_.emplace(nameOf(e.section, e.key), entries_.size());
    entries_.push_back(std::move(e));
    lineOf_.push_back(line);
}

void IniFile::index() {
    entries_.clear();
    lineOf_.clear();
    names_.clear();
    sections_.clear();
    entries_.reserve(lines_.size());
    lineOf_.reserve(lines_.size());
    names_.reserve(lines_.size());
    std::string section;
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto h = headerOf(lines_[i])) {
            section = std::move(*h);
            sections_.emplace(section, i);  // the first header of a name is where keys go
            inSection = true;
            continue;
        }
        // Key lines before the first header belong to no section and are never indexed, so set
        // cannot reach them.
        if (!inSection || !isKeyLine(lines_[i])) continue;
        std::string_view line = trimSpace(lines_[i]);
        size_t eq = line.find('=');
        addEntry(Entry{section, upper(trimSpace(line.substr(0, eq))),
                       unquote(trimSpace(line.substr(eq + 1)))},
                 i);
    }
}

IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    // One more line than there are LFs is an upper bound for reserve; lone CRs can add lines
    // beyond it, which only costs a reallocation.
    const size_t lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    ini.lines_.reserve(lines);
    ini.ends_.reserve(lines);
    bool sawCrlf = false, sawLf = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // CR LF, LF alone and CR alone all end a line; each line keeps its own.
        size_t end = bytes.find_first_of("\r\n", pos);
        size_t endLength = 0;
        if (end != std::string_view::npos)
            endLength =
                bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
        // With no line end left, npos takes the rest of the text as the last line and its end
        // stays empty. Input ending in a line break leaves no empty line after it.
        std::string_view raw = bytes.substr(pos, end == std::string_view::npos ? end : end - pos);
        ini.lines_.emplace_back(raw);
        ini.ends_.emplace_back(end == std::string_view::npos ? std::string_view{}
                                                             : bytes.substr(end, endLength));
        if (endLength == 2) sawCrlf = true;
        if (endLength == 1 && bytes[end] == '\n') sawLf = true;
        pos = end == std::string_view::npos ? bytes.size() : end + endLength;
    }
    // Any CRLF, or no lone LF at all (no line ends, or only CRs), makes new lines use CRLF.
    ini.crlf_ = sawCrlf || !sawLf;
    ini.index();
    return ini;
}

std::optional<IniFile> IniFile::load(const std::string& path, std::string* error) {
    std::string bytes, why;
    if (!inifs::readRegularFile(path, inifs::kMaxSettingsBytes, bytes, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return parse(bytes);
}

IniFile::Entry* IniFile::find(std::string_view section, std::string_view key) {
    // Section and key are trimmed and upper-cased as index did, so " main " and "Main" find the
    // same entry.
    auto it = names_.find(nameOf(upper(trimSpace(section)), upper(trimSpace(key))));
    return it == names_.end() ? nullptr : &entries_[it->second];
}

const IniFile::Entry* IniFile::find(std::string_view section, std::string_view key) const {
    // The non-const find changes nothing, so sharing it through const_cast keeps a single lookup.
    return const_cast<IniFile*>(this)->find(section, key);
}

bool IniFile::has(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

std::string IniFile::get(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
    const Entry* e = find(section, key);
    return e ? e->value : std::string(fallback);
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trimSpace(section);
    key = trimSpace(key);
    auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != s.npos; };
    // Line breaks, a ']' in a section or an '=' in a key would read back as a different line, so
    // badName throws instead.
    if (section.empty() || breaks(section) || section.find(']') != section.npos)
        badName("section", section);
    if (key.empty() || breaks(key) || key.find('=') != key.npos || key.front() == '[' ||
        key.front() == ';')
        badName("key", key);

    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    // Line breaks become spaces so the value stays on one line. Trimming matches what index strips
    // on reading.
    v = std::string(trimSpace(v));
    // A value that is itself quoted gets one more pair of double quotes, because reading removes
    // one pair: "'a'" is written as "\"'a'\"" and reads back as 'a'.
    if (isQuoted(v)) v = '"' + v + '"';

    // The index follows each change instead of being made again: a file of many keys takes
    // many writes at start-up.
    if (Entry* e = find(section, key)) {
        const size_t at = lineOf_[static_cast<size_t>(e - entries_.data())];
        std::string& line = lines_[at];
        // Everything up to and including the first '=' is kept, so the key's spelling and spacing
        // stay as written.
        line = line.substr(0, line.find('=') + 1) + v;
        // A last line read without a line end gets one once it is edited.
        if (ends_[at].empty()) ends_[at] = newLineEnd();
        e->value = unquote(v);
    } else {
        const std::string wanted = upper(section);
        size_t at = lines_.size();
        auto header = sections_.find(wanted);
        const bool found = header != sections_.end();
        if (found) {
            at = header->second + 1;
            for (size_t j = at; j < lines_.size() && !headerOf(lines_[j]); ++j)
                if (isKeyLine(lines_[j])) at = j + 1;
        }
        std::string line = std::string(key) + "=" + v;
        if (found) {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
            ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), newLineEnd());
            for (size_t& l : lineOf_)
                if (l >= at) ++l;
            for (auto& [name, headerLine] : sections_)
                if (headerLine >= at) ++headerLine;
        } else {
            // A blank line separates the new section from text above it, unless the file is empty
            // or already ends in a blank line.
            if (!lines_.empty() && !trimSpace(lines_.back()).empty()) addLine("");
            addLine("[" + std::string(section) + "]");
            // sections_ is keyed upper-case, while the written header keeps the section as the
            // caller spelled it.
            sections_.emplace(wanted, lines_.size() - 1);
            addLine(std::move(line));
            at = lines_.size() - 1;
        }
        addEntry(Entry{wanted, upper(key), unquote(v)}, at);
    }
}

std::string IniFile::newLineEnd() const {
    return crlf_ ? "\r\n" : "\n";
}

void IniFile::addLine(std::string line) {
    lines_.push_back(std::move(line));
    ends_.push_back(newLineEnd());
}

std::string IniFile::bytes() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        // A last line read without an end stays so while nothing follows it.
        out += ends_[i].empty() && i + 1 < lines_.size() ? newLineEnd() : ends_[i];
    }
    return out;
}

bool IniFile::save(const std::string& path, std::string* error) const {
    std::string why;
    // On failure the reason goes to *error when one is given.
    if (inifs::replaceFile(path, bytes(), why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace wb
