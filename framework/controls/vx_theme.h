#pragma once
// The user's choice of look: a colour scheme, the gradient settings of the
// themed controls and three switches, with the colours computed from the
// scheme (four colour sets for gradient painting, eleven object colours for
// ordinary controls).
#include "vx_graphics.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class TVXTheme : public QObject, public TVXLook
{
    Q_OBJECT

  public:
    // A new theme carries scheme tcLaranja, gradient gtRadialTL, rotation and
    // shift 0 and border width 1, with its colours already computed.
    explicit TVXTheme(QObject *owner = nullptr);

    TVXThemeColors ThemeColors() const { return m_themeColors; }
    // Recomputes every colour when the scheme changes.
    void setThemeColors(TVXThemeColors value);
    // GradientType, GradientRotation, GradientShift, BorderWidth (the frame of
    // themed controls and the text margin of panels) and the four colour sets
    // come from TVXLook; the controls use them at their next paint.

    // When set, LoadTheme leaves the designed look alone.
    bool NoRead() const { return m_noRead; }
    void setNoRead(bool value) { m_noRead = value; }

    // Panels, labels, check boxes, scroll boxes, tool bars and forms.
    QColor ObjBackColor() const { return m_objBackColor; }
    void setObjBackColor(const QColor &c) { m_objBackColor = c; }
    QColor ObjBackFontColor() const { return m_objBackFontColor; }
    void setObjBackFontColor(const QColor &c) { m_objBackFontColor = c; }
    // Edit fields and lists without the focus.
    QColor ObjLineColor1() const { return m_objLineColor1; }
    void setObjLineColor1(const QColor &c) { m_objLineColor1 = c; }
    QColor ObjLineFontColor1() const { return m_objLineFontColor1; }
    void setObjLineFontColor1(const QColor &c) { m_objLineFontColor1 = c; }
    // A second, darker pair offered to screens as area 3.
    QColor ObjLineColor2() const { return m_objLineColor2; }
    void setObjLineColor2(const QColor &c) { m_objLineColor2 = c; }
    QColor ObjLineFontColor2() const { return m_objLineFontColor2; }
    void setObjLineFontColor2(const QColor &c) { m_objLineFontColor2 = c; }
    QColor ObjBorderColor() const { return m_objBorderColor; }
    void setObjBorderColor(const QColor &c) { m_objBorderColor = c; }
    // The control that has the focus; the grid's selection.
    QColor ObjSelColor() const { return m_objSelColor; }
    void setObjSelColor(const QColor &c) { m_objSelColor = c; }
    QColor ObjSelFontColor() const { return m_objSelFontColor; }
    void setObjSelFontColor(const QColor &c) { m_objSelFontColor = c; }
    // Caption text of themed controls, and its black or white alternative.
    QColor ObjFontColor() const { return m_objFontColor; }
    void setObjFontColor(const QColor &c) { m_objFontColor = c; }
    QColor ObjFontContrastColor() const { return m_objFontContrastColor; }
    void setObjFontContrastColor(const QColor &c) { m_objFontContrastColor = c; }

    bool UseContrastFont() const { return m_useContrastFont; }
    void setUseContrastFont(bool value) { m_useContrastFont = value; }
    bool RoundedButtons() const { return m_roundedButtons; }
    void setRoundedButtons(bool value) { m_roundedButtons = value; }
    // Leave edits, lists and similar controls uncoloured.
    bool IgnoreControls() const { return m_ignoreControls; }
    void setIgnoreControls(bool value) { m_ignoreControls = value; }

    // Computes the scheme into the four colour sets and the object colours.
    void ApplyScheme();
    // Hands the gradient settings and the scheme's colours to a painter (and
    // refreshes this theme's object colours); every themed control calls it
    // before it paints.
    void AssignArtistic(TVXArtistic &painter);

    // Area 1 back, 2 line 1, 3 line 2, any other back.
    QColor GetObjColor(int area) const;
    // The contrast colour while UseContrastFont is set, else the font colour
    // of the area as in GetObjColor.
    QColor GetObjFontColor(int area) const;
    // The schemes' upper-cased names, one per line, item i being scheme i.
    QString GetSchemeNames() const;

    // The user's choice in section TEMA of the program's settings file. Missing
    // keys, and numbers that name no scheme or gradient kind, give the defaults.
    void LoadTheme();
    void SaveTheme() const;
    // Runs the theme chooser. When the user saves, this theme takes the saved
    // settings and the form, if given, is shown again in the new look.
    void SelectTheme(QWidget *form = nullptr);

    // Colours one ordinary control by its class with the object colours; the
    // exclusion text names classes (as "TVXDBGRID") left alone. Tag 9999 keeps
    // a control uncoloured.
    void ThemeControl(QWidget *control, const QString &exclusion, bool focused);
    // Colours a form that became active and its controls, not descending into
    // containers with tag 99. Forms named in skipColour are left alone; a
    // maximised form not named in skipFit is fitted to the work area.
    void ThemeActiveForm(QWidget *form, const QStringList &skipColour = {}, const QStringList &skipFit = {});
    // Colours the screen's focused control as focused and the one it left as
    // not focused.
    void ThemeActiveControl();

  private:
    TVXThemeColors m_themeColors = tcLaranja;
    bool m_noRead = false;
    QColor m_objBackColor, m_objBackFontColor, m_objLineColor1, m_objLineFontColor1, m_objLineColor2,
        m_objLineFontColor2, m_objBorderColor, m_objSelColor, m_objSelFontColor, m_objFontColor,
        m_objFontContrastColor;
    bool m_useContrastFont = false;
    bool m_roundedButtons = false;
    bool m_ignoreControls = false;
    QPointer<QWidget> m_lastFocused;
};

// Where the theme keeps its settings: section TEMA of the program's INI file,
// unless another storage is put in its place here (tests keep them in
// memory); empty functions put the INI file back.
namespace vxtheme {

using ReadSetting = std::function<QVariant(const QString &section, const QString &key, const QVariant &def)>;
using WriteSetting = std::function<void(const QString &section, const QString &key, const QVariant &value)>;

void setSettingsStorage(ReadSetting read, WriteSetting write);

} // namespace vxtheme
