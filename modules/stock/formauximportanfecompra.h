#pragma once
// "Importar NF-e de compra": a supplier's NF-e, loaded into an NF-e
// component by the purchase commands, becomes a purchase. The window matches
// the supplier and the products with the store's records, spreads the note's
// charges over the items as unit surcharges, lets the user correct each row
// of the review list (DMTemp's IMPNTF) and writes supplier, products, bar
// codes, the purchase with its items and its payables in one unit of work.
#include "vx_form_titulada.h"

#include <QSet>
#include <QString>

#include <map>

class QDateEdit;
class QGroupBox;
class TDetCollectionItem;
class TNFe;
class TRADuNFe;
namespace vxdb {
class DataSet;
}

class TFrmAuxImportaNFECompra : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The window reads the first note of the component; the caller checked
    // that there is one.
    explicit TFrmAuxImportaNFECompra(TRADuNFe &NFe, QWidget *owner = nullptr);
    ~TFrmAuxImportaNFECompra() override;

    // ---- options (section IMPORTACOMPRA of the program's INI file) ----
    void LoadConfigs();
    void SaveConfigs();

    // ---- the review list ----
    // Builds the list from the note once (the first showing calls it); false
    // when the note was refused (an item of quantity 0), with the message shown.
    bool FormShow();
    // The unit surcharge of the note's item Index from the options checked now.
    double GetAcrescimos(int Index) const;
    // The pack size applied: Atual, to the current row (already in edit,
    // nothing posted); otherwise to every row, each posted.
    void AtualizaQtdeLote(bool Atual);

    // ---- the edit page's arithmetic, on the current row of IMPNTF ----
    void CalculaTotal();
    // 1..5 a price table, 6 the promotion, 0 all six.
    void CalculaLucro(int Tabela);
    void CalculaValor(int Tabela);
    void CalculaICMSUnitario();

    // ---- writing ----
    // The value of a retained-ICMS column to keep in the product.
    double MediaICMS(double ValorProduto, double Estoque, double ValorLinha, double QtdeLinha) const;

    // ---- handlers ----
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnCancelar2Click();
    void BtnSalvar3Click();
    void BtnCancelar3Click();
    void BtnImportarClick();
    void BtnCancelarClick();
    void CbProdutoExit();
    void SpeedButton1Click();
    void DBEdit3Exit();
    void DBEdit10Exit();
    void DBEdit22Enter();
    void DBEdit22Exit();
    // Leaving margin Tabela (1..5, 6 the promotion) or its price.
    void LucroExit(int Tabela);
    void ValorExit(int Tabela);

    // The edit page's editor of an IMPNTF column (null for the lookups and
    // the memo).
    TDBEdit *Editor(const QString &Coluna) const;

    QLabel *LblNumero = nullptr;
    QLabel *LblEmissao = nullptr;
    QLabel *LblTotal = nullptr;
    QLabel *LblFornecedor = nullptr;
    QLabel *LblEndereco = nullptr;
    QLabel *LblCNPJ = nullptr;
    QLabel *LblTelefone = nullptr;
    QLabel *LblStatus = nullptr;
    QTabWidget *PC = nullptr;
    QWidget *TsLista = nullptr;
    QWidget *TsAlterar = nullptr;
    QWidget *TsAjuda = nullptr;
    QWidget *TsConfig = nullptr;
    TVXDbGrid *DBG = nullptr;
    TVXButton *BtnAlterar = nullptr;
    TVXButton *BtnExcluir = nullptr;
    QGroupBox *GbProduto = nullptr;
    QWidget *PnBotoesAlterar = nullptr;
    TVXLookup *CbProduto = nullptr;
    TVXButton *SpeedButton1 = nullptr;
    TVXLookup *CbImposto = nullptr;
    QComboBox *CbCategoria = nullptr;
    QComboBox *CbSetor = nullptr;
    QComboBox *CbFabricante = nullptr;
    QDateEdit *EdtDataPromo = nullptr;
    QLabel *LblSeriais = nullptr;
    TDBMemo *MmSeriais = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar2 = nullptr;
    QCheckBox *CkProdAtual = nullptr;
    QCheckBox *CkFrete = nullptr;
    QCheckBox *CkICMSST = nullptr;
    QCheckBox *CkIPI = nullptr;
    QCheckBox *CkSEGURO = nullptr;
    QCheckBox *CkDESPESAS = nullptr;
    QCheckBox *CkICMSRetido = nullptr;
    QCheckBox *CkICMSRetCalc = nullptr;
    TVXButton *BtnSalvar3 = nullptr;
    TVXButton *BtnCancelar3 = nullptr;
    QWidget *PnBotoes = nullptr;
    QCheckBox *CkProdFor = nullptr;
    TVXButton *BtnImportar = nullptr;
    TVXButton *BtnCancelar = nullptr;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    const TNFe &nota() const;
    vxdb::DataSet &lista() const;
    void criarCabecalho(QWidget *pai);
    void criarPaginaLista();
    void criarPaginaAlterar();
    void criarPaginaAjuda();
    void criarPaginaConfig();
    void criarBarra();
    void preencherCabecalho();
    void localizarFornecedor();
    // One note item into the list: a new row or merged into the row of the
    // same product.
    void adicionarItem(int Index, double &Soma);
    int localizarProduto(const QString &Gtin, const QString &Nome);
    void ratearDiferenca(double Soma);
    void voltarParaLista();
    void promoParaLinha();
    // The import's writes, in the caller's unit of work.
    void gravarFornecedor();
    void gravarProdutos();
    void gravarCompra(bool &LancarNaConclusao);
    // The names of the rows whose product is gone since the list was built,
    // their codes kept in m_excluidos; empty when none.
    QString produtosExcluidos();

    TRADuNFe &m_nfe;
    bool m_listaMontada = false;
    // The pack size as the focus entered "Qtde. Lote:".
    double m_qtdeLoteEntrada = 0;
    std::map<QString, TDBEdit *> m_editores;
    // Products of the list deleted since it was built: their bar codes and
    // items are not written.
    QSet<int> m_excluidos;
};
