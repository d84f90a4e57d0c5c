// The typed edit field (TVXControlEdit), its data-aware form (TVXEdit) and
// the calendar button of the date style (TAuxButton).
#include "platform/rtl/currency.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_editmask.h"
#include "vx_form_popupedit.h"
#include "vx_resource.h"
#include "vx_trataerros.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Null and invalid values count as 0; a value that does not convert throws, and callers such as
// FormatValue, HasValue and convertValue catch that and fall back.
double toDouble(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

// Dates and times of the value as one date-time (a serial number is read as
// the classic day count).
QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QTime:
        // A bare time is put on the empty date, so callers that want only the time must take the
        // time part again.
        return QDateTime(rtl::EmptyDate(), v.toTime());
    default:
        return rtl::SerialToDateTime(toDouble(v));
    }
}

// The regional currency format with two decimals ("R$ 1.234,56").
QString currencyText(double v)
{
    const rtl::TFormatSettings &fs = rtl::FormatSettings();
    // The number is formatted without its sign, so the minus can go in front of the whole text:
    // -1234.56 gives "-R$ 1.234,56", not "R$ -1.234,56".
    const QString number = rtl::FormatFloat(QStringLiteral("#,##0.00"), std::fabs(v));
    QString text;
    switch (fs.CurrencyFormat) {
    case 0: text = fs.CurrencyString + number; break;
    case 1: text = number + fs.CurrencyString; break;
    case 3: text = number + QLatin1Char(' ') + fs.CurrencyString; break;
    default: text = fs.CurrencyString + QLatin1Char(' ') + number; break;
    }
    // A negative amount that rounds to zero loses its minus: -0.001 formats as the same text as 0
    // and is shown unsigned.
    return v < 0 && number != rtl::FormatFloat(QStringLiteral("#,##0.00"), 0) ? QLatin1Char('-') + text : text;
}

} // namespace

// Turns the classic notation into a Qt input mask: "!99/99/9999;1; " becomes "00/00/0000; ". In Qt
// a 9 demands a digit while a 0 only permits one, so half-filled boxes stay possible. The "!" is
// dropped because Qt would read it as a case switch. The middle part has no counterpart in a Qt
// mask; maskSavesLiterals reads it.
QString toPlatformMask(const QString &mask)
{
    if (mask.isEmpty())
        return QString();
    const QStringList parts = mask.split(QLatin1Char(';'));
    QString out;
    for (QChar c : parts.value(0)) {
        if (c == QLatin1Char('!'))
            continue;
        out += c == QLatin1Char('9') ? QLatin1Char('0') : c;
    }
    // The third part gives the blank character; a mask without one gets a space.
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral(" ");
    return out + QLatin1Char(';') + blank;
}

// Only an explicit 0 in the second part turns literals off: "99/99;0; " gives false, while
// "99/99;1; " and a plain "99/99" give true.
bool maskSavesLiterals(const QString &mask)
{
    const QStringList parts = mask.split(QLatin1Char(';'));
    return parts.size() < 2 || parts[1].trimmed() != QLatin1String("0");
}

// ----- TAuxButton ----------------------------------------------------------

TAuxButton::TAuxButton(QWidget *owner) : QToolButton(owner)
{
    setAutoRaise(true);
    // Without a focus policy, a click on the button leaves the focus in the field, so the click
    // itself does not make the field read and reformat its text.
    setFocusPolicy(Qt::NoFocus);
    ui::setTag(this, 99);
    connect(this, &QToolButton::clicked, this, ui::guarded(this, [this] { Click(); }));
}

// OnClick also runs when no popup was opened, as in a read-only field, and otherwise while the
// popup is still showing, since show() does not wait.
void TAuxButton::Click()
{
    auto *edit = qobject_cast<TVXControlEdit *>(parentWidget());
    if (edit && !edit->isReadOnly() && edit->EditStyle() == esDate) {
        auto *popup = new TFrmPopupEdit(edit);
        const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
        int top = origin.y() + edit->height();
        // The popup's right edge lies 2 pixels inside the field's, but never starts left of 0: a
        // field at x 100, 120 wide, with a popup 180 wide puts it at 38.
        const int left = std::max(0, origin.x() + edit->width() - popup->width() - 2);
        const QScreen *screen = edit->screen() ? edit->screen() : QGuiApplication::primaryScreen();
        // bottom() is the last pixel row, so 1 is added to get the lower edge. On a screen 1080
        // high, a popup 200 high at top 1000 would end at 1200, so it goes above the field
        // instead.
        if (screen && top + popup->height() > screen->geometry().bottom() + 1)
            top = origin.y() - popup->height();
        popup->move(left, top);
        popup->setOwnerEdit(edit);
        popup->show();
    }
    if (OnClick)
        OnClick();
}

// ----- TVXControlEdit -------------------------------------------------------

namespace {

// Selects the edit's text once the click that gave it the focus is over: the
// press itself places the cursor, so the selection comes after the release.
// A drag that selected part of the text keeps its selection. A masked box
// with nothing typed in it (a date, a time) gets the cursor at its start
// instead, where typing fills it: past its last blank nothing could go in.
class ClickSelection : public QObject
{
  public:
    // The edit is both the parent and the watched object, so the filter lives exactly as long as
    // the edit and needs no cleanup.
    ClickSelection(QLineEdit *edit, std::function<bool()> when)
        : QObject(edit), m_edit(edit), m_when(std::move(when))
    {
        edit->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Only focus gained by the mouse arms the selection; with Tab, QLineEdit selects the
            // text itself.
            m_armed = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            m_armed = false;
            break;
        case QEvent::MouseButtonRelease:
            if (m_armed) {
                // Disarmed at the first release, so later clicks in the focused edit just place
                // the cursor.
                m_armed = false;
                // The filter sees the release before the edit handles it, so the work is queued
                // until the edit is done with the event.
                QMetaObject::invokeMethod(
                    m_edit,
                    [this] {
                        // By the time the queued call runs, the focus may have moved on or a drag
                        // may have selected text; both are left alone.
                        if (!m_edit->hasFocus() || m_edit->hasSelectedText())
                            return;
                        if (m_when())
                            m_edit->selectAll();
                        else if (!m_edit->inputMask().isEmpty() && nothingTyped(m_edit->text()))
                            m_edit->setCursorPosition(0);
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        // Events are only watched; returning false lets the edit handle them as usual.
        return false;
    }

  private:
    // The text of a masked box holds its literals only (the blanks are left out).
    static bool nothingTyped(const QString &text)
    {
        // "//" or ":" counts as nothing typed, "12//" does not.
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    }

    QLineEdit *m_edit;
    std::function<bool()> m_when;
    bool m_armed = false;
};

} // namespace

void SelectAllOnClick(QLineEdit *edit, std::function<bool()> when)
{
    new ClickSelection(edit, std::move(when));
}

TVXControlEdit::TVXControlEdit(QWidget *owner) : QLineEdit(owner)
{
    // The style is read at the click, not here, so a later setEditStyle needs no new filter.
    SelectAllOnClick(this, [this] { return m_style != esText && m_style != esDate && m_style != esTime; });
}

void TVXControlEdit::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
}

// Changing the style replaces both formats and the mask with the style's defaults, so custom ones
// must be set afterwards. Setting the same style again keeps them.
void TVXControlEdit::setEditStyle(TVXEditStyles style)
{
    if (style == m_style)
        return;
    // Must be stored before setEditFormat, which decides by m_style whether a mask is built.
    m_style = style;
    setEditFormat(vxconst::EditFormat(style));
    setEditDisplay(vxconst::DisplayFormat(style));
    if (style == esDate && !m_button) {
        m_button = new TAuxButton(this);
        m_button->setCursor(Qt::ArrowCursor);
        m_button->setIcon(QIcon(QPixmap::fromImage(GetImgCalendario())));
        // Keeps the text clear of the 18-pixel button and its 1-pixel gap, both set in
        // placeButton.
        setTextMargins(0, 0, 20, 0);
        placeButton();
        // A child created after its parent became visible stays hidden until shown.
        m_button->show();
    } else if (style != esDate && m_button) {
        delete m_button;
        m_button = nullptr;
        setTextMargins(0, 0, 0, 0);
    }
    update();
}

void TVXControlEdit::placeButton()
{
    // In a field of 120 by 24 the button gets x 101, y 1, and is 18 by 22. A field lower than 2
    // pixels gives height 0 rather than a negative one.
    if (m_button)
        m_button->setGeometry(width() - 18 - 1, 1, 18, std::max(0, height() - 2));
}

void TVXControlEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

// For dates and times the mask is derived from the format: each of these capital letters becomes a
// 9, so "DD/MM/YYYY" gives "!99/99/9999;1; ". The other styles clear the mask, so a mask of one's
// own must be set after the format.
void TVXControlEdit::setEditFormat(const QString &format)
{
    if (m_style == esDate || m_style == esTime) {
        QString digits = format;
        for (QChar c : QStringLiteral("DMYHNSZ"))
            digits.replace(c, QLatin1Char('9'));
        setEditMask(QLatin1Char('!') + digits + QStringLiteral(";1; "));
    } else {
        setEditMask(QString());
    }
    m_editFormat = format;
    update();
}

// Text already shown is not reformatted; the new format takes effect at the next setValue or
// change of focus.
void TVXControlEdit::setEditDisplay(const QString &format)
{
    m_editDisplay = format;
    update();
}

// Until the field has been left for the first time there is no saved mask, and a new one goes
// straight onto the edit even without the focus.
void TVXControlEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    // Without the focus the mask is put aside until the field is entered.
    if (m_hasSavedMask && !hasFocus())
        m_savedMask = mask;
    else
        applyMask(mask);
}

void TVXControlEdit::applyMask(const QString &mask) { setInputMask(toPlatformMask(mask)); }

// The value is kept as given, without a check against the style; KeepText holds back only the
// text.
void TVXControlEdit::setValue(const QVariant &value)
{
    m_value = value;
    if (!m_keepText)
        setText(FormatValue());
}

// A missing date or time gives an empty text, but a missing number is formatted as 0. A value that
// cannot be converted gives an empty text instead of an error.
QString TVXControlEdit::FormatValue() const
{
    const QString format = hasFocus() ? m_editFormat : m_editDisplay;
    try {
        switch (m_style) {
        case esDate:
        case esTime:
            if (!HasValue())
                return QString();
            if (m_value.typeId() == QMetaType::QTime)
                return rtl::FormatDateTime(format, m_value.toTime());
            return rtl::FormatDateTime(format, toDateTime(m_value));
        case esCurrency:
            // Without the focus, currency follows the regional settings and m_editDisplay is not
            // used.
            return hasFocus() ? rtl::FormatFloat(format, toDouble(m_value)) : currencyText(toDouble(m_value));
        case esPercent:
        case esGeneralNumeric:
        case esInteger:
            return rtl::FormatFloat(format, toDouble(m_value));
        case esText:
            return m_value.isNull() ? QString() : m_value.toString();
        }
    } catch (const std::exception &) {
    }
    return QString();
}

QVariant TVXControlEdit::TextToValue() const
{
    if (m_style == esText)
        return text();
    const QString permitted = vxconst::PermittedChars(m_style);
    QString clean;
    // Characters foreign to the style are dropped rather than refused, so leftovers of the display
    // format do not spoil the conversion. The minus passes in every style.
    for (QChar c : text())
        if (permitted.contains(c) || c == QLatin1Char('-'))
            clean += c;
    switch (m_style) {
    case esDate: {
        QDate d;
        if (rtl::TryStrToDate(clean, d))
            return d;
        return QVariant();
    }
    case esTime: {
        QTime t;
        if (rtl::TryStrToTime(clean, t))
            return t;
        return QVariant();
    }
    // All number styles give a double, esInteger included; rounding happens only in
    // GetValueInteger.
    default: {
        double v = 0;
        if (rtl::TryStrToFloat(clean, v))
            return v;
        return QVariant();
    }
    }
}

// The empty date counts as no value, as does a date that cannot be converted; a number 0 does
// count as a value.
bool TVXControlEdit::HasValue() const
{
    if (!m_value.isValid() || m_value.isNull())
        return false;
    if (m_style == esDate) {
        try {
            return toDateTime(m_value).isValid() && !rtl::IsEmptyDate(toDateTime(m_value).date());
        } catch (const std::exception &) {
            return false;
        }
    }
    return true;
}

namespace {

// The value converted by conv; when it cannot be, the shown text read as the
// style's value; 0 (or the empty value) when that fails too.
template <class T, class Conv> T convertValue(const TVXControlEdit &e, Conv conv)
{
    // A null value ends here, so the shown text is not consulted: text typed but not yet read into
    // the value gives T() too.
    if (!e.Value().isValid() || e.Value().isNull())
        return T();
    try {
        return conv(e.Value());
    } catch (const std::exception &) {
    }
    try {
        const QVariant v = e.TextToValue();
        if (v.isValid() && !v.isNull())
            return conv(v);
    } catch (const std::exception &) {
    }
    return T();
}

} // namespace

int TVXControlEdit::GetValueInteger() const
{
    return convertValue<int>(*this, [](const QVariant &v) {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        const double d = std::round(toDouble(v));
        // Checked before the cast, which is undefined for a double outside the range of int. The
        // exception sends convertValue on to the shown text and then to 0.
        if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
            throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return static_cast<int>(d);
    });
}

double TVXControlEdit::GetValueFloat() const
{
    return convertValue<double>(*this, [](const QVariant &v) { return toDouble(v); });
}

QDateTime TVXControlEdit::GetValueDate() const
{
    return convertValue<QDateTime>(*this, [](const QVariant &v) { return toDateTime(v); });
}

QTime TVXControlEdit::GetValueTime() const
{
    return convertValue<QTime>(*this, [](const QVariant &v) {
        return v.typeId() == QMetaType::QTime ? v.toTime() : toDateTime(v).time();
    });
}

rtl::Currency TVXControlEdit::GetValueCurrency() const
{
    return convertValue<rtl::Currency>(*this, [](const QVariant &v) { return rtl::Currency(toDouble(v)); });
}

void TVXControlEdit::focusInEvent(QFocusEvent *event)
{
    // The mask goes back on before the text is set, so the text is fitted into it. The edit
    // already has the focus here, so FormatValue uses the edit format.
    if (m_hasSavedMask)
        applyMask(m_savedMask);
    setText(FormatValue());
    if (m_button) {
        QPalette p = m_button->palette();
        p.setColor(QPalette::ButtonText, palette().color(QPalette::Text));
        m_button->setPalette(p);
    }
    if (m_style == esCurrency && m_autoCurrencyDecimal)
        m_previousText.clear();
    QLineEdit::focusInEvent(event);
}

bool TVXControlEdit::LeaveField()
{
    // Text that cannot be read as the style's value (31/02/2024) gives a Null
    // value, so leaving the field empties it.
    setValue(TextToValue());
    return true;
}

// With KeepText on, setValue stores the value without rewriting the text under the cursor.
// LeaveField is virtual, so a TVXEdit also writes its field here. The caller's own KeepText
// setting is put back afterwards.
void TVXControlEdit::CommitEdit()
{
    const bool keep = m_keepText;
    m_keepText = true;
    LeaveField();
    m_keepText = keep;
}

void TVXControlEdit::focusOutEvent(QFocusEvent *event)
{
    // A dialog or popup over the window is no exit: the value is read from
    // the text, but a bound field is written only when the edit is left.
    if (LeavesControl(*event))
        LeaveField();
    else
        TVXControlEdit::LeaveField();
    // Saved only once; from then on setEditMask keeps m_savedMask current while the field is
    // without the focus.
    if (!m_hasSavedMask) {
        m_savedMask = m_editMask;
        m_hasSavedMask = true;
    }
    // The display text need not fit the mask, so the mask comes off first and the text is then set
    // again, replacing what LeaveField put through the mask.
    setInputMask(QString());
    setText(FormatValue());
    QLineEdit::focusOutEvent(event);
}

// T gives today or the current time; + and - move by a day or an hour. True means the key is used
// up and must not be typed.
bool TVXControlEdit::shortcutKey(const QString &key)
{
    if (key.size() != 1)
        return false;
    const QChar c = key[0].toUpper();
    if (c != QLatin1Char('T') && c != QLatin1Char('+') && c != QLatin1Char('-'))
        return false;
    if (m_style == esDate) {
        const QDate today = rtl::Date();
        QDate d;
        if (c == QLatin1Char('T'))
            d = today;
        else {
            const int step = c == QLatin1Char('+') ? 1 : -1;
            // Counts from the stored value, not from text typed since: with 31/01/2024 stored, +
            // gives 01/02/2024. Without a value it counts from today, so + gives tomorrow.
            d = HasValue() ? GetValueDate().date().addDays(step) : today.addDays(step);
        }
        // Setting the text moves the cursor to the end, so its position is put back after the
        // change.
        const int pos = cursorPosition();
        setValue(d);
        setCursorPosition(pos);
        return true;
    }
    if (m_style == esTime) {
        const QTime now = rtl::Time();
        QTime t;
        if (c == QLatin1Char('T'))
            t = now;
        else {
            const int step = c == QLatin1Char('+') ? 3600 : -3600;
            // addSecs wraps at midnight: 23:30 and + gives 00:30.
            t = (HasValue() ? GetValueTime() : now).addSecs(step);
        }
        const int pos = cursorPosition();
        setValue(t);
        setCursorPosition(pos);
        return true;
    }
    return false;
}

void TVXControlEdit::showCashRegister(const QString &digits)
{
    if (digits.isEmpty()) {
        setText(QString());
        return;
    }
    bool ok = false;
    // The digits are read as cents in an int, so 2147483647, shown as 21474836,47, is the highest
    // amount; one digit too many throws and cashRegisterKey reports it.
    const int n = digits.toInt(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    // Two decimals always, so that typing 1, 0, 0 and 5 reads 10,05.
    setText(rtl::FormatFloat(QStringLiteral("0.00"), n / 100.0));
    setCursorPosition(text().size());
}

// Digits join at the end and Backspace takes the last one, wherever the cursor is. From "10,05", a
// 7 gives "10057" and so 100,57; Backspace gives "100" and so 1,00. Other keys return false and
// are handled normally.
bool TVXControlEdit::cashRegisterKey(QKeyEvent *event)
{
    QString prev = m_previousText;
    prev.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    const QString t = event->text();
    try {
        if (event->key() == Qt::Key_Backspace) {
            prev.chop(1);
            showCashRegister(prev);
            return true;
        }
        if (t.size() == 1 && t[0].isDigit()) {
            showCashRegister(prev + t);
            return true;
        }
    } catch (const std::exception &e) {
        // The text stays as it was; the error goes to the error handler.
        vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        // Counted as handled despite the error, or the line edit would type the refused digit
        // after all.
        return true;
    }
    return false;
}

void TVXControlEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down is used up even in a field without a calendar button.
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        if (m_button)
            m_button->Click();
        return;
    }
    const bool cashRegister = m_style == esCurrency && m_autoCurrencyDecimal;
    // Taken before the key acts, since cashRegisterKey builds the new amount from the text as it
    // was.
    if (cashRegister)
        m_previousText = text();
    if (!isReadOnly()) {
        // Must come before the letter filter below, which would otherwise swallow the T.
        if ((m_style == esDate || m_style == esTime) && shortcutKey(event->text()))
            return;
        const QString t = event->text();
        // A letter is dropped; a shortcut with Ctrl or Alt (Ctrl+A selects all) is not a letter.
        if (m_style != esText && t.size() == 1 && t[0].unicode() < 128 && t[0].isLetter() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return;
        if (cashRegister && cashRegisterKey(event))
            return;
        // The keypad's decimal key types the regional decimal separator in a
        // number field, whatever the keyboard layout puts on it.
        if ((m_style == esCurrency || m_style == esPercent || m_style == esGeneralNumeric) &&
            (event->modifiers() & Qt::KeypadModifier) &&
            (t == QLatin1String(".") || t == QLatin1String(","))) {
            const QString separador(rtl::FormatSettings().DecimalSeparator);
            if (t != separador) {
                // The key is passed on as a copy carrying the regional separator, straight to
                // QLineEdit so that the checks above do not run again.
                QKeyEvent regional(event->type(), event->key(), event->modifiers(), separador,
                                   event->isAutoRepeat(), event->count());
                QLineEdit::keyPressEvent(&regional);
                return;
            }
        }
    } else if (cashRegister) {
        // In a read-only field the digits and Backspace stop here; other keys go on, so moving the
        // cursor and copying still work.
        const QString t = event->text();
        if (event->key() == Qt::Key_Backspace || (t.size() == 1 && t[0].isDigit()))
            return;
    }
    QLineEdit::keyPressEvent(event);
}

// ----- TVXEdit ---------------------------------------------------------------

TVXEdit::TVXEdit(QWidget *owner) : TVXControlEdit(owner), m_link(new TVXFieldDataLink(this))
{
    m_link->setControl(this);
    // Data flows in here, from the field to the edit's value and text; LeaveField carries it back
    // the other way.
    m_link->OnChange = [this] { setValue(m_link->Value()); };
}

// The base first reads the text into Value(), and that result goes to the field, so unreadable
// text is written as a null value.
bool TVXEdit::LeaveField()
{
    if (!TVXControlEdit::LeaveField())
        return false;
    try {
        m_link->setValue(Value());
    } catch (const std::exception &e) {
        // A refused write is reported but does not hold the user in the field: true is still
        // returned.
        vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
    }
    return true;
}
