// Listing the sections of a large INI file: 20,000 and 100,000 sections
// (about 1.3 MB of text at the larger size). The list must grow linearly
// with the file; a file of 100,000 sections is listed in well under a second.
//
// Build and run: cmake --build build --target bench_inisections && build/bin/bench_inisections
#include "vx_inidocument.h"

#include <benchmark/benchmark.h>

namespace {

void ListSections(benchmark::State &state)
{
    QString text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += QStringLiteral("[SECAO%1]\r\nchave=valor\r\n").arg(i);
    TVXIniDocument doc;
    doc.setText(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.sections());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ListSections)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
