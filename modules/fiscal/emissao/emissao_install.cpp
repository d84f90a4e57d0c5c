/*
 * Binds two names to lambdas that read their inputs from a QVariantMap and write their outputs
 * back into the same map, so callers need neither the function nor the form. EmissaoEntryPoints
 * lists the same two names.
 */
#include "emissao_install.h"

#include "bibfiscal_estado.h"
#include "emissao_nota.h"
#include "entrypoints.h"
#include "formauxselnotamodelo.h"

#include <QVariantMap>

void InstallEmissaoEntryPoints()
{
    entrypoints::RegisterCall(QStringLiteral("NFeRADU_NotasFiscais"), [](QVariantMap &v) {
        NFeRADU_NotasFiscais(v.value(QStringLiteral("Transmitir")).toBool(),
                             v.value(QStringLiteral("ApenasTransmitir")).toBool(),
                             v.value(QStringLiteral("Silencioso")).toBool());
        // Read after the run returns; a run that throws never gets here.
        v.insert(QStringLiteral("UltimoErro"), NFeEmissaoEstado().UltimoErro);
    });
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxSelNotaModelo"), [](QVariantMap &v) {
        TFrmAuxSelNotaModelo form;
        // The group must be hidden before ShowModal, which returns once the choice is made.
        if (!v.value(QStringLiteral("OrdemServico")).toBool())
            form.OcultarItens();
        const int resultado = form.ShowModal();
        v.insert(QStringLiteral("ModalResult"), resultado);
        v.insert(QStringLiteral("Modelo"), form.ModeloIndex());
        v.insert(QStringLiteral("Itens"), form.ItensIndex());
    });
}

QStringList EmissaoEntryPoints()
{
    return {QStringLiteral("NFeRADU_NotasFiscais"), QStringLiteral("TFrmAuxSelNotaModelo")};
}
