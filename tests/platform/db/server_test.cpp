// The TCP path: a private Firebird server on 127.0.0.1 (own configuration,
// port, security database and lock folder in a temporary folder), started and
// stopped by the test.
#include "vx_database.h"
#include "platform/db/vxdb.h"
#include "privateserver.h"
#include "relay.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace vxdb;

using vxtest::PrivateServer;

TEST(FirebirdServer, ConnectsOverTcpOnLoopback)
{
    PrivateServer server;
    const QString why = server.start();
    if (!why.isEmpty())
        GTEST_SKIP() << "no private Firebird server: " << why.toStdString();

    Database db;
    db.setDatabaseName(server.connectionString(QStringLiteral("REDE.FDB")));
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + server.password
                << QStringLiteral("lc_ctype=WIN1252");
    db.CreateDatabase();
    Transaction tr(&db);
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                << QStringLiteral("wait");
    db.setDefaultTransaction(&tr);

    Query q(&db);
    q.setSQL(QStringLiteral("CREATE TABLE T (NOME VARCHAR(20))"));
    q.ExecSQL();
    tr.Commit();
    q.setSQL(QStringLiteral("INSERT INTO T VALUES (:N)"));
    q.ParamByName(QStringLiteral("N")).setAsString(QStringLiteral("Conexão"));
    q.ExecSQL();
    tr.CommitRetaining();
    q.setSQL(
        QStringLiteral("SELECT T.NOME, A.MON$REMOTE_PROTOCOL, A.MON$REMOTE_ADDRESS FROM T, MON$ATTACHMENTS A"
                       " WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Conexão"));
    EXPECT_EQ(q.Fields(1).AsString().trimmed(), QStringLiteral("TCPv4"));
    EXPECT_TRUE(q.Fields(2).AsString().startsWith(QStringLiteral("127.0.0.1/")))
        << q.Fields(2).AsString().toStdString();
    db.Close();

    // A wrong password is refused with the server's message.
    db.Params()[1] = QStringLiteral("password=wrong");
    try {
        db.Open();
        FAIL() << "a wrong password was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

namespace {

// The whole seconds a clerk is told for a wait of ms.
int segundosDe(qint64 ms)
{
    return static_cast<int>((ms + 500) / 1000);
}

// A workstation of the store on the private server: the manager's own
// connection and transaction (as the program sets them), a sale row and
// the record of it as a record window holds it.
class EstacaoNoServidor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const QString why = server.start();
        if (!why.isEmpty())
            GTEST_SKIP() << "no private Firebird server: " << why.toStdString();
        db.setDatabaseName(server.connectionString(QStringLiteral("LOJA.FDB")));
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + server.password
                    << QStringLiteral("lc_ctype=WIN1252") << QStringLiteral("connect_timeout=5");
        db.CreateDatabase();
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        VXDBSetLockTimeout(tr, kEspera);
        db.setDefaultTransaction(&tr);
        Query q(&db);
        q.setSQL(QStringLiteral("CREATE TABLE VENDAS (VEN_CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                "VEN_PAGO INTEGER, VEN_TOTAL NUMERIC(15,2))"));
        q.ExecSQL();
        tr.Commit();
        q.setSQL(QStringLiteral("INSERT INTO VENDAS VALUES (300, 1, 100)"));
        q.ExecSQL();
        tr.Commit();
        q.setSQL(QStringLiteral("CREATE TABLE CLIENTES (CLI_CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                "CLI_NOME VARCHAR(40), CLI_FONE VARCHAR(20))"));
        q.ExecSQL();
        q.setSQL(QStringLiteral("CREATE SEQUENCE GEN_CLIENTES_ID"));
        q.ExecSQL();
        tr.Commit();
        q.setSQL(QStringLiteral("INSERT INTO CLIENTES VALUES (7, 'ANA', '1111')"));
        q.ExecSQL();
        q.setSQL(QStringLiteral("ALTER SEQUENCE GEN_CLIENTES_ID RESTART WITH 7"));
        q.ExecSQL();
        tr.Commit();

        gerente.Database = &db;
        gerente.Transaction = &tr;
        gerente.ServerWait = kLimite;
        gerente.ReportSaved = [this](const QString &t) { avisos << t; };
        const TVXDBFieldDefs campos = {{QStringLiteral("VEN_CODIGO"), {}, QStringLiteral("VENDAS"), {}},
                                       {QStringLiteral("VEN_PAGO"), {}, QStringLiteral("VENDAS"), {}},
                                       {QStringLiteral("VEN_TOTAL"), {}, QStringLiteral("VENDAS"), {}}};
        venda = gerente.CreateDataSet(campos, true, QStringLiteral("VEN_CODIGO"), QStringLiteral("VENDAS"),
                                      QString(), QStringLiteral("WHERE VEN_CODIGO = 300"), QString(), QString(),
                                      QString(), QString());
    }
    void TearDown() override
    {
        server.resume();
        venda.reset();
        cliente.reset();
        try {
            db.Close();
        } catch (const EDatabaseError &) {
        }
    }

    // The clerk closes the sale.
    void fechar()
    {
        venda->Edit();
        venda->FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(0);
        venda->FieldByName(QStringLiteral("VEN_TOTAL")).setAsFloat(120);
    }
    // The sale as stored, read by another workstation.
    QString guardada()
    {
        Database outro;
        outro.setDatabaseName(db.DatabaseName());
        outro.Params() = db.Params();
        outro.Open();
        Transaction t(&outro);
        Query q(&outro, &t);
        q.setSQL(QStringLiteral("SELECT VEN_PAGO, VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO = 300"));
        q.Open();
        const QString s = q.Fields(0).AsString() + QLatin1Char('|') + q.Fields(1).AsString();
        q.Close();
        t.Commit();
        outro.Close();
        return s;
    }

    // The customers' record, as the record window edits it: no check is set
    // for it, the save finds one in its own statements.
    void abrirClientes()
    {
        const TVXDBFieldDefs campos = {{QStringLiteral("CLI_CODIGO"), {}, QStringLiteral("CLIENTES"), {}},
                                       {QStringLiteral("CLI_NOME"), {}, QStringLiteral("CLIENTES"), {}},
                                       {QStringLiteral("CLI_FONE"), {}, QStringLiteral("CLIENTES"), {}}};
        cliente = gerente.CreateDataSet(campos, true, QStringLiteral("CLI_CODIGO"), QStringLiteral("CLIENTES"),
                                        QString(), QString(), QString(), QString(),
                                        QStringLiteral("ORDER BY CLI_CODIGO"), QStringLiteral("GEN_CLIENTES_ID"));
    }
    // The customers as stored, read by another workstation.
    QStringList clientes()
    {
        Database outro;
        outro.setDatabaseName(db.DatabaseName());
        outro.Params() = db.Params();
        outro.Open();
        Transaction t(&outro);
        Query q(&outro, &t);
        q.setSQL(QStringLiteral("SELECT CLI_CODIGO, CLI_NOME, CLI_FONE FROM CLIENTES ORDER BY 1"));
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next())
            linhas << q.Fields(0).AsString() + QLatin1Char('|') + q.Fields(1).AsString() + QLatin1Char('|') +
                          q.Fields(2).AsString();
        q.Close();
        t.Commit();
        outro.Close();
        return linhas;
    }

    static constexpr int kLimite = 5;
    static constexpr int kEspera = 2; // the lock wait
    PrivateServer server;
    Database db;
    Transaction tr;
    TVXDBManager gerente;
    std::unique_ptr<SqlDataSet> venda;
    std::unique_ptr<SqlDataSet> cliente;
    QStringList avisos;
};

} // namespace

TEST_F(EstacaoNoServidor, AServerThatStopsAnsweringEndsTheSaveAtTheBoundAndTheSaveCanBeTriedAgain)
{
    fechar();
    server.freeze();
    QElapsedTimer tempo;
    tempo.start();
    try {
        gerente.PostDataSet(venda.get());
        FAIL() << "a save went through on a stopped server";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), TVXDBManager::NoAnswerText(kLimite));
    }
    const qint64 decorrido = tempo.elapsed();
    std::printf("[ figures  ] server stopped, bound %d s: message after %lld ms\n", kLimite,
                static_cast<long long>(decorrido));
    // The bound, never shorter than the lock wait and two seconds.
    EXPECT_LT(decorrido, std::max(kLimite, kEspera + 2) * 1000 + 500);
    EXPECT_GE(decorrido, kLimite * 1000 - 100);
    // Nothing was half-done: the sale is in edit as typed.
    EXPECT_EQ(venda->State(), DataSetState::Edit);
    EXPECT_EQ(venda->FieldByName(QStringLiteral("VEN_PAGO")).AsInteger(), 0);

    // Tried again while the server still does not answer: the connection
    // cannot be opened again, within the attach's time-out, and says so.
    tempo.restart();
    try {
        gerente.PostDataSet(venda.get());
        FAIL() << "a save went through on a stopped server";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(FailureOf(e), Failure::Unreachable) << e.message().toStdString();
        EXPECT_TRUE(VXDBErrorText(e).startsWith(QStringLiteral("Não foi possível comunicar com o servidor do "
                                                               "banco de dados.")))
            << VXDBErrorText(e).toStdString();
    }
    const qint64 reconexao = tempo.elapsed();
    std::printf("[ figures  ] server still stopped, connect time-out 5 s: message after %lld ms\n",
                static_cast<long long>(reconexao));
    EXPECT_LT(reconexao, 5000 + 1000);
    EXPECT_EQ(venda->State(), DataSetState::Edit);

    server.resume();
    EXPECT_EQ(guardada(), QStringLiteral("1|100"));
    // The save tried again opens the connection again and goes through.
    gerente.PostDataSet(venda.get());
    EXPECT_EQ(venda->State(), DataSetState::Browse);
    EXPECT_EQ(guardada(), QStringLiteral("0|120"));
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(EstacaoNoServidor, ACommitWithoutAnswerIsToldAtTheBoundAndCheckedOnceTheServerAnswers)
{
    gerente.SetSaveCheck(venda.get(), QStringLiteral("VENDAS"), QStringLiteral("VEN_CODIGO"),
                         QStringLiteral("VEN_PAGO;VEN_TOTAL"));
    // The server stops as the commit is sent, for longer than the bound: it
    // takes the commit, and answers nothing until it goes on.
    constexpr int kCongelado = kLimite * 1000 + 2000;
    QElapsedTimer relogio;
    std::atomic<qint64> retomado{-1};
    std::thread retoma;
    int recibos = 0; // the work the sale leaves for after its commit
    venda->AfterPost = [&](DataSet &) {
        tr.RunAfterCommit([&] { ++recibos; });
        server.freeze();
        relogio.start();
        retoma = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kCongelado));
            server.resume();
            retomado = relogio.elapsed();
        });
    };
    fechar();
    QString falha;
    try {
        gerente.PostDataSet(venda.get());
    } catch (const EDatabaseError &e) {
        falha = e.message();
    }
    const qint64 aviso = relogio.elapsed();
    // Told at the bound and the short look for a server that answers at
    // once, not when the server comes back.
    // The seconds the clerk waited: the bound and the short look.
    EXPECT_EQ(falha, TVXDBManager::AnswerLostText(segundosDe(aviso)));
    EXPECT_GE(aviso, kLimite * 1000 - 100);
    EXPECT_LT(aviso, kLimite * 1000 + TVXDBManager::kCheckAtOnce + 500);
    EXPECT_TRUE(gerente.LostSavePending());
    EXPECT_EQ(recibos, 0);

    // Saved again before the check, it is refused at once: nothing twice.
    QElapsedTimer tentativa;
    tentativa.start();
    try {
        gerente.PostDataSet(venda.get());
        ADD_FAILURE() << "a save went through before the check";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), TVXDBManager::PendingCheckText());
    }
    const qint64 recusa = tentativa.elapsed();
    EXPECT_LT(recusa, 1000);

    // The outcome comes by itself once the server answers again.
    const qint64 limite = kCongelado + 10000;
    while (avisos.isEmpty() && relogio.elapsed() < limite)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 desfecho = relogio.elapsed();
    retoma.join();
    ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
    EXPECT_FALSE(gerente.LostSavePending());
    EXPECT_LT(desfecho - retomado, 2000);
    const QString naBase = guardada();
    const bool concluida = avisos[0].contains(QStringLiteral("FOI concluída"));
    std::printf("[ figures  ] commit without answer, bound %d s, server stopped %d ms: message after %lld ms, "
                "save refused meanwhile after %lld ms, outcome (%s) %lld ms after the server came back\n",
                kLimite, kCongelado, static_cast<long long>(aviso), static_cast<long long>(recusa),
                concluida ? "saved" : "not saved", static_cast<long long>(desfecho - retomado));
    // What the clerk is told is what the server holds; the sale's receipt
    // follows a stored sale once, and never a lost one.
    if (concluida) {
        EXPECT_EQ(naBase, QStringLiteral("0|120"));
        EXPECT_EQ(venda->State(), DataSetState::Browse);
        EXPECT_EQ(recibos, 1);
    } else {
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("NÃO foi concluída"))) << avisos[0].toStdString();
        EXPECT_EQ(naBase, QStringLiteral("1|100"));
        EXPECT_EQ(venda->State(), DataSetState::Edit);
        EXPECT_EQ(venda->FieldByName(QStringLiteral("VEN_TOTAL")).AsFloat(), 120);
        EXPECT_EQ(recibos, 0);
    }
    // The connection is back: the next save goes through without a word.
    venda->AfterPost = nullptr;
    if (venda->State() == DataSetState::Browse)
        venda->Edit();
    venda->FieldByName(QStringLiteral("VEN_TOTAL")).setAsFloat(130);
    gerente.PostDataSet(venda.get());
    EXPECT_EQ(guardada(), QStringLiteral("0|130"));
    EXPECT_EQ(avisos.size(), 1);
    EXPECT_LE(recibos, 1);
}

// A save that waits for rows is given the lock wait and two seconds when that
// is longer than the bound: the clerk is told the seconds really waited.
TEST_F(EstacaoNoServidor, TheWordsOfAServerThatStopsAnsweringSayTheTimeReallyWaited)
{
    constexpr int kEsperaLonga = 5;
    VXDBSetLockTimeout(tr, kEsperaLonga);
    tr.Commit();
    venda->Open();
    fechar();
    server.freeze();
    QElapsedTimer tempo;
    tempo.start();
    QString falha;
    try {
        gerente.PostDataSet(venda.get());
    } catch (const EDatabaseError &e) {
        falha = e.message();
    }
    const qint64 decorrido = tempo.elapsed();
    std::printf("[ figures  ] server stopped, ESPERASERVIDOR %d, lock wait %d s: message after %lld ms: %s\n",
                kLimite, kEsperaLonga, static_cast<long long>(decorrido), qPrintable(falha));
    EXPECT_GE(decorrido, (kEsperaLonga + 2) * 1000 - 100);
    EXPECT_LT(decorrido, (kEsperaLonga + 2) * 1000 + 700);
    EXPECT_EQ(falha, TVXDBManager::NoAnswerText(kEsperaLonga + 2));
    EXPECT_TRUE(falha.contains(QStringLiteral("não respondeu em 7 segundos"))) << falha.toStdString();
    EXPECT_EQ(venda->State(), DataSetState::Edit);
}

// Any record's save, not the sale's alone: a customer added or changed while
// the server stops as its commit is sent gets the words of the sale and the
// check of what the server stored, from the record's own statements.
TEST_F(EstacaoNoServidor, ACustomerSavedWhileTheCommitGetsNoAnswerIsCheckedAsTheSaleIs)
{
    abrirClientes();
    struct Caso
    {
        const char *nome;
        std::function<void()> digitar;
        QStringList antes, depois; // the customers as stored, not saved and saved
    };
    const std::vector<Caso> casos = {
        {"new customer",
         [&] {
             cliente->Append();
             cliente->FieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("BRUNO"));
             cliente->FieldByName(QStringLiteral("CLI_FONE")).setAsString(QString());
         },
         {QStringLiteral("7|ANA|1111")},
         {QStringLiteral("7|ANA|1111"), QStringLiteral("8|BRUNO|")}},
        {"changed customer",
         [&] {
             cliente->First();
             cliente->Edit();
             cliente->FieldByName(QStringLiteral("CLI_FONE")).setAsString(QStringLiteral("2222"));
         },
         {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList antes = c.antes, depois = c.depois;
        if (antes.isEmpty()) {
            antes = clientes();
            depois = antes;
            depois.replaceInStrings(QStringLiteral("7|ANA|1111"), QStringLiteral("7|ANA|2222"));
        }
        constexpr int kCongelado = kLimite * 1000 + 2000;
        QElapsedTimer relogio;
        std::atomic<qint64> retomado{-1};
        std::thread retoma;
        cliente->AfterPost = [&](DataSet &) {
            server.freeze();
            relogio.start();
            retoma = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(kCongelado));
                server.resume();
                retomado = relogio.elapsed();
            });
        };
        c.digitar();
        avisos.clear();
        QString falha;
        try {
            gerente.PostDataSet(cliente.get());
        } catch (const EDatabaseError &e) {
            falha = e.message();
        }
        cliente->AfterPost = nullptr;
        const qint64 aviso = relogio.elapsed();
        // The seconds the clerk waited: the bound and the short look.
    EXPECT_EQ(falha, TVXDBManager::AnswerLostText(segundosDe(aviso)));
        EXPECT_GE(aviso, kLimite * 1000 - 100);
        EXPECT_LT(aviso, kLimite * 1000 + TVXDBManager::kCheckAtOnce + 500);
        EXPECT_TRUE(gerente.LostSavePending());
        // Nothing is saved twice meanwhile.
        try {
            gerente.PostDataSet(cliente.get());
            ADD_FAILURE() << "a save went through before the check";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.message(), TVXDBManager::PendingCheckText());
        }
        while (avisos.isEmpty() && relogio.elapsed() < kCongelado + 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const qint64 desfecho = relogio.elapsed();
        retoma.join();
        ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
        EXPECT_FALSE(gerente.LostSavePending());
        EXPECT_LT(desfecho - retomado, 2000);
        const bool concluida = avisos[0].contains(QStringLiteral("FOI concluída"));
        std::printf("[ figures  ] %s, commit without answer, bound %d s: message after %lld ms (%s); outcome "
                    "%lld ms after the server came back: %s\n",
                    c.nome, kLimite, static_cast<long long>(aviso), qPrintable(falha),
                    static_cast<long long>(desfecho - retomado), qPrintable(avisos[0]));
        // What the clerk is told is what the server holds.
        if (concluida) {
            EXPECT_EQ(clientes(), depois);
            EXPECT_EQ(cliente->State(), DataSetState::Browse);
        } else {
            EXPECT_TRUE(avisos[0].contains(QStringLiteral("NÃO foi concluída"))) << avisos[0].toStdString();
            EXPECT_EQ(clientes(), antes);
            EXPECT_NE(cliente->State(), DataSetState::Browse);
            cliente->Cancel();
        }
    }
}

// A server that answers but is slow to commit (its commit outlasts the bound):
// a new customer's save is checked at once, the server answering a new
// connection, and what the clerk is told stays what the server holds once
// the slow commit would have ended.
TEST_F(EstacaoNoServidor, ANewRecordWhoseCommitOutlastsTheBoundIsCheckedAtOnceAndToldAsStored)
{
    constexpr int kDemora = kLimite * 1000 + 3000;
    {
        Query q(&db);
        q.setSQL(QStringLiteral("CREATE TRIGGER CONFIRMA_DEVAGAR ACTIVE ON TRANSACTION COMMIT AS "
                                "DECLARE INICIO TIMESTAMP; "
                                "BEGIN "
                                "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'DEVAGAR') = '1') THEN "
                                "  BEGIN "
                                "    INICIO = CAST('NOW' AS TIMESTAMP); "
                                "    WHILE (DATEDIFF(MILLISECOND FROM INICIO TO CAST('NOW' AS TIMESTAMP)) < %1) DO "
                                "      INICIO = INICIO; "
                                "  END "
                                "END")
                     .arg(kDemora));
        q.ExecSQL();
        tr.Commit();
    }
    abrirClientes();
    const QStringList antes = clientes();
    cliente->AfterPost = [&](DataSet &) {
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'DEVAGAR', '1') FROM RDB$DATABASE"));
        q.Open();
        q.Close();
    };
    cliente->Append();
    cliente->FieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("CAIO"));
    QElapsedTimer relogio;
    relogio.start();
    QString falha;
    try {
        gerente.PostDataSet(cliente.get());
    } catch (const EDatabaseError &e) {
        falha = e.message();
    }
    cliente->AfterPost = nullptr;
    const qint64 aviso = relogio.elapsed();
    // Told by the save itself, or once the check could run.
    while (gerente.LostSavePending() && relogio.elapsed() < kDemora + 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString dito = avisos.isEmpty() ? falha : avisos.join(QLatin1Char('\n'));
    std::printf("[ figures  ] slow commit, bound %d s: message after %lld ms: %s; outcome after %lld ms: %s\n",
                kLimite, static_cast<long long>(aviso), qPrintable(falha),
                static_cast<long long>(relogio.elapsed()), qPrintable(dito));
    EXPECT_FALSE(gerente.LostSavePending());
    // Read after the slow commit would have ended.
    while (relogio.elapsed() < kDemora + 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const QStringList naBase = clientes();
    if (dito.contains(QStringLiteral("FOI concluída"))) {
        EXPECT_EQ(naBase.size(), antes.size() + 1) << naBase.join(',').toStdString();
        EXPECT_EQ(cliente->State(), DataSetState::Browse);
    } else {
        EXPECT_TRUE(dito.contains(QStringLiteral("NÃO foi concluída"))) << dito.toStdString();
        EXPECT_EQ(naBase, antes);
        EXPECT_EQ(cliente->State(), DataSetState::Insert);
    }
}

// The server took the commit and did it, but its answer was lost on the way
// back: the record of a window with no check of its own (a customer added,
// one changed) is found stored by what its statements wrote, the clerk is
// told so, and the work left for after the commit runs once.
TEST_F(EstacaoNoServidor, ARecordWhoseCommitAnswerWasLostIsFoundStoredByWhatItsStatementsWrote)
{
    vxtest::Relay rede(server.port);
    ASSERT_NE(rede.port, 0);
    const QString caminho = db.DatabaseName().section(QLatin1Char(':'), 1);
    db.Close();
    db.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(rede.port).arg(caminho));
    db.Open();
    abrirClientes();
    struct Caso
    {
        const char *nome;
        std::function<void()> digitar;
        QStringList depois;
    };
    const std::vector<Caso> casos = {
        // A blank text among the values written.
        {"new customer",
         [&] {
             cliente->Append();
             cliente->FieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("DORA"));
             cliente->FieldByName(QStringLiteral("CLI_FONE")).setAsString(QString());
         },
         {QStringLiteral("7|ANA|1111"), QStringLiteral("8|DORA|")}},
        {"changed customer",
         [&] {
             cliente->First();
             cliente->Edit();
             cliente->FieldByName(QStringLiteral("CLI_FONE")).setAsString(QStringLiteral("3333"));
         },
         {QStringLiteral("7|ANA|3333"), QStringLiteral("8|DORA|")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        int depoisDoCommit = 0;
        cliente->AfterPost = [&](DataSet &) {
            tr.RunAfterCommit([&] { ++depoisDoCommit; });
            rede.cut();
        };
        c.digitar();
        avisos.clear();
        QElapsedTimer relogio;
        relogio.start();
        QString falha;
        try {
            gerente.PostDataSet(cliente.get());
        } catch (const EDatabaseError &e) {
            falha = e.message();
        }
        cliente->AfterPost = nullptr;
        while (gerente.LostSavePending() && relogio.elapsed() < kLimite * 1000 + 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::printf("[ figures  ] %s, answer of the commit lost, bound %d s: outcome after %lld ms: %s%s\n", c.nome,
                    kLimite, static_cast<long long>(relogio.elapsed()), qPrintable(falha),
                    qPrintable(avisos.join(' ')));
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("FOI concluída"))) << avisos[0].toStdString();
        EXPECT_EQ(clientes(), c.depois);
        EXPECT_EQ(cliente->State(), DataSetState::Browse);
        EXPECT_EQ(depoisDoCommit, 1);
    }
}
