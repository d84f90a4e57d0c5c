#pragma once
// The cancellation writer: the request handed to the SAT device
// (SomenteDadosVenda: only the key of the CF-e cancelled, the software house
// and the cash desk) or the full cancellation CF-e as the device returns it.
// It writes its own XML declaration; like the sale writer it never raises for
// bad data, every problem becoming an alert of the generator, and the alert
// list is never cleared here.
#include "dfecfew.h"
#include "dfegerador.h"

namespace dfeCFeCanc {
class TCFeCanc;
}

namespace dfeCFeCancW {

// The document writers' shared option set, with the sale writer's defaults.
using TGeradorOpcoes = dfeCFeW::TGeradorOpcoes;

class TCFeCancW : public dfeCFeW::TEscritorCFe
{
  public:
    explicit TCFeCancW(dfeCFeCanc::TCFeCanc &ACFeCanc);

    dfeCFeCanc::TCFeCanc &CFeCanc; // not owned

    // The document into Gerador.ArquivoFormatoXML; true when no alert was
    // raised.
    bool GerarXml(bool SomenteDadosVenda);

  private:
    void GerarInfCFe();
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    void GerarTotal();
    void GerarInfAdic();
};

} // namespace dfeCFeCancW

using TCFeCancW = dfeCFeCancW::TCFeCancW;
