// Fixture for the workspace and table-access tests: a fresh data folder per test, tables made
// from the catalogue's layouts, filled straight through the table layer, and verbs that read
// as a station's steps (open an area with its indexes, write a field under the lock).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "base/value.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/ntx.h"
#include "storage/table_key.h"
#include "storage/work_area.h"
#include "storage/workspace.h"
#include "support/error_of.h"

namespace wb::wstest {

using Row = std::map<std::string, Value>;

inline Value Text(const std::string& s) {
    return Value::text(s);
}
inline Value Num(double v) {
    return Value::number(v);
}
inline Value Day(int y, int m, int d) {
    return Value::date(date::fromYmd(y, m, d));
}

// A weighing ticket with the fields its three indexes use.
inline Row Ticket(const std::string& stat, const std::string& ticket, const std::string& truck,
                  const std::string& company, Value dayin, const std::string& tmin,
                  const std::string& account = " ") {
    return {{"STAT", Text(stat)},       {"TICKET", Text(ticket)}, {"TRUCK", Text(truck)},
            {"COMPANY", Text(company)}, {"DAYIN", dayin},         {"TMIN", Text(tmin)},
            {"ACCOUNT", Text(account)}};
}

using wb::testing::ErrorOf;

class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_ws_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ws_ = std::make_unique<Workspace>(reg_);
    }
    void TearDown() override {
        ws_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Creates the catalogue table `name` as file `file` (default: the catalogue's file name).
    void Create(const std::string& name, std::string file = {}) {
        const catalogue::TableDef* def = catalogue::findTable(name);
        ASSERT_NE(def, nullptr) << name;
        if (file.empty()) file = std::string(def->file);
        dbf::DbfTable::create(Path(file + ".DBF"), catalogue::dbfFields(*def));
    }

    // Appends rows through the table layer alone (no index is touched).
    void Fill(const std::string& file, const std::vector<Row>& rows) {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Path(file + ".DBF"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        for (const Row& row : rows) {
            ASSERT_NE(t.append(), 0u);
            for (const auto& [field, v] : row) {
                int i = t.fieldIndex(field);
                ASSERT_GE(i, 0) << field;
                t.put(i, v);
            }
            t.write();
        }
        t.commit();
    }

    // Builds index file `ntx` of table `file` on `key`.
    void Index(const std::string& file, const std::string& ntx, const std::string& key) {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Path(file + ".DBF"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        WorkArea::buildIndex(t, Path(ntx + ".NTX"), key, true);
    }

    // Opens `file` in a new area under `alias` with these index files and selects it.
    WorkArea& Open(const std::string& file, const std::string& alias,
                   const std::vector<std::string>& indexes = {},
                   dbf::OpenMode mode = dbf::OpenMode::Shared) {
        ws_->select(0);
        EXPECT_EQ(ws_->use(Path(file + ".DBF"), mode, alias), dbf::OpenStatus::Ok);
        WorkArea* a = ws_->current();
        EXPECT_NE(a, nullptr);
        for (const std::string& ix : indexes) a->addIndex(Path(ix + ".NTX"));
        a->top();
        return *a;
    }

    // Changes fields of the current record the way a station does: lock, replace, commit,
    // unlock.
    void Write(WorkArea& a, const Row& row) {
        ASSERT_TRUE(a.lock());
        for (const auto& [field, v] : row) a.replace(field, v);
        a.commit();
        a.unlock();
    }

    // A field of the area's current record as trimmed text.
    static std::string Field(WorkArea& a, const std::string& name) {
        Value v = a.get(name);
        std::string s = v.isText() ? v.str() : std::to_string(v.num());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    // Record numbers from top to eof in the current order.
    static std::vector<uint32_t> Order(WorkArea& a) {
        std::vector<uint32_t> out;
        for (a.top(); !a.eof(); a.skip()) out.push_back(a.recno());
        return out;
    }

    // The index holds every record exactly once, under the key the record has now, and is
    // a sound tree.
    void ExpectIndexMatchesTable(const std::string& file, const std::string& ntx) {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Path(file + ".DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        NtxIndex ix;
        ix.open(Path(ntx + ".NTX"));
        NtxCheckReport report = ix.check();
        for (const std::string& p : report.problems) ADD_FAILURE() << ntx << ": " << p;
        TableKey key(t, ix.keyExpr());
        key.setShape({ix.keyLen(), ix.keyDec()});
        std::multiset<std::pair<std::string, uint32_t>> want, got;
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            want.insert({key.key(), r});
        }
        for (const NtxEntry& e : report.entries) got.insert({e.key, e.recno});
        EXPECT_EQ(got, want) << ntx;
    }

    std::string dir_;
    Registry reg_;
    std::unique_ptr<Workspace> ws_;
};

}  // namespace wb::wstest
