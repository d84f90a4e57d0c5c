// The consumer's extract of a SAT sale and of its cancellation on the
// receipt printer: Windows receipts caught at the printer and saved as PDF,
// read back as text (pdftotext) and as bar codes (zbarimg); a text receipt
// written to a file.
#include "comandos_fixture.h"

#include "tests/boleto/support/pdf.h"

#include "bibfiscal_dm.h"
#include "entrypoints.h"
#include "platform/os/printers.h"
#include "platform/report/output.h"
#include "radusat.h"
#include "radusatextratoclass.h"
#include "roteamento.h"
#include "sat_install.h"
#include "satradu_cancelamento.h"
#include "satradu_extrato.h"
#include "satradu_venda.h"
#include "testutil.h"
#include "vx_relcupom.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {


class ImpressorasExtrato : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {u("Laser"), u("Termica")}; }
    QString defaultPrinter() const override { return u("Laser"); }
    os::PrinterDetails details(const QString &) const override { return {u("ipp://x/ipp"), false, 800}; }
};

class SatExtrato : public sattest::SatComandos
{
  protected:
    void SetUp() override
    {
        SatComandos::SetUp();
        os::setPrinterSystem(&impressoras);
        FormatoImpressao = 0;
        relcupom::setImpressaoDireta([this](const vxreport::PreparedReport &r, const QString &) {
            const QString pdf =
                QDir(pastaPrograma()).filePath(QStringLiteral("extrato%1.pdf").arg(pdfs.size()));
            vxreport::saveToFile(r, pdf);
            pdfs << pdf;
        });
    }
    void TearDown() override
    {
        relcupom::setImpressaoDireta({});
        os::setPrinterSystem(nullptr);
        SatComandos::TearDown();
    }

    void impressao(const QString &texto)
    {
        QFile f(QDir(pastaPrograma()).filePath(u("impressao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // A Windows receipt profile of that width (medium model).
    void perfil(int largura, const QString &extra = QString())
    {
        impressao(u("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=3\nLARGURA=%1\n").arg(largura) + extra);
    }
    // Sale 910 issued through the fake device; its key.
    QString vender()
    {
        selecionar(910);
        SATRADU_Venda(true);
        const QString chave = coluna(910, u("SAT_INTER_CHAVE"));
        EXPECT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
        dialogos.clear();
        return chave;
    }
    QString cancelar()
    {
        SATRADU_CancelaUltimaVenda();
        const QString chave = coluna(910, u("SAT_INTER_CHAVECANC"));
        EXPECT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
        dialogos.clear();
        return chave;
    }
    static QString texto(const QString &pdf)
    {
        return testutil::runOutput(u("pdftotext"), {u("-layout"), pdf, u("-")});
    }
    // The top of the first word of the PDF that starts that way, in points.
    static double topo(const QString &pdf, const QString &palavra)
    {
        const QString html = testutil::runOutput(u("pdftotext"), {u("-bbox"), pdf, u("-")});
        const QRegularExpression re(u("yMin=\"([0-9.]+)\"[^>]*>") + QRegularExpression::escape(palavra));
        const auto m = re.match(html);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }
    QString qrVenda()
    {
        const dfeCFe::TCFe &c = sat().CFe();
        return TRADuSATExtratoClass::CalcularConteudoQRCode(
            c.infCFe.ID, c.dest.CNPJCPF, c.ide.assinaturaQRCODE, c.total.vCFe.toDouble(), c.ide.dhEmi);
    }
    // The decoder does not give the codes in page order.
    static QStringList ordenados(QStringList l)
    {
        l.sort();
        return l;
    }
    static QStringList codigosOrdenados(const QString &pdf) { return ordenados(teste::CodigosDoPdf(pdf)); }
    void SetUpFerramentas()
    {
        for (const char *f : {"pdftotext", "pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(u(f)).isEmpty())
                GTEST_SKIP() << f << " is not installed";
    }

    ImpressorasExtrato impressoras;
    QStringList pdfs;
};

const char *const kPergunta = "Impressão: Deseja imprimir o extrato do SAT CF-e %1 ?";

// 80 mm: one line per item, one code of the 44 digits, the QR code of the
// extract's content; the sale's totals, payments and remarks.
TEST_F(SatExtrato, venda_em_80_mm)
{
    SetUpFerramentas();
    perfil(80);
    mudar(u("UPDATE CONFIGURA SET CFG_TEXTOSAT = 'VOLTE SEMPRE'"));
    const QString chave = vender();
    ImprimirExtratoSAT(false, true);
    const QString numero = QStringLiteral("%1").arg(sat().CFe().ide.nCFe, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(dialogos, QStringList{u(kPergunta).arg(numero)});
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = texto(pdfs[0]);
    EXPECT_TRUE(t.contains(u("MOUSE OPTICO 3 UN x 10,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$")));
    for (const char *s : {"CUPOM FISCAL ELETRÔNICO - SAT", "Total bruto de itens", "desconto sobre item",
                          "Total de desconto/acréscimos sobre item", "TOTAL R$", "Dinheiro",
                          "Cartão de Crédito", "ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional",
                          "OBSERVAÇÕES DO CONTRIBUINTE", "VOLTE SEMPRE", "No. Serie do SAT"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("De olho na nota")));
    EXPECT_FALSE(t.contains(u("Acréscimo sobre subtotal")));
    const QStringList codigos = codigosOrdenados(pdfs[0]);
    EXPECT_EQ(codigos, ordenados({chave, qrVenda()})) << codigos.join(u("\n")).toStdString();
}

// 58 mm in SP: two lines per item, the key in two codes of 22 digits, the
// app's text below the QR code.
TEST_F(SatExtrato, venda_em_58_mm_em_sp)
{
    SetUpFerramentas();
    perfil(58);
    const QString chave = vender();
    mudar(u("UPDATE REGISTRO SET REG_UF = 'SP'"));
    ImprimirExtratoSAT(false, false);
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = texto(pdfs[0]);
    EXPECT_TRUE(t.contains(u("#|COD|QTD|UN|VL UN R$|(VL TR R$)*"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("De olho na nota")));
    EXPECT_FALSE(t.contains(u("MOUSE OPTICO 3")));
    const QStringList codigos = codigosOrdenados(pdfs[0]);
    EXPECT_EQ(codigos, ordenados({chave.left(22), chave.mid(22), qrVenda()}))
        << codigos.join(u("\n")).toStdString();
    // The QR code is 130 pixels from the line of the serial number; the app's
    // text starts below it.
    EXPECT_GT(topo(pdfs[0], u("Consulte")), topo(pdfs[0], u("No.")) + 40);
}

// The cancellation: no question, the sale's key and QR code then the
// cancellation's, no final text of the settings.
TEST_F(SatExtrato, cancelamento)
{
    SetUpFerramentas();
    perfil(80);
    mudar(u("UPDATE CONFIGURA SET CFG_TEXTOSAT = 'VOLTE SEMPRE'"));
    const QString chave = vender();
    const QString chaveCanc = cancelar();
    selecionar(910);
    SATRADU_Imprimir(true, false);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = texto(pdfs[0]);
    for (const char *s : {"CANCELAMENTO", "DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO",
                          "DADOS DO CUPOM FISCAL ELETRÔNICO DE", "TOTAL R$"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("VOLTE SEMPRE")));
    EXPECT_FALSE(t.contains(u("MOUSE OPTICO")));
    const dfeCFeCanc::TCFeCanc &c = sat().CFeCanc();
    const QString qrCanc = TRADuSATExtratoClass::CalcularConteudoQRCode(
        c.infCFe.ID, c.dest.CNPJCPF, c.ide.assinaturaQRCODE, c.total.vCFe.toDouble(), c.ide.dhEmi);
    const QStringList codigos = codigosOrdenados(pdfs[0]);
    EXPECT_EQ(codigos, ordenados({chave, qrVenda(), chaveCanc, qrCanc}))
        << codigos.join(u("\n")).toStdString();
}

// The routing of the kind "SAT": 2 prints nothing unless forced; a declined
// question prints nothing.
TEST_F(SatExtrato, roteamento_e_pergunta)
{
    perfil(80, u("[RELATORIOS]\nEXTRATO_SAT=2\n"));
    vender();
    ImprimirExtratoSAT(false, false);
    ImprimirExtratoSAT(true, false);
    EXPECT_TRUE(pdfs.isEmpty());
    EXPECT_TRUE(dialogos.isEmpty());
    ImprimirExtratoSAT(false, true);
    EXPECT_EQ(pdfs.size(), 1);
    respostaDialogo[u("Impressão")] = 0;
    dialogos.clear();
    ImprimirExtratoSAT(false, true);
    EXPECT_EQ(dialogos.size(), 1);
    EXPECT_EQ(pdfs.size(), 1);
}

// A text model writes the texts only: no logo, bar code or QR code.
TEST_F(SatExtrato, modelo_texto)
{
    impressao(u("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=extrato.txt\n"));
    vender();
    ImprimirExtratoSAT(false, false);
    EXPECT_TRUE(pdfs.isEmpty());
    const QString arquivo = QDir(pastaPrograma()).filePath(u("extrato.txt"));
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString t = QString::fromLatin1(testutil::readFile(arquivo));
    EXPECT_TRUE(t.contains(u("TOTAL R$"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("No. Serie do SAT")));
    EXPECT_TRUE(t.contains(u("MOUSE OPTICO")));
}

// The archive's form: the XML handed over is loaded and printed as asked.
TEST_F(SatExtrato, xml_do_arquivo)
{
    perfil(80);
    vender();
    const QByteArray xml = sat().CFe().AsXMLString();
    sat().CFe().Clear();
    entrypoints::RunPrint(u("ImprimirExtratoSAT"), {QString::fromUtf8(xml)});
    EXPECT_EQ(dialogos.size(), 1);
    EXPECT_EQ(pdfs.size(), 1);
    EXPECT_FALSE(sat().CFe().infCFe.ID.isEmpty());
}

TEST(SatExtratoTexto, ansi_do_produto)
{
    EXPECT_EQ(satextrato::TextoAnsi(u("  CAFÉ € ✓ ")), u("CAFÉ € ?"));
}

} // namespace

namespace {

// A consumer named "CONSUMIDOR" shows only the document, one named otherwise
// (even "Consumidor") shows the name after it; the approximate-tax
// text the sale kept follows INI SAT/TRIBUTOS; outside SP what follows the QR
// code starts below it.
TEST_F(SatExtrato, consumidor_e_tributos)
{
    SetUpFerramentas();
    perfil(80);
    vender();
    // This store has no rates: the sale kept the opening words alone. One kept
    // from rates is what the switch prints.
    EXPECT_EQ(coluna(910, u("SAT_INTER_IMPOSTONOTA")).trimmed(), u("Você pagou aproximadamente:,"));
    {
        vxdb::UnitOfWork trabalho(BibFiscalDM().DBTrans);
        vxdb::Query q(&BibFiscalDM().BaseDados, &BibFiscalDM().DBTrans);
        q.setSQL(u("UPDATE SAT SET SAT_INTER_IMPOSTONOTA = :TEXTO WHERE SAT_CODIGO = 910"));
        q.ParamByName(u("TEXTO")).setAsString(u("Você pagou aproximadamente: R$ 1,23 de tributos federais"));
        q.ExecSQL();
        trabalho.CommitRetaining();
    }
    selecionar(910);
    sat().CFe().dest.xNome = u("CONSUMIDOR");
    ImprimirExtratoSAT(false, false);
    config(u("SAT"), u("TRIBUTOS"), false);
    sat().CFe().dest.xNome = u("Consumidor");
    ImprimirExtratoSAT(false, false);
    ASSERT_EQ(pdfs.size(), 2);
    const QString com = texto(pdfs[0]).simplified();
    const QString sem = texto(pdfs[1]).simplified();
    EXPECT_TRUE(com.contains(u("Consumidor: 529.982.247-25 No. Serie"))) << com.toStdString();
    EXPECT_FALSE(com.contains(u("529.982.247-25 -")));
    EXPECT_TRUE(com.contains(u("Você pagou aproximadamente: R$ 1,23")));
    EXPECT_FALSE(sem.contains(u("Você pagou aproximadamente")));
    EXPECT_TRUE(sem.contains(u("Consumidor: 529.982.247-25 - Consumidor"))) << sem.toStdString();
    // 130 pixels of QR code below the line of the consumer.
    EXPECT_GT(topo(pdfs[0], u("*valor")), topo(pdfs[0], u("Consumidor:")) + 90);
}

} // namespace

namespace {

// The DANFE logo beside the header at 80 mm; a logo file that is gone prints
// none.
TEST_F(SatExtrato, logotipo)
{
    SetUpFerramentas();
    perfil(80);
    vender();
    const QString logo = QDir(pastaPrograma()).filePath(u("logo.png"));
    QImage imagem(60, 60, QImage::Format_RGB32);
    imagem.fill(Qt::black);
    ASSERT_TRUE(imagem.save(logo));
    const QString anterior = dm->LogoDanfe;
    dm->LogoDanfe = logo;
    ImprimirExtratoSAT(false, false);
    QFile::remove(logo);
    ImprimirExtratoSAT(false, false);
    dm->LogoDanfe = anterior;
    ASSERT_EQ(pdfs.size(), 2);
    auto imagens = [](const QString &pdf) {
        return testutil::runOutput(u("pdfimages"), {u("-list"), pdf})
                   .split(u("\n"), Qt::SkipEmptyParts)
                   .size() -
               2;
    };
    EXPECT_EQ(imagens(pdfs[0]), 2); // the logo and the QR code
    EXPECT_EQ(imagens(pdfs[1]), 1);
}

} // namespace
