#include "exchange_install.h"

#include "entrypoints.h"
#include "formferexportar.h"
#include "formferimportar.h"

void InstallExchange()
{
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerImportar"), [] {
        TFrmFerImportar form;
        form.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerExportar"), [] {
        TFrmFerExportar form;
        form.ShowModal();
    });
}
