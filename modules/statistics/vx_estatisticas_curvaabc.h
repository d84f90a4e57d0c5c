#pragma once
// "Gerador de Estatísticas (Curva ABC)": the items of a group ranked by the
// aggregated value of one of its statistics, with each item's share, the
// running share and the item's position as a share of the list, over an
// optional period. The groups are FieldGroups, filled by the caller.
#include "vx_estatisticas_tela.h"

#include <QString>

class QGroupBox;
class TFieldGroup;
class TFieldStat;

class TFrmStatistic : public TFrmTelaEstatistica
{
    Q_OBJECT

  public:
    explicit TFrmStatistic(QWidget *owner = nullptr);

    QLabel *LblVersao;  // the time the last search took, in the title panel
    QComboBox *CbGroup; // "TOTALIZAR"
    QComboBox *CbStat;  // "CALCULAR"
    QComboBox *CbOrdem; // "ORDEM": "Total" (by item) or "Valor" (largest first)
    QGroupBox *GbData;  // "PERÍODO", shown when the statistic has a date column
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    // TblDados: DAD_NOME, DAD_VALOR, DAD_PORC, DAD_VALORACUM, DAD_PORCACUM, DAD_ITEM.

    // The group and statistic chosen; null when none is.
    TFieldGroup *Grupo() const;
    TFieldStat *Estatistica() const;
    // The search's text for the choices and dates on the screen.
    QString MontarSQL() const;

    void FormShow() override;
    void CbGroupChange();
    void CbStatChange();
    void BtnPesquisarClick() override;
    void BtnRelatorioClick() override;
    void BtnGraficoClick() override;
};
