/*
 * Builds a frameless progress window in code and drives it through three free functions that share
 * the references to the window, its bar and its label. The caller shows the window, reports
 * positions from inside its loop and hides it at the end. Showing and updating both run the event
 * queue, so the window paints although the caller's loop holds the thread. The colours come from
 * the theme settings, read again each time a window is built.
 */
#include "vx_progress.h"

#include "vx_controls.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// QPointer turns null by itself when its widget is destroyed. The window deletes itself on close,
// so closing it by another way than progress_hide leaves no dangling reference here.
QPointer<QWidget> g_window;
QPointer<QProgressBar> g_bar;
QPointer<QLabel> g_status;

// Without autofill a plain child widget does not paint the Window colour of its palette, so
// setting the palette alone would not be enough.
void setBackground(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

void progress_show(const QString &title, int maximum)
{
    TraceExec(QStringLiteral("progress_show"), QStringLiteral("PROGRESS30"));
    // One window at a time: a second call takes over the references, and
    // the window of the first stays as it is.
    auto *form = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    form->setObjectName(QStringLiteral("FrmProgress"));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(title);
    form->resize(400, 120);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());

    // The form owns the theme, so both are freed together.
    auto *theme = new TVXTheme(form);
    theme->LoadTheme();
    const QColor back = theme->NormalColors().GradientColorStart;
    const QColor barColor = theme->HotColors().SelColorEnd;

    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *client = new QFrame(form);
    client->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    client->setLineWidth(2);
    outer->addWidget(client);

    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *titlePanel = new TVXPanel(client);
    titlePanel->setTheme(theme);
    titlePanel->setFixedHeight(35);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    titlePanel->setFont(titleFont);
    titlePanel->setCaption(title);
    layout->addWidget(titlePanel);

    auto *middle = new QFrame(client);
    middle->setFrameShape(QFrame::NoFrame);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("aguardando ..."), middle);
    QFont labelFont = label->font();
    labelFont.setBold(true);
    label->setFont(labelFont);
    label->setWordWrap(true);
    label->setContentsMargins(4, 2, 4, 2);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, barColor);
    label->setPalette(lp);
    middleLayout->addWidget(label);
    layout->addWidget(middle, 1);

    auto *bar = new QProgressBar(client);
    bar->setFixedHeight(25);
    bar->setTextVisible(false);
    // A maximum of 0 makes the range 0 to 0, which Qt shows as a busy indicator instead of a share
    // of the work.
    bar->setRange(0, maximum);
    bar->setValue(0);
    QPalette bp = bar->palette();
    bp.setColor(QPalette::Highlight, barColor);
    bar->setPalette(bp);
    layout->addWidget(bar);

    for (QWidget *w : {form, static_cast<QWidget *>(client), static_cast<QWidget *>(middle),
                       static_cast<QWidget *>(label)})
        setBackground(w, back);

    g_window = form;
    g_bar = bar;
    g_status = label;
    form->show();
    // Paints at once instead of waiting for the event loop, since the caller usually goes straight
    // into its work.
    form->repaint();
    QCoreApplication::processEvents();
}

void progress_status(const QString &text, int position)
{
    TraceExec(QStringLiteral("progress_status"), QStringLiteral("PROGRESS97"));
    // Testing the window is enough: the bar and the label are its descendants and live as long as
    // it does.
    if (!g_window)
        return;
    // QProgressBar ignores a value outside its range: with a maximum of 10, position 11 leaves the
    // bar where it was, while the text below still changes.
    g_bar->setValue(position);
    g_status->setText(text);
    // This delivers user input and timers too, so other slots can run in the middle of the
    // caller's loop.
    QCoreApplication::processEvents();
}

void progress_hide()
{
    TraceExec(QStringLiteral("progress_hide"), QStringLiteral("PROGRESS105"));
    if (QWidget *form = g_window) {
        form->close(); // freed once the pending events are handled
    }
    // The closed window still exists until its deferred deletion runs. Clearing the references now
    // makes a progress_status call in between do nothing.
    g_window = nullptr;
    g_bar = nullptr;
    g_status = nullptr;
}

namespace vxprogress {

QWidget *window()
{
    return g_window;
}

QProgressBar *bar()
{
    return g_bar;
}

QLabel *status()
{
    return g_status;
}

} // namespace vxprogress
