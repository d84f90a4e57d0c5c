#pragma once
// The counter's tests: the application tests' store with the query and
// temporary modules up, the cash book configured as the start-up does, the
// permission codes registered and all granted, the logged-in user working as
// employee 1, and the other areas' prints, calls and windows recorded.
#include "appfixture.h"
#include "dmtemp.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QDialog;

namespace countertest {

struct Chamada
{
    QString nome;
    QVariantList argumentos; // a print's arguments
    QVariantMap valores;     // a call's inputs
};

class CounterTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Grants every permission code but those listed.
    void negar(const QStringList &codigos);
    // Sets an integer column of the configuration row (and the open CFG sees it).
    void configurar(const QString &campo, int valor);
    // A register row written outside the module; an empty closing date leaves it open.
    void registro(int codigo, int funcionario, int numero, const QString &abertura, const QString &fechamento,
                  const char *valorFecha = "NULL");
    // "FUN|NUMERO|VALORABRE|TABELA|ABERTO|FECHADO" of a register as committed,
    // ABERTO "HOJE" when opened today with a time, FECHADO "HOJE" when closed
    // today with a time, "-" while open.
    QString linhaRegistro(int codigo);
    // The names of the recorded calls, prints and windows, in order.
    QStringList nomesChamadas() const;

    std::unique_ptr<TDMTemp> temp;
    QList<Chamada> chamadas;
    int sat = 0; // what "ProgramaSATFiscal" answers
    bool notasPendentes = false;
};

// The text of a message dialog.
QString mensagemContador(QDialog &dialogo);

} // namespace countertest
