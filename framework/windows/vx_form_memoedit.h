#pragma once
// The larger editor of a memo field of the record window: the same field
// through a data-aware memo, with date and time stamps at the caret, loading
// from and saving to a text file, and an optional case conversion on saving
// that each workstation remembers.
#include "platform/ui/form.h"

#include <QVariant>

class QComboBox;
class QLabel;
class TDBMemo;
class TVXButton;
class TVXPanel;

class TFrmMemoEdit : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmMemoEdit(QWidget *owner = nullptr);

    TVXPanel *PnTitulo;
    TDBMemo *Memo;
    QLabel *LblAcao;
    QComboBox *CbAcao;
    TVXButton *BtnSalvar, *BtnData, *BtnHora, *BtnAbreArq, *BtnSalvaArq, *BtnCancelar;

    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnDataClick();
    void BtnHoraClick();
    void BtnAbreArqClick();
    void BtnSalvaArqClick();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void insertAtCaret(const QString &text);
    void setFieldText(const QVariant &text);

    QVariant m_keptText; // the field's text when the editor was shown
    bool m_closedByButton = false;
};
