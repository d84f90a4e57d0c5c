// CrediSIS (097) and BRB (070): the CrediSIS CNAB 240 return read and the
// remittance files the program writes for both banks through the component
// (the dispatch's path: GerarRemessa to a file, accents folded), 10,000
// titles each (goal: 100 ms at most on one core). The CNAB 400 returns, the
// library remittances and the barcode rows come from bench_boleto
// (registered banks 97 and 70).
//
// Build and run: cmake --build build --target bench_boleto_credisis_brb &&
//   taskset -c 0 build/bin/bench_boleto_credisis_brb
#include "bancobrb.h"
#include "bancocredisis.h"
#include "titulos.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosCredisisBRB = 10000;

void LerRetornoCredisis240_10mil(benchmark::State &state)
{
    const QByteArray arquivo = teste::RetornoCredisis240(kTitulosCredisisBRB);
    TRADuBoleto boleto;
    teste::PrepararCredisis(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(arquivo);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
    }
    if (boleto.ListadeBoletos().Count() != kTitulosCredisisBRB)
        state.SkipWithError("wrong title count");
}

// The component as the program's dispatch leaves it: accents folded, the
// file in a folder of its own.
void RemessaDoPrograma(benchmark::State &state, void (*preparar)(TRADuBoleto &), TRADuLayoutRemessa layout,
                       qint64 tamanhoEsperado)
{
    QTemporaryDir pasta;
    TRADuBoleto boleto;
    preparar(boleto);
    boleto.RemoveAcentosArqRemessa = true;
    boleto.DirArqRemessa = pasta.path();
    boleto.NomeArqRemessa = QStringLiteral("remessa.rem");
    boleto.LayoutRemessa = layout;
    const auto &fixos = teste::TitulosFixos();
    for (int i = 0; i < kTitulosCredisisBRB; ++i)
        teste::CriarTitulo(boleto, fixos[static_cast<size_t>(i) % fixos.size()],
                           QString::number(i % 999 + 1));
    QString nome;
    for (auto _ : state)
        nome = boleto.GerarRemessa(7);
    if (QFile(nome).size() != tamanhoEsperado)
        state.SkipWithError("wrong file size");
}

void RemessaProgramaCredisis400_10mil(benchmark::State &state)
{
    RemessaDoPrograma(state, &teste::PrepararCredisis, c400, (2 * kTitulosCredisisBRB + 2) * 402);
}

void RemessaProgramaCredisis240_10mil(benchmark::State &state)
{
    RemessaDoPrograma(state, &teste::PrepararCredisis, c240, (3 * kTitulosCredisisBRB + 4) * 242);
}

void RemessaProgramaBRB400_10mil(benchmark::State &state)
{
    RemessaDoPrograma(state, &teste::PrepararBRB, c400, 41 + (kTitulosCredisisBRB + 1) * 402);
}

BENCHMARK(LerRetornoCredisis240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaProgramaCredisis400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaProgramaCredisis240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaProgramaBRB400_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
