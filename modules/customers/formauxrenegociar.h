#pragma once
// "Renegociação de dívidas": the current customer's open receivables are
// listed by due date and replaced by a new set of instalments posted through
// the cash book's instalment plan. The old entries go and the new operation
// comes as one change.
#include "platform/rtl/currency.h"
#include "platform/ui/form.h"
#include "vx_controls_fwd.h"

#include <QDate>

class TFrmAuxRenegociar : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmAuxRenegociar(QWidget *owner = nullptr);

    TVXTheme *Tema;
    QComboBox *CbVencimento;
    QLabel *LblDe;
    QLabel *LblAte;
    QLineEdit *EdtDe; // "DD/MM/YYYY", empty for none
    QLineEdit *EdtAte;
    TVXDbGrid *DBG;
    QLabel *LblTotal;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRenegociar;
    TVXButton *BtnFechar;

    // The debt of the last search.
    rtl::Currency Total;

    void Habilita();
    void Pesquisa();
    void Renegociar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    int cliente() const;
    void mostrarTotal();
};
