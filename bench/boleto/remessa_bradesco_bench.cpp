// The Bradesco (237) CNAB 400 remittance writer: 10,000 title slots with a
// two-line message (one detail and one message record each) built in memory
// (goal: 100 ms at most on one core).
//
// Build and run: cmake --build build --target bench_boleto_remessa_bradesco &&
//   taskset -c 0 build/bin/bench_boleto_remessa_bradesco
#include "remessateste.h"
#include "vx_boleto_banco_bradesco_237.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsBradesco = 10000;

void prepararSlotsBradesco(bool mensagemLonga)
{
    remessateste::PrepararBanco(QStringLiteral("237"));
    BolConfig.Titulo.Carteira = QStringLiteral("09");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    if (mensagemLonga)
        BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias\nJuros de 1% ao mês");
    remessateste::SlotsEmVolume(kSlotsBradesco);
}

void RemessaBradesco400_10mil(benchmark::State &state)
{
    const bool mensagemLonga = state.range(0) != 0;
    prepararSlotsBradesco(mensagemLonga);
    const vxremessa::TRemessa400 partes = vx_boleto_banco_bradesco_237::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    const int registros = kSlotsBradesco * (mensagemLonga ? 2 : 1) + 2;
    if (bytes != registros * 402)
        state.SkipWithError("wrong file size");
}

BENCHMARK(RemessaBradesco400_10mil)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
