// Writes the receipt golden files that the printing tests compare with:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
// Review the difference (git diff --stat, cmp -l) before committing them.
#include "contador_teste.h"
#include "credito_teste.h"
#include "periodo_teste.h"
#include "platform/ui/modal.h"
#include "producao_teste.h"
#include "recibos_teste.h"
#include "servicos_teste.h"
#include "vendas_teste.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

// Returns 2 for a wrong command line, 1 at the first receipt that cannot be made or written and 0
// when all are done. Files written before a failure stay in the target folder.
int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable must be set
    // first; with it the program needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: printing_golden <tests/fixtures/printing>\n");
        return 2;
    }
    const QDir destino(QString::fromLocal8Bit(argv[1]));
    // A message box here means a receipt went wrong: say so and stop.
    ui::ModalAnswers respostas;
    bool falhou = false;
    // The handler cannot stop the print under way from inside the dialog, so it prints the
    // dialog's labels and sets falhou, which is tested after each receipt.
    respostas.add(QStringLiteral("QDialog"), [&falhou](QDialog &d) {
        for (const QLabel *l : d.findChildren<QLabel *>())
            std::fprintf(stderr, "printing_golden: %s\n", qPrintable(l->text()));
        falhou = true;
        return 2;
    });
    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    for (const recibos::Recibo &r : recibos::recibosGolden()) {
        const QByteArray bytes = recibos::imprimeEmArquivo(r, pasta.path());
        QFile f(destino.filePath(r.arquivo));
        // The order matters: opening with WriteOnly truncates the file, so a failed or empty
        // receipt is turned away first and the golden file already there keeps its content. A
        // short write also counts as a failure.
        if (falhou || bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "printing_golden: %s not written\n", qPrintable(r.arquivo));
            return 1;
        }
        std::printf("%s (%lld bytes)\n", qPrintable(f.fileName()), static_cast<long long>(bytes.size()));
    }
    // The sale and purchase receipts, the service-order receipts and the
    // period result, in turn on a store database of their own; every print
    // question is answered yes.
    respostas.add(QStringLiteral("Impressão"), 1);
    // Writes one group of receipts into its own subfolder and gives false at the first failure,
    // after saying why. The parameter pasta hides the temporary folder of the same name. The list
    // comes as a function because it is called only once the group's store has opened without an
    // error.
    auto grava = [&](const QString &pasta, const QStringList &extras,
                     const std::function<QList<vendasteste::ReciboVenda>()> &lista) {
        destino.mkpath(pasta);
        vendasteste::Loja loja(extras);
        if (!loja.erro.isEmpty()) {
            std::fprintf(stderr, "printing_golden: %s\n", qPrintable(loja.erro));
            return false;
        }
        // The receipts of a group share the one loja and are printed in list order.
        for (const vendasteste::ReciboVenda &r : lista()) {
            const QByteArray bytes = r.imprime(loja);
            QFile f(destino.filePath(pasta + QLatin1Char('/') + r.arquivo));
            if (falhou || bytes.isEmpty() || !f.open(QIODevice::WriteOnly) ||
                f.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "printing_golden: %s not written\n", qPrintable(r.arquivo));
                return false;
            }
            std::printf("%s (%lld bytes)\n", qPrintable(f.fileName()), static_cast<long long>(bytes.size()));
        }
        return true;
    };
    if (!grava(QStringLiteral("vendas"), {}, vendasteste::recibosVenda))
        return 1;
    if (!grava(QStringLiteral("servicos"), servicosteste::fixturasServico(), servicosteste::recibosServico))
        return 1;
    if (!grava(QStringLiteral("pagamentos"), servicosteste::fixturasPagamento(),
               servicosteste::recibosPagamento))
        return 1;
    if (!grava(QStringLiteral("estatisticas"), periodoteste::fixturasPeriodo(), periodoteste::recibosPeriodo))
        return 1;
    if (!grava(QStringLiteral("contador"), contadorteste::fixturasContador(), contadorteste::recibosContador))
        return 1;
    if (!grava(QStringLiteral("producao"), producaoteste::fixturasProducao(), producaoteste::recibosProducao))
        return 1;
    // Added just before the credit group, so the groups above run without an answer for this
    // title.
    respostas.add(QStringLiteral("Imprimir carnês"), 1);
    if (!grava(QStringLiteral("credito"), creditoteste::fixturasCredito(), creditoteste::recibosCredito))
        return 1;
    return 0;
}
