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

// The layout's bounds that its ordinary values break, set to fit them: the
// nature of the operation (codes up to three digits), the special regime (up
// to two), an item's quantity and the other withholdings (any amount).
constexpr int kTamanhoNatureza = 3;
constexpr int kTamanhoRegime = 2;
constexpr int kTamanhoQuantidade = 15;
constexpr int kTamanhoOutrasRetencoes = 15;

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
