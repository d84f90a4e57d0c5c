#pragma once
// A series of periodic receivables for one customer ("Mensalidades"): one
// open entry a period apart, each optionally naming the period it refers to.
#include "platform/db/memdataset.h"
#include "vx_caixa_formlancamento.h"

#include <QDate>

class QComboBox;
class QToolButton;
class TVXControlEdit;
class TVXLookup;

class TFrmCaixaMensal : public TFrmCaixaLancamento
{
    Q_OBJECT

  public:
    explicit TFrmCaixaMensal(QWidget *owner = nullptr);
    ~TFrmCaixaMensal() override;

    // The chosen customer's code (CON_CODIGO), bound to the lookup.
    vxdb::MemDataSet TBCliente;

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

    // One period after or before the date: whole calendar months when the
    // periodicity is a multiple of 30, else that many days.
    QDate IncPeriodo(const QDate &data) const;
    QDate DecPeriodo(const QDate &data) const;
    // The description of the entry due on that date.
    QString Historico(const QDate &vencimento) const;
    int Cliente() const;
    void setCliente(int codigo);

    void Finalizar() override;
    void PesquisarCliente();

  protected:
    QWidget *PrimeiroCampo() const override;

  private:
    int periodicidade() const;
};
