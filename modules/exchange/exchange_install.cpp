#include "exchange_install.h"

#include "entrypoints.h"
#include "formauximportasisecommerce.h"
#include "formferexportar.h"
#include "formferimportar.h"
#include "vx_digitalfile_comandos.h"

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
    InstallDigitalFileCommands();
    InstallImportaSISeCommerce();
}
