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
#include "platform/ui/modal.h"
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
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// The seam of the start-up bench (bench/app/start_process_bench.cpp), which
// starts this program as a user does and times it against a plain client.
// Read only when TERVALO_BENCH_INICIO is set, to "USER:PASSWORD": the login
// window is answered with them (typed into its fields and confirmed with
// Enter), any other modal window is refused, the monotonic times at which
// the login window and the main window are shown go to standard error as
// "login NS" and "principal NS", and the program ends once the main window
// has painted, as a stop request ends it. Nothing else sets or reads the
// variable.
class InicioMedido : public QObject
{
  public:
    static bool pedido() { return qEnvironmentVariableIsSet("TERVALO_BENCH_INICIO"); }

    InicioMedido()
    {
        const QString v = qEnvironmentVariable("TERVALO_BENCH_INICIO");
        const qsizetype sep = v.indexOf(QLatin1Char(':'));
        const QString usuario = v.left(sep), senha = sep < 0 ? QString() : v.mid(sep + 1);
        respostas.add(QStringLiteral("Login"), [usuario, senha](QDialog &d) {
            marcar("login");
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            f.EdtUsuario->setText(usuario);
            f.EdtSenha->setText(senha);
            f.EdtSenha->setFocus();
            return ui::answerKey(Qt::Key_Return)(d);
        });
    }
    // Watches the main window (or any of its controls) for its first paint.
    void observar(QWidget *janela)
    {
        principal = janela;
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !pintou && alvo->isWidgetType() &&
            static_cast<QWidget *>(alvo)->window() == principal) {
            pintou = true;
            marcar("principal");
            QTimer::singleShot(0, qApp, [] { inicio::EncerrarPrograma(); });
        }
        return QObject::eventFilter(alvo, e);
    }

  private:
    static void marcar(const char *o)
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::fprintf(stderr, "%s %lld\n", o, static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        std::fflush(stderr);
    }
    ui::ModalAnswers respostas;
    QWidget *principal = nullptr;
    bool pintou = false;
};

} // namespace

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

    std::optional<InicioMedido> medido;
    if (InicioMedido::pedido()) {
        medido.emplace();
        medido->observar(window.get());
    }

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
