// The code-table editor against another station: saving an edit takes the record lock,
// waits while the other station holds it, and writes over the record as it is once granted.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/error.h"
#include "codes/code_editor.h"
#include "codes/code_editor_fixture.h"
#include "support/gate.h"

namespace wb::codes {
namespace {

using testing::EditorTest;
using wb::testing::Gate;

constexpr int kEmployee = 4;
const std::string kOtherRights(42, '3');

// The other station: locks employee "E2", changes its rights (a field the editor does not
// show) and keeps the lock until told to let go. The exit code says what went wrong.
int OtherStation(const std::string& dir, Gate& locked, Gate& release) {
    Registry values;
    values.declare("CDRV1", Value::text(dir + "/"));
    Workspace ws(values);
    wb::testing::ScriptedPrompt prompt;
    TableAccess access(ws, prompt);
    if (!access.open(dir + "/", "Employee", "code", false, "Employee", "Employee", "EMPLOYEE"))
        return 2;
    WorkArea& a = *ws.current();
    if (!a.seek(Value::text("E2"))) return 3;
    if (!access.rec_lock(0)) return 4;
    a.replace("TRUSTEE", Value::text(kOtherRights));
    a.commit();  // written, still locked
    locked.go();
    release.wait();
    access.unlock_all();
    return 0;
}

TEST_F(EditorTest, SavingAnEditWaitsForTheRecordLockAndKeepsTheOtherStationsChange) {
    Create(kEmployee);
    Add(kEmployee, "E1", "x");
    Add(kEmployee, "E2", "สมศรี");

    Gate locked, release;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 98;
        try {
            code = OtherStation(dir_, locked, release);
        } catch (const Error& e) {
            std::fprintf(stderr, "other station: %s\n", e.what());
            code = 99;
        }
        ::_exit(code);
    }
    locked.wait();

    Browse(kEmployee, "E2");
    auto form = Form(kEmployee, false);
    ASSERT_TRUE(form->open());
    EXPECT_TRUE(form->valid("CODE"));
    EXPECT_TRUE(form->valid("NAME"));
    form->save();
    // Nothing is changed, yet the save waits for the lock: the other station lets go at
    // the third pause of the wait.
    clock_.after(3, [&] { release.go(); });
    EXPECT_EQ(form->finish(), CodeEditorForm::Outcome::Edited);
    EXPECT_GE(clock_.pauses(), 3);
    release.go();  // in case the save did not wait

    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "other station exit "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));

    const auto disk = OnDisk(kEmployee);
    ASSERT_EQ(disk.count("E2"), 1u);
    EXPECT_EQ(disk.at("E2").at("NAME"), T("สมศรี"));
    EXPECT_EQ(disk.at("E2").at("TRUSTEE"), kOtherRights);
    EXPECT_EQ(disk.size(), 2u);
}

}  // namespace
}  // namespace wb::codes
