// Sicoob (756): the program's remittance writer with 10,000 title slots in
// both layouts (CNAB 400: one type 1 record each; CNAB 240: segments P, Q and
// R) and the layout's CNAB 240 return reader with 10,000 titles (segments T
// and U). Goal: 100 ms at most on one core for each. The CNAB 400 return,
// the library's remittances and the barcodes are bench_boleto's rows of the
// registered bank 756.
//
// Build and run: cmake --build build --target bench_boleto_sicoob &&
//   taskset -c 0 build/bin/bench_boleto_sicoob
#include "bancobancoob.h"
#include "remessateste.h"
#include "vx_boleto_banco_sicoob_756.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsSicoob = 10000;

void prepararSlotsSicoob(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("756"), layout);
    BolConfig.Titulo.Carteira = QStringLiteral("1");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias");
    remessateste::SlotsEmVolume(kSlotsSicoob);
}

void RemessaSicoob400_10mil(benchmark::State &state)
{
    prepararSlotsSicoob(QStringLiteral("CNAB400"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_sicoob_756::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSicoob + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaSicoob240_10mil(benchmark::State &state)
{
    prepararSlotsSicoob(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_sicoob_756::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSicoob * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

void LerRetornoSicoob240_10mil(benchmark::State &state)
{
    const QByteArray texto = teste::RetornoBancoob240(kSlotsSicoob);
    TRADuBoleto boleto;
    teste::PrepararBancoob(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(texto);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        benchmark::DoNotOptimize(boleto.ListadeBoletos().Count());
    }
    if (boleto.ListadeBoletos().Count() != kSlotsSicoob)
        state.SkipWithError("wrong number of titles read");
}

BENCHMARK(RemessaSicoob400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaSicoob240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(LerRetornoSicoob240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
