// The save rules of the fiscal documents on the store database: the access
// keys' numeric codes, the invoice's series, tax numbers and downloaders, the
// return invoice's payment form, the unlinking of a deleted invoice, the
// manifest's defaults, totals and unloading city, the SAT items' numbering
// and the service invoice's approximate taxes.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Fixture of the tests below. It gives the program a temporary folder with a small city table,
// answers message boxes without a user and gathers their texts in textos. A test normally puts a
// dataset in insert or edit, posts it through salvar or recusa, then compares the fields, the
// collected messages or the rows read back by SQL.
class RegrasFiscais : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // The path names a file inside the temporary folder; the city table written next sits
        // beside it, so lookups depend on this folder and not on an installed program.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        QFile municipios(pasta.filePath(QStringLiteral("municipios_ibge.ini")));
        ASSERT_TRUE(municipios.open(QIODevice::WriteOnly));
        // Two steps lead to a city: the state's section gives its code, 35 for SP, and that code
        // with the upper-case name forms the city's section, UF35-CAMPINAS, which holds 3509502.
        municipios.write("[UF_SP]\r\nCOD_IBGE=35\r\n[UF35-CAMPINAS]\r\nCOD_IBGE=3509502\r\n");
        // Closing flushes the buffered text to disk, so it must happen before a rule reads the
        // table.
        municipios.close();
        respostas = std::make_unique<ui::ModalAnswers>();
        // Each message box is recorded as "title: text" and answered with 1, so no test waits for
        // a click. A dialog without the label still leaves its title in the list.
        respostas->add(QStringLiteral("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            return 1;
        });
        // Errors reported without a dialog go to the same list in the same form, so a test
        // compares one text whichever way a refusal is shown.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }
    void TearDown() override
    {
        // The handlers registered by the tests hold references to local variables that are gone by
        // now, so they must not stay registered. A test that registers a new name must add it to
        // this list.
        for (const char *nome :
             {"TDM.CalcularTributosIBPT", "TDM.TextoTributosAproximados", "TDM.ZerarTotaisIBPT",
              "ProgramaModeloNota", "NFeRADU_EmissaoEmAndamento", "CarregaLeiImpostoNaNota"})
            entrypoints::Unregister(QLatin1String(nome));
        // This handler and the dialog answers capture the fixture, so both are dropped before the
        // base class tears down and the object dies.
        vxtrataerros::setErrorDialog(nullptr);
        respostas.reset();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }
    // The condition is passed as a whole clause: it brings its own WHERE and, where the order
    // matters, its ORDER BY.
    void abrir(const QString &caso, const QString &condicao)
    {
        dm->DataCase.OpenDataSetSQL(caso, condicao, 0);
    }
    // Posts through the manager so that the save rules run. Only EAbort, the silent stop of a
    // refused save, becomes false; another exception, such as a database error, escapes and fails
    // the test instead of passing for a refusal.
    bool salvar(vxdb::DataSet &ds)
    {
        try {
            VXDBManager()->PostDataSet(&ds);
            return true;
        } catch (const rtl::EAbort &) {
            return false;
        }
    }
    // Expects the save to be refused and returns the messages it raised. They are joined with a
    // bar, so an unexpected second message breaks the comparison. The pending row is cancelled,
    // which lets the caller append again at once.
    QString recusa(vxdb::DataSet &ds)
    {
        textos.clear();
        EXPECT_FALSE(salvar(ds));
        ds.Cancel();
        return textos.join(QLatin1Char('|'));
    }
    void configura(const QString &sets)
    {
        // An open CFG would keep the row it read before the UPDATE, so it is closed first.
        dm->CFG.Close();
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + sets);
    }
    // A new invoice of customer 2 on the invoice dataset, in insert.
    void novaNota()
    {
        // Code 0 keeps the existing invoices out of the dataset. The Append that follows fires the
        // insert defaults, which some tests check before saving.
        abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 0"));
        dm->NTF.Append();
        dm->NTF.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(2);
    }
    QString campo(vxdb::DataSet &ds, const char *nome)
    {
        return ds.FieldByName(QLatin1String(nome)).AsString();
    }

    // Created with the fixture and deleted with it, hence the isValid check in SetUp before the
    // first use.
    QTemporaryDir pasta;
    // Held by pointer so that the answers start after the base SetUp and end before the base
    // TearDown.
    std::unique_ptr<ui::ModalAnswers> respostas;
    // Messages in the order they appeared, from dialogs and error handler alike. They pile up
    // until recusa or the test clears them.
    QStringList textos;
};

TEST_F(RegrasFiscais, NumericCodesOfTheAccessKeys)
{
    // Refused codes: zero, one digit repeated, and rising runs. 90123456 is a run that passes from
    // 9 to 0, and 1234567 counts as 01234567 once padded to eight digits.
    for (int c : {0, 11111111, 99999999, 12345678, 90123456, 1234567})
        EXPECT_TRUE(TDM::CodigoChaveInaceitavel(c)) << c;
    // Near misses that must pass: 12345679 and 01234568 break the run only at the last digit, and
    // 98765432 runs downwards.
    for (int c : {1, 12345679, 1234568, 98765432})
        EXPECT_FALSE(TDM::CodigoChaveInaceitavel(c)) << c;
    QSet<int> vistos;
    for (int i = 0; i < 10000; ++i) {
        const int c = TDM::SortearCodigoChave();
        ASSERT_FALSE(TDM::CodigoChaveInaceitavel(c)) << c;
        ASSERT_GT(c, 0);
        ASSERT_LT(c, 99999999);
        vistos.insert(c);
    }
    // Among nearly 100 million codes, 10000 draws should give about half a repeat (10000 squared /
    // 2 / 100 million). Up to nine are tolerated; more would mean a poor spread.
    EXPECT_GT(vistos.size(), 9990);

    // From the key, the eight digits before its check digit.
    novaNota();
    // The key ends in 1, 87654321 and 7: leaving out the final 7 and taking the eight digits
    // before it gives the expected code.
    dm->NTF.FieldByName(QStringLiteral("NTF_CHAVE"))
        .setAsString(QStringLiteral("35240112345678000190550010000000011876543217"));
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(dm->NTF.FieldByName(QStringLiteral("NTF_CHAVECODIGO")).AsInteger(), 87654321);
    // Without a key the code is drawn at random, so only its acceptability and range can be
    // checked.
    novaNota();
    ASSERT_TRUE(salvar(dm->NTF));
    const int sorteado = dm->NTF.FieldByName(QStringLiteral("NTF_CHAVECODIGO")).AsInteger();
    EXPECT_FALSE(TDM::CodigoChaveInaceitavel(sorteado));
    EXPECT_LT(sorteado, 99999999);
}

TEST_F(RegrasFiscais, InvoiceDefaultsSeriesAndTaxNumbers)
{
    // A list of downloaders is configured but its switch is 0, so the first invoice must be saved
    // with none.
    configura(
        QStringLiteral("CFG_NFE_VERSAO = '4.00', CFG_NFE_IMPOSTONOTA = 'itemNao', CFG_NFE_CPFAUTMOD = 0, "
                       "CFG_NFE_CPFAUT = '71896074821302'"));
    novaNota();
    // These three values are read before the save, so they come from the insert itself and not
    // from the post.
    EXPECT_EQ(campo(dm->NTF, "NTF_VOLFRETECONTA"), QStringLiteral("0"));
    EXPECT_EQ(campo(dm->NTF, "NTF_VERSAO"), QStringLiteral("4.00"));
    EXPECT_EQ(campo(dm->NTF, "NTF_CACULATRIBUTOSAPROX"), QStringLiteral("1"));
    // The model is set by hand here and left out on the next invoice. The series follows it: 65
    // gives series 2, while the default 55 gives series 1.
    dm->NTF.FieldByName(QStringLiteral("NTF_MODELO")).setAsString(QStringLiteral("65"));
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(campo(dm->NTF, "NTF_SERIE"), QStringLiteral("2"));
    EXPECT_TRUE(campo(dm->NTF, "NTF_CPFAUT").isEmpty());
    novaNota();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(campo(dm->NTF, "NTF_MODELO"), QStringLiteral("55"));
    EXPECT_EQ(campo(dm->NTF, "NTF_SERIE"), QStringLiteral("1"));

    // Downloaders: signs typed in a right number go, a wrong line is named by its number.
    novaNota();
    dm->NTF.FieldByName(QStringLiteral("NTF_CPFAUT"))
        .setAsString(QStringLiteral("099.142.093-43\r\n\r\n53.054.751/3453-08\r\n"));
    ASSERT_TRUE(salvar(dm->NTF));
    // Each line is cleaned on its own: the blank line in the middle stays, and only the line break
    // at the end goes.
    EXPECT_EQ(campo(dm->NTF, "NTF_CPFAUT"), QStringLiteral("09914209343\r\n\r\n53054751345308"));
    novaNota();
    // The second line has 12 digits, neither the 11 of a CPF nor the 14 of a CNPJ.
    dm->NTF.FieldByName(QStringLiteral("NTF_CPFAUT"))
        .setAsString(QStringLiteral("09914209343\r\n588668255497"));
    EXPECT_EQ(recusa(dm->NTF), QStringLiteral("Erro: O CPF/CNPJ autorizado nº 2 é inválido !"));
    // The configured list when the setting asks for it on every invoice.
    configura(QStringLiteral("CFG_NFE_CPFAUTMOD = 1"));
    novaNota();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(campo(dm->NTF, "NTF_CPFAUT"), QStringLiteral("71896074821302"));

    // One wrong number per field, each on a fresh invoice, so the message shows which field was
    // refused. The first two have the right length and fail on their check digits; the third has
    // only ten digits.
    const struct
    {
        const char *campo;
        const char *numero;
        const char *mensagem;
    } casos[] = {
        {"NTF_CPF", "438.413.243-49", "Erro: CPF/CNPJ do consumidor inválido !"},
        {"NTF_ENTREGA_CPFCNPJ", "88285402673803", "Erro: CPF/CNPJ nos dados de entrega inválido !"},
        {"NTF_RETIRADA_CPFCNPJ", "5886682554", "Erro: CPF/CNPJ nos dados de retirada inválido !"},
    };
    for (const auto &c : casos) {
        novaNota();
        dm->NTF.FieldByName(QLatin1String(c.campo)).setAsString(QLatin1String(c.numero));
        // The messages carry accents and are read as UTF-8; the field names are plain ASCII, so
        // Latin-1 is enough for them.
        EXPECT_EQ(recusa(dm->NTF), QString::fromUtf8(c.mensagem));
    }
    novaNota();
    // Spaces around the number are removed as well as the signs, and the bare digits are what gets
    // stored.
    dm->NTF.FieldByName(QStringLiteral("NTF_CPF")).setAsString(QStringLiteral(" 449.243.775-46 "));
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(campo(dm->NTF, "NTF_CPF"), QStringLiteral("44924377546"));
}

TEST_F(RegrasFiscais, TheFiscalIssuingAnswersTheModelAndStopsTheTaxesDuringAnIssue)
{
    configura(QStringLiteral("CFG_NFE_VERSAO = '4.00', CFG_NFE_CPFAUTMOD = 0"));
    // The handlers capture these by reference, so the test changes the answers between saves
    // without registering again.
    int modelo = 65;
    bool emissao = false;
    int recalculos = 0;
    // An entry point answers by writing into the map it receives: the model under Result, the
    // issuing state under EmAndamento. The third handler only counts the tax recalculations.
    entrypoints::RegisterCall(QStringLiteral("ProgramaModeloNota"),
                              [&](QVariantMap &v) { v.insert(QStringLiteral("Result"), modelo); });
    entrypoints::RegisterCall(QStringLiteral("NFeRADU_EmissaoEmAndamento"),
                              [&](QVariantMap &v) { v.insert(QStringLiteral("EmAndamento"), emissao); });
    entrypoints::RegisterCall(QStringLiteral("CarregaLeiImpostoNaNota"), [&](QVariantMap &) { ++recalculos; });

    // No model is set on the invoice, so the 65 comes from the registered answer, in place of the
    // 55 seen without one.
    novaNota();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(campo(dm->NTF, "NTF_MODELO"), QStringLiteral("65"));
    EXPECT_EQ(campo(dm->NTF, "NTF_SERIE"), QStringLiteral("2"));
    EXPECT_EQ(recalculos, 1);

    // While a note is being issued its posts leave the taxes alone.
    emissao = true;
    // Nothing is changed between Edit and post: the save alone would trigger the recalculation, so
    // the count staying at 1 is due to the issue in progress.
    dm->NTF.Edit();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(recalculos, 1);
    emissao = false;
    modelo = 55;
    novaNota();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(campo(dm->NTF, "NTF_MODELO"), QStringLiteral("55"));
    EXPECT_EQ(recalculos, 2);
}

TEST_F(RegrasFiscais, AReturnInvoiceGetsOneNoPaymentFormOnce)
{
    novaNota();
    // Purpose 4 marks the return invoice, the case in which the save adds a payment form by
    // itself.
    dm->NTF.FieldByName(QStringLiteral("NTF_FINALIDADE")).setAsInteger(4);
    ASSERT_TRUE(salvar(dm->NTF));
    const QString nota = campo(dm->NTF, "NTF_CODIGO");
    // Packs the forms into one text, count:indicator/form/value. With a count of 1 the MAX values
    // are those of the single row, and the CAST prints the zero value without decimals.
    const QString formas =
        QStringLiteral("SELECT COUNT(*) || ':' || MAX(NFO_INDPAG) || '/' || MAX(NFO_FORMA) || '/' "
                       "|| CAST(MAX(NFO_VALOR) AS INTEGER) FROM NOTASFORMAS WHERE NTF_CODIGO = ") +
        nota;
    EXPECT_EQ(value(formas), QStringLiteral("1:99/90/0"));
    // Saving again must find the form already there; a second one would turn the leading 1 into 2.
    dm->NTF.Edit();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(value(formas), QStringLiteral("1:99/90/0"));
    // A sale invoice gets none.
    novaNota();
    ASSERT_TRUE(salvar(dm->NTF));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM NOTASFORMAS WHERE NTF_CODIGO = ") +
                    campo(dm->NTF, "NTF_CODIGO")),
              QStringLiteral("0"));
}

TEST_F(RegrasFiscais, ADeletedInvoiceLeavesItsOriginsAllOrNothing)
{
    exec(QStringLiteral(
        "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO) VALUES "
        "(20, 20, '55', '1', 2)"));
    // Without a WHERE the sales and their items are all linked to invoice 20, so a MAX of 0 at the
    // end proves that no link was left behind.
    exec(QStringLiteral("UPDATE VENDAS SET NTF_CODIGO = 20"));
    exec(QStringLiteral("UPDATE VENDASITENS SET NTF_CODIGO = 20"));
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, NTF_CODIGO) VALUES (1, "
        "CURRENT_DATE, 2, 1, 20)"));
    exec(
        QStringLiteral("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR, "
                       "NTF_CODIGO) VALUES (1, 1, 11, 1, 80, 20)"));
    exec(QStringLiteral(
        "INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO, NTF_CODIGO) VALUES (1, "
        "CURRENT_DATE, 2, 1, 20)"));
    exec(QStringLiteral("INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR, "
                        "NTF_CODIGO) VALUES (1, 1, 14, 1, 10, 20)"));
    // One text for the whole state: the six links, then the count of the invoice itself. Linked
    // reads "20/20/20/20/20/20 1", unlinked and deleted "0/0/0/0/0/0 0". A null link would make
    // the whole text null, so the links must end as 0.
    const QString vinculos =
        QStringLiteral("SELECT (SELECT MAX(NTF_CODIGO) FROM VENDAS) || '/' || (SELECT MAX(NTF_CODIGO) FROM "
                       "VENDASITENS) || '/' || "
                       "(SELECT MAX(NTF_CODIGO) FROM ORDEMSERV) || '/' || (SELECT MAX(NTF_CODIGO) FROM "
                       "ORDEMSERVITENS) || '/' || "
                       "(SELECT MAX(NTF_CODIGO) FROM LOCACAO) || '/' || (SELECT MAX(NTF_CODIGO) FROM "
                       "LOCACAOITENS) || ' ' || "
                       "(SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_CODIGO = 20) FROM RDB$DATABASE");

    // The last unlinking fails: the other five and the delete are undone.
    exec(QStringLiteral("CREATE EXCEPTION E_LOCACAO_PRESA 'locacao presa'"));
    // Any update of LOCACAO now raises an exception, which makes the delete fail halfway through
    // its work.
    exec(QStringLiteral("CREATE TRIGGER T_LOCACAO_PRESA FOR LOCACAO BEFORE UPDATE AS BEGIN EXCEPTION "
                        "E_LOCACAO_PRESA; END"));
    abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 20"));
    EXPECT_ANY_THROW(VXDBManager()->DeleteRecord(&dm->NTF));
    EXPECT_EQ(value(vinculos), QStringLiteral("20/20/20/20/20/20 1"));
    // A delete outside the manager's unit is as whole.
    EXPECT_ANY_THROW(dm->NTF.Delete());
    // Outside the manager the test rolls back itself. The retaining form keeps the transaction
    // usable for the query that follows.
    dm->DBTrans.RollbackRetaining();
    EXPECT_EQ(value(vinculos), QStringLiteral("20/20/20/20/20/20 1"));

    exec(QStringLiteral("DROP TRIGGER T_LOCACAO_PRESA"));
    // The dataset is opened again so that the delete starts from a freshly read row after the
    // failed attempts.
    abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 20"));
    VXDBManager()->DeleteRecord(&dm->NTF);
    EXPECT_EQ(value(vinculos), QStringLiteral("0/0/0/0/0/0 0"));
}

TEST_F(RegrasFiscais, ChildRowsTakeTheirParentsKeys)
{
    // The short key and the correction sequence 2 are there to be recognised in the child rows
    // below.
    exec(
        QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO, "
                       "NTF_CHAVE, NTF_CARTACORSEQ) VALUES (21, 21, '55', '1', 2, '3524', 2)"));
    abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 21"));
    // Each child dataset takes the invoice's code from the current NTF row when a row is appended,
    // before any save. The rows are cancelled, so nothing is stored.
    for (TDMDataSet *ds : {&dm->NFO, &dm->NFP, &dm->NRE, &dm->NTC, &dm->NTI}) {
        ds->Open();
        ds->Append();
        EXPECT_EQ(ds->FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger(), 21) << ds->Name().toStdString();
        if (ds == &dm->NTC) {
            // The next correction follows the 2 stored on the invoice: 2 + 1 = 3.
            EXPECT_EQ(ds->FieldByName(QStringLiteral("NTC_SEQ")).AsInteger(), 3);
        }
        if (ds == &dm->NTI) {
            EXPECT_EQ(ds->FieldByName(QStringLiteral("NTI_RETICMS_VALOR")).AsString(), QStringLiteral("0"));
        }
        ds->Cancel();
    }
    dm->NTIN.Open();
    // GEN_ID with a step of 0 reads the generator without advancing it. It must be read before the
    // Append, which takes the next number.
    const int lote =
        value(QStringLiteral("SELECT GEN_ID(GEN_NOTASFISCAIS_LOTE, 0) FROM RDB$DATABASE")).toInt();
    dm->NTIN.Append();
    EXPECT_EQ(campo(dm->NTIN, "NTIN_CHAVE"), QStringLiteral("3524"));
    EXPECT_EQ(dm->NTIN.FieldByName(QStringLiteral("NTIN_LOTE")).AsInteger(), lote + 1);
    // Eleven digits, but the check digits of 123456789 are 09 and not 01.
    dm->NTIN.FieldByName(QStringLiteral("NTIN_CPFCNPJ")).setAsString(QStringLiteral("12345678901"));
    EXPECT_EQ(recusa(dm->NTIN), QStringLiteral("Erro: CPF/CNPJ Inválido !"));
    dm->NMD.Open();
    dm->NMD.Append();
    dm->NMD.FieldByName(QStringLiteral("NMD_CHAVE")).setAsString(QStringLiteral("3524 0112 3456"));
    ASSERT_TRUE(salvar(dm->NMD));
    EXPECT_EQ(campo(dm->NMD, "NMD_CHAVE"), QStringLiteral("352401123456"));
}

TEST_F(RegrasFiscais, ManifestDefaultsTotalsAndUnloadingCity)
{
    // The series and version differ from anything the defaults would give by chance, so the checks
    // below show that they come from the settings.
    configura(QStringLiteral("CFG_MDFE_SERIE = 3, CFG_MDFE_VERSAO = 3.10"));
    abrir(QStringLiteral("MDF"), QStringLiteral("WHERE MDF_UUID = ''"));
    dm->MDF.Append();
    // The code is already present on the new row, before the save, and obeys the same rule as the
    // invoice's code.
    const int codigo = dm->MDF.FieldByName(QStringLiteral("MDF_CMDF")).AsInteger();
    EXPECT_FALSE(TDM::CodigoChaveInaceitavel(codigo));
    EXPECT_LT(codigo, 99999999);
    EXPECT_EQ(campo(dm->MDF, "MDF_UFINI"), QStringLiteral("SP"));
    EXPECT_EQ(campo(dm->MDF, "MDF_INFMUNCARREGA"), QStringLiteral("CAMPINAS/SP"));
    EXPECT_EQ(dm->MDF.FieldByName(QStringLiteral("MDF_SERIE")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(dm->MDF.FieldByName(QStringLiteral("MDF_VERSAO")).AsFloat(), 3.1);
    const QString chave = campo(dm->MDF, "MDF_UUID");
    // A UUID has 32 hexadecimal digits and 4 hyphens, 36 characters; with braces it would be 38.
    EXPECT_EQ(chave.size(), 36);
    EXPECT_FALSE(chave.contains(QLatin1Char('{')));
    dm->MDF.FieldByName(QStringLiteral("MDV_UUID"))
        .setAsString(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    ASSERT_TRUE(salvar(dm->MDF));

    // Documents: an unknown unloading city is refused, a known one gets its code.
    dm->MDI.Open();
    dm->MDI.Append();
    EXPECT_EQ(campo(dm->MDI, "MDF_UUID"), chave);
    dm->MDI.FieldByName(QStringLiteral("MDI_INT_TIPO")).setAsInteger(2);
    dm->MDI.FieldByName(QStringLiteral("MDI_XMUNDESCARGA")).setAsString(QStringLiteral("Cidade Nenhuma"));
    dm->MDI.FieldByName(QStringLiteral("MDI_INT_UFDESCARGA")).setAsString(QStringLiteral("SP"));
    // recusa is not used here because it would cancel the row; this one must stay in insert to be
    // corrected and saved below.
    textos.clear();
    EXPECT_FALSE(salvar(dm->MDI));
    EXPECT_EQ(textos,
              QStringList{QStringLiteral("Erro: A cidade Cidade Nenhuma ou uf SP é(são) inválida(s), por "
                                         "favor corrija para prosseguir!")});
    EXPECT_TRUE(dm->MDI.FieldByName(QStringLiteral("MDI_CMUNDESCARGA")).IsNull());
    // Typed in mixed case, the name still has to find the upper-case section of the city table.
    dm->MDI.FieldByName(QStringLiteral("MDI_XMUNDESCARGA")).setAsString(QStringLiteral("Campinas"));
    ASSERT_TRUE(salvar(dm->MDI));
    EXPECT_EQ(dm->MDI.FieldByName(QStringLiteral("MDI_CMUNDESCARGA")).AsInteger(), 3509502);
    // With the row saved above this makes two documents of type 2 and one of type 1, which the
    // totals below count as 2 and 1, with none of the third kind.
    for (int tipo : {2, 1}) {
        dm->MDI.Append();
        dm->MDI.FieldByName(QStringLiteral("MDI_INT_TIPO")).setAsInteger(tipo);
        dm->MDI.FieldByName(QStringLiteral("MDI_XMUNDESCARGA")).setAsString(QStringLiteral("CAMPINAS"));
        dm->MDI.FieldByName(QStringLiteral("MDI_INT_UFDESCARGA")).setAsString(QStringLiteral("SP"));
        ASSERT_TRUE(salvar(dm->MDI));
    }
    // The manifest is posted again, with no field changed, because its totals are checked as a
    // result of its own save after the documents exist.
    dm->MDF.Edit();
    ASSERT_TRUE(salvar(dm->MDF));
    EXPECT_EQ(campo(dm->MDF, "MDF_TOT_QNFE") + QLatin1Char('/') + campo(dm->MDF, "MDF_TOT_QMDFE") +
                  QLatin1Char('/') + campo(dm->MDF, "MDF_TOT_QCTE"),
              QStringLiteral("2/0/1"));

    dm->MDS.Open();
    dm->MDS.Append();
    EXPECT_EQ(campo(dm->MDS, "MDF_UUID"), chave);
    // The consumer number refused on the invoice above, here without signs.
    dm->MDS.FieldByName(QStringLiteral("MDS_CNPJCPF")).setAsString(QStringLiteral("43841324349"));
    EXPECT_EQ(recusa(dm->MDS), QStringLiteral("Erro: CPF/CNPJ do responsável inválido !"));
    // recusa cancelled the previous row, so the second number is tried on a new one and only its
    // own message appears.
    dm->MDS.Append();
    dm->MDS.FieldByName(QStringLiteral("MDS_INFSEG_CNPJ")).setAsString(QStringLiteral("88285402673803"));
    EXPECT_EQ(recusa(dm->MDS), QStringLiteral("Erro: CNPJ da seguradora inválido !"));
}

TEST_F(RegrasFiscais, DeletingTheSecondOfThreeSatItemsRenumbersTheRest)
{
    exec(QStringLiteral("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO) VALUES (5, 2)"));
    // arg replaces both places of %1, so item code and item number start out equal and a later
    // difference shows the renumbering.
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral(
                 "INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, NFA_CODIGO, SAP_NITEM) "
                 "VALUES (%1, 5, 10, 1, %1)")
                 .arg(i));
    abrir(QStringLiteral("SAP"), QStringLiteral("WHERE SAT_CODIGO = 5 ORDER BY SAP_NITEM"));
    // DeleteRecord removes the current row, so the dataset must first stand on item 2.
    ASSERT_TRUE(dm->SAP.Locate(QStringLiteral("SAP_CODIGO"), 2));
    VXDBManager()->DeleteRecord(&dm->SAP);
    // Lists code:number pairs. Item 1 keeps number 1, and item 3 moves from 3 to 2 to close the
    // gap.
    EXPECT_EQ(
        value(QStringLiteral("SELECT LIST(SAP_CODIGO || ':' || SAP_NITEM, ' ') FROM (SELECT SAP_CODIGO, "
                             "SAP_NITEM FROM SATPRODUTOS WHERE SAT_CODIGO = 5 ORDER BY SAP_CODIGO)")),
        QStringLiteral("1:1 3:2"));

    // A new sale of the SAT: test mode, not cancelled, no open register here.
    abrir(QStringLiteral("SAT"), QStringLiteral("WHERE SAT_CODIGO = 5"));
    dm->SAT.Append();
    // Three fields read as one text: 1 for test mode, 0 for not cancelled, 0 for the register. An
    // empty field would shorten it and fail the comparison.
    EXPECT_EQ(campo(dm->SAT, "SAT_INTER_TESTE") + campo(dm->SAT, "SAT_INTER_CANCELADA") +
                  campo(dm->SAT, "PDV_CODIGO"),
              QStringLiteral("100"));
    dm->SAT.Cancel();
}

TEST_F(RegrasFiscais, ServiceInvoiceApproximateTaxes)
{
    exec(QStringLiteral("UPDATE NOTASERVTABS SET NST_CODIGOIBGE = '0107' WHERE NST_CODIGO = 1"));
    exec(QStringLiteral(
        "INSERT INTO NOTASERVTABS (NST_CODIGO, NST_SERVICO_DESCRICAO, NST_CODIGOIBGE) VALUES (2, "
        "'INSTALACAO', '0108')"));
    // A 1 in NFS_CALCULAIMPOSTO is the state in which nothing is calculated; the test sets 0 later
    // to have the taxes worked out. The old text is there to show that the save replaces it.
    exec(QStringLiteral(
        "INSERT INTO NOTASERV (NFS_CODIGO, CON_CODIGO, NST_CODIGO, NFS_CALCULAIMPOSTO, "
        "NFS_SERVICO_VALORES_VALORSERVIC, NFS_IMPOSTOSIBPT) VALUES (1, 2, 1, 1, 300, 'antigo')"));
    QStringList chamadas;
    // The three handlers stand in for the tax calculation and log each call, the second as
    // code@value/state, so both the arguments and the order can be compared.
    entrypoints::RegisterCall(QStringLiteral("TDM.ZerarTotaisIBPT"),
                              [&](QVariantMap &) { chamadas << "zera"; });
    entrypoints::RegisterCall(QStringLiteral("TDM.CalcularTributosIBPT"), [&](QVariantMap &v) {
        chamadas << v.value(QStringLiteral("Codigo")).toString() + QLatin1Char('@') +
                        QString::number(v.value(QStringLiteral("Valor")).toDouble()) + QLatin1Char('/') +
                        v.value(QStringLiteral("UF")).toString();
    });
    entrypoints::RegisterCall(QStringLiteral("TDM.TextoTributosAproximados"), [&](QVariantMap &v) {
        // The text carries the number of calls logged so far, which proves that it is asked for
        // after the calculations: one reset and one row give 2.
        v[QStringLiteral("Texto")] = QStringLiteral("Trib aprox R$ %1").arg(chamadas.size());
    });

    // Switched off: an empty text, and the RPS number taken from its generator.
    abrir(QStringLiteral("NFS"), QStringLiteral("WHERE NFS_CODIGO = 1"));
    // Read before the save without advancing the generator, so the number expected on the invoice
    // is this one plus 1.
    const int rps = value(QStringLiteral("SELECT GEN_ID(GEN_NOTASERV_NUMERO, 0) FROM RDB$DATABASE")).toInt();
    dm->NFS.Edit();
    ASSERT_TRUE(salvar(dm->NFS));
    EXPECT_EQ(
        value(QStringLiteral("SELECT COALESCE(NFS_IMPOSTOSIBPT, '') FROM NOTASERV WHERE NFS_CODIGO = 1")),
        QString());
    EXPECT_EQ(dm->NFS.FieldByName(QStringLiteral("NFS_IDENTIFICACAORPS_NUMERO")).AsInteger(), rps + 1);
    EXPECT_TRUE(chamadas.isEmpty());

    // No service row: the invoice's type on the invoice's value.
    dm->NFS.Edit();
    dm->NFS.FieldByName(QStringLiteral("NFS_CALCULAIMPOSTO")).setAsInteger(0);
    // (the totals of the last save left the value at the rows' sum, none)
    dm->NFS.FieldByName(QStringLiteral("NFS_SERVICO_VALORES_VALORSERVIC")).setAsFloat(300);
    ASSERT_TRUE(salvar(dm->NFS));
    // The totals are reset before the first calculation; otherwise the amounts of an earlier save
    // could add up with the new ones.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("zera"), QStringLiteral("0107@300/SP")}));
    EXPECT_EQ(campo(dm->NFS, "NFS_IMPOSTOSIBPT"), QStringLiteral("Trib aprox R$ 2"));

    // Two rows: each row's type on its own value.
    exec(QStringLiteral(
        "INSERT INTO NOTASERVITENS (NSI_CODIGO, NFS_CODIGO, NST_CODIGO, NSI_VALORSERVICOS) VALUES "
        "(1, 1, 1, 100)"));
    exec(QStringLiteral(
        "INSERT INTO NOTASERVITENS (NSI_CODIGO, NFS_CODIGO, NST_CODIGO, NSI_VALORSERVICOS) VALUES "
        "(2, 1, 2, 200)"));
    // Cleared so that the count in the text starts again: one reset and two rows make the expected
    // 3.
    chamadas.clear();
    dm->NFS.Edit();
    ASSERT_TRUE(salvar(dm->NFS));
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("zera"), QStringLiteral("0107@100/SP"),
                                     QStringLiteral("0108@200/SP")}));
    // Read from the table and not from the dataset, so it also shows that the text was stored.
    EXPECT_EQ(value(QStringLiteral("SELECT NFS_IMPOSTOSIBPT FROM NOTASERV WHERE NFS_CODIGO = 1")),
              QStringLiteral("Trib aprox R$ 3"));
}

TEST_F(RegrasFiscais, ArchivedXmlTakesAKey)
{
    dm->XML.Open();
    dm->XML.Append();
    // The row is posted with no field filled in by the test, so the key comes from the dataset's
    // own rules.
    ASSERT_TRUE(salvar(dm->XML));
    const QString chave = campo(dm->XML, "XML_UUID");
    EXPECT_EQ(chave.size(), 36);
    EXPECT_FALSE(chave.startsWith(QLatin1Char('{')));
}

} // namespace
