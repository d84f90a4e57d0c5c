#pragma once
// Writes a TRede as the device's `config` document. Each field is written
// only when the interface, address type or proxy calls for it; like the
// other writers it never raises for bad data, every problem becoming an
// alert of the generator.
#include "dfegerador.h"

class TRede;

class TRedeW
{
  public:
    explicit TRedeW(const TRede &ARede) : Rede(ARede) {}
    TRedeW(const TRedeW &) = delete;
    TRedeW &operator=(const TRedeW &) = delete;

    TGerador Gerador;
    const TRede &Rede; // not owned

    TGeradorOpcoes &Opcoes() { return Gerador.Opcoes; }

    // The document into Gerador.ArquivoFormatoXML; true when no alert was
    // raised.
    bool GerarXml();
};
