// Fuzz target of the view-link answer reader.
#include "nfseconsurlresposta.h"
#include "resposta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return LerRespostaFuzz<TretURL>(data, size, [](const TretURL &r, bool ok) {
        return QString::number(ok) + QLatin1Char('|') + r.InfURL.UrlVisualizacao;
    });
}
