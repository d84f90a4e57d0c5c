#include "stock_install.h"

#include "dm.h"
#include "entrypoints.h"
#include "formauxcompraprevisao.h"
#include "formauxetiquetas.h"
#include "formauximportanfecompra.h"
#include "formauxproducao.h"
#include "formauxreajuste.h"
#include "formprodestoque.h"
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

// Out: "ModalResult" (1 when the count was written).
void abreProdEstoque(QVariantMap &v)
{
    TFrmProdEstoque f;
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

// Works on the product dataset as the product list left it. Out: "ModalResult".
void abreReajuste(QVariantMap &v)
{
    TFrmAuxReajuste f;
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

// Works on the forecast list (QPREVEST) as it shows. Out: "ModalResult".
void abreCompraPrevisao(QVariantMap &v)
{
    TFrmAuxCompraPrevisao f;
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

// The weekday's number at the start of a value ("3", 3 or "3 - TERÇA-FEIRA"); 0 without one.
int diaSemana(const QVariant &valor)
{
    const QString t = valor.toString().trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toInt();
}

// In: "Dia", the weekday searched in the scheduled-production grid (the
// current row's PRL_DIASEMANA when absent). Out: "ModalResult".
void abreProducao(QVariantMap &v)
{
    int dia = diaSemana(v.value(QStringLiteral("Dia")));
    if (dia == 0 && DM && DM->PRL.Active() && !DM->PRL.IsEmpty())
        dia = DM->PRL.FieldByName(QStringLiteral("PRL_DIASEMANA")).AsInteger();
    TFrmAux_Producao f(dia);
    f.FormShow();
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

} // namespace

void InstallStock()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmProdEstoque"), abreProdEstoque);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxReajuste"), abreReajuste);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxCompraPrevisao"), abreCompraPrevisao);
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Producao"), abreProducao);
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Etiquetas"), abreEtiquetas);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxImportaNFECompra"), abreImportaNFECompra);
}
