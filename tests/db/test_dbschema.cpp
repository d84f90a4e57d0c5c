// The reference schema script: the database it creates holds every listed
// table and column with its type, keys, generators, rules and views, and the
// texts the program opens prepare against it.
#include "dm_defs.h"
#include "dmquery_defs.h"
#include "fbtestdb.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The one script behind the databases in these tests. createdDatabase() turns it into a database
// file, the DbSchema fixture opens that file once for its whole suite, and the tests then compare
// the catalogue with the column list or prepare the program's SQL texts on the open connection. A
// test that fails on creation therefore points at this script, not at the SQL being checked.
QString scriptPath() { return testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")); }

// The expected side of the comparisons. It comes from a separate list and not from the database,
// so a column that vanishes from the script is still expected here.
QList<fbtest::ListedTable> listedTables()
{
    return fbtest::readColumnList(testutil::sourcePath(QStringLiteral("db/columns.txt")));
}

// Catalogue columns of the tables (views excluded), with the type written the
// way the column list writes it.
struct CatalogueColumn
{
    // Compared as plain text with the list, so spelling and spacing count: "NUMERIC(15,2)" and
    // "NUMERIC(15, 2)" would differ.
    QString type;
    // True when either the column itself or the domain behind it forbids nulls.
    bool notNull = false;
};

// Turns Firebird's numeric type codes into the list's wording. The catalogue stores scale as zero
// or negative, hence the minus sign: {"16", "1", "0", "15", "-2"} has type 16, sub type 1,
// precision 15 and scale 2, which gives "NUMERIC(15,2)". The caller must pass five entries in this
// order.
QString typeText(const QStringList &r)
{
    // r: field type, sub type, character length, precision, scale
    const int type = r[0].toInt(), subType = r[1].toInt(), scale = -r[4].toInt();
    switch (type) {
    // Firebird keeps exact decimals in integer storage and marks them with a non-zero sub type.
    // Sub type 0 is the plain integer, and DECIMAL (sub type 2) is written as NUMERIC too.
    case 7: return subType ? QStringLiteral("NUMERIC(%1,%2)").arg(r[3]).arg(scale) : QStringLiteral("SMALLINT");
    case 8: return subType ? QStringLiteral("NUMERIC(%1,%2)").arg(r[3]).arg(scale) : QStringLiteral("INTEGER");
    case 16: return subType ? QStringLiteral("NUMERIC(%1,%2)").arg(r[3]).arg(scale) : QStringLiteral("BIGINT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    // The length is in characters, not bytes, so it equals the declared size whatever the
    // character set.
    case 14: return QStringLiteral("CHAR(%1)").arg(r[2]);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(r[2]);
    case 261: return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB SUB_TYPE BINARY");
    // A code outside this set, such as 27 for DOUBLE PRECISION, yields "type 27", so the failed
    // comparison shows which code turned up.
    default: return QStringLiteral("type %1").arg(type);
    }
}

// Callers read the row by position: 0 and 1 are the names, 2 to 6 feed typeText(), 7 is the null
// flag, 8 and 9 are character set and collation, and 10 marks a view. Inserting a column means
// renumbering catalogueTables(). TRIM removes the padding of catalogue names, COALESCE turns nulls
// into zeros that convert cleanly, and the ORDER BY lets two databases be compared row by row.
const char *kColumnsQuery =
    "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
    "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), "
    "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
    "COALESCE(F.RDB$CHARACTER_SET_ID, 0), COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0), "
    "IIF(R.RDB$VIEW_BLR IS NULL, 0, 1) "
    "FROM RDB$RELATION_FIELDS RF "
    "JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) "
    "JOIN RDB$RELATIONS R ON (R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME) "
    "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
    "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION";

// table -> column -> catalogue entry, tables only.
QMap<QString, QMap<QString, CatalogueColumn>> catalogueTables(fbtest::Database &db)
{
    QMap<QString, QMap<QString, CatalogueColumn>> result;
    for (const QStringList &r : db.rows(QString::fromLatin1(kColumnsQuery))) {
        // A view has its compiled definition in RDB$VIEW_BLR. The list describes tables only, so a
        // view's columns would otherwise show up as an unlisted table.
        if (r[10] == QLatin1String("1"))
            continue;
        // mid(2, 5) takes entries 2 to 6, the five typeText() expects. The inner map comes into
        // being with the first column of its table.
        result[r[0]][r[1]] = CatalogueColumn{typeText(r.mid(2, 5)), r[7] == QLatin1String("1")};
    }
    return result;
}

// The columns the program names in `names` ("A, B, C").
QStringList splitNames(const QString &names)
{
    // An empty text gives an empty list, because empty parts are skipped before trimming. A part
    // made of blanks is not empty at that point and stays as an empty name.
    QStringList out;
    for (const QString &n : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}

// One query of the query module with the result columns declared for it.
struct QueryCase
{
    // The name only labels failures; the SQL still holds its named parameters.
    QString name, sql;
    // The test compares these without regard to order.
    QStringList columns;
};

// The program's own query texts, so the test prepares exactly what it runs.
QList<QueryCase> readQueries()
{
    QList<QueryCase> out;
    const TDMQueryDef *defs = DMQueryDefs();
    for (std::size_t i = 0; i < DMQueryDefCount(); ++i) {
        if (!*defs[i].SQL) // QSQL: its text is set at run time
            continue;
        out << QueryCase{QString::fromLatin1(defs[i].Name), QString::fromLatin1(defs[i].SQL),
                         splitNames(QString::fromLatin1(defs[i].Columns))};
    }
    return out;
}

// One dataset whose select text is more than a plain read of its table.
struct SelectCase
{
    // The table is the one being edited: its listed columns must all appear in what the SQL
    // returns.
    QString dataset, table, sql;
};

// The program's select texts that join display columns of other tables (the
// others read "SELECT * FROM" their table).
QList<SelectCase> readSelects()
{
    QList<SelectCase> out;
    const TDMDataSetDef *defs = DMDataSetDefs();
    for (std::size_t i = 0; i < DMDataSetDefCount(); ++i) {
        const QString table = QString::fromLatin1(defs[i].TableName);
        const QString sql = QString::fromLatin1(defs[i].SelectSQL);
        // The comparison is exact, so a text that differs by one space or a lower-case word
        // already counts as a joined select and changes the total the test expects.
        if (sql != QStringLiteral("SELECT * FROM ") + table)
            out << SelectCase{QString::fromLatin1(defs[i].Name), table, sql};
    }
    return out;
}

// Returns the error text of the creation, which is empty on success; callers must check it before
// opening the file.
QString createdDatabase(const QString &path) { return fbtest::workingDatabase(scriptPath(), path); }

// The stored procedure a statement reads or runs, when the database does not
// hold it yet; empty otherwise.
QString missingProcedure(const QString &sql, const QSet<QString> &procedures)
{
    // The word boundary keeps SP_ from matching inside a longer name: in RESP_NOME it follows a
    // letter and is passed over. The match is case-sensitive and ends before a bracket or space.
    static const QRegularExpression procedure(QStringLiteral("\\bSP_\\w+"));
    for (auto it = procedure.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(0);
        if (!procedures.contains(name))
            return name;
    }
    return {};
}

// Tests read this set once and hand it to missingProcedure() for each statement. Without TRIM the
// padded names would not equal the ones found in the SQL.
QSet<QString> proceduresOf(fbtest::Database &db)
{
    QSet<QString> names;
    for (const QStringList &r : db.rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES")))
        names << r[0];
    return names;
}

// The tests of this suite share one database file and one connection. Whatever a test inserts
// stays for those after it, so a test that writes must also delete its rows.
class DbSchema : public ::testing::Test
{
protected:
    // Only records the outcome; SetUp() does the asserting, so each test reports a failed creation
    // with its error text.
    static void SetUpTestSuite()
    {
        // release() hands the directory over to this fixture, which must keep it until the
        // connection is closed and then delete it.
        dir = testutil::tempDir().release();
        const QString path = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
        // The connection is opened only after a creation without errors; otherwise db stays null.
        creationErrors = new QString(createdDatabase(path));
        if (creationErrors->isEmpty())
            db = new fbtest::Database(path);
    }

    // The order matters: the connection has to go before dir, whose destructor removes the
    // directory with the database file in it. Deleting a null db after a failed creation does
    // nothing.
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
        delete creationErrors;
        delete dir;
    }
    // A fatal assertion here keeps the test body from running, so the tests can use *db without
    // checking it themselves.
    void SetUp() override
    {
        ASSERT_TRUE(creationErrors->isEmpty()) << creationErrors->toStdString();
        ASSERT_NE(db, nullptr);
    }

    static QTemporaryDir *dir;
    // Empty after a good creation, otherwise the text SetUp() prints.
    static QString *creationErrors;
    // Null until the suite is set up, and again after it is torn down.
    static fbtest::Database *db;
};

QTemporaryDir *DbSchema::dir = nullptr;
QString *DbSchema::creationErrors = nullptr;
fbtest::Database *DbSchema::db = nullptr;

// Runs the generator in check mode and takes exit code 0 as agreement, so a script edited by hand
// without its sources shows up here. Its error output becomes the failure message.
TEST(DbSchemaScript, IsTheGeneratorsOutputForItsSources)
{
    QProcess gen;
    gen.start(QStringLiteral("python3"), {testutil::sourcePath(QStringLiteral("db/gen_dbempresa.py")),
                                          QStringLiteral("--check")});
    // -1 means no time limit. The wait returns false when the process could not start, for
    // instance without python3 on the path, and errorString() then says why.
    ASSERT_TRUE(gen.waitForFinished(-1)) << gen.errorString().toStdString();
    EXPECT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
}

TEST(DbSchemaScript, HasOneCreateDatabaseLineAndSpeaksWin1252)
{
    const QByteArray script = testutil::readFile(scriptPath());
    // Counts lines, not occurrences, and ignores case, so a lower-case mention in a comment counts
    // as well.
    int createLines = 0;
    for (const QByteArray &line : script.split('\n'))
        createLines += line.toUpper().contains("CREATE DATABASE") ? 1 : 0;
    // The start-up rewrites every such line, so a comment naming it would break the script.
    EXPECT_EQ(createLines, 1);
    EXPECT_TRUE(script.contains("SET NAMES WIN1252;"));
    // The cast is needed where char is signed: byte 0xE9 would be -23, which is below 0x80 and
    // would pass.
    for (char c : script)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "the script is plain ASCII";
}

// Checks both directions: every listed table and column must be in the catalogue, and the
// catalogue may hold no table or column beyond the list.
TEST_F(DbSchema, EveryListedColumnExistsWithItsTypeSizeAndScale)
{
    const auto catalogue = catalogueTables(*db);
    const auto tables = listedTables();
    // The fixed total keeps a list that was read short or empty from passing with nothing
    // compared. It changes with every table added or removed.
    ASSERT_EQ(tables.size(), 108);
    QSet<QString> listedNames;
    for (const fbtest::ListedTable &t : tables) {
        listedNames << t.name;
        ASSERT_TRUE(catalogue.contains(t.name)) << "missing table " << t.name.toStdString();
        // On a const QMap, operator[] returns a copy, and the const reference keeps that copy
        // alive for the loop.
        const auto &columns = catalogue[t.name];
        // Together with the lookup of each listed column below, equal counts mean that the table
        // has no extra column.
        EXPECT_EQ(columns.size(), t.columns.size()) << t.name.toStdString() << " has columns the list lacks";
        for (const fbtest::ListedColumn &c : t.columns) {
            const std::string where = (t.name + QLatin1Char('.') + c.name).toStdString();
            ASSERT_TRUE(columns.contains(c.name)) << "missing column " << where;
            EXPECT_EQ(columns[c.name].type.toStdString(), c.type.toStdString()) << where;
            // A primary key column is NOT NULL in the catalogue even when the list does not flag
            // it, so the key counts as required.
            EXPECT_EQ(columns[c.name].notNull, c.notNull || c.name == t.key) << where;
        }
    }
    for (const QString &name : catalogue.keys())
        EXPECT_TRUE(listedNames.contains(name)) << "table not in the list: " << name.toStdString();
}

TEST_F(DbSchema, EveryTableHasItsPrimaryKeyAndGenerator)
{
    // Table name to its key column. The query gives one row per key column, so a second row for
    // the same table reveals a compound key.
    QMap<QString, QString> keys;
    for (const QStringList &r :
         db->rows(QStringLiteral("SELECT TRIM(C.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME), TRIM(C.RDB$CONSTRAINT_NAME) "
                                 "FROM RDB$RELATION_CONSTRAINTS C "
                                 "JOIN RDB$INDEX_SEGMENTS S ON (S.RDB$INDEX_NAME = C.RDB$INDEX_NAME) "
                                 "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"))) {
        EXPECT_FALSE(keys.contains(r[0])) << r[0].toStdString() << " has a key of several columns";
        keys[r[0]] = r[1];
        EXPECT_EQ(r[2].toStdString(), "PK_" + r[0].toStdString());
    }
    QSet<QString> generators;
    for (const QStringList &r : db->rows(QStringLiteral(
             "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        generators << r[0];

    for (const fbtest::ListedTable &t : listedTables()) {
        // value() returns an empty string for a table without a primary key, which then fails
        // against the listed key.
        EXPECT_EQ(keys.value(t.name).toStdString(), t.key.toStdString()) << t.name.toStdString();
        // Not every table has a generator; those without one are checked for their key alone.
        if (!t.generator.isEmpty()) {
            EXPECT_TRUE(generators.contains(t.generator)) << t.generator.toStdString();
        }
    }
    // Numbers the program draws from generators of their own.
    for (const char *name : {"GEN_CAIXA_BOLETO", "GEN_CAIXA_BOLETOREM", "GEN_FATURA", "GEN_MDFE_LOTE",
                             "GEN_MDFE_NUMERO", "GEN_NOTASERV_LOTE", "GEN_NOTASERV_NUMERO", "GEN_NOTASFISCAIS_LOTE",
                             "GEN_NOTASFISCAIS_NUMERO", "GEN_NOTASFISCAIS_NUMEROC", "GEN_NOTASMANIFDEST_LOTE",
                             "GEN_NOTASERVICO_ID", "GEN_SATRETORNO_ID", "GEN_NOTASNATUREZA_ID", "GEN_IMPRESSAO_ID",
                             "GEN_NOTASTRANSPINTERES_ID", "GEN_USUARIOS_ID", "GEN_LOG_ID", "GEN_CMDSQL_ID",
                             "GEN_ETIQUETAS_ID", "GEN_ACTIONS_ID"})
        EXPECT_TRUE(generators.contains(QLatin1String(name))) << name;
}

// Preparing is enough for the collation check: the server resolves the collation against the
// column's character set then, without any rows.
TEST_F(DbSchema, DefaultCharacterSetIsWin1252)
{
    const auto rows = db->rows(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toStdString(), "WIN1252");
    // Lists order names with this collation on a WIN1252 database.
    EXPECT_NO_THROW(db->prepare(QStringLiteral("SELECT CON_CODIGO, CON_NOME AS CAMPO_LOOKUP FROM CONTATOS\n"
                                               "ORDER BY 2 COLLATE WIN_PTBR")));
}

// Two products without a bar code must be accepted, since a unique index in Firebird allows
// repeated nulls, while a second '789' must be refused.
TEST_F(DbSchema, BarCodesAreUniqueUnderTheNameTheProductScreenLooksFor)
{
    db->execute(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_CODBARRAS, PRO_NOME) VALUES (9001, '789', 'A')"));
    db->execute(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME) VALUES (9002, 'SEM CODIGO 1')"));
    db->execute(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME) VALUES (9003, 'SEM CODIGO 2')"));
    // The error text is examined too, so a plain EXPECT_THROW would not do: the message has to
    // contain PRODUTOS_CODBARRAS.
    try {
        db->execute(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_CODBARRAS, PRO_NOME) VALUES (9004, '789', 'B')"));
        ADD_FAILURE() << "a repeated bar code was accepted";
    } catch (const fbtest::Error &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).toUpper().contains(QLatin1String("PRODUTOS_CODBARRAS"))) << e.what();
    }
    // Three rows remain, 9001 to 9003; the refused 9004 left nothing behind.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE PRO_CODIGO >= 9001"))[0][0].toStdString(), "3");
    // The database is shared, so the rows must go before the next test.
    db->execute(QStringLiteral("DELETE FROM PRODUTOS WHERE PRO_CODIGO >= 9001"));
}

// Builds invoice 1 with item 10 and payment 20, plus a tracing row that hangs on the item. Parents
// go in first because the foreign keys refuse a detail without one.
TEST_F(DbSchema, DetailRowsFollowTheirParent)
{
    db->execute(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO) VALUES (1)"));
    db->execute(QStringLiteral("INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO) VALUES (10, 1)"));
    db->execute(QStringLiteral("INSERT INTO NOTASPAG (NFP_CODIGO, NTF_CODIGO) VALUES (20, 1)"));
    db->execute(QStringLiteral(
        "INSERT INTO NOTASITENSRAST (NIR_UUID, NTI_CODIGO) VALUES ('00000000-0000-0000-0000-000000000001', 10)"));
    // A detail of a missing parent is refused.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO) VALUES (11, 2)")),
                 fbtest::Error);
    try {
        db->execute(QStringLiteral("INSERT INTO SATPAGAMENTO (SAG_CODIGO, SAT_CODIGO) VALUES (1, 77)"));
        ADD_FAILURE() << "a payment of a missing SAT sale was accepted";
    } catch (const fbtest::Error &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QLatin1String("SATPAGAMENTO_SAT_CODIGO"))) << e.what();
    }
    // Deleting the invoice takes its items, payments and their tracing rows along.
    db->execute(QStringLiteral("DELETE FROM NOTASFISCAIS WHERE NTF_CODIGO = 1"));
    // The counts cover whole tables, so rows left by another test would break them. An empty
    // NOTASITENSRAST shows the delete passing through two levels, from invoice to item to tracing
    // row.
    for (const char *table : {"NOTASITENS", "NOTASPAG", "NOTASITENSRAST"})
        EXPECT_EQ(db->rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))[0][0].toStdString(), "0")
            << table;
}

TEST_F(DbSchema, EverySelectTextOfTheDataModulePrepares)
{
    // Column names in list order, because the plain selects below are compared in that order.
    QMap<QString, QStringList> columnsOf;
    for (const fbtest::ListedTable &t : listedTables()) {
        for (const fbtest::ListedColumn &c : t.columns)
            columnsOf[t.name] << c.name;
        // The datasets without joins read "SELECT * FROM" their table.
        QStringList names;
        ASSERT_NO_THROW(names = db->prepare(QStringLiteral("SELECT * FROM ") + t.name)) << t.name.toStdString();
        // Joined into one text, so the physical column order must equal the list's, not just the
        // set of names.
        EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), columnsOf[t.name].join(QLatin1Char(' ')).toStdString());
    }
    const auto selects = readSelects();
    ASSERT_EQ(selects.size(), 52);
    for (const SelectCase &s : selects) {
        QStringList names;
        // A text that fails is reported and skipped, so one bad select does not hide the others.
        try {
            names = db->prepare(s.sql);
        } catch (const fbtest::Error &e) {
            ADD_FAILURE() << s.dataset.toStdString() << ": " << e.what();
            continue;
        }
        // Every column of the edited table comes back (the joins only add).
        for (const QString &c : columnsOf.value(s.table))
            EXPECT_TRUE(names.contains(c)) << s.dataset.toStdString() << " lacks " << c.toStdString();
    }
}

TEST_F(DbSchema, EveryJoinColumnOfTheSelectTextsIsIndexed)
{
    QSet<QString> indexed; // "TABLE.COLUMN" of every index's first column
    // Position 0 is the leading column. A compound index serves a lookup by its first column, so
    // later columns do not count as indexed.
    for (const QStringList &r : db->rows(QStringLiteral(
             "SELECT TRIM(I.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
             "JOIN RDB$INDEX_SEGMENTS S ON (S.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
             "WHERE S.RDB$FIELD_POSITION = 0 AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0")))
        indexed << r[0] + QLatin1Char('.') + r[1];
    QMap<QString, QSet<QString>> columnsOf;
    for (const fbtest::ListedTable &t : listedTables())
        for (const fbtest::ListedColumn &c : t.columns)
            columnsOf[t.name] << c.name;

    // Picks code columns by spelling, after a dot or inside USING(. From "P.CON_CODIGO =
    // C.CON_CODIGO" it captures CON_CODIGO twice. A qualified code column in the select list is
    // caught as well and held to the same rule.
    static const QRegularExpression joinColumn(
        QStringLiteral("(?:\\.|USING ?\\()(\\w+_(?:CODIGO|UUID)\\w*)"));
    static const QRegularExpression tableName(QStringLiteral("(?:FROM|JOIN) (\\w+)"));
    for (const SelectCase &s : readSelects()) {
        QSet<QString> tables;
        for (auto it = tableName.globalMatch(s.sql); it.hasNext();)
            tables << it.next().captured(1);
        for (auto it = joinColumn.globalMatch(s.sql); it.hasNext();) {
            const QString column = it.next().captured(1);
            // Aliases are not resolved. The column is checked in each table of the text that has
            // it, so both sides of a join need an index.
            for (const QString &table : tables) {
                if (columnsOf.value(table).contains(column)) {
                    EXPECT_TRUE(indexed.contains(table + QLatin1Char('.') + column))
                        << s.dataset.toStdString() << ": " << table.toStdString() << "." << column.toStdString();
                }
            }
        }
    }
}

TEST_F(DbSchema, EveryQueryOfTheQueryModulePreparesWithItsColumns)
{
    const QSet<QString> procedures = proceduresOf(*db);
    const auto queries = readQueries();
    ASSERT_EQ(queries.size(), 54);
    for (const QueryCase &q : queries) {
        // Checked before preparing, so that the failure names the absent procedure.
        if (const QString missing = missingProcedure(q.sql, procedures); !missing.isEmpty()) {
            ADD_FAILURE() << q.name.toStdString() << ": no procedure " << missing.toStdString();
            continue;
        }
        QStringList names;
        try {
            // The datasets pass named parameters (:PLANO) as positional ones.
            static const QRegularExpression named(QStringLiteral(":\\w+"));
            // replace() changes the string in place, hence the copy. For example, "WHERE X =
            // :PLANO" becomes "WHERE X = ?".
            names = db->prepare(QString(q.sql).replace(named, QStringLiteral("?")));
        } catch (const fbtest::Error &e) {
            ADD_FAILURE() << q.name.toStdString() << ": " << e.what();
            continue;
        }
        // Sorting removes the order but keeps repeats, so a column returned twice still fails.
        QStringList expected = q.columns, actual = names;
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual.join(QLatin1String(", ")).toStdString(), expected.join(QLatin1String(", ")).toStdString())
            << q.name.toStdString();
    }
}

TEST_F(DbSchema, EveryStatementTheProgramRunsPrepares)
{
    const QSet<QString> procedures = proceduresOf(*db);
    int count = 0;
    const QStringList lines = QString::fromLatin1(
        testutil::readFile(testutil::fixture(QStringLiteral("db/program_statements.txt")))).split(QLatin1Char('\n'));
    for (const QString &sql : lines) {
        // One statement per line; a # counts as a comment only as the very first character.
        if (sql.trimmed().isEmpty() || sql.startsWith(QLatin1Char('#')))
            continue;
        // Counted before the checks, so a failing statement does not also upset the total.
        ++count;
        if (const QString missing = missingProcedure(sql, procedures); !missing.isEmpty()) {
            ADD_FAILURE() << sql.toStdString() << "\nno procedure " << missing.toStdString();
            continue;
        }
        try {
            // The statement is only prepared, never executed, so inserts and deletes leave the
            // shared data alone.
            db->prepare(sql);
        } catch (const fbtest::Error &e) {
            ADD_FAILURE() << sql.toStdString() << "\n" << e.what();
        }
    }
    EXPECT_EQ(count, 200);
}

// The start-up makes its reference database from the same script, but with
// the create line rewritten to character set NONE; the schema comparison must
// then see the same columns as in the working database.
TEST(DbSchemaReference, ReferenceMadeWithCharacterSetNoneMatchesTheWorkingDatabase)
{
    // Declared before the two connections and so destroyed after them, when the files are closed.
    auto dir = testutil::tempDir();
    const QString working = dir->filePath(QStringLiteral("work.fdb"));
    const QString reference = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
    // Comparing with an empty text, instead of testing isEmpty(), prints the creation errors on
    // failure.
    ASSERT_EQ(createdDatabase(working).toStdString(), "");
    ASSERT_EQ(fbtest::createFromScript(scriptPath(), reference, QStringLiteral("NONE")).toStdString(), "");

    fbtest::Database w(working), r(reference);
    const QString charset = QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE");
    // value(0) yields an empty string when a row is absent, where an index would run out of range.
    EXPECT_EQ(r.rows(charset).value(0).value(0).toStdString(), w.rows(charset).value(0).value(0).toStdString());
    const QList<QStringList> workingColumns = w.rows(QString::fromLatin1(kColumnsQuery));
    const QList<QStringList> referenceColumns = r.rows(QString::fromLatin1(kColumnsQuery));
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(referenceColumns.size(), workingColumns.size());
    for (int i = 0; i < workingColumns.size(); ++i)
        EXPECT_EQ(referenceColumns[i].join(QLatin1Char(' ')).toStdString(),
                  workingColumns[i].join(QLatin1Char(' ')).toStdString());
}

} // namespace
