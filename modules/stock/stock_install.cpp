#include "stock_install.h"

#include "dm.h"
#include "entrypoints.h"
#include "formauxcompraprevisao.h"
#include "formauxcalculocustomedio.h"
#include "formauxcalculoprecoprojeto.h"
#include "formauxcomposicao.h"
#include "formauxetiquetas.h"
#include "formauximportanfecompra.h"
#include "formauxproducao.h"
#include "formauxreajuste.h"
#include "formprodestoque.h"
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
    entrypoints::RegisterCall(QStringLiteral("TFrmProdEstoque"), abreProdEstoque);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxReajuste"), abreReajuste);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxCompraPrevisao"), abreCompraPrevisao);
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Producao"), abreProducao);
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Composicao"), abreComposicao);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxCalculoPrecoProjeto"), abrePrecoProjeto);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxCalculoCustoMedio"), abreCustoMedio);
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Etiquetas"), abreEtiquetas);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxImportaNFECompra"), abreImportaNFECompra);
}
