// "Reajuste/Acerto de Preços" on the store's database: the three operations
// on every product the product list shows, margins rewritten as markups on
// cost on every table, the refusal when nothing was chosen, and one unit of
// work that a failure on the last product undoes whole.
#include "estoque_fixture.h"

#include "entrypoints.h"
#include "formauxreajuste.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"

#include <QComboBox>
#include <QProgressBar>
#include <gtest/gtest.h>

using estoquetest::EstoqueTest;
using estoquetest::Produto;

namespace {

class ReajusteTest : public EstoqueTest
{
  protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        if (HasFatalFailure())
            return;
        // Cost 10, 8 and 0; every table at 19.99 but table 4 at 30, with stale margins.
        for (const Produto &p : {Produto{50, "TECLADO", 1, 0, 10}, Produto{51, "MOUSE", 1, 0, 8},
                                 Produto{52, "BRINDE", 1, 0, 0}})
            produto(p);
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_VALOR1 = 19.99, PRO_VALOR2 = 19.99, PRO_VALOR3 = 19.99, "
                            "PRO_VALOR4 = 30, PRO_VALOR5 = 19.99, PRO_VALORPROMO = 19.99, PRO_LUCRO1 = 999, "
                            "PRO_LUCRO2 = 999, PRO_LUCRO3 = 999, PRO_LUCRO4 = 999, PRO_LUCRO5 = 999, "
                            "PRO_LUCROPROMO = 999 WHERE PRO_CODIGO BETWEEN 50 AND 52"));
        // The product list as the grid shows it.
        dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"),
                                    QStringLiteral("WHERE PRO_CODIGO BETWEEN 50 AND 52 ORDER BY PRO_CODIGO"), 0);
    }

    void escolhe(TFrmAuxReajuste &f, int tabela, int operacao, double percentual)
    {
        f.CbOperacao[tabela - 1]->setCurrentIndex(operacao);
        f.EdtPercentual[tabela - 1]->setValue(percentual);
    }

    void ok(TFrmAuxReajuste &f)
    {
        ui::ModalAnswers r;
        coletaMensagens(r);
        f.BtnOKClick();
    }

    // "price/margin" of the product's table, both with two decimals.
    QString tabela(int produto, const char *sufixo)
    {
        return value(QStringLiteral("SELECT CAST(PRO_VALOR%1 AS NUMERIC(18,2)) || '/' || CAST(PRO_LUCRO%1 AS "
                                    "NUMERIC(18,2)) FROM PRODUTOS WHERE PRO_CODIGO = %2")
                         .arg(QLatin1String(sufixo))
                         .arg(produto));
    }

    QString precos()
    {
        return value(QStringLiteral("SELECT LIST(PRO_VALOR1 || PRO_VALOR2 || PRO_VALOR3 || PRO_VALOR4 || PRO_VALOR5 "
                                    "|| PRO_VALORPROMO || PRO_LUCRO1 || PRO_LUCRO4, ' ') FROM PRODUTOS WHERE "
                                    "PRO_CODIGO BETWEEN 50 AND 52"));
    }
};

} // namespace

TEST_F(ReajusteTest, EveryListedProductTakesTheOperationsOfItsTables)
{
    TFrmAuxReajuste f;
    for (QComboBox *cb : f.CbOperacao)
        EXPECT_EQ(cb->currentIndex(), 0);
    escolhe(f, 1, TFrmAuxReajuste::opReajustar, 10);
    escolhe(f, 2, TFrmAuxReajuste::opReajustar, -10);
    escolhe(f, 3, TFrmAuxReajuste::opLucro, 50);
    escolhe(f, 6, TFrmAuxReajuste::opLucro, 25);
    // Table 4 and 5 are left alone, with a percentage that must not count.
    f.EdtPercentual[3]->setValue(40.0);
    ok(f);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Processo concluído com sucesso!")});
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    EXPECT_EQ(f.Progresso->maximum(), 3);
    EXPECT_EQ(f.Progresso->value(), 3);

    const struct
    {
        int produto;
        const char *sufixo;
        const char *esperado;
    } casos[] = {
        {50, "1", "21.99/119.90"},    // 21.989 rounded to cents
        {50, "2", "17.99/79.90"},     // 17.991
        {50, "3", "15.00/50.00"},     // from the cost
        {50, "4", "30.00/200.00"},    // kept, its margin recomputed
        {50, "5", "19.99/99.90"},
        {50, "PROMO", "12.50/25.00"},
        {51, "3", "12.00/50.00"},     // 50 % on a cost of 8.00
        {52, "1", "21.99/0.00"},      // without cost every margin is 0
        {52, "3", "0.00/0.00"},       // and a price from the cost is 0
        {52, "4", "30.00/0.00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.produto) + " " + c.sufixo);
        EXPECT_EQ(tabela(c.produto, c.sufixo), QLatin1String(c.esperado));
    }
}

TEST_F(ReajusteTest, NothingChosenWritesNothing)
{
    const QString antes = precos();
    TFrmAuxReajuste f;
    f.EdtPercentual[0]->setValue(10.0);
    ok(f);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Você não selecionou nenhuma operação em nenhuma tabela!")});
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(precos(), antes);
}

TEST_F(ReajusteTest, FailureOnTheLastProductKeepsEveryPrice)
{
    recusar(QStringLiteral("PRODUTOS"), QStringLiteral("BEFORE UPDATE"), 52);
    const QString antes = precos();
    TFrmAuxReajuste f;
    escolhe(f, 1, TFrmAuxReajuste::opReajustar, 10);
    EXPECT_ANY_THROW(ok(f));
    EXPECT_EQ(precos(), antes);
    // The list shows what the database kept.
    dm->PRO.First();
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_VALOR1")).AsFloat(), 19.99);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
}

TEST_F(ReajusteTest, OpensFromTheProductListAndSavesItsScreen)
{
    bool visto = false;
    ui::ModalAnswers r;
    r.add(QStringLiteral("TFrmAuxReajuste"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxReajuste &>(d);
        escolhe(f, 1, TFrmAuxReajuste::opReajustar, 10);
        escolhe(f, 6, TFrmAuxReajuste::opLucro, 30);
        apptest::saveScreen(&f, QStringLiteral("stock_reajuste"));
        visto = true;
        return ui::mrCancel;
    });
    entrypoints::RunCommand(QStringLiteral("Reajuste1Click"), QString(), nullptr);
    EXPECT_TRUE(visto);
}
