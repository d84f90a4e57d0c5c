// The final service order, as handed to the customer at the end of the work:
// items with quantity, unit price, unit discount and total, each item's
// equipment, problems, services and serials, and the totals with the item
// discounts shown apart (the order's stored values are net of them).
#include "bibglobal.h"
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
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

using namespace documentoos;
using documentovenda::campo;

// The item discounts, products (every type but 5) and services (type 5).
struct TDescontosOS
{
    // Both start at zero and grow with each item, so a fresh object is needed for each document.
    rtl::Currency produtos, servicos;

    // Adds the current item's discount to one of the two sums; the caller moves the dataset and
    // must call this once per item. The discount is per unit: 2.00 on a quantity of 3 adds 6.00.
    void soma(vxdb::DataSet &osi)
    {
        const rtl::Currency v = campo(osi, "OSI_DESCONTO").AsCurrency() * campo(osi, "OSI_QTDE").AsFloat();
        if (inteiroOS(osi, "OSI_TIPO") == 5)
            servicos += v;
        else
            produtos += v;
    }
    rtl::Currency total() const { return produtos + servicos; }
};

rtl::Currency moedaFO(vxdb::DataSet &ds, const char *nome)
{
    return campo(ds, nome).AsCurrency();
}

QString numeroFO(vxdb::DataSet &ds, const char *mascara, const char *nome)
{
    return rtl::FormatFloat(QLatin1String(mascara), campo(ds, nome).AsFloat());
}

// Pads the configurable legend to 11 characters so that its colon lines up with the fixed legends
// of the loop, such as SERVIÇOS followed by three spaces.
QString legendaFO(const char *legenda)
{
    return AlinhaEsquerda(LerNomenclatura(QLatin1String(legenda)), 11, QStringLiteral(" ")) +
           QStringLiteral(": ");
}

// Prints the order on the receipt printer in a single pass over OSI, which writes the items and
// sums their discounts together. The totals block depends on that pass being finished.
void cupomFinal(const TContextoOS &c)
{
    TraceExec("BibImpressao.ImprimirOSFinal", "IMPOSF02");
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    CabecalhoCupomOS(QStringLiteral("ORDEM DE SERVIÇO"));
    cupom_text(QStringLiteral("Data/Hora: ") + GetData(), 0);
    ImprimirDadosNotaCupom(inteiroOS(ose, "NTF_CODIGO"));
    cupom_text(QStringLiteral("Cliente  : ") + textoOS(ose, "CON_NOME"), 0);
    cupom_text(QStringLiteral("Técnico  : ") + textoOS(ose, "FUN_NOME"), 0);
    cupom_fontformatos(2);
    // The customer's details are left out when the context marks the sale as one to a plain
    // consumer; the name above is printed either way.
    if (!c.consumidor)
        ImprimirDadosClienteCupom(false);
    cupom_subtitulo(QStringLiteral("PRODUTOS / SERVIÇOS"), true);
    cupom_fontformatos(3);
    cupom_text(QStringLiteral("PRODUTO"), 0);
    // Text models get the shorter column heading, without the discount part.
    const bool modeloTexto = CupomModeloTexto(CupomConfig().Modelo);
    vendacupom::colunas(modeloTexto ? QStringLiteral("QTDExUNIT.") : QStringLiteral("QTDE x UNIT.-DESC"),
                        QStringLiteral("TOTAL"), 1, 60, 18);
    cupom_fontformatos(2);
    TDescontosOS descontos;
    for (osi.First(); !osi.Eof(); osi.Next()) {
        cupom_text(textoOS(osi, "CPRODUTO"), 0);
        const double desconto = campo(osi, "OSI_DESCONTO").AsFloat();
        // The discount is glued to the unit price with a minus sign and left out when it is zero.
        // Quantity 2, unit price 10 and discount 1.5 give "2 x 10.00-1.50", with the separators of
        // the regional settings.
        const QString d = desconto != 0
                              ? QStringLiteral("-") + rtl::FormatFloat(QStringLiteral(",0.00"), desconto)
                              : QString();
        vendacupom::colunas(numeroFO(osi, ",0.###", "OSI_QTDE") + QStringLiteral(" x ") +
                                numeroFO(osi, ",0.00#", "CUNITARIOD") + d,
                            numeroFO(osi, ",0.00", "CTOTAL"), 1, 60, 18);
        // The equipment field alone decides whether these three lines appear; once it is filled,
        // problems and services are printed even if empty.
        if (!textoOS(osi, "OSI_EQUIPAMENTO").trimmed().isEmpty()) {
            cupom_fontformatos(1);
            cupom_text(legendaFO("EQUIPAMENTO") + textoOS(osi, "OSI_EQUIPAMENTO"), 0);
            cupom_text(legendaFO("PROBLEMAS") + textoOS(osi, "OSI_PROBLEMAS"), 0);
            cupom_text(QStringLiteral("SERVIÇOS   : ") + textoOS(osi, "OSI_SERVICOS"), 0);
            cupom_fontformatos(2);
        }
        // Serials are tested on their own, so a product sold without any equipment still shows
        // them.
        const QString serial = textoOS(osi, "OSI_SERIAL");
        if (!serial.trimmed().isEmpty())
            cupom_text(QStringLiteral("SERIAIS    : ") + serial, 0);
        cupom_linejump(1);
        descontos.soma(osi);
    }
    cupom_linetrace();
    cupom_fontformatos(3);
    const rtl::Currency total = moedaFO(ose, "OSE_TOTAL");
    // The stored values are net, so the discounts are added back to show gross amounts. With
    // products 90, services 50, total 140 and a product discount of 10, the rows read 100, 50,
    // 150, 10 and 140, and subtotal less discounts equals the total.
    const struct
    {
        const char *rotulo;
        rtl::Currency valor;
    } linhas[] = {{"PRODUTOS:", moedaFO(ose, "OSE_VALPRODUTOS") + descontos.produtos},
                  {"SERVIÇOS:", moedaFO(ose, "OSE_VALSERVICOS") + descontos.servicos},
                  {"SUBTOTAL:", total + descontos.total()},
                  {"DESCONTOS:", descontos.total()},
                  {"TOTAL:", total}};
    for (const auto &l : linhas)
        vendacupom::colunas(QString::fromUtf8(l.rotulo), rtl::CurrencyText(l.valor.toDouble()), 0, 40, 15);
    cupom_fontformatos(2);
    cupom_linejump(1);
    FimCupomOS(c);
}

// Prints the order as a list over OSI. The columns, the detail fields and the header labels are
// set up first, the summary needs the discounts summed beforehand, and ending the list comes last.
void folhaFinal(const TContextoOS &c)
{
    TraceExec("BibImpressao.ImprimirOSFinal", "IMPOSF03");
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    vxdb::DataSet &con = dm.CON;
    rellista_startinfo(&osi, 880, true, QStringLiteral("ORDEM DE SERVIÇO Nº ") + textoOS(ose, "OSE_TEXTCODE"),
                       QString(), c.termos, QString(), c.meiaFolha);
    // The column widths add up to 880, the width given when the list was started; a change to one
    // of them should be matched in the others or in that figure.
    ColunasListaOS({{"CPRODUTO", "PRODUTO/SERVIÇO", 350, 0, ""},
                    {"PRO_GARANTIA", "GARANTIA", 150, 0, ""},
                    {"OSI_QTDE", "QTDE", 80, 1, ""},
                    {"CUNITARIOD", "UNITÁRIO", 100, 1, ""},
                    {"OSI_DESCONTO", "DESC. UN.", 100, 1, ""},
                    {"CTOTAL", "TOTAL", 100, 1, ""}});
    // Each item's memo fields under its row, hidden where the field is empty.
    const struct
    {
        QString legenda;
        const char *campo;
        int left, largura, larguraTexto;
    } detalhes[] = {{LerNomenclatura(QStringLiteral("EQUIPAMENTO")), "OSI_EQUIPAMENTO", 0, 190, 180},
                    {LerNomenclatura(QStringLiteral("PROBLEMAS")), "OSI_PROBLEMAS", 195, 190, 180},
                    {QStringLiteral("SERVIÇOS"), "OSI_SERVICOS", 390, 190, 180},
                    {QStringLiteral("SERIAIS"), "OSI_SERIAL", 585, 130, 160}};
    // Places a legend at height 18 and its memo at 34 in the detail band, so both repeat with each
    // item. The FIELD: prefix ties the memo to a dataset field, where a plain text would be the
    // same on every row.
    for (const auto &d : detalhes) {
        const QString campoNome = QLatin1String(d.campo);
        rellista_createlabel(d.legenda, d.left, 18, d.largura, lbDetail, 0, campoNome,
                             QStringLiteral("Arial"), 8, true, false);
        rellista_creatememo(QStringLiteral("FIELD:") + campoNome, true, d.left + 1, 34, d.larguraTexto,
                            lbDetail, 0, campoNome, QStringLiteral("Arial"), 8, false, false);
    }
    // The header routine returns a vertical offset, and every label placed by hand below adds it.
    // Leaving it out of a new label would put that label out of line with the rest of the header.
    const int e = CabecalhoListaOS(GetData(), true, 490, 250);
    rotuloListaOS(QStringLiteral("CPF/CNPJ:"), 350, 136 + e, 70, lbHeader, 0, 9, true);
    rotuloListaOS(textoOS(con, "CON_CPF"), 425, 136 + e, 160, lbHeader);
    rotuloListaOS(QStringLiteral("ABERTURA:"), 0, 154 + e, 90, lbHeader, 0, 9, true);
    rotuloListaOS(textoOS(ose, "OSE_ABERTURA") + QStringLiteral("   ") + textoOS(ose, "OSE_ABERTURAHORA"), 95,
                  154 + e, 150, lbHeader);
    rotuloListaOS(QStringLiteral("RESPONSÁVEL:"), 250, 154 + e, 90, lbHeader, 0, 9, true);
    rotuloListaOS(textoOS(ose, "OSE_RESPONSAVEL"), 345, 154 + e, 1000, lbHeader);

    TDescontosOS descontos;
    {
        // The discounts need a pass of their own here, because the rows are printed by the list
        // and not by a loop in this function. Controls bound to OSI are kept from following the
        // pass, and the inner block ends that before the summary is built.
        vxdb::ControlsDisabled semControles(osi);
        for (osi.First(); !osi.Eof(); osi.Next())
            descontos.soma(osi);
    }
    const rtl::Currency total = moedaFO(ose, "OSE_TOTAL");
    // Uses the same gross figures as the receipt, so both forms of the order show equal totals.
    ResumoListaOS(c.modeloVenda, {{"Produtos:", moedaFO(ose, "OSE_VALPRODUTOS") + descontos.produtos},
                                  {"Serviços:", moedaFO(ose, "OSE_VALSERVICOS") + descontos.servicos},
                                  {"Subtotal:", total + descontos.total()},
                                  {"Descontos:", descontos.total()},
                                  {"Total:", total}});
    rellista_end(textoOS(con, "CON_MAIL"));
}

} // namespace

void ImprimirOSFinal(int ordem, bool forcarPergunta)
{
    ImprimirDocumentoOS(kFinal, ordem, forcarPergunta, cupomFinal, folhaFinal);
}
