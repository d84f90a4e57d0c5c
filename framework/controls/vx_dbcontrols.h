#pragma once
// The plain data-aware controls of the record window: an edit, a memo and a
// check box, each bound to one field of a dataset through its data link. They
// show the field of the current record and write what the user changed when
// the focus leaves them (or when their owner asks with UpdateRecord).
#include "vx_db.h"

#include "platform/ui/form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// The data-aware edit: the field's display text without the focus, its edit
// text with it. A text the field cannot take is refused with the error dialog
// and the field keeps its value.
class TDBEdit : public QLineEdit, public ui::EditCommitTarget
{
    Q_OBJECT

  public:
    explicit TDBEdit(QWidget *owner = nullptr);
    TVXFieldDataLink *DataLink() const { return m_link; }

    // Writes a changed text to the field; false when the field refused it.
    bool UpdateRecord();
    void CommitEdit() override { UpdateRecord(); }
    // The last write refused the typed text, which is still shown.
    bool Refused() const { return isModified() && !m_refused.isNull(); }
    // The caption the field is named by in a refusal (the record window's label).
    void setCaption(const QString &caption) { m_caption = caption; }

  protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void showField();
    // Writes the typed text; a refusal is told unless `tell` is false and
    // the same text was refused before.
    bool write(bool tell);

    TVXFieldDataLink *m_link;
    QString m_caption;
    QString m_refused; // the text last refused; null when none
    bool m_proprio = false;            // the edit itself is writing or showing its field
    bool m_preenchidoAoEntrar = false; // the record filled the field as the focus came in
};

// The data-aware memo; an emptied memo stores no value.
class TDBMemo : public QPlainTextEdit, public ui::EditCommitTarget
{
    Q_OBJECT

  public:
    explicit TDBMemo(QWidget *owner = nullptr);
    TVXFieldDataLink *DataLink() const { return m_link; }

    void UpdateRecord();
    void CommitEdit() override { UpdateRecord(); }

  protected:
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void showField();

    TVXFieldDataLink *m_link;
    bool m_changed = false;
};

// The data-aware check box: ticked when the field holds ValueChecked; a click
// stores ValueChecked or ValueUnchecked at once. Read-only boxes keep their
// state.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT

  public:
    explicit TDBCheckBox(QWidget *owner = nullptr);
    TVXFieldDataLink *DataLink() const { return m_link; }

    QString ValueChecked() const { return m_checked; }
    void setValueChecked(const QString &v);
    QString ValueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString &v);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }

  protected:
    void nextCheckState() override;

  private:
    void showField();

    TVXFieldDataLink *m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_readOnly = false;
};
