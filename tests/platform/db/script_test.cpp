// The script runner: cutting a script into statements (terminators, SET TERM,
// strings, quoted names and comments) and running it on a transaction.
#include "dbfixture.h"

using namespace vxdb;

namespace {

// One script and the statements it must give. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits. Lines count from 1.
struct SplitCase
{
    const char *name;
    const char *script;
    const char *terminator;
    std::vector<std::pair<int, QString>> expected; // line, statement
};

class SplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, Statements)
{
    const SplitCase &c = GetParam();
    const auto got = splitScript(QString::fromUtf8(c.script), QString::fromUtf8(c.terminator));
    // A different count ends the test here, since the loop would otherwise index past the end of
    // the expected list.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].line, c.expected[i].first) << i;
        EXPECT_EQ(got[i].sql, c.expected[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SplitTest,
    ::testing::Values(
        SplitCase{"caret",
                  "INSERT INTO T VALUES (1)^\nINSERT INTO T VALUES (2)^",
                  "^",
                  {{1, "INSERT INTO T VALUES (1)"}, {2, "INSERT INTO T VALUES (2)"}}},
        SplitCase{"lastWithoutTerminator", "A^\n\nB", "^", {{1, "A"}, {3, "B"}}},
        SplitCase{"emptyStatementsSkipped", "A^ ^\n^B^", "^", {{1, "A"}, {2, "B"}}},
        SplitCase{"terminatorInString",
                  "INSERT INTO T VALUES ('a;b^c')^",
                  "^",
                  {{1, "INSERT INTO T VALUES ('a;b^c')"}}},
        SplitCase{"doubledQuote",
                  "SELECT 'O''Brien;' FROM X;SELECT 2 FROM Y;",
                  ";",
                  {{1, "SELECT 'O''Brien;' FROM X"}, {1, "SELECT 2 FROM Y"}}},
        SplitCase{"quotedName", "SELECT \"A;B\" FROM T;", ";", {{1, "SELECT \"A;B\" FROM T"}}},
        SplitCase{"commentsHideTerminators",
                  "-- first; line\n/* block ; ^\n  still */ SELECT 1 FROM R -- tail;\n;",
                  ";",
                  {{3, "-- first; line\n/* block ; ^\n  still */ SELECT 1 FROM R -- tail;"}}},
        SplitCase{"commentOnlyTailSkipped", "A;\n-- nothing after\n/* really */", ";", {{1, "A"}}},
        SplitCase{"setTerm",
                  "CREATE TABLE T (A INTEGER);\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN\n  EXIT;\nEND^\n"
                  "SET TERM ; ^\nCOMMIT;",
                  ";",
                  {{1, "CREATE TABLE T (A INTEGER)"},
                   {3, "CREATE PROCEDURE P AS BEGIN\n  EXIT;\nEND"},
                   {7, "COMMIT"}}},
        SplitCase{"setTermLowerCaseAndLongTerminator",
                  "set term !! ^\nA; B!!\nset term ^ !!\nC^",
                  "^",
                  {{2, "A; B"}, {4, "C"}}},
        SplitCase{"commitWithComment", "-- done\ncommit work;", ";", {{2, "COMMIT WORK"}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SplitScript, UnterminatedTextIsAnError)
{
    // One text for each thing that can be left open: a string, a block comment and a quoted name.
    // The semicolon in the first belongs to the open string, so it ends nothing.
    for (const char *s : {"SELECT 'abc FROM T;", "SELECT 1 /* open", "SELECT \"A FROM T"}) {
        try {
            splitScript(QString::fromUtf8(s), QStringLiteral(";"));
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << s;
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Unterminated"))) << s;
        }
    }
}

class ScriptTest : public DbFixture
{
};

TEST_F(ScriptTest, ProceduresTriggersAndStrings)
{
    // The table is made outside the script because the trigger in it is declared on T.
    run({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, TXT VARCHAR(40), DOBRO INTEGER)")});
    Script s(&db, &tr);
    // Semicolons appear in a comment, in the bodies and in a string, and the string also holds a
    // caret, so a cut at the wrong place would leave the server with a broken statement.
    s.setText(QStringLiteral("/* set-up; of the test */\n"
                             "SET TERM ^ ;\n"
                             "CREATE PROCEDURE DOBRAR (V INTEGER) RETURNS (R INTEGER) AS\n"
                             "BEGIN\n"
                             "  R = V * 2; -- twice; always\n"
                             "  SUSPEND;\n"
                             "END^\n"
                             "CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS\n"
                             "BEGIN\n"
                             "  SELECT R FROM DOBRAR(NEW.ID) INTO NEW.DOBRO;\n"
                             "END^\n"
                             "SET TERM ; ^\n"
                             "COMMIT; -- the trigger works from here on\n"
                             "INSERT INTO T (ID, TXT) VALUES (1, 'um; dois ^ três');\n"
                             "INSERT INTO T (ID, TXT) VALUES (2, 'it''s');\n"));
    s.ExecuteScript();
    // The script's last COMMIT stands before the inserts, so both rows are still pending and
    // ending the transaction is left to the caller.
    EXPECT_TRUE(tr.Active());
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0); // not committed yet
    tr.Commit();
    // The trigger fills DOBRO through the procedure, 2 * 2 = 4, which shows that both bodies
    // reached the server whole.
    EXPECT_EQ(fresh(QStringLiteral("SELECT DOBRO FROM T WHERE ID = 2")).toInt(), 4);
    EXPECT_EQ(fresh(QStringLiteral("SELECT TXT FROM T WHERE ID = 1")).toString(),
              QStringLiteral("um; dois ^ três"));
    // The doubled quote is passed on as written, and the server reads it as one.
    EXPECT_EQ(fresh(QStringLiteral("SELECT TXT FROM T WHERE ID = 2")).toString(), QStringLiteral("it's"));
}

TEST_F(ScriptTest, ErrorStopsWithLineAndServerMessage)
{
    run({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)")});
    Script s(&db, &tr);
    s.setText(QStringLiteral("INSERT INTO T VALUES (1);\n\n"
                             "INSERT INTO T VALUES (1);\n"
                             "INSERT INTO T VALUES (3);\n"));
    try {
        s.ExecuteScript();
        FAIL() << "no error";
    } catch (const EScriptError &e) {
        EXPECT_EQ(e.line(), 3);
        // The statement is reported without its terminator.
        EXPECT_EQ(e.statement(), QStringLiteral("INSERT INTO T VALUES (1)"));
        EXPECT_TRUE(e.serverMessage().contains(QLatin1String("violation of PRIMARY or UNIQUE KEY")))
            << e.message().toStdString();
        // The message opens with the server's own text and closes with the place in the script, so
        // neither hides the other.
        EXPECT_TRUE(e.message().startsWith(e.serverMessage()));
        EXPECT_TRUE(e.message().endsWith(QLatin1String("At line 3 of the script")));
    }
    tr.Rollback();
    EXPECT_EQ(fresh(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

TEST_F(ScriptTest, CommitInsideTheScriptKeepsTheTransaction)
{
    // A table is usable by later statements once the script committed it.
    Script s(&db, &tr);
    // The 7 goes in after the COMMIT and is undone by the ROLLBACK, while the 8 goes in after that
    // and waits for the caller's commit.
    s.setText(QStringLiteral("CREATE TABLE U (A INTEGER);\nCOMMIT;\nINSERT INTO U VALUES (7);\nROLLBACK;\n"
                             "INSERT INTO U VALUES (8);"));
    s.ExecuteScript();
    // Neither the COMMIT nor the ROLLBACK of the script may leave the transaction closed, or the 8
    // could not be committed here.
    ASSERT_TRUE(tr.Active());
    tr.Commit();
    // LIST joins the values of all rows, so a 7 that outlived the rollback would show up beside
    // the 8.
    EXPECT_EQ(fresh(QStringLiteral("SELECT LIST(A) FROM U")).toString(), QStringLiteral("8"));
}

} // namespace
