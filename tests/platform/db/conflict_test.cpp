// Two workstations on one row: the lock wait limit of the transaction, the
// errors the server gives when a row is held or was changed meanwhile and
// the one check that tells them apart from other errors; the waits of
// several cut at their budgets; and the record state a save gives back
// before it is tried again.
#include "dbfixture.h"
#include "platform/db/memdataset.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>

using namespace vxdb;

namespace {

// The server's codes.
constexpr int kDeadlock = 335544336;
constexpr int kUpdateConflict = 335544451;
constexpr int kLockTimeout = 335544510;

// A second attachment to the fixture's database: the other workstation.
class DoisTerminais : public DbFixture
{
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        run({QStringLiteral("CREATE TABLE PRODUTO (ID INTEGER NOT NULL PRIMARY KEY, ESTOQUE INTEGER)")});
        run({QStringLiteral("INSERT INTO PRODUTO VALUES (1, 10)")});
        outro.setDatabaseName(db.DatabaseName());
        outro.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        outro.Open();
        outraTr.setDefaultDatabase(&outro);
        outraTr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                         << QStringLiteral("wait");
    }

    // The other workstation moves the stock and keeps its transaction open.
    void outroSegura()
    {
        outraTr.StartTransaction();
        Query q(&outro, &outraTr);
        q.setSQL(QStringLiteral("UPDATE PRODUTO SET ESTOQUE = ESTOQUE - 1 WHERE ID = 1"));
        q.ExecSQL();
    }

    // This workstation moves the same row; returns the error it got.
    std::optional<EDatabaseError> baixar(QElapsedTimer &tempo)
    {
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("UPDATE PRODUTO SET ESTOQUE = ESTOQUE - 2 WHERE ID = 1"));
        tempo.start();
        try {
            if (!tr.InTransaction())
                tr.StartTransaction();
            q.ExecSQL();
        } catch (const EDatabaseError &e) {
            return e;
        }
        return std::nullopt;
    }

    Database outro;
    Transaction outraTr;
};

} // namespace

TEST_F(DoisTerminais, AWaitForAHeldRowEndsAtTheLockTimeoutAsAConflict)
{
    // Without a limit the wait would last as long as the other transaction.
    tr.Params() << QStringLiteral("lock_timeout=2");
    outroSegura();
    QElapsedTimer tempo;
    const auto erro = baixar(tempo);
    ASSERT_TRUE(erro.has_value()) << "the update did not wait for the held row";
    // The engine counts the wait on its own one-second clock.
    EXPECT_GE(tempo.elapsed(), 900);
    EXPECT_LT(tempo.elapsed(), 4000) << "the wait did not end at the limit";
    // The server reports the time-out of a row lock as an update conflict.
    EXPECT_TRUE(IsLockConflict(*erro)) << erro->message().toStdString();
    tr.Rollback();
    outraTr.Commit();
    EXPECT_EQ(fresh(QStringLiteral("SELECT ESTOQUE FROM PRODUTO")).toInt(), 9);
}

TEST_F(DoisTerminais, ARowCommittedByTheOtherWhileWaitingIsAnUpdateConflict)
{
    tr.Params() << QStringLiteral("lock_timeout=10");
    outroSegura();
    std::thread confirma([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        outraTr.Commit();
    });
    QElapsedTimer tempo;
    const auto erro = baixar(tempo);
    confirma.join();
    ASSERT_TRUE(erro.has_value()) << "the update overwrote a row committed while it waited";
    EXPECT_EQ(erro->gdsCode(), kDeadlock) << erro->message().toStdString();
    EXPECT_TRUE(erro->hasGdsCode(kUpdateConflict));
    EXPECT_TRUE(IsLockConflict(*erro));
    tr.Rollback();
    // Run again, the change goes through on the committed row.
    EXPECT_FALSE(baixar(tempo).has_value());
    tr.Commit();
    EXPECT_EQ(fresh(QStringLiteral("SELECT ESTOQUE FROM PRODUTO")).toInt(), 7);
}

TEST_F(DoisTerminais, OtherErrorsAreNoConflict)
{
    Query q(&db, &tr);
    q.setSQL(QStringLiteral("INSERT INTO PRODUTO VALUES (1, 0)"));
    try {
        q.ExecSQL();
        FAIL() << "a duplicate key was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(IsLockConflict(e)) << e.message().toStdString();
        EXPECT_FALSE(e.gdsCodes().empty());
    }
    EXPECT_FALSE(IsLockConflict(EDatabaseError(QStringLiteral("sem código"))));
    for (int codigo : {kDeadlock, kUpdateConflict, kLockTimeout})
        EXPECT_TRUE(IsLockConflict(EDatabaseError(QStringLiteral("x"), std::vector<int>{1, codigo})))
            << codigo;
}

TEST_F(DoisTerminais, TheLockTimeoutMustBeAWholeNumberOfSeconds)
{
    for (const char *param : {"lock_timeout=0", "lock_timeout=abc", "lock_timeout=-3", "lock_wait=5"}) {
        Transaction t(&db);
        t.Params() << QStringLiteral("read_committed") << QStringLiteral("wait") << QLatin1String(param);
        EXPECT_THROW(t.StartTransaction(), EDatabaseError) << param;
        EXPECT_FALSE(t.InTransaction()) << param;
    }
}

// A table reserved for protected read: the other workstation reads it but
// its write waits for the reservation to end; a reservation is not granted
// while another transaction holds a write of the table.
TEST_F(DoisTerminais, AProtectedReadKeepsTheOthersWritesUntilItEnds)
{
    Transaction reserva(&db);
    reserva.Params() << QStringLiteral("concurrency") << QStringLiteral("nowait")
                     << QStringLiteral("protected_read=produto");
    reserva.StartTransaction();
    outraTr.Params() << QStringLiteral("lock_timeout=1");
    outraTr.StartTransaction();
    Query le(&outro, &outraTr);
    le.setSQL(QStringLiteral("SELECT ESTOQUE FROM PRODUTO WHERE ID = 1"));
    le.Open();
    EXPECT_EQ(le.Fields(0).AsInteger(), 10);
    le.Close();
    Query escreve(&outro, &outraTr);
    escreve.setSQL(QStringLiteral("UPDATE PRODUTO SET ESTOQUE = 0 WHERE ID = 1"));
    try {
        escreve.ExecSQL();
        ADD_FAILURE() << "a write went through the reservation";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(IsLockConflict(e)) << e.message().toStdString();
    }
    outraTr.Rollback();
    reserva.Commit();
    outroSegura();
    EXPECT_THROW(reserva.StartTransaction(), EDatabaseError);
    EXPECT_FALSE(reserva.InTransaction());
    outraTr.Commit();
    reserva.StartTransaction();
    reserva.Commit();
    Transaction semTabela(&db);
    semTabela.Params() << QStringLiteral("concurrency") << QStringLiteral("protected_read=");
    EXPECT_THROW(semTabela.StartTransaction(), EDatabaseError);
}

// The waits of several workstations watched at once (one thread of the
// process looks at every watch): each is cut at its own budget, and a watch
// set after they are gone is still looked at.
TEST_F(DoisTerminais, WaitsWatchedAtOnceAreEachCutAtTheirOwnBudget)
{
    outroSegura();
    struct Corte
    {
        bool cortado = false;
        bool cancelado = false;
        qint64 ms = 0;
    };
    const auto esperar = [this](std::chrono::milliseconds orcamento) {
        Corte c;
        Database banco;
        banco.setDatabaseName(db.DatabaseName());
        banco.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        banco.Open();
        Transaction t(&banco);
        // The limit only ends a wait that no watch cut.
        t.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                   << QStringLiteral("wait") << QStringLiteral("lock_timeout=5");
        Query q(&banco, &t);
        q.setSQL(QStringLiteral("UPDATE PRODUTO SET ESTOQUE = ESTOQUE - 2 WHERE ID = 1"));
        QElapsedTimer tempo;
        tempo.start();
        {
            CallWatch vigia(banco, orcamento, std::chrono::milliseconds(0));
            try {
                q.ExecSQL();
            } catch (const EDatabaseError &e) {
                c.cancelado = FailureOf(e) == Failure::Cancelled;
            }
            c.cortado = vigia.BudgetSpent();
        }
        c.ms = tempo.elapsed();
        if (t.InTransaction())
            t.Rollback();
        return c;
    };
    Corte curto, longo;
    std::thread a([&] { curto = esperar(std::chrono::milliseconds(300)); });
    std::thread b([&] { longo = esperar(std::chrono::milliseconds(1200)); });
    a.join();
    b.join();
    for (const Corte *c : {&curto, &longo}) {
        EXPECT_TRUE(c->cortado);
        EXPECT_TRUE(c->cancelado);
    }
    EXPECT_GE(curto.ms, 290);
    EXPECT_LT(curto.ms, 1000) << "the shorter budget waited for the longer one";
    EXPECT_GE(longo.ms, 1190);
    EXPECT_LT(longo.ms, 2500);

    // Long enough for the watching thread to find no watch left.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Corte depois = esperar(std::chrono::milliseconds(300));
    EXPECT_TRUE(depois.cortado);
    EXPECT_TRUE(depois.cancelado);
    EXPECT_LT(depois.ms, 1000);
}

// ---- the record a save gives back ------------------------------------------------

namespace {

struct Registro : ::testing::Test
{
    MemDataSet ds;

    void SetUp() override
    {
        ds.AddFieldDef(QStringLiteral("ID"), FieldType::Integer);
        ds.AddFieldDef(QStringLiteral("NOME"), FieldType::String, 40);
        ds.CreateDataSet();
        for (int id : {1, 2, 3}) {
            ds.Append();
            ds.FieldByName(QStringLiteral("ID")).setAsInteger(id);
            ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("N%1").arg(id));
            ds.Post();
        }
    }

    QString linhas()
    {
        QStringList l;
        const auto marca = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(QStringLiteral("NOME")).AsString();
        ds.GotoBookmark(marca);
        return l.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(Registro, AnEditPostedAndGivenBackIsInEditWithTheTypedValues)
{
    ds.First();
    ds.Next();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DIGITADO"));
    const auto antes = ds.SaveEditState();
    // The post's events change the record further and the post goes through.
    ds.BeforePost = [](DataSet &d) {
        d.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("EVENTO"));
    };
    ds.Post();
    ASSERT_EQ(ds.State(), DataSetState::Browse);
    ds.RestoreEditState(antes);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DIGITADO"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("N2"));
    ds.Cancel();
    EXPECT_EQ(linhas(), QStringLiteral("N1,N2,N3"));
}

TEST_F(Registro, AnInsertPostedAndGivenBackLeavesNoRowBehind)
{
    ds.First();
    ds.Insert();
    ds.FieldByName(QStringLiteral("ID")).setAsInteger(9);
    ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("NOVO"));
    const auto antes = ds.SaveEditState();
    ds.Post();
    ASSERT_EQ(linhas(), QStringLiteral("NOVO,N1,N2,N3"));
    ds.RestoreEditState(antes);
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOVO"));
    // Posted again it is one row, where it was inserted.
    ds.Post();
    EXPECT_EQ(linhas(), QStringLiteral("NOVO,N1,N2,N3"));
}

TEST_F(Registro, ADeleteGivenBackBringsTheRowBack)
{
    ds.Last();
    const auto antes = ds.SaveEditState();
    ds.Delete();
    ASSERT_EQ(linhas(), QStringLiteral("N1,N2"));
    ds.RestoreEditState(antes);
    EXPECT_EQ(linhas(), QStringLiteral("N1,N2,N3"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("N3"));
    EXPECT_EQ(ds.State(), DataSetState::Browse);
}
