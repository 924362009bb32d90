// Tini: a settings file as the screens and start-up use it, with typed values.
//
// Tini("RIGEL") opens "RIGEL.ini" (".ini" is appended when the file name has no '.'); an
// existing file is found whatever the case of its name, and '\' separates folders as '/'
// does. A file that does not exist reads as empty and is created by the first write. A
// file that exists but cannot be read is never written (that would replace it with the
// few keys set since): error() says why.
//
// get() returns the stored text converted to the type of the default (when the default is
// nil, `current` stands in for it): a number is read with VAL, a date as "dd/mm/yyyy", a
// logical is true when the text is ".T." in any case, anything else stays text. A key that
// is missing reads as its default and is written into the file with it, so a fresh file
// fills itself with every key on the first run. set() writes a value as text (a number as
// STR trimmed, a date as "dd/mm/yyyy", a logical as ".T."/".F.").
//
// Each write goes to the file at once (see IniFile::save), unless writes are deferred:
// then they are kept in memory (and seen by get()) until flush(). flush() reads the file
// again and applies the pending writes to it, so keys that another program wrote since
// this one was opened are kept. A failed write leaves the old file whole; the writes stay
// pending and the reason is in error().
// Thread rule: one Tini per thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/inifile.h"
#include "base/value.h"

namespace wb {

class Tini {
  public:
    explicit Tini(std::string name);

    const std::string& path() const { return path_; }
    // False when the file exists but could not be read; such a file is never written.
    bool readable() const { return readable_; }
    // Why the last read or write failed; "" when nothing failed.
    const std::string& error() const { return error_; }
    const IniFile& file() const { return ini_; }

    Value get(std::string_view section, std::string_view key, const Value& def,
              const Value& current = {});
    // True when the value is written (or pending while writes are deferred).
    bool set(std::string_view section, std::string_view key, const Value& value);

    // While deferred, writes stay in memory until flush().
    void defer(bool on) { defer_ = on; }
    // Writes what is pending; true when nothing is left pending.
    bool flush();
    bool pending() const { return !pending_.empty(); }

    // The text a value is stored as.
    static std::string text(const Value& v);

  private:
    struct Write {
        std::string section, key, value;
    };
    std::string path_;
    IniFile ini_;
    std::vector<Write> pending_;
    bool readable_ = true;
    bool defer_ = false;
    std::string error_;
};

}  // namespace wb
