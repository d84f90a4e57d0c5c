// The quote of a service order: the products and services proposed, at their
// net unit prices, and the total, for the customer to approve.
#include "dm.h"
#include "documentoos.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "imprimiros.h"
#include "itensvendacupom.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

namespace {

using namespace documentoos;
using documentovenda::campo;

// Formats a numeric field with the given mask. The mask passes through Latin-1, which is enough
// for the plain ASCII masks used here.
QString numeroOR(vxdb::DataSet &ds, const char *mascara, const char *nome)
{
    return rtl::FormatFloat(QLatin1String(mascara), campo(ds, nome).AsFloat());
}

// Prints the quote on the receipt printer, walking OSI once. Nothing is summed on the way, since
// the total comes ready from the order.
void cupomOrcamento(const TContextoOS &c)
{
    TraceExec("BibImpressao.ImprimirOSOrcamento", "IMPOSO02");
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    CabecalhoCupomOS(QStringLiteral("O R Ç A M E N T O"));
    cupom_text(QStringLiteral("Data/Hora: ") + dataHoraOS("OSE_ORCAMENTO", "OSE_ORCAMENTOHORA"), 0);
    cupom_text(QStringLiteral("Cliente  : ") + textoOS(ose, "CON_NOME"), 0);
    cupom_text(QStringLiteral("Técnico  : ") + textoOS(ose, "FUN_NOME"), 0);
    ClienteCupomOS(c);
    cupom_fontformatos(2);
    cupom_subtitulo(QStringLiteral("PRODUTOS / SERVIÇOS"), true);
    cupom_fontformatos(3);
    cupom_text(QStringLiteral("PRODUTO"), 0);
    vendacupom::colunas(QStringLiteral("QTDExUNIT."), QStringLiteral("TOTAL"), 1, 60, 18);
    cupom_fontformatos(2);
    for (osi.First(); !osi.Eof(); osi.Next()) {
        // Items are numbered by their record position, padded to four digits, so the third one
        // starts with "0003".
        cupom_text(rtl::FormatFloat(QStringLiteral("0000"), osi.RecNo()) + QStringLiteral("  ") +
                       textoOS(osi, "PRO_NOME"),
                   0);
        // No discount is shown here: three units at 10 with a total of 30 read "3 x 10.00" and
        // "30.00", with regional separators.
        vendacupom::colunas(numeroOR(osi, ",0.###", "OSI_QTDE") + QStringLiteral(" x ") +
                                numeroOR(osi, ",0.00#", "CUNITARIO"),
                            numeroOR(osi, ",0.00", "CTOTAL"), 1, 60, 18);
    }
    cupom_linetrace();
    cupom_fontformatos(1);
    vendacupom::colunas(QStringLiteral("TOTAL:"), moedaTextoOS(ose, "OSE_TOTAL"), 0, 40, 15);
    cupom_fontformatos(2);
    cupom_linejump(1);
    FimCupomOS(c);
}

// Prints the quote as a list over OSI, whose rows are produced by the list itself; this function
// only sets up columns, header and summary before ending it.
void folhaOrcamento(const TContextoOS &c)
{
    TraceExec("BibImpressao.ImprimirOSOrcamento", "IMPOSO03");
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    const QString data = dataFolhaOS("OSE_ORCAMENTO", "OSE_ORCAMENTOHORA");
    rellista_startinfo(&dm.OSI, 780, true, QStringLiteral("ORÇAMENTO O.S Nº ") + textoOS(ose, "OSE_TEXTCODE"),
                       QString(), c.termos, QString(), c.meiaFolha);
    // These widths add up to the 780 passed when the list was started, so the two have to change
    // together.
    ColunasListaOS({{"PRO_NOME", "PRODUTO/SERVIÇO", 350, 0, ""},
                    {"PRO_GARANTIA", "GARANTIA", 150, 0, ""},
                    {"OSI_QTDE", "QTDE", 80, 1, ""},
                    {"CUNITARIO", "UNITÁRIO", 100, 1, ""},
                    {"CTOTAL", "TOTAL", 100, 1, ""}});
    // An order without a quote date passes an empty text, so the "data: " label does not appear
    // alone. The returned offset moves the labels below along with the header.
    const int e =
        CabecalhoListaOS(data.isEmpty() ? QString() : QStringLiteral("data: ") + data, false, 480, 490);
    rotuloListaOS(QStringLiteral("RESPONSÁVEL:"), 0, 154 + e, 90, lbHeader, 0, 9, true);
    rotuloListaOS(textoOS(ose, "OSE_RESPONSAVEL"), 95, 154 + e, 1000, lbHeader);
    // The three values are the stored ones, with no discounts added back as on the final order,
    // which agrees with the net unit prices in the rows.
    ResumoListaOS(c.modeloVenda, {{"Produtos:", campo(ose, "OSE_VALPRODUTOS").AsCurrency()},
                                  {"Serviços:", campo(ose, "OSE_VALSERVICOS").AsCurrency()},
                                  {"Total:", campo(ose, "OSE_TOTAL").AsCurrency()}});
    rellista_end(textoOS(dm.CON, "CON_MAIL"));
}

} // namespace

void ImprimirOSOrcamento(int ordem)
{
    // The quote never forces the print question; the fixed false stands where other stages pass on
    // their caller's choice.
    ImprimirDocumentoOS(kOrcamento, ordem, false, cupomOrcamento, folhaOrcamento);
}
