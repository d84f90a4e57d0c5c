// A sale's items as the clerk types them in the real windows: a quantity
// below zero refused, a product picked with the mouse and saved at once with
// its price, and a click into a filled price that replaces it when typed over.
#include "dia_fixture.h"
#include "testutil.h"

#include "dm.h"
#include "vx_form_cad.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

using namespace diatest;

namespace {

class DiaItens : public DiaTest
{
  protected:
    void SetUp() override
    {
        DiaTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("UPDATE CONTATOS SET CON_TIPO = IIF(CON_CODIGO = 3, 3, 1)"));
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10, PRO_VALOR1 = 54.89 WHERE PRO_CODIGO = 10"));
        base = value("SELECT COALESCE(MAX(VEN_CODIGO), 0) FROM VENDAS");
        respostas().add(QStringLiteral("Erro"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            if (telaErro.isEmpty())
                telaErro = apptest::saveScreen(&d, QStringLiteral("dia_item_negativo_mensagem"));
            return int(ui::mrOk);
        });
        respostas().add(QStringLiteral("Impressão"), int(ui::mrCancel));
    }

    QString base; // the store's own sales are up to this one
    QString telaErro;

    // The test's sales, their items, the mouse's stock and the cash book's
    // entries of sales.
    QString linhas()
    {
        return value(QStringLiteral(
                         "SELECT (SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO > %1) || ' vendas|' || (SELECT "
                         "COUNT(*) FROM VENDASITENS WHERE VEN_CODIGO > %1) || ' itens|estoque ' || (SELECT "
                         "CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = 10) || '|' || (SELECT "
                         "COUNT(*) FROM CAIXA WHERE CAI_ID STARTING WITH 'VEN') || ' caixa|total ' || (SELECT "
                         "COALESCE(SUM(CAI_CREDITO), 0) FROM CAIXA WHERE CAI_ID STARTING WITH 'VEN') FROM "
                         "RDB$DATABASE")
                         .arg(base));
    }
    // "product|quantity|price" of the test's items, in key order.
    QString itens()
    {
        return value(QStringLiteral("SELECT LIST(L, ' ; ') FROM (SELECT PRO_CODIGO || '|' || VEI_QTDE || '|' || "
                                    "COALESCE(VEI_VALOR, 0) AS L FROM VENDASITENS WHERE VEN_CODIGO > %1 ORDER BY "
                                    "VEI_CODIGO)")
                         .arg(base));
    }

    // A new sale's head for JOAO, closed, stored by the first "Adicionar" of
    // its items tab; the item windows get `acoes` in turn.
    void cabecalho(TFrmCad &f, std::initializer_list<AcaoCadastro> acoes)
    {
        digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("JOAO"));
        digitar(f, QStringLiteral("FUN_CODIGO"), QStringLiteral("CAIXA"));
        marcar(f, QStringLiteral("VEN_PAGO"), true);
        clicar(f.BtnT2);
        for (const AcaoCadastro &a : acoes)
            noCadastro(QStringLiteral("VEI"), a);
        clicar(f.BtnAdicionarSub[0]);
    }
};

// Picks the product of the item's "Produto" list with the mouse: a click
// into the list, its drop-down opened, a click on the product's line.
void escolherComMouse(TFrmCad &i, const QString &produto)
{
    auto *lista = qobject_cast<QComboBox *>(controle(i, QStringLiteral("PRO_CODIGO1")));
    ASSERT_NE(lista, nullptr);
    QTest::mouseClick(lista, Qt::LeftButton, Qt::NoModifier, QPoint(5, lista->height() / 2));
    QApplication::processEvents();
    if (!lista->view()->isVisible())
        lista->showPopup();
    // The list takes no release within a double click's time of its opening,
    // as the clerk's hand does not come that fast.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int linha = lista->findText(produto, Qt::MatchStartsWith);
    ASSERT_GE(linha, 0) << produto.toStdString();
    QAbstractItemView *v = lista->view();
    const QModelIndex idx = v->model()->index(linha, lista->modelColumn());
    v->scrollTo(idx);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(idx).center());
    QApplication::processEvents();
}

} // namespace

// An item sold below zero would pay the money out of the drawer as a sale and
// put the goods back in stock: it is refused on its save, the item window
// stays open with the quantity to be corrected, and nothing is written until
// it is.
TEST_F(DiaItens, ASaleItemOfANegativeQuantityIsRefused)
{
    const QString antes = linhas();
    QString depoisDaRecusa, tela;
    int resultadoRecusa = -1;
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        cabecalho(f, {[&](TFrmCad &i) {
                          digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("MOUSE"));
                          digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("-2"));
                          tecla(i, Qt::Key_F2);
                          resultadoRecusa = i.ModalResult();
                          tela = apptest::saveScreen(&i, QStringLiteral("dia_item_negativo"));
                          depoisDaRecusa = linhas();
                          digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("2"));
                          tecla(i, Qt::Key_F2);
                          return resultado(i);
                      }});
        clicar(f.BtnT1);
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("VEN"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(resultadoRecusa, int(ui::mrNone)) << "the item window stays open";
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Erro: A quantidade do produto MOUSE não pode ser negativa!")))
        << mensagens.join('\n').toStdString();
    EXPECT_EQ(antes, QStringLiteral("0 vendas|0 itens|estoque 10|0 caixa|total 0.00"));
    EXPECT_EQ(depoisDaRecusa, QStringLiteral("1 vendas|0 itens|estoque 10|0 caixa|total 0.00"))
        << "only the head stored for the items";
    EXPECT_EQ(itens(), QStringLiteral("10|2.000000|54.890"));
    EXPECT_EQ(value("SELECT VEN_TOTAL || '|' || VEN_DINHEIRO FROM VENDAS WHERE VEN_CODIGO > " + base),
              QStringLiteral("109.78|109.78"));
    EXPECT_EQ(linhas(), QStringLiteral("1 vendas|1 itens|estoque 8|1 caixa|total 109.78"));
    EXPECT_FALSE(tela.isEmpty());
    std::printf("antes: %s\ndepois da recusa: %s\ndepois da venda: %s\n", qPrintable(antes),
                qPrintable(depoisDaRecusa), qPrintable(linhas()));
}

// A product picked from the list with the mouse and saved at once ("Salvar e
// Adicionar Mais Um") takes its price; a click into the price the item took
// selects it, so what is typed replaces it.
TEST_F(DiaItens, AnItemPickedWithTheMouseTakesItsPriceHoweverItIsSaved)
{
    QString tela, telaItens, selecionado, digitado;
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        cabecalho(f, {[&](TFrmCad &i) {
                          // The product picked first, then another: the item takes the second's price.
                          escolherComMouse(i, QStringLiteral("PENDRIVE"));
                          escolherComMouse(i, QStringLiteral("MOUSE"));
                          tela = apptest::saveScreen(&i, QStringLiteral("dia_item_mouse_escolhido"));
                          clicar(i.BtnSalvarNovo);
                          return resultado(i);
                      },
                      [&](TFrmCad &i) {
                          escolherComMouse(i, QStringLiteral("MOUSE"));
                          auto *valor = qobject_cast<QLineEdit *>(controle(i, QStringLiteral("VEI_VALOR")));
                          EXPECT_NE(valor, nullptr);
                          if (valor) {
                              QTest::mouseClick(valor, Qt::LeftButton, Qt::NoModifier,
                                                QPoint(8, valor->height() / 2));
                              QApplication::processEvents();
                              selecionado = valor->selectedText();
                              QTest::keyClicks(valor, QStringLiteral("3000"));
                              digitado = valor->text();
                          }
                          tecla(i, Qt::Key_F2);
                          return resultado(i);
                      }});
        telaItens = apptest::saveScreen(&f, QStringLiteral("dia_item_mouse_salvo"));
        clicar(f.BtnT1);
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("VEN"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_FALSE(telaItens.isEmpty());
    EXPECT_EQ(selecionado, QStringLiteral("54,89"));
    EXPECT_EQ(digitado, QStringLiteral("3000"));
    EXPECT_EQ(itens(), QStringLiteral("10|1.000000|54.890 ; 10|1.000000|3000.000"));
    EXPECT_EQ(value("SELECT VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO > " + base), QStringLiteral("3054.89"));
    EXPECT_FALSE(tela.isEmpty());
}

// With the money fields' text handlers of the logged-in program, a text that
// is still no number after the handler keeps its digits and commas ("30,5,5")
// is refused naming the box, and the amount stays; letters and the thousands
// dot are the handler's to drop ("4a5,x0" is 45, "1.234,5" 1234,5).
TEST_F(DiaItens, AMoneyTextTheHandlerCannotReadIsRefusedNotEmptied)
{
    dm->CorrigeFMTBCDField();
    struct Caso
    {
        const char *digitado;
        bool recusado;
    };
    const Caso casos[] = {
        {"30,5,5", true},
        {"4a5,x0", false},
        {"1.234,5", false},
    };
    QStringList guardados, recusas;
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        f.activateWindow();
        QApplication::processEvents();
        auto *dinheiro = qobject_cast<QLineEdit *>(controle(f, QStringLiteral("VEN_DINHEIRO")));
        EXPECT_NE(dinheiro, nullptr);
        if (!dinheiro)
            return int(ui::mrCancel);
        for (const Caso &c : casos) {
            digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("30"));
            mensagens.clear();
            digitar(f, QStringLiteral("VEN_DINHEIRO"), QLatin1String(c.digitado));
            guardados << dm->VEN.FieldByName(QStringLiteral("VEN_DINHEIRO")).AsString();
            recusas << (mensagens.isEmpty() ? QString() : mensagens.join('|'));
            if (c.recusado) {
                EXPECT_EQ(dinheiro->text(), QLatin1String(c.digitado)) << "the refused text stays to be corrected";
                EXPECT_EQ(QApplication::focusWidget(), dinheiro);
            }
        }
        tecla(f, Qt::Key_Escape);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("VEN"));
    EXPECT_EQ(guardados, (QStringList{QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("1234,5")}));
    EXPECT_EQ(recusas,
              (QStringList{QStringLiteral("Erro: O valor \"30,5,5\" digitado no campo Dinheiro não é um número válido!"),
                           QString(), QString()}));
}
