// Fuzz target of the batch situation answer reader.
#include "nfseconssitloterpsresposta.h"
#include "resposta_fuzz.h"

// Runs the batch situation reader on raw fuzzer bytes and turns its result into one string, with
// the success flag and single fields separated by bars and a summary of each returned message
// added at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return LerRespostaFuzz<TretSitLote>(data, size, [](const TretSitLote &r, bool ok) {
        const TInfSit &i = r.InfSit;
        QString s = QStringList{QString::number(ok),
                                i.NumeroLote,
                                i.Situacao,
                                i.Sucesso,
                                i.InformacoesLote.NumeroLote,
                                i.InformacoesLote.DataEnvioLote.toString(Qt::ISODate)}
                        .join(QLatin1Char('|'));
        for (const auto &m : i.MsgRetorno)
            s += ResumoMensagemFuzz(m);
        return s;
    });
}
