// The configuration window opened through the registry on the store's
// database, the executable's folder in a temporary folder, its modal windows
// answered: the last numbers, the save's order and its refusal, the pictures,
// cancelling and closing, the data wipe, the devices' buttons and every tab
// saved to build/screens/ferconfig_*.png.
#include "balancafalsa.h"
#include "config_fixture.h"

#include "catalogue.h"
#include "devices_install.h"
#include "dm.h"
#include "entrypoints.h"
#include "formferconfig.h"
#include "inicio.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/modal.h"
#include "radubal.h"
#include "screenfit_check.h"
#include "settings_install.h"
#include "vx_controls.h"
#include "vx_dadosbase.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <utility>

using configtest::ConfigTest;
using TLogo = TFrmFerConfig::TLogo;

namespace {

// Serves twice: as the title under which abrir queues its answer, and as the caption the last test
// expects on the window.
const QString kTitulo = QStringLiteral("Configurações do Sistema");

// SetUp restarts each of these at 120, so a test can tell from the value alone whether a generator
// was left, advanced or restarted.
const char *const kGeradores[] = {"GEN_MDFE_NUMERO",          "GEN_NOTASFISCAIS_NUMERO",
                                  "GEN_NOTASFISCAIS_NUMEROC", "GEN_NOTASERV_NUMERO",
                                  "GEN_NOTASERV_LOTE",        "GEN_FATURA"};

QString mensagemDe(QDialog &d)
{
    // A dialog without this label gives an empty text, which then shows up as a mismatch in the
    // collected messages instead of a crash.
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

// Answers a file dialog with the path typed into its name, as a user would;
// a folder dialog with the folder opened.
ui::ModalAnswer escolher(const QString &caminho)
{
    // The path is captured by copy because the answer runs later, when the dialog shows and
    // escolher has long returned.
    return [caminho](QDialog &d) {
        // The cast is unchecked, so this answer may only be queued under the title of a file
        // dialog ("QFileDialog" in these tests).
        auto &fd = static_cast<QFileDialog &>(d);
        if (fd.fileMode() == QFileDialog::Directory) {
            fd.setDirectory(caminho);
        } else {
            // The folder is set first and only the bare file name is typed, so the dialog resolves
            // the name against that folder. "fileNameEdit" is the object name Qt's own dialog
            // gives its name edit.
            fd.setDirectory(QFileInfo(caminho).path());
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(QFileInfo(caminho).fileName());
        }
        return int(QDialog::Accepted);
    };
}

// Every page control above the widget turned to the page holding it.
void mostrar(QWidget *controle)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by its
    // parent being a stack and its grandparent a tab widget. Climbing to the top handles tabs
    // inside tabs: each level is turned to the page on the way to the widget.
    for (QWidget *w = controle; w && w->parentWidget(); w = w->parentWidget())
        if (qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *abas = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
                abas->setCurrentWidget(w);
    // Lets the page change and its layout take effect before the caller clicks or types.
    QApplication::processEvents();
}

// A file that can't be opened gives a marker instead of empty bytes, so a test expecting an empty
// file fails when the file is absent.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Existing content is replaced. A failed ASSERT here leaves only this helper; the calling test
// carries on. The data reaches the disk when f is destroyed at the end.
void gravarArquivo(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// JPEG is lossy, so tests compare these bytes whole or check decoded colours with a margin, never
// for an exact colour.
QByteArray jpeg(int w, int h, QColor cor = Qt::darkBlue)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(cor);
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "JPEG");
    return dados;
}

// The reader is fixed to the JPEG format, so a right size also proves the bytes are JPEG. Anything
// else decodes to a null image, whose size is none of those expected.
QSize tamanhoJpeg(const QByteArray &dados)
{
    QBuffer b;
    b.setData(dados);
    QImageReader r(&b, "JPEG");
    return r.read().size();
}

// Adds to the settings fixture the registered window, known generator values and two logs: erros
// for exceptions that reach the application's handler, avisos for the message dialogs answered
// through coletar. Tests act inside abrir while the window is modal and check the database and
// files after it returns.
class FerConfigTest : public ConfigTest
{
  protected:
    void SetUp() override
    {
        // The base comes first because the ALTER SEQUENCE statements below need the store's
        // database.
        ConfigTest::SetUp();
        InstallSettings();
        // The handler captures this fixture, so TearDown has to remove it before the object is
        // destroyed.
        ui::unhandledErrorHandler() = [this](QObject *, const std::exception &e, const QString &,
                                             const QString &) { erros << ui::errorMessage(e); };
        for (const char *g : kGeradores)
            exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 120").arg(QString::fromLatin1(g)));
    }
    void TearDown() override
    {
        ui::unhandledErrorHandler() = nullptr;
        entrypoints::Unregister(QStringLiteral("TFrmFerConfig"));
        // A test may leave a hook that refuses the post; it goes before the row is touched again.
        dm->CFG.BeforePost = nullptr;
        // A window that stopped halfway can leave the row in edit; the pending change is dropped
        // so the base tears down a dataset that is only browsing.
        if (dm->CFG.Active() && dm->CFG.State() != vxdb::DataSetState::Browse)
            dm->CFG.Cancel();
        ConfigTest::TearDown();
    }

    // Opens the window through the registry, as the main window does, and
    // runs acao on it while it shows.
    void abrir(ui::ModalAnswers &answers, std::function<void(TFrmFerConfig &)> acao)
    {
        // The answer is queued before OpenWindow, which returns only once the window has closed.
        // Both this and acao are held by the answer, so locals a test captures by reference stay
        // valid for the whole call.
        answers.add(kTitulo, [this, acao](QDialog &d) {
            auto &f = static_cast<TFrmFerConfig &>(d);
            janela = &f;
            acao(f);
            // When acao closed the window itself, its own result is passed on; when the window is
            // still showing, it is cancelled so the modal loop ends.
            const int r = d.isVisible() ? ui::mrCancel : d.result();
            janela = nullptr;
            return r;
        });
        entrypoints::OpenWindow(QStringLiteral("TFrmFerConfig"), QStringLiteral("Configurações"));
    }
    // Every message dialog answered with r and its text kept.
    void coletar(ui::ModalAnswers &answers, const QString &titulo, int r = ui::mrOk)
    {
        // The title is captured too and put before the text, so avisos tells apart dialogs with
        // different titles.
        answers.add(titulo, [this, titulo, r](QDialog &d) {
            avisos << titulo + QStringLiteral(": ") + mensagemDe(d);
            return r;
        });
    }
    // The button's tab shown, then clicked as the user would.
    static void clicar(QWidget *botao)
    {
        // A null button fails here and returns before the click; the test that called goes on with
        // its next line.
        ASSERT_NE(botao, nullptr);
        mostrar(botao);
        QTest::mouseClick(botao, Qt::LeftButton);
    }
    // Gives null when the control is not a QLineEdit, so a test that isn't sure of the name checks
    // it before use.
    QLineEdit *edicao(TFrmFerConfig &f, const char *nome)
    {
        return qobject_cast<QLineEdit *>(f.Paginas->Controle(QString::fromLatin1(nome)));
    }
    int gerador(const char *nome)
    {
        // A step of 0 reads the generator without moving it; RDB$DATABASE is a one-row table, so
        // the function is called once.
        return value(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QString::fromLatin1(nome)))
            .toInt();
    }
    void avancar(const char *nome, int passos)
    {
        // Generators work outside transactions, so this counts at once for everyone, just as
        // another station taking numbers would.
        value(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                  .arg(QString::fromLatin1(nome))
                  .arg(passos));
    }
    // A blob column as stored (read back through the module's own row).
    QByteArray blob(const char *campo)
    {
        // Closing and reopening fetches the row again, so the result is what the database holds
        // and not what the dataset still had in memory.
        dm->CFG.Close();
        dm->CFG.Open();
        const vxdb::Field &f = dm->CFG.FieldByName(QString::fromLatin1(campo));
        // The marker keeps a null column apart from a blob of zero bytes, which both would
        // otherwise read as empty.
        return f.IsNull() ? QByteArray("<null>") : f.AsBytes();
    }
    // A null QByteArray clears the column, while an empty but non-null one is written as such. The
    // row is posted and the dataset stays open, ready for the window to use.
    void guardarBlob(const char *campo, const QByteArray &dados)
    {
        if (!dm->CFG.Active())
            dm->CFG.Open();
        dm->CFG.Edit();
        vxdb::Field &f = dm->CFG.FieldByName(QString::fromLatin1(campo));
        if (dados.isNull())
            f.Clear();
        else
            f.setAsBytes(dados);
        VXDBManager()->PostDataSet(&dm->CFG);
    }
    // An outside program beside the executable that records its arguments.
    QString programaExterno(const QString &relativo)
    {
        const QString caminho = GetDirConfig(relativo);
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes the argument count, then each argument, every one followed by a bar,
        // into a file named after itself plus ".args". A single CONFIGURA gives "1|CONFIGURA|"; no
        // arguments give "0|".
        f.write("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args\"\n");
        // Closed before use, so the script is complete on disk and no longer open for writing when
        // it is run; Linux refuses to execute a file that is.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return caminho;
    }

    TFrmFerConfig *janela = nullptr;
    // Not the same as the base's mensagens, which holds what went to the error dialog; tests that
    // expect a clean run check one or both.
    QStringList erros;
    QStringList avisos;
};

// On the smallest screen, under a window manager's title bar, the whole window shows with its
// buttons; the pages scroll where they are taller.
TEST_F(FerConfigTest, TheWindowFitsTheSmallestScreenWithItsButtons)
{
    ui::ModalAnswers answers;
    // The checks sit inside the callback, so without this flag a window that never opened would
    // let the test pass.
    bool aberta = false;
    abrir(answers, [&](TFrmFerConfig &f) {
        aberta = true;
        screenfit::expectFits(f, {f.BtnSalvar, f.BtnCancelar});
        clicar(f.BtnCancelar);
    });
    EXPECT_TRUE(aberta);
}

TEST_F(FerConfigTest, OnlyChangedNumbersRestartAndALowerOneToo)
{
    ui::ModalAnswers answers;
    // Nothing changed: other stations issue documents while the window is
    // open, and no restart takes their numbers back.
    abrir(answers, [this](TFrmFerConfig &f) {
        EXPECT_EQ(edicao(f, "EdtNotaNumero")->text(), QStringLiteral("120"));
        // Moves each generator from 120 to 123 behind the window, which still shows 120.
        for (const char *g : kGeradores)
            avancar(g, 3);
        clicar(f.BtnSalvar);
        EXPECT_FALSE(f.isVisible());
    });
    // 123 means the save left the generators alone; 120 would mean it wrote back the numbers read
    // on opening and so handed out three numbers twice.
    for (const char *g : kGeradores)
        EXPECT_EQ(gerador(g), 123) << g;
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();

    // Only the NF-e number: exactly that generator restarts.
    abrir(answers, [this](TFrmFerConfig &f) {
        // From 123 to 125 while the window shows 123. After the save the NF-e generator reads 500
        // and the other five must still read 125.
        for (const char *g : kGeradores)
            avancar(g, 2);
        edicao(f, "EdtNotaNumero")->setText(QStringLiteral("500"));
        clicar(f.BtnSalvar);
    });
    // Wrapping the name in QByteArray makes == compare the text; two char pointers would compare
    // addresses.
    for (const char *g : kGeradores)
        EXPECT_EQ(gerador(g), QByteArray(g) == "GEN_NOTASFISCAIS_NUMERO" ? 500 : 125) << g;

    // A lower number restarts the generator like any other, without a question.
    coletar(answers, QStringLiteral("Aviso"), ui::mrOk);
    // The values now run both ways: NF-e from 500 down to 499, NFS-e from 125 down to 7, the
    // invoice from 125 up to 900. The queued "Aviso" answer would record any question, so the
    // empty avisos below proves none was asked.
    abrir(answers, [this](TFrmFerConfig &f) {
        edicao(f, "EdtNFSENumero")->setText(QStringLiteral("7"));
        edicao(f, "EdtNotaNumero")->setText(QStringLiteral("499"));
        edicao(f, "EdtFaturaNumero")->setText(QStringLiteral("900"));
        clicar(f.BtnSalvar);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gerador("GEN_NOTASFISCAIS_NUMERO"), 499);
    EXPECT_EQ(gerador("GEN_NOTASERV_NUMERO"), 7);
    EXPECT_EQ(gerador("GEN_FATURA"), 900);
}

// The save writes the files before it posts the row, and restarts the generators only after the
// post went through. A refused post therefore leaves new files, an old database and an open edit
// from which the user can save again.
TEST_F(FerConfigTest, RefusedPostKeepsTheNumbersAndTheEditWhileTheFilesAreWritten)
{
    gravarArquivo(impressao(), "[GERAL]\r\nFORMATO=2\r\n");
    gravarArquivo(programa(), "[SAT]\r\nCAMINHODLL=/opt/sat.so\r\n");
    gravarArquivo(certificado(), "[NFE]\r\nCERT1=123\r\n");
    gravarArquivo(TFrmFerConfig::ArquivoImagens(), "/fotos/a.jpg\r\n");
    // Byte copies taken before the window opens; the comparisons below only ask whether each file
    // was rewritten, not what it now holds.
    const QByteArray a = lerArquivo(impressao()), b = lerArquivo(programa()), c = lerArquivo(certificado());
    // Throws from inside the post, the point where a rule of the database layer would refuse the
    // row.
    dm->CFG.BeforePost = [](vxdb::DataSet &) { throw rtl::Exception(QStringLiteral("recusado pela regra")); };

    ui::ModalAnswers answers;
    abrir(answers, [&](TFrmFerConfig &f) {
        EXPECT_EQ(f.LbImagens->count(), 1);
        f.LbImagens->clear();
        edicao(f, "EdtNotaNumero")->setText(QStringLiteral("300"));
        qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("CbImpFormato")))->setCurrentIndex(2);
        edicao(f, "EdtSATDLL")->setText(QStringLiteral("/opt/outra.so"));
        clicar(f.BtnSalvar);
        EXPECT_TRUE(f.isVisible());
        // The row stays in edit, so what the user changed is still there for the second attempt.
        EXPECT_EQ(dm->CFG.State(), vxdb::DataSetState::Edit);
        // The database as it was; the files written before the refusal keep their new values.
        EXPECT_EQ(gerador("GEN_NOTASFISCAIS_NUMERO"), 120);
        EXPECT_NE(lerArquivo(impressao()), a);
        EXPECT_NE(lerArquivo(programa()), b);
        EXPECT_NE(lerArquivo(certificado()), c);
        EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoImagens()), QByteArray());
        // Saved once the rule lets it.
        dm->CFG.BeforePost = nullptr;
        // The same window is saved again without retyping anything: the 300 entered before the
        // refusal must still count as a changed number.
        clicar(f.BtnSalvar);
        EXPECT_FALSE(f.isVisible());
    });
    // Exactly one entry: the first click raised the refusal and the second raised nothing.
    ASSERT_EQ(erros, QStringList{QStringLiteral("recusado pela regra")});
    EXPECT_EQ(gerador("GEN_NOTASFISCAIS_NUMERO"), 300);
}

// AjustarLogo enlarges the canvas to the shape each use needs and does not scale the picture. An
// image already close to that shape is returned at its own size.
TEST_F(FerConfigTest, LogosAreFittedByTheirUse)
{
    struct Caso
    {
        TLogo logo;
        QSize de, para;
    };
    // The report cases fit a width of 1.877 times the height: 1000 high becomes 1877 wide, 400
    // wide becomes 400 / 1.877 = 213 high, and 185x100 grows to 188 because 187.7 rounds up, while
    // 186 and 187 are near enough to stay. Both DANFE kinds become square on their longer side,
    // with 101x100 and 98x100 left alone. The card cover keeps any shape.
    const Caso casos[] = {
        {TLogo::Relatorio, {1000, 1000}, {1877, 1000}}, {TLogo::Relatorio, {400, 100}, {400, 213}},
        {TLogo::Relatorio, {187, 100}, {187, 100}},     {TLogo::Relatorio, {186, 100}, {186, 100}},
        {TLogo::Relatorio, {185, 100}, {188, 100}},     {TLogo::Danfe, {300, 200}, {300, 300}},
        {TLogo::Danfe, {100, 300}, {300, 300}},         {TLogo::Danfe, {101, 100}, {101, 100}},
        {TLogo::Danfse, {300, 200}, {300, 300}},        {TLogo::Danfse, {98, 100}, {98, 100}},
        {TLogo::Cartao, {400, 100}, {400, 100}},
    };
    for (const Caso &c : casos) {
        QImage i(c.de, QImage::Format_RGB32);
        i.fill(Qt::red);
        const QImage r = TFrmFerConfig::AjustarLogo(i, c.logo);
        EXPECT_EQ(r.size(), c.para) << int(c.logo) << " " << c.de.width() << "x" << c.de.height();
        // The picture keeps its place; the new area is white.
        EXPECT_EQ(r.pixelColor(0, 0), QColor(Qt::red));
        // The last pixel lies in the added area whenever there is one: for 400x100 grown to
        // 400x213 it is (399, 212), far below the picture. Only an unchanged size leaves it red.
        EXPECT_EQ(r.pixelColor(r.width() - 1, r.height() - 1),
                  r.size() == c.de ? QColor(Qt::red) : QColor(Qt::white));
    }
}

TEST_F(FerConfigTest, LogosFromJpegAndBitmapGoToTheirFileAndColumn)
{
    const QString fonte = pasta.filePath(QStringLiteral("fonte"));
    QDir().mkpath(fonte);
    // The extension is in capitals on purpose, so choosing the file must not depend on its case.
    const QString jpg = fonte + QStringLiteral("/logo.JPG");
    gravarArquivo(jpg, jpeg(400, 100));
    const QString bmp = fonte + QStringLiteral("/danfe.bmp");
    {
        QImage i(300, 200, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        ASSERT_TRUE(i.save(bmp, "BMP"));
    }
    const QString ruim = fonte + QStringLiteral("/ruim.jpg");
    // The name says JPEG but the content is text, so the failure comes from decoding and not from
    // the extension.
    gravarArquivo(ruim, "isto não é uma imagem");
    const QByteArray cartao = jpeg(50, 80);
    guardarBlob("CFG_LOGOCARTAO", cartao);

    ui::ModalAnswers answers;
    // Queues one file choice just before the click that opens the dialog, so each button gets its
    // own file.
    auto escolha = [&answers](const QString &arquivo) {
        answers.add(QStringLiteral("QFileDialog"), escolher(arquivo));
    };
    abrir(answers, [&](TFrmFerConfig &f) {
        // The stored card cover was written beside the executable and shown.
        EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Cartao)), cartao);
        EXPECT_FALSE(f.CARTAO->pixmap().isNull());
        // No report logo was stored, so its picture starts empty while the card's is filled.
        EXPECT_TRUE(f.LOGO->pixmap().isNull());

        escolha(jpg);
        clicar(f.SpeedButton2);
        escolha(bmp);
        clicar(f.SpeedButton8);
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
        const QByteArray logo = lerArquivo(vxinifile::programPath() + QStringLiteral(".jpg"));
        // The 400x100 source needs 400 / 1.877 = 213 rows for the report, so the height grows and
        // the width stays.
        EXPECT_EQ(tamanhoJpeg(logo), QSize(400, 213));
        // File and column get the very same bytes; encoding twice could make them drift apart.
        EXPECT_EQ(dm->CFG.FieldByName(QStringLiteral("CFG_LOGOTIPO")).AsBytes(), logo);
        // The first three bytes of a JPEG stream: what is stored is an encoded picture, not raw
        // pixels.
        EXPECT_TRUE(logo.startsWith("\xff\xd8\xff"));
        const QByteArray danfe = lerArquivo(vxinifile::programPath() + QStringLiteral("_danfe.jpg"));
        // The source was a 300x200 bitmap. Decoding as JPEG shows it was converted, and the height
        // of 300 shows it was made square.
        EXPECT_EQ(tamanhoJpeg(danfe), QSize(300, 300));
        EXPECT_EQ(dm->CFG.FieldByName(QStringLiteral("CFG_LOGODANFE")).AsBytes(), danfe);
        EXPECT_FALSE(f.LOGO->pixmap().isNull());
        EXPECT_FALSE(f.LOGODAN->pixmap().isNull());

        // A file that is no picture: a clear error, nothing changed.
        escolha(ruim);
        clicar(f.SpeedButton7);
        // An ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros.first().startsWith(QStringLiteral("Não foi possível abrir a imagem ") + ruim))
            << erros.first().toStdString();
        // The failed picture leaves no trace: its column is still null and, just below, its file
        // was never created.
        EXPECT_TRUE(dm->CFG.FieldByName(QStringLiteral("CFG_NFSE_LOGODANFEPREF")).IsNull());
        EXPECT_FALSE(QFile::exists(TFrmFerConfig::ArquivoLogo(TLogo::Danfse)));

        // A double click clears the card cover.
        QTest::mouseDClick(f.CARTAO, Qt::LeftButton);
        EXPECT_TRUE(dm->CFG.FieldByName(QStringLiteral("CFG_LOGOCARTAO")).IsNull());
        EXPECT_TRUE(f.CARTAO->pixmap().isNull());
        clicar(f.BtnSalvar);
    });
    // Read back from the database after the window closed, so this checks the posted row and not
    // the edit buffer.
    const QByteArray salvo = blob("CFG_LOGOTIPO");
    EXPECT_EQ(tamanhoJpeg(salvo), QSize(400, 213));
    EXPECT_EQ(tamanhoJpeg(blob("CFG_LOGODANFE")), QSize(300, 300));
    EXPECT_EQ(blob("CFG_LOGOCARTAO"), QByteArray("<null>"));
    // The reports take the new logo at once.
    EXPECT_EQ(dados_logotipo, TFrmFerConfig::ArquivoLogo(TLogo::Relatorio));
    EXPECT_EQ(dm->DataCase.ReportFoto, dados_logotipo);
    EXPECT_EQ(lerArquivo(dados_logotipo), salvo);
    // Closing: the card's path emptied, the DANFE's rewritten from its column.
    EXPECT_TRUE(dm->LogoCartao.isEmpty());
    EXPECT_EQ(dm->LogoDanfe, TFrmFerConfig::ArquivoLogo(TLogo::Danfe));
}

// Choosing a picture writes its file at once, but the column only changes with the save. Closing
// by Cancel then brings the card, DANFE and DANFSE paths and files into line with the stored
// columns, while the report logo's file waits for the next opening.
TEST_F(FerConfigTest, CancelKeepsTheBlobsAndClosingRewritesThePaths)
{
    // The report logo is 187x100, a size that needs no padding, and black against the yellow
    // replacement, so the two can be told apart by colour later.
    const QByteArray antigo = jpeg(187, 100, Qt::black), cartao = jpeg(60, 90), danfse = jpeg(90, 90);
    guardarBlob("CFG_LOGOTIPO", antigo);
    guardarBlob("CFG_LOGOCARTAO", cartao);
    guardarBlob("CFG_NFSE_LOGODANFEPREF", danfse);
    const QString novo = pasta.filePath(QStringLiteral("novo.jpeg"));
    gravarArquivo(novo, jpeg(187, 100, Qt::yellow));

    ui::ModalAnswers answers;
    answers.add(QStringLiteral("QFileDialog"), escolher(novo));
    // A leftover path with no column behind it, there to show that closing empties it.
    dm->LogoDanfe = QStringLiteral("/antigo/danfe.jpg");
    abrir(answers, [&](TFrmFerConfig &f) {
        EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Relatorio)), antigo);
        clicar(f.SpeedButton2);
        // The card's and city-hall's files changed behind the window's back.
        gravarArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Cartao), "outro");
        // One file overwritten, one removed and one with a null column: the three situations
        // closing has to deal with.
        QFile::remove(TFrmFerConfig::ArquivoLogo(TLogo::Danfse));
        gravarArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Danfe), "fica como está");
        clicar(f.BtnCancelar);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(blob("CFG_LOGOTIPO"), antigo);
    // The new picture stays in its file until the window shows the stored one again.
    {
        const QByteArray arquivo = lerArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Relatorio));
        QImage i = QImage::fromData(arquivo, "JPEG");
        EXPECT_EQ(i.size(), QSize(187, 100));
        // Strong red and green together mean yellow, and the black logo would be near 0 in both.
        // The margin of 200 allows for JPEG loss.
        EXPECT_GT(i.pixelColor(10, 10).red(), 200);
        EXPECT_GT(i.pixelColor(10, 10).green(), 200);
    }
    EXPECT_NE(lerArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Relatorio)), antigo);
    EXPECT_EQ(dm->LogoCartao, TFrmFerConfig::ArquivoLogo(TLogo::Cartao));
    // The word written over the file is gone, replaced by the stored card cover.
    EXPECT_EQ(lerArquivo(dm->LogoCartao), cartao);
    EXPECT_EQ(dm->LogoDanfse, TFrmFerConfig::ArquivoLogo(TLogo::Danfse));
    // The file that was removed exists again, with the bytes of its column.
    EXPECT_EQ(lerArquivo(dm->LogoDanfse), danfse);
    // A null column empties its path and leaves its file alone.
    EXPECT_TRUE(dm->LogoDanfe.isEmpty());
    EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Danfe)), QByteArray("fica como está"));

    // Shown again: the stored logo is back in its file.
    abrir(answers, [](TFrmFerConfig &f) { clicar(f.BtnCancelar); });
    EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoLogo(TLogo::Relatorio)), antigo);
}

// The window warns when saving a combination of two settings but goes on with the save, so each
// case checks both the message and the stored value.
TEST_F(FerConfigTest, AutoCancelWarningsDoNotStopTheSave)
{
    const QString cliente = QStringLiteral("Aviso: Quando o sistema está configurado para auto cancelar "
                                           "comandas (campo \"Auto cancelar comanda ao "
                                           "sair dela sem adicionar produtos\" na aba \"PDV\") e para forçar "
                                           "a seleção de clientes ao abrir comanda "
                                           "(opção 6 no campo \"Ações a realizar quando abrir uma comanda no "
                                           "PDV\" na aba \"PDV\") é possível que "
                                           "tenha alguns transtornos no uso do PDV devido a solicitação "
                                           "frequente de seleção de cliente. Neste caso "
                                           "é recomendável alterar um dos 2 campos.");
    const QString funcionario = QStringLiteral(
        "Aviso: Quando o sistema está configurado para auto cancelar comandas (campo \"Auto cancelar comanda "
        "ao "
        "sair dela sem adicionar produtos\" na aba \"PDV\") e para forçar a seleção de funcionários ao abrir "
        "comanda (opção 8 no campo \"Ações a realizar quando abrir uma comanda no PDV\" na aba \"PDV\") é "
        "possível "
        "que tenha alguns transtornos no uso do PDV devido a solicitação frequente de seleção de "
        "funcionário. "
        "Neste caso é recomendável alterar um dos 2 campos.");
    struct Caso
    {
        int autoCancela, acao;
        QStringList esperado;
    };
    // Going by these cases the warning comes with 0 in CFG_PDV_AUTOCANCELACOM and not with 1, and
    // only for action 6 (customer) or 8 (employee). Action 2 with 0 shows that the flag alone
    // raises nothing.
    const Caso casos[] = {{1, 6, {}}, {1, 8, {}}, {0, 6, {cliente}}, {0, 8, {funcionario}}, {0, 2, {}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.autoCancela).arg(c.acao).toStdString());
        // Action and user are reset on every round; otherwise "fulano" from the round before would
        // satisfy the last check even if this save stored nothing.
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_PDV_AUTOCANCELACOM = %1, CFG_PDV_ACAOABRIRCOM = 0, "
                            "CFG_NFSE_USUARIO = NULL")
                 .arg(c.autoCancela));
        // Closed so that the window reads the row just updated by SQL instead of one already in
        // memory.
        dm->CFG.Close();
        avisos.clear();
        ui::ModalAnswers answers;
        coletar(answers, QStringLiteral("Aviso"));
        abrir(answers, [&](TFrmFerConfig &f) {
            auto *acao = qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("VXComboRadioBox8")));
            ASSERT_NE(acao, nullptr);
            acao->setCurrentIndex(c.acao);
            // The index was set from code, not picked by a user, so the control is written to its
            // field explicitly; the warning depends on that field.
            TConfigPaginas::GravarControle(acao);
            auto *usuario = qobject_cast<QLineEdit *>(f.Paginas->Controle(QStringLiteral("DBEdit27")));
            mostrar(usuario);
            usuario->setFocus();
            usuario->clear();
            // Typed right before the save with no step in between that commits the edit, so the
            // save itself has to collect the text.
            QTest::keyClicks(usuario, QStringLiteral("fulano"));
            clicar(f.BtnSalvar);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(avisos, c.esperado);
        EXPECT_EQ(value(QStringLiteral("SELECT CFG_PDV_ACAOABRIRCOM FROM CONFIGURA")),
                  QString::number(c.acao));
        // The value being typed reached its column.
        EXPECT_EQ(value(QStringLiteral("SELECT CFG_NFSE_USUARIO FROM CONFIGURA")), QStringLiteral("fulano"));
    }
}

TEST_F(FerConfigTest, BlankDanfeFolderShowsAndSavesTheDefault)
{
    // Three blanks rather than an empty value, so the default must apply to text that is only
    // spaces.
    SaveConfig(QStringLiteral("NFE"), QStringLiteral("CAMINHODANFEXML"), QStringLiteral("   "));
    // The program path is "tervalo" inside pasta, so the default is a DANFE folder beside the
    // program, with its closing slash.
    const QString padrao = pasta.path() + QStringLiteral("/DANFE/");
    ui::ModalAnswers answers;
    abrir(answers, [&](TFrmFerConfig &f) {
        EXPECT_EQ(edicao(f, "EdtCaminhoDanfeXML")->text(), padrao);
        // F2 where the user types saves.
        mostrar(edicao(f, "EdtCaminhoDanfeXML"));
        edicao(f, "EdtCaminhoDanfeXML")->setFocus();
        // The key goes to the edit, not the window, so F2 has to work while a field holds the
        // focus.
        QTest::keyClick(edicao(f, "EdtCaminhoDanfeXML"), Qt::Key_F2);
        EXPECT_FALSE(f.isVisible());
    });
    // The default was only shown in the edit, never typed, and yet it replaces the blanks in the
    // file.
    EXPECT_EQ(LoadConfig(QStringLiteral("NFE"), QStringLiteral("CAMINHODANFEXML"), QString()).toString(),
              padrao);
    // The folder button puts a chosen folder in the edit; Esc cancels.
    const QString outra = pasta.filePath(QStringLiteral("xml"));
    // The folder must exist for the dialog to open it.
    QDir().mkpath(outra);
    answers.add(QStringLiteral("QFileDialog"), escolher(outra));
    abrir(answers, [&](TFrmFerConfig &f) {
        clicar(f.SpeedButton11);
        // The chosen path comes without a closing slash and the window adds it, giving the same
        // form as the default.
        EXPECT_EQ(edicao(f, "EdtCaminhoDanfeXML")->text(), outra + QLatin1Char('/'));
        edicao(f, "EdtCaminhoDanfeXML")->setFocus();
        QTest::keyClick(edicao(f, "EdtCaminhoDanfeXML"), Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), ui::mrCancel);
    });
    // The chosen folder had only reached the edit, so after Esc the file still holds the default
    // from the first save.
    EXPECT_EQ(LoadConfig(QStringLiteral("NFE"), QStringLiteral("CAMINHODANFEXML"), QString()).toString(),
              padrao);
}

TEST_F(FerConfigTest, RotatingPicturesAndTheSatLibraryAreChosenFromFiles)
{
    gravarArquivo(TFrmFerConfig::ArquivoImagens(), "/fotos/a.jpg\r\n/fotos/b.jpg\r\n");
    const QString foto = pasta.filePath(QStringLiteral("c.bmp"));
    // Two bytes are no readable bitmap: the list takes the path without decoding the picture.
    gravarArquivo(foto, "BM");
    const QString sat = pasta.filePath(QStringLiteral("libsat.so"));
    // An empty file is enough, because choosing the library only stores its path.
    gravarArquivo(sat, "");
    ui::ModalAnswers answers;
    // Both answers carry the same title, so they are queued in the order of the clicks: the
    // picture for SpeedButton3, then the library for SpeedButton9.
    answers.add(QStringLiteral("QFileDialog"), escolher(foto));
    answers.add(QStringLiteral("QFileDialog"), escolher(sat));
    abrir(answers, [&](TFrmFerConfig &f) {
        ASSERT_EQ(f.LbImagens->count(), 2);
        clicar(f.SpeedButton3);
        // The list holds a, b and c.bmp at this point; removing the first leaves b and c.bmp, the
        // order expected in the file.
        f.LbImagens->item(0)->setSelected(true);
        clicar(f.SpeedButton4);
        clicar(f.SpeedButton9);
        EXPECT_EQ(edicao(f, "EdtSATDLL")->text(), sat);
        clicar(f.BtnSalvar);
    });
    // Each path ends in CR LF, the last one included, and is encoded as the file system encodes
    // names.
    EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoImagens()),
              QByteArray("/fotos/b.jpg\r\n") + QFile::encodeName(foto) + "\r\n");
    EXPECT_EQ(LoadConfig(QStringLiteral("SAT"), QStringLiteral("CAMINHODLL"), QString()).toString(), sat);

    // An empty list gives an empty file.
    abrir(answers, [](TFrmFerConfig &f) {
        f.LbImagens->selectAll();
        clicar(f.SpeedButton4);
        clicar(f.BtnSalvar);
    });
    // lerArquivo would give its marker for an absent file, so this also proves the file was kept
    // and emptied rather than deleted.
    EXPECT_EQ(lerArquivo(TFrmFerConfig::ArquivoImagens()), QByteArray(""));
}

// What the clerk types is turned to upper case where the column is kept so
// (the PIX account is matched by name), the NF-e contingency date and time
// go through their masks while the NFC-e ones are plain edits, the rates show as percentages and the exchange rate with three
// decimals (empty while it has none); the save stores what the edits show.
TEST_F(FerConfigTest, TypedSettingsTakeTheirCaseMaskAndFormat)
{
    // Starts the masked date and time and the exchange rate as null, and gives the rates and NFC-e
    // fields values whose display on opening can be checked.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_PDV_ACRESCPORC = 10, CFG_LIMITE_DESCONTO = 12.5, "
                        "CFG_COTACAO = NULL, CFG_NFE_CONTDATA = NULL, CFG_NFE_CONTHORA = NULL, "
                        "CFG_NFCE_CONTDATA = '2025-01-09', CFG_NFCE_CONTHORA = '08:05:00'"));
    dm->CFG.Close();
    struct Caso
    {
        const char *controle;
        const char *antes; // shown on opening (null: not looked at)
        const char *digitado;
        const char *depois; // shown after leaving the edit
        const char *gravado; // SQL expression over the row
        const char *esperado;
    };
    // The typed date 02032024 is read day first and stored as 2024-03-02. Decimals are scaled to
    // integers in SQL so that no formatting enters the comparison: 7,5 * 100 = 750 and 4,1 * 1000
    // = 4100. Times are cut to five characters, which drops the seconds and fractions.
    const Caso casos[] = {
        {"DBEdit18", nullptr, "banco pix", "BANCO PIX", "CFG_PIXCONTA", "BANCO PIX"},
        {"DBEdit7", nullptr, "venda à vista", "VENDA À VISTA", "CFG_NFE_NATUREZA", "VENDA À VISTA"},
        {"VXEdit1", nullptr, "02032024", "02/03/2024", "CAST(CFG_NFE_CONTDATA AS VARCHAR(10))", "2024-03-02"},
        {"VXEdit2", nullptr, "1430", "14:30", "SUBSTRING(CAST(CFG_NFE_CONTHORA AS VARCHAR(20)) FROM 1 FOR 5)", "14:30"},
        // The NFC-e ones are plain edits of the column's text.
        {"VXEdit3", "09/01/2025", "31/12/2025", "31/12/2025", "CAST(CFG_NFCE_CONTDATA AS VARCHAR(10))",
         "2025-12-31"},
        {"VXEdit4", "08:05:00", "23:59", "23:59:00", "SUBSTRING(CAST(CFG_NFCE_CONTHORA AS VARCHAR(20)) FROM 1 FOR 5)",
         "23:59"},
        {"DBEdit2", "10,00 %", "15", "15,00 %", "CAST(CFG_PDV_ACRESCPORC * 100 AS INTEGER)", "1500"},
        {"DBEdit12", "12,50 %", "7,5", "7,50 %", "CAST(CFG_LIMITE_DESCONTO * 100 AS INTEGER)", "750"},
        {"DBEdit33", "", "4,1", "4,100", "CAST(CFG_COTACAO * 1000 AS INTEGER)", "4100"},
    };
    ui::ModalAnswers answers;
    abrir(answers, [&](TFrmFerConfig &f) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.controle);
            QLineEdit *ed = edicao(f, c.controle);
            ASSERT_NE(ed, nullptr);
            if (c.antes) {
                EXPECT_EQ(ed->text().trimmed(), QString::fromUtf8(c.antes));
            }
            mostrar(ed);
            ed->setFocus();
            // Selected whole so the keys replace the old content, such as "10,00 %", instead of
            // adding to it.
            ed->selectAll();
            apptest::typeKeys(ed, QString::fromUtf8(c.digitado));
            // Leaving the edit is what brings out the formatted text, such as 15 turning into
            // "15,00 %".
            QTest::keyClick(ed, Qt::Key_Tab);
            QApplication::processEvents();
            // Confirms the cursor really left; with the focus still inside, the text compared next
            // would be the one being edited.
            EXPECT_FALSE(ed->hasFocus());
            EXPECT_EQ(ed->text(), QString::fromUtf8(c.depois));
        }
        // The pages as the clerk leaves them, no edit holding the cursor.
        f.BtnSalvar->setFocus();
        for (const auto &[controle, tela] : {std::pair{"VXEdit1", "ferconfig_contingencia_digitada"},
                                             std::pair{"DBEdit2", "ferconfig_taxa_servico_digitada"},
                                             std::pair{"DBEdit33", "ferconfig_diversos_digitado"}}) {
            mostrar(edicao(f, controle));
            apptest::saveScreen(&f, QString::fromLatin1(tela));
        }
        clicar(f.BtnSalvar);
        EXPECT_FALSE(f.isVisible());
    });
    // Checked in a second pass once the window is closed, so one save has to store all the fields
    // together.
    for (const Caso &c : casos)
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM CONFIGURA").arg(QString::fromLatin1(c.gravado))),
                  QString::fromUtf8(c.esperado))
            << c.controle;
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// The configured status must reach new sales in the same session, right after the window closes
// and without a restart.
TEST_F(FerConfigTest, NewSalesTakeTheConfiguredStatusAfterTheWindow)
{
    appcatalogue::Load(*dm);
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_PADRAOVENDA = 0"));
    dm->CFG.Close();
    // Builds a sale in memory only: the status is read after the defaults are filled in and before
    // Cancel throws the row away, so no sale is left behind.
    auto novaVenda = [this] {
        dm->VEN.Open();
        dm->VEN.Append();
        dm->DataCase.SetDefaultFieldValues(QStringLiteral("VEN"), false);
        const QString pago = dm->VEN.FieldByName(QStringLiteral("VEN_PAGO")).AsString();
        dm->VEN.Cancel();
        return pago;
    };
    ui::ModalAnswers answers;
    // A cancelled window first, to show that opening and closing alone does not change the default
    // of 0.
    abrir(answers, [](TFrmFerConfig &f) { clicar(f.BtnCancelar); });
    EXPECT_EQ(novaVenda(), QStringLiteral("0"));
    abrir(answers, [](TFrmFerConfig &f) {
        auto *ck = qobject_cast<TDBCheckBox *>(f.Paginas->Controle(QStringLiteral("DBCheckBox2")));
        ASSERT_NE(ck, nullptr);
        // The column was set to 0 above, so a single click turns the box on and the save stores 1.
        ck->click();
        clicar(f.BtnSalvar);
    });
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_PADRAOVENDA FROM CONFIGURA")), QStringLiteral("1"));
    EXPECT_EQ(novaVenda(), QStringLiteral("1"));
}

// Goes through a declined and then an accepted wipe. Declining must leave everything as it was;
// accepting empties the database, keeps the former one as DBEMPRESA.old and asks for a restart
// that is carried out later.
TEST_F(FerConfigTest, DataWipeAsksEmptiesKeepsTheOldCopyAndRestarts)
{
    QStringList reinicios;
    // Records the program that would be started and reports success, so the test never launches a
    // second copy.
    inicio::setIniciarProcesso([&reinicios](const QString &programa, const QStringList &) {
        reinicios << programa;
        return true;
    });
    int saidas = 0;
    // Takes the place of leaving the event loops, which would otherwise end the loops the test
    // itself runs in.
    inicio::setSairDosLacos([&saidas] { ++saidas; });
    const QString contatos = value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS"));
    // With no contacts to begin with, the count of 0 after the wipe would prove nothing.
    ASSERT_NE(contatos, QStringLiteral("0"));
    const QString antigo = dir->filePath(QStringLiteral("DBEMPRESA.old"));

    ui::ModalAnswers answers;
    coletar(answers, QStringLiteral("Apagar Todos os Dados"), ui::mrCancel);
    abrir(answers, [](TFrmFerConfig &f) {
        clicar(f.BtnLimpar);
        EXPECT_TRUE(f.isVisible());
        clicar(f.BtnCancelar);
    });
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Apagar Todos os Dados: Todos os dados do programa serão "
                                                 "apagados. Deseja continuar?")});
    // Connection kept, no old copy made and no restart asked: declining stops before the first
    // step.
    EXPECT_TRUE(dm->BaseDados.Connected());
    EXPECT_FALSE(QFile::exists(antigo));
    EXPECT_TRUE(reinicios.isEmpty());

    coletar(answers, QStringLiteral("Apagar Todos os Dados"), ui::mrOk);
    abrir(answers, [](TFrmFerConfig &f) {
        // Once confirmed, the window closes by itself; there is no click on Save or Cancel here.
        clicar(f.BtnLimpar);
        EXPECT_FALSE(f.isVisible());
    });
    // The new copy starts when this one has detached its database.
    EXPECT_TRUE(reinicios.isEmpty());
    // Accepting only noted the request, as the empty list above shows. This call acts on it and
    // starts the program, whose path is then the single entry in reinicios.
    EXPECT_TRUE(inicio::ReiniciarSePedido());
    // Both hooks refer to locals of this test, so they are replaced before those locals go out of
    // scope.
    inicio::setIniciarProcesso({});
    inicio::setSairDosLacos({});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dm->BaseDados.Connected());
    EXPECT_EQ(reinicios, QStringList{vxinifile::programPath()});
    EXPECT_TRUE(QFile::exists(antigo));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONFIGURA")), QStringLiteral("0"));
    // Drops what is still posted to the application object, so a leftover event from the restart
    // can't reach the next test in this process.
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
}

// Each button is followed to its far end: an external program's arguments, a weight from a
// simulated scale, or a mask that comes back into the page and is saved.
TEST_F(FerConfigTest, DeviceButtonsReachTheDevices)
{
    InstallDevices();
    devicestest::BalancaFalsa balanca;
    ASSERT_TRUE(balanca.aberta());
    // The weight travels between the bytes 02 and 03. The literal is split because a hex escape
    // takes in every hex digit that follows, so "\x020" would be read as one number.
    balanca.responde(QByteArray("\x02"
                                "0,750\x03"));
    SaveConfig(QStringLiteral("LEITURA_BALANCA"), QStringLiteral("BALANCA"), int(balToledo));
    SaveConfig(QStringLiteral("LEITURA_BALANCA"), QStringLiteral("PORTASERIAL"), balanca.porta());
    SaveConfig(QStringLiteral("LEITURA_BALANCA"), QStringLiteral("TIMEOUT"), QStringLiteral("1"));
    const QString tef = programaExterno(QStringLiteral("TEFCAPPTA/BIN/vxpdvTEFCappta.exe"));
    const QString gaveta = programaExterno(QStringLiteral("GAVETA/BIN/TGAVETA.EXE"));

    ui::ModalAnswers answers;
    coletar(answers, QStringLiteral("Configuração"));
    answers.add(QStringLiteral("Configurar Integração com Balança"), [](QDialog &d) {
        // F2 goes to the widget holding the focus, or to the dialog itself when none has it; the
        // dialog's own result is then handed back.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F2);
        return d.result();
    });
    answers.add(QStringLiteral("Edição de leitura de etiquetas"), [](QDialog &d) {
        auto *mascara = d.findChild<QLineEdit *>(QStringLiteral("EdtMascara"));
        mascara->setText(QStringLiteral("#APPPPPPQQQQQA"));
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F2);
        return d.result();
    });
    abrir(answers, [&](TFrmFerConfig &f) {
        // The provider shown, not the one saved.
        qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("cbTef")))->setCurrentIndex(1);
        clicar(f.btConfigTEF);
        clicar(f.SpeedButton1);
        clicar(f.SpeedButton10);
        clicar(f.SpeedButton6);
        auto *mascara = qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("DBEdit10")));
        EXPECT_EQ(mascara->currentText(), QStringLiteral("#APPPPPPQQQQQA"));
        clicar(f.BtnSalvar);
    });
    // InstallDevices added these to a registry that outlives the test, so they are taken out again
    // for the tests that follow.
    for (const char *n :
         {"TDM.AbrirGaveta", "TDM.LerPesoBalanca", "TFrmAuxEtiqBalanca", "TEF_Configurar", "TFrmBalForm"})
        entrypoints::Unregister(QString::fromLatin1(n));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
    // One argument for the TEF program; the cash drawer's program below gets none, hence "0|".
    EXPECT_EQ(lerArquivo(tef + QStringLiteral(".args")), QByteArray("1|CONFIGURA|"));
    EXPECT_EQ(lerArquivo(gaveta + QStringLiteral(".args")), QByteArray("0|"));
    // The scale sent 0,750 and the message drops the trailing zero. It is the only message, so the
    // other buttons raised none.
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Configuração: Peso lido: 0,75")});
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_PDV_BALANCA FROM CONFIGURA")),
              QStringLiteral("#APPPPPPQQQQQA"));
}

// Visits every page the edition shows, by the captions in its path, and checks on each that the
// window still fits.
TEST_F(FerConfigTest, EveryTabIsShownAndSaved)
{
    guardarBlob("CFG_LOGOTIPO", jpeg(187, 100));
    guardarBlob("CFG_LOGODANFE", jpeg(100, 100, Qt::darkRed));
    gravarArquivo(TFrmFerConfig::ArquivoImagens(), "/fotos/promocao1.jpg\r\n/fotos/promocao2.jpg\r\n");
    ui::ModalAnswers answers;
    QStringList salvas;
    abrir(answers, [&](TFrmFerConfig &f) {
        EXPECT_EQ(f.windowTitle(), kTitulo);
        EXPECT_EQ(
            f.PnAviso->Caption(),
            QStringLiteral("AVISO! Reabra o sistema sempre que alterar uma configuração para que ela tenha "
                           "efeito. Caso use em rede reabra em todos os computadores."));
        EXPECT_EQ(f.BtnSalvar->Caption(), QStringLiteral("Salvar F2"));
        EXPECT_EQ(f.BtnCancelar->Caption(), QStringLiteral("Cancelar ESC"));
        EXPECT_EQ(f.BtnLimpar->Caption(), QStringLiteral("Apagar Todos os Dados do Programa"));
        EXPECT_EQ(f.PC->currentIndex(), 0);
        EXPECT_EQ(f.LbImagens->count(), 2);
        auto *senha = qobject_cast<QLineEdit *>(f.Paginas->Controle(QStringLiteral("EdtNFSESenha")));
        EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
        // Opening already puts the row in edit and, as the next check shows, fills in today's date
        // before the user touches anything.
        EXPECT_EQ(dm->CFG.State(), vxdb::DataSetState::Edit);
        EXPECT_EQ(dm->CFG.FieldByName(QStringLiteral("CFG_DATAMARMITEX")).AsDate(), QDate::currentDate());
        for (const vxconfig::TPagina &p : vxconfig::Paginas()) {
            // Pages hidden in the current edition have no tab to turn to.
            if (!f.Paginas->PaginaVisivel(p.caminho))
                continue;
            QTabWidget *dono = f.PC;
            // Follows the path one caption per level. For a path of two captions, the first is
            // selected in PC, dono becomes the tab widget inside that page, and the second is
            // selected there. The last level needs no descent.
            for (int n = 1; n <= p.caminho.size(); ++n) {
                for (int i = 0; i < dono->count(); ++i)
                    if (dono->tabText(i) == p.caminho.at(n - 1))
                        dono->setCurrentIndex(i);
                if (n < p.caminho.size())
                    dono = f.Paginas->Abas(p.caminho.mid(0, n));
            }
            QApplication::processEvents();
            // Decomposing splits an accented letter into its base letter and a mark, and the marks
            // fall away as non-ASCII: "ç" ends up as "c". Spaces and punctuation turn into
            // hyphens, which gives a plain file name.
            QString nome = p.caminho.join(QLatin1Char('_')).normalized(QString::NormalizationForm_D);
            QString ascii;
            for (QChar ch : nome)
                if (ch.unicode() < 128)
                    ascii += (ch.isLetterOrNumber() || ch == QLatin1Char('_')) ? ch : QLatin1Char('-');
            salvas << apptest::saveScreen(&f, QStringLiteral("ferconfig_") + ascii);
            // Every page fits the smallest screen the program serves.
            EXPECT_LE(f.minimumSizeHint().width(), 1366) << ascii.toStdString();
            EXPECT_LE(f.minimumSizeHint().height(), 768) << ascii.toStdString();
            // The minimum size alone isn't enough: the window must not have grown past the screen
            // while its pages were being turned.
            EXPECT_LE(f.height(), 768);
        }
        clicar(f.BtnCancelar);
    });
    // A lower bound on the screens taken, so the test can't pass with most pages skipped by the
    // visibility check.
    EXPECT_GE(salvas.size(), 25);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

} // namespace
