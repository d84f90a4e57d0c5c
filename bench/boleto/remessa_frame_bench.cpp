// The frame of the program's bank remittance writers: 10,000 title slots
// written through the test writer into a CNAB 400 and a CNAB 240 file, in
// memory (goal: 100 ms at most on one core).
//
// Build and run: cmake --build build --target bench_boleto_remessa &&
//   taskset -c 0 build/bin/bench_boleto_remessa
#include "remessateste.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSlots = 10000;

// Fills the slots by hand with values that vary by index, so the writer does not format the same
// title 10,000 times. Both layouts start from this same data.
void prepararSlotsBench()
{
    remessateste::PrepararBanco(QStringLiteral("999"));
    BolConfig.Titulo.VenctoMin = 3;
    BolConfig.Titulo.ValorDesconto = 2.5;
    // Slots are filled from 1 to kSlots inclusive; index 0 is left alone.
    for (int i = 1; i <= kSlots; ++i) {
        TVXBolDados &d = BolTitulos[i];
        d.NumeroDocumento = QString::number(100000 + i);
        d.DataDocumento = QDate(2026, 3, 16);
        // Due dates cycle through 60 days, from 1 April 2026 (i = 60) to 30 May 2026 (i = 59).
        d.Vencimento = QDate(2026, 4, 1).addDays(i % 60);
        // The raw amount grows by 137 per slot, from 1,000,137 to 2,370,000, so no two titles have
        // the same value.
        d.Valor = rtl::Currency::fromRaw(1000000 + 137 * i);
        d.Pagador.Nome = QStringLiteral("Comércio de Peças São João Ltda %1").arg(i);
        // Odd slots get an 11-digit CPF and even ones a 14-digit CNPJ, so both kinds of payer
        // document are written equally often.
        d.Pagador.CPFCNPJ = i % 2 ? QStringLiteral("123.456.789-09") : QStringLiteral("11.222.333/0001-81");
        d.Pagador.EndRua = QStringLiteral("Rua das Flores");
        d.Pagador.EndNumero = QString::number(i);
        d.Pagador.EndCompl = QStringLiteral("Sala 2");
        d.Pagador.EndCidade = QStringLiteral("São Paulo");
        d.Pagador.EndUF = QStringLiteral("SP");
        d.Pagador.EndCEP = QStringLiteral("01001-000");
    }
}

void Remessa400_10mil(benchmark::State &state)
{
    prepararSlotsBench();
    const vxremessa::TRemessa400 partes = remessateste::PartesTeste400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // 10,002 records of 402 bytes make 4,020,804. An accented letter that lengthened its record by
    // a byte would break this total.
    if (bytes != (kSlots + 2) * 402)
        state.SkipWithError("wrong file size");
}

void Remessa240_10mil(benchmark::State &state)
{
    prepararSlotsBench();
    const vxremessa::TRemessa240 partes = remessateste::PartesTeste240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // Three records per slot and four of framing: 30,004 * 242 = 7,260,968 bytes.
    if (bytes != (3 * kSlots + 4) * 242)
        state.SkipWithError("wrong file size");
}

BENCHMARK(Remessa400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(Remessa240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Initialize takes the benchmark library's own flags out of argc and argv, so it has to run
    // before the benchmarks are selected and started.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
