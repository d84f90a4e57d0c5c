#pragma once
// The purchase import's tests: the application tests' store with the
// temporary data module, the program's INI in a folder of the test's own,
// supplier notes written and signed by the NF-e component with a test
// certificate, checked against the official schema and read back into the
// component the import window is given, as the purchase command loads a file.
#include "appfixture.h"
#include "dmtemp.h"
#include "radunfe.h"
#include "testutil.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TFrmAuxImportaNFECompra;
namespace ui {
class ModalAnswers;
}

#include <ostream>

namespace importanfetest {

// One item of a supplier's note; amounts are the item's totals.
struct ItemNota
{
    QString gtin; // empty: "SEM GTIN"
    QString nome;
    double qtde = 1;
    double valor = 0; // unit price
    double desconto = 0;
    double frete = 0;
    double ipi = 0;
    double st = 0; // ICMS ST (vICMSST), with its base
    double baseST = 0;
    double icms = 0;
    double seguro = 0;
    double outras = 0;
    QString unidade = QStringLiteral("UN");
};

// An item with its GTIN, name, quantity, unit price and total discount.
inline ItemNota item(const QString &gtin, const QString &nome, double qtde, double valor, double desconto = 0)
{
    ItemNota i;
    i.gtin = gtin;
    i.nome = nome;
    i.qtde = qtde;
    i.valor = valor;
    i.desconto = desconto;
    return i;
}

struct NotaCompra
{
    int numero = 123;
    QString fantasia = QStringLiteral("INFO DISTRIBUIDORA");
    int cep = 1310100;
    std::vector<ItemNota> itens;
    // Due date and value of each duplicate.
    std::vector<std::pair<QDate, double>> duplicatas;
    // Added to the total the items make (a note whose total differs from its sum).
    double ajusteTotal = 0;
};

// The issuer of every test note (the test certificate's company).
inline const QString kCNPJFornecedor = QStringLiteral("11222333000181");

class ImportaNFeTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The note written, signed and validated, then loaded into the
    // component the window reads; its signed XML.
    QString carregar(const NotaCompra &nota);
    // The window on the loaded note, its list built.
    std::unique_ptr<TFrmAuxImportaNFECompra> abrir();
    // The options in the program's INI file (section IMPORTACOMPRA).
    void opcao(const char *chave, bool valor);
    // Every "Erro" dialog answered with OK, its message kept.
    void coletaMensagens(ui::ModalAnswers &answers);
    // The list's rows as "NAME|qtde|valor|desconto|acrescimo|total", values with 4 decimals.
    QStringList linhas();
    // A product of the store: code, name, bar code in PRODUTOSCOD, stock, cost, pack size.
    void produto(int codigo, const QString &nome, const QString &gtin, double estoque, double custo,
                 double lote = 1);

    QTemporaryDir pasta;
    std::unique_ptr<TDMTemp> temp;
    TRADuNFe importacao;
    QStringList mensagens;
};

} // namespace importanfetest
