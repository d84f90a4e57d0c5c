// Caixa (104), one core (goal: 100 ms at most each):
// - the program's CNAB 240 remittance writer over 10,000 title slots (P, Q
//   and R each: 30,004 records) built in memory;
// - the layout's CNAB 240 return reader: 5,000 titles (10,000 records, T and
//   U) and 10,000 titles (20,000 records).
// The CNAB 400 return, the layout's own remittances and the barcode come from
// bench_boleto (registered bank 104).
//
// Build and run: cmake --build build --target bench_boleto_caixa &&
//   taskset -c 0 build/bin/bench_boleto_caixa
#include "remessateste.h"
#include "vx_boleto_banco_caixa_104.h"

#include "support/bancocaixa.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosCaixa = 10000;

void RemessaCaixa240_10mil(benchmark::State &state)
{
    remessateste::PrepararBanco(QStringLiteral("104"), QStringLiteral("CNAB240"));
    BolConfig.Titulo.Carteira = QStringLiteral("RG");
    BolConfig.Conta.Codigo = QStringLiteral("123456");
    BolConfig.Conta.CodigoDV = QStringLiteral("7");
    BolConfig.Titulo.ValorJuros = 2;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    remessateste::SlotsEmVolume(kTitulosCaixa);
    const vxremessa::TRemessa240 partes = vx_boleto_banco_caixa_104::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kTitulosCaixa * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

void LerRetornoCaixa240(benchmark::State &state)
{
    const int titulos = static_cast<int>(state.range(0));
    const QByteArray texto = teste::RetornoCaixa240(titulos);
    TRADuBoleto boleto;
    teste::PrepararCaixa(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(texto);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        benchmark::DoNotOptimize(boleto.ListadeBoletos().Count());
    }
    if (boleto.ListadeBoletos().Count() != titulos)
        state.SkipWithError("wrong number of titles read");
}

BENCHMARK(RemessaCaixa240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(LerRetornoCaixa240)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
