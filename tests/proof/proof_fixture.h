// Fixture for the crash and full-disk tests: a demo installation made by `wbctl init --demo`
// (boss / s3cret) in a fresh folder, copies of it, and `wbctl weigh` run plainly, killed by
// SIGKILL on entering its k-th pwrite (strace injects the signal: the write never happens),
// or with file writes failing past a size as on a full disk (RLIMIT_FSIZE, SIGXFSZ ignored).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace wb::testing {

struct Outcome {
    int code = -1;
    std::string out, err;
};

class ProofTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_proof_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        base_ = dir_ + "/base";
        Outcome init = Wbctl("init '" + base_ + "' --admin boss --password s3cret --demo");
        ASSERT_EQ(init.code, 0) << init.err;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Outcome Shell(const std::string& cmd) {
        const std::string err = dir_ + "/stderr";
        CommandResult c = RunCommand(cmd + " 2>'" + err + "'");
        Outcome r{c.code, std::move(c.out), {}};
        std::ifstream f(err);
        r.err.assign(std::istreambuf_iterator<char>(f), {});
        return r;
    }
    Outcome Wbctl(const std::string& args) { return Shell("'" WBCTL_PATH "' " + args); }

    // The wbctl weigh command line on an installation (without the program's path).
    static std::string WeighArgs(const std::string& site, const std::string& args, int kind = 1) {
        return "weigh --settings '" + site + "/RIGEL.INI' --user boss --kind " +
               std::to_string(kind) + " " + args;
    }
    Outcome Weigh(const std::string& site, const std::string& args, int kind = 1) {
        return Shell("WB_PASSWORD=s3cret '" WBCTL_PATH "' " + WeighArgs(site, args, kind));
    }
    // The file of each pwrite call the command makes, in order.
    std::vector<std::string> Writes(const std::string& site, const std::string& args,
                                    int kind = 1) {
        const std::string trace = dir_ + "/trace";
        Outcome r = Shell("WB_PASSWORD=s3cret strace -f -qq -y -o '" + trace +
                          "' -e trace=pwrite64 '" WBCTL_PATH "' " + WeighArgs(site, args, kind));
        EXPECT_EQ(r.code, 0) << r.err;
        std::ifstream f(trace);
        std::vector<std::string> files;
        for (std::string line; std::getline(f, line);) {
            const size_t at = line.find("pwrite64("), open = line.find('<', at),
                         close = line.find('>', open);
            if (at != std::string::npos && open != std::string::npos && close != std::string::npos)
                files.push_back(line.substr(open + 1, close - open - 1));
        }
        return files;
    }
    // The command killed as it enters its k-th pwrite.
    Outcome KilledAt(int k, const std::string& site, const std::string& args, int kind = 1) {
        return Shell(
            "WB_PASSWORD=s3cret strace -f -qq -o /dev/null -e trace=pwrite64 -e "
            "inject=pwrite64:signal=KILL:when=" +
            std::to_string(k) + " '" WBCTL_PATH "' " + WeighArgs(site, args, kind));
    }
    // The command with every write past `bytes` into any file failing.
    Outcome DiskFullAt(long bytes, const std::string& site, const std::string& args, int kind = 1) {
        return Shell("trap '' XFSZ; ulimit -f " + std::to_string(bytes / 512) +
                     "; WB_PASSWORD=s3cret exec '" WBCTL_PATH "' " + WeighArgs(site, args, kind));
    }

    // A fresh copy of an installation (the base one), its settings naming the copy's folders.
    std::string Copy(const std::string& name) { return Copy(name, base_); }
    std::string Copy(const std::string& name, const std::string& of) {
        const std::string to = dir_ + "/" + name;
        std::filesystem::remove_all(to);
        std::filesystem::copy(of, to, std::filesystem::copy_options::recursive);
        // The settings file names the installation's folders: point them at the copy.
        std::string ini;
        {
            std::ifstream in(to + "/RIGEL.INI", std::ios::binary);
            ini.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string from = of + "/";
        for (size_t at = ini.find(from); at != std::string::npos; at = ini.find(from, at))
            ini.replace(at, from.size(), to + "/");
        std::ofstream(to + "/RIGEL.INI", std::ios::binary | std::ios::trunc) << ini;
        return to;
    }

    // The records of a table as `wbctl dump` prints them.
    std::string Dump(const std::string& site, const std::string& table) {
        Outcome r = Wbctl("dump '" + site + "/DATA/" + table + ".DBF'");
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // The sizes of the differences `wbctl balances --check` names (empty when all agree).
    std::vector<double> Differences(const std::string& site) {
        Outcome r = Wbctl("balances --settings '" + site + "/RIGEL.INI' --check");
        std::vector<double> d;
        size_t at = 0;
        while ((at = r.out.find("DIFFERENCE", at)) != std::string::npos) {
            const size_t s = r.out.find("stored ", at), doc = r.out.find("documents ", at);
            d.push_back(std::fabs(std::strtod(r.out.c_str() + s + 7, nullptr) -
                                  std::strtod(r.out.c_str() + doc + 10, nullptr)));
            ++at;
        }
        EXPECT_EQ(r.code, d.empty() ? 0 : 1) << r.out << r.err;
        return d;
    }
    void ExpectSound(const std::string& site) {
        Outcome r = Wbctl("check '" + site + "'");
        EXPECT_EQ(r.code, 0) << r.out << r.err;
    }
    // After a station stopped mid-save: every table sound; an index may hold a record under
    // its old and new key both (wbctl check names it), which rebuilding the indexes mends.
    // True when a rebuild was needed.
    bool ExpectSoundOrMendedByReindex(const std::string& site) {
        Outcome r = Wbctl("check '" + site + "'");
        if (r.code == 0) return false;
        for (size_t at = r.out.find("FAULT "); at != std::string::npos;
             at = r.out.find("FAULT ", at + 1)) {
            const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
            EXPECT_NE(line.find(".NTX:"), std::string::npos) << r.out;
        }
        EXPECT_EQ(Wbctl("reindex '" + site + "'").code, 0);
        ExpectSound(site);
        return true;
    }
    // The status (STAT) of a ticket in a `wbctl dump` of its table; "" when absent.
    static std::string Status(const std::string& dump, const std::string& ticket) {
        const size_t at = dump.find("\t" + ticket + "\t");
        if (at == std::string::npos) return "";
        const size_t stat = dump.rfind('\t', at - 1);
        return dump.substr(stat + 1, at - stat - 1);
    }

    std::string dir_, base_;
};

inline bool HasThai(const std::string& utf8) {
    return utf8.find("\xE0\xB8") != std::string::npos || utf8.find("\xE0\xB9") != std::string::npos;
}

}  // namespace wb::testing
