#pragma once
// "Mineração de Dados": the sets of products sold together in the closed
// sales of a period. The best sellers whose share of the sales reaches the
// minimum support are combined depth first; every set that keeps reaching it
// gives one rule per product, with its support and confidence, in the
// temporary module's TblMinera, largest support first.
#include "estatminera_contagem.h"
#include "vx_form_titulada.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class TFrmEstatMineraApr : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatMineraApr(QWidget *owner = nullptr);
    ~TFrmEstatMineraApr() override;

    TVXControlEdit *CbIni;        // "Período de:"
    TVXControlEdit *CbFim;        // "Até:"
    TVXControlEdit *EdtSuporte;   // "Suporte Mínimo:", a percentage
    TVXControlEdit *EdtPrimeiros; // "Exibir só Primeiros:"; 0 or less: no limit
    TVXButton *BtnPesquisa;
    TVXButton *BtnRelatorio;
    TVXButton *BtnFechar;
    TVXDbGrid *VXDbGrid1;
    QLabel *LblProcessa;
    TVXPanel *PnProgresso; // shown while a search runs
    QProgressBar *PB;
    TVXButton *SpeedButton1; // "C A N C E L A R"

    // ---- state of the search ----
    int TotalVendas = 0;
    // The frequent products by their sale counts, largest first (ties by
    // code), and the count of each in the same place.
    std::vector<int> ProdutosFreq;
    std::vector<int> VendasFreq;
    bool Cancelado = false;

    // The query with the period on the date column.
    QString GetSQL(const QString &sql, const QString &campoData) const;
    static QString AddSQL(const QString &sql, const QString &condicao);
    // The product query of the search.
    QString SQLProdutos() const;
    int GetSupport(const QList<int> &conjunto) const;
    QString GetProdutoNome(int produto);
    // The place of the product among the frequent ones; -1 when it is none.
    int FindProduto(int produto) const;
    void AddMinera(const QString &descricao, int vendasP, int vendas, int totalVendas, double suporte,
                   double confianca);
    bool Cancelar();
    // Extends the set with each frequent product after place a.
    void Minerar(int a, const QList<int> &conjunto);
    void Processar();

    void BtnPesquisaClick();
    void BtnRelatorioClick();
    void SpeedButton1Click();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    double suporteMinimo() const;
    void lerVendas();
    vxminera::TVendasProdutos m_vendas;
    QHash<int, QString> m_nomes;
    bool m_pesquisando = false;
};
