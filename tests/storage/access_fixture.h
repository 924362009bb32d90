// Fixture for the table-access routines: the workspace fixture plus a scripted prompt, a
// clock that never sleeps, and another "station" (a separate table object on the same file)
// that holds what the routines must wait for.
#pragma once

#include <functional>

#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace_fixture.h"
#include "support/scripted_prompt.h"
#include "support/step_clock.h"

namespace wb::wstest {

using WaitingClock = wb::testing::StepClock;

class AccessTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
    }
    void TearDown() override {
        access_.reset();
        WorkspaceTest::TearDown();
    }

    // Another station's open of a table.
    dbf::DbfTable Station(const std::string& file, dbf::OpenMode mode = dbf::OpenMode::Shared) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open(Path(file + ".DBF"), mode), dbf::OpenStatus::Ok);
        return t;
    }

    // The one message shown, as (text, title); fails when there were others.
    std::pair<std::string, std::string> Said() {
        EXPECT_EQ(prompt_.messages().size(), 1u);
        if (prompt_.messages().empty()) return {};
        return {prompt_.messages()[0].text, prompt_.messages()[0].title};
    }

    testing::ScriptedPrompt prompt_;
    WaitingClock clock_;
    std::unique_ptr<TableAccess> access_;
};

}  // namespace wb::wstest
