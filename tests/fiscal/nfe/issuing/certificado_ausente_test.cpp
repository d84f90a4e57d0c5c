// A workstation with no certificate set and none in its folder: the issue
// command says where the certificate is set and offers the settings on that
// page, instead of an empty picker and the facade's error.
#include "emissao_suporte.h"

#include "configpaginas.h"
#include "dm.h"
#include "formferconfig.h"
#include "settings_install.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"
#include "vx_radu_certificado_form.h"
#include "vx_usercontrol.h"

#include "platform/ui/form.h"
#include "testutil.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using emissaoteste::EmissaoTest;

namespace {

std::string semCertTexto(const QString &s)
{
    return s.toStdString();
}

std::string semCertTexto(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

class CertificadoAusenteTest : public EmissaoTest
{
  protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        InstallSettings();
        // A fresh workstation: the default libraries, no certificate, an
        // empty certificate folder.
        gravarCert(u("CERT1"), QString());
        gravarCert(u("CERT_CRIPTO"), 2);
        QDir(pasta.path()).mkpath(u("Certificados"));
        nfe().SSL().setPastaCertificados(pasta.filePath(u("Certificados")));
    }
    void TearDown() override
    {
        entrypoints::Unregister(u("TFrmFerConfig"));
        EmissaoTest::TearDown();
    }
};

TEST_F(CertificadoAusenteTest, IssueWithoutCertificateOffersTheCertificatePageOfTheSettings)
{
    QAction *acao = dm->PopupMenu(u("PopNTF"))->findChild<QAction *>(u("GerarassinaretransmitirNFeparaaReceita1Click"));
    ASSERT_NE(acao, nullptr);
    const QString status = coluna(901, "NTF_STATUS");
    // A note not numbered yet takes its number before the component is set
    // up, and keeps it when the workstation cannot sign.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = NULL WHERE NTF_CODIGO = 901"));
    const QString ultimo = value(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMERO, 0) FROM RDB$DATABASE"));

    // The settings' permission; a user who may not change the settings is
    // only told where the certificate is set.
    AddModule(u("CFG"), u("FERRAMENTAS - Configurações"), true);
    struct Caso
    {
        const char *nome;
        bool permitido;
        bool sim;
    };
    for (const Caso &c : {Caso{"yes", true, true}, Caso{"no", true, false}, Caso{"not allowed", false, true}}) {
        SCOPED_TRACE(c.nome);
        const bool sim = c.sim;
        ModuleList.back().Allowed = c.permitido;
        posicionarNota(901);
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmAuxNFEReceita"), ui::mrOk);
        QString pergunta;
        respostas.add(u("Certificado Digital"), [&](QDialog &d) {
            auto &f = static_cast<TFrmDialog &>(d);
            pergunta = f.LblMens->text();
            if (sim && c.permitido)
                apptest::saveScreen(&f, u("radu_sem_certificado"));
            // "SIM" is Enter, "NÃO" is Esc.
            QTest::keyClick(&f, sim ? Qt::Key_Return : Qt::Key_Escape);
            return d.result();
        });
        QStringList pagina;
        respostas.add(u("TFrmFerConfig"), [&](QDialog &d) {
            auto &f = static_cast<TFrmFerConfig &>(d);
            pagina << f.PC->tabText(f.PC->currentIndex());
            if (QTabWidget *abas = f.Paginas->Abas({u("NOTAS FISCAIS")}))
                pagina << abas->tabText(abas->currentIndex());
            QWidget *edit = f.Paginas->Controle(u("EdtCertificado"));
            EXPECT_TRUE(edit && edit->isVisible());
            apptest::saveScreen(&f, u("ferconfig_aberta_pelo_certificado"));
            QTest::keyClick(&f, Qt::Key_Escape);
            return d.result();
        });
        acao->trigger();

        QStringList abertas;
        for (const ui::OpenedWindow &w : respostas.opened())
            abertas << w.title + u(" (") + w.className + u(")");
        // No empty picker and no message of the facade: only the question.
        EXPECT_FALSE(abertas.join(u("|")).contains(u("Selecionar Certificado Digital"))) << semCertTexto(abertas);
        EXPECT_FALSE(abertas.join(u("|")).contains(u("Erro"))) << semCertTexto(abertas);
        EXPECT_TRUE(pergunta.contains(u("Nenhum certificado digital foi configurado neste computador!")))
            << semCertTexto(pergunta);
        EXPECT_TRUE(pergunta.contains(u("Configurações -> NOTAS FISCAIS -> CERTIFICADO"))) << semCertTexto(pergunta);
        EXPECT_EQ(pergunta.contains(u("Deseja abrir as configurações do certificado agora?")), c.permitido)
            << semCertTexto(pergunta);
        if (sim && c.permitido)
            EXPECT_EQ(pagina, (QStringList{u("NOTAS FISCAIS"), u("CERTIFICADO")})) << semCertTexto(abertas);
        else
            EXPECT_TRUE(pagina.isEmpty()) << semCertTexto(abertas);
        // The note is as it was, and its log says the run stopped there.
        EXPECT_EQ(coluna(901, "NTF_STATUS"), status);
        EXPECT_TRUE(coluna(901, "NTF_PROTOCOLO").isEmpty());
        EXPECT_TRUE(linhasLog(901).contains(u("ERRO AO MONTAR - OPERAÇÃO CANCELADA"))) << semCertTexto(linhasLog(901));
        EXPECT_TRUE(autorizador->lotes().isEmpty());
        EXPECT_EQ(coluna(901, "NTF_NUMERO"), QString::number(ultimo.toInt() + 1));
        EXPECT_EQ(value(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMERO, 0) FROM RDB$DATABASE")),
                  QString::number(ultimo.toInt() + 1));
    }
    EXPECT_TRUE(mensagens.isEmpty()) << semCertTexto(mensagens);
}

} // namespace
