/*
 * Case-insensitive path lookup. resolve() takes the last component of a path, resolves its parent
 * directories recursively and matches the last name with findFile(), which tries the exact
 * spelling with a single stat before reading the directory. forCreate() reuses resolve() and falls
 * back to an upper-cased new name. Every path is first given '/' separators by portable().
 */
#include "storage/fsname.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace wb::fsname {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    // An empty path is taken as the current directory.
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// Splits "a/b/c" into the directory part "a/b" (or "" / "/") and the last component.
void splitLast(const std::string& p, std::string& dir, std::string& name) {
    // Examples: "a/b/" gives "a" and "b"; "/x" gives "/" and "x"; "x" gives "" and "x"; "" gives
    // "" and ""; "/" gives "/" and an empty name, which resolve() rejects.
    size_t end = p.size();
    while (end > 1 && p[end - 1] == '/') --end;  // "dir/" names the directory itself
    size_t slash = p.rfind('/', end - 1);
    if (end == 0 || slash == std::string::npos) {
        dir.clear();
        name = p.substr(0, end);
    } else {
        dir = slash == 0 ? "/" : p.substr(0, slash);
        name = p.substr(slash + 1, end - slash - 1);
    }
}

}  // namespace

std::string portable(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string join(std::string_view dir, std::string_view name) {
    std::string d = portable(dir);
    std::string n = portable(name);
    while (!n.empty() && n.front() == '/') n.erase(0, 1);
    if (d.empty()) return n;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    // The root keeps its single slash: "/" and "x" give "/x".
    if (d == "/") return d + n;
    return d + "/" + n;
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::optional<std::string> findFile(std::string_view dir, std::string_view name) {
    std::string n = portable(name);
    // The name must be a single component; a name with a separator is refused.
    if (n.empty() || n.find('/') != std::string::npos) return std::nullopt;
    std::string exact = join(dir, n);
    if (exists(exact)) return exact;

    std::string d = portable(dir);
    DIR* dp = ::opendir(d.empty() ? "." : d.c_str());
    if (!dp) return std::nullopt;
    std::vector<std::string> matches;
    while (struct dirent* e = ::readdir(dp)) {
        if (equalNoCase(e->d_name, n)) matches.emplace_back(e->d_name);
    }
    ::closedir(dp);
    if (matches.empty()) return std::nullopt;
    // Sorting puts the candidates in byte order, so with no all-upper-case entry the first in that
    // order wins; the exact spelling was already returned above.
    std::sort(matches.begin(), matches.end());
    std::string up = upper(n);
    auto it = std::find(matches.begin(), matches.end(), up);
    return join(dir, it != matches.end() ? *it : matches.front());
}

std::optional<std::string> resolve(std::string_view path) {
    std::string p = portable(path);
    if (p.empty()) return std::nullopt;
    if (exists(p)) return p;
    std::string dir, name;
    splitLast(p, dir, name);
    if (name.empty()) return std::nullopt;
    std::string base;
    if (!dir.empty()) {
        auto d = resolve(dir);
        if (!d) return std::nullopt;
        base = *d;
    }
    return findFile(base, name);
}

std::string forCreate(std::string_view path) {
    std::string p = portable(path);
    if (auto found = resolve(p)) return *found;
    std::string dir, name;
    splitLast(p, dir, name);
    if (!dir.empty()) {
        // A directory that cannot be resolved is kept as written, so the result may name a missing
        // directory.
        if (auto d = resolve(dir)) dir = *d;
    }
    return join(dir, upper(name));
}

}  // namespace wb::fsname
