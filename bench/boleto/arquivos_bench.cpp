// Bank files and printed codes of every registered bank of the boleto tests
// (tests/boleto/support/bancos.cpp), one core:
// - a CNAB 400 return file of 10,000 titles read (goal: 100 ms at most);
// - a remittance of 10,000 titles written, CNAB 400 and 240, with and without
//   accent removal (goal: 100 ms at most);
// - barcode and digitable line of a title (goal: 200,000 titles a second at
//   least, i.e. 5 us per title).
//
// Build and run: cmake --build build --target bench_boleto && build/bin/bench_boleto
#include "support/bancos.h"
#include "support/titulos.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <set>

namespace {

constexpr int kTitulos = 10000;

void LerRetorno10mil(benchmark::State &state, const teste::TBancoRegistrado *banco)
{
    const QByteArray texto = banco->Retorno400 ? banco->Retorno400(kTitulos) : QByteArray();
    if (texto.isEmpty()) {
        state.SkipWithError("no return file for this bank");
        return;
    }
    TRADuBoleto boleto;
    banco->Preparar(boleto);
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

void GerarRemessa10mil(benchmark::State &state, const teste::TBancoRegistrado *banco,
                       TRADuLayoutRemessa layout, bool semAcentos)
{
    TRADuBoleto boleto;
    banco->Preparar(boleto);
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    boleto.LayoutRemessa = layout;
    boleto.RemoveAcentosArqRemessa = semAcentos;
    const auto &fixos = teste::TitulosFixos();
    for (int i = 0; i < kTitulos; ++i)
        teste::CriarTitulo(boleto, fixos[static_cast<size_t>(i) % fixos.size()], QString::number(i + 1));
    for (auto _ : state) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        boleto.GerarRemessaStream(1, b);
        benchmark::DoNotOptimize(b.size());
    }
}

void CodigoELinha(benchmark::State &state, const teste::TBancoRegistrado *banco)
{
    TRADuBoleto boleto;
    banco->Preparar(boleto);
    TRADuTitulo &t =
        teste::CriarTitulo(boleto, teste::TitulosFixos()[1], QString::fromLatin1(banco->NossoNumero));
    for (auto _ : state) {
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        benchmark::DoNotOptimize(boleto.Banco().MontarLinhaDigitavel(codigo, t));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::set<int> vistos;
    for (const teste::TBancoRegistrado &banco : teste::BancosRegistrados()) {
        // Two layouts of one bank (Caixa and its older collection) share the
        // number: the second is told apart by its place in the list.
        std::string n = std::to_string(banco.Numero);
        if (!vistos.insert(banco.Numero).second)
            n += "_" + std::to_string(&banco - teste::BancosRegistrados().data());
        benchmark::RegisterBenchmark(("LerRetorno400_10mil/" + n).c_str(), LerRetorno10mil, &banco)
            ->Unit(benchmark::kMillisecond);
        for (const TRADuLayoutRemessa layout : {c400, c240}) {
            if ((layout == c400 && !banco.Remessa400) || (layout == c240 && !banco.Remessa240))
                continue;
            for (const bool semAcentos : {false, true})
                benchmark::RegisterBenchmark(("GerarRemessa10mil/" + n +
                                              (layout == c240 ? "/cnab240" : "/cnab400") +
                                              (semAcentos ? "/sem_acentos" : ""))
                                                 .c_str(),
                                             GerarRemessa10mil, &banco, layout, semAcentos)
                    ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("CodigoBarrasELinha/" + n).c_str(), CodigoELinha, &banco)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
