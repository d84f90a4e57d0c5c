#pragma once
// The sale and purchase documents' tests and golden files: the store
// database with the rows of tests/fixtures/printing/vendas/vendas.sql, the
// main and temporary data modules on it, a program folder for
// "impressao.ini" and two pretend printers. The tests only read the golden
// files (tests/fixtures/printing/vendas); the program printing_golden writes
// them:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
#include "dm.h"
#include "dmtemp.h"
#include "platform/os/printers.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace vendasteste {

class ImpressorasVenda : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override;
    QString defaultPrinter() const override;
    os::PrinterDetails details(const QString &) const override;
};

class Loja
{
  public:
    // Builds everything on the store database with the rows of the sale
    // fixture and then of each extra fixture (paths under tests/fixtures);
    // erro says what failed.
    explicit Loja(const QStringList &extras = {});
    ~Loja();
    Loja(const Loja &) = delete;
    Loja &operator=(const Loja &) = delete;

    QString erro;
    QString caminho(const QString &nome) const;
    // Runs one statement on a connection of its own, committed.
    void exec(const QString &sql);
    // Writes "impressao.ini" beside the program.
    void ini(const QString &texto);
    // The settings of a text receipt (model 0) of that width on the standard
    // printer writing to "cupom.prn", sales printed without a question on
    // the receipt, and kitchen printer 1 writing to "cozinha.prn".
    // geral: more keys of [GERAL] (each ended by a line break).
    void iniTexto(int largura, const QString &extra = QString(), const QString &geral = QString());
    // The last text receipt written to the file ("cupom.prn", "cozinha.prn"),
    // and removes it.
    QByteArray recibo(const QString &arquivo = QStringLiteral("cupom.prn"));
    // Positions VEN on the sale and fills the sale lines.
    void monta(int venda);

    std::unique_ptr<QTemporaryDir> pasta;
    ImpressorasVenda impressoras;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDMTemp> temp;
};

struct ReciboVenda
{
    QString arquivo; // under tests/fixtures/printing/vendas
    std::function<QByteArray(Loja &)> imprime;
};

// The golden text receipts: the item block (no discount, discounts, delivery
// fee, 40 and 29 columns), the customer and note blocks, whole sale and
// purchase receipts.
QList<ReciboVenda> recibosVenda();

} // namespace vendasteste
