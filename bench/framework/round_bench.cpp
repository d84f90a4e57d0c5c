// Rounding and number formatting throughput: Arredondar to two places and
// rtl::FormatFloat with the "#,##0.00" mask, which every money column and
// report field goes through. The goal is at least 5 million calls a second
// on one core for each.
//
// Build and run: cmake --build build --target bench_framework_round && build/bin/bench_framework_round
#include "platform/rtl/rtl.h"
#include "vx_math.h"

#include <benchmark/benchmark.h>

namespace {

void Arredondar2Casas(benchmark::State &state)
{
    double v = 2.675;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Arredondar(v, 2));
        v += 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Arredondar2Casas);

void FormatFloatMilhar(benchmark::State &state)
{
    const QString mask = QStringLiteral("#,##0.00");
    double v = 1234.567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat(mask, v));
        v += 0.01;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatFloatMilhar);

} // namespace

BENCHMARK_MAIN();
