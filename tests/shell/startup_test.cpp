// Start-up in order, with a host that records its calls: the settings file from the
// command line or the default, a fresh settings file filled, the font ratio, the login
// deciding whether the main window runs, and everything released at the end.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "shell/error_report.h"
#include "storage/dbf.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"

namespace wb::shell {
namespace {

namespace fs = std::filesystem;

// Each hook appends its own name to calls, so a test can compare the whole order in which startup
// invoked them against one expected list, and can see which hooks were never reached.
class RecordingHost : public StartupHost {
  public:
    explicit RecordingHost(Registry& values) : values_(values) {}
    void installErrorHandler() override { calls.push_back("errorsys"); }
    // The first test expects CUSER to be empty here, which shows that resources are made before
    // login sets the user.
    void createResources() override {
        calls.push_back("resources");
        // The settings are loaded by now: the base font is made from them.
        fontFace = values_.get("CFONT0").str();
        userAtResources = values_.get("CUSER").str();
    }
    // CUSER becomes ADMIN only on success; a false return is what keeps runMainWindow from being
    // called in AFailedLoginEndsWithoutTheMainWindow.
    bool login() override {
        calls.push_back("login");
        if (loginSucceeds) values_.set("CUSER", Value::text("ADMIN"));
        return loginSucceeds;
    }
    // whileRunning is the only point where a test can look at the settings and workspace mid-run,
    // since startup releases them before it returns.
    void runMainWindow() override {
        calls.push_back("main");
        if (whileRunning) whileRunning();
    }

    std::vector<std::string> calls;
    bool loginSucceeds = true;
    // userAtResources starts as "unset", so an empty result proves createResources actually ran
    // and read an empty CUSER.
    std::string fontFace, userAtResources = "unset";
    std::function<void()> whileRunning;

  private:
    // The host keeps a reference, so the Registry passed in must outlive it.
    Registry& values_;
};

class StartupTest : public ::testing::Test {
  protected:
    // The folder name carries the pid and test name so concurrent runs do not share files; it is
    // removed first to drop leftovers of an earlier crash.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("wb_startup_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    Registry values;
    // Declared after values because members are built in order and the workspace is constructed
    // from that Registry.
    Workspace workspace{values};
    wb::testing::ScriptedPrompt prompt;
};

TEST_F(StartupTest, RunsInOrderAndFillsAFreshSettingsFile) {
    RecordingHost host(values);
    std::string varfile, ratio;
    // Captured during the main window, because VARFILE and CDRV1 are gone once startup returns.
    host.whileRunning = [&] {
        varfile = values.get("VARFILE").str();
        ratio = std::to_string(values.get("NFONTRATIO").num());
    };
    const fs::path ini = dir_ / "SITE.INI";
    EXPECT_EQ(startup({ini.string()}, host, prompt, values, workspace), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"errorsys", "resources", "login", "main"}));
    EXPECT_EQ(varfile, ini.string());
    EXPECT_EQ(host.fontFace, "MS Sans Serif");
    EXPECT_EQ(host.userAtResources, "");
    // std::to_string(2.0) gives "2.000000", so only the first three characters are compared.
    EXPECT_EQ(ratio.substr(0, 3), "2.0");  // from the printer factor's default 2.0
    const std::string text = read(ini);
    EXPECT_NE(text.find("[Path]\r\n"), std::string::npos);
    EXPECT_NE(text.find("Factor=2.0"), std::string::npos);
    EXPECT_TRUE(prompt.messages().empty());
    // Everything is released once the window has closed.
    EXPECT_FALSE(values.has("VARFILE"));
    EXPECT_FALSE(values.has("CDRV1"));
}

TEST_F(StartupTest, AFailedLoginEndsWithoutTheMainWindow) {
    RecordingHost host(values);
    host.loginSucceeds = false;
    EXPECT_EQ(startup({(dir_ / "RIGEL.INI").string()}, host, prompt, values, workspace), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"errorsys", "resources", "login"}));
}

TEST_F(StartupTest, FontRatioIsAtLeastOneFromThePrinterFactor) {
    // Traced expectations: "3" gives 3, "-4" gives 4, while "0.5", the unparsable "junk" and "0"
    // all give the floor of 1.
    const struct {
        const char* factor;
        double ratio;
    } cases[] = {{"3", 3}, {"-4", 4}, {"0.5", 1}, {"junk", 1}, {"0", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        const fs::path ini = dir_ / "R.INI";
        // Each pass overwrites the same file and reuses the fixture's values and workspace,
        // relying on startup releasing them at the end as the first test checks.
        std::ofstream(ini, std::ios::binary) << "[Misc]\r\nFactor=" << c.factor << "\r\n";
        RecordingHost host(values);
        // Starting at -1 makes a run that never reached the main window fail rather than match.
        double seen = -1;
        host.whileRunning = [&] { seen = values.get("NFONTRATIO").num(); };
        startup({ini.string()}, host, prompt, values, workspace);
        EXPECT_DOUBLE_EQ(seen, c.ratio);
    }
}

TEST_F(StartupTest, SettingsFileDefaultsAndExtension) {
    // No argument, or an empty first one, falls back to ./RIGEL.INI; a given path is kept as
    // written.
    EXPECT_EQ(settingsPathFrom({}), "./RIGEL.INI");
    EXPECT_EQ(settingsPathFrom({""}), "./RIGEL.INI");
    EXPECT_EQ(settingsPathFrom({"demo/RIGEL.INI"}), "demo/RIGEL.INI");
    // A name without extension gets ".ini", as the settings layer reads it.
    RecordingHost host(values);
    std::string varfile;
    host.whileRunning = [&] { varfile = values.get("VARFILE").str(); };
    startup({(dir_ / "site").string()}, host, prompt, values, workspace);
    EXPECT_EQ(varfile, (dir_ / "site.ini").string());
    EXPECT_TRUE(fs::exists(dir_ / "site.ini"));
}

TEST_F(StartupTest, AnUnwritableSettingsFileIsReportedAndStartUpGoesOn) {
    // The folder does not exist, so the settings file cannot be written; start-up still reaches
    // the main window with defaults such as CSYSSOUND = "Y", and at least one Alert is shown.
    const fs::path ro = dir_ / "no such folder";
    RecordingHost host(values);
    std::string sound;
    host.whileRunning = [&] { sound = values.get("CSYSSOUND").str(); };
    startup({(ro / "RIGEL.INI").string()}, host, prompt, values, workspace);
    EXPECT_EQ(host.calls.back(), "main");
    EXPECT_EQ(sound, "Y");  // defaults are loaded all the same
    EXPECT_GE(prompt.count(wb::testing::ScriptedPrompt::Kind::Alert), 1u);
}

// Settings that cannot be read, or that name a folder with a control byte in it, end
// start-up with a message before the login: the program never runs on other folders.
TEST_F(StartupTest, SettingsThatCannotBeUsedEndStartUp) {
    fs::create_directories(dir_ / "folder.ini");
    // The explicit length 22 keeps the embedded NUL byte in the string; without it the text would
    // stop after "Table=".
    std::ofstream(dir_ / "nul.ini", std::ios::binary)
        << std::string("[Path]\r\nTable=\0CODES\r\n", 22);
    std::ofstream(dir_ / "tab.ini", std::ios::binary) << "[Path]\r\nWork=WO\tRK\r\n";
    for (const char* name : {"folder.ini", "nul.ini", "tab.ini"}) {
        SCOPED_TRACE(name);
        // Each file gets its own Registry, Workspace and prompt, so one failed start-up leaves no
        // state behind for the next.
        Registry fresh;
        Workspace ws{fresh};
        wb::testing::ScriptedPrompt said;
        RecordingHost host(fresh);
        EXPECT_EQ(startup({(dir_ / name).string()}, host, said, fresh, ws), 1);
        EXPECT_EQ(host.calls, std::vector<std::string>{"errorsys"});
        EXPECT_EQ(said.count(wb::testing::ScriptedPrompt::Kind::Stop), 1u);
    }
    // A failed start-up must not remove or replace the directory that stood in for the settings
    // file.
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));
}

TEST_F(StartupTest, TheErrorReportListsTheOpenTablesWhileTheWindowRuns) {
    RecordingHost host(values);
    std::string lines = "unset";
    const std::string table =
        dbf::DbfTable::create((dir_ / "TRUCKS.DBF").string(), {{"REG", 'C', 10, 0, 0}});
    bool stillOpen = true;
    host.whileRunning = [&] {
        // The report's database list is gathered while the table is open in the workspace, so it
        // must name TRUCKS.
        ASSERT_EQ(workspace.use(table, dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        lines = gatherFacts().databases;
    };
    startup({(dir_ / "RIGEL.INI").string()}, host, prompt, values, workspace);
    EXPECT_NE(lines.find("TRUCKS"), std::string::npos) << lines;
    // After startup returns no area is current: the table opened during the run was closed.
    stillOpen = workspace.current() != nullptr;
    EXPECT_FALSE(stillOpen);  // closed at the end
}

TEST(Startup, AllowsAHundredOpenFiles) {
    EXPECT_TRUE(allowHandles(kMinHandles));
}

}  // namespace
}  // namespace wb::shell
