#pragma once
// "Análise Mês a Mês": one aggregated value of a series month by month, each
// month against the previous one and against the first, optionally running
// and optionally opened by the balance before the period. The series are
// AnaliticMonths, filled by the caller.
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"

#include <QString>

class QCheckBox;
class QComboBox;
class TAnaliticMonth;
class TVXButton;
class TVXControlEdit;
class TVXDbGrid;
class TVXPanel;
class TVXTheme;

class TFrmStatisticMonth : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmStatisticMonth(QWidget *owner = nullptr);
    ~TFrmStatisticMonth() override;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    QComboBox *CbGroup; // "Totalização:"
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    QCheckBox *CkAcumular; // running totals
    QCheckBox *CkAnterior; // "Total Anterior": enabled only while EdtIni holds a date
    TVXDbGrid *GridView;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnGrafico;
    TVXButton *BtnFechar;
    TVXPanel *PnInfo;

    // The result: DAD_MES, DAD_VALOR, DAD_PORC, DAD_PORCACUM.
    vxdb::MemDataSet TblDados;
    QString LastSQL;

    // The series chosen; null when none is.
    TAnaliticMonth *Serie() const;
    // The search's text for the series and dates on the screen.
    QString MontarSQL() const;

    void FormShow();
    void EdtIniExit();
    void BtnPesquisarClick();
    void BtnRelatorioClick();
    void BtnGraficoClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool m_mostrado = false;
};
