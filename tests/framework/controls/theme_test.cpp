/*
 * Checks how a theme gets its colours from a scheme, passes them to a painter and keeps its
 * settings in a store. Expected colours are computed by a second painter or theme given the same
 * scheme, so few colour values are written out here. The settings tests create a store before
 * loading or saving; it supplies the values, takes the saved ones and records which keys were
 * read.
 */
#include "theme_settings.h"
#include "vx_theme.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

TEST(Theme, NewThemeIsComputedOrange)
{
    TVXTheme t;
    EXPECT_EQ(t.ThemeColors(), tcLaranja);
    EXPECT_EQ(t.GradientType(), gtRadialTL);
    EXPECT_EQ(t.GradientRotation(), 0);
    EXPECT_EQ(t.GradientShift(), 0);
    EXPECT_EQ(t.BorderWidth(), 1);
    EXPECT_FALSE(t.NoRead() || t.UseContrastFont() || t.RoundedButtons() || t.IgnoreControls());

    TVXArtistic a;
    // Without a theme as second argument the painter computes only its own four colour sets.
    a.SetScheme(tcLaranja, nullptr);
    EXPECT_EQ(t.NormalColors(), a.NormalColors());
    EXPECT_EQ(t.HotColors(), a.HotColors());
    EXPECT_EQ(t.FocusColors(), a.FocusColors());
    EXPECT_EQ(t.DisableColors(), a.DisableColors());
    EXPECT_EQ(t.ObjBackColor(), QColor(0xFFF1E8));
    EXPECT_EQ(t.ObjFontContrastColor(), QColor(Qt::black));
}

TEST(Theme, ChangingTheSchemeRecomputesOnlyWhenItDiffers)
{
    TVXTheme t;
    // A marker colour set by hand, which any recomputing would overwrite; the same is done to the
    // normal colours through the reference the theme returns.
    t.setObjBackColor(QColor(0x123456));
    t.NormalColors().GradientColorStart = QColor(0x123456);
    t.setThemeColors(tcLaranja); // same scheme: nothing recomputed
    EXPECT_EQ(t.ObjBackColor(), QColor(0x123456));
    EXPECT_EQ(t.NormalColors().GradientColorStart, QColor(0x123456));

    t.setThemeColors(tcPretoAzul);
    TVXTheme expected;
    TVXArtistic a;
    // Given a theme, the painter also writes the object colours into it, so expected holds what t
    // should have computed.
    a.SetScheme(tcPretoAzul, &expected);
    EXPECT_EQ(t.ObjBackColor(), expected.ObjBackColor());
    EXPECT_EQ(t.ObjFontContrastColor(), QColor(Qt::white));
    EXPECT_EQ(t.NormalColors(), a.NormalColors());
    EXPECT_EQ(t.HotColors(), a.HotColors());
}

TEST(Theme, AssignArtisticHandsOverSettingsAndColours)
{
    TVXTheme t;
    t.setThemeColors(tcOfficeGreen);
    t.setGradientType(gtDiamond);
    t.setGradientRotation(-40);
    t.setGradientShift(25);
    t.setBorderWidth(3);
    // Left out of date on purpose: AssignArtistic() must replace it, so it changes the theme as
    // well as the painter.
    t.setObjSelColor(QColor(0x010101)); // refreshed by the painting call

    TVXArtistic painter;
    t.AssignArtistic(painter);
    EXPECT_EQ(painter.GradientType(), gtDiamond);
    EXPECT_EQ(painter.GradientRotation(), -40);
    EXPECT_EQ(painter.GradientShift(), 25);
    EXPECT_EQ(painter.BorderWidth(), 3);
    EXPECT_EQ(painter.NormalColors(), t.NormalColors());
    EXPECT_EQ(painter.FocusColors(), t.FocusColors());
    EXPECT_EQ(painter.HotColors(), t.HotColors());
    EXPECT_EQ(painter.DisableColors(), t.DisableColors());
    EXPECT_NE(t.ObjSelColor(), QColor(0x010101));
}

TEST(Theme, ObjectColoursByArea)
{
    TVXTheme t;
    t.setThemeColors(tcVerde);
    const QColor back = t.ObjBackColor(), line1 = t.ObjLineColor1(), line2 = t.ObjLineColor2();
    // Areas 2 and 3 are the two line colours. Area 1 and every other number tried, below, between
    // or above, give the background: 0, 7 and -1 stand for those.
    const std::tuple<int, QColor, QColor> cases[] = {
        {1, back, t.ObjBackFontColor()}, {2, line1, t.ObjLineFontColor1()}, {3, line2, t.ObjLineFontColor2()},
        {0, back, t.ObjBackFontColor()}, {7, back, t.ObjBackFontColor()},   {-1, back, t.ObjBackFontColor()},
    };
    for (const auto &[area, colour, font] : cases) {
        EXPECT_EQ(t.GetObjColor(area), colour) << area;
        EXPECT_EQ(t.GetObjFontColor(area), font) << area;
    }
    // With the contrast font on, the area no longer matters: one font colour serves for all of
    // them.
    t.setUseContrastFont(true);
    t.setObjFontContrastColor(QColor(Qt::white));
    for (const auto &[area, colour, font] : cases)
        EXPECT_EQ(t.GetObjFontColor(area), QColor(Qt::white)) << area;
}

TEST(Theme, SchemeNames)
{
    TVXTheme t;
    EXPECT_EQ(t.GetSchemeNames(), TVXArtistic::SchemeNames());
}

TEST(ThemeSettings, MissingSectionGivesGreyLight)
{
    SettingsStore store;
    TVXTheme t;
    // Turned on first, so that false after loading shows an absent key resets the setting instead
    // of leaving it alone.
    t.setUseContrastFont(true);
    t.LoadTheme();
    // The defaults for loading differ from those of a new theme, which starts with tcLaranja and
    // gtRadialTL.
    EXPECT_EQ(t.ThemeColors(), tcPreto);
    EXPECT_EQ(t.GradientType(), gtLight);
    EXPECT_EQ(t.GradientRotation(), 0);
    EXPECT_EQ(t.GradientShift(), 0);
    EXPECT_EQ(t.BorderWidth(), 1);
    EXPECT_FALSE(t.UseContrastFont());
    EXPECT_FALSE(t.RoundedButtons());
    EXPECT_FALSE(t.IgnoreControls());
    // The scheme's colours follow the loaded scheme.
    TVXTheme grey;
    grey.setThemeColors(tcPreto);
    EXPECT_EQ(t.NormalColors(), grey.NormalColors());
    EXPECT_EQ(t.ObjBackColor(), grey.ObjBackColor());
    // The key is spelled this way in the store; saved values are found only under the same
    // spelling.
    EXPECT_TRUE(store.reads.contains(QStringLiteral("TEMA/GRADSHIF")));
}

TEST(ThemeSettings, SaveThenLoadRoundTrips)
{
    SettingsStore store;
    TVXTheme t;
    t.setThemeColors(tcBrancoAzul);
    t.setGradientType(gtArrowU);
    t.setGradientRotation(-60);
    t.setGradientShift(20);
    t.setBorderWidth(3);
    t.setUseContrastFont(true);
    t.setRoundedButtons(true);
    t.setIgnoreControls(true);
    t.SaveTheme();
    // The eight settings set above have one entry each; colours are not stored.
    EXPECT_EQ(store.values.size(), 8);
    EXPECT_EQ(store.values.value(QStringLiteral("TEMA/COLOR")), QVariant(int(tcBrancoAzul)));
    // The enum is stored as a plain int, not as a type of its own.
    EXPECT_EQ(store.values.value(QStringLiteral("TEMA/GRADTYPE")).typeId(), QMetaType::Int);
    EXPECT_EQ(store.values.value(QStringLiteral("TEMA/ROUNDEDBUTTONS")), QVariant(true));

    TVXTheme u;
    u.LoadTheme();
    EXPECT_EQ(u.ThemeColors(), tcBrancoAzul);
    EXPECT_EQ(u.GradientType(), gtArrowU);
    EXPECT_EQ(u.GradientRotation(), -60);
    EXPECT_EQ(u.GradientShift(), 20);
    EXPECT_EQ(u.BorderWidth(), 3);
    EXPECT_TRUE(u.UseContrastFont() && u.RoundedButtons() && u.IgnoreControls());
    // Follows from the scheme alone: loading computes the colours again from the stored scheme
    // number.
    EXPECT_EQ(u.NormalColors(), t.NormalColors());
    EXPECT_EQ(u.ObjSelColor(), t.ObjSelColor());
}

TEST(ThemeSettings, NoReadKeepsTheDesignedLook)
{
    SettingsStore store;
    store.values[QStringLiteral("TEMA/COLOR")] = int(tcBlackRed);
    TVXTheme t;
    // Must be set before LoadTheme(), which then keeps tcRoxo and does not look up a single key,
    // although the store offers another scheme.
    t.setNoRead(true);
    t.setThemeColors(tcRoxo);
    t.LoadTheme();
    EXPECT_EQ(t.ThemeColors(), tcRoxo);
    EXPECT_TRUE(store.reads.isEmpty());
}

TEST(ThemeSettings, NumbersOutsideTheirRangeCountAsAbsent)
{
    SettingsStore store;
    // A number out of range is replaced by the default and not moved to the nearest limit: a shift
    // of -101 loads as 0.
    store.values[QStringLiteral("TEMA/COLOR")] = 66;
    store.values[QStringLiteral("TEMA/GRADTYPE")] = 27;
    store.values[QStringLiteral("TEMA/GRADROTATION")] = 101;
    store.values[QStringLiteral("TEMA/GRADSHIF")] = -101;
    TVXTheme t;
    t.LoadTheme();
    EXPECT_EQ(t.ThemeColors(), tcPreto);
    EXPECT_EQ(t.GradientType(), gtLight);
    EXPECT_EQ(t.GradientRotation(), 0);
    EXPECT_EQ(t.GradientShift(), 0);
}

} // namespace
