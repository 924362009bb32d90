// Fixture for the tests of wbctl weigh: a demo installation made by `wbctl init --demo`
// (administrator boss, password s3cret) in a fresh folder, wbctl run with an environment
// prefix, its stdout and stderr apart, `wbctl dump` of a table, and the settings file's
// section "Comm" pointed at a scale.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/inifile.h"
#include "support/run_command.h"

namespace wb::testing {

struct Outcome {
    int code = -1;
    std::string out, err;
};

class WbctlWeighTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_weigh_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        site_ = dir_ + "/site";
        Outcome init = Wbctl("init '" + site_ + "' --admin boss --password s3cret --demo");
        ASSERT_EQ(init.code, 0) << init.err;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs wbctl with the environment prefix `env`; stdout and stderr apart.
    Outcome Wbctl(const std::string& args, const std::string& env = "") {
        const std::string err = dir_ + "/stderr";
        std::string cmd = env + " '" + std::string(WBCTL_PATH) + "' " + args + " 2>'" + err + "'";
        CommandResult c = RunCommand(cmd);
        Outcome r{c.code, std::move(c.out), {}};
        std::ifstream f(err);
        r.err.assign(std::istreambuf_iterator<char>(f), {});
        return r;
    }
    // wbctl weigh of a kind as boss; an empty password runs it without WB_PASSWORD and
    // without a terminal to ask on.
    Outcome Weigh(const std::string& args, const std::string& password = "s3cret", int kind = 1) {
        return Wbctl("weigh --settings '" + site_ + "/RIGEL.INI' --user boss --kind " +
                         std::to_string(kind) + " " + args,
                     password.empty() ? "env -u WB_PASSWORD setsid -w" : "WB_PASSWORD=" + password);
    }
    // A table file of the installation, found whatever its case and folder.
    std::string Table(const std::string& name) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(site_)) {
            std::string f = e.path().filename().string();
            for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (f == name + ".DBF") return e.path().string();
        }
        return {};
    }
    std::string Dump(const std::string& table) {
        std::string path = Table(table);
        EXPECT_FALSE(path.empty()) << table;
        Outcome r = Wbctl("dump '" + path + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    // The bytes of every table the weighing writes, to see that a refusal wrote nothing.
    std::string Tables() {
        std::string all;
        for (const char* t : {"WDATA1", "WDATA5", "STOCK", "APACC", "ARACC", "AUDIT", "CONSEC"}) {
            std::ifstream f(Table(t), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(f), {});
        }
        return all;
    }

    // Sets keys of section "Comm" of the installation's settings file.
    void SetComm(std::initializer_list<std::pair<const char*, std::string>> keys) {
        const std::string path = site_ + "/RIGEL.INI";
        std::optional<IniFile> ini = IniFile::load(path);
        ASSERT_TRUE(ini);
        for (const auto& [k, v] : keys) ini->set("Comm", k, v);
        ASSERT_TRUE(ini->save(path));
    }

    static constexpr const char* kCodes = "--party S001 --product P01 --whouse W01 --unit KG ";
    std::string dir_, site_;
};

inline bool Has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

// The letters of a text as pdftotext gives Thai back: vowel and tone marks, which come out
// shifted or dropped, and white space are left out on both sides; SARA AM reads as SARA AA.
inline std::u32string Letters(const std::string& utf8) {
    std::u32string r;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < utf8.size(); ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
        i += static_cast<size_t>(n);
        if (u <= ' ' || u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) ||
            (u >= 0x0E47 && u <= 0x0E4E) || (u >= 0xF700 && u <= 0xF71F))
            continue;
        r += u == 0x0E33 ? char32_t{0x0E32} : u;
    }
    return r;
}

}  // namespace wb::testing
