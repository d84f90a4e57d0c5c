#pragma once
// A data-aware lookup combo that fills its list from any table of the
// database with a query of its own, so forms need no list dataset per lookup.
// In mode tlmPos the text shown for the current key is fetched by a second
// query, so the list is only searched when the user opens it.
#include "vx_db.h"

#include <QComboBox>
#include <memory>

enum TVXLookupMode { tlmPre, tlmPos };

// How the drop-down button of mode tlmPos is drawn.
enum TVXLookupButtonLook { lbNormal, lbHot, lbPressed, lbDisabled };

class TVXLookup : public QComboBox
{
    Q_OBJECT

  public:
    explicit TVXLookup(QWidget *owner = nullptr);
    ~TVXLookup() override;

    QString HaLookField() const { return m_lookField; }
    void setHaLookField(const QString &v) { m_lookField = v; }
    QString HaLookKeyField() const { return m_lookKeyField; }
    void setHaLookKeyField(const QString &v) { m_lookKeyField = v; }
    QString HaLookTable() const { return m_lookTable; }
    void setHaLookTable(const QString &v) { m_lookTable = v; }
    // Optional condition, with its WHERE keyword. Written by the program's
    // forms, never from what the user types.
    QString HaLookWhere() const { return m_lookWhere; }
    void setHaLookWhere(const QString &v) { m_lookWhere = v; }
    vxdb::Database *HaIBDataBase() const { return m_database; }
    void setHaIBDataBase(vxdb::Database *db);
    vxdb::Transaction *HaIBTransaction() const { return m_transaction; }
    void setHaIBTransaction(vxdb::Transaction *tr);
    TVXLookupMode LookupMode() const { return m_mode; }
    void setLookupMode(TVXLookupMode mode) { m_mode = mode; }
    bool InternalLookup() const { return m_internal; }
    void setInternalLookup(bool v) { m_internal = v; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }

    TVXFieldDataLink *DataLink() const { return m_link; }

    // Where mode tlmPos draws its text: left (2 pixels in), right (3 pixels
    // from the button) or centred.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // The mouse is over the control; its button is drawn hot or pressed.
    bool Hover() const { return m_hover; }
    // Disabled without an open list or when the control is; pressed with the
    // mouse over the button; hot with it over the control and the list closed.
    TVXLookupButtonLook ButtonLook() const;

    // Builds and opens the list; nothing without a database, or when it has
    // already run and force is false.
    void OpenLookup(bool force);
    int GetInternalCode() const;
    void SetInternalCode(int code);

    // The list's text, the value query's text and the shown text of tlmPos.
    QString ListSQL() const { return m_listSQL; }
    QString ValueSQL() const { return m_valueSQL; }
    QString DisplayText() const { return m_displayText; }
    // The key of the current record's data field (null when none).
    QVariant KeyValue() const;
    // Empties the data field (nothing when read-only).
    void ClearValue();
    // The key that empties the value as ClearValue does (Qt::Key_Delete in
    // the input box); 0, the default, for none.
    int NullValueKey() const { return m_nullValueKey; }
    void setNullValueKey(int key) { m_nullValueKey = key; }

  protected:
    virtual void KeyValueChanged();
    virtual bool LocateKey();
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    QString orderBy();
    void paintDisplayText();
    QRect buttonRect() const;
    void chosen(int index);

    QString m_lookField, m_lookKeyField, m_lookTable, m_lookWhere;
    vxdb::Database *m_database = nullptr;
    vxdb::Transaction *m_transaction = nullptr;
    TVXLookupMode m_mode = tlmPre;
    bool m_internal = false;
    bool m_readOnly = false;
    bool m_opened = false;
    bool m_showing = false;
    bool m_hover = false;
    int m_nullValueKey = 0;
    QPoint m_mouse;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QString m_listSQL, m_valueSQL, m_displayText;
    TVXFieldDataLink *m_link;
    std::unique_ptr<vxdb::MemDataSet> m_internalData;
};
