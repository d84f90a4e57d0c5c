// The data case's queries on a real database: the stored SQL with a merged
// condition, the quick search, the collation of the text fields of an ORDER
// BY, the stored texts and the record services.
#include "settings_fixture.h"
#include "testutil.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_datacase.h"

#include <set>

using namespace vxdb;

namespace {

// Fixture that gives each test a newly created database, three datasets and a data case loaded
// from the catalogue. A test usually sets SqlStored or a field's settings, calls the data case,
// then checks both the statement left in the dataset and the rows it returns. GoogleTest builds a
// new fixture object per test, so changes to forms, fields or rows don't carry over to the next
// one.
class DataCaseQueryTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        db.setDatabaseName(path(QStringLiteral("dc.fdb")));
        // The WIN1252 connection character set matters to the data: the accented names and the
        // row-per-character test go through that code page.
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.CreateDatabase();
        // The connection is opened here only if creating the database has not already left it
        // open.
        if (!db.Connected())
            db.Open();
        tr.setDefaultDatabase(&db);
        // With read_committed and rec_version a query reads the latest committed version of a row,
        // even while another transaction has a newer one pending; wait makes a lock conflict block
        // instead of failing at once.
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        run({"CREATE TABLE CLIENTES (CLI_CODIGO INTEGER NOT NULL PRIMARY KEY, CLI_NOME VARCHAR(60), "
             "CLI_NOMEFANTASIA VARCHAR(60), CLI_VALOR NUMERIC(15,2), CLI_CADASTRO DATE, CLI_ATIVO CHAR(1), "
             "CLI_CLASSE VARCHAR(1))",
             "CREATE TABLE PRODUTOS (PRO_CODIGO INTEGER NOT NULL PRIMARY KEY, PRO_NOME VARCHAR(60), "
             "PRO_NOMEFANTASIA VARCHAR(60))",
             "CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER, D INTEGER, NOME VARCHAR(30), CODIGO "
             "INTEGER)"});
        // Firebird makes new tables usable once the transaction that created them commits, so this
        // has to come before the inserts.
        tr.Commit();
        // The rows come in near pairs that a wrong search would confuse: O'BRIEN and OBRIEN, 50%
        // OFF and 500 OFF, A_B and AXB. Codes 101 to 103 are kept apart so that the collation test
        // can select them with CLI_CODIGO > 100. Changing a value or adding a row here affects the
        // expected code lists and the count of 10 in the tests below.
        run({"INSERT INTO CLIENTES VALUES (1, 'O''BRIEN', NULL, 10, '2024-03-05', 'S', 'O')",
             "INSERT INTO CLIENTES VALUES (2, 'OBRIEN', NULL, 1234.5, NULL, 'N', NULL)",
             "INSERT INTO CLIENTES VALUES (3, '50% OFF', NULL, NULL, NULL, 'S', NULL)",
             "INSERT INTO CLIENTES VALUES (4, '500 OFF', NULL, NULL, NULL, 'N', NULL)",
             "INSERT INTO CLIENTES VALUES (5, 'A_B', NULL, NULL, NULL, NULL, NULL)",
             "INSERT INTO CLIENTES VALUES (6, 'AXB', NULL, 12.5, NULL, NULL, NULL)",
             "INSERT INTO CLIENTES VALUES (7, 'C\\D', NULL, NULL, NULL, NULL, NULL)",
             "INSERT INTO CLIENTES VALUES (101, 'ÁGUA', NULL, NULL, NULL, NULL, NULL)",
             "INSERT INTO CLIENTES VALUES (102, 'ABACATE', NULL, NULL, NULL, NULL, NULL)",
             "INSERT INTO CLIENTES VALUES (103, 'AZEITE', NULL, NULL, NULL, NULL, NULL)",
             "INSERT INTO T VALUES (1, 2, 2, 4, 'X12', 7)"});
        tr.Commit();

        // The statements are in place before the catalogue is loaded and SetSQLs runs;
        // StoredTextsAndTheFailingSqlFile expects to find these same texts as the SqlStored of
        // their forms.
        cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTES"));
        pro.setSelectSQL(QStringLiteral("SELECT * FROM PRODUTOS"));
        t.setSelectSQL(QStringLiteral("SELECT * FROM T"));
        vxmetricxml::Bindings b;
        // Resolves the dataset names of the catalogue to the members of the fixture. Any name
        // other than DSCLI and DSPRO ends up at t, so a further dataset added to the catalogue
        // would silently share it.
        b.dataSet = [this](const QString &name) -> DataSet * {
            return name == QLatin1String("DSCLI")   ? static_cast<DataSet *>(&cli)
                   : name == QLatin1String("DSPRO") ? static_cast<DataSet *>(&pro)
                                                    : static_cast<DataSet *>(&t);
        };
        dc.LoadCatalogue(testutil::fixture(QStringLiteral("datacase/catalogue.xml")), b);
        // The manager outlives the fixture and receives plain pointers to its members, which is
        // why TearDown sets both back to null.
        VXDBManager()->Database = &db;
        VXDBManager()->Transaction = &tr;
        dc.SetSQLs();
    }

    void TearDown() override
    {
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        cli.Close();
        pro.Close();
        t.Close();
        // Whatever a test left uncommitted is dropped after the datasets are closed and before the
        // connection goes; a test that ended with a commit may have no transaction left to roll
        // back.
        if (tr.InTransaction())
            tr.Rollback();
        db.Close();
        ProgramFolderTest::TearDown();
    }

    // Executes the statements in order inside the shared transaction and doesn't commit. Callers
    // commit themselves where it matters, above all after creating tables. The texts are read as
    // UTF-8, so accented literals can be written directly.
    void run(std::initializer_list<const char *> statements)
    {
        Query q(&db, &tr);
        for (const char *s : statements) {
            q.setSQL(QString::fromUtf8(s));
            q.ExecSQL();
        }
    }

    // Collapses each run of white space, line breaks included, into one space so that expected
    // statements fit on one line. It does the same inside quoted literals, so it can't show a
    // difference in the number of spaces there.
    static QString flat(const QString &sql) { return sql.simplified(); }

    // Reads the whole dataset from the first record and leaves it at the end. The codes keep the
    // dataset's order, so comparing them with a list also checks the sorting.
    std::vector<int> codes(DataSet &ds, const char *field)
    {
        std::vector<int> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName(QString::fromLatin1(field)).AsInteger());
        return out;
    }

    // Members are built in this order and destroyed in reverse: the datasets take the addresses of
    // db and tr, so these two must be declared first.
    Database db;
    Transaction tr;
    SqlDataSet cli{&db, &tr}, pro{&db, &tr}, t{&db, &tr};
    TVXDataCase dc;
};

} // namespace

TEST_F(DataCaseQueryTest, StoredSqlWithAConditionMergedIn)
{
    // The inputs are the form's SqlStored and OrderBy, the condition passed to OpenDataSetSQL and
    // the row limit, where 0 means no limit.
    struct Case
    {
        const char *stored;
        const char *orderBy;
        const char *condition;
        int first;
        const char *expected;
    };
    // In the first case the condition loses its WHERE, is put in parentheses and is joined with
    // AND ahead of the stored ORDER BY; the parentheses keep a condition containing OR together.
    // Without a stored WHERE the condition goes in unchanged. An ORDER BY or GROUP BY in the
    // condition replaces the stored one, and a stored FIRST 5 stays although 50 is asked for. The
    // blank before the closing parenthesis appears when another clause followed the condition, so
    // it is part of the expected text.
    const Case cases[] = {
        {"SELECT * FROM T WHERE A=1 ORDER BY B", "", "WHERE C=2", 0,
         "SELECT * FROM T WHERE A=1 AND ( C=2) ORDER BY B"},
        // the condition's own order wins over the stored one
        {"SELECT * FROM T WHERE A=1 ORDER BY B", "", "WHERE C=2 ORDER BY D", 0,
         "SELECT * FROM T WHERE A=1 AND ( C=2 ) ORDER BY D"},
        {"SELECT * FROM T", "", "WHERE C=2", 0, "SELECT * FROM T WHERE C=2"},
        {"SELECT A FROM T", "", "WHERE C=2", 50, "SELECT FIRST 50 A FROM T WHERE C=2"},
        {"SELECT FIRST 5 A FROM T", "", "", 50, "SELECT FIRST 5 A FROM T"},
        {"SELECT * FROM T WHERE A=1", "B DESC", "", 0, "SELECT * FROM T WHERE A=1 ORDER BY B DESC"},
        {"SELECT * FROM T", "ORDER BY B", "WHERE C=2", 0, "SELECT * FROM T WHERE C=2 ORDER BY B"},
        {"SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY 2", "", "WHERE C=2", 0,
         "SELECT A, COUNT(*) FROM T WHERE C=2 GROUP BY A ORDER BY 2"},
        {"SELECT A, COUNT(*) FROM T WHERE D=4 GROUP BY A", "", "WHERE C=2 GROUP BY A, B", 0,
         "SELECT A, COUNT(*) FROM T WHERE D=4 AND ( C=2 ) GROUP BY A, B"},
        // text fields of the case take the collation in the ORDER BY
        {"SELECT * FROM T ORDER BY NOME", "", "", 0, "SELECT * FROM T ORDER BY NOME COLLATE WIN_PTBR"},
        // only the statement's own SELECT takes the row limit
        {"Select A, (select max(B) from T) AS M FROM T", "", "", 10,
         "SELECT FIRST 10 A, (select max(B) from T) AS M FROM T"},
    };
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("T"));
    for (const Case &c : cases) {
        // Both properties are set for every case because the form keeps them between calls; a
        // leftover OrderBy would leak into the next statement.
        fm->SqlStored = QString::fromUtf8(c.stored);
        fm->OrderBy = QString::fromUtf8(c.orderBy);
        dc.OpenDataSetSQL(QStringLiteral("T"), QString::fromUtf8(c.condition), c.first);
        EXPECT_EQ(flat(t.SelectSQL()), QString::fromUtf8(c.expected)) << c.stored << " + " << c.condition;
        // An active dataset shows that the engine accepted the merged statement, which the
        // comparison of texts alone can't tell.
        EXPECT_TRUE(t.Active()) << c.expected;
    }
    // Checked on the raw text of the last case, since flat() removes the line breaks.
    EXPECT_TRUE(t.SelectSQL().contains(QLatin1String("\r\nFROM"), Qt::CaseInsensitive)); // one clause a line
}

TEST_F(DataCaseQueryTest, QuickSearchClausesByFieldKind)
{
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("T"));
    fm->SqlStored = QStringLiteral("SELECT * FROM T");
    t.Open(); // the fields are known once the dataset has been opened
    dc.SuperPesquisa(QStringLiteral("T"), QStringLiteral("12"), QString(), QString());
    EXPECT_EQ(flat(t.SelectSQL()),
              QStringLiteral("SELECT * FROM T WHERE NOME CONTAINING '12' OR CODIGO = 12"));
    // The row is found through its NOME, X12; its CODIGO is 7, so the term CODIGO = 12 alone would
    // have returned nothing.
    EXPECT_EQ(codes(t, "CODIGO"), std::vector<int>{7});

    // A number too long for the integer column (a bar code) is looked for in the text fields only.
    dc.SuperPesquisa(QStringLiteral("T"), QStringLiteral("17891234567890"), QString(), QString());
    // INTEGER ends at 2147483647, so this 14-digit number gets no CODIGO term at all.
    EXPECT_EQ(flat(t.SelectSQL()), QStringLiteral("SELECT * FROM T WHERE NOME CONTAINING '17891234567890'"));
    EXPECT_TRUE(t.Active());

    // A text that no search field can take leaves the dataset as it was.
    const QString before = t.SelectSQL();
    // An empty visibility set takes this field out of the quick search, and what remains can't be
    // compared with "abc".
    fm->FieldMetrics[0]->DataVisible = TDataVisible{};
    dc.SuperPesquisa(QStringLiteral("T"), QStringLiteral("abc"), QString(), QString());
    EXPECT_EQ(t.SelectSQL(), before);
    EXPECT_TRUE(t.Active());
}

TEST_F(DataCaseQueryTest, QuickSearchFindsExactlyTheRowsHoldingTheText)
{
    cli.Open();
    struct Case
    {
        const char *text;
        std::vector<int> rows;
    };
    // Expected codes follow from the fixture's rows. "50%" is 50 followed by anything, so it finds
    // both 50% OFF and 500 OFF, and "_" alone matches every row because each name has at least one
    // character. "12,50" and "1234,5" use the decimal comma and find the values 12.5 and 1234.5.
    // "05/03/2024" is read day first and finds 2024-03-05.
    const Case cases[] = {
        {"o'brien", {1}}, // a quote is part of the text
        {"50%", {3, 4}},  // "%" stands for any text
        {"a_b", {5, 6}},  // and "_" for any one character
        {"_", {1, 2, 3, 4, 5, 6, 7, 101, 102, 103}},
        {"\\", {7}},               // a backslash is an ordinary character
        {"500", {4}},              // integer and text fields
        {"12,50", {6}},            // a decimal with the decimals as typed
        {"1234,5", {2}},           // its shortest form
        {"05/03/2024", {1}},       // a date in the regional form
        {"17891234567890123", {}}, // longer than the numeric columns hold: no row, no error
    };
    for (const Case &c : cases) {
        // The explicit order makes the rows comparable with the ascending lists above.
        dc.SuperPesquisa(QStringLiteral("CLI"), QString::fromUtf8(c.text),
                         QStringLiteral("ORDER BY CLI_CODIGO"), QString());
        EXPECT_EQ(codes(cli, "CLI_CODIGO"), c.rows) << c.text << ": " << flat(cli.SelectSQL()).toStdString();
    }
    // Characters no column holds (a NUL, other control characters, what
    // Windows-1252 lacks) are left out of the search instead of breaking it.
    for (const QString &text : {QStringLiteral("o'br") + QChar(0) + QStringLiteral("ien"),
                                QStringLiteral("\to'brien\x1b"), QStringLiteral("o'b") + QChar(0x4E2D) +
                                                                    QStringLiteral("rien")}) {
        // With the unusable characters left out, each of the three texts comes down to o'brien and
        // must find row 1 alone.
        dc.SuperPesquisa(QStringLiteral("CLI"), text, QStringLiteral("ORDER BY CLI_CODIGO"), QString());
        EXPECT_EQ(codes(cli, "CLI_CODIGO"), std::vector<int>{1}) << flat(cli.SelectSQL()).toStdString();
    }

    // A boolean search field filters the quick search on its pre-selected value.
    dc.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_ATIVO"))->DataBoolSearchStyle = bssChecked;
    // The last argument is extra SQL that follows the search terms as it stands, so it brings its
    // own AND. The terms for the typed text sit in parentheses, so that the filters after them
    // apply to the whole group.
    dc.SuperPesquisa(QStringLiteral("CLI"), QStringLiteral("OFF"), QString(),
                     QStringLiteral("AND CLI_CODIGO > 0"));
    EXPECT_TRUE(flat(cli.SelectSQL())
                    .contains(QLatin1String(
                        "WHERE (CLI_NOME CONTAINING 'OFF') AND (CLI_ATIVO = 'S') AND CLI_CODIGO > 0")))
        << flat(cli.SelectSQL()).toStdString();
    // Rows 3 and 4 both contain OFF, but row 4 has CLI_ATIVO = 'N' and is filtered out.
    EXPECT_EQ(codes(cli, "CLI_CODIGO"), std::vector<int>{3});
}

// A plain text is looked for with CONTAINING, a text with a wildcard or a
// letter beyond ASCII with UPPER(...) LIKE: either way the rows are those of
// UPPER(column) LIKE '%TEXT%'. Every character of the code page sits in a
// row, beside letters of both cases, in a VARCHAR, a CHAR and a text blob.
TEST_F(DataCaseQueryTest, QuickSearchOfAPlainTextGivesTheRowsOfItsLike)
{
    // The fixture's row is removed so that T holds only the generated rows, whose CODIGO is 1000
    // plus the character code.
    run({"DELETE FROM T", "CREATE TABLE TEXTOS (ID INTEGER, C CHAR(3), M BLOB SUB_TYPE TEXT)"});
    tr.Commit();
    {
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("INSERT INTO T (CODIGO, NOME) VALUES (:I, :N)"));
        Query q2(&db, &tr);
        q2.setSQL(QStringLiteral("INSERT INTO TEXTOS (ID, C, M) VALUES (:I, :C, :M)"));
        // The counter is an int because an 8-bit one could never pass 0xFF and end the loop.
        for (int b = 0x20; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const QString ch = rtl::fromCp1252(QByteArray(1, byte));
            // codes the page leaves unassigned, and the "ƒ" whose capital the
            // page lacks: the engine's UPPER fails on it, in either form
            if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0x83)
                continue;
            q.ParamByName(QStringLiteral("I")).setAsInteger(1000 + b);
            // For code 0x41 this stores row 1065 with "xAYb". The fixed letters around the
            // character give a search both a lower-case and an upper-case neighbour to match.
            q.ParamByName(QStringLiteral("N")).setAsString(QStringLiteral("x") + ch + QStringLiteral("Yb"));
            q.ExecSQL();
            q2.ParamByName(QStringLiteral("I")).setAsInteger(1000 + b);
            // CHAR(3) pads the single character with blanks, so a searched text with a trailing
            // blank can match in this column too.
            q2.ParamByName(QStringLiteral("C")).setAsString(ch);
            q2.ParamByName(QStringLiteral("M")).setAsString(ch + QStringLiteral("a ") + ch);
            q2.ExecSQL();
        }
        // Rows with NULL texts, which neither form of the search may return.
        run({"INSERT INTO T (CODIGO, NOME) VALUES (2000, NULL)", "INSERT INTO TEXTOS (ID) VALUES (2000)"});
        tr.Commit();
    }
    // Runs a statement in a query of its own, leaving the dataset under test alone, and returns
    // the first column in the order of the statement.
    const auto ids = [this](const QString &sql) {
        Query q(&db, &tr);
        q.setSQL(sql);
        q.Open();
        std::vector<int> out;
        for (; !q.Eof(); q.Next())
            out.push_back(q.Fields(0).AsInteger());
        return out;
    };
    QStringList texts;
    // The printable ASCII characters from the blank to "~"; 0x7F is a control character and stays
    // out.
    for (int c = 0x20; c < 0x7F; ++c)
        texts << QString(QChar(c));
    texts << QStringLiteral("xa") << QStringLiteral("XY") << QStringLiteral("Yb") << QStringLiteral("a ")
          << QStringLiteral("ss") << QStringLiteral("xáy") << QStringLiteral("x%b") << QStringLiteral("É");
    t.Open(); // the search takes the fields of the open dataset
    for (const QString &text : texts) {
        // The pattern has to be in capitals because it is compared with UPPER(column). QuotedStr
        // then doubles any quote, so a searched ' becomes '%''%'.
        const QString upper = rtl::AnsiUpperCase(text);
        const QString like = rtl::QuotedStr(QLatin1Char('%') + upper + QLatin1Char('%'));
        const QString contains = rtl::QuotedStr(upper);
        // The "x" in front ties the text to the start of the generated names. Searching "xa"
        // becomes %XA% and finds rows 1065 and 1097, "xAYb" and "xaYb". With "Yb" the text is
        // "xYb", found only where the character itself is x or X: rows 1088 and 1120.
        dc.SuperPesquisa(QStringLiteral("T"), QLatin1Char('x') + text, QStringLiteral("ORDER BY CODIGO"),
                         QString());
        const QString likeX = rtl::QuotedStr(QStringLiteral("%X") + upper + QLatin1Char('%'));
        EXPECT_EQ(
            codes(t, "CODIGO"),
            ids(QStringLiteral("SELECT CODIGO FROM T WHERE UPPER(NOME) LIKE %1 ORDER BY CODIGO").arg(likeX)))
            << text.toStdString() << ": " << flat(t.SelectSQL()).toStdString();
        // CONTAINING takes "%" and "_" literally while LIKE treats them as wildcards, so the two
        // forms can be compared directly only for texts without them. Letters beyond ASCII are
        // left out as well, since the search uses LIKE for those.
        const bool plain = std::all_of(upper.begin(), upper.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'%' && c != u'_';
        });
        for (const char *column : {"C", "M"}) {
            if (!plain)
                continue;
            // T has only a VARCHAR to search, so the equivalence for CHAR and blob columns is
            // checked with direct statements instead of through the data case.
            EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM TEXTOS WHERE %1 CONTAINING %2 ORDER BY ID")
                              .arg(QLatin1String(column), contains)),
                      ids(QStringLiteral("SELECT ID FROM TEXTOS WHERE UPPER(%1) LIKE %2 ORDER BY ID")
                              .arg(QLatin1String(column), like)))
                << column << " " << text.toStdString();
        }
    }
    // the search's own statement for a plain text and for one that is not
    dc.SuperPesquisa(QStringLiteral("T"), QStringLiteral("ab c"), QString(), QString());
    EXPECT_EQ(flat(t.SelectSQL()), QStringLiteral("SELECT * FROM T WHERE NOME CONTAINING 'AB C'"));
    dc.SuperPesquisa(QStringLiteral("T"), QStringLiteral("água"), QString(), QString());
    EXPECT_EQ(flat(t.SelectSQL()), QStringLiteral("SELECT * FROM T WHERE UPPER(NOME) LIKE '%ÁGUA%'"));
}

TEST_F(DataCaseQueryTest, CollationReachesOnlyWholeTextFieldNames)
{
    // PRO_NOME comes first in the case and must not touch PRO_NOMEFANTASIA;
    // the field listed twice is collated once.
    dc.OpenDataSetSQL(QStringLiteral("PRO"), QString(), 0);
    // The stored statement of this form has no ORDER BY, so the order comes from the form's own
    // settings. COLLATE belongs to the column and must stand before DESC.
    EXPECT_EQ(
        flat(pro.SelectSQL()),
        QStringLiteral("SELECT * FROM PRODUTOS ORDER BY PRO_NOMEFANTASIA COLLATE WIN_PTBR, PRO_NOME COLLATE "
                       "WIN_PTBR DESC"));
    EXPECT_TRUE(pro.Active());
    // The integer PRO_CODIGO is left alone, while a text field is recognised behind a table alias
    // too.
    EXPECT_EQ(dc.GetSQLOrder_win_ptbr(QStringLiteral("PRO"),
                                      QStringLiteral("ORDER BY PRO_CODIGO, P.PRO_NOME"), true),
              QStringLiteral("ORDER BY PRO_CODIGO, P.PRO_NOME COLLATE WIN_PTBR"));

    // The collation sorts accented names with their letters.
    dc.OpenDataSetSQL(QStringLiteral("CLI"), QStringLiteral("WHERE CLI_CODIGO > 100"), 0);
    // The expected order is ABACATE, ÁGUA, AZEITE. Sorting by the bytes of the code page would put
    // Á (0xC1) after Z and give 102, 103, 101.
    EXPECT_EQ(codes(cli, "CLI_CODIGO"), (std::vector<int>{102, 101, 103}));
}

TEST_F(DataCaseQueryTest, StoredTextsAndTheFailingSqlFile)
{
    EXPECT_EQ(dc.GetFormMetric(QStringLiteral("CLI"))->SqlStored, QStringLiteral("SELECT * FROM CLIENTES"));
    EXPECT_EQ(dc.GetFormMetric(QStringLiteral("PRO"))->SqlStored, QStringLiteral("SELECT * FROM PRODUTOS"));

    // Narrows the dataset to one row first, so that the ten rows counted below prove that SetSQL
    // put the stored statement back without the condition.
    dc.OpenDataSetSQL(QStringLiteral("CLI"), QStringLiteral("WHERE CLI_CODIGO = 3"), 0);
    dc.SetSQL(QStringLiteral("CLI"));
    EXPECT_EQ(cli.SelectSQL(), QStringLiteral("SELECT * FROM CLIENTES"));
    EXPECT_TRUE(cli.Active()); // reopened, as it was open
    EXPECT_EQ(codes(cli, "CLI_CODIGO").size(), 10u);
    cli.setSelectSQL(QStringLiteral("SELECT CLI_CODIGO FROM CLIENTES"));
    // GetSQL works in the opposite direction to SetSQL: the dataset's current statement becomes
    // the form's SqlStored.
    dc.GetSQL(QStringLiteral("CLI"));
    EXPECT_EQ(dc.GetFormMetric(QStringLiteral("CLI"))->SqlStored,
              QStringLiteral("SELECT CLI_CODIGO FROM CLIENTES"));

    // T has no column NADA, so the engine rejects the statement. The error reaches the caller, the
    // dataset stays closed and the failing SQL is written to tervalolog.txt in the test's folder.
    EXPECT_THROW(dc.OpenDataSetSQL(QStringLiteral("T"), QStringLiteral("WHERE NADA = 1"), 0), EDatabaseError);
    EXPECT_FALSE(t.Active());
    const QString logged = QString::fromUtf8(testutil::readFile(path(QStringLiteral("tervalolog.txt"))));
    EXPECT_TRUE(logged.contains(QLatin1String("WHERE NADA = 1"))) << logged.toStdString();

    // Form names are case-sensitive: "t" is not the form "T", and an unknown name ends in EAbort,
    // not in a database error.
    EXPECT_THROW(dc.OpenDataSetSQL(QStringLiteral("t"), QString(), 0), rtl::EAbort);
}

TEST_F(DataCaseQueryTest, DefaultValuesAndTheRecordText)
{
    cli.Open();
    // The new record exists only in the dataset's edit buffer. It is never posted, and Cancel at
    // the end discards it, so the missing primary key doesn't matter.
    cli.Insert();
    cli.FieldByName(QStringLiteral("CLI_CLASSE")).setAsString(QStringLiteral("O"));
    // With true only empty fields receive their default, so the "O" typed above survives; the
    // later call with false overwrites it with "P".
    dc.SetDefaultFieldValues(QStringLiteral("CLI"), true);
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_CADASTRO")).AsDate(), QDate::currentDate());
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_CLASSE")).AsString(), QStringLiteral("O")); // held a value
    dc.SetDefaultFieldValues(QStringLiteral("CLI"), false);
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_CLASSE")).AsString(), QStringLiteral("P"));

    cli.FieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("ZÉ"));
    QString text;
    // The text pairs captions with values. Fields without a value, such as CLI_NOMEFANTASIA, are
    // left out, and the date is expected in whatever form the field's own AsString gives.
    dc.GetCadValueList(QStringLiteral("CLI"), 0, text, 100);
    EXPECT_EQ(text, QStringLiteral("Nome = ZÉ, Cadastro = %1, Classe = P")
                        .arg(cli.FieldByName(QStringLiteral("CLI_CADASTRO")).AsString()));
    // The variable still holds the previous text, so an empty result shows that the call resets
    // it.
    dc.GetCadValueList(QStringLiteral("CLI"), 2, text, 3);
    EXPECT_EQ(text, QString());
    cli.Cancel();
}

TEST_F(DataCaseQueryTest, SharedListTableTakesTheValuesAlreadyUsedOnce)
{
    run({"CREATE TABLE CATS (CAT_DESCRICAO VARCHAR(60) NOT NULL, CAT_ID VARCHAR(30) NOT NULL, "
         "PRIMARY KEY (CAT_DESCRICAO, CAT_ID))"});
    tr.Commit();
    // Two clients share D'ÁGUA, which must be inserted once or the primary key of CATS would be
    // violated. The quote in it and the "^" in the other value must come through unchanged.
    run({"UPDATE CLIENTES SET CLI_NOMEFANTASIA = 'D''ÁGUA' WHERE CLI_CODIGO IN (1, 2)",
         "UPDATE CLIENTES SET CLI_NOMEFANTASIA = 'A^B' WHERE CLI_CODIGO = 3"});
    tr.Commit();
    TFieldMetric *m = dc.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_NOMEFANTASIA"));
    // These settings make CATS the list of the field: the text goes to CAT_DESCRICAO, and CAT_ID
    // receives the fixed FANTASIA, which lets one table hold several lists.
    m->ListTableName = QStringLiteral("CATS");
    m->ListViewField = QStringLiteral("CAT_DESCRICAO");
    m->ListIDField = QStringLiteral("CAT_ID");
    m->ListIDValue = QStringLiteral("FANTASIA");

    auto listed = [this] {
        std::set<QString> out;
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("SELECT CAT_DESCRICAO FROM CATS WHERE CAT_ID = 'FANTASIA'"));
        q.Open();
        for (; !q.Eof(); q.Next())
            out.insert(q.Fields(0).AsString());
        return out;
    };
    dc.AtualizaTableCombo(QStringLiteral("CLI"), QStringLiteral("CLI_NOMEFANTASIA"));
    // The clients whose CLI_NOMEFANTASIA is NULL add no entry.
    EXPECT_EQ(listed(), (std::set<QString>{QStringLiteral("D'ÁGUA"), QStringLiteral("A^B")}));

    // Once the list has entries it is left alone.
    run({"UPDATE CLIENTES SET CLI_NOMEFANTASIA = 'NOVO' WHERE CLI_CODIGO = 4"});
    dc.AtualizaTableCombo(QStringLiteral("CLI"), QStringLiteral("CLI_NOMEFANTASIA"));
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(DataCaseQueryTest, ListTableWithItsOwnKeyDrawsItFromItsGenerator)
{
    // Here the key is a separate number without a default, so every inserted entry must be given a
    // TCA_CODIGO.
    run({"CREATE TABLE TABCATS (TCA_CODIGO INTEGER NOT NULL, TCA_ID VARCHAR(30), TCA_DESCRICAO VARCHAR(100), "
         "CONSTRAINT PK_TABCATS PRIMARY KEY (TCA_CODIGO))",
         "CREATE GENERATOR GEN_TABCATS_ID"});
    tr.Commit();
    // With the generator at 40 the next values drawn are 41 and 42, which makes the keys
    // predictable.
    run({"SET GENERATOR GEN_TABCATS_ID TO 40", "UPDATE CLIENTES SET CLI_NOMEFANTASIA = NULL",
         "UPDATE CLIENTES SET CLI_NOMEFANTASIA = 'UM' WHERE CLI_CODIGO = 1",
         "UPDATE CLIENTES SET CLI_NOMEFANTASIA = 'DOIS' WHERE CLI_CODIGO = 2"});
    tr.Commit();
    TFieldMetric *m = dc.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_NOMEFANTASIA"));
    m->ListTableName = QStringLiteral("TABCATS");
    m->ListViewField = QStringLiteral("TCA_DESCRICAO");
    m->ListIDField = QStringLiteral("TCA_ID");
    m->ListIDValue = QStringLiteral("FANTASIA");
    dc.AtualizaTableCombo(QStringLiteral("CLI"), QStringLiteral("CLI_NOMEFANTASIA"));
    Query q(&db, &tr);
    // Joins all entries into one string in key order, so a single comparison covers the keys, the
    // list id and the texts.
    q.setSQL(
        QStringLiteral("SELECT LIST(TCA_CODIGO || '=' || TRIM(TCA_ID) || ':' || TCA_DESCRICAO, ' ') FROM "
                       "(SELECT * FROM TABCATS ORDER BY TCA_CODIGO)"));
    q.Open();
    // DOIS gets 41 although it belongs to client 2: the values are added in alphabetical order,
    // not in the order of the clients.
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("41=FANTASIA:DOIS 42=FANTASIA:UM"));
}
