// Caixa SICOB (the program's code 105): the layout's CNAB 240 return reader
// and the program's remittance writer in both layouts, 10,000 titles each
// (goal: 100 ms at most on one core). The layout's CNAB 400 return, its own
// remittances and the barcode rows come from bench_boleto (registered bank 104).
//
// Build and run: cmake --build build --target bench_boleto_caixa_sicob &&
//   taskset -c 0 build/bin/bench_boleto_caixa_sicob
#include "remessateste.h"
#include "vx_boleto_banco_caixa_105.h"

#include "bancocaixasicob.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosSicob = 10000;

// Only the LerRetorno passes are timed, with the buffer set-up around them; the text is generated
// beforehand. The component lives through all passes, so the final count also shows that titles do
// not pile up from one read to the next.
void LerRetornoSicob240_10mil(benchmark::State &state)
{
    const QByteArray arquivo = teste::RetornoCaixaSicob240(kTitulosSicob);
    TRADuBoleto boleto;
    teste::PrepararCaixaSicob(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(arquivo);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
    }
    if (boleto.ListadeBoletos().Count() != kTitulosSicob)
        state.SkipWithError("wrong title count");
}

// The message text is set in both cases; what varies is Instrucao3, "01" or "00", and the CNAB 400
// run expects a second record per title only with "01".
void prepararSlotsCaixa105(const QString &layout, bool mensagem)
{
    remessateste::PrepararBanco(QStringLiteral("105"), layout);
    BolConfig.Titulo.Carteira = QStringLiteral("SR");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Instrucao3 = mensagem ? QStringLiteral("01") : QStringLiteral("00");
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias\nSegunda linha");
    remessateste::SlotsEmVolume(kTitulosSicob);
}

void RemessaCaixa105_400_10mil(benchmark::State &state)
{
    // The benchmark argument selects the case: 0 without message records, 1 with them.
    const bool mensagem = state.range(0) != 0;
    prepararSlotsCaixa105(QStringLiteral("CNAB400"), mensagem);
    // Built once after the slots are filled, so the loop times only the assembly of the file.
    const vxremessa::TRemessa400 partes = vx_boleto_banco_caixa_105::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        // Keeps the compiler from dropping a result that is otherwise used only for its size.
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // Without messages 10,002 records give 4,020,804 bytes; with them 20,002 records give
    // 8,040,804. Only the file of the last pass is checked.
    if (bytes != (kTitulosSicob * (mensagem ? 2 : 1) + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaCaixa105_240_10mil(benchmark::State &state)
{
    prepararSlotsCaixa105(QStringLiteral("CNAB240"), false);
    const vxremessa::TRemessa240 partes = vx_boleto_banco_caixa_105::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // The batch layout takes three records per title and four for the file and batch headers and
    // trailers: 30,004 * 242 = 7,260,968 bytes.
    if (bytes != (kTitulosSicob * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

BENCHMARK(LerRetornoSicob240_10mil)->Unit(benchmark::kMillisecond);
// Registers two separate runs, so the cost of the message records shows as the difference between
// their rows.
BENCHMARK(RemessaCaixa105_400_10mil)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaCaixa105_240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
