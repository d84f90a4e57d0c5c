#pragma once
// The instalment plan "Lançamento Financeiro": turns one operation's value
// into cash-book entries. The user divides the value into instalments (due
// dates, payment dates, accounts, forms, documents, categories) and
// finalising posts one entry per instalment through caixa_lancarvalor. In
// replace mode finalising first deletes every entry of the origin ID; in
// append mode earlier entries stay.
#include "platform/db/memdataset.h"
#include "platform/rtl/currency.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTableView;
class TVXButton;
class TVXPanel;
class TVXTheme;
class TCaixaParcelasModel;

class TFrmCaixaParcelas : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmCaixaParcelas(QWidget *owner = nullptr);
    ~TFrmCaixaParcelas() override;

    // ---- the operation, set by the caller before the dialog is shown ----
    QDate Data;               // entry date of every instalment; start of the interest
    rtl::Currency Valor;      // value of the operation
    int Tipo = 1;             // 1 credit, 2 debit
    QString Historico;        // description of every instalment
    QString ID;               // origin ID
    QString Categoria;        // default category of new rows
    QString Forma;            // default payment form of new rows
    QString Plano;            // default account
    int Cliente = 0;          // contact code
    bool Acrescentar = false; // append mode: earlier entries of the origin stay

    // ---- working state ----
    rtl::Currency Soma;          // sum of the instalments in the list
    rtl::Currency ValorAnterior; // value of the row being edited, before the edit
    bool Finalizado = false;
    bool Obrigatorio = false;    // cannot be left without finalising
    bool DigitacaoLivre = false; // accounts, forms and categories may be typed

    // The instalment list.
    vxdb::MemDataSet TBParcelas;

    // ---- controls ----
    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    QLabel *LblValorTotal;
    QLabel *LblParcelas;
    QLabel *LblFalta;
    QTableView *DBGParcelas;
    TVXButton *BtnFinalizar;
    TVXButton *BtnCancelar;
    TVXButton *BtnExcluir;
    TVXButton *BtnDividir;
    TVXButton *BtnData;
    TVXButton *BtnFechar;
    QLabel *LblAjuda;
    QMenu *PopData;
    // the division panel "Divida o Valor em Parcelas"
    TVXPanel *PnDividir;
    QSpinBox *EdtParcelas;
    QSpinBox *EdtPrimeira;
    QSpinBox *EdtIntervalo;
    QComboBox *CbJuros;
    QDoubleSpinBox *EdtAliquota;
    QDoubleSpinBox *EdtDesconto;
    QComboBox *CbConta;
    QComboBox *CbForma;
    QCheckBox *ChkEntrada;
    TVXButton *BtnDividirOK;
    TVXButton *BtnDividirCancelar;

    // Grid columns.
    enum Coluna {
        colVencimento,
        colDtPagamento,
        colValor,
        colPlano,
        colDocumento,
        colPagamento,
        colCategoria
    };

    // Appends count instalments and refreshes the totals. Interest kinds: 0
    // none, 1 on each instalment, 2 on the amount, 3 on each instalment, equal.
    void Dividir(int parcelas, int diasPrimeira, int intervalo, int juros, double aliquota, double desconto,
                 const QString &conta, const QString &forma, bool entrada);
    // A non-zero change is added to Soma; zero recomputes it from the rows.
    void UpdateLabels(rtl::Currency mudanca);
    // The date menu: moves the selected date column's date by the item's offset.
    void AtualizaData(int item);
    void SaveConfigs();
    void LoadConfigs();

    // The buttons.
    void Finalizar();
    void Cancelar();
    void Excluir();
    void MostrarDivisao();
    void DividirPainel();
    void CancelarDivisao();
    bool DivisaoVisivel() const;

    // Date menu items, in order; AtualizaData takes the index.
    static QStringList ItensData();
    // The pick lists of the three text columns.
    QStringList ListaPlanos, ListaFormas, ListaCategorias;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  public:
    // Refuses silently while Obrigatorio; unless finalised, asks first.
    void done(int result) override;

  private:
    friend class TCaixaParcelasModel;
    void FormShow();
    void CarregarListas();
    void GridEnter();
    void AtualizarBotaoData();
    // Posts the row being edited; false when a rule refused it.
    bool GravarLinha();
    int ColunaAtual() const;

    TCaixaParcelasModel *m_model;
    bool m_dividindo = false;
};
