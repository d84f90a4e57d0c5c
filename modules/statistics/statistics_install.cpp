#include "statistics_install.h"

#include "entrypoints.h"
#include "formconsestatisticas.h"
#include "formestatapuracontabil.h"
#include "formestatcaixacategmes.h"
#include "formestatcruzavendas.h"
#include "formestatdata.h"
#include "formestatestoquemotivo.h"
#include "formestatmineraapr.h"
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
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatMineraApr"), abreEstatistica<TFrmEstatMineraApr>);
    // The period totals: the menu's "Resultado do Período" and the cash register's period button.
    entrypoints::RegisterCall(QStringLiteral("TFrmEstatData"), abreEstatistica<TFrmEstatData>);
    // The main window's "Estatísticas do Sistema".
    entrypoints::RegisterCall(QStringLiteral("TFrmConsEstatisticas"), abreEstatistica<TFrmConsEstatisticas>);
}
