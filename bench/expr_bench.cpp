// Expression evaluator speed: an index key evaluated per record, a weighing formula over
// program-wide values, and compiling without the cache.
// Targets: key <= 150 ns, formula <= 300 ns, compile <= 20 us; the text searches below.
#include <benchmark/benchmark.h>

#include "base/date.h"
#include "base/registry.h"
#include "expr/expr.h"

namespace {

// One weighing record in memory: DAYIN (date), TMIN (8), TICKET (6).
class OneRecord : public wb::FieldSource {
  public:
    OneRecord() {
        values_[0] = wb::Value::date(wb::date::fromYmd(2024, 2, 29));
        values_[1] = wb::Value::text("08:15:00");
        values_[2] = wb::Value::text("000123");
    }
    wb::FieldRef lookup(std::string_view alias, std::string_view name) const override {
        if (!alias.empty() && alias != "WDATA") return {};
        for (int i = 0; i < 3; ++i)
            if (name == kNames[i]) return {0, i};
        return {};
    }
    bool hasAlias(std::string_view alias) const override { return alias == "WDATA"; }
    wb::Value get(wb::FieldRef ref) const override { return values_[ref.field]; }
    void put(wb::FieldRef ref, const wb::Value& v) override { values_[ref.field] = v; }
    uint64_t layoutEpoch() const override { return epoch_; }

  private:
    static constexpr const char* kNames[3] = {"DAYIN", "TMIN", "TICKET"};
    wb::Value values_[3];
    uint64_t epoch_ = newEpoch();
};

constexpr const char* kKey = "DTOS(DAYIN)+TMIN+TICKET";
constexpr const char* kFormula = "XROUND((NWEI-NDEDUCT)*NPRICE/NUNIT+NEXTRA, 2)";

void declareFormulaValues(wb::Registry& reg) {
    reg.declare("NWEI", wb::Value::number(12340));
    reg.declare("NDEDUCT", wb::Value::number(215));
    reg.declare("NPRICE", wb::Value::number(7.255, 3));
    reg.declare("NUNIT", wb::Value::number(1));
    reg.declare("NEXTRA", wb::Value::number(12.5, 2));
    reg.declare("CDECCOR", wb::Value::text("Y"));
}

void BM_IndexKey(benchmark::State& state) {
    OneRecord rec;
    wb::Registry reg;
    wb::expr::Context ctx;
    ctx.fields = &rec;
    ctx.values = &reg;
    wb::expr::Compiled key = wb::expr::compileUncached(kKey);
    for (auto _ : state) benchmark::DoNotOptimize(wb::expr::eval(key, ctx));
}
BENCHMARK(BM_IndexKey);

void BM_WeighingFormula(benchmark::State& state) {
    wb::Registry reg;
    declareFormulaValues(reg);
    wb::expr::Context ctx;
    ctx.values = &reg;
    wb::expr::Compiled f = wb::expr::compileUncached(kFormula);
    for (auto _ : state) benchmark::DoNotOptimize(wb::expr::eval(f, ctx));
}
BENCHMARK(BM_WeighingFormula);

// evaluate(text): the cache lookup by text on top of the evaluation.
void BM_WeighingFormulaByText(benchmark::State& state) {
    wb::Registry reg;
    declareFormulaValues(reg);
    wb::expr::Context ctx;
    ctx.values = &reg;
    for (auto _ : state) benchmark::DoNotOptimize(wb::expr::evaluate(kFormula, ctx));
}
BENCHMARK(BM_WeighingFormulaByText);

void BM_CompileKey(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wb::expr::compileUncached(kKey));
}
BENCHMARK(BM_CompileKey);

void BM_CompileFormula(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wb::expr::compileUncached(kFormula));
}
BENCHMARK(BM_CompileFormula);

// AT, $ and STRTRAN on a megabyte of one byte, the needle a run of it with another byte at
// one end: linear, not the product of the lengths. Target: <= 20 ms each.
void BM_SearchRepetitiveMegabyte(benchmark::State& state) {
    wb::Registry reg;
    reg.declare("CHAY", wb::Value::text(std::string(1 << 20, 'a')));
    reg.declare("CNEEDLE", wb::Value::text(std::string(5000, 'a') + "b"));
    reg.declare("CHEAD", wb::Value::text("b" + std::string(5000, 'a')));
    wb::expr::Context ctx;
    ctx.values = &reg;
    const char* texts[] = {"AT(CNEEDLE, CHAY)", "CNEEDLE $ CHAY", "STRTRAN(CHAY, CNEEDLE, 'x')",
                           "RAT(CHEAD, CHAY)"};
    wb::expr::Compiled f = wb::expr::compileUncached(texts[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(wb::expr::eval(f, ctx));
    state.SetLabel(texts[state.range(0)]);
}
BENCHMARK(BM_SearchRepetitiveMegabyte)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
