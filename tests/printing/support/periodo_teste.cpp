/*
 * Prepares and prints the period result for the tests and the golden files. Printing a receipt
 * sets up the text printer, makes sure a query module exists, opens the card and daily queries on
 * the period and only then calls the printout. The totals are fixed texts, while the tables depend
 * on the opened queries.
 */
#include "periodo_teste.h"

#include "dmquery.h"
#include "imprimirestatisticas.h"

#include <memory>

namespace periodoteste {

QStringList fixturasPeriodo()
{
    return {QStringLiteral("statistics/periodo.sql")};
}

void abrirConsultas(const QDate &inicio, const QDate &fim)
{
    const auto abrir = [&](vxdb::Query &q, const QString &sql) {
        q.Close();
        q.setSQL(sql);
        // An invalid date clears its parameter to null, so the procedure receives no bound on that
        // side.
        for (const auto &[nome, data] : {std::pair{"INICIO", inicio}, std::pair{"FIM", fim}}) {
            if (data.isValid())
                q.ParamByName(QLatin1String(nome)).setAsDate(data);
            else
                q.ParamByName(QLatin1String(nome)).Clear();
        }
        q.Open();
    };
    // Sorted by the third result column, highest first.
    abrir(DMQuery->QVENCAR,
          QStringLiteral("SELECT * FROM SP_GETVENDASCARTAO(:INICIO, :FIM) ORDER BY 3 DESC"));
    abrir(DMQuery->QVENFOR, QStringLiteral("SELECT * FROM SP_VENDASFORMAS(:INICIO, :FIM) ORDER BY 1"));
}

QStringList textosFevereiro()
{
    // Each form of payment is a share of 850, for example 260 / 850 = 30,59%, and the eight
    // amounts add up to 850.
    return {QStringLiteral("5 movimento(s) = R$ 850,00"), QStringLiteral("R$ 170,00"),
            QStringLiteral("( 30,59% ) R$ 260,00"),       QStringLiteral("( 11,76% ) R$ 100,00"),
            QStringLiteral("( 15,29% ) R$ 130,00"),       QStringLiteral("( 17,65% ) R$ 150,00"),
            QStringLiteral("( 5,88% ) R$ 50,00"),         QStringLiteral("( 5,88% ) R$ 50,00"),
            QStringLiteral("( 7,06% ) R$ 60,00"),         QStringLiteral("( 5,88% ) R$ 50,00"),
            QStringLiteral("( 3,95% ) R$ 35,00")};
}

QByteArray reciboPeriodo(vendasteste::Loja &l, const QDate &inicio, const QDate &fim, bool comDiaADia)
{
    l.iniTexto(48);
    // The caller's query module when it has one, else one for this receipt.
    std::unique_ptr<TDMQuery> consultas;
    if (!DMQuery) {
        consultas = std::make_unique<TDMQuery>();
        consultas->Attach(&l.dm->BaseDados, &l.dm->DBTrans);
    }
    abrirConsultas(inicio, fim);
    const QStringList t = textosFevereiro();
    ImprimirResultadoPeriodo(inicio, fim, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
                             true, comDiaADia);
    return l.recibo();
}

QList<vendasteste::ReciboVenda> recibosPeriodo()
{
    const QDate ini(2026, 2, 1), fim(2026, 2, 28);
    return {
        {QStringLiteral("resultado_periodo_sem_dia.prn"),
         [=](vendasteste::Loja &l) { return reciboPeriodo(l, ini, fim, false); }},
        {QStringLiteral("resultado_periodo_com_dia.prn"),
         [=](vendasteste::Loja &l) { return reciboPeriodo(l, ini, fim, true); }},
    };
}

} // namespace periodoteste
