// Fixture for the code-table tests: real code tables made from the catalogue's fields in a
// fresh code-table folder (CDRV1), the table-access routines over a scripted prompt and a
// clock that never sleeps, the user's rights in CTRUSTEE, and a View that records calls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/registry.h"
#include "base/view.h"
#include "codes/code_tables.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"
#include "support/step_clock.h"
#include "users/rights.h"

namespace wb::codes::testing {

using FakeView = wb::testing::FakeView;

class CodesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_codes_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        values_.declare("CDRV1", Value::text(dir_ + "/"));
        users::declareUserValues(values_);
        ws_ = std::make_unique<Workspace>(values_);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
    }
    void TearDown() override {
        access_.reset();
        ws_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The user's level for a code table (every other position 0).
    void SetLevel(int tableNo, int level) {
        std::string rights(users::kRightsPositions, '0');
        rights[static_cast<size_t>(codeTable(tableNo)->rightsPosition - 1)] =
            static_cast<char>('0' + level);
        values_.set(users::kRightsValue, Value::text(rights));
    }

    // The code table, empty, with no index yet.
    void Create(int tableNo) {
        const CodeTable* t = codeTable(tableNo);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->def, nullptr);
        dbf::DbfTable::create(dir_ + "/" + std::string(t->alias) + ".DBF",
                              catalogue::dbfFields(*t->def));
    }

    // Appends a record as a station does (UTF-8 name); marked deleted on request. Leaves
    // every table closed.
    void Add(int tableNo, const std::string& code, const std::string& name, bool deleted = false) {
        const CodeTable* t = codeTable(tableNo);
        const std::string file(t->file);
        ASSERT_TRUE(
            access_->open(dir_ + "/", file, "code", false, file, file, std::string(t->alias)));
        ASSERT_TRUE(access_->add_rec(0));
        WorkArea& a = *ws_->current();
        a.replace("CODE", Value::text(code));
        a.replace("NAME", Value::text(T(name)));
        if (deleted) a.setDeleted(true);
        access_->commit_all();
        access_->unlock_all();
        access_->close_all();
    }

    // The deletion mark of the record of this code, read afresh from the file.
    bool MarkedOnDisk(int tableNo, const std::string& code) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open(dir_ + "/" + std::string(codeTable(tableNo)->alias) + ".DBF",
                         dbf::OpenMode::Shared),
                  dbf::OpenStatus::Ok);
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            if (trimBlanksCopy(t.get(t.fieldIndex("CODE")).str()) == code) return t.deleted();
        }
        ADD_FAILURE() << "no record " << code;
        return false;
    }

    static std::string trimBlanksCopy(const std::string& s) {
        const size_t b = s.find_first_not_of(' ');
        if (b == std::string::npos) return {};
        return s.substr(b, s.find_last_not_of(' ') - b + 1);
    }

    std::string dir_;
    Registry values_;
    std::unique_ptr<Workspace> ws_;
    wb::testing::ScriptedPrompt prompt_;
    wb::testing::StepClock clock_;
    std::unique_ptr<TableAccess> access_;
    FakeView view_;
};

}  // namespace wb::codes::testing
