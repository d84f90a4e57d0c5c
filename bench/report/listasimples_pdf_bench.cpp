// Simple list report to PDF: 5,000 rows of 6 columns (two of them summed),
// laid out and written as PDF into memory. The goal is 3 s at most for the
// whole, layout plus PDF. Three runs.
//
// Build and run: cmake --build build --target bench_report_pdf && build/bin/bench_report_pdf
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "vx_rel_listasimples_form.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    vxreport::MemoryRowSource src({"CODIGO", "NOME", "DATA", "QTD", "PRECO", "TOTAL"});
    for (int i = 0; i < 5000; ++i)
        src.addRow({i + 1, QStringLiteral("Produto de teste número %1").arg(i), QDate(2026, 1, 1).addDays(i % 365),
                    i % 17, (i % 1000) / 7.0, (i % 17) * (i % 1000) / 7.0});

    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        TFrmRelListaSimples f(&src);
        f.TotalWidth = 600;
        f.CreateGenericField(60, "CODIGO", "Código", "000000", "", "", 0, false, false);
        f.CreateGenericField(200, "NOME", "Nome", "", "", "", 0, false, false);
        f.CreateGenericField(80, "DATA", "Data", "dd/mm/yyyy", "", "", 0, false, false);
        f.CreateGenericField(60, "QTD", "Qtd.", "0", "SUM(QTD)", "0", 1, false, false);
        f.CreateGenericField(100, "PRECO", "Preço", ",0.00", "", "", 1, false, false);
        f.CreateGenericField(100, "TOTAL", "Total", ",0.00", "SUM(TOTAL)", ",0.00", 1, true, false);
        const auto relatorio = f.Relatorio.prepare();
        const qint64 preparo = t.elapsed();

        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        vxreport::savePdf(relatorio, &pdf);
        std::printf("run %d: %d pages, layout %lld ms, total with PDF %lld ms (%lld bytes)\n", run,
                    relatorio.pageCount(), static_cast<long long>(preparo), static_cast<long long>(t.elapsed()),
                    static_cast<long long>(pdf.size()));
    }
    return 0;
}
