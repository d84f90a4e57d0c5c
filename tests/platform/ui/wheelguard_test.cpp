// The wheel over a long window: value controls without the focus keep their
// value and the window scrolls; the focused one takes the wheel as Qt does.
#include "platform/ui/wheelguard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A record window taller than the screen, in a scroll area, the first edit
// focused, with the value controls a clerk scrolls past.
struct LongWindow
{
    QScrollArea area;
    QWidget *page = new QWidget;
    QLineEdit *edit = new QLineEdit(page);
    QComboBox *combo = new QComboBox(page);
    QComboBox *editableCombo = new QComboBox(page);
    QSpinBox *spin = new QSpinBox(page);
    QDateEdit *date = new QDateEdit(QDate(2026, 12, 18), page);
    QSlider *slider = new QSlider(Qt::Horizontal, page);

    LongWindow()
    {
        ui::installWheelGuard();
        combo->addItems({QStringLiteral("1 - CLIENTE"), QStringLiteral("2 - CLIENTE E FORNECEDOR"),
                         QStringLiteral("3 - FORNECEDOR")});
        editableCombo->setEditable(true);
        editableCombo->addItems({QStringLiteral("0 - DIAS CORRIDOS"), QStringLiteral("1 - DIA FIXO")});
        spin->setRange(0, 99);
        spin->setValue(50);
        slider->setRange(0, 99);
        slider->setValue(50);
        int y = 10;
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(combo),
                           static_cast<QWidget *>(editableCombo), static_cast<QWidget *>(spin),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(slider)}) {
            w->setGeometry(10, y, 200, 24);
            y += 40;
        }
        page->setFixedSize(400, 3000);
        area.setWidget(page);
        area.resize(420, 300);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        QApplication::setActiveWindow(&area);
        edit->setFocus();
    }

    int scrolled() const { return area.verticalScrollBar()->value(); }
};

// One notch of the wheel towards the user over the control, as Qt hands it
// to the control under the pointer.
void wheelDown(QWidget *w)
{
    const QPointF pos(5, 5);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

struct Control
{
    const char *name;
    std::function<QWidget *(LongWindow &)> widget;
    std::function<QVariant(LongWindow &)> value;
};

const Control kControls[] = {
    {"combo", [](LongWindow &l) { return l.combo; }, [](LongWindow &l) { return QVariant(l.combo->currentText()); }},
    {"editable combo", [](LongWindow &l) { return l.editableCombo; },
     [](LongWindow &l) { return QVariant(l.editableCombo->currentText()); }},
    {"spin box", [](LongWindow &l) { return l.spin; }, [](LongWindow &l) { return QVariant(l.spin->value()); }},
    {"date edit", [](LongWindow &l) { return l.date; }, [](LongWindow &l) { return QVariant(l.date->date()); }},
    {"slider", [](LongWindow &l) { return l.slider; }, [](LongWindow &l) { return QVariant(l.slider->value()); }},
};

} // namespace

TEST(UiWheelGuard, WheelOverAnUnfocusedValueControlScrollsTheWindowAndChangesNothing)
{
    for (const Control &c : kControls) {
        LongWindow l;
        QWidget *w = c.widget(l);
        const QVariant before = c.value(l);
        ASSERT_EQ(l.scrolled(), 0) << c.name;
        wheelDown(w);
        EXPECT_EQ(c.value(l), before) << c.name;
        EXPECT_GT(l.scrolled(), 0) << c.name << ": the window did not scroll";
        // Nor does the wheel take the focus from the edit being typed in.
        EXPECT_TRUE(l.edit->hasFocus()) << c.name;
        EXPECT_NE(w->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << c.name;
    }
}

TEST(UiWheelGuard, TheFocusedControlTakesTheWheelAndTheWindowStays)
{
    for (const Control &c : kControls) {
        LongWindow l;
        QWidget *w = c.widget(l);
        w->setFocus();
        ASSERT_TRUE(w->hasFocus()) << c.name;
        const QVariant before = c.value(l);
        wheelDown(w);
        EXPECT_NE(c.value(l), before) << c.name;
        EXPECT_EQ(l.scrolled(), 0) << c.name;
    }
}
