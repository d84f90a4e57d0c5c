// "Comprar Produtos" on the store's database: the forecast list's rows
// calculated up to a date with a safety margin and rounded to packs and
// units, the footer fields, the refusals of "COMPRAR F4", and the purchase
// written with its items, total and cash-book entry in one unit of work.
#include "estoque_fixture.h"

#include "dmquery.h"
#include "entrypoints.h"
#include "formauxcompraprevisao.h"
#include "platform/ui/modal.h"
#include "vx_caixa_formparcelas.h"
#include "vx_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>

using estoquetest::EstoqueTest;
using estoquetest::Produto;

namespace {

// Four products and their outgoing stock are written for each test, then the forecast query is
// opened over them. The form finds its rows in that query while it is being built, so a test that
// wants other products calls lista before it constructs TFrmAuxCompraPrevisao. Rows are then read
// through linha and coluna, which share the cursor of temp->COPPRE.
class CompraPrevisaoTest : public EstoqueTest
{
  protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, not this one. Without the
        // check the inserts below would run against a store that may not be up.
        if (HasFatalFailure())
            return;
        // Sold 2 a day but 61 (0.73); 62 has more than it needs; 63 has no pack size.
        for (const Produto &p : {Produto{60, "GARRAFA", 1, 10, 20, 0, 12}, Produto{61, "ROLHA", 1, 0, 3.5, 0, 1},
                                 Produto{62, "COPO", 1, 100, 5, 0, 1}, Produto{63, "TAMPA", 1, 10, 1, 0, 0}})
            produto(p);
        int codigo = 900;
        // The first element fixes the type of the list, so the others can be plain braces.
        // Quantities are stored negative, as goods going out. The daily sales the tests expect are
        // these totals over 90 days: 180 / 90 = 2 and 65.7 / 90 = 0.73.
        for (const auto &[produto, saidas] : {std::pair{60, 180.0}, {61, 65.7}, {62, 180.0}, {63, 180.0}})
            exec(QStringLiteral("INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_TIPO, ESC_QTDE, "
                                "ESC_ACERTAR) VALUES (%1, %2, CURRENT_DATE - 1, 3, %3, 1)")
                     .arg(++codigo)
                     .arg(produto)
                     .arg(-saidas));
        lista(QStringLiteral("60, 61, 62, 63"));
    }

    // The forecast list as its grid's search left it.
    void lista(const QString &codigos)
    {
        // The query is closed before its SQL changes and left open, because a form built next
        // takes its rows from it. ORDER BY CODIGO also settles which item is written last in the
        // purchase.
        vxdb::Query &q = query->QPREVEST;
        q.Close();
        q.setSQL(QStringLiteral("SELECT * FROM SP_PREVESTOQUE WHERE CODIGO IN (%1) ORDER BY CODIGO").arg(codigos));
        q.Open();
    }

    // The date is counted from today, so a negative dias gives a date in the past. The two fields
    // are set before the click because the handler reads them.
    void calcula(TFrmAuxCompraPrevisao &f, int dias, double margem)
    {
        f.EdtData->setValue(QDate::currentDate().addDays(dias));
        f.EdtMargem->setValue(margem);
        f.BtnCalcularClick();
    }

    // Finding the product also moves the cursor to it. coluna and the footer fields work on that
    // current row, so the tests assert this result before they read anything.
    bool linha(int produto)
    {
        return temp->COPPRE.Locate(QStringLiteral("CODIGO"), produto);
    }

    // Six decimals hide the noise of floating point, so whole and short decimal values can be
    // compared for equality. A value such as 56 / 12 comes back as 4.666667 and needs a tolerance
    // in the test instead.
    double coluna(const char *campo)
    {
        return std::round(temp->COPPRE.FieldByName(QLatin1String(campo)).AsFloat() * 1e6) / 1e6;
    }

    void fornecedor(TFrmAuxCompraPrevisao &f, int codigo)
    {
        f.TBFornecedor.Edit();
        f.TBFornecedor.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(codigo);
        f.TBFornecedor.Post();
    }

    // Every dialog that a successful purchase goes through gets an answer here, so the same helper
    // serves refusals, which stop at their first message. resposta is given to the question about
    // generating the purchase. The answers end with this function, also when the click throws.
    void comprar(TFrmAuxCompraPrevisao &f, int resposta = ui::mrOk)
    {
        ui::ModalAnswers r;
        coletaMensagens(r, resposta);
        // The answer is looked up by class name, which is what makes the static_cast valid.
        // Finalizar closes the dialog by itself, so its own result is passed on rather than a
        // fixed one.
        r.add(QStringLiteral("TFrmCaixaParcelas"), [](QDialog &d) {
            auto &p = static_cast<TFrmCaixaParcelas &>(d);
            p.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
            p.Finalizar();
            return d.result();
        });
        r.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
        r.add(QStringLiteral("Impressão"), ui::mrOk);
        // The grid that shows the finished purchase is counted and cancelled. A test reads grades
        // to tell whether the process got that far.
        r.add(QStringLiteral("TFrmGrid"), [this](QDialog &) {
            ++grades;
            return ui::mrCancel;
        });
        f.BtnComprarClick();
    }

    int grades = 0;
};

} // namespace

// Before any calculation the need and the days are 0, while cost and stock are already filled in.
// VALORLOTE is the unit cost times the pack: 20 x 12 = 240. Product 63 is stored with a pack size
// of 0 and shows 1.
TEST_F(CompraPrevisaoTest, OpensWithTheCostAndNothingToBuy)
{
    TFrmAuxCompraPrevisao f;
    EXPECT_EQ(temp->COPPRE.RecordCount(), 4);
    EXPECT_TRUE(f.CkLote->isChecked());
    EXPECT_TRUE(f.CkFracao->isChecked());
    EXPECT_FALSE(f.Calculado);
    ASSERT_TRUE(linha(60));
    EXPECT_EQ(temp->COPPRE.FieldByName(QStringLiteral("PRODUTO")).AsString(), QStringLiteral("GARRAFA"));
    EXPECT_EQ(coluna("ESTOQUEATUAL"), 10);
    EXPECT_EQ(coluna("VENDASDIA"), 2);
    EXPECT_EQ(coluna("VALOR"), 20);
    EXPECT_EQ(coluna("VALORLOTE"), 240);
    EXPECT_EQ(coluna("ESTOQUEREPOR"), 0);
    EXPECT_EQ(coluna("DIAS"), 0);
    ASSERT_TRUE(linha(63));
    EXPECT_EQ(coluna("QTDELOTE"), 1);
}

// The need is days x daily sales x (1 + margin / 100) less the stock, and not below zero. For 60
// that is 30 x 2 x 1.1 - 10 = 56; with whole packs of 12, 4.67 packs become 5, hence 60 units. For
// 62 it is 66 - 100, so 0. For 61 it is 10 x 0.73 = 7.3, which the fraction option raises to 8.
TEST_F(CompraPrevisaoTest, NeedUpToTheDateRoundedAsChosen)
{
    const struct
    {
        const char *caso;
        int produto, dias;
        double margem;
        bool lote, fracao;
        double repor, lotes;
    } casos[] = {
        {"30 x 2 x 1.1 - 10 in whole packs of 12", 60, 30, 10, true, true, 60, 5},
        {"the same by the unit", 60, 30, 10, false, true, 56, 56.0 / 12},
        {"stock above the need", 62, 30, 10, true, true, 0, 0},
        {"both options off keep the fraction", 61, 10, 0, false, false, 7.3, 7.3},
        {"a pack of 1 is no pack", 61, 10, 0, true, false, 7.3, 7.3},
        {"the fraction option rounds up", 61, 10, 0, false, true, 8, 8},
        {"a pack size of 0 counts as 1", 63, 30, 10, true, true, 56, 56},
    };
    // A new form for each case starts with Calculado false and its options at their defaults, so
    // nothing is carried over from the case before.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TFrmAuxCompraPrevisao f;
        f.CkLote->setChecked(c.lote);
        f.CkFracao->setChecked(c.fracao);
        calcula(f, c.dias, c.margem);
        EXPECT_TRUE(f.Calculado);
        ASSERT_TRUE(linha(c.produto));
        EXPECT_EQ(coluna("DIAS"), c.dias);
        EXPECT_EQ(coluna("MARGEM"), c.margem);
        EXPECT_NEAR(coluna("ESTOQUEREPOR"), c.repor, 1e-6);
        EXPECT_NEAR(coluna("ESTOQUEREPORLOTE"), c.lotes, 1e-6);
    }
}

TEST_F(CompraPrevisaoTest, PastDateLeavesTheRowsButCountsAsCalculated)
{
    TFrmAuxCompraPrevisao f;
    calcula(f, 30, 10);
    // The first calculation has set the flag already. Clearing it by hand means that a true value
    // afterwards can come from the second click alone, while 60 units and 30 days show that its
    // margin of 50 was not applied.
    f.Calculado = false;
    calcula(f, -1, 50);
    EXPECT_TRUE(f.Calculado);
    ASSERT_TRUE(linha(60));
    EXPECT_EQ(coluna("ESTOQUEREPOR"), 60);
    EXPECT_EQ(coluna("DIAS"), 30);
}

// The cases build on one another, starting from 60 units in 5 packs at 20.00. A unit cost of 18
// gives 18 x 12 = 216 a pack; a pack cost of 120 gives 120 / 12 = 10 a unit; 6.5 packs go up to 7,
// which is 84 units, with the cost of the second case still in place. Changing their order changes
// the expected numbers.
TEST_F(CompraPrevisaoTest, FooterFieldsRewriteTheCurrentRow)
{
    TFrmAuxCompraPrevisao f;
    calcula(f, 30, 10);
    const struct
    {
        TVXControlEdit *TFrmAuxCompraPrevisao::*campo;
        const char *texto;
        double valor, valorLote, repor, lotes;
    } casos[] = {
        {&TFrmAuxCompraPrevisao::EdtValor, "18", 18, 216, 60, 5},
        {&TFrmAuxCompraPrevisao::EdtValorLote, "120", 10, 120, 60, 5},
        {&TFrmAuxCompraPrevisao::EdtReporLote, "6,5", 10, 120, 84, 7},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(linha(60));
        TVXControlEdit *campo = f.*c.campo;
        // The focus events are sent straight to the field, so its enter and exit handling runs
        // although the form is not shown. The text is set between the two, and leaving the field
        // is what writes it to the row.
        QFocusEvent entra(QEvent::FocusIn);
        QApplication::sendEvent(campo, &entra);
        campo->setText(QLatin1String(c.texto));
        QFocusEvent sai(QEvent::FocusOut);
        QApplication::sendEvent(campo, &sai);
        // Browse state shows that the change was posted and the row is not left in editing.
        EXPECT_EQ(temp->COPPRE.State(), vxdb::DataSetState::Browse);
        EXPECT_EQ(coluna("VALOR"), c.valor);
        EXPECT_EQ(coluna("VALORLOTE"), c.valorLote);
        EXPECT_EQ(coluna("ESTOQUEREPOR"), c.repor);
        EXPECT_EQ(coluna("ESTOQUEREPORLOTE"), c.lotes);
    }
}

TEST_F(CompraPrevisaoTest, DeletesTheItemWhenConfirmed)
{
    TFrmAuxCompraPrevisao f;
    // The first pass answers no and the second yes. The assertion at the top of the second pass
    // proves that the refusal left the row in place.
    for (int resposta : {ui::mrCancel, ui::mrOk}) {
        ASSERT_TRUE(linha(62));
        ui::ModalAnswers r;
        coletaMensagens(r, resposta);
        f.BtnExcluirClick();
    }
    EXPECT_EQ(mensagens, QStringList(2, QStringLiteral("Excluir Produto: Deseja excluir o produto COPO da lista?")));
    EXPECT_FALSE(linha(62));
    EXPECT_EQ(temp->COPPRE.RecordCount(), 3);
}

// Three attempts on one form, each getting past the check that stopped the one before: no
// supplier, then no calculation, then a product with nothing to buy. With 30 days and a margin of
// 10, COPO is the one product of the four whose need is 0.
TEST_F(CompraPrevisaoTest, BuyRefusesWhatIsNotReady)
{
    const QString zero =
        QStringLiteral("Erro: O produto COPO está com estoque 0 para repor!\rEnquanto houverem produtos com estoque "
                       "zero para repor o sistema não pode prosseguir, refaça o cálculo ou remova o produto da "
                       "lista!");
    {
        TFrmAuxCompraPrevisao f;
        comprar(f);
        fornecedor(f, 3);
        comprar(f);
        calcula(f, 30, 10);
        comprar(f);
    }
    ASSERT_EQ(mensagens.size(), 3);
    EXPECT_EQ(mensagens[0], QStringLiteral("Erro: Selecione o fornecedor antes!"));
    EXPECT_EQ(mensagens[1], QStringLiteral("Erro: É necessário fazer o cálculo antes!"));
    // The dialog may break lines with another character than the expected text, so both are
    // brought to the same one before they are compared.
    EXPECT_EQ(QString(mensagens[2]).replace(QLatin1Char('\n'), QLatin1Char('\r')), zero);
    EXPECT_EQ(contar(QStringLiteral("COMPRAS")), 0);
}

TEST_F(CompraPrevisaoTest, BuyWritesThePurchaseWithItsTotalAndOpensTheGrid)
{
    liberarModulos();
    // COPO is left out because its need of 0 would stop the purchase. The total expected below is
    // 60 x 20.00 + 25 x 3.50 = 1200.00 + 87.50 = 1287.50.
    lista(QStringLiteral("60, 61"));
    TFrmAuxCompraPrevisao f;
    fornecedor(f, 3);
    calcula(f, 30, 10);
    comprar(f);
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Gerar Compra: Deseja gerar a compra para estes produtos?"),
                                      QStringLiteral("Concluído: Processo concluído, o sistema abrirá a tela de "
                                                     "compra para que visualize o registro e altere se precisar.")}));
    EXPECT_EQ(grades, 1);
    // HOJE replaces the current date inside the SQL, so the expected string does not depend on the
    // day the test runs.
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    // 60: 5 packs of 12 at 20.00; 61: 0.73 x 30 x 1.1 = 24.09, 25 units at 3.50.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CODIGO || '|' || FUN_CODIGO || '|' || IIF(COP_DATA = CURRENT_DATE, 'HOJE', "
                                   "COP_DATA) || '|' || COP_PAGO || '|' || COP_TOTAL FROM COMPRAS")),
              QStringLiteral("3|1|HOJE|0|1287.50"));
    // In SQL a null makes the whole concatenation null. COALESCE turns a missing discount or
    // surcharge into -1, which keeps the row readable and tells null apart from the expected 0.
    // The ordered subquery sets the order in which the items are listed.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(PRO_CODIGO || ':' || CAST(COI_QTDE AS NUMERIC(18,2)) || ':' || "
                                   "CAST(COI_VALOR AS NUMERIC(18,2)) || ':' || CAST(COI_QTDELOTE AS NUMERIC(18,2)) "
                                   "|| ':' || CAST(COI_VALORLOTE AS NUMERIC(18,2)) || ':' || COALESCE(COI_DESCONTO, "
                                   "-1) || ':' || COALESCE(COI_ACRESCIMO, -1), ' ') FROM (SELECT * FROM COMPRASITENS "
                                   "ORDER BY PRO_CODIGO)")),
              QStringLiteral("60:60.00:20.00:5.00:240.00:0.000000:0.000000 61:25.00:3.50:25.00:3.50:0.000000:0.000000"));
    // The purchase's completion booked its payable.
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(CAI_DEBITO) FROM CAIXA WHERE CAI_ID = 'COP' || (SELECT MAX(COP_CODIGO) "
                                   "FROM COMPRAS)")),
              QStringLiteral("1287.50"));
}

// The trigger refuses 61, which comes after 60 in the list, so the purchase and one item have
// already been sent to the database when the failure happens. The zero counts show that these were
// undone with it, and that no cash-book entry or grid followed.
TEST_F(CompraPrevisaoTest, FailureOnTheLastItemWritesNoPurchase)
{
    recusar(QStringLiteral("COMPRASITENS"), QStringLiteral("BEFORE INSERT"), 61);
    lista(QStringLiteral("60, 61"));
    TFrmAuxCompraPrevisao f;
    fornecedor(f, 3);
    calcula(f, 30, 10);
    EXPECT_ANY_THROW(comprar(f));
    EXPECT_EQ(contar(QStringLiteral("COMPRAS")), 0);
    EXPECT_EQ(contar(QStringLiteral("COMPRASITENS")), 0);
    EXPECT_EQ(contar(QStringLiteral("CAIXA"), QStringLiteral("CAI_ID STARTING WITH 'COP'")), 0);
    EXPECT_EQ(grades, 0);
}

TEST_F(CompraPrevisaoTest, OpensFromTheForecastListAndSavesItsScreen)
{
    bool visto = false;
    ui::ModalAnswers r;
    r.add(QStringLiteral("TFrmAuxCompraPrevisao"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxCompraPrevisao &>(d);
        calcula(f, 30, 10);
        f.resize(1100, 600);
        apptest::saveScreen(&f, QStringLiteral("stock_compraprevisao"));
        visto = true;
        return ui::mrCancel;
    });
    // The window is checked inside the answer given to it. If the command opened nothing, that
    // code would not run and its checks could not fail, which is why visto is tested afterwards.
    entrypoints::RunCommand(QStringLiteral("Comprarestesprodutos1Click"), QString(), nullptr);
    EXPECT_TRUE(visto);
}
