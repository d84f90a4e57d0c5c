// Fetch speed of the dataset: every row of a 100,000-row, 12-column table read
// into a dataset's buffer, against the client library's own cursor loop
// (connect, fetch every row into one message buffer, nothing decoded) and
// isql-fb running the same SELECT with its output thrown away, on the same
// embedded database in the same run. Prints the best of three runs of each
// and the ratios; exits 1 when the dataset takes more than 1.5 times the raw
// cursor or more than isql. The dataset and the raw cursor run inside this
// process: their processor times are printed too, the fairer comparison on a
// machine that is busy with other work.
//
// Build and run: cmake --build build --target bench_db_fetch && taskset -c 0 build/bin/bench_db_fetch
#include "platform/db/vxdb.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vxdb;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM BENCH");

// Processor time of this process (every thread, the engine's included).
qint64 cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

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

qint64 ours(const QString &file, int &count, qint64 &cpu)
{
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = cpuNow();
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
    cpu = cpuNow() - cpu0;
    return t.nsecsElapsed();
}

// The same connect, query and fetch through the client library alone.
qint64 raw(const QString &file, int &count, qint64 &cpu)
{
    using namespace Firebird;
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = cpuNow();
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IProvider *prov = master->getDispatcher();
    count = 0;
    try {
        IXpbBuilder *dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        const QByteArray path = file.toLocal8Bit();
        IAttachment *att =
            prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_wait};
        ITransaction *tra = att->startTransaction(&st, sizeof tpb, tpb);
        const QByteArray sql = kSelect.toLatin1();
        IStatement *stmt = att->prepare(&st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> row(meta->getMessageLength(&st));
        IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
            ++count;
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tra->commit(&st);
        att->detach(&st);
    } catch (const FbException &e) {
        char buf[1024];
        master->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
        std::fprintf(stderr, "raw cursor failed: %s\n", buf);
        std::exit(2);
    }
    prov->release();
    st.dispose();
    cpu = cpuNow() - cpu0;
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

    qint64 bestOurs = -1, bestRaw = -1, bestIsql = -1, cpuOurs = -1, cpuRaw = -1;
    int count = 0, rawCount = 0;
    auto best = [](qint64 &b, qint64 v) { b = b < 0 ? v : std::min(b, v); };
    for (int run = 0; run < 3; ++run) {
        qint64 cpu = 0;
        best(bestOurs, ours(file, count, cpu));
        best(cpuOurs, cpu);
        best(bestRaw, raw(file, rawCount, cpu));
        best(cpuRaw, cpu);
        best(bestIsql, isql(file, script));
    }
    const double ratioRaw = static_cast<double>(bestOurs) / static_cast<double>(bestRaw);
    const double ratio = static_cast<double>(bestOurs) / static_cast<double>(bestIsql);
    std::printf("rows fetched: %d (12 columns)\n", count);
    std::printf("dataset:     %.1f ms\n", bestOurs / 1e6);
    std::printf("raw cursor:  %.1f ms\n", bestRaw / 1e6);
    std::printf("isql-fb:     %.1f ms\n", bestIsql / 1e6);
    std::printf("ratio ours/raw cursor: %.2f (goal: 1.5 at most)\n", ratioRaw);
    std::printf("processor time: dataset %.1f ms, raw cursor %.1f ms, ratio %.2f\n", cpuOurs / 1e6, cpuRaw / 1e6,
                static_cast<double>(cpuOurs) / static_cast<double>(cpuRaw));
    std::printf("ratio ours/isql: %.2f\n", ratio);
    return count == rows && rawCount == rows && ratioRaw <= 1.5 && ratio <= 1.0 ? 0 : 1;
}
