#pragma once
// The program's own windowed controls, drawn entirely in the look of a theme:
// the base TVXControl, the push button TVXButton, the two-line button
// TVXDetailButton and the panel TVXPanel. Each paint lets the theme fill the
// control's painter from the current scheme, so a change of the theme shows
// at the next paint without any state in the controls.
#include "platform/ui/form.h"
#include "vx_graphics.h"
#include "vx_theme.h"

#include <QAction>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

class TVXControl : public QWidget
{
    Q_OBJECT

  public:
    explicit TVXControl(QWidget *owner = nullptr);

    // The theme painted with; none gives the plain look.
    TVXTheme *Theme() const { return m_theme; }
    void setTheme(TVXTheme *theme);

    // No focus, pressed or disabled look, and no focus on a click (panels).
    bool StaticLook() const { return m_staticLook; }
    void setStaticLook(bool value);

    // The caption keeps the control's own font colour instead of the theme's.
    bool UseFontColor() const { return m_useFontColor; }
    void setUseFontColor(bool value);
    QColor FontColor() const;
    void setFontColor(const QColor &color);

    // Background of the plain look and of the corners of rounded buttons; with
    // ParentColor (the default) the parent's background colour.
    QColor Color() const;
    void setColor(const QColor &color);
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool value);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // 4 disabled, else 0 static, 3 pressed, 2 under the mouse, 1 focused, 0.
    int State() const;
    bool MouseOver() const { return m_mouseOver; }
    bool Pressed() const { return m_pressed; }

    TVXArtistic &Artistic() { return m_artistic; }

  protected:
    virtual void CaptionChanged() {}
    virtual void PaintBackground(QPainter &canvas);
    virtual void PaintContent(QPainter &canvas);
    // The font colour the caption is drawn in, by the rules of the theme.
    QColor CaptionColor(bool plainIsBlack) const;
    int ThemeBorderWidth() const;

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    QPointer<TVXTheme> m_theme;
    bool m_staticLook = false;
    bool m_mouseOver = false;
    bool m_pressed = false;
    TVXArtistic m_artistic;
    bool m_useFontColor = false;
    bool m_painting = false;
    QColor m_color = Qt::white;
    bool m_parentColor = true;
    QString m_caption;
};

// What the two buttons share: the click with its modal result and menu, and
// the keys that press a button.
class TVXButtonBase : public TVXControl, public ui::DialogKeyTarget
{
    Q_OBJECT

  public:
    explicit TVXButtonBase(QWidget *owner = nullptr);

    // Given to the form on every click, 0 included.
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int value) { m_modalResult = value; }
    // Popped up at the button's top-left corner on a click.
    QMenu *DropDownMenu() const { return m_dropDownMenu; }
    void setDropDownMenu(QMenu *menu) { m_dropDownMenu = menu; }
    // Esc in the form clicks a Cancel button; Enter a Default one.
    bool Cancel() const { return m_cancel; }
    void setCancel(bool value) { m_cancel = value; }
    bool Default() const { return m_default; }
    void setDefault(bool value) { m_default = value; }

    QImage Glyph() const { return m_glyph; }
    void setGlyph(const QImage &glyph);

    // The linked action: its text, icon, enabled and visible state follow on
    // the button whenever the action changes, its shortcut works while the
    // button's window is active, and a click without an OnClick of its own
    // triggers it. Null unlinks.
    QAction *Action() const { return m_action; }
    void setAction(QAction *action);

    std::function<void()> OnClick;

    void Click();
    bool DialogKey(int key, Qt::KeyboardModifiers shift) override;

  protected:
    void CaptionChanged() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void ClickFromEvent();
    void ActionChanged();

    int m_modalResult = 0;
    QPointer<QMenu> m_dropDownMenu;
    QPointer<QAction> m_action;
    QMetaObject::Connection m_actionChanged;
    bool m_cancel = false;
    bool m_default = false;
    QImage m_glyph;
    int m_shortcutId = 0;
};

class TVXButton : public TVXButtonBase
{
    Q_OBJECT

  public:
    explicit TVXButton(QWidget *owner = nullptr);

    TVXGlyphPos GlyphPos() const { return m_glyphPos; }
    void setGlyphPos(TVXGlyphPos value);
    // Applied to the glyph while the button is at rest or disabled.
    TVXImageMask GlyphMask() const { return m_glyphMask; }
    void setGlyphMask(TVXImageMask value);

  protected:
    void PaintContent(QPainter &canvas) override;

  private:
    TVXGlyphPos m_glyphPos = gpLeft;
    TVXImageMask m_glyphMask;
};

// A button with a bold first line and a word-wrapped second caption beside
// its glyph.
class TVXDetailButton : public TVXButtonBase
{
    Q_OBJECT

  public:
    explicit TVXDetailButton(QWidget *owner = nullptr);

    QString Caption2() const { return m_caption2; }
    void setCaption2(const QString &text);
    QFont Font2() const { return m_font2; }
    void setFont2(const QFont &font);
    QColor Font2Color() const { return m_font2Color; }
    void setFont2Color(const QColor &color);
    bool CenterCaption() const { return m_centerCaption; }
    void setCenterCaption(bool value);

  protected:
    void PaintContent(QPainter &canvas) override;

  private:
    QString m_caption2;
    QFont m_font2;
    QColor m_font2Color = Qt::black;
    bool m_centerCaption = false;
};

// Title bars and frames: a static control whose caption is aligned inside
// a margin of the theme's border width; it holds child controls.
class TVXPanel : public TVXControl
{
    Q_OBJECT

  public:
    explicit TVXPanel(QWidget *owner = nullptr);

    TVXHorzAlign AlignHorz() const { return m_alignHorz; }
    void setAlignHorz(TVXHorzAlign value);
    TVXVertAlign AlignVert() const { return m_alignVert; }
    void setAlignVert(TVXVertAlign value);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

  protected:
    void PaintContent(QPainter &canvas) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

  private:
    TVXHorzAlign m_alignHorz = haCenter;
    TVXVertAlign m_alignVert = vaCenter;
};

// ---------------------------------------------------------------------------
// The typed input field: a masked edit holding its content as a value, shown
// with the display format without the focus and the edit format with it.

#include "vx_const.h"
#include "vx_db.h"

#include <QLineEdit>
#include <QToolButton>

class TVXControlEdit;

// A click that brings the focus into the edit selects its whole text, as
// entering it with Tab does, whenever `when` holds (the number boxes, where
// what is typed replaces the amount shown rather than joining it); a masked
// box with nothing typed gets the cursor at its start.
void SelectAllOnClick(QLineEdit *edit, std::function<bool()> when);

// The flat calendar button inside a date field (tag 99).
class TAuxButton : public QToolButton
{
    Q_OBJECT

  public:
    explicit TAuxButton(QWidget *owner = nullptr);
    // Opens the popup date editor under a writable date field, then runs OnClick.
    void Click();
    std::function<void()> OnClick;
};

class TVXControlEdit : public QLineEdit, public ui::EditCommitTarget
{
    Q_OBJECT

  public:
    explicit TVXControlEdit(QWidget *owner = nullptr);

    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    TVXEditStyles EditStyle() const { return m_style; }
    void setEditStyle(TVXEditStyles style);
    QString EditDisplay() const { return m_editDisplay; }
    void setEditDisplay(const QString &format);
    QString EditFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format);
    // The mask in the classic notation ("!99/99/9999;1; "); "" for none.
    QString EditMask() const { return m_editMask; }
    void setEditMask(const QString &mask);

    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value);
    bool KeepText() const { return m_keepText; }
    void setKeepText(bool value) { m_keepText = value; }
    bool AutoCurrencyDecimal() const { return m_autoCurrencyDecimal; }
    void setAutoCurrencyDecimal(bool value) { m_autoCurrencyDecimal = value; }
    TVXTheme *Theme() const { return m_theme; }
    void setTheme(TVXTheme *theme) { m_theme = theme; }
    TAuxButton *CalendarButton() const { return m_button; }

    // A command key reads the text into the value as leaving the field does,
    // leaving the text as typed.
    void CommitEdit() override;

    QString FormatValue() const;
    QVariant TextToValue() const;
    bool HasValue() const;
    int GetValueInteger() const;
    double GetValueFloat() const;
    QDateTime GetValueDate() const;
    QTime GetValueTime() const;
    rtl::Currency GetValueCurrency() const;

  protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Leaving the field: reads the text into the value; false when the text
    // was refused and the value kept.
    virtual bool LeaveField();

  private:
    bool shortcutKey(const QString &key);
    bool cashRegisterKey(QKeyEvent *event);
    void showCashRegister(const QString &digits);
    void placeButton();
    void applyMask(const QString &mask);

    Qt::Alignment m_alignment = Qt::AlignLeft;
    TVXEditStyles m_style = esText;
    TAuxButton *m_button = nullptr;
    QString m_editDisplay;
    QString m_editFormat;
    QString m_editMask;
    QVariant m_value;
    bool m_keepText = false;
    QPointer<TVXTheme> m_theme;
    QString m_previousText;
    bool m_autoCurrencyDecimal = false;
    QString m_savedMask;
    bool m_hasSavedMask = false;
};

// The data-aware edit: its link binds it to a field of a dataset.
class TVXEdit : public TVXControlEdit
{
    Q_OBJECT

  public:
    explicit TVXEdit(QWidget *owner = nullptr);
    TVXFieldDataLink *DataLink() const { return m_link; }

  protected:
    bool LeaveField() override;

  private:
    TVXFieldDataLink *m_link;
};
