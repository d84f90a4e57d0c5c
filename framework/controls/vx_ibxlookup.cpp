/*
 * Fills a combo box from a database table with its own query and ties the chosen row to one field
 * through a data link. OpenLookup builds the list, KeyValueChanged brings the field's key into the
 * display, and chosen writes a picked key back. In mode tlmPos the text comes from the one-key
 * query in LocateKey and is painted here; in the other mode Qt paints the selected row. Table,
 * fields and database must be set before OpenLookup can build a list, and m_showing marks the
 * stretches where the control changes its own selection.
 */
#include "vx_ibxlookup.h"

#include "vx_database.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

TVXLookup::TVXLookup(QWidget *owner) : QComboBox(owner), m_link(new TVXFieldDataLink(this))
{
    m_link->setControl(this);
    m_link->OnChange = [this] { KeyValueChanged(); };
    setMaxVisibleItems(8);
    // With tracking on, mouse moves arrive without a pressed button, which the hot and pressed
    // looks depend on.
    setMouseTracking(true);
    connect(this, &QComboBox::activated, this, &TVXLookup::chosen);
    OpenLookup(true);
}

TVXLookup::~TVXLookup()
{
    // The link goes before the internal dataset it may observe.
    delete m_link;
    m_link = nullptr;
}

void TVXLookup::setHaIBDataBase(vxdb::Database *db) { m_database = db; }
void TVXLookup::setHaIBTransaction(vxdb::Transaction *tr) { m_transaction = tr; }

// Needs a non-null m_database, which OpenLookup checks before calling. The 2 in the clause is the
// second column of the list query, so rows sort by the text shown and not by key.
QString TVXLookup::orderBy()
{
    // The character set is read through a manager of its own on the
    // lookup's database and transaction.
    TVXDBManager manager;
    manager.Database = m_database;
    manager.Transaction = m_transaction ? m_transaction : m_database->DefaultTransaction();
    return manager.GetCharset().toUpper() == QLatin1String("WIN1252")
               ? QStringLiteral("ORDER BY 2 COLLATE WIN_PTBR")
               : QStringLiteral("ORDER BY 2");
}

void TVXLookup::OpenLookup(bool force)
{
    if (!m_database || (m_opened && !force))
        return;
    // An internal lookup has no dataset of a form behind it, so it gets a memory dataset with a
    // single record. Binding the link to it lets KeyValue and chosen work as they do on real data.
    // It is created once; a forced reopening keeps the record and its code.
    if (m_internal && !m_internalData) {
        m_internalData = std::make_unique<vxdb::MemDataSet>();
        m_internalData->AddFieldDef(QStringLiteral("CODIGO"), vxdb::FieldType::Integer);
        m_internalData->CreateDataSet();
        m_internalData->Append();
        m_internalData->Post();
        m_link->setDataField(QStringLiteral("CODIGO"));
        m_link->setDataSource(m_internalData.get());
    }
    // Clearing and filling the list can move the current index, so chosen is held back from
    // writing to the field until the list is complete.
    m_showing = true;
    clear();
    QStringList sql{QStringLiteral("SELECT ") + m_lookKeyField + QStringLiteral(", ") + m_lookField +
                    QStringLiteral(" AS CAMPO_LOOKUP FROM ") + m_lookTable};
    if (!m_lookWhere.isEmpty())
        sql << m_lookWhere;
    sql << orderBy();
    m_listSQL = sql.join(QLatin1Char('\n'));
    vxdb::Query q(m_database, m_transaction);
    q.setSQL(m_listSQL);
    q.Open();
    while (!q.Eof()) {
        // The key travels as item data, where findData and chosen pick it up.
        addItem(q.Fields(1).AsString(), q.Fields(0).Value());
        q.Next();
    }
    q.Close();
    m_showing = false;
    m_opened = true;
    KeyValueChanged();
    update();
}

QVariant TVXLookup::KeyValue() const
{
    vxdb::Field *f = m_link->Field();
    return f && !f->IsNull() ? f->Value() : QVariant();
}

// Fetches the text of the current key alone into m_displayText. On false that text is left as it
// was, so KeyValueChanged clears it.
bool TVXLookup::LocateKey()
{
    vxdb::Field *f = m_link->Field();
    if (!f || f->IsNull() || !m_database)
        return false;
    // The key travels as a bound parameter, whatever its type.
    const QString condition = m_lookKeyField + QStringLiteral(" = :KEY");
    // A filter brings its own WHERE, so the key test joins it with AND: "WHERE ATIVO = 1" becomes
    // "WHERE ATIVO = 1 AND CODIGO = :KEY". Without a filter the WHERE is added here.
    m_valueSQL = QStringLiteral("SELECT ") + m_lookKeyField + QStringLiteral(", ") + m_lookField +
                 QStringLiteral(" AS CAMPO_LOOKUP FROM ") + m_lookTable + QLatin1Char('\n') +
                 (m_lookWhere.isEmpty() ? QStringLiteral("WHERE ") + condition
                                        : m_lookWhere + QStringLiteral(" AND ") + condition);
    vxdb::Query q(m_database, m_transaction);
    q.setSQL(m_valueSQL);
    q.ParamByName(QStringLiteral("KEY")).setValue(f->Value());
    q.Open();
    // The key read back must also equal the field's as text, so a row that the database matched
    // more loosely is not shown.
    if (q.IsEmpty() || q.Fields(0).AsString() != f->AsString())
        return false;
    m_displayText = q.FieldByName(QStringLiteral("CAMPO_LOOKUP")).AsString();
    return true;
}

void TVXLookup::KeyValueChanged()
{
    m_showing = true;
    const QVariant key = KeyValue();
    if (m_mode == tlmPos) {
        m_displayText.clear();
        if (!LocateKey())
            m_displayText.clear();
        setCurrentIndex(key.isNull() ? -1 : findData(key));
    } else {
        // Keys are compared as text, so an integer 5 finds an item keyed by the string "5". The
        // loop runs to the end, so among duplicate keys the last row wins.
        int index = -1;
        if (!key.isNull())
            for (int i = 0; i < count(); ++i)
                if (itemData(i).toString() == key.toString())
                    index = i;
        setCurrentIndex(index);
        m_displayText = index >= 0 ? itemText(index) : QString();
    }
    m_showing = false;
    update();
}

// Runs on the activated signal, which Qt sends for a choice by the user and not for
// setCurrentIndex.
void TVXLookup::chosen(int index)
{
    if (m_showing || m_readOnly || index < 0)
        return;
    m_link->setValue(itemData(index));
    KeyValueChanged();
}

void TVXLookup::ClearValue()
{
    if (m_readOnly)
        return;
    m_link->setValue(QVariant());
    KeyValueChanged();
}

int TVXLookup::GetInternalCode() const
{
    if (!m_internal || !m_internalData)
        return 0;
    return m_internalData->FieldByName(QStringLiteral("CODIGO")).AsInteger();
}

// Takes effect only once OpenLookup has created the internal record; a code set earlier is
// dropped.
void TVXLookup::SetInternalCode(int code)
{
    if (!m_internal || !m_internalData)
        return;
    m_link->setValue(code);
    KeyValueChanged();
}

void TVXLookup::focusInEvent(QFocusEvent *event)
{
    // The drop-down opens on the current value.
    if (m_mode == tlmPos && !m_displayText.isEmpty()) {
        const int i = findData(KeyValue());
        if (i >= 0 && i != currentIndex()) {
            m_showing = true;
            setCurrentIndex(i);
            m_showing = false;
        }
    }
    QComboBox::focusInEvent(event);
}

void TVXLookup::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly)
        return;
    // The key counts only without modifiers, so Shift+Delete still goes on to the combo box.
    if (m_nullValueKey != 0 && event->key() == m_nullValueKey && event->modifiers() == Qt::NoModifier) {
        ClearValue();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TVXLookup::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    QComboBox::mousePressEvent(event);
}

void TVXLookup::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QRect TVXLookup::buttonRect() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
}

TVXLookupButtonLook TVXLookup::ButtonLook() const
{
    if (!m_opened || !isEnabled())
        return lbDisabled;
    // Tested before the hot look, so the button stays pressed under the mouse even while the list
    // is open.
    if (m_hover && buttonRect().contains(m_mouse))
        return lbPressed;
    if (m_hover && !view()->isVisible())
        return lbHot;
    return lbNormal;
}

void TVXLookup::paintDisplayText()
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    // Qt's own mouse and focus states are removed so that ButtonLook alone decides how the button
    // is drawn.
    opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
    opt.activeSubControls = QStyle::SC_None;
    switch (ButtonLook()) {
    case lbDisabled:
        opt.state &= ~QStyle::State_Enabled;
        break;
    case lbPressed:
        opt.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
        opt.activeSubControls = QStyle::SC_ComboBoxArrow;
        break;
    case lbHot:
        opt.state |= QStyle::State_MouseOver;
        opt.activeSubControls = QStyle::SC_ComboBoxArrow;
        break;
    case lbNormal:
        break;
    }
    p.drawComplexControl(QStyle::CC_ComboBox, opt);

    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const bool focused = hasFocus() && !view()->isVisible();
    QColor textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (focused && isEnabled()) {
        p.fillRect(field, palette().color(QPalette::Highlight));
        textColor = palette().color(QPalette::HighlightedText);
    }
    // For a field from x 0 to 100, right-aligned text ends at 97 and left-aligned text starts at
    // 2; centred text uses the whole field.
    QRect textRect = field;
    if (m_alignment & Qt::AlignRight)
        textRect.setRight(field.right() - 3);
    else if (!(m_alignment & Qt::AlignHCenter))
        textRect.setLeft(field.left() + 2);
    p.setPen(textColor);
    p.setFont(font());
    const Qt::Alignment align = (m_alignment & (Qt::AlignRight | Qt::AlignHCenter) ? m_alignment : Qt::AlignLeft);
    p.drawText(textRect, int(align | Qt::AlignVCenter), m_displayText);
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = field;
        focus.backgroundColor = palette().color(QPalette::Highlight);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// OpenLookup asks for a repaint itself, and m_opened keeps that second paint from running the
// query again.
void TVXLookup::paintEvent(QPaintEvent *event)
{
    if (m_mode == tlmPos)
        paintDisplayText();
    else
        QComboBox::paintEvent(event);
    // A database set after creation opens the list at the first paint.
    OpenLookup(false);
}

void TVXLookup::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    m_mouse = event->position().toPoint();
    update();
    QComboBox::enterEvent(event);
}

void TVXLookup::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QComboBox::leaveEvent(event);
}

void TVXLookup::mouseMoveEvent(QMouseEvent *event)
{
    // Moving onto or off the button changes its look.
    const bool before = buttonRect().contains(m_mouse);
    // The old position is tested before it is overwritten, so a repaint is asked for only when the
    // mouse crosses the button's edge.
    m_mouse = event->position().toPoint();
    if (m_hover && before != buttonRect().contains(m_mouse))
        update();
    QComboBox::mouseMoveEvent(event);
}
