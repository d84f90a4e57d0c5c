#pragma once
// The search window of a data case: one row per searchable field with the
// inputs of its kind, a hint for the row with the focus, and on "Pesquisar"
// the conditions, the readable description and the parameter values that
// the data case turns into the dataset's new query. It also keeps the
// "remember the last search" switch in AUTOPESQUISA.INI.
#include "platform/ui/form.h"
#include "vx_datacase.h"

#include <QString>

class QCheckBox;
class QLabel;
class QScrollArea;
class TVXButton;
class TVXPanel;

// AUTOPESQUISA.INI beside the executable.
QString autoPesquisaFile();

class TFrmSearch : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmSearch(QWidget *owner = nullptr);

    TVXDataCase *FDataCase = nullptr;
    TFormMetric *FFormMetric = nullptr;
    int FRowsHeight = 0;
    QString FSql;
    QString FWhere;

    TVXPanel *PnTitulo;
    QLabel *LblDica;
    QWidget *PnDados;
    QScrollArea *SB;
    QWidget *PnBotoes;
    QWidget *PnHint;
    QLabel *LblHint;
    QCheckBox *CkSalvar;
    QWidget *PnDireito;
    TVXButton *BtnPesquisar;
    TVXButton *BtnCancelar;

    int GetFormWidth() const;
    int GetFormHeight() const;
    void MakeControls();
    void SetHint(int fieldIndex);
    void BtnPesquisarClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    void passOperation(bool after, TDataCaseOperation operation);
    void SetControl(QWidget *control, int slot, int fieldIndex, int t, int g, QWidget *row);
    QWidget *m_rows = nullptr;
};
