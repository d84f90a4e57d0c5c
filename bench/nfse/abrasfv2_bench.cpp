// Throughput of the ABRASF 2 RPS writer: 1,000 RPS of the plain provider of
// the layout, each the reference case with three service items, numbered 1
// to 1000, written by one writer on one core. The goal is the 1,000 in at
// most 100 ms.
//
// Build and run: cmake --build build --target bench_nfse_abrasfv2 && build/bin/bench_nfse_abrasfv2
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv2.h"
#include "rps_referencia.h"

#include <benchmark/benchmark.h>

namespace {

void MilRpsABRASFv2(benchmark::State &estado)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe n;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    TNFSeW w(n);
    w.TrocarLayout(loABRASFv2);
    TNFSeWClass &c = w.NFSeWClass();
    c.Provedor = proABRASFv2;
    c.Identificador = QStringLiteral("Id");
    c.NameSpace = nfsenfsew_abrasfv2::kNameSpaceABRASFv2.toString();
    qsizetype bytes = 0;
    for (auto _ : estado) {
        for (int i = 1; i <= 1000; ++i) {
            n.IdentificacaoRps.Numero = QString::number(i);
            w.GerarXml();
            bytes += c.Gerador.ArquivoFormatoXML.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    estado.SetItemsProcessed(estado.iterations() * 1000);
}
BENCHMARK(MilRpsABRASFv2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
