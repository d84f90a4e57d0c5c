#pragma once
// The RPS writer of the Lencois layout: a root Nota with the namespace built
// from the provider's settings, the version, the provider's registration,
// the note's number and date (PASNF), the taker, the place of execution, the
// description and the values, the ISS collected elsewhere only when the
// service names a municipality of incidence.
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_Lencois : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID (the RPS number and series) followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarNota();
    void GerarTomador();
    void GerarValores();
};
