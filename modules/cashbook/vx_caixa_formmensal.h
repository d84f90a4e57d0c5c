#pragma once
// A series of periodic receivables for one customer ("Mensalidades"): one
// open entry a period apart, each optionally naming the period it refers to.
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"

#include <QDate>

class QComboBox;
class QToolButton;
class TVXButton;
class TVXControlEdit;
class TVXLookup;
class TVXPanel;
class TVXTheme;

class TFrmCaixaMensal : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmCaixaMensal(QWidget *owner = nullptr);
    ~TFrmCaixaMensal() override;

    // The chosen customer's code (CON_CODIGO), bound to the lookup.
    vxdb::MemDataSet TBCliente;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    TVXControlEdit *EdtValor;
    TVXControlEdit *EdtVencimento;
    TVXControlEdit *EdtPeriodicidade; // days
    TVXControlEdit *EdtHistorico;
    QComboBox *CbReferencia; // 0 leaves the period out
    QComboBox *CbConta;
    TVXLookup *LkCliente;
    QToolButton *BtnCliente;
    TVXControlEdit *EdtParcelas;
    QComboBox *CbForma;
    QComboBox *CbCategoria;
    TVXButton *BtnFinalizar;
    TVXButton *BtnFechar;

    // One period after or before the date: whole calendar months when the
    // periodicity is a multiple of 30, else that many days.
    QDate IncPeriodo(const QDate &data) const;
    QDate DecPeriodo(const QDate &data) const;
    // The description of the entry due on that date.
    QString Historico(const QDate &vencimento) const;
    int Cliente() const;
    void setCliente(int codigo);

    void Finalizar();
    void PesquisarCliente();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    int periodicidade() const;
    bool m_mostrado = false;
};
