#pragma once
// The base of the CF-e extract printers. Here only its link to the SAT
// component, which both sides keep: setting either end sets the other.
#include "radudfereport.h"

#include <QPointer>

class TRADuSAT;

class TRADuSATExtratoClass : public TRADuDFeReport
{
  public:
    explicit TRADuSATExtratoClass(QObject *AOwner = nullptr);
    ~TRADuSATExtratoClass() override;

    TRADuSAT *RADuSAT() const;
    // Unlinks the previous component when it still points here and links
    // the new one back to this printer.
    void setRADuSAT(TRADuSAT *valor);

  private:
    QPointer<TRADuSAT> m_sat;
};
