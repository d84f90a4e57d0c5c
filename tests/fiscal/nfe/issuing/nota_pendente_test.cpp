// A note whose send failed (the service unreachable): it keeps the key it was
// signed with among its generated keys, its files are named by that key, and
// the invoice list's cancellation and the letter's sending refuse it with the
// reason and what can still be done, sending nothing.
#include "eventos_suporte.h"
#include "testutil.h"

#include "appfixture.h"
#include "bibfiscal_dm.h"
#include "dm.h"
#include "vx_dialog_form.h"

#include "platform/ui/modal.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using eventosteste::EventosTest;

namespace {

const QString kMotivo =
    u("A nota 123 ainda não foi autorizada pela Receita, por isso não pode %1!\rUma nota não "
      "autorizada pode ser transmitida novamente ou ter o seu número inutilizado "
      "(Controle/Processamento de Notas Pendentes).");

class NotaPendenteTest : public EventosTest
{
  protected:
    // Note 901 sent while the service answers HTTP 500: pending, with the
    // key it was signed with.
    QString notaPendente()
    {
        fiscalteste::Roteiro falha;
        falha.status = 500;
        falha.corpo = "erro";
        servico->rota(fiscalteste::caminhoNFe(u("NfeAutorizacao")), falha);
        emitir(901, true, false, true);
        EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE TRANSMISSÃO"));
        EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), QString());
        const QString chave = coluna(901, "NTF_CHAVESGERADAS").trimmed();
        EXPECT_EQ(chave.size(), 44);
        posicionarNota(901);
        return chave;
    }
    void acionar(const char *menu, const char *comando, ui::ModalAnswers &respostas)
    {
        QAction *acao = dm->PopupMenu(u(menu))->findChild<QAction *>(u(comando));
        ASSERT_NE(acao, nullptr) << comando;
        responder(respostas);
        dialogos.clear();
        acao->trigger();
    }
};

TEST_F(NotaPendenteTest, ANoteNeverAuthorisedIsNotCancelledNorCorrectedAndIsNamedByItsKey)
{
    const QString chave = notaPendente();
    EXPECT_EQ(BibFiscalChaveDaNota(), chave);
    const int enviados = eventosRecebidos().size();

    // "Cancelar Nota Fiscal": the reason, before any question.
    {
        ui::ModalAnswers respostas;
        respostas.add(u("Erro"), [this](QDialog &d) {
            auto &f = static_cast<TFrmDialog &>(d);
            dialogos << f.windowTitle() + u(": ") + f.LblMens->text();
            apptest::saveScreen(&f, u("nota_pendente_cancelamento_recusado"));
            return int(ui::mrOk);
        });
        acionar("PopNTF", "CancelarNFecomachaveindicadananota1Click", respostas);
        EXPECT_EQ(dialogos, QStringList{u("Erro: ") + kMotivo.arg(u("ser cancelada"))});
    }

    // A letter written for it is not sent.
    mudar(u("INSERT INTO NOTASCARTAS (NTC_CODIGO, NTF_CODIGO, NTC_SEQ, NTC_DATA, NTC_HORA, NTC_MOTIVO) "
            "VALUES (7101, 901, 1, CURRENT_DATE, '10:20:30', 'Peso bruto correto: 12,5 kg')"));
    posicionarNota(901);
    BibFiscalAbrirCaso("NTC", "NTC_CODIGO", 7101);
    {
        ui::ModalAnswers respostas;
        acionar("PopNTC", "ransmitirCartadeCorreo1Click", respostas);
        EXPECT_EQ(dialogos, QStringList{u("Erro: ") + kMotivo.arg(u("receber carta de correção"))});
    }
    EXPECT_EQ(eventosRecebidos().size(), enviados);
    EXPECT_EQ(coluna(901, "NTF_CANCELA_PROTOCOLO"), QString());

    // Its DANFE is saved under the key its XML carries.
    QString proposto;
    {
        ui::ModalAnswers respostas;
        respostas.add(u("QFileDialog"), [&](QDialog &d) {
            if (auto *campo = d.findChild<QLineEdit *>(u("fileNameEdit")))
                proposto = campo->text();
            return int(QDialog::Rejected);
        });
        acionar("PopNTF", "SalvarDANFEemPDF1Click", respostas);
    }
    EXPECT_EQ(proposto, chave + u("-nfe.pdf"));

    // Sent again once the service answers: the same note, authorised.
    autorizador = std::make_unique<fiscalteste::AutorizadorFalso>(*servico);
    emitir(901, true, false, true);
    EXPECT_FALSE(coluna(901, "NTF_PROTOCOLO").isEmpty()) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
}

} // namespace
