#pragma once
// "Estatísticas do Sistema": the entry to the statistics, tabs of detail
// buttons each opening a statistics screen or the list of a consultation
// case. Before the ABC curve and the monthly evolution it fills their
// definitions; when shown it writes the store's profit rule into the
// cost/benefit statistics.
#include "vx_form_titulada.h"

#include <QString>

class TFrmConsEstatisticas : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmConsEstatisticas(QWidget *owner = nullptr);
    ~TFrmConsEstatisticas() override;

    QTabWidget *PC;
    TVXDetailButton *BtnProducao;
    TVXDetailButton *BtnCustoMateria;
    TVXDetailButton *BtnTempoServ;
    TVXButton *BtnFechar;

    // The detail button of that name ("VXDetailButton9", "BtnPosEstoque"); null when none.
    TVXDetailButton *Botao(const QString &nome) const;

    // The first tab, the buttons of the edition, and the profit columns of
    // the cost/benefit cases and of the daily sales.
    void FormShow();
    // "Curva ABC": the four groups over SP_VENDAS, then the curve.
    void VXDetailButton9Click();
    // "Evolução Mensal": the balance of the accounts, then the evolution.
    void VXDetailButton11Click();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool m_mostrada = false;
};

// The groups and sums of "Curva ABC": product, customer, employee and
// employee's profession, over the closed sales' items.
void DefinirCurvasABC();

// Add one summed statistic (value expression, FROM source, caption, date
// column, money) to the group of products, customers, employees or
// employees' professions of FieldGroups, adding the group when missing.
void AddCurvaProduto(const QString &campo, const QString &tabela, const QString &descricao,
                     const QString &campoData, bool moeda);
void AddCurvaCliente(const QString &campo, const QString &tabela, const QString &descricao,
                     const QString &campoData, bool moeda);
void AddCurvaFuncionario(const QString &campo, const QString &tabela, const QString &descricao,
                         const QString &campoData, bool moeda);
void AddCurvaFuncionarioProfissao(const QString &campo, const QString &tabela, const QString &descricao,
                                  const QString &campoData, bool moeda);
