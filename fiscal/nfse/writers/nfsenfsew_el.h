#pragma once
// The RPS writer of the EL layout: one Rps element with a 15-character
// identifier, the RPS's identification, the provider and the taker with their
// addresses, an optional intermediary, one Servico group per service item,
// the note's values and the replaced RPS. Elements carry numbered IDs and
// ABRASF-like names.
#include "nfsenfsew.h"

#include <QString>

class TEndereco;

namespace nfsenfsew_el {

// The layout's bounds that ordinary values break, each with a size alert and
// the value written in full: the nature of the operation and the special
// regime take one character, an item's quantity five (10.0000 is over) and
// the other withholdings five (1000.00 is over).
constexpr int kTamanhoNatureza = 1;
constexpr int kTamanhoRegime = 1;
constexpr int kTamanhoQuantidade = 5;
constexpr int kTamanhoOutrasRetencoes = 5;

// The identifier: the last 15 characters of fifteen zeros, the digits of the
// number and the series ("123", "A" give "00000000000123A").
QString IdentificadorEL(const QString &numero, const QString &serie);

// A party's municipality: xMunicipio when it is not blank, else the name of
// the IBGE code (0 when the code is no integer) without its "/UF", in
// capitals.
QString MunicipioEL(const QString &xMunicipio, const QString &codigoMunicipio);

} // namespace nfsenfsew_el

class TNFSeW_EL : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarPrestador();
    void GerarTomador();
    // A party's address, IDs from `primeiroId` (#19 for the provider, #40 for
    // the taker).
    void GerarEndereco(const TEndereco &e, int primeiroId);
    void GerarIntermediario();
    void GerarServicos();
    void GerarValores();
};
