#include "vx_controls.h"

#include "platform/ui/guardedcall.h"
#include "vx_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <algorithm>

namespace {

constexpr QRgb kDisabledText = 0xFF808080;
// The action text a linked button shows, kept to tell a new text from a change of state.
const char *const kActionText = "vxActionText";

// The glyph with the colour of its pixel (0, 0) made transparent.
QImage transparentGlyph(const QImage &glyph)
{
    QImage img = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return img;
}

// The caption as it is measured: the accelerator's "&" is not drawn.
QString shownText(const QString &caption)
{
    QString s = caption;
    for (int i = 0; i < s.size(); ++i)
        if (s[i] == u'&')
            s.remove(i, 1); // "&&" leaves one "&", skipped by the loop
    return s;
}

} // namespace

// ---------------------------------------------------------------- TVXControl

TVXControl::TVXControl(QWidget *owner) : QWidget(owner), m_artistic(this)
{
    setAttribute(Qt::WA_Hover, false);
}

void TVXControl::setTheme(TVXTheme *theme)
{
    m_theme = theme;
    update();
}

void TVXControl::setStaticLook(bool value)
{
    m_staticLook = value;
    update();
}

void TVXControl::setUseFontColor(bool value)
{
    m_useFontColor = value;
    update();
}

QColor TVXControl::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TVXControl::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    update();
}

QColor TVXControl::Color() const
{
    if (m_parentColor && parentWidget()) {
        if (auto *parent = qobject_cast<const TVXControl *>(parentWidget()))
            return parent->Color();
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    }
    return m_color;
}

void TVXControl::setColor(const QColor &color)
{
    m_color = color;
    m_parentColor = false;
    update();
}

void TVXControl::setParentColor(bool value)
{
    m_parentColor = value;
    update();
}

void TVXControl::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    CaptionChanged();
    update();
}

int TVXControl::State() const
{
    if (!isEnabled())
        return psDisabled;
    if (m_staticLook)
        return psNormal;
    if (m_pressed)
        return psPressed;
    if (m_mouseOver)
        return psHot;
    if (hasFocus())
        return psFocused;
    return psNormal;
}

int TVXControl::ThemeBorderWidth() const
{
    return m_theme ? m_theme->BorderWidth() : 1;
}

void TVXControl::paintEvent(QPaintEvent *)
{
    // A repaint asked for while painting (a theme hook, a child) must not
    // start a second one.
    if (m_painting)
        return;
    m_painting = true;
    if (m_theme)
        m_theme->AssignArtistic(m_artistic);
    QPainter canvas(this);
    PaintBackground(canvas);
    PaintContent(canvas);
    m_painting = false;
    // Qt paints the children after their parent, over the fresh gradient.
}

void TVXControl::PaintBackground(QPainter &canvas)
{
    if (!m_theme || m_theme->ThemeColors() == tcNoTheme) {
        canvas.fillRect(rect(), Color());
        canvas.setPen(Qt::black);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    if (m_staticLook) {
        // Panels: the normal colours under the mouse, the hot ones at rest.
        m_artistic.PaintState(canvas, m_mouseOver ? psNormal : psHotNoRing);
        return;
    }
    // The disabled colours are not used: a disabled control shows its resting face.
    int state = psNormal;
    if (m_pressed)
        state = psPressed;
    else if (m_mouseOver)
        state = psHot;
    else if (hasFocus())
        state = psFocused;
    if (m_theme->RoundedButtons())
        m_artistic.PaintRounded(canvas, state, Color());
    else
        m_artistic.PaintState(canvas, state);
}

QColor TVXControl::CaptionColor(bool plainIsBlack) const
{
    if (m_useFontColor || !m_theme)
        return FontColor();
    if (plainIsBlack && m_theme->ThemeColors() == tcNoTheme)
        return Qt::black;
    return m_theme->UseContrastFont() ? m_theme->ObjFontContrastColor() : m_theme->ObjFontColor();
}

void TVXControl::PaintContent(QPainter &canvas)
{
    canvas.setFont(font());
    canvas.setPen(CaptionColor(true));
}

void TVXControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void TVXControl::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void TVXControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TVXControl::enterEvent(QEnterEvent *event)
{
    m_mouseOver = true;
    update();
    QWidget::enterEvent(event);
}

void TVXControl::leaveEvent(QEvent *event)
{
    m_mouseOver = false;
    update();
    QWidget::leaveEvent(event);
}

void TVXControl::mouseMoveEvent(QMouseEvent *event)
{
    m_mouseOver = true;
    QWidget::mouseMoveEvent(event);
}

void TVXControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        if (!m_staticLook && focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        update();
    }
    QWidget::mousePressEvent(event);
}

void TVXControl::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

// ------------------------------------------------------------- TVXButtonBase

TVXButtonBase::TVXButtonBase(QWidget *owner) : TVXControl(owner)
{
    resize(75, 25);
    setFocusPolicy(Qt::StrongFocus);
}

void TVXButtonBase::setGlyph(const QImage &glyph)
{
    m_glyph = glyph.copy();
    update();
}

void TVXButtonBase::setAction(QAction *action)
{
    if (m_action == action)
        return;
    disconnect(m_actionChanged);
    if (m_action && m_action->associatedObjects().contains(this))
        removeAction(m_action);
    m_action = action;
    setProperty(kActionText, QVariant());
    if (!action)
        return;
    m_actionChanged = connect(action, &QAction::changed, this, &TVXButtonBase::ActionChanged);
    // The shortcut works through the button unless the action already sits
    // on another widget of the window, where it works anyway.
    if (!action->shortcut().isEmpty()) {
        addAction(action);
    }
    ActionChanged();
}

void TVXButtonBase::ActionChanged()
{
    if (!m_action)
        return;
    // A change of the action's state alone leaves the caption as the owner
    // set it (the main panel adds its letters to the action's text).
    const QVariant shown = property(kActionText);
    if (!shown.isValid() || shown.toString() != m_action->text()) {
        setProperty(kActionText, m_action->text());
        setCaption(m_action->text());
    }
    setEnabled(m_action->isEnabled());
    if (!m_action->isVisible())
        hide();
    else if (parentWidget())
        show(); // a button without a parent is no window of its own
    // An action with an image replaces the glyph; one without leaves it.
    if (!m_action->icon().isNull()) {
        const QSize size = m_action->icon().availableSizes().value(0, QSize(16, 16));
        setGlyph(m_action->icon().pixmap(size).toImage());
    }
}

void TVXButtonBase::Click()
{
    if (parentWidget()) {
        if (auto *form = qobject_cast<ui::Form *>(window()))
            form->setModalResult(m_modalResult);
    }
    if (m_dropDownMenu)
        m_dropDownMenu->popup(mapToGlobal(QPoint(0, 0)));
    if (OnClick)
        OnClick();
    else if (m_action)
        m_action->trigger();
}

// A click by the user: an error of the handler is reported here, at the
// event's edge, and never unwinds through Qt's event dispatch.
void TVXButtonBase::ClickFromEvent()
{
    ui::callGuarded(this, [this] { Click(); });
}

bool TVXButtonBase::DialogKey(int key, Qt::KeyboardModifiers shift)
{
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (!isVisibleTo(window()) || !isEnabled())
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((enter && (hasFocus() || m_default)) || (key == Qt::Key_Escape && m_cancel)) {
        ClickFromEvent();
        return true;
    }
    return false;
}

void TVXButtonBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        update();
        ClickFromEvent();
        event->accept();
        return;
    }
    TVXControl::keyPressEvent(event);
}

void TVXButtonBase::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        ClickFromEvent();
        event->accept();
        return;
    }
    TVXControl::keyReleaseEvent(event);
}

void TVXButtonBase::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = Pressed() && event->button() == Qt::LeftButton && rect().contains(event->pos());
    TVXControl::mouseReleaseEvent(event);
    if (click)
        ClickFromEvent();
}

bool TVXButtonBase::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        // The accelerator clicks without taking the focus from the edit being
        // typed in: the edit hands over its value first.
        if (isEnabled()) {
            ui::commitFocusedEditor(window());
            ClickFromEvent();
        }
        return true;
    }
    return TVXControl::event(event);
}

void TVXButtonBase::CaptionChanged()
{
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence seq = QKeySequence::mnemonic(Caption());
    if (!seq.isEmpty())
        m_shortcutId = grabShortcut(seq);
}

// ----------------------------------------------------------------- TVXButton

TVXButton::TVXButton(QWidget *owner) : TVXButtonBase(owner) {}

void TVXButton::setGlyphPos(TVXGlyphPos value)
{
    m_glyphPos = value;
    update();
}

void TVXButton::setGlyphMask(TVXImageMask value)
{
    m_glyphMask = value;
    update();
}

void TVXButton::PaintContent(QPainter &canvas)
{
    const int state = State();
    QImage glyph = Glyph();
    if (!glyph.isNull() && (state == psNormal || state == psDisabled))
        ApplyImageMask(m_glyphMask, glyph);

    canvas.setFont(font());
    canvas.setPen(isEnabled() ? CaptionColor(false) : QColor(kDisabledText));

    const QString caption = Caption();
    const QFontMetrics fm(font());
    const int tw = caption.isEmpty() ? 0 : fm.horizontalAdvance(shownText(caption));
    const int th = caption.isEmpty() ? 0 : fm.height();
    const int bw = ThemeBorderWidth();
    int tx = (width() - tw) / 2;
    int ty = (height() - th) / 2;
    int gx = 0;
    int gy = 0;
    if (!glyph.isNull()) {
        const int gw = glyph.width();
        const int gh = glyph.height();
        const bool withCaption = !caption.isEmpty();
        switch (m_glyphPos) {
        case gpLeft:
            gy = (height() - gh) / 2;
            gx = tx - gw / 2;
            tx = tx + gw / 2 + 2;
            if (withCaption) {
                gx = gx - bw / 2 - bw % 2;
                tx = tx + bw / 2;
            }
            break;
        case gpTop:
            gx = (width() - gw) / 2;
            gy = ty - gh / 2 - gh % 2;
            ty = ty + gh / 2;
            if (withCaption) {
                gy = gy - bw / 2 - bw % 2;
                ty = ty + bw / 2;
            }
            break;
        case gpRight:
            gy = (height() - gh) / 2;
            gx = tx + tw - gw / 2;
            tx = tx - gw / 2 - 2;
            if (withCaption) {
                gx = gx + bw / 2 + bw % 2;
                tx = tx - bw / 2;
            }
            break;
        case gpBottom:
            gx = (width() - gw) / 2;
            gy = ty + th - gh / 2;
            ty = ty - gh / 2;
            if (withCaption) {
                gy = gy + bw / 2 + bw % 2;
                ty = ty - bw / 2;
            }
            break;
        }
    }
    if (state == psPressed) {
        ++tx, ++ty, ++gx, ++gy;
    }
    if (!caption.isEmpty())
        canvas.drawText(QRect(tx, ty, tw, th),
                        Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic,
                        caption);
    if (!glyph.isNull())
        canvas.drawImage(QPoint(gx, gy), transparentGlyph(glyph));
}

// ----------------------------------------------------------- TVXDetailButton

TVXDetailButton::TVXDetailButton(QWidget *owner) : TVXButtonBase(owner) {}

void TVXDetailButton::setCaption2(const QString &text)
{
    m_caption2 = text;
    update();
}

void TVXDetailButton::setFont2(const QFont &font)
{
    m_font2 = font;
    update();
}

void TVXDetailButton::setFont2Color(const QColor &color)
{
    m_font2Color = color;
    update();
}

void TVXDetailButton::setCenterCaption(bool value)
{
    m_centerCaption = value;
    update();
}

void TVXDetailButton::PaintContent(QPainter &canvas)
{
    const QColor grey(kDisabledText);
    const QString caption = Caption();
    const QImage glyph = Glyph();
    const int gw = glyph.isNull() ? 0 : glyph.width();
    const int gh = glyph.isNull() ? 0 : glyph.height();
    const int bw = ThemeBorderWidth();
    // Measured on the canvas: the lines are laid out as they are drawn.
    canvas.setFont(font());
    const int th1 = canvas.fontMetrics().height();

    int gx = bw + 9;
    int gy = (height() - gh) / 2;
    int tx = bw + gw + 12;
    if (!caption.trimmed().isEmpty()) {
        gx = gx - bw / 2 - bw % 2;
        tx = tx + bw / 2;
    }
    const int tw = width() - 2 * bw - 2 - gw - tx;
    // A button too narrow for any text cannot lay out its second caption;
    // it is left out rather than divided by a width of zero or less.
    const bool withCaption2 = !m_caption2.trimmed().isEmpty() && tw > 0;
    const int flags2 = Qt::TextWordWrap | Qt::TextExpandTabs;
    int h2 = 0;
    if (withCaption2) {
        // The height of the lines as word wrap breaks them: a word that
        // moves to the next line takes its room with it, which the width
        // divided by the line's width leaves out.
        canvas.setFont(m_font2);
        h2 = canvas.fontMetrics().boundingRect(QRect(0, 0, tw, 1 << 20), flags2, m_caption2).height();
    }
    // The text block starts inside the border even when it is taller than
    // the button, so the second caption never climbs over the first.
    int ty = std::max(bw, (height() - (th1 + 2 + h2)) / 2);
    if (State() == psPressed) {
        ++gx, ++gy, ++tx, ++ty;
    }
    const Qt::Alignment horz = m_centerCaption ? Qt::AlignHCenter : Qt::AlignLeft;
    if (!caption.trimmed().isEmpty()) {
        canvas.setFont(font());
        canvas.setPen(isEnabled() ? CaptionColor(false) : grey);
        canvas.drawText(
            QRect(tx, ty, tw, th1),
            horz | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic, caption);
    }
    if (withCaption2) {
        canvas.setFont(m_font2);
        QColor c2 = UseFontColor() || !Theme() ? m_font2Color : CaptionColor(false);
        canvas.setPen(isEnabled() ? c2 : grey);
        canvas.drawText(QRect(tx, ty + th1 + 2, tw, h2), horz | Qt::AlignTop | flags2 | Qt::TextDontClip,
                        m_caption2);
    }
    if (!glyph.isNull())
        canvas.drawImage(QPoint(gx, gy), transparentGlyph(glyph));
}

// ------------------------------------------------------------------ TVXPanel

TVXPanel::TVXPanel(QWidget *owner) : TVXControl(owner)
{
    resize(100, 40);
    setStaticLook(true);
    setFocusPolicy(Qt::NoFocus);
}

void TVXPanel::setAlignHorz(TVXHorzAlign value)
{
    m_alignHorz = value;
    update();
}

void TVXPanel::setAlignVert(TVXVertAlign value)
{
    m_alignVert = value;
    update();
}

void TVXPanel::PaintContent(QPainter &canvas)
{
    TVXControl::PaintContent(canvas);
    DrawTextAligned(canvas, rect(), m_alignHorz, m_alignVert, ThemeBorderWidth(), Caption());
}

void TVXPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = Pressed() && event->button() == Qt::LeftButton && rect().contains(event->pos());
    TVXControl::mouseReleaseEvent(event);
    if (click && OnClick)
        ui::callGuarded(this, OnClick);
}

void TVXPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (OnDblClick)
        ui::callGuarded(this, OnDblClick);
    TVXControl::mouseDoubleClickEvent(event);
}
