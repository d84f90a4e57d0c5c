/*
 * Gathers what a sale or quote earned and cost as income and cost lines, then prints them as one
 * list report. ImprimirVendaCusto puts the main data module's tables on the sale, linhasVendaCusto
 * walks them into a TAnaliseCusto, and relatorioVendaCusto builds the report from that object. The
 * order matters: the report is handed an analysis already filled, and both helpers read tables
 * that the entry point must have opened.
 */
#include "imprimirvendacusto.h"

#include "analisecusto.h"
#include "dm.h"
#include "dmtemp.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "platform/rtl/formatting.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

namespace {

using analisecusto::TAnaliseCusto;
using documentoos::rotuloListaOS;
using documentovenda::campo;
using documentovenda::texto;

// Income goes in the second argument of linha and cost in the third, with a zero on the unused
// side. A product's income line is written even at zero, so the product still shows; its cost and
// commission lines and the freight are left out when zero.
void linhasVendaCusto(TDM &dm, TAnaliseCusto &a)
{
    vxdb::DataSet &vei = dm.VEI;
    for (vei.First(); !vei.Eof(); vei.Next()) {
        const QString nome = texto(vei, "PRO_NOME");
        a.linha(QStringLiteral("VENDA DE PRODUTO: ") + nome, campo(vei, "CTOTALITEM").AsCurrency(),
                rtl::Currency());
        // Cost and commission are held per unit, so both are multiplied by the quantity, while
        // CTOTALITEM is taken as it stands. A cost of 12.50 with a quantity of 3 gives a cost line
        // of 37.50.
        const double qtde = campo(vei, "VEI_QTDE").AsFloat();
        const rtl::Currency custo = campo(vei, "VEI_CUSTO").AsCurrency() * qtde;
        if (custo != rtl::Currency())
            a.linha(QStringLiteral("CUSTO S/ VENDA DE PRODUTO: ") + nome, rtl::Currency(), custo);
        const rtl::Currency comissao = campo(vei, "VEI_COMISSAO").AsCurrency() * qtde;
        if (comissao != rtl::Currency())
            a.linha(QStringLiteral("COMISSÃO S/ VENDA DE PRODUTO: ") + nome, rtl::Currency(), comissao);
    }
    // Freight is a field of the sale, not of an item, so it is added once, outside the loop, on
    // the income side.
    const rtl::Currency frete = campo(dm.VEN, "VEN_FRETE").AsCurrency();
    if (frete != rtl::Currency())
        a.linha(QStringLiteral("FRETE TOTAL"), frete, rtl::Currency());
    vxdb::DataSet &vcu = dm.VCU;
    for (vcu.First(); !vcu.Eof(); vcu.Next())
        a.linha(texto(vcu, "VCU_MOTIVO"), rtl::Currency(), campo(vcu, "VCU_VALOR").AsCurrency());
    // The employee's account seen from the store: what it credits the
    // employee is the store's debit.
    vxdb::DataSet &caf = dm.CAF;
    for (caf.First(); !caf.Eof(); caf.Next())
        a.linha(texto(caf, "CAF_MOTIVO"), campo(caf, "CAF_DEBITO").AsCurrency(),
                campo(caf, "CAF_CREDITO").AsCurrency());
}

void relatorioVendaCusto(TDM &dm, TAnaliseCusto &a)
{
    TraceExec("BibImpressao.ImprimirVendaCusto", "IMPVEC02");
    vxdb::DataSet &ven = dm.VEN;
    // A nonzero VEN_PAGO selects the quote title and zero the sale title; code 42 then reads "Nº
    // 0000042".
    const QString titulo = campo(ven, "VEN_PAGO").AsInteger() != 0
                               ? QStringLiteral("CUSTO/BENEFÍCIO DO ORÇAMENTO Nº ")
                               : QStringLiteral("CUSTO/BENEFÍCIO DA VENDA Nº ");
    analisecusto::IniciaListaAnalise(
        a, titulo + rtl::FormatFloat(QStringLiteral("0000000"), campo(ven, "VEN_CODIGO").AsInteger()));
    rellista_createhorline(0, 94, 10, lbHeader, true);
    rotuloListaOS(QStringLiteral("data: ") +
                      rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(ven, "VEN_DATA").AsDate()),
                  550, 68, 200, lbHeader, 1, 12);
    rotuloListaOS(QStringLiteral("CLIENTE:"), 0, 100, 82, lbHeader, 0, 9, true);
    rotuloListaOS(texto(ven, "CON_NOME"), 84, 100, 400, lbHeader);
    rotuloListaOS(QStringLiteral("FUNCIONÁRIO:"), 0, 118, 82, lbHeader, 0, 9, true);
    rotuloListaOS(texto(ven, "FUN_NOME"), 84, 118, 400, lbHeader);
    analisecusto::ResumoAnalise(a);
    rellista_end(texto(dm.CON, "CON_MAIL"));
}

} // namespace

void ImprimirVendaCusto(int venda)
{
    TraceExec("BibImpressao.ImprimirVendaCusto", "IMPVEC01");
    TDM &dm = *DM;
    vxdb::DataSet &ven = dm.VEN;
    // Whatever is reopened here is closed by its destructor, on every way
    // out; the customer and the employee entries are always closed.
    documentovenda::Posicionador posicao;
    posicao.fecharAoFim(dm.CON);
    posicao.fecharAoFim(dm.CAF);
    if (venda != 0)
        posicao.posiciona(ven, QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), venda,
                          QStringLiteral("VEN_CODIGO"));
    // Read back from VEN because the argument may be 0, meaning the current record; the detail
    // tables below are filtered by this code.
    const int codigo = campo(ven, "VEN_CODIGO").AsInteger();
    const QVariantMap parametros{{QStringLiteral("CODIGO"), codigo}};
    // The ORDER BY on VEI sets the order in which the product lines are gathered.
    analisecusto::ReabreDetalhes(posicao, "VEN_CODIGO", codigo,
                                 {{&dm.VEI, "VEI", "WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO"},
                                  {&dm.VCU, "VCU", "WHERE VEN_CODIGO = :CODIGO"}});
    // The customer for the preview's e-mail recipient.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), campo(ven, "CON_CODIGO").AsInteger()}});
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CAF"), QStringLiteral("WHERE VEN_CODIGO = :CODIGO"), 0,
                               parametros);
    TAnaliseCusto analise(DMTemp->VEC, QStringLiteral("VEC"));
    linhasVendaCusto(dm, analise);
    relatorioVendaCusto(dm, analise);
}
