// The list window of a data case over a 100,000-row table: time from
// ExecuteGrid to the first painted screen with its totals line (goal: 300 ms
// at most). Two ways in: the last search saved in AUTOPESQUISA.INI, which the
// command re-opens before the window shows, and a dataset the caller already
// opened. Three runs of each on one database.
//
// The database is made with the embedded engine in a temporary folder; the
// settings files go there too.
//
// Build and run: cmake --build build --target bench_listwin && build/bin/bench_listwin
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_form_grid.h"
#include "vx_form_search.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The same count fills the table and appears in the load message. With 1.25 per row number, the
// amounts add up to 1.25 * 100000 * 100001 / 2 = 6250062500.00, the figure to expect if the totals
// line covers the whole table.
constexpr int kLinhas = 100000;

struct Banco
{
    vxdb::Database db;
    // Declared after db, so it is destroyed first: the transaction points at the database and must
    // not outlive it.
    vxdb::Transaction tr;

    explicit Banco(const QString &arquivo)
    {
        db.setDatabaseName(arquivo);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.CreateDatabase();
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);

        vxdb::Query q(&db);
        q.setSQL(QStringLiteral("CREATE TABLE VENDA (VEN_CODIGO INTEGER NOT NULL PRIMARY KEY, VEN_CLIENTE VARCHAR(40),"
                                " VEN_DATA DATE, VEN_VALOR NUMERIC(15,2), VEN_QTDE INTEGER, VEN_STATUS CHAR(1))"));
        q.ExecSQL();
        // Firebird makes a new table usable by inserts only once the transaction that created it
        // is committed, so this commit has to come before the block below.
        tr.Commit();

        vxdb::Query block(&db);
        block.setParamCheck(false);
        // The loop runs in the engine, so one statement loads every row. Row 7, for example, gets
        // the amount 8.75, the quantity MOD(7, 7) + 1 = 1 and, being odd, the status 'N'.
        block.setSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                                    " INSERT INTO VENDA VALUES (:I, 'Cliente numero ' || :I,"
                                    " DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), :I * 1.25, MOD(:I, 7) + 1,"
                                    " IIF(MOD(:I, 2) = 0, 'S', 'N')); I = I + 1; END END")
                         .arg(kLinhas));
        block.ExecSQL();
        tr.Commit();
    }
};

// Adds one field to the data case and makes it visible in grid, search and form alike. The titles
// go through UTF-8 because some carry accents, as in "Código"; the column names are plain ASCII.
TFieldMetric *campo(TFormMetric *fm, const char *nome, const char *titulo, TFieldControl tipo, int largura,
                    TDataAgreg agreg)
{
    TFieldMetric *m = fm->FieldMetrics.Add();
    m->DataField = QString::fromLatin1(nome);
    m->DataDisplay = QString::fromUtf8(titulo);
    m->setDataControl(tipo);
    m->DataVisible = TDataVisible{dtGrid, dtSearch, dtCad};
    m->DataWidth = largura;
    m->DataAgreg = agreg;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is built, which is when Qt picks its platform plugin. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "could not create a temporary folder\n");
        return 1;
    }
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("bench")));

    QElapsedTimer carga;
    carga.start();
    Banco banco(pasta.filePath(QStringLiteral("LISTA.FDB")));
    std::printf("database of %d rows made in %lld ms\n", kLinhas, static_cast<long long>(carga.elapsed()));
    // The manager receives plain pointers to members of a local object, so they are set back to
    // null before main returns.
    VXDBManager()->Database = &banco.db;
    VXDBManager()->Transaction = &banco.tr;

    vxdb::SqlDataSet ds(&banco.db, &banco.tr);
    ds.setSelectSQL(QStringLiteral("SELECT * FROM VENDA"));
    TVXDataCase dc;
    TFormMetric *fm = dc.FormMetrics.Add();
    fm->setID(QStringLiteral("VEN"));
    fm->FormName = QStringLiteral("Vendas");
    fm->DataSource = &ds;
    fm->OrderBy = QStringLiteral("VEN_CODIGO");
    campo(fm, "VEN_CODIGO", "Código", fcInteger, 60, daConta);
    campo(fm, "VEN_CLIENTE", "Cliente", fcEdit, 250, daNada);
    campo(fm, "VEN_DATA", "Data", fcDate, 90, daMaximo);
    campo(fm, "VEN_VALOR", "Valor", fcCurrency, 100, daSoma);
    campo(fm, "VEN_QTDE", "Qtde", fcInteger, 60, daSoma);
    campo(fm, "VEN_STATUS", "Pago", fcBoolean, 60, daNada);
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i)
        fm->FieldMetrics[i]->DataSource = &ds;
    dc.GetSQL(QStringLiteral("VEN"));

    qint64 medido = 0;
    int linhas = 0;
    QString total;
    ui::ModalAnswers respostas;
    QElapsedTimer t;
    // Runs while ExecuteGrid has the window open and hands its results back through the captured
    // variables. The clock is read right after the grab, so the row count and the label lookup
    // stay out of the measured time.
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        auto &w = static_cast<TFrmGrid &>(d);
        QCoreApplication::processEvents();
        w.grab();
        medido = t.elapsed();
        linhas = ds.RecordCount();
        // The text is printed as the sum: counting the fields from zero, number 3 is VEN_VALOR,
        // declared with daSoma.
        if (auto *cell = w.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg3")))
            total = cell->text();
        return ui::mrCancel;
    });

    bool ok = true;
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), true);
    // The section name equals the FormName given above; change both together.
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("Vendas"), QStringLiteral("SQL"),
                   QStringLiteral("WHERE VEN_CODIGO > 0 ORDER BY VEN_CODIGO"));
    for (int run = 0; run < 3; ++run) {
        t.start();
        dc.ExecuteGrid(QStringLiteral("VEN"));
        std::printf("saved search, run %d: first screen with totals %lld ms (%d rows fetched, sum %s)\n", run,
                    static_cast<long long>(medido), linhas, qPrintable(total));
        // One run above 300 ms keeps ok false to the end. It only selects the closing message, as
        // the exit code is 0 either way.
        ok = ok && medido <= 300;
    }
    // Turned off so that the second series measures the dataset opened by the caller, not the
    // saved search.
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), false);
    for (int run = 0; run < 3; ++run) {
        // Started before OpenDataSetSQL, so opening the query counts towards the 300 ms here too.
        t.start();
        dc.OpenDataSetSQL(QStringLiteral("VEN"), QString(), 0);
        dc.ExecuteGrid(QStringLiteral("VEN"));
        std::printf("open dataset, run %d: first screen with totals %lld ms (%d rows fetched, sum %s)\n", run,
                    static_cast<long long>(medido), linhas, qPrintable(total));
        ok = ok && medido <= 300;
    }
    std::printf("%s\n", ok ? "every run within 300 ms" : "some run above 300 ms");
    VXDBManager()->Database = nullptr;
    VXDBManager()->Transaction = nullptr;
    vxinifile::setProgramPath(QString());
    return 0;
}
