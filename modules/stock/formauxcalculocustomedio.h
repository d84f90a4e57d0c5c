#pragma once
// "Cálculo de Custo Médio": explains how a purchase changes a product's
// average cost. It shows only what its caller writes into its labels.
#include "vx_form_titulada.h"

#include <QMap>

class TFrmAuxCalculoCustoMedio : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxCalculoCustoMedio(QWidget *owner = nullptr);

    TVXButton *BtnFechar = nullptr;
    // The labels the caller fills, by name: quantities LblQ1 to LblQ5,
    // values LblV1 to LblV3, totals LblT1 to LblT6.
    QLabel *Rotulo(const QString &nome) const { return m_rotulos.value(nome); }

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    QMap<QString, QLabel *> m_rotulos;
};
