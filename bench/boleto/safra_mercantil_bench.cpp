// Safra (422) and Mercantil (389): the program's CNAB 400 writers with
// 10,000 title slots (Mercantil with a message record after each detail) and
// the Safra layout's CNAB 240 return reader with 10,000 titles (segments T
// and U). Goal: 100 ms at most on one core for each. The CNAB 400 returns,
// the Mercantil library remittance and the barcodes are bench_boleto's rows
// of the registered banks 422 and 389.
//
// Build and run: cmake --build build --target bench_boleto_safra_mercantil &&
//   taskset -c 0 build/bin/bench_boleto_safra_mercantil
#include "bancosafra.h"
#include "remessateste.h"
#include "vx_boleto_banco_mercantil_389.h"
#include "vx_boleto_banco_safra_422.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlotsSafraMercantil = 10000;

void prepararSlotsSafraMercantil(const QString &banco, const QString &carteira)
{
    remessateste::PrepararBanco(banco);
    BolConfig.Titulo.Carteira = carteira;
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias\r\nMulta de 2 %");
    remessateste::SlotsEmVolume(kSlotsSafraMercantil);
}

void RemessaSafra400_10mil(benchmark::State &state)
{
    prepararSlotsSafraMercantil(QStringLiteral("422"), QStringLiteral("1"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_safra_422::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kSlotsSafraMercantil + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaMercantil400_10mil(benchmark::State &state)
{
    prepararSlotsSafraMercantil(QStringLiteral("389"), QStringLiteral("17"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_mercantil_389::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (2 * kSlotsSafraMercantil + 2) * 402)
        state.SkipWithError("wrong file size");
}

void LerRetornoSafra240_10mil(benchmark::State &state)
{
    const QByteArray texto = teste::RetornoSafra240(kSlotsSafraMercantil);
    TRADuBoleto boleto;
    teste::PrepararSafra(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(texto);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        benchmark::DoNotOptimize(boleto.ListadeBoletos().Count());
    }
    if (boleto.ListadeBoletos().Count() != kSlotsSafraMercantil)
        state.SkipWithError("wrong number of titles read");
}

BENCHMARK(RemessaSafra400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaMercantil400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(LerRetornoSafra240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
