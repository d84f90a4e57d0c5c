#include "counter_install.h"

#include "entrypoints.h"
#include "fechamentopdv.h"
#include "formrecibo.h"
#include "historicos.h"
#include "imprimirrecibos.h"
#include "printing_install.h"
#include "produtosvendidos.h"
#include "recibo.h"

#include <QDate>
#include <QMetaType>

namespace {

using vximpressao::MoedaArgumento;

bool ehData(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<QDate>() || v.metaType() == QMetaType::fromType<QDateTime>();
}

// The receipt's arguments come in two orders. The payment windows pass
// (signer, document, city, payer, reference, date, value, on the receipt
// printer, copies[, half sheet]); the cash-book report passes (signer,
// document, city, value, reference, payer, date, copies, page format 1 A4,
// 2 half sheet, 3 receipt printer). The date's place tells them apart.
void chamaReciboImprimir(const QVariantList &a)
{
    const QString emitente = a.value(0).toString();
    const QString documento = a.value(1).toString();
    const QString cidade = a.value(2).toString();
    if (ehData(a.value(6)) && !ehData(a.value(5))) {
        const int formato = a.value(8, 1).toInt();
        recibo_imprimir(emitente, documento, cidade, a.value(5).toString(), a.value(4).toString(),
                        a.value(6).toDate(), MoedaArgumento(a.value(3)), formato == 3, a.value(7, 1).toInt(),
                        formato == 2);
        return;
    }
    recibo_imprimir(emitente, documento, cidade, a.value(3).toString(), a.value(4).toString(),
                    a.value(5).toDate(), MoedaArgumento(a.value(6)), a.value(7).toBool(),
                    a.value(8, 1).toInt(), a.value(9).toBool());
}

// (payer, reference, date, value) from the tab payment; the cash-book report
// passes (payer, reference, value, date, page format): the routine asks for
// the format itself.
void chamaImprimirRecibo(const QVariantList &a)
{
    if (ehData(a.value(3)) && !ehData(a.value(2)))
        ImprimirRecibo(a.value(0).toString(), a.value(1).toString(), a.value(3).toDate(),
                       MoedaArgumento(a.value(2)));
    else
        ImprimirRecibo(a.value(0).toString(), a.value(1).toString(), a.value(2).toDate(),
                       MoedaArgumento(a.value(3)));
}

// In: "Chave", "Padrao", "Maiuscula", "DoisPontos". Out: "Texto".
void chamaReciboLerConfig(QVariantMap &v)
{
    QString texto;
    recibo_lerconfig(
        v.value(QStringLiteral("Chave")).toString(), v.value(QStringLiteral("Padrao")).toString(),
        v.value(QStringLiteral("Maiuscula")).toBool(), v.value(QStringLiteral("DoisPontos")).toBool(), texto);
    v[QStringLiteral("Texto")] = texto;
}

} // namespace

void InstallCounterPrinting()
{
    entrypoints::RegisterPrint(QStringLiteral("recibo_imprimir"), chamaReciboImprimir);
    entrypoints::RegisterCall(QStringLiteral("recibo_lerconfig"), chamaReciboLerConfig);
    entrypoints::RegisterWindow(QStringLiteral("recibo_manual"), recibo_manual);
    entrypoints::RegisterWindow(QStringLiteral("TFrmReciboEdit"), recibo_manual);
    entrypoints::RegisterPrint(QStringLiteral("ImprimirRecibo"), chamaImprimirRecibo);
    // The cash-book report passes the entry's code; CAI is on it.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirReciboCaixa"),
                               [](const QVariantList &) { ImprimirReciboCaixa(); });
    // Salary, overtime, commissions, other credits, discounts, other debits,
    // vouchers, amount to pay, first date, last date.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirReciboSalario"), [](const QVariantList &a) {
        ImprimirReciboSalario(
            MoedaArgumento(a.value(0)), MoedaArgumento(a.value(1)), MoedaArgumento(a.value(2)),
            MoedaArgumento(a.value(3)), MoedaArgumento(a.value(4)), MoedaArgumento(a.value(5)),
            MoedaArgumento(a.value(6)), MoedaArgumento(a.value(7)), a.value(8).toDate(), a.value(9).toDate());
    });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirFechamentoPDV"),
                               [](const QVariantList &) { ImprimirFechamentoPDV(); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirFechamentoCupom"),
                               [](const QVariantList &) { ImprimirFechamentoCupom(); });
    // The window's menu entry passes nothing: no question.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirFechamentoA4"),
                               [](const QVariantList &a) { ImprimirFechamentoA4(a.value(0).toBool()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirTotaisPDV"),
                               [](const QVariantList &) { ImprimirTotaisPDV(); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirProdutosVendidosCupom"),
                               [](const QVariantList &) { ImprimirProdutosVendidosCupom(); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirProdutosVendidosA4"),
                               [](const QVariantList &) { ImprimirProdutosVendidosA4(); });
    // The window passes its kind: 1 simplified, else detailed (a Boolean
    // passes as it is).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirExtratoFechamento"), [](const QVariantList &a) {
        ImprimirExtratoFechamento(a.value(0).toInt() == 1);
    });
    // Period text.
    entrypoints::RegisterPrint(QStringLiteral("ExtratoHistoricoClienteCupom"), [](const QVariantList &a) {
        ExtratoHistoricoClienteCupom(a.value(0).toString());
    });
    // Period text, kind ("C" customer, else employee).
    entrypoints::RegisterPrint(QStringLiteral("ExtratoHistoricoClienteA4"), [](const QVariantList &a) {
        ExtratoHistoricoClienteA4(a.value(0).toString(), a.value(1).toString());
    });
    // Period text, first date, last date.
    entrypoints::RegisterPrint(QStringLiteral("ExtratoHistoricoDiarioA4"), [](const QVariantList &a) {
        ExtratoHistoricoDiarioA4(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate());
    });
}
