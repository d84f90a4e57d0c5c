#pragma once
// The larger editor of a memo field of the record window: the same field
// through a data-aware memo, with date and time stamps at the caret, loading
// from and saving to a text file, and an optional case conversion on saving
// that each workstation remembers. The same window shows a text file
// read-only where the desktop has no program to open it.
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

    // Turns the window into a read-only view of the text, under that title,
    // with "Fechar ESC" as its only button; nothing is linked or saved.
    void MostrarTexto(const QString &titulo, const QString &texto);
    bool SomenteLeitura() const { return m_somenteLeitura; }

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void insertAtCaret(const QString &text);
    void setFieldText(const QVariant &text);

    QVariant m_keptText; // the field's text when the editor was shown
    bool m_closedByButton = false;
    bool m_somenteLeitura = false;
};

// Opens a text file with the desktop's program for it; where no program
// takes it, shows it read-only in the program's own text window (modal), so
// the user reads it either way.
void AbrirArquivoTexto(const QString &arquivo);
