// wbctl balances --settings FILE [--check]
//
// Lists the running totals of an installation: the stock of every product in every
// warehouse (STOCK), and the balance and loan balance of every supplier (APACC) and
// customer (ARACC). With --check every one is recomputed from the documents by the posting
// rules (entries/balances.h) and each disagreement is named on a line of its own starting
// with "DIFFERENCE". The tables are read under their file locks, all at once, so stations
// wait for the seconds of the read and the figures belong to one moment.
// Exit 0 when listed (and, with --check, everything agrees), 1 when a total disagrees or the
// tables cannot be read, 2 for bad usage.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/cp874.h"
#include "base/error.h"
#include "base/registry.h"
#include "commands.h"
#include "entries/balances.h"
#include "settings_values.h"
#include "weighing/doc_values.h"

namespace wbctl {

namespace {

int usage() {
    std::fprintf(stderr, "usage: wbctl balances --settings FILE [--check]\n");
    return 2;
}

void list(const wb::entries::BalanceReport& r) {
    using wb::entries::amountText;
    auto utf8 = [](const std::string& s) { return wb::cp874::toUtf8(s); };
    for (const auto& [key, units] : r.stored.stock)
        std::printf("stock     %-10s %-10s %15s\n", utf8(key.first).c_str(),
                    utf8(key.second).c_str(), amountText(units, r.stockDecimals).c_str());
    for (const auto& [code, t] : r.stored.suppliers)
        std::printf("supplier  %-10s balance %15s borrow %15s\n", utf8(code).c_str(),
                    amountText(t.balance, r.partyDecimals).c_str(),
                    amountText(t.borrow, r.partyDecimals).c_str());
    for (const auto& [code, t] : r.stored.customers)
        std::printf("customer  %-10s balance %15s borrow %15s\n", utf8(code).c_str(),
                    amountText(t.balance, r.partyDecimals).c_str(),
                    amountText(t.borrow, r.partyDecimals).c_str());
}

}  // namespace

int cmdBalances(int argc, char** argv) {
    std::string settings;
    bool check = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settings = argv[++i];
        else if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            return usage();
    }
    if (settings.empty()) return usage();

    std::string error;
    wb::Registry values;
    if (!loadSettingsValues(settings, values, &error)) {
        std::fprintf(stderr, "wbctl balances: %s\n", error.c_str());
        return 1;
    }
    try {
        const wb::entries::BalanceReport r = wb::entries::readBalances(
            wb::weighing::text(values, "CDRV1"), wb::weighing::text(values, "CDRV2"));
        list(r);
        if (!check) return 0;
        const std::vector<std::string> diffs = wb::entries::differences(r);
        for (const std::string& d : diffs) std::printf("DIFFERENCE %s\n", d.c_str());
        if (diffs.empty()) {
            std::printf("every total agrees with the documents\n");
            return 0;
        }
        std::printf("%zu total(s) disagree with the documents\n", diffs.size());
        return 1;
    } catch (const wb::Error& e) {
        std::fprintf(stderr, "wbctl balances: %s\n", e.what());
        return 1;
    }
}

}  // namespace wbctl
