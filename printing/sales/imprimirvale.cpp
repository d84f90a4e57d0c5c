/*
 * Prints the voucher for an amount charged to an employee's account. After the question is
 * confirmed, the shared employee dataset is brought onto the employee with fresh data, and the
 * same values go to a sheet or a receipt. Both layouts have two modes, product and order pad, and
 * only the latter shows the month's consumption. Nothing is charged or stored here: the amounts
 * come from the caller and the credit from the employee's record.
 */
#include "imprimirvale.h"

#include "dm.h"
#include "documentovenda.h"
#include "perfiscupom.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "roteamento.h"
#include "vx_relcupom.h"
#include "vx_relmontado.h"
#include "vx_trataerros.h"

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialVal = QStringLiteral("Arial");

QString moedaVal(rtl::Currency v)
{
    return rtl::CurrencyText(v.toDouble());
}

// The current order pad's number; none when no order pad is open.
QString comandaVal(TDM &dm)
{
    return dm.COM.Active() && !dm.COM.IsEmpty() ? texto(dm.COM, "COM_NUMERO") : QString();
}

// This is the moment of printing, not of the charge, so a voucher printed later shows the later
// time.
QString agoraVal()
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), rtl::Now());
}

// A caption and its value; every caption starts a row.
void campoVal(const QString &rotulo, const QString &valor, int larguraValor = 0, bool bordaInferior = false)
{
    // The font stays set until it is changed, so it is switched to bold for the caption and back
    // for the value. The caption is 90 wide and the value starts at 95 on the same row. The
    // regular font is still in force when the function returns.
    montarel_setfont(kArialVal, 9, true, false);
    montarel_createlabel(rotulo, true, 0, 90, 0, bordaInferior, false, 0);
    montarel_setfont(kArialVal, 9, false, false);
    montarel_createlabel(valor, false, 95, larguraValor, 0, bordaInferior, false, 0);
}

void folhaVal(TDM &dm, const QString &produto, bool modoProduto, rtl::Currency anterior, rtl::Currency valor)
{
    TraceExec("BibImpressao.ImprimirVale", "IMPVAL02");
    vxdb::DataSet &fun = dm.FUN;
    montarel_start(QStringLiteral("VALE DE FUNCIONÁRIO"), QString(), FormatoImpressao == 2, QString(), false);
    montarel_setlinespace(2);
    campoVal(QStringLiteral("DATA/HORA:"), agoraVal());
    campoVal(QStringLiteral("FUNCIONÁRIO:"), texto(fun, "FUN_NOME"));
    // This is the last row of the heading block in either mode, hence the bottom border, which
    // needs a real width for the value.
    if (modoProduto)
        campoVal(QStringLiteral("PRODUTO:"), produto, 335, true);
    else
        campoVal(QStringLiteral("COMANDA:"), comandaVal(dm), 335, true);
    montarel_setlinespace(4);
    montarel_setfont(kArialVal, 12, true, false);
    montarel_createlabel(QStringLiteral("VALOR: ") + moedaVal(valor), true, 0, 0, 0, false, false, 0);
    // The credit is printed as the record holds it; the voucher's value is not taken off here.
    montarel_createlabel(QStringLiteral("CRÉDITO ATUAL: ") + moedaVal(campo(fun, "FUN_CREDITO").AsCurrency()),
                         true, 0, 0, 0, false, false, 0);
    // The previous amount must not already contain this voucher, since the total adds it: 50.00
    // before and 12.50 now gives 62.50.
    if (!modoProduto) {
        montarel_createlabel(QStringLiteral("CONSUMO NO MÊS"), true, 0, 0, 0, false, false, 0);
        montarel_setfont(kArialVal, 11, true, true);
        montarel_createlabel(QStringLiteral("ANTERIOR: ") + moedaVal(anterior), true, 20, 0, 0, false, false,
                             0);
        montarel_createlabel(QStringLiteral("TOTAL: ") + moedaVal(anterior + valor), true, 20, 0, 0, false,
                             false, 0);
    }
    montarel_setlinespace(2);
    montarel_setfont(kArialVal, 9, true, false);
    // Beside the last amount, not centred.
    montarel_createassina(texto(fun, "FUN_NOME"), false, 480, 215, 55, false, false, false, QString());
    montarel_end(false, QString());
}

// Carries the same data as the sheet, but the order of the rows depends on the mode: the order
// pad's number comes before the employee, the product after him.
void cupomVal(TDM &dm, const QString &produto, bool modoProduto, rtl::Currency anterior, rtl::Currency valor)
{
    TraceExec("BibImpressao.ImprimirVale", "IMPVAL03");
    vxdb::DataSet &fun = dm.FUN;
    const QString credito = moedaVal(campo(fun, "FUN_CREDITO").AsCurrency());
    CupomStart();
    cupom_titulo(QStringLiteral("VALE DE FUNCIONÁRIO"), true);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("DATA/HORA    : ") + agoraVal(), 0);
    if (!modoProduto) {
        cupom_text(QStringLiteral("COMANDA      : ") + comandaVal(dm), 0);
        cupom_text(QStringLiteral("FUNCIONÁRIO  : ") + texto(fun, "FUN_NOME"), 0);
        cupom_text(QStringLiteral("VALOR        : ") + moedaVal(valor), 0);
        cupom_text(QStringLiteral("CRÉDITO ATUAL: ") + credito, 0);
        cupom_linetrace();
        cupom_text(QStringLiteral("CONSUMO DO MÊS"), 2);
        cupom_linetrace();
        cupom_text(QStringLiteral("ANTERIOR     : ") + moedaVal(anterior), 0);
        cupom_text(QStringLiteral("TOTAL        : ") + moedaVal(anterior + valor), 0);
    } else {
        cupom_text(QStringLiteral("FUNCIONÁRIO  : ") + texto(fun, "FUN_NOME"), 0);
        cupom_text(QStringLiteral("PRODUTO      : ") + produto, 0);
        cupom_text(QStringLiteral("VALOR        : ") + moedaVal(valor), 0);
        cupom_text(QStringLiteral("CRÉDITO ATUAL: ") + credito, 0);
    }
    cupom_fontformatos(2);
    // The receipt signs under a fixed caption, where the sheet puts the employee's name.
    cupom_assina(QStringLiteral("ASSINATURA"), false);
    documentovenda::FimCupom();
}

} // namespace

// Takes the amounts as given and works out only the month's total. The question is never forced
// here, so the settings of "VAL" apply in full.
void ImprimirVale(int funcionario, const QString &produto, bool modoProduto, rtl::Currency consumoAnterior,
                  rtl::Currency valor)
{
    TraceExec("BibImpressao.ImprimirVale", "IMPVAL01");
    // The printer is prepared and the question answered before the employee is looked up, so a
    // refusal leaves the dataset untouched.
    IniciaImpressora(true);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir o vale?"), false, QStringLiteral("VAL")))
        return;
    TDM &dm = *DM;
    vxdb::DataSet &fun = dm.FUN;
    documentovenda::Posicionador posicao;
    // When the dataset is already on the employee it is only refreshed, so that the credit printed
    // is the one now stored and whoever uses the dataset keeps his place. Otherwise posicao opens
    // it on him and undoes that at the end, which is why it is declared outside the branch.
    if (fun.Active() && !fun.IsEmpty() && campo(fun, "FUN_CODIGO").AsInteger() == funcionario)
        fun.Refresh();
    else
        posicao.posiciona(fun, QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = :CODIGO"),
                          funcionario, QStringLiteral("FUN_CODIGO"));
    // A page format outside the three prints nothing.
    if (FormatoImpressao == 3)
        cupomVal(dm, produto, modoProduto, consumoAnterior, valor);
    else if (FormatoImpressao == 1 || FormatoImpressao == 2)
        folhaVal(dm, produto, modoProduto, consumoAnterior, valor);
}
