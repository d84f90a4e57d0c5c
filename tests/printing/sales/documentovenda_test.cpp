// The sale and purchase documents on the store database: golden text
// receipts, the sheets read back from their PDF, the routing of the question
// and the datasets left as they were found.
#include "documentos_teste.h"
#include "entrypoints.h"
#include "imprimircompra.h"
#include "imprimirvenda.h"
#include "itensvendacupom.h"
#include "perfiscupom.h"
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "printing_install.h"
#include "roteamento.h"
#include "testutil.h"
#include "vendas_teste.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_relcupom.h"
#include "vx_usercontrol.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using vxreport::PreparedReport;

using documentosteste::sim;

class DocumentoVendaTest : public documentosteste::DocumentoTeste
{
};

TEST_F(DocumentoVendaTest, GoldenTextReceipts)
{
    respostas->add(QStringLiteral("Impressão"), 1);
    // One store prints them all in turn, as the golden program does.
    for (const vendasteste::ReciboVenda &r : vendasteste::recibosVenda()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/vendas/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
    }
}

TEST_F(DocumentoVendaTest, QuoteSheetWithKitsValidityAndMail)
{
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    ImprimirVenda(123, true, false, false, 1);
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textoFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("ORÇAMENTO Nº 0000123"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("VAL. ORÇ.:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("31/03/2026"))) << t.toStdString();
    // Kits by name, the loose line last, each group with its subtotal;
    // interleaved items come out grouped.
    const qsizetype escritorio = t.indexOf(QStringLiteral("KIT ESCRITORIO"));
    const qsizetype gamer = t.indexOf(QStringLiteral("KIT GAMER"));
    const qsizetype formatacao = t.indexOf(QStringLiteral("FORMATACAO"));
    ASSERT_GE(escritorio, 0);
    EXPECT_LT(escritorio, gamer);
    EXPECT_LT(gamer, formatacao);
    EXPECT_EQ(t.count(QStringLiteral("KIT ESCRITORIO")), 1) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("Subtotal:")), 3 + 1) << t.toStdString(); // three groups and the summary
    const QRegularExpression subtotal(QStringLiteral("Subtotal:\\s+(\\S+)"));
    QStringList valores;
    for (auto it = subtotal.globalMatch(t); it.hasNext();)
        valores << it.next().captured(1);
    EXPECT_EQ(valores.mid(0, 3), (QStringList{"80,00", "40,00", "80,00"})) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("200,00"))) << t.toStdString();
    // The unit price, discount and total columns as the lines' fields show
    // them: money.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("MOUSE\\s+1 UN\\s+R\\$ 40,00\\s+R\\$ 0,00\\s+R\\$ 40,00"))
                    .match(t)
                    .hasMatch())
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ITENS:"))) << t.toStdString();
    EXPECT_EQ(emails, QStringList{QStringLiteral("maria@exemplo.com.br")});
    // The sale and the customer are closed again: the routine opened them.
    EXPECT_FALSE(loja->dm->VEN.Active());
    EXPECT_FALSE(loja->dm->CON.Active());

    // The code text's bar code decodes from the rendered page.
    const QString png = loja->caminho(QStringLiteral("pagina.png"));
    const QImage pagina = vxreport::pageImage(folhas.back().pages.front(), 3.0);
    ASSERT_TRUE(pagina.save(png));
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    pagina.scaledToWidth(900, Qt::SmoothTransformation)
        .save(testutil::buildPath(QStringLiteral("screens/venda_orcamento_a4.png")));
    EXPECT_TRUE(
        testutil::runOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png})
            .contains(QStringLiteral("ORC123")));
}

TEST_F(DocumentoVendaTest, SaleSheetTitlePaymentLineAndCustomerModels)
{
    loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_TITULRELVENDA = 'PEDIDO DE VENDA'"));
    loja->dm->CFG.Close();
    loja->dm->CFG.Open();
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    struct Caso
    {
        int modelo;
        bool assinaturas;
    };
    for (const Caso c : {Caso{1, true}, Caso{2, false}, Caso{3, true}, Caso{4, false}}) {
        loja->ini(QStringLiteral("[GERAL]\nMODELOVENDA=%1\n").arg(c.modelo));
        folhas.clear();
        ImprimirVenda(903, true, false, false, 1);
        const QString t = textoFolha();
        EXPECT_TRUE(t.contains(QStringLiteral("PEDIDO DE VENDA"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Nº"))) << t.toStdString();
        // 60,00 received and 45,00 pending make up the total of 105,00.
        EXPECT_TRUE(t.contains(QStringLiteral("RECEBIDO = R$ 60,00 / A RECEBER/PENDENTE = R$ 45,00")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("CAIXA RESP.:"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("DELIVERY"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Troco:"))) << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("LOJA TESTE")), c.assinaturas) << c.modelo;
    }
    // A difference of 0,05 leaves the payment line out.
    loja->exec(QStringLiteral("UPDATE CAIXA SET CAI_CREDITO = 44.95 WHERE CAI_CODIGO = 9032"));
    folhas.clear();
    ImprimirVenda(903, true, false, false, 1);
    EXPECT_FALSE(textoFolha().contains(QStringLiteral("PAGAMENTO:")));
}

TEST_F(DocumentoVendaTest, PhotosHalfSheetAndAddressShift)
{
    // Photos: no format list, always A4, one picture per line with a photo.
    QImage foto(60, 40, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    foto.save(&b, "PNG");
    loja->exec(QStringLiteral("UPDATE PRODUTOS SET PRO_FOTO = x'%1' WHERE PRO_CODIGO = 10")
                   .arg(QString::fromLatin1(png.toHex())));
    loja->ini(QStringLiteral("[GERAL]\nFORMATO=3\n"));
    respostas->add(QStringLiteral("Impressão"), sim());
    ImprimirVenda(123, true, true, false, 1);
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(MsgListaItens.isEmpty());
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    vxreport::pageImage(folhas.back().pages.front(), 1.2)
        .save(testutil::buildPath(QStringLiteral("screens/venda_fotos_a4.png")));
    const QString pdf = loja->caminho(QStringLiteral("fotos.pdf"));
    textoFolha(QStringLiteral("fotos.pdf"));
    const QStringList imagens =
        testutil::runOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines, then one line per picture: the two mice.
    EXPECT_GE(imagens.size() - 2, 2) << imagens.join(QLatin1Char('\n')).toStdString();
    const QString info = testutil::runOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();

    // Half sheet, picked in the list.
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("MEIA FOLHA")));
    ImprimirVenda(901, true, false, false, 1);
    ASSERT_EQ(folhas.size(), 2u);
    textoFolha(QStringLiteral("meia.pdf"));
    const QString meia =
        testutil::runOutput(QStringLiteral("pdfinfo"), {loja->caminho(QStringLiteral("meia.pdf"))});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67](\\.\\d+)? pts"))
                    .match(meia)
                    .hasMatch())
        << meia.toStdString();

    // A two-line address moves the telephone row 18 lower.
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    ImprimirVenda(901, true, false, false, 1);
    const double curto = topo(QStringLiteral("TELEFONE:")) - topo(QStringLiteral("CLIENTE:"));
    loja->exec(QStringLiteral("UPDATE CONTATOS SET CON_ENDERECO = 'AVENIDA DOUTOR JOAQUIM DE ALMEIDA PRADO "
                              "FILHO E SOUZA' WHERE CON_CODIGO = 2"));
    ImprimirVenda(901, true, false, false, 1);
    const double longo = topo(QStringLiteral("TELEFONE:")) - topo(QStringLiteral("CLIENTE:"));
    EXPECT_GT(curto, 0);
    EXPECT_NEAR(longo - curto, 18, 0.5);
}

TEST_F(DocumentoVendaTest, ReceiptCopiesKitchenAndRouting)
{
    // Windows receipts (model 2) printed straight away: copies 2 give two
    // identical receipts, copies 0 none after the question.
    loja->ini(QStringLiteral("[GERAL]\nFORMATO=3\n[CUPOM_PADRAO]\nIMPRESSORA=Termica\n"));
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("CUPOM")));
    ImprimirVenda(901, true, false, false, 2);
    ASSERT_EQ(recibosJanela.size(), 2u);
    EXPECT_EQ(textoRecibo(recibosJanela[0]), textoRecibo(recibosJanela[1]));
    EXPECT_TRUE(textoRecibo(recibosJanela[0]).contains(QStringLiteral("VENDA 901")));
    recibosJanela.clear();
    ImprimirVenda(901, true, false, false, 0);
    EXPECT_EQ(perguntas(), 2);
    EXPECT_TRUE(recibosJanela.empty());

    // The kitchen copy asks with " na cozinha" and prints on its own profile.
    loja->iniTexto(48);
    ImprimirVenda(903, true, false, true, 1);
    ASSERT_FALSE(respostas->opened().isEmpty());
    EXPECT_TRUE(loja->recibo().isEmpty());
    EXPECT_FALSE(loja->recibo(QStringLiteral("cozinha.prn")).isEmpty());

    // VENDA=1 with FORMATO=4: no question, nothing printed.
    loja->ini(QStringLiteral("[RELATORIOS]\nVENDA=1\n[GERAL]\nFORMATO=4\n"));
    const int antes = perguntas();
    ImprimirVenda(901, false, false, false, 1);
    EXPECT_EQ(perguntas(), antes);
    EXPECT_TRUE(recibosJanela.empty());
    EXPECT_TRUE(folhas.empty());
    // "NÃO IMPRIMIR" without a forced question: not even asked.
    loja->ini(QStringLiteral("[RELATORIOS]\nVENDA=2\n"));
    ImprimirVenda(901, false, false, false, 1);
    EXPECT_EQ(perguntas(), antes);
    EXPECT_FALSE(loja->dm->VEN.Active());

    // The consumption receipts belong to the point-of-sale program.
    ImprimirVendaCupomProdutos();
    EXPECT_EQ(perguntas(), antes);
}

TEST_F(DocumentoVendaTest, KitchenQuestionText)
{
    loja->iniTexto(48);
    QString pergunta;
    respostas->add(QStringLiteral("Impressão"), [&pergunta](QDialog &d) {
        for (const QLabel *l : d.findChildren<QLabel *>())
            if (l->text().startsWith(QStringLiteral("Deseja")))
                pergunta = l->text();
        return 2;
    });
    ImprimirVenda(903, true, false, true, 1);
    EXPECT_EQ(pergunta, QStringLiteral("Deseja imprimir a venda/orçamento nº 903 na cozinha?"));
    EXPECT_TRUE(loja->recibo(QStringLiteral("cozinha.prn")).isEmpty());
    // Declined: the sale the routine positioned is closed again.
    EXPECT_FALSE(loja->dm->VEN.Active());
}

TEST_F(DocumentoVendaTest, PurchaseSheetsAndQuestion)
{
    // Asked even when the sales print without asking; declined, nothing
    // prints and what the routine opened is closed.
    loja->ini(QStringLiteral("[RELATORIOS]\nVENDA=1\n[GERAL]\nFORMATO=1\n"));
    respostas->add(QStringLiteral("Impressão"), 2);
    ImprimirCompra(41);
    EXPECT_EQ(perguntas(), 1);
    EXPECT_TRUE(folhas.empty());
    for (vxdb::DataSet *d : {&loja->dm->COP, &loja->dm->COI, &loja->dm->CON})
        EXPECT_FALSE(d->Active());

    loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_TITULRELCOMPRA = 'PEDIDO AO FORNECEDOR'"));
    loja->dm->CFG.Close();
    loja->dm->CFG.Open();
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    ImprimirCompra(41);
    QString t = textoFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("PEDIDO AO FORNECEDOR Nº 0000041"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CAIXA FECHADA"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ENTREGAR PELA MANHA"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("VALIDADE COTAÇÃO:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 215,00"))) << t.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("MOUSE\\s+10\\s+R\\$ 20,00\\s+R\\$ 200,00")).match(t).hasMatch())
        << t.toStdString();
    EXPECT_EQ(emails.last(), QStringLiteral("compras@fornecedor.com.br"));

    ImprimirCompra(42);
    t = textoFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("COTAÇÃO Nº 0000042"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("VALIDADE COTAÇÃO:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("20/03/2026"))) << t.toStdString();
    // An item without observation prints no observation row.
    EXPECT_FALSE(t.contains(QStringLiteral("obs.:"))) << t.toStdString();
    for (vxdb::DataSet *d : {&loja->dm->COP, &loja->dm->COI, &loja->dm->CON})
        EXPECT_FALSE(d->Active());
}

TEST_F(DocumentoVendaTest, ReceiptBlocksOnAWindowsModelAsPdf)
{
    loja->ini(QStringLiteral("[GERAL]\nMODELOVENDA=1\n"));
    loja->monta(903);
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    TCupomConfig &c = CupomConfig();
    c = TCupomConfig();
    c.Modelo = 2;
    c.Largura = 80;
    c.PrinterIndex = 1;
    cupom_start();
    ImprimirDadosClienteCupom(true);
    for (int nota : {931, 932, 933})
        ImprimirDadosNotaCupom(nota);
    ImprimirItensVendaCupom(rtl::Currency(105.0), rtl::Currency(5.0), rtl::Currency(), rtl::Currency());
    const QString pdf = loja->caminho(QStringLiteral("blocos.pdf"));
    cupom_end(false, true, pdf);
    const QString t = testutil::runOutput(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The drawn receipt wraps the key under its caption; pdftotext joins
    // the spaced subtitle's letters.
    for (const char *esperado : {"Nome     : MARIA CLIENTE", "Endereço : RUA A, 10.", "NF-e n.: 77",
                                 "NFC-e n.: 78", "35260312345678000195590010000000791000000790", "PRODUTOS",
                                 "0001 7891000 - MOUSE", "1 UN x 40,00", "(+) TX. ENTREGA:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("n.: 79"))) << t.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\(=\\) SUBTOTAL:\\s+100,00")).match(t).hasMatch())
        << t.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\(=\\) TOTAL:\\s+105,00")).match(t).hasMatch())
        << t.toStdString();
}

TEST_F(DocumentoVendaTest, CompletedSaleAndSavedPurchasePrintAfterTheCommit)
{
    InstallPrinting();
    vxcaixa::ExigirFinalizar = false;
    vxcaixa::ExigirValorIgual = false;
    ClearModules();
    AddModule(QStringLiteral("VENDES"), QStringLiteral("VENDES"), true);
    auto limpa = qScopeGuard([] {
        caixa_closedataset();
        ClearModules();
    });
    // Two copies of the sale receipt, printed without a question.
    loja->ini(QStringLiteral("[GERAL]\nVIASCUPOMVENDA=1\nFORMATO=3\n[RELATORIOS]\nVENDA=1\n"
                             "[CUPOM_PADRAO]\nIMPRESSORA=Termica\n"));
    // A quote closed without a payment form: paid in cash on the save.
    loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_FORMASVENDABLOQ = 1"));
    loja->exec(QStringLiteral("UPDATE VENDAS SET VEN_PAGO = 1, VEN_DINHEIRO = 0 WHERE VEN_CODIGO = 901"));
    loja->dm->CFG.Close();
    loja->dm->CFG.Open();
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"),
                                      0, QVariantMap{{QStringLiteral("CODIGO"), 901}});
    loja->dm->VEN.Edit();
    loja->dm->VEN.FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(0);
    VXDBManager()->PostDataSet(&loja->dm->VEN);
    ASSERT_EQ(recibosJanela.size(), 2u);
    EXPECT_TRUE(textoRecibo(recibosJanela[0]).contains(QStringLiteral("VENDA 901")));
    EXPECT_EQ(perguntas(), 0);

    // A purchase saved prints its document, asking first.
    recibosJanela.clear();
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("CUPOM")));
    // The paid purchase's debit goes through the instalment plan, in one part.
    respostas->add(QStringLiteral("TFrmCaixaParcelas"), [](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
        f.Finalizar();
        return d.result();
    });
    respostas->add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("COP"), QStringLiteral("WHERE C.COP_CODIGO = :CODIGO"),
                                      0, QVariantMap{{QStringLiteral("CODIGO"), 41}});
    loja->dm->COP.Edit();
    loja->dm->COP.FieldByName(QStringLiteral("COP_FRETE")).setAsCurrency(rtl::Currency(20.0));
    VXDBManager()->PostDataSet(&loja->dm->COP);
    EXPECT_EQ(perguntas(), 1);
    ASSERT_EQ(recibosJanela.size(), 1u);
    EXPECT_TRUE(textoRecibo(recibosJanela[0]).contains(QStringLiteral("C O M P R A")));
    // The purchase the screen had open stays open.
    EXPECT_TRUE(loja->dm->COP.Active());
}

} // namespace
