#include "vx_dbcontrols.h"

#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_editmask.h"
#include "vx_fieldtext.h"
#include "vx_trataerros.h"

#include "platform/db/fielddisplay.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

bool numberField(const vxdb::Field &field)
{
    switch (field.DataType()) {
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::LargeInt:
    case vxdb::FieldType::Float:
    case vxdb::FieldType::BCD:
        return true;
    default:
        return false;
    }
}

// Writes the value through the link; a value the field cannot hold is told to
// the user and nothing is written. A text that is no number, in a number
// field, is told with the field's caption.
bool writeChecked(TVXFieldDataLink *link, const QVariant &value, const QString &caption = QString())
{
    vxdb::Field *field = link->Field();
    if (!field || !link->IsActive())
        return true;
    try {
        // A typed text that a handler turns into the value is not checked as it stands.
        if (!(value.typeId() == QMetaType::QString && vxfieldtext::HasSetText(*field)))
            field->normalize(vxdb::variantToValue(value));
        link->setValue(value);
        return true;
    } catch (const rtl::EConvertError &e) {
        if (numberField(*field) && value.typeId() == QMetaType::QString)
            vxtrataerros::showError(QStringLiteral("Erro"),
                                    QStringLiteral("O valor \"%1\" digitado no campo %2 não é um número válido!")
                                        .arg(value.toString().trimmed(),
                                             caption.isEmpty() ? field->DisplayLabel() : caption));
        else
            vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return false;
    } catch (const std::exception &e) {
        vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return false;
    }
}

// The text to write: under a mask, nothing typed is an empty value, and a
// mask that keeps no literals gives the typed characters alone.
QString textoParaGravar(const QLineEdit &edit, TVXFieldDataLink *link)
{
    const vxdb::Field *field = link->Field();
    const QString mask = field ? vxdb::FieldEditMask(*field) : QString();
    if (mask.isEmpty() || edit.inputMask().isEmpty())
        return edit.text();
    // What was typed: the text without the mask's literal characters (the
    // blanks not typed are already left out of the text).
    static const QString kCodigos = QStringLiteral("AaNnXx90Dd#HhBbLl><!{}");
    const QString shown = edit.text();
    const QString pattern = toPlatformMask(mask).section(QLatin1Char(';'), 0, 0);
    QString typed;
    for (QChar c : shown)
        if (kCodigos.contains(c) || !pattern.contains(c))
            typed += c;
    if (typed.trimmed().isEmpty())
        return QString();
    return maskSavesLiterals(mask) ? shown : typed;
}

// The text of a field being edited: a number field with an edit format
// shows its value so, any other its bare value.
QString textoDeEdicao(const vxdb::Field &field)
{
    const QString formato = field.IsText() ? QString() : vxdb::FieldEditFormat(field);
    if (formato.isEmpty())
        return field.AsString();
    if (field.Currency())
        return rtl::FormatCurr(formato, field.AsCurrency());
    return rtl::FormatFloat(formato, field.AsFloat());
}

} // namespace

// ----- TDBEdit ---------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *owner) : QLineEdit(owner), m_link(new TVXFieldDataLink(this))
{
    m_link->setControl(this);
    // A text the field's handler cannot turn into a value is refused and told,
    // never written as an emptied field.
    m_link->setClearOnError(false);
    m_link->OnChange = [this] { showField(); };
    // A click into a number box selects its amount; into any box, what the
    // record filled as the click entered it.
    SelectAllOnClick(this, [this] {
        const vxdb::Field *field = m_link->Field();
        return m_preenchidoAoEntrar || (field && numberField(*field) && inputMask().isEmpty());
    });
}

void TDBEdit::showField()
{
    vxdb::Field *field = m_link->Field();
    // The field's edit mask, when its dataset gives it one.
    const QString mask = field ? toPlatformMask(vxdb::FieldEditMask(*field)) : QString();
    if (inputMask() != mask)
        setInputMask(mask);
    const QString antes = text();
    if (!field || field->IsNull())
        setText(QString());
    else
        setText(hasFocus() || field->IsText() ? textoDeEdicao(*field) : FieldDisplayText(*field));
    // A value the record put into the field while the clerk is in it (a
    // default filled on entering it) is selected, also past the click that
    // entered the field, so what is typed replaces it instead of joining it.
    if (hasFocus() && !m_proprio && text() != antes && !text().isEmpty()) {
        selectAll();
        m_preenchidoAoEntrar = true;
    }
}

bool TDBEdit::UpdateRecord()
{
    return write(true);
}

bool TDBEdit::write(bool tell)
{
    if (!isModified() || isReadOnly()) {
        m_refused.clear();
        return true;
    }
    // The same refused text, left again, is not told a second time. An
    // empty text equals the null "none refused" too: only a text that was
    // refused counts, or a field emptied by hand would never be written.
    const QString texto = textoParaGravar(*this, m_link);
    if (!tell && !m_refused.isNull() && m_refused == texto)
        return false;
    const QScopedValueRollback proprio(m_proprio, true);
    if (!writeChecked(m_link, texto, m_caption)) {
        // The refused text stays as typed, to be corrected; the field keeps
        // its value.
        m_refused = texto;
        return false;
    }
    m_refused.clear();
    setModified(false);
    return true;
}

void TDBEdit::focusInEvent(QFocusEvent *event)
{
    // The field's text first, so that entering with Tab selects it (typing
    // then replaces it) as in every other field.
    m_preenchidoAoEntrar = false;
    if (!isModified()) {
        const QScopedValueRollback proprio(m_proprio, true);
        showField();
    }
    QLineEdit::focusInEvent(event);
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    m_preenchidoAoEntrar = false;
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    // A dialog or popup over the window is no exit: the text stays as typed,
    // to be written when the field is left.
    if (!LeavesControl(*event)) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // A click elsewhere (the save button among them) tells a refused text
    // again; the focus taken by the message itself does not.
    m_preenchidoAoEntrar = false;
    const bool taken = write(event->reason() == Qt::MouseFocusReason);
    QLineEdit::focusOutEvent(event);
    if (!isModified())
        showField();
    // A refused text keeps the focus, as the field cannot be left with it;
    // the field the focus went to gives it back. The message's window may
    // still be the active one then (its closing reaches the desktop later):
    // the record window gives the field the focus when it is active again.
    if (!taken)
        QTimer::singleShot(0, this, [this] {
            if (Refused() && isVisible())
                setFocus(Qt::OtherFocusReason);
        });
}

// ----- TDBMemo ---------------------------------------------------------------

TDBMemo::TDBMemo(QWidget *owner) : QPlainTextEdit(owner), m_link(new TVXFieldDataLink(this))
{
    m_link->setControl(this);
    m_link->OnChange = [this] { showField(); };
    // Tab moves on to the next field, as the record windows tell the clerk;
    // it never lands in the text.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });
}

void TDBMemo::showField()
{
    vxdb::Field *field = m_link->Field();
    const QString text = field && !field->IsNull() ? field->AsString() : QString();
    if (text != toPlainText())
        setPlainText(text);
    m_changed = false;
}

void TDBMemo::UpdateRecord()
{
    if (!m_changed || isReadOnly())
        return;
    const QString text = toPlainText();
    writeChecked(m_link, text.isEmpty() ? QVariant() : QVariant(text));
    m_changed = false;
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    if (LeavesControl(*event))
        UpdateRecord();
    QPlainTextEdit::focusOutEvent(event);
}

// ----- TDBCheckBox -----------------------------------------------------------

TDBCheckBox::TDBCheckBox(QWidget *owner) : QCheckBox(owner), m_link(new TVXFieldDataLink(this))
{
    m_link->setControl(this);
    m_link->OnChange = [this] { showField(); };
}

void TDBCheckBox::setValueChecked(const QString &v)
{
    m_checked = v;
    showField();
}

void TDBCheckBox::setValueUnchecked(const QString &v)
{
    m_unchecked = v;
    showField();
}

void TDBCheckBox::showField()
{
    vxdb::Field *field = m_link->Field();
    const bool ticked =
        field && !field->IsNull() && field->AsString().compare(m_checked, Qt::CaseInsensitive) == 0;
    QSignalBlocker block(this);
    setChecked(ticked);
}

void TDBCheckBox::nextCheckState()
{
    if (m_readOnly || !m_link->IsActive())
        return;
    const bool ticked = !isChecked();
    if (writeChecked(m_link, ticked ? m_checked : m_unchecked))
        setChecked(ticked);
}
