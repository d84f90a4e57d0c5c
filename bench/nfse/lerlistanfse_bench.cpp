// The NFS-e list reader on a month's consultation: 1,000 NFS-e of the plain
// ABRASF 2 provider in one ConsultarNfseResposta, and 2,000 to show the time
// grows with the answer's length, not with its square. The goal is the
// 1,000 in at most 200 ms on one core, the 2,000 in at most 2.2 times that.
//
// Build and run: cmake --build build --target bench_nfse_lerlistanfse && build/bin/bench_nfse_lerlistanfse
#include "nfselerlistanfse.h"
#include "respostas_lista.h"

#include <benchmark/benchmark.h>

namespace {

void LerListaNFSe(benchmark::State &estado)
{
    const int quantas = int(estado.range(0));
    const QString resposta = respostaslista::ConsultaComNfses(quantas);
    for (auto _ : estado) {
        TRetornoNFSe r;
        r.Provedor = proABRASFv2;
        r.Leitor.Arquivo = resposta;
        const bool ok = r.LerXml();
        if (!ok || r.ListaNFSe.CompNfse.Count() != quantas) {
            estado.SkipWithError("the answer was not read whole");
            break;
        }
    }
    estado.SetItemsProcessed(estado.iterations() * quantas);
    estado.SetBytesProcessed(estado.iterations() * resposta.size() * 2);
}
BENCHMARK(LerListaNFSe)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
