// Fixture for the production form: a data folder (both table directories) with the tables
// the form opens, a few codes (units KG rate 1, BAG rate 50, BOX rate 0; products RICE and
// BRAN; warehouses W1 and W2), the running number of STK01 at 1, and the form built on the
// fixture's scripted prompt and recording View. The line dialog answers from a queue of
// lines typed by the person (nullopt: cancel); prints are recorded.
#pragma once

#include <deque>
#include <memory>

#include "entries/production_form.h"
#include "entries/production_texts.h"
#include "weighing/doc_values.h"
#include "weighing/find_list.h"
#include "weighing/weighing_fixture.h"

namespace wb::entries::testing {

using weighing::testing::DocTest;
using wstest::Day;
using wstest::Num;
using wstest::Row;
using wstest::Text;

// What the person types into the line dialog.
struct TypedLine {
    std::string code, whouse, unit;
    double qty;
};

class ProductionTest : public DocTest {
  protected:
    void SetUp() override {
        DocTest::SetUp();
        reg_.declare("CDRV1", Text(Dir()));
        reg_.declare("CDRV2", Text(Dir()));
        // Link keys are made from the wall clock.
        clock_.setWallTime({Day(2026, 12, 5).day(), 8 * 360000});
        for (const char* t : {"EMPLOYEE", "PRODUCT", "WHOUSE", "UNIT", "STOCK", "AUDIT", "CONSEC",
                              "STOCK1", "DETAIL3"})
            Create(t);
        Fill("PRODUCT", {{{"CODE", Text("RICE")}, {"NAME", Text("PADDY")}},
                         {{"CODE", Text("BRAN")}, {"NAME", Text("RICE BRAN")}}});
        Fill("WHOUSE", {{{"CODE", Text("W1")}, {"NAME", Text("NORTH")}},
                        {{"CODE", Text("W2")}, {"NAME", Text("SOUTH")}}});
        Fill("UNIT", {{{"CODE", Text("KG")}, {"RATE", Num(1)}},
                      {{"CODE", Text("BAG")}, {"RATE", Num(50)}},
                      {{"CODE", Text("BOX")}, {"RATE", Num(0)}}});
        Fill("CONSEC", {{{"CODE", Text("STK01")}, {"CSNO", Num(1)}}});
    }
    void TearDown() override {
        form_.reset();
        DocTest::TearDown();
    }

    void Open(int level = 6) {
        ProductionDialogs d;
        d.line = [this](bool isNew) {
            lineTitles_.push_back(isNew);
            if (typed_.empty()) {
                ADD_FAILURE() << "line dialog not expected";
                return false;
            }
            std::optional<TypedLine> l = typed_.front();
            typed_.pop_front();
            if (!l) return false;
            reg_.set("cdCode", Text(l->code));
            reg_.set("cdWHouse", Text(l->whouse));
            reg_.set("cdUnit", Text(l->unit));
            reg_.set("cdQty", Num(l->qty));
            return true;
        };
        d.print = [this](const std::string& form) { printed_.push_back(form); };
        d.find = [this](weighing::FindList& list) {
            if (find_) find_(list);
        };
        form_ = std::make_unique<ProductionForm>(*ctx_, ProductionSettings{{"REMARKS", "", ""}}, d);
        ASSERT_TRUE(form_->open(level));
    }

    // A new document with this first remark, saved; the form shows it.
    void NewDocument(const std::string& remark = "MILLING") {
        form_->skedit(true);
        reg_.set("CREMARK1", Text(remark));
        ASSERT_TRUE(form_->sksave());
    }
    // Lines added in one run of the add dialog, which the person then cancels.
    void AddLines(std::vector<TypedLine> lines) {
        for (TypedLine& l : lines) typed_.push_back(std::move(l));
        typed_.push_back(std::nullopt);
        form_->lineEdit(true);
        EXPECT_TRUE(typed_.empty());
    }
    // The current line edited to these values.
    void EditLine(TypedLine l) {
        typed_.push_back(std::move(l));
        form_->lineEdit(false);
        EXPECT_TRUE(typed_.empty());
    }

    double Stock(const std::string& product, const std::string& whouse) {
        return Total("STOCK", Key(product, whouse), "BALANCE").value_or(0);
    }
    std::string Shown(const char* name) { return weighing::trimRight(weighing::text(reg_, name)); }

    std::deque<std::optional<TypedLine>> typed_;
    std::vector<bool> lineTitles_;
    std::vector<std::string> printed_;
    std::function<void(weighing::FindList&)> find_;  // what the person does in the find list
    std::unique_ptr<ProductionForm> form_;
};

}  // namespace wb::entries::testing
