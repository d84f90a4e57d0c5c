// A text receipt of 200 item lines, from cupom_start to cupom_end, to its
// bytes in a file (model 0): the setup's round trip through the INI file,
// the layout of every line, the Windows-1252 bytes and the writes, the cut
// and the marker file. Goal: at most 5 ms on one core.
#include "vx_inifile.h"
#include "vx_relcupom.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void reciboItens(int itens)
{
    cupom_start();
    cupom_cab(QStringLiteral("INFORMÁTICA DO JOÃO"), QStringLiteral("Rua da Estação, 100 - Centro"),
              QStringLiteral("CNPJ 12.345.678/0001-95"), QString(), QString(), false);
    cupom_titulo(QStringLiteral("VENDA Nº 1234"), true);
    cupom_column({QStringLiteral("QTD"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")}, {10, 65, 25},
                 {0, 0, 1}, true);
    for (int i = 1; i <= itens; ++i)
        cupom_column({QString::number(i), QStringLiteral("CABO DE REDE CAT6 AZUL %1 METROS, CONEXÃO").arg(i),
                      QStringLiteral("%1,90").arg(i)},
                     {10, 65, 25}, {0, 0, 1}, true);
    cupom_linetrace();
    cupom_text(QStringLiteral("Obrigado pela preferência, volte sempre à nossa loja!"), 0);
    cupom_assina(QStringLiteral("Cliente"), false);
    cupom_end(false, false, QString());
}

void BM_ReciboTexto200Itens(benchmark::State &state)
{
    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    TCupomConfig &c = CupomConfig();
    c.Modelo = 0;
    c.Largura = 48;
    c.MgInferior = 5;
    c.CortaPapel = 6;
    c.Printer = pasta.filePath(QStringLiteral("recibo.prn"));
    qint64 bytes = 0;
    for (auto _ : state) {
        reciboItens(200);
        bytes = QFile(c.Printer).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    vxinifile::setProgramPath(QString());
}
BENCHMARK(BM_ReciboTexto200Itens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
