#pragma once
// The statistics screens' tests: the store without its sales, the
// temporary and query modules up, products and sales written in one
// statement each, and the definition lists emptied around every test.
#include "appfixture.h"
#include "dmtemp.h"
#include "testutil.h"

#include <QApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <ostream>

namespace estattest {

// A key pressed in the window, where the user's keys land: on the focused control.
inline void tecla(QWidget &janela, int key)
{
    QWidget *alvo = janela.focusWidget() ? janela.focusWidget() : &janela;
    QTest::keyClick(alvo, Qt::Key(key));
}

// One sale: its code, day, whether it is closed, and its lines (product,
// quantity, unit price); a product may stand on two lines.
struct Linha
{
    int produto;
    double qtde;
    double valor;
};
struct Venda
{
    int codigo;
    QDate data;
    bool fechada;
    QList<Linha> linhas;
};

// A closed sale of one line with every value given: its code (the line's
// too), day, customer, product, quantity, unit price, discount and cost.
struct ItemVenda
{
    int venda;
    const char *dia;
    int cliente, produto;
    double qtde, valor, desconto, custo;
};
// The statements that write them.
QStringList itensVenda(std::initializer_list<ItemVenda> itens);

class EstatTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Products "<name>" with the given codes, in one statement.
    void produtos(const QList<QPair<int, QString>> &lista);
    // The sales and their lines, in one statement.
    void vendas(const QList<Venda> &lista);

    std::unique_ptr<TDMTemp> temp;
};

} // namespace estattest
