#include "base/inifile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    if (isQuoted(v)) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// The section a header line opens, or nullopt when the line is no header.
std::optional<std::string> headerOf(std::string_view raw) {
    std::string_view line = trimSpace(raw);
    if (line.empty() || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    return upper(trimSpace(line.substr(1, close == std::string_view::npos ? close : close - 1)));
}

bool isKeyLine(std::string_view raw) {
    std::string_view line = trimSpace(raw);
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

void IniFile::index() {
    entries_.clear();
    std::string section;
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto h = headerOf(lines_[i])) {
            section = std::move(*h);
            inSection = true;
            continue;
        }
        if (!inSection || !isKeyLine(lines_[i])) continue;
        std::string_view line = trimSpace(lines_[i]);
        size_t eq = line.find('=');
        entries_.push_back(Entry{section, upper(trimSpace(line.substr(0, eq))),
                                 unquote(trimSpace(line.substr(eq + 1))), i});
    }
}

IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    bool sawCrlf = false, sawLf = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        bool cr = !raw.empty() && raw.back() == '\r';
        if (cr) raw.remove_suffix(1);
        if (end != std::string_view::npos) (cr ? sawCrlf : sawLf) = true;
        ini.lines_.emplace_back(raw);
    }
    ini.crlf_ = sawCrlf || !sawLf;
    ini.index();
    return ini;
}

std::optional<IniFile> IniFile::load(const std::string& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + ": is a folder, not a settings file";
        return std::nullopt;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) {
        if (error) *error = path + ": read error";
        return std::nullopt;
    }
    return parse(s.str());
}

const IniFile::Entry* IniFile::find(std::string_view section, std::string_view key) const {
    std::string s = upper(trimSpace(section)), k = upper(trimSpace(key));
    for (const Entry& e : entries_)
        if (e.section == s && e.key == k) return &e;
    return nullptr;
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
    if (section.empty() || breaks(section) || section.find(']') != section.npos)
        badName("section", section);
    if (key.empty() || breaks(key) || key.find('=') != key.npos || key.front() == '[' ||
        key.front() == ';')
        badName("key", key);

    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    v = std::string(trimSpace(v));
    if (isQuoted(v)) v = '"' + v + '"';

    if (const Entry* e = find(section, key)) {
        std::string& line = lines_[e->line];
        line = line.substr(0, line.find('=') + 1) + v;
    } else {
        const std::string wanted = upper(section);
        size_t at = lines_.size();
        bool found = false;
        for (size_t i = 0; i < lines_.size() && !found; ++i) {
            auto h = headerOf(lines_[i]);
            if (!h || *h != wanted) continue;
            found = true;
            at = i + 1;
            for (size_t j = i + 1; j < lines_.size() && !headerOf(lines_[j]); ++j)
                if (isKeyLine(lines_[j])) at = j + 1;
        }
        std::string line = std::string(key) + "=" + v;
        if (found) {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        } else {
            if (!lines_.empty() && !trimSpace(lines_.back()).empty()) lines_.emplace_back();
            lines_.push_back("[" + std::string(section) + "]");
            lines_.push_back(std::move(line));
        }
    }
    index();
}

std::string IniFile::bytes() const {
    const char* eol = crlf_ ? "\r\n" : "\n";
    std::string out;
    for (const std::string& l : lines_) out += l + eol;
    return out;
}

bool IniFile::save(const std::string& path, std::string* error) const {
    std::string why;
    if (inifs::replaceFile(path, bytes(), why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace wb
