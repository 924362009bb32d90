// Fixture for form printing: the document tables of a screen (weighing, money) in a fresh
// data folder that is also CDRV1 and CDRV4, form files written line by line in their fixed
// columns, and a recording device that keeps what a print drew.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "documents/proprn.h"
#include "support/recording_canvas.h"
#include "weighing/weighing_fixture.h"

namespace wb::documents::testing {

using weighing::testing::Num;
using weighing::testing::Text;

class PrintTest : public weighing::testing::DocTest {
  protected:
    void SetUp() override {
        DocTest::SetUp();
        reg_.declare("CDRV1", Text(Dir()));
        reg_.declare("CDRV4", Text(Dir()));
        reg_.declare("CPRINTER", Text("Y"));
        reg_.declare("CPEN2", Text("3"));
    }

    // A form line: section in column 1, command in 3-7, Y in 9-13, X in 15-19, then `rest`
    // from column 21 (the expression, or Y2 and X2).
    static std::string L(char section, const std::string& cmd, int y, int x,
                         const std::string& rest = {}) {
        char b[64];
        std::snprintf(b, sizeof b, "%c %-5s %5d %5d ", section, cmd.c_str(), y, x);
        return b + rest;
    }
    // Y2 and X2 (columns 21-25 and 27-31) and, from column 33, a file.
    static std::string Box(int y2, int x2, const std::string& file = {}) {
        char b[32];
        std::snprintf(b, sizeof b, "%5d %5d ", y2, x2);
        return b + file;
    }
    // Writes the form file (UTF-8 lines stored as code page 874, CR LF line ends).
    void Form(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream out(Path(name + ".txt"), std::ios::binary);
        for (const std::string& l : lines) out << T(l) << "\r\n";
    }

    bool Print(const std::string& form, bool withDetail = false, bool checkSeal = false,
               bool count = true) {
        device_.canvas = wb::testing::RecordingCanvas(device_.canvas.dpiX(), device_.canvas.dpiY());
        device_.canvas.failFinish = printerFails_;
        PrintEnv env{*access_, prompt_, device_, clock_, count};
        return proprn(env, form, withDetail, checkSeal);
    }
    int Prints() { return static_cast<int>(Wdata().get("PRINT").num()); }
    // The texts drawn, UTF-8.
    std::vector<std::string> Texts(int page = 0) {
        std::vector<std::string> r;
        for (const std::string& t : device_.canvas.texts(page)) r.push_back(cp874::toUtf8(t));
        return r;
    }
    const wb::testing::RecordingCanvas::Op* Drawn(const std::string& utf8) {
        return device_.canvas.find(T(utf8));
    }

    wb::testing::RecordingDevice device_;
    bool printerFails_ = false;  // the jobs fail at their end, as a printer that took nothing
};

}  // namespace wb::documents::testing
