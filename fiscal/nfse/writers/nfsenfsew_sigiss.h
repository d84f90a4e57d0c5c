#pragma once
// The RPS writer of the SigIss layout: a flat GerarNota document with
// lower-case underscore elements, comma decimals and money with four places.
// The provider's data go in a DadosPrestador group, except for the one
// municipality whose provider takes them at the start of DescricaoRps (and
// whose line breaks are CR LF).
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_SigISS : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID (fifteen characters of number and series)
    // followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarDadosPrestador();
    void GerarDescricaoRps(bool comPrestador);
    // The kind of taker as the layout codes it, "1" to "4".
    QString TipoTomador() const;
};
