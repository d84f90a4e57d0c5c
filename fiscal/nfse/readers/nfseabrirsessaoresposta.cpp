/*
 * Reads the answer to a session opening in two stages: a provider table decides whether there is
 * anything to read, then the identifier and messages are taken inside a capturing wrapper.
 */
#include "nfseabrirsessaoresposta.h"

#include <iterator>

namespace {

// The providers that open a session before sending.
constexpr TnfseProvedor kProvedoresComSessao[] = {proEL};

bool abreSessao(TnfseProvedor provedor)
{
    for (TnfseProvedor p : kProvedoresComSessao)
        if (p == provedor)
            return true;
    return false;
}

} // namespace

QList<TnfseProvedor> TretAbrirSessao::ProvedoresConhecidos()
{
    return QList<TnfseProvedor>{proNenhum} + nfseretorno::ProvedoresDaLimpeza() +
           QList<TnfseProvedor>(std::begin(kProvedoresComSessao), std::end(kProvedoresComSessao));
}

bool TretAbrirSessao::LerXml()
{
    LimparArquivo();
    if (!abreSessao(Provedor))
        return false;
    const bool lido = LerCapturando([this] {
        InfAbrirSessao.HashIdentificador = Texto(QStringLiteral("return"));
        LerMensagensEL(InfAbrirSessao.MsgRetorno);
        return true;
    });
    // Stands outside the captured reading, so messages gathered before an exception are limited as
    // well.
    LimitarMensagens(InfAbrirSessao.MsgRetorno);
    return lido;
}
