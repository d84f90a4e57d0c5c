#pragma once
// "Apuração de Compras, Vendas e Estoque": purchases, sales, profit and stock
// product by product over a period (SP_ESTATCONTABIL in QESTCTB), chosen in
// the search panel by movement, name, category, sector and maker.
#include "vx_form_titulada.h"

class TFrmEstatApuraContabil : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatApuraContabil(QWidget *owner = nullptr);
    ~TFrmEstatApuraContabil() override;

    TVXDbGrid *VXDbGrid1;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnFechar;
    QFrame *PnPesquisa; // "PESQUISA"
    TVXControlEdit *CbIni;
    TVXControlEdit *CbFim;
    QComboBox *CbMovimento; // "Exibição / Mostrar"
    QLineEdit *EdtNome;     // "Nome"
    QComboBox *CbCategoria;
    QComboBox *CbSetor;
    QComboBox *CbFabricante;
    TVXButton *BtnPesqOK;
    TVXButton *BtnPesqCan;

    // The lists, the current month and the hidden panel.
    void FormShow();
    // Shows or hides the search panel; the button bar and the grid are
    // disabled while it shows.
    void Pesquisa(bool mostrar);
    void BtnPesqOKClick();
    void BtnRelatorioClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void centrarPesquisa();
    bool m_mostrada = false;
};
