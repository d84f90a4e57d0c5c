// The product list of the catalogue over a store of 100,000 products and
// 50,000 customers: time from ExecuteGrid("PRO") (its three joins to the tax
// tables, its order by name in the Portuguese collation) to the first painted
// screen with the totals line (goal: 400 ms at most), on one core. Prints the
// plan of the list's statement, so a sort of the whole table shows.
//
// Build and run: cmake --build build --target bench_app_pro_grid && build/bin/bench_app_pro_grid
#include "benchstore.h"
#include "dm.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "vx_datacase.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sched.h>

namespace {

// Keeps the process (and the engine's threads it starts later) on the core it runs on.
void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof(set), &set);
}

// The engine's plan of a statement, through isql with PLANONLY.
QString planOf(const QString &database, const QString &sql)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-ch"), QStringLiteral("WIN1252"), database});
    if (!isql.waitForStarted())
        return QStringLiteral("(isql-fb not found)");
    isql.write(("SET PLANONLY ON;\n" + sql + ";\n").toLocal8Bit());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    return QString::fromLocal8Bit(isql.readAllStandardOutput() + isql.readAllStandardError()).trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pinToOneCore();

    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "could not create a temporary folder\n");
        return 1;
    }
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("bench")));
    const QString arquivo = pasta.filePath(QStringLiteral("LOJA.FDB"));

    QElapsedTimer carga;
    carga.start();
    benchstore::Sizes sizes;
    const QString erro = benchstore::Make(arquivo, sizes);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "the store was not made: %s\n", qPrintable(erro));
        return 1;
    }
    std::printf("store of %d products and %d customers made in %lld ms\n", sizes.products, sizes.customers,
                static_cast<long long>(carga.elapsed()));

    TDM dm;
    dm.BaseDados.setDatabaseName(arquivo);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();
    TVXDataCase &dc = dm.DataCase;
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("PRO"));

    const QString sql = dc.GetSQLOrder_win_ptbr(
        QStringLiteral("PRO"), fm->SqlStored + QStringLiteral(" ORDER BY ") + fm->OrderBy, false);
    // The embedded engine lets one process at a time open the file: isql reads the plan in between.
    dm.BaseDados.Close();
    std::printf("statement: %s\n%s\n", qPrintable(sql), qPrintable(planOf(arquivo, sql)));
    dm.BaseDados.Open();
    // The user holds the product module; errors are printed, not shown.
    AddModule(QStringLiteral("PRO"), QStringLiteral("PRODUTOS"), true);
    for (TModuleList &m : ModuleList)
        m.Allowed = true;
    vxtrataerros::setErrorDialog([](const QString &title, const QString &message) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
    });

    qint64 medido = 0;
    int linhas = 0;
    QString totais;
    QElapsedTimer t;
    ui::ModalAnswers respostas;
    // The time is the window's own measure, from the command to the painted screen.
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        auto &w = static_cast<TFrmGrid &>(d);
        QCoreApplication::processEvents();
        w.grab();
        medido = t.elapsed();
        linhas = fm->DataSource->RecordCount();
        totais.clear();
        for (QLabel *l : w.PnAgreg->findChildren<QLabel *>())
            if (!l->text().trimmed().isEmpty())
                totais += l->text().trimmed() + QLatin1Char(' ');
        return ui::mrCancel;
    });

    // Where the time goes: the list's first rows, and a sum over the whole table through the
    // list's three joins (the totals line leaves those joins out: they cannot change its rows).
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer parte;
        parte.start();
        dc.OpenDataSetSQL(QStringLiteral("PRO"), QString(), 0);
        for (int r = 0; r < 40 && !fm->DataSource->Eof(); ++r)
            fm->DataSource->Next();
        const qint64 abrir = parte.restart();
        vxdb::Query soma(&dm.BaseDados, &dm.DBTrans);
        soma.setSQL(QStringLiteral("SELECT SUM(PRO_ESTOQUE) AS TOTAL ") +
                    fm->SqlStored.mid(fm->SqlStored.indexOf(QLatin1String(" FROM "))));
        soma.Open();
        const qint64 total = parte.elapsed();
        std::printf("parts %d: open and first 40 rows %lld ms, sum through the joins %lld ms\n", i,
                    static_cast<long long>(abrir), static_cast<long long>(total));
        soma.Close();
        fm->DataSource->Close();
    }

    bool ok = true;
    int run = 0;
    benchmark::RegisterBenchmark("ExecuteGrid(PRO) first screen with totals",
                                 [&](benchmark::State &state) {
                                     for (auto _ : state) {
                                         t.start();
                                         dc.OpenDataSetSQL(QStringLiteral("PRO"), QString(), 0);
                                         dc.ExecuteGrid(QStringLiteral("PRO"));
                                         state.SetIterationTime(static_cast<double>(medido) / 1000.0);
                                         std::printf("run %d: %lld ms (%d rows fetched; totals: %s)\n", run++,
                                                     static_cast<long long>(medido), linhas,
                                                     qPrintable(totais));
                                         ok = ok && medido <= 400;
                                         fm->DataSource->Close();
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("%s\n", ok ? "every run within 400 ms" : "some run above 400 ms");
    vxinifile::setProgramPath(QString());
    return 0;
}
