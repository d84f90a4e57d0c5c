#include "formhooks.h"

#include <QApplication>
#include <QEvent>

namespace ui {

namespace {

// Watches the application for window activations and focus moves while a
// hook is installed.
class Watcher : public QObject
{
  public:
    ActiveFormHook activeForm;
    FocusChangeHook focusChange;

    Watcher()
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *previous, QWidget *current) {
            if (focusChange)
                focusChange(previous, current);
        });
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && activeForm && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            activeForm(static_cast<QWidget *>(watched));
        return false;
    }
};

Watcher &watcher()
{
    // Owned by the application, so it goes before the application does.
    static QPointer<Watcher> w;
    if (!w) {
        w = new Watcher;
        w->setParent(qApp);
    }
    return *w;
}

} // namespace

QWidget *activeForm()
{
    return QApplication::activeWindow();
}

QWidget *activeControl()
{
    return QApplication::focusWidget();
}

void setActiveFormHook(ActiveFormHook hook)
{
    watcher().activeForm = std::move(hook);
}

void setFocusChangeHook(FocusChangeHook hook)
{
    watcher().focusChange = std::move(hook);
}

} // namespace ui
