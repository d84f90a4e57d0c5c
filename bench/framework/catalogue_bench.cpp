// Loading the program's data-case catalogue (app/catalogue/catalogue.xml,
// about 750 KB): the reader that fills the metric objects against the
// minimal reading of the same document (a stream reader that takes every
// element's text and keeps it, nothing converted), in the same run. The
// counter "razao" of the reader's line is its time over the minimal reading's.
//
// Build and run: cmake --build build --target bench_catalogue && taskset -c 0 build/bin/bench_catalogue
#include "leituraxml.h"
#include "platform/db/vxdb.h"
#include "vx_formmetrics.h"
#include "vx_metricxml.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

QByteArray g_xml;
double g_nsMinimo = 0;

const QByteArray &catalogo()
{
    if (g_xml.isEmpty()) {
        QFile f(QStringLiteral(VX_SOURCE_DIR "/app/catalogue/catalogue.xml"));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "catalogue.xml not found\n");
            std::exit(1);
        }
        g_xml = f.readAll();
    }
    return g_xml;
}

void BM_CatalogoLeituraMinima(benchmark::State &state)
{
    const QByteArray &xml = catalogo();
    std::vector<QString> textos;
    QElapsedTimer relogio;
    relogio.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(benchstore::ReadXmlTexts(xml, textos));
    g_nsMinimo = static_cast<double>(relogio.nsecsElapsed()) / static_cast<double>(state.iterations());
    state.counters["elementos"] = static_cast<double>(textos.size());
}
BENCHMARK(BM_CatalogoLeituraMinima)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CatalogoPrograma(benchmark::State &state)
{
    const QByteArray &xml = catalogo();
    // Every name the catalogue gives resolves: the program's modules do.
    vxdb::MemDataSet ds;
    vxdb::Database db;
    vxdb::Transaction tr;
    vxmetricxml::Bindings b;
    b.dataSet = [&ds](const QString &) -> vxdb::DataSet * { return &ds; };
    b.database = [&db](const QString &) { return &db; };
    b.transaction = [&tr](const QString &) { return &tr; };
    int casos = 0;
    QElapsedTimer relogio;
    relogio.start();
    for (auto _ : state) {
        TFormMetrics c;
        vxmetricxml::loadCatalogue(c, xml, b, QStringLiteral("catalogue.xml"));
        casos = c.Count();
    }
    const double ns = static_cast<double>(relogio.nsecsElapsed()) / static_cast<double>(state.iterations());
    state.counters["casos"] = casos;
    if (g_nsMinimo > 0)
        state.counters["razao"] = ns / g_nsMinimo;
}
BENCHMARK(BM_CatalogoPrograma)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
