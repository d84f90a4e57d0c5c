#include "statistics_install.h"

#include "entrypoints.h"
#include "formestatapuracontabil.h"
#include "formestatcaixacategmes.h"
#include "formestatcruzavendas.h"
#include "formestatestoquemotivo.h"
#include "formestatperiodo.h"
#include "formestatrisco.h"

#include <QVariantMap>

namespace {

// Each screen opens modally and is freed when it closes. Out: "ModalResult".
template <class Tela> void abreEstatistica(QVariantMap &v)
{
    Tela f;
    v[QStringLiteral("ModalResult")] = f.ShowModal();
}

} // namespace

void InstallStatistics()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatPeriodo"), abreEstatistica<TFrmEstatPeriodo>);
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatRisco"), abreEstatistica<TFrmEstatRisco>);
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatApuraContabil"),
                              abreEstatistica<TFrmEstatApuraContabil>);
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatCaixaCategMes"),
                              abreEstatistica<TFrmEstatCaixaCategMes>);
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatCruzaVendas"), abreEstatistica<TFrmEstatCruzaVendas>);
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatEstoqueMotivo"),
                              abreEstatistica<TFrmEstatEstoqueMotivo>);
}
