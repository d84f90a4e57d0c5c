#include "vx_comboradiobox.h"

#include "vx_trataerros.h"

#include <QLineEdit>

namespace {
const QString kCode = QStringLiteral("COMBORADIOBOX");
}

TVXComboRadioBox::TVXComboRadioBox(QWidget *owner) : QComboBox(owner), m_link(new TVXFieldDataLink(this))
{
    TraceExec(QStringLiteral("TVXComboRadioBox.Create"), kCode);
    m_link->setControl(this);
    m_link->OnChange = [this] { ChangeData(); };
}

TVXComboRadioBox::~TVXComboRadioBox() { TraceExec(QStringLiteral("TVXComboRadioBox.Destroy"), kCode); }

void TVXComboRadioBox::setValues(const QStringList &values)
{
    TraceExec(QStringLiteral("TVXComboRadioBox.SetValues"), kCode);
    m_values = values;
}

void TVXComboRadioBox::ChangeData()
{
    TraceExec(QStringLiteral("TVXComboRadioBox.ChangeData"), kCode);
    m_link->setActive(false);
    const QVariant v = m_link->Value();
    if (v.isNull() || !v.isValid()) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(QString());
    } else if (const int i = static_cast<int>(m_values.indexOf(v.toString())); i >= 0 && i < count()) {
        setCurrentIndex(i);
    } else {
        // A code that is not among the values becomes the box's text: a
        // drop-down list has no text of its own and shows the item of that
        // text, or none.
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(v.toString());
        else
            setCurrentText(v.toString());
    }
    m_link->setActive(true);
}

std::optional<QVariant> TVXComboRadioBox::Choice() const
{
    if (isEditable())
        return QVariant(currentText());
    if (currentIndex() < 0)
        return QVariant();
    if (currentIndex() >= m_values.size())
        return std::nullopt;
    return QVariant(m_values[currentIndex()]);
}

void TVXComboRadioBox::CommitEdit()
{
    if (const auto choice = Choice()) {
        try {
            m_link->setValue(*choice);
        } catch (const std::exception &e) {
            vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        }
    }
}

void TVXComboRadioBox::focusOutEvent(QFocusEvent *event)
{
    // Its own list opening, or a dialog over the window, is no exit.
    if (LeavesControl(*event)) {
        TraceExec(QStringLiteral("TVXComboRadioBox.DoExit"), kCode);
        CommitEdit();
    }
    QComboBox::focusOutEvent(event);
}
