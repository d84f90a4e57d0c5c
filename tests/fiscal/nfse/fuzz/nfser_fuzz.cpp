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
#include "tests/fuzz/duas_leituras.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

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
    static const bool relogio = (rtl::setTestClock(QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30))), true);
    (void)relogio;
    return DuasLeiturasIguais(data, size, kProvedores, [](int provedor, const QString &texto, QString &resumo) {
        return ler(static_cast<TnfseProvedor>(provedor), texto, resumo);
    });
}
