#include "forms_install.h"

#include "dm.h"
#include "documentovenda.h"
#include "entrypoints.h"
#include "formrelatorio.h"
#include "imprimirfichas.h"
#include "imprimirproducao.h"
#include "imprimirromaneio.h"
#include "imprimirvale.h"
#include "imprimirvendacusto.h"
#include "printing_install.h"
#include "vx_trataerros.h"

#include <QDate>
#include <QMetaType>

namespace {

using vximpressao::MoedaArgumento;

// The grids pass the code of their current record; a dataset elsewhere is
// positioned on it for the printout and closed again afterwards.
void emRegistro(vxdb::DataSet &ds, const char *caso, const char *chave, const QVariant &codigo,
                const std::function<void()> &imprime)
{
    documentovenda::Posicionador posicao;
    if (!codigo.isNull() && codigo.toInt() != 0)
        posicao.posiciona(ds, QLatin1String(caso),
                          QStringLiteral("WHERE ") + QLatin1String(chave) + QStringLiteral(" = :CODIGO"),
                          codigo.toInt(), QLatin1String(chave));
    imprime();
}

// (customer code, card model 1 or 2): the card of every contact the
// contacts dataset holds, or of that customer when it holds none.
void chamaCartao(const QVariantList &a)
{
    TDM &dm = *DM;
    documentovenda::Posicionador posicao;
    if (!dm.CON.Active() || dm.CON.IsEmpty())
        posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                          a.value(0).toInt(), QStringLiteral("CON_CODIGO"));
    TFrmRelatorio f;
    f.ModeloCartao = a.value(1, 1).toInt();
    f.MostrarCartao();
}

// (document code, kind "V" sale or "S" service order).
void chamaCupomPromo(const QVariantList &a)
{
    TDM &dm = *DM;
    const QString tipo = a.value(1).toString();
    documentovenda::Posicionador posicao;
    const int codigo = a.value(0).toInt();
    if (codigo != 0 && tipo == QLatin1String("V"))
        posicao.posiciona(dm.VEN, QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"),
                          codigo, QStringLiteral("VEN_CODIGO"));
    else if (codigo != 0 && tipo == QLatin1String("S"))
        posicao.posiciona(dm.OSE, QStringLiteral("OSE"), QStringLiteral("WHERE OSE_CODIGO = :CODIGO"), codigo,
                          QStringLiteral("OSE_CODIGO"));
    TFrmRelatorio f;
    f.CalculaCupons(tipo);
    f.MostrarCupons();
}

// (employee code, month, year) from the grid's entries, or (employee code,
// previous month yes/no).
void chamaReciboCesta(const QVariantList &a)
{
    emRegistro(DM->FUN, "FUN", "FUN_CODIGO", a.value(0), [&a] {
        if (a.size() >= 3)
            ImprimirReciboCestaCompetencia(a.value(1).toInt(), a.value(2).toInt());
        else
            ImprimirReciboCesta(a.value(1).toBool());
    });
}

} // namespace

void InstallFormsPrinting()
{
    // Sale code, force question.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVendaProd"), [](const QVariantList &a) {
        ImprimirVendaProd(a.value(0).toInt(), a.value(1).toBool());
    });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVendaProdEtiq"), [](const QVariantList &a) {
        ImprimirVendaProdEtiq(a.value(0).toInt(), a.value(1).toBool());
    });
    // Sale code (0: the current sale).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVendaCusto"),
                               [](const QVariantList &a) { ImprimirVendaCusto(a.value(0).toInt()); });
    // Employee code, product text, product mode, previous consumption, value.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVale"), [](const QVariantList &a) {
        ImprimirVale(a.value(0).toInt(), a.value(1).toString(), a.value(2, true).toBool(),
                     MoedaArgumento(a.value(3)), MoedaArgumento(a.value(4)));
    });
    // Manifest code; the labels take the small-font flag.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirRomCarga"),
                               [](const QVariantList &a) { ImprimirRomCarga(a.value(0).toInt()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirRomEntrega"),
                               [](const QVariantList &a) { ImprimirRomEntrega(a.value(0).toInt()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirRomEtiqueta"), [](const QVariantList &a) {
        ImprimirRomEtiqueta(a.value(0).toInt(), a.value(1).toBool());
    });
    entrypoints::RegisterPrint(QStringLiteral("RLCartaoCliente"), chamaCartao);
    entrypoints::RegisterPrint(QStringLiteral("RlCupomPromo"), chamaCupomPromo);
    entrypoints::RegisterPrint(QStringLiteral("ImprimirReciboCesta"), chamaReciboCesta);
    // RMA code.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirRMA"), [](const QVariantList &a) {
        emRegistro(DM->RMA, "RMA", "RMA_CODIGO", a.value(0), [] { ImprimirRMA(); });
    });
    // Payment forms text, guarantee, value, validity date.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOrcExpresso"), [](const QVariantList &a) {
        ImprimirOrcExpresso(a.value(0).toString(), a.value(1).toString(), MoedaArgumento(a.value(2)),
                            a.value(3).toDate());
    });
    // Agenda entry code.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirAgendaEncomenda"), [](const QVariantList &a) {
        emRegistro(DM->AGP, "AGP", "AGP_CODIGO", a.value(0), [] { ImprimirAgendaEncomenda(); });
    });
    // Customer code.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirFichaCliente"), [](const QVariantList &a) {
        emRegistro(DM->CON, "CON", "CON_CODIGO", a.value(0), [] { ImprimirFichaCliente(); });
    });
}
