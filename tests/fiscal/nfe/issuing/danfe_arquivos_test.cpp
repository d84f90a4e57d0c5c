// The DANFE of an issued note (PDF read back with the poppler tools and
// zbarimg, the preview answered), the note's XML files, an XML file taken as
// the note's own and the e-mail of the files, on notes authorised through the
// fake tax service.
#include "eventos_suporte.h"
#include "testutil.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "nfe_arquivos.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"
#include "radunfenotasfiscais.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_radu_danfe.h"

#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Checks for every command-line program the PDF helpers below run. Tests call it at the point
// where they first need a PDF read back and skip from there.
bool ferramentasPdf()
{
    return testutil::haveTools({"pdftotext", "pdftoppm", "zbarimg", "pdfinfo"});
}

// The trailing "-" makes pdftotext write to standard output, which is what gets returned; -layout
// keeps words that share a printed line together.
QString textoPdf(const QString &pdf)
{
    return testutil::runOutput(u("pdftotext"), {u("-layout"), pdf, u("-")});
}

// Reads the barcodes of the first page only. The page is rendered at 192 dpi to pg.png in the
// folder, and -singlefile keeps pdftoppm from adding a page number, so the name handed to zbarimg
// is known beforehand. A second call with the same folder overwrites the image.
QStringList barrasPdf(const QString &pdf, const QString &pasta)
{
    const QString base = pasta + u("/pg");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("192"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), pdf, base});
    // --raw leaves out the symbology prefix, so each line is the bare content of one barcode and
    // can be compared with a whole key.
    return testutil::runOutput(u("zbarimg"), {u("-q"), u("--raw"), base + u(".png")})
        .split(u("\n"), Qt::SkipEmptyParts);
}

// Width of the first page in millimetres, from pdfinfo's points.
double larguraPdfMm(const QString &pdf)
{
    const QRegularExpression re(u("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = re.match(testutil::runOutput(u("pdfinfo"), {pdf}));
    // A point is 1/72 inch, so a width of 215.43 pts gives 215.43 * 25.4 / 72 = 76 mm. Without a
    // match the result is 0, which fails a width comparison instead of passing unnoticed.
    return m.hasMatch() ? m.captured(1).toDouble() * 25.4 / 72.0 : 0;
}

// Fixture that runs the real file routines but replaces their last step, the receipt printer and
// the mail windows, with recorders. What the recorders receive lands in the members below, while
// the dialogs shown are collected by the base fixture in dialogos.
class DanfeArquivosTest : public eventosteste::EventosTest
{
  protected:
    void SetUp() override
    {
        EventosTest::SetUp();
        // The issue sequence's fixture puts recorders in their place.
        InstallArquivosNFeEntryPoints();
        // Keeps the first two arguments as "XML|file". The handler captures this, so it must be
        // unregistered before the fixture goes away.
        entrypoints::RegisterPrint(u("ImprimirDanfeNFCe"), [this](const QVariantList &a) {
            nfce << a.value(0).toString() + u("|") + a.value(1).toString();
        });
        // One handler body serves both mail routines. The name is captured by value because the
        // loop variable changes; it points to a string literal, so it stays valid after SetUp
        // returns.
        for (const char *nome : {"EnviarAnexoForm", "EnviarAnexoFormMultiplos"})
            entrypoints::RegisterCall(QString::fromLatin1(nome), [this, nome](QVariantMap &v) {
                // The files may arrive as a list in "Arquivos" or as a single path in "Arquivo";
                // both end up in one list, so the tests need not tell the two forms apart.
                QStringList arquivos = v.value(u("Arquivos")).toStringList();
                if (v.contains(u("Arquivo")))
                    arquivos << v.value(u("Arquivo")).toString();
                // Existence has to be tested here, during the call: the files are expected to be
                // gone once the mail routine has returned.
                for (const QString &a : arquivos)
                    existiam << QFileInfo(a).isFile();
                // Replaced on each call, whereas emails and existiam grow until a test clears
                // them.
                anexos = arquivos;
                emails << QString::fromLatin1(nome) + u("|") + v.value(u("Destinatario")).toString() +
                              u("|") + v.value(u("Tipo")).toString() + u("|") +
                              QString::number(arquivos.size());
            });
    }
    void TearDown() override
    {
        // These handlers hold a pointer to the fixture, so they are removed before the base class
        // tears down.
        for (const char *nome : {"ImprimirDanfeNFCe", "EnviarAnexoForm", "EnviarAnexoFormMultiplos"})
            entrypoints::Unregister(QString::fromLatin1(nome));
        EventosTest::TearDown();
    }

    // The DANFE of the current note written to the file, the dialogs answered.
    void danfe(const QString &arquivo, bool simplificado)
    {
        // The answers are installed before the print starts, since a modal dialog opened inside it
        // would otherwise wait for a user.
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_Danfe(arquivo, simplificado);
    }
    // Counts the whole table, not the rows of one note, so it is only useful as a before and after
    // comparison.
    int linhasArquivo() { return value(u("SELECT COUNT(*) FROM XMLS")).toInt(); }

    QStringList nfce;
    QStringList emails;
    QStringList anexos;
    // One flag per attached file, in the order received: whether it was on disk while the mail
    // routine ran.
    QList<bool> existiam;
};

// ---- DANFE ------------------------------------------------------------------

TEST_F(DanfeArquivosTest, PdfOfAnAuthorisedNoteCarriesKeyProtocolWeightsAndBarcode)
{
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    // The weights are stored as text with a decimal comma. They are chosen to show both formatting
    // rules: '1234,5' must gain a thousands point and neither may gain trailing zeros.
    mudar(
        u("UPDATE NOTASFISCAIS SET NTF_VOLQTDE = '2', NTF_VOLESPECIA = 'CAIXA', NTF_VOLPESOLIQUIDO = '2,25', "
          "NTF_VOLPESOBRUTO = '1234,5' WHERE NTF_CODIGO = 901"));
    const QString chave = autorizar(901);
    // The grouping loop below relies on exactly 44 digits, hence the assertion that stops the test
    // here.
    ASSERT_EQ(chave.size(), 44);

    // A name of the user's own, in a folder not made yet.
    const QString pdf = pasta.filePath(u("saida/nova/escolhido.pdf"));
    danfe(pdf, false);
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << validacaotest::txt(dialogos);
    // The chosen name must be the only one used: no second file named after the key may appear
    // beside it.
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(u("saida/nova/")) + chave + u("-nfe.pdf")));
    EXPECT_EQ(nfe().DANFE(), nullptr) << "the printer is linked only while it prints";

    const QString texto = textoPdf(pdf);
    QString agrupada;
    // Builds the key as the page prints it, eleven groups of four digits. A space follows each
    // group except the last, where i is 40.
    for (int i = 0; i < 44; i += 4)
        agrupada += chave.mid(i, 4) + (i < 40 ? u(" ") : QString());
    EXPECT_TRUE(texto.contains(agrupada)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u("135260000000001"))) << "the protocol";
    EXPECT_TRUE(texto.contains(u("2,25"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u("1.234,5")));
    // The positive checks above cannot catch padding, because "1.234,5" is also found inside
    // "1.234,500" and "2,25" inside "2,250". These negative checks do.
    EXPECT_FALSE(texto.contains(u("1.234,500"))) << "weights keep only the decimals they need";
    EXPECT_FALSE(texto.contains(u("2,250")));
    EXPECT_FALSE(texto.contains(u("NF-e CANCELADA")));
    // contains on a list compares whole entries, so the barcode must hold the 44 digits alone,
    // without the spaces of the printed key.
    EXPECT_TRUE(barrasPdf(pdf, pasta.path()).contains(chave));

    // The same note, cancelled.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CANCELADA = 'S' WHERE NTF_CODIGO = 901"));
    posicionarNota(901);
    const QString cancelada = pasta.filePath(u("cancelada.pdf"));
    danfe(cancelada, false);
    EXPECT_TRUE(textoPdf(cancelada).contains(u("NF-e CANCELADA")));
}

// Tests the page calculation by itself first, then prints with the same settings and measures the
// PDF.
TEST_F(DanfeArquivosTest, SimplifiedPageFollowsTheReceiptPaper)
{
    struct Caso
    {
        double largura, esquerda, direita, larguraPagina, margemEsq, margemDir;
    };
    // A width of 76 without margins keeps its page but gets margins of 1; 60 with margins of 5
    // goes on an 80 page; 90 with 2 and 3 comes back unchanged.
    const Caso casos[] = {{76, 0, 0, 76, 1, 1}, {60, 5, 5, 80, 5, 5}, {90, 2, 3, 90, 2, 3}};
    for (const Caso &c : casos) {
        const TVXPapelDANFeSimplificado p =
            TVXDANFeSimplificado::Pagina({c.largura, 10, c.esquerda, c.direita});
        EXPECT_EQ(p.Largura, c.larguraPagina) << c.largura;
        EXPECT_EQ(p.Esquerda, c.margemEsq);
        EXPECT_EQ(p.Direita, c.margemDir);
    }

    // Placed after the calculation checks so that those still run on a machine without the PDF
    // tools.
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils missing";
    autorizar(901);
    const QString ini = GetDirConfig(u("impressao.ini"));
    // The settings are rewritten before each print, so the second pass also shows that a changed
    // file takes effect within the same run.
    for (const Caso &c : {casos[0], casos[1]}) {
        SaveConfigFile(ini, u("CUPOM_FISCAL"), u("LARGURA"), c.largura);
        SaveConfigFile(ini, u("CUPOM_FISCAL"), u("ESQUERDA"), c.esquerda);
        SaveConfigFile(ini, u("CUPOM_FISCAL"), u("DIREITA"), c.direita);
        const QString pdf = pasta.filePath(u("simplificado.pdf"));
        // Both passes use one file name. Without the removal, a print that wrote nothing would
        // pass on the file left by the previous one.
        QFile::remove(pdf);
        danfe(pdf, true);
        ASSERT_TRUE(QFileInfo(pdf).isFile()) << validacaotest::txt(dialogos);
        EXPECT_NEAR(larguraPdfMm(pdf), c.larguraPagina, 0.5) << c.largura;
        // The adjusted margin belongs to the page only. For the 76 paper the page uses 1 on the
        // left, yet the setting read from the file must still be 0.
        EXPECT_EQ(PapelDANFeSimplificado().Esquerda, c.esquerda) << "the file's values are kept as read";
        EXPECT_TRUE(textoPdf(pdf).contains(u("DANFE Simplificado")));
    }
}

TEST_F(DanfeArquivosTest, PreviewThroughTheRoutinesAndTheirCallers)
{
    autorizar(901);
    mudar(u("UPDATE CONTATOS SET CON_MAIL = 'compras@cliente.com.br' WHERE CON_CODIGO = 901"));
    // The customer is opened after the address is changed, so the record the preview takes its
    // recipient from already holds it.
    BibFiscalAbrirCaso("CON", "CON_CODIGO", 901);
    posicionarNota(901);
    const QString numero = coluna(901, "NTF_NUMERO");

    QStringList vistos;
    ui::ModalAnswers respostas;
    responder(respostas);
    // Each preview adds title|recipient|type|flag to vistos, the flag being 1 when the report has
    // at least one page. Cancelling closes the window so that the next route can run.
    respostas.add(u("TFrmPreviewFR"), [&](QDialog &d) {
        auto &f = static_cast<TFrmPreviewFR &>(d);
        vistos << f.windowTitle() + u("|") + f.EmailDestino + u("|") + f.TipoEmail + u("|") +
                      QString::number(f.Prepared().pageCount() > 0);
        return int(ui::mrCancel);
    });
    // An empty file name is what selects the preview instead of a PDF.
    NFeRADU_Danfe(QString(), false);
    // The list window's report hook: code and the simplified choice.
    entrypoints::RunPrint(u("NFeRADU_Danfe"), {901, true});
    // The archive window's: the XML, the logo, the protocol.
    entrypoints::RunPrint(u("radu_imprimirdanfe"),
                          {XML_BuscarNFe(0), QString(), coluna(901, "NTF_PROTOCOLO")});

    // The first two routes start from the note and carry the customer's address. The third gets
    // only XML, logo and protocol, so its recipient is expected to be empty, which gives the "||".
    const QString esperado = u("Visualizando DANFE NF. ") + numero + u("|compras@cliente.com.br|danfe|1");
    EXPECT_EQ(vistos,
              (QStringList{esperado, esperado, u("Visualizando DANFE NF. ") + numero + u("||danfe|1")}))
        << validacaotest::txt(dialogos);
    // The issue sequence's form: code, PDF flag, file, simplified; no preview.
    const QString pdf = pasta.filePath(u("sequencia.pdf"));
    // The meaning of the second argument depends on how many there are: with two it is the
    // simplified choice, with four it is the PDF flag and the simplified choice comes last.
    entrypoints::RunPrint(u("NFeRADU_Danfe"), {901, true, pdf, false});
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    // Still three entries, so the call that wrote the PDF opened no preview.
    EXPECT_EQ(vistos.size(), 3);
    // The recipient and type for the preview live in globals. They must be blank afterwards, or a
    // later preview of something else would inherit this customer's address.
    EXPECT_TRUE(preview_emaildestino.isEmpty());
    EXPECT_TRUE(preview_tipoemail.isEmpty());
    EXPECT_EQ(nfe().DANFE(), nullptr);
}

TEST_F(DanfeArquivosTest, TheLibrarysOwnPreviewShowsItsJobInTheProgramsPreview)
{
    const QString chave = autorizar(901);
    // Emptied first so that the component holds just the XML loaded next; the single page expected
    // below depends on it.
    nfe().NotasFiscais().Clear();
    nfe().NotasFiscais().LoadFromString(XML_BuscarNFe(0), false);
    TRADuNFeDANFeRL danfe;
    danfe.MostraPreview = true;
    nfe().setDANFE(&danfe);

    // Starts at -1 so that a preview that never opened can be told from one that opened with no
    // pages.
    int paginas = -1;
    // This local list hides the fixture's member of the same name, which holds the answers typed
    // into text prompts.
    QStringList textos;
    {
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmPreviewFR"), [&](QDialog &d) {
            auto &f = static_cast<TFrmPreviewFR &>(d);
            paginas = f.Prepared().pageCount();
            // Guards the access to pages[0], which an empty report does not have.
            if (paginas > 0)
                for (const vxreport::Primitive &p : f.Prepared().pages[0].items)
                    if (p.kind == vxreport::Primitive::Text)
                        textos << p.text;
            return int(ui::mrCancel);
        });
        danfe.ImprimirDANFE();
    }
    // The component keeps a pointer to danfe, a local object, so the link has to be cut before the
    // test ends.
    nfe().setDANFE(nullptr);
    EXPECT_EQ(paginas, 1);
    // Two neighbouring groups of the key, such as "1234 5678", are enough to show that the
    // previewed text comes from this note.
    EXPECT_TRUE(textos.join(u(" ")).contains(chave.left(4) + u(" ") + chave.mid(4, 4)))
        << validacaotest::txt(textos);
}

TEST_F(DanfeArquivosTest, ChecksBeforePrintingAndTheNFCeRoute)
{
    // No note loaded in the component.
    nfe().NotasFiscais().Clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // The first call passes a component without notes, the second no component at all. The
        // list checked below has a single message for the pair, so one of the two must return
        // silently.
        radu_imprimirdanfe(QString(), QString(), QString(), false, -1, &nfe(), false, QString());
        radu_imprimirdanfe(QString(), QString(), QString(), false, -1, nullptr, false, QString());
    }
    // No current note, then a note whose XML was never made.
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", -1);
    danfe(QString(), false);
    posicionarNota(902);
    danfe(QString(), false);
    // The whole list is compared, so the order matters and an extra dialog from any of the calls
    // above would fail the test.
    EXPECT_EQ(dialogos, (QStringList{u("Erro: Nenhuma NF-e carregada para imprimir o DANFE!"),
                                     u("Erro: Nenhuma nota selecionada!"),
                                     u("Erro: O XML da NF-e não foi gerado, impossível imprimir!")}));

    // An NFC-e goes to the receipt printer's routine with its XML and the file.
    const QString chave = autorizar(908);
    // The path is only passed along: the recorder stands in for the receipt printer and writes no
    // file.
    danfe(u("/tmp/x.pdf"), false);
    ASSERT_EQ(nfce.size(), 1);
    EXPECT_TRUE(nfce[0].contains(chave)) << "the note's XML";
    EXPECT_TRUE(nfce[0].endsWith(u("|/tmp/x.pdf")));
}

// ---- XML files ----------------------------------------------------------------

// Answers the save dialog with a file of the folder, and the folder picker
// with the folder; records the name proposed.
void escolher(ui::ModalAnswers &respostas, const QString &pasta, const QString &nome, QString *proposto)
{
    // Captured by value because the handler runs after this function has returned. The pointer
    // proposto is copied too, so the string it points to must live until the dialog has been
    // answered; null means the proposed name is not wanted.
    respostas.add(u("QFileDialog"), [=](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        // The object name of the name field in Qt's own, non-native file dialog. If it is not
        // found, nothing is typed and proposto keeps its value.
        auto *campo = fd.findChild<QLineEdit *>(u("fileNameEdit"));
        if (proposto && campo)
            *proposto = campo->text();
        // The proposed name is read before this and the new one typed after it, because changing
        // the folder may touch the name field. An empty nome types the folder itself, which is the
        // answer a folder picker needs.
        fd.setDirectory(pasta);
        if (campo)
            campo->setText(nome.isEmpty() ? pasta : nome);
        return int(QDialog::Accepted);
    });
}

// A file that cannot be opened gives an empty array, so comparing it with expected content fails
// without a separate existence check.
QByteArray bytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Goes through single save, save of the whole list, cancellation files and a note without XML, all
// into one folder, so each check of its content includes what earlier steps left there.
TEST_F(DanfeArquivosTest, SavesTheXmlOfOneNoteOrOfEveryListedNote)
{
    const QString chave901 = autorizar(901);
    const QString chave902 = autorizar(902);
    const QString saida = pasta.filePath(u("xmls"));
    QDir().mkpath(saida);

    // One note: the name proposed is the key's, the file gets the archived XML.
    posicionarNota(901);
    QString proposto;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        escolher(respostas, saida, u("minha.xml"), &proposto);
        QVariantMap v{{u("Todos"), false}};
        entrypoints::RunCall(u("NFeRADU_SalvaXML"), v);
    }
    EXPECT_EQ(proposto, chave901 + u("-nfe.xml"));
    EXPECT_EQ(QString::fromUtf8(bytes(saida + u("/minha.xml"))), XML_BuscarNFe(0));
    // value(0) returns an empty string when no dialog was shown, so a missing message fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(dialogos.value(0), u("Concluído: Processo concluído com sucesso!"));

    // Every listed note: one file per row with an XML, named by its key; a
    // note never generated (903) writes nothing.
    dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO IN (901, 902, 903)"), 0, {});
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        escolher(respostas, saida, QString(), nullptr);
        NFeRADU_SalvaXML(true, false);
    }
    QStringList arquivos = QDir(saida).entryList(QDir::Files);
    arquivos.sort();
    // minha.xml is still there from the single save. Both lists are sorted because the order of
    // the two keys is not known in advance.
    QStringList esperados{chave901 + u("-nfe.xml"), chave902 + u("-nfe.xml"), u("minha.xml")};
    esperados.sort();
    EXPECT_EQ(arquivos, esperados);
    EXPECT_TRUE(bytes(saida + u("/") + chave902 + u("-nfe.xml")).contains(chave902.toLatin1()));

    // The cancellation's files carry their own suffix; a note without a
    // cancellation XML has nothing to save.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CANCELA_XML = '<cancelamento/>' WHERE NTF_CODIGO = 901"));
    dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO IN (901, 902)"), 0, {});
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        escolher(respostas, saida, QString(), nullptr);
        NFeRADU_SalvaXML(true, true);
    }
    EXPECT_EQ(bytes(saida + u("/") + chave901 + u("-nfe-cancelamento.xml")), QByteArray("<cancelamento/>"));
    EXPECT_FALSE(QFileInfo::exists(saida + u("/") + chave902 + u("-nfe-cancelamento.xml")));
    // One success message covers the whole list, even though note 902 had no cancellation to
    // write.
    EXPECT_EQ(dialogos, QStringList{u("Concluído: Processo concluído com sucesso!")});

    // A note without XML saves nothing and says so instead of a success.
    posicionarNota(903);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        escolher(respostas, saida, u("vazia.xml"), nullptr);
        NFeRADU_SalvaXML(false, false);
    }
    EXPECT_FALSE(QFileInfo::exists(saida + u("/vazia.xml")));
    EXPECT_EQ(dialogos, QStringList{u("Erro: O XML desta nota ainda não foi gerado!")});
}

// Loads files into a selected note and checks that one belonging to another note, or holding no
// note at all, changes nothing in the archive.
TEST_F(DanfeArquivosTest, OpensOnlyAnXmlOfTheSelectedNote)
{
    autorizar(901);
    autorizar(902);
    const QString saida = pasta.filePath(u("abrir"));
    QDir().mkpath(saida);
    posicionarNota(901);
    // Writes the archived XML of the current note, so each file has to be saved right after its
    // note is selected.
    ASSERT_TRUE(XML_SalvarArquivoNFe(0, saida + u("/nota901.xml")));
    posicionarNota(902);
    ASSERT_TRUE(XML_SalvarArquivoNFe(0, saida + u("/nota902.xml")));
    QFile outro(saida + u("/evento.xml"));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("<procEventoNFe versao=\"1.00\"><evento/></procEventoNFe>");
    outro.close();

    struct Caso
    {
        const char *arquivo;
        int nota;
        bool semChave; // the row's key emptied first
        bool aceito;
    };
    // With a key on the row, nota902.xml is refused for 901. With the key emptied, nota901.xml is
    // still accepted for 901 and refused for 902, so ownership must also be decided without it.
    // Those cases come last because the loop itself never puts an emptied key back.
    const Caso casos[] = {
        {"nota901.xml", 901, false, true}, {"nota902.xml", 901, false, false},
        {"evento.xml", 901, false, false}, {"nota901.xml", 901, true, true},
        {"nota901.xml", 902, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.arquivo) + " on " + std::to_string(c.nota));
        if (c.semChave)
            mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL WHERE NTF_CODIGO = %1").arg(c.nota));
        posicionarNota(c.nota);
        // Taken anew for every case, since each accepted file adds a row.
        const int antes = linhasArquivo();
        dialogos.clear();
        {
            ui::ModalAnswers respostas;
            responder(respostas);
            escolher(respostas, saida, QString::fromLatin1(c.arquivo), nullptr);
            NFeRADU_AbreXML();
        }
        if (c.aceito) {
            // Accepting always archives a new row, even when the same XML is already stored for
            // the note, and the lookup must then return exactly the bytes of the file.
            EXPECT_EQ(linhasArquivo(), antes + 1);
            EXPECT_EQ(dialogos.value(1), u("Concluído: Processo concluído com sucesso!"));
            EXPECT_EQ(XML_BuscarNFe(0),
                      QString::fromUtf8(bytes(saida + u("/") + QString::fromLatin1(c.arquivo))));
        } else {
            EXPECT_EQ(linhasArquivo(), antes) << "nothing archived";
            EXPECT_EQ(dialogos.value(1), u("Erro: O XML do arquivo não pertence à nota selecionada!"));
        }
        // The question comes first and the outcome second, in refused cases too: the file is
        // judged only after the user has agreed and chosen it.
        EXPECT_EQ(dialogos.value(0),
                  u("Abrir XML: Deseja carregar o xml do arquivo para a nota selecionada?"));
    }
}

TEST_F(DanfeArquivosTest, MailsTheFilesFromAPrivateFolderAndRemovesThem)
{
    const QString chave = autorizar(901);
    // The spaces around the address are deliberate: the recipient recorded below must come out
    // trimmed.
    mudar(u("UPDATE CONTATOS SET CON_MAIL = ' compras@cliente.com.br ' WHERE CON_CODIGO = 901"));
    BibFiscalAbrirCaso("CON", "CON_CODIGO", 901);

    struct Caso
    {
        bool xml, danfe;
        const char *esperado;
    };
    // Two files go through the routine for several attachments, one file through the single form.
    // The type is "danfe" in all three cases, even when only the XML is sent.
    const Caso casos[] = {{true, true, "EnviarAnexoFormMultiplos|compras@cliente.com.br|danfe|2"},
                          {true, false, "EnviarAnexoForm|compras@cliente.com.br|danfe|1"},
                          {false, true, "EnviarAnexoForm|compras@cliente.com.br|danfe|1"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        posicionarNota(901);
        emails.clear();
        existiam.clear();
        {
            ui::ModalAnswers respostas;
            responder(respostas);
            QVariantMap v{{u("XML"), c.xml}, {u("DANFE"), c.danfe}};
            entrypoints::RunCall(u("NFeRADU_SendMail"), v);
        }
        EXPECT_EQ(emails, QStringList{u(c.esperado)}) << validacaotest::txt(dialogos);
        // By itself this would also pass with no files at all; the count at the end of the emails
        // entry above rules that out.
        EXPECT_EQ(existiam, QList<bool>(existiam.size(), true));
        for (const QString &a : anexos) {
            EXPECT_TRUE(QFileInfo(a).fileName().startsWith(chave)) << a.toStdString();
            EXPECT_FALSE(QFileInfo::exists(a)) << "removed after the window";
            // The temporary folder must disappear along with its files, so nothing of the note is
            // left on disk.
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(a).absolutePath())) << "and its folder";
        }
    }

    // No address: asked; a blank answer is refused.
    mudar(u("UPDATE CONTATOS SET CON_MAIL = NULL WHERE CON_CODIGO = 901"));
    BibFiscalAbrirCaso("CON", "CON_CODIGO", 901);
    posicionarNota(901);
    emails.clear();
    dialogos.clear();
    // Answers for the e-mail prompt, one used per pass: the first is accepted, the second holds
    // only spaces and must be treated as no address.
    textos = {u("digitado@cliente.com.br"), u("  ")};
    for (int i = 0; i < 2; ++i) {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_SendMail(true, false);
    }
    // Just one entry after two passes, so the blank answer stopped the second before the mail
    // routine was reached.
    EXPECT_EQ(emails, QStringList{u("EnviarAnexoForm|digitado@cliente.com.br|danfe|1")});
    EXPECT_EQ(dialogos, (QStringList{u("E-mail < digitado@cliente.com.br"), u("E-mail <   "),
                                     u("Erro: O e-mail do cliente não foi informado!")}));

    // A note without XML is refused before anything.
    posicionarNota(903);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_SendMail(true, true);
    }
    // The only dialog is the refusal. Note that the customer still has no address here, so the
    // missing XML must be noticed before the address is asked for.
    EXPECT_EQ(dialogos, QStringList{u("Erro: O XML desta nota ainda não foi gerado!")});
}

} // namespace
