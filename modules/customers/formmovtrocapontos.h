#pragma once
// "Produtos para Troca": a customer spends loyalty points on products. The
// list holds the active products that can be had for points and that the
// customer's balance can pay for; the clerk ticks several, the sum is checked
// against the balance and one points debit per ticked product is recorded.
#include "vx_form_titulada.h"

class QTreeWidget;

class TFrmMovTrocaPontos : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmMovTrocaPontos(QWidget *owner = nullptr);

    // Points available: the customer's CON_PONTOS, set by the caller before
    // the window is shown; read, never written, here.
    int Pontos = 0;
    // Points of the ticked products.
    int PontosTroca = 0;

    // Check-box list: "Código", "Cód. Barras", "Produto", "Pontos".
    QTreeWidget *LvProdutos;
    QLabel *LblDisponiveis;
    QLabel *LblTroca;
    TVXButton *BtnTrocar;
    TVXButton *BtnFechar;

    enum Coluna { colCodigo, colCodBarras, colProduto, colPontos };

    // Lists the products the points can buy, dearest first, none ticked.
    void Preencher();
    void AddItem(const QString &codigo, const QString &codBarras, const QString &produto, int pontos);
    void UpdateTotais();
    void Trocar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
