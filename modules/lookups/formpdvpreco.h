#pragma once
// The product search of the counter ("Consulta de Preço"): a price check for
// the clerk and the product picker of every screen that chooses a product.
// The choice is the current row of the main data module's product dataset
// PRO, which the search leaves open; the caller reads it, and Preco, after
// the form closed with OK.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

class TFrmPDVPreco : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The result of "Dividir F3" (the point-of-sale program's split).
    static constexpr int mrYes = 6;

    explicit TFrmPDVPreco(QWidget *owner = nullptr);
    ~TFrmPDVPreco() override;

    // -1 cost, 0 the default sale price (promotion while it lasts, else table
    // 1), 1 to 5 the sale price tables. Set by the caller before showing.
    int Tabela = 0;
    // Unit price of the current row under Tabela; 0 until the first refresh.
    rtl::Currency Preco;
    // The weight when it applies, else QtdeDigitada.
    double Quantidade = 1;
    // Last weight read: 0 at creation, -1 after a failed automatic reading.
    double Peso = 0;
    // Quantity typed with F4; 1 when the form is shown.
    double QtdeDigitada = 1;

    QLabel *LblBusca = nullptr;
    QLineEdit *EdtBusca = nullptr;
    QComboBox *CbOrdem = nullptr;
    QComboBox *CbPesquisa = nullptr;
    TVXDbGrid *DBG = nullptr;
    QLabel *LblDetalhes = nullptr;
    QLabel *LblQtde = nullptr;
    QLabel *LblPreco = nullptr;
    TVXButton *BtnOK = nullptr;
    TVXButton *BtnDividir = nullptr;
    TVXButton *BtnQtde = nullptr;
    TVXButton *BtnPeso = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // Enter in the search box: runs the search of the chosen mode and order.
    void Pesquisar();
    // Price, quantity, labels and details line for the row now current.
    void UpdateTotais();
    // Reads the scale; with forcing a failed reading (-1) replaces Peso too.
    void LerPeso(bool forcar);
    // The buttons.
    void BtnOKClick();
    void BtnDividirClick();
    void BtnQtdeClick();
    void BtnPesoClick();
    void BtnCancelarClick();

    // Appends "name: value" to the details line unless the value is blank.
    void AddDetalhe(const QString &nome, const QString &valor);

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool produtoAtual() const;
    // The checks of OK and of the split; true when the form may close.
    bool confirmaQuantidade(const QString &mensagemMinima);
};
