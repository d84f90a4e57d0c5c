/*
 * Keeps one keyboard window and the flag that says it is shown, and creates, places and frees it.
 * tec_execute sets both before calling tec_setposition, which does nothing without them, and
 * tec_end clears both before it works on the window. install hands opening and closing to the
 * login window.
 */
#include "vx_teclado.h"

#include "vx_controls.h"
#include "vx_teclado_form.h"
#include "vx_trataerros.h"
#include "vx_usercontrol_formlogin.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

QPointer<TFrmTeclado> g_form;
bool g_shown = false;

} // namespace

void tec_execute(bool compact, bool semAtalho)
{
    TraceExec(QStringLiteral("tec_execute"), QStringLiteral("TEC33"));
    if (g_shown && g_form)
        return;
    g_shown = true;
    g_form = new TFrmTeclado;
    g_form->setAttribute(Qt::WA_DeleteOnClose, false);
    g_form->show();
    tec_setposition();
    g_form->Tamanho(compact);
    g_form->PnAtalho->setVisible(!semAtalho);
    g_form->BtnFechar->setVisible(semAtalho);
    // Must follow Tamanho, which restores the full width: 980 less the panel's 51 leaves 929.
    if (semAtalho)
        g_form->resize(g_form->width() - g_form->PnAtalho->width(), g_form->height());
}

void tec_setposition()
{
    TraceExec(QStringLiteral("tec_setposition"), QStringLiteral("TEC41"));
    if (!g_shown || !g_form)
        return;
    const QScreen *screen = g_form->screen() ? g_form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    g_form->setGeometry(vxteclado::standardGeometry(screen->geometry().size()));
    // The compact place is worked out from the full one just set.
    if (g_form->Compact())
        g_form->Tamanho(true);
}

void tec_end()
{
    TraceExec(QStringLiteral("tec_end"), QStringLiteral("TEC46"));
    if (!g_shown)
        return;
    g_shown = false;
    if (TFrmTeclado *f = g_form) {
        g_form = nullptr;
        f->releaseModifiers(false);
        f->hide();
        f->deleteLater(); // may be running one of its own buttons' clicks
    }
}

namespace vxteclado {

TFrmTeclado *form()
{
    return g_form;
}

QRect standardGeometry(const QSize &screen)
{
    constexpr int height = 279, full = 980;
    QRect r(0, screen.height() - height - 8, screen.width() - 8, height);
    if (r.width() > full) {
        // On 1920 x 1080 the width 1912 exceeds 980, so the left edge moves to 932 before the
        // width is cut.
        r.moveLeft(r.width() - full);
        r.setWidth(full);
    }
    return r;
}

void install()
{
    vxusercontrol::touchKeyboard().open = [] { tec_execute(false, true); };
    vxusercontrol::touchKeyboard().close = [] { tec_end(); };
}

} // namespace vxteclado
