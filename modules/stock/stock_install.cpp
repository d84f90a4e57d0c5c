#include "stock_install.h"

#include "entrypoints.h"
#include "formauxcalculocustomedio.h"
#include "formauxcalculoprecoprojeto.h"
#include "formauxcomposicao.h"
#include "formauxetiquetas.h"
#include "formauximportanfecompra.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"

#include <QLabel>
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

// The recipe of the products dataset's current row. Out: "ModalResult".
void abreComposicao(QVariantMap &v)
{
    TFrmAux_Composicao f;
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

// In: "Tabela" (price table), "Med1", "Med2" (the sale item's measures).
// Out: "ModalResult", "Preco" (the kit's total price).
void abrePrecoProjeto(QVariantMap &v)
{
    TFrmAuxCalculoPrecoProjeto f;
    f.Tabela = v.value(QStringLiteral("Tabela")).toInt();
    f.Med1 = v.value(QStringLiteral("Med1")).toDouble();
    f.Med2 = v.value(QStringLiteral("Med2")).toDouble();
    v[QStringLiteral("ModalResult")] = f.ShowModal();
    v[QStringLiteral("Preco")] = f.Preco.toDouble();
}

// In: the texts of the labels LblQ1 to LblQ5, LblV1 to LblV3 and LblT1 to
// LblT6, by their names. Out: "ModalResult".
void abreCustoMedio(QVariantMap &v)
{
    TFrmAuxCalculoCustoMedio f;
    for (auto i = v.cbegin(); i != v.cend(); ++i)
        if (QLabel *l = f.Rotulo(i.key()))
            l->setText(i.value().toString());
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

} // namespace

void InstallStock()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Composicao"), abreComposicao);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxCalculoPrecoProjeto"), abrePrecoProjeto);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxCalculoCustoMedio"), abreCustoMedio);
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Etiquetas"), abreEtiquetas);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxImportaNFECompra"), abreImportaNFECompra);
}
