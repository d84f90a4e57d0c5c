// Banestes (021): the layout's CNAB 240 return reader, its CNAB 240
// remittance (four segments a title) and the program's remittance writer in
// both layouts, 10,000 titles each (goal: 100 ms at most on one core). The
// layout's CNAB 400 return and remittance and the barcode rows (goal:
// 200,000 barcodes with their lines a second) come from bench_boleto
// (registered bank 21).
//
// Build and run: cmake --build build --target bench_boleto_banestes &&
//   taskset -c 0 build/bin/bench_boleto_banestes
#include "remessateste.h"
#include "vx_boleto_banco_banestes_021.h"

#include "bancobanestes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// This count sizes the return file, the title list and the remittance slots, and the checks after
// the loops are worked out from it, so all of them follow a change here.
constexpr int kTitulosBanestes = 10000;

void LerRetornoBanestes240_10mil(benchmark::State &state)
{
    const QByteArray arquivo = teste::RetornoBanestes240(kTitulosBanestes);
    TRADuBoleto boleto;
    teste::PrepararBanestes(boleto);
    // Each pass reads into the same boleto, so after several passes the count below matches only
    // if a read replaces the titles of the one before.
    for (auto _ : state) {
        QBuffer b;
        // QBuffer ignores setData once it is open, so the contents go in first; a new buffer each
        // pass also starts the reading at position 0.
        b.setData(arquivo);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
    }
    // SkipWithError after the loop marks the run as failed, so a reader that drops titles can't
    // pass for a fast one.
    if (boleto.ListadeBoletos().Count() != kTitulosBanestes)
        state.SkipWithError("wrong title count");
}

void RemessaBibliotecaBanestes240_10mil(benchmark::State &state)
{
    TRADuBoleto boleto;
    teste::PrepararBanestes(boleto);
    // The titles are made before the timed loop, so only the writing of the file is measured.
    for (int i = 1; i <= kTitulosBanestes; ++i) {
        TRADuTitulo &t = *boleto.CriarTituloNaLista();
        t.setNossoNumero(QString::number(i));
        t.NumeroDocumento = QString::number(100000 + i);
        // The remainder spreads the due dates over 60 days, from 1 April (i = 60) to 30 May 2026
        // (i = 59).
        t.setVencimento(QDate(2026, 4, 1).addDays(i % 60));
        t.setValorDocumento(rtl::Currency::fromRaw(1000000 + 137 * i));
        // Multiples of 3 get "01", which makes 3,333 titles of the 10,000; the others get "13".
        t.setCarteira(i % 3 ? QStringLiteral("13") : QStringLiteral("01"));
        t.Mensagem << QStringLiteral("Não receber após 30 dias") << QStringLiteral("Segunda linha");
        t.Sacado->NomeSacado = QStringLiteral("Comércio de Peças São João Ltda %1").arg(i);
        t.Sacado->CNPJCPF = QStringLiteral("11.222.333/0001-81");
        t.Sacado->Endereco->Logradouro = QStringLiteral("Rua Sete de Setembro");
        t.Sacado->Endereco->Numero = QString::number(i);
        t.Sacado->Endereco->CEP = QStringLiteral("29010-000");
        t.Sacado->Endereco->Cidade = QStringLiteral("Vitória");
        t.Sacado->Endereco->UF = QStringLiteral("ES");
    }
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    boleto.LayoutRemessa = c240;
    boleto.RemoveAcentosArqRemessa = false;
    qsizetype bytes = 0;
    for (auto _ : state) {
        // A new buffer each pass keeps the size taken below to that of a single file.
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        boleto.GerarRemessaStream(1, b);
        bytes = b.data().size();
    }
    // Four 240-character segments a title plus four header and trailer records, each ended by two
    // more bytes: 40,004 x 242 = 9,680,968 bytes.
    if (bytes != (kTitulosBanestes * 4 + 4) * 242)
        state.SkipWithError("wrong file size");
}

// Fills the global BolConfig and the slots; both program writers call it before building their
// parts, since the settings of an earlier benchmark stay in place.
void prepararSlotsBanestes021(const QString &layout)
{
    remessateste::PrepararBanco(QStringLiteral("021"), layout);
    BolConfig.Titulo.Carteira = QStringLiteral("13");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias\nSegunda linha");
    remessateste::SlotsEmVolume(kTitulosBanestes,
                                {"Rua Sete de Setembro", "Centro", "Vitória", "ES", "29010-000"});
}

void RemessaBanestes400_10mil(benchmark::State &state)
{
    prepararSlotsBanestes021(QStringLiteral("CNAB400"));
    // The parts are built once, outside the loop, so the time is that of MontarRemessa400 alone.
    const vxremessa::TRemessa400 partes = vx_boleto_banco_banestes_021::Partes400();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // A detail and its message record a title.
    if (bytes != (2 * kTitulosBanestes + 2) * 402)
        state.SkipWithError("wrong file size");
}

void RemessaBanestes240_10mil(benchmark::State &state)
{
    prepararSlotsBanestes021(QStringLiteral("CNAB240"));
    const vxremessa::TRemessa240 partes = vx_boleto_banco_banestes_021::Partes240(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa240(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    // Three segments a title here, against four from the library's writer above: 30,004 x 242 =
    // 7,260,968 bytes.
    if (bytes != (kTitulosBanestes * 3 + 4) * 242)
        state.SkipWithError("wrong file size");
}

BENCHMARK(LerRetornoBanestes240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaBibliotecaBanestes240_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaBanestes400_10mil)->Unit(benchmark::kMillisecond);
BENCHMARK(RemessaBanestes240_10mil)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
