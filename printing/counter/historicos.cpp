/*
 * Prints account histories from data sets: one as a receipt written line by line, two as A4 lists
 * described field by field to the list module. The receipt walks the rows of HIS and picks a
 * layout for each from its HIS_NIVEL, while the A4 history hands the same data set over with that
 * column named. The daily statement runs a query of its own on a stored procedure. The current
 * customer or employee is read from the data module, so the caller must have it positioned before
 * the call.
 */
#include "historicos.h"

#include "dm.h"
#include "dmtemp.h"
#include "documentovenda.h"
#include "platform/rtl/regional.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

#include <iterator>
#include <memory>

namespace {

using documentovenda::campo;
using documentovenda::texto;

// The two rows of a history entry on the receipt: the heading row (date and
// description) and the amounts row, as the model lays them out.
void linhaTituloHis(const QString &a, const QString &b)
{
    const TCupomConfig &c = CupomConfig();
    if (CupomModeloTexto(c.Modelo))
        cupom_column({a, b}, {24, c.Largura - 24}, {0, 0}, false);
    else
        cupom_column({a, b}, {50, 50}, {0, 0}, true);
}

// On text models an empty first column pushes the amounts to the right: with Largura 48 the widths
// are 16, 15 and 15. Largura has to stay above 32 or that column has no width left. The other
// models need no filler and split the row in halves.
void linhaValoresHis(const QString &credito, const QString &debito)
{
    const TCupomConfig &c = CupomConfig();
    if (CupomModeloTexto(c.Modelo))
        cupom_column({QString(), credito, debito}, {c.Largura - 32, 15, 15}, {0, 1, 1}, false);
    else
        cupom_column({credito, debito}, {50, 50}, {1, 1}, true);
}

QString moedaHis(vxdb::DataSet &his, const char *coluna)
{
    return rtl::CurrencyText(campo(his, coluna).AsCurrency().toDouble(), 2);
}

} // namespace

void ExtratoHistoricoClienteCupom(const QString &periodo)
{
    TraceExec("BibImpressao.ExtratoHistoricoClienteCupom", "IMPHIS01");
    TDM &dm = *DM;
    if (!dm.REG.Active())
        dm.REG.Open();
    vxdb::DataSet &his = DMTemp->HIS;
    documentovenda::InicioCupomEmpresa();
    QString titulo = QStringLiteral("HISTÓRICO DO CLIENTE");
    if (!periodo.isEmpty())
        titulo += QStringLiteral(" - ") + periodo;
    cupom_titulo(titulo, true);
    cupom_fontformatos(3);
    cupom_text(QStringLiteral("Cliente: ") + texto(dm.CON, "CON_NOME"), 0);
    linhaTituloHis(QStringLiteral("DATA"), QStringLiteral("HISTÓRICO"));
    linhaValoresHis(QStringLiteral("CRÉDITO"), QStringLiteral("DÉBITO"));
    cupom_fontformatos(2);
    cupom_linetrace();
    // With HIS closed the receipt still comes out, with its headings and rules but no entries. The
    // loop moves the data set's own cursor and leaves it after the last row.
    if (his.Active()) {
        for (his.First(); !his.Eof(); his.Next()) {
            // The level decides the layout: 2 prints the HIS_DATAHORA text on a line of its own
            // above the amounts, 5 adds the description beside it, 6 prints the text and a rule
            // without amounts, and 7 gives a blank line. Rows of other levels are left out of the
            // receipt.
            switch (campo(his, "HIS_NIVEL").AsInteger()) {
            case 2:
                cupom_text(texto(his, "HIS_DATAHORA"), 0);
                linhaValoresHis(moedaHis(his, "HIS_CREDITO"), moedaHis(his, "HIS_DEBITO"));
                break;
            case 5:
                linhaTituloHis(texto(his, "HIS_DATAHORA"), texto(his, "HIS_HISTORICO"));
                linhaValoresHis(moedaHis(his, "HIS_CREDITO"), moedaHis(his, "HIS_DEBITO"));
                break;
            case 6:
                cupom_text(texto(his, "HIS_DATAHORA"), 0);
                cupom_linetrace();
                break;
            case 7:
                cupom_linejump(1);
                break;
            default:
                break;
            }
        }
    }
    cupom_linetrace();
    documentovenda::FimCupom();
}

void ExtratoHistoricoClienteA4(const QString &periodo, const QString &tipo)
{
    TraceExec("BibImpressao.ExtratoHistoricoClienteA4", "IMPHIS02");
    TDM &dm = *DM;
    // The match is exact, so a lower-case "c" gives the employee's title. The kind changes the
    // title only; the rows come from HIS in both cases.
    const QString titulo = tipo == QLatin1String("C")
                               ? QStringLiteral("HISTÓRICO DO CLIENTE ") + texto(dm.CON, "CON_NOME")
                               : QStringLiteral("HISTÓRICO DO FUNCIONÁRIO ") + texto(dm.FUN, "FUN_NOME");
    rellista_startinfo(&DMTemp->HIS, 780, false, titulo, periodo, QString(), QStringLiteral("HIS_NIVEL"),
                       false);
    // The four widths add up to the 780 given at the start: 230 + 350 + 100 + 100. A change to one
    // needs a matching change elsewhere.
    rellista_createfield(230, QStringLiteral("HIS_DATAHORA"), QStringLiteral("DATA/HORA"), QString(),
                         QString(), QString(), 0, false, false);
    rellista_createfield(350, QStringLiteral("HIS_HISTORICO"), QStringLiteral("HISTÓRICO"), QString(),
                         QString(), QString(), 0, false, false);
    rellista_createfield(100, QStringLiteral("HIS_CREDITO"), QStringLiteral("CRÉDITO"), QString(), QString(),
                         QString(), 1, false, false);
    rellista_createfield(100, QStringLiteral("HIS_DEBITO"), QStringLiteral("DÉBITO"), QString(), QString(),
                         QString(), 1, true, false);
    rellista_end(QString());
}

void ExtratoHistoricoDiarioA4(const QString &periodo, const QDate &inicio, const QDate &fim)
{
    TraceExec("BibImpressao.ExtratoHistoricoDiarioA4", "IMPHIS03");
    TDM &dm = *DM;
    // The routine's own query, freed on every way out; the customer and the
    // dates reach the procedure as parameters.
    auto q = std::make_unique<vxdb::Query>(&dm.BaseDados, &dm.DBTrans);
    q->setSQL(QStringLiteral("SELECT DATA, HORA, ANTERIOR, VENDA, PAGTO, ATUAL FROM SP_FIADODIARIO "
                             "(:CLIENTE, :INICIO, :FIM)"));
    q->ParamByName(QStringLiteral("CLIENTE")).setAsInteger(campo(dm.CON, "CON_CODIGO").AsInteger());
    q->ParamByName(QStringLiteral("INICIO")).setAsDate(inicio);
    q->ParamByName(QStringLiteral("FIM")).setAsDate(fim);
    // The fields come from the result, so the money format is set after opening and before the
    // list reads them.
    q->Open();
    // The balances and movements show as money.
    for (const char *c : {"ANTERIOR", "VENDA", "PAGTO", "ATUAL"})
        q->FieldByName(QLatin1String(c)).setCurrency(true);
    // The list receives a plain pointer; q owns the query until the function returns, which is
    // after rellista_end has run.
    rellista_startinfo(q.get(), 600, false,
                       QStringLiteral("HISTÓRICO DIÁRIO DO CLIENTE ") + texto(dm.CON, "CON_NOME"), periodo,
                       QString(), QString(), false);
    const struct
    {
        const char *coluna, *titulo;
        int alinhamento;
    } colunas[] = {{"DATA", "DATA", 0},   {"HORA", "HORA", 0},       {"ANTERIOR", "SDO. ANTERIOR", 1},
                   {"VENDA", "VENDA", 1}, {"PAGTO", "PAGAMENTO", 1}, {"ATUAL", "SDO. ATUAL", 1}};
    const std::size_t n = std::size(colunas);
    // Six fields of 100 fill the width of 600. The flag i + 1 == n is true for ATUAL alone, as the
    // last field is also the one marked in the customer's history list.
    for (std::size_t i = 0; i < n; ++i)
        rellista_createfield(100, QLatin1String(colunas[i].coluna), QString::fromUtf8(colunas[i].titulo),
                             QString(), QString(), QString(), colunas[i].alinhamento, i + 1 == n, false);
    rellista_end(QString());
}
