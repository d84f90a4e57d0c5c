#pragma once
// "Central do Cliente": the counter's entry point for one customer. The clerk
// finds the customer by name, code, card or telephone and starts from the same
// screen a sale, a service order, a call, the receivables, the status, the
// contracts, the history and the other functions, one button and key each.
// The list and its current customer survive every function.
#include "platform/ui/form.h"
#include "vx_controls_fwd.h"

#include <QList>

class TFrmMovCentralCliente : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmMovCentralCliente(QWidget *owner = nullptr);

    TVXTheme *Tema;
    QLineEdit *EdtPesquisa;
    TVXDbGrid *DBG;
    // The function buttons by their tag (2 to 19), and "Fechar ESC".
    QList<TVXButton *> Botoes;
    TVXButton *BtnFechar;

    // The condition of the last search, reopened after every function.
    QString Condicao;

    void Pesquisar();
    // Runs the function of the tag on the current customer.
    void Clicar(int tag);
    TVXButton *Botao(int tag) const;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool teclaFuncao(int key, Qt::KeyboardModifiers shift);
};
