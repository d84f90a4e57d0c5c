// Grid over a 100,000-row table: time to the first painted screen after the
// query opens (goal: 100 ms at most), then Ctrl+End to the last row, which
// fetches the whole table (goal: under 2 s). Three runs on one database.
//
// The database is made with the embedded engine in a temporary folder; the
// grid's settings file ("grids.ini") goes there too.
//
// Build and run: cmake --build build --target bench_grid && build/bin/bench_grid
#include "platform/db/vxdb.h"
#include "vx_dbgrid.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLinhas = 100000;

struct Banco
{
    vxdb::Database db;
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
        q.setSQL(QStringLiteral("CREATE TABLE GRANDE (G_CODIGO INTEGER NOT NULL PRIMARY KEY, G_NOME VARCHAR(40),"
                                " G_DATA DATE, G_VALOR NUMERIC(15,2), G_QTD NUMERIC(15,4), G_STATUS CHAR(1))"));
        q.ExecSQL();
        tr.Commit();

        vxdb::Query block(&db);
        block.setParamCheck(false);
        block.setSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                                    " INSERT INTO GRANDE VALUES (:I, 'Cliente numero ' || :I,"
                                    " DATEADD(:I DAY TO DATE '2000-01-01'), :I * 1.25, :I / 3.0, 'A');"
                                    " I = I + 1; END END")
                         .arg(kLinhas));
        block.ExecSQL();
        tr.Commit();
    }

    std::unique_ptr<vxdb::Query> query(const QString &sql)
    {
        auto q = std::make_unique<vxdb::Query>(&db);
        q->setSQL(sql);
        q->Open();
        return q;
    }
};

} // namespace

int main(int argc, char **argv)
{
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
    Banco banco(pasta.filePath(QStringLiteral("GRADE.FDB")));
    std::printf("database of %d rows made in %lld ms\n", kLinhas, static_cast<long long>(carga.elapsed()));

    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        auto q = banco.query(QStringLiteral("SELECT * FROM GRANDE ORDER BY G_CODIGO"));
        q->FieldByName(QStringLiteral("G_VALOR")).setCurrency(true);
        TVXDbGrid grid;
        grid.resize(900, 600);
        grid.setDataSet(q.get());
        grid.show();
        QCoreApplication::processEvents();
        grid.grab();
        const qint64 primeira = t.elapsed();
        const int lidas = q->RecordCount();

        t.restart();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        grid.grab();
        const qint64 fim = t.elapsed();
        std::printf("run %d: first screen %lld ms (%d rows fetched), to the end %lld ms (%d rows)\n", run,
                    static_cast<long long>(primeira), lidas, static_cast<long long>(fim), q->RecordCount());
    }
    vxinifile::setProgramPath(QString());
    return 0;
}
