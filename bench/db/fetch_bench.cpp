// Fetch speed of the dataset: every row of a 100,000-row, 12-column table read
// into a dataset's buffer, against isql-fb running the same SELECT with its
// output thrown away, on the same embedded database in the same run. Prints
// the best of three runs of each and the ratio ours/isql; exits 1 when the
// ratio passes 1.0.
#include "platform/db/vxdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace vxdb;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM BENCH");

void prepare(const QString &file, int rows)
{
    Database db;
    db.setDatabaseName(file);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    db.CreateDatabase();
    Transaction tr(&db);
    db.setDefaultTransaction(&tr);
    Query q(&db);
    q.setSQL(QStringLiteral(
        "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), DOC VARCHAR(20), UF CHAR(2),"
        " QTD NUMERIC(15,4), PRECO NUMERIC(15,4), TOTAL NUMERIC(18,2), PESO DOUBLE PRECISION, EMISSAO DATE,"
        " ALTERADO TIMESTAMP, SITUACAO SMALLINT, OBS VARCHAR(100))"));
    q.ExecSQL();
    tr.Commit();
    q.setParamCheck(false); // the block's :I are its own variables
    q.setSQL(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN"
                 " INSERT INTO BENCH VALUES (:I, 'Cliente número ' || :I, LPAD(:I, 14, '0'), 'SP', :I / 7.0,"
                 " 19.9 + MOD(:I, 100), :I * 1.25, :I / 3.0, DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'),"
                 " DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 08:00:00'), MOD(:I, 5),"
                 " 'Observação de teste da linha ' || :I); I = I + 1; END END")
                 .arg(rows));
    q.ExecSQL();
    tr.Commit();
}

qint64 ours(const QString &file, int &count)
{
    QElapsedTimer t;
    t.start();
    Database db;
    db.setDatabaseName(file);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    db.Open();
    Transaction tr(&db);
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                << QStringLiteral("wait");
    db.setDefaultTransaction(&tr);
    Query q(&db);
    q.setSQL(kSelect);
    q.Open();
    q.Last();
    count = q.RecordCount();
    q.Close();
    tr.Commit();
    db.Close();
    return t.nsecsElapsed();
}

qint64 isql(const QString &file, const QString &script)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
             QStringLiteral("WIN1252"), QStringLiteral("-i"), script, QStringLiteral("-o"),
             QStringLiteral("/dev/null"), file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", p.readAllStandardError().constData());
        std::exit(2);
    }
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BENCH.FDB"));
    const QString script = dir.filePath(QStringLiteral("select.sql"));
    prepare(file, rows);
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.write((kSelect + QStringLiteral(";\n")).toUtf8());
    f.close();

    qint64 bestOurs = -1, bestIsql = -1;
    int count = 0;
    for (int run = 0; run < 3; ++run) {
        const qint64 a = ours(file, count);
        const qint64 b = isql(file, script);
        bestOurs = bestOurs < 0 ? a : std::min(bestOurs, a);
        bestIsql = bestIsql < 0 ? b : std::min(bestIsql, b);
    }
    const double ratio = static_cast<double>(bestOurs) / static_cast<double>(bestIsql);
    std::printf("rows fetched: %d (12 columns)\n", count);
    std::printf("dataset:  %.1f ms\n", bestOurs / 1e6);
    std::printf("isql-fb:  %.1f ms\n", bestIsql / 1e6);
    std::printf("ratio ours/isql: %.2f\n", ratio);
    return count == rows && ratio <= 1.0 ? 0 : 1;
}
