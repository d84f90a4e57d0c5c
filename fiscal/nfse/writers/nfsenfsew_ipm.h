#pragma once
// The RPS writer of the IPM layout: a flat nfse document with lower-case,
// underscore-separated tags and no prefix, decimals with a comma. The test
// flag in homologation, the RPS's identification (only for a whole-number
// RPS), the note's values, the provider, the taker (foreign or not), one
// lista per service item and, for a note that is not cancelled, the form of
// payment with its instalments.
#include "nfsenfsew.h"

#include <QString>

namespace nfsenfsew_ipm {

// The payment code of a payment condition: "1" cash, "2" on term, "3" on
// presentation, "4" debit card, "5" credit card.
QString CodigoPagamentoIPM(TnfseCondicaoPagamento condicao);

} // namespace nfsenfsew_ipm

class TNFSeW_IPM : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarRps();
    void GerarNota();
    void GerarPrestador();
    void GerarTomador();
    void GerarItens();
    void GerarFormaPagamento();
};
