#pragma once
// "Reajuste/Acerto de Preços": the sale prices of every product the product
// list shows, changed table by table in one unit of work: raised or lowered
// by a percentage, or set from the cost with a profit percentage. Every
// margin is then the markup of its price on the current cost.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <array>

class TFrmAuxReajuste : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxReajuste(QWidget *owner = nullptr);

    // The operations of every table's drop-down, by index.
    enum TOperacao { opNada = 0, opReajustar = 1, opLucro = 2 };
    // Tables 1 to 5 and the promotion (6).
    static constexpr int kTabelas = 6;

    std::array<QComboBox *, kTabelas> CbOperacao{};
    std::array<TVXControlEdit *, kTabelas> EdtPercentual{};
    QProgressBar *Progresso = nullptr;
    TVXButton *BtnOK = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // Adjusts one table of the current product, which the caller holds in edit.
    static void Ajustar(int operacao, int tabela, double percentual);
    // The markup of the price on the cost in percent; 0 without a cost.
    static double ValorToLucro(rtl::Currency custo, rtl::Currency valor);

    void BtnOKClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};
