#include "base/inifile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace wb {

namespace {

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

}  // namespace

IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    std::string section;
    bool inSection = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ini.lines_.emplace_back(raw);

        std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            section =
                upper(trim(line.substr(1, close == std::string_view::npos ? close : close - 1)));
            inSection = true;
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos) continue;
        ini.entries_.push_back(Entry{section, upper(trim(line.substr(0, eq))),
                                     unquote(trim(line.substr(eq + 1))), ini.lines_.size() - 1});
    }
    return ini;
}

std::optional<IniFile> IniFile::load(const std::string& path, std::string* error) {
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
    std::string s = upper(trim(section)), k = upper(trim(key));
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

}  // namespace wb
