// Program entry: the store management program.
#include "clientes.h"
#include "entrypoints.h"
#include "guardedapplication.h"
#include "lookups_install.h"
#include "platform/net/http.h"
#include "staff.h"
#include "vx_comparedatabase_form.h"
#include "vx_database_formconnect.h"
#include "vx_formatos.h"
#include "vx_lib.h"
#include "vx_splashscreen.h"
#include "vx_teclado.h"
#include "vx_trataerros.h"
#include "vx_usercontrol_formlogin.h"
#include "vx_versao.h"
#include "vx_windows.h"

#include <QLabel>
#include <QMainWindow>
#include <QShortcut>

namespace {

// The numeric code of this program in the product line.
constexpr int kCodigoSistema = 33;

} // namespace

int main(int argc, char **argv)
{
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TERVALO"));

    QMainWindow window;
    trataerros_start();
    ConfiguraHint(500, 2500, QStringLiteral("Courier New"), 8);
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
    InstallEntryPoints();
    InstallLookups();
    InstallCustomerEntryPoints();
    InstallStaffEntryPoints();
    window.setWindowTitle(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"));
    versao_mostrar(kCodigoSistema, &window);
    auto *title = new QLabel(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"), &window);
    title->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(title);
    window.resize(1024, 700);
    // F3: the about box.
    auto *sobre = new QShortcut(QKeySequence(Qt::Key_F3), &window);
    QObject::connect(sobre, &QShortcut::activated, &window, [] { splash_sobre(); });

    // Start-up, under the opening screen.
    splash_sistema = QStringLiteral("TERVALO NX");
    splash_descricao = QStringLiteral("Gestão de Lojas de Informática");
    splash_abertura();
    splash_status(QStringLiteral("Carregando formatos regionais..."));
    formatos_padrao();
    splash_status(QString());
    splash_encerra();

    window.show();
    const int rc = app.exec();
    trataerros_end();
    return rc;
}
