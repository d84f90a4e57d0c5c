#pragma once
// The chart window: the points of its in-memory table drawn as a bar, pie,
// line or area chart, 18 points a page, printed or saved as pictures.
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"

#include <QStringList>

class QComboBox;
class TVXButton;
class TVXPanel;
class TVXTheme;
namespace vxchart {
class Chart;
}

class TFrmGrafico : public ui::Form
{
    Q_OBJECT

  public:
    static constexpr int kPointsPerPage = 18;

    explicit TFrmGrafico(QWidget *owner = nullptr);
    ~TFrmGrafico() override;

    // INDICE (label, text of up to 200 characters) and VALOR (floating point).
    vxdb::MemDataSet DADOS;

    TVXPanel *PnTitulo = nullptr;
    vxchart::Chart *GRAF = nullptr;
    QWidget *Panel2 = nullptr;
    QComboBox *CbGrafico = nullptr;
    QComboBox *CbPagina = nullptr;
    TVXButton *BtnImprimir = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnFechar = nullptr;
    TVXTheme *Tema = nullptr;

    void setTitle(const QString &title);

    // Saves every page under the name the save dialog gave, as the chosen
    // picture kind (more than one page: the page number as three digits
    // before the extension); returns the files written.
    QStringList SavePages(const QString &fileName);
    // The save dialog's filter: the picture kinds this workstation can write.
    static QString SaveFilter();

    void BtnImprimirClick();
    void BtnSalvarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void FormShow();
};
