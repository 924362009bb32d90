// Fixture for the users tests: a real employee table in a fresh code-table folder (CDRV1),
// filled and read through the table-access routines, a scripted prompt, a clock that never
// sleeps, and a View and dialogs that record what the forms asked of them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/cp874.h"
#include "base/registry.h"
#include "base/view.h"
#include "storage/catalogue.h"
#include "storage/clock.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"
#include "support/step_clock.h"
#include "users/encrypt.h"
#include "users/rights.h"
#include "users/user_dialogs.h"

namespace wb::users::testing {

using FakeView = wb::testing::FakeView;

// The scripted prompt that also records the numbered sounds.
class SoundPrompt : public wb::testing::ScriptedPrompt {
  public:
    void sound(int number) override { sounds.push_back(number); }
    std::vector<int> sounds;
};

class FakeDialogs : public UserDialogs {
  public:
    void legend() override { ++legends; }
    void notice(const std::string& text) override { notices.push_back(text); }

    int legends = 0;
    std::vector<std::string> notices;
};

using wb::testing::StepClock;

class UsersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_users_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        values_.declare("CDRV1", Value::text(dir_ + "/"));
        declareUserValues(values_);
        ws_ = std::make_unique<Workspace>(values_);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
    }
    void TearDown() override {
        access_.reset();
        ws_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The employee table of the catalogue, empty, with no index yet.
    void CreateEmployees() {
        const catalogue::TableDef* def = catalogue::findTable("EMPLOYEE");
        ASSERT_NE(def, nullptr);
        dbf::DbfTable::create(dir_ + "/EMPLOYEE.DBF", catalogue::dbfFields(*def));
    }

    // Appends an employee the way a station does; `password` is the typed one, or "" to
    // leave PASS_W blank. Leaves every table closed. The codes and names are UTF-8.
    void AddEmployee(const std::string& code, const std::string& name, const std::string& password,
                     const std::string& rights) {
        ASSERT_TRUE(OpenEmployees());
        ASSERT_TRUE(access_->add_rec(0));
        WorkArea& a = *ws_->current();
        a.replace("CODE", Value::text(T(code)));
        a.replace("NAME", Value::text(T(name)));
        if (!password.empty()) a.replace("PASS_W", Value::text(passwordField(password)));
        a.replace("TRUSTEE", Value::text(rights));
        access_->commit_all();
        access_->unlock_all();
        access_->close_all();
    }

    bool OpenEmployees() {
        return access_->open(dir_ + "/", "Employee", "code", false, "Employee", "Employee");
    }

    // Opens the employee table on the employee of this code, as the employee editor stands
    // before it opens the password or rights dialog.
    WorkArea& StandOn(const std::string& code) {
        EXPECT_TRUE(OpenEmployees());
        WorkArea& a = *ws_->current();
        std::string key = T(code);
        key.resize(catalogue::kUserCodeLength, ' ');
        EXPECT_TRUE(a.seek(Value::text(key))) << code;
        return a;
    }

    // A field of the employee of this code, read afresh from the file.
    std::string Stored(const std::string& code, const std::string& field) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open(dir_ + "/EMPLOYEE.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        std::string key = T(code);
        key.resize(catalogue::kUserCodeLength, ' ');
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            if (t.get(t.fieldIndex("CODE")).str() == key) return t.get(t.fieldIndex(field)).str();
        }
        ADD_FAILURE() << "no employee " << code;
        return {};
    }

    void WriteFile(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path p = std::filesystem::path(dir_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    std::string User() const { return currentUser(values_); }
    std::string Rights() const { return currentRights(values_); }

    std::string dir_;
    Registry values_;
    std::unique_ptr<Workspace> ws_;
    SoundPrompt prompt_;
    StepClock clock_;
    std::unique_ptr<TableAccess> access_;
    FakeView view_;
    FakeDialogs dialogs_;
};

}  // namespace wb::users::testing
