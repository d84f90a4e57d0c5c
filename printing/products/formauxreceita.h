#pragma once
// "Impressão de Receita c/ Múltiplos Rendimentos": ten yields (kept in the
// section RECEITA of the program's settings) printed side by side. Shown by
// the product list's report command after it opened the recipe (MAT).
#include "vx_form_titulada.h"

#include <QList>

class QCheckBox;
class TVXControlEdit;

class TFrmAux_Receita : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAux_Receita(QWidget *owner = nullptr);

    // Edt01 to Edt10.
    QList<TVXControlEdit *> Edts;
    QCheckBox *CkArredondar = nullptr;
    TVXButton *BtnRelatorio = nullptr;
    TVXButton *BtnFechar = nullptr;

    // The product as it was current when the dialog was shown.
    int Codigo = 0;
    QString CodBarras;
    QString Nome;
    QString Unidade;

    void FormShow();
    void BtnRelatorioClick();
    void BtnFecharClick();
    double Rendimento(int i) const; // 0 to 9

    // The defaults of RENDIMENTO01 to RENDIMENTO10.
    static const double kPadroes[10];

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool m_mostrado = false;
};
