#include "vx_dbcontrols.h"

#include "vx_dbgrid.h"
#include "vx_editmask.h"
#include "vx_fieldtext.h"
#include "vx_trataerros.h"

#include "platform/db/fielddisplay.h"

#include <QFocusEvent>

namespace {

// Writes the value through the link; a value the field cannot hold is told to
// the user and nothing is written.
bool writeChecked(TVXFieldDataLink *link, const QVariant &value)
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

} // namespace

// ----- TDBEdit ---------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *owner) : QLineEdit(owner), m_link(new TVXFieldDataLink(this))
{
    m_link->setControl(this);
    m_link->OnChange = [this] { showField(); };
}

void TDBEdit::showField()
{
    vxdb::Field *field = m_link->Field();
    // The field's edit mask, when its dataset gives it one.
    const QString mask = field ? toPlatformMask(vxdb::FieldEditMask(*field)) : QString();
    if (inputMask() != mask)
        setInputMask(mask);
    if (!field || field->IsNull())
        setText(QString());
    else
        setText(hasFocus() || field->IsText() ? field->AsString() : FieldDisplayText(*field));
}

bool TDBEdit::UpdateRecord()
{
    if (!isModified() || isReadOnly())
        return true;
    if (!writeChecked(m_link, textoParaGravar(*this, m_link))) {
        showField();
        return false;
    }
    setModified(false);
    return true;
}

void TDBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!isModified())
        showField();
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    UpdateRecord();
    QLineEdit::focusOutEvent(event);
    if (!isModified())
        showField();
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
