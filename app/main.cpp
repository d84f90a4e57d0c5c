// Program entry: the store management program.
#include "guardedapplication.h"
#include "vx_comparedatabase_form.h"
#include "vx_trataerros.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TERVALO"));

    QMainWindow window;
    trataerros_start();
    // The schema upgrade at start-up shows its progress in this window.
    compare_installprogresswindow();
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
