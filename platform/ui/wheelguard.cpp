#include "wheelguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace ui {

namespace {

bool isValueControl(const QObject *o)
{
    if (qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o))
        return true;
    return qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o);
}

// Hands the wheel to the control's parents, nearest first, until one takes
// it; returns whether one did.
bool passToParents(QWidget *control, const QWheelEvent &wheel)
{
    QPointF pos = wheel.position();
    QWidget *w = control;
    while (!w->isWindow() && !w->testAttribute(Qt::WA_NoMousePropagation) && w->parentWidget()) {
        pos += w->pos();
        w = w->parentWidget();
        QWheelEvent copy(pos, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                         wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(),
                         wheel.pointingDevice());
        copy.setTimestamp(wheel.timestamp());
        QApplication::sendEvent(w, &copy);
        if (copy.isAccepted())
            return true;
    }
    return false;
}

class WheelGuard : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Qt gives a combo or spin box the focus as the wheel passes over
            // it; here only a click or the keyboard does.
            if (isValueControl(watched)) {
                auto *w = static_cast<QWidget *>(watched);
                if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (wheelGuarded(watched)) {
                auto *wheel = static_cast<QWheelEvent *>(event);
                passToParents(static_cast<QWidget *>(watched), *wheel);
                // The parents have had the wheel: Qt must not hand it to them again.
                wheel->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool wheelGuarded(const QObject *control)
{
    return control && isValueControl(control) && !static_cast<const QWidget *>(control)->hasFocus();
}

void installWheelGuard()
{
    static QPointer<WheelGuard> guard;
    if (guard || !qApp)
        return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace ui
