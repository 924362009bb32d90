/*
 * Stores typed values in a settings file through IniFile. The constructor resolves the path and
 * reads the file once. get() reads the in-memory copy and writes a missing key's default back, and
 * set() updates memory and queues the write. flush() reads the file on disk again, replays the
 * queue on it and saves, so the queue empties only after a save succeeds.
 */
#include "base/inifile_tini.h"

#include <filesystem>
#include <system_error>

#include "base/date.h"
#include "base/inifile_fs.h"
#include "base/numfmt.h"

namespace wb {

namespace {

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Reads the file at `path`: true with the file, or with an empty one when there is none;
// false when it exists but cannot be read.
bool readFile(const std::string& path, IniFile& out, std::string& why) {
    std::error_code ec;
    // A missing file counts as an empty one. When the existence check itself fails (ec set),
    // load() is tried so that its error gives the reason.
    if (!std::filesystem::exists(path, ec) && !ec) {
        out = IniFile();
        return true;
    }
    auto ini = IniFile::load(path, &why);
    if (!ini) return false;
    out = std::move(*ini);
    return true;
}

}  // namespace

Tini::Tini(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';  // .\RIGEL.INI as Windows spells it
    size_t slash = name.rfind('/');
    std::string_view file =
        slash == std::string::npos ? name : std::string_view(name).substr(slash + 1);
    // For example, "conf.d/RIGEL" looks only at "RIGEL" and becomes "conf.d/RIGEL.ini", while
    // "RIGEL.INI" is left as it is.
    if (file.find('.') == std::string_view::npos) name += ".ini";
    path_ = inifs::resolveCase(name);
    // A failed read is kept in readable_ and error_, and flush() checks these before writing.
    readable_ = readFile(path_, ini_, error_);
}

std::string Tini::text(const Value& v) {
    switch (v.type()) {
        case Type::Text:
            return v.str();
        case Type::Logical:
            return v.truth() ? ".T." : ".F.";
        case Type::Date:
            return date::dtoc(v.day());
        case Type::Nil:
            return {};
        default: {
            std::string s = numfmt::plain(v);
            size_t b = s.find_first_not_of(' ');
            return b == std::string::npos ? std::string() : s.substr(b);
        }
    }
}

Value Tini::get(std::string_view section, std::string_view key, const Value& def,
                const Value& current) {
    // With a nil default, current decides both the text written for a missing key and the type
    // read back.
    const Value& model = def.isNil() ? current : def;
    std::string stored;
    if (ini_.has(section, key)) {
        stored = ini_.get(section, key);
    } else {
        // The default's text goes through set(), so it is written now or queued while deferred. It
        // is then parsed back like any stored text, giving the default's type.
        stored = text(model);
        set(section, key, Value::text(stored));
    }
    switch (model.type()) {
        case Type::Number:
            return numfmt::val(stored);
        case Type::Date:
            return Value::date(date::ctod(stored));
        case Type::Logical:
            // After upper-casing, only ".T." counts as true: ".t." is true, while "T" or "Y" is
            // false.
            return Value::logical(upperAscii(stored) == ".T.");
        default:
            return Value::text(stored);
    }
}

bool Tini::set(std::string_view section, std::string_view key, const Value& value) {
    std::string v = text(value);
    ini_.set(section, key, v);
    // The queue keeps the text, not the Value, so flush() can replay it on a fresh copy of the
    // file.
    pending_.push_back({std::string(section), std::string(key), std::move(v)});
    return defer_ || flush();
}

bool Tini::flush() {
    if (pending_.empty()) return true;
    if (!readable_) return false;  // error_ already says why
    IniFile fresh;
    std::string why;
    // The file is read again so that keys written by others since opening survive; a missing file
    // gives an empty one.
    if (!readFile(path_, fresh, why)) {
        error_ = why;
        return false;
    }
    for (const Write& w : pending_) fresh.set(w.section, w.key, w.value);
    if (!fresh.save(path_, &why)) {
        error_ = why;
        return false;
    }
    // Only after a successful save does memory take the merged file and the queue empty; on
    // failure both stay for the next flush.
    ini_ = std::move(fresh);
    pending_.clear();
    error_.clear();
    return true;
}

}  // namespace wb
