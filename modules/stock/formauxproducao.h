#pragma once
// "Produção e Separação Diária": the customers whose scheduled orders of a
// weekday will be generated (QPRL), and the generation itself, for a
// delivery date, by the stored procedure SP_PRODUZIRCLIENTE.
#include "vx_form_titulada.h"

#include <QDate>

class TFrmAux_Producao : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The weekday searched in the scheduled-production grid.
    explicit TFrmAux_Producao(int diaSemana, QWidget *owner = nullptr);

    TVXDbGrid *DBG = nullptr;
    TVXControlEdit *EdtEntrega = nullptr;
    QLabel *LblAviso = nullptr;
    TVXButton *BtnGerar = nullptr;
    TVXButton *BtnFechar = nullptr;

    int DiaSemana = 0;
    // Some customer of the list cannot be served (a status starting "2").
    bool SemSaldo = false;

    // Reopens the list of the weekday and sets the flag.
    void FormShow();
    void BtnGerarClick();
    void BtnFecharClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};
