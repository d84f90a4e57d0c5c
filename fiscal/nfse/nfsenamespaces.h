#pragma once
// The public namespaces the NFS-e library writes and recognises, in one
// place. Each one is the target namespace (or a namespace declared) of the
// official schemas kept in schemas/nfse, copied letter for letter:
// abrasf-1.00/nfse.xsd, abrasf-2.0x/nfse_v2_0x.xsd and their
// xmldsig-core-schema20020212.xsd; the XML Schema ones are those the schemas
// themselves are written in.
#include <QStringView>

namespace nfsens {

// targetNamespace of abrasf-1.00/nfse.xsd.
inline constexpr QStringView kAbrasf1 = u"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
// targetNamespace of abrasf-2.01 to abrasf-2.04.
inline constexpr QStringView kAbrasf2 = u"http://www.abrasf.org.br/nfse.xsd";
// targetNamespace of xmldsig-core-schema20020212.xsd.
inline constexpr QStringView kAssinatura = u"http://www.w3.org/2000/09/xmldsig#";
// The namespaces of XML Schema and of its instance attributes.
inline constexpr QStringView kXsd = u"http://www.w3.org/2001/XMLSchema";
inline constexpr QStringView kXsi = u"http://www.w3.org/2001/XMLSchema-instance";
// SOAP 1.1 encoding.
inline constexpr QStringView kCodificacaoSoap = u"http://schemas.xmlsoap.org/soap/encoding/";

} // namespace nfsens
