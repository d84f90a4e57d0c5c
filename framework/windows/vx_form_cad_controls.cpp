// The record-window control of each kind of field metric.
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_charcase.h"
#include "vx_dbcontrols.h"
#include "vx_fieldmetrics.h"
#include "vx_form_cad.h"
#include "vx_ibxlookup.h"
#include "vx_textfile.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The size in characters of the text field the metric is bound to; 0 when unknown.
int fieldSize(const TFieldMetric &m)
{
    // The answer 0 means "no limit" to the callers: they test it before calling setMaxLength, so
    // an unbound metric leaves the edit unlimited instead of limiting it to zero characters.
    if (!m.DataSource)
        return 0;
    const vxdb::Field *f = m.DataSource->FindField(m.DataField);
    // A missing field, a field that is not text and a text blob also give 0. A text field of size
    // 40 gives 40.
    return f && f->IsText() && !f->IsBlob() ? f->Size() : 0;
}

QStringList valueLines(const QString &list)
{
    return vxtextfile::splitLines(list);
}

void bind(TVXFieldDataLink *link, const TFieldMetric &m)
{
    link->setDataField(m.DataField);
    link->setDataSource(m.DataSource);
}

// The rows come from the metric's own ListItems and ListValues, or from a table when both
// ListTableName and ListViewField are given. Table rows replace the metric's lists.
QWidget *comboControl(TFieldMetric &m, QWidget *panel)
{
    auto *combo = new TVXComboRadioBox(panel);
    combo->setDropDownList(!m.ListEditar);
    combo->setMaxVisibleItems(18);
    QString filter;
    // A list picked out of a shared table by ListIDField and ListIDValue is put in drop-down mode
    // whatever ListEditar says. Quotes in the value are doubled for the SQL text: D'AGUA becomes
    // 'D''AGUA'.
    if (!m.ListIDField.isEmpty() && !m.ListIDValue.isEmpty()) {
        combo->setDropDownList(true);
        filter = m.ListIDField + QStringLiteral(" = ") + QLatin1Char('\'') +
                 QString(m.ListIDValue).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    QStringList items = m.ListItems();
    QStringList values = m.ListValues();
    if (!m.ListTableName.isEmpty() && !m.ListViewField.isEmpty()) {
        items = valueLines(VXDBManager()->GetValueList(m.ListViewField, m.ListTableName, filter));
        // The filtered list starts with an empty row, so that the field can be left blank. It is
        // added before the copy to values, which keeps both lists at the same length and order.
        if (!filter.isEmpty())
            items.prepend(QString());
        values = items;
    }
    combo->addItems(items);
    combo->setValues(values);
    // A combo that takes no typed text may have no line edit. The size limit and the character
    // case are then skipped.
    if (QLineEdit *edit = combo->lineEdit()) {
        if (const int size = fieldSize(m))
            edit->setMaxLength(size);
        SetEditCharCase(edit, m.DataCharCase);
    }
    combo->setEnabled(!m.DataReadOnly);
    bind(combo->DataLink(), m);
    return combo;
}

// Unlike comboControl, the rows are read from the column named by DataField, not ListViewField, so
// the list table needs a column with the same name as the bound field.
QWidget *autoLookupControl(TFieldMetric &m, QWidget *panel)
{
    auto *combo = new TVXComboRadioBox(panel);
    combo->setDropDownList(false);
    if (!m.ListTableName.isEmpty()) {
        const QStringList items =
            valueLines(VXDBManager()->GetValueList(m.DataField, m.ListTableName, QString()));
        combo->addItems(items);
        combo->setValues(items);
    }
    if (QLineEdit *edit = combo->lineEdit()) {
        if (const int size = fieldSize(m))
            edit->setMaxLength(size);
        SetEditCharCase(edit, m.DataCharCase);
    }
    combo->setEnabled(!m.DataReadOnly);
    bind(combo->DataLink(), m);
    return combo;
}

// The database, table, fields and condition are all set and the link bound before OpenLookup runs,
// because the lookup is opened from these settings.
QWidget *lookupControl(TFieldMetric &m, QWidget *panel)
{
    auto *lookup = new TVXLookup(panel);
    lookup->setLookupMode(tlmPos);
    lookup->setHaIBDataBase(m.ListDataBase);
    lookup->setHaIBTransaction(m.ListTransaction);
    lookup->setHaLookField(m.ListViewField);
    lookup->setHaLookKeyField(m.ListKeyField);
    lookup->setHaLookTable(m.ListTableName);
    lookup->setHaLookWhere(m.ListLookupWhere);
    bind(lookup->DataLink(), m);
    lookup->OpenLookup(true);
    lookup->setReadOnly(m.DataReadOnly);
    lookup->setEnabled(!m.DataReadOnly);
    lookup->setNullValueKey(Qt::Key_Delete); // the Delete key empties the field
    return lookup;
}

} // namespace

// Controls kept from an earlier call are cleared first, and Control1 is set at the end. For fcLine
// and fcOptionSearch the function returns before that, so callers must accept a null result.
QWidget *CreateCadControl(TFieldMetric &m, QWidget *panel)
{
    m.ClearControls();
    QWidget *control = nullptr;
    switch (m.DataControl()) {
    case fcEdit: {
        auto *edit = new TDBEdit(panel);
        edit->setText(QString());
        edit->setReadOnly(m.DataReadOnly);
        SetEditCharCase(edit, m.DataCharCase);
        if (m.DataEditPassword) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
        }
        if (const int size = fieldSize(m))
            edit->setMaxLength(size);
        bind(edit->DataLink(), m);
        control = edit;
        break;
    }
    case fcDate:
    case fcTime: {
        auto *edit = new TVXEdit(panel);
        edit->setReadOnly(m.DataReadOnly);
        // One control serves both kinds. The style is chosen first, and a mask of the metric is
        // applied after it when it is not empty.
        edit->setEditStyle(m.DataControl() == fcDate ? esDate : esTime);
        if (!m.DataMaskEdit.isEmpty())
            edit->setEditMask(m.DataMaskEdit);
        if (!m.DataMaskDisplay.isEmpty())
            edit->setEditDisplay(m.DataMaskDisplay);
        if (!m.DataMaskFormat.isEmpty())
            edit->setEditFormat(m.DataMaskFormat);
        bind(edit->DataLink(), m);
        control = edit;
        break;
    }
    // The four numeric kinds share a right-aligned edit. No maximum length is set, since fieldSize
    // gives 0 for a field that is not text.
    case fcNumeric:
    case fcPercent:
    case fcCurrency:
    case fcInteger: {
        auto *edit = new TDBEdit(panel);
        edit->setReadOnly(m.DataReadOnly);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setCaption(m.DataDisplay);
        bind(edit->DataLink(), m);
        control = edit;
        break;
    }
    case fcMemo: {
        auto *memo = new TDBMemo(panel);
        memo->setReadOnly(m.DataReadOnly);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A DataHeight of zero or less falls back to 70 pixels.
        memo->setFixedHeight(m.DataHeight > 0 ? m.DataHeight : 70);
        bind(memo->DataLink(), m);
        control = memo;
        break;
    }
    case fcBoolean: {
        auto *box = new TDBCheckBox(panel);
        box->setReadOnly(m.DataReadOnly);
        box->setValueChecked(m.DataBoolCheckedValue);
        box->setValueUnchecked(m.DataBoolUncheckedValue);
        box->setText(QStringLiteral("SIM"));
        bind(box->DataLink(), m);
        control = box;
        break;
    }
    case fcCombo:
        control = comboControl(m, panel);
        break;
    case fcLookup:
        control = lookupControl(m, panel);
        break;
    case fcAutoLookup:
        control = autoLookupControl(m, panel);
        break;
    case fcLine:
    case fcOptionSearch:
        return nullptr;
    }
    // Dots in the field name become underscores: a DataField of A.B gives the object name Cad_A_B.
    control->setObjectName(QStringLiteral("Cad_") +
                           QString(m.DataField).replace(QLatin1Char('.'), QLatin1Char('_')));
    // The width comes from the metric, while the height stays as the control has it, such as the
    // memo's fixed height set above.
    control->resize(m.DataWidth, control->height());
    m.Control1 = control;
    return control;
}
