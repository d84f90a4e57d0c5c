// Scripts on the manager's transaction, trigger activation, metadata reads,
// generators and the statistics series.
#include "manager_fixture.h"

#include <cmath>
#include <optional>
#include <tuple>

using namespace vxdb;

namespace {

// Checks a manager's scripts, trigger switching, metadata reads, generators and statistics fills
// against a live database. The set-up creates one main table, one history table and one generator,
// and the tests then drive the manager m, which works on the transaction tr. Results are mostly
// read back through fresh(), which does not see what tr has left uncommitted, so a matching row
// also shows that a commit took place. The statistics tests add a table of their own, run a select
// through a Fill method into a memory dataset and compare its rows within a tolerance.
class ScriptManagerTest : public ManagerDbTest
{
  protected:
    void SetUp() override
    {
        ManagerDbTest::SetUp();
        // The declared sizes matter beyond the set-up: Metadata expects 60 for NOME and 120 for
        // OBS, so a change here must be made there too.
        run({QStringLiteral("CREATE TABLE CAIXA (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2), "
                            "NOME VARCHAR(60), OBS BLOB SUB_TYPE TEXT SEGMENT SIZE 120)"),
             QStringLiteral("CREATE GENERATOR GEN_CAIXA_ID"),
             QStringLiteral("CREATE TABLE HIST (ID INTEGER, N INTEGER CHECK (N > 0))")});
    }
    // The count leaves out rows still pending in tr: BareLeavesTheTransactionToTheCaller gets 0
    // after its insert and 1 only once tr is committed.
    int count(const QString &table) { return fresh(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

TEST_F(ScriptManagerTest, TwoStatementsCommitOnce)
{
    // The caret ends a statement, and the last statement needs none. The false argument makes the
    // script commit by itself when it succeeds.
    m.ExecuteScript(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (1)^\nINSERT INTO CAIXA (ID) VALUES (2)"),
                    false);
    EXPECT_EQ(count(QStringLiteral("CAIXA")), 2);
    // Committed; with no dataset left waiting for rows the transaction ends.
    EXPECT_FALSE(tr.Active());
}

TEST_F(ScriptManagerTest, ErrorRollsBackSinceTheLastCommitAndRaises)
{
    // This script commits row 1, which sets the point that the later rollback goes back to.
    m.ExecuteScript(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (1)"), false);
    // Earlier work of the transaction, not yet committed, goes too.
    Query q(&db, &tr);
    q.setSQL(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (5)"));
    q.ExecSQL();
    try {
        // The second statement fails, so row 2 has already been inserted by then and row 4 is
        // never reached.
        m.ExecuteScript(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (2)^\nINSERT INTO NADA VALUES (3)^\n"
                                       "INSERT INTO CAIXA (ID) VALUES (4)"),
                        false);
        FAIL();
    } catch (const EScriptError &e) {
        // Lines are counted from 1 within the script text, and the insert into NADA stands on the
        // second.
        EXPECT_EQ(e.line(), 2);
        EXPECT_TRUE(e.message().contains(QLatin1String("Table unknown"))) << e.message().toStdString();
    }
    // After the error the transaction is still active, so the commit below is valid. It has
    // nothing left to write.
    EXPECT_TRUE(tr.Active());
    tr.Commit();
    // Only the row committed by the first script survives. Row 5, pending from the separate query,
    // and row 2, from the failed script, were both undone.
    EXPECT_EQ(fresh(QStringLiteral("SELECT LIST(ID) FROM CAIXA")).toString(), QStringLiteral("1"));
}

TEST_F(ScriptManagerTest, FailingScriptWithProceduresLeavesNothingBehind)
{
    // The script sets several traps for the splitter: a caret inside a comment, semicolons inside
    // a procedure body, both characters inside a quoted value, and a change of terminator halfway
    // from the caret to the semicolon.
    const QString script = QStringLiteral("CREATE PROCEDURE SOMA (A INTEGER) RETURNS (R INTEGER) AS\n"
                                          "BEGIN R = A + 1; /* ^ inside a comment */ SUSPEND; END^\n"
                                          "INSERT INTO CAIXA (ID, NOME) VALUES (1, 'a^b;c')^\n"
                                          "SET TERM ; ^\n"
                                          "INSERT INTO CAIXA (ID, NOME) VALUES (2, 'x');\n"
                                          "INSERT INTO CAIXA (ID, NOME) VALUES (1, 'repetido');\n"
                                          "INSERT INTO CAIXA (ID, NOME) VALUES (3, 'y');\n");
    try {
        m.ExecuteScript(script, false);
        FAIL();
    } catch (const EScriptError &e) {
        EXPECT_EQ(e.line(), 6);
        EXPECT_TRUE(e.serverMessage().contains(QLatin1String("violation of PRIMARY or UNIQUE KEY")));
    }
    EXPECT_EQ(count(QStringLiteral("CAIXA")), 0);
    // Creating the procedure belongs to the same transaction as the inserts, so the rollback
    // removes it from the system table as well.
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SOMA'")).toInt(),
              0);
    // The same script without the repeated key goes through whole.
    m.ExecuteScript(QString(script).remove(QStringLiteral("INSERT INTO CAIXA (ID, NOME) VALUES (1, 'repetido');\n")),
                    false);
    // The first name comes back as a^b;c, which shows that neither terminator cut the quoted
    // value.
    EXPECT_EQ(fresh(QStringLiteral("SELECT LIST(NOME, '|') FROM (SELECT NOME FROM CAIXA ORDER BY ID)")).toString(),
              QStringLiteral("a^b;c|x|y"));
}

TEST_F(ScriptManagerTest, BareLeavesTheTransactionToTheCaller)
{
    // With true the script neither commits nor rolls back, so the row stays pending in tr and the
    // count below is still 0.
    m.ExecuteScript(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (1)"), true);
    EXPECT_EQ(count(QStringLiteral("CAIXA")), 0);
    // The repeated key raises an error, but only the failing insert is lost. The caller still
    // decides what happens to the earlier one.
    EXPECT_THROW(m.ExecuteScript(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (1)"), true), EDatabaseError);
    tr.Commit(); // the first insert was not undone
    EXPECT_EQ(count(QStringLiteral("CAIXA")), 1);
}

TEST_F(ScriptManagerTest, ExecuteScriptMsgShowsTheError)
{
    // The error is not raised to the caller but ends up in a dialog, recorded by the fixture as a
    // pair of title and text.
    m.ExecuteScriptMsg(QStringLiteral("INSERT INTO NADA VALUES (1)"), QStringLiteral("Migração 12"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro ao executar comando SQL"));
    EXPECT_TRUE(dialogs[0].second.contains(QLatin1String("Table unknown")));
    // The extra text given by the caller comes on its own line after the server's message,
    // followed by the statement that failed.
    EXPECT_TRUE(
        dialogs[0].second.endsWith(QStringLiteral("\nMigração 12\nSQL: INSERT INTO NADA VALUES (1)")));
    m.ExecuteScriptMsg(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (1)"), QString());
    // The size is still 1 because a script that succeeds shows nothing. The row count below shows
    // that it was committed as well.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(count(QStringLiteral("CAIXA")), 1);
}

TEST_F(ScriptManagerTest, TriggersSwitchedOffAndOn)
{
    m.ExecuteScript(
        QStringLiteral("CREATE TRIGGER CAIXA_AI FOR CAIXA ACTIVE AFTER INSERT OR UPDATE POSITION 5 AS\n"
                       "BEGIN INSERT INTO HIST VALUES (NEW.ID, 1); END^\n"
                       "CREATE TRIGGER CAIXA_BD FOR CAIXA ACTIVE BEFORE DELETE POSITION 0 AS\n"
                       "BEGIN INSERT INTO HIST VALUES (OLD.ID, 2); END"),
        false);
    // Writes each user trigger as name=inactive/type/position. The system flag leaves out the
    // server's own triggers, and the inner ordering by name keeps the list comparable.
    auto inactive = [this] {
        return fresh(QStringLiteral(
                         "SELECT LIST(TRIM(RDB$TRIGGER_NAME) || '=' || RDB$TRIGGER_INACTIVE || '/' || "
                         "RDB$TRIGGER_TYPE || '/' || RDB$TRIGGER_SEQUENCE) FROM "
                         "(SELECT * FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1)"))
            .toString();
    };
    EXPECT_EQ(inactive(), QStringLiteral("CAIXA_AI=0/18/5,CAIXA_BD=0/5/0"));
    m.SetTriggersActive(false);
    // Only the inactive flag may change. Type and position must come through untouched, or the
    // triggers would fire at another moment or in another order once switched on again.
    EXPECT_EQ(inactive(), QStringLiteral("CAIXA_AI=1/18/5,CAIXA_BD=1/5/0"));
    m.ExecuteScript(QStringLiteral("INSERT INTO CAIXA (ID) VALUES (1)"), false);
    // CAIXA_AI would have written a history row for this insert. The empty table shows that the
    // flag really takes effect.
    EXPECT_EQ(count(QStringLiteral("HIST")), 0);
    m.SetTriggersActive(true);
    EXPECT_EQ(inactive(), QStringLiteral("CAIXA_AI=0/18/5,CAIXA_BD=0/5/0"));
    m.ExecuteScript(QStringLiteral("DELETE FROM CAIXA"), false);
    // The delete fires CAIXA_BD, which writes the old key 1 with the mark 2. No 1:1 entry appears,
    // since the insert made while the triggers were off is not made up for later.
    EXPECT_EQ(fresh(QStringLiteral("SELECT LIST(ID || ':' || N) FROM HIST")).toString(),
              QStringLiteral("1:2"));
}

TEST_F(ScriptManagerTest, Metadata)
{
    EXPECT_TRUE(m.TableExists(QStringLiteral("CAIXA")));
    // Names are compared exactly as stored, and the server stores unquoted names in upper case, so
    // a lower-case name is not found.
    EXPECT_FALSE(m.TableExists(QStringLiteral("caixa")));
    // The quotes count as part of the name looked for. Were they read as SQL, the condition would
    // hold for every table and the answer would be true.
    EXPECT_FALSE(m.TableExists(QStringLiteral("X' OR '1'='1")));
    EXPECT_TRUE(m.FieldExists(QStringLiteral("CAIXA"), QStringLiteral("NOME")));
    EXPECT_FALSE(m.FieldExists(QStringLiteral("CAIXA"), QStringLiteral("nome")));
    EXPECT_FALSE(m.FieldExists(QStringLiteral("HIST"), QStringLiteral("NOME")));
    EXPECT_EQ(m.GetFieldSize(QStringLiteral("CAIXA"), QStringLiteral("NOME"), false), 60);
    // For a field that is not text the size is its storage in bytes: NUMERIC(15,2) takes 8.
    EXPECT_EQ(m.GetFieldSize(QStringLiteral("CAIXA"), QStringLiteral("VALOR"), false), 8);
    // True asks for the segment size of the blob, 120 in the table's declaration.
    EXPECT_EQ(m.GetFieldSize(QStringLiteral("CAIXA"), QStringLiteral("OBS"), true), 120);
    // An unknown field gives 0 and no error, so a caller can't tell from an exception that the
    // name was wrong.
    EXPECT_EQ(m.GetFieldSize(QStringLiteral("CAIXA"), QStringLiteral("NADA"), false), 0);
    EXPECT_EQ(m.GetCharset(), QStringLiteral("WIN1252"));
    // A manager with no database set answers with an empty text.
    TVXDBManager none;
    EXPECT_EQ(none.GetCharset(), QString());
}

TEST_F(ScriptManagerTest, GenID)
{
    // The generator starts at 0, and GenID returns the value after adding the step: 1, then 2. A
    // step of 0 reads the current value without moving it, and a step of 10 leads from 2 to 12.
    EXPECT_EQ(m.GenID(QStringLiteral("GEN_CAIXA_ID"), 1), 1);
    EXPECT_EQ(m.GenID(QStringLiteral("GEN_CAIXA_ID"), 1), 2);
    EXPECT_EQ(m.GenID(QStringLiteral("GEN_CAIXA_ID"), 0), 2);
    EXPECT_EQ(m.GenID(QStringLiteral("GEN_CAIXA_ID"), 10), 12);
    // The name can't be used to carry further SQL into the statement: this text raises an error.
    EXPECT_THROW(m.GenID(QStringLiteral("GEN_CAIXA_ID,1) FROM RDB$DATABASE --"), 1), EDatabaseError);
    // Past 32 bits: an error, not a wrong key.
    EXPECT_THROW(m.GenID(QStringLiteral("GEN_CAIXA_ID"), 2147483647), rtl::EConvertError);
}

class SeriesTest : public ScriptManagerTest
{
  protected:
    void SetUp() override
    {
        ScriptManagerTest::SetUp();
        run({QStringLiteral("CREATE TABLE S (K INTEGER, ITEM VARCHAR(10), V DOUBLE PRECISION)")});
    }
    // Inserts the given rows and commits them. A null item pointer or an empty optional is stored
    // as NULL, which the tests need to tell a missing value from zero.
    void rows(const std::vector<std::tuple<int, const char *, std::optional<double>>> &r)
    {
        Query q(&db, &tr);
        for (const auto &[k, item, v] : r) {
            q.setSQL(QStringLiteral("INSERT INTO S VALUES (:K, :I, :V)"));
            q.ParamByName(QStringLiteral("K")).setAsInteger(k);
            if (item)
                q.ParamByName(QStringLiteral("I")).setAsString(QString::fromUtf8(item));
            else
                q.ParamByName(QStringLiteral("I")).Clear();
            if (v)
                q.ParamByName(QStringLiteral("V")).setAsFloat(*v);
            else
                q.ParamByName(QStringLiteral("V")).Clear();
            q.ExecSQL();
        }
        // Commits while keeping the transaction open, so the test can go on using tr.
        tr.CommitRetaining();
    }
    // Collects the listed fields of every row as numbers. It leaves the dataset at its end, so a
    // caller that wants a certain row must move there again.
    static std::vector<std::vector<double>> read(MemDataSet &ds, const QStringList &fields)
    {
        std::vector<std::vector<double>> out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            out.emplace_back();
            for (const QString &f : fields)
                out.back().push_back(ds.FieldByName(f).AsFloat());
        }
        return out;
    }
    static void near(const std::vector<std::vector<double>> &got,
                     const std::vector<std::vector<double>> &want)
    {
        // A different row count stops the comparison here, before the loops index past the shorter
        // list.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            for (size_t j = 0; j < want[i].size(); ++j)
                EXPECT_NEAR(got[i][j], want[i][j], 1e-9) << i << "," << j;
    }
};

TEST_F(SeriesTest, CurvaABC)
{
    rows({{1, "A", 50}, {2, "B", 30}, {3, "C", 20}});
    MemDataSet ds;
    ds.AddFieldDef(QStringLiteral("ITEM"), FieldType::String, 10);
    for (const char *f : {"VALOR", "PERC", "ACUM", "PERCACUM", "POS"})
        ds.AddFieldDef(QString::fromUtf8(f), FieldType::Float);
    ds.CreateDataSet();
    m.FillCurvaABC(QStringLiteral("SELECT ITEM, V FROM S ORDER BY V DESC"), "ITEM", "VALOR", "PERC", "ACUM",
                   "PERCACUM", "POS", &ds);
    // The total is 100, so the second row has 30 percent and a running sum of 50 + 30 = 80. Its
    // position is 2 of 3 rows, or 66.67 percent.
    near(read(ds, {"VALOR", "PERC", "ACUM", "PERCACUM", "POS"}),
         {{50, 50, 50, 50, 100.0 / 3}, {30, 30, 80, 80, 200.0 / 3}, {20, 20, 100, 100, 100}});
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ITEM")).AsString(), QStringLiteral("A"));

    // Rows with a null item are left out but still count for the position;
    // a null value adds nothing to the total.
    ds.EmptyDataSet();
    rows({{4, nullptr, 100}, {5, "D", std::nullopt}});
    m.FillCurvaABC(QStringLiteral("SELECT ITEM, V FROM S ORDER BY K"), "ITEM", "VALOR", "PERC", "ACUM",
                   "PERCACUM", "POS", &ds);
    // Five rows are read, so each is worth 20 in the position. The row without an item takes the
    // fourth place, which is why 80 is missing between 60 and 100, and its value of 100 is not in
    // the running sum.
    near(read(ds, {"VALOR", "ACUM", "POS"}), {{50, 50, 20}, {30, 80, 40}, {20, 100, 60}, {0, 100, 100}});

    ds.EmptyDataSet();
    m.FillCurvaABC(QStringLiteral("SELECT ITEM, V FROM S WHERE K = 5"), "ITEM", "VALOR", "PERC", "ACUM",
                   "PERCACUM", "POS", &ds);
    EXPECT_EQ(ds.RecordCount(), 0); // total 0: nothing
}

TEST_F(SeriesTest, Evolucao)
{
    MemDataSet ds;
    ds.AddFieldDef(QStringLiteral("PER"), FieldType::Integer);
    for (const char *f : {"VALOR", "PANT", "PPRI"})
        ds.AddFieldDef(QString::fromUtf8(f), FieldType::Float);
    ds.CreateDataSet();
    rows({{1, "a", 100}, {2, "b", 120}, {3, "c", 90}});
    const QString sql = QStringLiteral("SELECT K, V FROM S ORDER BY K");
    m.FillEvolucao(sql, "PER", "VALOR", "PANT", "PPRI", &ds, false);
    // PANT is the change in percent from the previous row and PPRI from the first: 90 against 120
    // gives -25, and against 100 gives -10. The first row has no base and gets 0 in both.
    near(read(ds, {"PER", "VALOR", "PANT", "PPRI"}), {{1, 100, 0, 0}, {2, 120, 20, 20}, {3, 90, -25, -10}});

    // With true the values are summed up first, giving 100, 220 and 310, and both percentages are
    // taken from those sums.
    ds.EmptyDataSet();
    m.FillEvolucao(sql, "PER", "VALOR", "PANT", "PPRI", &ds, true);
    near(read(ds, {"VALOR", "PANT", "PPRI"}),
         {{100, 0, 0}, {220, 120, 120}, {310, (310.0 / 220 - 1) * 100, 210}});

    // Leading nulls: the first value is the first one that is not null; a
    // negative base turns the sign.
    ds.EmptyDataSet();
    run({QStringLiteral("DELETE FROM S")});
    rows({{1, "a", std::nullopt}, {2, "b", -50}, {3, "c", -25}, {4, "d", 10}});
    m.FillEvolucao(sql, "PER", "VALOR", "PANT", "PPRI", &ds, false);
    // The change is divided by the size of the base without its sign. From -50 to -25 is 25 / 50,
    // a rise of 50 percent; from -25 to 10 is 35 / 25, or 140; and from -50 to 10 is 60 / 50, or
    // 120.
    near(read(ds, {"VALOR", "PANT", "PPRI"}), {{0, 0, 0}, {-50, 0, 0}, {-25, 50, 50}, {10, 140, 120}});
}

} // namespace
