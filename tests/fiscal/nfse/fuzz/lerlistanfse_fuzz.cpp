// Fuzz target of the NFS-e list reader. Its ABRASF answers name their
// provider through the Cidades.ini of the reader's hand-made answers.
#include "nfselerlistanfse.h"
#include "resposta_fuzz.h"
#include "vx_caminhos.h"

// Runs the list reader TRetornoNFSe over fuzzed answers by way of LerRespostaFuzz, handing it two
// lambdas: one turns the record into comparable text, the other prepares the reader. Both act on a
// fresh reader for each of the two readings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return LerRespostaFuzz<TRetornoNFSe>(
        data, size,
        [](const TRetornoNFSe &r, bool ok) {
            const TListaNFSe &l = r.ListaNFSe;
            QString s = QStringList{QString::number(ok),
                                    r.Protocolo,
                                    r.Situacao,
                                    r.VersaoXML,
                                    l.Sucesso,
                                    l.ChaveNFeRPS.NumeroNFe,
                                    l.ChaveNFeRPS.CodigoVerificacao}
                            .join(QLatin1Char('|'));
            // The instalments enter by their count alone, so a difference inside one of them would
            // not show in the comparison.
            for (const auto &i : l.CompNfse)
                s += QStringList{i.NFSe.Numero,
                                 i.NFSe.CodigoVerificacao,
                                 i.NFSe.IdentificacaoRps.Numero,
                                 i.NFSe.NumeroLote,
                                 i.NFSe.Protocolo,
                                 i.NFSe.Situacao,
                                 i.NFSe.dhRecebimento.toString(Qt::ISODate),
                                 i.NFSe.XML,
                                 QString::number(i.NFSe.CondicaoPagamento.Parcelas.Count())}
                         .join(QLatin1Char('|'));
            for (const auto &m : l.MsgRetorno)
                s += ResumoMensagemFuzz(m);
            return s;
        },
        [](TRetornoNFSe &r) {
            r.PathIniCidades =
                QString::fromUtf8(vx_pasta_fonte) + QStringLiteral("/tests/fixtures/nfse/respostas/lerlistanfse");
        });
}
