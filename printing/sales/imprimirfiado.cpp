/*
 * Prints the invoice of a customer's credit account or the voucher for change left from a ticket
 * sale. Both public functions fill a TContaFI and pass it to imprimirContaFI, which positions the
 * customer, consults the routing, asks, reads the current balance and then chooses the sheet or
 * the receipt. The layouts take amounts from the struct and customer data from the shared
 * datasets. For a receipt with a sale, the sale and its temporary item lines must be ready before
 * cupomFI runs.
 */
#include "imprimirfiado.h"

#include "dm.h"
#include "dmtemp.h"
#include "documentoos.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "impressaoini.h"
#include "itensvendacupom.h"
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

const QString kArialFI = QStringLiteral("Arial");

// The invoice or the voucher, with what its layouts read.
struct TContaFI
{
    // Selects the wording, the routing type and the question. When false, documento and venda are
    // not used and valor is the credit.
    bool fatura = true;
    rtl::Currency valor; // the invoice's amount, the voucher's credit
    QString documento;   // the invoice's document label
    int venda = 0;       // the invoice's sale, 0 for none
    rtl::Currency saldo; // CON_SALDO, the current debt
};

QString moedaFI(rtl::Currency v)
{
    return rtl::CurrencyText(v.toDouble());
}

// The amount lines of the sheet, in order.
QStringList linhasFolhaFI(const TContaFI &c)
{
    if (!c.fatura)
        return {QStringLiteral("VALOR DO CRÉDITO: ") + moedaFI(c.valor)};
    QStringList linhas;
    // The sign tells the movement: positive is a payment, negative a new charge. The balance
    // already includes it, so the previous debt is balance plus amount. With a balance of 80, a
    // payment of 30 gives 110 before and a charge of -30 gives 50 before.
    const rtl::Currency a = c.valor;
    if (a != rtl::Currency())
        linhas << QStringLiteral("DÍVIDA ANTERIOR: ") + moedaFI(c.saldo + a);
    // Zero falls on this side, so the sheet shows a payment of zero but no previous debt line.
    if (a >= rtl::Currency())
        linhas << QStringLiteral("PAGAMENTO: ") + moedaFI(a);
    else
        linhas << QStringLiteral("VALOR DA ") + c.documento + QStringLiteral(": ") + moedaFI(-a);
    linhas << QStringLiteral("DÍVIDA ATUAL: ") + moedaFI(c.saldo);
    return linhas;
}

void folhaFI(const TContaFI &c)
{
    TraceExec("BibImpressao.ImprimirVendaFiado", "IMPFIA02");
    vxdb::DataSet &con = DM->CON;
    using documentoos::PrintField;
    montarel_start(c.fatura ? QStringLiteral("FATURA FIADO") : QStringLiteral("VALE"), QString(),
                   FormatoImpressao == 2, QString(), false);
    montarel_setlinespace(3);
    PrintField(QStringLiteral("CLIENTE:"), texto(con, "CON_NOME"), 0, 90, 0, true, 0, false, false);
    PrintField(QStringLiteral("ENDEREÇO:"), texto(con, "CENDERECO"), 0, 90, 0, true, 0, false, false);
    // The telephone row carries the CPF/CNPJ and closes the customer block.
    PrintField(QStringLiteral("TELEFONE:"), documentoos::fonesOS(), 0, 90, 335, true, 0, true, false);
    PrintField(QStringLiteral("CPF/CNPJ:"), texto(con, "CON_CPF"), 435, 60, 0, false, 0, false, false);
    montarel_setfont(kArialFI, 12, true, false);
    montarel_setlinespace(6);
    for (const QString &linha : linhasFolhaFI(c))
        montarel_createlabel(linha, true, 0, 0, 0, false, false, 0);
    montarel_setlinespace(3);
    montarel_setfont(kArialFI, 9, true, false);
    montarel_createassina(QStringLiteral("ASSINATURA"), false, 480, 215, 55, false, false, false, QString());
    montarel_end(false, texto(con, "CON_MAIL"));
}

void cupomFI(const TContaFI &c)
{
    TraceExec("BibImpressao.ImprimirVendaFiado", "IMPFIA03");
    TDM &dm = *DM;
    documentovenda::InicioCupomEmpresa();
    cupom_titulo(c.fatura ? QStringLiteral("F A T U R A") : QStringLiteral("V A L E"), true);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Data/Hora: ") +
                   rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), rtl::Now()),
               0);
    ImprimirDadosClienteCupom(true);
    if (c.fatura) {
        // The item lines come from the temporary dataset that imprimirContaFI fills beforehand;
        // the total and freight come from the sale's record.
        if (c.venda != 0)
            ImprimirItensVendaCupom(campo(dm.VEN, "VEN_TOTAL").AsCurrency(),
                                    campo(dm.VEN, "VEN_FRETE").AsCurrency(), rtl::Currency(),
                                    rtl::Currency());
        cupom_linetrace();
        cupom_fontformatos(1);
        const rtl::Currency a = c.valor;
        // Same sign rule as the sheet, except that a zero amount prints neither the previous debt
        // nor the movement, just the current debt.
        if (a != rtl::Currency()) {
            cupom_text(QStringLiteral("Dívida Anterior : ") + moedaFI(c.saldo + a), 0);
            if (a > rtl::Currency())
                cupom_text(QStringLiteral("Pagamento       : ") + moedaFI(a), 0);
            else
                cupom_text(QStringLiteral("Valor da ") + c.documento.toLower() + QStringLiteral("  : ") +
                               moedaFI(-a),
                           0);
        }
        cupom_text(QStringLiteral("Dívida Atual    : ") + moedaFI(c.saldo), 0);
    } else {
        cupom_linetrace();
        cupom_fontformatos(1);
        cupom_text(QStringLiteral("Valor do Crédito : ") + moedaFI(c.valor), 0);
    }
    cupom_fontformatos(2);
    cupom_assina(c.fatura ? QStringLiteral("ASSINATURA DO CLIENTE") : QStringLiteral("ASSINATURA"), false);
    documentovenda::FimCupom();
}

void imprimirContaFI(int cliente, bool forcarPergunta, TContaFI c)
{
    TDM &dm = *DM;
    const QString tipo = c.fatura ? QStringLiteral("FIA") : QStringLiteral("TIC");
    // Whatever reopened here is closed again by its destructor, on every way
    // out; a customer already current is only refreshed.
    documentovenda::Posicionador posicao;
    // The refresh matters for the balance read further down: a record already loaded may date from
    // before the sale or payment being printed.
    if (!posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                           cliente, QStringLiteral("CON_CODIGO")))
        dm.CON.Refresh();
    // A forced question skips the routing check. Otherwise a refusal by the routing ends here,
    // before the printer is set up.
    if (!forcarPergunta && !RelatorioImprimir(tipo))
        return;
    IniciaImpressora(true);
    if (!ConfirmaImpressao(c.fatura
                               ? QStringLiteral("Deseja imprimir a fatura fiado?")
                               : QStringLiteral("Deseja imprimir o vale para o troco da venda em ticket?"),
                           forcarPergunta, tipo))
        return;
    if (!dm.REG.Active())
        dm.REG.Open();
    // Has to come after the positioning or refresh above. c is a by-value copy, so the caller's
    // struct stays unchanged.
    c.saldo = campo(dm.CON, "CON_SALDO").AsCurrency();
    // The sheet lists no sale items and prints one copy, so it leaves before the item preparation
    // and the copy count.
    if (FormatoImpressao == 1 || FormatoImpressao == 2) {
        folhaFI(c);
        return;
    }
    if (FormatoImpressao != 3)
        return;
    if (c.fatura && c.venda != 0) {
        // The condition uses the alias V, so the select of the VEN case must name its table that
        // way.
        posicao.posiciona(dm.VEN, QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"),
                          c.venda, QStringLiteral("VEN_CODIGO"));
        vxdb::MemDataSet &linhas = DMTemp->VEN;
        if (!linhas.Active())
            linhas.Open();
        // Clears lines left by an earlier receipt, which would otherwise mix with this sale's. The
        // dataset is opened first if needed, and all this happens once, outside the copy loop, so
        // two copies don't double the items.
        linhas.EmptyDataSet();
        MontaItensVendaCupom();
    }
    // Two copies need an invoice and FORMAFIADO set to 2. A voucher gets one copy whatever the
    // setting.
    const int vias =
        c.fatura && LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMAFIADO"), 1) == 2 ? 2 : 1;
    for (int i = 0; i < vias; ++i)
        cupomFI(c);
}

} // namespace

void ImprimirVendaFiado(int cliente, int venda, bool forcarPergunta, rtl::Currency valor,
                        const QString &documento)
{
    TraceExec("BibImpressao.ImprimirVendaFiado", "IMPFIA01");
    // "3 = NÃO IMPRIMIR FATURA": the store prints no invoice, not even asked.
    if (LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMAFIADO"), 1) == 3)
        return;
    TContaFI c;
    c.fatura = true;
    c.valor = valor;
    c.documento = documento;
    c.venda = venda;
    imprimirContaFI(cliente, forcarPergunta, c);
}

void ImprimirVendaTicket(int cliente, bool forcarPergunta, rtl::Currency credito)
{
    TraceExec("BibImpressao.ImprimirVendaTicket", "IMPFIA04");
    TContaFI c;
    // documento and venda keep their defaults, as the voucher has no sale items. FORMAFIADO is not
    // checked here, so the value that suppresses invoices leaves vouchers printing.
    c.fatura = false;
    c.valor = credito;
    imprimirContaFI(cliente, forcarPergunta, c);
}
