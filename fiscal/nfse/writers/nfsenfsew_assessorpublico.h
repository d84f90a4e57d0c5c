#pragma once
// The RPS writer of the AssessorPublico layout: one NOTA record of
// upper-case tags with the batch and the RPS's number, the emission date and
// time, the place of the service (inside the municipality, or outside with
// its state and code), the withholding flags, the taker, the federal
// withholdings each with its flag, and the SERVICOS list. Decimals keep the
// generator's sign, a point unless the caller set another.
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_AssesorPublico : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml"; the writer leaves InfID.ID as it is.
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarTomador();
    void GerarRetencoes();
    void GerarServicos();
};
