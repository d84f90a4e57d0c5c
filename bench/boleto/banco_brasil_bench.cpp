// Banco do Brasil's files, one core (goal: 100 ms at most each):
// - the program's remittance writer: 10,000 title slots written into a CNAB
//   400 (record type "7") and a CNAB 240 file, in memory;
// - the layout's return readers: a CNAB 240 return of 10,000 titles (the
//   CNAB 400 one runs with every registered bank in bench_boleto).
//
// Build and run: cmake --build build --target bench_boleto_bb &&
//   taskset -c 0 build/bin/bench_boleto_bb
#include "remessateste.h"
#include "vx_boleto_banco_brasil_001.h"

#include "bancobrasil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsBB = 10000;

void prepararSlotsBB(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("001"), layout);
    BolConfig.Titulo.VenctoMin = 3;
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.ValorJuros = 2;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 30;
    remessateste::SlotsEmVolume(kSlotsBB);
}

void RemessaBB400_10mil(benchmark::State &state)
{
    prepararSlotsBB(QStringLiteral("CNAB400"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_brasil_001::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // Header, a detail and a fine record per title, trailer.
    if (bytes != (2 * kSlotsBB + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaBB240_10mil(benchmark::State &state)
{
    prepararSlotsBB(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_brasil_001::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (3 * kSlotsBB + 4) * 242)
        state.SkipWithError("wrong file size");
}

void LerRetornoBB240_10mil(benchmark::State &state)
{
    const QByteArray texto = teste::RetornoBancoBrasil240(kSlotsBB);
    TRADuBoleto boleto;
    teste::PrepararBancoBrasil(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(texto);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        benchmark::DoNotOptimize(boleto.ListadeBoletos().Count());
    }
    if (boleto.ListadeBoletos().Count() != kSlotsBB)
        state.SkipWithError("wrong number of titles read");
}

BENCHMARK(RemessaBB400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaBB240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(LerRetornoBB240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
