#pragma once
// The body of every answer reader's fuzz target: the first byte of the input
// picks the provider among those the reader tells apart, the rest is the
// answer. A reading must give a result or one of the library's errors, never
// a crash, a sanitizer report or a hang, and reading the same answer again
// with a fresh reader must give the same record.
#include "dateutils.h"
#include "exceptions.h"
#include "nfsetipos.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// A broken promise of the reader: reported with its line, then a crash for the fuzzer.
#define exigeResposta(condicao)                                                                              \
    do {                                                                                                     \
        if (!(condicao)) {                                                                                   \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condicao);                              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// R is the reader; resumo(reader, result) gives its whole record as text;
// preparar(reader), when given, sets what the reader needs besides the answer.
template <typename R, typename Resumo, typename Preparar = std::nullptr_t>
int LerRespostaFuzz(const uint8_t *data, std::size_t size, Resumo resumo, Preparar preparar = nullptr)
{
    if (size == 0 || size > 64 * 1024)
        return 0;
    static const QList<TnfseProvedor> provedores = R::ProvedoresConhecidos();
    // Some families stamp the reception with the clock: a fixed one keeps two readings alike.
    static const bool relogio = (rtl::setTestClock(QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30))), true);
    (void)relogio;
    const TnfseProvedor provedor = provedores[data[0] % provedores.size()];
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const auto ler = [&](QString &saida) {
        R r;
        if constexpr (!std::is_same_v<Preparar, std::nullptr_t>)
            preparar(r);
        r.Provedor = provedor;
        r.Leitor.Arquivo = texto;
        try {
            const bool ok = r.LerXml();
            saida = resumo(r, ok);
            return true;
        } catch (const rtl::Exception &) {
            return false; // the library's own error: part of the contract
        }
    };
    QString primeira, segunda;
    const bool leu = ler(primeira);
    exigeResposta(ler(segunda) == leu);
    exigeResposta(primeira == segunda);
    return 0;
}

// The fields of a message, one line.
template <typename M> QString ResumoMensagemFuzz(const M &m)
{
    const auto &c = m.ChaveNFeRPS;
    return QStringList{m.Codigo,
                       m.Mensagem,
                       m.Correcao,
                       m.IdentificacaoRps.Numero,
                       m.IdentificacaoRps.Serie,
                       QString::number(int(m.IdentificacaoRps.Tipo)),
                       c.InscricaoPrestador,
                       c.NumeroNFe,
                       c.CodigoVerificacao,
                       c.Link,
                       c.NumeroRPS,
                       c.SerieRPS,
                       m.ChaveAcessoNFSe,
                       m.Situacao}
               .join(QLatin1Char('|')) +
           QLatin1Char('\n');
}
