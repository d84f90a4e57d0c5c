#pragma once
// "Pesquisa de Serial": every movement (sale, service order, purchase, stock
// adjustment, return, loan) whose serial list holds the typed text, and a
// jump to the chosen movement's list screen.
#include "vx_form_titulada.h"

class QPlainTextEdit;

class TFrmServSerial : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmServSerial(QWidget *owner = nullptr);
    ~TFrmServSerial() override;

    QLabel *LblSerial = nullptr;
    QLineEdit *EdtSerial = nullptr;
    TVXDbGrid *DBG = nullptr;
    QLabel *LblSerialAtual = nullptr;
    QPlainTextEdit *MemSerial = nullptr;
    TVXButton *BtnPesquisar = nullptr;
    TVXButton *BtnIrPara = nullptr;
    TVXButton *BtnFechar = nullptr;

    void BtnPesquisarClick();
    void BtnIrParaClick();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void mostraSerial();
};
