// The payment documents of sales, service orders and rentals, the rental
// document and the cost analysis on the store database: golden text
// receipts, the sheets read back from their PDF, the copies, the question's
// routing, the callers' arguments through the registry and the datasets left
// as they were found.
#include "dm.h"
#include "dmtemp.h"
#include "documentos_teste.h"
#include "entrypoints.h"
#include "imprimirextrato.h"
#include "imprimirfiado.h"
#include "imprimirloca.h"
#include "imprimiros.h"
#include "imprimiroscusto.h"
#include "pagamentosos.h"
#include "printing_install.h"
#include "roteamento.h"
#include "servicos_teste.h"
#include "testutil.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_usercontrol.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

using documentosteste::sim;
using servicosteste::iniPagamento;

// Besides the sheets in folhas, these tests use what the base records of receipts sent to a
// Windows printer (recibosJanela), of e-mail addresses (emails) and of messages (erros).
class PagamentosTest : public documentosteste::DocumentoTeste
{
  protected:
    QStringList fixturas() const override { return servicosteste::fixturasPagamento(); }
    TDM &dm() { return *loja->dm; }
    void abrir(const char *caso, const QString &condicao)
    {
        dm().DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0);
    }
    // Windows receipts (model 2) printed straight away into recibosJanela.
    void iniJanela(int formaFiado)
    {
        // The four documents have routing 1, so an unforced call prints without a question.
        // FORMAFIADO, the number of invoice copies, is the one value that varies between callers.
        loja->ini(QStringLiteral("[RELATORIOS]\nVENDA=1\nORDEM_SERVICO=1\nFATURA_FIADO=1\nVALE_TICKET=1\n"
                                 "[GERAL]\nFORMATO=3\nFORMAFIADO=%1\n"
                                 "[CUPOM_PADRAO]\nIMPRESSORA=Termica\n")
                      .arg(formaFiado));
    }
    // The last sheet's text, its lines' blanks squeezed.
    QString folha()
    {
        // Only blanks and tabs are squeezed, not line breaks. Expected texts can thus be written
        // with single spaces whatever the column widths, while texts on different lines still do
        // not join into a false match.
        return textoFolha().replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }
    // True as soon as one dataset is open. EXPECT_FALSE on it therefore demands that the whole
    // list is closed, but EXPECT_TRUE would be satisfied by a single open one, so tests for "still
    // open" ask each dataset by itself.
    bool abertos(std::initializer_list<vxdb::DataSet *> dss)
    {
        for (vxdb::DataSet *d : dss)
            if (d->Active())
                return true;
        return false;
    }
};

TEST_F(PagamentosTest, GoldenTextReceipts)
{
    // The extracts and rentals among the receipts ask before printing, so the acceptance has to be
    // in place before the loop.
    respostas->add(QStringLiteral("Impressão"), sim());
    for (const vendasteste::ReciboVenda &r : servicosteste::recibosPagamento()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/pagamentos/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        // Guards against an empty golden file, which an empty receipt would match.
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
    }
    // Only the extracts and the rentals asked; CON, CAI, LOC, LOI are closed again.
    EXPECT_EQ(perguntas(), 6);
    EXPECT_FALSE(abertos({&dm().CON, &dm().CAI, &dm().LOC, &dm().LOI, &dm().VEN}));
}

// FORMAFIADO sets the receipt copies of the invoice: 1 gives one, 2 gives two, 3 gives none, and 0
// falls back to one. The voucher ignores the setting.
TEST_F(PagamentosTest, InvoiceCopiesFollowFormaFiadoAndTheVoucherPrintsOnce)
{
    struct Caso
    {
        int formaFiado;
        std::size_t faturas;
    };
    for (const Caso c : {Caso{1, 1}, Caso{2, 2}, Caso{3, 0}, Caso{0, 1}}) {
        iniJanela(c.formaFiado);
        recibosJanela.clear();
        // The sign of the amount tells the two uses apart: a negative one is a sale put on the
        // tab, shown as R$ 50,00 without its sign, and a positive one is a payment.
        ImprimirVendaFiado(2, 0, false, rtl::Currency(-50), QStringLiteral("VENDA"));
        ASSERT_EQ(recibosJanela.size(), c.faturas) << c.formaFiado;
        for (const vxreport::PreparedReport &r : recibosJanela) {
            const QString t = textoRecibo(r);
            EXPECT_TRUE(t.contains(QStringLiteral("F A T U R A"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("Valor da venda  : R$ 50,00"))) << t.toStdString();
        }
        // Not even asked when forced: "3 = NÃO IMPRIMIR FATURA".
        const int antes = perguntas();
        // The answer is added just for the settings where the question is expected, since with 3
        // the print ends before asking.
        if (c.formaFiado != 3)
            respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("CUPOM")));
        recibosJanela.clear();
        // The same invoice forced, as from a menu: the question comes first, and the number of
        // copies must not change because of it.
        ImprimirVendaFiado(2, 0, true, rtl::Currency(), QStringLiteral("VENDA"));
        EXPECT_EQ(perguntas() - antes, c.formaFiado == 3 ? 0 : 1);
        EXPECT_EQ(recibosJanela.size(), c.faturas);
        // Emptied so that the voucher is counted apart from the invoices.
        recibosJanela.clear();
        ImprimirVendaTicket(2, false, rtl::Currency(7.5));
        // One voucher under the four settings, including 2, which doubles the invoice, and 3,
        // which suppresses it.
        ASSERT_EQ(recibosJanela.size(), 1u) << c.formaFiado;
        EXPECT_TRUE(textoRecibo(recibosJanela[0]).contains(QStringLiteral("V A L E")));
    }
    // Two receipts but still one sheet.
    iniJanela(2);
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    recibosJanela.clear();
    ImprimirVendaFiado(2, 0, true, rtl::Currency(-50), QStringLiteral("VENDA"));
    EXPECT_TRUE(recibosJanela.empty());
    // folhas was not cleared earlier in this test, so a count of one also shows that none of the
    // receipts above produced a sheet.
    EXPECT_EQ(folhas.size(), 1u);
}

// The previous debt is worked out from the stored balance of 80,00 and the signed amount. A sale
// of -50 gives 80 - 50 = 30,00 before it, and a payment of 20 gives 80 + 20 = 100,00. With an
// amount of 0 the previous debt is left out.
TEST_F(PagamentosTest, InvoiceAndVoucherSheets)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> imprime;
        // Texts that must be on the sheet and texts that must not. The second list is what tells a
        // sale from a payment and an invoice from a voucher.
        QStringList linhas, ausentes;
    };
    // The first case passes sale 905, whose item PENDRIVE is printed on the receipt but must not
    // appear on the sheet.
    const Caso casos[] = {
        {"venda",
         [] { ImprimirVendaFiado(2, 905, false, rtl::Currency(-50), QStringLiteral("VENDA")); },
         {"FATURA FIADO", "DÍVIDA ANTERIOR: R$ 30,00", "VALOR DA VENDA: R$ 50,00", "DÍVIDA ATUAL: R$ 80,00"},
         {"PAGAMENTO", "PENDRIVE"}},
        {"pagamento",
         [] { ImprimirVendaFiado(2, 0, false, rtl::Currency(20), QStringLiteral("VENDA")); },
         {"DÍVIDA ANTERIOR: R$ 100,00", "PAGAMENTO: R$ 20,00", "DÍVIDA ATUAL: R$ 80,00"},
         {"VALOR DA"}},
        {"sem valor",
         [] { ImprimirVendaFiado(2, 0, false, rtl::Currency(), QStringLiteral("VENDA")); },
         {"PAGAMENTO: R$ 0,00", "DÍVIDA ATUAL: R$ 80,00"},
         {"DÍVIDA ANTERIOR", "VALOR DA"}},
        {"ordem",
         [] { ImprimirOSFiado(2, false, rtl::Currency(-50)); },
         {"DÍVIDA ANTERIOR: R$ 30,00", "VALOR DA O.S: R$ 50,00", "DÍVIDA ATUAL: R$ 80,00"},
         {}},
        {"locacao",
         [] { ImprimirLocaFiado(2, false, rtl::Currency(-50)); },
         {"VALOR DA LOCAÇÃO: R$ 50,00"},
         {}},
        {"vale",
         [] { ImprimirOSTicket(2, false, rtl::Currency(7.5)); },
         {"VALE", "VALOR DO CRÉDITO: R$ 7,50"},
         {"FATURA", "DÍVIDA"}},
    };
    for (int formato : {1, 2}) {
        iniPagamento(*loja, 1, formato);
        for (const Caso &c : casos) {
            folhas.clear();
            // Cleared with folhas, so that the first address found below was recorded by this case
            // and not by an earlier one.
            emails.clear();
            c.imprime();
            ASSERT_EQ(folhas.size(), 1u) << c.nome;
            const QString t = folha();
            // Three texts are common to the six documents, so they are appended here instead of
            // being repeated in each case.
            for (const QString &l : c.linhas + QStringList{QStringLiteral("CLIENTE: MARIA CLIENTE"),
                                                           QStringLiteral("CPF/CNPJ: 111.444.777-35"),
                                                           QStringLiteral("ASSINATURA")})
                EXPECT_TRUE(t.contains(l)) << c.nome << ": " << l.toStdString() << "\n" << t.toStdString();
            for (const QString &l : c.ausentes)
                EXPECT_FALSE(t.contains(l)) << c.nome << ": " << l.toStdString() << "\n" << t.toStdString();
            EXPECT_EQ(emails.value(0), QStringLiteral("maria@exemplo.com.br")) << c.nome;
            const QString info =
                testutil::runOutput(QStringLiteral("pdfinfo"), {loja->caminho(QStringLiteral("folha.pdf"))});
            // In points, format 1 is 595 x 842 and format 2 is 595 x 397, each with one point of
            // tolerance downwards.
            EXPECT_TRUE(QRegularExpression(formato == 1
                                               ? QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]")
                                               : QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67]"))
                            .match(info)
                            .hasMatch())
                << c.nome << info.toStdString();
            // The customer was not open before the print, so it must be closed after it.
            EXPECT_FALSE(dm().CON.Active()) << c.nome;
        }
    }
    // The three amounts one under the other, the signature on the last one's row.
    const double anterior = topo(QStringLiteral("DÍVIDA ANTERIOR: R$ 30,00"));
    folhas.clear();
    // The loop ended on the voucher, which has no debt rows. The sale's invoice is printed again
    // to have the three amounts to measure, still in format 2.
    ImprimirVendaFiado(2, 0, false, rtl::Currency(-50), QStringLiteral("VENDA"));
    const double valor = topo(QStringLiteral("VALOR DA VENDA: R$ 50,00"));
    const double atual = topo(QStringLiteral("DÍVIDA ATUAL: R$ 80,00"));
    // Positions are measured from the top of the page, so a smaller value stands higher up.
    EXPECT_LT(topo(QStringLiteral("DÍVIDA ANTERIOR: R$ 30,00")), valor);
    EXPECT_LT(valor, atual);
    EXPECT_GT(topo(QStringLiteral("ASSINATURA")), atual);
    EXPECT_GE(anterior, -1.0);
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    vxreport::pageImage(folhas.back().pages.front(), 1.5)
        .save(testutil::buildPath(QStringLiteral("screens/fatura_fiado.png")));
}

TEST_F(PagamentosTest, CustomerRefreshedWhenCurrentAndLeftClosedAfterARefusal)
{
    iniPagamento(*loja, 1, 1);
    // The customer is opened before the balance changes, so the open dataset still holds the old
    // value when the print begins.
    abrir("CON", QStringLiteral("WHERE CON_CODIGO = 2"));
    loja->exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 95 WHERE CON_CODIGO = 2"));
    // Must show 95,00, the balance just written to the database, which proves that the print reads
    // the customer again even though the right one is already current.
    ImprimirVendaFiado(2, 0, false, rtl::Currency(), QStringLiteral("VENDA"));
    EXPECT_TRUE(folha().contains(QStringLiteral("DÍVIDA ATUAL: R$ 95,00")));
    EXPECT_TRUE(dm().CON.Active());
    // The refresh has to leave the customer open and on the same row, since a form may be showing
    // it.
    EXPECT_EQ(dm().CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(), 2);
    // Another customer current: opened on this one, then closed again, also
    // after the question is declined.
    abrir("CON", QStringLiteral("WHERE CON_CODIGO = 3"));
    respostas->add(QStringLiteral("Impressão"), 2);
    folhas.clear();
    // Four declined prints: an invoice, a voucher, a rental and an extract. The rental and the
    // extract ask without being forced; the other two ask because of the true argument.
    ImprimirVendaFiado(2, 0, true, rtl::Currency(), QStringLiteral("VENDA"));
    ImprimirVendaTicket(2, true, rtl::Currency(5));
    ImprimirLoca(601);
    ImprimirExtratoPagto(QStringLiteral("VEN901"), 901, false);
    EXPECT_TRUE(folhas.empty());
    EXPECT_TRUE(loja->recibo().isEmpty());
    EXPECT_EQ(perguntas(), 4);
    // Customer 3 was open before these prints and is not restored: once another customer had to be
    // opened, CON ends closed.
    EXPECT_FALSE(abertos({&dm().CON, &dm().CAI, &dm().LOC, &dm().LOI}));
    // Routed not to print: nothing, not even a question, unless forced.
    loja->ini(QStringLiteral("[RELATORIOS]\nFATURA_FIADO=2\nVALE_TICKET=2\n[GERAL]\nFORMATO=1\n"));
    ImprimirVendaFiado(2, 0, false, rtl::Currency(-50), QStringLiteral("VENDA"));
    // The count below stays at 4, so with routing 2 neither the invoice nor the voucher gets as
    // far as asking.
    ImprimirVendaTicket(2, false, rtl::Currency(5));
    EXPECT_EQ(perguntas(), 4);
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    // Forcing wins over the routing that held this same voucher back two calls above.
    ImprimirVendaTicket(2, true, rtl::Currency(5));
    EXPECT_EQ(perguntas(), 5);
    // folhas was last cleared before the refusals, so the one sheet is the voucher just accepted.
    EXPECT_EQ(folhas.size(), 1u);
}

TEST_F(PagamentosTest, ExtractSheetsTitledByTheDocument)
{
    iniPagamento(*loja, 1, 1);
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    struct Caso
    {
        std::function<void()> imprime;
        // The title is checked in full, with the number padded to six digits, so 901 reads 000901.
        const char *titulo, *total;
    };
    // The last case has an ID that belongs to no sale, order or rental. Its title then names no
    // document and reads "DA nº 000007", but the entries are still found and added up.
    const Caso casos[] = {
        {[] { ImprimirVendaPagto(901); }, "EXTRATO DE PAGAMENTO DA VENDA nº 000901", "120,00"},
        {[] { ImprimirOSPagto(501); }, "EXTRATO DE PAGAMENTO DA O.S nº 000501", "201,00"},
        {[] { ImprimirLocaPagto(601); }, "EXTRATO DE PAGAMENTO DA LOCAÇÃO nº 000601", "50,00"},
        {[] { ImprimirExtratoPagto(QStringLiteral("CRT7"), 7, false); }, "EXTRATO DE PAGAMENTO DA nº 000007",
         "15,00"},
    };
    for (const Caso &c : casos) {
        folhas.clear();
        emails.clear();
        c.imprime();
        ASSERT_EQ(folhas.size(), 1u) << c.titulo;
        const QString t = folha();
        for (const char *e :
             {c.titulo, "VENCIMENTO", "PAGAMENTO", "HISTÓRICO", "FORMA", "VALOR",
              "Concordo com os valores e prazos acima mencionados.", "Total:", "MARIA CLIENTE"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // The amount must follow the label directly, which also means that the total carries no
        // currency sign, unlike the entries checked further down.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("Total: %1").arg(QLatin1String(c.total))).match(t).hasMatch())
            << c.total << "\n"
            << t.toStdString();
        EXPECT_EQ(emails.value(0), QStringLiteral("maria@exemplo.com.br"));
    }
    // The sale's three entries in due-date order, and not the entry of sale 9011.
    folhas.clear();
    ImprimirVendaPagto(901);
    const QString t = folha();
    // The down payment has to come before instalment 1/3, and 1/3 before 2/3 below.
    EXPECT_LT(t.indexOf(QStringLiteral("VENDA 901 ENTRADA")), t.indexOf(QStringLiteral("VENDA 901 1/3")));
    vxreport::pageImage(folhas.back().pages.front(), 1.5)
        .save(testutil::buildPath(QStringLiteral("screens/extrato_venda_a4.png")));
    // Each entry's value as its money field shows it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("VENDA 901 ENTRADA .*R\\$ \\d+,\\d\\d")).match(t).hasMatch())
        << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("VENDA 901 1/3")), t.indexOf(QStringLiteral("VENDA 901 2/3")));
    // 9011 begins with 901, so a search by the beginning of the ID would bring in the other sale's
    // entry. The ID must match as a whole.
    EXPECT_FALSE(t.contains(QStringLiteral("9011"))) << t.toStdString();
    EXPECT_FALSE(abertos({&dm().CON, &dm().CAI}));
}

TEST_F(PagamentosTest, OrderExtractLooksForItsIdAndWithoutQuestionKeepsTheLastFormat)
{
    // No entry: the message, nothing asked, CAI closed again.
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("MEIA FOLHA")));
    InstallPrinting();
    // Goes through the registry by the routine's name, with the order number as its single
    // argument, as a caller without access to the function would do.
    entrypoints::RunPrint(QStringLiteral("ImprimirOSPagto"), {57});
    const QString nenhum = QStringLiteral("Nenhum lançamento financeiro para imprimir!");
    EXPECT_TRUE(erros.contains(nenhum));
    // Emptied so that the message expected from the next print must be a new one.
    erros.clear();
    EXPECT_EQ(perguntas(), 0);
    EXPECT_FALSE(dm().CAI.Active());
    // A quote in the ID would have ended the statement's text: it is a value.
    ImprimirExtratoPagto(QStringLiteral("X' OR 1=1 --"), 57, false);
    EXPECT_TRUE(erros.contains(nenhum));
    EXPECT_EQ(perguntas(), 0);
    erros.clear();
    // Added only now because the two prints above need order 57 to have no entry. The ID is OSE
    // followed by the order number, and the entry belongs to customer 4, not to the customer of
    // the other documents.
    loja->exec(
        QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CON_CODIGO, CAI_VENCIMENTO, CAI_HISTORICO, "
                       "CAI_ID, CAI_CREDITO, CAI_DEBITO, CAI_PLANO) VALUES (571, '2026-03-05', 4, "
                       "'2026-03-20', 'O.S 57', 'OSE57', 12.34, 0, 'CAIXA')"));
    // After a half sheet chosen for the invoice, the extract printed without
    // a question takes the half sheet too.
    iniPagamento(*loja, 1, 1);
    // The ini asks for format 1, but the half sheet is chosen in the question. That choice is what
    // the extract below has to take over.
    ImprimirVendaFiado(2, 0, true, rtl::Currency(), QStringLiteral("VENDA"));
    ASSERT_EQ(folhas.size(), 1u);
    const int antes = perguntas();
    // The third argument turns the question off, in contrast with the false passed in the other
    // tests.
    ImprimirExtratoPagto(QStringLiteral("OSE57"), 57, true);
    EXPECT_EQ(perguntas(), antes);
    // The invoice's sheet was kept, so the extract is the second one and folha() reads it as the
    // last.
    ASSERT_EQ(folhas.size(), 2u);
    const QString t = folha();
    EXPECT_TRUE(t.contains(QStringLiteral("EXTRATO DE PAGAMENTO DA O.S nº 000057"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("JOAO DE FORA"))) << t.toStdString();
    // The last address is taken because the first was recorded for the invoice of customer 2.
    EXPECT_EQ(emails.back(), QStringLiteral("joao@exemplo.com.br"));
    const QString info =
        testutil::runOutput(QStringLiteral("pdfinfo"), {loja->caminho(QStringLiteral("folha.pdf"))});
    // A height of 396 or 397 points proves the half sheet; format 1 would give 841 or 842.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67]")).match(info).hasMatch())
        << info.toStdString();
}

// Prints the analysis of three orders, then looks at the lines it leaves in the OSC memory
// dataset, where more detail can be seen than on the sheet.
TEST_F(PagamentosTest, CostAnalysisLinesTotalsAndProfit)
{
    struct Caso
    {
        int ordem;
        QStringList esperados;
    };
    // The percentage is the profit over the debits. Order 511 gives 100 - 10 = 90 and 90 / 10 =
    // 900%. Order 512 has no debits to divide by and shows a plain 100%. Order 513 gives 10,00 -
    // 51,12 = -41,12, and 41,12 / 51,12 = 80,44%, printed with a minus before the bracket and the
    // amount in brackets.
    const Caso casos[] = {
        {511,
         {"CUSTO/BENEFÍCIO DA O.S Nº 0000511", "data: 05/03/2026", "ATENDENTE: CARLOS",
          "PRESTAÇÃO DE SERVIÇO: FORMATACAO R$ 100,00",
          "COMISSÃO PRESTAÇÃO DE SERVIÇO: FORMATACAO R$ 0,00 R$ 10,00",
          "Créditos: R$ 100,00", "Débitos: R$ 10,00", "Lucro: ( 900,00% ) R$ 90,00"}},
        {512, {"VENDA DE PRODUTO: MOUSE R$ 40,00", "Débitos: R$ 0,00", "Lucro: ( 100% ) R$ 40,00"}},
        {513,
         {"CUSTO S/ VENDA DE PRODUTO: MOUSE R$ 0,00 R$ 30,12", "FRETE DA PECA R$ 0,00 R$ 20,00", "Créditos: R$ 10,00",
          "Débitos: R$ 51,12", "Lucro: -( 80,44% ) (R$ 41,12)"}},
    };
    for (const Caso &c : casos) {
        folhas.clear();
        ImprimirOSCusto(c.ordem);
        ASSERT_EQ(folhas.size(), 1u) << c.ordem;
        const QString t = folha();
        for (const QString &e : c.esperados)
            EXPECT_TRUE(t.contains(e)) << c.ordem << ": " << e.toStdString() << "\n" << t.toStdString();
        // None of the four was open before, so the analysis must close what it opened, after every
        // order and not just at the end.
        EXPECT_FALSE(abertos({&dm().OSE, &dm().OSI, &dm().OSU, &dm().CON})) << c.ordem;
    }
    vxreport::pageImage(folhas.back().pages.front(), 1.5)
        .save(testutil::buildPath(QStringLiteral("screens/os_custo_a4.png")));
    // 513's lines as kept: the item of quantity 0 gives its credit line only,
    // the long description is cut to 150 characters, the cost to the
    // ten-thousandth.
    vxdb::MemDataSet &osc = loja->temp->OSC;
    QStringList linhas;
    rtl::Currency debitos;
    // OSC still holds the lines of order 513, the last one printed, so this loop must run before
    // the next analysis.
    for (osc.First(); !osc.Eof(); osc.Next()) {
        linhas << osc.FieldByName(QStringLiteral("OSC_DESCRICAO")).AsString();
        debitos += osc.FieldByName(QStringLiteral("OSC_DEBITO")).AsCurrency();
    }
    const QString nome = QStringLiteral("MANUTENCAO PREVENTIVA COMPLETA DE SERVIDORES, ESTACOES DE TRABALHO, "
                                        "IMPRESSORAS E REDE LOCAL DO CLIENTE COM RELATOR FIM9");
    // The prefix has 31 characters and the name 120, together 151, so cutting at 150 drops just
    // the final 9. The service's own line has a shorter prefix of 22, comes to 142 and is kept
    // whole.
    const QString comissao = (QStringLiteral("COMISSÃO PRESTAÇÃO DE SERVIÇO: ") + nome).left(150);
    // Compares the whole list, so the order of the lines counts too: a product's sale comes before
    // its cost, a service before its commission, and the extra expense stands last.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("VENDA DE PRODUTO: MOUSE"),
                                   QStringLiteral("CUSTO S/ VENDA DE PRODUTO: MOUSE"),
                                   QStringLiteral("VENDA DE PRODUTO: PENDRIVE"),
                                   QStringLiteral("PRESTAÇÃO DE SERVIÇO: ") + nome, comissao,
                                   QStringLiteral("FRETE DA PECA")}));
    // Confirms that the name is long enough to be cut at all; with a shorter one the comparison
    // above would not test the limit.
    EXPECT_TRUE(comissao.endsWith(QStringLiteral("FIM")));
    // The raw value counts ten-thousandths, so 511235 is 51,1235. The sheet rounds it to 51,12,
    // and rounding each line beforehand would lose the last two digits.
    EXPECT_EQ(debitos, rtl::Currency::fromRaw(511235));

    // The current order when the code is 0; the datasets it did not reopen stay.
    abrir("OSE", QStringLiteral("WHERE OSE_CODIGO = 511"));
    abrir("OSI", QStringLiteral("WHERE OSE_CODIGO = 511"));
    folhas.clear();
    // No order number is given, so the result must be that of order 511, the one just opened, with
    // the same profit as in the first case.
    ImprimirOSCusto(0);
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(folha().contains(QStringLiteral("Lucro: ( 900,00% ) R$ 90,00")));
    EXPECT_TRUE(dm().OSE.Active());
    EXPECT_TRUE(dm().OSI.Active());
    // OSU was not open before, so it is closed again, while the order and its items were found
    // open and stay.
    EXPECT_FALSE(dm().OSU.Active());
    // Counted over the whole test: the cost analysis goes straight to the sheet.
    EXPECT_EQ(perguntas(), 0);
}

TEST_F(PagamentosTest, RentalSheetTitlesObservationsAndTotals)
{
    // Printed without asking for rentals: the question comes all the same.
    loja->ini(QStringLiteral(
        "[RELATORIOS]\nVENDA=1\nLOCACAO=1\nORDEM_SERVICO=1\n[GERAL]\nFORMATO=1\nMODELOVENDA=1\n"));
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    struct Caso
    {
        int locacao;
        const char *titulo; // configured
        // An empty text here means that the sheet must carry no numbered title at all.
        const char *esperado;
    };
    // Rental 601 takes the configured title and falls back to LOCAÇÃO when there is none. Rental
    // 602 is a quote and keeps ORÇAMENTO whatever is configured, and 603 has no title even with
    // one configured.
    const Caso casos[] = {
        {601, "", "LOCAÇÃO Nº LOC601"},
        {601, "CONTRATO DE LOCACAO", "CONTRATO DE LOCACAO Nº LOC601"},
        {602, "CONTRATO DE LOCACAO", "ORÇAMENTO Nº LOC602"},
        {603, "CONTRATO DE LOCACAO", ""},
    };
    for (const Caso &c : casos) {
        loja->exec(
            QStringLiteral("UPDATE CONFIGURA SET CFG_TITULORELLOCA = '%1'").arg(QLatin1String(c.titulo)));
        // The title was changed directly in the database, so the open configuration is closed to
        // make the next print read the new row.
        dm().CFG.Close();
        folhas.clear();
        ImprimirLoca(c.locacao);
        ASSERT_EQ(folhas.size(), 1u) << c.locacao;
        const QString t = folha();
        // Tests the first character, which is the terminator when the expected text is empty.
        if (*c.esperado) {
            EXPECT_TRUE(t.contains(QString::fromUtf8(c.esperado))) << c.esperado << "\n" << t.toStdString();
        } else {
            EXPECT_FALSE(t.contains(QStringLiteral(" Nº "))) << t.toStdString();
        }
        EXPECT_FALSE(abertos({&dm().LOC, &dm().LOI, &dm().CON})) << c.locacao;
    }
    // Four prints and four questions, although LOCACAO=1 would let other documents through without
    // asking.
    EXPECT_EQ(perguntas(), 4);

    // Removes the configured title, so the sheet below is checked with the default settings again.
    loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_TITULORELLOCA = NULL"));
    dm().CFG.Close();
    folhas.clear();
    ImprimirLoca(601);
    const QString t = folha();
    // The footer adds up as 48,19 - 3,19 + 0,00 + 5,00 = 50,00. The unit price 12,125 keeps its
    // third decimal, while the line's amount is rounded to 18,19.
    for (const char *e :
         {"data: 05/03/2026", "CLIENTE: MARIA CLIENTE", "ENTREGA: RUA DA OBRA, 77", "DEVOLVER LIMPO",
          "CPF/CNPJ: 111.444.777-35", "Valor: R$ 48,19", "Desconto: R$ 3,19", "Acréscimo: R$ 0,00",
          "Taxa Entrega: R$ 5,00", "Total: R$ 50,00", "COM ESTOJO", "FUNCIONÁRIO: CAIXA", "VLR. VENDA",
          "12,125", "18,19"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    // Two signatures on MODELOVENDA 1: the customer's and the company's.
    EXPECT_EQ(t.count(QStringLiteral("MARIA CLIENTE")), 2) << t.toStdString();
    // The company signs under its own name, so it is looked for separately from the customer's.
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA TESTE"))) << t.toStdString();
    // The observation row under its item only: the rows without one keep
    // the plain height.
    EXPECT_EQ(topos(QStringLiteral("obs.:")).size(), 1);
    // The rows run MOUSE, CABO MONTADO, PENDRIVE, and only the cable has an observation. The gap
    // below the cable must therefore exceed the gap above it by more than 10.
    const double mouse = topo(QStringLiteral("MOUSE"));
    const double cabo = topo(QStringLiteral("CABO MONTADO"));
    const double pendrive = topo(QStringLiteral("PENDRIVE"));
    // Asserted first, because the differences below mean nothing if the first row was not found.
    ASSERT_GT(mouse, 0);
    EXPECT_GT(pendrive - cabo, (cabo - mouse) + 10);
    // With the next check this places the observation between its own item and the following one.
    EXPECT_GT(topo(QStringLiteral("COM ESTOJO")), cabo);
    EXPECT_LT(topo(QStringLiteral("COM ESTOJO")), pendrive);
    vxreport::pageImage(folhas.back().pages.front(), 1.5)
        .save(testutil::buildPath(QStringLiteral("screens/locacao_a4.png")));
}

TEST_F(PagamentosTest, RentalReceiptsAskAlwaysAndCloseTheCustomer)
{
    iniPagamento(*loja);
    // CUPOM is chosen in the question, so the rentals come out as text receipts and not as sheets.
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("CUPOM")));
    // Rental 602 is the quote, and its receipt has a title of its own as its sheet does.
    const struct
    {
        int locacao;
        const char *titulo;
    } casos[] = {{601, "L O C A C A O"}, {602, "O R C A M E N T O"}};
    for (const auto &c : casos) {
        ImprimirLoca(c.locacao);
        const QString r = QString::fromLatin1(loja->recibo());
        EXPECT_TRUE(r.contains(QLatin1String(c.titulo))) << r.toStdString();
        EXPECT_FALSE(abertos({&dm().LOC, &dm().LOI, &dm().CON}));
    }
    // The current rental (code 0) and its items stay open; CON is closed.
    abrir("LOC", QStringLiteral("WHERE LOC_CODIGO = 601"));
    abrir("LOI", QStringLiteral("WHERE LOC_CODIGO = 601"));
    // No rental number, so the print uses the one opened above.
    ImprimirLoca(0);
    EXPECT_FALSE(loja->recibo().isEmpty());
    EXPECT_TRUE(dm().LOC.Active() && dm().LOI.Active());
    // The customer was opened by the print itself, as no test step opened it, so it does not stay
    // open with the rental.
    EXPECT_FALSE(dm().CON.Active());
    // One question for each of the three prints: using the current rental does not skip it.
    EXPECT_EQ(perguntas(), 3);
}

// The same routine names are called with argument lists of different shapes, and the registry has
// to tell them apart by the count and type of the values.
TEST_F(PagamentosTest, CallersArgumentsThroughTheRegistry)
{
    InstallPrinting();
    iniJanela(1);
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("CUPOM")));
    struct Caso
    {
        const char *rotina;
        // A false in the list marks a completion and is followed by the amount. Without it the
        // call comes from a menu, as in {2, 501}, where the second value is the order's number, or
        // {2, 10.0}, where it is the voucher's amount.
        QVariantList args;
        // How many questions the call should raise: none for the completions and one for the
        // menus.
        int perguntas;
        QStringList linhas;
    };
    // The amount arrives both as a plain double and as a Currency inside a QVariant, so both types
    // must be accepted.
    const Caso casos[] = {
        // The sale's completion and the tab payment.
        {"ImprimirVendaFiado",
         {2, 905, false, -50.0, QStringLiteral("VENDA")},
         0,
         {"PENDRIVE", "Valor da venda  : R$ 50,00", "Dívida Atual    : R$ 80,00"}},
        {"ImprimirVendaFiado",
         {2, 0, false, QVariant::fromValue(rtl::Currency(20)), QStringLiteral("VENDA")},
         0,
         {"Pagamento       : R$ 20,00"}},
        // The grids' menus: asked, the current debt alone.
        {"ImprimirVendaFiado",
         {2, 905, QStringLiteral("VENDA")},
         1,
         {"PENDRIVE", "Dívida Atual    : R$ 80,00"}},
        {"ImprimirOSFiado", {2, 501}, 1, {"Dívida Atual    : R$ 80,00"}},
        {"ImprimirLocaFiado", {2, 601}, 1, {"Dívida Atual    : R$ 80,00"}},
        {"ImprimirVendaTicket", {2, 10.0}, 1, {"Valor do Crédito : R$ 10,00"}},
        {"ImprimirOSTicket", {2, 20.0}, 1, {"Valor do Crédito : R$ 20,00"}},
        // The completions of an order and a rental.
        {"ImprimirOSFiado", {2, false, -50.0}, 0, {"Valor da o.s  : R$ 50,00"}},
        {"ImprimirLocaFiado", {2, false, -50.0}, 0, {"Valor da locação  : R$ 50,00"}},
        {"ImprimirLocaTicket", {2, false, 2.5}, 0, {"Valor do Crédito : R$ 2,50"}},
    };
    for (const Caso &c : casos) {
        recibosJanela.clear();
        // The count runs on from one case to the next, so the difference is what each case is
        // judged by.
        const int antes = perguntas();
        entrypoints::RunPrint(QLatin1String(c.rotina), c.args);
        EXPECT_EQ(perguntas() - antes, c.perguntas) << c.rotina;
        // FORMAFIADO is 1 here, so one receipt is right for invoices as well as vouchers. The next
        // line reads it by index.
        ASSERT_EQ(recibosJanela.size(), 1u) << c.rotina;
        const QString t = textoRecibo(recibosJanela[0]);
        for (const QString &l : c.linhas)
            EXPECT_TRUE(t.contains(l)) << c.rotina << ": " << l.toStdString() << "\n" << t.toStdString();
        // The grids' invoices show the current debt alone.
        if (c.perguntas == 1 && QLatin1String(c.rotina).endsWith(QLatin1String("Fiado"))) {
            // A menu passes no amount, so there is nothing to work the previous debt out from.
            // Vouchers are left out of this check, as they show no debt.
            EXPECT_FALSE(t.contains(QStringLiteral("Dívida Anterior"))) << c.rotina;
        }
    }
}

TEST_F(PagamentosTest, CompletionsPrintTheInvoiceAfterTheOrderAndNothingOnARenewal)
{
    InstallPrinting();
    iniJanela(1);
    // Module list and cash switches are shared state and must be set before the first save below,
    // which depends on them.
    ClearModules();
    AddModule(QStringLiteral("VENDES"), QStringLiteral("VENDES"), true);
    vxcaixa::ExigirFinalizar = false;
    vxcaixa::ExigirValorIgual = false;
    // Order 511 (100,00) finished, half of it on the customer's tab.
    abrir("OSE", QStringLiteral("WHERE OSE_CODIGO = 511"));
    dm().OSE.Edit();
    // The end date makes the order print its final document. The payment date and the two amounts,
    // 50 on the tab and 50 in cash, add the settlement of its 100,00 in the same save.
    dm().OSE.FieldByName(QStringLiteral("OSE_TERMINO")).setAsDate(QDate(2026, 3, 5));
    dm().OSE.FieldByName(QStringLiteral("OSE_PAGAMENTO")).setAsDate(QDate(2026, 3, 5));
    dm().OSE.FieldByName(QStringLiteral("OSE_FIADO")).setAsCurrency(rtl::Currency(50));
    dm().OSE.FieldByName(QStringLiteral("OSE_DINHEIRO")).setAsCurrency(rtl::Currency(50));
    // One save must yield both papers. The receipts are kept in the order they were printed, so
    // index 0 is the order and index 1 the invoice.
    VXDBManager()->PostDataSet(&dm().OSE);
    ASSERT_EQ(recibosJanela.size(), 2u);
    EXPECT_TRUE(textoRecibo(recibosJanela[0]).contains(QStringLiteral("ORDEM DE SERVIÇO")));
    const QString fatura = textoRecibo(recibosJanela[1]);
    EXPECT_TRUE(fatura.contains(QStringLiteral("F A T U R A"))) << fatura.toStdString();
    // The invoice is for the 50,00 left on the tab and not for the order's full 100,00.
    EXPECT_TRUE(fatura.contains(QStringLiteral("Valor da o.s  : R$ 50,00"))) << fatura.toStdString();
    // The ini routes orders and invoices straight to the printer, so completing an order must not
    // stop at a question.
    EXPECT_EQ(perguntas(), 0);

    // A rental saved during a renewal prints nothing; saved otherwise, its
    // document is asked for.
    respostas->add(QStringLiteral("Impressão"), 2);
    abrir("LOC", QStringLiteral("WHERE LOC_CODIGO = 601"));
    recibosJanela.clear();
    // Set before the rental is posted and taken back after it. The flag lives in the data module,
    // so leaving it on would silence the second save too.
    dm().Renovando = true;
    dm().LOC.Edit();
    dm().LOC.FieldByName(QStringLiteral("LOC_OBS")).setAsString(QStringLiteral("RENOVADA"));
    VXDBManager()->PostDataSet(&dm().LOC);
    dm().Renovando = false;
    EXPECT_EQ(perguntas(), 0);
    EXPECT_TRUE(recibosJanela.empty());
    // Opened again so that the second save starts from the stored rental, as an ordinary edit
    // would.
    abrir("LOC", QStringLiteral("WHERE LOC_CODIGO = 601"));
    dm().LOC.Edit();
    dm().LOC.FieldByName(QStringLiteral("LOC_OBS")).setAsString(QStringLiteral("DE NOVO"));
    VXDBManager()->PostDataSet(&dm().LOC);
    // The question came up this time and was answered with 2, a refusal. The single count is the
    // proof that the document was offered.
    EXPECT_EQ(perguntas(), 1);
    // Goes through the windows opened during the test: the print question may be there, but no
    // message or other dialog may have come up during the saves.
    for (const ui::OpenedWindow &w : respostas->opened())
        EXPECT_EQ(w.title, QStringLiteral("Impressão"));
    // Leaves the shared module list empty for the tests that follow.
    ClearModules();
}

} // namespace
