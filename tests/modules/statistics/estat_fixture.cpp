/*
 * Writes test sales and products as SQL and prepares the store for the statistics tests. The
 * set-up brings up the base store first, then the query and temporary modules and a stub printer
 * list, and last empties the sale tables, so a test starts from no sales and adds its own. The
 * writers build one INSERT per row; two of them join these into a single EXECUTE BLOCK and run it,
 * while the other hands its statements back to the caller. The tear-down undoes the set-up before
 * the base store closes.
 */
#include "estat_fixture.h"

#include "vx_estatisticas.h"
#include "vx_previewfr.h"

#include <QStringList>

namespace estattest {

// The discount is per unit: 2 units at 10 with a discount of 1 give a VEN_TOTAL of 2 * (10 - 1) =
// 18. Each sale has one line, so the sale's code also serves as the line's code.
QStringList itensVenda(std::initializer_list<ItemVenda> itens)
{
    QStringList b;
    for (const ItemVenda &i : itens) {
        b << QStringLiteral(
                 "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
                 "VEN_FIADO, PDV_CODIGO) VALUES (%1, '%2', %3, 1, 0, %4, 0, 1);")
                 .arg(i.venda)
                 .arg(QLatin1String(i.dia))
                 .arg(i.cliente)
                 .arg(i.qtde * (i.valor - i.desconto));
        b << QStringLiteral(
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) "
                 "VALUES (%1, %1, %2, 1, %3, %4, %5, 0, %6, 0, 0);")
                 .arg(i.venda)
                 .arg(i.produto)
                 .arg(i.qtde)
                 .arg(i.valor)
                 .arg(i.desconto)
                 .arg(i.custo);
    }
    return b;
}

void EstatTest::SetUp()
{
    StoreTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it must be checked
    // here before the store is used.
    if (HasFatalFailure())
        return;
    attachQueryModule();
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
    FieldGroups.Clear();
    AnaliticMonths.Clear();
    // The statistics count every sale: the tests' sales are the only ones.
    exec(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN DELETE FROM ENTREGUE; DELETE FROM VENDASITENS; DELETE FROM VENDAS; "
        "END"));
}

void EstatTest::TearDown()
{
    FieldGroups.Clear();
    AnaliticMonths.Clear();
    // Takes the stub list out again, since it is set through a free function and not held by the
    // fixture.
    vxpreview::setPrinterList(nullptr);
    temp.reset();
    StoreTest::TearDown();
}

void EstatTest::produtos(const QList<QPair<int, QString>> &lista)
{
    QStringList blocos;
    for (const auto &[codigo, nome] : lista)
        blocos << QStringLiteral(
                      "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, "
                      "PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, NFA_CODIGO) VALUES (%1, '%2', 1, 'UN', 0, 100, "
                      "1, 10, 1);")
                      .arg(codigo)
                      .arg(nome);
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + blocos.join(QLatin1Char(' ')) + QStringLiteral(" END"));
}

void EstatTest::vendas(const QList<Venda> &lista)
{
    QStringList blocos;
    // Line codes run from 1001 across all sales of one call. A second call starts at 1001 again,
    // so the earlier lines must be deleted first.
    int item = 1000;
    for (const Venda &v : lista) {
        double total = 0;
        for (const Linha &l : v.linhas)
            total += l.qtde * l.valor;
        // A closed sale gets VEN_PAGO 0 and a quote gets 1. The total fills %4 twice, so the whole
        // sale is paid in cash.
        blocos << QStringLiteral(
                      "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, "
                      "VEN_PAGO, VEN_TOTAL, VEN_DINHEIRO, VEN_FIADO, PDV_CODIGO) VALUES (%1, '%2', "
                      "'10:00', 4, 1, %3, %4, %4, 0, 1);")
                      .arg(v.codigo)
                      .arg(v.data.toString(Qt::ISODate))
                      .arg(v.fechada ? 0 : 1)
                      .arg(total);
        for (const Linha &l : v.linhas)
            blocos << QStringLiteral(
                          "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, "
                          "VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, "
                          "VEI_ESTOQUE) VALUES (%1, %2, %3, 1, %4, %5, 0, 0, 1, 0, 0);")
                          .arg(++item)
                          .arg(v.codigo)
                          .arg(l.produto)
                          .arg(l.qtde)
                          .arg(l.valor);
    }
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + blocos.join(QLatin1Char(' ')) + QStringLiteral(" END"));
}

} // namespace estattest
