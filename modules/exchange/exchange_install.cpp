/*
 * Ties the names of the exchange windows and menu commands to the code that runs them. The lambdas
 * registered here do nothing until their name is called, so installing opens no window and exports
 * nothing by itself.
 */
#include "exchange_install.h"

#include "entrypoints.h"
#include "exportacontatos.h"
#include "exportaoptyway.h"
#include "formauxbalanca.h"
#include "formauximportasisecommerce.h"
#include "formferexportar.h"
#include "formferimportar.h"
#include "terminalconsulta.h"
#include "vx_digitalfile_comandos.h"

void InstallExchange()
{
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerImportar"), [] {
        // The form lives on the lambda's stack, so each opening starts from fresh controls and the
        // window is destroyed once ShowModal returns.
        TFrmFerImportar form;
        form.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerExportar"), [] {
        TFrmFerExportar form;
        form.ShowModal();
    });
    InstallDigitalFileCommands();
    InstallImportaSISeCommerce();
    // The object handed to the command is ignored; the form loads its own settings when it is
    // shown.
    entrypoints::RegisterCommand(QStringLiteral("itBalancaClick"), [](QObject *) {
        TFrmAuxBalanca form;
        form.ShowModal();
    });
    entrypoints::RegisterCommand(QStringLiteral("GerararquivopTerminaldeConsultaGERTECTCServer1Click"),
                                 [](QObject *) { vxterminal::GerarArquivoTerminalConsulta(); });
    entrypoints::RegisterCommand(QStringLiteral("Exportararquivotxtcomlistadenomeseemailsseparadospor1Click"),
                                 [](QObject *) { vxcontatos::ExportarListaNomesEmails(); });
    entrypoints::RegisterCommand(QStringLiteral("ExportarvCardsvcf1Click"),
                                 [](QObject *) { vxcontatos::ExportarVCards(); });
    entrypoints::RegisterCommand(QStringLiteral("ExportarvendaparaoOPTYWAY1Click"),
                                 [](QObject *) { vxoptyway::ExportarVendaOptyWay(); });
}
