// Banrisul (041): the layout's CNAB 240 return reader and the program's
// remittance writer in both layouts, 10,000 titles each (goal: 100 ms at most
// on one core). The layout's CNAB 400 return, its own remittances and the
// barcode rows come from bench_boleto (registered bank 41).
//
// Build and run: cmake --build build --target bench_boleto_banrisul &&
//   taskset -c 0 build/bin/bench_boleto_banrisul
#include "remessateste.h"
#include "vx_boleto_banco_banrisul_041.h"

#include "bancobanrisul.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Sets both the generated input and the totals checked after each loop, so changing it keeps data
// and checks in step.
constexpr int kTitulosBanrisul = 10000;

// Generates the return text once, outside the timed loop, and reuses one component for each pass.
// The count is compared after the last pass, so it matches only if a read replaces the titles of
// the read before instead of adding to them.
void LerRetornoBanrisul240_10mil(benchmark::State &state)
{
    const QByteArray arquivo = teste::RetornoBanrisul240(kTitulosBanrisul);
    TRADuBoleto boleto;
    teste::PrepararBanrisul(boleto);
    for (auto _ : state) {
        // A new buffer each pass puts the read position back at the start; setData has to come
        // before open, as QBuffer ignores it on an open device.
        QBuffer b;
        b.setData(arquivo);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
    }
    if (boleto.ListadeBoletos().Count() != kTitulosBanrisul)
        state.SkipWithError("wrong title count");
}

// Fills the program-wide settings and title slots that the remittance run starts from. The
// assignments follow PrepararBanco so that they stand whatever it puts in the same fields.
void prepararSlotsBanrisul041(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("041"), layout);
    BolConfig.Titulo.Instrucao1.clear();
    BolConfig.Titulo.Instrucao2.clear();
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias\nSegunda linha");
    remessateste::SlotsEmVolume(kTitulosBanrisul,
                                {"Rua dos Andradas", "Centro", "Porto Alegre", "RS", "90020-006"});
}

void RemessaBanrisul400_10mil(benchmark::State &state)
{
    prepararSlotsBanrisul041(QStringLiteral("CNAB400"));
    const vxremessa::TRemessa400 partes = vx_boleto_banco_banrisul_041::Partes400();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // One record per title plus header and trailer, each 400 characters and a two-byte line end:
    // 10,002 * 402 = 4,020,804 bytes. The two-line message must add no record here.
    if (bytes != (kTitulosBanrisul + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaBanrisul240_10mil(benchmark::State &state)
{
    prepararSlotsBanrisul041(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_banrisul_041::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // Three records per title plus the header and trailer of the file and of its batch: 30,004 *
    // 242 = 7,260,968 bytes.
    if (bytes != (kTitulosBanrisul * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

BENCHMARK(LerRetornoBanrisul240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaBanrisul400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaBanrisul240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
