// Colour schemes of the painter: every colour of the look derives from two
// base colours and a few luminance percentages per scheme.
#include "vx_graphics.h"

#include "vx_graphics_p.h"
#include "vx_theme.h"

#include <QStringList>

#include <algorithm>
#include <array>

using vxgraphics::roundHalfEven;

namespace {

struct Scheme
{
    // Written as 0xRRGGBB with no alpha byte; QColor ignores the alpha of a QRgb and makes the
    // colour opaque.
    QRgb primary;
    QRgb secondary;
    char group; // 'A' .. 'G', row of kGroups
    const char *name;
};

// Indexed directly by scheme number, so the rows must stay in the order of TVXThemeColors. The
// static_assert below checks only the number of rows; two swapped rows would still compile and
// exchange their colours and names.
constexpr Scheme kSchemes[] = {
    {0xFF782F, 0xFF782F, 'A', "Laranja"},
    {0x2D96FF, 0x2D96FF, 'A', "Azul"},
    {0xA953FF, 0xA953FF, 'A', "Roxo"},
    {0xFF1CFF, 0xFF1CFF, 'A', "Rosa"},
    {0xFF0000, 0xFF0000, 'A', "Vermelho"},
    {0x6CC600, 0x6CC600, 'A', "Verde"},
    {0x000000, 0x000000, 'A', "Cinza"},
    {0xB3B300, 0xB3B300, 'A', "Amarelo"},
    {0x008080, 0x008080, 'A', "Piscina"},
    {0x8080C0, 0x8080C0, 'A', "Lilás"},
    {0xD5D02F, 0xD5D02F, 'A', "Gold"},
    {0x804040, 0x804040, 'A', "Marrom"},
    {0x9E417B, 0x9E417B, 'A', "Vinho"},
    {0xFFFF00, 0x5CD900, 'B', "Brasil"},
    {0xFFFF00, 0xFF0000, 'B', "Por do Sol"},
    {0x00FFFF, 0x0080FF, 'B', "Aquático"},
    {0xACFF00, 0x27FD02, 'B', "Floresta"},
    {0xFF782F, 0x000000, 'C', "Escuro - Laranja"},
    {0x005797, 0x000000, 'C', "Escuro - Azul"},
    {0x5700AE, 0x000000, 'C', "Escuro - Roxo"},
    {0xFF1CFF, 0x000000, 'C', "Escuro - Rosa"},
    {0xA60000, 0x000000, 'C', "Escuro - Vermelho"},
    {0x489100, 0x000000, 'C', "Escuro - Verde"},
    {0xA6A600, 0x000000, 'C', "Escuro - Amarelo"},
    {0x008080, 0x000000, 'C', "Escuro - Piscina"},
    {0x8080C0, 0x000000, 'C', "Escuro - Lilás"},
    {0xD5D02F, 0x000000, 'C', "Escuro - Gold"},
    {0x804040, 0x000000, 'C', "Escuro - Marrom"},
    {0x9E417B, 0x000000, 'C', "Escuro - Vinho"},
    {0xC0C0C0, 0xFFA275, 'D', "Office Laranja"},
    {0xC0C0C0, 0x5EAEFF, 'D', "Office Azul"},
    {0xC0C0C0, 0xA953FF, 'D', "Office Roxo"},
    {0xC0C0C0, 0xFF6CFF, 'D', "Office Rosa"},
    {0xC0C0C0, 0xFF8080, 'D', "Office Vermelho"},
    {0xC0C0C0, 0x80FF00, 'D', "Office Verde"},
    {0xC0C0C0, 0xB3B300, 'D', "Office Amarelo"},
    {0xC0C0C0, 0x008080, 'D', "Office Piscina"},
    {0xC0C0C0, 0x8080C0, 'D', "Office Lilás"},
    {0xC0C0C0, 0xD5D02F, 'D', "Office Gold"},
    {0xC0C0C0, 0x804040, 'D', "Office Marrom"},
    {0xC0C0C0, 0x9E417B, 'D', "Office Vinho"},
    {0xFFFFFF, 0xFF8D51, 'E', "Gelo - Laranja"},
    {0xFFFFFF, 0x3C9DFF, 'E', "Gelo - Azul"},
    {0xFFFFFF, 0xA448FF, 'E', "Gelo - Roxo"},
    {0xFFFFFF, 0xFF1CFF, 'E', "Gelo - Rosa"},
    {0xFFFFFF, 0xFF0000, 'E', "Gelo - Vermelho"},
    {0xFFFFFF, 0x66B900, 'E', "Gelo - Verde"},
    {0xFFFFFF, 0xB3B300, 'E', "Gelo - Amarelo"},
    {0xFFFFFF, 0x008080, 'E', "Gelo - Piscina"},
    {0xFFFFFF, 0x8080C0, 'E', "Gelo - Lilás"},
    {0xFFFFFF, 0xD5D02F, 'E', "Gelo - Gold"},
    {0xFFFFFF, 0x804040, 'E', "Gelo - Marrom"},
    {0xFFFFFF, 0x9E417B, 'E', "Gelo - Vinho"},
    {0x000000, 0xFF782F, 'F', "Black Orange"},
    {0x000000, 0x2D96FF, 'F', "Black Blue"},
    {0x000000, 0xA953FF, 'F', "Black Purple"},
    {0x000000, 0xFF1CFF, 'F', "Black Pink"},
    {0x000000, 0xFF0000, 'F', "Black Red"},
    {0x000000, 0x6CC600, 'F', "Black Green"},
    {0x000000, 0xB3B300, 'F', "Black Yellow"},
    {0x000000, 0x008080, 'F', "Black Pool"},
    {0x000000, 0x8080C0, 'F', "Black Lilac"},
    {0x000000, 0xD5D02F, 'F', "Black Gold"},
    {0x000000, 0x804040, 'F', "Black Brown"},
    {0x000000, 0x9E417B, 'F', "Black Wine"},
    {0xFFFFFF, 0x000000, 'G', "Sem Tema"},
};
static_assert(std::size(kSchemes) == kThemeColorsCount);

enum Base : quint8 { P, S }; // primary or secondary base colour

// Luminance percentages of a scheme. s, e: offsets of the gradients; s2, e2:
// offsets of the hot and focus sets in the split groups, whose normal look is
// a grey of the primary colour.
struct Params
{
    // Added to the luminance lists in SetScheme, s to the start colours and e to the end colours.
    // Negative values darken.
    int s, e;
    bool split;
    // Read only when split is true; the other rows hold 0 here as filler.
    int s2, e2;
    int back, backFont;
    Base backFrom;
    int line1, lineFont1;
    Base line1From;
    int line2, lineFont2;
    Base line2From;
    int border, sel, selFont;
    Base borderFrom;
    int font; // always from the secondary colour
    bool whiteContrast;
};

// Row order follows the group letters, since paramsOf turns 'A' into row 0 and 'G' into row 6.
// Values are matched to the fields of Params by position, so a new field needs a value at the same
// place in every row.
constexpr Params kGroups[] = {
    // s, e, split, s2, e2, back/font/from, line 1, line 2, border/sel/sel font/from, font, contrast
    {-5, -10, false, 0, 0, 90, 30, S, 85, 35, P, 80, 20, S, 35, 40, 90, S, 30, false},   // A
    {-15, -20, false, 0, 0, 90, 30, S, 87, 25, P, 87, 25, S, 20, 30, 90, S, 30, false},  // B
    {-50, -90, false, 0, 0, 20, 90, S, 40, 85, S, 25, 95, S, 5, 25, 90, P, 95, true},    // C
    {5, -20, true, 5, -20, 90, 30, S, 85, 25, P, 85, 25, S, 20, 30, 90, S, 30, false},   // D
    {20, -5, false, 0, 0, 96, 30, S, 91, 35, S, 86, 25, S, 50, 60, 95, S, 30, false},    // E
    {-60, -100, true, -40, -70, 5, 90, P, 20, 85, P, 10, 95, P, 5, 40, 90, S, 95, true}, // F
    {-5, -10, false, 0, 0, 90, 30, S, 85, 30, P, 80, 15, S, 35, 35, 90, S, 20, false},   // G
};

// Values in which a scheme departs from its group.
constexpr int kKeep = -1000;
// A field left at kKeep takes the group's value. The marker lies far outside the percentages and
// offsets in use because 0 and negative numbers are legitimate settings. The split flag, the back
// colours, the choice of base colours and the contrast flag have no field here, so they can vary
// only by group.
struct Override
{
    // Has no kKeep default: a row that omits it would get 0 and so apply to tcLaranja.
    int scheme;
    int s = kKeep, e = kKeep, s2 = kKeep, e2 = kKeep;
    int line1 = kKeep, lineFont1 = kKeep, line2 = kKeep, lineFont2 = kKeep;
    int border = kKeep, sel = kKeep, selFont = kKeep, font = kKeep;
};

// Schemes without a row use their group unchanged. Designated initialisers must keep the
// declaration order of the fields.
constexpr Override kOverrides[] = {
    {.scheme = tcAzul, .border = 20, .sel = 35},
    {.scheme = tcRoxo, .border = 20, .sel = 35},
    {.scheme = tcRosa, .s = -10, .e = -15, .border = 15, .sel = 30, .font = 25},
    {.scheme = tcVermelho, .border = 20, .sel = 35},
    {.scheme = tcVerde,
     .s = -10,
     .e = -35,
     .line1 = 90,
     .lineFont1 = 30,
     .line2 = 85,
     .lineFont2 = 15,
     .border = 20,
     .sel = 30,
     .font = 20},
    {.scheme = tcPreto, .lineFont1 = 30, .lineFont2 = 15, .border = 20, .sel = 35},
    {.scheme = tcAmarelo,
     .s = -10,
     .e = -30,
     .lineFont1 = 25,
     .lineFont2 = 15,
     .border = 20,
     .sel = 30,
     .font = 20},
    {.scheme = tcPiscina,
     .s = -10,
     .e = -35,
     .lineFont1 = 30,
     .lineFont2 = 15,
     .border = 20,
     .sel = 25,
     .font = 20},
    {.scheme = tcGold, .s = -10, .e = -20, .sel = 35, .font = 20},
    {.scheme = tcMarrom, .s = -10, .e = -15, .sel = 35, .font = 20},
    {.scheme = tcVinho, .s = -10, .e = -15, .sel = 35, .font = 20},
    {.scheme = tcBrasil, .e = -40, .font = 20},
    {.scheme = clFloresta, .s = -30, .e = -50, .font = 10},
    {.scheme = tcPretoRoxo, .s = -40},
    {.scheme = tcOfficeOrange, .border = 30, .sel = 40},
    {.scheme = tcOfficeGreen, .font = 20},
    {.scheme = tcOfficeYellow, .font = 20},
    {.scheme = tcOfficePiscina, .sel = 20, .font = 20},
    {.scheme = tcOfficeGold, .font = 20},
    {.scheme = tcBrancoRosa, .border = 45, .sel = 55},
    {.scheme = tcBrancoVermelho, .font = 20},
    {.scheme = tcBrancoVerde, .e = -20, .border = 35, .sel = 40, .font = 20},
    {.scheme = tcBrancoAmarelo, .e = -20, .border = 32, .sel = 35, .selFont = 100, .font = 20},
    {.scheme = tcBrancoPiscina, .e = -10, .border = 30, .sel = 35, .selFont = 100, .font = 20},
    {.scheme = tcBrancoGold, .e = -15, .sel = 45, .selFont = 100, .font = 20},
    {.scheme = tcBlackPink, .sel = 30},
    {.scheme = tcBlackRed, .sel = 30},
    {.scheme = tcBlackGreen, .sel = 25},
    {.scheme = tcBlackYellow, .sel = 25},
    {.scheme = tcBlackPool, .sel = 25},
    {.scheme = tcBlackGold, .s2 = -45, .e2 = -75, .sel = 20},
};

void keepOr(int &value, int override)
{
    if (override != kKeep)
        value = override;
}

// Needs a number that is already a valid index, which SetScheme ensures through validScheme. For
// tcVerde, group A gives s -5 and e -10, the override turns them into -10 and -35, and back stays
// at 90.
Params paramsOf(int scheme)
{
    Params p = kGroups[kSchemes[scheme].group - 'A'];
    for (const Override &o : kOverrides) {
        if (o.scheme != scheme)
            continue;
        keepOr(p.s, o.s);
        keepOr(p.e, o.e);
        keepOr(p.s2, o.s2);
        keepOr(p.e2, o.e2);
        keepOr(p.line1, o.line1);
        keepOr(p.lineFont1, o.lineFont1);
        keepOr(p.line2, o.line2);
        keepOr(p.lineFont2, o.lineFont2);
        keepOr(p.border, o.border);
        keepOr(p.sel, o.sel);
        keepOr(p.selFont, o.selFont);
        keepOr(p.font, o.font);
    }
    return p;
}

// Schemes outside the table are computed as the plain look.
int validScheme(int scheme)
{
    // With 66 schemes, both -1 and 66 become tcNoTheme, which is 65. Every lookup in kSchemes
    // relies on this or on a number that has already passed through it.
    return scheme >= 0 && scheme < kThemeColorsCount ? scheme : tcNoTheme;
}

// Hue, luminance and saturation on the 0-240 scale, in integer arithmetic.
struct Hls
{
    // Luminance may reach 255 when ColorLuminance sets it, so fromHls has to clamp its channels.
    int h, l, s;
};

// For 0x2D96FF the channels are 45, 150 and 255: luminance is 72255 / 510 = 141, saturation 240,
// and hue 160 + 20 - 40 = 140.
Hls toHls(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hls out{160, (240 * (mx + mn) + 255) / 510, 0};
    // Greys leave here with saturation 0 and a nominal hue of 160. The divisions below need this:
    // d would be 0, and for black or white so would one of the saturation divisors.
    if (mx == mn)
        return out;
    const int d = mx - mn;
    if (out.l <= 120)
        out.s = (240 * d + (mx + mn) / 2) / (mx + mn);
    else
        out.s = (240 * d + (510 - mx - mn) / 2) / (510 - mx - mn);
    // How far each channel lies below the largest one, in fortieths of the spread. The largest
    // gets 0, the smallest 40, and 40 is a sixth of the hue circle.
    const int rd = ((mx - r) * 40 + d / 2) / d;
    const int gd = ((mx - g) * 40 + d / 2) / d;
    const int bd = ((mx - b) * 40 + d / 2) / d;
    if (r == mx)
        out.h = bd - gd;
    else if (g == mx)
        out.h = 80 + rd - bd;
    else
        out.h = 160 + gd - rd;
    // Happens when red is largest and blue exceeds green: magenta gives 0 - 40 = -40, which wraps
    // to 200.
    if (out.h < 0)
        out.h += 240;
    if (out.h > 240)
        out.h -= 240;
    return out;
}

// Back to red, green and blue. The intermediate values m1 and m2 are kept as
// exact fractions (numerators over 240) so that every rounding sees the true
// value; halves go to the even neighbour.
QRgb fromHls(const Hls &v)
{
    auto clampChannel = [](int c) { return std::clamp(c, 0, 255); };
    // Without saturation the hue has no effect. Luminance 76 gives 76 * 255 / 240 = 80.75, so all
    // three channels become 81.
    if (v.s == 0) {
        const int c = clampChannel(roundHalfEven(qint64(v.l) * 255, 240));
        return qRgb(c, c, c);
    }
    const qint64 L = v.l, S = v.s;
    // m2 is the high level of the channels and m1 the low one, placed so that their mean is the
    // luminance. Pure red (L 120, S 240) gives m2 = 57720 and m1 = -120, which round to 240 and 0
    // once divided by 240.
    const qint64 m2 = L <= 120 ? L * (S + 240) + 120 : 240 * (L + S) - (L * S + 120);
    const qint64 m1 = 480 * L - m2;
    auto f = [&](int h) {
        // Callers pass the hue shifted by 80 either way, so it can leave the circle at both ends.
        if (h < 0)
            h += 240;
        if (h > 240)
            h -= 240;
        // Rising slope from m1 to m2 over 40 hue steps; the divisor 9600 is those 40 steps times
        // the 240 of the fractions. From 40 the level stays at m2, falls back between 120 and 160,
        // then rests at m1.
        if (h < 40)
            return roundHalfEven(40 * m1 + (m2 - m1) * h + 4800, 9600);
        if (h < 120)
            return roundHalfEven(m2, 240);
        if (h < 160)
            return roundHalfEven(40 * m1 + (m2 - m1) * (160 - h) + 4800, 9600);
        return roundHalfEven(m1, 240);
    };
    // Rescales 0-240 to 0-255. A full 240 comes to 255.5, which rounds to 256, so the clamp is
    // needed even for ordinary colours.
    auto channel = [&](int h) { return clampChannel(roundHalfEven(qint64(f(h)) * 255 + 120, 240)); };
    return qRgb(channel(v.h + 80), channel(v.h), channel(v.h - 80));
}

} // namespace

// Percentages outside 0 to 100 are accepted and clamped, which SetScheme depends on when its
// offsets push a sum below 0. Because luminance is replaced rather than scaled, black at 30
// percent becomes the grey 81. Any alpha in the colour is dropped.
QColor ColorLuminance(const QColor &color, int percent)
{
    Hls v = toHls(color.rgb());
    // Percentages of 95 and more go past the scale's 240; the channels saturate.
    v.l = std::clamp(percent, 0, 100) * 255 / 100;
    return QColor(fromHls(v));
}

QColor TVXArtistic::PrimaryColor(int scheme)
{
    return QColor(kSchemes[validScheme(scheme)].primary);
}

QColor TVXArtistic::SecondaryColor(int scheme)
{
    return QColor(kSchemes[validScheme(scheme)].secondary);
}

// Line n, counted from 0, names scheme n, and no newline follows the last one. Decoding as UTF-8
// before upper-casing lets accented letters change too.
QString TVXArtistic::SchemeNames()
{
    QStringList names;
    for (const Scheme &s : kSchemes)
        names << QString::fromUtf8(s.name).toUpper();
    return names.join(QLatin1Char('\n'));
}

// Replaces the painter's four colour sets but leaves its gradient type, shift, rotation and border
// width alone.
void TVXArtistic::SetScheme(int scheme, TVXTheme *theme)
{
    scheme = validScheme(scheme);
    const Params p = paramsOf(scheme);
    const QColor primary = PrimaryColor(scheme), secondary = SecondaryColor(scheme);
    auto L = [](const QColor &c, int percent) { return ColorLuminance(c, percent); };

    // The disabled look is the same set of greys in every scheme.
    m_disable = {QColor(0xF5F5F5), QColor(0xDFDFDF), QColor(0xDBDBDB),
                 QColor(0xBEBEBE), QColor(0xA2A2A2), QColor(0x858585)};

    // One look: start colours from a with offset s, end colours from b with
    // offset e, each added to the luminance of body, frame and ring.
    using Lums = std::array<int, 6>; // body start, end, frame start, end, ring start, end
    // The order of the six results must match the fields of TVXColors. For tcLaranja, body start
    // is 95 - 5 = 90 percent and body end 85 - 10 = 75.
    auto look = [&](const QColor &a, const QColor &b, int s, int e, const Lums &l) {
        return TVXColors{L(a, s + l[0]), L(b, e + l[1]), L(a, s + l[2]),
                         L(b, e + l[3]), L(a, s + l[4]), L(b, e + l[5])};
    };
    // True for group A, whose rows repeat one colour. Focus sits 5 points below normal and hot 10
    // below, here and in the other branch.
    if (primary == secondary) {
        const QColor &c = primary;
        m_normal = look(c, c, p.s, p.e, {95, 85, 60, 70, 50, 60});
        m_focus = look(c, c, p.s, p.e, {90, 80, 55, 65, 45, 55});
        m_hot = look(c, c, p.s, p.e, {85, 75, 50, 60, 40, 50});
    } else {
        constexpr Lums normal{90, 90, 65, 65, 55, 55}, focus{85, 85, 60, 60, 50, 50},
            hot{80, 80, 55, 55, 45, 45};
        // In tcBlackOrange the normal body runs from 90 - 60 = 30 percent of black to 90 - 100 =
        // -10, clamped to 0. Focused, it runs from 85 - 40 = 45 to 85 - 70 = 15 percent of the
        // orange.
        m_normal = look(primary, p.split ? primary : secondary, p.s, p.e, normal);
        // The split groups take the scheme's colour only when focused or hot.
        const QColor &a = p.split ? secondary : primary;
        const int s = p.split ? p.s2 : p.s, e = p.split ? p.e2 : p.e;
        m_focus = look(a, secondary, s, e, focus);
        m_hot = look(a, secondary, s, e, hot);
    }

    if (!theme)
        return;
    auto base = [&](Base b) { return b == P ? primary : secondary; };
    // The object colours use the percentages as they stand; the gradient offsets do not apply to
    // them.
    theme->setObjBackColor(L(base(p.backFrom), p.back));
    theme->setObjBackFontColor(L(base(p.backFrom), p.backFont));
    theme->setObjLineColor1(L(base(p.line1From), p.line1));
    theme->setObjLineFontColor1(L(base(p.line1From), p.lineFont1));
    theme->setObjLineColor2(L(base(p.line2From), p.line2));
    theme->setObjLineFontColor2(L(base(p.line2From), p.lineFont2));
    theme->setObjBorderColor(L(base(p.borderFrom), p.border));
    theme->setObjSelColor(L(base(p.borderFrom), p.sel));
    theme->setObjSelFontColor(L(base(p.borderFrom), p.selFont));
    theme->setObjFontColor(L(secondary, p.font));
    // White goes with groups C and F, black with the rest.
    theme->setObjFontContrastColor(p.whiteContrast ? QColor(Qt::white) : QColor(Qt::black));
}
