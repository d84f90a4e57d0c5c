// Prices in the product window as a clerk changes them: a price cleared by
// hand is cleared, its margin follows it to 0, and the save that the stock
// button forces keeps both so.
#include "dia_fixture.h"
#include "testutil.h"

#include "dm.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

using namespace diatest;

namespace {

class DiaPrecos : public DiaTest
{
  protected:
    void SetUp() override
    {
        DiaTest::SetUp();
        if (HasFatalFailure())
            return;
        // The mouse costs 20 and sells for 45 in table 4: 125 % on the cost.
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10, PRO_CUSTO = 20, PRO_VALOR4 = 45, "
                            "PRO_LUCRO4 = 125 WHERE PRO_CODIGO = 10"));
    }

    // Opens the product list on the mouse and edits it (F4) in its window.
    void alterarMouse(AcaoCadastro acao)
    {
        noCadastro(QStringLiteral("PRO"), std::move(acao));
        naLista(QStringLiteral("PRO"), [this](TFrmGrid &g) {
            EXPECT_TRUE(dm->PRO.Locate(QStringLiteral("PRO_CODIGO"), 10));
            tecla(g, Qt::Key_F4);
            return int(ui::mrCancel);
        });
        abrirLista(QStringLiteral("PRO"));
    }

    // The mouse's "Preço 4", "Lucro 4", stock and place as stored.
    QString linha()
    {
        return value(
            QStringLiteral("SELECT COALESCE(PRO_VALOR4 || '', 'vazio') || '|' || COALESCE(PRO_LUCRO4 || '', "
                           "'vazio') || '|' || CAST(PRO_ESTOQUE AS INTEGER) || '|' || COALESCE(PRO_LOCAL, "
                           "'vazio') FROM PRODUTOS WHERE PRO_CODIGO = 10"));
    }
    // "Preço 4" and "Lucro 4" as the record being edited holds them.
    QString campos()
    {
        const vxdb::Field &preco = dm->PRO.FieldByName(QStringLiteral("PRO_VALOR4"));
        return (preco.IsNull() ? QStringLiteral("vazio") : preco.AsString()) + QLatin1Char('|') +
               dm->PRO.FieldByName(QStringLiteral("PRO_LUCRO4")).AsString();
    }

    static QToolButton *botaoDe(TFrmCad &f, const QString &campo)
    {
        QWidget *c = controle(f, campo);
        if (!c)
            return nullptr;
        for (QToolButton *b : c->parentWidget()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (b->objectName().startsWith(QLatin1String("ButtonCad")))
                return b;
        return nullptr;
    }

    static QString texto(TFrmCad &f, const QString &campo)
    {
        auto *e = qobject_cast<QLineEdit *>(controle(f, campo));
        return e ? e->text() : QStringLiteral("(sem controle)");
    }
};

} // namespace

// "Preço 4" emptied and left: its margin is 0 at once; the stock button then
// saves the product with the price cleared and the window shows it so. A
// text field emptied by hand is stored empty as well.
TEST_F(DiaPrecos, AClearedPriceStaysClearedThroughTheForcedSaveOfTheStockButton)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_LOCAL = 'PRATELEIRA 2' WHERE PRO_CODIGO = 10"));
    QString aoSair, depoisDoBotao, naJanela, telaLimpo, telaSalvo;
    respostas().add(QStringLiteral("Acertar Estoque"), apptest::answerInput(QStringLiteral("7")));
    respostas().add(QStringLiteral("Acertar Estoque"), apptest::answerInput(QStringLiteral("quebra")));
    alterarMouse([&](TFrmCad &f) {
        digitar(f, QStringLiteral("PRO_VALOR4"), QString());
        aoSair = campos() + QStringLiteral(" '") + texto(f, QStringLiteral("PRO_LUCRO4")) + QLatin1Char('\'');
        telaLimpo = apptest::saveScreen(&f, QStringLiteral("dia_preco_limpo"));
        clicar(botaoDe(f, QStringLiteral("PRO_ESTOQUE")));
        depoisDoBotao = linha();
        naJanela = campos() + QStringLiteral(" '") + texto(f, QStringLiteral("PRO_VALOR4")) +
                   QStringLiteral("' '") + texto(f, QStringLiteral("PRO_LUCRO4")) + QLatin1Char('\'');
        telaSalvo = apptest::saveScreen(&f, QStringLiteral("dia_preco_limpo_salvo"));
        digitar(f, QStringLiteral("PRO_LOCAL"), QString());
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(aoSair, QStringLiteral("vazio|0 '0'"));
    EXPECT_EQ(depoisDoBotao, QStringLiteral("vazio|0.00000|7|PRATELEIRA 2"));
    EXPECT_EQ(naJanela, QStringLiteral("vazio|0 '' '0%'"));
    EXPECT_EQ(linha(), QStringLiteral("vazio|0.00000|7|vazio"));
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("Aviso: É necessário salvar o cadastro do produto atual para "
                                         "prosseguir, deseja salvar?")});
    EXPECT_FALSE(telaLimpo.isEmpty());
    EXPECT_FALSE(telaSalvo.isEmpty());
}
