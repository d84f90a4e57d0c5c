#pragma once
// The payment group infPag of a transport operation, written the same way
// inside the road modal of a manifest and inside the payment events; only
// the manifest carries the high-performance indicator.
#include "dfegerador.h"

#include <cstdint>

namespace mdfe {

class TinfPagCollectionItem;

enum TDestinoInfPag : uint8_t {
    dipManifesto, // inside infANTT of the road modal: with indAltoDesemp
    dipEvento     // inside the payment events: without it
};

// Writes one infPag group of the payment into the generator. Problems
// become alerts; nothing stops the writing.
void GerarInfPag(TGerador &g, const TinfPagCollectionItem &pag, TDestinoInfPag destino);

} // namespace mdfe
