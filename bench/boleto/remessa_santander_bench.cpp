// The Santander (033) remittance writer: 10,000 title slots built in memory in
// both layouts, CNAB 400 (type 1 record and one instruction record) and CNAB 240
// (segments P, Q and R) (goal: 100 ms at most on one core).
//
// Build and run: cmake --build build --target bench_boleto_remessa_santander &&
//   taskset -c 0 build/bin/bench_boleto_remessa_santander
#include "remessateste.h"
#include "vx_boleto_banco_santander_033.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsSantander = 10000;

void prepararSlotsSantander(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("033"), layout);
    BolConfig.Titulo.Carteira = QStringLiteral("101");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias");
    remessateste::SlotsEmVolume(kSlotsSantander);
}

void RemessaSantander400_10mil(benchmark::State &state)
{
    prepararSlotsSantander(QStringLiteral("CNAB400"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_santander_033::Partes400();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSantander * 2 + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaSantander240_10mil(benchmark::State &state)
{
    prepararSlotsSantander(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_santander_033::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSantander * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

BENCHMARK(RemessaSantander400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaSantander240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
