// Program entry: the store management program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TERVALO"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"));
    auto *title = new QLabel(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"), &window);
    title->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(title);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
