// Bic (the program's 320, 237 on its slips) and Banco do Nordeste (004), one
// core each row:
// - the program's CNAB 400 remittance of 10,000 slots (goal: 100 ms at most).
// The layout's remittance and return and the titles' codes are rows of
// bench_boleto, with every bank of the test harness.
//
// Build and run: cmake --build build --target bench_boleto_bic_nordeste &&
//   taskset -c 0 build/bin/bench_boleto_bic_nordeste --benchmark_repetitions=3
#include "remessateste.h"
#include "vx_boleto_banco_bicbanco_320.h"
#include "vx_boleto_banco_nordeste_004.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosBicNordeste = 10000;

void prepararSlotsBicNordeste(const QString &banco)
{
    remessateste::PrepararBanco(banco);
    BolConfig.Titulo.Carteira = QStringLiteral("09");
    BolConfig.Conta.Modalidade = QStringLiteral("019");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    remessateste::SlotsEmVolume(kTitulosBicNordeste,
                                {"Avenida Santos Dumont", "Aldeota", "Fortaleza", "CE", "60150-160"});
}

void RemessaPrograma(benchmark::State &state, const char *banco, int registrosPorTitulo)
{
    prepararSlotsBicNordeste(QString::fromLatin1(banco));
    const vxremessa::TRemessa400 partes = QLatin1String(banco) == QLatin1String("320")
                                              ? vx_boleto_banco_bicbanco_320::Partes400(1)
                                              : vx_boleto_banco_nordeste_004::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kTitulosBicNordeste * registrosPorTitulo + 2) * 402)
        state.SkipWithError("wrong file size");
}

BENCHMARK_CAPTURE(RemessaPrograma, bic_320_10mil, "320", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RemessaPrograma, nordeste_004_10mil, "004", 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
