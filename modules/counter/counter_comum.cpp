#include "counter_comum.h"

#include "dm.h"
#include "entrypoints.h"
#include "formmovcaixa.h"
#include "formmoventregas.h"
#include "formmovorcamento.h"
#include "formpdventregas.h"
#include "recebefiado.h"
#include "vx_database.h"

#include <QVariantMap>

namespace vxcounter {

QDate dataServidor()
{
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
        .toDate();
}

QTime horaServidor()
{
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME"))
        .toTime();
}

int configuracao(const QString &campo)
{
    if (DM && DM->CFG.Active() && !DM->CFG.IsEmpty())
        return DM->CFG.FieldByName(campo).AsInteger();
    return VXDBManager()->GetValueInteger(campo, QStringLiteral("SELECT FIRST 1 ") + campo +
                                                     QStringLiteral(" FROM CONFIGURA ORDER BY CFG_CODIGO"));
}

int programaSATFiscal()
{
    QVariantMap v;
    if (!entrypoints::RunCall(QStringLiteral("ProgramaSATFiscal"), v))
        return 0;
    return v.value(QStringLiteral("Result")).toInt();
}

} // namespace vxcounter

void InstallCounterEntryPoints()
{
    // "Abertura/Fechamento de Gaveta/Caixa" of the main window and the open
    // registers' alert (which reopens PDV on the open registers first).
    entrypoints::RegisterWindow(QStringLiteral("TFrmMovCaixa"), [] {
        TFrmMovCaixa f;
        f.ShowModal();
    });
    // The contacts grid's "Receber Pagamento Fiado" and the customer centre
    // reach the tab payment by this name.
    entrypoints::RegisterCommand(QStringLiteral("TDM.RecebeFiado"), [](QObject *) {
        if (DM)
            RecebeFiado(*DM);
    });
    if (!entrypoints::HasCommand(QStringLiteral("ReceberPagamentoFiado1Click")))
        entrypoints::RegisterCommand(QStringLiteral("ReceberPagamentoFiado1Click"), [](QObject *) {
            if (DM)
                RecebeFiado(*DM);
        });

    // "Baixa de Entregas" of the pending-deliveries grid: QENT is already
    // open on the rows to work on. The window alone reopens it.
    entrypoints::RegisterCommand(QStringLiteral("Baixarentrega1Click"), [](QObject *) {
        TFrmPDVEntregas f(nullptr, true);
        f.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("TFrmPDVEntregas"), [] {
        TFrmPDVEntregas f;
        f.ShowModal();
    });
    // The manifest's products. Inputs: "ROM_CODIGO" (the manifest); results:
    // "ModalResult".
    entrypoints::RegisterCall(QStringLiteral("TFrmMovEntregas"), [](QVariantMap &v) {
        TFrmMovEntregas f(v.value(QStringLiteral("ROM_CODIGO")).toInt());
        v.insert(QStringLiteral("ModalResult"), f.ShowModal());
    });
    // The main window's "Orçamento Expresso".
    entrypoints::RegisterWindow(QStringLiteral("TFrmMovOrcamento"), [] {
        TFrmMovOrcamento f;
        f.ShowModal();
    });
}
