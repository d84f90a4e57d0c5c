// Fuzz target of the NFS-e and RPS reader of every layout family: the first
// byte picks the provider (and with it the layout), the rest is the document.
// A reading gives a model or one of the library's errors, never a crash, a
// sanitizer report or a hang, and a second reading into a fresh model gives
// the same fields.
#include "dateutils.h"
#include "exceptions.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsetipos.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

#define CONTA_PROVEDOR(n) +1
constexpr int kProvedores = 0 NFSE_PROVEDORES(CONTA_PROVEDOR);
#undef CONTA_PROVEDOR

bool ler(TnfseProvedor provedor, const QString &texto, QString &resumo)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = texto;
    try {
        const bool ok = r.InterpretarDocumento();
        resumo = QStringList{QString::number(ok),
                             n.Numero,
                             n.CodigoVerificacao,
                             n.IdentificacaoRps.Numero,
                             n.Servico.Discriminacao,
                             QString::number(n.Servico.Valores.ValorServicos.raw()),
                             n.Tomador.RazaoSocial,
                             n.NumeroLote}
                     .join(QLatin1Char('|'));
        return true;
    } catch (const rtl::Exception &) {
        return false; // the library's own error: part of the contract
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 64 * 1024)
        return 0;
    static const bool relogio = (rtl::setTestClock(QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30))), true);
    (void)relogio;
    const auto provedor = static_cast<TnfseProvedor>(data[0] % kProvedores);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QString primeira, segunda;
    const bool leu = ler(provedor, texto, primeira);
    if (ler(provedor, texto, segunda) != leu || primeira != segunda) {
        std::fprintf(stderr, "two readings differ:\n%s\n%s\n", qPrintable(primeira), qPrintable(segunda));
        std::abort();
    }
    return 0;
}
