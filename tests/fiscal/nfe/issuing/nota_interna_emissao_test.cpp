// From a closed sale to an authorised NF-e: the invoice the sale's command
// writes goes through the issue sequence against the fake tax service.
#include "emissao_suporte.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "formauxselnotamodelo.h"
#include "notainterna.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "vx_dialog_form.h"

#include "platform/ui/modal.h"

#include <QFile>
#include <QLabel>
#include <QProcess>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

using emissaoteste::EmissaoTest;

TEST_F(EmissaoTest, ClosedSaleBecomesAnAuthorisedNFe)
{
    // The tax table of the fill's complete note of the same product.
    mudar(u("UPDATE PRODUTOS SET NFA_CODIGO = 910 WHERE PRO_CODIGO = 901"));
    mudar(u("INSERT INTO VENDAS (VEN_CODIGO, FUN_CODIGO, CON_CODIGO, VEN_DATA, VEN_PAGO, VEN_DINHEIRO) "
            "VALUES (951, 1, 901, CURRENT_DATE, 0, 100)"));
    mudar(u("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR, PRC_UUID) "
            "VALUES (9511, 951, 901, 1, 100, '00000000-0000-0000-0000-000000000901')"));
    BibFiscalAbrirCaso("VEN", "VEN_CODIGO", 951);
    {
        ui::ModalAnswers r;
        r.add(u("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(u("LblMens"));
            dialogos << d.windowTitle() + u(": ") + (l ? l->text() : QString());
            return 1;
        });
        r.add(u("TFrmGrid"), 2);
        EmitirNotaInterna(u("VEN"));
    }
    const int nota = value(u("SELECT NTF_CODIGO FROM VENDAS WHERE VEN_CODIGO = 951")).toInt();
    ASSERT_NE(nota, 0) << dialogos.join(u("\n")).toStdString();
    // The procedure writes no payment rows: the clerk enters the payment on
    // the invoice the list opened on before sending it.
    mudar(u("INSERT INTO NOTASFORMAS (NFO_CODIGO, NTF_CODIGO, NFO_FORMA, NFO_VALOR) VALUES (951, %1, 1, 100)")
              .arg(nota));
    dialogos.clear();
    emitir(nota, true, false, false);
    ASSERT_EQ(autorizador->lotes().size(), 1)
        << dialogos.join(u("\n")).toStdString() << NFeEmissaoEstado().UltimoErro.toStdString();
    EXPECT_EQ(autorizador->lotes().first().indSinc, u("0"));
    EXPECT_EQ(coluna(nota, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", nota);
    const QString proc = XML_BuscarNFe(0);
    ASSERT_TRUE(proc.contains(u("<nfeProc")));
    EXPECT_EQ(esquemateste::errosDeEsquema(proc, u("schemas/nfe/procNFe_v4.00.xsd")), QString());
    const QString arquivo = pasta.filePath(u("proc.xml"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(proc.toUtf8());
    }
    QProcess p;
    p.start(u("xmlsec1"), {u("--verify"), u("--trusted-pem"), fabrica->arquivoCA(), u("--id-attr:Id"),
                           u("http://www.portalfiscal.inf.br/nfe:infNFe"), arquivo});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_F(EmissaoTest, ServiceOrderBecomesASynchronousNFCe)
{
    mudar(u("UPDATE PRODUTOS SET NFA_CODIGO_NFCE = 908 WHERE PRO_CODIGO = 901"));
    mudar(u("INSERT INTO ORDEMSERV (OSE_CODIGO, FUN_CODIGO, CON_CODIGO, OSE_DATA, OSE_PAGO, OSE_DINHEIRO) "
            "VALUES (951, 1, 901, CURRENT_DATE, 0, 300)"));
    mudar(u("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_TIPO, OSI_QTDE, OSI_VALOR, "
            "PRC_UUID) VALUES (9511, 951, 901, 1, 3, 100, '00000000-0000-0000-0000-000000000901')"));
    BibFiscalAbrirCaso("OSE", "OSE_CODIGO", 951);
    {
        ui::ModalAnswers r;
        r.add(u("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(u("LblMens"));
            dialogos << d.windowTitle() + u(": ") + (l ? l->text() : QString());
            return 1;
        });
        // "NFC-e modelo 65" to the walk-in customer, every item.
        r.add(u("TFrmAuxSelNotaModelo"), [](QDialog &d) {
            auto &f = static_cast<TFrmAuxSelNotaModelo &>(d);
            f.setModeloIndex(2);
            f.setItensIndex(0);
            return int(ui::mrOk);
        });
        r.add(u("TFrmGrid"), 2);
        EmitirNotaInterna(u("OSE"));
    }
    const int nota = value(u("SELECT NTF_CODIGO FROM ORDEMSERV WHERE OSE_CODIGO = 951")).toInt();
    ASSERT_NE(nota, 0) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(coluna(nota, "NTF_MODELO"), u("65"));
    EXPECT_EQ(coluna(nota, "CON_CODIGO"), u("900"));
    mudar(u("INSERT INTO NOTASFORMAS (NFO_CODIGO, NTF_CODIGO, NFO_FORMA, NFO_VALOR, NFO_INDPAG) "
            "VALUES (951, %1, 1, 300, 0)")
              .arg(nota));
    dialogos.clear();
    emitir(nota, true, false, true);
    ASSERT_EQ(autorizador->lotes().size(), 1)
        << dialogos.join(u("\n")).toStdString() << NFeEmissaoEstado().UltimoErro.toStdString();
    EXPECT_EQ(autorizador->lotes().first().indSinc, u("1"));
    EXPECT_EQ(autorizador->consultasRecibo(), 0);
    EXPECT_EQ(coluna(nota, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_EQ(coluna(nota, "NTF_CHAVE"), autorizador->lotes().first().chaves.value(0));
}
