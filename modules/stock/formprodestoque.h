#pragma once
// "Acerto Rápido / Contagem de Estoque": the clerk lists products (the
// temporary module's AES), types the quantity found beside the recorded
// stock and confirms with a date, a time and a reason; every product whose
// count differs gets one stock adjustment (ESTOQUE) for the difference, all
// of them in one unit of work.
#include "vx_form_titulada.h"

#include <QString>

class QMenu;

class TFrmProdEstoque : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmProdEstoque(QWidget *owner = nullptr);
    ~TFrmProdEstoque() override;

    // The conditions of the "Adicionar Vários F3" menu, in its order.
    struct TCondicao
    {
        const char *comando;
        const char *condicao;
    };
    static const TCondicao Condicoes[8];

    TVXControlEdit *EdtData = nullptr;
    TVXControlEdit *EdtHora = nullptr;
    QLineEdit *EdtMotivo = nullptr;
    TVXDbGrid *DBG = nullptr;
    // The cell editor of "Estoque Real", over the grid while a count is typed.
    TVXControlEdit *EdtApurado = nullptr;
    TVXButton *BtnAdicionar = nullptr;
    TVXButton *BtnVarios = nullptr;
    TVXButton *BtnRemover = nullptr;
    TVXButton *BtnConfirmar = nullptr;
    TVXButton *BtnCancelar = nullptr;
    QMenu *PopVarios = nullptr;

    // Opens the products with the condition (one of Condicoes, or the
    // picker's own statement when empty is not wanted) and lists each.
    void AddProdutos(const QString &condicao);

    void BtnAdicionarClick();
    void PesquisarClick();
    void BtnRemoverClick();
    void BtnConfirmarClick();
    void BtnCancelarClick();

    // The typed count of the current row: opens the cell editor with the
    // text, and writes it to the row.
    void EditarApurado(const QString &texto = QString());
    bool GravarApurado();
    void CancelarApurado();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Shows the picker; true on OK. The product dataset keeps the picker's search.
    bool escolherProduto();
    // One list row from the current product.
    void adicionarLinha();
    // Puts the grid's cursor on "Estoque Real".
    void colunaApurado();
    void proximaLinha();
};
