// Fixture for the code-table editor tests: a code table opened as its maintenance browser
// opens it, an editor form over a registry of edit buffers, typing into those buffers, and
// the records read afresh from the table file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/cp874.h"
#include "codes/code_browser.h"
#include "codes/code_editor.h"
#include "codes/codes_fixture.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"

namespace wb::codes::testing {

class EditorTest : public CodesTest {
  protected:
    // Opens the table as the browser does and stands on `code` ("" the first record).
    void Browse(int tableNo, const std::string& code = "") {
        browser_ = std::make_unique<CodeBrowser>(*access_, prompt_, view_, Mode::Maintain, tableNo);
        ASSERT_TRUE(browser_->open());
        browser_->start(code);
    }

    std::unique_ptr<CodeEditorForm> Form(int tableNo, bool isNew, BrowserDialog unitDialog = {}) {
        return std::make_unique<CodeEditorForm>(*access_, prompt_, view_, buffers_, tableNo, isNew,
                                                std::move(unitDialog));
    }

    // What the entry field writes when `utf8` is typed: cp874 padded to the field's width.
    static Value Typed(int tableNo, std::string_view field, std::string_view utf8) {
        const catalogue::FieldDef* f = catalogue::findField(*codeTable(tableNo)->def, field);
        EXPECT_NE(f, nullptr) << field;
        std::string s = T(utf8);
        if (f) s.resize(static_cast<size_t>(f->width), ' ');
        return Value::text(s);
    }
    void Type(int tableNo, std::string_view field, std::string_view utf8) {
        buffers_.set(CodeEditorForm::bufferName(field), Typed(tableNo, field, utf8));
    }
    std::string Buffer(std::string_view field) const {
        return buffers_.get(CodeEditorForm::bufferName(field)).str();
    }

    // Every record of the table file, by trimmed code: field -> stored bytes, blanks trimmed.
    using Record = std::map<std::string, std::string>;
    std::map<std::string, Record> OnDisk(int tableNo) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open(dir_ + "/" + std::string(codeTable(tableNo)->alias) + ".DBF",
                         dbf::OpenMode::Shared),
                  dbf::OpenStatus::Ok);
        std::map<std::string, Record> out;
        const uint32_t n = t.recordCount();
        for (uint32_t r = 1; r <= n; ++r) {
            t.read(r);
            Record rec;
            for (int i = 0; i < t.fieldCount(); ++i)
                rec[t.fields()[static_cast<size_t>(i)].name] =
                    trimBlanksCopy(std::string(t.raw(i)));
            out[rec["CODE"]] = rec;
        }
        return out;
    }

    std::string CurrentCode() {
        WorkArea* a = ws_->current();
        return a && !a->eof() ? trimBlanksCopy(a->get("CODE").str()) : std::string();
    }

    Registry buffers_;
    std::unique_ptr<CodeBrowser> browser_;
};

}  // namespace wb::codes::testing
