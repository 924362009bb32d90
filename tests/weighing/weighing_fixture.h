// Fixture for the document services: a fresh data folder with the tables of a weighing,
// money or production screen made from the catalogue and opened under the screen's aliases
// through the table-access routines, a scripted prompt, a View that records redraws, and
// verbs that add documents and read totals straight from the tables.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/cp874.h"
#include "storage/access_fixture.h"
#include "support/fake_view.h"
#include "weighing/doc_context.h"
#include "weighing/doc_values.h"

namespace wb::weighing::testing {

using wstest::Day;
using wstest::Num;
using wstest::Row;
using wstest::Text;

// The text padded with blanks (or cut) to n bytes, as a key field holds it.
inline std::string Pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

class DocTest : public wstest::AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        reg_.declare("CUSER", Text("CLERK"));
        reg_.declare("CAUDITR", Text("N"));
        reg_.declare("CORCTRL", Text("0"));
        ctx_.emplace(DocContext{*access_, prompt_, view_, clock_});
    }
    void TearDown() override {
        ctx_.reset();
        AccessTest::TearDown();
    }

    std::string Dir() const { return dir_ + "/"; }

    // Creates (when missing) and opens a catalogue table with its first index.
    void OpenTable(const std::string& name, const std::string& alias) {
        const catalogue::TableDef* def = catalogue::findTable(name);
        ASSERT_NE(def, nullptr);
        if (!std::filesystem::exists(Path(std::string(def->file) + ".DBF"))) Create(name);
        ws_->select(0);
        ASSERT_TRUE(access_->open(Dir(), std::string(def->file), std::string(def->indexes[0].key),
                                  false, name, std::string(def->indexes[0].file), alias));
    }
    // A weighing table with its three indexes, in order 2.
    void OpenTicketTable(int kind, const std::string& alias) {
        const std::string file = "WDATA" + std::to_string(kind);
        if (!std::filesystem::exists(Path(file + ".DBF"))) Create(file);
        ws_->select(0);
        ASSERT_TRUE(access_->opentrk(Dir(), file, alias));
    }
    // The tables of the weighing screen of a kind.
    void OpenWeighing(int kind) {
        OpenTicketTable(kind, "WDATA");
        OpenTable("STOCK", "STOCK");
        OpenTable(kind == 1 || kind == 2 ? "APACC" : "ARACC", "ACCOUNT");
        OpenTable("ORACC", "ORDER");
        OpenTable("UNIT", "UNIT");
        OpenTable("PRODUCT", "PRODUCT");
        OpenTable("AUDIT", "AUDIT");
        ws_->select("WDATA");
    }
    // Payments (1) or receipts (2) with their lines and the tickets they settle; loans (3, 4).
    void OpenMoney(int kind) {
        OpenTable("MONEY" + std::to_string(kind), "WDATA");
        OpenTable(kind == 1 || kind == 3 ? "APACC" : "ARACC", "ACCOUNT");
        if (kind <= 2) {
            OpenTable("DETAIL" + std::to_string(kind), "DETAIL");
            OpenTicketTable(kind == 1 ? 1 : 3, "DATA1");
            OpenTicketTable(kind == 1 ? 2 : 4, "DATA2");
            ws_->area("DATA1")->setOrder(3);
            ws_->area("DATA2")->setOrder(3);
        }
        OpenTable("AUDIT", "AUDIT");
        ws_->select("WDATA");
    }
    void OpenProduction() {
        OpenTable("STOCK1", "WDATA");
        OpenTable("DETAIL3", "DETAIL");
        OpenTable("STOCK", "STOCK");
        OpenTable("UNIT", "UNIT");
        OpenTable("AUDIT", "AUDIT");
        ws_->select("WDATA");
    }

    // Appends a record to the area as a station does; leaves the area on it, selected.
    void Add(const std::string& alias, const Row& row) {
        ws_->select(alias);
        ASSERT_TRUE(access_->add_rec(0));
        for (const auto& [field, v] : row) ws_->current()->replace(field, v);
        ws_->current()->commit();
        ws_->current()->unlock();
    }

    // A finished (or pending) weighing ticket: quantity, amount and its settlement.
    Row Ticket(const std::string& stat, const std::string& ticket, double qty, double amount,
               double cash, double drcr, double clear = 0) {
        return {{"STAT", Text(stat)},
                {"TICKET", Text(ticket)},
                {"TRUCK", Text("80-1234")},
                {"COMPANY", Text("F001")},
                {"PRODUCT", Text("RICE")},
                {"WHOUSE", Text("W1")},
                {"UNIT", Text("KG")},
                {"DAYIN", Day(2026, 12, 5)},
                {"TMIN", Text("08:15:00")},
                {"QTY", Num(qty)},
                {"AMOUNT", Num(amount)},
                {"CASH", Num(cash)},
                {"DRCR", Num(drcr)},
                {"CLEAR", Num(clear)},
                {"CHEQUE", Num(amount - cash - drcr)}};
    }

    // A numeric field of the record of `key` in the area's index; nullopt when missing.
    std::optional<double> Total(const std::string& alias, const std::string& key,
                                const std::string& field) {
        WorkArea* a = ws_->area(alias);
        if (!a || !a->seek(Text(key))) return std::nullopt;
        return a->get(field).num();
    }
    // Records of an area, deleted ones included.
    uint32_t Count(const std::string& alias) { return ws_->area(alias)->recCount(); }

    static std::string Key(const std::string& a, const std::string& b = {}) {
        std::string k = a;
        k.resize(10, ' ');
        return k + b;
    }

    wb::testing::FakeView view_;
    std::optional<DocContext> ctx_;
    WorkArea& Wdata() { return *ws_->area("WDATA"); }
    // The ticket number of the document WDATA stands on, "" at the new-record position.
    std::string ShownTicket() { return Wdata().eof() ? "" : fieldText(Wdata(), "TICKET"); }
    // Puts WDATA on the document with this ticket number.
    void ShowTicket(const std::string& ticket) {
        WorkArea& a = Wdata();
        for (a.top(); !a.eof() && fieldText(a, "TICKET") != ticket; a.skip()) {
        }
        ASSERT_EQ(ShownTicket(), ticket);
    }
};

}  // namespace wb::weighing::testing
