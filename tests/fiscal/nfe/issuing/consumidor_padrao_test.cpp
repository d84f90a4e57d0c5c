// The walk-in customer as the start-up of a new database makes it: an NF-e to
// it is to a final consumer who does not pay ICMS, and the pre-issue checks
// do not ask for its state registration.
#include "emissao_suporte.h"

#include "bibfiscal_config.h"
#include "dm.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_form_cad.h"
#include "vx_ibxlookup.h"

#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"
#include "testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <cstdio>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

using emissaoteste::EmissaoTest;
using validacaotest::txt;

namespace {

using ConsumidorPadraoTest = EmissaoTest;

// The lines of the XML that carry one of the tags, trimmed.
QStringList linhasCom(const QString &xml, const QStringList &tags)
{
    QStringList linhas;
    for (const QString &tag : tags) {
        const QRegularExpression re(u("<%1>[^<]*</%1>").arg(tag));
        for (auto it = re.globalMatch(xml); it.hasNext();)
            linhas << it.next().captured(0);
    }
    return linhas;
}

TEST_F(ConsumidorPadraoTest, ANFeToTheWalkInCustomerOfANewDatabaseIsToAFinalConsumerWithoutIE)
{
    // No walk-in customer configured, as in a new database: the start-up makes
    // it. The store's older contact of that name is renamed, so that the name
    // typed picks the new one.
    mudar(u("UPDATE CONTATOS SET CON_NOME = 'CONSUMIDOR ANTIGO' WHERE CON_NOME = 'CONSUMIDOR'"));
    mudar(u("UPDATE CONFIGURA SET CON_CODIGO_CONSUMIDOR = 0"));
    dm->SetDefaultConfig();
    recarregar();
    const QString consumidor = value(u("SELECT CON_CODIGO_CONSUMIDOR FROM CONFIGURA"));
    ASSERT_NE(consumidor.toInt(), 0);
    EXPECT_EQ(value(u("SELECT CON_NOME || '|' || COALESCE(CON_CONSUMIDORFINAL, -1) || '|' || "
                      "COALESCE(CON_CONTRIBUINTEICMS, -1) FROM CONTATOS WHERE CON_CODIGO = %1")
                        .arg(consumidor)),
              u("CONSUMIDOR|0|3"));
    // The customer's record window shows both answered.
    {
        dm->DataCase.OpenDataSetSQL(u("CON"), u("WHERE CON_CODIGO = ") + consumidor, 0);
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmCad"), [&](QDialog &d) {
            auto &cad = static_cast<TFrmCad &>(d);
            QApplication::processEvents();
            auto *final = cad.findChild<QCheckBox *>(u("Cad_CON_CONSUMIDORFINAL"));
            auto *contribuinte = cad.findChild<QComboBox *>(u("Cad_CON_CONTRIBUINTEICMS"));
            EXPECT_TRUE(final && final->isChecked());
            EXPECT_EQ(contribuinte ? contribuinte->currentText() : QString(), u("9 - NÃO CONTRIBUINTE"));
            if (final) {
                cad.SB->ensureWidgetVisible(final);
                QApplication::processEvents();
            }
            apptest::saveScreen(&cad, u("consumidor_padrao_cadastro"));
            cad.BtnCancelar->Click();
            return d.result();
        });
        QVariant chave;
        dm->DataCase.ExecuteCad(u("CON"), chave);
        EXPECT_EQ(respostas.opened().size(), 1);
    }
    // The recipient's document and address, as the store types them in for an
    // NF-e; the fiscal answers stay as the start-up gave them.
    mudar(u("UPDATE CONTATOS SET CON_CPF = '52998224725', CON_ENDERECO = 'RUA DAS FLORES', CON_ENDNUMERO = '10', "
            "CON_BAIRRO = 'CENTRO', CON_CIDADE = 'CURITIBA', CON_UF = 'PR', CON_CEP = '80010-000', "
            "CON_PAIS = 1058 WHERE CON_CODIGO = %1")
              .arg(consumidor));

    // The note of the store: the walk-in customer chosen in its record window.
    posicionarNota(901);
    QString escolhido;
    {
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmCad"), [&](QDialog &d) {
            auto &cad = static_cast<TFrmCad &>(d);
            QApplication::setActiveWindow(&cad);
            QApplication::processEvents();
            auto *destinatario = cad.findChild<TVXLookup *>(u("Cad_CON_CODIGO"));
            EXPECT_TRUE(destinatario);
            if (!destinatario)
                return int(ui::mrCancel);
            destinatario->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QTest::keyClicks(destinatario, u("CONSUMIDOR"));
            QTest::keyClick(destinatario, Qt::Key_Tab);
            QApplication::processEvents();
            escolhido = destinatario->currentText();
            cad.BtnSalvar->Click();
            return d.result();
        });
        QVariant chave;
        dm->DataCase.ExecuteCad(u("NTF"), chave);
    }
    ASSERT_TRUE(dm->DataCase.CadSaved) << "the note was not saved";
    EXPECT_EQ(escolhido, u("CONSUMIDOR"));
    ASSERT_EQ(value(u("SELECT CON_CODIGO FROM NOTASFISCAIS WHERE NTF_CODIGO = 901")), consumidor);

    // The checks ask nothing of the walk-in customer's state registration.
    recarregar();
    posicionarNota(901);
    QStringList regras;
    ValidaNota(TTipoValidacao::NFe, [&regras](const TCritica &c) { regras << c.Regra + u(" ") + c.Texto; });
    EXPECT_FALSE(regras.join(u("\n")).contains(u("728 - REJEIÇÃO"))) << txt(regras);

    // "Gerar XML": the note says a final consumer who does not pay ICMS, and
    // names no state registration.
    emitir(901, false, false, true);
    ASSERT_EQ(coluna(901, "NTF_STATUS"), u("XML GERADO")) << txt(dialogos);
    QFile arquivo(NFeRADU_PastaDocumento(u("55"), rtl::Date()) + coluna(901, "NTF_CHAVE") + u("-nfe.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << txt(arquivo.fileName());
    const QString xml = QString::fromUtf8(arquivo.readAll());
    const QString dest = xml.section(u("<dest>"), 1).section(u("</dest>"), 0, 0);
    const QStringList linhas = linhasCom(xml, {u("indFinal"), u("indIEDest")});
    // Shown for the closing note of the issue.
    std::printf("walk-in customer's note %s:\n%s\n<dest>%s</dest>\n", txt(arquivo.fileName()).c_str(),
                txt(linhas.join(u("\n"))).c_str(), txt(dest).c_str());
    EXPECT_EQ(linhas, (QStringList{u("<indFinal>1</indFinal>"), u("<indIEDest>9</indIEDest>")}));
    EXPECT_FALSE(dest.contains(u("<IE>"))) << txt(dest);
    EXPECT_TRUE(dest.contains(u("<CPF>52998224725</CPF>"))) << txt(dest);
}

// "9 - NÃO CONTRIBUINTE" chosen in the customer's window is what the note
// reads as a recipient who does not pay ICMS (its registration, when it has
// one, is still named).
TEST_F(ConsumidorPadraoTest, NotAContributorChosenInTheCustomerWindowIsWhatTheNoteSays)
{
    // The fixture's customer lacks the kind the window requires.
    mudar(u("UPDATE CONTATOS SET CON_TIPO = 1 WHERE CON_CODIGO = 901"));
    dm->DataCase.OpenDataSetSQL(u("CON"), u("WHERE CON_CODIGO = 901"), 0);
    {
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmCad"), [&](QDialog &d) {
            auto &cad = static_cast<TFrmCad &>(d);
            QApplication::setActiveWindow(&cad);
            QApplication::processEvents();
            auto *contribuinte = cad.findChild<QComboBox *>(u("Cad_CON_CONTRIBUINTEICMS"));
            EXPECT_TRUE(contribuinte);
            if (!contribuinte)
                return int(ui::mrCancel);
            EXPECT_EQ(contribuinte->currentText(), u("1 - CONTRIBUINTE ICMS"));
            contribuinte->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QTest::keyClicks(contribuinte, u("9"));
            QTest::keyClick(contribuinte, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(contribuinte->currentText(), u("9 - NÃO CONTRIBUINTE"));
            cad.BtnSalvar->Click();
            return d.result();
        });
        QStringList mensagens;
        respostas.add(u("TFrmDialog"), [&mensagens](QDialog &d) {
            auto *l = d.findChild<QLabel *>(u("LblMens"));
            mensagens << d.windowTitle() + u(": ") + (l ? l->text() : QString());
            return int(ui::mrOk);
        });
        QVariant chave;
        dm->DataCase.ExecuteCad(u("CON"), chave);
        EXPECT_TRUE(mensagens.isEmpty()) << txt(mensagens);
    }
    ASSERT_TRUE(dm->DataCase.CadSaved) << "the customer was not saved";
    EXPECT_EQ(value(u("SELECT CON_CONTRIBUINTEICMS FROM CONTATOS WHERE CON_CODIGO = 901")), u("3"));

    recarregar();
    emitir(901, false, false, true);
    ASSERT_EQ(coluna(901, "NTF_STATUS"), u("XML GERADO")) << txt(dialogos);
    QFile arquivo(NFeRADU_PastaDocumento(u("55"), rtl::Date()) + coluna(901, "NTF_CHAVE") + u("-nfe.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << txt(arquivo.fileName());
    const QString dest = QString::fromUtf8(arquivo.readAll()).section(u("<dest>"), 1).section(u("</dest>"), 0, 0);
    EXPECT_EQ(linhasCom(dest, {u("indIEDest")}), QStringList{u("<indIEDest>9</indIEDest>")}) << txt(dest);
}

} // namespace
