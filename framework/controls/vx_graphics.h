#pragma once
// The look of the themed controls: a painter that fills a control with
// gradients in one of six painting states, the four colour sets it paints
// with, the colour schemes those sets come from, and three drawing helpers.
#include <QColor>
#include <QFlags>
#include <QRect>
#include <QString>
#include <array>

class QImage;
class QPainter;
class QWidget;
class TVXTheme;

enum TVXGradientType : quint8 {
    gtRadialC,
    gtRadialT,
    gtRadialB,
    gtRadialL,
    gtRadialR,
    gtRadialTL,
    gtRadialTR,
    gtRadialBL,
    gtRadialBR,
    gtLinearH,
    gtLinearV,
    gtReflectedH,
    gtReflectedV,
    gtDiagonalLF,
    gtDiagonalLB,
    gtDiagonalRF,
    gtDiagonalRB,
    gtArrowL,
    gtArrowR,
    gtArrowU,
    gtArrowD,
    gtDiamond,
    gtButterfly,
    gtLight,
    gtFlat,
    gtChamuscado,
    gtXadrez,
};
constexpr int kGradientTypeCount = gtXadrez + 1;

// The colour schemes; scheme 16 keeps its historical "cl" prefix.
enum TVXThemeColors : quint8 {
    tcLaranja,
    tcAzul,
    tcRoxo,
    tcRosa,
    tcVermelho,
    tcVerde,
    tcPreto,
    tcAmarelo,
    tcPiscina,
    tcLilas,
    tcGold,
    tcMarrom,
    tcVinho,
    tcBrasil,
    tcPorDoSol,
    tcAquatico,
    clFloresta,
    tcPretoLaranja,
    tcPretoAzul,
    tcPretoRoxo,
    tcPretoRosa,
    tcPretoVermelho,
    tcPretoVerde,
    tcPretoAmarelo,
    tcPretoPiscina,
    tcPretoLilas,
    tcPretoGold,
    tcPretoMarrom,
    tcPretoVinho,
    tcOfficeOrange,
    tcOfficeBlue,
    tcOfficePurple,
    tcOfficePink,
    tcOfficeRed,
    tcOfficeGreen,
    tcOfficeYellow,
    tcOfficePiscina,
    tcOfficeLilas,
    tcOfficeGold,
    tcOfficeMarrom,
    tcOfficeVinho,
    tcBrancoLaranja,
    tcBrancoAzul,
    tcBrancoRoxo,
    tcBrancoRosa,
    tcBrancoVermelho,
    tcBrancoVerde,
    tcBrancoAmarelo,
    tcBrancoPiscina,
    tcBrancoLilas,
    tcBrancoGold,
    tcBrancoMarrom,
    tcBrancoVinho,
    tcBlackOrange,
    tcBlackBlue,
    tcBlackPurple,
    tcBlackPink,
    tcBlackRed,
    tcBlackGreen,
    tcBlackYellow,
    tcBlackPool,
    tcBlackLilac,
    tcBlackGold,
    tcBlackBrown,
    tcBlackWine,
    tcNoTheme,
};
constexpr int kThemeColorsCount = tcNoTheme + 1;

enum TVXGlyphPos : quint8 { gpLeft, gpTop, gpRight, gpBottom };
enum TVXHorzAlign : quint8 { haCenter, haLeft, haRight };
enum TVXVertAlign : quint8 { vaCenter, vaTop, vaBottom };

enum TVXImageMaskItem : quint8 { imGrayScale = 1, imAqua = 2, ImDrawCut = 4 };
Q_DECLARE_FLAGS(TVXImageMask, TVXImageMaskItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVXImageMask)

// Palette shift and rotation, -100 to 100.
using TGradientShift = int;
using TGradientRotation = int;

// The six colours of one look: body, frame and the one-pixel ring shown while
// focused, hot or pressed.
struct TVXColors
{
    QColor GradientColorStart = Qt::black;
    QColor GradientColorEnd = Qt::black;
    QColor BorderColorStart = Qt::black;
    QColor BorderColorEnd = Qt::black;
    QColor SelColorStart = Qt::black;
    QColor SelColorEnd = Qt::black;

    bool operator==(const TVXColors &) const = default;
};

// Painting states as the controls number them.
enum TVXPaintState : int {
    psNormal = 0,
    psFocused = 1,
    psHot = 2,
    psPressed = 3,
    psDisabled = 4,
    psHotNoRing = 5,
};

using TVXPalette = std::array<QRgb, 256>;

// What a painter and a theme both carry: the gradient settings of the themed
// controls and the four colour sets of a scheme.
class TVXLook
{
  public:
    TVXGradientType GradientType() const { return m_gradientType; }
    void setGradientType(TVXGradientType v) { m_gradientType = v; }
    TGradientShift GradientShift() const { return m_gradientShift; }
    void setGradientShift(TGradientShift v) { m_gradientShift = v; }
    TGradientRotation GradientRotation() const { return m_gradientRotation; }
    void setGradientRotation(TGradientRotation v) { m_gradientRotation = v; }
    // Frame width in pixels.
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int v) { m_borderWidth = v; }

    TVXColors &NormalColors() { return m_normal; }
    const TVXColors &NormalColors() const { return m_normal; }
    TVXColors &HotColors() { return m_hot; }
    const TVXColors &HotColors() const { return m_hot; }
    TVXColors &FocusColors() { return m_focus; }
    const TVXColors &FocusColors() const { return m_focus; }
    TVXColors &DisableColors() { return m_disable; }
    const TVXColors &DisableColors() const { return m_disable; }

  protected:
    TVXLook(TVXGradientType type, int borderWidth) : m_gradientType(type), m_borderWidth(borderWidth) {}

    TVXGradientType m_gradientType;
    TGradientShift m_gradientShift = 0;
    TGradientRotation m_gradientRotation = 0;
    int m_borderWidth;
    TVXColors m_normal, m_hot, m_focus, m_disable;
};

// Painter of one control (or grid, or data case). Its gradient settings and
// colour sets start at zero and black; the theme fills them before every paint.
class TVXArtistic : public TVXLook
{
  public:
    // control: the widget painted for; its client rectangle and size are used.
    explicit TVXArtistic(QWidget *control = nullptr);

    bool GradientInverse() const { return m_gradientInverse; }
    void setGradientInverse(bool v) { m_gradientInverse = v; }

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control) { m_control = control; }

    // The 256 entries between start and end under the inverse, shift and
    // rotation settings.
    TVXPalette BuildPalette(const QColor &start, const QColor &end) const;

    // One gradient of the current kind stretched over rect.
    void DrawGradientRect(QPainter &canvas, const QRect &rect, const QColor &start, const QColor &end) const;

    // The control's client area as frame, ring (states 1 to 3) and body.
    void PaintState(QPainter &canvas, int state) const;

    // The same look as a button with rounded corners; what lies outside the
    // rounded frame takes the background colour.
    void PaintRounded(QPainter &canvas, int state, const QColor &background) const;

    void AssignColors(const TVXColors &normal, const TVXColors &hot, const TVXColors &focus,
                      const TVXColors &disabled);

    // Fills the four colour sets from a colour scheme and, given a theme, the
    // theme's eleven object colours. A number outside the schemes is computed
    // as tcNoTheme.
    void SetScheme(int scheme, TVXTheme *theme);

    // Display names of the schemes, upper-cased, one per line.
    static QString SchemeNames();
    static QColor PrimaryColor(int scheme);
    static QColor SecondaryColor(int scheme);

  private:
    TVXColors colorsOfState(int state) const;
    QSize controlSize() const;

    bool m_gradientInverse = false;
    QWidget *m_control = nullptr;
};

// The colour with its hue and saturation kept and the luminance of percent
// (0 to 100), on the 0-240 hue-luminance-saturation scale.
QColor ColorLuminance(const QColor &color, int percent);

// One line of text inside rect, shrunk by margin, in the painter's font and
// pen, clipped to the shrunk rectangle.
void DrawTextAligned(QPainter &canvas, const QRect &rect, TVXHorzAlign horz, TVXVertAlign vert, int margin,
                     const QString &text);

// Mean of red, green and blue in all three channels.
QColor GrayColor(const QColor &color);

// Masks a glyph in place; the colour of pixel (0, 0) is the transparent one.
void ApplyImageMask(TVXImageMask mask, QImage &bitmap);
