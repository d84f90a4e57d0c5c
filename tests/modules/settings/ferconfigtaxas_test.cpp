// The configuration window's delivery fees, boleto accounts and SAT link
// signature on the store's database, the window built without showing.
#include "certificados_teste.h"
#include "chavesconfig.h"
#include "config_fixture.h"

#include "dm.h"
#include "entrypoints.h"
#include "formferconfig.h"
#include "formferconfigboleto.h"
#include "platform/ui/modal.h"
#include "settings_install.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_dbcontrols.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>

using configtest::ConfigTest;

namespace {

// What typing into the edit leaves: the text, marked as changed.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setText(texto);
    e->setModified(true);
}

class FerConfigExtrasTest : public ConfigTest
{
  protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        InstallSettings();
    }
    void TearDown() override
    {
        for (vxdb::DataSet *ds : {static_cast<vxdb::DataSet *>(&dm->TAE), static_cast<vxdb::DataSet *>(&dm->CFB)})
            if (ds->Active() && ds->State() != vxdb::DataSetState::Browse)
                ds->Cancel();
        entrypoints::Unregister(QStringLiteral("radu_lerconfigcertificado"));
        entrypoints::Unregister(QStringLiteral("TFrmFerConfig"));
        ConfigTest::TearDown();
    }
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
    mensagens.clear();

    f.BtTXAddClick();
    EXPECT_TRUE(f.PnTx->isEnabled());
    EXPECT_FALSE(f.BtTXAdd->isEnabled());
    digitar(f.DBEdit4, QStringLiteral("0"));
    f.DBMemo12->setPlainText(QStringLiteral("  vila nova;centro  "));
    f.BtTXSavClick();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: O valor deve ser diferente de zero!")});
    // A refused save stays in edit with what was typed.
    EXPECT_TRUE(f.BtTXSav->isEnabled());
    EXPECT_EQ(dm->TAE.State(), vxdb::DataSetState::Insert);
    EXPECT_EQ(f.DBMemo12->toPlainText(), QStringLiteral("  vila nova;centro  "));
    mostrarAba(f, QStringLiteral("TX. ENTREGA"));
    apptest::saveScreen(&f, QStringLiteral("ferconfig_taxas_edicao"));

    digitar(f.DBEdit4, QStringLiteral("-3,50"));
    f.BtTXSavClick();
    EXPECT_FALSE(f.BtTXSav->isEnabled());
    EXPECT_EQ(value("SELECT TAE_REGIAO FROM TAXAENTREGA WHERE TAE_VALOR = -3.5"), QStringLiteral("VILA NOVA;CENTRO;"));

    f.BtTXAddClick();
    digitar(f.DBEdit4, QStringLiteral("5"));
    f.DBMemo12->setPlainText(QStringLiteral("TODOS"));
    f.BtTXSavClick();
    EXPECT_EQ(value("SELECT TAE_REGIAO FROM TAXAENTREGA WHERE TAE_VALOR = 5"), QStringLiteral("TODOS;"));

    // A blank neighbourhood list is refused.
    mensagens.clear();
    f.BtTXEdiClick();
    f.DBMemo12->setPlainText(QStringLiteral("   "));
    f.BtTXSavClick();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Informe os bairros!")});
    f.BtTXCanClick();
    EXPECT_FALSE(f.BtTXSav->isEnabled());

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
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT2"),
                   Encripta(QString::fromLatin1(cert.senha), ChaveConfig(TChaveConfig::Certificado)));
    exec("UPDATE REGISTRO SET REG_CPF = '11.222.333/0001-81'");
    dm->REG.Close();

    const QByteArray texto = "1122233300018111222333000181";
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"),
                                              QStringLiteral("-sign"), cert.arquivoChavePEM});
    ASSERT_TRUE(openssl.waitForStarted());
    openssl.write(texto);
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    const QByteArray esperado = openssl.readAllStandardOutput().toBase64();
    ASSERT_FALSE(esperado.isEmpty());

    TFrmFerConfig f;
    auto *vinculo = qobject_cast<QLineEdit *>(f.Paginas->Controle(QStringLiteral("edtSATVinculo")));
    ASSERT_NE(vinculo, nullptr);
    vinculo->setText(QStringLiteral("ANTERIOR"));
    f.SpeedButton12Click();
    EXPECT_EQ(vinculo->text(), QString::fromLatin1(esperado));

    // A wrong password raises, its text free of the password, and the field
    // keeps its text.
    SaveConfigFile(ini, QStringLiteral("NFE"), QStringLiteral("CERT2"),
                   Encripta(QStringLiteral("senhaErrada99"), ChaveConfig(TChaveConfig::Certificado)));
    vinculo->setText(QStringLiteral("ANTERIOR"));
    try {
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
    dm->CFB.Close();
    dm->CFB.Open();
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Configurações de Boleto"), [&](QDialog &d) {
            auto &b = static_cast<TFrmFerConfigBoleto &>(d);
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
            b.CbBanco->setCurrentIndex(TFrmFerConfigBoleto::BancosLinhas().indexOf(
                QStringLiteral("CAIXA ECONÔMICA FEDERAL (104) (SICOB)")));
            b.BtnSalvarClick();
            return b.ModalResult();
        });
        f.VXButton10Click();
    }
    EXPECT_EQ(value("SELECT CFB_CONTA_BANCO FROM CONFIGBOLETO"), QStringLiteral("105"));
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
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO"), QStringLiteral("1"));
}

TEST_F(FerConfigExtrasTest, BoletoConfigurationNamedByACashEntryIsNotRemoved)
{
    TFrmFerConfig f;
    mensagens.clear();
    exec("DELETE FROM CONFIGBOLETO");
    dm->CFB.Close();
    dm->CFB.Open();
    f.VXButton8Click();
    f.VXButton9Click();
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Erro: Nenhum registro para excluir!"),
                                      QStringLiteral("Erro: Nenhum registro para alterar, clique em INCLUIR!")}));
    mensagens.clear();

    exec("INSERT INTO CONFIGBOLETO (CFB_CODIGO, CFB_DESCRICAO) VALUES (7, 'CONTA')");
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PLANO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO, "
         "CFB_CODIGO) VALUES (90, '2026-03-01', '2026-03-15', 'CAIXA', 'BOLETO', 10, 0, 7)");
    dm->CFB.Close();
    dm->CFB.Open();
    f.VXButton8Click();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Não é possível remover esta configuração porque existem "
                                                    "lançamentos no fluxo de caixa associados a ela!")});
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO"), QStringLiteral("1"));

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

    dm->CFB.Append();
    dm->CFB.FieldByName(QStringLiteral("CFB_DESCRICAO")).setAsString(QStringLiteral("COM BANNER"));
    {
        TFrmFerConfigBoleto b;
        b.CarregarCabecalho(origem);
        b.BtnSalvarClick();
    }
    EXPECT_TRUE(QFile::exists(TFrmFerConfigBoleto::ArquivoCabecalho()));
    QFile::remove(TFrmFerConfigBoleto::ArquivoCabecalho());
    dm->CFB.Close();
    dm->CFB.Open();
    ASSERT_FALSE(dm->CFB.FieldByName(QStringLiteral("CFB_BANNER")).IsNull());
    QImage lida;
    ASSERT_TRUE(lida.loadFromData(dm->CFB.FieldByName(QStringLiteral("CFB_BANNER")).AsBytes(), "JPEG"));
    EXPECT_EQ(lida.size(), QSize(320, 40)); // no resizing

    dm->CFB.Edit();
    {
        TFrmFerConfigBoleto b;
        b.FormShow();
        EXPECT_TRUE(QFile::exists(TFrmFerConfigBoleto::ArquivoCabecalho()));
        EXPECT_FALSE(b.BOLCAB->pixmap().isNull());
        b.BOLCABDblClick();
        b.BtnSalvarClick();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM CONFIGBOLETO WHERE CFB_BANNER IS NULL"), QStringLiteral("1"));
}

} // namespace
