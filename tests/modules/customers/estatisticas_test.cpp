// The customer's statistics: the quantities and their labels (shares, profit,
// average ticket), the date filter and what it does to pending instalments,
// the costs of items joined by their sale alone, the most bought products,
// the rows of an edition without service orders, and the window's picture.
#include "clientes_fixture.h"

#include "clientes.h"
#include "entrypoints.h"
#include "formauxestatcliente.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"

#include <QDialog>
#include <QLabel>
#include <QTabWidget>

using clientestest::ClienteTest;

namespace {

class EstatisticasTest : public ClienteTest
{
  protected:
    // A sale of customer 4 paid wholly in cash: %3 fills both VEN_TOTAL and VEN_DINHEIRO. VEN_PAGO
    // is 0, the value of a closed sale.
    void venda(int codigo, const char *data, const char *total)
    {
        exec(QStringLiteral(
                 "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                 "VEN_TOTAL, VEN_DINHEIRO, VEN_FIADO, PDV_CODIGO) VALUES (%1, '%2', '10:00', 4, 1, 0, %3, "
                 "%3, 0, 1)")
                 .arg(codigo)
                 .arg(QString::fromLatin1(data), QString::fromLatin1(total)));
    }
    // An order of customer 4 made of services alone: one date serves as OSE_DATA and
    // OSE_PAGAMENTO, one amount as OSE_VALSERVICOS and OSE_TOTAL.
    void servico(int codigo, const char *pagamento, const char *servicos)
    {
        exec(QStringLiteral(
                 "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, OSE_PAGAMENTO, CON_CODIGO, "
                 "FUN_CODIGO, OSE_PAGO, OSE_CANCELADA, OSE_VALPRODUTOS, OSE_VALSERVICOS, OSE_TOTAL) VALUES "
                 "(%1, '%2', '10:00', '%2', 4, 1, 0, 1, 0, %3, %3)")
                 .arg(codigo)
                 .arg(QString::fromLatin1(pagamento), QString::fromLatin1(servicos)));
    }
    // A date left out sets an empty value in its box, so a second search on the same window
    // doesn't keep the period of the first. Customer 4 is the one the helpers above write to.
    void pesquisar(TFrmAuxEstatCliente &f, const QDate &inicio = {}, const QDate &fim = {})
    {
        f.Cliente = 4;
        f.EdtDataIni->setValue(inicio.isValid() ? QVariant(inicio) : QVariant());
        f.EdtDataFim->setValue(fim.isValid() ? QVariant(fim) : QVariant());
        f.Pesquisar();
    }
};

} // namespace

TEST_F(EstatisticasTest, SharesOfTheTotalAndProfitWithoutCosts)
{
    venda(30, "2026-03-02", "1000");
    servico(40, "2026-03-10", "500");
    TFrmAuxEstatCliente f;
    pesquisar(f);
    EXPECT_EQ(f.Custos, rtl::Currency());
    // 1000 of 1500 is 66,67% and 500 of 1500 is 33,33%; a kind without movement still shows its
    // zero share.
    EXPECT_EQ(f.LblVendas->text(), QStringLiteral("(66,67%) R$ 1.000,00"));
    EXPECT_EQ(f.LblServicos->text(), QStringLiteral("(33,33%) R$ 500,00"));
    EXPECT_EQ(f.LblEmprestimos->text(), QStringLiteral("(0,00%) R$ 0,00"));
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("R$ 1.500,00"));
    EXPECT_EQ(f.LblCustos->text(), QStringLiteral("R$ 0,00"));
    // With costs of zero there is nothing to divide by, and the expected profit is a fixed 100%.
    EXPECT_EQ(f.LblResultado->text(), QStringLiteral("(lucro: 100%) R$ 1.500,00"));
    EXPECT_EQ(f.LblResultadoRealizado->text(), QStringLiteral("(lucro: 100%) R$ 1.500,00"));
    // The average takes sales only: 1000 / 1, with the order of 500 left out.
    EXPECT_EQ(f.LblTicketMedio->text(), QStringLiteral("(vendas: 1) R$ 1.000,00"));
    EXPECT_EQ(f.LblProdutoValor->text(), QString());
}

TEST_F(EstatisticasTest, AverageTicketCountsTheSales)
{
    venda(30, "2026-03-02", "100");
    venda(31, "2026-03-20", "200");
    TFrmAuxEstatCliente f;
    pesquisar(f);
    EXPECT_EQ(f.NumeroVendas, 2);
    EXPECT_EQ(f.LblTicketMedio->text(), QStringLiteral("(vendas: 2) R$ 150,00"));
    // Only the second sale is in the period.
    pesquisar(f, QDate(2026, 3, 10), QDate(2026, 3, 31));
    EXPECT_EQ(f.LblTicketMedio->text(), QStringLiteral("(vendas: 1) R$ 200,00"));
    // Only a start date, and both sales lie before it. With no sale to divide by, the label drops
    // its count and shows a bare zero.
    pesquisar(f, QDate(2026, 4, 1));
    EXPECT_EQ(f.LblTicketMedio->text(), QStringLiteral("R$ 0,00"));
}

TEST_F(EstatisticasTest, APeriodFindsNoPendingInstalments)
{
    // Row 50 has no CAI_PAGAMENTO and is the pending instalment; row 51 was paid and has the
    // category MENSALIDADE, so it counts as received.
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, CAI_HISTORICO, "
         "CAI_CREDITO, CAI_DEBITO) VALUES (50, '2026-03-01', '2026-03-15', 4, 'CAIXA', 'PARCELA', 250, 0)");
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CON_CODIGO, CAI_PLANO, "
         "CAI_CATEGORIA, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (51, '2026-03-01', '2026-03-05', "
         "'2026-03-05', 4, 'CAIXA', 'MENSALIDADE', 'MENSALIDADE 03/2026', 90, 0)");
    exec(
        "INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_DATA, FIA_HORA, FIA_DEBITO, FIA_CREDITO, FIA_MOTIVO) "
        "VALUES (60, 4, '2026-02-10', '10:00', 40, 0, 'COMPRA')");
    TFrmAuxEstatCliente f;
    pesquisar(f);
    // Without dates all three amounts count. Only the 90 was received, so the realized result is
    // negative, which the label writes in brackets.
    EXPECT_EQ(f.ParcelasPendentes, rtl::Currency(250));
    EXPECT_EQ(f.Mensalidades, rtl::Currency(90));
    EXPECT_EQ(f.FiadoPendente, rtl::Currency(40));
    // T = 90; R = 90 - 250 - 40.
    EXPECT_EQ(f.LblResultadoRealizado->text(), QStringLiteral("(lucro: 100%) (R$ 200,00)"));

    // The instalment falls due on 15 March, inside the period, and still has to disappear: a
    // period turns pending instalments off. The debt of 10 February lies outside it. The 90 is
    // left as the whole total, hence 100,00%.
    pesquisar(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(f.LblParcelasPendentes->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(f.LblMensalidades->text(), QStringLiteral("(100,00%) R$ 90,00"));
    EXPECT_EQ(f.LblFiadoPendente->text(), QStringLiteral("R$ 0,00"));
}

TEST_F(EstatisticasTest, CostsOfItemsAndMostBoughtProducts)
{
    exec("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, PRO_ESTOQUE, "
         "PRO_CUSTO, "
         "PRO_VALOR1, NFA_CODIGO) VALUES (20, 'CABO HDMI 2.1 ULTRA HIGH SPEED 48GBPS COM MALHA 3 METROS', 1, "
         "'UN', 0, "
         "10, 100, 500, 1)");
    venda(30, "2026-03-02", "1050");
    // Items sold by another employee than the sale's, with no invoice: still the sale's costs.
    exec("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
         "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) VALUES (30, 30, 20, NULL, 2, "
         "500, 0, 0, "
         "100, 10, 0)");
    exec("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
         "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) VALUES (31, 30, 10, 1, 5, 10, "
         "0, 0, 2, "
         "0, 0)");
    // The cost is booked on contact 3, but sale 30 belongs to customer 4; it counts because it is
    // found through the sale.
    exec("INSERT INTO VENDASCUSTOS (VCU_CODIGO, VEN_CODIGO, VCU_MOTIVO, VCU_DATA, CON_CODIGO, VCU_VALOR) "
         "VALUES "
         "(1, 30, 'FRETE', '2026-03-02', 3, 30)");
    TFrmAuxEstatCliente f;
    pesquisar(f);
    // 2 x 100 + 2 x 10 + 5 x 2 + 30.
    EXPECT_EQ(f.Custos, rtl::Currency(260));
    // Profit is measured against costs, not sales: 1050 - 260 = 790, and 790 / 260 = 303,85%.
    EXPECT_EQ(f.LblResultado->text(), QStringLiteral("(lucro: 303,85%) R$ 790,00"));
    // The two labels may name different products: the cable leads by value, 2 x 500 = 1000, the
    // mouse by quantity, 5 against 2. The name is cut at 40 characters.
    EXPECT_EQ(f.LblProdutoValor->text(),
              QStringLiteral("CABO HDMI 2.1 ULTRA HIGH SPEED 48GBPS CO   =   R$ 1.000,00"));
    EXPECT_EQ(f.LblProdutoQtde->text(), QStringLiteral("MOUSE   =   5"));
    ASSERT_NE(f.QProdutos, nullptr);
    QStringList lista;
    // The list isn't sorted here, so the comparison also checks the order: 1000 before 5 x 10 =
    // 50. left(5) leaves the blank after CABO.
    for (f.QProdutos->First(); !f.QProdutos->Eof(); f.QProdutos->Next())
        lista << f.QProdutos->FieldByName(QStringLiteral("PRO_NOME")).AsString().left(5) + QLatin1Char('|') +
                     f.QProdutos->FieldByName(QStringLiteral("TOTAL")).AsString();
    EXPECT_EQ(lista, (QStringList{"CABO |1000", "MOUSE|50"}));
    // A period after the sale finds nothing.
    pesquisar(f, QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_EQ(f.Custos, rtl::Currency());
    EXPECT_EQ(f.LblProdutoValor->text(), QString());
}

TEST_F(EstatisticasTest, WithoutServiceOrdersFourRowsAreHiddenAndNoSharesShown)
{
    venda(30, "2026-03-02", "1000");
    servico(40, "2026-03-10", "500");
    // The order of 500 stays in the database, so the hidden rows come from the setting, not from
    // missing data.
    vxclientes::temServico() = [] { return false; };
    // OpenWindow gets no customer, so the window's customer is the current row of CON.
    cliente(4);
    QString vendas;
    QList<bool> visiveis;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Estatísticas do Cliente"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxEstatCliente &>(d);
        vendas = f.LblVendas->text();
        // Visibility has to be read while the window is open: isVisible() is false for a child of
        // a hidden window. The last two labels, costs and sales, must remain.
        for (QLabel *l : {f.LblServicos, f.LblEmprestimos, f.LblMensalidades, f.LblTotal, f.RotServicos,
                          f.LblCustos, f.LblVendas})
            visiveis << l->isVisible();
        return ui::mrCancel;
    });
    entrypoints::OpenWindow(QStringLiteral("FrmAuxEstatCliente"), QStringLiteral("Estatísticas"));
    EXPECT_EQ(visiveis, (QList<bool>{false, false, false, false, false, true, true}));
    EXPECT_EQ(vendas, QStringLiteral("R$ 1.000,00"));
}

TEST_F(EstatisticasTest, OpensFromTheRegistrySearchingAndIsSaved)
{
    venda(30, "2026-03-02", "1000");
    venda(31, "2026-03-09", "350");
    servico(40, "2026-03-10", "500");
    exec("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
         "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) VALUES (31, 30, 10, 1, 25, 40, "
         "0, 0, 20, "
         "0, 0)");
    cliente(4);
    QString arquivo, produtos;
    ui::ModalAnswers respostas;
    // The answer is found by the window's own title, not by the caption given to OpenWindow, which
    // makes the cast to TFrmAuxEstatCliente valid.
    respostas.add(QStringLiteral("Estatísticas do Cliente"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxEstatCliente &>(d);
        arquivo = apptest::saveScreen(&f, QStringLiteral("customers_estatisticas"));
        produtos = f.PgPaginas->tabText(1);
        f.PgPaginas->setCurrentIndex(1);
        apptest::saveScreen(&f, QStringLiteral("customers_estatisticas_produtos"));
        return ui::mrCancel;
    });
    entrypoints::OpenWindow(QStringLiteral("FrmAuxEstatCliente"), QStringLiteral("Estatísticas"));
    EXPECT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(produtos, QStringLiteral("PRODUTOS COMPRADOS"));
}
