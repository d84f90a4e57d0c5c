// Schema comparison and upgrade on small embedded databases in a temporary
// program folder, and one run from an older copy to the delivered schema.
#include "bibeventos.h"
#include "settings_fixture.h"
#include "vx_comparedatabase.h"
#include "vx_firebird.h"
#include "testutil.h"

#include "platform/db/vxdb.h"
#include "tests/db/fbtestdb.h"

#include <QFileInfo>

namespace {

// One connection with its own default transaction, open from construction on. tr is declared after
// db and is therefore destroyed first, while the database it belongs to still exists. The tests
// count on the file being released when the object goes, because the compare refuses a database
// that is in use.
struct DbFile
{
    vxdb::Database db;
    vxdb::Transaction tr;
    explicit DbFile(const QString &file, bool create = false)
    {
        db.setDatabaseName(file);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        tr.setDefaultDatabase(&db);
        // Read committed lets a later query see what other connections have committed since. With
        // rec_version a row being changed elsewhere is read in its last committed state, and wait
        // makes a conflicting write wait for the other transaction.
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        if (create)
            db.CreateDatabase();
        else
            db.Open();
    }
    void run(const QStringList &statements)
    {
        vxdb::Query q(&db);
        // Procedure bodies contain names such as :X and :Y. With the check on, they would be taken
        // for query parameters to be filled in.
        q.setParamCheck(false);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
            // Each statement is committed on its own, because Firebird completes a change of
            // structure at the commit and the next statement may already use the new object, as
            // the index on CLIENTES does.
            tr.Commit();
        }
    }
    // Turns a result into text that can be compared in one step: a row becomes its cells joined by
    // a bar, for example "2|SEM NOME|-3,5". A null is written as <null>, to keep it apart from an
    // empty text, and no rows give an empty list.
    QStringList rows(const QString &sql)
    {
        vxdb::Query q(&db);
        q.setParamCheck(false);
        q.setSQL(sql);
        q.Open();
        QStringList out;
        while (!q.Eof()) {
            QStringList cells;
            // Trimming removes the blanks that pad fixed-length columns, such as the names in the
            // system tables.
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString().trimmed());
            out << cells.join(QLatin1Char('|'));
            q.Next();
        }
        q.Close();
        // The commit ends the transaction of the read, so a DbFile kept for several queries does
        // not hold one open between them.
        tr.Commit();
        return out;
    }
};

// The user columns of a database: table, column, type, length, precision, scale.
const QString kCatalogue = QStringLiteral(
    "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, "
    "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
    "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
    "WHERE R.RDB$FLAGS = 1 AND R.RDB$VIEW_BLR IS NULL ORDER BY 1, 2");

// Shared ground for the compare tests: databases are made in the temporary program folder, and the
// two things the compare reports while it works, messages and notices, are collected in members
// instead of reaching a user.
class CompareTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        // The base class goes first, because the rest of the fixture builds its file names with
        // the program folder's path().
        ProgramFolderTest::SetUp();
        setCompareInUseHandler([this](const QString &m) { inUse << m; });
        notices.clear();
        // The returned number is kept, since it is what removes this listener again in TearDown.
        listener = AddCompareNoticeListener([this](int phase, int index) { notices.emplace_back(phase, index); });
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        RemoveCompareNoticeListener(listener);
        // A test that stops at an ASSERT may leave the compare's connections open; they are closed
        // here before the base class tidies up.
        compare_closeconnection();
        ProgramFolderTest::TearDown();
    }

    // The local DbFile ends with the function, so the file that comes back is free for the compare
    // to open. Callers extend QStringList(kBase), a copy, which leaves the shared list unchanged.
    QString make(const QString &name, const QStringList &statements)
    {
        const QString file = path(name);
        DbFile d(file, true);
        d.run(statements);
        return file;
    }

    // A fresh connection for each query, closed again with the temporary object. Calls can
    // therefore stand between upgrades without keeping the file in use.
    QStringList rows(const QString &file, const QString &sql) { return DbFile(file).rows(sql); }

    // The start-up's sequence; the answer of the applying step.
    bool upgrade(const QString &ref, const QString &work)
    {
        if (!compare_openconnection(ref, work))
            return false;
        // Analysis fills the two action lists that the next step applies, so the order is fixed:
        // open, analyse, apply, close. Closing before returning lets callers open the working file
        // themselves.
        compare_analisar();
        const bool ok = compare_corrigir(true);
        compare_closeconnection();
        return ok;
    }

    // Keeps the order of the list, because the order in which actions run is part of what the
    // tests check.
    QStringList descriptions(const TDefItems &l)
    {
        QStringList out;
        for (int i = 0; i < l.Count(); ++i)
            out << l.GetItem(i)->Descricao;
        return out;
    }

    QStringList inUse;
    // Pairs of phase and action index: phase 0 comes before an action runs, phase 1 after it.
    std::vector<std::pair<int, int>> notices;
    int listener = 0;
};

// One object of each kind the compare handles. The order matters when the statements run: the
// table precedes what uses it, and VW_NOMES precedes VW_NOMES2, which reads from it. The trigger
// fills a missing name with 'SEM NOME', a value that later tests find in their rows.
const QStringList kBase = {
    QStringLiteral("CREATE TABLE CLIENTES (CLI_CODIGO INTEGER NOT NULL, CLI_NOME VARCHAR(40), "
                   "CLI_SALDO NUMERIC(15,2), CONSTRAINT PK_CLIENTES PRIMARY KEY (CLI_CODIGO))"),
    QStringLiteral("CREATE SEQUENCE GEN_CLIENTES_ID"),
    QStringLiteral("CREATE INDEX CLIENTES_NOME ON CLIENTES (CLI_NOME)"),
    QStringLiteral("CREATE EXCEPTION E_SEM_NOME 'Cliente sem nome'"),
    QStringLiteral("CREATE VIEW VW_NOMES (CODIGO, NOME) AS SELECT CLI_CODIGO, CLI_NOME FROM CLIENTES"),
    QStringLiteral("CREATE VIEW VW_NOMES2 (NOME) AS SELECT NOME FROM VW_NOMES"),
    QStringLiteral("CREATE PROCEDURE SP_DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; SUSPEND; END"),
    QStringLiteral("CREATE TRIGGER CLIENTES_BI FOR CLIENTES ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                   "IF (NEW.CLI_NOME IS NULL) THEN NEW.CLI_NOME = 'SEM NOME'; END"),
};

TEST(CompareTypes, ColumnTypeTexts)
{
    struct Case
    {
        // The values stand in the order DecodeFieldType takes them. A scale is held as a negative
        // count of decimals: type 16, subtype 1, scale -4 and precision 15 give NUMERIC(15,4), and
        // a nullFlag of 1 adds NOT NULL. A type that is not known, like the last case, gives an
        // empty text.
        int type, sub, len, nullFlag, scale, prec, seg;
        const char *text;
    } cases[] = {
        {7, 0, 2, 0, 0, 0, 0, "SMALLINT"},
        {8, 0, 4, 1, 0, 0, 0, "INTEGER NOT NULL"},
        {8, 1, 4, 0, -2, 9, 0, "NUMERIC(9,2)"}, // an exact numeric keeps its scale
        {7, 2, 2, 0, -1, 4, 0, "DECIMAL(4,1)"},
        {10, 0, 4, 0, 0, 0, 0, "FLOAT"},
        {12, 0, 4, 0, 0, 0, 0, "DATE"},
        {13, 0, 4, 0, 0, 0, 0, "TIME"},
        {14, 0, 3, 0, 0, 0, 0, "CHAR(3)"},
        {16, 0, 8, 0, 0, 0, 0, "BIGINT"},
        {16, 1, 8, 1, -4, 15, 0, "NUMERIC(15,4) NOT NULL"},
        {16, 2, 8, 0, -2, 18, 0, "DECIMAL(18,2)"},
        {27, 0, 8, 0, 0, 0, 0, "DOUBLE PRECISION"},
        {35, 0, 8, 0, 0, 0, 0, "TIMESTAMP"},
        {37, 0, 60, 1, 0, 0, 0, "VARCHAR(60) NOT NULL"},
        {261, 1, 8, 0, 0, 0, 80, "BLOB SUB_TYPE 1 SEGMENT SIZE 80"},
        {23, 0, 1, 0, 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecodeFieldType(c.type, c.sub, c.len, c.nullFlag, c.scale, c.prec, c.seg), QString(c.text));
        // A cast names a type without a constraint, so its text must be the same with NOT NULL
        // taken off.
        EXPECT_EQ(DecodeFieldTypeForCast(c.type, c.sub, c.len, c.scale, c.prec, c.seg),
                  QString(c.text).remove(QStringLiteral(" NOT NULL")));
    }
}

TEST(CompareTypes, WhenColumnsNeedNoChange)
{
    struct Case
    {
        // Two columns side by side, in pairs: type, subtype, length, segment size, precision and
        // scale. Each case that expects false differs in exactly one pair, so a failure points at
        // the attribute that was overlooked; for example 40 against 60 is a length alone.
        int ta, tb, sa, sb, la, lb, ga, gb, pa, pb, ca, cb;
        bool same;
    } cases[] = {
        {37, 37, 0, 0, 40, 60, 0, 0, 0, 0, 0, 0, false}, {37, 37, 0, 0, 40, 40, 0, 0, 0, 0, 0, 0, true},
        {37, 14, 0, 0, 40, 40, 0, 0, 0, 0, 0, 0, false}, {16, 16, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, true},
        {16, 16, 1, 2, 8, 8, 0, 0, 15, 15, -2, -2, false}, {16, 16, 1, 1, 8, 8, 0, 0, 15, 18, -2, -2, false},
        {16, 16, 1, 1, 8, 8, 0, 0, 15, 15, -2, -4, false}, {8, 8, 1, 1, 4, 4, 0, 0, 9, 9, -2, -4, false},
        {8, 8, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, true},       {261, 261, 1, 0, 8, 8, 80, 80, 0, 0, 0, 0, false},
        {261, 261, 1, 1, 8, 8, 80, 80, 0, 0, 0, 0, true}, {35, 35, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FieldEIgual(c.ta, c.tb, c.sa, c.sb, c.la, c.lb, c.ga, c.gb, c.pa, c.pb, c.ca, c.cb), c.same)
            << c.ta << "/" << c.tb << " " << c.la << "/" << c.lb;
}

TEST(CompareTypes, StatementTexts)
{
    // Texts are compared to the letter, the double blank before INDEX included, so a change of
    // spacing in the builder shows up here.
    EXPECT_EQ(MountIndex("X", "T", "A, B", false, false, ""), "CREATE  INDEX X ON T (A, B)");
    EXPECT_EQ(MountIndex("X", "T", "A", true, true, ""), "CREATE UNIQUE DESCENDING  INDEX X ON T (A)");
    // When there is an expression, it replaces the column list; the leftover ", " passed as
    // columns must not appear in the statement.
    EXPECT_EQ(MountIndex("X", "T", ", ", false, false, "UPPER(A)"), "CREATE  INDEX X ON T COMPUTED BY (UPPER(A))");
    EXPECT_EQ(MountTrigger("TR", "T", "AS BEGIN END", true, 3, 114),
              "CREATE OR ALTER TRIGGER TR FOR T\r\nINACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 3\r\n"
              "AS BEGIN END\r\n");
    // An unknown trigger type leaves the event out, which is why two blanks stand between ACTIVE
    // and POSITION.
    EXPECT_EQ(MountTrigger("TR", "T", "AS", false, 0, 99), "CREATE OR ALTER TRIGGER TR FOR T\r\nACTIVE  POSITION 0\r\nAS\r\n");
    // Triggers of no table: on a change of structure (the engine's type of
    // AFTER and BEFORE ANY DDL STATEMENT) and on the database's events.
    EXPECT_EQ(MountTrigger("V", "", "AS BEGIN END", false, 0, 0x7FFFFFFFFFFFDFFFLL),
              "CREATE OR ALTER TRIGGER V\r\nACTIVE AFTER ANY DDL STATEMENT POSITION 0\r\nAS BEGIN END\r\n");
    // This value is one less than the previous one, and that alone turns AFTER into BEFORE. Both
    // need the LL suffix's 64 bits, as they do not fit an int.
    EXPECT_EQ(MountTrigger("V", "", "AS", true, 2, 0x7FFFFFFFFFFFDFFELL),
              "CREATE OR ALTER TRIGGER V\r\nINACTIVE BEFORE ANY DDL STATEMENT POSITION 2\r\nAS\r\n");
    EXPECT_EQ(MountTrigger("C", "", "AS", false, 0, 8192),
              "CREATE OR ALTER TRIGGER C\r\nACTIVE ON CONNECT POSITION 0\r\nAS\r\n");
    // The body is trimmed and gets its AS and line ends here. Empty parameters or results leave
    // out their whole line, as this case and the next show.
    EXPECT_EQ(Mount("P", " BEGIN END ", "A INTEGER", ""), "CREATE PROCEDURE P\r\n(A INTEGER)\r\nAS\r\nBEGIN END\r\n");
    EXPECT_EQ(Mount("P", "BEGIN END", "", "R INTEGER"), "CREATE PROCEDURE P\r\nRETURNS (R INTEGER)\r\nAS\r\nBEGIN END\r\n");
}

TEST(CompareOrder, DependenciesAndCycles)
{
    // Builds a list in the given order. The dependencies are one text in which every name is
    // followed by a caret, so "V2^P^" means V2 and P.
    auto fill = [](TDefItems &l, const std::vector<std::pair<QString, QString>> &items) {
        l.Clear();
        for (const auto &[name, deps] : items) {
            TDefItem *i = l.Add();
            i->ObjectName = name;
            i->Descricao = name;
            i->Dependencies = deps;
        }
    };
    auto names = [](const TDefItems &l) {
        QStringList out;
        for (int i = 0; i < l.Count(); ++i)
            out << l.GetItem(i)->ObjectName;
        return out;
    };
    TDefItems l;
    // A creation comes after what it uses; a drop before it.
    fill(l, {{"V2", "V1^"}, {"V1", "T^"}, {"P", "V2^P^"}, {"", ""}});
    // V2 waits for V1, so the two change places. T is not in the list and holds nothing up, P
    // naming itself is no cycle, and the entry without a name stays at the end.
    RemoveDependencies(l, false);
    EXPECT_EQ(names(l), QStringList({"V1", "V2", "P", ""}));
    fill(l, {{"V1", "T^"}, {"V2", "V1^"}, {"P", "V2^"}});
    // With true the order is for dropping: P uses V2 and V2 uses V1, so the users go first and the
    // list ends up reversed.
    RemoveDependencies(l, true);
    EXPECT_EQ(names(l), QStringList({"P", "V2", "V1"}));
    // Blanks around the name are ignored, but upper and lower case count. V1 is at index 2 after
    // the sorting above, and a name that is not found gives -1.
    EXPECT_EQ(FindObject(" V1 ", l), 2);
    EXPECT_EQ(FindObject("v1", l), -1);
    // Objects depending on each other end with an error instead of looping.
    fill(l, {{"A", "B^"}, {"B", "C^"}, {"C", "A^"}});
    // The message is needed as well as the exception, so it is caught by hand. Just its beginning
    // is compared, which leaves open the names that follow.
    try {
        RemoveDependencies(l, false);
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith("Dependência circular entre os objetos ")) << e.message().toStdString();
    }
}

TEST_F(CompareTest, AnalysisOfSmallSchemas)
{
    // The reference differs in four ways: a wider CLI_NOME, a new table, a new column and a
    // CLI_SALDO that must not be null. The last one causes no action in the lists below, so a
    // difference in nullability alone is not treated as a change.
    const QString ref = make(QStringLiteral("REF.FDB"),
                             QStringList(kBase) << "ALTER TABLE CLIENTES ALTER CLI_NOME TYPE VARCHAR(60)"
                                                << "CREATE TABLE NOVA (N_A INTEGER)"
                                                << "ALTER TABLE CLIENTES ADD CLI_DESDE DATE NOT NULL"
                                                << "ALTER TABLE CLIENTES ALTER CLI_SALDO SET NOT NULL");
    // The working database has a table and a generator that the reference lacks; both must turn up
    // among the drops.
    const QString work = make(QStringLiteral("WORK.FDB"),
                              QStringList(kBase)
                                                 << "CREATE TABLE VELHA (V_A INTEGER)"
                                                 << "CREATE SEQUENCE GEN_VELHO");
    ASSERT_TRUE(compare_openconnection(ref, work));
    EXPECT_TRUE(QFile::exists(path("WORK.old"))); // copied before anything is opened
    compare_analisar();
    // Views, triggers, procedures, exceptions and indices are dropped and
    // made again whatever they are; tables, columns and generators only
    // where they differ.
    EXPECT_EQ(descriptions(DropActions()),
              QStringList({"Eliminar índice CLIENTES_NOME", "Remover automatismo CLIENTES_BI",
                           "Remover procedimento SP_DOBRO", "Remover exceção E_SEM_NOME", "Remover gerador GEN_VELHO",
                           "Remover visão VW_NOMES2", "Remover visão VW_NOMES", "Eliminar tabela VELHA"}));
    // Creations follow what the objects need: the table and its columns first, then exceptions,
    // procedures and views, then the trigger, and the index at the end. VW_NOMES comes before
    // VW_NOMES2, the reverse of the drop order.
    EXPECT_EQ(descriptions(ChangeActions()),
              QStringList({"Criar tabela NOVA", "Adicionar campo CLI_DESDE", "Alterar campo CLI_NOME",
                           "Criar exceção E_SEM_NOME", "Criar procedimento SP_DOBRO", "Criar visão VW_NOMES",
                           "Criar visão VW_NOMES2", "Criar automatismo CLIENTES_BI",
                           "Criar índice CLIENTES_NOME para a tabela CLIENTES"}));
    // Index 2 is the altered column, after the new table and the new column in the list above.
    const TDefItem &alter = *ChangeActions().GetItem(2);
    EXPECT_EQ(alter.ExecType, fbeAlterField);
    EXPECT_EQ(alter.SQL, "ALTER TABLE CLIENTES ALTER CLI_NOME TYPE VARCHAR(60)");
    // Besides the direct ALTER, the action carries a second way: six pieces parted by "^ " that
    // take the data through a temporary column. The cast in it uses the reference's type,
    // VARCHAR(60).
    EXPECT_EQ(alter.SQLAlternativo.split("^ ").size(), 6);
    EXPECT_TRUE(alter.SQLAlternativo.contains("UPDATE CLIENTES SET CLI_NOME_TEMP = CAST(CLI_NOME AS VARCHAR(60))"));
    EXPECT_EQ(ChangeActions().GetItem(0)->SQL, "CREATE TABLE NOVA (N_A INTEGER)");
    EXPECT_EQ(ChangeActions().GetItem(1)->SQL, "ALTER TABLE CLIENTES ADD CLI_DESDE DATE NOT NULL");
    EXPECT_EQ(ChangeActions().GetItem(3)->SQL, "CREATE EXCEPTION E_SEM_NOME 'Cliente sem nome'");
    EXPECT_EQ(ChangeActions().GetItem(5)->SQL,
              "CREATE VIEW VW_NOMES (CODIGO, NOME) AS SELECT CLI_CODIGO, CLI_NOME FROM CLIENTES");
    EXPECT_EQ(DropActions().GetItem(0)->ObjectName, "CLIENTES_NOME");
    EXPECT_EQ(DropActions().GetItem(1)->ObjectName, "CLIENTES_BI");
    // The same caret-ended form that RemoveDependencies reads when it sorts the list.
    EXPECT_EQ(ChangeActions().GetItem(6)->Dependencies, "VW_NOMES^");
    compare_closeconnection();
}

// Equal schemas, the delivered one included (a procedure there names two
// indices in its plan): every view, trigger, procedure, exception and index
// is dropped and made again, and the upgrade runs clean.
TEST_F(CompareTest, EqualSchemasAreMadeAgain)
{
    const QString script = testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"));
    // An empty string means the database was made; otherwise the text appears in the failure
    // message.
    ASSERT_EQ(fbtest::workingDatabase(script, path("REFLOJA.FDB")), QString());
    ASSERT_EQ(fbtest::workingDatabase(script, path("LOJA.FDB")), QString());
    // Two harder objects join the base: an index on an expression, which has no column list, and a
    // procedure that calls another one and so has to be dropped before it and made after it.
    const QStringList extra{"CREATE DESCENDING INDEX CLIENTES_SALDO ON CLIENTES COMPUTED BY (CLI_SALDO * 2)",
                            "CREATE PROCEDURE SP_QUAD (X INTEGER) RETURNS (Y INTEGER) AS BEGIN SELECT Y FROM "
                            "SP_DOBRO(:X) INTO :Y; Y = Y * 2; SUSPEND; END"};
    const QString ref = make(QStringLiteral("REF.FDB"), QStringList(kBase) << extra);
    const QString work = make(QStringLiteral("WORK.FDB"), QStringList(kBase) << extra);
    // Counts in one number what is dropped and made again: indices that do not belong to a
    // constraint, triggers with source text, procedures, exceptions and views. An index behind a
    // primary key is left out because it comes and goes with its table's constraint.
    const QString objects = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0 AND RDB$INDEX_NAME NOT IN (SELECT "
        "RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$INDEX_NAME IS NOT NULL)) + (SELECT COUNT(*) FROM "
        "RDB$TRIGGERS WHERE RDB$TRIGGER_SOURCE IS NOT NULL) + (SELECT COUNT(*) FROM RDB$PROCEDURES) + (SELECT "
        "COUNT(*) FROM RDB$EXCEPTIONS) + (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL) FROM "
        "RDB$DATABASE");
    // The same checks run on the small pair and on the delivered schema, each compared with an
    // equal copy of itself.
    for (const auto &[r, w] : {std::pair{ref, work}, std::pair{path("REFLOJA.FDB"), path("LOJA.FDB")}}) {
        const QStringList count = rows(w, objects);
        ASSERT_TRUE(compare_openconnection(r, w));
        compare_analisar();
        // rows gives text, so the count is turned into a one-item list to match. Each object has
        // to appear once among the drops and once among the creations.
        EXPECT_EQ(QStringList{QString::number(DropActions().Count())}, count);
        EXPECT_EQ(QStringList{QString::number(ChangeActions().Count())}, count);
        const int procedure = FindObject("SP_ATUALIZAPDV", DropActions());
        // Just the delivered schema has this procedure; for the small pair the search gives -1 and
        // the block is skipped. Its plan names the index, so it must be dropped before the index
        // and made after it.
        if (procedure >= 0) {
            EXPECT_LT(procedure, FindObject("IX_VEN_PDV_CODIGO", DropActions()));
            EXPECT_GT(FindObject("SP_ATUALIZAPDV", ChangeActions()), FindObject("IX_VEN_PDV_CODIGO", ChangeActions()));
        }
        EXPECT_TRUE(compare_corrigir(true)) << UpgradeErrors.toStdString();
        EXPECT_TRUE(SchemaChanged);
        EXPECT_TRUE(UpgradeErrors.trimmed().isEmpty()) << UpgradeErrors.toStdString();
        compare_closeconnection();
        // The count taken before the upgrade must be reached again: a lost object would lower it,
        // and a duplicate or leftover would raise it.
        EXPECT_EQ(rows(w, objects), count);
        // The safety copy has the working file's name with its last four characters, ".FDB",
        // replaced by ".old".
        EXPECT_TRUE(QFile::exists(w.left(w.size() - 4) + ".old"));
    }
    // SP_DOBRO turns 5 into 10 and SP_QUAD doubles that to 20, which shows that the rebuilt
    // procedures still call each other.
    EXPECT_EQ(rows(work, "SELECT Y FROM SP_QUAD(5)"), QStringList{"20"});
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(CompareTest, ChangedObjectsTakeTheReferenceDefinition)
{
    const QString quad = "CREATE PROCEDURE SP_QUAD (X INTEGER) RETURNS (Y INTEGER) AS BEGIN SELECT Y FROM "
                         "SP_DOBRO(:X) INTO :Y; Y = Y * 2; SUSPEND; END";
    // The reference has another body for SP_DOBRO, an inactive trigger and one more exception.
    // SP_QUAD is the same on both sides but still has to be rebuilt around the changed procedure
    // it calls.
    const QString ref = make(QStringLiteral("REF.FDB"),
                             QStringList(kBase) << quad
                                                << "CREATE OR ALTER PROCEDURE SP_DOBRO (X INTEGER) RETURNS (Y "
                                                   "INTEGER) AS BEGIN Y = X + X; SUSPEND; END"
                                                << "ALTER TRIGGER CLIENTES_BI INACTIVE"
                                                << "CREATE EXCEPTION E_NOVA 'Nova'");
    const QString work = make(QStringLiteral("WORK.FDB"), QStringList(kBase) << quad);
    ASSERT_TRUE(compare_openconnection(ref, work));
    compare_analisar();
    // The procedure that calls another is dropped before it and made after it.
    const QStringList drops = descriptions(DropActions());
    EXPECT_LT(drops.indexOf("Remover procedimento SP_QUAD"), drops.indexOf("Remover procedimento SP_DOBRO"));
    const QStringList changes = descriptions(ChangeActions());
    EXPECT_GT(changes.indexOf("Criar procedimento SP_QUAD"), changes.indexOf("Criar procedimento SP_DOBRO"));
    EXPECT_TRUE(changes.contains("Criar exceção E_NOVA"));
    EXPECT_TRUE(compare_corrigir(true)) << UpgradeErrors.toStdString();
    compare_closeconnection();
    EXPECT_TRUE(QFile::exists(path("WORK.old")));
    // Opened only now, after compare_closeconnection, and kept for the three queries that follow.
    DbFile w(work);
    // X + X gives the same result as X * 2, so 20 confirms that the rebuilt chain works, not which
    // body is in place.
    EXPECT_EQ(w.rows("SELECT Y FROM SP_QUAD(5)"), QStringList{"20"});
    // The trigger is made again with the state it has in the reference, so the flag must read 1,
    // inactive.
    EXPECT_EQ(w.rows("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'CLIENTES_BI'"),
              QStringList{"1"});
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'E_NOVA'"), QStringList{"1"});
}

TEST_F(CompareTest, CleanRunMarksTheDatabase)
{
    const QString ref = make(QStringLiteral("REF.FDB"), QStringList(kBase) << "CREATE SEQUENCE GEN_NOVO");
    const QString work = make(QStringLiteral("WORK.FDB"), kBase);
    // compare_atualizar runs the whole sequence by itself. The third argument is the mark that the
    // working database must carry afterwards, and which compare_readstamp reads back.
    EXPECT_TRUE(compare_atualizar(ref, work, "esquema abc"));
    // Each creation is announced before and after it runs.
    ASSERT_EQ(static_cast<int>(notices.size()), 2 * ChangeActions().Count());
    // The first notice is phase 0 for action 0: listeners hear of an action before it runs.
    EXPECT_EQ(notices.front(), std::make_pair(0, 0));
    DbFile w(work);
    EXPECT_EQ(compare_readstamp(w.db), "esquema abc");
    // A database made from a script carries the script's mark.
    const QString script = testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"));
    ASSERT_EQ(fbtest::workingDatabase(script, path("LOJA.FDB")), QString());
    DbFile loja(path("LOJA.FDB"));
    // The mark found in the database must equal the one worked out from the script file, so the
    // two can be compared later to see whether an upgrade is due.
    EXPECT_EQ(compare_readstamp(loja.db), vxfirebird::schemaStampOfFile(script));
    EXPECT_TRUE(vxfirebird::schemaStampOfFile(script).startsWith("esquema "));
}

// A start stopped during the compare leaves the reference and has removed
// the script: the next start compares from the reference alone and marks the
// database with the reference's own mark, so later starts compare no more.
TEST_F(CompareTest, ACompareFinishedByTheNextStartMarksTheDatabase)
{
    // The reference carries its mark as the database comment, where the compare looks when it is
    // given none.
    const QString ref = make(QStringLiteral("REF.FDB"), QStringList(kBase) << "CREATE SEQUENCE GEN_NOVO"
                                                                           << "COMMENT ON DATABASE IS 'esquema 9f1'");
    const QString work = make(QStringLiteral("WORK.FDB"), kBase);
    // No mark is passed here, so the one that the working database ends up with has to come from
    // the reference.
    EXPECT_TRUE(compare_atualizar(ref, work));
    EXPECT_TRUE(UpgradeErrors.trimmed().isEmpty()) << UpgradeErrors.toStdString();
    DbFile w(work);
    EXPECT_EQ(compare_readstamp(w.db), "esquema 9f1");
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_NOVO'"),
              QStringList{"1"});
}

TEST_F(CompareTest, UpgradeKeepsDataAndAnnouncesChanges)
{
    const QString ref = make(
        QStringLiteral("REF.FDB"),
        QStringList(kBase) << "ALTER TABLE CLIENTES ALTER CLI_NOME TYPE VARCHAR(60)"
                           << "ALTER TABLE CLIENTES ADD PRO_CUSTOPBRUTO NUMERIC(9,2)"
                           << "CREATE TABLE TABCATEGORIAS (TCA_CODIGO INTEGER NOT NULL, TCA_ID VARCHAR(30), "
                              "CONSTRAINT PK_TABCATEGORIAS PRIMARY KEY (TCA_CODIGO))"
                           << "CREATE OR ALTER PROCEDURE SP_DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X + X "
                              "+ 1; SUSPEND; END");
    // The older database: a narrower name, a trigger since removed, a
    // working-only column with data and an empty one.
    const QString work = make(
        QStringLiteral("WORK.FDB"),
        QStringList(kBase) << "ALTER TABLE CLIENTES ADD CLI_ANTIGO VARCHAR(10) NOT NULL"
                           << "ALTER TABLE CLIENTES ADD CLI_VAZIO INTEGER"
                           << "CREATE TRIGGER CLIENTES_AU FOR CLIENTES ACTIVE AFTER UPDATE AS BEGIN END"
                           << "INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME, CLI_SALDO, CLI_ANTIGO) VALUES (1, "
                              "'JOSÉ DA SILVA', 10.25, 'x')"
                           << "INSERT INTO CLIENTES (CLI_CODIGO, CLI_SALDO, CLI_ANTIGO) VALUES (2, -3.5, 'y')"
                           << "SELECT GEN_ID(GEN_CLIENTES_ID, 41) FROM RDB$DATABASE");
    // The rows are read before the upgrade and compared with the same query after it. They use
    // just the columns that both schemas have.
    const QStringList before = rows(work, "SELECT CLI_CODIGO, CLI_NOME, CLI_SALDO FROM CLIENTES ORDER BY 1");
    // Checks the starting point first. The second row was inserted without a name, which the
    // trigger filled in, and decimals are shown with a comma.
    ASSERT_EQ(before, QStringList({"1|JOSÉ DA SILVA|10,25", "2|SEM NOME|-3,5"}));

    ASSERT_TRUE(upgrade(ref, work)) << UpgradeErrors.toStdString();
    EXPECT_TRUE(SchemaChanged);
    EXPECT_TRUE(UpgradeErrors.trimmed().isEmpty());
    EXPECT_EQ(rows(work, "SELECT CLI_CODIGO, CLI_NOME, CLI_SALDO FROM CLIENTES ORDER BY 1"), before);
    DbFile w(work);
    // The reference's body adds one: 5 + 5 + 1 is 11, where the old body would give 10.
    EXPECT_EQ(w.rows("SELECT Y FROM SP_DOBRO(5)"), QStringList{"11"});
    EXPECT_EQ(w.rows("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'CLIENTES_AU'"),
              QStringList());
    // GEN_ID with a step of 0 reads the generator without moving it. The value 41 must survive, or
    // new rows would get numbers that are already taken.
    EXPECT_EQ(w.rows("SELECT GEN_ID(GEN_CLIENTES_ID, 0) FROM RDB$DATABASE"), QStringList{"41"});
    // The working-only column with data stays (now accepting rows without
    // it); the empty one is gone.
    w.run({"INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME, PRO_CUSTOPBRUTO) VALUES (3, 'NOVO', 1.25)"});
    // The first two rows keep their old text and have no value in the new column; the third was
    // inserted without CLI_ANTIGO, which shows that the column no longer demands one.
    EXPECT_EQ(w.rows("SELECT CLI_ANTIGO, PRO_CUSTOPBRUTO FROM CLIENTES ORDER BY CLI_CODIGO"),
              QStringList({"x|<null>", "y|<null>", "<null>|1,25"}));
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'CLI_VAZIO'"), QStringList{"0"});
    EXPECT_EQ(w.rows("SELECT F.RDB$FIELD_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                     "RF.RDB$FIELD_SOURCE WHERE RF.RDB$FIELD_NAME = 'CLI_NOME'"),
              QStringList{"60"});
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM TABCATEGORIAS"), QStringList{"0"});

    // The safety copy holds the database as it was.
    EXPECT_EQ(rows(path("WORK.old"), "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'CLI_VAZIO'"),
              QStringList{"1"});
    // Notices: before and after each action of the second list.
    const int changes = ChangeActions().Count();
    ASSERT_EQ(static_cast<int>(notices.size()), 2 * changes);
    EXPECT_EQ(notices.front(), std::make_pair(0, 0));
    // The last notice is phase 1 for the last action, so the listener hears from the list right up
    // to its end.
    EXPECT_EQ(notices.back(), std::make_pair(1, changes - 1));
    // The flags answer by name for columns as well as tables: both names were added by this
    // upgrade, while FUN_CODIGO was not touched.
    EXPECT_TRUE(SchemaChangeFlags("PRO_CUSTOPBRUTO"));
    EXPECT_TRUE(SchemaChangeFlags("TABCATEGORIAS"));
    EXPECT_FALSE(SchemaChangeFlags("FUN_CODIGO"));

    const QByteArray log = testutil::readFile(CompareLogFile());
    // The log is written in a single-byte encoding: \xe7 and \xe3 are ç and ã. A search with UTF-8
    // text would not find these lines.
    EXPECT_TRUE(log.contains("Descri\xe7\xe3o: Criar tabela TABCATEGORIAS\r\n")) << log.left(400).toStdString();
    EXPECT_TRUE(log.contains("AVISO....: campo CLIENTES.CLI_ANTIGO mantido, pois cont\xe9m dados"));
    EXPECT_TRUE(log.contains(QString(47, '-').toLatin1() + "\r\n"));
}

TEST_F(CompareTest, FailureInTheMiddleKeepsWhatWasApplied)
{
    // The reference makes the name unique; the working data repeats it.
    const QString ref = make(QStringLiteral("REF.FDB"),
                             QStringList(kBase) << "ALTER TABLE CLIENTES ADD CLI_FONE VARCHAR(20)"
                                                << "DROP INDEX CLIENTES_NOME"
                                                << "CREATE UNIQUE INDEX CLIENTES_NOME ON CLIENTES (CLI_NOME)");
    // Both rows have the same name, so a unique index over CLI_NOME cannot be built on this data.
    const QString work = make(QStringLiteral("WORK.FDB"),
                              QStringList(kBase) << "INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME) VALUES (1, 'ANA')"
                                                 << "INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME) VALUES (2, 'ANA')");
    const QStringList catalogue = rows(work, kCatalogue);
    // The answer is still true although one action fails; the failure shows in UpgradeErrors and
    // in the dialog.
    EXPECT_TRUE(compare_atualizar(ref, work));
    // ASSERT, because the next lines read the first dialog and would go past the end of an empty
    // list.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, "Erro de Atualização");
    EXPECT_EQ(dialogs[0].second, UpgradeErrors);
    EXPECT_TRUE(UpgradeErrors.contains("attempt to store duplicate value")) << UpgradeErrors.toStdString();
    // Only the second pass's failure is reported.
    EXPECT_EQ(UpgradeErrors.count("attempt to store duplicate value"), 1) << UpgradeErrors.toStdString();
    // The rows and the column added stay; the unique index could not be made.
    EXPECT_EQ(rows(work, "SELECT CLI_CODIGO, CLI_NOME FROM CLIENTES ORDER BY 1"), QStringList({"1|ANA", "2|ANA"}));
    EXPECT_EQ(rows(work, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'CLI_FONE'"),
              QStringList{"1"});
    // The old index was dropped before the new one failed, so the table is left with neither.
    EXPECT_EQ(rows(work, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CLIENTES_NOME'"), QStringList{"0"});
    // The retry ran (both passes logged); the ".old" copy is the one the
    // compaction left: the database after the first pass.
    const QByteArray log = testutil::readFile(CompareLogFile());
    // One error line is expected from each pass, even though the user is told of the second one
    // alone.
    EXPECT_GE(log.count("ERRO.....: "), 2);
    // A copy taken before the first pass would equal the catalogue read at the start. This one
    // differs because it already has CLI_FONE.
    EXPECT_NE(rows(path("WORK.old"), kCatalogue), catalogue);
    EXPECT_EQ(rows(path("WORK.old"), "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'CLI_FONE'"),
              QStringList{"1"});
    // The same reference again, with the rows corrected: the rest is applied.
    DbFile(work).run({"UPDATE CLIENTES SET CLI_NOME = 'BIA' WHERE CLI_CODIGO = 2"});
    // Cleared so that the check below speaks for the second run alone.
    dialogs.clear();
    compare_atualizar(ref, work);
    EXPECT_TRUE(UpgradeErrors.trimmed().isEmpty()) << UpgradeErrors.toStdString();
    EXPECT_TRUE(dialogs.empty());
    // With the names now different, the index missing since the first run is made, and as a unique
    // one.
    EXPECT_EQ(rows(work, "SELECT RDB$UNIQUE_FLAG FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CLIENTES_NOME'"),
              QStringList{"1"});
}

TEST_F(CompareTest, DatabaseInUseIsLeftAlone)
{
    const QString ref = make(QStringLiteral("REF.FDB"), kBase);
    const QString work = make(QStringLiteral("WORK.FDB"), QStringList(kBase) << "CREATE TABLE VELHA (A INTEGER)");
    const QStringList catalogue = rows(work, kCatalogue);
    {
        // Holds a connection to the working file for the whole block, which is what the compare
        // has to notice. It ends with the block, before the catalogue is read again.
        DbFile other(work);
        // The refusal has to come before anything is done: one message, no safety copy and no
        // connection left open.
        EXPECT_FALSE(compare_openconnection(ref, work));
        ASSERT_EQ(inUse.size(), 1);
        EXPECT_TRUE(inUse[0].startsWith("São necessárias atualizações no banco de dados, mas ele está em uso."));
        EXPECT_FALSE(QFile::exists(path("WORK.old")));
        EXPECT_FALSE(WorkingDatabase().Connected());
    }
    EXPECT_EQ(rows(work, kCatalogue), catalogue);
    // Files that are missing or not local: nothing happens, no message.
    inUse.clear();
    EXPECT_FALSE(compare_openconnection(path("NADA.FDB"), work));
    // A name with a server in front is not a file that can be copied here, so it is turned down
    // like a missing one.
    EXPECT_FALSE(compare_openconnection(ref, "servidor:/dados/WORK.FDB"));
    EXPECT_TRUE(inUse.isEmpty());
    EXPECT_FALSE(QFile::exists(path("WORK.old")));
}

// From an older copy of the delivered schema: a table and a column missing,
// a narrower column, another procedure body and an extra trigger.
TEST_F(CompareTest, UpgradeToTheDeliveredSchema)
{
    ASSERT_TRUE(QDir().mkpath(path("Dados")));
    writeBytes("DBEMPRESA.sql", testutil::readFile(testutil::sourcePath("db/DBEMPRESA.sql")));
    const QString ref = path("Dados/REF.FDB");
    ASSERT_TRUE(firebird_createdatabase(ref, path("DBEMPRESA.sql")))
        << (dialogs.empty() ? "" : dialogs[0].second.toStdString());
    const QString work = path("Dados/DBEMPRESA.FDB");
    // The older database starts as an exact copy of the reference and is then altered by hand, so
    // the upgrade has a known target: the catalogue read from the reference just below.
    ASSERT_TRUE(QFile::copy(ref, work));
    const QStringList catalogue = rows(ref, kCatalogue);
    {
        DbFile w(work);
        // ETI_NOME is dropped and added again as 30 wide, because a plain ALTER does not narrow a
        // column. It thereby moves to the end of its table, which does not disturb the comparison:
        // kCatalogue sorts by name and leaves positions out.
        w.run({"DROP TABLE CMDSQL", "ALTER TABLE ETIQUETAS DROP ETI_COLUNAS",
               "CREATE OR ALTER PROCEDURE SP_SERVERDATE RETURNS (DATA DATE) AS BEGIN DATA = CAST('2000-01-01' AS "
               "DATE); SUSPEND; END",
               "CREATE TRIGGER ETIQUETAS_VELHO FOR ETIQUETAS ACTIVE BEFORE INSERT AS BEGIN END",
               "ALTER TABLE ETIQUETAS DROP ETI_NOME", "ALTER TABLE ETIQUETAS ADD ETI_NOME VARCHAR(30)",
               "INSERT INTO ETIQUETAS (ETI_CODIGO, ETI_NOME, ETI_MARGESQ) VALUES (7, 'Gôndola 30x20', 1.5)",
               "INSERT INTO ETIQUETAS (ETI_CODIGO, ETI_NOME) VALUES (8, 'Prateleira')",
               // an older database kept the send lock as a time of day
               "ALTER TABLE NOTASFISCAIS DROP NTF_TR_BLOQUEIOATE",
               "ALTER TABLE NOTASFISCAIS ADD NTF_TR_BLOQUEIOATE TIME",
               "ALTER TABLE NOTASERV DROP NFS_DHRECEBIMENTO", "ALTER TABLE NOTASERV ADD NFS_DHRECEBIMENTO TIME",
               "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_TR_BLOQUEIOATE) VALUES (1, '10:30:00')"});
    }
    const QString etiquetas = QStringLiteral("SELECT ETI_CODIGO, ETI_NOME, ETI_MARGESQ FROM ETIQUETAS ORDER BY 1");
    const QStringList before = rows(work, etiquetas);
    // Makes sure that the accented name went in correctly before the upgrade is judged by it.
    ASSERT_EQ(before, QStringList({"7|Gôndola 30x20|1,5", "8|Prateleira|<null>"}));
    ASSERT_TRUE(upgrade(ref, work)) << UpgradeErrors.toStdString();
    EXPECT_EQ(rows(work, kCatalogue), catalogue); // the name widened back to 50, the column added
    // The moments are date-times again, the stored time of day kept.
    EXPECT_EQ(rows(work, "SELECT EXTRACT(HOUR FROM NTF_TR_BLOQUEIOATE), EXTRACT(MINUTE FROM NTF_TR_BLOQUEIOATE) "
                         "FROM NOTASFISCAIS"),
              QStringList{"10|30"});
    // Type 35 is TIMESTAMP. Two of the three columns were turned into TIME above; the third was
    // left alone and must still have its type.
    EXPECT_EQ(rows(work, "SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                         "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$FIELD_NAME IN ('NTF_TR_BLOQUEIOATE', "
                         "'NTF_CONSULTA_APOS', 'NFS_DHRECEBIMENTO')"),
              QStringList({"35", "35", "35"}));
    EXPECT_EQ(rows(work, etiquetas), before);
    // The column was dropped from the older copy, so it comes back empty for both rows.
    EXPECT_EQ(rows(work, "SELECT ETI_COLUNAS FROM ETIQUETAS ORDER BY ETI_CODIGO"), QStringList({"<null>", "<null>"}));
    EXPECT_EQ(rows(work, "SELECT COUNT(*) FROM CMDSQL"), QStringList{"0"});
    EXPECT_EQ(rows(work, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'ETIQUETAS_VELHO'"),
              QStringList{"0"});
    // The older copy's procedure returned a fixed date. Any other answer means its body was
    // replaced by the delivered one.
    EXPECT_NE(rows(work, "SELECT DATA FROM SP_SERVERDATE"), QStringList{"01/01/2000"});
    EXPECT_EQ(rows(work, "SELECT COUNT(*) FROM RDB$PROCEDURES"), rows(ref, "SELECT COUNT(*) FROM RDB$PROCEDURES"));
    // The reference's own count is the yardstick, so this check needs no change when the delivered
    // schema gains an index.
    EXPECT_EQ(rows(work, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0"),
              rows(ref, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0"));
}

} // namespace
