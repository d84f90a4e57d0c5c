#include "framework/vx_theme.h"
#include "platform/ui/form.h"
#include "platform/ui/formhooks.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractItemView>
#include <QDialog>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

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

namespace {
// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    auto lum = [](const QColor &c) {
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TEST(Colouring, OpenComboListsAreReadableInEveryScheme)
{
    for (int scheme = 0; scheme < int(tcNoTheme); ++scheme) {
        TVXTheme theme;
        theme.setThemeColors(TVXThemeColors(scheme));
        Screen s;
        s.combo->addItems({QStringLiteral("001 - BANCO DO BRASIL"), QStringLiteral("237 - BRADESCO")});
        theme.ThemeActiveForm(&s.form);
        s.combo->setFocus();
        theme.ThemeControl(s.combo, QString(), true); // focused, then left
        theme.ThemeControl(s.combo, QString(), false);
        // Whatever roles the style draws the items with, text and ground differ enough.
        const QPalette p = s.combo->view()->palette();
        for (auto [ground, ink] : {std::pair{QPalette::Base, QPalette::Text},
                                   std::pair{QPalette::Window, QPalette::WindowText},
                                   std::pair{QPalette::Button, QPalette::ButtonText}})
            EXPECT_GE(contrast(p.color(ground), p.color(ink)), 4.5)
                << "scheme " << scheme << " roles " << int(ground) << "/" << int(ink) << " "
                << p.color(ground).name().toStdString() << " on " << p.color(ink).name().toStdString();
    }
}

namespace {

// The theme follows the focus and the active window as the main window makes
// it do while the program runs.
struct ThemeHooks
{
    explicit ThemeHooks(TVXTheme &theme)
    {
        ui::setActiveFormHook([&theme](QWidget *form) { theme.ThemeActiveForm(form); });
        ui::setFocusChangeHook([&theme](QWidget *, QWidget *) { theme.ThemeActiveControl(); });
    }
    ~ThemeHooks()
    {
        ui::setActiveFormHook({});
        ui::setFocusChangeHook({});
    }
};

// The contrast of a row of the open list as drawn on the screen: its ground
// is the colour at its far right, its text the pixel farthest from it.
double rowContrast(QComboBox *combo, int row)
{
    QWidget *popup = combo->view()->window();
    const QImage image = popup->grab().toImage();
    const QRect rect = combo->view()->visualRect(combo->model()->index(row, 0));
    const QPoint topLeft = combo->view()->viewport()->mapTo(popup, rect.topLeft());
    const QRect onPopup = QRect(topLeft, rect.size()) & image.rect();
    const QColor ground = image.pixelColor(onPopup.right() - 2, onPopup.center().y());
    double best = 1;
    for (int y = onPopup.top(); y <= onPopup.bottom(); ++y)
        for (int x = onPopup.left(); x < onPopup.right(); ++x)
            best = std::max(best, contrast(ground, image.pixelColor(x, y)));
    return best;
}

} // namespace

// A dialog opened from the form and closed again (the file dialog of an
// import) can leave the form's window without the focus, so the click on a
// combo opens its list with the focus going to the list straight away, never
// to the combo. The items that are not highlighted still read.
TEST(Colouring, ComboListOpenedAfterADialogReads)
{
    for (int scheme = 0; scheme < int(tcNoTheme); ++scheme) {
        TVXTheme theme;
        theme.setThemeColors(TVXThemeColors(scheme));
        ThemeHooks hooks(theme);
        Screen s;
        s.combo->addItems({QStringLiteral("SEPARAR CAMPOS POR \";\""), QStringLiteral("SEPARAR CAMPOS POR \",\""),
                           QStringLiteral("SEPARAR CAMPOS POR \"TAB\"")});
        s.form.show();
        QApplication::setActiveWindow(&s.form);
        s.edit->setFocus();
        {
            QDialog dialog(&s.form);
            auto *name = new QLineEdit(&dialog);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            name->setFocus();
            QApplication::processEvents();
        }
        s.combo->showPopup();
        QApplication::processEvents();
        ASSERT_TRUE(s.combo->view()->isVisible());
        for (int row : {1, 2})
            EXPECT_GE(rowContrast(s.combo, row), 4.5) << "scheme " << scheme << " row " << row;
        s.combo->hidePopup();
    }
}
