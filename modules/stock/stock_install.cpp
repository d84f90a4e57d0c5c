#include "stock_install.h"

#include "entrypoints.h"
#include "formauxetiquetas.h"
#include "formauximportanfecompra.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"

#include <QVariantMap>

namespace {

void abreImportaNFECompra(QVariantMap &v)
{
    auto *nfe = reinterpret_cast<TRADuNFe *>(v.value(QStringLiteral("NFe")).value<quintptr>());
    if (!nfe || nfe->NotasFiscais().Count() == 0) {
        v[QStringLiteral("ModalResult")] = ui::mrCancel;
        return;
    }
    TFrmAuxImportaNFECompra f(*nfe);
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

// In: "Personalizada" (print the list with the custom template at once,
// without showing the screen), "PularModelo" (that print takes the first
// label-sheet model without asking). Out: "ModalResult".
void abreEtiquetas(QVariantMap &v)
{
    TFrmAux_Etiquetas f;
    if (v.value(QStringLiteral("Personalizada")).toBool()) {
        f.ImprimirDireto = v.value(QStringLiteral("PularModelo")).toBool();
        f.Imprimiretiquetapersonalizada1Click();
        v[QStringLiteral("ModalResult")] = ui::mrOk;
        return;
    }
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

} // namespace

void InstallStock()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Etiquetas"), abreEtiquetas);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxImportaNFECompra"), abreImportaNFECompra);
}
