// HSBC (399), one core each row:
// - the layout's CNAB 400 remittance of 10,000 CSB titles (goal: 100 ms at most);
// - the program's CNAB 400 remittance of 10,000 slots (goal: 100 ms at most);
// - the layout's CNAB 400 return of 10,000 titles read;
// - barcode and digitable line of a CSB and a CNR title (goal: 200,000 a second at least).
//
// Build and run: cmake --build build --target bench_boleto_hsbc &&
//   taskset -c 0 build/bin/bench_boleto_hsbc --benchmark_repetitions=3
#include "remessateste.h"
#include "vx_boleto_banco_hsbc_399.h"

#include "bancohsbc.h"
#include "titulos.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosHSBC = 10000;

using TPreparar = void (*)(TRADuBoleto &);

void RemessaBiblioteca(benchmark::State &state, TPreparar preparar)
{
    TRADuBoleto boleto;
    preparar(boleto);
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    boleto.LayoutRemessa = c400;
    const auto &fixos = teste::TitulosFixos();
    for (int i = 0; i < kTitulosHSBC; ++i)
        teste::CriarTitulo(boleto, fixos[static_cast<size_t>(i) % fixos.size()], QString::number(i + 1));
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        boleto.GerarRemessaStream(1, b);
        bytes = b.size();
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes == 0)
        state.SkipWithError("no file");
}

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
    for (int i = 1; i <= kTitulosHSBC; ++i) {
        TVXBolDados &d = BolTitulos[i];
        d.NumeroDocumento = QString::number(100000 + i);
        d.DataDocumento = QDate(2026, 3, 16);
        d.Vencimento = QDate(2026, 4, 1).addDays(i % 60);
        d.Valor = rtl::Currency::fromRaw(1000000 + 137 * i);
        d.Pagador.Nome = QStringLiteral("Comércio de Peças São João Ltda %1").arg(i);
        d.Pagador.CPFCNPJ = i % 2 ? QStringLiteral("123.456.789-09") : QStringLiteral("11.222.333/0001-81");
        d.Pagador.EndRua = QStringLiteral("Avenida Santos Dumont");
        d.Pagador.EndNumero = QString::number(i);
        d.Pagador.EndCompl = QStringLiteral("Sala 2");
        d.Pagador.EndBairro = QStringLiteral("Aldeota");
        d.Pagador.EndCidade = QStringLiteral("Fortaleza");
        d.Pagador.EndUF = QStringLiteral("CE");
        d.Pagador.EndCEP = QStringLiteral("60150-160");
    }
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

void LerRetorno(benchmark::State &state, TPreparar preparar, QByteArray (*retorno)(int))
{
    const QByteArray arquivo = retorno(kTitulosHSBC);
    TRADuBoleto boleto;
    preparar(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(arquivo);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
    }
    if (boleto.ListadeBoletos().Count() != kTitulosHSBC)
        state.SkipWithError("wrong title count");
}

void CodigoELinha(benchmark::State &state, TPreparar preparar, const char *carteira, const char *nossoNumero)
{
    TRADuBoleto boleto;
    preparar(boleto);
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QString::fromLatin1(carteira));
    t.setNossoNumero(QString::fromLatin1(nossoNumero));
    t.setVencimento(QDate(2026, 5, 10));
    t.setValorDocumento(rtl::Currency(1234.56));
    for (auto _ : state) {
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        benchmark::DoNotOptimize(boleto.Banco().MontarLinhaDigitavel(codigo, t));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(RemessaBiblioteca, hsbc_10mil, &teste::PrepararHSBC)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RemessaPrograma, hsbc_399_10mil, "399", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LerRetorno, hsbc_10mil, &teste::PrepararHSBC, &teste::RetornoHSBC400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodigoELinha, hsbc_csb, &teste::PrepararHSBC, "CSB", "00042")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CodigoELinha, hsbc_cnr, &teste::PrepararHSBC, "CNR", "0000000012345")
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
