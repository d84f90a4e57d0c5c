// Four workstations (isql processes) adding entries to the lists of the
// record windows at the same moment, on one store database on a private
// Firebird server, with the statement the list's add button sends, each
// committed on its own: entries of their own and entries every workstation
// adds. Every entry gets a key of its own from the table's generator, none
// is lost, and each list shows each entry once; a shared entry added at the
// same instant by two of them may meet an update conflict in one.
#include "appfixture.h"
#include "platform/db/vxdb.h"
#include "privateserver.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kEstacoes = 4;
constexpr int kProprias = 25;
constexpr int kComuns = 10;

// The add button's statement for one entry of the product categories.
QString adicionar(const QString &texto)
{
    return u("UPDATE OR INSERT INTO TABCATEGORIAS ( TCA_DESCRICAO , TCA_ID ) VALUES ( '") + texto +
           u("' , 'PRO_CATEG' ) MATCHING ( TCA_DESCRICAO , TCA_ID );\nCOMMIT;\n");
}

QStringList coluna(vxdb::Database &db, const QString &sql)
{
    vxdb::Transaction t(&db);
    vxdb::Query q(&db, &t);
    q.setSQL(sql);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.Fields(0).AsString();
    q.Close();
    t.Commit();
    return out;
}

} // namespace

TEST(ListasEntreEstacoes, FourWorkstationsAddingListEntriesGetKeysOfTheirOwnAndLoseNone)
{
    if (!vxtest::PrivateServer::installed())
        GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
    vxtest::PrivateServer servidor;
    const QString porque = servidor.start();
    ASSERT_TRUE(porque.isEmpty()) << porque.toStdString();
    const QString arquivo = u("LISTAS.FDB");
    const QString erro = apptest::makeStoreDatabase(servidor.path(arquivo));
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString banco = servidor.connectionString(arquivo);

    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int e = 0; e < kEstacoes; ++e) {
        // Its own entries between the shared ones, which each workstation
        // starts at a different place.
        QString script;
        for (int i = 0; i < std::max(kProprias, kComuns); ++i) {
            if (i < kComuns)
                script += adicionar(u("COMUM %1").arg((i + 3 * e) % kComuns));
            if (i < kProprias)
                script += adicionar(u("ESTACAO %1 ITEM %2").arg(e).arg(i));
        }
        auto p = std::make_unique<QProcess>();
        p->setProgram(u("isql-fb"));
        p->setArguments({u("-q"), u("-user"), u("SYSDBA"), u("-password"), servidor.password, banco});
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start();
        ASSERT_TRUE(p->waitForStarted(10000)) << p->errorString().toStdString();
        p->write(script.toUtf8());
        p->closeWriteChannel();
        estacoes.push_back(std::move(p));
    }
    // Two workstations adding the same entry at the same instant: the later
    // one may meet the engine's update conflict on the row the other is
    // writing (the clerk is told, and the entry is there from the other).
    // Nothing else may go wrong.
    const QStringList conflito{u("Statement failed, SQLSTATE = 40001"), u("deadlock"),
                               u("-update conflicts with concurrent update")};
    for (auto &p : estacoes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString saida = QString::fromUtf8(p->readAll()).trimmed();
        for (const QString &linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString l = linha.trimmed();
            EXPECT_TRUE(conflito.contains(l) || l.startsWith(u("-concurrent transaction number is ")))
                << saida.toStdString();
        }
        if (saida.isEmpty()) {
            EXPECT_EQ(p->exitCode(), 0);
        }
    }

    vxdb::Database db;
    db.setDatabaseName(banco);
    db.Params() << u("user_name=SYSDBA") << u("password=") + servidor.password << u("lc_ctype=WIN1252");
    db.Open();
    const QStringList chaves = coluna(db, u("SELECT TCA_CODIGO FROM TABCATEGORIAS"));
    EXPECT_FALSE(chaves.contains(QString()));
    EXPECT_EQ(QSet<QString>(chaves.begin(), chaves.end()).size(), chaves.size()) << "a key given twice";
    // The list as the record window reads it: each entry once, none missing.
    QStringList esperadas;
    for (int i = 0; i < kComuns; ++i)
        esperadas << u("COMUM %1").arg(i);
    for (int e = 0; e < kEstacoes; ++e)
        for (int i = 0; i < kProprias; ++i)
            esperadas << u("ESTACAO %1 ITEM %2").arg(e).arg(i);
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(coluna(db, u("SELECT TCA_DESCRICAO FROM TABCATEGORIAS WHERE TCA_ID = 'PRO_CATEG' AND "
                           "(TCA_DESCRICAO STARTING WITH 'COMUM' OR TCA_DESCRICAO STARTING WITH 'ESTACAO') "
                           "GROUP BY 1 ORDER BY 1")),
              esperadas);
    db.Close();
}
