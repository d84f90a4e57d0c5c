// Document models merged with the store's records and stored as issued
// documents, on the store database: the sale sheet with its lists, the
// question before a replacement, the refusal without a record, template
// editing, and reopening an issued document in the desktop's program.
#include "dm_documentos.h"
#include "documentos_teste.h"
#include "entrypoints.h"
#include "inicio.h"
#include "platform/rtl/formatting.h"
#include "testutil.h"
#include "vx_database.h"
#include "vx_dialog_form.h"
#include "vx_relrtf.h"
#include "vx_textfile.h"
#include "vx_usercontrol.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs the issuing of documents with no real editor: the callback set in SetUp stands in for the
// user, recording the file it is handed and, when a test asks, adding text to it before control
// returns to the code that stores it. Tests then read the result back from DOCUMENTOSEMITIDOS.
class DocumentosTest : public documentosteste::DocumentoTeste
{
  protected:
    QStringList fixturas() const override { return {QStringLiteral("printing/documentos/documentos.sql")}; }
    void SetUp() override
    {
        // The base goes first because the lines below already use the store it prepares.
        DocumentoTeste::SetUp();
        tmpAntigo = qgetenv("TMPDIR");
        // Code that asks for the system's temporary folder from here on gets the store's own
        // folder.
        qputenv("TMPDIR", loja->caminho(QString()).toUtf8());
        usuarioAntigo = CurrentUserName;
        // Ends up in DOE_USUARIO of the issued document, which the sale sheet test compares.
        CurrentUserName = QStringLiteral("OPERADOR");
        InstallDocumentos();
        ExecutarPassoInicio(TPassoInicio::EditorModelos, *loja->dm);
        // As the start-up does: the money columns are known by their cases.
        loja->dm->CorrigeFMTBCDField();
        respostas->add(QStringLiteral("Aviso"), 1);
        // The text is recorded before anything is added, so mostrados holds what the merge
        // produced and not what the user left. The callback captures this, so it must not outlive
        // the test.
        rtf_seteditor([this](const QString &arquivo) {
            mostrados << ReadStrFile(arquivo);
            vistaDocumento << rtf_documentview;
            if (!acrescentar.isEmpty()) {
                QString t = ReadStrFile(arquivo);
                // The last brace closes the RTF document and text after it would fall outside, so
                // the addition goes just before it: "{\rtf1 A}" with "B\par " becomes "{\rtf1
                // AB\par }".
                t.insert(t.lastIndexOf(QLatin1Char('}')), acrescentar);
                WriteFileAll(arquivo, t);
            }
        });
    }
    void TearDown() override
    {
        // The callback points at this fixture, so it is dropped before the object goes away.
        rtf_seteditor(nullptr);
        CurrentUserName = usuarioAntigo;
        qputenv("TMPDIR", tmpAntigo);
        DocumentoTeste::TearDown();
    }

    // Leaves the sale dataset open on a single sale, the record that ExecuteDocumento merges for
    // the kind VENDA. It has to be called before issuing.
    void venda(int codigo)
    {
        loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"),
                                          QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                          {{QStringLiteral("CODIGO"), codigo}});
    }
    // A column of the issued documents, read on a connection of its own.
    QString emitido(const QString &id, const char *coluna)
    {
        vxdb::Query q(&loja->dm->BaseDados, &loja->dm->DBTrans);
        // A column name cannot be a bound parameter, so it is put into the text; the id is bound.
        q.setSQL(QStringLiteral("SELECT %1 FROM DOCUMENTOSEMITIDOS WHERE DOE_ID = :ID")
                     .arg(QLatin1String(coluna)));
        q.ParamByName(QStringLiteral("ID")).setAsString(id);
        q.Open();
        // A missing row reads as a visible marker, so a failed comparison tells it apart from an
        // empty column.
        return q.Eof() ? QStringLiteral("<no row>") : q.Fields(0).AsString();
    }
    int contagemEmitidos()
    {
        vxdb::Query q(&loja->dm->BaseDados, &loja->dm->DBTrans);
        q.setSQL(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTOSEMITIDOS"));
        q.Open();
        // COUNT gives one row even for an empty table, so no end-of-data check is needed.
        return q.Fields(0).AsInteger();
    }
    // Turns RTF into plain text with the external unrtf program, which must be installed, so that
    // tests compare words without control codes or escapes between them. The working file is
    // overwritten at each call.
    QString textoRtf(const QString &rtf)
    {
        const QString arquivo = loja->caminho(QStringLiteral("leitura.rtf"));
        WriteFileAll(arquivo, rtf);
        return testutil::runOutput(QStringLiteral("unrtf"), {QStringLiteral("--text"), arquivo});
    }
    // Leaves the issued documents' dataset open on one id, as a selection in the grid would. An id
    // that does not exist leaves it open and empty.
    void abrirEmitido(const QString &id)
    {
        loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("DOE"), QStringLiteral("WHERE DOE_ID = :ID"), 0,
                                          {{QStringLiteral("ID"), id}});
    }

    QByteArray tmpAntigo;
    QString usuarioAntigo;
    // One entry per opening of the editor, so its size also tells whether the editor was reached
    // at all.
    QStringList mostrados;
    // The value of rtf_documentview while the editor was open, kept because the flag is back to
    // false by the time the test can look.
    QList<bool> vistaDocumento;
    QString acrescentar;
};

// The widest check of the merge: single fields, two repeated lists, a number in words, the stored
// row and the clean-up afterwards.
TEST_F(DocumentosTest, SaleSheetFillsCompanyCustomerSaleAndBothLists)
{
    venda(17);
    acrescentar = QStringLiteral("OBSERVACAO DO USUARIO\\par ");
    QVariantMap v{{QStringLiteral("Tipo"), QStringLiteral("VENDA")},
                  {QStringLiteral("Nome"), QStringLiteral("FICHA DA VENDA")}};
    // Enters by name with the arguments in a map, whereas the tests that issue again call
    // ExecuteDocumento directly.
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TDM.ExecuteDocumento"), QString(), v), 1);

    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(vistaDocumento, QList<bool>{true});
    int avisos = 0;
    for (const ui::OpenedWindow &w : respostas->opened())
        avisos += w.title == QStringLiteral("Aviso");
    EXPECT_EQ(avisos, 1);
    EXPECT_FALSE(rtf_documentview);
    // Once its text is in the database the working file must be gone.
    EXPECT_FALSE(QFileInfo::exists(rtf_getfilename()));

    // The id joins the model's code and the record's: D3V17 is model 3 for sale 17, and D4C2 below
    // is model 4 for contact 2. Issuing the same model for the same sale therefore reaches the
    // same row.
    const QString corpo = emitido(QStringLiteral("D3V17"), "DOE_CORPO");
    const QString texto = textoRtf(corpo);
    for (const char *esperado :
         {"EMPRESA: LOJA TESTE (CAMPINAS)", "CLIENTE: MARIA CLIENTE - ", "RUA A", "VENDA N. 17 DE 05/03/2026",
          "TOTAL R$ 300,00 (trezentos reais)", "ITEM MOUSE", "VENCE 05/04/2026 VALOR R$ 150,00",
          "VENCE 05/05/2026 VALOR R$ 150,00", "OBSERVACAO DO USUARIO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The server's date.
    EXPECT_TRUE(texto.contains(QStringLiteral("EMITIDO EM ") + rtl::DateToStr(QDate::currentDate())))
        << texto.toStdString();
    // One line per item and per instalment, in the instalments' due order.
    EXPECT_EQ(texto.count(QStringLiteral("ITEM ")), 2) << texto.toStdString();
    EXPECT_LT(texto.indexOf(QStringLiteral("05/04/2026")), texto.indexOf(QStringLiteral("05/05/2026")));
    // Checked on the raw RTF: the list markers and the per-row placeholders must be used up by the
    // merge, not just hidden by the conversion to text.
    EXPECT_FALSE(corpo.contains(QStringLiteral("#INICIO_"))) << corpo.toStdString();
    EXPECT_FALSE(corpo.contains(QStringLiteral("#CAI_"))) << corpo.toStdString();

    // The sale's number is padded to six digits, 17 becoming 000017.
    EXPECT_EQ(emitido(QStringLiteral("D3V17"), "DOE_DESCRICAO"),
              QStringLiteral("FICHA DA VENDA EMITIDO PARA VENDA Nº000017"));
    EXPECT_EQ(emitido(QStringLiteral("D3V17"), "DOE_USUARIO"), QStringLiteral("OPERADOR"));
    EXPECT_EQ(emitido(QStringLiteral("D3V17"), "DOC_CODIGO"), QStringLiteral("3"));
    EXPECT_NE(emitido(QStringLiteral("D3V17"), "DOE_DATA"), QString());
    // The lists' datasets and the contact opened for the merge are closed again.
    EXPECT_FALSE(loja->dm->VEI.Active());
    EXPECT_FALSE(loja->dm->CAI.Active());
    EXPECT_FALSE(loja->dm->CON.Active());
    EXPECT_FALSE(loja->dm->DOC.Active());
}

// Both issues share the id D3V17, so the second finds a row already there. The two added words
// tell which text survived.
TEST_F(DocumentosTest, IssuingAgainAsksAndNoKeepsTheFirstText)
{
    venda(17);
    acrescentar = QStringLiteral("PRIMEIRA\\par ");
    ExecuteDocumento(QStringLiteral("VENDA"), QStringLiteral("FICHA DA VENDA"), false);
    ASSERT_TRUE(textoRtf(emitido(QStringLiteral("D3V17"), "DOE_CORPO")).contains(QStringLiteral("PRIMEIRA")));

    acrescentar = QStringLiteral("SEGUNDA\\par ");
    // Answer 2 is the No of this question and answer 1, further down, the Yes. It is queued before
    // the call that opens the window.
    respostas->add(QStringLiteral("Substituir documento"), 2);
    venda(17);
    ExecuteDocumento(QStringLiteral("VENDA"), QStringLiteral("FICHA DA VENDA"), false);
    int perguntas = 0;
    for (const ui::OpenedWindow &w : respostas->opened())
        perguntas += w.title == QStringLiteral("Substituir documento");
    // The count covers both issues, so 1 also shows that the first one, with no row to replace,
    // asked nothing.
    EXPECT_EQ(perguntas, 1);
    const QString texto = textoRtf(emitido(QStringLiteral("D3V17"), "DOE_CORPO"));
    EXPECT_TRUE(texto.contains(QStringLiteral("PRIMEIRA"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SEGUNDA"))) << texto.toStdString();
    EXPECT_EQ(contagemEmitidos(), 1);
    // Declining must remove the working file too, although nothing was stored from it.
    EXPECT_FALSE(QFileInfo::exists(rtf_getfilename()));

    // Yes replaces the row.
    respostas->add(QStringLiteral("Substituir documento"), 1);
    venda(17);
    ExecuteDocumento(QStringLiteral("VENDA"), QStringLiteral("FICHA DA VENDA"), false);
    EXPECT_TRUE(textoRtf(emitido(QStringLiteral("D3V17"), "DOE_CORPO")).contains(QStringLiteral("SEGUNDA")));
    // The row was replaced and not added to, so there is still a single document.
    EXPECT_EQ(contagemEmitidos(), 1);
}

TEST_F(DocumentosTest, ContactDocumentOnAnEmptyGridRefusesAndLeavesNoFile)
{
    // No contact has this code, so the dataset is open but has no current record.
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = -1"), 0);
    ExecuteDocumento(QStringLiteral("CONTATO"), QStringLiteral("FICHA DO CLIENTE"), false);
    EXPECT_TRUE(erros.contains(
        QStringLiteral("Não há ninguém selecionado para gerar o documento FICHA DO CLIENTE !")))
        << erros.join('|').toStdString();
    erros.clear();
    // The refusal comes before the editor opens, so the user never edits a document that belongs
    // to nobody.
    EXPECT_TRUE(mostrados.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rtf_getfilename()));
    EXPECT_EQ(contagemEmitidos(), 0);

    // With the contact selected its sheet is issued under its name.
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    ExecuteDocumento(QStringLiteral("CONTATO"), QStringLiteral("FICHA DO CLIENTE"), false);
    EXPECT_EQ(emitido(QStringLiteral("D4C2"), "DOE_DESCRICAO"),
              QStringLiteral("FICHA DO CLIENTE EMITIDO PARA MARIA CLIENTE"));
    EXPECT_TRUE(textoRtf(emitido(QStringLiteral("D4C2"), "DOE_CORPO"))
                    .contains(QStringLiteral("NOME: MARIA CLIENTE")));
}

// Braces and backslashes are RTF syntax, so the merge has to escape them in a record's values. Put
// in raw, this name would be read as a field group and its characters would not come out as typed.
TEST_F(DocumentosTest, HostileNameComesOutAsLiteralText)
{
    loja->exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_NOME = '{\\field{\\*\\fldinst HYPERLINK x}}' WHERE CON_CODIGO = 2"));
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    ExecuteDocumento(QStringLiteral("CONTATO"), QStringLiteral("FICHA DO CLIENTE"), false);
    const QString texto = textoRtf(emitido(QStringLiteral("D4C2"), "DOE_CORPO"));
    EXPECT_TRUE(texto.contains(QStringLiteral("NOME: {\\field{\\*\\fldinst HYPERLINK x}}")))
        << texto.toStdString();
}

// In template mode the text goes back into the open DOC record instead of becoming an issued
// document. The record must be in edit state beforehand, and posting it is left to the caller.
TEST_F(DocumentosTest, TemplateModeOnANullModelEditsTheEmptyTemplateAndStoresItCleaned)
{
    TDM &dm = *loja->dm;
    dm.DataCase.OpenDataSetSQL(QStringLiteral("DOC"), QStringLiteral("WHERE DOC_CODIGO = 5"), 0);
    dm.DOC.Edit();
    // Replaces the callback from SetUp for this test, since here the whole file is rewritten
    // rather than extended.
    rtf_seteditor([this](const QString &arquivo) {
        mostrados << ReadStrFile(arquivo);
        // The editor lists the kind's placeholders.
        EXPECT_GE(FindFlagInt(QStringLiteral("#VEN_TOTAL#")), 0);
        EXPECT_GE(FindFlagInt(QStringLiteral("#ven_total_extenso#")), 0);
        EXPECT_GE(FindFlagInt(QStringLiteral("#INICIO_PARCELAS#")), 0);
        EXPECT_GE(FindFlagInt(QStringLiteral("#HORA_HOJE#")), 0);
        // A negative index means not found: this placeholder belongs to another kind and must not
        // be offered.
        EXPECT_LT(FindFlagInt(QStringLiteral("#LOC_CODIGO#")), 0);
        // Placeholders broken up as an editor may save them. The cleaning joins "#CON_\b NOME#"
        // into "#CON_NOME#", dropping the code inside, and takes the line break out of "#VEN_
        // TOTAL#"; the \b0 outside a placeholder stays.
        WriteFileAll(arquivo, QStringLiteral("{\\rtf1 CLIENTE: #CON_\\b NOME#\\b0  TOTAL #VEN_\r\nTOTAL#}"));
    });
    QVariantMap v{{QStringLiteral("Marcadores"), QStringLiteral("VENDA")}, {QStringLiteral("Editar"), true}};
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TDM.ExecuteDocumento"), QString(), v), 1);
    ASSERT_EQ(mostrados.size(), 1);
    // A null body opens as the empty template, so the editor receives a valid RTF file.
    EXPECT_EQ(mostrados[0], QString::fromLatin1(RTF_MODELO_VAZIO));
    // Still in edit state: the new body is in the record but not yet in the table until the post
    // below.
    ASSERT_EQ(dm.DOC.State(), vxdb::DataSetState::Edit);
    VXDBManager()->PostDataSet(&dm.DOC);
    EXPECT_EQ(loja->dm->BaseDados.Connected(), true);
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT DOC_CORPO FROM DOCUMENTOS WHERE DOC_CODIGO = 5"));
    q.Open();
    // The file was written without a final line break, and the stored body ends with one.
    EXPECT_EQ(q.Fields(0).AsString(),
              QStringLiteral("{\\rtf1 CLIENTE: #CON_NOME#\\b0  TOTAL #VEN_TOTAL#}\r\n"));
    EXPECT_FALSE(QFileInfo::exists(rtf_getfilename()));
}

// Opens the template editor once per kind and looks at the placeholder list as the editor would
// see it, since the list is filled by the time the callback runs.
TEST_F(DocumentosTest, PlaceholdersOfTheKinds)
{
    struct Caso
    {
        const char *tipo;
        const char *titulo;   // the title of the first placeholder registered
        const char *presente; // one that must be there
        const char *ausente;  // one of another kind
    } casos[] = {
        {"CONTATO", "Informações do Cliente/Fornecedor - ", "#CENDERECO#", "#VEN_TOTAL#"},
        {"VENDA", "Informações do cliente - ", "#FIM_PARCELAS#", "#FIM_ITENSOS#"},
        {"CAIXA", "Informações do Caixa - ", "#CON_NOME#", "#INICIO_PARCELAS#"},
        {"RMA", "Dados da Empresa - Nome", "#RMA_CODIGO#", "#VEN_CODIGO#"},
        {"LOCAÇÃO", "Dados da Empresa - Nome", "#FIM_ITENSLOCADOS#", "#VEN_CODIGO#"},
        {"AGENDA", "Dados da Empresa - Nome", "#DATA_HOJE_EXTENSO2#", "#CON_NOME#"},
    };
    TDM &dm = *loja->dm;
    dm.DataCase.OpenDataSetSQL(QStringLiteral("DOC"), QStringLiteral("WHERE DOC_CODIGO = 5"), 0);
    // Template mode writes into this record, so one edit state serves all the rounds.
    dm.DOC.Edit();
    for (const Caso &c : casos) {
        // The callback runs inside the ExecuteDocumento call of the same round, so the reference
        // to c is still that round's case.
        rtf_seteditor([&c](const QString &) {
            // A failed assertion here leaves only the callback; it keeps GetItem(0) from being
            // reached with an empty list.
            ASSERT_GT(rtf_flags.Count(), 0);
            EXPECT_TRUE(rtf_flags.GetItem(0)->FlagTitle.startsWith(QString::fromUtf8(c.titulo)))
                << c.tipo << ": " << rtf_flags.GetItem(0)->FlagTitle.toStdString();
            EXPECT_TRUE(FindFlagBool(QString::fromUtf8(c.presente))) << c.tipo;
            EXPECT_FALSE(FindFlagBool(QString::fromUtf8(c.ausente))) << c.tipo;
            if (QString::fromUtf8(c.tipo) == QLatin1String("VENDA")) {
                // A name in two groups keeps the first group's title.
                const int i = FindFlagInt(QStringLiteral("#CON_NOME#"));
                ASSERT_GE(i, 0);
                EXPECT_TRUE(
                    rtf_flags.GetItem(i)->FlagTitle.startsWith(QStringLiteral("Informações do cliente - ")))
                    << rtf_flags.GetItem(i)->FlagTitle.toStdString();
                EXPECT_TRUE(FindFlagBool(QStringLiteral("#VEN_DATA_EXTENSO2#")));
            }
        });
        ExecuteDocumento(QString::fromUtf8(c.tipo), QString(), true);
    }
    // Drops whatever the rounds put into the record, so the model in the table stays as it was.
    dm.DOC.Cancel();
}

// The desktop's settings pointed at a temporary folder, with a program for ".rtf".
class DocumentoEmitidoTest : public DocumentosTest
{
  protected:
    void SetUp() override
    {
        // Must come first: it creates the store whose folder holds the settings below.
        DocumentosTest::SetUp();
        // The MIME database is read once per process, from the system's folders.
        const QString rtf =
            QMimeDatabase().mimeTypeForFile(QStringLiteral("x.rtf"), QMimeDatabase::MatchExtension).name();
        // Saved in the order of kNomes, because TearDown pairs the two lists by position.
        for (const QByteArray &n : kNomes)
            guardados << qgetenv(n.constData());
        const QString base = loja->caminho(QStringLiteral("xdg"));
        // All four variables are redirected, so the machine's own file associations cannot win
        // over the test's program.
        qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (base + QStringLiteral("/etc")).toUtf8());
        qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_DATA_DIRS", (base + QStringLiteral("/share")).toUtf8());
        QDir().mkpath(base + QStringLiteral("/data/applications"));
        // Ties the MIME type to a desktop entry by file name, so it must match the name of the
        // file written next.
        escrever(base + QStringLiteral("/data/applications/mimeapps.list"),
                 "[Default Applications]\n" + rtf.toUtf8() + "=editorteste.desktop\n");
        // The launcher puts the document's path in place of %f, so the script sees --abrir as $1
        // and the file as $2. The script's path is quoted in case the folder's name has spaces.
        escrever(base + QStringLiteral("/data/applications/editorteste.desktop"),
                 "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/sh \"" +
                     loja->caminho(QStringLiteral("editor.sh")).toUtf8() + "\" --abrir %f\n");
    }
    void TearDown() override
    {
        for (int i = 0; i < guardados.size(); ++i)
            qputenv(kNomes[i].constData(), guardados[i]);
        DocumentosTest::TearDown();
    }
    static void escrever(const QString &arquivo, const QByteArray &texto)
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The desktop entry already names this script, so a test only swaps its contents. It is run
    // through /bin/sh and needs no execute permission.
    void editor(const QByteArray &script) { escrever(loja->caminho(QStringLiteral("editor.sh")), script); }
    // Issues the sale's document and then selects it in DOE, which is where reopening takes its
    // document from.
    void emitirVenda()
    {
        venda(17);
        ExecuteDocumento(QStringLiteral("VENDA"), QStringLiteral("FICHA DA VENDA"), false);
        abrirEmitido(QStringLiteral("D3V17"));
        ASSERT_FALSE(loja->dm->DOE.IsEmpty());
    }

    const QList<QByteArray> kNomes{"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QList<QByteArray> guardados;
};

// The script leaves the file alone if its first argument is wrong, and the comparison then fails
// on the old text. Backslashes are halved by C++ and again by printf, so four in the source give
// one in the file.
TEST_F(DocumentoEmitidoTest, ReopenedDocumentStoresTheProgramsChange)
{
    emitirVenda();
    // The program gets its argument and the working file, and saves a change.
    editor("[ \"$1\" = --abrir ] || exit 3\nprintf '{\\\\rtf1 ALTERADO FORA}\\r\\n' > \"$2\"\n");
    entrypoints::RunCommand(QStringLiteral("AbrirDocumentoEmitido1Click"), QString(), nullptr);
    EXPECT_EQ(emitido(QStringLiteral("D3V17"), "DOE_CORPO"), QStringLiteral("{\\rtf1 ALTERADO FORA}\r\n"));
    EXPECT_FALSE(QFileInfo::exists(rtf_getfilename()));
}

TEST_F(DocumentoEmitidoTest, LauncherThatEndsAtOnceIsWaitedForUntilTheLockGoes)
{
    emitirVenda();
    // Like an office suite handing the file to its running instance: the
    // launcher ends at once, the instance keeps a lock beside the file and
    // saves before it lets go.
    editor("d=$(dirname \"$2\"); n=$(basename \"$2\"); l=\"$d/.~lock.$n#\"\n"
           ": > \"$l\"\n"
           "( sleep 3; printf '{\\\\rtf1 SALVO PELA INSTANCIA}\\r\\n' > \"$2\"; rm -f \"$l\" ) >/dev/null "
           "2>&1 &\n"
           "exit 0\n");
    // Started before the call, so the time measured includes the whole wait.
    QElapsedTimer relogio;
    relogio.start();
    AbrirDocumentoEmitido1Click();
    // The background part sleeps three seconds; the bound leaves 100 ms of slack. Returning when
    // the launcher ended would take far less and would store the text as it was before the change.
    EXPECT_GE(relogio.elapsed(), 2900);
    EXPECT_EQ(emitido(QStringLiteral("D3V17"), "DOE_CORPO"),
              QStringLiteral("{\\rtf1 SALVO PELA INSTANCIA}\r\n"));
}

// An id that matches nothing leaves DOE empty, and reopening must answer with a message instead of
// starting the program.
TEST_F(DocumentoEmitidoTest, NoDocumentSelected)
{
    abrirEmitido(QStringLiteral("NENHUM"));
    AbrirDocumentoEmitido1Click();
    EXPECT_TRUE(erros.contains(QStringLiteral("Nenhum documento para abrir !")))
        << erros.join('|').toStdString();
    erros.clear();
}

} // namespace
