/*
 * Converts between cost, price and margin under the configured margin mode and rewrites the stored
 * margins to fit that mode. The functions in dmmargens take the mode as an argument and touch no
 * database: they compute a value or build SQL text. The TDM methods read the mode from the
 * configuration, pass it on, and return, run or store what comes back. The recalculation commits
 * its statements first and replaces the profit expressions held in TDM afterwards, so both follow
 * one mode.
 */
#include "dm_margens.h"

#include "dm.h"
#include "vx_database.h"
#include "vx_math.h"
#include "vx_trataerros.h"

#include <algorithm>

namespace {

const QString kTraceDMMargens = QStringLiteral("DMMARGENS");

// The argument is the method's running number in this file, not a source line: 4 gives DMMARGENS4.
QString traceDMMargens(int line)
{
    return kTraceDMMargens + QString::number(line);
}

// The six prices of a product beside their margins.
constexpr const char *kPrecosMargem[][2] = {
    {"PRO_VALOR1", "PRO_LUCRO1"}, {"PRO_VALOR2", "PRO_LUCRO2"}, {"PRO_VALOR3", "PRO_LUCRO3"},
    {"PRO_VALOR4", "PRO_LUCRO4"}, {"PRO_VALOR5", "PRO_LUCRO5"}, {"PRO_VALORPROMO", "PRO_LUCROPROMO"},
};

} // namespace

namespace dmmargens {

double valorToLucro(int modo, rtl::Currency custo, rtl::Currency valor)
{
    // Mode 0 divides by the cost and mode 1 by the price, so both must be above zero before the
    // switch.
    if (custo.raw() <= 0 || valor.raw() <= 0)
        return 0;
    // The raw counts share their scale, so one division gives the ratio.
    const double custoRaw = static_cast<double>(custo.raw());
    const double valorRaw = static_cast<double>(valor.raw());
    switch (modo) {
    case 0:
        // A price below cost gives a negative margin: cost 10 and price 8 give -20 here, and -25
        // in mode 1.
        return (valorRaw / custoRaw - 1) * 100;
    case 1:
        return Arredondar(100 - custoRaw * 100 / valorRaw, 5);
    default:
        return 0;
    }
}

rtl::Currency lucroToValor(int modo, double custo, double lucro)
{
    // Arredondar leaves three decimals, which money holds exactly: its own
    // rounding (halves to even) never comes into play here.
    switch (modo) {
    case 0:
        return rtl::Currency(Arredondar(custo + custo * (lucro / 100), 3));
    case 1:
        // Both recursive calls pass a margin inside the range, so they go one level deep at most.
        if (lucro < 0)
            return lucroToValor(1, custo, 0);
        // 99.99 keeps the divisor below at 0.01 instead of zero: a cost of 1 then gives a price of
        // 10000.
        if (lucro >= 100)
            return lucroToValor(1, custo, 99.99);
        // Cost 6 at a margin of 25: 600 / 75 = 8.
        return rtl::Currency(Arredondar(custo * 100 / (100 - lucro), 3));
    default:
        return rtl::Currency();
    }
}

QStringList comandosRecalculo(int modo)
{
    QStringList out;
    // Appends one statement per price. The pairs hold the price column first, so %1 (margin) takes
    // p[1] and %2 (price) takes p[0]; replace fills every occurrence, which the mode 1 template
    // needs because it names %2 twice.
    const auto cada = [&out](const char *modelo) {
        for (const auto &p : kPrecosMargem)
            out << QString::fromLatin1(modelo)
                       .replace(QLatin1String("%1"), QLatin1String(p[1]))
                       .replace(QLatin1String("%2"), QLatin1String(p[0]));
    };
    switch (modo) {
    case 0:
        // The two conditions do not overlap, so their order is free; a null cost meets neither and
        // that row keeps its margins.
        cada("UPDATE PRODUTOS SET %1 = ((%2/PRO_CUSTO)-1)*100 WHERE PRO_CUSTO > 0");
        cada("UPDATE PRODUTOS SET %1 = 100 WHERE PRO_CUSTO <= 0");
        break;
    case 1:
        cada("UPDATE PRODUTOS SET %1 = 100-((PRO_CUSTO*100)/%2) WHERE %2 > 0");
        cada("UPDATE PRODUTOS SET %1 = 0 WHERE %2 <= 0");
        // The same bounds that lucroToValor puts on a mode 1 margin, here for the stored markup.
        out << QStringLiteral("UPDATE PRODUTOS SET PRO_MARKUP = 0 WHERE PRO_MARKUP < 0")
            << QStringLiteral("UPDATE PRODUTOS SET PRO_MARKUP = 99.99 WHERE PRO_MARKUP >= 100");
        break;
    default:
        break;
    }
    return out;
}

ExpressoesLucro expressoesLucro(int modo)
{
    // Mode 1 relates the cost to the sales; any other value falls through to profit over cost.
    if (modo == 1)
        return {QStringLiteral("100-((SUM(CUSTO)/SUM(VENDA))*100)"),
                QStringLiteral("100-((CAST(SUM(CUSTO) AS NUMERIC (18,2))*100)/CAST(COALESCE(SUM(VENDA),1) AS "
                               "NUMERIC (18,2))) AS LUCROP"),
                QStringLiteral("100-((CAST(CUSTO AS NUMERIC (18,2))*100)/CAST(COALESCE(VENDAS,1) AS NUMERIC "
                               "(18,2))) AS LUCROP")};
    return {
        QStringLiteral("(SUM(LUCRO)/SUM(CUSTO))*100"),
        QStringLiteral(
            "(CAST(SUM(VENDA-CUSTO) AS NUMERIC (18,2))/(CAST(COALESCE(SUM(CUSTO),SUM(VENDA-CUSTO)) "
            "AS NUMERIC (18,2))))*100 AS LUCROP"),
        QStringLiteral("(CAST(VENDAS-CUSTO AS NUMERIC (18,2))/(CAST(COALESCE(CUSTO,VENDAS-CUSTO) AS NUMERIC "
                       "(18,2))))*100 AS LUCROP")};
}

} // namespace dmmargens

double TDM::ValorToLucro(rtl::Currency Custo, rtl::Currency Valor)
{
    TraceExec(QStringLiteral("TDM.ValorToLucro"), traceDMMargens(1));
    return dmmargens::valorToLucro(ConfigInteger(QStringLiteral("CFG_CALCULOLUCRO")), Custo, Valor);
}

rtl::Currency TDM::LucroToValor(double Custo, double Lucro)
{
    TraceExec(QStringLiteral("TDM.LucroToValor"), traceDMMargens(2));
    return dmmargens::lucroToValor(ConfigInteger(QStringLiteral("CFG_CALCULOLUCRO")), Custo, Lucro);
}

// Applies the mode 1 bounds without reading the mode: -5 gives 0, 100 gives 99.99, 45 stays 45.
double TDM::ChecaLucro(double Lucro)
{
    TraceExec(QStringLiteral("TDM.ChecaLucro"), traceDMMargens(3));
    if (Lucro < 0)
        return 0;
    if (Lucro >= 100)
        return 99.99;
    return Lucro;
}

void TDM::RecalcularMargemLucro()
{
    TraceExec(QStringLiteral("TDM.RecalcularMargemLucro"), traceDMMargens(4));
    const int modo = ConfigInteger(QStringLiteral("CFG_CALCULOLUCRO"));
    const QStringList comandos = dmmargens::comandosRecalculo(modo);
    // An unknown mode changes neither the products nor the expressions.
    if (comandos.isEmpty())
        return;
    TVXDBManager *db = VXDBManager();
    {
        // One unit for every statement: a failure in the middle must not leave
        // some products re-expressed in the new mode and others in the old.
        vxdb::UnitOfWork work(*db->Transaction);
        for (const QString &sql : comandos)
            db->ExecuteScript(sql, false);
        work.CommitRetaining();
    }
    // Reached after the commit, so an exception from a statement leaves the previous expressions
    // in place.
    const dmmargens::ExpressoesLucro e = dmmargens::expressoesLucro(modo);
    LucroSQLTotal = e.Total;
    LucroSQLAgrupado = e.Agrupado;
    LucroSQLLinha = e.Linha;
}

int TDM::GetCodigoPDVAberto()
{
    TraceExec(QStringLiteral("TDM.GetCodigoPDVAberto"), traceDMMargens(5));
    // The register lookup serves only the point-of-sale edition.
    return 0;
}
