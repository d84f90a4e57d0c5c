#pragma once
// "Histórico do Funcionário": the statement of the employee current in the
// employee grid for a period: commissions, other credits, vouchers and other
// debits line by line with their totals, and a result that adds the fixed
// salary and takes off the fixed deductions. The lines go to the temporary
// data module's HIS table, which the printed statement lists.
#include "historico_janela.h"
#include "platform/rtl/currency.h"

#include <QString>

class TFrmAuxHistoricoFun : public TFrmJanelaHistorico
{
    Q_OBJECT

  public:
    explicit TFrmAuxHistoricoFun(QWidget *owner = nullptr);

    // ---- results of the last search ----
    rtl::Currency Comissoes;
    rtl::Currency Creditos;
    rtl::Currency Vales;
    rtl::Currency Debitos;
    rtl::Currency Pagar;

    // ---- controls ----
    TVXControlEdit *CbIni;
    TVXControlEdit *CbFim;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnFechar;
    QTabWidget *PC; // "Resumo F4", "Detalhes F5"
    QLabel *LblSAL;
    QLabel *LblCOM;
    QLabel *LblCRE;
    QLabel *LblVAL;
    QLabel *LblDEB;
    QLabel *LblTRA;
    QLabel *LblDES;
    QLabel *LblPAG;
    TVXDbGrid *DBGHistorico;

    enum Pagina { pgResumo, pgDetalhes };

    // Appends one line to HIS: HIS_DATAHORA is the prefix and the text; a
    // section title (level 6) carries no amounts.
    void AddHistorico(const QString &texto, const QString &historico, const QString &prefixo,
                      rtl::Currency credito, rtl::Currency debito, int nivel);
    void Pesquisar();
    void Relatorio();
    // "Período de ... até ...", "A partir de ...", "Até ..." or empty, by which dates are filled.
    QString TextoPeriodo() const;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
