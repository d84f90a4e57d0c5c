#include "stock_install.h"

#include "entrypoints.h"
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

} // namespace

void InstallStock()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxImportaNFECompra"), abreImportaNFECompra);
}
