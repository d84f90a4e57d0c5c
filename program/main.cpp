// Program entry: the store management program. The process comes up in a
// fixed order (identity, main window, query module, main data module with the
// start-up, in-memory tables) and goes down in the reverse order.
#include "app_install.h"
#include "bibglobal.h"
#include "cashbook_install.h"
#include "clientes.h"
#include "counter_comum.h"
#include "devices_install.h"
#include "dm.h"
#include "dm_boletocentral.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "exchange_install.h"
#include "fiscal_install.h"
#include "frmprincipal.h"
#include "guardedapplication.h"
#include "inicio.h"
#include "lookups_install.h"
#include "mdfe_install.h"
#include "nfse_install.h"
#include "platform/net/http.h"
#include "platform/os/stopsignals.h"
#include "printing_install.h"
#include "sat_install.h"
#include "settings_install.h"
#include "sped_install.h"
#include "staff.h"
#include "statistics_install.h"
#include "stock_install.h"
#include "translations.h"
#include "vx_comparedatabase_form.h"
#include "vx_database_formconnect.h"
#include "vx_lib.h"
#include "vx_teclado.h"
#include "vx_trataerros.h"
#include "vx_usercontrol_formlogin.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>

int main(int argc, char **argv)
{
    // Before any thread starts: SIGTERM and SIGINT reach only the program's own stop (the
    // embedded database engine, left to see them, hangs the detach that follows).
    os::takeStopSignalsOnOwnThread();
    // 1-2: the application and the program's identity, before any window.
    ui::GuardedApplication app(argc, argv);
    IdentificarPrograma();
    QApplication::setApplicationName(AplicacaoTitulo);
    // Qt's own dialogs (files, printing, colours) and buttons speak the
    // store's language, with its dates.
    ui::installQtTranslations();

    // 3: the main window (hidden until the message loop), the query module,
    // the main data module with the start-up, the in-memory tables.
    // The main window installs the global error handler as it is made.
    auto window = std::make_unique<TFrmPrincipal>();
    // The web client behind the postal-code lookup, and the connection
    // dialog of the database manager's connect loop.
    vxlib::setFetch(net::fetch);
    vxdbconnect::install();
    vxteclado::install();
    // The login, user administration and messenger windows of the user control.
    vxusercontrol::InstallUserWindows();
    // The schema upgrade at start-up shows its progress in this window.
    compare_installprogresswindow();
    // The commands, windows and print routines of the areas built on the core.
    InstallAppEntryPoints();
    InstallCashBookWindows();
    InstallLookups();
    InstallCustomerEntryPoints();
    InstallDevices();
    InstallSettings();
    InstallStock();
    InstallStatistics();
    InstallExchange();
    InstallStaffEntryPoints();
    InstallCounterEntryPoints();
    InstallBoletoEntryPoints();
    InstallPrinting();
    InstallFiscalIssuing();
    InstallSatIssuing();
    InstallMdfeIssuing();
    InstallNfseIssuing();
    InstallSpedIssuing();
    QObject::connect(window.get(), &QDialog::finished, &app, &QCoreApplication::quit);

    // SIGTERM and SIGINT end the program as its exit command does, without
    // the question and without a restart.
    os::installStopSignals([] { inicio::EncerrarPrograma(); });

    auto query = std::make_unique<TDMQuery>();
    auto dm = std::make_unique<TDM>();
    const int estado = dm->DataModuleCreate();
    if (estado != 0) {
        dm->DataModuleDestroy();
        dm.reset();
        query.reset();
        window.reset();
        trataerros_end();
        return estado == TDM::InicioEncerrado ? 0 : estado;
    }
    auto temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();

    // 4: the message loop, until the main window closes (or a stop or
    // restart request ends it).
    int rc = 0;
    if (!os::stopRequested() && !inicio::ReinicioPendente()) {
        // Opened at the size of the screen and maximized at once, so no
        // window manager (or the lack of one) makes it grow later.
        if (const QScreen *tela = QGuiApplication::primaryScreen())
            window->setGeometry(tela->availableGeometry());
        window->showMaximized();
        rc = app.exec();
    }

    // Shutdown in the reverse order of creation.
    temp.reset();
    dm->DataModuleDestroy();
    dm.reset();
    query.reset();
    window.reset();
    trataerros_end();
    // A restart starts the new copy only now, with the database detached.
    inicio::ReiniciarSePedido();
    return rc;
}
