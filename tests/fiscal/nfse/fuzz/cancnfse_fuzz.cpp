// Fuzz target of the cancellation answer reader.
#include "nfsecancnfseresposta.h"
#include "resposta_fuzz.h"

// Runs the cancellation reader on raw fuzzer bytes and flattens its result into one string: the
// success flag and single fields first, then the cancelled notes and the returned messages.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return LerRespostaFuzz<TretCancNFSe>(data, size, [](const TretCancNFSe &r, bool ok) {
        const TInfCanc &i = r.InfCanc;
        const TIdentificacaoNfse &n = i.Pedido.IdentificacaoNfse;
        // The separator keeps neighbouring fields apart, so text moving from one field to the next
        // changes the string.
        QString s = QStringList{QString::number(ok),
                                i.DataHora.toString(Qt::ISODate),
                                i.ConfirmacaoId,
                                i.Sucesso,
                                i.Protocolo,
                                i.Mensagem,
                                i.Pedido.InfID.ID,
                                n.Numero,
                                n.Cnpj,
                                n.InscricaoMunicipal,
                                n.CodigoMunicipio,
                                i.Pedido.CodigoCancelamento,
                                i.InformacoesLote.NumeroLote}
                        .join(QLatin1Char('|'));
        // Both lists may be empty, in which case they add nothing.
        for (const auto &c : i.NotasCanceladas)
            s += c.NumeroNota + c.CodigoVerificacao + c.InscricaoMunicipalPrestador;
        for (const auto &m : i.MsgRetorno)
            s += ResumoMensagemFuzz(m);
        return s;
    });
}
