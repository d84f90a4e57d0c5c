// An A4 sale document of 100 items, from ImprimirVenda to a written PDF: the
// sale's lines built from the database, the grouped report laid out, the
// preview opened on it and answered by saving the PDF. Goal: at most 300 ms
// on one core (run it under taskset -c 0).
#include "imprimirvenda.h"
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "vendas_teste.h"
#include "vx_previewfr_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vendasteste::Loja loja;
    if (!loja.erro.isEmpty()) {
        std::fprintf(stderr, "sale_a4_bench: %s\n", qPrintable(loja.erro));
        return 1;
    }
    loja.exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_ENTREGA, "
        "VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO, PDV_CODIGO, VEN_TOTAL, VEN_TEXTCODE) VALUES (990, '2026-03-05', "
        "'12:00:00', 2, 1, 1, 0, 0, 0, 0, 0, 5050, '990')"));
    for (int i = 1; i <= 100; ++i)
        loja.exec(QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, NTF_CODIGO, VEI_OBS, VEI_KIT) "
                                 "VALUES (%1, 990, %2, 1, 1, %3, 0, 0, 0, 0, %4, %5)")
                      .arg(99000 + i)
                      .arg(i % 2 ? 10 : 11)
                      .arg(i)
                      .arg(i % 5 ? QStringLiteral("NULL") : QStringLiteral("'ITEM CONFERIDO NA ENTREGA'"))
                      .arg(i <= 20 ? QStringLiteral("'KIT %1'").arg(i % 3) : QStringLiteral("NULL")));
    // Straight to A4, no question; the preview saves the PDF and closes.
    loja.ini(QStringLiteral("[RELATORIOS]\nVENDA=1\n[GERAL]\nFORMATO=1\n"));
    const QString pdf = loja.caminho(QStringLiteral("venda.pdf"));
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("TFrmPreviewFR"), [&pdf](QDialog &d) {
        vxreport::savePdf(static_cast<TFrmPreviewFR &>(d).Prepared(), pdf);
        return 2;
    });
    std::vector<double> tempos;
    for (int i = 0; i < 12; ++i) {
        QFile::remove(pdf);
        QElapsedTimer t;
        t.start();
        ImprimirVenda(990, false, false, false, 1);
        tempos.push_back(t.nsecsElapsed() / 1e6);
        if (!QFileInfo::exists(pdf)) {
            std::fprintf(stderr, "sale_a4_bench: no PDF written\n");
            return 1;
        }
    }
    tempos.erase(tempos.begin()); // the first run warms the caches
    std::sort(tempos.begin(), tempos.end());
    std::printf("A4 sale of 100 items to PDF: median %.1f ms, min %.1f ms, max %.1f ms (%lld bytes); goal 300 ms\n",
                tempos[tempos.size() / 2], tempos.front(), tempos.back(),
                static_cast<long long>(QFileInfo(pdf).size()));
    return tempos[tempos.size() / 2] <= 300 ? 0 : 1;
}
