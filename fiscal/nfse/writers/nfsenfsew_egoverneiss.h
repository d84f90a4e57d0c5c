#pragma once
// The RPS writer of the EGoverneISS layout: one NotaFiscal element with flat
// children, the optional taker with its address, and the values. The
// elements carry the layout's own prefixes of three levels ("rgm:" on the
// note, "rgm1:" on its children, "rgm2:" inside the taker) whatever the
// provider's prefix setting says; the writer declares no namespace itself.
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_EGoverneISS : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarNotaFiscal();
    void GerarTomador();
};
