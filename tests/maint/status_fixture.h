// Fixture for the status screen tests: the code tables of names and the four status tables,
// empty, in fresh folders; verbs to add code and status records as a station does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/cp874.h"
#include "base/registry.h"
#include "codes/code_tables.h"
#include "maint/status_form.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"
#include "support/step_clock.h"

namespace wb::maint::testing {

using Fields = std::vector<std::pair<std::string, Value>>;

// Each test gets a fresh temporary root holding a code folder and a data folder, with five code
// tables and four status tables created empty from their catalogue definitions, and seven code
// records added through the same table routines the screens use. access_ is built over *ws_, so
// the two are made in that order and torn down in reverse.
class StatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_status_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        codes_ = root_ + "/code/";
        data_ = root_ + "/data/";
        std::filesystem::create_directory(codes_);
        std::filesystem::create_directory(data_);
        // Only PRODUCT, WHOUSE, FARMER and COMPANY get records below; UNIT is created so that it
        // exists, but it stays empty.
        for (const char* t : {"FARMER", "COMPANY", "PRODUCT", "WHOUSE", "UNIT"})
            dbf::DbfTable::create(codes_ + t + ".DBF",
                                  catalogue::dbfFields(*catalogue::findTable(t)));
        for (const char* t : {"STOCK", "APACC", "ARACC", "ORACC"})
            dbf::DbfTable::create(data_ + t + ".DBF",
                                  catalogue::dbfFields(*catalogue::findTable(t)));
        // The two folder paths are declared in the registry before the Workspace is built over it.
        values_.declare("CDRV1", Value::text(codes_));
        values_.declare("CDRV2", Value::text(data_));
        ws_ = std::make_unique<Workspace>(values_);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
        // Codes can only be added once access_ exists, because Code() goes through Add(). The
        // lists and editors in the tests look up these names, for example P2 in the stock list
        // row.
        Code("PRODUCT", "P1", "ข้าวเปลือก");
        Code("PRODUCT", "P2", "ข้าวสาร");
        Code("WHOUSE", "W1", "คลังหนึ่ง");
        Code("WHOUSE", "W2", "คลังสอง");
        Code("FARMER", "F1", "นายหนึ่ง");
        Code("COMPANY", "C1", "บริษัทหนึ่ง");
        Code("COMPANY", "C2", "บริษัทสอง");
    }
    // access_ is reset before ws_ because it holds a reference to *ws_. The folders are removed
    // last, once nothing has a table open.
    void TearDown() override {
        access_.reset();
        ws_.reset();
        std::filesystem::remove_all(root_);
    }

    // Each call selects area 0, opens the table under the given key, appends one record, sets
    // every field on the current area, and then commits, unlocks and closes. A test therefore
    // starts with no table open. A failed ASSERT returns from Add only, not from the test.
    void Add(const std::string& dir, const std::string& file, const std::string& key,
             const Fields& fields) {
        ws_->select(0);
        ASSERT_TRUE(access_->open(dir, file, key, false, file, file, "ADDING"));
        ASSERT_TRUE(access_->add_rec(0));
        for (const auto& [name, v] : fields) ws_->current()->replace(name, v);
        access_->commit_all();
        access_->unlock_all();
        access_->close_all();
    }
    void Code(const std::string& file, const std::string& code, const std::string& name) {
        Add(codes_, file, "code", {{"CODE", Value::text(code)}, {"NAME", Value::text(T(name))}});
    }
    // The screen number picks the status table's file and key through statusDef, so tests name
    // screens 1 to 4 rather than files.
    void Status(int number, const Fields& fields) {
        const StatusDef* d = statusDef(number);
        Add(data_, std::string(d->file), std::string(d->key), fields);
    }

    // Opens the list of a screen at a level.
    std::unique_ptr<StatusListForm> List(int number, int level) {
        // The list is opened at the given level. Tests keep the returned list alive while an
        // editor works on the same screen.
        auto list = std::make_unique<StatusListForm>(*access_, prompt_, view_, number);
        EXPECT_TRUE(list->open(level));
        return list;
    }
    std::unique_ptr<StatusEditorForm> Editor(int number, bool isNew) {
        // The pick callback does nothing. When a code is not found, whatever browser the editor
        // offers comes back without a choice, as if cancelled.
        auto e = std::make_unique<StatusEditorForm>(*access_, prompt_, view_, buffers_, number,
                                                    isNew, [](codes::CodeBrowser&) {});
        EXPECT_TRUE(e->open());
        return e;
    }
    // Editor fields are read from buffers_ under names such as CCODE and CWHOUSE. valid() and
    // save() see whatever Set put there.
    void Set(const std::string& buffer, Value v) { buffers_.set(buffer, std::move(v)); }

    std::string root_, codes_, data_;
    // values_ holds the folder settings; buffers_ holds the editor's field values.
    Registry values_, buffers_;
    std::unique_ptr<Workspace> ws_;
    wb::testing::ScriptedPrompt prompt_;
    wb::testing::StepClock clock_;
    std::unique_ptr<TableAccess> access_;
    wb::testing::FakeView view_;
};

}  // namespace wb::maint::testing
