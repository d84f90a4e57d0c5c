/*
 * Drives the theme chooser dialog through its real widgets and checks what reaches the stored
 * settings and the TVXTheme object. Each test registers an answer, a function that works the
 * dialog while SelectTheme has it open, and SelectTheme returns once that function has closed it.
 * The settings store and the answers are set up before the theme loads, because LoadTheme and the
 * dialog start from them. Snapshots of the controls are compared by value, so one comparison
 * covers the whole dialog.
 */
#include "framework/vx_controls.h"
#include "framework/vx_form_theme.h"
#include "platform/ui/modal.h"
#include "theme_settings.h"
#include "testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A plain copy of the control values, which stays usable after the dialog is gone. The defaulted
// comparison covers each field, so a new field is checked as soon as stateOf fills it.
struct ChooserState
{
    int border, shift, rotation, style, scheme;
    bool contrast, rounded, ignore;
    bool operator==(const ChooserState &) const = default;
};

ChooserState stateOf(const TFrmTheme &f)
{
    // The values are matched to the fields by position: five integers, then three booleans.
    // Reordering either list alone would still compile and compare the wrong controls.
    return {f.TBBorda->value(),
            f.TBCentra->value(),
            f.TBRota->value(),
            f.CBEstilo->currentIndex(),
            f.CBCores->currentIndex(),
            f.CkContraste->isChecked(),
            f.CkBotaoRedondo->isChecked(),
            f.CkIgnorarControles->isChecked()};
}

// Moves every control of the chooser away from the defaults.
void changeEverything(TFrmTheme &f)
{
    f.TBBorda->setValue(3);
    f.TBCentra->setValue(40);
    f.TBRota->setValue(-60);
    // The enum value doubles as the list position, so the order of the combo entries must follow
    // the enum.
    f.CBEstilo->setCurrentIndex(gtXadrez);
    f.CBCores->setCurrentIndex(tcVinho);
    f.CkContraste->setChecked(true);
    f.CkBotaoRedondo->setChecked(true);
    f.CkIgnorarControles->setChecked(true);
}

const ChooserState kDefaults{1, 0, 0, gtLight, tcPreto, false, false, false};

} // namespace

TEST(ThemeChooser, OpensOnTheDefaultsAndRestoresThem)
{
    SettingsStore settings;
    ui::ModalAnswers answers;
    ChooserState opened{}, changed{}, restored{};
    QString schemeName, styleName;
    // The locals are captured by reference because the function runs inside SelectTheme below,
    // while they are still alive. The comparisons wait until the dialog has closed.
    answers.add(QStringLiteral("Selecionar Tema"), [&](QDialog &d) {
        auto &f = static_cast<TFrmTheme &>(d);
        opened = stateOf(f);
        schemeName = f.CBCores->currentText();
        styleName = f.CBEstilo->currentText();
        EXPECT_EQ(f.CBCores->count(), 66);
        EXPECT_EQ(f.CBEstilo->count(), 27);
        EXPECT_EQ(f.CBEstilo->itemText(7), QStringLiteral("RARIAL INFERIOR ESQUERDO"));
        changeEverything(f);
        changed = stateOf(f);
        // Unticked only for the picture, then ticked again so that the state before restoring is
        // the changed one.
        f.CkIgnorarControles->setChecked(false);
        f.grab().save(testutil::buildPath(QStringLiteral("theme_chooser.png")));
        f.CkIgnorarControles->setChecked(true);
        // The preview follows the controls.
        EXPECT_EQ(f.Tema->ThemeColors(), tcVinho);
        EXPECT_EQ(f.Tema->BorderWidth(), 3);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        restored = stateOf(f);
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
        return d.result();
    });
    TVXTheme app;
    app.LoadTheme();
    app.SelectTheme();

    EXPECT_EQ(opened, kDefaults);
    EXPECT_EQ(schemeName, QStringLiteral("CINZA"));
    EXPECT_EQ(styleName, QStringLiteral("LUZ"));
    EXPECT_NE(changed, kDefaults);
    // "Restaurar" leaves the check boxes as they were.
    EXPECT_EQ(restored, (ChooserState{1, 0, 0, gtLight, tcPreto, true, true, true}));
}

TEST(ThemeChooser, CancelLeavesSettingsAndThemeAlone)
{
    SettingsStore settings;
    // Stored before LoadTheme, so both the theme and the dialog start from a colour that is not
    // the default.
    settings.values[QStringLiteral("TEMA/COLOR")] = int(tcAzul);
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmTheme"), [](QDialog &d) {
        auto &f = static_cast<TFrmTheme &>(d);
        EXPECT_EQ(f.CBCores->currentIndex(), tcAzul); // opens on the saved settings
        changeEverything(f);
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
        return d.result();
    });
    TVXTheme app;
    app.LoadTheme();
    // Copied after loading, so the comparison covers only what SelectTheme does.
    const QMap<QString, QVariant> before = settings.values;
    app.SelectTheme();
    EXPECT_EQ(settings.values, before);
    EXPECT_EQ(app.ThemeColors(), tcAzul);
    EXPECT_EQ(app.BorderWidth(), 1);
    EXPECT_EQ(answers.opened().value(0).result, ui::mrCancel);
}

TEST(ThemeChooser, SaveWritesTheSectionAndTheThemeTakesIt)
{
    SettingsStore settings;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmTheme"), [](QDialog &d) {
        auto &f = static_cast<TFrmTheme &>(d);
        changeEverything(f);
        QTest::mouseClick(f.BtnSalvar, Qt::LeftButton);
        return d.result();
    });
    TVXTheme app;
    app.LoadTheme();
    // A visible form is handed to SelectTheme to check that applying the new theme leaves it on
    // screen.
    ui::Form shown;
    shown.show();
    app.SelectTheme(&shown);
    EXPECT_EQ(settings.values.value(QStringLiteral("TEMA/COLOR")).toInt(), tcVinho);
    EXPECT_EQ(settings.values.value(QStringLiteral("TEMA/GRADTYPE")).toInt(), gtXadrez);
    EXPECT_EQ(settings.values.value(QStringLiteral("TEMA/GRADSHIF")).toInt(), 40);
    EXPECT_EQ(settings.values.value(QStringLiteral("TEMA/GRADROTATION")).toInt(), -60);
    EXPECT_EQ(settings.values.value(QStringLiteral("TEMA/BORDERWIDTH")).toInt(), 3);
    EXPECT_TRUE(settings.values.value(QStringLiteral("TEMA/IGNORECONTROLS")).toBool());
    EXPECT_EQ(app.ThemeColors(), tcVinho);
    EXPECT_EQ(app.GradientType(), gtXadrez);
    EXPECT_TRUE(app.RoundedButtons());
    EXPECT_TRUE(shown.isVisible());
}
