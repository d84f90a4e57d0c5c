/*
 * Turns one field of the search window into inputs, and what is entered there into an SQL
 * condition, a readable sentence or a parameter value. CreateSearchControl stores the widgets in
 * Control1 to Control3 of the metric, and the Get functions read those same slots later, so both
 * sides must agree on what a slot holds. A date field has its period list in the first slot and
 * its bounds in the other two, while times and numbers have their bounds in the first two.
 * PeriodChange copies the chosen period into the date bounds, and the search reads those bounds,
 * not the period.
 */
#include "vx_fieldmetrics_search.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_charcase.h"
#include "vx_formmetrics.h"
#include "vx_string.h"
#include "vx_textfile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace vxsearch {

const QStringList &periodNames()
{
    // The position of a name is its meaning: periodRange switches on the same index, so a new
    // entry needs a matching case there, and "OUTRO" has to stay at kPeriodOther. The list is
    // built on the first call and shared by reference after that.
    static const QStringList names = {
        QStringLiteral("TUDO"),           QStringLiteral("HOJE"),
        QStringLiteral("ONTEM"),          QStringLiteral("AMANHÃ"),
        QStringLiteral("ÚLTIMOS 7 DIAS"), QStringLiteral("ÚLTIMOS 15 DIAS"),
        QStringLiteral("ÚLTIMOS 30 DIAS"), QStringLiteral("PRÓXIMOS 7 DIAS"),
        QStringLiteral("PRÓXIMOS 15 DIAS"), QStringLiteral("PRÓXIMOS 30 DIAS"),
        QStringLiteral("ESTA SEMANA"),    QStringLiteral("ESTE MÊS"),
        QStringLiteral("ESTE ANO"),       QStringLiteral("SEMANA PASSADA"),
        QStringLiteral("MÊS PASSADO"),    QStringLiteral("ANO PASSADO"),
        QStringLiteral("OUTRO"),
    };
    return names;
}

bool periodRange(int index, const QDate &today, QDate &from, QDate &to)
{
    // Weeks run from Sunday to Saturday; the current one contains today.
    const QDate sunday = today.addDays(1 - rtl::DayOfWeek(today));
    // Just the month of this date matters. IncMonth pulls the day back when the target month is
    // shorter, so 31 March gives the last day of February and not a day in March.
    const QDate lastMonth = rtl::IncMonth(today, -1);
    switch (index) {
    case 0:
        from = to = QDate();
        return true;
    case 1:
        from = to = today;
        return true;
    case 2:
        from = to = today.addDays(-1);
        return true;
    case 3:
        from = to = today.addDays(1);
        return true;
    case 4:
    case 5:
    case 6: {
        const int days[] = {7, 15, 30};
        // Index 4, 5 or 6 picks 7, 15 or 30 days, and both ends belong to the range: on 20 March,
        // index 4 gives 13 March to 20 March.
        from = today.addDays(-days[index - 4]);
        to = today;
        return true;
    }
    case 7:
    case 8:
    case 9: {
        const int days[] = {7, 15, 30};
        from = today;
        to = today.addDays(days[index - 7]);
        return true;
    }
    case 10:
        from = sunday;
        to = sunday.addDays(6);
        return true;
    case 11:
        from = rtl::StartOfTheMonth(today);
        to = rtl::EndOfTheMonth(today);
        return true;
    case 12:
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 12, 31);
        return true;
    case 13:
        // With today on Wednesday the 15th, sunday is the 12th, so the week before runs from
        // Sunday the 5th to Saturday the 11th.
        from = sunday.addDays(-7);
        to = sunday.addDays(-1);
        return true;
    case 14:
        from = rtl::StartOfTheMonth(lastMonth);
        to = rtl::EndOfTheMonth(lastMonth);
        return true;
    case 15:
        from = QDate(today.year() - 1, 1, 1);
        to = QDate(today.year() - 1, 12, 31);
        return true;
    default:
        // The bounds are left untouched here, so a caller must not use them after a false result.
        return false;
    }
}

QString sqlDate(const QDate &date)
{
    return rtl::QuotedStr(date.toString(QStringLiteral("MM/dd/yyyy")));
}

QString sqlTime(const QTime &time)
{
    return rtl::QuotedStr(time.toString(QStringLiteral("HH:mm:ss")));
}

QString sqlNumber(double value)
{
    // FloatToStr writes the decimal separator of the format settings, which may be a comma, and
    // SQL would read a comma as the end of the number. So 1,5 becomes 1.5.
    return rtl::FloatToStr(value).replace(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
}

} // namespace vxsearch

namespace {

using vxsearch::sqlDate;
using vxsearch::sqlNumber;
using vxsearch::sqlTime;

TVXControlEdit *edit(QObject *o)
{
    // Gives null for a null pointer as well as for another class of widget, which lets hasDate,
    // hasTime and number test a slot that was never filled.
    return qobject_cast<TVXControlEdit *>(o);
}

QRadioButton *radio(QObject *o)
{
    return qobject_cast<QRadioButton *>(o);
}

QString plainText(QObject *o)
{
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    return QString();
}

// The dataset field of the metric, when its dataset has one.
const vxdb::Field *datasetField(const TFieldMetric &m)
{
    if (!m.DataSource || m.DataField.isEmpty())
        return nullptr;
    // A field name may carry its table in front. The dataset is asked for the part after the last
    // dot, so "CLIENTES.NOME" is looked up as "NOME".
    QString name = m.DataField;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    return m.DataSource->FindField(name);
}

Qt::Alignment fieldAlignment(const TFieldMetric &m)
{
    const vxdb::Field *f = datasetField(m);
    if (!f)
        return Qt::AlignLeft;
    switch (f->DataType()) {
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::LargeInt:
    case vxdb::FieldType::Float:
    case vxdb::FieldType::BCD:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

TVXEditStyles editStyleOf(TFieldControl kind)
{
    switch (kind) {
    case fcDate:
        return esDate;
    case fcTime:
        return esTime;
    case fcPercent:
        return esPercent;
    case fcCurrency:
        return esCurrency;
    case fcInteger:
        return esInteger;
    case fcNumeric:
        return esGeneralNumeric;
    default:
        return esText;
    }
}

TVXEdit *makeEdit(TFieldMetric &m, QWidget *panel, TVXEditStyles style, bool masks)
{
    // The panel owns the edit. Masks are set after the style and only where the metric has them.
    auto *e = new TVXEdit(panel);
    e->setEditStyle(style);
    e->setAlignment(fieldAlignment(m));
    if (masks) {
        if (!m.DataMaskDisplay.isEmpty())
            e->setEditDisplay(m.DataMaskDisplay);
        if (!m.DataMaskFormat.isEmpty())
            e->setEditFormat(m.DataMaskFormat);
    }
    e->resize(m.DataWidth, e->height());
    return e;
}

TVXComboRadioBox *makeBox(TFieldMetric &m, QWidget *panel)
{
    // Builds two lists that run side by side: what the user reads and what the search uses.
    // chosenValue takes the value at the row of the chosen item, so an entry added to one list
    // must be added to the other at the same place.
    auto *box = new TVXComboRadioBox(panel);
    box->setDropDownList(true);
    box->setMaxVisibleItems(18);
    QStringList items = m.ListItems();
    QStringList values = m.ListValues();
    const TFieldControl kind = m.DataControl();
    // A combo with a list table and a view field takes its choices from the database in place of
    // the metric's own list, limited to one ID when the metric names one. The shown text is then
    // also the searched value.
    if (kind == fcCombo && !m.ListTableName.isEmpty() && !m.ListViewField.isEmpty()) {
        QString filter;
        if (!m.ListIDField.isEmpty() && !m.ListIDValue.isEmpty())
            filter = m.ListIDField + QStringLiteral(" = ") + rtl::QuotedStr(m.ListIDValue);
        items = vxtextfile::splitLines(VXDBManager()->GetValueList(m.ListViewField, m.ListTableName, filter));
        values = items;
    } else if (kind == fcAutoLookup && !m.ListTableName.isEmpty()) {
        items = vxtextfile::splitLines(VXDBManager()->GetValueList(m.DataField, m.ListTableName, QString()));
        values = items;
    }
    items.prepend(QStringLiteral("TUDO"));
    values.prepend(QStringLiteral("-"));
    // Changes the shown items but not the values, which are compared with stored data and keep the
    // spelling they came with.
    if (m.DataCharCase == ecUpperCase)
        for (QString &i : items)
            i = rtl::AnsiUpperCase(i);
    else if (m.DataCharCase == ecLowerCase)
        for (QString &i : items)
            i = rtl::AnsiLowerCase(i);
    box->addItems(items);
    box->setValues(values);
    box->setCurrentIndex(0);
    box->resize(m.DataWidth, box->height());
    return box;
}

// Index of the chosen item, or -1 for none or "TUDO".
int chosenItem(const TFieldMetric &m)
{
    auto *box = qobject_cast<QComboBox *>(m.Control1);
    if (!box || box->currentIndex() <= 0)
        return -1;
    return box->currentIndex();
}

QString chosenValue(const TFieldMetric &m, bool &ok)
{
    ok = false;
    auto *box = qobject_cast<TVXComboRadioBox *>(m.Control1);
    const int i = chosenItem(m);
    // The size test covers a box with more items than values. The ok flag tells an empty value
    // that was chosen from no choice at all, which the returned string alone could not.
    if (!box || i < 0 || i >= box->Values().size())
        return QString();
    ok = true;
    return box->Values().at(i);
}

bool quotedKind(const vxdb::Field *f, const QString &value)
{
    if (!f) {
        // The dataset is closed: a plain number stays a number, anything else is text.
        bool number = false;
        value.toDouble(&number);
        return !number;
    }
    switch (f->DataType()) {
    case vxdb::FieldType::String:
    case vxdb::FieldType::FixedChar:
    case vxdb::FieldType::Date:
    case vxdb::FieldType::Time:
    case vxdb::FieldType::DateTime:
        return true;
    default:
        return false;
    }
}

QString boolCondition(const TFieldMetric &m, QObject *button, const QString &value)
{
    // Asked for the yes and the no button in turn; a button that is not checked or has no value
    // answers with an empty string, which tells the caller to try the other one.
    QRadioButton *r = radio(button);
    if (!r || !r->isChecked() || value.isEmpty())
        return QString();
    const QString f = m.DataField;
    const QString upper = value.toUpper();
    // A comparison with NULL by an equals sign matches no row, so the two plain forms become IS
    // NULL and IS NOT NULL. A longer value that contains the word is placed after the field name
    // as written.
    if (upper.contains(QLatin1String("NULL"))) {
        if (upper == QLatin1String("NULL"))
            return f + QStringLiteral(" IS NULL");
        if (upper == QLatin1String("NOT NULL"))
            return f + QStringLiteral(" IS NOT NULL");
        return f + QLatin1Char(' ') + value;
    }
    // A value that brings its own operator follows the field name as it stands: "> 0" on field
    // SALDO gives "SALDO > 0". The test is case-sensitive, so the operator words count only in
    // capitals.
    for (const char *op : {"<", ">", "=", "LIKE", "IN"})
        if (value.contains(QLatin1String(op)))
            return f + QLatin1Char(' ') + value;
    const QString v = quotedKind(datasetField(m), value) ? rtl::QuotedStr(value) : value;
    return f + QStringLiteral(" = ") + v;
}

QString boolText(const TFieldMetric &m, QObject *button, const QString &value)
{
    QRadioButton *r = radio(button);
    if (!r || !r->isChecked() || value.isEmpty())
        return QString();
    const QString d = m.DataDisplay;
    const QString upper = value.toUpper();
    if (upper == QLatin1String("NULL"))
        return d + QStringLiteral(" É NULO");
    if (upper == QLatin1String("NOT NULL"))
        return d + QStringLiteral(" NÃO É NULO");
    // A comparison is told by the caption of its button: "> 0" behind SIM reads "= SIM".
    if (value.contains(QLatin1Char('<')) || value.contains(QLatin1Char('>')))
        return d + QStringLiteral(" = ") + r->text();
    return d + QStringLiteral(" = ") + value;
}

void replaceFirst(QString &text, const QString &what, const QString &with)
{
    const qsizetype p = text.indexOf(what);
    if (p >= 0)
        text.replace(p, what.size(), with);
}

// "F >= a AND F <= b" from the bounds that are set.
QString rangeSQL(const QString &f, const QString &from, const QString &to)
{
    QString c;
    if (!from.isEmpty())
        c = f + QStringLiteral(" >= ") + from;
    // The joining word is added only when a lower bound is already there, so 10 as upper bound
    // alone gives "F <= 10". Both limits are inclusive, and two empty bounds give an empty string.
    if (!to.isEmpty())
        c += (c.isEmpty() ? QString() : QStringLiteral(" AND ")) + f + QStringLiteral(" <= ") + to;
    return c;
}

QString rangeText(const QString &d, const QString &from, const QString &to)
{
    QString c;
    if (!from.isEmpty())
        c = d + QStringLiteral(" >= ") + from;
    if (!to.isEmpty())
        c += (c.isEmpty() ? QString() : QStringLiteral(" E ")) + d + QStringLiteral(" <= ") + to;
    return c;
}

bool hasDate(QObject *o)
{
    TVXControlEdit *e = edit(o);
    return e && e->HasValue() && e->GetValueDate().isValid();
}

bool hasTime(QObject *o)
{
    TVXControlEdit *e = edit(o);
    return e && e->HasValue();
}

// The number of a bound edit; 0 counts as empty.
bool number(QObject *o, double &v)
{
    TVXControlEdit *e = edit(o);
    if (!e || !e->HasValue())
        return false;
    try {
        // The variable is assigned before the zero test, so it may hold 0 after a false result;
        // callers read it only after true. An exception from the edit counts as no bound.
        v = e->GetValueFloat();
    } catch (const std::exception &) {
        return false;
    }
    return v != 0;
}

} // namespace

void CreateSearchControl(TFieldMetric &m, QWidget *panel)
{
    // Has to come first: several kinds fill only one or two of the three slots, and nothing below
    // resets the others.
    m.ClearControls();
    const TFieldControl kind = m.DataControl();
    switch (kind) {
    case fcEdit: {
        TVXEdit *e = makeEdit(m, panel, esText, false);
        SetEditCharCase(e, m.DataCharCase);
        if (m.DataEditPassword) {
            e->setEchoMode(QLineEdit::Password);
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
        }
        m.Control1 = e;
        break;
    }
    case fcDate: {
        auto *box = new QComboBox(panel);
        box->addItems(vxsearch::periodNames());
        box->setMaxVisibleItems(18);
        box->setCurrentIndex(0);
        box->resize(m.DataWidth, box->height());
        TVXEdit *from = makeEdit(m, panel, esDate, true);
        TVXEdit *to = makeEdit(m, panel, esDate, true);
        from->setEnabled(false);
        to->setEnabled(false);
        m.Control1 = box;
        m.Control2 = from;
        m.Control3 = to;
        // The handler keeps the address of the metric, so the metric must stay at the same place
        // in memory for as long as the box lives. With box as the context, the connection ends
        // when the box is destroyed. Connecting last also means that choosing the first index
        // above does not call PeriodChange.
        TFieldMetric *mp = &m;
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [mp](int) { PeriodChange(*mp); });
        break;
    }
    case fcTime:
    case fcNumeric:
    case fcPercent:
    case fcCurrency:
    case fcInteger:
        m.Control1 = makeEdit(m, panel, editStyleOf(kind), true);
        m.Control2 = makeEdit(m, panel, editStyleOf(kind), true);
        break;
    case fcMemo:
    case fcLookup: {
        auto *e = new QLineEdit(panel);
        e->resize(m.DataWidth, e->height());
        if (kind == fcLookup)
            SetEditCharCase(e, m.DataCharCase);
        m.Control1 = e;
        break;
    }
    case fcBoolean: {
        auto *all = new QRadioButton(QStringLiteral("TUDO"), panel);
        auto *yes = new QRadioButton(QStringLiteral("SIM"), panel);
        auto *no = new QRadioButton(QStringLiteral("NÃO"), panel);
        // Radio buttons under one parent exclude each other, so checking yes or no below clears
        // this default. A choice without a value is greyed out; if the metric presets it all the
        // same, it adds no condition.
        all->setChecked(true);
        yes->setEnabled(!m.DataBoolCheckedValue.isEmpty());
        no->setEnabled(!m.DataBoolUncheckedValue.isEmpty());
        if (m.DataBoolSearchStyle == bssChecked)
            yes->setChecked(true);
        else if (m.DataBoolSearchStyle == bssUnchecked)
            no->setChecked(true);
        m.Control1 = all;
        m.Control2 = yes;
        m.Control3 = no;
        break;
    }
    case fcCombo:
    case fcAutoLookup:
    case fcOptionSearch:
        m.Control1 = makeBox(m, panel);
        break;
    case fcLine:
        break;
    }
}

void PeriodChange(TFieldMetric &m)
{
    auto *box = qobject_cast<QComboBox *>(m.Control1);
    TVXControlEdit *from = edit(m.Control2);
    TVXControlEdit *to = edit(m.Control3);
    if (!box || !from || !to)
        return;
    const int index = box->currentIndex();
    from->setEnabled(index == vxsearch::kPeriodOther);
    to->setEnabled(index == vxsearch::kPeriodOther);
    QDate a, b;
    // For "OUTRO" the dates of the last period stay in the edits, where the user can now change
    // them. For the other periods the dates are worked out at the moment of the choice, not when
    // the search runs.
    if (!vxsearch::periodRange(index, QDate::currentDate(), a, b))
        return;
    from->setValue(a.isValid() ? QVariant(a) : QVariant());
    to->setValue(b.isValid() ? QVariant(b) : QVariant());
}

QString GetSearchSQL(TFieldMetric &m)
{
    // Cleared first, so that a field left blank now does not keep the value of an earlier search.
    m.SearchValue1 = QVariant();
    m.SearchValue2 = QVariant();
    const QString f = m.DataField;
    const TFieldControl kind = m.DataControl();
    try {
        switch (kind) {
        case fcEdit: {
            const QString text = plainText(m.Control1);
            if (text.isEmpty())
                return QString();
            m.SearchValue1 = text;
            switch (m.DataEditSearch) {
            case esLikeFull:
                return Desmembra(f, text, true);
            case esLikeFirst:
                // The percent sign is joined to the text before quoting, so that it ends up inside
                // the literal: MAR gives LIKE 'MAR%'.
                return f + QStringLiteral(" LIKE ") + rtl::QuotedStr(text + QLatin1Char('%'));
            case esExact:
                return f + QStringLiteral(" = ") + rtl::QuotedStr(text);
            }
            return QString();
        }
        case fcDate: {
            QString a, b;
            if (hasDate(m.Control2)) {
                const QDate d = edit(m.Control2)->GetValueDate().date();
                a = sqlDate(d);
                m.SearchValue1 = d;
            }
            if (hasDate(m.Control3)) {
                const QDate d = edit(m.Control3)->GetValueDate().date();
                b = sqlDate(d);
                m.SearchValue2 = d;
            }
            return rangeSQL(f, a, b);
        }
        case fcTime: {
            QString a, b;
            if (hasTime(m.Control1)) {
                const QTime t = edit(m.Control1)->GetValueTime();
                a = sqlTime(t);
                m.SearchValue1 = t;
            }
            if (hasTime(m.Control2)) {
                const QTime t = edit(m.Control2)->GetValueTime();
                b = sqlTime(t);
                m.SearchValue2 = t;
            }
            return rangeSQL(f, a, b);
        }
        case fcNumeric:
        case fcPercent:
        case fcCurrency:
        case fcInteger: {
            QString a, b;
            double v = 0;
            // One variable serves both bounds, so the first must be written out before the second
            // call overwrites it. From 10 to 20,5 gives F >= 10 AND F <= 20.5.
            if (number(m.Control1, v)) {
                a = sqlNumber(v);
                m.SearchValue1 = v;
            }
            if (number(m.Control2, v)) {
                b = sqlNumber(v);
                m.SearchValue2 = v;
            }
            return rangeSQL(f, a, b);
        }
        case fcMemo: {
            const QString text = plainText(m.Control1);
            if (text.isEmpty())
                return QString();
            m.SearchValue1 = text;
            return Desmembra(f, text, true);
        }
        case fcBoolean: {
            QString c;
            // Without a field name the value of the checked button is the whole condition. With
            // one, a dataset is needed, and the yes button is asked before the no button; "TUDO"
            // matches neither and gives an empty condition.
            if (f.isEmpty()) {
                if (radio(m.Control2) && radio(m.Control2)->isChecked())
                    c = m.DataBoolCheckedValue;
                else if (radio(m.Control3) && radio(m.Control3)->isChecked())
                    c = m.DataBoolUncheckedValue;
            } else if (m.DataSource) {
                c = boolCondition(m, m.Control2, m.DataBoolCheckedValue);
                if (c.isEmpty())
                    c = boolCondition(m, m.Control3, m.DataBoolUncheckedValue);
            }
            if (!c.isEmpty())
                m.SearchValue1 = true;
            return c;
        }
        case fcCombo:
        case fcAutoLookup: {
            bool ok = false;
            const QString v = chosenValue(m, ok);
            if (!ok)
                return QString();
            m.SearchValue1 = v;
            return f + QStringLiteral(" = ") + rtl::QuotedStr(v);
        }
        case fcLookup: {
            const QString text = plainText(m.Control1);
            if (text.isEmpty())
                return QString();
            m.SearchValue1 = text;
            // The text is searched in the view column of the list table, not in the field itself,
            // so the query has to include that table. SIL gives LIKE '%SIL%', which matches
            // anywhere in the name.
            return m.ListTableName + QLatin1Char('.') + m.ListViewField + QStringLiteral(" LIKE ") +
                   rtl::QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
        }
        case fcOptionSearch: {
            bool ok = false;
            const QString v = chosenValue(m, ok);
            if (!ok)
                return QString();
            m.SearchValue1 = v;
            // The value behind the item is itself a complete condition, so it goes out without a
            // field name or quotes.
            return v;
        }
        case fcLine:
            return QString();
        }
    } catch (const std::exception &) {
        // A failure while reading the inputs ends like a blank field, without a condition,
        // although SearchValue1 may already be set by then.
        return QString();
    }
    return QString();
}

QString GetSearchText(TFieldMetric &m)
{
    // Uses the same input tests as GetSearchSQL, so a bound ignored there is also missing from the
    // sentence. The search values of the metric are not touched here.
    const QString d = m.DataDisplay;
    const TFieldControl kind = m.DataControl();
    switch (kind) {
    case fcEdit: {
        const QString text = plainText(m.Control1);
        if (text.isEmpty())
            return QString();
        switch (m.DataEditSearch) {
        case esLikeFull:
            return d + QStringLiteral(" CONTÉM ") + text;
        case esLikeFirst:
            return d + QStringLiteral(" INICIA COM ") + text;
        case esExact:
            return d + QStringLiteral(" = ") + text;
        }
        return QString();
    }
    case fcDate: {
        const QString fmt = QStringLiteral("dd/MM/yyyy");
        const QString a = hasDate(m.Control2) ? edit(m.Control2)->GetValueDate().date().toString(fmt) : QString();
        const QString b = hasDate(m.Control3) ? edit(m.Control3)->GetValueDate().date().toString(fmt) : QString();
        return rangeText(d, a, b);
    }
    case fcTime: {
        const QString fmt = QStringLiteral("HH:mm:ss");
        const QString a = hasTime(m.Control1) ? edit(m.Control1)->GetValueTime().toString(fmt) : QString();
        const QString b = hasTime(m.Control2) ? edit(m.Control2)->GetValueTime().toString(fmt) : QString();
        return rangeText(d, a, b);
    }
    case fcNumeric:
    case fcPercent:
    case fcCurrency:
    case fcInteger: {
        double v = 0;
        // The decimal separator of the user's settings is kept, since this text is for reading and
        // not for the database.
        const QString a = number(m.Control1, v) ? rtl::FloatToStr(v) : QString();
        const QString b = number(m.Control2, v) ? rtl::FloatToStr(v) : QString();
        return rangeText(d, a, b);
    }
    case fcMemo:
    case fcLookup: {
        const QString text = plainText(m.Control1);
        return text.isEmpty() ? QString() : d + QStringLiteral(" CONTÉM ") + text;
    }
    case fcBoolean: {
        if (!m.DataSource)
            return QString();
        QString t = boolText(m, m.Control2, m.DataBoolCheckedValue);
        if (t.isEmpty())
            t = boolText(m, m.Control3, m.DataBoolUncheckedValue);
        replaceFirst(t, QStringLiteral("LIKE"), QStringLiteral("contém"));
        replaceFirst(t, QStringLiteral("NOT"), QStringLiteral("não"));
        return t;
    }
    case fcCombo:
    case fcAutoLookup:
    case fcOptionSearch: {
        const int i = chosenItem(m);
        if (i < 0)
            return QString();
        // chosenItem has already checked the cast, so the box cannot be null here. The sentence
        // shows the caption of the row, while the condition uses the value behind it.
        return d + QStringLiteral(" = ") + qobject_cast<QComboBox *>(m.Control1)->itemText(i);
    }
    case fcLine:
        return QString();
    }
    return QString();
}

QString GetSearchValue(TFieldMetric &m)
{
    // Reset before the kind is looked at, so a kind that gives no parameter value also leaves it
    // empty.
    m.SearchComboValue = QVariant();
    bool ok = false;
    switch (m.DataControl()) {
    case fcEdit: {
        const QString text = plainText(m.Control1);
        if (text.isEmpty())
            return QString();
        m.SearchComboValue = text;
        return rtl::QuotedStr(text);
    }
    case fcCombo:
    case fcAutoLookup: {
        const QString v = chosenValue(m, ok);
        if (!ok)
            return QString();
        m.SearchComboValue = v;
        return rtl::QuotedStr(v);
    }
    case fcOptionSearch: {
        const QString v = chosenValue(m, ok);
        if (!ok)
            return QString();
        m.SearchComboValue = v;
        return v;
    }
    default:
        return QString();
    }
}
