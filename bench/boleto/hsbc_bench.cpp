// HSBC (399), one core each row:
// - the program's CNAB 400 remittance of 10,000 slots (goal: 100 ms at most);
// - barcode and digitable line of a CNR title (goal: 200,000 a second at least).
// The layout's remittance and return and the CSB title's codes are rows of
// bench_boleto, with every bank of the test harness.
//
// Build and run: cmake --build build --target bench_boleto_hsbc &&
//   taskset -c 0 build/bin/bench_boleto_hsbc --benchmark_repetitions=3
#include "remessateste.h"
#include "vx_boleto_banco_hsbc_399.h"

#include "bancohsbc.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosHSBC = 10000;

void prepararSlotsHSBC(const QString &banco)
{
    remessateste::PrepararBanco(banco);
    BolConfig.Titulo.Carteira = QStringLiteral("CSB");
    BolConfig.Conta.Convenio = QStringLiteral("123");
    BolConfig.Conta.ContaDV = QStringLiteral("9");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    remessateste::SlotsEmVolume(kTitulosHSBC,
                                {"Avenida Santos Dumont", "Aldeota", "Fortaleza", "CE", "60150-160"});
}

void RemessaPrograma(benchmark::State &state, const char *banco, int registrosPorTitulo)
{
    prepararSlotsHSBC(QString::fromLatin1(banco));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_hsbc_399::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kTitulosHSBC * registrosPorTitulo + 2) * 402)
        state.SkipWithError("wrong file size");
}

void CodigoELinhaCNR(benchmark::State &state)
{
    TRADuBoleto boleto;
    teste::PrepararHSBC(boleto);
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("CNR"));
    t.setNossoNumero(QStringLiteral("0000000012345"));
    t.setVencimento(QDate(2026, 5, 10));
    t.setValorDocumento(rtl::Currency(1234.56));
    for (auto _ : state) {
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        benchmark::DoNotOptimize(boleto.Banco().MontarLinhaDigitavel(codigo, t));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(RemessaPrograma, hsbc_399_10mil, "399", 1)->Unit(benchmark::kMillisecond);
BENCHMARK(CodigoELinhaCNR)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
