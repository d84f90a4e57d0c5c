// The start-up's upkeep on the store database: migrations by flag (and after a
// real upgrade), the order-pad key conversion and its safety copy, the
// housekeeping with the stock re-count, and the template import.
#include "appfixture.h"
#include "bibeventos.h"
#include "dm.h"
#include "inicio.h"
#include "manutencao.h"

#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_comparedatabase.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Fixture for the upkeep tests on top of the store database. It points the program path into the
// test's own folder, so a test can lay a reference database or a template folder beside the
// executable. The two hooks turn what the user would see into lists: error dialogs go to erros and
// start-up messages to status, and the tests read the order of the steps from the latter.
// Schema-change flags and the trigger marker outlive a single test, so they are reset both before
// and after.
class ManutencaoTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        apptest::StoreTest::SetUp();
        QDir().mkpath(dir->filePath(QStringLiteral("prog")));
        // The last part of the path stands for the executable and no such file is created. What
        // matters is its folder, prog, where the tests put DBEMPRESA.FDB and Modelos.
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("prog/tervalo")));
        // Title and message are joined by a bar, so a test can check the title with startsWith up
        // to the bar and look for the context in the rest.
        vxtrataerros::setErrorDialog(
            [this](const QString &t, const QString &m) { erros << t + QLatin1Char('|') + m; });
        inicio::setObservadorAbertura([this](const QString &t) { status << t; });
        // A flag left set by another test would make MigracoesELimpeza run migrations that this
        // test did not ask for.
        MsgReceiver().Flags.fill(false);
        manutencao::GatilhoValoresCaixaCriado() = false;
    }
    // The hooks hold a pointer to this fixture, or to a local of the test in the case of the
    // conversion step, so they must be emptied before those objects go away. The base fixture is
    // torn down last, after the settings that rely on its folder have been withdrawn.
    void TearDown() override
    {
        manutencao::setPassoConversao({});
        inicio::setObservadorAbertura({});
        vxtrataerros::setErrorDialog({});
        vxinifile::setProgramPath(QString());
        MsgReceiver().Flags.fill(false);
        manutencao::GatilhoValoresCaixaCriado() = false;
        apptest::StoreTest::TearDown();
    }
    // Builds the flag set with one entry on. The number counts from 1, as in the table of
    // migrations: flag(10) sets f[9], and flag(0) leaves all fourteen off. Values above 14 would
    // write outside the array.
    static std::array<bool, 14> flag(int n)
    {
        std::array<bool, 14> f{};
        if (n >= 1)
            f[n - 1] = true;
        return f;
    }
    // Runs DDL on the store with the module's connection closed.
    void ddl(const QStringList &comandos)
    {
        // The data sets are closed before their connection. The commands then run in the order of
        // the list, so a later one may rely on what an earlier one created.
        dm->BaseDados.CloseDataSets();
        dm->BaseDados.Close();
        for (const QString &c : comandos)
            exec(c);
        dm->BaseDados.Open();
    }
    QStringList erros, status;
};

// ---- migrations ---------------------------------------------------------------

TEST_F(ManutencaoTest, CadaFlagExecutaExatamenteSuasMigracoes)
{
    // The key is the flag number and the value lists the migrations it must run, in that order;
    // key 0 is the case with no flag set. Numbers 22, 30 to 46, 53 and 54 belong to no flag. A
    // migration added to a flag has to be added here too, because the lists are compared whole.
    const std::map<int, std::vector<int>> esperado = {
        {0, {}},
        {1, {19, 20, 21}},
        {2, {23, 24, 25}},
        {3, {26, 27}},
        {4, {28}},
        {5, {29}},
        {6, {47, 48}},
        {7, {49, 50, 51, 52}},
        {8, {55, 56, 57, 58, 59, 60, 61, 62, 63, 64}},
        {9, {65}},
        {10, {66, 67, 68, 69, 70, 71}},
        {11, {72}},
        {12, {73}},
        {13, {74}},
        {14, {75}},
    };
    // The map is walked in ascending order on one and the same database, so each flag's migrations
    // also have to work on the data left by the flags before it.
    for (const auto &[f, numeros] : esperado) {
        // Without this the messages of the earlier flags would still be in the list and the exact
        // comparison below would fail from the second non-empty flag on.
        status.clear();
        EXPECT_EQ(manutencao::ExecutarMigracoes(*dm, flag(f)), numeros) << "flag " << f;
        QStringList textos;
        for (int n : numeros)
            textos << QStringLiteral("excutando comando de atualização nº ") + QString::number(n);
        EXPECT_EQ(status, textos) << "flag " << f;
    }
    // Every trigger is active again after 65 and 70/71.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1")),
              QStringLiteral("0"));
}

TEST_F(ManutencaoTest, ContribuinteDasNotasELinhasJuntadas)
{
    // Clears the ground for the three outcomes checked below: contact 1 gets the consumer name and
    // a CON_RG, contact 2 only a CON_RG, and contact 3 is left with neither.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = NULL, CON_RG = NULL"));
    exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_NOME = 'CONSUMIDOR FINAL', CON_RG = '123' WHERE CON_CODIGO = 1"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_RG = '456' WHERE CON_CODIGO = 2"));
    exec(QStringLiteral("UPDATE NOTASALIQUOTAS SET NFA_LINHA1 = 'A', NFA_LINHA2 = NULL, NFA_LINHA3 = 'C', "
                        "NFA_LINHA4 = '', NFA_LINHA5 = NULL, NFA_LINHA6 = 'F ' WHERE NFA_CODIGO = 1"));
    // With only the sixth line filled, the five separators before it end up at the front of the
    // text and must be trimmed away.
    exec(QStringLiteral(
        "UPDATE NOTASALIQUOTAS SET NFA_LINHA1 = NULL, NFA_LINHA2 = NULL, NFA_LINHA3 = NULL, "
        "NFA_LINHA4 = NULL, NFA_LINHA5 = NULL, NFA_LINHA6 = 'SO A SEXTA' WHERE NFA_CODIGO = 2"));
    EXPECT_EQ(manutencao::ExecutarMigracoes(*dm, flag(10)), (std::vector<int>{66, 67, 68, 69, 70, 71}));
    EXPECT_EQ(manutencao::ExecutarMigracoes(*dm, flag(6)), (std::vector<int>{47, 48}));
    // Contact 1 has a CON_RG as well, yet gets 3 and not 1, so the consumer name takes precedence
    // over the document.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CONTRIBUINTEICMS FROM CONTATOS WHERE CON_CODIGO = 1")),
              QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CONTRIBUINTEICMS FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("1"));
    // Neither the name nor a CON_RG applies here, which gives 2, and the same contact is also
    // marked as final consumer.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CONTRIBUINTEICMS FROM CONTATOS WHERE CON_CODIGO = 3")),
              QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CONSUMIDORFINAL FROM CONTATOS WHERE CON_CODIGO = 3")),
              QStringLiteral("1"));
    // The brackets make blanks at either end visible. They also tell an empty text from NULL,
    // because in SQL joining anything to NULL gives NULL and the brackets would vanish with it.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT '[' || NFA_INFADIC_AUTO || ']' FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1")),
              QStringLiteral("[A  C   F]"));
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT '[' || NFA_INFADIC_AUTO || ']' FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 2")),
              QStringLiteral("[SO A SEXTA]"));
    // Note 3 was not prepared by this test; its lines must come out as an empty text and not as
    // NULL.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT '[' || NFA_INFADIC_AUTO || ']' FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 3")),
              QStringLiteral("[]"));
    // Checks only the start of the generated statement: the table, the target column and the
    // prefix are put together from the three arguments, and each line is guarded by COALESCE,
    // since one NULL line would otherwise wipe out the whole text.
    EXPECT_TRUE(manutencao::sqlJuntaLinhas(QStringLiteral("NOTASFISCAIS"),
                                           QStringLiteral("NTF_INFADIC_MANUAL"), QStringLiteral("NTF"))
                    .startsWith(QStringLiteral(
                        "UPDATE NOTASFISCAIS SET NTF_INFADIC_MANUAL = TRIM(COALESCE(NTF_LINHA1,'')"
                        "||' '||COALESCE(NTF_LINHA2,")));
}

TEST_F(ManutencaoTest, GatilhosVoltamAtivosQuandoAMigracaoFalha)
{
    // 70 fails on a check the table refuses; its triggers come back all the same.
    ddl({QStringLiteral(
             "ALTER TABLE NOTASFISCAIS ADD CONSTRAINT CK_TESTE_INFPRES CHECK (NTF_INFPRES IS NULL OR "
             "NTF_INFPRES <> 0)"),
         QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_MODELO) VALUES (900, '55')")});
    // The check constraint lets NULL pass, so row 900 can be inserted without a value, but it
    // refuses 0. The migration's update therefore breaks on that row and the error must reach the
    // caller.
    EXPECT_THROW(manutencao::ExecutarMigracoes(*dm, flag(10)), std::exception);
    // The last message names the migration that broke, which also shows that 71 was not started.
    EXPECT_EQ(status.last(), QStringLiteral("excutando comando de atualização nº 70"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1")),
              QStringLiteral("0"));
    // COALESCE turns NULL into -1, so -1 means that row 900 still has no value and the failed
    // update left nothing behind.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COALESCE(NTF_INFPRES, -1) FROM NOTASFISCAIS WHERE NTF_CODIGO = 900")),
        QStringLiteral("-1"));
}

// Takes the whole path of a real upgrade instead of setting a flag by hand: a column is missing,
// the comparison with the reference creates it and raises the matching flag, and MigracoesELimpeza
// acts on that flag.
TEST_F(ManutencaoTest, AtualizacaoQueCriaIMPCozinhaAutoExecuta49a52)
{
    // An older working database: IMPRESSAO without IMP_COZINHAAUTO, one printer row.
    ddl({QStringLiteral("ALTER TABLE IMPRESSAO DROP IMP_COZINHAAUTO"),
         QStringLiteral("INSERT INTO IMPRESSAO (IMP_CODIGO, IMP_COZINHA) VALUES (1, 0)")});
    // A probe for migration 28: with this column NULL in all products, any value found at the end
    // would show that a migration outside the raised flag had run.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_RENDIMENTO = NULL"));
    const QString referencia = dir->filePath(QStringLiteral("prog/DBEMPRESA.FDB"));
    // The reference is a fresh database built from the project's schema script. It is an ASSERT
    // because the comparison has nothing to work from without it; the helper reports success as an
    // empty text.
    ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), referencia),
              QString());
    // The store's connection is closed for the schema comparison and opened again right after it,
    // before the migrations and queries that need it.
    VXDBManager()->CloseDatabase();
    compare_atualizar(referencia, path);
    dm->BaseDados.Open();
    const auto &flags = MsgReceiver().Flags;
    // Counting the raised flags matters as much as finding the right one: a second flag would
    // bring in migrations that this upgrade does not call for.
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);
    EXPECT_TRUE(SchemaChangeFlags(QStringLiteral("IMP_COZINHAAUTO")));
    manutencao::MigracoesELimpeza(*dm);
    // MigracoesELimpeza also reports its housekeeping steps through the same hook, so the list is
    // narrowed to the migration messages before it is compared.
    QStringList migracoes = status.filter(QStringLiteral("excutando"));
    EXPECT_EQ(migracoes, (QStringList{QStringLiteral("excutando comando de atualização nº 49"),
                                      QStringLiteral("excutando comando de atualização nº 50"),
                                      QStringLiteral("excutando comando de atualização nº 51"),
                                      QStringLiteral("excutando comando de atualização nº 52")}));
    // The four columns are read as one text: 1, 1 and 1 for the second to fourth kitchen columns
    // and 0 for the new IMP_COZINHAAUTO.
    EXPECT_EQ(
        value(QStringLiteral("SELECT IMP_COZINHA2 || IMP_COZINHA3 || IMP_COZINHA4 || IMP_COZINHAAUTO FROM "
                             "IMPRESSAO")),
        QStringLiteral("1110"));
    // 28 did not run.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE PRO_RENDIMENTO IS NOT NULL")),
              QStringLiteral("0"));
}

TEST_F(ManutencaoTest, ValoresVaziosDoCaixaViramZeroUmaVezNaAtualizacaoQueTrazOGatilho)
{
    // An older working database: the cash book without the trigger that fills
    // an empty amount, and a receivable and a payable typed by hand, each with
    // the other amount left NULL, both due today.
    ddl({QStringLiteral("DROP TRIGGER CAIXA_VALORES")});
    // The list of codes and the alert counts below are exact, so rows that came with the store
    // must not take part.
    exec(QStringLiteral("DELETE FROM CAIXA"));
    exec(
        QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_CREDITO) "
                       "VALUES (1, CURRENT_DATE, CURRENT_DATE, 'RECEBER A MAO', 120)"));
    exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_DEBITO) "
                        "VALUES (2, CURRENT_DATE, CURRENT_DATE, 'PAGAR A MAO', 200)"));
    // Gives one text for the whole table, with code, credit and debit per row, such as
    // 1:120.00|NULL. NULL is spelled out so that it can be told from 0.00, and the inner query
    // fixes the order in which LIST meets the rows.
    const QString valores = QStringLiteral(
        "SELECT LIST(CAI_CODIGO || ':' || COALESCE(CAST(CAI_CREDITO AS VARCHAR(20)), 'NULL') || '|' || "
        "COALESCE(CAST(CAI_DEBITO AS VARCHAR(20)), 'NULL'), ' ') FROM (SELECT * FROM CAIXA ORDER BY "
        "CAI_CODIGO)");
    // Makes sure that the starting point is real: if something had already filled the empty
    // amounts, the checks that follow would prove nothing.
    ASSERT_EQ(value(valores), QStringLiteral("1:120.00|NULL 2:NULL|200.00"));

    // Already before the housekeeping, the lists, the search and the alerts
    // of the cash book count an empty amount as 0.
    TVXDataCase &dc = dm->DataCase;
    // The SQL of both forms is obtained before CondicoesReceberPagar is called on the data case;
    // the statements are then read from SqlStored and run as they stand.
    dc.GetSQL(QStringLiteral("CAIREC"));
    dc.GetSQL(QStringLiteral("CAIPAG"));
    CondicoesReceberPagar(dc);
    // Wraps a statement as a derived table and returns the codes it selects. LIST over no rows
    // gives NULL, which is shown as a dash, so an empty result stays readable.
    auto codigos = [this](const QString &select) {
        return value(QStringLiteral("SELECT COALESCE(LIST(CAI_CODIGO), '-') FROM (") + select +
                     QLatin1Char(')'));
    };
    EXPECT_EQ(codigos(dc.GetFormMetric(QStringLiteral("CAIREC"))->SqlStored), QStringLiteral("1"));
    EXPECT_EQ(codigos(dc.GetFormMetric(QStringLiteral("CAIPAG"))->SqlStored), QStringLiteral("2"));
    const TFieldMetric &receitas =
        *dc.GetFormMetric(QStringLiteral("CAI"))
             ->FieldMetrics[dc.IndexOfField(QStringLiteral("CAI"), QStringLiteral("CAI_CREDITO1"))];
    // DataField is the left side of a condition, and the checked and unchecked values carry the
    // operator and the right side, so joining them gives a complete WHERE. Row 2 has a NULL
    // credit; a plain comparison with NULL is neither true nor false and would drop the row from
    // both states of the box.
    EXPECT_EQ(codigos(QStringLiteral("SELECT CAI_CODIGO FROM CAIXA WHERE ") + receitas.DataField +
                      QLatin1Char(' ') + receitas.DataBoolCheckedValue),
              QStringLiteral("1"));
    EXPECT_EQ(codigos(QStringLiteral("SELECT CAI_CODIGO FROM CAIXA WHERE ") + receitas.DataField +
                      QLatin1Char(' ') + receitas.DataBoolUncheckedValue),
              QStringLiteral("2"));
    QStringList alertas;
    const TFormMetric &cai = *dc.GetFormMetric(QStringLiteral("CAI"));
    for (int i = 0; i < cai.AlertMetrics.Count(); ++i)
        alertas << cai.AlertMetrics[i]->AlertName + QLatin1Char('=') +
                       value(cai.AlertMetrics[i]->AlertSQLCount);
    // Each entry is the alert's name and its count. Both rows are due today, so each one counts in
    // its own today and 5-day alerts and in no overdue alert. The order of the alerts is part of
    // the check.
    EXPECT_EQ(alertas, (QStringList{QStringLiteral("RECEBER ATRASO=0"), QStringLiteral("RECEBER - HOJE=1"),
                                    QStringLiteral("RECEBER - 5 DIAS=1"), QStringLiteral("PAGAR ATRASO=0"),
                                    QStringLiteral("PAGAR HOJE=1"), QStringLiteral("PAGAR - 5 DIAS=1"),
                                    QStringLiteral("RENEGOC. - 5 DIAS=0")}));

    // The upgrade brings the trigger; the start-up then puts 0 in the empty amounts.
    const QString referencia = dir->filePath(QStringLiteral("prog/DBEMPRESA.FDB"));
    ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), referencia),
              QString());
    VXDBManager()->CloseDatabase();
    compare_atualizar(referencia, path);
    dm->BaseDados.Open();
    // The comparison has created the missing trigger and left this marker, which is what makes the
    // following call repair the old rows.
    EXPECT_TRUE(manutencao::GatilhoValoresCaixaCriado());
    manutencao::MigracoesELimpeza(*dm);
    EXPECT_EQ(status.filter(QStringLiteral("acertando valores do caixa")).size(), 1)
        << status.join('|').toStdString();
    // A new trigger raises the marker but none of the migration flags, so the repair comes without
    // any numbered migration.
    EXPECT_TRUE(status.filter(QStringLiteral("excutando")).isEmpty());
    // Only the NULL side of each row changes; the amounts of 120.00 and 200.00 are kept.
    EXPECT_EQ(value(valores), QStringLiteral("1:120.00|0.00 2:0.00|200.00"));

    // The next start finds the schema as it is: the amounts are not touched
    // again (a row put back to NULL behind the trigger's back stays so).
    ddl({QStringLiteral("ALTER TRIGGER CAIXA_VALORES INACTIVE")});
    // The trigger is off just for this update, as it would otherwise put 0 in place of the NULL.
    // It is switched on again before the next comparison.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_DEBITO = NULL WHERE CAI_CODIGO = 1"));
    ddl({QStringLiteral("ALTER TRIGGER CAIXA_VALORES ACTIVE")});
    status.clear();
    VXDBManager()->CloseDatabase();
    compare_atualizar(referencia, path);
    dm->BaseDados.Open();
    // The marker was true after the first upgrade and the test does not reset it, so the calls in
    // between must have. If it stayed set, the repair would run again and fill row 1.
    EXPECT_FALSE(manutencao::GatilhoValoresCaixaCriado());
    manutencao::MigracoesELimpeza(*dm);
    EXPECT_TRUE(status.filter(QStringLiteral("acertando valores do caixa")).isEmpty());
    // Row 1 keeps the NULL set by hand, while row 2 still has the 0.00 from the first run.
    EXPECT_EQ(value(valores), QStringLiteral("1:120.00|NULL 2:0.00|200.00"));
}

// ---- order-pad keys -----------------------------------------------------------

class ChavesComandasTest : public ManutencaoTest
{
  protected:
    void SetUp() override
    {
        ManutencaoTest::SetUp();
        // The three tables as an older version had them: integer keys drawn
        // from generators, and rows.
        QStringList c{QStringLiteral("DROP PROCEDURE SP_CANCELACOMANDA")};
        // Each entry gives the table, its UUID column, the older integer key and the generator.
        // The generator is spelled out because the third one does not follow from its table's
        // name.
        for (const auto &[tabela, uuid, antigo, gerador] :
             {std::tuple{"COMANDASBLOQUEADAS", "CBL_UUID", "CBL_CODIGO", "GEN_COMANDASBLOQUEADAS_ID"},
              std::tuple{"COMANDASCANCELADAS", "COC_UUID", "COC_CODIGO", "GEN_COMANDASCANCELADAS_ID"},
              std::tuple{"COMANDASCANCELADASITENS", "CCI_UUID", "CCI_CODIGO",
                         "GEN_COMANDASCANCELASITENS_ID"}}) {
            const QString t = QString::fromLatin1(tabela), u = QString::fromLatin1(uuid),
                          a = QString::fromLatin1(antigo);
            // The order follows the dependencies: the trigger and the primary key use the UUID
            // column, so both go before it is dropped, and the integer column must exist before
            // the new constraint can name it. The constraint keeps its PK_ name in both forms of
            // the table.
            c << QStringLiteral("DROP TRIGGER ") + t + QStringLiteral("_UUID")
              << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP CONSTRAINT PK_") + t
              << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP ") + u
              << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD ") + a +
                     QStringLiteral(" INTEGER NOT NULL")
              << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD CONSTRAINT PK_") + t +
                     QStringLiteral(" PRIMARY KEY (") + a + QLatin1Char(')')
              << QStringLiteral("CREATE GENERATOR ") + QString::fromLatin1(gerador);
            // Rows 1 to 3 carry nothing but their key, added after the NOT NULL column exists. The
            // tests count on exactly three rows per table.
            for (int i = 1; i <= 3; ++i)
                c << QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + a +
                         QStringLiteral(") VALUES (") + QString::number(i) + QLatin1Char(')');
        }
        // The procedure was dropped at the head of the list because Firebird refuses to drop
        // columns that a procedure uses. It is created again last, once the tables have their
        // older form.
        c << manutencao::sqlSPCancelaComanda();
        ddl(c);
        // An upgrade is pending: the reference lies beside the executable.
        QFile ref(dir->filePath(QStringLiteral("prog/DBEMPRESA.FDB")));
        // The file stays empty: for these tests it only has to exist beside the executable to
        // signal the upgrade.
        ASSERT_TRUE(ref.open(QIODevice::WriteOnly));
    }
    // Counts the column in the system tables and returns the number as text, so the callers
    // compare with "1" for present and "0" for absent.
    QString coluna(const QString &tabela, const QString &campo)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") +
                     tabela + QStringLiteral("' AND RDB$FIELD_NAME = '") + campo + QLatin1Char('\''));
    }
};

TEST_F(ChavesComandasTest, CadaLinhaGanhaSeuUUIDEASegundaPartidaNaoRefaz)
{
    MigrarChavesComandas();
    EXPECT_TRUE(status.contains(QStringLiteral("Criando COC_UUID da tabela COMANDASCANCELADAS")));
    for (const auto &[tabela, uuid, antigo] :
         {std::tuple{"COMANDASBLOQUEADAS", "CBL_UUID", "CBL_CODIGO"},
          std::tuple{"COMANDASCANCELADAS", "COC_UUID", "COC_CODIGO"},
          std::tuple{"COMANDASCANCELADASITENS", "CCI_UUID", "CCI_CODIGO"}}) {
        const QString t = QString::fromLatin1(tabela), u = QString::fromLatin1(uuid);
        // Distinct values over all rows: 3/3 means that no row was lost and no two rows share a
        // UUID.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT ") + u +
                        QStringLiteral(") || '/' || COUNT(*) FROM ") + t),
                  QStringLiteral("3/3"))
            << tabela;
        // A UUID written as text has 36 characters, hyphens included. The minimum covers the rows
        // already in the table, as one short value would lower it.
        EXPECT_EQ(value(QStringLiteral("SELECT MIN(CHAR_LENGTH(") + u + QStringLiteral(")) FROM ") + t),
                  QStringLiteral("36"));
        EXPECT_EQ(coluna(t, QString::fromLatin1(antigo)), QStringLiteral("0"));
        // The constraint keeps its name across the conversion, so the name alone proves nothing;
        // the query follows its index to the column it really covers. TRIM removes the padding of
        // the system names.
        EXPECT_EQ(value(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                       "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                       "C.RDB$CONSTRAINT_NAME = 'PK_") +
                        t + QLatin1Char('\'')),
                  u);
        // The new column must also take the first place in the table, where positions count from
        // 0.
        EXPECT_EQ(value(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME = '") +
                        t + QStringLiteral("' AND RDB$FIELD_POSITION = 0")),
                  u);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME IN "
                                   "('GEN_COMANDASBLOQUEADAS_ID','GEN_COMANDASCANCELADAS_ID',"
                                   "'GEN_COMANDASCANCELASITENS_ID')")),
              QStringLiteral("0"));
    // The safety copy lies beside the store database, not beside the executable, and must be gone
    // once the conversion has succeeded.
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.chaves.old"))));
    // New rows get theirs from the trigger; the procedure works on the new table.
    exec(QStringLiteral("INSERT INTO COMANDASBLOQUEADAS (CBL_NUMERO) VALUES (9)"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT CHAR_LENGTH(CBL_UUID) FROM COMANDASBLOQUEADAS WHERE CBL_NUMERO = 9")),
        QStringLiteral("36"));
    // Cancelling order pad 7 for user ZUV removes it from COMANDAS and records it in
    // COMANDASCANCELADAS. The length 36 and the user are then read as one text, 36ZUV, which shows
    // that the row also got its key.
    exec(QStringLiteral("EXECUTE PROCEDURE SP_CANCELACOMANDA(7, 1, 'ZUV', 1)"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM COMANDAS WHERE COM_NUMERO = 7")),
              QStringLiteral("0"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT CHAR_LENGTH(COC_UUID) || COC_USUARIO FROM COMANDASCANCELADAS WHERE "
                             "COC_NUMERO = 7")),
        QStringLiteral("36ZUV"));
    // A second start finds every UUID column and does nothing.
    std::vector<int> passos;
    // The hook is called at each conversion step, so an empty list shows that the second run did
    // not even begin one.
    manutencao::setPassoConversao([&passos](int p) { passos.push_back(p); });
    MigrarChavesComandas();
    EXPECT_TRUE(passos.empty());
}

TEST_F(ChavesComandasTest, SemAtualizacaoPendenteNadaMuda)
{
    // The integer keys are still there, so the missing reference is the only thing that holds the
    // conversion back.
    QFile::remove(dir->filePath(QStringLiteral("prog/DBEMPRESA.FDB")));
    MigrarChavesComandas();
    EXPECT_EQ(coluna(QStringLiteral("COMANDASBLOQUEADAS"), QStringLiteral("CBL_UUID")), QStringLiteral("0"));
}

TEST_F(ChavesComandasTest, FalhaNaNovaChaveDevolveAsTabelasComoEram)
{
    // The first table converts; the second fails when it gets its new key.
    int vezes = 0;
    // Step 8 comes once per table. The first time, for COMANDASBLOQUEADAS, it passes; the second
    // time, for COMANDASCANCELADAS, it throws, so the failure falls when one table is already
    // converted and another is half done.
    manutencao::setPassoConversao([&vezes](int p) {
        if (p == 8 && ++vezes == 2)
            throw rtl::Exception(QStringLiteral("falha forçada"));
    });
    // Caught by hand because the text matters: it must carry both the original error and the news
    // that the database was restored.
    try {
        MigrarChavesComandas();
        FAIL() << "no error";
    } catch (const std::exception &e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.contains(QStringLiteral("falha forçada"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("restaurado"))) << m.toStdString();
    }
    EXPECT_TRUE(dm->BaseDados.Connected());
    // The first table had been converted in full before the error, so finding its integer keys
    // again shows that the restore covers the whole conversion and not only the table that failed.
    for (const auto &[tabela, uuid, antigo] : {std::tuple{"COMANDASBLOQUEADAS", "CBL_UUID", "CBL_CODIGO"},
                                               std::tuple{"COMANDASCANCELADAS", "COC_UUID", "COC_CODIGO"}}) {
        const QString t = QString::fromLatin1(tabela);
        EXPECT_EQ(coluna(t, QString::fromLatin1(uuid)), QStringLiteral("0")) << tabela;
        EXPECT_EQ(value(QStringLiteral("SELECT LIST(") + QString::fromLatin1(antigo) +
                        QStringLiteral(") FROM (SELECT ") + QString::fromLatin1(antigo) +
                        QStringLiteral(" FROM ") + t + QStringLiteral(" ORDER BY 1)")),
                  QStringLiteral("1,2,3"));
        EXPECT_EQ(value(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                       "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                       "C.RDB$CONSTRAINT_NAME = 'PK_") +
                        t + QLatin1Char('\'')),
                  QString::fromLatin1(antigo));
    }
    // The generator of the table already converted must be back too, or new rows of the older form
    // would have no source for their keys.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = "
                                   "'GEN_COMANDASBLOQUEADAS_ID'")),
              QStringLiteral("1"));
}

// ---- housekeeping -------------------------------------------------------------

TEST_F(ManutencaoTest, LimpezaApagaOAntigoESemeiaOsCodigos)
{
    // The product codes are seeded only into an empty table, so it is emptied to let the first run
    // do it.
    exec(QStringLiteral("DELETE FROM PRODUTOSCOD"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_GTIN = '7891234567895' WHERE PRO_CODIGO = 10"));
    // This text is not a barcode and must not become a row of PRODUTOSCOD.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_GTIN = 'SEM GTIN' WHERE PRO_CODIGO = 11"));
    // The two rows sit on either side of the limit: 91 days goes, 90 days stays. The operations
    // log below is tested the same way with 366 and 365 days.
    exec(QStringLiteral("INSERT INTO COMANDASLOG (COL_CODIGO, COL_DATA) VALUES (1, CURRENT_DATE - 91)"));
    exec(QStringLiteral("INSERT INTO COMANDASLOG (COL_CODIGO, COL_DATA) VALUES (2, CURRENT_DATE - 90)"));
    exec(QStringLiteral("INSERT INTO NOTASLOG (NTL_CODIGO, NTL_DATA) VALUES (1, CURRENT_DATE - 61)"));
    exec(QStringLiteral("INSERT INTO NOTASLOG (NTL_CODIGO, NTL_DATA) VALUES (2, CURRENT_DATE)"));
    exec(QStringLiteral("INSERT INTO LOG (LOG_CODIGO, LOG_DATA) VALUES (1, CURRENT_DATE - 366)"));
    exec(QStringLiteral("INSERT INTO LOG (LOG_CODIGO, LOG_DATA) VALUES (2, CURRENT_DATE - 365)"));
    exec(QStringLiteral("INSERT INTO COMANDASITENS (CIN_CODIGO, COM_CODIGO, PRO_CODIGO) VALUES (1, 1, 10)"));
    // Order pad 99 does not exist, which makes item 2 an orphan; item 1 belongs to order pad 1 and
    // must survive.
    exec(QStringLiteral("INSERT INTO COMANDASITENS (CIN_CODIGO, COM_CODIGO, PRO_CODIGO) VALUES (2, 99, 10)"));
    // CONFIGURA must end up with its row 1 alone. The removal of the extra rows has no message of
    // its own in the list checked below.
    exec(QStringLiteral("INSERT INTO CONFIGURA (CFG_CODIGO) VALUES (2)"));
    exec(QStringLiteral("INSERT INTO CONFIGURA (CFG_CODIGO) VALUES (3)"));
    manutencao::Limpeza(*dm);
    EXPECT_EQ(status, (QStringList{QStringLiteral("atualizando gtin"), QStringLiteral("atualizando estoque"),
                                   QStringLiteral("limpando log de comandas com mais de 90 dias"),
                                   QStringLiteral("limpando log de notas antigas"),
                                   QStringLiteral("limpando entradas de log com mais de 1 ano"),
                                   QStringLiteral("eliminando comandas órfãs")}));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(COL_CODIGO) FROM COMANDASLOG")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(NTL_CODIGO) FROM NOTASLOG")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(LOG_CODIGO) FROM LOG")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(CIN_CODIGO) FROM COMANDASITENS")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(CFG_CODIGO) FROM CONFIGURA")), QStringLiteral("1"));
    // The columns run together: product 10, the barcode 7891234567895 twice, as PRC_GTIN and
    // PRC_GTINTRIB, and a conversion factor of 1.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_CODIGO || PRC_GTIN || PRC_GTINTRIB || CAST(PRC_CONVERTEQTRIB "
                                   "AS INTEGER) FROM PRODUTOSCOD")),
              QStringLiteral("10789123456789578912345678951"));
    // Seeded only while empty.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_GTIN = '7890000000000' WHERE PRO_CODIGO = 14"));
    manutencao::Limpeza(*dm);
    // Product 14 now has a barcode too, but the table already holds a row, so the count stays at
    // 1.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOSCOD")), QStringLiteral("1"));
}

TEST_F(ManutencaoTest, LimpezaQueFalhaGuardaOQueJaApagou)
{
    // The operations log refuses its deletion: the order-pad and invoice logs
    // cleaned before it stay cleaned, the orphans after it are left.
    ddl({QStringLiteral("CREATE EXCEPTION E_TESTE_LOG 'log preso'"),
         QStringLiteral("CREATE TRIGGER LOG_TESTE FOR LOG BEFORE DELETE AS BEGIN EXCEPTION E_TESTE_LOG; END")});
    exec(QStringLiteral("INSERT INTO COMANDASLOG (COL_CODIGO, COL_DATA) VALUES (1, CURRENT_DATE - 91)"));
    exec(QStringLiteral("INSERT INTO NOTASLOG (NTL_CODIGO, NTL_DATA) VALUES (1, CURRENT_DATE - 61)"));
    exec(QStringLiteral("INSERT INTO LOG (LOG_CODIGO, LOG_DATA) VALUES (1, CURRENT_DATE - 366)"));
    exec(QStringLiteral("INSERT INTO COMANDASITENS (CIN_CODIGO, COM_CODIGO, PRO_CODIGO) VALUES (2, 99, 10)"));
    EXPECT_THROW(manutencao::Limpeza(*dm), std::exception);
    // The failing step has announced itself and the orphan step, which comes next, has not.
    EXPECT_EQ(status.last(), QStringLiteral("limpando entradas de log com mais de 1 ano"));
    // The counts of 0 show that these deletions outlive the error. Putting the whole housekeeping
    // into one transaction would undo them and break this test.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM COMANDASLOG")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM NOTASLOG")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM LOG")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM COMANDASITENS WHERE CIN_CODIGO = 2")),
              QStringLiteral("1"));
}

TEST_F(ManutencaoTest, AcertoDeEstoqueVoltaAoRepousoAteQuandoFalha)
{
    exec(
        QStringLiteral("INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_ACERTAR) VALUES (900, 10, 1)"));
    // Shows the request and the running state as one text, with -1 standing for NULL.
    const QString estado = QStringLiteral("SELECT COALESCE(CFG_ESTOQUE_ACERTAR, -1) || '/' || "
                                          "COALESCE(CFG_ESTOQUE_ACERTANDO, -1) FROM CONFIGURA");
    // Not requested: nothing happens.
    dm->AcertarEstoque();
    // Row 900 is marked for a re-count, but without the request in CONFIGURA the call must leave
    // the mark in place.
    EXPECT_EQ(value(QStringLiteral("SELECT ESC_ACERTAR FROM ESTOQUECONTA WHERE ESC_CODIGO = 900")),
              QStringLiteral("1"));
    // Requested, idle as null.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_ESTOQUE_ACERTAR = 1, CFG_ESTOQUE_ACERTANDO = NULL"));
    dm->AcertarEstoque();
    EXPECT_EQ(value(QStringLiteral("SELECT ESC_ACERTAR FROM ESTOQUECONTA WHERE ESC_CODIGO = 900")),
              QStringLiteral("0"));
    // The request stays at 1, and CFG_ESTOQUE_ACERTANDO ends at 1 and not at the NULL it had
    // before. The next call starts from this 1/1 and still reaches the update, so 1 counts as idle
    // just as NULL does.
    EXPECT_EQ(value(estado), QStringLiteral("1/1"));
    EXPECT_TRUE(erros.isEmpty());
    // The re-count update fails: shown with its context, the flags right all the same.
    exec(QStringLiteral("UPDATE ESTOQUECONTA SET ESC_ACERTAR = 1 WHERE ESC_CODIGO = 900"));
    ddl({QStringLiteral("CREATE EXCEPTION E_TESTE_ACERTO 'recontagem recusada'"),
         QStringLiteral(
             "CREATE TRIGGER ESTOQUECONTA_TESTE FOR ESTOQUECONTA ACTIVE BEFORE UPDATE POSITION 0 AS "
             "BEGIN EXCEPTION E_TESTE_ACERTO; END")});
    dm->AcertarEstoque();
    // The error is shown in the dialog and does not leave AcertarEstoque, so the start-up can go
    // on.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("Erro ao executar comando SQL|")));
    EXPECT_TRUE(erros.first().contains(QStringLiteral("Rotina de ajuste de estoque")));
    // The refused update leaves the mark at 1, so the row is still waiting for its re-count, while
    // the flags read 1/1 as after a good run.
    EXPECT_EQ(value(QStringLiteral("SELECT ESC_ACERTAR FROM ESTOQUECONTA WHERE ESC_CODIGO = 900")),
              QStringLiteral("1"));
    EXPECT_EQ(value(estado), QStringLiteral("1/1"));
    EXPECT_TRUE(dm->BaseDados.Connected());
}

// ---- templates ----------------------------------------------------------------

TEST_F(ManutencaoTest, ModelosDaPastaSaoImportadosEApagados)
{
    // A missing folder is a normal case: the result is an empty list and no error.
    EXPECT_TRUE(manutencao::ImportarModelos(*dm).isEmpty()); // no folder
    const QString pasta = dir->filePath(QStringLiteral("prog/Modelos"));
    QDir().mkpath(pasta + QStringLiteral("/os"));
    // The file is closed when the lambda returns, so its content is on disk before the import
    // reads it and tries to delete it.
    auto escrever = [](const QString &arquivo, const QByteArray &corpo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(corpo);
    };
    exec(QStringLiteral(
        "INSERT INTO DOCUMENTOS (DOC_CODIGO, DOC_NOME, DOC_TIPO) VALUES (50, 'Recibo.rtf', 3)"));
    // The four files cover the cases: a type in brackets, a subfolder with a type that is not a
    // number, a name that DOCUMENTOS already holds in other letter case, and a file that is no
    // template.
    escrever(pasta + QStringLiteral("/NOTA[5].RTF"), "{\\rtf1 nota}");
    escrever(pasta + QStringLiteral("/os/OS[X].rtf"), "{\\rtf1 os}");
    escrever(pasta + QStringLiteral("/recibo.rtf"), "{\\rtf1 outro recibo}");
    escrever(pasta + QStringLiteral("/leiame.txt"), "fica");
    const QStringList importados = manutencao::ImportarModelos(*dm);
    // Only NOTA and OS count as imported; recibo.rtf matches the stored Recibo.rtf and adds no
    // row.
    EXPECT_EQ(importados.size(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT DOC_TIPO FROM DOCUMENTOS WHERE DOC_NOME = 'NOTA.RTF'")),
              QStringLiteral("5"));
    // The X in the brackets cannot be stored as a number, so the document gets type 2.
    EXPECT_EQ(value(QStringLiteral("SELECT DOC_TIPO FROM DOCUMENTOS WHERE DOC_NOME = 'OS.RTF'")),
              QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTOS WHERE UPPER(DOC_NOME) = 'RECIBO.RTF'")),
              QStringLiteral("1"));
    auto q = VXDBManager()->OpenQuery(
        QStringLiteral("SELECT DOC_CORPO FROM DOCUMENTOS WHERE DOC_NOME = 'NOTA.RTF'"), true);
    // The body is compared byte for byte, so it must be stored without any conversion.
    EXPECT_EQ(q->FieldByName(QStringLiteral("DOC_CORPO")).AsBytes(), QByteArray("{\\rtf1 nota}"));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/NOTA[5].RTF")));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/os/OS[X].rtf")));
    // A template skipped because its name is already stored is deleted as well; otherwise it would
    // be met again at each start.
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/recibo.rtf")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/leiame.txt")));
    // A template the table refuses stays for the next start.
    const QString longo = pasta + QLatin1Char('/') + QString(120, QLatin1Char('L')) + QStringLiteral(".rtf");
    escrever(longo, "{\\rtf1 longo}");
    // The name of 124 characters is what the table refuses. The file may be deleted only after its
    // row has been stored, so the error must leave it in the folder.
    EXPECT_THROW(manutencao::ImportarModelos(*dm), std::exception);
    EXPECT_TRUE(QFile::exists(longo));
}

TEST(NomeModeloTest, ColchetesDaoOTipo)
{
    // Brackets give the type only when they hold a single character: NOTA[5].RTF becomes NOTA.RTF
    // with type 5, while A[12].rtf keeps its brackets and gets type 2. A closing bracket ahead of
    // the opening one, as in B].[3].rtf, also leaves the name whole with type 2. The folder is
    // dropped and the name put in capitals.
    for (const auto &[arquivo, nome, tipo] :
         {std::tuple{"NOTA[5].RTF", "NOTA.RTF", "5"}, std::tuple{"x/os[X].rtf", "OS.RTF", "X"},
          std::tuple{"A[12].rtf", "A[12].RTF", "2"}, std::tuple{"B].[3].rtf", "B].[3].RTF", "2"},
          std::tuple{"plain.rtf", "PLAIN.RTF", "2"}}) {
        QString n, t;
        // Name and type come back through the last two arguments. The type is still text here, so
        // X passes through; the fallback to 2 for it shows only in the stored document.
        manutencao::NomeETipoModelo(QString::fromLatin1(arquivo), n, t);
        EXPECT_EQ(n, QString::fromLatin1(nome)) << arquivo;
        EXPECT_EQ(t, QString::fromLatin1(tipo)) << arquivo;
    }
}

} // namespace
