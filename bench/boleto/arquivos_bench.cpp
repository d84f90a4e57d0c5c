// Bank files of 10,000 titles: a CNAB 400 return file read, and a remittance
// written (with and without accent removal). The goal is 100 ms at most for
// each. Uses the test bank layout (bank 999) of the boleto tests; the return
// file is its fixture's first detail line repeated with distinct numbers.
//
// Build and run: cmake --build build --target bench_boleto && build/bin/bench_boleto
#include "support/bancoteste.h"

#include "platform/rtl/cp1252.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulos = 10000;

QByteArray retorno10mil()
{
    QFile f(QStringLiteral(VX_RETORNO_CNAB400));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QStringList linhas = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
    if (linhas.size() < 8)
        return QByteArray();
    QStringList saida{linhas[0]};
    for (int i = 0; i < kTitulos; ++i) {
        QString d = linhas[1];
        d.replace(70, 11, QString::number(i).rightJustified(11, QLatin1Char('0')));   // nosso número
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        saida << d;
    }
    saida << linhas[7];
    return rtl::toCp1252(saida.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void LerRetorno10mil(benchmark::State &state)
{
    const QByteArray texto = retorno10mil();
    if (texto.isEmpty()) {
        state.SkipWithError("return file fixture not found");
        return;
    }
    TRADuBoleto boleto;
    teste::PrepararBoleto(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(texto);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        benchmark::DoNotOptimize(boleto.ListadeBoletos().Count());
    }
    if (boleto.ListadeBoletos().Count() != kTitulos)
        state.SkipWithError("wrong number of titles read");
}
BENCHMARK(LerRetorno10mil)->Unit(benchmark::kMillisecond);

void GerarRemessa10mil(benchmark::State &state)
{
    TRADuBoleto boleto;
    teste::PrepararBoleto(boleto);
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    boleto.RemoveAcentosArqRemessa = state.range(0) != 0;
    for (int i = 0; i < kTitulos; ++i)
        teste::NovoTitulo(boleto, QString::number(i + 1), QDate(2026, 4, 30), rtl::Currency(100.0 + i));
    for (auto _ : state) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        boleto.GerarRemessaStream(1, b);
        benchmark::DoNotOptimize(b.size());
    }
}
BENCHMARK(GerarRemessa10mil)->ArgName("sem_acentos")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
