// Stock, discount and credit checks on the store database, the totals of a
// cash-register opening and the digit filter of tax numbers.
#include "appfixture.h"

#include "platform/ui/modal.h"

#include <QDialog>
#include <QLabel>

namespace {

// The message dialogs shown in a scope, as "title: text".
class Mensagens
{
  public:
    Mensagens()
    {
        for (const QString &titulo : {QStringLiteral("Aviso"), QStringLiteral("Erro")})
            m_respostas.add(titulo, [this](QDialog &d) {
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                m_textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return 1;
            });
    }
    QStringList textos() const { return m_textos; }

  private:
    QStringList m_textos;
    ui::ModalAnswers m_respostas;
};

class Verificacoes : public apptest::StoreTest
{
  protected:
    void configura(const QString &atribuicoes)
    {
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + atribuicoes);
        dm->CFG.Close();
    }
    void produto(int codigo, const QString &nome, int tipo)
    {
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ESTOQUE) "
                            "VALUES (%1, '%2', %3, 'UN', 0)")
                 .arg(codigo)
                 .arg(nome)
                 .arg(tipo));
    }
    void estoque(int codigo, const QString &qtde)
    {
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = %1 WHERE PRO_CODIGO = %2")
                 .arg(qtde)
                 .arg(codigo));
    }
    void comanda(int item, int codigo, const QString &qtde)
    {
        exec(QStringLiteral("INSERT INTO COMANDASITENS (CIN_CODIGO, COM_CODIGO, PRO_CODIGO, CIN_QTDE) "
                            "VALUES (%1, 1, %2, %3)")
                 .arg(item)
                 .arg(codigo)
                 .arg(qtde));
    }
    void cliente(int codigo, const QString &atribuicoes)
    {
        exec(QStringLiteral("UPDATE CONTATOS SET ") + atribuicoes +
             QStringLiteral(" WHERE CON_CODIGO = %1").arg(codigo));
    }
    // An unpaid entry of the customer due that many days from today.
    void aReceber(int codigo, int cliente, const QString &valor, int dias, bool pago = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
                 "CAI_CREDITO, CAI_DEBITO) VALUES (%1, %2, CURRENT_DATE, CURRENT_DATE + %3, %4, %5, 0)")
                 .arg(codigo)
                 .arg(cliente)
                 .arg(dias)
                 .arg(pago ? QStringLiteral("CURRENT_DATE") : QStringLiteral("NULL"))
                 .arg(valor));
    }
};

TEST_F(Verificacoes, StockIsNotCheckedWhenTheStoreDoesNotBlock)
{
    configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 0"));
    Mensagens m;
    EXPECT_TRUE(dm->CheckTemEstoque(10, -1, 1000, true));
    EXPECT_TRUE(dm->CheckTemEstoque(999, -1, 1, true));
    // Nothing of the product was read.
    EXPECT_FALSE(dm->PRO.Active());

    configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 2"));
    EXPECT_TRUE(dm->CheckTemEstoque(10, -1, 0, true));
    EXPECT_TRUE(dm->CheckTemEstoque(10, -1, -3, true));
    EXPECT_FALSE(dm->PRO.Active());
    EXPECT_TRUE(m.textos().isEmpty());
}

TEST_F(Verificacoes, BlockingSettingsSpareProductTypes)
{
    // Types 1 resale, 2 raw material, 3 own product, 4 complement,
    // 5 service, 6 generic; none has stock.
    for (int tipo = 1; tipo <= 6; ++tipo)
        produto(40 + tipo, QStringLiteral("TIPO %1").arg(tipo), tipo);
    const struct
    {
        int bloqueio;
        QString passam; // the types let through
    } casos[] = {{1, QStringLiteral("356")}, {2, QStringLiteral("56")}};
    Mensagens m;
    for (const auto &c : casos) {
        configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = %1").arg(c.bloqueio));
        QString passaram;
        for (int tipo = 1; tipo <= 6; ++tipo)
            if (dm->CheckTemEstoque(40 + tipo, -1, 1, false))
                passaram += QString::number(tipo);
        EXPECT_EQ(passaram, c.passam) << c.bloqueio;
        // The product is left open on the one checked.
        EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 46);
    }
    EXPECT_TRUE(m.textos().isEmpty());
}

TEST_F(Verificacoes, OrderPadsReserveStock)
{
    configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 2"));
    estoque(10, QStringLiteral("10"));
    comanda(1, 10, QStringLiteral("1.5"));
    comanda(2, 10, QStringLiteral("2.5"));
    comanda(3, 14, QStringLiteral("50"));
    Mensagens m;
    EXPECT_TRUE(dm->CheckTemEstoque(10, -1, 6, true));
    EXPECT_TRUE(m.textos().isEmpty());
    EXPECT_FALSE(dm->CheckTemEstoque(10, -1, 6.5, true));
    EXPECT_EQ(m.textos(),
              QStringList{QStringLiteral("Aviso: O produto MOUSE não possui estoque suficiente para a "
                                         "operação!\r\rEstoque atual: 10\rReservado em comandas: 4\r"
                                         "Estoque disponível: 6\rEstoque necessário: 6,5")});
    // Without the message flag nothing is shown.
    EXPECT_FALSE(dm->CheckTemEstoque(10, -1, 6.5, false));
    EXPECT_EQ(m.textos().size(), 1);
    // The item being edited does not reserve against itself.
    EXPECT_TRUE(dm->CheckTemEstoque(10, 2, 8.5, true));
    EXPECT_FALSE(dm->CheckTemEstoque(10, 2, 8.6, false));
}

TEST_F(Verificacoes, StockComparesQuantitiesAtTheirDecimals)
{
    // 0.3 - 0.1 is below 0.2 in binary floating point.
    configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 2"));
    estoque(10, QStringLiteral("0.3"));
    comanda(1, 10, QStringLiteral("0.1"));
    EXPECT_TRUE(dm->CheckTemEstoque(10, -1, 0.2, false));
    EXPECT_FALSE(dm->CheckTemEstoque(10, -1, 0.200001, false));
}

// One head of each kind with four items in walking order: the first added
// while the head was closed (already checked, no stock), then three never
// checked, of which the third has too little stock and the fourth none.
struct Movimento
{
    const char *tipo;
    const char *caso;
    const char *chave;
    const char *cabeca;
    const char *item; // %1 item, %2 product, %3 quantity, %4 stock flag
};

const Movimento kMovimentos[] = {
    {"VENDA", "VEI", "VEI_CODIGO",
     "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
     "VALUES (5, CURRENT_DATE, CURRENT_TIME, 2, 1, 1)",
     "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
     "VEI_ESTOQUE) "
     "VALUES (%1, 5, %2, 1, %3, 1, %4)"},
    {"O.S", "OSI", "OSI_CODIGO",
     "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, OSE_PAGO) "
     "VALUES (5, CURRENT_DATE, 2, 1, 1)",
     "INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR, OSI_ESTOQUE) "
     "VALUES (%1, 5, %2, %3, 1, %4)"},
    {"LOCA", "LOI", "LOI_CODIGO",
     "INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO, LOC_PAGO) "
     "VALUES (5, CURRENT_DATE, 2, 1, 1)",
     "INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR, LOI_ESTOQUE) "
     "VALUES (%1, 5, %2, %3, 1, %4)"},
};

TEST_F(Verificacoes, HeadItemsAreWalkedUntilTheFirstFailure)
{
    // Named so that the rental's items, listed by product name, walk in the same order.
    produto(51, QStringLiteral("ITEM A"), 1);
    produto(52, QStringLiteral("ITEM B"), 1);
    produto(53, QStringLiteral("ITEM C"), 1);
    produto(54, QStringLiteral("ITEM D"), 1);
    produto(55, QStringLiteral("ITEM E DEVOLVIDO"), 1);
    for (const Movimento &mv : kMovimentos) {
        SCOPED_TRACE(mv.tipo);
        exec(QString::fromLatin1(mv.cabeca));
        const QString item = QString::fromLatin1(mv.item);
        exec(item.arg(61).arg(51).arg(5).arg(0));
        exec(item.arg(62).arg(52).arg(2).arg(1));
        exec(item.arg(63).arg(53).arg(3).arg(1));
        exec(item.arg(64).arg(54).arg(9).arg(1));
        if (QLatin1String(mv.tipo) == QLatin1String("LOCA")) {
            // A returned item is no longer out of the stock.
            exec(item.arg(65).arg(55).arg(7).arg(1));
            exec(
                QStringLiteral("UPDATE LOCACAOITENS SET LOI_DEVOLVIDO = CURRENT_DATE WHERE LOI_CODIGO = 65"));
        }
        // The item triggers move the stock: it is set afterwards.
        for (const auto &[p, q] : {std::pair{51, 0}, {52, 5}, {53, 1}, {54, 0}, {55, 0}})
            estoque(p, QString::number(q));

        configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 0"));
        EXPECT_TRUE(dm->CheckTemEstoqueVenda(5, QString::fromLatin1(mv.tipo)));

        configura(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 2"));
        vxdb::DataSet &itens = *dm->DataSetByName(QString::fromLatin1(mv.caso));
        {
            Mensagens m;
            EXPECT_FALSE(dm->CheckTemEstoqueVenda(5, QString::fromLatin1(mv.tipo)));
            ASSERT_EQ(m.textos().size(), 1);
            EXPECT_TRUE(m.textos().first().startsWith(QStringLiteral("Aviso: O produto ITEM C não possui")))
                << m.textos().first().toStdString();
            EXPECT_TRUE(itens.Active());
            EXPECT_EQ(itens.FieldByName(QString::fromLatin1(mv.chave)).AsInteger(), 63);
        }
        estoque(53, QStringLiteral("3"));
        estoque(54, QStringLiteral("9"));
        {
            Mensagens m;
            EXPECT_TRUE(dm->CheckTemEstoqueVenda(5, QString::fromLatin1(mv.tipo)));
            EXPECT_TRUE(m.textos().isEmpty());
            EXPECT_TRUE(itens.Eof());
            // Only the head's items were opened.
            int linhas = 0;
            for (itens.First(); !itens.Eof(); itens.Next())
                ++linhas;
            EXPECT_EQ(linhas, 4);
        }
    }
}

TEST_F(Verificacoes, DiscountLimit)
{
    const struct
    {
        const char *limite;
        double desconto, preco;
        bool pode;
    } casos[] = {
        {"10", 1.0005, 10, true},                      // 10.005 %
        {"10", 1.002, 10, false},                      // 10.02 %
        {"10", 1, 10, true},      {"10", 50, 0, true}, // no price
        {"10", 0, 10, true},                           // no discount
        {"0", 9.99, 10, true},                         // no limit
        {"-1", 9.99, 10, true},   {"2.5", 0.25, 10, true}, {"2.5", 0.27, 10, false},
    };
    for (const auto &c : casos) {
        configura(QStringLiteral("CFG_LIMITE_DESCONTO = ") + QLatin1String(c.limite));
        EXPECT_EQ(dm->CheckPodeDesconto(c.desconto, c.preco), c.pode) << c.limite << " " << c.desconto;
    }
}

TEST_F(Verificacoes, TabLimit)
{
    cliente(4, QStringLiteral("CON_LIMITE = 0.3, CON_SALDO = 0.1"));
    const struct
    {
        int cliente;
        double valor;
        bool pode;
    } casos[] = {
        {2, 500, true},   {2, 500.01, false}, // limit 500, nothing owed
        {1, 0.01, false}, {1, 0, true},       // limit 0, nothing owed: nothing more on the tab
        {4, 0.2, true},   {4, 0.21, false},   // compared as money: 0.3 - 0.1 covers 0.2
    };
    Mensagens m;
    for (const auto &c : casos)
        EXPECT_EQ(dm->CheckLimiteFiado(c.cliente, c.valor), c.pode) << c.cliente << " " << c.valor;
    EXPECT_TRUE(m.textos().isEmpty());
}

TEST_F(Verificacoes, CustomerRowIsOpenedAndClosedOrLeftAsItWas)
{
    // Not the current row: opened for the check and closed again.
    EXPECT_TRUE(dm->CheckLimiteFiado(2, 100));
    EXPECT_FALSE(dm->CON.Active());

    // The current row: read where it is, CON stays open on it.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    EXPECT_TRUE(dm->CheckLimiteFiado(2, 100));
    ASSERT_TRUE(dm->CON.Active());
    EXPECT_EQ(dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(), 2);

    // Another customer while CON shows one: CON is left closed.
    EXPECT_FALSE(dm->CheckLimiteFiado(3, 100));
    EXPECT_FALSE(dm->CON.Active());
}

TEST_F(Verificacoes, OverdueEntriesBlockCreditPurchasesUnderSettingOne)
{
    cliente(2, QStringLiteral("CON_BLOQVENDASPRAZO = 1"));
    EXPECT_TRUE(dm->CheckVendaPrazo(2));
    aReceber(101, 2, QStringLiteral("50"), 0); // due today
    EXPECT_TRUE(dm->CheckVendaPrazo(2));
    aReceber(102, 2, QStringLiteral("30"), -1, true); // overdue but paid
    EXPECT_TRUE(dm->CheckVendaPrazo(2));
    aReceber(103, 3, QStringLiteral("30"), -1); // another customer's
    EXPECT_TRUE(dm->CheckVendaPrazo(2));
    aReceber(104, 2, QStringLiteral("20"), -1); // due yesterday, unpaid
    EXPECT_FALSE(dm->CheckVendaPrazo(2));

    cliente(2, QStringLiteral("CON_BLOQVENDASPRAZO = 0"));
    EXPECT_TRUE(dm->CheckVendaPrazo(2));
    cliente(2, QStringLiteral("CON_BLOQVENDASPRAZO = 2"));
    EXPECT_FALSE(dm->CheckVendaPrazo(2));
    cliente(2, QStringLiteral("CON_BLOQVENDASPRAZO = NULL"));
    EXPECT_TRUE(dm->CheckVendaPrazo(2));
}

TEST_F(Verificacoes, CreditAvailable)
{
    // No limit: always credit.
    aReceber(101, 2, QStringLiteral("1000"), 10);
    cliente(2, QStringLiteral("CON_LIMITEPRAZO = 0"));
    EXPECT_EQ(dm->CheckVendaPrazo2(2).raw(), 9999999990000LL);
    cliente(2, QStringLiteral("CON_LIMITEPRAZO = NULL"));
    EXPECT_EQ(dm->CheckVendaPrazo2(2).raw(), 9999999990000LL);

    // The limit less every unpaid entry, overdue or not; may go below zero.
    aReceber(102, 2, QStringLiteral("120.55"), -3);
    aReceber(103, 2, QStringLiteral("999"), -3, true);
    cliente(2, QStringLiteral("CON_LIMITEPRAZO = 1500"));
    EXPECT_EQ(dm->CheckVendaPrazo2(2).raw(), 3794500LL);
    cliente(2, QStringLiteral("CON_LIMITEPRAZO = 1000"));
    EXPECT_EQ(dm->CheckVendaPrazo2(2).raw(), -1205500LL);
}

TEST_F(Verificacoes, CreditPurchaseShowsItsMessages)
{
    const QString naoAutorizado =
        QStringLiteral("Erro: O cliente não está autorizado a comprar em cheque ou parcelado!");
    const QString semSaldo = QStringLiteral(
        "Erro: O cliente não não possui saldo disponível para compras a prazo!\rSaldo disponível: R$ 100,00");
    const struct
    {
        const char *cliente; // the customer's settings
        double valor;
        bool pode;
        QStringList mensagens;
    } casos[] = {
        {"CON_BLOQVENDASPRAZO = 2, CON_LIMITEPRAZO = 0", 0, true, {}},
        {"CON_BLOQVENDASPRAZO = 0, CON_LIMITEPRAZO = 0", 5000, true, {}},
        {"CON_BLOQVENDASPRAZO = 0, CON_LIMITEPRAZO = 100", 100, true, {}},
        {"CON_BLOQVENDASPRAZO = 0, CON_LIMITEPRAZO = 100", 100.01, false, {semSaldo}},
        {"CON_BLOQVENDASPRAZO = 2, CON_LIMITEPRAZO = 0", 10, false, {naoAutorizado}},
        {"CON_BLOQVENDASPRAZO = 2, CON_LIMITEPRAZO = 100", 150, false, {naoAutorizado, semSaldo}},
    };
    for (const auto &c : casos) {
        cliente(2, QLatin1String(c.cliente));
        Mensagens m;
        EXPECT_EQ(dm->CheckLimitePrazo(2, rtl::Currency(c.valor)), c.pode) << c.cliente << " " << c.valor;
        EXPECT_EQ(m.textos(), c.mensagens) << c.cliente << " " << c.valor;
    }
}

TEST_F(Verificacoes, OpeningTotalsOfTheCashRegister)
{
    // Every payment column filled, each with its own figure, so a column
    // summed in the wrong total shows.
    exec(QStringLiteral(
        "INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO, PDV_VENDASDINHEIRO, PDV_VENDASCHEQUE, PDV_VENDASCARTAO, "
        "PDV_VENDASTICKET, PDV_VENDASFIADO, PDV_VENDASPARCELADO, PDV_VENDASCARTAODEB, PDV_VENDASPIX, "
        "PDV_GAVETACHEQUE, PDV_GAVETATICKET, PDV_FIADORECEBIDOC, PDV_FIADORECEBIDOT, PDV_GAVETADINHEIRO, "
        "PDV_FIADORECEBIDO, PDV_FIADORECEBIDOCRED, PDV_FIADORECEBIDODEB, PDV_FIADORECEBIDOPAR) VALUES "
        "(1, 1, 1.01, 2.02, 4.04, 8.08, 16.16, 32.32, 64.64, 128.28, 256.56, 512.12, 1024.24, 2048.48, 4096, "
        "8192, 16384, 32768, 65536)"));
    dm->PDV.Open();
    ASSERT_FALSE(dm->PDV.IsEmpty());
    const auto total = [this](const char *campo) {
        return dm->PDV.FieldByName(QLatin1String(campo)).AsCurrency().raw();
    };
    EXPECT_EQ(total("CCHEQUE"), 12828200LL);     // 2.02 + 256.56 + 1024.24
    EXPECT_EQ(total("CTICKET"), 25686800LL);     // 8.08 + 512.12 + 2048.48
    EXPECT_EQ(total("CTOTALVENDAS"), 2565500LL); // the eight sales columns
}

TEST(VerificacoesTexto, LimpaCPFKeepsOnlyTheDigitsZeroToNine)
{
    const struct
    {
        QString texto, digitos;
    } casos[] = {
        {QStringLiteral("123.456.789-09"), QStringLiteral("12345678909")},
        {QStringLiteral("12.345.678/0001-95"), QStringLiteral("12345678000195")},
        {QStringLiteral(" CPF: 1a2 b3 "), QStringLiteral("123")},
        {QString(), QString()},
        {QStringLiteral("٣٤²"), QString()}, // other digits of Unicode are not 0 to 9
    };
    for (const auto &c : casos)
        EXPECT_EQ(TDM::LimpaCPF(c.texto), c.digitos) << c.texto.toStdString();
}

} // namespace
