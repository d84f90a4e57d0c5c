#pragma once
// The staff windows' tests: the application tests' store with the temporary
// data module and the query module up, the cash book configured as the
// start-up does, employee 12 with a salary and fixed deductions, the
// messages of the dialogs recorded and the print routines of the registry
// recorded instead of printing.
#include "appfixture.h"
#include "dmtemp.h"

#include <QStringList>
#include <QVariantList>

#include <memory>

class QDialog;

namespace stafftest {

struct Impressao
{
    QString nome;
    QVariantList argumentos;
};

class StaffTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A staff movement of employee 12; codes are taken above the store's own rows (code + 100).
    void movimento(int codigo, const QString &data, const char *credito, const char *debito, int modo,
                   const QString &motivo = QStringLiteral("MOVIMENTO"));
    // A voucher of employee 12 for product 10 (code + 100).
    void vale(int codigo, const QString &data, const char *qtde, const char *valor);
    // The cash-book rows of an origin, "HISTORICO|PLANO|FORMA|CATEGORIA|DOCUMENTO|CREDITO|DEBITO|DATAS",
    // where DATAS is "HOJE" when the three dates are today.
    QStringList lancamentos(const QString &id);

    std::unique_ptr<TDMTemp> temp;
    QList<Impressao> impressoes;
};

// The text of a message dialog.
QString mensagem(QDialog &dialogo);

} // namespace stafftest
