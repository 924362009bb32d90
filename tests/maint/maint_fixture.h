// Fixture for the file maintenance tests: an installation of empty tables made from the
// catalogue in three fresh folders (code tables, transactions, backups), the table-access
// routines over a scripted prompt and a clock that never sleeps, and verbs to add tickets
// and money documents and to read back what a table holds.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/date.h"
#include "base/registry.h"
#include "maint/file_maint.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"
#include "support/step_clock.h"

namespace wb::maint::testing {

namespace cat = wb::catalogue;

inline int32_t D(int d, int m, int y) {
    return date::fromYmd(y, m, d);
}

class MaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_maint_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        for (const char* d : {"/code/", "/data/", "/backup/"})
            std::filesystem::create_directory(root_ + d);
        folders_ = {root_ + "/code/", root_ + "/data/", root_ + "/backup/"};
        for (const cat::TableDef& t : cat::tables()) {
            if (t.kind == cat::Kind::Work || t.optional) continue;
            dbf::DbfTable::create(path(t.name), cat::dbfFields(t));
        }
        ws_ = std::make_unique<Workspace>(values_);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
        maint_ = std::make_unique<FileMaint>(*access_, prompt_, folders_);
    }
    void TearDown() override {
        maint_.reset();
        access_.reset();
        ws_.reset();
        std::filesystem::remove_all(root_);
    }

    std::string path(std::string_view table) const {
        const cat::TableDef* t = cat::findTable(table);
        return (t->dir == cat::Dir::Codes ? folders_.codes : folders_.transactions) +
               std::string(t->file) + ".DBF";
    }
    std::string backupPath(const std::string& name) const {
        return folders_.backup + name + ".DBF";
    }

    // Appends a record with a ticket number and a date in the table's date field.
    void Add(std::string_view table, const std::string& ticket, int32_t day, bool deleted = false,
             const std::string& dateField = "") {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(path(table), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        AddTo(t, ticket, day, deleted, dateField);
    }
    static void AddTo(dbf::DbfTable& t, const std::string& ticket, int32_t day, bool deleted,
                      std::string dateField = "", bool commit = true) {
        ASSERT_NE(t.append(), 0u);
        t.put(KeyField(t), Value::text(ticket));
        if (dateField.empty())
            for (const char* f : {"DAYIN", "DOC_DATE", "DATE"})
                if (t.fieldIndex(f) >= 0) {
                    dateField = f;
                    break;
                }
        if (t.fieldIndex(dateField) >= 0) t.put(t.fieldIndex(dateField), Value::date(day));
        if (t.fieldIndex("TMIN") >= 0) t.put(t.fieldIndex("TMIN"), Value::text("08:00:00"));
        if (t.fieldIndex("RECORD") >= 0) t.put(t.fieldIndex("RECORD"), Value::text(ticket));
        t.setDeleted(deleted);
        t.write();
        if (commit) t.commit();
    }

    // The field a record is known by in these tests: TICKET, else the code.
    static int KeyField(const dbf::DbfTable& t) {
        for (const char* f : {"TICKET", "CODE", "CSCODE"})
            if (t.fieldIndex(f) >= 0) return t.fieldIndex(f);
        return 0;
    }

    // Ticket numbers of a table file in physical order; "*" before a deleted one.
    static std::multiset<std::string> Tickets(const std::string& file) {
        std::multiset<std::string> out;
        dbf::DbfTable t;
        EXPECT_EQ(t.open(file, dbf::OpenMode::Shared), dbf::OpenStatus::Ok) << file;
        if (!t.isOpen()) return out;
        const int tk = KeyField(t);
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            std::string s = t.get(tk).str();
            s.erase(s.find_last_not_of(' ') + 1);
            out.insert((t.deleted() ? "*" : "") + s);
        }
        return out;
    }

    std::string root_;
    Folders folders_;
    Registry values_;
    std::unique_ptr<Workspace> ws_;
    wb::testing::ScriptedPrompt prompt_;
    wb::testing::StepClock clock_;
    std::unique_ptr<TableAccess> access_;
    std::unique_ptr<FileMaint> maint_;
};

}  // namespace wb::maint::testing
