#pragma once
// The shape of the cash-book dialogs that write entries (split, transfer,
// monthly fees): the title bar, the "Finalizar F2" and "Fechar ESC" row at
// the bottom, F2 and ESC, the theme applied and the first field focused when
// the dialog first shows.
#include "vx_form_titulada.h"

#include <exception>

class TFrmCaixaLancamento : public TVXFormTitulada
{
    Q_OBJECT

  public:
    TVXButton *BtnFinalizar = nullptr;
    TVXButton *BtnFechar = nullptr;

    // Checks the fields and writes the entries; closes with mrOk when done.
    virtual void Finalizar() = 0;

  protected:
    // The window named and titled, in the dialogs' bold font, with the title
    // bar on top of its column.
    TFrmCaixaLancamento(QWidget *owner, const QString &nome, const QString &titulo,
                        const QString &tituloBarra);

    // The column the dialog lays its fields in, under the title bar.
    QVBoxLayout *Coluna() const { return m_coluna; }
    // The buttons' row, made after the fields so the tab order ends on them.
    void AdicionarBotoes();
    // The field the dialog opens on.
    virtual QWidget *PrimeiroCampo() const = 0;
    // A write that failed: no entry is left marked as written, the rows the
    // cash-book dataset took (when open) are read again as stored (none of
    // them), and the message is shown.
    static void FalhaAoGravar(const std::exception &e);

    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    QVBoxLayout *m_coluna;
    bool m_mostrado = false;
};
