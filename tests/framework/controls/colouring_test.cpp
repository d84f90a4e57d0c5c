#include "framework/vx_theme.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

QColor back(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}
QColor text(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}
QColor base(const QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

// A form: a panel holding a label and an edit, a tag-99 panel holding an
// edit, an edit with tag 9999 and a combo.
struct Screen
{
    ui::Form form;
    QFrame *panel = new QFrame(&form);
    QLabel *label = new QLabel(QStringLiteral("Nome"), panel);
    QLineEdit *edit = new QLineEdit(panel);
    QFrame *closed = new QFrame(&form);
    QLineEdit *inside = new QLineEdit(closed);
    QLineEdit *kept = new QLineEdit(&form);
    QComboBox *combo = new QComboBox(&form);
    QPlainTextEdit *memo = new QPlainTextEdit(&form);
    const QPalette original = QApplication::palette();

    Screen()
    {
        ui::setTag(closed, 99);
        ui::setTag(kept, 9999);
        panel->setFrameShape(QFrame::Box);
    }
};

} // namespace

TEST(Colouring, ActiveFormTakesTheObjectColoursButTagsHoldThemBack)
{
    TVXTheme theme;
    theme.setThemeColors(tcVerde);
    Screen s;
    theme.ThemeActiveForm(&s.form);

    EXPECT_EQ(back(&s.form), theme.ObjBackColor());
    EXPECT_EQ(back(s.panel), theme.ObjBackColor());
    EXPECT_EQ(text(s.panel), theme.ObjBackFontColor());
    EXPECT_EQ(s.panel->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(text(s.label), theme.ObjBackFontColor());
    EXPECT_EQ(base(s.edit), theme.ObjLineColor1());
    EXPECT_EQ(s.edit->palette().color(QPalette::Text), theme.ObjLineFontColor1());
    EXPECT_EQ(base(s.combo), theme.ObjLineColor1());
    EXPECT_EQ(base(s.memo), theme.ObjLineColor1());
    // Tag 99: coloured itself, its children not.
    EXPECT_EQ(back(s.closed), theme.ObjBackColor());
    EXPECT_EQ(base(s.inside), s.original.color(QPalette::Base));
    // Tag 9999: never.
    EXPECT_EQ(base(s.kept), s.original.color(QPalette::Base));
    theme.ThemeControl(s.kept, QString(), true);
    EXPECT_EQ(base(s.kept), s.original.color(QPalette::Base));
}

TEST(Colouring, IgnoreControlsLeavesEditsAndFocusAlone)
{
    TVXTheme theme;
    theme.setThemeColors(tcAzul);
    theme.setIgnoreControls(true);
    Screen s;
    theme.ThemeActiveForm(&s.form);
    EXPECT_EQ(back(s.panel), theme.ObjBackColor());
    EXPECT_EQ(text(s.label), theme.ObjBackFontColor());
    EXPECT_EQ(base(s.edit), s.original.color(QPalette::Base));
    EXPECT_EQ(base(s.combo), s.original.color(QPalette::Base));

    s.form.show();
    QApplication::setActiveWindow(&s.form);
    s.edit->setFocus();
    theme.ThemeActiveControl();
    EXPECT_EQ(base(s.edit), s.original.color(QPalette::Base));
}

TEST(Colouring, SkippedForms)
{
    TVXTheme theme;
    theme.setThemeColors(tcRoxo);
    for (const auto &[name, skip] : {std::pair{"FrmPopupEdit", QStringList{}},
                                     {"FrmCliente", QStringList{QStringLiteral("frmcliente")}}}) {
        Screen s;
        s.form.setObjectName(QString::fromLatin1(name));
        theme.ThemeActiveForm(&s.form, skip);
        EXPECT_EQ(back(&s.form), s.original.color(QPalette::Window)) << name;
        EXPECT_EQ(base(s.edit), s.original.color(QPalette::Base)) << name;
    }
    theme.ThemeActiveForm(nullptr); // no active form: nothing
}

TEST(Colouring, FocusedControlAndTheOneItLeft)
{
    TVXTheme theme;
    theme.setThemeColors(tcLaranja);
    Screen s;
    s.form.show();
    QApplication::setActiveWindow(&s.form);

    s.edit->setFocus();
    theme.ThemeActiveControl();
    EXPECT_EQ(base(s.edit), theme.ObjSelColor());
    EXPECT_EQ(s.edit->palette().color(QPalette::Text), theme.ObjSelFontColor());

    s.combo->setFocus();
    theme.ThemeActiveControl();
    EXPECT_EQ(base(s.combo), theme.ObjSelColor());
    EXPECT_EQ(base(s.edit), theme.ObjLineColor1());

    // Back to the same control after the window lost and regained the focus.
    theme.ThemeActiveControl();
    EXPECT_EQ(base(s.combo), theme.ObjSelColor());

    // A destroyed control is forgotten.
    delete s.memo;
    s.memo = nullptr;
    s.edit->setFocus();
    theme.ThemeActiveControl();
    EXPECT_EQ(base(s.edit), theme.ObjSelColor());
}

TEST(Colouring, ExclusionNamesTheClassesLeftAlone)
{
    TVXTheme theme;
    theme.setThemeColors(tcVinho);
    Screen s;
    theme.ThemeControl(s.edit, QStringLiteral("tedit"), true);
    EXPECT_EQ(base(s.edit), s.original.color(QPalette::Base));
    theme.ThemeControl(s.edit, QStringLiteral("TVXDBGRID"), true);
    EXPECT_EQ(base(s.edit), theme.ObjSelColor());
    theme.ThemeControl(nullptr, QString(), true);
}
