// The names and folders of the archived fiscal files, the accountant's zip of
// a month (the real companion packing it, read back with unzip and the PDF
// with pdftotext), the DANFE saved as PDF and the NFS-e files shown through
// the desktop's file manager or folder opener.
#include "eventos_suporte.h"

#include "arquivos_contador.h"
#include "arquivos_xml_nomes.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "testutil.h"
#include "vx_comboradiobox.h"
#include "vx_dialog_form.h"
#include "vx_lib.h"
#include "vx_progress.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

using arquivosxml::TLinhaArquivoXML;

// Texts and lists of texts compared as they read.
#define EXPECT_TEXTOS(a, b) EXPECT_EQ(validacaotest::txt(a), validacaotest::txt(b))

namespace {

// Every key here has 44 digits, and digits 21 and 22 carry the document model: 55 in this one, 65
// in kChaveNFCe, 59 in kChaveSAT and 58 in kChaveMDFe. The six keys differ from one another, so a
// file found in a zip can be traced back to the row it came from.
const QString kChaveA = u("35240111222333000181550010000000011000000011");
const QString kChaveNFCe = u("35240111222333000181650010000000021000000022");
const QString kChaveSAT = u("35240111222333000181590001234560000030000033");
const QString kChaveMDFe = u("35240111222333000181580010000000041000000044");
// The only key with another issuer number (99888777000166), as this note was received by the
// company rather than issued by it.
const QString kChaveManifesto = u("35240199888777000166550010000000051000000055");
// Used for the EPEC event and for the two notes dated outside the month. A date filter that lets
// one of them through shows up as an extra entry named by this key.
const QString kChaveEPEC = u("35240111222333000181550010000000061000000066");

// Runs a program to its end, waiting up to two minutes, and returns its standard output alone.
// Callers that pass no codigo can notice a failure only through missing output.
QByteArray executar(const QString &programa, const QStringList &args, int *codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(120000);
    // The exit code has no meaning after a crash, so a process that did not end normally reports
    // -1.
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Looks for unzip on the PATH, so that a machine without it skips the zip test instead of failing
// it.
bool temUnzip()
{
    return !QStandardPaths::findExecutable(u("unzip")).isEmpty();
}

// The zip's entries, as unzip lists them.
QStringList entradas(const QString &zip)
{
    // With -Z1 unzip prints one bare entry name per line, folders included with their trailing
    // slash. The final line break would give an empty last name, hence SkipEmptyParts.
    QStringList r =
        QString::fromUtf8(executar(u("unzip"), {u("-Z1"), zip})).split(u("\n"), Qt::SkipEmptyParts);
    // The order of entries depends on how the zip was packed, so the names are sorted here and the
    // expected lists are sorted the same way.
    r.sort();
    return r;
}

// Returns the raw bytes of one entry. With -p unzip writes only the contents to its output, with
// no headers, which makes a byte for byte comparison possible.
QByteArray entrada(const QString &zip, const QString &nome)
{
    return executar(u("unzip"), {u("-p"), zip, nome});
}

// An event's stored XML: its identifier as the Id attribute of its group.
QByteArray evento(const QString &id, const QString &resto = QString())
{
    // The envelope is the same for every operation, down to the word Cancelamento. Only the Id
    // changes, so what a test sees in an event's file name comes from that attribute: "ID110110" +
    // key + "01" has to end as 110110, the key and 01.
    return (u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\"><evento "
              "versao=\"1.00\">"
              "<infEvento Id=\"") +
            id + u("\"><descEvento>Cancelamento</descEvento>") + resto +
            u("</infEvento></evento></procEventoNFe>"))
        .toUtf8();
}

// Drives the export through its real dialogs on top of the fixture shared by the event tests.
// Answers go in by dialog class, while messages, proposed defaults and opened paths are collected
// in lists that the tests compare as a whole.
class ArquivosContadorTest : public eventosteste::EventosTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first because the temporary folder used on the next line belongs
        // to it.
        EventosTest::SetUp();
        saida = pasta.filePath(u("contador"));
        QDir().mkpath(saida);
        // Stands in for showing a file selected in the file manager. Its result is the gerenciador
        // flag, so a test can pretend that no file manager took the request and watch the
        // fallback.
        arquivosxml::setMostrarArquivo([this](const QString &arquivo) {
            abertos << u("mostrar:") + arquivo;
            return gerenciador;
        });
        // Both hooks write to the same list under different prefixes, which lets a test check the
        // order of the calls as well as their paths.
        os::setShellOpener([this](const QString &arquivo) {
            abertos << u("abrir:") + arquivo;
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture and are stored outside it, so they must be
        // removed before it is destroyed. The rest is also undone before the base fixture closes
        // its own part.
        os::setShellOpener(nullptr);
        arquivosxml::setMostrarArquivo(nullptr);
        for (const QString &n : ArquivosContadorEntryPoints())
            entrypoints::Unregister(n);
        EventosTest::TearDown();
    }

    // One archive row written by the archive's own writer, then dated.
    void gravar(int codigo, const char *tipo, const QByteArray &xml, const QString &protocolo,
                const QString &chave, const QString &data, const QString &hora = u("10:00:00"))
    {
        // The counter gives each row its own id (T_1, T_2 and so on), so the UPDATE below dates
        // just the row written here. Without it, two rows of one note could not get different
        // dates.
        const QString id = u("T_%1").arg(++linhas);
        XML_Gravar(codigo, u(tipo), u("TESTE"), QString::fromUtf8(xml), protocolo, chave,
                   u(tipo) + u(" LINHA ") + QString::number(linhas), id);
        // The date decides which month a row belongs to, and the time separates rows of the same
        // day when the newest one is wanted.
        mudar(u("UPDATE XMLS SET XML_DATA = '%1', XML_HORA = '%2' WHERE XML_ID = '%3'").arg(data, hora, id));
    }

    // The company's companion beside the executable: the real one, or a
    // stand-in script.
    void companheiro(const QByteArray &script = QByteArray())
    {
        // The temporary folder plays the part of the executable's folder: the export names this
        // very path when it reports the program as not found.
        const QString destino = pasta.filePath(u("terzip"));
        // QFile::copy refuses to replace an existing file, and a test may call this several times
        // to swap one companion for another.
        QFile::remove(destino);
        if (script.isEmpty()) {
            // A failed ASSERT leaves this helper but not the test that called it, so the test goes
            // on without a companion.
            ASSERT_TRUE(QFile::copy(testutil::buildPath() + u("/bin/terzip"), destino));
        } else {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(script);
        }
        // A script written through QFile has no execute permission. The owner's bit is added to
        // whatever permissions the file already has.
        QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::ExeOwner);
    }

    // Runs the export with the answers given; "<cancelar>" cancels that
    // question (or the save dialog, for the zip). The defaults each question
    // came with are recorded.
    void exportar(const QString &opcao, const QString &mes, const QString &ano, const QString &zip)
    {
        // The answers are consumed in the order in which the questions come: option, month, year.
        // When one question is cancelled the later answers are simply left over.
        QStringList respostas{opcao, mes, ano};
        ui::ModalAnswers r;
        r.add(u("TFrmDialog"), [this](QDialog &d) {
            auto &f = static_cast<TFrmDialog &>(d);
            dialogos << f.windowTitle() + u(": ") + f.LblMens->text();
            return int(ui::mrOk);
        });
        r.add(u("TFormValue"), [&](QDialog &d) {
            auto &f = static_cast<TFormValue &>(d);
            // A question beyond the three expected ones gets an empty text, as takeFirst must not
            // be called on an empty list.
            const QString texto = respostas.isEmpty() ? QString() : respostas.takeFirst();
            // A list question is answered by its stored value, not by the caption on screen. The
            // proposed value is recorded before the answer replaces it; "<cancelar>" is not among
            // the values and gives index -1, which does not matter because the dialog is then
            // cancelled.
            if (auto *c = qobject_cast<TVXComboRadioBox *>(f.Input)) {
                padroes << f.windowTitle() + u("=") + c->Values().value(c->currentIndex());
                c->setCurrentIndex(int(c->Values().indexOf(texto)));
            } else if (auto *e = qobject_cast<QLineEdit *>(f.Input)) {
                padroes << f.windowTitle() + u("=") + e->text();
                e->setText(texto);
            }
            // The default has been recorded by now, so a cancelled question still counts in
            // padroes. That is how the tests know how far the export got.
            return texto == QLatin1String("<cancelar>") ? int(ui::mrCancel) : int(ui::mrOk);
        });
        r.add(u("QFileDialog"), [&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            if (zip == QLatin1String("<cancelar>"))
                return int(QDialog::Rejected);
            // This is the object name of the name field in Qt's own file dialog. Typing the path
            // there and accepting makes it the chosen file.
            if (auto *campo = fd.findChild<QLineEdit *>(u("fileNameEdit")))
                campo->setText(zip);
            return int(QDialog::Accepted);
        });
        // An exception that leaves the click goes into the same list as the messages, under its
        // own prefix, so a test can tell an error shown to the user ("Erro: ") from one raised to
        // the caller.
        try {
            Gerarzipparaocontador1Click();
        } catch (const std::exception &e) {
            dialogos << u("exceção: ") + QString::fromUtf8(e.what());
        }
    }

    // The archive rows of January 2024 (and a few outside it) of every kind
    // and operation.
    void arquivoDoMes()
    {
        // Without protocol (a send that failed): never exported, however new.
        gravar(0, "NF-e", "<NFe>sem protocolo</NFe>", QString(), kChaveA, u("2024-01-20"));
        // This cancellation, the letter below it and the row after that share the key of the note
        // without protocol. The note itself must stay out of the zip while its cancellation and
        // letter go in.
        gravar(1, "NF-e", evento(u("ID110111") + kChaveA + u("01")), u("2"), kChaveA, u("2024-01-12"));
        gravar(4, "NF-e", evento(u("ID110110") + kChaveA + u("01")), u("3"), kChaveA, u("2024-01-11"));
        // This row is in the month and has a protocol, yet no expected list of the zip test
        // contains it: rows of an operation without folder and name are left out.
        gravar(8, "NF-e", evento(u("ID110150") + kChaveA + u("01")), u("4"), kChaveA, u("2024-01-11"));
        // The accented text shows whether the UTF-8 content comes through the archive and the zip
        // unchanged.
        gravar(0, "NFC-e", u("<NFe>nfce, ação</NFe>").toUtf8(), u("5"), kChaveNFCe, u("2024-01-05"));
        gravar(7, "NFC-e", evento(u("ID110112") + kChaveNFCe + u("01")), u("6"), kChaveNFCe, u("2024-01-06"));
        // The words "NÃO EXISTE" count as a protocol here, and both SAT rows are exported. Only a
        // row whose protocol is empty is dropped.
        gravar(0, "SAT CF-e", "<CFe>venda</CFe>", u("NÃO EXISTE"), kChaveSAT, u("2024-01-07"));
        // The sale and its cancellation have the same key and are kept apart by folder and by the
        // "-canc" ending.
        gravar(1, "SAT CF-e", "<CFeCanc>cancelada</CFeCanc>", u("NÃO EXISTE"), kChaveSAT, u("2024-01-08"));
        gravar(0, "MDF-e", "<MDFe>manifesto</MDFe>", u("7"), kChaveMDFe, u("2024-01-09"));
        gravar(2, "MDF-e", evento(u("ID110112") + kChaveMDFe + u("01")), u("8"), kChaveMDFe, u("2024-01-19"));
        // Both voidings carry the same placeholder instead of a key, and both are expected in the
        // zip. Keeping one row per key text would lose one of them; the identifiers, which hold
        // the ranges 10 to 20 and 30 to 40, tell them apart.
        gravar(3, "NF-e", evento(u("ID35241122233300018155001000000010000000020")), u("9"), u("NÃO EXISTE"),
               u("2024-01-15"));
        gravar(3, "NF-e", evento(u("ID35241122233300018155001000000030000000040")), u("10"), u("NÃO EXISTE"),
               u("2024-01-16"));
        gravar(5, "NF-e", evento(u("ID110140") + kChaveEPEC + u("01")), u("11"), kChaveEPEC, u("2024-01-17"));
        gravar(6, "MANIFESTO", evento(u("ID210200") + kChaveManifesto + u("01")), u("12"), kChaveManifesto,
               u("2024-01-18"));
        // Outside the month.
        gravar(0, "NF-e", "<NFe>fevereiro</NFe>", u("13"), kChaveEPEC, u("2024-02-01"));
        // January of another year: a filter on the month number alone would let this row in.
        gravar(0, "NF-e", "<NFe>ano anterior</NFe>", u("14"), kChaveEPEC, u("2023-01-10"));
    }

    // Where the zips are saved. Tests check that it stays empty when an export is cancelled or
    // fails, so nothing else may be written here.
    QString saida;
    // One "title=proposed value" entry per question shown. It grows across calls of exportar until
    // the test clears it.
    QStringList padroes;
    QStringList abertos;
    // What the file manager hook answers: true when it showed the file, false to make the caller
    // open the folder instead.
    bool gerenciador = true;
    // Counts the rows written by gravar and is not reset within a test, which keeps the ids
    // unique.
    int linhas = 0;
};

// ---- names and folders --------------------------------------------------------

TEST(ArquivosXmlNomes, NameAndFolderByKindAndOperation)
{
    const QString k = u("35240111222333000181550010000000011000000011");
    // One event is used for all the cases. Names built from the event must show this identifier
    // without its "ID" letters, and names built from the key must ignore it.
    const QByteArray ev = evento(u("ID110110") + k + u("02"));
    const QString id = u("110110") + k + u("02");
    struct Caso
    {
        const char *tipo, *operacao;
        QString pasta, nome, pdf;
    };
    // An empty folder and name mean that the operation is not exported, while an empty pdf means
    // only that no PDF name is checked. A cancellation is named by the key, so a note has one such
    // file; letters, voidings and closings are named by the event's identifier, so several can
    // stand side by side.
    const Caso casos[] = {
        {"NF-e", "GERAR", u("NFE/TRANSMITIDOS/"), k + u("-nfe.xml"), k + u("-nfe.pdf")},
        {"NF-e", "CANCELAR", u("NFE/CANCELADOS/"), k + u("-nfe-cancelamento.xml"), {}},
        {"NF-e", "CARTA DE CORREÇÃO", u("NFE/CARTA_CORRECAO/"), id + u("-procEventoNfe.xml"), {}},
        {"NF-e", "EPEC", u("NFE/EPEC/"), id + u("-procEventoNfe.xml"), {}},
        {"NF-e", "INUTILIZAR", u("NFE/INUTILIZADOS/"), id + u("-procEventoNfe.xml"), {}},
        {"NF-e",
         "MANIFESTO DE DESTINATÁRIO",
         u("NFE/MANIFESTO_DESTINATARIO/"),
         id + u("-procEventoNfe.xml"),
         {}},
        {"NF-e", "AUTOR INTERESSADO - TRANSPORTADOR", {}, {}, {}},
        {"NF-e", "BAIXAR", {}, {}, {}},
        {"NFC-e", "GERAR", u("NFCE/TRANSMITIDOS/"), k + u("-nfe.xml"), {}},
        {"NFC-e", "CANCELAR POR SUBSTITUIÇÃO", u("NFCE/CANCELADOS/"), k + u("-nfe-cancelamento.xml"), {}},
        {"NFC-e", "INUTILIZAR", u("NFCE/INUTILIZADOS/"), id + u("-procEventoNfe.xml"), {}},
        {"MDF-e", "GERAR", u("MDFE/TRANSMITIDOS/"), k + u("-mdfe.xml"), k + u("-mdfe.pdf")},
        {"MDF-e", "CANCELAR", u("MDFE/CANCELADOS/"), k + u("-mdfe-cancelamento.xml"), {}},
        {"MDF-e", "ENCERRAR", u("MDFE/ENCERRADOS/"), id + u("-procEventoMdfe.xml"), {}},
        {"SAT CF-e", "GERAR", u("SAT/TRANSMITIDOS/"), u("AD") + k + u(".xml"), {}},
        {"SAT CF-e", "CANCELAR", u("SAT/CANCELADOS/"), u("AD") + k + u("-canc.xml"), {}},
        {"SAT CF-e", "EPEC", u("SAT/EPEC/"), id + u(".xml"), {}},
        {"MANIFESTO", "MANIFESTO DE DESTINATÁRIO", u("MANIFESTO_DESTINATARIO/"), id + u(".xml"), {}},
        {"MANIFESTO", "GERAR", u("TRANSMITIDOS/"), k + u(".xml"), {}},
    };
    for (const Caso &c : casos) {
        // The fields are kind, operation, key, the row's uuid and the stored XML. The uuid must
        // not appear in any of these names, since the XML has an identifier.
        const TLinhaArquivoXML linha{u(c.tipo), u(c.operacao), k, u("0a1b2c3d-0000-0000-0000-000000000000"),
                                     ev};
        EXPECT_TEXTOS(arquivosxml::PastaArquivo(linha), c.pasta) << c.tipo << " " << c.operacao;
        EXPECT_TEXTOS(arquivosxml::NomeArquivo(linha, false), c.nome) << c.tipo << " " << c.operacao;
        if (!c.pdf.isEmpty()) {
            EXPECT_TEXTOS(arquivosxml::NomeArquivo(linha, true), c.pdf) << c.tipo;
        }
    }
}

TEST(ArquivosXmlNomes, EventStemsComeFromTheEventsIdentifierOnly)
{
    const QString k = u("35240111222333000181550010000000011000000011");
    TLinhaArquivoXML linha{u("NF-e"), u("CARTA DE CORREÇÃO"), k, u("0a1b2c3d-9999"), {}};

    // Two letters of one note: two names.
    linha.Dados = evento(u("ID110110") + k + u("01"));
    // Kept for comparison with the second letter: the two identifiers differ only in the final 01
    // and 02, which must be enough to give two files.
    const QString primeira = arquivosxml::NomeArquivo(linha, false);
    linha.Dados = evento(u("ID110110") + k + u("02"));
    EXPECT_NE(arquivosxml::NomeArquivo(linha, false), primeira);
    EXPECT_TEXTOS(arquivosxml::IdArquivo(linha), u("110110") + k + u("02"));

    struct Caso
    {
        QByteArray xml;
        QString chave, stem;
    };
    // Only the digits of the identifier are kept, so "../ID-12/34" becomes 1234 and no path
    // separator can get into a file name. With two identifiers the first wins, giving 99. A key
    // without digits adds neither itself nor the dash, which leaves just 0a1b2c3d.
    const Caso casos[] = {
        // The first attribute named exactly Id, in either quote; a signature's
        // reference or an attribute ending in "Id" does not count.
        {"<a xId=\"9\" nId='7'><b Reference=\"#ID5\"/><c Id = '../ID-12/34'/></a>", k, u("1234")},
        {"<a><b Id=\"ID99\"/><c Id=\"ID11\"/></a>", k, u("99")},
        // No identifier: key, "-", the first 8 characters of the row's uuid.
        {"<retEvento><xMotivo>Id ausente</xMotivo></retEvento>", k, k + u("-0a1b2c3d")},
        {"<retEvento/>", u("NÃO EXISTE"), u("0a1b2c3d")},
        // Only digits of the key reach the name.
        {"<x/>", u("../../etc/35"), u("35-0a1b2c3d")},
        // A quote never closed gives no identifier.
        {"<x Id=\"123", k, k + u("-0a1b2c3d")},
    };
    for (const Caso &c : casos) {
        linha.Dados = c.xml;
        linha.Chave = c.chave;
        EXPECT_TEXTOS(arquivosxml::IdArquivo(linha), c.stem) << c.xml.constData();
    }

    // Where the name is the key's, a key without digits gives no name at all.
    EXPECT_TEXTOS(arquivosxml::NomeArquivo({u("NF-e"), u("GERAR"), u("../x/"), u("u"), {}}, false),
                  QString());
    // The digits on either side of the path characters are joined in their order, 12 and 34 giving
    // 1234.
    EXPECT_TEXTOS(arquivosxml::NomeArquivo({u("NF-e"), u("GERAR"), u("12/../34"), u("u"), {}}, false),
                  u("1234-nfe.xml"));
}

TEST(ArquivosXmlNomes, MonthsListFollowsTheRegionalSettings)
{
    // The list comes as one text with a month per line, as numbers or as names in capitals.
    const QStringList numeros = ListaMeses(false).split(u("\n"));
    ASSERT_EQ(numeros.size(), 12);
    EXPECT_TEXTOS(numeros.first(), u("1"));
    EXPECT_TEXTOS(numeros.last(), u("12"));
    const QStringList nomes = ListaMeses(true).split(u("\n"));
    ASSERT_EQ(nomes.size(), 12);
    EXPECT_TEXTOS(nomes[2], u("MARÇO"));
    EXPECT_TEXTOS(nomes[11], u("DEZEMBRO"));

    // This is a reference to the settings shared by the whole process, so the change below affects
    // every later reader until it is undone.
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    const QString antes = fs.LongMonthNames[0];
    fs.LongMonthNames[0] = u("january");
    EXPECT_TRUE(ListaMeses(true).startsWith(u("JANUARY\n")));
    // Put back by hand. The check above is an EXPECT, which lets the test go on to this line even
    // when it fails.
    fs.LongMonthNames[0] = antes;
}

// ---- the accountant's zip -----------------------------------------------------------

TEST_F(ArquivosContadorTest, EachOptionZipsTheMonthsFilesUnderItsDatedFolder)
{
    if (!temUnzip())
        GTEST_SKIP() << "unzip missing";
    companheiro();
    // A real authorised note, archived in January as the newest of its rows.
    const QString chave = autorizar(901);
    // Moving the real note to 25 January makes it newer than the two rows of 2 January written
    // below, so its XML is the one that has to win.
    mudar(u("UPDATE XMLS SET XML_DATA = '2024-01-25', XML_HORA = '10:00:00' WHERE XML_ID = 'NFE_901'"));
    // Confirms that the authorisation left a row with a protocol under this id. Otherwise the
    // UPDATE would have matched nothing and the failure would appear much later, as a wrong zip.
    const QString nfeReal =
        value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_OPERA = 'GERAR' "
                "AND XML_PROTOCOLO IS NOT NULL"));
    ASSERT_NE(nfeReal, u("0"));
    // Three rows of one note: the newest is written.
    gravar(0, "NF-e", "<NFe>mais velha</NFe>", u("98"), chave, u("2024-01-02"), u("08:00:00"));
    gravar(0, "NF-e", "<NFe>do meio</NFe>", u("99"), chave, u("2024-01-02"), u("09:00:00"));
    // Read from the archive before the export, these are the exact bytes the zip must contain. The
    // check for protNFe makes sure that it is the authorised XML and not one of the short texts
    // above.
    const QByteArray nota = XML_Buscar(0, u("NFE_901"), QString()).toUtf8();
    ASSERT_TRUE(nota.contains("<protNFe"));
    arquivoDoMes();

    // The user's own folder of the same name beside the zip stays as it was.
    const QString daUsuaria = saida + u("/documentos_01_2024");
    // The folder has the name the export gives to the top folder inside the zip. Preparing the
    // files next to the zip would mix them with the user's or delete them.
    QDir().mkpath(daUsuaria);
    QFile propria(daUsuaria + u("/planilha.txt"));
    ASSERT_TRUE(propria.open(QIODevice::WriteOnly));
    propria.write("minha");
    propria.close();

    const QString d = u("documentos_01_2024/");
    const QString ev = u("-procEventoNfe.xml");
    // The zip has an entry for each folder as well as for each file, and only for folders that
    // hold something. The key of the note without protocol and the one used outside the month are
    // absent.
    const QStringList documentos{
        d,
        d + u("MDFE/"),
        d + u("MDFE/TRANSMITIDOS/"),
        d + u("MDFE/TRANSMITIDOS/") + kChaveMDFe + u("-mdfe.xml"),
        d + u("NFCE/"),
        d + u("NFCE/TRANSMITIDOS/"),
        d + u("NFCE/TRANSMITIDOS/") + kChaveNFCe + u("-nfe.xml"),
        d + u("NFE/"),
        d + u("NFE/TRANSMITIDOS/"),
        d + u("NFE/TRANSMITIDOS/") + chave + u("-nfe.xml"),
        d + u("SAT/"),
        d + u("SAT/TRANSMITIDOS/"),
        d + u("SAT/TRANSMITIDOS/AD") + kChaveSAT + u(".xml"),
    };
    // Only the NF-e gets a PDF in the zip. The MDF-e of the month has none, although a PDF name is
    // defined for its kind.
    const QStringList pdfs{d + u("NFE/TRANSMITIDOS/") + chave + u("-nfe.pdf")};
    // The parent folders NFE, NFCE, MDFE and SAT are already in documentos, so this list is valid
    // only when added to that one.
    const QStringList eventos{
        d + u("MANIFESTO_DESTINATARIO/"),
        d + u("MANIFESTO_DESTINATARIO/210200") + kChaveManifesto + u("01.xml"),
        d + u("MDFE/ENCERRADOS/"),
        d + u("MDFE/ENCERRADOS/110112") + kChaveMDFe + u("01-procEventoMdfe.xml"),
        d + u("NFCE/CANCELADOS/"),
        d + u("NFCE/CANCELADOS/") + kChaveNFCe + u("-nfe-cancelamento.xml"),
        d + u("NFE/CANCELADOS/"),
        d + u("NFE/CANCELADOS/") + kChaveA + u("-nfe-cancelamento.xml"),
        d + u("NFE/CARTA_CORRECAO/"),
        d + u("NFE/CARTA_CORRECAO/110110") + kChaveA + u("01") + ev,
        d + u("NFE/EPEC/"),
        d + u("NFE/EPEC/110140") + kChaveEPEC + u("01") + ev,
        d + u("NFE/INUTILIZADOS/"),
        d + u("NFE/INUTILIZADOS/35241122233300018155001000000010000000020") + ev,
        d + u("NFE/INUTILIZADOS/35241122233300018155001000000030000000040") + ev,
        d + u("SAT/CANCELADOS/"),
        d + u("SAT/CANCELADOS/AD") + kChaveSAT + u("-canc.xml"),
    };

    struct Caso
    {
        const char *opcao;
        QStringList esperado;
    };
    // Option 1 is the documents alone, 2 adds the PDFs, 3 adds the events and 4 has both. The
    // joined lists must be sorted again to match what entradas returns.
    QStringList comPdf = documentos + pdfs;
    QStringList comEventos = documentos + eventos;
    QStringList tudo = comPdf + eventos;
    for (QStringList *l : {&comPdf, &comEventos, &tudo})
        l->sort();
    QStringList soDocumentos = documentos;
    soDocumentos.sort();
    const Caso casos[] = {{"1", soDocumentos}, {"2", comPdf}, {"3", comEventos}, {"4", tudo}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.opcao);
        dialogos.clear();
        // The space in the name tests that the path reaches the packer as a single argument. Each
        // option has its own zip, so entries from an earlier pass cannot hide a missing one.
        const QString zip = saida + u("/contador ") + u(c.opcao) + u(".zip");
        exportar(u(c.opcao), u("1"), u("2024"), zip);
        EXPECT_TEXTOS(dialogos, QStringList{u("Concluído: Processo concluído!")});
        ASSERT_TRUE(QFileInfo(zip).isFile());
        EXPECT_TEXTOS(entradas(zip), c.esperado);

        // Byte for byte the newest row with protocol of each key.
        EXPECT_EQ(entrada(zip, d + u("NFE/TRANSMITIDOS/") + chave + u("-nfe.xml")), nota);
        EXPECT_EQ(entrada(zip, d + u("NFCE/TRANSMITIDOS/") + kChaveNFCe + u("-nfe.xml")),
                  u("<NFe>nfce, ação</NFe>").toUtf8());
        EXPECT_EQ(entrada(zip, d + u("SAT/TRANSMITIDOS/AD") + kChaveSAT + u(".xml")),
                  QByteArray("<CFe>venda</CFe>"));
        EXPECT_FALSE(BibFiscalDM().XML.ControlsDisabled()) << "the list's display is given back";
    }

    // The DANFE of the real note carries its key.
    const QString zip = saida + u("/contador 2.zip");
    // Uses the zip that the loop made with option 2, the first one with PDFs.
    const QString pdf = pasta.filePath(u("danfe.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(entrada(zip, d + u("NFE/TRANSMITIDOS/") + chave + u("-nfe.pdf")));
    f.close();
    // The text check depends on pdftotext and is left out without it, while the folder checks
    // below still run.
    if (!QStandardPaths::findExecutable(u("pdftotext")).isEmpty()) {
        const QString texto = QString::fromUtf8(executar(u("pdftotext"), {u("-layout"), pdf, u("-")}));
        // The key is printed in groups of four digits, so the first two groups are looked for with
        // a space between them.
        EXPECT_TRUE(texto.contains(chave.left(4) + u(" ") + chave.mid(4, 4))) << texto.toStdString();
    }
    EXPECT_TEXTOS(QDir(daUsuaria).entryList(QDir::Files), QStringList{u("planilha.txt")});
    // The user's folder is the only one left beside the zips, which shows that the work folder was
    // not made there.
    EXPECT_TEXTOS(QDir(saida).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{u("documentos_01_2024")});
}

TEST_F(ArquivosContadorTest, QuestionsDefaultsCancelsAndFailuresLeaveNothingBehind)
{
    // The old clock is destroyed before the new one is built. With the assignment alone the new
    // one would be built first and the two would exist together for a moment.
    relogio.reset();
    relogio = std::make_unique<rtl::TestClock>(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    arquivoDoMes();
    const QString zip = saida + u("/mes.zip");

    // No companion beside the program.
    exportar(u("1"), u("1"), u("2024"), zip);
    // The companion is looked for before anything is asked, which is why no default has been
    // recorded yet.
    EXPECT_TEXTOS(dialogos, QStringList{u("Erro: O programa ") + pasta.filePath(u("terzip")) +
                                        u(" não foi encontrado!")});
    EXPECT_TRUE(padroes.isEmpty());
    companheiro();

    // Each question, or the save dialog, cancelled: nothing happens. In
    // January the month proposed is December of the year before.
    struct Caso
    {
        QString opcao, mes, ano, zip;
        int perguntas;
    };
    // The last number counts the questions seen, the cancelled one included. The save dialog is
    // not among them: in the last case all three questions are answered and the count remains 3.
    const Caso cancelados[] = {{u("<cancelar>"), {}, {}, zip, 1},
                               {u("1"), u("<cancelar>"), {}, zip, 2},
                               {u("1"), u("1"), u("<cancelar>"), zip, 3},
                               {u("3"), u("1"), u("2024"), u("<cancelar>"), 3}};
    for (const Caso &c : cancelados) {
        dialogos.clear();
        padroes.clear();
        exportar(c.opcao, c.mes, c.ano, c.zip);
        EXPECT_TRUE(dialogos.isEmpty()) << validacaotest::txt(dialogos);
        EXPECT_EQ(padroes.size(), c.perguntas);
        EXPECT_TRUE(QDir(saida).isEmpty());
    }
    // These are the defaults left by the last case. With the clock at 15 January 2025 the proposal
    // is month 12 of 2024, so the year has to go back together with the month.
    EXPECT_TEXTOS(padroes, (QStringList{u("Opções=1"), u("Mês=12"), u("Opções=2024")}));

    // A month without rows with protocol.
    gravar(0, "NF-e", "<NFe>sem protocolo</NFe>", QString(), kChaveA, u("2024-03-10"));
    // The failed send just written is the only row of March. The export must see the month as
    // empty rather than pack a zip with nothing in it.
    dialogos.clear();
    exportar(u("3"), u("3"), u("2024"), zip);
    EXPECT_TEXTOS(dialogos, QStringList{u("Erro: Nenhum documento encontrado no período!")});
    EXPECT_TRUE(QDir(saida).isEmpty());

    // A companion that fails: an error, not a success, and no zip.
    companheiro("#!/bin/sh\nexit 1\n");
    dialogos.clear();
    exportar(u("1"), u("1"), u("2024"), zip);
    EXPECT_TEXTOS(dialogos, QStringList{u("Erro: Não foi possível gerar o arquivo zip!")});
    EXPECT_TRUE(QDir(saida).isEmpty());
    // One that says it succeeded without making the zip fails as well.
    companheiro("#!/bin/sh\nexit 0\n");
    // The exit code alone is not trusted: the zip must also exist before success is reported.
    dialogos.clear();
    exportar(u("1"), u("1"), u("2024"), zip);
    EXPECT_TEXTOS(dialogos, QStringList{u("Erro: Não foi possível gerar o arquivo zip!")});
    EXPECT_FALSE(BibFiscalDM().XML.ControlsDisabled());
}

TEST_F(ArquivosContadorTest, WorkFolderIsPrivateAndGoneOnEveryWayOut)
{
    // The script finds the argument "fls:" with the folder and "*.*", strips both ends and keeps
    // the final slash. It lists the folder, its parent and the files found into the file named by
    // VX_PASTAS, because the work folder no longer exists when the test can look. Exiting with 1
    // takes the export through its failure path.
    companheiro("#!/bin/sh\nfor a; do case \"$a\" in fls:*) d=${a#fls:}; d=${d%\\*.*}; "
                "ls -ld \"$d\" \"$d/..\" > \"$VX_PASTAS\"; find \"$d\" -type f | sort >> \"$VX_PASTAS\";; "
                "esac; done\nexit 1\n");
    const QString pastas = pasta.filePath(u("pastas.txt"));
    qputenv("VX_PASTAS", pastas.toUtf8());
    QTemporaryDir temporaria;
    // Temporary folders are now made inside an empty folder owned by the test, so anything left
    // behind is easy to see.
    qputenv("TMPDIR", temporaria.path().toUtf8());
    arquivoDoMes();
    exportar(u("1"), u("1"), u("2024"), saida + u("/mes.zip"));
    // Restored before the checks, since a failing ASSERT would end the test with the variable
    // still set for the ones that follow.
    qunsetenv("TMPDIR");
    qunsetenv("VX_PASTAS");

    QFile f(pastas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u("\n"), Qt::SkipEmptyParts);
    // At least the two lines from ls and one file.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].endsWith(u("/documentos_01_2024/"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(u("drwx------"))) << "the work folder's parent is the user's alone";
    EXPECT_TRUE(linhas[1].contains(temporaria.path()));
    // The files are sorted by path, and SAT comes after MDFE and NFCE, so the sale must be the
    // last line.
    EXPECT_TRUE(linhas.last().endsWith(u("SAT/TRANSMITIDOS/AD") + kChaveSAT + u(".xml")));
    EXPECT_TRUE(QDir(temporaria.path()).isEmpty()) << "the work folder is removed";

    // A DANFE that cannot be made of a stored NF-e: the error; the progress
    // window closed, the list given back, the work folder gone, no zip.
    gravar(0, "NF-e", "<NFe>sem grupo</NFe>", u("1"), kChaveA, u("2024-01-11"));
    qputenv("TMPDIR", temporaria.path().toUtf8());
    dialogos.clear();
    exportar(u("2"), u("1"), u("2024"), saida + u("/mes.zip"));
    ASSERT_EQ(dialogos.size(), 1);
    // Unlike a failing companion, a DANFE that cannot be made raises out of the click instead of
    // showing an error message.
    EXPECT_TRUE(dialogos[0].startsWith(u("exceção: "))) << dialogos[0].toStdString();
    EXPECT_TRUE(QDir(temporaria.path()).isEmpty());
    EXPECT_FALSE(BibFiscalDM().XML.ControlsDisabled());
    EXPECT_EQ(vxprogress::window(), nullptr);

    // A work folder that cannot be made.
    const QString arquivo = temporaria.filePath(u("arquivo"));
    // TMPDIR will point to a plain file. No folder can be made beneath a file whatever the user's
    // permissions, so the failure is certain.
    QFile(arquivo).open(QIODevice::WriteOnly);
    qputenv("TMPDIR", arquivo.toUtf8());
    dialogos.clear();
    exportar(u("1"), u("1"), u("2024"), saida + u("/mes.zip"));
    qunsetenv("TMPDIR");
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("exceção: Não foi possível criar a pasta temporária")))
        << dialogos[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(saida + u("/mes.zip")));
}

// ---- the DANFE as PDF and the NFS-e files -----------------------------------------

TEST_F(ArquivosContadorTest, SaveDanfeProposesTheKeysName)
{
    const QString chave = autorizar(901);
    QString proposto;
    const QString pdf = saida + u("/nota.pdf");
    // The refused dialog has to come first: after an accepted one the PDF would already exist and
    // the check for its absence would fail.
    for (const bool aceitar : {false, true}) {
        ui::ModalAnswers r;
        responder(r);
        r.add(u("QFileDialog"), [&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            auto *campo = fd.findChild<QLineEdit *>(u("fileNameEdit"));
            if (campo) {
                // The proposed name is read before the test's own path replaces it.
                proposto = campo->text();
                campo->setText(pdf);
            }
            return aceitar ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        SalvarDANFEemPDF1Click();
        EXPECT_TEXTOS(proposto, chave + u("-nfe.pdf"));
        EXPECT_EQ(QFileInfo(pdf).isFile(), aceitar);
    }
}

TEST_F(ArquivosContadorTest, NfseAndRpsFilesShownOrTheirFolderOpened)
{
    // The names expected below come from these two rows: note 321 gives 321-nfse.xml, RPS 77 with
    // series A1 gives 77A1-Rps.xml, and the issue date 2024-03-05 gives the folder 2024-03.
    mudar(u("INSERT INTO NOTASERVTABS (NST_CODIGO, NST_IDENTIFICACAORPS_SERIE) VALUES (3, 'A1')"));
    mudar(u("INSERT INTO NOTASERV (NFS_CODIGO, NFS_NUMERO, NFS_IDENTIFICACAORPS_NUMERO, NFS_DATAEMISSAO, "
            "NST_CODIGO, CON_CODIGO) VALUES (50, '321', 77, '2024-03-05', 3, (SELECT MIN(CON_CODIGO) FROM "
            "CONTATOS))"));
    const QString nfse = pasta.filePath(u("NFSE/2024-03/NFSE/"));
    const QString rps = pasta.filePath(u("NFSE/2024-03/RPS/"));
    // Hides the function of the same name above. It clears both records and selects note 50 again,
    // so each command starts from the same state.
    const auto executar = [this](void (*comando)()) {
        dialogos.clear();
        abertos.clear();
        BibFiscalAbrirCaso("NFS", "NFS_CODIGO", 50);
        ui::ModalAnswers r;
        responder(r);
        comando();
    };

    // Not written yet: no folder.
    executar(VerxmldanotanoWindowsExplorer1Click);
    EXPECT_TEXTOS(dialogos, QStringList{u("Erro: A nota ainda não foi gerada!")});
    EXPECT_TRUE(abertos.isEmpty());

    // The file there: shown selected in the file manager, or else its folder.
    QDir().mkpath(nfse);
    // An empty file is enough, as the command only needs to find it.
    QFile(nfse + u("321-nfse.xml")).open(QIODevice::WriteOnly);
    executar(VerxmldanotanoWindowsExplorer1Click);
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_TEXTOS(abertos, QStringList{u("mostrar:") + nfse + u("321-nfse.xml")});
    // With the file manager refusing, its attempt is still recorded first and the opening of the
    // folder second.
    gerenciador = false;
    executar(VerxmldanotanoWindowsExplorer1Click);
    EXPECT_TEXTOS(abertos, (QStringList{u("mostrar:") + nfse + u("321-nfse.xml"), u("abrir:") + nfse}));
    gerenciador = true;

    // The RPS's folder without its file: the warning, then the folder.
    QDir().mkpath(rps);
    // With the file missing the file manager is not tried at all; the only call is the one that
    // opens the folder.
    executar(VerxmldoRPSnoWindowsExplorer1Click);
    EXPECT_TEXTOS(dialogos,
                  QStringList{u("Aviso: O arquivo xml ") + rps +
                              u("77A1-Rps.xml não foi encontrado, apenas será aberto o caminho onde ele "
                                "deve ficar salvo!")});
    EXPECT_TEXTOS(abertos, QStringList{u("abrir:") + rps});
    QFile(rps + u("77A1-Rps.xml")).open(QIODevice::WriteOnly);
    executar(VerxmldoRPSnoWindowsExplorer1Click);
    EXPECT_TEXTOS(abertos, QStringList{u("mostrar:") + rps + u("77A1-Rps.xml")});

    // No note selected.
    BibFiscalAbrirCaso("NFS", "NFS_CODIGO", 0);
    // The lambda is not used here because it would select note 50 again.
    dialogos.clear();
    {
        ui::ModalAnswers r;
        responder(r);
        VerxmldoRPSnoWindowsExplorer1Click();
    }
    EXPECT_TEXTOS(dialogos, QStringList{u("Erro: Nenhuma nota selecionada!")});
}

} // namespace
