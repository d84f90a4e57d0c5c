#pragma once
// "Gerador de Estatísticas (Curva ABC)": the items of a group ranked by the
// aggregated value of one of its statistics, with each item's share, the
// running share and the item's position as a share of the list, over an
// optional period. The groups are FieldGroups, filled by the caller.
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class TFieldGroup;
class TFieldStat;
class TVXButton;
class TVXControlEdit;
class TVXDbGrid;
class TVXPanel;
class TVXTheme;

class TFrmStatistic : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmStatistic(QWidget *owner = nullptr);
    ~TFrmStatistic() override;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    QLabel *LblVersao;  // the time the last search took, in the title panel
    QComboBox *CbGroup; // "TOTALIZAR"
    QComboBox *CbStat;  // "CALCULAR"
    QComboBox *CbOrdem; // "ORDEM": "Total" (by item) or "Valor" (largest first)
    QGroupBox *GbData;  // "PERÍODO", shown when the statistic has a date column
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    TVXDbGrid *GridView;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnGrafico;
    TVXButton *BtnFechar;
    TVXPanel *PnInfo;

    // The result: DAD_NOME, DAD_VALOR, DAD_PORC, DAD_VALORACUM, DAD_PORCACUM, DAD_ITEM.
    vxdb::MemDataSet TblDados;
    // The text of the last search.
    QString LastSQL;

    // The group and statistic chosen; null when none is.
    TFieldGroup *Grupo() const;
    TFieldStat *Estatistica() const;
    // The search's text for the choices and dates on the screen.
    QString MontarSQL() const;

    void FormShow();
    void CbGroupChange();
    void CbStatChange();
    void BtnPesquisarClick();
    void BtnRelatorioClick();
    void BtnGraficoClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    bool m_mostrado = false;
};
