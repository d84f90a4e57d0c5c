#pragma once
// The cash-book tests' store: the application tests' store database with the
// cash book configured with this program's names, as the start-up does, and
// the unit's state put back after each test.
#include "appfixture.h"
#include "vx_caixa.h"

#include <QList>
#include <QStringList>

namespace caixatest {

// The names the start-up hands the cash book.
TVXCaiConfig configuracaoDaLoja();

class CaixaTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The cash book's rows as the other connection sees them (committed),
    // each "ID|HISTORICO|PLANO|FORMA|CREDITO|DEBITO|VENCIMENTO|PAGAMENTO", in key order.
    QStringList entradas(const QString &where = QString());
    int contagem(const QString &where = QString());
};

} // namespace caixatest
