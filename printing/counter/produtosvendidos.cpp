/*
 * Prints the products sold and the movement of a counter shift from queries of DMQuery, which the
 * caller must have opened for the wanted shift. The receipt walks its query row by row and keeps
 * the sector and general totals itself. The two A4 reports only describe groups, fields and labels
 * between rellistagroup_start and rellistagroup_end, and leave the sums to expressions such as
 * SUM(TOTAL). Adding a column to them therefore means fitting the widths and the sum labels as
 * well.
 */
#include "produtosvendidos.h"

#include "dm.h"
#include "dmquery.h"
#include "documentovenda.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialPV = QStringLiteral("Arial");

// One row of the receipt: description, quantity (no fixed decimals) and total.
void PrintLineVal(const QString &descricao, double quantidade, rtl::Currency total)
{
    // The shares 45, 25 and 30 make 100 and are the same as in the heading row, so the figures
    // stand under their captions. A quantity of 3 prints as 3, while money has two decimals.
    cupom_column({descricao, rtl::FloatToStr(quantidade), rtl::CurrencyText(total.toDouble(), 2)},
                 {45, 25, 30}, {0, 1, 1}, true);
}

void subtotalPV(double quantidade, rtl::Currency total)
{
    cupom_linetrace();
    PrintLineVal(QStringLiteral("SUBTOTAL"), quantidade, total);
}

} // namespace

void ImprimirProdutosVendidosCupom()
{
    TraceExec("BibImpressao.ImprimirProdutosVendidosCupom", "IMPPVE01");
    if (!DM->REG.Active())
        DM->REG.Open();
    vxdb::Query &q = DMQuery->QPDVPROD;
    documentovenda::InicioCupomEmpresa();
    cupom_titulo(QStringLiteral("PRODUTOS VENDIDOS"), true);
    cupom_column({QStringLiteral("PRODUTO"), QStringLiteral("QTDE."), QStringLiteral("TOTAL")}, {45, 25, 30},
                 {0, 1, 1}, true);
    cupom_linetrace();
    // No sector name is a line break: the first row always opens a group.
    QString setor = QStringLiteral("\n");
    int linhas = 0;
    double qtdeSetor = 0, qtdeGeral = 0;
    rtl::Currency totalSetor, totalGeral;
    // A closed or empty query still gives a receipt, with the headings and a TOTAL line of zeros.
    if (q.Active()) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString atual = texto(q, "SETOR");
            // A group ends when the name changes, so the query must return its rows ordered by
            // sector; a sector that came back later would get a second heading and subtotal. Rows
            // A 2 for 10, A 1 for 5 and B 4 for 8 give subtotals of 3 for 15 and 4 for 8, then a
            // total of 7 for 23.
            if (atual != setor) {
                // Nothing has been counted before the first sector, so its heading opens without a
                // subtotal above it.
                if (linhas > 0) {
                    subtotalPV(qtdeSetor, totalSetor);
                    qtdeSetor = 0;
                    totalSetor = rtl::Currency();
                }
                setor = atual;
                cupom_linejump(1);
                cupom_text(QStringLiteral("SETOR: ") + setor, 0);
                cupom_linetrace();
                linhas = 0;
            }
            // Product rows print two sizes smaller. The font is put back after each row so that
            // the subtotals and the next sector's heading keep the normal size.
            const TCupomFonte fonte = CupomFonte();
            cupom_font(fonte.Size - 2, fonte.Name, fonte.Style, fonte.Color);
            const double qtde = campo(q, "QTDE").AsFloat();
            const rtl::Currency total = campo(q, "TOTAL").AsCurrency();
            PrintLineVal(texto(q, "PRODUTO"), qtde, total);
            cupom_font(fonte.Size, fonte.Name, fonte.Style, fonte.Color);
            qtdeSetor += qtde;
            qtdeGeral += qtde;
            totalSetor += total;
            totalGeral += total;
            ++linhas;
        }
    }
    // The loop closes a sector only when another begins, so the last one gets its subtotal here.
    if (linhas > 0)
        subtotalPV(qtdeSetor, totalSetor);
    cupom_linejump(1);
    cupom_linetrace();
    PrintLineVal(QStringLiteral("TOTAL"), qtdeGeral, totalGeral);
    documentovenda::FimCupom();
}

void ImprimirProdutosVendidosA4()
{
    TraceExec("BibImpressao.ImprimirProdutosVendidosA4", "IMPPVE02");
    rellistagroup_start(&DMQuery->QPDVPROD, 680, true, QStringLiteral("PRODUTOS VENDIDOS"));
    rellistagroup_setinfo(QString(), QString(), QString(), true, false);
    // The list adds ": " to the group's title.
    rellistagroup_setgroup(QStringLiteral("SETOR"), QStringLiteral("SETOR"), false, false, false, false,
                           true);
    // The widths 150, 330, 100 and 100 fill the 680 given at the start.
    rellistagroup_createfield(150, QStringLiteral("CODBARRAS"), QStringLiteral("CÓDIGO"), QString(),
                              QString(), QString(), 0, false, false, false);
    rellistagroup_createfield(330, QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), QString(), QString(),
                              QString(), 0, false, false, false);
    rellistagroup_createfield(100, QStringLiteral("QTDE"), QStringLiteral("QTDE"), QString(),
                              QStringLiteral("SUM(QTDE)"), QString(), 1, false, false, false);
    // The mask shows two decimals, and a third only when the value has one.
    rellistagroup_createfield(100, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), QString(),
                              QStringLiteral("SUM(TOTAL)"), QStringLiteral(",0.00#"), 1, true, false, false);
    rellistagroup_createlabel(QStringLiteral("SUBTOTAIS:"), 300, 1, 200, lbGroupFooter, 1, QString(),
                              kArialPV, 10, true, false);
    // The summary band needs its sums written as labels. The group footer above gets a caption
    // only, because the QTDE and TOTAL fields carry their own SUM expressions.
    rellistagroup_createlabel(QStringLiteral("TOTAL GERAL:"), 300, 3, 200, lbSummary, 1, QString(), kArialPV,
                              10, true, false);
    rellistagroup_createlabel(QStringLiteral("SUM(QTDE)"), 510, 3, 98, lbSummary, 1, QString(), kArialPV, 10,
                              true, false);
    rellistagroup_createlabel(QStringLiteral("SUM(TOTAL)[,0.00]"), 620, 3, 98, lbSummary, 1, QString(),
                              kArialPV, 10, true, false);
    rellistagroup_end(QString());
}

void ImprimirExtratoFechamento(bool simplificado)
{
    TraceExec("BibImpressao.ImprimirExtratoFechamento", "IMPPVE03");
    // Either query must offer CATEGORIA, DATA, HORA, HISTORICO, CREDITO and DEBITO, as the same
    // layout reads both.
    vxdb::Query &q = simplificado ? DMQuery->QPDVS : DMQuery->QPDVD;
    rellistagroup_start(&q, 680, true, QStringLiteral("EXTRATO DO PDV"));
    rellistagroup_setinfo(QString(), QString(), QString(), true, false);
    rellistagroup_setgroup(QStringLiteral("CATEGORIA"), QString(), false, false, simplificado, false, true);
    rellistagroup_createfield(100, QStringLiteral("DATA"), QStringLiteral("DATA"), QString(), QString(),
                              QString(), 0, false, false, false);
    rellistagroup_createfield(80, QStringLiteral("HORA"), QStringLiteral("HORA"), QString(), QString(),
                              QString(), 0, false, false, false);
    rellistagroup_createfield(300, QStringLiteral("HISTORICO"), QStringLiteral("HISTÓRICO"), QString(),
                              QString(), QString(), 0, false, false, false);
    rellistagroup_createfield(100, QStringLiteral("CREDITO"), QStringLiteral("CRÉDITO"), QString(),
                              QStringLiteral("SUM(CREDITO)"), QStringLiteral(",0.00"), 1, false, false,
                              false);
    rellistagroup_createfield(100, QStringLiteral("DEBITO"), QStringLiteral("DÉBITO"), QString(),
                              QStringLiteral("SUM(DEBITO)"), QStringLiteral(",0.00"), 1, true, false, false);
    // The size comes before the width here, while rellistagroup_createlabel takes the width first
    // and the size near its end. Both are plain integers, so a swap would compile.
    const auto rotulo = [](const char *t, int x, int y, int tamanho, int largura, int banda) {
        rellistagroup_createlabel(QString::fromUtf8(t), x, y, largura, banda, 1, QString(), kArialPV, tamanho,
                                  true, false);
    };
    rotulo("TOTAL DA CATEGORIA:", 300, 1, 10, 200, lbGroupFooter);
    rotulo("SALDO DA CATEGORIA:", 300, 22, 12, 200, lbGroupFooter);
    // The balance is credits less debits over the category: 500 in and 120 out show 380. It sits
    // at 22, on a second line below the totals at 1. The brackets hold the number mask.
    rotulo("SUM(CREDITO-DEBITO)[,0.00]", 505, 22, 12, 400, lbGroupFooter);
    // Only the simplified statement closes with general totals; the detailed one ends with the
    // footer of its last category.
    if (simplificado) {
        rotulo("TOTAL GERAL:", 300, 1, 10, 200, lbSummary);
        rotulo("SUM(CREDITO)[,0.00]", 512, 1, 10, 98, lbSummary);
        rotulo("SUM(DEBITO)[,0.00]", 616, 1, 10, 98, lbSummary);
        rotulo("SALDO GERAL:", 300, 22, 12, 200, lbSummary);
        rotulo("SUM(CREDITO-DEBITO)[,0.00]", 505, 22, 12, 400, lbSummary);
    }
    rellistagroup_end(QString());
}
