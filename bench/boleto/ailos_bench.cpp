// AILOS (085): the program's remittance writer with 10,000 title slots in
// both layouts (CNAB 400: types 7 and 5 each; CNAB 240: segments P, Q and R)
// and the layout's CNAB 240 return reader with 10,000 titles (segments T and
// U). Goal: 100 ms at most on one core for each. The CNAB 400 return and the
// barcodes with their digitable lines (goal: 200,000 a second) are
// bench_boleto's rows of the registered bank 85.
//
// Build and run: cmake --build build --target bench_boleto_ailos &&
//   taskset -c 0 build/bin/bench_boleto_ailos
#include "bancocecred.h"
#include "remessateste.h"
#include "vx_boleto_banco_cecred_085.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsAilos = 10000;

void prepararSlotsAilos(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("085"), layout);
    BolConfig.Titulo.Carteira = QStringLiteral("11");
    BolConfig.Conta.CaracTitulo = QStringLiteral("3");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias");
    remessateste::SlotsEmVolume(kSlotsAilos, {"Rua das Flores", "Centro", "Blumenau", "SC", "89010-000"});
}

void RemessaAilos400_10mil(benchmark::State &state)
{
    prepararSlotsAilos(QStringLiteral("CNAB400"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_cecred_085::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (2 * kSlotsAilos + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaAilos240_10mil(benchmark::State &state)
{
    prepararSlotsAilos(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_cecred_085::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (3 * kSlotsAilos + 4) * 242)
        state.SkipWithError("wrong file size");
}

void LerRetornoAilos240_10mil(benchmark::State &state)
{
    const QByteArray texto = teste::RetornoCecred240(kSlotsAilos);
    TRADuBoleto boleto;
    teste::PrepararCecred(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(texto);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        benchmark::DoNotOptimize(boleto.ListadeBoletos().Count());
    }
    if (boleto.ListadeBoletos().Count() != kSlotsAilos)
        state.SkipWithError("wrong number of titles read");
}

BENCHMARK(RemessaAilos400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaAilos240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(LerRetornoAilos240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
