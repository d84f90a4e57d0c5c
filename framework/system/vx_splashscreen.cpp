#include "vx_splashscreen.h"

#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_splashscreen_form.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>

QString splash_sistema;
QString splash_descricao;

namespace {

QPointer<TFrmSplashScreen> g_form;
std::function<void(const QUrl &)> g_openUrl;

// The reseller's picture file, a relative name taken beside the executable.
QString arquivoRevenda()
{
    const QString nome = RevendaSplash().trimmed();
    if (nome.isEmpty())
        return {};
    if (QDir::isAbsolutePath(nome))
        return nome;
    return GetDirConfig(nome);
}

// A new splash form with the reseller's picture and texts; the earlier one, if
// any, is released. With erroFatal, a reseller installation without a
// readable picture ends the program.
TFrmSplashScreen *criar(bool erroFatal)
{
    splash_encerra();
    g_form = new TFrmSplashScreen();
    const QString arquivo = arquivoRevenda();
    const bool carregado = !arquivo.isEmpty() && QFileInfo(arquivo).isFile() && g_form->CarregarLogo(arquivo);
    if (!carregado && erroFatal && QFileInfo::exists(RevendaFile())) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Arquivo de imagem corrompido, interrompendo programa!"));
        std::_Exit(EXIT_FAILURE);
    }
    g_form->LblSistema->setText(RevendaSplashSoft(splash_sistema));
    g_form->LblDescricao->setText(RevendaSplashSoft2(splash_descricao));
    g_form->LblStatus->clear();
    return g_form;
}

// The window manager puts a new window on the screen when it gets to it, and
// until then nothing can be painted in it. Start-up goes on with work that holds
// the message loop (making the database), so the opening screen waits here, a
// moment at most, until it is on the screen and can paint its picture at once.
void esperarNaTela(QWidget *form)
{
    constexpr qint64 kEsperaMaximaMs = 3000;
    QElapsedTimer relogio;
    relogio.start();
    while (form->isVisible() && !(form->windowHandle() && form->windowHandle()->isExposed()) &&
           relogio.elapsed() < kEsperaMaximaMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace

void splash_abertura()
{
    TraceExec(QStringLiteral("splash_abertura"), QStringLiteral("SPLASH31"));
    TFrmSplashScreen *form = criar(true);
    form->BtnFechar->hide();
    form->show();
    esperarNaTela(form);
    form->repaint();
    QCoreApplication::processEvents();
}

void splash_status(const QString &texto)
{
    TraceExec(QStringLiteral("splash_status"), QStringLiteral("SPLASH48"));
    // Only between splash_abertura and splash_encerra; a late call is ignored.
    if (!g_form)
        return;
    g_form->LblStatus->setText(texto);
    esperarNaTela(g_form);
    g_form->LblStatus->repaint();
    QCoreApplication::processEvents();
}

void splash_encerra()
{
    TraceExec(QStringLiteral("splash_encerra"), QStringLiteral("SPLASH58"));
    if (!g_form)
        return;
    TFrmSplashScreen *form = g_form;
    g_form = nullptr;
    form->hide();
    form->deleteLater();
}

void splash_sobre()
{
    TraceExec(QStringLiteral("splash_sobre"), QStringLiteral("SPLASH68"));
    TFrmSplashScreen *form = criar(false);
    form->BtnFechar->show();
    form->ShowModal();
    splash_encerra();
}

namespace vxsplash {

TFrmSplashScreen *form()
{
    return g_form;
}

QString siteFabricante()
{
    return QStringLiteral("https://www.tervalo.com.br");
}

void setOpenUrl(std::function<void(const QUrl &)> open)
{
    g_openUrl = std::move(open);
}

void openUrl(const QUrl &url)
{
    if (g_openUrl)
        g_openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

QUrl webAddress(const QString &text)
{
    QString t = text.trimmed();
    if (!t.contains(QStringLiteral("://")))
        t.prepend(QStringLiteral("http://"));
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

} // namespace vxsplash
