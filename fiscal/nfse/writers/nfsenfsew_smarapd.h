#pragma once
// The RPS writer of the SMARAPD layout: a tbnfd document with one nfd
// record of lower-case tags: the header, the taker field by field, the
// invoices (tbfatura), the services (tbservico), the carrier, the federal
// withholdings, the construction deductions (the pair twice) and the RPS's
// own number and date. Decimals with a comma.
#include "nfsenfsew.h"

#include <QString>

namespace nfsenfsew_smarapd {

// The layout leaves these bounds open; set to fit any RPS number and any
// amount.
constexpr int kTamanhoNumeroRps = 12;
constexpr int kTamanhoValor = 15;

} // namespace nfsenfsew_smarapd

class TNFSeW_SMARAPD : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml" (the series' letters dropped).
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarNfd();
    void GerarTomador();
    // The taker's municipality: its own name abroad, else the name of its
    // IBGE code ("Name/UF"), that of 3202405 for a code that is no number.
    void GerarCidadeTomador();
    void GerarFaturas();
    void GerarServicos();
    void GerarTransportadora();
    void GerarRetencoesEDeducoes();
    void GerarFechamento();
};
