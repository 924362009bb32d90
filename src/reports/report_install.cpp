/*
 * Installs report definition files from a source folder into the code-table folder and registers
 * them in REPLIST. REPLIST is opened exclusively and its existing codes are collected into a set.
 * Each .txt file of the source folder is then copied when absent and, if its code is new, appended
 * as a row. One commit at the end writes the rows. An Error thrown by the table layer becomes a
 * false return, with its description in `why`.
 */
#include "reports/report_install.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "base/error.h"
#include "base/text.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"

namespace wb::reports {

namespace fs = std::filesystem;

bool installReports(const std::string& codes, const std::string& from, std::string* why) {
    std::error_code ec;
    // The error-code overload makes a missing or unreadable folder give false here instead of
    // throwing.
    if (from.empty() || !fs::is_directory(from, ec)) return true;
    const catalogue::TableDef* t = catalogue::findTable("REPLIST");
    const auto table = fsname::findFile(codes, std::string(t->file) + ".DBF");
    if (!table) {
        if (why) *why = "no REPLIST table in " + codes;
        return false;
    }
    try {
        dbf::DbfTable list;
        if (list.open(*table, dbf::OpenMode::Exclusive) != dbf::OpenStatus::Ok) {
            if (why) *why = "REPLIST is in use";
            return false;
        }
        const int codeField = list.fieldIndex("CODE"), nameField = list.fieldIndex("NAME");
        std::set<std::string> listed;
        for (uint32_t r = 1; r <= list.recordCount(); ++r) {
            list.read(r);
            listed.insert(std::string(trimBlanks(list.get(codeField).str())));
        }
        // A std::set sorts the paths, so rows are appended in file-name order whatever the
        // directory order; the extension must equal ".txt" exactly.
        std::set<fs::path> files;
        for (const auto& e : fs::directory_iterator(from, ec))
            if (e.is_regular_file() && e.path().extension() == ".txt") files.insert(e.path());
        for (const fs::path& f : files) {
            const std::string code = f.stem().string();
            if (!fsname::findFile(codes, f.filename().string()) &&
                !fs::copy_file(f, fs::path(codes) / f.filename(), ec)) {
                if (why) *why = "cannot copy " + f.string() + ": " + ec.message();
                return false;
            }
            // Codes already in REPLIST, or added earlier in this loop, get no second row.
            if (listed.count(code)) continue;
            std::ifstream in(f, std::ios::binary);
            std::string first;
            std::getline(in, first);
            if (!first.empty() && first.back() == '\r') first.pop_back();
            // A first line "* Daily weights" names the row "Daily weights"; without that prefix
            // the row is named by its code, the file stem.
            const std::string name = first.starts_with("* ") ? first.substr(2) : code;
            list.append();
            list.put(codeField, Value::text(code));
            list.put(nameField, Value::text(name));
            list.write();
            listed.insert(code);
        }
        list.commit();
    } catch (const Error& e) {
        if (why) *why = e.info().description;
        return false;
    }
    return true;
}

}  // namespace wb::reports
