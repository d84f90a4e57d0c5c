/*
 * Keeps the visual settings of a theme and the four colour sets derived from them: normal, hot,
 * focused and disabled. LoadTheme fills the settings from storage and SaveTheme writes them back,
 * through the installed functions or else through LoadConfig and SaveConfig. The colour sets are
 * copies computed by ApplyScheme, so code that changes a setting field directly must call it
 * afterwards.
 */
#include "vx_theme.h"

#include "vx_inifile.h"

namespace {

// Storage of the theme's settings when it is not the program's INI file.
vxtheme::ReadSetting &readSetting()
{
    static vxtheme::ReadSetting fn;
    return fn;
}

vxtheme::WriteSetting &writeSetting()
{
    static vxtheme::WriteSetting fn;
    return fn;
}

const QString kSection = QStringLiteral("TEMA");

// Reading and writing choose their storage separately: with only a read function installed, writes
// still go to SaveConfig.
QVariant read(const QString &key, const QVariant &def)
{
    return readSetting() ? readSetting()(kSection, key, def) : LoadConfig(kSection, key, def);
}

void write(const QString &key, const QVariant &value)
{
    if (writeSetting())
        writeSetting()(kSection, key, value);
    else
        SaveConfig(kSection, key, value);
}

// An integer setting; a value outside [lo, hi] counts as absent.
int readInt(const QString &key, int def, int lo, int hi)
{
    bool ok = false;
    // An invalid value is replaced, not clamped: a stored GRADROTATION of 150 gives the default 0,
    // not 100. Text that is no number gives the default too.
    const int v = read(key, def).toInt(&ok);
    return ok && v >= lo && v <= hi ? v : def;
}

} // namespace

// Passing empty functions returns to LoadConfig and SaveConfig.
void vxtheme::setSettingsStorage(ReadSetting read, WriteSetting write)
{
    readSetting() = std::move(read);
    writeSetting() = std::move(write);
}

TVXTheme::TVXTheme(QObject *owner) : QObject(owner), TVXLook(gtRadialTL, 1)
{
    ApplyScheme();
}

void TVXTheme::setThemeColors(TVXThemeColors value)
{
    // Setting the current scheme again skips the recalculation.
    if (value == m_themeColors)
        return;
    m_themeColors = value;
    ApplyScheme();
}

void TVXTheme::ApplyScheme()
{
    // The painter is only a temporary calculator; its colours are copied into the theme before it
    // goes away.
    TVXArtistic painter;
    AssignArtistic(painter);
    m_normal = painter.NormalColors();
    m_hot = painter.HotColors();
    m_focus = painter.FocusColors();
    m_disable = painter.DisableColors();
}

void TVXTheme::AssignArtistic(TVXArtistic &painter)
{
    painter.setGradientType(m_gradientType);
    painter.setGradientRotation(m_gradientRotation);
    painter.setGradientShift(m_gradientShift);
    painter.setBorderWidth(m_borderWidth);
    painter.SetScheme(m_themeColors, this);
}

QColor TVXTheme::GetObjColor(int area) const
{
    // Areas 2 and 3 are the two line colours; any other number gets the background.
    switch (area) {
    case 2:
        return m_objLineColor1;
    case 3:
        return m_objLineColor2;
    default:
        return m_objBackColor;
    }
}

QColor TVXTheme::GetObjFontColor(int area) const
{
    // The contrast colour overrides the area, so all areas share one font colour while it is on.
    if (m_useContrastFont)
        return m_objFontContrastColor;
    switch (area) {
    case 2:
        return m_objLineFontColor1;
    case 3:
        return m_objLineFontColor2;
    default:
        return m_objBackFontColor;
    }
}

QString TVXTheme::GetSchemeNames() const
{
    return TVXArtistic::SchemeNames();
}

void TVXTheme::LoadTheme()
{
    // With m_noRead set, the fields and the computed colours stay as they are; SaveTheme does not
    // look at this flag.
    if (m_noRead)
        return;
    // Straight into the fields: the scheme is computed once, at the end.
    m_themeColors = TVXThemeColors(readInt(QStringLiteral("COLOR"), tcPreto, 0, tcNoTheme));
    // The range is checked before the cast, so a stored number past gtXadrez becomes gtLight and
    // not an invalid enumerator.
    m_gradientType = TVXGradientType(readInt(QStringLiteral("GRADTYPE"), gtLight, 0, gtXadrez));
    m_gradientRotation = readInt(QStringLiteral("GRADROTATION"), 0, -100, 100);
    m_gradientShift = readInt(QStringLiteral("GRADSHIF"), 0, -100, 100);
    m_borderWidth = read(QStringLiteral("BORDERWIDTH"), 1).toInt();
    m_useContrastFont = read(QStringLiteral("CONTRASTFONT"), false).toBool();
    m_roundedButtons = read(QStringLiteral("ROUNDEDBUTTONS"), false).toBool();
    m_ignoreControls = read(QStringLiteral("IGNORECONTROLS"), false).toBool();
    ApplyScheme();
}

void TVXTheme::SaveTheme() const
{
    // The keys must match those in LoadTheme letter for letter, "GRADSHIF" included. Enums are
    // stored as numbers, so reordering their enumerators would change the meaning of saved themes.
    write(QStringLiteral("COLOR"), int(m_themeColors));
    write(QStringLiteral("GRADTYPE"), int(m_gradientType));
    write(QStringLiteral("GRADROTATION"), m_gradientRotation);
    write(QStringLiteral("GRADSHIF"), m_gradientShift);
    write(QStringLiteral("BORDERWIDTH"), m_borderWidth);
    write(QStringLiteral("CONTRASTFONT"), m_useContrastFont);
    write(QStringLiteral("ROUNDEDBUTTONS"), m_roundedButtons);
    write(QStringLiteral("IGNORECONTROLS"), m_ignoreControls);
}
