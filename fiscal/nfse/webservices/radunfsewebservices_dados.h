#pragma once
// What the two units of the NFS-e web-service base share: sets of providers
// as data, the public namespaces of the schemas they declare, and the UTF-8
// declaration of the messages.
#include "nfsenamespaces.h"
#include "nfsetipos.h"

#include <QString>
#include <QStringView>
#include <array>

namespace radunfsewebservices {

// A set of providers; proNenhum fills the unused places and is never a member.
using TConjuntoProvedores = std::array<TnfseProvedor, 12>;

constexpr bool EmConjunto(TnfseProvedor p, const TConjuntoProvedores &c)
{
    if (p == proNenhum)
        return false;
    for (TnfseProvedor x : c)
        if (x == p)
            return true;
    return false;
}

// Public namespaces of the schemas, named by role (kept in nfsenamespaces.h).
inline constexpr QStringView kNsAbrasf1 = nfsens::kAbrasf1;
inline constexpr QStringView kNsAbrasf2 = nfsens::kAbrasf2;
inline constexpr QStringView kNsAssinatura = nfsens::kAssinatura;
inline constexpr QStringView kNsXsd = nfsens::kXsd;
inline constexpr QStringView kNsXsi = nfsens::kXsi;
inline constexpr QStringView kNsCodificacaoSoap = nfsens::kCodificacaoSoap;
inline constexpr QStringView kNsDsfLote = u"http://localhost:8080/WsNFe2/lote";
inline constexpr QStringView kNsDsfTipos = u"http://localhost:8080/WsNFe2/tp";
inline constexpr QStringView kPastaEsquemasDsf = u"http://localhost:8080/WsNFe2/xsd/";

inline constexpr QStringView kNsEquiplano = u"http://www.equiplano.com.br/esnfs";
// The ABRASF 2 namespace as one provider writes it: one slash after the scheme.
inline constexpr QStringView kNsAbrasf2UmaBarra = u"http:/www.abrasf.org.br/nfse.xsd";
inline constexpr QStringView kNsNFSeEL = u"http://www.el.com.br/nfse/xsd/el-nfse.xsd";

inline constexpr QStringView kDeclaracaoUTF8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// " " + atributo + "=" + the namespace in double quotes.
inline QString DeclaracaoNs(const QString &atributo, QStringView ns)
{
    return QLatin1Char(' ') + atributo + QStringLiteral("=\"") + ns.toString() + QLatin1Char('"');
}

} // namespace radunfsewebservices
