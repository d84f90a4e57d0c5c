#pragma once
// The form behaviour the program's windows rely on, on top of QDialog: modal
// results (1 accepts, 2 cancels, closing the window gives 2), a key preview in
// which the form sees every key before its controls, Enter moving to the next
// control as Tab does, buttons that answer the dialog keys Enter and Esc, and
// the integer Tag every control carries.
#include <QDialog>
#include <functional>

class QKeyEvent;

namespace ui {

// Modal results as the windows report them. Callers test for mrOk.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The Tag of a control (0 when never set), kept as the widget property "Tag".
int Tag(const QObject *control);
void setTag(QObject *control, int tag);

// A control that answers a form's dialog keys (Enter, Esc) when the focused
// control has left them unhandled; returns true when it took the key.
class DialogKeyTarget
{
  public:
    virtual ~DialogKeyTarget() = default;
    virtual bool DialogKey(int key, Qt::KeyboardModifiers shift) = 0;
};

// An editor that takes what was typed only as the focus leaves it (a value
// edit, a data-aware edit or box) hands it over on request, as leaving it
// would, and stays as it is: the text typed, the focus kept.
class EditCommitTarget
{
  public:
    virtual ~EditCommitTarget() = default;
    virtual void CommitEdit() = 0;
};

// The editor that has the focus in the window hands over what was typed.
// Every command key does this before its command runs, so the command sees
// the value just typed.
void commitFocusedEditor(QWidget *window);

class Form : public QDialog
{
    Q_OBJECT

  public:
    explicit Form(QWidget *owner = nullptr);
    ~Form() override;

    // Setting a result other than mrNone closes a form shown modally with that
    // result; mrNone leaves it open.
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int value);

    // With the key preview on, OnKeyDown sees each key pressed in any control of
    // the form before the control does. Setting key to 0 swallows it.
    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool value) { m_keyPreview = value; }
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;

    // Enter (outside buttons and multi-line editors) moves the focus on as Tab.
    bool EnterAsTab() const { return m_enterAsTab; }
    void setEnterAsTab(bool value) { m_enterAsTab = value; }

    // Shows the form modally through the one place tests answer modal windows
    // (modal.h) and returns its modal result.
    int ShowModal();

    void done(int result) override;
    void reject() override;

  protected:
    // Called before the controls see a key while KeyPreview is on; the default
    // runs OnKeyDown.
    virtual void FormKeyDown(int &key, Qt::KeyboardModifiers shift);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool previewKey(QWidget *receiver, QKeyEvent *event);
    bool dispatchDialogKey(int key, Qt::KeyboardModifiers shift);

    int m_modalResult = mrNone;
    bool m_keyPreview = false;
    bool m_enterAsTab = false;
};

} // namespace ui
