// Program entry: the store management program.
#include "guardedapplication.h"
#include "platform/net/http.h"
#include "vx_database_formconnect.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QLabel>
#include <QMainWindow>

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
    window.setWindowTitle(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"));
    auto *title = new QLabel(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"), &window);
    title->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(title);
    window.resize(1024, 700);
    window.show();
    const int rc = app.exec();
    trataerros_end();
    return rc;
}
