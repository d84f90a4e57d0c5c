#pragma once
// "Análise Mês a Mês": one aggregated value of a series month by month, each
// month against the previous one and against the first, optionally running
// and optionally opened by the balance before the period. The series are
// AnaliticMonths, filled by the caller.
#include "vx_estatisticas_tela.h"

#include <QString>

class TAnaliticMonth;

class TFrmStatisticMonth : public TFrmTelaEstatistica
{
    Q_OBJECT

  public:
    explicit TFrmStatisticMonth(QWidget *owner = nullptr);

    QComboBox *CbGroup; // "Totalização:"
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    QCheckBox *CkAcumular; // running totals
    QCheckBox *CkAnterior; // "Total Anterior": enabled only while EdtIni holds a date
    // TblDados: DAD_MES, DAD_VALOR, DAD_PORC, DAD_PORCACUM.

    // The series chosen; null when none is.
    TAnaliticMonth *Serie() const;
    // The search's text for the series and dates on the screen.
    QString MontarSQL() const;

    void FormShow() override;
    void EdtIniExit();
    void BtnPesquisarClick() override;
    void BtnRelatorioClick() override;
    void BtnGraficoClick() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
