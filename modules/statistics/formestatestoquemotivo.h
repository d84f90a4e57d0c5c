#pragma once
// "Estoque por Categoria": the selected product's stock movement by category
// over a period (SP_GETESTOQUEDET in QESTMOT), with the cost, sales and
// profit summed and the profit percentage.
#include "platform/ui/form.h"

class QLabel;
class TVXButton;
class TVXControlEdit;
class TVXDbGrid;
class TVXPanel;
class TVXTheme;

class TFrmEstatEstoqueMotivo : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmEstatEstoqueMotivo(QWidget *owner = nullptr);
    ~TFrmEstatEstoqueMotivo() override;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    TVXControlEdit *CbIni;
    TVXControlEdit *CbFim;
    TVXDbGrid *VXDbGrid1;
    QLabel *LblCusto;
    QLabel *LblVenda;
    QLabel *LblLucroV;
    QLabel *LblLucroP;
    TVXButton *BtnPesquisar;
    TVXButton *BtnFechar;

    // The last 30 days searched, the caption naming the product.
    void FormShow();
    void BtnPesquisarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool m_mostrada = false;
};
