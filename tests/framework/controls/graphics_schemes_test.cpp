/*
 * Turns colours into hex text and compares whole strings with expected ones, for the luminance
 * function and for the colour schemes of TVXArtistic. A scheme test calls SetScheme first, then
 * reads the state colour sets from the artistic object and the object colours from the theme that
 * was passed in. The order of colours in the joined strings is therefore part of the expectations.
 * Where one theme is used for several schemes in a row, a colour left over from the scheme before
 * shows up as a mismatch.
 */
#include "vx_graphics.h"
#include "vx_theme.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Qt gives a colour's name as "#rrggbb"; mid(1) drops the hash, so 0xFF782F reads "FF782F". Alpha
// does not appear in the text.
std::string hex(const QColor &c)
{
    return c.name().toUpper().mid(1).toStdString();
}

// The separator goes before a colour, and out is empty only at the first one, so there is no space
// at either end.
std::string join(std::initializer_list<QColor> colours)
{
    std::string out;
    for (const QColor &c : colours)
        out += (out.empty() ? "" : " ") + hex(c);
    return out;
}

// The pairs run gradient, border, selection, each with its start before its end. Expected strings
// of six colours follow this order.
std::string join(const TVXColors &c)
{
    return join({c.GradientColorStart, c.GradientColorEnd, c.BorderColorStart, c.BorderColorEnd,
                 c.SelColorStart, c.SelColorEnd});
}

// Eleven colours whose order must stay in step with the expected object strings, both the worked
// examples and the included table.
std::string objects(const TVXTheme &t)
{
    return join({t.ObjBackColor(), t.ObjBackFontColor(), t.ObjLineColor1(), t.ObjLineFontColor1(),
                 t.ObjLineColor2(), t.ObjLineFontColor2(), t.ObjBorderColor(), t.ObjSelColor(),
                 t.ObjSelFontColor(), t.ObjFontColor(), t.ObjFontContrastColor()});
}

TEST(ColorLuminance, Cases)
{
    struct Case
    {
        QRgb colour;
        int percent;
        const char *expected;
    };
    const Case cases[] = {
        {0xFF782F, 90, "FFF1E8"},
        {0xFF782F, 75, "FFBD97"},
        {0xFF782F, 55, "FF762B"},
        {0xFF782F, 45, "F35600"},
        {0xFF782F, 30, "A23A00"},
        {0xFF0000, 100, "FFFFFF"}, // pure red at 100 saturates to white
        {0xFF0000, 50, "FF100F"},
        {0xFF0000, 0, "000000"},
        // Percentages are clamped to 0..100.
        {0x2D96FF, 150, "FFFFFF"},
        {0x2D96FF, -20, "000000"},
        // 50 % is luminance 127 of 240: a grey of 135.
        // Greys keep no hue: any grey, black or white gives the same grey.
        {0x000000, 50, "878787"},
        {0xFFFFFF, 50, "878787"},
        {0x808080, 50, "878787"},
        {0xC0C0C0, 85, "E6E6E6"},
        {0x123456, 85, "D6E6F6"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(ColorLuminance(QColor(c.colour), c.percent)), c.expected)
            << QColor(c.colour).name().toStdString() << " at " << c.percent;
}

TEST(ColorLuminance, GreysAgreeAtEveryPercent)
{
    // Black is the reference at each percentage. 010101 is a near-black grey, where a rounding
    // slip could bring in a hue.
    for (int p = 0; p <= 100; ++p) {
        const QColor ref = ColorLuminance(QColor(Qt::black), p);
        for (QRgb grey : {0xFFFFFFu, 0x808080u, 0x010101u, 0xC0C0C0u})
            ASSERT_EQ(ColorLuminance(QColor(grey), p), ref) << p;
        // Agreement alone would let a tint shared by all five colours through, so the reference
        // itself must be neutral.
        ASSERT_TRUE(ref.red() == ref.green() && ref.green() == ref.blue());
    }
}

// Worked examples of the object colours for five schemes.
TEST(ColourSchemes, ObjectColourExamples)
{
    const std::pair<TVXThemeColors, const char *> cases[] = {
        {tcLaranja, "FFF1E8 A23A00 FFDFCC BE4300 FFCFB3 6D2700 BE4300 D94D00 FFF1E8 A23A00 000000"},
        {tcAzul, "E8F5FF 0051A2 CCE6FF 0060BE B3D9FF 00386D 00386D 0060BE E8F5FF 0051A2 000000"},
        {tcVermelho, "FFE9E8 A20000 FFCECC BE0000 FFB4B3 6D0000 6D0000 BE0000 FFE9E8 A20000 000000"},
        {tcVerde, "F6FFE8 5AA200 F6FFE8 5AA200 E9FFCC 2D5100 3D6D00 5AA200 F6FFE8 3D6D00 000000"},
        {tcOfficeBlue, "E8F5FF 0051A2 E6E6E6 434343 CCE6FF 004486 00386D 0051A2 E8F5FF 0051A2 000000"},
    };
    TVXTheme theme;
    for (const auto &[scheme, expected] : cases) {
        TVXArtistic a;
        a.SetScheme(scheme, &theme);
        EXPECT_EQ(objects(theme), expected) << int(scheme);
    }
    // With a null theme the state colours are still filled in. FFF1E8, FFBD97, FF762B and F35600
    // are what ColorLuminance gives for FF782F at 90, 75, 55 and 45 percent.
    TVXArtistic a;
    a.SetScheme(tcLaranja, nullptr);
    EXPECT_EQ(join(a.NormalColors()), "FFF1E8 FFBD97 FF762B FF8847 F35600 FF640F");
}

// Every scheme against a table worked out by an independent program
// (scheme_table.py beside this file).
TEST(ColourSchemes, AllSchemesMatchTheTable)
{
    struct Row
    {
        int scheme;
        const char *normal, *focus, *hot, *objects;
    };
    // The included text becomes the array's initialisers, so its entries must follow the field
    // order of Row.
    const Row rows[] = {
#include "scheme_table.inc"
    };
    // The loop would pass with a short table; the count makes a scheme without a row fail.
    ASSERT_EQ(std::size(rows), size_t(kThemeColorsCount));
    TVXTheme theme;
    for (const Row &r : rows) {
        TVXArtistic a;
        a.SetScheme(r.scheme, &theme);
        EXPECT_EQ(join(a.NormalColors()), r.normal) << "scheme " << r.scheme;
        EXPECT_EQ(join(a.FocusColors()), r.focus) << "scheme " << r.scheme;
        EXPECT_EQ(join(a.HotColors()), r.hot) << "scheme " << r.scheme;
        // The disabled colours do not depend on the scheme, so they are one literal and not a
        // column of the table.
        EXPECT_EQ(join(a.DisableColors()), "F5F5F5 DFDFDF DBDBDB BEBEBE A2A2A2 858585")
            << "scheme " << r.scheme;
        EXPECT_EQ(objects(theme), r.objects) << "scheme " << r.scheme;
    }
}

TEST(ColourSchemes, WithoutThemeNoThemeColourChanges)
{
    TVXTheme theme;
    // A colour set by hand, so that an overwrite of the theme would be seen.
    theme.setObjBackColor(QColor(0x010203));
    const std::string before = objects(theme);
    TVXArtistic a;
    a.SetScheme(tcBlackGold, nullptr);
    EXPECT_EQ(objects(theme), before);
    // The expected hot colours come from a second object that does get a theme: the theme must not
    // influence the state colours.
    EXPECT_EQ(join(a.HotColors()), [] {
        TVXTheme t;
        TVXArtistic b;
        b.SetScheme(tcBlackGold, &t);
        return join(b.HotColors());
    }());
}

TEST(ColourSchemes, NamesAndBaseColours)
{
    // The line index in this text is the scheme number, so one missing or extra line shifts the
    // names after it.
    const QStringList names = TVXArtistic::SchemeNames().split(QLatin1Char('\n'));
    ASSERT_EQ(names.size(), kThemeColorsCount);
    EXPECT_EQ(names[tcLaranja], QStringLiteral("LARANJA"));
    EXPECT_EQ(names[tcPreto], QStringLiteral("CINZA"));
    EXPECT_EQ(names[tcLilas], QStringLiteral("LILÁS"));
    EXPECT_EQ(names[tcAquatico], QStringLiteral("AQUÁTICO"));
    EXPECT_EQ(names[clFloresta], QStringLiteral("FLORESTA"));
    EXPECT_EQ(names[tcPretoLaranja], QStringLiteral("ESCURO - LARANJA"));
    EXPECT_EQ(names[tcOfficeLilas], QStringLiteral("OFFICE LILÁS"));
    EXPECT_EQ(names[tcBrancoVinho], QStringLiteral("GELO - VINHO"));
    EXPECT_EQ(names[tcBlackWine], QStringLiteral("BLACK WINE"));
    EXPECT_EQ(names[tcNoTheme], QStringLiteral("SEM TEMA"));

    EXPECT_EQ(hex(TVXArtistic::PrimaryColor(tcBrasil)), "FFFF00");
    EXPECT_EQ(hex(TVXArtistic::SecondaryColor(tcBrasil)), "5CD900");
    EXPECT_EQ(hex(TVXArtistic::PrimaryColor(tcOfficeGold)), "C0C0C0");
    EXPECT_EQ(hex(TVXArtistic::SecondaryColor(tcBlackLilac)), "8080C0");
}

// A number that names no scheme (a bad settings file) gets the plain look's
// colours rather than reading past the table.
TEST(ColourSchemes, UnknownNumberComputesAsNoTheme)
{
    TVXTheme t1, t2;
    TVXArtistic a, b;
    a.SetScheme(66, &t1);
    b.SetScheme(tcNoTheme, &t2);
    EXPECT_EQ(join(a.NormalColors()), join(b.NormalColors()));
    EXPECT_EQ(objects(t1), objects(t2));
    a.SetScheme(-1, &t1);
    EXPECT_EQ(objects(t1), objects(t2));
    EXPECT_EQ(TVXArtistic::PrimaryColor(255), TVXArtistic::PrimaryColor(tcNoTheme));
}

} // namespace
