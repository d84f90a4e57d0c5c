// Fuzz target of the batch reception answer reader.
#include "nfseenvloterpsresposta.h"
#include "resposta_fuzz.h"

// Feeds the fuzzer's bytes to TretEnvLote through LerRespostaFuzz, which reads the answer twice
// and compares the texts built by this lambda. A field left out of the text could differ between
// the two readings unnoticed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return LerRespostaFuzz<TretEnvLote>(data, size, [](const TretEnvLote &r, bool ok) {
        const TInfRec &i = r.InfRec;
        QString s = QStringList{QString::number(ok),
                                i.NumeroLote,
                                i.DataRecebimento.toString(Qt::ISODate),
                                i.Protocolo,
                                i.Sucesso,
                                i.InformacoesLote.NumeroLote,
                                i.InformacoesLote.CpfCnpj,
                                QString::number(i.InformacoesLote.QtdNotasProcessadas)}
                        .join(QLatin1Char('|'));
        for (const auto &m : i.MsgRetorno)
            s += ResumoMensagemFuzz(m);
        // No separator here, unlike the header fields: the text is compared for equality and not
        // split again.
        for (const auto &c : i.ListaChaveNFeRPS)
            s += c.ChaveNFeRPS.NumeroNFe + c.ChaveNFeRPS.CodigoVerificacao + c.ChaveNFeRPS.Link +
                 c.ChaveNFeRPS.NumeroRPS;
        return s;
    });
}
