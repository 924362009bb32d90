// wbctl balances over a scripted day on a demo installation: weighings through wbctl weigh,
// a payment with a settlement line and a loan posted as the money form posts them, and a
// production record through the production form. The check is clean; a total changed by
// hand is named.
#include <filesystem>

#include "entries/production_form.h"
#include "storage/table_access.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"
#include "tools/wbctl_weigh_fixture.h"
#include "weighing/doc_values.h"
#include "weighing/posting.h"

namespace wb::testing {
namespace {

namespace wg = wb::weighing;

class WbctlBalancesTest : public WbctlWeighTest {
  protected:
    // The data folder is where the fixture's MONEY1 table lies, with a trailing slash so that file
    // names can be appended straight to it.
    std::string DataDir() {
        return std::filesystem::path(Table("MONEY1")).parent_path().string() + "/";
    }
    std::string CodesDir() {
        return std::filesystem::path(Table("UNIT")).parent_path().string() + "/";
    }
    // Runs wbctl balances on the installation's settings file. With check true it also passes
    // --check, and the tests below expect exit code 1 when a stored total disagrees.
    Outcome Balances(bool check = true) {
        return Wbctl("balances --settings '" + site_ + "/RIGEL.INI'" + (check ? " --check" : ""));
    }

    // A station of this process on the installation's tables.
    struct Station {
        // Members are built in declaration order, and ws, access and ctx each take references to
        // members above them, so this order must be kept.
        Registry values;
        Workspace ws{values};
        ScriptedPrompt prompt;
        TableAccess access{ws, prompt};
        FakeView view;
        wg::DocContext ctx{access, prompt, view};
        // The user and both folders go into the registry the workspace was built on, before any
        // table is opened.
        Station(const std::string& codes, const std::string& data) {
            values.declare("CUSER", Value::text("BOSS"));
            values.declare("CAUDITR", Value::text("N"));
            values.declare("CDRV1", Value::text(codes));
            values.declare("CDRV2", Value::text(data));
        }
        void Open(const std::string& dir, const char* file, const char* key, const char* alias) {
            ws.select(0);
            ASSERT_TRUE(access.open(dir, file, key, false, file, file, alias)) << file;
        }
        // Adds the record through add_rec in the area named by the alias and replaces the listed
        // fields. It then commits and unlocks the record, so that wbctl later reads it committed.
        void Add(const char* alias, std::initializer_list<std::pair<const char*, Value>> row) {
            ws.select(alias);
            ASSERT_TRUE(access.add_rec(0));
            for (const auto& [f, v] : row) ws.current()->replace(f, v);
            ws.current()->commit();
            ws.current()->unlock();
        }
    };

    // A payment to S001 settling `paid` of ticket 000001 of kind 1, in cash.
    void Pay(double paid) {
        Station s(CodesDir(), DataDir());
        s.ws.select(0);
        // The two tracking tables are opened before the money tables, and DATA1 is put on order 3
        // at once.
        ASSERT_TRUE(s.access.opentrk(DataDir(), "WDATA1", "DATA1"));
        s.ws.area("DATA1")->setOrder(3);
        s.ws.select(0);
        ASSERT_TRUE(s.access.opentrk(DataDir(), "WDATA2", "DATA2"));
        s.Open(DataDir(), "APACC", "code", "ACCOUNT");
        s.Open(DataDir(), "DETAIL1", "indent+record", "DETAIL");
        s.Open(DataDir(), "MONEY1", "dtos(date)+ticket", "WDATA");
        // Ticket 000001 must be the first record in order 2. Its DAYIN and TMIN become the
        // payment's date and the settlement line's date and time, and order 3 is restored
        // afterwards.
        WorkArea& t = *s.ws.area("DATA1");
        t.setOrder(2);
        t.top();
        ASSERT_EQ(wg::fieldText(t, "TICKET"), "000001");
        const Value dayin = t.get("DAYIN"), tmin = t.get("TMIN");
        t.setOrder(3);
        // The payment and its single REC line share the INDENT key 202612050800000, which ties the
        // DETAIL line to the MONEY1 record.
        s.Add("WDATA", {{"TICKET", Value::text("000001")},
                        {"DATE", dayin},
                        {"INDENT", Value::text("202612050800000")},
                        {"COMPANY", Value::text("S001")},
                        {"AMOUNT", Value::number(paid, 2)},
                        {"CASH", Value::number(paid, 2)}});
        s.Add("DETAIL", {{"INDENT", Value::text("202612050800000")},
                         {"RECORD", Value::text("202612050800001")},
                         {"TYPE", Value::text("REC")},
                         {"TICKET", Value::text("000001")},
                         {"DATE", dayin},
                         {"TIME", tmin},
                         {"AMOUNT", Value::number(paid, 2)}});
        // MON_1 is posted first, then MON01 with the payment's area selected, and neither posting
        // may show any message.
        ASSERT_TRUE(wg::upstatus(s.ctx, "MON_1", +1, false));
        s.ws.select("WDATA");
        ASSERT_TRUE(wg::upstatus(s.ctx, "MON01", +1, false));
        EXPECT_TRUE(s.prompt.messages().empty());
    }
    // A loan of `amount` in cash to S002.
    void Lend(double amount) {
        Station s(CodesDir(), DataDir());
        s.Open(DataDir(), "APACC", "code", "ACCOUNT");
        s.Open(DataDir(), "MONEY3", "dtos(date)+ticket", "WDATA");
        s.Add("WDATA", {{"TICKET", Value::text("000001")},
                        {"COMPANY", Value::text("S002")},
                        {"AMOUNT", Value::number(amount, 2)},
                        {"CASH", Value::number(amount, 2)}});
        // The loan is posted with MON03, with no lines.
        ASSERT_TRUE(wg::upstatus(s.ctx, "MON03", +1, false));
    }
    // A production record with two lines, one of them in sacks of 100.
    void Produce() {
        Station s(CodesDir(), DataDir());
        // cdQty is declared with 13 digits and 3 decimals before the form exists, and the line
        // callback then sets it in that same shape.
        s.values.declare("cdQty", Value::number(0, 13, 3));
        std::vector<std::tuple<const char*, const char*, const char*, double>> lines{
            {"P01", "W01", "SACK", 3}, {"P02", "W02", "KG", -50}};
        size_t next = 0;
        entries::ProductionDialogs d;
        // Each call puts the next scripted line into the registry and returns true. The first
        // call, for example, sets P01, W01, SACK and 3. Once both lines are used it returns false,
        // which ends line entry.
        d.line = [&](bool) {
            if (next == lines.size()) return false;
            auto [code, whouse, unit, qty] = lines[next++];
            s.values.set("cdCode", Value::text(code));
            s.values.set("cdWHouse", Value::text(whouse));
            s.values.set("cdUnit", Value::text(unit));
            s.values.set("cdQty", Value::number(qty, 13, 3));
            return true;
        };
        entries::ProductionForm form(s.ctx, {}, d);
        ASSERT_TRUE(form.open(6));
        form.skedit(true);
        s.values.set("CREMARK1", Value::text("MILLING"));
        ASSERT_TRUE(form.sksave());
        form.lineEdit(true);
        ASSERT_TRUE(form.close());
    }
    // Adds to a numeric field of the first record whose `keyField` holds `key`.
    void ChangeByHand(const std::string& table, const char* keyField, const std::string& key,
                      const char* field, double add) {
        // Edits the table file directly, past the table layer, so a stored total changes while the
        // documents behind it do not.
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Table(table), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            // Key fields are padded with blanks, so the value is trimmed on the right before
            // comparing. Only the first matching record is changed.
            if (wg::trimRight(t.get(t.fieldIndex(keyField)).str()) != key) continue;
            ASSERT_TRUE(t.lockRecord(r));
            const int f = t.fieldIndex(field);
            t.put(f, Value::number(t.get(f).num() + add, 2));
            t.write();
            t.commit();
            t.unlockAll();
            return;
        }
        ADD_FAILURE() << key << " not in " << table;
    }
};

TEST_F(WbctlBalancesTest, AScriptedDayChecksCleanAndAHandChangedTotalIsNamed) {
    // A purchase of 7,780 kg, 100,000 of it on account; a sale of 10,000 kg on account.
    ASSERT_EQ(Weigh(std::string("--truck A1 ") + kCodes + "--weight 12340").code, 0);
    // The purchase nets 12,340 - 4,560 = 7,780 kg, and at 15 that is 116,700: 16,700 in cash and
    // 100,000 on account.
    Outcome out = Weigh("--truck A1 --weight 4560 --price 15 --cash 16700 --drcr 100000");
    ASSERT_EQ(out.code, 0) << out.err;
    const std::string sale = "--party C001 --product P01 --whouse W01 --unit KG ";
    // The sale under kind 3 weighs 5,000 then 15,000, so 10,000 kg at 20 gives the 200,000 put on
    // account.
    ASSERT_EQ(Weigh("--truck B2 " + sale + "--weight 5000", "s3cret", 3).code, 0);
    out = Weigh("--truck B2 --weight 15000 --price 20 --drcr 200000", "s3cret", 3);
    ASSERT_EQ(out.code, 0) << out.err;
    // Afterwards 60,000 of the purchase is paid, S002 borrows 5,000, and production adds 3 sacks
    // of P01 and takes 50 kg of P02.
    Pay(60000);
    Lend(5000);
    Produce();

    Outcome r = Balances();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "every total agrees")) << r.out;
    // 7,780 in - 10,000 out + 3 sacks of 100.
    EXPECT_TRUE(Has(r.out, "stock     P01        W01               -1920.00")) << r.out;
    // P02 has only the production line, which takes 50 kg from W02.
    EXPECT_TRUE(Has(r.out, "stock     P02        W02                 -50.00")) << r.out;
    // 100,000 on account less the 60,000 paid leaves 40,000.
    EXPECT_TRUE(Has(r.out, "supplier  S001       balance        40000.00")) << r.out;
    EXPECT_TRUE(Has(r.out, "supplier  S002       balance            0.00 borrow         5000.00"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "customer  C001       balance       200000.00")) << r.out;

    // Adding 1 to P01's BALANCE and taking 5,000 from S002's BORROW makes two stored totals
    // disagree with the documents: -1,919 against -1,920, and 0 against 5,000.
    ChangeByHand("STOCK", "CODE", "P01", "BALANCE", 1);
    ChangeByHand("APACC", "CODE", "S002", "BORROW", -5000);
    r = Balances();
    // With --check, any disagreement turns the exit code to 1.
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r.out,
                    "DIFFERENCE stock P01 in warehouse W01 BALANCE: stored -1919.00, from the "
                    "documents -1920.00"))
        << r.out;
    EXPECT_TRUE(
        Has(r.out, "DIFFERENCE supplier S002 BORROW: stored 0.00, from the documents 5000.00"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "2 total(s) disagree")) << r.out;
    // Without --check the totals are only listed.
    EXPECT_EQ(Balances(false).code, 0);
}

TEST_F(WbctlBalancesTest, ASettledAmountThatNoLineAccountsForIsNamed) {
    ASSERT_EQ(Weigh(std::string("--truck A1 ") + kCodes + "--weight 12340").code, 0);
    // Here the whole 116,700 is on account. Paying 700 settles 700 of ticket 000001, so CLEAR
    // holds 700, and adding 300 by hand gives the 1,000 the report names.
    ASSERT_EQ(Weigh("--truck A1 --weight 4560 --price 15 --drcr 116700").code, 0);
    Pay(700);
    // The check must pass before the edit, so the later failure can come only from the changed
    // CLEAR.
    ASSERT_EQ(Balances().code, 0);
    ChangeByHand("WDATA1", "TICKET", "000001", "CLEAR", 300);
    Outcome r = Balances();
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r.out, "ticket 000001 of WDATA1 CLEAR: stored 1000.00")) << r.out;
}

TEST_F(WbctlBalancesTest, BadUsageAndAMissingSettingsFile) {
    // A missing --settings, or one without a value, is a usage error with code 2. A settings file
    // that does not exist gives code 1.
    EXPECT_EQ(Wbctl("balances").code, 2);
    EXPECT_EQ(Wbctl("balances --settings").code, 2);
    EXPECT_EQ(Wbctl("balances --settings '" + dir_ + "/none.ini' --check").code, 1);
}

}  // namespace
}  // namespace wb::testing
