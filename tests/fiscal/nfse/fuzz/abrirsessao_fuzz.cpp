// Fuzz target of the session-opening answer reader.
#include "nfseabrirsessaoresposta.h"
#include "resposta_fuzz.h"

// Feeds raw fuzzer bytes to the reader and joins the success flag, the session hash and a summary
// of each returned message into one string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return LerRespostaFuzz<TretAbrirSessao>(data, size, [](const TretAbrirSessao &r, bool ok) {
        QString s = QString::number(ok) + QLatin1Char('|') + r.InfAbrirSessao.HashIdentificador;
        for (const auto &m : r.InfAbrirSessao.MsgRetorno)
            s += ResumoMensagemFuzz(m);
        return s;
    });
}
