/*
 * Supplies the defaults, item prices and total of a purchase as free functions over the datasets
 * and connection of the global DM. The configuration is opened on first use and left open, for the
 * employee and the exchange rate alike. The item's prices are only written into the row passed in;
 * nothing here puts that row into edit or posts it.
 */
#include "stock_compras.h"

#include "dm.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_usercontrol.h"

#include <QScopeGuard>

#include <cmath>

namespace vxcompras {

namespace {

// Margin and price suffixes of the five tables and the promotion.
constexpr const char *kSufixosPrecoCompra[] = {"1", "2", "3", "4", "5", "PROMO"};

vxdb::DataSet &configuracao()
{
    if (!DM->CFG.Active())
        DM->CFG.Open();
    return DM->CFG;
}

} // namespace

int funcionarioPadrao(bool primeiroFuncionario)
{
    if (CurrentEmployeeCode != 0)
        return CurrentEmployeeCode;
    const int caixa = configuracao().FieldByName(QStringLiteral("FUN_CODIGO_CAIXA")).AsInteger();
    if (caixa != 0 || !primeiroFuncionario)
        return caixa;
    // FUN is shared through DM and is left closed afterwards, so a caller must not be reading it
    // at this point.
    vxdb::DataSet &fun = DM->FUN;
    DM->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QString(), 0);
    fun.First();
    const int primeiro = fun.IsEmpty() ? 0 : fun.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger();
    fun.Close();
    return primeiro;
}

double cotacaoCompra()
{
    // 5.12346 gives 5.1235; a rate that rounds to 0, such as 0.00004, also ends as 1.
    const double cotacao =
        std::round(configuracao().FieldByName(QStringLiteral("CFG_COTACAO")).AsFloat() * 10000.0) / 10000.0;
    return cotacao == 0 ? 1 : cotacao;
}

void postarSemConcluir(vxdb::DataSet &cop)
{
    DM->SalvandoSub = true;
    // Releases by writing false, not the earlier value, so a call inside another hold would end
    // that hold too.
    auto libera = qScopeGuard([] { DM->SalvandoSub = false; });
    VXDBManager()->PostDataSet(&cop);
}

void precosDoProduto(vxdb::DataSet &coi, const vxdb::DataSet &pro)
{
    for (const char *s : kSufixosPrecoCompra)
        for (const char *tipo : {"LUCRO", "VALOR"}) {
            const QString nome = QLatin1String(tipo) + QLatin1String(s);
            coi.FieldByName(QStringLiteral("COI_") + nome)
                .setAsFloat(pro.FieldByName(QStringLiteral("PRO_") + nome).AsFloat());
        }
    // Without an end date the item's COI_DATAPROMO keeps what it had.
    const vxdb::Field &promo = pro.FieldByName(QStringLiteral("PRO_DATAPROMO"));
    if (!promo.IsNull())
        coi.FieldByName(QStringLiteral("COI_DATAPROMO")).setAsDate(promo.AsDate());
}

QString sufixoTabela(int tabela)
{
    return tabela == 6 ? QStringLiteral("PROMO") : QString::number(tabela);
}

rtl::Currency totalDaCompra(int compra)
{
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    q.setSQL(QStringLiteral("SELECT TOTAL FROM SP_GETTOTALCOMPRA(:COMPRA)"));
    q.ParamByName(QStringLiteral("COMPRA")).setAsInteger(compra);
    q.Open();
    return q.IsEmpty() ? rtl::Currency() : q.FieldByName(QStringLiteral("TOTAL")).AsCurrency();
}

} // namespace vxcompras
