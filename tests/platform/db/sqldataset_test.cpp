// Datasets on a real database through the embedded engine: writes through the
// SQL texts, generators, refresh, retaining commits and rollbacks, exact
// decimals, WIN1252 texts and big blobs.
#include "dbfixture.h"
#include "platform/db/statementcount.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vxdb;

namespace {

struct Clientes : DbFixture
{
    void SetUp() override
    {
        DbFixture::SetUp();
        run({QStringLiteral("CREATE TABLE CLIENTE (CLI_CODIGO INTEGER NOT NULL PRIMARY KEY,"
                            " CLI_NOME VARCHAR(60) NOT NULL UNIQUE, CLI_SALDO NUMERIC(15,4),"
                            " CLI_LIMITE NUMERIC(18,2), CLI_NASC DATE, CLI_HORA TIME, CLI_ALTERADO TIMESTAMP,"
                            " CLI_STATUS CHAR(1), CLI_OBS BLOB SUB_TYPE TEXT, CLI_FOTO BLOB SUB_TYPE 0,"
                            " CLI_NOMEMAIUSC COMPUTED BY (UPPER(CLI_NOME)))"),
             QStringLiteral("CREATE GENERATOR GEN_CLIENTE"),
             QStringLiteral("CREATE TRIGGER CLIENTE_BI FOR CLIENTE BEFORE INSERT AS BEGIN"
                            " IF (NEW.CLI_STATUS IS NULL) THEN NEW.CLI_STATUS = 'A'; END")});
        ds.setDatabase(&db);
        ds.setSelectSQL(QStringLiteral("SELECT C.* FROM CLIENTE C ORDER BY CLI_CODIGO"));
        ds.setInsertSQL(QStringLiteral("INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_SALDO, CLI_LIMITE, "
                                       "CLI_NASC, CLI_HORA, CLI_ALTERADO,"
                                       " CLI_STATUS, CLI_OBS, CLI_FOTO) VALUES (:CLI_CODIGO, :CLI_NOME, "
                                       ":CLI_SALDO, :CLI_LIMITE, :CLI_NASC,"
                                       " :CLI_HORA, :CLI_ALTERADO, :CLI_STATUS, :CLI_OBS, :CLI_FOTO)"));
        ds.setModifySQL(QStringLiteral(
            "UPDATE CLIENTE SET CLI_CODIGO = :CLI_CODIGO, CLI_NOME = :CLI_NOME, CLI_SALDO = :CLI_SALDO,"
            " CLI_LIMITE = :CLI_LIMITE, CLI_NASC = :CLI_NASC, CLI_HORA = :CLI_HORA, CLI_ALTERADO = "
            ":CLI_ALTERADO,"
            " CLI_STATUS = :CLI_STATUS, CLI_OBS = :CLI_OBS, CLI_FOTO = :CLI_FOTO WHERE CLI_CODIGO = "
            ":OLD_CLI_CODIGO"));
        ds.setDeleteSQL(QStringLiteral("DELETE FROM CLIENTE WHERE CLI_CODIGO = :OLD_CLI_CODIGO"));
        ds.setRefreshSQL(QStringLiteral("SELECT C.* FROM CLIENTE C WHERE CLI_CODIGO = :OLD_CLI_CODIGO"));
        ds.setForcedRefresh(true);
        ds.setGenerator(QStringLiteral("GEN_CLIENTE"), QStringLiteral("CLI_CODIGO"));
    }

    // A write as the program does it: inside a unit of work, commit-retaining.
    template <class F> void write(F &&f)
    {
        UnitOfWork w(tr);
        f();
        w.CommitRetaining();
    }

    Field &f(const char *name) { return ds.FieldByName(QString::fromLatin1(name)); }

    // Customers "Cliente <n>" numbered from..to, in the transaction.
    void inserirClientes(int de, int ate)
    {
        Query fill(&db);
        fill.setSQL(QStringLiteral("INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (:C, :N)"));
        for (int i = de; i <= ate; ++i) {
            fill.ParamByName(QStringLiteral("C")).setAsInteger(i);
            fill.ParamByName(QStringLiteral("N")).setAsString(QStringLiteral("Cliente %1").arg(i));
            fill.ExecSQL();
        }
    }

    void insert(const QString &nome)
    {
        write([&] {
            ds.Insert();
            f("CLI_NOME").setAsString(nome);
            ds.Post();
        });
    }

    SqlDataSet ds;
};

} // namespace

TEST_F(Clientes, InsertDrawsKeyFromGeneratorAndRefreshes)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    insert(QStringLiteral("Bia"));
    EXPECT_EQ(f("CLI_CODIGO").AsInteger(), 2);
    EXPECT_EQ(f("CLI_STATUS").AsString(), QStringLiteral("A"));       // set by the trigger
    EXPECT_EQ(f("CLI_NOMEMAIUSC").AsString(), QStringLiteral("BIA")); // computed by the server
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
    EXPECT_EQ(fresh(QStringLiteral("SELECT GEN_ID(GEN_CLIENTE, 0) FROM RDB$DATABASE")).toInt(), 2);
}

TEST_F(Clientes, EditUsesOldValuesForTheKey)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    write([&] {
        ds.Edit();
        f("CLI_CODIGO").setAsInteger(50);
        f("CLI_NOME").setAsString(QStringLiteral("Ana Maria"));
        ds.Post();
    });
    EXPECT_EQ(fresh(QStringLiteral("SELECT CLI_NOME FROM CLIENTE WHERE CLI_CODIGO = 50")).toString(),
              QStringLiteral("Ana Maria"));
    EXPECT_EQ(f("CLI_NOMEMAIUSC").AsString(), QStringLiteral("ANA MARIA"));
    write([&] { ds.Delete(); });
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 0);
}

TEST_F(Clientes, FailedPostRollsBackAndKeepsTheRecord)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    // A second write in the same unit of work comes before the failing post:
    // the rollback must undo it too.
    Query q(&db);
    q.setSQL(QStringLiteral("UPDATE CLIENTE SET CLI_SALDO = 99"));
    try {
        write([&] {
            q.ExecSQL();
            ds.Insert();
            f("CLI_NOME").setAsString(QStringLiteral("Ana")); // unique name taken
            ds.Post();
        });
        FAIL() << "the post should fail";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")))
            << e.message().toStdString();
    }
    EXPECT_EQ(ds.State(), DataSetState::Insert); // the user may correct it
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_TRUE(fresh(QStringLiteral("SELECT CLI_SALDO FROM CLIENTE")).isNull());
    f("CLI_NOME").setAsString(QStringLiteral("Ana 2"));
    write([&] { ds.Post(); });
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
}

TEST_F(Clientes, RetainingCommitKeepsCursorsOpenAndPositioned)
{
    inserirClientes(1, 300);
    tr.CommitRetaining();
    Query list(&db);
    list.setSQL(QStringLiteral("SELECT CLI_CODIGO FROM CLIENTE ORDER BY CLI_CODIGO"));
    list.Open();
    list.MoveBy(9);
    EXPECT_EQ(list.RecordCount(), 10); // fetched on demand
    ds.Open();
    write([&] {
        ds.Edit();
        f("CLI_SALDO").setAsString(QStringLiteral("1"));
        ds.Post();
    });
    write([&] { ds.Delete(); });
    tr.RollbackRetaining();
    EXPECT_TRUE(list.Active());
    EXPECT_EQ(list.Fields(0).AsInteger(), 10);
    int n = 0;
    while (!list.Eof()) {
        ++n;
        list.Next();
    }
    EXPECT_EQ(n, 291);
    EXPECT_EQ(list.RecordCount(), 300);
    list.Prior();
    EXPECT_EQ(list.Fields(0).AsInteger(), 299);

    tr.Commit(); // a hard commit ends the transaction and closes its cursors
    EXPECT_FALSE(list.Active());
    EXPECT_FALSE(ds.Active());
}

// A retaining commit that leaves no dataset waiting for rows ends the
// transaction, so the server can let go of the row versions made since it
// began (a transaction carried on all day holds them for every connection).
// The datasets keep their rows and place; the next statement starts anew.
TEST_F(Clientes, ARetainingCommitEndsTheTransactionWhenNoDatasetWaitsForRows)
{
    inserirClientes(1, 60);
    tr.Commit();
    const QString outrasDaConexao = QStringLiteral(
        "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
        "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION");
    Query um(&db), poucos(&db);
    um.setSQL(QStringLiteral("SELECT CLI_NOME FROM CLIENTE WHERE CLI_CODIGO = 7"));
    um.Open();
    poucos.setSQL(QStringLiteral("SELECT CLI_CODIGO FROM CLIENTE WHERE CLI_CODIGO <= 50 ORDER BY 1"));
    poucos.Open();
    poucos.MoveBy(2);
    ds.Open();
    write([&] {
        ds.Edit();
        f("CLI_SALDO").setAsString(QStringLiteral("5"));
        ds.Post();
    });
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(fresh(outrasDaConexao).toInt(), 0);
    EXPECT_EQ(fresh(QStringLiteral("SELECT CLI_SALDO FROM CLIENTE WHERE CLI_CODIGO = 1")).toDouble(), 5.0);
    EXPECT_TRUE(um.Active());
    EXPECT_EQ(um.Fields(0).AsString(), QStringLiteral("Cliente 7"));
    EXPECT_EQ(poucos.RecNo(), 3);
    EXPECT_EQ(poucos.Fields(0).AsInteger(), 3);
    poucos.Last();
    EXPECT_EQ(poucos.RecordCount(), 50);
    // The next change starts a transaction of its own.
    write([&] {
        ds.Edit();
        f("CLI_SALDO").setAsString(QStringLiteral("6"));
        ds.Post();
    });
    EXPECT_EQ(fresh(QStringLiteral("SELECT CLI_SALDO FROM CLIENTE WHERE CLI_CODIGO = 1")).toDouble(), 6.0);

    // A list with more rows left than are fetched ahead keeps it, and reads
    // on to its end afterwards.
    inserirClientes(61, 300);
    Query lista(&db);
    lista.setSQL(QStringLiteral("SELECT CLI_CODIGO FROM CLIENTE ORDER BY CLI_CODIGO"));
    lista.Open();
    write([&] {
        ds.Edit();
        f("CLI_SALDO").setAsString(QStringLiteral("7"));
        ds.Post();
    });
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_EQ(lista.RecNo(), 1);
    lista.Last();
    EXPECT_EQ(lista.RecordCount(), 300);
    EXPECT_EQ(fresh(QStringLiteral("SELECT CLI_SALDO FROM CLIENTE WHERE CLI_CODIGO = 1")).toDouble(), 7.0);
}

TEST_F(Clientes, DecimalsAreExactToTheLastDigit)
{
    ds.Open();
    struct Case
    {
        const char *saldo;
        const char *limite;
    } cases[] = {
        {"99999999999,9999", "9999999999999999,99"},
        {"-99999999999,9999", "-9999999999999999,99"},
        {"0,0001", "0,01"},
        {"12345678901,2345", "1234567890123456,78"},
    };
    for (const Case &c : cases) {
        write([&] {
            ds.Insert();
            f("CLI_NOME").setAsString(QString::fromLatin1(c.saldo));
            f("CLI_SALDO").setAsString(QString::fromLatin1(c.saldo));
            f("CLI_LIMITE").setAsString(QString::fromLatin1(c.limite));
            ds.Post();
        });
    }
    ds.Close();
    ds.Open();
    for (const Case &c : cases) {
        ASSERT_TRUE(ds.Locate(QStringLiteral("CLI_NOME"), QString::fromLatin1(c.saldo)));
        EXPECT_EQ(f("CLI_SALDO").AsCurrency(), rtl::StrToCurr(QString::fromLatin1(c.saldo)));
        EXPECT_EQ(scaledToString(std::get<ScaledInt>(f("CLI_LIMITE").value()), QLatin1Char(',')),
                  QString::fromLatin1(c.limite));
        EXPECT_EQ(f("CLI_LIMITE").DataType(), FieldType::BCD);
        EXPECT_EQ(f("CLI_LIMITE").Scale(), 2);
    }
    // Money set through Currency goes in exactly as well.
    write([&] {
        ds.Edit();
        f("CLI_SALDO").setAsCurrency(rtl::Currency::fromRaw(123456789012345LL));
        ds.Post();
    });
    EXPECT_EQ(fresh(QStringLiteral("SELECT CAST(CLI_SALDO AS VARCHAR(30)) FROM CLIENTE WHERE CLI_NOME = "
                                   "'12345678901,2345'"))
                  .toString(),
              QStringLiteral("12345678901.2345"));
}

TEST_F(Clientes, AccentedTextAndBigBlobsRoundTrip)
{
    const QString nome = QStringLiteral("João Ção Üñ € “aspas” – ½");
    QByteArray foto(1 << 20, '\0');
    for (int i = 0; i < foto.size(); ++i)
        foto[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    QString obs;
    for (int i = 0; i < 20000; ++i)
        obs += QStringLiteral("Observação %1; ").arg(i);
    ds.Open();
    write([&] {
        ds.Insert();
        f("CLI_NOME").setAsString(nome);
        f("CLI_OBS").setAsString(obs);
        f("CLI_FOTO").setAsBytes(foto);
        f("CLI_NASC").setAsDate(QDate(1858, 11, 17));
        f("CLI_HORA").setAsTime(QTime(23, 59, 58, 123));
        f("CLI_ALTERADO").setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)));
        ds.Post();
    });
    // Stored as one byte per character in WIN1252, read back the same.
    EXPECT_EQ(fresh(QStringLiteral("SELECT OCTET_LENGTH(CLI_NOME) FROM CLIENTE")).toInt(), nome.size());
    ds.Close();
    ds.Open();
    EXPECT_EQ(f("CLI_NOME").AsString(), nome);
    EXPECT_EQ(f("CLI_NOMEMAIUSC").AsString(),
              nome.toUpper().replace(QStringLiteral("½"), QStringLiteral("½")));
    EXPECT_EQ(f("CLI_OBS").DataType(), FieldType::Memo);
    EXPECT_EQ(f("CLI_OBS").AsString(), obs);
    EXPECT_EQ(f("CLI_FOTO").DataType(), FieldType::Blob);
    EXPECT_EQ(f("CLI_FOTO").AsBytes(), foto);
    EXPECT_EQ(f("CLI_NASC").AsDate(), QDate(1858, 11, 17));
    EXPECT_EQ(f("CLI_HORA").AsTime(), QTime(23, 59, 58, 123));
    EXPECT_EQ(f("CLI_ALTERADO").AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)));
    EXPECT_EQ(f("CLI_STATUS").DataType(), FieldType::FixedChar);
}

TEST_F(Clientes, EmptyTextIsStoredAsNull)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    write([&] {
        ds.Edit();
        f("CLI_STATUS").setAsString(QString());
        ds.Post();
    });
    EXPECT_TRUE(f("CLI_STATUS").IsNull());
    EXPECT_TRUE(fresh(QStringLiteral("SELECT CLI_STATUS FROM CLIENTE")).isNull());
}

TEST_F(Clientes, TooLongTextFailsOnTheServer)
{
    ds.Open();
    try {
        insert(QString(61, QLatin1Char('x')));
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("truncation"))) << e.message().toStdString();
    }
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 0);
}

TEST_F(Clientes, RefreshReadsTheServersCopy)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    {
        Transaction other(&db); // another workstation changes the record
        Query q(&db, &other);
        q.setSQL(QStringLiteral("UPDATE CLIENTE SET CLI_STATUS = 'B'"));
        q.ExecSQL();
        other.Commit();
    }
    ds.Refresh();
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(f("CLI_STATUS").AsString(), QStringLiteral("B"));
}

TEST_F(Clientes, QueriesTakeParametersAndReportErrors)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    Query q(&db);
    q.setSQL(
        QStringLiteral("SELECT CLI_NOME FROM CLIENTE WHERE CLI_NOME STARTING WITH :P OR CLI_CODIGO = :C"));
    q.ParamByName(QStringLiteral("p")).setAsString(QStringLiteral("A"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Ana"));
    EXPECT_THROW(q.Edit(), EDatabaseError);
    q.setSQL(QStringLiteral("UPDATE CLIENTE SET CLI_SALDO = 1"));
    EXPECT_FALSE(q.Active());
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    q.setSQL(QStringLiteral("SELECT NADA FROM CLIENTE"));
    try {
        q.Open();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Column unknown"))) << e.message().toStdString();
    }
    EXPECT_FALSE(q.Active());
}

TEST_F(Clientes, FieldsAreFoundByNameInAnyCaseAfterEachReopen)
{
    Query q(&db);
    q.setSQL(QStringLiteral("SELECT 1 AS VALOR, 2 AS \"Valor\", 3 AS TOTAL FROM RDB$DATABASE"));
    q.Open();
    // A name written in the code is the same text at the same address at every ask.
    const QString total = QStringLiteral("TOTAL"), outro = QStringLiteral("OUTRO");
    EXPECT_EQ(q.FieldByName(total).AsInteger(), 3);
    EXPECT_EQ(q.FindField(outro), nullptr);
    // Equal names in another case: the first column answers, however it is asked for.
    for (const char *nome : {"VALOR", "valor", "Valor"})
        EXPECT_EQ(q.FieldByName(QLatin1String(nome)).AsInteger(), 1) << nome;
    EXPECT_EQ(q.FieldByName(QStringLiteral("total")).AsInteger(), 3);
    EXPECT_EQ(q.FindField(QStringLiteral("outro")), nullptr);
    q.Close();
    q.setSQL(QStringLiteral("SELECT 4 AS TOTAL, 5 AS OUTRO FROM RDB$DATABASE"));
    q.Open();
    EXPECT_EQ(q.FindField(QStringLiteral("VALOR")), nullptr);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Total")).AsInteger(), 4);
    // Spellings asked before the reopen are looked up again.
    EXPECT_EQ(q.FieldByName(QStringLiteral("total")).AsInteger(), 4);
    EXPECT_EQ(q.FieldByName(total).AsInteger(), 4);
    EXPECT_EQ(q.FieldByName(outro).AsInteger(), 5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("outro")).AsInteger(), 5);
    EXPECT_THROW(q.FieldByName(QStringLiteral("NADA")), EDatabaseError);
}

TEST_F(Clientes, BlocksKeepTheirOwnVariablesWithoutParamCheck)
{
    Query q(&db);
    q.setParamCheck(false);
    q.setSQL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (:I <= 3) DO BEGIN"
        " INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (:I, 'N' || :I); I = :I + 1; END END"));
    EXPECT_EQ(q.Params().Count(), 0);
    q.ExecSQL();
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 0); // not committed yet
    tr.CommitRetaining();
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 3);
}

TEST_F(Clientes, ClosingTheConnectionClosesItsDatasets)
{
    ds.Open();
    Query q(&db);
    q.setSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    q.Open();
    EXPECT_EQ(db.DataSetCount(), 2);
    db.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(tr.InTransaction());
    db.Open();
    ds.Open(); // statements are prepared again on the new attachment
    EXPECT_TRUE(ds.IsEmpty());
}

// A unit opened inside another joins it: its commit and its rollback are the
// outer unit's to decide.
TEST_F(Clientes, NestedUnitsLeaveTheDecisionToTheOutermost)
{
    ds.Open();
    {
        UnitOfWork outer(tr);
        insert(QStringLiteral("Ana")); // its own unit, committed inside the outer one
        EXPECT_TRUE(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt() == 0);
        {
            UnitOfWork inner(tr);
            EXPECT_TRUE(inner.Nested());
            ds.Insert();
            f("CLI_NOME").setAsString(QStringLiteral("Bia"));
            ds.Post();
            // Dropped without a commit: nothing is rolled back yet.
        }
        EXPECT_TRUE(tr.InTransaction());
        EXPECT_EQ(tr.UnitDepth(), 1);
        outer.CommitRetaining();
    }
    EXPECT_EQ(tr.UnitDepth(), 0);
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
    {
        UnitOfWork outer(tr);
        insert(QStringLiteral("Caio"));
        insert(QStringLiteral("Duda"));
    } // the outer unit fails: both go
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
    EXPECT_EQ(ds.RecordCount(), 4); // the dataset's buffer still shows them; the database does not
    insert(QStringLiteral("Eva")); // alone again: committed at once
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 3);
}

// A key a trigger draws comes back through RETURNING, so the refresh finds the row.
TEST_F(Clientes, AnInsertReturningTheKeyFillsTheRecord)
{
    run({QStringLiteral("CREATE TRIGGER CLIENTE_KEY FOR CLIENTE BEFORE INSERT POSITION 0 AS BEGIN"
                        " IF (NEW.CLI_CODIGO IS NULL) THEN NEW.CLI_CODIGO = GEN_ID(GEN_CLIENTE, 10); END")});
    ds.setGenerator(QString(), QString());
    ds.setInsertSQL(QStringLiteral("INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (:CLI_CODIGO, :CLI_NOME) "
                                   "RETURNING CLI_CODIGO"));
    ds.setRefreshSQL(QStringLiteral("SELECT C.* FROM CLIENTE C WHERE CLI_CODIGO = :CLI_CODIGO"));
    ds.Open();
    insert(QStringLiteral("Ana"));
    EXPECT_EQ(f("CLI_CODIGO").AsInteger(), 10);
    EXPECT_EQ(f("CLI_STATUS").AsString(), QStringLiteral("A")); // read back by the refresh
}

TEST_F(Clientes, WorkAfterCommitWaitsForTheOutermostUnitAndIsDroppedOnRollback)
{
    ds.Open();
    QStringList feito;
    tr.RunAfterCommit([&] { feito << QStringLiteral("sem unidade"); });
    EXPECT_EQ(feito, QStringList{QStringLiteral("sem unidade")});
    {
        UnitOfWork outer(tr);
        insert(QStringLiteral("Ana"));
        {
            UnitOfWork inner(tr);
            tr.RunAfterCommit([&] {
                // Runs after the commit, outside the unit: what it writes commits by itself.
                feito << fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toString();
                EXPECT_EQ(tr.UnitDepth(), 0);
                insert(QStringLiteral("Bia"));
            });
            inner.CommitRetaining();
        }
        EXPECT_EQ(feito.size(), 1) << "not before the outer unit commits";
        outer.CommitRetaining();
    }
    EXPECT_EQ(feito.size(), 2);
    EXPECT_EQ(feito[1], QStringLiteral("1"));
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
    {
        UnitOfWork outer(tr);
        tr.RunAfterCommit([&] { feito << QStringLiteral("desfeito"); });
    } // rolled back
    {
        UnitOfWork outer(tr);
        outer.CommitRetaining();
    }
    EXPECT_EQ(feito.size(), 2) << "the work of a rolled-back unit never runs";
}

TEST_F(Clientes, APostUndoneByItsAfterPostRuleKeepsTheEdit)
{
    ds.Open();
    insert(QStringLiteral("Ana"));
    ds.KeepEditOnAfterPostError = true;
    ds.AfterPost = [](DataSet &) { throw EDatabaseError(QStringLiteral("regra")); };

    ds.Edit();
    f("CLI_NOME").setAsString(QStringLiteral("Ana Maria"));
    EXPECT_THROW(write([&] { ds.Post(); }), EDatabaseError);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(f("CLI_NOME").AsString(), QStringLiteral("Ana Maria"));
    EXPECT_EQ(fresh(QStringLiteral("SELECT CLI_NOME FROM CLIENTE")), QStringLiteral("Ana"));
    ds.Cancel();
    EXPECT_EQ(f("CLI_NOME").AsString(), QStringLiteral("Ana")) << "the row shows the database again";

    ds.Append();
    f("CLI_NOME").setAsString(QStringLiteral("Bia"));
    EXPECT_THROW(write([&] { ds.Post(); }), EDatabaseError);
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_EQ(f("CLI_NOME").AsString(), QStringLiteral("Bia"));
    EXPECT_EQ(ds.RecordCount(), 1) << "the inserted row is taken out again";
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 1);

    ds.AfterPost = nullptr;
    write([&] { ds.Post(); });
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE CLI_NOME = 'Bia'")).toInt(), 1);
}

// A text equal to the one of the row before is shared, not read again: NULLs,
// shorter and longer texts and accents between equal ones must still read as
// stored, in CHAR and VARCHAR columns alike.
TEST_F(Clientes, RepeatedTextsFromRowToRowReadAsStored)
{
    struct Linha
    {
        const char *uf;   // nullptr: NULL
        const char *nome; // nullptr: NULL
    };
    const Linha linhas[] = {{"SP", "Ana"}, {"SP", "Ana"},    {nullptr, "Ana"}, {"SP", nullptr}, {"SP", "Ana"},
                            {"RJ", "Anã"}, {"RJ", "Ana Ma"}, {"RJ", "Ana"},    {"R", "Ana"},    {"R", "Ana"}};
    QStringList sql{QStringLiteral("CREATE TABLE REPETIDOS (ID INTEGER NOT NULL, UF CHAR(2), NOME VARCHAR(20))")};
    auto literal = [](const char *t) {
        return t ? QLatin1Char('\'') + QString::fromUtf8(t) + QLatin1Char('\'') : QStringLiteral("NULL");
    };
    run(sql);
    sql.clear();
    for (int i = 0; i < int(std::size(linhas)); ++i)
        sql << QStringLiteral("INSERT INTO REPETIDOS VALUES (%1, %2, %3)")
                   .arg(i)
                   .arg(literal(linhas[i].uf), literal(linhas[i].nome));
    run(sql);

    Query q(&db);
    q.setSQL(QStringLiteral("SELECT UF, NOME FROM REPETIDOS ORDER BY ID"));
    q.Open();
    for (const Linha &l : linhas) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.Fields(0).IsNull(), l.uf == nullptr) << q.RecNo();
        if (l.uf) {
            EXPECT_EQ(q.Fields(0).AsString().trimmed(), QString::fromUtf8(l.uf)) << q.RecNo();
        }
        EXPECT_EQ(q.Fields(1).IsNull(), l.nome == nullptr) << q.RecNo();
        EXPECT_EQ(q.Fields(1).AsString(), QString::fromUtf8(l.nome ? l.nome : "")) << q.RecNo();
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
}

TEST_F(Clientes, StatementsRunCountsOpensAndExecutionsNotFetches)
{
    ds.Open();
    for (int i = 1; i <= 5; ++i)
        insert(QStringLiteral("Cliente %1").arg(i));
    Query q(&db);
    q.setSQL(QStringLiteral("SELECT CLI_NOME FROM CLIENTE WHERE CLI_CODIGO >= :C ORDER BY CLI_CODIGO"));
    q.ParamByName(QStringLiteral("C")).setAsInteger(1);

    const quint64 antes = StatementsRun();
    q.Open();
    q.Last(); // every row fetched: still one statement
    EXPECT_EQ(q.RecordCount(), 5);
    EXPECT_EQ(StatementsRun() - antes, 1u);

    q.Close();
    q.Open(); // the same prepared text run again counts again
    EXPECT_EQ(StatementsRun() - antes, 2u);

    Query u(&db);
    u.setSQL(QStringLiteral("UPDATE CLIENTE SET CLI_SALDO = 1 WHERE CLI_CODIGO = :C"));
    u.ParamByName(QStringLiteral("C")).setAsInteger(2);
    u.ExecSQL();
    EXPECT_EQ(StatementsRun() - antes, 3u);

    // A failed statement went to the server too.
    Query e(&db);
    e.setSQL(QStringLiteral("UPDATE CLIENTE SET CLI_NOME = NULL"));
    EXPECT_THROW(e.ExecSQL(), EDatabaseError);
    EXPECT_EQ(StatementsRun() - antes, 4u);
}

// ---- statements kept prepared for the connection ------------------------------

namespace {

struct Preparadas : DbFixture
{
    void SetUp() override
    {
        DbFixture::SetUp();
        run({QStringLiteral("CREATE TABLE ITEM (ITE_CODIGO INTEGER NOT NULL PRIMARY KEY, ITE_NOME VARCHAR(20))")});
        run({QStringLiteral("INSERT INTO ITEM VALUES (1, 'UM')"), QStringLiteral("INSERT INTO ITEM VALUES (2, 'DOIS')"),
             QStringLiteral("INSERT INTO ITEM VALUES (3, 'TRES')")});
    }

    // Statements committed; a procedure's body keeps its own ":NAME"s.
    void run(const QStringList &statements, bool paramCheck = true)
    {
        Query q(&db);
        q.setParamCheck(paramCheck);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
        }
        tr.Commit();
    }

    // The rows of a select, each column as text, through a query of its own
    // that keeps its statement.
    QList<QStringList> linhas(const QString &sql)
    {
        Query q(&db);
        q.setKeepPrepared(true);
        q.setSQL(sql);
        q.Open();
        QList<QStringList> out;
        for (; !q.Eof(); q.Next()) {
            QStringList l;
            for (int i = 0; i < q.FieldCount(); ++i)
                l << q.Fields(i).AsString();
            out << l;
        }
        return out;
    }
};

} // namespace

TEST_F(Preparadas, QueriesOfTheSameTextShareOneStatementUnlessACursorIsOpenOnIt)
{
    const QString sql = QStringLiteral("SELECT ITE_NOME FROM ITEM WHERE ITE_CODIGO >= :DE ORDER BY ITE_CODIGO");
    const int antes = db.PooledStatementCount();
    for (int de : {1, 2, 3}) {
        Query q(&db);
        q.setKeepPrepared(true);
        q.setSQL(sql);
        q.ParamByName(QStringLiteral("DE")).setAsInteger(de);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), QStringList({"UM", "DOIS", "TRES"})[de - 1]);
    }
    EXPECT_EQ(db.PooledStatementCount(), antes + 1) << "each query prepared the text again";
    // A query that does not keep its statements leaves none behind.
    {
        Query q(&db);
        q.setSQL(QStringLiteral("SELECT COUNT(*) FROM ITEM"));
        q.Open();
    }
    EXPECT_EQ(db.PooledStatementCount(), antes + 1);

    // Two cursors of the same text open at once, each with its own rows.
    Query a(&db), b(&db);
    a.setKeepPrepared(true);
    b.setKeepPrepared(true);
    a.setSQL(sql);
    b.setSQL(sql);
    a.ParamByName(QStringLiteral("DE")).setAsInteger(1);
    b.ParamByName(QStringLiteral("DE")).setAsInteger(3);
    a.Open();
    b.Open();
    QStringList lidos;
    for (; !a.Eof(); a.Next())
        lidos << a.Fields(0).AsString() + QLatin1Char('/') + b.Fields(0).AsString();
    EXPECT_EQ(lidos, QStringList({"UM/TRES", "DOIS/TRES", "TRES/TRES"}));
    a.Close();
    b.Close();
    // Written rows through a kept statement land, in a new transaction too.
    Query w(&db);
    w.setKeepPrepared(true);
    for (int codigo : {4, 5}) {
        UnitOfWork work(tr);
        w.setSQL(QStringLiteral("INSERT INTO ITEM VALUES (:C, 'NOVO')"));
        w.ParamByName(QStringLiteral("C")).setAsInteger(codigo);
        w.ExecSQL();
        work.Commit();
    }
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM ITEM WHERE ITE_NOME = 'NOVO'")).toInt(), 2);
}

TEST_F(Preparadas, AChangeOfStructureOrANewConnectionPreparesThemAgain)
{
    ASSERT_EQ(linhas(QStringLiteral("SELECT * FROM ITEM WHERE ITE_CODIGO = 1")),
              QList<QStringList>({{"1", "UM"}}));
    run({QStringLiteral("CREATE PROCEDURE NOME_DE (C INTEGER) RETURNS (N VARCHAR(20)) AS BEGIN "
                        "SELECT ITE_NOME FROM ITEM WHERE ITE_CODIGO = :C INTO :N; SUSPEND; END")},
        false);
    ASSERT_EQ(linhas(QStringLiteral("SELECT N FROM NOME_DE(2)")), QList<QStringList>({{"DOIS"}}));
    EXPECT_GT(db.PooledStatementCount(), 0);

    // The kept select of every column sees the new one; the procedure a kept
    // statement uses can be dropped and made anew.
    run({QStringLiteral("ALTER TABLE ITEM ADD ITE_PRECO INTEGER DEFAULT 7"),
         QStringLiteral("DROP PROCEDURE NOME_DE")});
    run({QStringLiteral("CREATE PROCEDURE NOME_DE (C INTEGER) RETURNS (N VARCHAR(20)) AS BEGIN "
                        "N = 'NOVO ' || :C; SUSPEND; END")},
        false);
    EXPECT_EQ(linhas(QStringLiteral("SELECT * FROM ITEM WHERE ITE_CODIGO = 1")),
              QList<QStringList>({{"1", "UM", ""}}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT N FROM NOME_DE(2)")), QList<QStringList>({{"NOVO 2"}}));

    // Closing lets every statement go; they are prepared on the new connection.
    db.Close();
    EXPECT_EQ(db.PooledStatementCount(), 0);
    db.Open();
    EXPECT_EQ(linhas(QStringLiteral("SELECT * FROM ITEM WHERE ITE_CODIGO = 2")),
              QList<QStringList>({{"2", "DOIS", ""}}));
}

namespace {

// The structure's version as the store's database keeps it: a table of one
// row moved by a trigger on every change of structure; and a second
// connection that changes the structure, as another workstation or a tool.
struct VersaoDaEstrutura : Preparadas
{
    static constexpr const char *kVersao = "SELECT VERSAO FROM ESTRUTURA WHERE CODIGO = 1";

    void SetUp() override
    {
        Preparadas::SetUp();
        run({QStringLiteral("CREATE TABLE ESTRUTURA (CODIGO INTEGER NOT NULL PRIMARY KEY, VERSAO INTEGER)")});
        run({QStringLiteral("CREATE TRIGGER ESTRUTURA_VERSAO ACTIVE AFTER ANY DDL STATEMENT AS BEGIN "
                            "UPDATE OR INSERT INTO ESTRUTURA (CODIGO, VERSAO) VALUES (1, COALESCE((SELECT "
                            "VERSAO FROM ESTRUTURA WHERE CODIGO = 1), 0) + 1) MATCHING (CODIGO); END")},
            false);
        outro.setDatabaseName(db.DatabaseName());
        outro.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        outro.Open();
        outraTr.setDefaultDatabase(&outro);
        outraTr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                         << QStringLiteral("wait");
        outro.setDefaultTransaction(&outraTr);
    }

    // A change of structure through the other connection, committed.
    void mudar(const QString &sql)
    {
        Query q(&outro, &outraTr);
        q.setParamCheck(false);
        q.setSQL(sql);
        q.ExecSQL();
        outraTr.Commit();
    }

    // One unit of work of this connection, as a sale's: an item inserted
    // and its name read back, both through kept statements.
    QString gravar(int codigo)
    {
        UnitOfWork work(tr);
        Query w(&db, &tr);
        w.setKeepPrepared(true);
        w.setSQL(QStringLiteral("INSERT INTO ITEM VALUES (:C, 'NOVO')"));
        w.ParamByName(QStringLiteral("C")).setAsInteger(codigo);
        w.ExecSQL();
        Query r(&db, &tr);
        r.setKeepPrepared(true);
        r.setSQL(QStringLiteral("SELECT ITE_NOME FROM ITEM WHERE ITE_CODIGO = :C"));
        r.ParamByName(QStringLiteral("C")).setAsInteger(codigo);
        r.Open();
        const QString nome = r.Fields(0).AsString();
        r.Close();
        work.CommitRetaining();
        return nome;
    }

    Database outro;
    Transaction outraTr;
};

} // namespace

TEST_F(VersaoDaEstrutura, KeptStatementsFollowTriggersChangedThroughAnotherConnection)
{
    db.setStructureVersionSQL(QString::fromLatin1(kVersao));
    ASSERT_EQ(gravar(10), QStringLiteral("NOVO"));
    const int lidas = db.StructureVersionReads();
    ASSERT_EQ(gravar(11), QStringLiteral("NOVO"));
    EXPECT_EQ(db.StructureVersionReads(), lidas + 1) << "the version is read once per unit of work";
    EXPECT_GE(db.PooledStatementCount(), 2);

    // Made while this connection's transaction stays open between units, as
    // the program's does; then changed, then dropped.
    mudar(QStringLiteral(
        "CREATE TRIGGER ITEM_NOME FOR ITEM BEFORE INSERT AS BEGIN NEW.ITE_NOME = 'GATILHO'; END"));
    EXPECT_EQ(gravar(12), QStringLiteral("GATILHO"));
    mudar(QStringLiteral("ALTER TRIGGER ITEM_NOME AS BEGIN NEW.ITE_NOME = 'OUTRO'; END"));
    EXPECT_EQ(gravar(13), QStringLiteral("OUTRO"));
    mudar(QStringLiteral("DROP TRIGGER ITEM_NOME"));
    EXPECT_EQ(gravar(14), QStringLiteral("NOVO"));
    EXPECT_GE(db.PooledStatementCount(), 2) << "statements are kept again under the new version";

    // A procedure a kept select runs, changed elsewhere.
    mudar(QStringLiteral("CREATE PROCEDURE NOME_DE (C INTEGER) RETURNS (N VARCHAR(20)) AS BEGIN "
                         "SELECT ITE_NOME FROM ITEM WHERE ITE_CODIGO = :C INTO :N; SUSPEND; END"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT N FROM NOME_DE(1)")), QList<QStringList>({{"UM"}}));
    tr.CommitRetaining();
    mudar(QStringLiteral("ALTER PROCEDURE NOME_DE (C INTEGER) RETURNS (N VARCHAR(20)) AS BEGIN "
                         "N = 'MUDOU ' || :C; SUSPEND; END"));
    tr.CommitRetaining();
    EXPECT_EQ(linhas(QStringLiteral("SELECT N FROM NOME_DE(1)")), QList<QStringList>({{"MUDOU 1"}}));
}

TEST_F(VersaoDaEstrutura, WithoutAReadableVersionNothingIsKept)
{
    db.setStructureVersionSQL(QStringLiteral("SELECT VERSAO FROM NAO_EXISTE"));
    EXPECT_EQ(gravar(10), QStringLiteral("NOVO"));
    EXPECT_EQ(db.PooledStatementCount(), 0);
    mudar(QStringLiteral(
        "CREATE TRIGGER ITEM_NOME FOR ITEM BEFORE INSERT AS BEGIN NEW.ITE_NOME = 'GATILHO'; END"));
    EXPECT_EQ(gravar(11), QStringLiteral("GATILHO"));
    // Opened again, the connection tries the version again.
    db.Close();
    db.setStructureVersionSQL(QString::fromLatin1(kVersao));
    db.Open();
    EXPECT_EQ(gravar(12), QStringLiteral("GATILHO"));
    EXPECT_GE(db.PooledStatementCount(), 2);
}

namespace {
class CancelOperation : public DbFixture
{
};
} // namespace

TEST_F(CancelOperation, StopsTheStatementAnotherThreadRunsAndKeepsTheConnection)
{
    vxdb::Database other;
    other.setDatabaseName(db.DatabaseName());
    other.Params() = db.Params();
    other.Open();
    vxdb::Transaction tr2(&other);
    vxdb::Query q(&other, &tr2);
    // Millions of rows to count: seconds of work, unless stopped.
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"));
    std::atomic<bool> started{false};
    QString error;
    QElapsedTimer clock;
    clock.start();
    std::thread t([&] {
        tr2.StartTransaction();
        started = true;
        try {
            q.Open();
        } catch (const vxdb::EDatabaseError &e) {
            error = QString::fromUtf8(e.what());
        }
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.CancelOperation();
    t.join();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LT(clock.elapsed(), 3000);
    // the connection answers again
    tr2.Rollback();
    tr2.StartTransaction();
    q.setSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    q.Close();
    tr2.Commit();
    other.Close();
    // nothing running: nothing to stop
    db.CancelOperation();
}
