#pragma once
// "Composição/Receita do Produto": the recipe of a composed product (its rows
// of MATERIAPRIMA) edited as a yield calculation. The working lines are the
// dialog's own table TblReceita; the recipe is shown for any yield and saved
// normalised to one unit of the product. Works on the main data module's
// product dataset as the caller left it (the product to edit is its current
// row) and on its recipe dataset MAT.
#include "platform/db/memdataset.h"
#include "platform/db/sqlcursor.h"
#include "vx_controls.h"
#include "vx_form_titulada.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <array>
#include <vector>

class QMenu;
class TReceitaModelo;

// A numeric field of the dialog that tells when the user leaves it.
class TEdtReceita : public TVXControlEdit
{
    Q_OBJECT

  public:
    explicit TEdtReceita(QWidget *owner = nullptr);
    double Valor() const { return GetValueFloat(); }
    void setValor(double v) { setValue(v); }
    std::function<void()> OnEnter;
    std::function<void()> OnExit;

  protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

class TFrmAux_Composicao : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAux_Composicao(QWidget *owner = nullptr);
    ~TFrmAux_Composicao() override;

    // Grid columns.
    enum Coluna { colProduto, colQtde, colPorcent, colUnidade, colCusto, colCustoTotal, colCount };

    vxdb::MemDataSet TblReceita;
    vxdb::MemDataSet TblExcluidos;

    QTableView *DBG = nullptr;
    QMenu *PopGrade = nullptr;
    TEdtReceita *EdtPeso = nullptr;
    TEdtReceita *EdtBase = nullptr;
    TEdtReceita *EdtTotVal = nullptr;
    TEdtReceita *EdtTotPor = nullptr;
    TEdtReceita *EdtQueVal = nullptr;
    TEdtReceita *EdtQuePor = nullptr;
    TEdtReceita *EdtRenVal = nullptr;
    TEdtReceita *EdtRenPor = nullptr;
    QLabel *LblTotal = nullptr;
    QLabel *LblAjuda = nullptr;
    TVXButton *BtnAdicionar = nullptr;
    TVXButton *BtnExcluir = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnRender = nullptr;
    TVXButton *BtnFechar = nullptr;

    void FormShow();
    // Fills the current line's name, cost and unit from the ingredient.
    void GetProduto(int codigo);
    void UpdateTotal();
    // Scales the recipe: with the flag so that the current line's quantity
    // becomes x, without it so that the yield becomes x.
    void fRendimentoer(bool linha, double x);

    void BtnAdicionarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnRenderClick();
    void Calcularrendimento1Click();
    void BtnFecharClick();

    // Leaving the header and footer fields.
    void EdtBaseExit();
    void EdtPesoExit();
    void EdtQueValExit();
    void EdtQuePorExit();
    void EdtRenValExit();
    void EdtRenPorExit();

    // Whether a line counts in the weight ("CUSTO" lines and lines counted
    // in units do not).
    static bool Pesavel(const QString &unidade, const QString &unidadeOriginal);
    int Produto() const { return m_produto; }
    double UltimoRendimento() const { return m_ultimoRendimento; }
    double Custo() const { return m_custo; }

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    friend class TReceitaModelo;
    void criaTabelas();
    void ligaRegras();
    void qtdeAlterada();
    void porcentAlterada();
    // The unit text and the line cost after its quantity changed.
    void textoECusto();
    void gravaReceita();
    void voltaProduto();
    double quantidadeBase() const;
    void enterNaGrade();

    TReceitaModelo *m_modelo = nullptr;
    int m_produto = 0;
    QString m_sqlProduto;
    std::vector<std::pair<QString, vxdb::Value>> m_paramsProduto;
    QString m_unidadeProduto;
    double m_ultimoRendimento = 1;
    double m_custo = 0;
    bool m_calculando = false;
    bool m_mostrado = false;
};

// The grid's view of TblReceita: the shown rows are read again after every
// change of the table; editing a cell edits and posts its line.
class TReceitaModelo : public QAbstractTableModel
{
    Q_OBJECT

  public:
    explicit TReceitaModelo(TFrmAux_Composicao *form);
    void Recarregar();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

  private:
    TFrmAux_Composicao *m_form;
    // While a cell is written the view stays where the user moved it.
    bool m_gravando = false;
    std::vector<std::array<QString, TFrmAux_Composicao::colCount>> m_linhas;
};
