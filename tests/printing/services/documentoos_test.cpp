// The service-order documents on the store database: golden text receipts,
// the receipts under each MODELOVENDA, the sheets read back from their PDF,
// the question's routing and the datasets closed as they were reopened.
#include "dm.h"
#include "documentos_teste.h"
#include "imprimiros.h"
#include "platform/rtl/exceptions.h"
#include "printing_install.h"
#include "servicos_teste.h"
#include "testutil.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

using servicosteste::iniServico;

// The five documents, each of one order.
struct DocumentoOS
{
    // The label goes into failure messages, and the routing test also compares it as text to
    // decide which documents should print. Renaming an entry therefore changes what that test
    // expects.
    const char *nome;
    // The forcar flag reaches the call, the visit and the final order. The quote and the entry
    // receipt take an order number alone, so their lambdas drop it.
    std::function<void(int ordem, bool forcar)> imprime;
};

// The order of the entries matters: the address test takes them by position 0 to 4 and gives
// position 1, the visit, a step of its own. A new entry belongs at the end.
const DocumentoOS kDocumentosOS[] = {
    {"chamado", [](int o, bool f) { ImprimirOSChamado(o, f); }},
    {"visita", [](int o, bool f) { ImprimirOSVisita(o, f); }},
    {"orcamento", [](int o, bool) { ImprimirOSOrcamento(o); }},
    {"comprovante", [](int o, bool) { ImprimirOSComprovante(o); }},
    {"final", [](int o, bool f) { ImprimirOSFinal(o, f); }},
};

// The tests work through state inherited from the base: loja is the store with its database and
// ini, folhas holds the sheets shown, and respostas answers the dialogs that printing opens.
class DocumentoOSTest : public documentosteste::DocumentoTeste
{
  protected:
    QStringList fixturas() const override { return servicosteste::fixturasServico(); }
    TDM &dm() { return *loja->dm; }
    // Opens the dataset of a case on the rows the condition selects. Tests use it to choose which
    // order or customer is current before a print, and that decides whether the print has to
    // reopen a dataset or finds it in place.
    void abrir(const char *caso, const char *condicao)
    {
        dm().DataCase.OpenDataSetSQL(QLatin1String(caso), QLatin1String(condicao), 0);
    }
};

// Compares byte for byte, so a change of a single blank or control code in a receipt fails here
// and not only a change of words.
TEST_F(DocumentoOSTest, GoldenTextReceipts)
{
    for (const vendasteste::ReciboVenda &r : servicosteste::recibosServico()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/servicos/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        // An empty golden file stops the test, because otherwise a receipt that came out empty
        // would equal it and pass.
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
    }
    // No baseline is taken, so the count covers the whole run: none of the receipts above may have
    // raised the print question.
    EXPECT_EQ(perguntas(), 0);
}

// The four models are two independent switches: the address is printed on 1 and 2, the signatures
// on 1 and 3. Model 4 has neither.
TEST_F(DocumentoOSTest, ReceiptAddressAndSignaturesFollowTheSaleModelAndNeverTheConsumersAddress)
{
    struct Caso
    {
        int modelo;
        bool endereco, assinaturas;
    };
    for (const Caso c :
         {Caso{1, true, true}, Caso{2, true, false}, Caso{3, false, true}, Caso{4, false, false}}) {
        iniServico(*loja, c.modelo);
        for (const DocumentoOS &d : kDocumentosOS) {
            d.imprime(501, false);
            const QString r = QString::fromLatin1(loja->recibo());
            ASSERT_FALSE(r.isEmpty()) << d.nome;
            // The postcode line stands for the whole address block. Its padding is part of the
            // match, so the label's column width is checked with it.
            EXPECT_EQ(r.contains(QStringLiteral("CEP      : 13000-000")), c.endereco) << d.nome << c.modelo;
            EXPECT_EQ(r.contains(QStringLiteral("ASSINATURA DO CLIENTE")), c.assinaturas)
                << d.nome << c.modelo;
            EXPECT_EQ(r.contains(QStringLiteral("ASSINATURA DO T")), c.assinaturas) << d.nome << c.modelo;
            // The consumer's order: never an address.
            d.imprime(502, false);
            const QString consumidor = QString::fromLatin1(loja->recibo());
            // Needed before the negative check below: an empty receipt has no postcode either and
            // would pass without showing anything.
            ASSERT_FALSE(consumidor.isEmpty()) << d.nome;
            EXPECT_FALSE(consumidor.contains(QStringLiteral("CEP      :"))) << d.nome << c.modelo;
        }
    }
}

// The line totals follow from the gross price and the unit discount: 2 x (10,00 - 1,50) = 17,00
// for the mouse and 3 x (50,00 - 2,00) = 144,00 for the formatting. The footer runs 60,00 + 150,00
// = 210,00, less 9,00 gives 201,00.
TEST_F(DocumentoOSTest, FinalOrderSheetShowsGrossValuesDiscountsAndItemDetails)
{
    for (int formato : {1, 2}) {
        iniServico(*loja, 0, formato);
        // Cleared for each format, so the count of one belongs to the print below. After the loop
        // folhas holds the sheet of format 2 alone, and the checks after the loop work on that
        // one.
        folhas.clear();
        ImprimirOSFinal(501, false);
        ASSERT_EQ(folhas.size(), 1u);
        const QString t = textoFolha();
        const QString info =
            testutil::runOutput(QStringLiteral("pdfinfo"), {loja->caminho(QStringLiteral("folha.pdf"))});
        // Sizes are in points: 595 x 842 for format 1 and 595 x 397 for format 2. The pattern also
        // takes 841 and 396, so a rounding difference in the height does not fail the test.
        EXPECT_TRUE(QRegularExpression(formato == 1 ? QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]")
                                                    : QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67]"))
                        .match(info)
                        .hasMatch())
            << info.toStdString();
        for (const char *esperado :
             {"ORDEM DE SERVIÇO Nº OS501", "04/03/2026 - 17:30", "DESC. UN.", "7891000 - MOUSE", "90 DIAS",
              "TROCA DA FONTE", "SN-123", "PD-999", "JOSE DA SILVA", "111.444.777-35"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
        // Net 57 and 144 stored; item discounts 2 x 1,50 and 3 x 2,00 added back.
        for (const char *linha :
             {"Produtos:\\s+R\\$ 60,00", "Serviços:\\s+R\\$ 150,00", "Subtotal:\\s+R\\$ 210,00",
              "Descontos:\\s+R\\$ 9,00", "Total:\\s+R\\$ 201,00"})
            EXPECT_TRUE(QRegularExpression(QString::fromUtf8(linha)).match(t).hasMatch()) << linha << "\n"
                                                                                          << t.toStdString();
        // Gross unit price and unit discount in columns of their own, each
        // in its field's own display: the prices and the total as money.
        for (const char *linha :
             {"MOUSE\\s+90 DIAS\\s+2\\s+R\\$ 10,00\\s+1,5\\s+R\\$ 17,00",
              "FORMATACAO\\s+3\\s+R\\$ 50,00\\s+2\\s+R\\$ 144,00",
              "ABERTURA:\\s+02/03/2026\\s+09:00:00"})
            EXPECT_TRUE(QRegularExpression(QLatin1String(linha)).match(t).hasMatch()) << linha << "\n"
                                                                                      << t.toStdString();
    }
    // value(0) gives an empty string when no address was recorded, so a missing e-mail fails the
    // comparison instead of reading past the list. The list is not cleared in the loop, so this is
    // the first format's address.
    EXPECT_EQ(emails.value(0), QStringLiteral("maria@exemplo.com.br"));
    // Captions under the items with memo fields only: two items have an
    // equipment, two a serial; the item without memos has none.
    const QString equipamento = QStringLiteral("EQUIPAMENTO");
    // topos() gives one position for each place the text stands on the sheet, so its size counts
    // the captions.
    EXPECT_EQ(topos(equipamento).size(), 2);
    EXPECT_EQ(topos(QStringLiteral("SERVIÇOS")).size(), 2);
    EXPECT_EQ(topos(QStringLiteral("SERIAIS")).size(), 2);
    // The datasets it reopened end closed.
    EXPECT_FALSE(dm().OSE.Active());
    EXPECT_FALSE(dm().OSI.Active());
    EXPECT_FALSE(dm().CON.Active());

    // The order's code text decodes from the bar code on the page.
    const QString png = loja->caminho(QStringLiteral("pagina.png"));
    // Rendered at three times the size to give the bar code decoder enough pixels. The copy kept
    // under screens is scaled to 900 pixels wide and is not the one decoded.
    const QImage pagina = vxreport::pageImage(folhas.back().pages.front(), 3.0);
    ASSERT_TRUE(pagina.save(png));
    // The folder has to exist first, since QImage::save does not create it.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    pagina.scaledToWidth(900, Qt::SmoothTransformation)
        .save(testutil::buildPath(QStringLiteral("screens/os_final_meia.png")));
    // With --raw zbarimg prints the decoded text without the name of the code's type, and -q
    // leaves out its statistics. It reads the file from disk, hence the asserted save above.
    EXPECT_TRUE(
        testutil::runOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png})
            .contains(QStringLiteral("OS501")));
}

TEST_F(DocumentoOSTest, QuoteCallVisitAndEntrySheets)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> imprime;
        QStringList esperados;
        // Added to the one time the name stands in the customer's data: the quote expects MARIA
        // CLIENTE once, the other three documents twice.
        int assinaturas; // customer's name on the signature line
    };
    // The entry receipt has to stay last. The bar code check after the loops takes folhas.back(),
    // which is the sheet of whichever case ran last.
    const Caso casos[] = {
        {"orcamento",
         [] { ImprimirOSOrcamento(501); },
         {"ORÇAMENTO O.S Nº OS501", "data: 02/03/2026 - 11:15", "PRODUTO/SERVIÇO", "8,50",
          "RESPONSÁVEL:", "JOSE DA SILVA", "R$ 57,00", "R$ 144,00", "R$ 201,00"},
         0},
        {"chamado",
         [] { ImprimirOSChamado(501, false); },
         {"ORDEM DE SERVIÇO - CHAMADO", "data: 01/03/2026 - 08:30", "NOTEBOOK", "NAO LIGA", "DESKTOP",
          "LENTO", "FUNCIONÁRIO:", "ATENDIMENTO EM ATE 48 HORAS", "RESPONSÁVEL:"},
         1},
        {"visita",
         [] { ImprimirOSVisita(501, false); },
         {"VISITA", "data visita: 02/03/2026 - 10:00", "RETORNO:", "03/03/2026 14:00",
          "CPF/CNPJ:", "111.444.777-35", "SERVIÇO/VALOR", "R$ 17,00", "R$ 144,00", "TOTAL:", "R$ 201,00",
          "CLIENTE AGUARDA LIGACAO"},
         1},
        {"comprovante",
         [] { ImprimirOSComprovante(501); },
         {"COMPROVANTE DE ENTRADA - O.S", "data: 02/03/2026 - 09:00", "NOTEBOOK", "DESKTOP", "JOSE DA SILVA",
          "CLIENTE AGUARDA LIGACAO"},
         1},
    };
    // MODELOVENDA 4: only the assembled sheets sign, whatever it says.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // Model 4 is the one whose text receipts carry neither address nor signatures, so a signature
    // line found here shows that the sheets do not follow the receipts' rule.
    for (int formato : {1, 2}) {
        iniServico(*loja, 4, formato);
        for (const Caso &c : casos) {
            folhas.clear();
            c.imprime();
            // Asserted and not just expected, because the lines below read the sheet and
            // folhas.back() needs one to exist.
            ASSERT_EQ(folhas.size(), 1u) << c.nome;
            const QString t = textoFolha();
            for (const QString &e : c.esperados)
                EXPECT_TRUE(t.contains(e)) << c.nome << ": " << e.toStdString() << "\n" << t.toStdString();
            // Counting catches both a missing signature line and one printed on the quote, which a
            // plain search for the name would let through.
            EXPECT_EQ(t.count(QStringLiteral("MARIA CLIENTE")), 1 + c.assinaturas) << c.nome << "\n"
                                                                                   << t.toStdString();
            // One picture per document is enough, so it is kept for format 1 only, under the
            // case's name, such as os_orcamento_a4.png.
            if (formato == 1)
                vxreport::pageImage(folhas.back().pages.front(), 1.5)
                    .save(testutil::buildPath(QStringLiteral("screens/os_%1_a4.png")).arg(QLatin1String(c.nome)));
            const QString info =
                testutil::runOutput(QStringLiteral("pdfinfo"), {loja->caminho(QStringLiteral("folha.pdf"))});
            EXPECT_TRUE(QRegularExpression(formato == 1
                                               ? QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]")
                                               : QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67]"))
                            .match(info)
                            .hasMatch())
                << c.nome << info.toStdString();
        }
    }
    // The assembled sheet's bar code decodes too.
    const QString png = loja->caminho(QStringLiteral("comprovante.png"));
    // Both loops are done, so this is the entry receipt in format 2. The save is asserted because
    // the decoder would otherwise have no picture to read.
    ASSERT_TRUE(vxreport::pageImage(folhas.back().pages.front(), 3.0).save(png));
    EXPECT_TRUE(
        testutil::runOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png})
            .contains(QStringLiteral("OS501")));
}

// Order 503 covers the empty values and order 504 the mixed case of a visit with details but no
// items.
TEST_F(DocumentoOSTest, CallEntryAndVisitWithoutItemsDatesOrTotal)
{
    iniServico(*loja, 1, 1);
    // Order 503: one item without equipment, no date, total 0.
    ImprimirOSChamado(503, false);
    ImprimirOSComprovante(503);
    ImprimirOSVisita(503, false);
    // The three prints are kept together on purpose: index 0 is the call, 1 the entry receipt and
    // 2 the visit, and altura() below takes these indexes.
    ASSERT_EQ(folhas.size(), 3u);
    // Measures the height of the equipment block on a sheet's first page, from its heading to the
    // employee's row. If neither text is found the result is 0, and if only the employee's row is
    // missing it is negative, so both cases fail the checks for a height above 0.
    auto altura = [this](std::size_t i) {
        double cabecalho = -1, funcionario = -1;
        // The first EQUIPAMENTO counts, being the heading, while for FUNCIONÁRIO: the last one
        // found wins.
        for (const vxreport::Primitive &p : folhas[i].pages.front().items) {
            if (p.kind == vxreport::Primitive::Text && p.text == QStringLiteral("EQUIPAMENTO") &&
                cabecalho < 0)
                cabecalho = p.pageRect().top();
            if (p.kind == vxreport::Primitive::Text && p.text == QStringLiteral("FUNCIONÁRIO:"))
                funcionario = p.pageRect().top();
        }
        return funcionario - cabecalho;
    };
    // The call keeps an empty row seven lines high for handwriting; the
    // entry receipt has the heading row alone.
    EXPECT_GT(altura(0), 7 * 12.0);
    EXPECT_GT(altura(1), 0);
    // The call's block must exceed 7 x 12 = 84 and this one must stay under 40, so the two layouts
    // cannot be mistaken for one another.
    EXPECT_LT(altura(1), 40);
    // Drops the call and the entry receipt, leaving the visit as the one sheet for textoFolha() to
    // read.
    folhas.erase(folhas.begin(), folhas.begin() + 2);
    const QString t = textoFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("DETALHES"))) << t.toStdString();
    // The pattern counts lines that hold a lone dash, with (?m) letting the anchors match at each
    // line. A visit without details shows seven of them; order 504 below, which has details, shows
    // none.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("(?m)^\\s*-\\s*$"))), 7) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("RETORNO:"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("data visita:"))) << t.toStdString();
    // The label stays although the total is 0; just the amount is left out, as the next check
    // shows.
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL:"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("R$"))) << t.toStdString();

    // A visit without items but with details, at a stored time of midnight.
    folhas.clear();
    ImprimirOSVisita(504, false);
    const QString v = textoFolha();
    EXPECT_TRUE(v.contains(QStringLiteral("REVISAR O CABEAMENTO"))) << v.toStdString();
    // A visit at midnight keeps its 00:00 on the sheet. This differs from GetData(), which drops a
    // midnight time, so the two must not be merged into one format.
    EXPECT_TRUE(v.contains(QStringLiteral("data visita: 06/03/2026 - 00:00"))) << v.toStdString();
    EXPECT_EQ(v.count(QRegularExpression(QStringLiteral("(?m)^\\s*-\\s*$"))), 0) << v.toStdString();
}

// The distance from CLIENTE: to TELEFONE: is compared with itself before and after the change of
// customer, so the height of each document's own heading cancels out.
TEST_F(DocumentoOSTest, ATwoLineAddressMovesTheRowsBelowIt)
{
    iniServico(*loja, 1, 1);
    struct Caso
    {
        // A reference is enough because the table it points into lives as long as the program.
        const DocumentoOS &documento;
        // How far the rows should move for the second address line: 18 on four of the documents
        // and 16 on the visit.
        double passo;
    };
    const Caso casos[] = {{kDocumentosOS[0], 18},
                          {kDocumentosOS[1], 16},
                          {kDocumentosOS[2], 18},
                          {kDocumentosOS[3], 18},
                          {kDocumentosOS[4], 18}};
    // Prints afresh at each call, clearing folhas first, so the positions come from the sheet just
    // made and reflect the order's customer at that moment.
    auto distancia = [this](const DocumentoOS &d) {
        folhas.clear();
        d.imprime(501, false);
        return topo(QStringLiteral("TELEFONE:")) - topo(QStringLiteral("CLIENTE:"));
    };
    // The short distances must be taken for the five documents before the UPDATE below, which
    // gives order 501 the customer with the longer address.
    QList<double> curtas;
    for (const Caso &c : casos)
        curtas << distancia(c.documento);
    loja->exec(QStringLiteral("UPDATE ORDEMSERV SET CON_CODIGO = 4 WHERE OSE_CODIGO = 501"));
    for (qsizetype i = 0; i < curtas.size(); ++i) {
        EXPECT_GT(curtas[i], 0) << casos[i].documento.nome;
        // With a step of 18, a growth from 17,5 to 18,5 passes.
        EXPECT_NEAR(distancia(casos[i].documento) - curtas[i], casos[i].passo, 0.5)
            << casos[i].documento.nome;
    }
}

// GetData() takes no argument and reads the order that is current in OSE. The changes pile up on
// the same row, so by the last case the earlier stages are still filled in and the latest has to
// win over them.
TEST_F(DocumentoOSTest, GetDataTakesTheMostAdvancedStageAndDropsAMidnightTime)
{
    // Order 503 gains one later stage at a time.
    const struct
    {
        // The SET part of the UPDATE. The first case sets the key to itself, a valid statement
        // that changes nothing, to show that an order without dates gives an empty text.
        const char *altera;
        // A time is shown when it is stored and not midnight: 07:45:00 gives "01/03/2026 - 07:45",
        // while no time at all and 00:00:00 both give the date alone.
        const char *esperado;
    } casos[] = {
        {"OSE_CODIGO = 503", ""},
        {"OSE_DATA = '2026-03-01', OSE_HORA = '07:45:00'", "01/03/2026 - 07:45"},
        {"OSE_ABERTURA = '2026-03-02'", "02/03/2026"},
        {"OSE_TERMINO = '2026-03-03', OSE_TERMINOHORA = '00:00:00'", "03/03/2026"},
        {"OSE_ENTREGA = '2026-03-04', OSE_ENTREGAHORA = '18:20:00'", "04/03/2026 - 18:20"},
        {"OSE_PAGAMENTO = '2026-03-05', OSE_PAGAMENTOHORA = '09:10:00'", "05/03/2026 - 09:10"},
    };
    for (const auto &c : casos) {
        loja->exec(
            QStringLiteral("UPDATE ORDEMSERV SET %1 WHERE OSE_CODIGO = 503").arg(QLatin1String(c.altera)));
        // Opened again after the UPDATE, which went to the database directly, so that GetData()
        // sees the row as changed.
        abrir("OSE", "WHERE OSE_CODIGO = 503");
        EXPECT_EQ(GetData(), QLatin1String(c.esperado)) << c.altera;
    }
}

TEST_F(DocumentoOSTest, SalesRoutedNotToPrintStopTheCallVisitAndFinalUnlessTheGridAsks)
{
    InstallPrinting();
    // VENDA=2 is the routing that holds documents back. The receipt port is a file in the store's
    // own folder, so no printer is needed.
    loja->ini(QStringLiteral("[RELATORIOS]\nVENDA=2\nORDEM_SERVICO=0\n[GERAL]\nFORMATO=3\n"
                             "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%1\n")
                  .arg(loja->caminho(QStringLiteral("cupom.prn"))));
    respostas->add(QStringLiteral("Impressão"), 1);
    // As the completion calls them: the quote and the entry receipt only.
    for (const DocumentoOS &d : kDocumentosOS) {
        // The question count keeps growing through the test, so each step compares with the count
        // just before it.
        const int antes = perguntas();
        d.imprime(501, false);
        // Compared as string_view because == on two char pointers would compare addresses and not
        // the text.
        const bool imprime =
            std::string_view(d.nome) == "orcamento" || std::string_view(d.nome) == "comprovante";
        // The final order comes after two documents that did print, so this also requires recibo()
        // not to hand back an earlier receipt.
        EXPECT_EQ(!loja->recibo().isEmpty(), imprime) << d.nome;
        EXPECT_EQ(perguntas() - antes, imprime ? 1 : 0) << d.nome;
    }
    // The grid's report menu: each of the five after its question.
    abrir("OSE", "WHERE OSE_CODIGO = 501");
    for (int i = 0; i <= 4; ++i) {
        const int antes = perguntas();
        // The call carries a report index and no order number, which is why OSE was opened on 501
        // first.
        dm().DataCaseAfterReport(QStringLiteral("OSE"), i, QString());
        EXPECT_FALSE(loja->recibo().isEmpty()) << i;
        EXPECT_EQ(perguntas() - antes, 1) << i;
    }
}

TEST_F(DocumentoOSTest, WhatWasReopenedIsClosedAfterARefusalAndTheVisitAlwaysClosesItsItems)
{
    loja->ini(QStringLiteral("[RELATORIOS]\nVENDA=1\nORDEM_SERVICO=0\n[GERAL]\nFORMATO=3\n"
                             "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%1\n")
                  .arg(loja->caminho(QStringLiteral("cupom.prn"))));
    // The answer is read through the reference when the question opens, so setting this variable
    // later turns a refusal (2) into an acceptance (1) without adding another answer.
    int resposta = 2;
    respostas->add(QStringLiteral("Impressão"), [&resposta](QDialog &) { return resposta; });
    // Puts the three datasets in a known state before each step. The customer is number 2
    // whichever order is asked for.
    auto abreOrdem = [this](const char *ordem) {
        abrir("OSE", qPrintable(QStringLiteral("WHERE OSE_CODIGO = %1").arg(QLatin1String(ordem))));
        abrir("OSI", qPrintable(QStringLiteral("WHERE OSE_CODIGO = %1").arg(QLatin1String(ordem))));
        abrir("CON", "WHERE CON_CODIGO = 2");
    };
    // Current order, declined: nothing was reopened, nothing is closed...
    abreOrdem("501");
    // Order 0 means the one already current, and true makes the question come up.
    ImprimirOSChamado(0, true);
    EXPECT_TRUE(dm().OSE.Active() && dm().OSI.Active() && dm().CON.Active());
    // ...but the visit's items.
    ImprimirOSVisita(0, true);
    EXPECT_FALSE(dm().OSI.Active());
    EXPECT_TRUE(dm().OSE.Active() && dm().CON.Active());
    // Another order, declined: the order reopened for it ends closed.
    abreOrdem("503");
    ImprimirOSFinal(501, true);
    EXPECT_FALSE(dm().OSE.Active());
    // Items and customer are still open, so the refusal took effect before the print reached them;
    // the order had to be reopened earlier.
    EXPECT_TRUE(dm().OSI.Active() && dm().CON.Active());
    // Another order, printed: all three end closed.
    abreOrdem("503");
    resposta = 1;
    // Moves the customer away from the one abreOrdem opened, so that the order, its items and its
    // customer are all on other rows than order 501 needs.
    abrir("CON", "WHERE CON_CODIGO = 1");
    ImprimirOSComprovante(501);
    EXPECT_FALSE(loja->recibo().isEmpty());
    EXPECT_FALSE(dm().OSE.Active() || dm().OSI.Active() || dm().CON.Active());
    // The order already current, printed: left where it was.
    abreOrdem("501");
    ImprimirOSFinal(501, true);
    EXPECT_FALSE(loja->recibo().isEmpty());
    // Asserted because the next line reads a field, which needs an open dataset.
    ASSERT_TRUE(dm().OSE.Active() && dm().OSI.Active() && dm().CON.Active());
    // Being open is not enough: the dataset must still stand on the order it was found on.
    EXPECT_EQ(dm().OSE.FieldByName(QStringLiteral("OSE_CODIGO")).AsInteger(), 501);
}

TEST_F(DocumentoOSTest, AnErrorWhileLayingOutPropagatesAfterTheClosings)
{
    iniServico(*loja, 1, 1);
    // The preview after the next one fails.
    respostas->add(QStringLiteral("TFrmPreviewFR"),
                   [](QDialog &) -> int { throw rtl::Exception(QStringLiteral("falha ao mostrar")); });
    // One sheet goes through first, which the count below confirms, so that the failing preview is
    // met by the call and not by this receipt.
    ImprimirOSComprovante(501);
    ASSERT_EQ(folhas.size(), 1u);
    // Order 503 and customer 1 are current, so the call for order 501 has to reopen the three
    // datasets and has something to close when the preview fails.
    abrir("OSE", "WHERE OSE_CODIGO = 503");
    abrir("OSI", "WHERE OSE_CODIGO = 503");
    abrir("CON", "WHERE CON_CODIGO = 1");
    // The exception must reach the caller with its own type, and the closings must already have
    // run when it does.
    EXPECT_THROW(ImprimirOSChamado(501, false), rtl::Exception);
    EXPECT_FALSE(dm().OSE.Active() || dm().OSI.Active() || dm().CON.Active());
}

// Nothing here calls a print function: the documents come out of the save itself, chosen by the
// stage the order has reached.
TEST_F(DocumentoOSTest, CompletingAnOrderPrintsItsStageDocumentAfterTheCommit)
{
    InstallPrinting();
    iniServico(*loja);
    // The module list is shared between tests, so it is emptied before use and again at the end.
    ClearModules();
    AddModule(QStringLiteral("VENDES"), QStringLiteral("VENDES"), true);
    vxcaixa::ExigirFinalizar = false;
    vxcaixa::ExigirValorIgual = false;
    // Order 503 (one item) reaches one stage after the other.
    const struct
    {
        // The date field that marks the stage. The rows follow the order of the stages, and the
        // dates stay on the order from one case to the next, so each save must print the document
        // of the newest stage.
        const char *campo;
        const char *titulo;
    } casos[] = {{"OSE_CHAMADO", "C H A M A D O"},
                 {"OSE_VISITA", "V I S I T A"},
                 {"OSE_ORCAMENTO", "O R C A M E N T O"}, // the text models print no accents
                 {"OSE_ABERTURA", "COMPROVANTE DE ENTRADA"},
                 {"OSE_TERMINO", "ORDEM DE SERVICO"}};
    // Saves a change the way a form would: open the order, go into edit mode, let altera set the
    // fields, then post through the database manager. altera has to run between Edit() and the
    // post. The result is whatever receipt the save printed, empty if none.
    auto salva = [this](int ordem, const std::function<void()> &altera) {
        abrir("OSE", qPrintable(QStringLiteral("WHERE OSE_CODIGO = %1").arg(ordem)));
        dm().OSE.Edit();
        altera();
        VXDBManager()->PostDataSet(&dm().OSE);
        return QString::fromLatin1(loja->recibo());
    };
    for (const auto &c : casos) {
        // The stages get the same date, so the document can only be chosen by which fields are
        // filled, not by comparing dates.
        const QString recibo = salva(
            503, [this, &c] { dm().OSE.FieldByName(QLatin1String(c.campo)).setAsDate(QDate(2026, 3, 5)); });
        EXPECT_TRUE(recibo.contains(QString::fromUtf8(c.titulo))) << c.campo << "\n" << recibo.toStdString();
    }
    // Without items nothing prints.
    loja->exec(QStringLiteral("DELETE FROM ORDEMSERVITENS WHERE OSE_CODIGO = 503"));
    // The order keeps its five stage dates; what it has lost is its single item, and that alone
    // must leave the receipt empty.
    EXPECT_TRUE(
        salva(503, [this] { dm().OSE.FieldByName(QStringLiteral("OSE_OBS")).setAsString("X"); }).isEmpty());
    ClearModules();
}

} // namespace
