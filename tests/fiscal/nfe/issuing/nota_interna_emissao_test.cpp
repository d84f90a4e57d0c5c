// From a closed sale to an authorised NF-e, and from a service order to an
// NFC-e: the invoice the document's command writes goes through the issue
// sequence against the fake tax service, and its DANFE is written as PDF by
// the print routine of the invoice list (read back with the poppler tools
// and zbarimg).
#include "emissao_suporte.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_xml.h"
#include "danfe_nfce.h"
#include "dm.h"
#include "entrypoints.h"
#include "formauxselnotamodelo.h"
#include "nfe_arquivos.h"
#include "notainterna.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "testutil.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "platform/os/printers.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>

namespace {

bool ferramentasPdf()
{
    return testutil::haveTools({"pdftotext", "pdftoppm", "zbarimg"});
}

// The codes zbarimg reads on the first page of the PDF rendered at that
// resolution.
QStringList codigosPdf(const QString &pdf, int dpi)
{
    const QString base = pdf + u("-pagina");
    testutil::runOutput(u("pdftoppm"), {u("-r"), QString::number(dpi), u("-f"), u("1"), u("-l"), u("1"),
                                        u("-png"), u("-singlefile"), pdf, base});
    return testutil::runOutput(u("zbarimg"), {u("-q"), u("--raw"), base + u(".png")})
        .split(u("\n"), Qt::SkipEmptyParts);
}

// Every message answered with its first button and recorded as
// "title: message".
void registrarDialogos(ui::ModalAnswers &r, QStringList &dialogos)
{
    r.add(u("TFrmDialog"), [&dialogos](QDialog &d) {
        auto *l = d.findChild<QLabel *>(u("LblMens"));
        dialogos << d.windowTitle() + u(": ") + (l ? l->text() : QString());
        return 1;
    });
}

// The note's DANFE written to the PDF by the invoice list's print routine;
// the issue sequence's recorder under that name gives way to the real one
// for the call.
void danfePdf(int nota, const QString &pdf, QStringList &dialogos)
{
    InstallArquivosNFeEntryPoints();
    {
        ui::ModalAnswers r;
        registrarDialogos(r, dialogos);
        entrypoints::RunPrint(u("NFeRADU_Danfe"), {nota, true, pdf, false});
    }
    for (const QString &nome : ArquivosNFeEntryPoints())
        entrypoints::Unregister(nome);
}

// The workstation's printers: the receipt profile's is installed.
class Impressoras : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {u("Termica")}; }
    QString defaultPrinter() const override { return u("Termica"); }
    os::PrinterDetails details(const QString &) const override { return {u("ipp://x/ipp"), false, 800}; }
};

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
        registrarDialogos(r, dialogos);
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
    const auto [rc, saida] = fabrica->verificarXml(proc, pasta.filePath(u("proc.xml")),
                                                   {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
    EXPECT_EQ(rc, 0) << saida.toStdString();

    // Its DANFE as PDF.
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    const QString chave = coluna(nota, "NTF_CHAVE");
    const QString protocolo = coluna(nota, "NTF_PROTOCOLO");
    ASSERT_EQ(chave.size(), 44);
    ASSERT_FALSE(protocolo.isEmpty());
    const QString pdf = pasta.filePath(u("danfe-venda.pdf"));
    danfePdf(nota, pdf, dialogos);
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << dialogos.join(u("\n")).toStdString();
    const QString texto = testutil::pdfText(pdf);
    QString agrupada;
    for (int i = 0; i < 44; i += 4)
        agrupada += chave.mid(i, 4) + (i < 40 ? u(" ") : QString());
    EXPECT_TRUE(texto.contains(agrupada)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(protocolo)) << texto.toStdString();
    EXPECT_EQ(codigosPdf(pdf, 192), QStringList{chave});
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
        registrarDialogos(r, dialogos);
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

    // Its receipt DANFE as PDF through the invoice list's print routine, on
    // an 80 mm receipt profile that draws the QR code.
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    InstallDanfeNFCe();
    {
        QFile ini(GetDirConfig(u("impressao.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=3\nLARGURA=80\n");
    }
    Impressoras impressoras;
    os::setPrinterSystem(&impressoras);
    const auto restaurar = qScopeGuard([] { os::setPrinterSystem(nullptr); });
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", nota);
    // The note's qrCode as the archived XML holds it.
    QString qrCode = XML_BuscarNFe(0).section(u("<qrCode>"), 1).section(u("</qrCode>"), 0, 0);
    if (qrCode.startsWith(u("<![CDATA[")))
        qrCode = qrCode.mid(9).chopped(3);
    else
        qrCode.replace(u("&amp;"), u("&"));
    ASSERT_FALSE(qrCode.isEmpty());
    const QString pdf = pasta.filePath(u("danfe-os.pdf"));
    danfePdf(nota, pdf, dialogos);
    entrypoints::Unregister(u("ImprimirDanfeNFCe"));
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(testutil::pdfText(pdf).contains(coluna(nota, "NTF_PROTOCOLO")));
    ASSERT_EQ(nfe().NotasFiscais().Count(), 1);
    EXPECT_EQ(nfe().NotasFiscais().Items(0).NFe().infNFeSupl.qrCode, qrCode);
    EXPECT_EQ(codigosPdf(pdf, 288), QStringList{qrCode});
}
