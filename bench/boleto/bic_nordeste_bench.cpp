// Bic (the program's 320, 237 on its slips) and Banco do Nordeste (004), one
// core each row:
// - the layout's CNAB 400 remittance of 10,000 titles (goal: 100 ms at most);
// - the program's CNAB 400 remittance of 10,000 slots (goal: 100 ms at most);
// - the layout's CNAB 400 return of 10,000 titles read;
// - barcode and digitable line of a title (goal: 200,000 a second at least).
//
// Build and run: cmake --build build --target bench_boleto_bic_nordeste &&
//   taskset -c 0 build/bin/bench_boleto_bic_nordeste --benchmark_repetitions=3
#include "remessateste.h"
#include "vx_boleto_banco_bicbanco_320.h"
#include "vx_boleto_banco_nordeste_004.h"

#include "bancobic.h"
#include "banconordeste.h"
#include "titulos.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulosBicNordeste = 10000;

using TPreparar = void (*)(TRADuBoleto &);

void RemessaBiblioteca(benchmark::State &state, TPreparar preparar)
{
    TRADuBoleto boleto;
    preparar(boleto);
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    boleto.LayoutRemessa = c400;
    const auto &fixos = teste::TitulosFixos();
    for (int i = 0; i < kTitulosBicNordeste; ++i)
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

void prepararSlotsBicNordeste(const QString &banco)
{
    remessateste::PrepararBanco(banco);
    BolConfig.Titulo.Carteira = QStringLiteral("09");
    BolConfig.Conta.Modalidade = QStringLiteral("019");
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    for (int i = 1; i <= kTitulosBicNordeste; ++i) {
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
    prepararSlotsBicNordeste(QString::fromLatin1(banco));
    const vxremessa::TRemessa400 partes = QLatin1String(banco) == QLatin1String("320")
                                              ? vx_boleto_banco_bicbanco_320::Partes400(1)
                                              : vx_boleto_banco_nordeste_004::Partes400(1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = vxremessa::MontarRemessa400(partes);
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.constData());
    }
    if (bytes != (kTitulosBicNordeste * registrosPorTitulo + 2) * 402)
        state.SkipWithError("wrong file size");
}

void LerRetorno(benchmark::State &state, TPreparar preparar, QByteArray (*retorno)(int))
{
    const QByteArray arquivo = retorno(kTitulosBicNordeste);
    TRADuBoleto boleto;
    preparar(boleto);
    for (auto _ : state) {
        QBuffer b;
        b.setData(arquivo);
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
    }
    if (boleto.ListadeBoletos().Count() != kTitulosBicNordeste)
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

BENCHMARK_CAPTURE(RemessaBiblioteca, bic_10mil, &teste::PrepararBic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RemessaBiblioteca, nordeste_10mil, &teste::PrepararNordeste)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RemessaPrograma, bic_320_10mil, "320", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RemessaPrograma, nordeste_004_10mil, "004", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LerRetorno, bic_10mil, &teste::PrepararBic, &teste::RetornoBic400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LerRetorno, nordeste_10mil, &teste::PrepararNordeste, &teste::RetornoNordeste400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodigoELinha, bic, &teste::PrepararBic, "09", "000045")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CodigoELinha, nordeste, &teste::PrepararNordeste, "01", "1234567")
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
