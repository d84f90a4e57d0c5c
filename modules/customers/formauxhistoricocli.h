#pragma once
// "Histórico do Cliente": the tab account of the current customer of the
// contact dataset for a period (purchases on tab, payments, balances), with
// the sales paid by other means when the complete model is ticked, the sales
// of the period and the printed statements. The detail lines go to the
// temporary data module's HIS table.
#include "historico_janela.h"
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

class QAction;
class QMenu;

class TFrmAuxHistoricoCli : public TFrmJanelaHistorico
{
    Q_OBJECT

  public:
    explicit TFrmAuxHistoricoCli(QWidget *owner = nullptr);

    // ---- results of the last search ----
    rtl::Currency SaldoAnterior; // A, kept for the printed statements
    rtl::Currency Compras;       // D
    rtl::Currency Pagamentos;    // C
    rtl::Currency SaldoPeriodo;  // B = A + D - C
    rtl::Currency SaldoAtual;    // S0, the customer's CON_SALDO

    // ---- controls ----
    TVXControlEdit *EdtDataIni;
    TVXControlEdit *EdtDataFim;
    QCheckBox *ChkCompleto;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnImprimeVenda;
    TVXButton *BtnFechar;
    QTabWidget *PgPaginas; // "Resumo F4", "Detalhes F5", "Vendas F6"
    QLabel *LblCompras;
    QLabel *LblPagamentos;
    QLabel *LblSaldoAnterior;
    QLabel *LblSaldoData;
    QLabel *LblSaldoHoje;
    QLabel *LblUltimoPagamento;
    TVXDbGrid *DBGHistorico;
    TVXDbGrid *DBGVendas;
    QMenu *PopRelatorio;
    QAction *MnuExtratoDiario;
    QAction *MnuFolhaA4;
    QAction *MnuCupom;
    QAction *MnuCancelar;

    enum Pagina { pgResumo, pgDetalhes, pgVendas };

    // Appends one line to HIS: HIS_DATAHORA is the prefix and the date or
    // title text; kind 6 (a group title) carries no amounts.
    void AddHistorico(const QString &data, const QString &historico, const QString &prefixo,
                      rtl::Currency credito, rtl::Currency debito, int nivel);
    // The closed sales of the period paid partly or wholly through one payment column.
    void LoadVenda(const QString &titulo, const QString &coluna);
    bool DatasInformadas();
    void Pesquisar();
    void ImprimeVenda();
    void ExtratoDiario();
    void FolhaA4();
    void ImprimirCupom();
    // "Período de ... até ...", "A partir de ...", "Até ..." or empty, by which dates are filled.
    QString TextoPeriodo() const;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    int m_cliente = 0;
};
