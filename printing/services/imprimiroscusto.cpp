/*
 * Builds a cost and benefit analysis of one service order and shows it as a list report. The entry
 * function positions OSE, reopens the item and extra cost datasets for that order, and gathers
 * credit and debit lines in an analysis object backed by the temporary OSC dataset. Items go in
 * first, then the extra costs, and the report is made last because its summary is drawn from the
 * same object. The order's own data in the heading is read from the current OSE row, which must
 * stay in place until the end.
 */
#include "imprimiroscusto.h"

#include "analisecusto.h"
#include "dm.h"
#include "dmtemp.h"
#include "documentoos.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

namespace {

using documentoos::rotuloListaOS;
using documentovenda::campo;
using documentovenda::texto;

using analisecusto::TAnaliseCusto;

// In each analysis line the first amount is the credit and the second the debit. An item gives one
// credit and up to two debits, so a service without cost or commission leaves a single line.
void linhasItensOSC(TAnaliseCusto &a, vxdb::DataSet &osi)
{
    for (osi.First(); !osi.Eof(); osi.Next()) {
        const QString prefixo = campo(osi, "OSI_TIPO").AsInteger() == 5
                                    ? QStringLiteral("PRESTAÇÃO DE SERVIÇO: ")
                                    : QStringLiteral("VENDA DE PRODUTO: ");
        const QString nome = texto(osi, "PRO_NOME");
        a.linha(prefixo + nome, campo(osi, "CTOTAL").AsCurrency(), rtl::Currency());
        const double qtde = campo(osi, "OSI_QTDE").AsFloat();
        // Cost and commission are stored per unit and are multiplied by the quantity, while CTOTAL
        // is used as it stands. A quantity of 3 with a unit cost of 12.50 gives a debit of 37.50.
        const rtl::Currency custo(campo(osi, "OSI_CUSTO").AsFloat() * qtde);
        if (custo != rtl::Currency())
            a.linha(QStringLiteral("CUSTO S/ ") + prefixo + nome, rtl::Currency(), custo);
        const rtl::Currency comissao(campo(osi, "OSI_COMISSAO").AsFloat() * qtde);
        if (comissao != rtl::Currency())
            a.linha(QStringLiteral("COMISSÃO ") + prefixo + nome, rtl::Currency(), comissao);
    }
}

void relatorioOSC(TDM &dm, TAnaliseCusto &a)
{
    TraceExec("BibImpressao.ImprimirOSCusto", "IMPOSC02");
    vxdb::DataSet &ose = dm.OSE;
    // The list has to be started before the rule and the labels are placed on it, and the summary
    // comes before the list is ended.
    analisecusto::IniciaListaAnalise(
        a, QStringLiteral("CUSTO/BENEFÍCIO DA O.S Nº ") +
               rtl::FormatFloat(QStringLiteral("0000000"), campo(ose, "OSE_CODIGO").AsInteger()));
    rellista_createhorline(0, 94, 10, lbHeader, true);
    rotuloListaOS(QStringLiteral("data: ") +
                      rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(ose, "OSE_DATA").AsDate()),
                  550, 68, 200, lbHeader, 1, 12);
    rotuloListaOS(QStringLiteral("CLIENTE:"), 0, 100, 82, lbHeader, 0, 9, true);
    rotuloListaOS(texto(ose, "CON_NOME"), 84, 100, 400, lbHeader);
    rotuloListaOS(QStringLiteral("ATENDENTE:"), 0, 118, 82, lbHeader, 0, 9, true);
    rotuloListaOS(texto(ose, "OSE_ATENDENTE"), 84, 118, 400, lbHeader);
    analisecusto::ResumoAnalise(a);
    rellista_end(QString());
}

} // namespace

void ImprimirOSCusto(int ordem)
{
    TraceExec("BibImpressao.ImprimirOSCusto", "IMPOSC01");
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    // Whatever is reopened here is closed by its destructor, on every way
    // out; the customer dataset is always closed.
    documentovenda::Posicionador posicao;
    posicao.fecharAoFim(dm.CON);
    if (ordem != 0)
        posicao.posiciona(ose, QStringLiteral("OSE"), QStringLiteral("WHERE OSE_CODIGO = :CODIGO"), ordem,
                          QStringLiteral("OSE_CODIGO"));
    // Read back from the row instead of taken from the parameter, because the parameter may be 0;
    // the details then follow the current order in both cases.
    const int codigo = campo(ose, "OSE_CODIGO").AsInteger();
    analisecusto::ReabreDetalhes(
        posicao, "OSE_CODIGO", codigo,
        {{&dm.OSI, "OSI", "WHERE OSE_CODIGO = :CODIGO"}, {&dm.OSU, "OSU", "WHERE OSE_CODIGO = :CODIGO"}});
    TAnaliseCusto analise(DMTemp->OSC, QStringLiteral("OSC"));
    linhasItensOSC(analise, dm.OSI);
    vxdb::DataSet &osu = dm.OSU;
    // Extra costs are amounts for the whole order, so they enter as debits without any
    // multiplication by quantity.
    for (osu.First(); !osu.Eof(); osu.Next())
        analise.linha(texto(osu, "OSU_MOTIVO"), rtl::Currency(), campo(osu, "OSU_VALOR").AsCurrency());
    relatorioOSC(dm, analise);
}
