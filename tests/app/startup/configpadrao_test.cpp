// The configuration defaults on a new database and on the store, the
// configurable field defaults of a case, the five-cent rounding of measures,
// the edition's fields and the text of the BCD fields.
#include "appfixture.h"
#include "bibglobal.h"
#include "dm.h"
#include "inicio.h"

#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_fieldtext.h"
#include "vx_inifile.h"

#include "platform/db/vxdb.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// A database just made from the script: no configuration row, no rows at all
// but the administrator the start-up creates before the defaults.
class ConfigNovaTest : public ::testing::Test
{
  protected:
    // Each test gets its own temporary folder holding the program path and a fresh database file,
    // so nothing passes from one test to the next through files. A failed assertion here ends the
    // test before its body runs; TearDown still follows and copes with a null dm.
    void SetUp() override
    {
        dir = testutil::tempDir();
        QDir().mkpath(dir->filePath(QStringLiteral("prog")));
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("prog/tervalo")));
        SistemaCodigo = SistemaIdentificacao = QStringLiteral("TERVALO");
        path = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
        // An empty text from workingDatabase means success; any other text is the reason the
        // script could not be applied, and the assertion prints it.
        ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), path),
                  QString());
        exec(QStringLiteral("INSERT INTO USUARIOS (USU_CODIGO, USU_NOME) VALUES (1, 'ADMINISTRADOR')"));
        abrir();
    }
    // The data module goes first, while its database file and temporary folder still exist.
    void TearDown() override
    {
        dm.reset();
        vxinifile::setProgramPath(QString());
    }
    // Plays one start of the program: a new data module, connected to the same file, with the
    // configuration dataset opened at once. Tests call it again to simulate a restart, or to make
    // dm read what exec changed behind its back.
    void abrir()
    {
        // The old module must be gone before the new one is built. The assignment alone would
        // construct the second TDM while the first was still alive and connected.
        dm.reset();
        dm = std::make_unique<TDM>();
        dm->BaseDados.setDatabaseName(path);
        dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        dm->BaseDados.Open();
        dm->AttachManager();
        dm->CFG.Open();
    }
    // Writes through a connection of its own that lasts for this one call, the way another
    // workstation would. Datasets that dm already has open keep the row they read before.
    void exec(const QString &sql)
    {
        fbtest::Database db(path);
        db.execute(sql);
    }
    // Gives the first column of the first row as text, again through a separate connection, so a
    // test sees what is committed and not what dm holds in memory. The "<no row>" text keeps a
    // missing row from passing as an empty value.
    QString value(const QString &sql)
    {
        fbtest::Database db(path);
        const auto rows = db.rows(sql);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().value(0);
    }
    // Every row the first run makes, one text.
    QString linhas()
    {
        // One comparison covers six tables and a link. The ordered subselects keep LIST in a fixed
        // order. The last two parts are the number of configuration rows and the administrator's
        // employee code minus the cash employee's code, which is 0 when the user is linked to that
        // employee. A null in any joined part would turn the whole text null.
        return value(QStringLiteral(
            "SELECT (SELECT LIST(LOP_TABELA || ':' || LOP_DIAS || ':' || LOP_NOME || ':' || LOP_DESCONTO || "
            "':' || "
            "LOP_ACRESCIMO || ':' || LOP_MULTI, ' ') FROM (SELECT * FROM LOCAPRECO ORDER BY LOP_TABELA)) || "
            "' | ' || "
            "(SELECT LIST(TRIM(TCA_ID) || '=' || TCA_DESCRICAO, ' ') FROM (SELECT * FROM TABCATEGORIAS ORDER "
            "BY "
            "TCA_ID)) || ' | ' || (SELECT LIST(CON_NOME) FROM CONTATOS) || ' | ' || (SELECT LIST(FUN_NOME || "
            "':' || "
            "FUN_COMISSIONAR) FROM FUNCIONARIOS) || ' | ' || (SELECT LIST(NFA_CFOP || ':' || NFA_NOME, ' ') "
            "FROM "
            "(SELECT * FROM NOTASALIQUOTAS ORDER BY NFA_CODIGO)) || ' | ' || (SELECT COUNT(*) FROM "
            "CONFIGURA) || ' | ' "
            "|| (SELECT COALESCE(U.FUN_CODIGO, 0) - C.FUN_CODIGO_CAIXA FROM USUARIOS U, CONFIGURA C) "
            "FROM RDB$DATABASE"));
    }

    // Members are destroyed in reverse order, so dm, declared last, lets go of the database before
    // dir removes the folder.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<TDM> dm;
};

TEST_F(ConfigNovaTest, PrimeiraExecucaoCriaAsLinhasEOsPadroes)
{
    dm->SetDefaultConfig();
    // A price table reads as table:days:name:discount:surcharge:multiplier, so "3:7:7
    // DIAS:0.00:0.00:1.00" is table 3 for seven days. The closing "1 | 0" means one configuration
    // row and an administrator linked to the cash employee.
    EXPECT_EQ(linhas().toStdString(),
              std::string("2:1:DIÁRIA:0.00:0.00:1.00 3:7:7 DIAS:0.00:0.00:1.00 4:15:15 DIAS:0.00:0.00:1.00 "
                          "5:30:30 DIAS:0.00:0.00:1.00 | CAI_FORMA=DINHEIRO CAI_PLANO=CAIXA | CONSUMIDOR | "
                          "CAIXA:1 | 5102:EXEMPLO - NF-E DENTRO ESTADO 6102:EXEMPLO - NF-E "
                          "INTERESTADUAL 5102:EXEMPLO - NFC-E / SAT CF-E | 1 | 0"));
    // The configuration row: the links and a sample of the defaults of each kind.
    EXPECT_EQ(
        value(QStringLiteral(
            "SELECT CFG_CODIGO || ';' || (CON_CODIGO_CONSUMIDOR - (SELECT MAX(CON_CODIGO) FROM CONTATOS)) || "
            "';' "
            "|| NFA_CODIGO || ',' || NFA_CODIGO_INTER || ',' || NFA_CODIGO_NFCE || ';' || CFG_PIXCONTA || "
            "';' || "
            "CFG_MDFE_VERSAO || ';' || CFG_NFE_NATUREZA || ';' || CFG_NOTASERIE || ';' || CFG_NFE_MODELOPDV "
            "|| "
            "';' || CFG_PDV_BALANCA || ';' || CFG_RESERVA_MINUTOSALERTA || ';' || CFG_PDV_VIRADIA || ';' || "
            "CFG_PDV_MULT5 || CFG_PDV_MULT5L || ';' || CFG_NFE_VERSAO FROM CONFIGURA")),
        QStringLiteral("1;0;1,2,3;BANCO;3.00;VENDA;001;65;$APPPPPPQQQQQA;20;0;11;4.00"));
    auto q = VXDBManager()->OpenQuery(QStringLiteral("SELECT * FROM CONFIGURA"), true);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CFG_EQUIPAMENTO")).AsString(),
              QStringLiteral("PROCESSADOR\rPLACA MÃE\rMEMÓRIA\rHD\rPLACA VÍDEO\rMONITOR\rDRIVE CD/DVD"));
    // For these fields it is enough that the first run left no null; their values are not pinned
    // here.
    for (const char *c : {"CFG_PDV_PERMITEDUPLICARVENDA", "CFG_NFE_IMPOSTONOTA", "CFG_DANFE_NFCE_CONT",
                          "CFG_PDV_VALORMAXCOMANDA", "CFG_CALCULOLUCRO", "CFG_3CASAS", "CFG_ESTOQUE_ACERTAR"})
        EXPECT_FALSE(q->FieldByName(QString::fromLatin1(c)).IsNull()) << c;
    q.reset();
    // The catalogue takes the new rows as defaults.
    const QString caixa = value(QStringLiteral("SELECT FUN_CODIGO_CAIXA FROM CONFIGURA"));
    // The expected code is read back from the configuration row, since the test does not fix which
    // number the cash employee receives.
    EXPECT_EQ(
        dm->DataCase.GetFieldMetric(QStringLiteral("VEN"), QStringLiteral("FUN_CODIGO"))->DataDefaultValue,
        caixa);
    EXPECT_EQ(dm->DataCase.GetFieldMetric(QStringLiteral("PRO"), QStringLiteral("NFA_CODIGO_NFCE"))
                  ->DataDefaultValue,
              QStringLiteral("3"));

    // A second start changes nothing, and a value the user set stays.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_NOTASERIE = '002', CFG_PDV_MULT5 = 0"));
    // Taken after the user's changes and before the restart. The text does not include the two
    // changed columns, so they need their own check below.
    const QString antes = linhas();
    abrir();
    dm->SetDefaultConfig();
    EXPECT_EQ(linhas(), antes);
    // "002" joined to 0 reads "0020". The first run had set CFG_PDV_MULT5 to 1, so this also shows
    // that a stored zero counts as an answer and is not taken for an empty field.
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_NOTASERIE || CFG_PDV_MULT5 FROM CONFIGURA")),
              QStringLiteral("0020"));
}

// The walk-in customer is a final consumer who does not pay ICMS; one made
// before it got those answers gets them where they are empty, and an answer
// the store gave stays.
TEST_F(ConfigNovaTest, ConsumidorEConsumidorFinalNaoContribuinte)
{
    // A null shows as -1, which keeps "not answered" apart from the valid answer 0. The join picks
    // the contact that the configuration row points to, whatever its code.
    const QString respostas = QStringLiteral(
        "SELECT CON_NOME || ':' || COALESCE(CON_CONSUMIDORFINAL, -1) || ':' || COALESCE(CON_CONTRIBUINTEICMS, -1) "
        "FROM CONTATOS C JOIN CONFIGURA G ON G.CON_CODIGO_CONSUMIDOR = C.CON_CODIGO");
    dm->SetDefaultConfig();
    EXPECT_EQ(value(respostas), QStringLiteral("CONSUMIDOR:0:3"));

    // The two answers are repaired independently: in the second case the store's 1 stays while the
    // null beside it becomes 3, and in the third the 2 stays while the other null becomes 0.
    struct Caso
    {
        const char *antes, *depois;
    } casos[] = {
        {"CON_CONSUMIDORFINAL = NULL, CON_CONTRIBUINTEICMS = NULL", "CONSUMIDOR:0:3"},
        {"CON_CONSUMIDORFINAL = 1, CON_CONTRIBUINTEICMS = NULL", "CONSUMIDOR:1:3"},
        {"CON_CONSUMIDORFINAL = NULL, CON_CONTRIBUINTEICMS = 2", "CONSUMIDOR:0:2"},
    };
    for (const Caso &c : casos) {
        // No WHERE is needed while the walk-in customer is the sole contact; the others are
        // inserted after this loop.
        exec(QStringLiteral("UPDATE CONTATOS SET %1").arg(QLatin1String(c.antes)));
        abrir();
        dm->SetDefaultConfig();
        EXPECT_EQ(value(respostas), QLatin1String(c.depois)) << c.antes;
    }
    // Another contact's empty answers are not the start-up's to give; a "9 -
    // NÃO CONTRIBUINTE" the customer window stored as 9 becomes the 3 the
    // notes read.
    exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME) VALUES (99, 'OUTRO')"));
    exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_CONTRIBUINTEICMS) VALUES (97, 'A', 9)"));
    exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_CONTRIBUINTEICMS) VALUES (98, 'B', 2)"));
    abrir();
    dm->SetDefaultConfig();
    // Contact 97 has its 9 turned into 3 but keeps its empty final-consumer answer, 98 keeps its
    // 2, and 99 stays empty in both. The correction of 9 thus reaches any contact, while the
    // filling of nulls does not.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(CON_CODIGO || ':' || COALESCE(CON_CONSUMIDORFINAL, -1) || ':' || "
                                   "COALESCE(CON_CONTRIBUINTEICMS, -1), ' ') FROM (SELECT * FROM CONTATOS WHERE "
                                   "CON_CODIGO > 90 ORDER BY CON_CODIGO)")),
              QStringLiteral("97:-1:3 98:-1:2 99:-1:-1"));
}

// Two workstations starting at once: the one that finds the walk-in customer
// being repaired by the other neither waits nor fails, and leaves it to it.
TEST_F(ConfigNovaTest, ConsumidorEmReparoPorOutraEstacaoNaoParaOInicio)
{
    const QString respostas = QStringLiteral(
        "SELECT COALESCE(CON_CONSUMIDORFINAL, -1) || ':' || COALESCE(CON_CONTRIBUINTEICMS, -1) "
        "FROM CONTATOS C JOIN CONFIGURA G ON G.CON_CODIGO_CONSUMIDOR = C.CON_CODIGO");
    dm->SetDefaultConfig();
    exec(QStringLiteral("UPDATE CONTATOS SET CON_CONSUMIDORFINAL = NULL, CON_CONTRIBUINTEICMS = NULL"));

    // The other workstation is a second connection in this same thread, with a transaction the
    // test controls by hand.
    vxdb::Database outra;
    outra.setDatabaseName(path);
    outra.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    outra.Open();
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&outra);
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
    vxdb::Query q(&outra, &tr);
    tr.StartTransaction();
    q.setSQL(QStringLiteral("UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = 3, CON_CONSUMIDORFINAL = 0"));
    // From here until the commit the contact row is locked by an uncommitted update, while other
    // connections still read the old nulls. The module opened next therefore finds a customer that
    // seems to need repair.
    q.ExecSQL();

    abrir();
    QElapsedTimer relogio;
    relogio.start();
    // The commit comes after this call in the same thread, so a start that waited for the lock
    // without a limit would never return. The five-second bound catches one that waits with a
    // timeout.
    EXPECT_NO_THROW(dm->SetDefaultConfig());
    EXPECT_LT(relogio.elapsed(), 5000);
    tr.Commit();
    outra.Close();
    // The start left the row alone, so these answers come from the other connection's commit.
    EXPECT_EQ(value(respostas), QStringLiteral("0:3"));
}

// A start that finds every default in place writes nothing to the row: a
// change another workstation saved after this one read the row stays.
TEST_F(ConfigNovaTest, ExecucaoSemPadraoAPreencherNaoRegravaALinha)
{
    dm->SetDefaultConfig();
    // The reopened module reads the complete row here, before the outside change, so its copy of
    // CFG_NOTASERIE is out of date when the defaults run again.
    abrir();
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_NOTASERIE = '009'"));
    dm->SetDefaultConfig();
    // Browse shows that no edit was left pending, which a later post could have written over the
    // other workstation's '009'.
    EXPECT_EQ(dm->CFG.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_NOTASERIE FROM CONFIGURA")), QStringLiteral("009"));
}

// The first run is all or nothing: an exception from one table must also undo the rows already
// written to the others, and must reach the caller.
TEST_F(ConfigNovaTest, FalhaNoMeioNaoDeixaLinhaDaPrimeiraExecucao)
{
    // The cash employee cannot be written: nothing of the first run stays.
    dm->FUN.BeforePost = [](vxdb::DataSet &) { throw rtl::Exception(QStringLiteral("recusado")); };
    EXPECT_THROW(dm->SetDefaultConfig(), std::exception);
    // Closing the module ends its connection before the count, and drops the failing hook with it,
    // so the next abrir starts without it.
    dm.reset();
    // Counts cannot be negative, so a sum of 0 proves all six tables empty. USUARIOS is left out
    // because SetUp put the administrator there.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM LOCAPRECO) + (SELECT COUNT(*) FROM TABCATEGORIAS) + "
                  "(SELECT COUNT(*) FROM CONTATOS) + (SELECT COUNT(*) FROM FUNCIONARIOS) + (SELECT "
                  "COUNT(*) FROM NOTASALIQUOTAS) + (SELECT COUNT(*) FROM CONFIGURA) FROM RDB$DATABASE")),
              QStringLiteral("0"));
    // The next start tries again and completes.
    abrir();
    dm->SetDefaultConfig();
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_PDV_VIRADIA FROM CONFIGURA")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM LOCAPRECO")), QStringLiteral("4"));
}

// These tests run on the store fixture's database instead of an empty one, and change its
// configuration row to suit each case.
class ConfigLojaTest : public apptest::StoreTest
{
  protected:
    // Stores the text of configured field defaults through the CFG dataset of dm itself, so
    // SetDefaultDatacaseValues finds it without a restart. The dataset must be in edit state
    // before the field is assigned.
    void definir(const QString &valores)
    {
        dm->CFG.Open();
        dm->CFG.Edit();
        dm->CFG.FieldByName(QStringLiteral("CFG_DEFAULTVALUES")).setAsString(valores);
        VXDBManager()->PostDataSet(&dm->CFG);
    }
    void TearDown() override
    {
        // CorrigeFMTBCDField ties text handlers to datasets of this module. They are removed while
        // BaseDados can still list those datasets, before the base fixture tears down.
        for (const vxdb::SqlCursor *c : dm->BaseDados.DataSets())
            vxfieldtext::RemoveHandlers(c);
        apptest::StoreTest::TearDown();
    }
};

TEST_F(ConfigLojaTest, ValoresPadraoConfiguradosDosCampos)
{
    TFieldMetric *obs = dm->DataCase.GetFieldMetric(QStringLiteral("VEN"), QStringLiteral("VEN_OBS"));
    TFieldMetric *caiObs = dm->DataCase.GetFieldMetric(QStringLiteral("CAI"), QStringLiteral("CAI_OBS"));
    obs->DataDefaultValue = QStringLiteral("antes");
    // The leading blanks are ignored, and an entry with no "=" gives an empty default, which is
    // why "antes" disappears below.
    definir(QStringLiteral("  VEN_OBS;REQUERIDO"));
    dm->SetDefaultDatacaseValues(QStringLiteral("VEN"));
    EXPECT_TRUE(obs->DataRequired);
    EXPECT_EQ(obs->DataDefaultValue, QString());

    // The first entry names the field by its label and so serves both VEN_OBS and CAI_OBS. The
    // second shows that case does not matter and that blanks around the value are kept, giving " 1
    // ". The entry with no name is harmless, and the final bare VEN_OBS does not clear the X.
    definir(QStringLiteral("observações=X\r\nven_pago = 1 ; requerido\r\n=5\nVEN_OBS"));
    // Reset beforehand, so the check below shows that "requerido" on another entry does not spread
    // to this field.
    caiObs->DataRequired = false;
    dm->SetDefaultDatacaseValues(QStringLiteral("CAI"));
    EXPECT_EQ(caiObs->DataDefaultValue, QStringLiteral("X"));
    EXPECT_FALSE(caiObs->DataRequired);
    dm->SetDefaultDatacaseValues(QStringLiteral("VEN"));
    EXPECT_EQ(obs->DataDefaultValue, QStringLiteral("X"));
    TFieldMetric *pago = dm->DataCase.GetFieldMetric(QStringLiteral("VEN"), QStringLiteral("VEN_PAGO"));
    EXPECT_EQ(pago->DataDefaultValue, QStringLiteral(" 1 "));
    EXPECT_TRUE(pago->DataRequired);
}

// CFG_PDV_MULT5 governs areas (first argument false) and CFG_PDV_MULT5L linear measures (true). A
// 1 leaves the measure as it is and a 0 rounds it to a multiple of 0.05.
TEST_F(ConfigLojaTest, ArredondaMedidasConformeCadaAjuste)
{
    struct Caso
    {
        const char *mult5, *mult5l;
        double area, linear;
    };
    for (const Caso &c : {Caso{"1", "1", 1.23, 1.23}, Caso{"0", "1", 1.25, 1.23}, Caso{"1", "0", 1.23, 1.25},
                          Caso{"0", "0", 1.25, 1.25}}) {
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_PDV_MULT5 = %1, CFG_PDV_MULT5L = %2")
                 .arg(QString::fromLatin1(c.mult5), QString::fromLatin1(c.mult5l)));
        // Drops the row dm has already read, so the next RoundMetrics works with the settings just
        // written by exec.
        dm->CFG.Close();
        EXPECT_DOUBLE_EQ(dm->RoundMetrics(false, 1.23), c.area) << c.mult5 << c.mult5l;
        EXPECT_DOUBLE_EQ(dm->RoundMetrics(true, 1.23), c.linear) << c.mult5 << c.mult5l;
    }
    // Still under the last case, with both settings 0. The nearest multiple of 1.96 would be 1.95,
    // so 2.00 shows that the rounding goes upwards.
    EXPECT_DOUBLE_EQ(dm->RoundMetrics(false, 1.96), 2.00);
}

TEST_F(ConfigLojaTest, CamposDaEdicaoEOsTiposDeModelo)
{
    SistemaIdentificacao = QStringLiteral("TERVALO");
    dm->SetSistemaFields();
    // A default-built TDataVisible means the field is shown nowhere: this edition hides
    // PRO_RECEITA and VEI_MED1 but keeps PRO_GARANTIA.
    EXPECT_TRUE(
        dm->DataCase.GetFieldMetric(QStringLiteral("PRO"), QStringLiteral("PRO_RECEITA"))->DataVisible ==
        TDataVisible());
    EXPECT_TRUE(dm->DataCase.GetFieldMetric(QStringLiteral("VEI"), QStringLiteral("VEI_MED1"))->DataVisible ==
                TDataVisible());
    EXPECT_FALSE(
        dm->DataCase.GetFieldMetric(QStringLiteral("PRO"), QStringLiteral("PRO_GARANTIA"))->DataVisible ==
        TDataVisible());
    TFieldMetric *tipo = dm->DataCase.GetFieldMetric(QStringLiteral("DOC"), QStringLiteral("DOC_TIPO"));
    // The ninth document type exists just for editions with rentals. The value check below
    // compares the first eight, which are common to both lists.
    EXPECT_EQ(tipo->ListItems().size(), TemLocacao() ? 9 : 8);
    EXPECT_EQ(tipo->ListItems().value(5), QStringLiteral("5 = FICHA DE UMA ORDEM DE SERVIÇO"));
    EXPECT_EQ(
        tipo->ListValues().mid(0, 8),
        (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
}

TEST_F(ConfigLojaTest, ValorEmDinheiroDigitadoEMostrado)
{
    dm->PRO.Open();
    // Called with PRO already open, so that its BCD fields get the text handlers the edit and the
    // display rely on.
    dm->CorrigeFMTBCDField();
    ASSERT_TRUE(dm->PRO.Locate(QStringLiteral("PRO_CODIGO"), 10));
    vxdb::Field &valor = dm->PRO.FieldByName(QStringLiteral("PRO_VALOR1"));
    ASSERT_EQ(valor.DataType(), vxdb::FieldType::BCD);

    TDBEdit edit;
    edit.DataLink()->setDataSource(&dm->PRO);
    edit.DataLink()->setDataField(QStringLiteral("PRO_VALOR1"));
    // Typed as a user would, with currency sign, thousands point and decimal comma, and flagged as
    // modified so that UpdateRecord has something to write.
    edit.setText(QStringLiteral("R$ 1.234,56"));
    edit.setModified(true);
    ASSERT_TRUE(edit.UpdateRecord());
    // Read back with SQL rather than from the field, which shows that the amount reached the table
    // and not just the dataset's buffer.
    EXPECT_DOUBLE_EQ(VXDBManager()->GetValueFloat(QStringLiteral("V"),
                                                  QStringLiteral("SELECT PRO_VALOR1 AS V FROM PRODUTOS WHERE "
                                                                 "PRO_CODIGO = 10")),
                     1234.56);

    // The case shows its money fields as money; a display format of the field
    // speaks first, and money again when the field says so.
    EXPECT_EQ(FieldDisplayText(valor), QStringLiteral("R$ 1.234,56"));
    valor.setDisplayFormat(QStringLiteral(",0.00"));
    EXPECT_EQ(FieldDisplayText(valor), QStringLiteral("1.234,56"));
    // The ",0.00" format is still set, so the returning "R$" shows that the currency flag outranks
    // it.
    valor.setCurrency(true);
    EXPECT_EQ(FieldDisplayText(valor), QStringLiteral("R$ 1.234,56"));
    // This query is opened after CorrigeFMTBCDField ran, so it has no handlers. The formatter is
    // called on its field directly, which must not register any, as the last check confirms.
    auto q = VXDBManager()->OpenQuery(QStringLiteral("SELECT PRO_VALOR1 FROM PRODUTOS WHERE PRO_CODIGO = 10"),
                                      true);
    q->FieldByName(QStringLiteral("PRO_VALOR1")).setCurrency(true);
    QString texto;
    TDM::FormataFMTBCDFieldGet(q->FieldByName(QStringLiteral("PRO_VALOR1")), texto, true);
    EXPECT_EQ(texto, QStringLiteral("R$ 1.234,56"));
    // A dataset attached later keeps its own way.
    EXPECT_FALSE(vxfieldtext::HasHandlers(q.get(), vxdb::FieldType::BCD));
}

} // namespace
