// Fixture for the money forms: a data folder with every table the four screens open, two
// suppliers and a customer, running numbers at 1, open tickets to settle, and the form built
// on the fixture's scripted prompt and recording View. The line dialog and the open-ticket
// list are scripted: each queued step acts on the form as the person would and says whether
// the dialog was saved. Another station is a second workspace on the same folder.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "entries/money_form.h"
#include "weighing/find_list.h"
#include "weighing/weighing_fixture.h"

namespace wb::entries::testing {

using weighing::fieldNumber;
using weighing::fieldText;
using weighing::number;
using weighing::text;
using weighing::trimRight;
using weighing::testing::Pad;
using wstest::Day;
using wstest::Num;
using wstest::Row;
using wstest::Text;

// One line as the person types it.
struct LineInput {
    std::string type, ticket;
    Value date;
    std::string time;
    double amount;
};

class MoneyFormTest : public weighing::testing::DocTest {
  protected:
    void SetUp() override {
        DocTest::SetUp();
        reg_.declare("CDRV1", Text(Dir()));
        reg_.declare("CDRV2", Text(Dir()));
        reg_.declare("CDRV4", Text(Dir()));
        clock_.setWallTime({date::fromYmd(2026, 12, 13), 10 * 360000});
        for (const char* t : {"FARMER", "COMPANY", "EMPLOYEE", "APACC", "ARACC", "AUDIT", "CONSEC",
                              "DETAIL1", "DETAIL2", "WDATA1", "WDATA2", "WDATA3", "WDATA4",
                              "MONEY1", "MONEY2", "MONEY3", "MONEY4"})
            Create(t);
        Fill("FARMER", {{{"CODE", Text("F001")}, {"NAME", Text("SOMCHAI")}},
                        {{"CODE", Text("F002")}, {"NAME", Text("SOMSRI")}}});
        Fill("COMPANY", {{{"CODE", Text("C001")}, {"NAME", Text("RICE TRADING")}}});
        std::vector<Row> consec;
        for (int k = 1; k <= 4; ++k)
            consec.push_back({{"CODE", Text("MON0" + std::to_string(k))}, {"CSNO", Num(1)}});
        Fill("CONSEC", consec);
    }
    void TearDown() override {
        form_.reset();
        DocTest::TearDown();
    }

    // A finished ticket of `party` booked on account, to be settled.
    static Row OpenTicket(const std::string& ticket, const std::string& party, double drcr,
                          double clear = 0, const std::string& tmin = "08:15:00") {
        return {{"STAT", Text("2")},
                {"TICKET", Text(ticket)},
                {"TRUCK", Text("80-1234")},
                {"COMPANY", Text(party)},
                {"DAYIN", Day(2026, 12, 5)},
                {"TMIN", Text(tmin)},
                {"AMOUNT", Num(drcr + 500)},
                {"CASH", Num(500)},
                {"DRCR", Num(drcr)},
                {"CLEAR", Num(clear)},
                {"ACCOUNT", Text(drcr - clear == 0 ? "1" : " ")}};
    }
    static LineInput Rec(const std::string& ticket, double amount,
                         const std::string& type = "REC") {
        return {type, ticket, Day(2026, 12, 5), "08:15:00", amount};
    }

    void MakeForm(int kind, MoneySettings settings = {}) {
        MoneyDialogs d;
        d.lineDialog = [this](MoneyForm& f, bool isNew) {
            if (lines_.empty()) {
                ADD_FAILURE() << "line dialog not expected";
                return false;
            }
            auto step = lines_.front();
            lines_.pop_front();
            dialogTitles_.push_back(isNew ? MoneyForm::kAddLine : MoneyForm::kEditLine);
            return step(f);
        };
        d.selection = [this](TicketSelection& s) {
            listed_ = s.rows();
            if (select_) select_(s);
        };
        d.find = [this](weighing::FindList& l) {
            if (find_) find_(l);
        };
        d.print = [this](const std::string& form) { printed_.push_back(form); };
        form_ = std::make_unique<MoneyForm>(*ctx_, kind, std::move(settings), d);
    }
    void OpenForm(int kind, int level = 9, MoneySettings settings = {}) {
        MakeForm(kind, std::move(settings));
        ASSERT_TRUE(form_->open(level));
    }

    // Queues a line dialog that types `in`, leaves its fields and saves.
    void QueueLine(const LineInput& in) {
        lines_.push_back([this, in](MoneyForm& f) {
            reg_.set("CDTYPE", Text(in.type));
            if (!f.leaveLine("CDTYPE")) return false;
            reg_.set("CDTICKET", Text(in.ticket));
            reg_.set("CDDATE", in.date);
            reg_.set("CDTIME", Text(in.time));
            reg_.set("CDAMOUNT", Num(in.amount));
            if (!f.leaveLine("CDAMOUNT")) return false;
            return true;
        });
    }
    // Queues a line dialog the person cancels.
    void QueueCancel() {
        lines_.push_back([](MoneyForm&) { return false; });
    }
    // Queues a line dialog whose type is left empty (the open-ticket list opens), then
    // cancelled.
    void QueueSelection(std::function<void(TicketSelection&)> select) {
        lines_.push_back([this, select](MoneyForm& f) {
            select_ = select;
            reg_.set("CDTYPE", Text("   "));
            EXPECT_FALSE(f.leaveLine("CDTYPE"));
            select_ = nullptr;
            return false;
        });
    }

    // A new document of `party` saved with no lines (kinds 1, 2) or with `amount` in cash.
    void NewDocument(const std::string& party, double amount = 0) {
        form_->button(5);
        ASSERT_TRUE(form_->editing());
        reg_.set(form_->kind().partyValue, Text(party));
        ASSERT_TRUE(form_->leave(form_->kind().partyValue));
        if (amount != 0) {
            reg_.set("CAMOUNT", Num(amount));
            ASSERT_TRUE(form_->leave("CAMOUNT"));
        }
        if (form_->kind().kind >= 3) prompt_.answer(false);  // no print
        ASSERT_TRUE(form_->mnsave());
    }
    // Adds lines to the shown document through the line dialog, then cancels it.
    void AddLines(const std::vector<LineInput>& in) {
        for (const LineInput& l : in) QueueLine(l);
        QueueCancel();
        form_->mndtedit(true);
        EXPECT_TRUE(lines_.empty());
    }
    // Edits the split of the shown document and saves it.
    bool SaveSplit(double cash, double drcr, double cheque) {
        form_->button(6);
        reg_.set("CCASH", Num(cash));
        reg_.set("CDRCR", Num(drcr));
        reg_.set("CCHEQUE", Num(cheque));
        return form_->mnsave();
    }
    // Puts DETAIL on the n-th line (0-based) of the shown document.
    void GoLine(int n) {
        WorkArea& d = *ws_->area("DETAIL");
        d.top();
        if (n > 0) d.skip(n);
    }

    // A ticket's field, read through its order-2 key (DAYIN 5/12/2026).
    double TicketNum(const std::string& alias, const std::string& ticket, const char* field,
                     const std::string& tmin = "08:15:00") {
        WorkArea& a = *ws_->area(alias);
        const int order = a.order();
        a.setOrder(2);
        EXPECT_TRUE(a.seek(Text("20261205" + tmin + ticket))) << ticket;
        const double v = fieldNumber(a, field);
        a.setOrder(order);
        return v;
    }
    std::string TicketFlag(const std::string& alias, const std::string& ticket,
                           const std::string& tmin = "08:15:00") {
        WorkArea& a = *ws_->area(alias);
        const int order = a.order();
        a.setOrder(2);
        EXPECT_TRUE(a.seek(Text("20261205" + tmin + ticket))) << ticket;
        const std::string v = fieldText(a, "ACCOUNT");
        a.setOrder(order);
        return v;
    }
    double DocAmount() { return fieldNumber(Wdata(), "AMOUNT"); }
    double Account(const std::string& party, const char* field) {
        return Total("ACCOUNT", Pad(party, 10), field).value_or(0);
    }
    bool Enabled(const std::string& control) {
        auto it = view_.enabled.find(control);
        return it != view_.enabled.end() && it->second;
    }

    // Another station writes fields of a ticket under its lock.
    void SettleElsewhere(int file, const std::string& ticket, double clear, const std::string& flag,
                         const std::string& tmin = "08:15:00") {
        Registry values;
        values.declare("CUSER", Text("OTHER"));
        Workspace ws(values);
        wb::testing::ScriptedPrompt prompt;
        TableAccess access(ws, prompt, clock_);
        ws.select(0);
        ASSERT_TRUE(access.opentrk(Dir(), "WDATA" + std::to_string(file), "T"));
        WorkArea& t = *ws.area("T");
        ASSERT_TRUE(t.seek(Text("20261205" + tmin + ticket)));
        ASSERT_TRUE(access.rec_lock(0));
        t.replace("CLEAR", Num(clear));
        t.replace("ACCOUNT", Text(flag));
        t.commit();
        t.unlock();
    }

    std::deque<std::function<bool(MoneyForm&)>> lines_;
    std::vector<std::string> dialogTitles_;
    std::function<void(TicketSelection&)> select_;
    std::vector<SelectionRow> listed_;
    std::function<void(weighing::FindList&)> find_;
    std::vector<std::string> printed_;
    std::unique_ptr<MoneyForm> form_;
};

}  // namespace wb::entries::testing
