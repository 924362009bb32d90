// Fixture for the weighing form: a data folder (both table directories) with every table the
// form of a kind opens, a few codes, running numbers at 1, and the form built on the
// fixture's scripted prompt and recording View, with a truck-entry dialog that answers from
// a queue and a print function that records the layouts asked for.
#pragma once

#include <deque>
#include <memory>

#include "weighing/doc_values.h"
#include "weighing/weighing_fixture.h"
#include "weighing/weighing_form.h"

namespace wb::weighing::testing {

class WeighingFormTest : public DocTest {
  protected:
    void SetUp() override {
        DocTest::SetUp();
        reg_.declare("CDRV1", Text(Dir()));
        reg_.declare("CDRV2", Text(Dir()));
        reg_.declare("CCLOCK", Text("0"));
        reg_.declare("CTRACK", Text("0"));
        reg_.declare("CPAYCASE", Text("1"));
        reg_.declare("CDECCOR", Text("Y"));
        for (const char* t :
             {"FARMER",  "COMPANY", "EMPLOYEE", "PRODUCT", "WHOUSE", "UNIT",   "MOISTURE",
              "MIXTURE", "QUALITY", "TRUCKDT",  "STOCK",   "APACC",  "ARACC",  "ORACC",
              "AUDIT",   "CONSEC",  "WDATA1",   "WDATA2",  "WDATA3", "WDATA4", "WDATA5"})
            Create(t);
        Fill("FARMER", {{{"CODE", Text("F001")}, {"NAME", Text("SOMCHAI")}}});
        Fill("COMPANY", {{{"CODE", Text("C001")}, {"NAME", Text("RICE TRADING")}}});
        Fill("PRODUCT", {{{"CODE", Text("RICE")},
                          {"NAME", Text("PADDY")},
                          {"UNIT1", Text("KG")},
                          {"PRICE1", Num(8.5)}}});
        Fill("WHOUSE", {{{"CODE", Text("W1")}, {"NAME", Text("NORTH")}}});
        Fill("UNIT", {{{"CODE", Text("KG")}, {"RATE", Num(1)}}});
        Fill("QUALITY", {{{"CODE", Text("A")}}});
        std::vector<Row> consec;
        for (int k = 1; k <= 5; ++k)
            consec.push_back({{"CODE", Text("TRK0" + std::to_string(k))}, {"CSNO", Num(1)}});
        Fill("CONSEC", consec);
    }
    void TearDown() override {
        form_.reset();
        DocTest::TearDown();
    }

    void MakeForm(int kind, WeighingSettings settings = {}) {
        WeighingDialogs d;
        d.truckEntry = [this]() -> std::optional<std::string> {
            if (trucks_.empty()) {
                ADD_FAILURE() << "truck entry not expected";
                return std::nullopt;
            }
            auto t = trucks_.front();
            trucks_.pop_front();
            return t;
        };
        d.codeBrowser = [this](codes::CodeBrowser& b) {
            if (browse_) browse_(b);
        };
        d.waitingTrucks = [this](const std::vector<PendingTruck>& rows) -> std::optional<size_t> {
            waiting_ = rows;
            return chosen_;
        };
        d.print = [this](const std::string& layout) { printed_.push_back(layout); };
        form_ = std::make_unique<WeighingForm>(*ctx_, kind, std::move(settings), d);
    }
    void Open(int kind, int level = 9, WeighingSettings settings = {}) {
        MakeForm(kind, std::move(settings));
        ASSERT_TRUE(form_->open(level));
    }

    std::string Shown(const char* name) { return trimRight(text(reg_, name)); }
    double Number(const char* name) { return number(reg_, name); }
    void SetText(const char* name, const std::string& s) { reg_.set(name, Text(s)); }
    bool Enabled(const std::string& control) {
        auto it = view_.enabled.find(control);
        return it != view_.enabled.end() && it->second;
    }

    // Codes of a complete ticket typed and their fields left (the hirer alone for kind 5).
    void TypeCodes(const std::string& party = "F001") {
        const std::string partyValue(form_->kind().partyValue);
        SetText(partyValue.c_str(), party);
        ASSERT_TRUE(form_->leave(partyValue));
        if (!form_->kind().goods) return;
        for (auto [name, code] :
             {std::pair{"CPRODUCT", "RICE"}, {"CWHOUSE", "W1"}, {"CUNIT", "KG"}}) {
            SetText(name, code);
            ASSERT_TRUE(form_->leave(name)) << name;
        }
    }
    // A weigh-in saved for `truck`; the form is back in step 0 on the new ticket.
    void WeighIn(const std::string& truck, double weight) {
        trucks_.push_back(truck);
        form_->tredit(true);
        ASSERT_EQ(form_->step(), 1);
        TypeCodes(form_->kind().partyTable == "FARMER" ? "F001" : "C001");
        form_->weighed(1, weight);
        ASSERT_TRUE(form_->trsave());
    }
    // The weigh-out of the pending ticket of `truck`, saved; `print` answers the question.
    void WeighOut(const std::string& truck, double weight, bool print = false) {
        trucks_.push_back(truck);
        form_->tredit(true);
        ASSERT_EQ(form_->step(), 2);
        form_->weighed(2, weight);
        prompt_.answer(print);
        ASSERT_TRUE(form_->trsave());
    }
    // Another station (or a table editor) changes one field of a ticket of the kind's table.
    void ChangeOutside(int kind, uint32_t recno, const std::string& field, const wb::Value& v) {
        dbf::DbfTable other = Station("WDATA" + std::to_string(kind));
        other.read(recno);
        ASSERT_TRUE(other.lockRecord(recno));
        other.put(other.fieldIndex(field), v);
        other.write();
        other.commit();
    }
    // The ticket table's current record, read straight from the area.
    std::string Field(const char* f) { return trimRight(fieldText(*ws_->area("WDATA"), f)); }
    double FieldNum(const char* f) { return fieldNumber(*ws_->area("WDATA"), f); }

    std::deque<std::optional<std::string>> trucks_;
    std::function<void(codes::CodeBrowser&)> browse_;  // what the person does in a picker
    std::vector<PendingTruck> waiting_;                // the last waiting-trucks list shown
    std::optional<size_t> chosen_;                     // the row chosen there
    std::vector<std::string> printed_;
    std::unique_ptr<WeighingForm> form_;
};

}  // namespace wb::weighing::testing
