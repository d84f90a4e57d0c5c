#pragma once
// The messenger ("Mensageiro"): the user picks a recipient and leaves, edits
// or removes titled messages in the recipient's row of the user table. The
// recipient's messages are edited in a working file of this user and process
// and written back when another recipient is chosen or the window closes.
#include "platform/ui/form.h"

#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class TVXButton;
class TVXPanel;
class TVXTheme;

class TFrmUsuMensagem : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmUsuMensagem(QWidget *owner = nullptr);
    ~TFrmUsuMensagem() override;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    QComboBox *CbUsuario;
    QListWidget *LbLista;
    QLabel *LblMensagem;
    QPlainTextEdit *MemMensagem;
    TVXButton *BtnAdiciona;
    TVXButton *BtnRemove;
    TVXButton *BtnFechar;

    // The working file of the selected recipient's messages.
    QString MessageFile;

    void ChangeIndex(int index);
    void ChangeMens(int index);
    void SaveIniMessage();
    void BtnAdicionaClick();
    void BtnRemoveClick();

  protected:
    void showEvent(QShowEvent *event) override;
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void FormCreate();
    void FormShow();
    // Writes the working file back to the recipient's row and deletes it.
    void writeBack();
    // Shows a text in the memo without taking it for the user's typing.
    void loadMemo(const QString &text);

    bool m_loading = false;
    bool m_filling = false;
};
