#pragma once
// TVXFieldDataLink binds one control to one field of a dataset: it carries the
// field's value to the control when the record changes and writes the
// control's value back, editing and posting the record when needed.
#include "platform/db/vxdb.h"

#include <QFocusEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class TVXFieldDataLink : public QObject
{
    Q_OBJECT

  public:
    explicit TVXFieldDataLink(QObject *owner = nullptr);
    ~TVXFieldDataLink() override;

    // The dataset the link follows (the data source); none unlinks.
    vxdb::DataSet *DataSource() const { return m_dataSet; }
    void setDataSource(vxdb::DataSet *dataSet);
    QString DataField() const { return m_dataField; }
    void setDataField(const QString &name);
    bool Active() const { return m_active; }
    void setActive(bool value) { m_active = value; }

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control) { m_control = control; }

    QVariant Value() const { return m_value; }
    // Stores the value and writes it to the field, only while IsActive.
    void setValue(const QVariant &value);

    // The field the link serves while IsActive holds, else none.
    vxdb::Field *Field() const;

    // A value the field cannot take clears the field (the typed edits' rule);
    // with this off the write raises instead and leaves the field as it was,
    // for an editor that tells the user and keeps the text to be corrected.
    bool ClearOnError() const { return m_clearOnError; }
    void setClearOnError(bool value) { m_clearOnError = value; }

    // Run after each value read from the field.
    std::function<void()> OnChange;

    virtual void DataChange();
    virtual void UpdateData();
    virtual bool IsActive() const;

  private:
    void unlink();

    vxdb::DataSet *m_dataSet = nullptr;
    int m_observer = 0;
    QString m_dataField;
    QPointer<QWidget> m_control;
    QVariant m_value;
    bool m_clearOnError = true;
    bool m_active = true;
};

// Whether a focus-out leaves the control: the window losing its activation
// (a dialog shown over it) or a popup taking the keyboard keeps the control
// the window's focus, so it writes nothing then; the real exit comes later.
inline bool LeavesControl(const QFocusEvent &event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}
