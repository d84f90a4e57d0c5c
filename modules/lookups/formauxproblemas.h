#pragma once
// "Consulta de Problemas e Soluções": while a service-order item is edited,
// finds earlier items with a similar reported problem (each distinct pair of
// problem and solution texts once, the most frequent first) and copies the
// problem, or problem and solution, into the item.
#include "vx_form_titulada.h"

#include <array>

class QPlainTextEdit;

namespace vxdb {
class DataSet;
} // namespace vxdb

class TFrmAuxProblemas : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // Results shown on one page.
    static constexpr int kPorPagina = 4;

    explicit TFrmAuxProblemas(QWidget *owner = nullptr);
    ~TFrmAuxProblemas() override;

    // The item the texts are copied into (the service-order item under edit
    // unless the caller names another); nothing is written while it is not
    // being edited.
    vxdb::DataSet *Item = nullptr;
    // What the last button copied: 0 nothing, 1 the problem, 2 problem and solution.
    int Copiado = 0;
    QString Problemas;
    QString Servicos;

    QLabel *LblPesquisa = nullptr;
    QLineEdit *EdtPesquisa = nullptr;
    TVXButton *BtnProblema = nullptr;
    TVXButton *BtnAmbos = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // One result on the page: its two texts and the count.
    struct Quadro
    {
        QFrame *Painel = nullptr;
        QPlainTextEdit *Problemas = nullptr;
        QPlainTextEdit *Servicos = nullptr;
        QLabel *Localizados = nullptr;
    };
    std::array<Quadro, kPorPagina> Quadros;

    void Pesquisar();
    void BtnProblemaClick();
    void BtnAmbosClick();
    void BtnCancelarClick();
    // Shows the page of the current result.
    void Mostrar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void copiar(bool ambos);
    int m_primeiro = 0; // RecNo shown in the first box
};
