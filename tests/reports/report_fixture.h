// Fixture for reports: every table of an installation, empty, in one fresh folder that is
// CDRV1, CDRV2 and CDRV4; report definitions written in their fixed columns; a recording
// device; verbs that add code-table rows, tickets, money documents and production lines
// straight through the table layer, as other stations would have saved them.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "reports/report.h"
#include "storage/access_fixture.h"
#include "support/recording_canvas.h"

namespace wb::reports::testing {

using wstest::Day;
using wstest::Num;
using wstest::Row;
using wstest::Text;

class ReportTest : public wstest::AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        for (const catalogue::TableDef& t : catalogue::tables())
            if (t.kind != catalogue::Kind::Work && !t.optional) Create(std::string(t.name));
        reg_.declare("CUSER", Text("CLERK"));
        for (const char* d : {"CDRV1", "CDRV2", "CDRV4"}) reg_.declare(d, Text(dir_ + "/"));
        reg_.declare("CPAGEL", Text("60"));
        reg_.declare("CPLENGHT", Text("5"));
    }

    // A layout line: section, kind, command, then f1 (columns 12-16) and `rest` from column
    // 18 (the expression, or f2 and f3 and from column 24 the expression of LO).
    static std::string L(char section, const std::string& kind, const std::string& cmd, int f1,
                         const std::string& rest = {}) {
        char b[64];
        std::snprintf(b, sizeof b, "%c %-2s %-5s %5d ", section, kind.c_str(), cmd.c_str(), f1);
        return b + rest;
    }
    static std::string F(int f2, int f3, const std::string& expression = {}) {
        char b[32];
        std::snprintf(b, sizeof b, "%5d %5d ", f2, f3);
        return b + expression;
    }
    // The directives every definition needs, then the layout lines.
    static std::vector<std::string> Directives(const std::string& files, const std::string& form,
                                               const std::string& index, const std::string& group,
                                               const std::string& block) {
        return {"I,FILES " + files, "I,FORMS " + form, "I,INDEX " + index, "I,GROUP " + group,
                "I,BLOCK " + block};
    }
    void Definition(const std::string& code, std::vector<std::string> lines) {
        std::ofstream out(Path(code + ".txt"), std::ios::binary);
        for (const std::string& l : lines) out << T(l) << "\r\n";
    }

    // Appends rows straight to a table file (its indexes are made again when the report
    // opens it, as an exclusive open would, or are built from it by the report).
    void Rows(const std::string& file, const std::vector<Row>& rows) {
        for (const char* ext : {".NTX"})
            for (const auto& e : std::filesystem::directory_iterator(dir_))
                if (e.path().extension() == ext) std::filesystem::remove(e.path());
        Fill(file, rows);
    }

    // Runs a report; `ranges` may change the selection values.
    bool Run(const std::string& code, std::function<void(Registry&)> ranges = {}) {
        device_.canvas = wb::testing::RecordingCanvas(100, 100);
        ReportEnv env{*access_, prompt_, device_, clock_, {}, height_};
        return runReport(env, code, "test", [&] {
            if (ranges) ranges(reg_);
            return true;
        });
    }
    std::vector<std::string> Texts(int page = 0) {
        std::vector<std::string> r;
        for (const std::string& t : device_.canvas.texts(page)) r.push_back(cp874::toUtf8(t));
        return r;
    }
    static void Dates(Registry& r, Value from, Value to) {
        r.set("CDAYBEG", from);
        r.set("CDAYEND", to);
    }
    std::string Last() const {
        return prompt_.messages().empty() ? "" : prompt_.messages().back().text;
    }

    wb::testing::RecordingDevice device_;
    int height_ = 6500;  // 60 + 5 lines of 100 pixels
};

}  // namespace wb::reports::testing
