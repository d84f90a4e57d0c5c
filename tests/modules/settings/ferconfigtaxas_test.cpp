// The configuration window's delivery fees, boleto accounts and SAT link
// signature on the store's database, the window built without showing.
#include "certificados_teste.h"
#include "chavesconfig.h"
#include "config_fixture.h"

#include "dm.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "formferconfig.h"
#include "formferconfigboleto.h"
#include "fiscal/dfe/ssl/radudfessl.h"
#include "inicio.h"
#include "platform/ui/modal.h"
#include "radudfeopenssl.h"
#include "settings_install.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_dbcontrols.h"
#include "vx_inifile.h"
#include "vx_radu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QFileDialog>
#include <QSysInfo>

#include <utility>

using configtest::ConfigTest;

namespace {

// What typing into the edit leaves: the text, marked as changed.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setText(texto);
    // setText clears the modified flag of a QLineEdit, so the flag has to be set after it. In the
    // other order the edit would look untouched.
    e->setModified(true);
}

// Fixture for the tests below. SetUp registers the settings and certificate calls on top of what
// ConfigTest prepares, and TearDown takes them back in the process-wide registries, so that one
// test's registrations do not reach the next.
class FerConfigExtrasTest : public ConfigTest
{
  protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        InstallSettings();
        // The certificate calls are the fiscal issuing's, pointed at
        // "NFEEXT.INI" as the start-up does.
        InstallCertificadoEntryPoints();
        // The key given here is also the one the signature test encrypts CERT2 with. If the two
        // differed, the stored password could not be read back.
        radu_definirarquivocertificado(QStringLiteral("NFEEXT.INI"), QStringLiteral("NFE"),
                                       ChaveConfig(TChaveConfig::Certificado));
    }
    void TearDown() override
    {
        // A test that stops halfway can leave a fee or boleto row in insert or edit. The pending
        // row is dropped before the base class tears down. A closed dataset is skipped, as it has
        // nothing to cancel.
        for (vxdb::DataSet *ds : {static_cast<vxdb::DataSet *>(&dm->TAE), static_cast<vxdb::DataSet *>(&dm->CFB)})
            if (ds->Active() && ds->State() != vxdb::DataSetState::Browse)
                ds->Cancel();
        entrypoints::Unregister(QStringLiteral("radu_lerconfigcertificado"));
        entrypoints::Unregister(QStringLiteral("radu_selecionarcertificado"));
        DefinirSeletorCertificado(nullptr);
        // Takes the certificate calls off NFEEXT.INI, so that its name, section and key do not
        // carry over to a test run later in the same process.
        radu_definirarquivocertificado(QStringLiteral("CERT.INI"), QStringLiteral("CERTIFICADO"), QString());
        entrypoints::Unregister(QStringLiteral("TFrmFerConfig"));
        ConfigTest::TearDown();
    }
    // Brings the tab with this title to the front. A title that matches no tab leaves the current
    // one showing and reports nothing, so a misspelt title shows up just as a wrong screenshot.
    // Events are processed at the end so that the page is laid out before it is saved.
    static void mostrarAba(TFrmFerConfig &f, const QString &titulo)
    {
        for (int i = 0; i < f.PC->count(); ++i)
            if (f.PC->tabText(i) == titulo)
                f.PC->setCurrentIndex(i);
        QApplication::processEvents();
    }
};

// ---- delivery fees ----

TEST_F(FerConfigExtrasTest, FeesRefuseZeroAndStoreNeighbourhoodsUpperCasedWithSemicolon)
{
    TFrmFerConfig f;
    // An empty table: nothing to change or delete.
    f.BtTXEdiClick();
    f.BtTXDelClick();
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Erro: Nenhuma taxa selecionada!"),
                                      QStringLiteral("Erro: Nenhuma taxa selecionada!")}));
    EXPECT_FALSE(f.BtTXSav->isEnabled());
    // The messages pile up in one list and the checks compare the whole list, so it is emptied
    // before the next step.
    mensagens.clear();

    f.BtTXAddClick();
    EXPECT_TRUE(f.PnTx->isEnabled());
    EXPECT_FALSE(f.BtTXAdd->isEnabled());
    digitar(f.DBEdit4, QStringLiteral("0"));
    // The blanks and small letters are deliberate: after the refused save they must still be
    // there, which shows that the text is not rewritten before the value is accepted.
    f.DBMemo12->setPlainText(QStringLiteral("  vila nova;centro  "));
    f.BtTXSavClick();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: O valor deve ser diferente de zero!")});
    // A refused save stays in edit with what was typed.
    EXPECT_TRUE(f.BtTXSav->isEnabled());
    EXPECT_EQ(dm->TAE.State(), vxdb::DataSetState::Insert);
    EXPECT_EQ(f.DBMemo12->toPlainText(), QStringLiteral("  vila nova;centro  "));
    mostrarAba(f, QStringLiteral("TX. ENTREGA"));
    apptest::saveScreen(&f, QStringLiteral("ferconfig_taxas_edicao"));

    // Negative values pass, as just zero is refused. The typed "-3,50" is stored as -3.5, and the
    // "  vila nova;centro  " still in the memo becomes "VILA NOVA;CENTRO;": trimmed, in capitals
    // and closed by a semicolon.
    digitar(f.DBEdit4, QStringLiteral("-3,50"));
    f.BtTXSavClick();
    EXPECT_FALSE(f.BtTXSav->isEnabled());
    EXPECT_EQ(value("SELECT TAE_REGIAO FROM TAXAENTREGA WHERE TAE_VALOR = -3.5"), QStringLiteral("VILA NOVA;CENTRO;"));

    f.BtTXAddClick();
    digitar(f.DBEdit4, QStringLiteral("5"));
    // A single word gets the closing semicolon too, so a stored list ends the same way whether it
    // has one entry or several.
    f.DBMemo12->setPlainText(QStringLiteral("TODOS"));
    f.BtTXSavClick();
    EXPECT_EQ(value("SELECT TAE_REGIAO FROM TAXAENTREGA WHERE TAE_VALOR = 5"), QStringLiteral("TODOS;"));

    // A blank neighbourhood list is refused.
    mensagens.clear();
    f.BtTXEdiClick();
    f.DBMemo12->setPlainText(QStringLiteral("   "));
    f.BtTXSavClick();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Informe os bairros!")});
    // The refusal leaves the row in edit, so it is cancelled here before the delete below works on
    // the current row.
    f.BtTXCanClick();
    EXPECT_FALSE(f.BtTXSav->isEnabled());

    // Two fees were saved and the edit was cancelled, so the count goes from 2 to 1. Comparing
    // with the count before keeps the check independent of how many rows the steps above left.
    const QString antes = value("SELECT COUNT(*) FROM TAXAENTREGA");
    f.BtTXDelClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAXAENTREGA").toInt(), antes.toInt() - 1);
}

// ---- SAT link signature ----

TEST_F(FerConfigExtrasTest, SatLinkSignsTheCnpjDigitsTwiceAsOpensslDoes)
{
    certteste::Fabrica fabrica(pasta.path());
    const certteste::Certificado cert = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
    const QString ini = TConfigPaginas::ArquivoCertificado();
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT_CRIPTO"), 0);
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT1"), cert.arquivoPFX);
    // The password is stored encrypted, with the same key that SetUp handed to the certificate
    // calls.
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT2"),
                   Encripta(QString::fromLatin1(cert.senha), ChaveConfig(TChaveConfig::Certificado)));
    exec("UPDATE REGISTRO SET REG_CPF = '11.222.333/0001-81'");
    // The UPDATE goes past the dataset, so it is closed to make the next opening read the new
    // number instead of a row already loaded.
    dm->REG.Close();

    // The digits of 11.222.333/0001-81 without the mask are 11222333000181. Written twice in a row
    // they give these 28 characters, which are what gets signed.
    const QByteArray texto = "1122233300018111222333000181";
    // The expected value comes from the openssl program, which must be on the path. Comparing two
    // signatures byte for byte works just with a deterministic scheme, such as RSA with PKCS#1
    // v1.5 padding; a randomised one would differ on each run.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"),
                                              QStringLiteral("-sign"), cert.arquivoChavePEM});
    ASSERT_TRUE(openssl.waitForStarted());
    openssl.write(texto);
    // Closing the channel is the end of input for openssl. Without it the program would go on
    // waiting for text and waitForFinished would time out.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    const QByteArray esperado = openssl.readAllStandardOutput().toBase64();
    // waitForFinished also succeeds when the program ends with an error, so empty output is what
    // tells that nothing was signed.
    ASSERT_FALSE(esperado.isEmpty());

    TFrmFerConfig f;
    auto *vinculo = qobject_cast<QLineEdit *>(f.Paginas->Controle(QStringLiteral("edtSATVinculo")));
    ASSERT_NE(vinculo, nullptr);
    // A known text in the field shows that the click replaces it.
    vinculo->setText(QStringLiteral("ANTERIOR"));
    f.SpeedButton12Click();
    EXPECT_EQ(vinculo->text(), QString::fromLatin1(esperado));

    // A wrong password raises, its text free of the password, and the field
    // keeps its text.
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT2"),
                   Encripta(QStringLiteral("senhaErrada99"), ChaveConfig(TChaveConfig::Certificado)));
    // The field holds the good signature by now, so the marker is put back to tell "kept" from
    // "signed again".
    vinculo->setText(QStringLiteral("ANTERIOR"));
    try {
        // The password was changed in the file after the window was built, so this also expects
        // the click to read the file again instead of using values from construction.
        f.SpeedButton12Click();
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("senhaErrada99")));
    }
    EXPECT_EQ(vinculo->text(), QStringLiteral("ANTERIOR"));
}

// ---- boleto accounts ----

TEST_F(FerConfigExtrasTest, BoletoDialogChecksDescriptionStoresSicobAndCancelsNewRow)
{
    TFrmFerConfig f;
    exec("DELETE FROM CONFIGBOLETO");
    // The rows were deleted by SQL, behind the dataset's back. Closing and opening it makes it see
    // the empty table.
    dm->CFB.Close();
    dm->CFB.Open();
    {
        ui::ModalAnswers answers;
        // The answer is registered under the window's title before the click that opens it. It
        // runs while the dialog is modal, plays the user, and its return value is the dialog's
        // result.
        answers.add(QStringLiteral("Configurações de Boleto"), [&](QDialog &d) {
            auto &b = static_cast<TFrmFerConfigBoleto &>(d);
            // Starting from another page makes the return to page 0, checked below, the work of
            // the refusal.
            b.PC->setCurrentIndex(2);
            digitar(b.DBEdit52, QStringLiteral("   "));
            b.BtnSalvarClick();
            EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                                     "Erro: Preencha uma descrição para identificar o boleto no sistema!")});
            EXPECT_EQ(b.PC->currentIndex(), 0);
            for (int i = 0; i < 4; ++i) {
                b.PC->setCurrentIndex(i);
                QApplication::processEvents();
                apptest::saveScreen(&b, QStringLiteral("ferconfigboleto_aba%1").arg(i + 1));
            }
            digitar(b.DBEdit52, QStringLiteral("conta principal"));
            // The position is looked up in the form's own bank list, so the test does not depend
            // on where that line stands. It does need the combo to keep the order of BancosLinhas.
            b.CbBanco->setCurrentIndex(TFrmFerConfigBoleto::BancosLinhas().indexOf(
                QStringLiteral("CAIXA ECONÔMICA FEDERAL (104) (SICOB)")));
            // The bank list, open: its items read as the combo does.
            b.PC->setCurrentIndex(0);
            b.CbBanco->showPopup();
            QApplication::processEvents();
            apptest::saveScreen(b.CbBanco->view()->window(), QStringLiteral("combo_bancos_aberto"));
            b.CbBanco->hidePopup();
            // "Salvar F2" from the field that has the cursor.
            b.DBEdit52->setFocus();
            QTest::keyClick(b.DBEdit52, Qt::Key_F2);
            return b.ModalResult();
        });
        f.VXButton10Click();
    }
    // The stored code is not the one in the line's text: the SICOB line reads 104 and is saved as
    // 105.
    EXPECT_EQ(value("SELECT CFB_CONTA_BANCO FROM CONFIGBOLETO"), QStringLiteral("105"));
    // One row, although saving was tried twice: the refused attempt left nothing behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO"), QStringLiteral("1"));

    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Configurações de Boleto"), [&](QDialog &d) {
            auto &b = static_cast<TFrmFerConfigBoleto &>(d);
            digitar(b.DBEdit52, QStringLiteral("descartada"));
            b.BtnCancelarClick();
            return b.ModalResult();
        });
        f.VXButton10Click();
    }
    // The row opened for the second dialog went away with the cancel, leaving the one saved
    // before.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO"), QStringLiteral("1"));
}

// The description and the settlement's account are typed in capitals, as
// the account's entries in the cash book are matched by name.
TEST_F(FerConfigExtrasTest, BoletoDescriptionAndAccountAreTypedInCapitals)
{
    TFrmFerConfig f;
    exec("DELETE FROM CONFIGBOLETO");
    dm->CFB.Close();
    dm->CFB.Open();
    QStringList mostrados;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Configurações de Boleto"), [&](QDialog &d) {
            auto &b = static_cast<TFrmFerConfigBoleto &>(d);
            QLineEdit *e = nullptr;
            // The accented letters check that "ç" and "ã" are raised to "Ç" and "Ã", not just the
            // plain ones.
            for (const auto &[nome, texto] : {std::pair{"DBEdit52", "conta ação"}, std::pair{"DBEdit55", "banco pix"}}) {
                e = b.findChild<QLineEdit *>(QString::fromLatin1(nome));
                if (!e) {
                    // The fatal assertions of the test library need a function returning void, and
                    // this one returns the dialog's result. So the failure is recorded and the
                    // dialog is closed with a cancel.
                    ADD_FAILURE() << nome;
                    return int(ui::mrCancel);
                }
                e->setFocus();
                // With the whole text selected, the first key replaces whatever the edit already
                // held.
                e->selectAll();
                // The text goes in key by key, unlike in digitar, because the capitals are to come
                // from typing and not from a text set by code.
                apptest::typeKeys(e, QString::fromUtf8(texto));
                mostrados << e->text();
            }
            // At this point e is the last edit of the loop, DBEdit55, so F2 saves from there.
            QTest::keyClick(e, Qt::Key_F2);
            return b.ModalResult();
        });
        f.VXButton10Click();
    }
    EXPECT_EQ(mostrados, (QStringList{QStringLiteral("CONTA AÇÃO"), QStringLiteral("BANCO PIX")}));
    // Checks the stored side as well as the shown one. In standard SQL a null on either side of ||
    // makes the result null, so one comparison covers both columns.
    EXPECT_EQ(value("SELECT CFB_DESCRICAO || '|' || CFB_OPT_PLANO FROM CONFIGBOLETO"),
              QStringLiteral("CONTA AÇÃO|BANCO PIX"));
}

TEST_F(FerConfigExtrasTest, BoletoConfigurationNamedByACashEntryIsNotRemoved)
{
    TFrmFerConfig f;
    mensagens.clear();
    exec("DELETE FROM CONFIGBOLETO");
    dm->CFB.Close();
    dm->CFB.Open();
    // On an empty table both buttons, remove and change, must stop with a message. No dialog
    // answer is registered, as none should open.
    f.VXButton8Click();
    f.VXButton9Click();
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Erro: Nenhum registro para excluir!"),
                                      QStringLiteral("Erro: Nenhum registro para alterar, clique em INCLUIR!")}));
    mensagens.clear();

    exec("INSERT INTO CONFIGBOLETO (CFB_CODIGO, CFB_DESCRICAO) VALUES (7, 'CONTA')");
    // The entry points at the configuration through CFB_CODIGO, 7 on both sides. That link is what
    // blocks the removal.
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PLANO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO, "
         "CFB_CODIGO) VALUES (90, '2026-03-01', '2026-03-15', 'CAIXA', 'BOLETO', 10, 0, 7)");
    dm->CFB.Close();
    dm->CFB.Open();
    // Again no answer is registered: the refusal has to come before any confirmation is asked.
    f.VXButton8Click();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Não é possível remover esta configuração porque existem "
                                                    "lançamentos no fluxo de caixa associados a ela!")});
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO"), QStringLiteral("1"));

    // With the entry gone nothing refers to configuration 7 any more, and the same button now asks
    // for confirmation and removes it.
    exec("DELETE FROM CAIXA WHERE CAI_CODIGO = 90");
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Confirmar exclusão"), ui::mrOk);
        f.VXButton8Click();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO"), QStringLiteral("0"));
}

TEST_F(FerConfigExtrasTest, BoletoBannerRoundTrip)
{
    exec("DELETE FROM CONFIGBOLETO");
    dm->CFB.Close();
    dm->CFB.Open();
    QImage i(320, 40, QImage::Format_RGB32);
    i.fill(Qt::darkGreen);
    const QString origem = pasta.filePath(QStringLiteral("cab.JPG"));
    ASSERT_TRUE(i.save(origem, "JPEG"));

    // The dialog works on the dataset's current row, so the new row is opened here and
    // BtnSalvarClick posts it.
    dm->CFB.Append();
    dm->CFB.FieldByName(QStringLiteral("CFB_DESCRICAO")).setAsString(QStringLiteral("COM BANNER"));
    {
        TFrmFerConfigBoleto b;
        b.CarregarCabecalho(origem);
        b.BtnSalvarClick();
    }
    EXPECT_TRUE(QFile::exists(TFrmFerConfigBoleto::ArquivoCabecalho()));
    // The copy on disk is removed so that the one found further down can come just from the
    // database field.
    QFile::remove(TFrmFerConfigBoleto::ArquivoCabecalho());
    dm->CFB.Close();
    dm->CFB.Open();
    ASSERT_FALSE(dm->CFB.FieldByName(QStringLiteral("CFB_BANNER")).IsNull());
    QImage lida;
    // JPEG loses detail, so the check is that the bytes decode and that the size is kept, not that
    // the pixels are equal.
    ASSERT_TRUE(lida.loadFromData(dm->CFB.FieldByName(QStringLiteral("CFB_BANNER")).AsBytes(), "JPEG"));
    EXPECT_EQ(lida.size(), QSize(320, 40)); // no resizing

    // The dialog expects a row already open for change, as with Append above.
    dm->CFB.Edit();
    {
        TFrmFerConfigBoleto b;
        // The form is not shown in this test, so its show step is called by hand. It writes the
        // stored banner back to the file and loads it into the label.
        b.FormShow();
        EXPECT_TRUE(QFile::exists(TFrmFerConfigBoleto::ArquivoCabecalho()));
        EXPECT_FALSE(b.BOLCAB->pixmap().isNull());
        // A double click on the banner removes it, and saving then leaves CFB_BANNER null.
        b.BOLCABDblClick();
        b.BtnSalvarClick();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO WHERE CFB_BANNER IS NULL"), QStringLiteral("1"));
}

// ---- certificate ----

TEST_F(FerConfigExtrasTest, CertificateButtonAppliesThePositionsShownAndTheMenuFillsTheEdit)
{
    const QString ini = TConfigPaginas::ArquivoCertificado();
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT_CRIPTO"), 0);
    // The stored 3 differs from the line chosen below, so the result tells whether the button took
    // the screen or the file.
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT_SEGUR"), 3);
    TFrmFerConfig f;
    auto *segur = qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("CbCertSegur")));
    auto *cripto = qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("CbCertCripto")));
    auto *conexao = qobject_cast<QComboBox *>(f.Paginas->Controle(QStringLiteral("CbCertConexao")));
    ASSERT_TRUE(segur && cripto && conexao);
    segur->setCurrentIndex(6); // "6 - SSH 2.0"
    cripto->setCurrentIndex(-1); // no line chosen: the value read stays
    conexao->setCurrentIndex(2);
    f.BtnCertClick();
    ASSERT_NE(f.ComponenteNFe(), nullptr);
    // Position 6 of the list ends up as 7 in the component, one higher than the line's index. The
    // 3 in the file plays no part.
    EXPECT_EQ(int(f.ComponenteNFe()->SSLType), 7);
    EXPECT_EQ(f.ComponenteNFe()->SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(f.ComponenteNFe()->SSLHttpLib(), httpOpenSSL);
    QStringList itens;
    for (QAction *a : f.PopCert->actions())
        itens << a->text();
    // A separator is an action with no text, hence the blank entry in third place. The order
    // matters, because the steps below trigger the actions by position.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Selecionar um certificado digital instalado"),
                                  QStringLiteral("Abrir um arquivo PFX de certificado A1 (não necessita instalação)"),
                                  QString(), QStringLiteral("Cancelar")}));
    mostrarAba(f, QStringLiteral("NOTAS FISCAIS"));
    if (auto *abas = f.Paginas->Abas({QStringLiteral("NOTAS FISCAIS")}))
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i) == QStringLiteral("CERTIFICADO"))
                abas->setCurrentIndex(i);
    QApplication::processEvents();
    apptest::saveScreen(&f, QStringLiteral("ferconfig_certificado"));
    if (f.PopCert->isVisible())
        apptest::saveScreen(f.PopCert, QStringLiteral("ferconfig_certificado_menu"));
    f.PopCert->hide();

    auto *edit = qobject_cast<QLineEdit *>(f.Paginas->Controle(QStringLiteral("EdtCertificado")));
    // Replaces the certificate chooser: the answer goes back through the map the caller passed.
    // The blanks around the number must be gone when it reaches the edit.
    entrypoints::RegisterCall(QStringLiteral("radu_selecionarcertificado"), [](QVariantMap &v) {
        v.insert(QStringLiteral("NumeroSerie"), QStringLiteral("  0A1B2C  "));
    });
    f.PopCert->actions().at(0)->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("0A1B2C"));
    // A blank number means that nothing was chosen, so the edit has to keep the one from before.
    entrypoints::RegisterCall(QStringLiteral("radu_selecionarcertificado"),
                              [](QVariantMap &v) { v.insert(QStringLiteral("NumeroSerie"), QStringLiteral("  ")); });
    f.PopCert->actions().at(0)->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("0A1B2C"));
    entrypoints::Unregister(QStringLiteral("radu_selecionarcertificado"));

    const QString pfx = pasta.filePath(QStringLiteral("empresa.pfx"));
    // Creates an empty file just so that the dialog has something to accept. The test looks at the
    // path that reaches the edit, not at the certificate.
    QFile(pfx).open(QIODevice::WriteOnly);
    ui::ModalAnswers answers;
    QString filtros;
    // The file dialog is answered under its class name here, not under a window title.
    answers.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        filtros = fd.nameFilters().join(QLatin1Char('|'));
        fd.setDirectory(pasta.path());
        // "fileNameEdit" is the name Qt gives the name edit inside its own dialog; a native system
        // dialog has no such child. The folder is set first so that the bare name is found in it.
        if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nome->setText(QStringLiteral("empresa.pfx"));
        return int(QDialog::Accepted);
    });
    f.PopCert->actions().at(1)->trigger();
    EXPECT_TRUE(filtros.contains(QStringLiteral("*.pfx")));
    EXPECT_TRUE(edit->text().endsWith(QStringLiteral("empresa.pfx")));
}

// ---- printers ----

struct TImpressorasPorta : configtest::TImpressorasConfig
{
    // Makes one printer, "Balcao", shared and gives the others a device address built from their
    // name, so that both kinds of port proposal can be told apart.
    os::PrinterDetails details(const QString &nome) const override
    {
        os::PrinterDetails d;
        d.port = QStringLiteral("usb://termica/") + nome;
        d.shared = nome == QLatin1String("Balcao");
        return d;
    }
};

TEST_F(FerConfigExtrasTest, PrinterTestsUseTheSavedProfileAndPortProposalFollowsSharing)
{
    TImpressorasPorta impressorasPorta;
    // The printer system is registered by address, so the object has to live until the fixture's
    // own is put back at the end.
    os::setPrinterSystem(&impressorasPorta);
    QList<QVariantMap> chamadas;
    entrypoints::RegisterCall(QStringLiteral("Configurar"), [&](QVariantMap &v) { chamadas << v; });
    entrypoints::RegisterCall(QStringLiteral("cupom_test"), [&](QVariantMap &v) { chamadas << v; });
    {
        TFrmFerConfig f;
        f.Paginas->CarregarImpressao(); // fills the printer lists
        auto *preview = qobject_cast<QCheckBox *>(f.Paginas->Controle(QStringLiteral("CkCupPreview")));
        ASSERT_NE(preview, nullptr);
        preview->setChecked(true);
        // The buttons do not follow the profile order: BtnTeste2 belongs to profile 5, while
        // BtnTeste3 to BtnTeste6 belong to profiles 1 to 4.
        const std::pair<TVXButton *, int> botoes[] = {{f.BtnTeste1, 0}, {f.BtnTeste3, 1}, {f.BtnTeste4, 2},
                                                       {f.BtnTeste5, 3}, {f.BtnTeste6, 4}, {f.BtnTeste2, 5}};
        for (const auto &[botao, perfil] : botoes) {
            chamadas.clear();
            ASSERT_NE(botao, nullptr);
            botao->OnClick();
            // A click makes two calls in this order: first "Configurar" with the profile and the
            // settings file, then "cupom_test" with the same profile and the preview choice.
            // Swapped, the test would print with the profile set before.
            ASSERT_EQ(chamadas.size(), 2);
            EXPECT_EQ(chamadas[0].value(QStringLiteral("Perfil")).toInt(), perfil);
            EXPECT_EQ(chamadas[0].value(QStringLiteral("Arquivo")).toString(), ArquivoImpressao());
            EXPECT_EQ(chamadas[1].value(QStringLiteral("Perfil")).toInt(), perfil);
            EXPECT_TRUE(chamadas[1].value(QStringLiteral("Preview")).toBool());
        }

        // Profile 0 has no suffix in its control name: 0 gives "EdtCupPorta" and 2 gives
        // "EdtCupPortaCoz2". The printer lists below are named the same way.
        auto porta = [&](int perfil) {
            return qobject_cast<QLineEdit *>(f.Paginas->Controle(
                QStringLiteral("EdtCupPorta") + (perfil ? QStringLiteral("Coz%1").arg(perfil) : QString())));
        };
        auto lista = [&](int perfil) {
            return qobject_cast<QComboBox *>(f.Paginas->Controle(
                QStringLiteral("CbCupImpressoras") + (perfil ? QStringLiteral("Coz%1").arg(perfil) : QString())));
        };
        ASSERT_TRUE(porta(0) && porta(1) && porta(2) && porta(3) && lista(0) && lista(1) && lista(3));
        // Shared: its network address.
        lista(0)->setCurrentText(QStringLiteral("Balcao"));
        lista(0)->setCurrentIndex(lista(0)->findText(QStringLiteral("Balcao")));
        porta(0)->clear();
        // Entering the edit is what triggers the proposal, so the handler is called directly with
        // the profile number.
        f.EdtCupPortaEnter(0);
        EXPECT_EQ(porta(0)->text(), QStringLiteral("ipp://%1:631/printers/Balcao").arg(QSysInfo::machineHostName()));
        // Not shared: its device address.
        lista(1)->setCurrentIndex(lista(1)->findText(QStringLiteral("Cozinha-Termica")));
        // Blanks alone count as empty, so the proposal still replaces them.
        porta(1)->setText(QStringLiteral("  "));
        f.EdtCupPortaEnter(1);
        EXPECT_EQ(porta(1)->text(), QStringLiteral("usb://termica/Cozinha-Termica"));
        // No printer chosen: stays empty.
        lista(2)->setCurrentIndex(-1);
        porta(2)->clear();
        f.EdtCupPortaEnter(2);
        EXPECT_EQ(porta(2)->text(), QString());
        // A filled edit is left alone.
        lista(3)->setCurrentIndex(lista(3)->findText(QStringLiteral("Balcao")));
        porta(3)->setText(QStringLiteral("COM2"));
        f.EdtCupPortaEnter(3);
        EXPECT_EQ(porta(3)->text(), QStringLiteral("COM2"));
    }
    entrypoints::Unregister(QStringLiteral("Configurar"));
    entrypoints::Unregister(QStringLiteral("cupom_test"));
    // Puts the fixture's printer system back while the local one still exists, so no pointer to a
    // destroyed object stays registered.
    os::setPrinterSystem(&impressoras);
}

} // namespace
