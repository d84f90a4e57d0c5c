// The Sicredi (748) remittance writer: 10,000 title slots built in memory in
// both layouts, CNAB 400 (type 1 record with a "5E" message record) and CNAB 240
// (segments P, Q and R) (goal: 100 ms at most on one core).
//
// Build and run: cmake --build build --target bench_boleto_remessa_sicredi &&
//   taskset -c 0 build/bin/bench_boleto_remessa_sicredi
#include "remessateste.h"
#include "vx_boleto_banco_sicredi_748.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsSicredi = 10000;

void prepararSlotsSicredi(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("748"), layout);
    BolConfig.Conta.Modalidade = QStringLiteral("1");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias");
    remessateste::SlotsEmVolume(kSlotsSicredi);
}

void RemessaSicredi400_10mil(benchmark::State &state)
{
    prepararSlotsSicredi(QStringLiteral("CNAB400"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_sicredi_748::Partes400(7);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSicredi * 2 + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaSicredi240_10mil(benchmark::State &state)
{
    prepararSlotsSicredi(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_sicredi_748::Partes240(7);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSicredi * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

BENCHMARK(RemessaSicredi400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaSicredi240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
