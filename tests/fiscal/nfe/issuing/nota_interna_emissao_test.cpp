// From a closed sale to an authorised NF-e, and from a service order to an
// NFC-e: the invoice the document's command writes goes through the issue
// sequence against the fake tax service, and its DANFE is written as PDF by
// the print routine of the invoice list (read back with the poppler tools
// and zbarimg). The invoice carries the document's payments and the header of
// a normal outgoing note, so it passes the validation and the schema as the
// command left it.
#include "emissao_suporte.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_xml.h"
#include "danfe_nfce.h"
#include "dm.h"
#include "entrypoints.h"
#include "formauxnfereceita.h"
#include "formauxselnotamodelo.h"
#include "nfe_arquivos.h"
#include "notainterna.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "platform/os/printers.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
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

namespace {

// The payment groups of a note's XML, each as "tag=value" of its own and its
// card group's tags, in document order; the change as "vTroco=value".
QStringList pagamentosXml(const QString &xml)
{
    QStringList r;
    const QString pag = xml.section(u("<pag>"), 1).section(u("</pag>"), 0, 0);
    static const QRegularExpression detPag(u("<detPag>(.*?)</detPag>"));
    static const QRegularExpression tag(u("<(\\w+)>([^<]*)</\\1>"));
    for (auto it = detPag.globalMatch(pag); it.hasNext();) {
        QStringList campos;
        for (auto t = tag.globalMatch(it.next().captured(1)); t.hasNext();) {
            const auto m = t.next();
            campos << m.captured(1) + u("=") + m.captured(2);
        }
        r << campos.join(u(" "));
    }
    static const QRegularExpression troco(u("<vTroco>([^<]*)</vTroco>"));
    const auto m = troco.match(pag);
    if (m.hasMatch())
        r << u("vTroco=") + m.captured(1);
    return r;
}

std::string paraTexto(const QStringList &l)
{
    return l.join(u("\n")).toStdString();
}

struct TCasoPagamento
{
    const char *nome;
    // The sale's payment columns and values.
    const char *colunas;
    const char *valores;
    // "NFE" through the sale list's command; "NFCE" a counter sale of the
    // walk-in customer through the procedure with that model.
    const char *modelo;
    QStringList esperado;
};

} // namespace

// A sale of R$ 99,80 to the company customer (or a counter sale to the
// walk-in customer) becomes a note that passes the pre-issue validation
// without a note rule, is generated, signed and sent as the command left it,
// and carries the sale's payments.
TEST_F(EmissaoTest, SalePaymentsBecomeTheNotesPaymentForms)
{
    mudar(u("UPDATE PRODUTOS SET NFA_CODIGO = 910, NFA_CODIGO_NFCE = 908 WHERE PRO_CODIGO = 901"));
    mudar(u("INSERT INTO CARTAO (CAR_CODIGO, CAR_NOME, CAR_TIPO, CAR_ATIVO) VALUES (951, 'CREDENCIADORA UM', 0, 1)"));
    const TCasoPagamento casos[] = {
        {"cash with change", "VEN_DINHEIRO, VEN_TROCO", "99.80, 0.20", "NFE",
         {u("indPag=0 tPag=01 vPag=100.00"), u("vTroco=0.20")}},
        {"credit card", "VEN_DINHEIRO, VEN_CARTAO, CAR_CODIGO, VEN_TEF_CREDCNPJ, VEN_TEF_CREDBANDNFE, "
                        "VEN_TEF_CREDNRCONTROLE",
         "0, 99.80, 951, '11222333000181', 2, '654321'", "NFE",
         {u("indPag=0 tPag=03 xPag=CREDENCIADORA UM vPag=99.80 tpIntegra=1 CNPJ=11222333000181 tBand=02 "
            "cAut=654321")}},
        {"instalments and cash", "VEN_DINHEIRO, VEN_PARCELADO", "19.80, 80", "NFE",
         {u("indPag=1 tPag=05 vPag=80.00"), u("indPag=0 tPag=01 vPag=19.80")}},
        {"counter sale by PIX and cash with change", "VEN_DINHEIRO, VEN_PIX, VEN_TROCO", "49.80, 50, 50.20", "NFCE",
         {u("indPag=0 tPag=17 vPag=50.00"), u("indPag=0 tPag=01 vPag=100.00"), u("vTroco=50.20")}},
    };
    // Four notes, each authorised under its own protocol.
    autorizador->protocolosUnicos = true;
    int venda = 960;
    for (const TCasoPagamento &c : casos) {
        SCOPED_TRACE(c.nome);
        ++venda;
        const bool nfce = QLatin1String(c.modelo) == QLatin1String("NFCE");
        mudar(u("INSERT INTO VENDAS (VEN_CODIGO, FUN_CODIGO, CON_CODIGO, VEN_DATA, VEN_PAGO, VEN_TOTAL, %1) "
                "VALUES (%2, 1, %3, CURRENT_DATE, 0, 99.80, %4)")
                  .arg(QLatin1String(c.colunas))
                  .arg(venda)
                  .arg(nfce ? 900 : 901)
                  .arg(QLatin1String(c.valores)));
        mudar(u("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR, PRC_UUID) "
                "VALUES (%1, %2, 901, 2, 49.90, '00000000-0000-0000-0000-000000000901')")
                  .arg(venda * 10)
                  .arg(venda));
        dialogos.clear();
        if (!nfce) {
            BibFiscalAbrirCaso("VEN", "VEN_CODIGO", venda);
            ui::ModalAnswers r;
            registrarDialogos(r, dialogos);
            r.add(u("TFrmGrid"), 2);
            EmitirNotaInterna(u("VEN"));
        } else {
            vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
            q.setSQL(u("SELECT NOTA FROM SP_GERAVENDANOTA(%1, '', 'NFCE')").arg(venda));
            q.Open();
            const int n = q.FieldByName(u("NOTA")).AsInteger();
            q.Close();
            q.setSQL(u("EXECUTE PROCEDURE SP_TOTAISNOTA(%1)").arg(n));
            q.ExecSQL();
            dm->DBTrans.CommitRetaining();
        }
        const int nota = value(u("SELECT NTF_CODIGO FROM VENDAS WHERE VEN_CODIGO = %1").arg(venda)).toInt();
        ASSERT_NE(nota, 0) << dialogos.join(u("\n")).toStdString();

        // The header of a normal outgoing note, in person, of the settings'
        // layout and emission form.
        EXPECT_EQ(coluna(nota, "NTF_MODELO"), nfce ? u("65") : u("55"));
        for (const auto &[campo, valor] :
             {std::pair{"NTF_FINALIDADE", "1"}, std::pair{"NTF_INFPRES", "1"}, std::pair{"NTF_FORMAEMISSAO", "1"},
              std::pair{"NTF_VERSAO", "4.00"}, std::pair{"NTF_SAIDA", "S"}, std::pair{"NTF_TOTAL", "99.800000"}})
            EXPECT_EQ(coluna(nota, campo), QLatin1String(valor)) << campo;

        // The pre-issue validation has nothing to say: no contingency lines,
        // no missing payment form.
        {
            posicionarNota(nota);
            TFrmAuxNFEReceita tela;
            tela.setTipoDocumento(u("NFE/NFCE"));
            tela.ProcessamentoInicial();
            EXPECT_FALSE(tela.MostrarTela()) << paraTexto(linhas());
        }

        dialogos.clear();
        const qsizetype lotes = autorizador->lotes().size();
        emitir(nota, true, false, nfce);
        ASSERT_EQ(autorizador->lotes().size(), lotes + 1)
            << dialogos.join(u("\n")).toStdString() << NFeEmissaoEstado().UltimoErro.toStdString();
        EXPECT_EQ(coluna(nota, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
        BibFiscalAbrirCaso("NTF", "NTF_CODIGO", nota);
        const QString proc = XML_BuscarNFe(0);
        ASSERT_TRUE(proc.contains(u("<nfeProc")));
        EXPECT_EQ(esquemateste::errosDeEsquema(proc, u("schemas/nfe/procNFe_v4.00.xsd")), QString());
        const auto [rc, saida] = fabrica->verificarXml(proc, pasta.filePath(u("proc-%1.xml").arg(venda)),
                                                       {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
        EXPECT_EQ(rc, 0) << saida.toStdString();
        EXPECT_EQ(pagamentosXml(proc), c.esperado) << paraTexto(pagamentosXml(proc));
    }
}

// An O.S invoiced by its products only: the note's forms cover the note's
// total, not the order's, taking the cash last with the change.
TEST_F(EmissaoTest, PartialServiceOrderNoteKeepsItsOwnTotal)
{
    mudar(u("INSERT INTO ORDEMSERV (OSE_CODIGO, FUN_CODIGO, CON_CODIGO, OSE_DATA, OSE_PAGO, OSE_TOTAL, OSE_DINHEIRO, "
            "OSE_CARTAODEB, OSE_TROCO) VALUES (952, 1, 901, CURRENT_DATE, 0, 350, 250, 100, 10)"));
    mudar(u("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_TIPO, OSI_QTDE, OSI_VALOR, "
            "PRC_UUID) VALUES (9521, 952, 901, 1, 2, 100, '00000000-0000-0000-0000-000000000901')"));
    mudar(u("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_TIPO, OSI_QTDE, OSI_VALOR) "
            "VALUES (9522, 952, 906, 5, 1, 150)"));
    BibFiscalAbrirCaso("OSE", "OSE_CODIGO", 952);
    {
        ui::ModalAnswers r;
        registrarDialogos(r, dialogos);
        r.add(u("TFrmAuxSelNotaModelo"), [](QDialog &d) {
            auto &f = static_cast<TFrmAuxSelNotaModelo &>(d);
            f.setModeloIndex(0);
            f.setItensIndex(1);
            return int(ui::mrOk);
        });
        r.add(u("TFrmGrid"), 2);
        EmitirNotaInterna(u("OSE"));
    }
    const int nota = value(u("SELECT NTF_CODIGO FROM ORDEMSERV WHERE OSE_CODIGO = 952")).toInt();
    ASSERT_NE(nota, 0) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(coluna(nota, "NTF_TOTAL"), u("200.000000"));
    fbtest::Database db(path);
    EXPECT_EQ(db.rows(u("SELECT NFO_FORMA, NFO_INDPAG, CAST(NFO_VALOR AS NUMERIC(18,2)) FROM NOTASFORMAS "
                        "WHERE NTF_CODIGO = %1 ORDER BY NFO_CODIGO")
                          .arg(nota)),
              (QList<QStringList>{{u("4"), u("0"), u("100.00")}, {u("1"), u("0"), u("110.00")}}));
    EXPECT_EQ(coluna(nota, "NTF_FORMATROCO"), u("10.000000"));
}
