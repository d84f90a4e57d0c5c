// Cost of the company certificate's daily work: loading the PFX and hashing
// or signing a document-sized text. Not part of the test suite; no goal is
// set, the figures go to the issue notes.
//
// Build and run: cmake --build build --target bench_dfe_certificado && build/bin/bench_dfe_certificado
#include "certificados_teste.h"
#include "radudfessl.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Ambiente
{
    QTemporaryDir pasta;
    certteste::Fabrica fabrica{pasta.path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

void CarregarPFX(benchmark::State &state)
{
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSenha(ambiente().a1.senha);
    for (auto _ : state) {
        ssl.setDadosPFX(ambiente().a1.pfx);
        ssl.CarregarCertificado();
        benchmark::DoNotOptimize(ssl.GetDadosCertificado().NumeroSerie);
    }
}
BENCHMARK(CarregarPFX);

// A 60 KB text: about the size of a 50-item NF-e.
void Hash(benchmark::State &state)
{
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setDadosPFX(ambiente().a1.pfx);
    ssl.setSenha(ambiente().a1.senha);
    ssl.CarregarCertificado();
    const QByteArray texto(60000, 'x');
    const bool assinar = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.CalcHash(texto, dgstSHA256, hsBinario, assinar));
    state.SetBytesProcessed(state.iterations() * texto.size());
}
BENCHMARK(Hash)->Arg(0)->Arg(1)->ArgName("assinar");

} // namespace

BENCHMARK_MAIN();
