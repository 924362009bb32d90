/*
 * Recomputes stock and party balances from the documents and compares them with the stored totals.
 * readBalances opens every table shared, then takes all of their file locks at once so the figures
 * come from one moment. It sums stored STOCK, APACC and ARACC balances, then rebuilds the same
 * totals from weighing tickets, settlement lines, money documents and production lines, and checks
 * each ticket's CLEAR against its lines. Amounts are held as int64 counts of the smallest decimal
 * unit, so equal totals compare exactly. differences turns a report into one readable line for
 * each mismatch.
 */
#include "entries/balances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <unordered_map>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "storage/clock.h"
#include "storage/dbf.h"
#include "storage/dbf_field.h"
#include "storage/maintenance_io.h"

namespace wb::entries {
namespace {

using dbf::DbfTable;

// Removes trailing blanks only, which is how character fields are padded.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Scales to whole units and rounds: 1.5 with 2 decimals gives 150.
int64_t units(double v, int decimals) {
    return std::llround(v * std::pow(10.0, decimals));
}

// One table read record by record from the raw bytes, fields by name.
class Table {
  public:
    Table(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) {}

    // Paths are built by plain concatenation, so dir_ must already end with a separator.
    void open() {
        const std::string path = dir_ + name_ + ".DBF";
        if (t_.open(path, dbf::OpenMode::Shared) != dbf::OpenStatus::Ok)
            dbf::fail(EG_OPEN, dbf::kSubOpen, path, "the table is missing or held exclusively");
    }
    DbfTable& table() { return t_; }

    // Calls f(record) for every record of the table (deleted ones too).
    template <class F>
    void each(F f) {
        // Streams the raw records from the file, so callers must skip deleted ones themselves
        // where that matters.
        maint::detail::RecordStream s(t_.path(), t_.headerLength(), t_.recordLength(),
                                      t_.recordCount());
        std::string_view rec;
        while (s.next(rec)) f(rec);
    }

    // A missing field raises EG_NOFIELD naming this table, rather than returning a position.
    const dbf::Field& field(std::string_view name) const {
        const int i = t_.fieldIndex(name);
        if (i < 0)
            raise(EG_NOFIELD, "DBFNTX", EG_NOFIELD, name_ + ": no field " + std::string(name));
        return t_.fields()[static_cast<size_t>(i)];
    }

  private:
    std::string dir_, name_;
    DbfTable t_;
};

// A field's byte range inside a raw record; code() trims trailing blanks, number() parses the
// field as a number.
struct Col {
    int offset, width;
    std::string_view text(std::string_view rec) const {
        return rec.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
    }
    std::string_view code(std::string_view rec) const { return trimRight(text(rec)); }
    double number(std::string_view rec) const { return dbf::parseNumber(text(rec)); }
};

Col col(const Table& t, std::string_view name) {
    const dbf::Field& f = t.field(name);
    return {f.offset, f.width};
}

// True when the record's first byte is the deletion mark; an empty record counts as not deleted.
bool deleted(std::string_view rec) {
    return !rec.empty() && rec[0] == dbf::kDeleted;
}

// Takes the whole-file lock of every table, all of them or none, trying again until the
// limit: a station that holds one record while it waits for another never waits on us.
void lockAll(std::vector<Table*>& tables, int seconds) {
    Clock& clock = steadyClock();
    const double start = clock.elapsed();
    while (true) {
        size_t got = 0;
        while (got < tables.size() && tables[got]->table().lockFile()) ++got;
        if (got == tables.size()) return;
        // Releases the locks already taken, so nothing is held while waiting.
        for (size_t i = 0; i < got; ++i) tables[i]->table().unlockAll();
        // When time runs out, the error names the table that refused its lock.
        if (clock.elapsed() - start >= seconds)
            dbf::fail(EG_OPEN, dbf::kSubOpen, tables[got]->table().path(),
                      "stations kept writing to the table: try again when they are quiet");
        clock.pause(std::chrono::milliseconds(20));
    }
}

// How one weighing kind moves stock and the party balance; suppliers chooses the supplier totals
// over the customer totals.
struct KindRule {
    const char* file;
    int stockSign;  // 0: no stock
    int partySign;
    bool suppliers;
};
// The kind is the position plus one, so WDATA1 is kind 1 and WDATA5 is kind 5.
constexpr KindRule kKinds[] = {{"WDATA1", +1, +1, true},
                               {"WDATA2", -1, -1, true},
                               {"WDATA3", -1, +1, false},
                               {"WDATA4", +1, -1, false},
                               {"WDATA5", 0, +1, false}};

// The settlement lines: which lines file, which type settles which weighing kind.
struct LineRule {
    const char* type;
    int kind;
};
// DETAIL1 REC lines settle kind 1 and CAN lines kind 2; DETAIL2 INV lines settle kind 3 and RET
// lines kind 4.
constexpr LineRule kPaymentLines[] = {{"REC", 1}, {"CAN", 2}};
constexpr LineRule kReceiptLines[] = {{"INV", 3}, {"RET", 4}};

}  // namespace

// Both directories are joined directly to the table names.
BalanceReport readBalances(const std::string& codesDir, const std::string& dataDir,
                           int lockSeconds) {
    Table stock(dataDir, "STOCK"), apacc(dataDir, "APACC"), aracc(dataDir, "ARACC");
    Table unit(codesDir, "UNIT"), detail1(dataDir, "DETAIL1"), detail2(dataDir, "DETAIL2"),
        detail3(dataDir, "DETAIL3");
    std::vector<std::unique_ptr<Table>> tickets, money;
    for (const KindRule& k : kKinds) tickets.push_back(std::make_unique<Table>(dataDir, k.file));
    for (int i = 1; i <= 4; ++i)
        money.push_back(std::make_unique<Table>(dataDir, "MONEY" + std::to_string(i)));

    // Every table read must be in this list, so that it is locked and unlocked with the others.
    std::vector<Table*> all{&stock, &apacc, &aracc, &unit, &detail1, &detail2, &detail3};
    for (auto& t : tickets) all.push_back(t.get());
    for (auto& t : money) all.push_back(t.get());
    for (Table* t : all) t->open();
    lockAll(all, lockSeconds);

    BalanceReport r;
    // The stock decimals come from STOCK and the party decimals from APACC; ARACC amounts are
    // scaled with the APACC decimals.
    r.stockDecimals = stock.field("BALANCE").decimals;
    r.partyDecimals = apacc.field("BALANCE").decimals;
    const int ds = r.stockDecimals, dp = r.partyDecimals;

    // Stored.
    {
        const Col code = col(stock, "CODE"), wh = col(stock, "WHOUSE"), bal = col(stock, "BALANCE");
        stock.each([&](std::string_view rec) {
            r.stored.stock[{std::string(code.code(rec)), std::string(wh.code(rec))}] +=
                units(bal.number(rec), ds);
        });
    }
    auto readParties = [&](Table& t, std::map<std::string, PartyTotal>& out) {
        const Col code = col(t, "CODE"), bal = col(t, "BALANCE"), bor = col(t, "BORROW");
        t.each([&](std::string_view rec) {
            PartyTotal& p = out[std::string(code.code(rec))];
            p.balance += units(bal.number(rec), dp);
            p.borrow += units(bor.number(rec), dp);
        });
    };
    readParties(apacc, r.stored.suppliers);
    readParties(aracc, r.stored.customers);

    // Units' rates.
    std::unordered_map<std::string, double> rates;
    {
        const Col code = col(unit, "CODE"), rate = col(unit, "RATE");
        unit.each([&](std::string_view rec) {
            // emplace keeps the first rate read for a code and ignores later duplicates.
            rates.emplace(std::string(code.code(rec)), rate.number(rec));
        });
    }

    // Settlement lines, summed per ticket key of each kind.
    std::unordered_map<std::string, int64_t> settled[5];
    // Adds each line's AMOUNT to every rule whose type it matches, keyed by the ticket it settles.
    auto readLines = [&](Table& t, std::span<const LineRule> rules) {
        const Col type = col(t, "TYPE"), day = col(t, "DATE"), time = col(t, "TIME"),
                  ticket = col(t, "TICKET"), amount = col(t, "AMOUNT");
        t.each([&](std::string_view rec) {
            if (deleted(rec)) return;
            const std::string_view ty = trimRight(type.text(rec));
            for (const LineRule& l : rules) {
                if (ty != l.type) continue;
                // The key is the untrimmed DATE, TIME and TICKET text, matched later against
                // DAYIN, TMIN and TICKET of the ticket table.
                std::string key(day.text(rec));
                key += time.text(rec);
                key += ticket.text(rec);
                settled[l.kind][key] += units(amount.number(rec), dp);
            }
        });
    };
    readLines(detail1, kPaymentLines);
    readLines(detail2, kReceiptLines);

    // Weighing tickets.
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        const KindRule& rule = kKinds[k];
        const int kind = static_cast<int>(k) + 1;
        Table& t = *tickets[k];
        const Col stat = col(t, "STAT"), product = col(t, "PRODUCT"), wh = col(t, "WHOUSE"),
                  company = col(t, "COMPANY"), qty = col(t, "QTY"), drcr = col(t, "DRCR"),
                  clear = col(t, "CLEAR"), amount = col(t, "AMOUNT"), cash = col(t, "CASH"),
                  cheque = col(t, "CHEQUE"), dayin = col(t, "DAYIN"), tmin = col(t, "TMIN"),
                  ticket = col(t, "TICKET");
        auto& parties = rule.suppliers ? r.computed.suppliers : r.computed.customers;
        // Kind 5 has no settlement lines; slot 0 is never filled and is not read, because of the
        // kind <= 4 test.
        const auto& lines = settled[kind <= 4 ? kind : 0];
        t.each([&](std::string_view rec) {
            const bool marked = deleted(rec);
            // CLEAR is checked for every record of kinds 1 to 4, deleted ones included; a ticket
            // with no lines must have a CLEAR of 0.
            if (kind <= 4) {
                const double c = clear.number(rec);
                auto it = lines.find(std::string(dayin.text(rec)) + std::string(tmin.text(rec)) +
                                     std::string(ticket.text(rec)));
                const int64_t fromLines = it == lines.end() ? 0 : it->second;
                if (units(c, dp) != fromLines)
                    r.clears.push_back(
                        {kind, std::string(ticket.code(rec)), units(c, dp), fromLines});
            }
            // Only tickets with STAT "2" move stock or balances.
            if (stat.text(rec) != "2") return;
            // A deleted ticket moves no stock.
            if (rule.stockSign != 0 && !marked)
                r.computed.stock[{std::string(product.code(rec)), std::string(wh.code(rec))}] +=
                    units(qty.number(rec) * rule.stockSign, ds);
            // A kind 5 ticket whose AMOUNT is fully covered by CASH and CHEQUE leaves the party
            // balance alone.
            if (rule.stockSign == 0 &&
                units(amount.number(rec) - cash.number(rec) - cheque.number(rec), dp) == 0)
                return;
            // A deleted ticket still counts toward the balance, with its CLEAR in place of DRCR.
            const double owed = marked ? clear.number(rec) : drcr.number(rec);
            const int64_t u = units(owed * rule.partySign, dp);
            if (u != 0) parties[std::string(company.code(rec))].balance += u;
        });
    }

    // Money documents.
    for (int i = 0; i < 4; ++i) {
        Table& t = *money[static_cast<size_t>(i)];
        // MONEY1 and MONEY3 go to suppliers, MONEY2 and MONEY4 to customers.
        auto& parties = i % 2 == 0 ? r.computed.suppliers : r.computed.customers;
        const Col company = col(t, "COMPANY"), cash = col(t, "CASH"), drcr = col(t, "DRCR"),
                  cheque = col(t, "CHEQUE");
        t.each([&](std::string_view rec) {
            if (deleted(rec)) return;
            PartyTotal& p = parties[std::string(company.code(rec))];
            const double paid = cash.number(rec) + cheque.number(rec);
            // MONEY1 and MONEY2 lower the balance by cash, cheque and DRCR, and lower the borrow
            // by DRCR alone.
            if (i < 2) {
                p.balance -= units(paid + drcr.number(rec), dp);
                p.borrow -= units(drcr.number(rec), dp);
            } else {
                // MONEY3 and MONEY4 raise the borrow by cash plus cheque.
                p.borrow += units(paid, dp);
            }
        });
    }

    // Production lines.
    {
        const Col code = col(detail3, "CODE"), wh = col(detail3, "WHOUSE"),
                  un = col(detail3, "UNIT"), qty = col(detail3, "QTY");
        detail3.each([&](std::string_view rec) {
            if (deleted(rec)) return;
            auto it = rates.find(std::string(un.code(rec)));
            // A missing unit or a zero rate counts as 1, so the quantity is taken as it stands.
            const double rate = it == rates.end() || it->second == 0 ? 1 : it->second;
            r.computed.stock[{std::string(code.code(rec)), std::string(wh.code(rec))}] +=
                units(qty.number(rec) * rate, ds);
        });
    }
    // Reached only when reading succeeds.
    for (Table* t : all) t->table().unlockAll();
    return r;
}

// Formats whole units as a decimal: -1234 with 2 decimals gives "-12.34", and -5 gives "-0.05".
std::string amountText(int64_t u, int decimals) {
    const bool neg = u < 0;
    // Negating u + 1 before adding 1 also handles the lowest int64 without overflow.
    const uint64_t a = neg ? uint64_t(-(u + 1)) + 1 : uint64_t(u);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    char buf[64];
    if (decimals == 0)
        std::snprintf(buf, sizeof buf, "%s%llu", neg ? "-" : "", (unsigned long long)a);
    else
        std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", neg ? "-" : "",
                      (unsigned long long)(a / scale), decimals, (unsigned long long)(a % scale));
    return buf;
}

// Stock first, then suppliers, then customers, each in key order, then every CLEAR mismatch.
std::vector<std::string> differences(const BalanceReport& r) {
    std::vector<std::string> out;
    auto utf8 = [](const std::string& s) { return cp874::toUtf8(s); };
    auto line = [&](const std::string& what, int64_t stored, int64_t computed, int dec) {
        out.push_back(what + ": stored " + amountText(stored, dec) + ", from the documents " +
                      amountText(computed, dec));
    };
    // Every key of either side; a missing one counts as 0.
    auto keys = [](const auto& a, const auto& b) {
        // The union of both key sets, sorted, so a key that exists on only one side is still
        // compared.
        std::vector<typename std::decay_t<decltype(a)>::key_type> k;
        for (const auto& [key, v] : a) k.push_back(key);
        for (const auto& [key, v] : b)
            if (!a.count(key)) k.push_back(key);
        std::sort(k.begin(), k.end());
        return k;
    };
    // A missing side counts as 0, so a total with no documents behind it still shows up.
    for (const auto& key : keys(r.stored.stock, r.computed.stock)) {
        auto s = r.stored.stock.find(key);
        auto c = r.computed.stock.find(key);
        const int64_t sv = s == r.stored.stock.end() ? 0 : s->second;
        const int64_t cv = c == r.computed.stock.end() ? 0 : c->second;
        if (sv != cv)
            line("stock " + utf8(key.first) + " in warehouse " + utf8(key.second) + " BALANCE", sv,
                 cv, r.stockDecimals);
    }
    // Compares BALANCE and BORROW separately, so one party can give two lines.
    auto parties = [&](const char* who, const std::map<std::string, PartyTotal>& st,
                       const std::map<std::string, PartyTotal>& co) {
        for (const auto& key : keys(st, co)) {
            auto s = st.find(key);
            auto c = co.find(key);
            const PartyTotal sv = s == st.end() ? PartyTotal{} : s->second;
            const PartyTotal cv = c == co.end() ? PartyTotal{} : c->second;
            if (sv.balance != cv.balance)
                line(std::string(who) + " " + utf8(key) + " BALANCE", sv.balance, cv.balance,
                     r.partyDecimals);
            if (sv.borrow != cv.borrow)
                line(std::string(who) + " " + utf8(key) + " BORROW", sv.borrow, cv.borrow,
                     r.partyDecimals);
        }
    };
    parties("supplier", r.stored.suppliers, r.computed.suppliers);
    parties("customer", r.stored.customers, r.computed.customers);
    // The clear mismatches were already filtered in readBalances, so every one gives a line.
    for (const TicketClear& c : r.clears)
        line("ticket " + utf8(c.ticket) + " of WDATA" + std::to_string(c.kind) + " CLEAR", c.stored,
             c.fromLines, r.partyDecimals);
    return out;
}

}  // namespace wb::entries
