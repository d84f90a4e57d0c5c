#pragma once
// A drop-down list whose items each stand for a value (a code stored in the
// table, a text shown to the user), bound to a field through its data link.
#include "vx_db.h"

#include "platform/ui/form.h"

#include <QComboBox>
#include <QStringList>
#include <optional>

class TVXComboRadioBox : public QComboBox, public ui::EditCommitTarget
{
    Q_OBJECT

  public:
    explicit TVXComboRadioBox(QWidget *owner = nullptr);
    ~TVXComboRadioBox() override;

    // The value of each item, line by line in the order of the items.
    const QStringList &Values() const { return m_values; }
    void setValues(const QStringList &values);
    TVXFieldDataLink *DataLink() const { return m_link; }

    // A drop-down list offers only its items; otherwise text may be typed.
    bool DropDownList() const { return !isEditable(); }
    void setDropDownList(bool value) { setEditable(!value); }

    // Shows the link's value.
    void ChangeData();
    void RefreshData() { ChangeData(); }
    // What leaving the box writes (a value, or no value: nothing is written).
    std::optional<QVariant> Choice() const;
    // Writes the choice to the field, as leaving the box does.
    void CommitEdit() override;

  protected:
    void focusOutEvent(QFocusEvent *event) override;

  private:
    QStringList m_values;
    TVXFieldDataLink *m_link;
};
