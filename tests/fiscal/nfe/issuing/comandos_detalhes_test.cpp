// The lists' fiscal commands that open other lists or files from the current
// row: the log and archive viewers (ids bound, so a quote in an id stays a
// value), the detail lists of an NFS-e and a SAT sale (the case's stored
// statement given back, also after an error), the manifest's XML copy, the
// invoice log appended to a text file and the NCM/NBS check of the products.
#include "fiscal_fixture.h"

#include "bibfiscal_dm.h"
#include "comandos_detalhes.h"
#include "dm.h"
#include "entrypoints.h"
#include "testutil.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_formmetrics.h"
#include "vx_progress.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <stdexcept>

using fiscaltest::FiscalTest;

namespace {

// Puts the recorded messages one to a line, so a failed expectation prints what the dialogs said.
std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// This key and the next differ just in 1234 against 9999, so a mix-up between the two documents
// shows up in a comparison of the full text.
const QString kChave = u("41241211222333000181550010000012341102030405");
const QString kOutraChave = u("41241211222333000181550010000099991102030405");
// A manifest's id with a quote in it: bound as a value it only finds itself.
const QString kMdfe = u("0A1B2C3D-0000-0000-0000-0000000'0001");
// Same 36-character shape and same leading groups as the id above, where the quote takes the place
// of one digit; the two rows differ just in the last group.
const QString kOutroMdfe = u("0A1B2C3D-0000-0000-0000-000000000002");

// Drives the commands without a user: the dialogs are answered by handlers registered by class
// name, and what each one showed is kept in lists that the tests compare. A test steers the
// answers through resposta, naGrade and arquivoEscolhido before it runs a command.
class ComandosDetalhesTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // The expected log lines hold dates such as 10/12/2026, so the format is set here and does
        // not depend on the machine's locale.
        rtl::FormatSettings() = rtl::TFormatSettings::ptBR();
        liberarModulos();
        respostas = std::make_unique<ui::ModalAnswers>();
        // Message boxes and questions end up in dialogos as "title: text", in the order shown. The
        // return value is read at call time, so a test can change resposta between two commands.
        respostas->add(u("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(u("LblMens"));
            dialogos << d.windowTitle() + u(": ") + (l ? l->text() : QString());
            return resposta;
        });
        // The hook runs while the list is still open and before its rows are recorded. A hook that
        // throws therefore leaves no entry in grades, and one that records the list itself yields
        // two entries for one opening.
        respostas->add(u("TFrmGrid"), [this](QDialog &) -> int {
            if (naGrade)
                naGrade();
            grades << listaAtual();
            return int(ui::mrCancel);
        });
        respostas->add(u("QFileDialog"), [this](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            // An empty path stands for the user cancelling; such a dialog is not counted in
            // dialogosArquivo.
            if (arquivoEscolhido.isEmpty())
                return int(QDialog::Rejected);
            fd.setDirectory(QFileInfo(arquivoEscolhido).path());
            fd.selectFile(arquivoEscolhido);
            // The name is also typed into the dialog's edit, so that a file that does not exist
            // yet, as when saving the manifest, can be the chosen one.
            if (auto *nome = fd.findChild<QLineEdit *>(u("fileNameEdit")))
                nome->setText(QFileInfo(arquivoEscolhido).fileName());
            ++dialogosArquivo;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they are dropped first, before the base class
        // takes down what they read.
        respostas.reset();
        // The registry outlives a single test; the commands are taken out by name so the next test
        // starts without them.
        for (const QString &nome : ComandosDetalhesEntryPoints())
            entrypoints::Unregister(nome);
        FiscalTest::TearDown();
    }

    // "CASE: key, key" of the list the grid shows, keys sorted.
    QString listaAtual()
    {
        // The handler is not told which list was opened, so the case is taken from the data case's
        // current form.
        const QString caso = dm->DataCase.CurrentFormID;
        // The column that stands for a row in the expected text. MDL and XML use a descriptive
        // column, which makes the expectations readable. A test that opens a further case has to
        // add its column here, because chaves.value gives an empty name for an unknown one.
        static const QHash<QString, QString> chaves{
            {u("NTL"), u("NTL_CODIGO")}, {u("MDL"), u("MDL_OPERA")},  {u("XML"), u("XML_DETALHES")},
            {u("NSP"), u("NSP_CODIGO")}, {u("NSD"), u("NSD_CODIGO")}, {u("SAR"), u("SAR_CODIGO")}};
        vxdb::DataSet *ds = dm->DataCase.GetFormMetric(caso)->DataSource;
        QStringList valores;
        // Walks the dataset to its end and leaves it there. A closed or empty list gives the case
        // with nothing after the colon, as in "NSP: ".
        if (ds && ds->Active())
            for (ds->First(); !ds->Eof(); ds->Next())
                valores << ds->FieldByName(chaves.value(caso)).AsString();
        // Sorted as text, so the result does not depend on the order of the statement; with codes
        // of unequal length "10" would come before "2".
        std::sort(valores.begin(), valores.end());
        return caso + u(": ") + valores.join(u(", "));
    }
    // Runs the menu command by its registered name.
    void comando(const char *nome) { entrypoints::RunCommand(u(nome), QString(), nullptr); }
    // Puts the dataset on the one row of its table with that value.
    void posicionar(TDMDataSet &ds, const char *tabela, const char *campo, const QString &valor)
    {
        // Table and column names cannot be bound and go into the text, while the value is a
        // parameter, which lets kMdfe pass with its quote. A value that matches no row, such as 0
        // or -1, is how the tests get a dataset without a current record.
        ds.Close();
        ds.setSelectSQL(u("SELECT * FROM %1 WHERE %2 = :V").arg(u(tabela), u(campo)));
        ds.ParamByName(u("V")).setAsString(valor);
        ds.Open();
    }

    std::unique_ptr<ui::ModalAnswers> respostas;
    QStringList dialogos;
    QStringList grades;
    // Runs inside the grid's handler, that is, in the middle of the command under test; an
    // exception thrown here surfaces through that command.
    std::function<void()> naGrade;
    // Result of the message dialogs: the tests use 1 to accept a question and 2 to refuse it.
    int resposta = 1;
    QString arquivoEscolhido; // empty: the file dialog is cancelled
    // Counts accepted file dialogs; zero while arquivoEscolhido is set proves that the command
    // stopped before asking for a file.
    int dialogosArquivo = 0;
};

// Each document has a neighbour whose rows must stay out of its viewer, and the order of the
// commands gives the order of the entries in grades.
TEST_F(ComandosDetalhesTest, ViewersShowTheRowsOfTheCurrentDocumentOnly)
{
    exec(u("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_NUMERO, NTF_SERIE, NTF_MODELO) "
           "VALUES (1, 2, 12, '1', '55')"));
    for (const char *l : {"(1, 1, 'ENVIO')", "(2, 1, 'CONSULTA')", "(3, 2, 'OUTRA NOTA')"})
        exec(u("INSERT INTO NOTASLOG (NTL_CODIGO, NTF_CODIGO, NTL_OPERA) VALUES ") + u(l));
    // The quote is doubled because the id is part of a literal here; the stored value has a single
    // one, the same as kMdfe.
    exec(u("INSERT INTO MDFE (MDF_UUID, MDF_MODELO) VALUES ('%1', '58')")
             .arg(QString(kMdfe).replace(u("'"), u("''"))));
    exec(u("INSERT INTO MDFE (MDF_UUID, MDF_MODELO) VALUES ('%1', '58')").arg(kOutroMdfe));
    exec(u("INSERT INTO MDFE_LOG (MDL_UUID, MDF_UUID, MDL_OPERA) VALUES ('L1', '%1', 'ENVIO DO MDFE')")
             .arg(QString(kMdfe).replace(u("'"), u("''"))));
    exec(u("INSERT INTO MDFE_LOG (MDL_UUID, MDF_UUID, MDL_OPERA) VALUES ('L2', '%1', 'OUTRO MDFE')")
             .arg(kOutroMdfe));
    exec(u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO) VALUES (5, 2)"));
    // The ids come in pairs where one begins like the other: a search by prefix for NFE_1 would
    // also bring NFE_11, and SAT_5 would bring SAT_55. X5 has its quote doubled for the literal,
    // as above.
    const struct
    {
        const char *uuid, *id, *detalhes;
    } arquivo[] = {{"X1", "NFE_1", "DA NOTA"},
                   {"X2", "NFE_11", "DE OUTRA NOTA"},
                   {"X3", "SAT_5", "DA VENDA"},
                   {"X4", "SAT_55", "DE OUTRA VENDA"},
                   {"X5", "MDFE_0A1B2C3D-0000-0000-0000-0000000''0001", "DO MDFE"},
                   {"X6", "MDFE_0A1B2C3D-0000-0000-0000-000000000002", "DE OUTRO MDFE"}};
    for (const auto &a : arquivo)
        exec(u("INSERT INTO XMLS (XML_UUID, XML_ID, XML_DETALHES) VALUES ('%1', '%2', '%3')")
                 .arg(u(a.uuid), u(a.id), u(a.detalhes)));

    // The viewers take their key from the current row of these datasets, so the three are
    // positioned before the first command.
    posicionar(dm->NTF, "NOTASFISCAIS", "NTF_CODIGO", u("1"));
    posicionar(dm->MDF, "MDFE", "MDF_UUID", kMdfe);
    posicionar(dm->SAT, "SAT", "SAT_CODIGO", u("5"));
    comando("Consultalogdemensagens1Click");
    comando("VisualizarLOG1Click");
    // The numbers in these names do not follow the documents: 2 opens the files of the note, 1
    // those of the manifest and 3 those of the SAT sale, as the expected order below shows.
    comando("VisualizarXMLsGeradosTransmitidos2Click");
    comando("VisualizarXMLsGeradosTransmitidos1Click");
    comando("VisualizarXMLsGeradosTransmitidos3Click");
    EXPECT_EQ(grades, (QStringList{u("NTL: 1, 2"), u("MDL: ENVIO DO MDFE"), u("XML: DA NOTA"),
                                   u("XML: DO MDFE"), u("XML: DA VENDA")}))
        << txt(dialogos);

    // Without a note the log list opens on what it holds.
    grades.clear();
    // Row 3 belongs to note 2. It still shows after the command runs with no current note, which
    // proves the list is left as it was opened and not filtered by an empty code.
    dm->DataCase.OpenDataSetSQL(u("NTL"), u("WHERE NTL_CODIGO = 3"), 0);
    posicionar(dm->NTF, "NOTASFISCAIS", "NTF_CODIGO", u("-1"));
    comando("Consultalogdemensagens1Click");
    EXPECT_EQ(grades, QStringList{u("NTL: 3")});
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);

    // The SAT list's menu item reaches the same viewer.
    grades.clear();
    QMenu *menu = dm->PopupMenu(u("PopSAT"));
    ASSERT_NE(menu, nullptr);
    // The action's object name is the name of its command, which is how the item is found without
    // depending on its caption; the caption is checked apart.
    auto *item = menu->findChild<QAction *>(u("VisualizarXMLsGeradosTransmitidos3Click"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u("Visualizar XMLs Gerados/Transmitidos"));
    item->trigger();
    EXPECT_EQ(grades, QStringList{u("XML: DA VENDA")});
}

TEST_F(ComandosDetalhesTest, DetailListsGiveTheStoredStatementBack)
{
    // Both notes and both sales have detail rows, so a lost filter shows up as extra codes: 21
    // among the instalments, 22 among the deductions and 61 among the sale's events.
    for (const char *s : {"INSERT INTO NOTASERV (NFS_CODIGO, CON_CODIGO) VALUES (1, 2)",
                          "INSERT INTO NOTASERV (NFS_CODIGO, CON_CODIGO) VALUES (2, 2)",
                          "INSERT INTO NOTASERVPAG (NSP_CODIGO, NFS_CODIGO) VALUES (11, 1)",
                          "INSERT INTO NOTASERVPAG (NSP_CODIGO, NFS_CODIGO) VALUES (12, 1)",
                          "INSERT INTO NOTASERVPAG (NSP_CODIGO, NFS_CODIGO) VALUES (21, 2)",
                          "INSERT INTO NOTASERVDEDUZ (NSD_CODIGO, NFS_CODIGO) VALUES (13, 1)",
                          "INSERT INTO NOTASERVDEDUZ (NSD_CODIGO, NFS_CODIGO) VALUES (22, 2)",
                          "INSERT INTO SAT (SAT_CODIGO, CON_CODIGO) VALUES (5, 2)",
                          "INSERT INTO SAT (SAT_CODIGO, CON_CODIGO) VALUES (6, 2)",
                          "INSERT INTO SATRETORNO (SAR_CODIGO, SAT_CODIGO) VALUES (51, 5)",
                          "INSERT INTO SATRETORNO (SAR_CODIGO, SAT_CODIGO) VALUES (61, 6)"})
        exec(u(s));
    // One row per command: the master's table and key, the message when no master is selected, the
    // list expected for the code and, last, the list expected once the filter is gone.
    const struct
    {
        const char *comando, *caso, *tabela, *campo, *codigo, *semCodigo, *lista, *todas;
    } casos[] = {
        {"ParcelasdaNFSe1Click", "NSP", "NOTASERV", "NFS_CODIGO", "1", "Erro: Nenhuma nota selecionada!",
         "NSP: 11, 12", "NSP: 11, 12, 21"},
        {"DeduesdaNFSe1Click", "NSD", "NOTASERV", "NFS_CODIGO", "1", "Erro: Nenhuma nota selecionada!",
         "NSD: 13", "NSD: 13, 22"},
        {"VisualizarEventosVinculadosaestaVenda1Click", "SAR", "SAT", "SAT_CODIGO", "5",
         "Erro: Nenhuma venda selecionada!", "SAR: 51", "SAR: 51, 61"},
    };
    for (const auto &c : casos) {
        TDMDataSet &mestre = u(c.tabela) == u("SAT") ? dm->SAT : dm->NFS;
        TFormMetric *fm = dm->DataCase.GetFormMetric(u(c.caso));
        // Asked for before SqlStored is read, so that antes holds the case's own statement and not
        // whatever was there before.
        dm->DataCase.GetSQL(u(c.caso));
        const QString antes = fm->SqlStored;

        // No row selected: refused, no list.
        posicionar(mestre, c.tabela, c.campo, u("0"));
        dialogos.clear();
        grades.clear();
        comando(c.comando);
        EXPECT_EQ(dialogos, QStringList{u(c.semCodigo)}) << c.caso;
        EXPECT_TRUE(grades.isEmpty()) << c.caso;

        // The list of the row's code, also after a search of the list has
        // given it a new statement; then the statement as it was.
        posicionar(mestre, c.tabela, c.campo, u(c.codigo));
        // Acts as a search made in the open list: it records the rows, changes the statement and
        // reopens. The added " AND 1 = 1" needs a WHERE already in SqlStored, which the command
        // has put there. The handler then records again, hence the same list twice, such as "NSP:
        // 11, 12" and "NSP: 11, 12".
        naGrade = [this, fm] {
            grades << listaAtual();
            TVXDBManager::SetDataSetSQL(fm->DataSource, fm->SqlStored + u(" AND 1 = 1"));
            fm->DataSource->Open();
        };
        comando(c.comando);
        EXPECT_EQ(grades, (QStringList{u(c.lista), u(c.lista)})) << c.caso;
        // Both parts of the case's state are checked: with the text restored but the flag left
        // false, a later opening would still treat the statement as one that has its own WHERE.
        EXPECT_EQ(fm->SqlStored, antes) << c.caso;
        EXPECT_TRUE(fm->IncludeWhere) << c.caso;

        // An error while the list is open gives the statement back too.
        naGrade = [fm, antes] {
            EXPECT_NE(fm->SqlStored, antes);
            EXPECT_FALSE(fm->IncludeWhere);
            throw rtl::Exception(u("falha na lista"));
        };
        EXPECT_THROW(comando(c.comando), rtl::Exception) << c.caso;
        // The hook has to go before the next opening, otherwise the grid opened below would throw
        // as well.
        naGrade = nullptr;
        EXPECT_EQ(fm->SqlStored, antes) << c.caso;
        EXPECT_TRUE(fm->IncludeWhere) << c.caso;

        // The next opening from elsewhere sees every row.
        grades.clear();
        // Opened with an empty filter, so the rows of both masters must come back; a leftover
        // condition would cut the list to that of the selected one.
        dm->DataCase.OpenDataSetSQL(u(c.caso), QString(), 0);
        dm->DataCase.ExecuteGrid(u(c.caso));
        EXPECT_EQ(grades, QStringList{u(c.todas)}) << c.caso;
        dialogos.clear();
    }
}

TEST_F(ComandosDetalhesTest, ManifestXmlSavedToAFile)
{
    // Row 7 is left without XML for the refusal; row 8 has one with accented letters, so a wrong
    // encoding in the saved file would be noticed.
    exec(u("INSERT INTO NOTASMANIFDEST (NMD_CODIGO, NMD_CHAVE) VALUES (7, '%1')").arg(kChave));
    exec(u("INSERT INTO NOTASMANIFDEST (NMD_CODIGO, NMD_CHAVE, NMD_XML) VALUES (8, '%1', "
           "'<evento><chNFe>%1</chNFe><xJust>ação</xJust></evento>')")
             .arg(kChave));
    const QString arquivo = pasta.filePath(u("manifesto.xml"));
    // Set before the two refusals on purpose: had the command reached the file dialog it would
    // have been accepted and counted.
    arquivoEscolhido = arquivo;

    posicionar(dm->NMD, "NOTASMANIFDEST", "NMD_CODIGO", u("0"));
    comando("SalvarcpiadoXML1Click");
    posicionar(dm->NMD, "NOTASMANIFDEST", "NMD_CODIGO", u("7"));
    comando("SalvarcpiadoXML1Click");
    EXPECT_EQ(dialogos,
              (QStringList{u("Erro: Nenhum manifesto na tela para salvar!"),
                           u("Erro: O manifesto está sem xml, talvez não tenha sido transmitido!")}));
    EXPECT_EQ(dialogosArquivo, 0);
    EXPECT_FALSE(QFile::exists(arquivo));

    dialogos.clear();
    posicionar(dm->NMD, "NOTASMANIFDEST", "NMD_CODIGO", u("8"));
    comando("SalvarcpiadoXML1Click");
    EXPECT_EQ(dialogos, QStringList{u("Concluído: Xml salvo em ") + arquivo + u("!")});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are decoded as UTF-8 and compared whole, so neither a changed accent nor an added
    // line end would pass.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              u("<evento><chNFe>%1</chNFe><xJust>ação</xJust></evento>").arg(kChave));

    // A cancelled dialog writes nothing and says nothing.
    f.close();
    // The copy saved above is removed, so that the file's absence at the end says something about
    // the cancelled dialog.
    QFile::remove(arquivo);
    dialogos.clear();
    arquivoEscolhido.clear();
    comando("SalvarcpiadoXML1Click");
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);
    EXPECT_FALSE(QFile::exists(arquivo));
}

// Whatever file the user chooses replaces the manifest's XML, another
// note's or a text cut short too: the question warned of the loss.
TEST_F(ComandosDetalhesTest, ManifestXmlLoadedFromTheChosenFile)
{
    exec(u("INSERT INTO NOTASMANIFDEST (NMD_CODIGO, NMD_CHAVE, NMD_XML) VALUES (7, '%1', '<antigo/>')")
             .arg(kChave));
    // Writes the text as UTF-8 and returns the full path, ready for arquivoEscolhido. Truncating
    // matters because evento.xml is written twice in this test.
    const auto gravar = [this](const char *nome, const QString &texto) {
        const QString caminho = pasta.filePath(u(nome));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toUtf8());
        return caminho;
    };
    const QString pergunta = u(
        "Abrir XML: Tem certeza que deseja abrir o xml?\rSe já houver algum xml carregado ele será perdido e "
        "não será possível desafazer a operação.");
    const QString evento =
        u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe><evento><infEvento>"
          "<chNFe>%1</chNFe><tpEvento>210210</tpEvento></infEvento></evento></procEventoNFe>");
    const QString nota = u("<nfeProc><NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide/></infNFe></NFe>"
                           "<protNFe><infProt><chNFe>%1</chNFe></infProt></protNFe></nfeProc>");

    posicionar(dm->NMD, "NOTASMANIFDEST", "NMD_CODIGO", u("0"));
    comando("AbrirXMLdearquivo1Click");
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhum manifesto na tela para abrir o xml!")});

    // The question refused: no file is asked for.
    posicionar(dm->NMD, "NOTASMANIFDEST", "NMD_CODIGO", u("7"));
    arquivoEscolhido = gravar("evento.xml", evento.arg(kChave));
    dialogos.clear();
    // A file is already chosen, so a count of zero below comes from the refused question and not
    // from a cancelled file dialog.
    resposta = 2;
    comando("AbrirXMLdearquivo1Click");
    EXPECT_EQ(dialogos, QStringList{pergunta});
    EXPECT_EQ(dialogosArquivo, 0);
    resposta = 1;

    // The texts go from well formed to unusable: another key, a cut one, plain text and one
    // without a key, then an event and a note with the right key. Chopping 20 characters takes the
    // 16 of the closing procEventoNFe tag and 4 more, so the text ends in "</eve".
    const struct
    {
        const char *arquivo;
        QString texto;
    } casos[] = {
        {"outra.xml", evento.arg(kOutraChave)},
        {"cortado.xml", evento.arg(kChave).chopped(20)},
        {"texto.xml", u("chNFe ") + kChave},
        {"sem_chave.xml", u("<evento><tpEvento>210210</tpEvento></evento>")},
        {"evento.xml", evento.arg(kChave)},
        {"nota.xml", nota.arg(kChave)},
    };
    for (const auto &c : casos) {
        // Puts the old XML back so that no case passes on the text of the one before; the dataset
        // is then reopened to see it.
        exec(u("UPDATE NOTASMANIFDEST SET NMD_XML = '<antigo/>' WHERE NMD_CODIGO = 7"));
        posicionar(dm->NMD, "NOTASMANIFDEST", "NMD_CODIGO", u("7"));
        arquivoEscolhido = gravar(c.arquivo, c.texto);
        dialogos.clear();
        comando("AbrirXMLdearquivo1Click");
        EXPECT_EQ(dialogos, (QStringList{pergunta, u("Concluído: Xml carregado de ") + arquivoEscolhido + u("!")}))
            << c.arquivo;
        // Read from the table and not from the dataset, so a value that was merely edited would
        // not pass. The Browse state below confirms that no edit is left pending.
        EXPECT_EQ(value(u("SELECT NMD_XML FROM NOTASMANIFDEST WHERE NMD_CODIGO = 7")), c.texto) << c.arquivo;
        EXPECT_EQ(dm->NMD.State(), vxdb::DataSetState::Browse) << c.arquivo;
    }
}

TEST_F(ComandosDetalhesTest, LogLinesAppendedAfterTheFilesContents)
{
    // The two times differ just in the seconds, 00 and 07, so a format that dropped them would be
    // caught.
    exec(u("INSERT INTO NOTASLOG (NTL_CODIGO, NTF_CODIGO, NTL_DATA, NTL_HORA, NTL_OPERA, NTL_LOG) VALUES "
           "(1, 1, '2026-12-10', '09:05:00', 'ENVIO', 'Lote 15 recebido')"));
    exec(u("INSERT INTO NOTASLOG (NTL_CODIGO, NTF_CODIGO, NTL_DATA, NTL_HORA, NTL_OPERA, NTL_LOG) VALUES "
           "(2, 1, '2026-12-10', '09:05:07', 'CONSULTA', 'Autorizado o uso da NF-e')"));
    // The lines are written from the open list, so its order is fixed here to make the file's text
    // predictable.
    dm->DataCase.OpenDataSetSQL(u("NTL"), u("ORDER BY NTL_CODIGO"), 0);
    const QString arquivo = pasta.filePath(u("log.txt"));
    {
        // The block closes the file, and with it flushes the line, before the command opens it to
        // append.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha anterior\r\n");
    }

    // A cancelled dialog writes nothing.
    comando("SalvarLogemArquivo1Click");
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);

    arquivoEscolhido = arquivo;
    comando("SalvarLogemArquivo1Click");
    EXPECT_EQ(dialogos, QStringList{u("Concluído: Processo concluído!")});
    EXPECT_EQ(lerArquivo(arquivo), u("linha anterior\r\n"
                                     "10/12/2026 - 09:05:00 - ENVIO - Lote 15 recebido\r\n"
                                     "10/12/2026 - 09:05:07 - CONSULTA - Autorizado o uso da NF-e\r\n"));
    // The command goes through the list with its controls disabled; they must be enabled again
    // after success and, further down, after an error.
    EXPECT_FALSE(dm->NTL.ControlsDisabled());

    // A file that cannot take the lines is refused before the first one,
    // never reported as done.
    dialogos.clear();
    arquivoEscolhido = pasta.filePath(u("somente_leitura.txt"));
    {
        QFile f(arquivoEscolhido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("guardado\r\n");
    }
    // The refusal comes from the file's permissions, so the test has to run under a user who is
    // bound by them.
    QFile::setPermissions(arquivoEscolhido, QFile::ReadOwner | QFile::ReadGroup);
    // The exception leaves the command before its closing message, and the content checked below
    // shows that not even a partial line went in.
    EXPECT_THROW(comando("SalvarLogemArquivo1Click"), rtl::Exception);
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);
    EXPECT_EQ(lerArquivo(arquivoEscolhido), u("guardado\r\n"));
    EXPECT_FALSE(dm->NTL.ControlsDisabled());
}

// Adds products with known codes and a wrapper around the event that runs before a product is
// saved, which lets the tests see the state during the loop and make a chosen product fail.
class VerificacaoNCMTest : public ComandosDetalhesTest
{
  protected:
    void SetUp() override
    {
        ComandosDetalhesTest::SetUp();
        // The check forces the lookup even where the notes do not use it;
        // no token, so only the kept rates count.
        exec(u("UPDATE CONFIGURA SET CFG_NFE_IMPOSTONOTA = 'itemNao'"));
        // The flag works against its name: after a check 0 marks a code that was found and 1 one
        // that was not. Starting at 1 means that a 0 later on must have been written by the check.
        // The bar code is made from the product's code so that no two are equal.
        exec(u("UPDATE PRODUTOS SET PRO_NCM = '84713012', PRO_NCMVALIDO = 1, PRO_CODBARRAS = '789' || "
               "PRO_CODIGO"));
        exec(u("UPDATE PRODUTOS SET PRO_NCM = '99999999' WHERE PRO_CODIGO = 12"));
        // The one kept rate covers 84713012, so product 12, with 99999999, is the one that has
        // nothing to be found.
        exec(u(
            "INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF, IBP_NACIONALFEDERAL) VALUES ('I1', '84713012', "
            "'PR', 6)"));
        // Closed after the update, so that the changed setting is not hidden by a configuration
        // record read earlier.
        dm->CFG.Close();
        dm->DataCase.OpenDataSetSQL(u("PRO"), u("ORDER BY PRO_CODIGO"), 0);
        // Kept so that the wrapper can call it and TearDown can put it back.
        antes = dm->PRO.BeforePost;
        dm->PRO.BeforePost = [this](vxdb::DataSet &ds) {
            const int codigo = ds.FieldByName(u("PRO_CODIGO")).AsInteger();
            postados << codigo;
            QWidget *janela = vxprogress::window();
            progresso << (janela ? janela->windowTitle() : u("(sem janela)")) + u("|") +
                             (dm->VerificandoNCM ? u("verificando") : u("normal")) + u("|") +
                             (ds.ControlsDisabled() ? u("quieta") : u("viva"));
            // The code is recorded before this point, so the failing product appears in postados;
            // the throw comes before the original event and the save, so its row stays as it was.
            if (codigo == falharEm)
                throw rtl::Exception(u("falha ao gravar o produto"));
            antes(ds);
        };
    }
    void TearDown() override
    {
        // The wrapper refers to this fixture, so the original event returns before the base class
        // takes the rest down.
        dm->PRO.BeforePost = antes;
        ComandosDetalhesTest::TearDown();
    }
    // "code:valid flag" of every product, by code.
    QStringList marcas()
    {
        QStringList l;
        // Reads over a connection of its own, so it shows what has reached the database and not
        // what the list holds in memory. A null flag gives an empty text, as in "12:".
        fbtest::Database db(path);
        for (const QStringList &r :
             db.rows(u("SELECT PRO_CODIGO, PRO_NCMVALIDO FROM PRODUTOS ORDER BY PRO_CODIGO")))
            l << r[0] + u(":") + r[1];
        return l;
    }
    QStringList codigosNaLista()
    {
        QStringList l;
        for (dm->PRO.First(); !dm->PRO.Eof(); dm->PRO.Next())
            l << dm->PRO.FieldByName(u("PRO_CODIGO")).AsString();
        return l;
    }

    vxdb::DataSet::Event antes;
    QList<int> postados;
    QStringList progresso;
    // No product has a negative code, so nothing fails unless a test asks for it.
    int falharEm = -1;
};

TEST_F(VerificacaoNCMTest, InvalidProductsListedAtTheEnd)
{
    const QString pergunta =
        u("Verificar NCM/NBS: Deseja verificar os códigos NCM/NBS destes produtos?\rProdutos com código "
          "inválido "
          "serão marcados e aparecerão na tela após o processo. Além disso você poderá pesquisá-los usando o "
          "campo NCM/NBS VÁLIDO na tela de pesquisa (marque NÃO para ver os inválidos).");
    // Refused: nothing saved.
    resposta = 2;
    comando("ValidarcdigosNCMNBS1Click");
    EXPECT_EQ(dialogos, QStringList{pergunta});
    EXPECT_TRUE(postados.isEmpty());

    resposta = 1;
    dialogos.clear();
    comando("ValidarcdigosNCMNBS1Click");
    EXPECT_EQ(postados, (QList<int>{10, 11, 12, 13, 14}));
    // One entry for each of the five saves: the progress window is up, the checking flag is on and
    // the controls are disabled during the whole loop, not just at its start.
    EXPECT_EQ(progresso, QStringList(5, u("Verificando|verificando|quieta")));
    EXPECT_EQ(marcas(), (QStringList{u("10:0"), u("11:0"), u("12:1"), u("13:0"), u("14:0")}));
    // The list itself has been filtered by the command, so the user is left with product 12 alone.
    EXPECT_EQ(codigosNaLista(), QStringList{u("12")});
    EXPECT_EQ(dialogos,
              (QStringList{pergunta, u("Concluído!: Processo concluído com sucesso!\rApenas os produtos "
                                       "com NCM/NBS inválido aparecerão na lista para que possa "
                                       "corrigi-los.")}));
    EXPECT_FALSE(dm->VerificandoNCM);
    EXPECT_EQ(vxprogress::window(), nullptr);
    EXPECT_FALSE(dm->PRO.ControlsDisabled());

    // An empty list has no current product.
    dialogos.clear();
    // With no row in the list the command stops before its question, which is why the error is the
    // single message.
    dm->DataCase.OpenDataSetSQL(u("PRO"), u("WHERE PRO_CODIGO = -1"), 0);
    comando("ValidarcdigosNCMNBS1Click");
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhum produto selecionado!")});
}

TEST_F(VerificacaoNCMTest, FailureMidLoopKeepsWhatWasChecked)
{
    // Null tells a product that was not reached from one checked as 0 or 1. The list is reopened
    // because SetUp had already read the old flags.
    exec(u("UPDATE PRODUTOS SET PRO_NCMVALIDO = NULL"));
    dm->DataCase.OpenDataSetSQL(u("PRO"), u("ORDER BY PRO_CODIGO"), 0);
    falharEm = 12;
    EXPECT_THROW(comando("ValidarcdigosNCMNBS1Click"), rtl::Exception);
    EXPECT_EQ(postados, (QList<int>{10, 11, 12}));
    // The two before it saved, each on its own; the failing one and the rest untouched.
    EXPECT_EQ(marcas(), (QStringList{u("10:0"), u("11:0"), u("12:"), u("13:"), u("14:")}));
    // The edit of product 12 must not stay open after the failure, or a later move in the list
    // could try to save it again.
    EXPECT_EQ(dm->PRO.State(), vxdb::DataSetState::Browse);
    EXPECT_FALSE(dm->VerificandoNCM);
    EXPECT_EQ(vxprogress::window(), nullptr);
    EXPECT_FALSE(dm->PRO.ControlsDisabled());
    EXPECT_EQ(dialogos.size(), 1) << txt(dialogos); // the question only, no "Concluído!"
}

} // namespace
