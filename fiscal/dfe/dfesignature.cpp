/*
 * Carries an XML signature between a reader, four texts and a writer. LerXML fills the texts from
 * a block already read, GerarXML writes them into the object's own Gerador, and
 * GerarAssinaturaDoDocumento decides whether that output is appended to a document. No digest or
 * signature is computed here, so the texts must already match the document they go with.
 */
#include "dfesignature.h"

#include "dfeleitor.h"

// Identifiers of the W3C XML-Signature recommendation (2000/09) and of
// Canonical XML 1.0 (2001-03-15), joined to the tag texts at compile time.
#define XMLDSIG "http://www.w3.org/2000/09/xmldsig#"
#define C14N "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"

TSignature::TSignature(const TSignature &outra)
{
    Assign(outra);
}

TSignature &TSignature::operator=(const TSignature &outra)
{
    Assign(outra);
    return *this;
}

void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

void TSignature::Assign(const TSignature &origem)
{
    // Assigning an object to itself changes nothing, so the copy is skipped.
    if (&origem == this)
        return;
    URI = origem.URI;
    DigestValue = origem.DigestValue;
    SignatureValue = origem.SignatureValue;
    X509Certificate = origem.X509Certificate;
}

bool TSignature::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    // The empty-element tags still count as open groups for the indentation;
    // the tag that follows each of them steps back one level. Only the
    // canonicalization transform is listed, not the enveloped-signature one.
    Gerador.IgnorarTagIdentacao = QStringLiteral("Reference URI|SignatureMethod|Transform Algorithm=\"" C14N
                                                 "|/Transforms|/Reference");

    // The order of the calls is the order of the elements. A name starting with "/" closes its
    // group and one ending in "/" is an empty element, so each group opened without that final
    // slash needs its closing call below.
    Gerador.wGrupo(QStringLiteral("Signature xmlns=\"" XMLDSIG "\""), QStringLiteral("XS01"));
    Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    Gerador.wGrupo(QStringLiteral("CanonicalizationMethod Algorithm=\"" C14N "\"/"), QStringLiteral("XS03"));
    Gerador.wGrupo(QStringLiteral("SignatureMethod Algorithm=\"" XMLDSIG "rsa-sha1\"/"), QStringLiteral("XS05"));
    Gerador.wGrupo(QStringLiteral("Reference URI=\"") + URI + QLatin1Char('"'), QStringLiteral("XS07"));
    Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // Each transform works on the result of the one before: the signature is taken out of the
    // document first, then what remains is canonicalized. The digest was made over that sequence,
    // so swapping or dropping one would make it fail to verify.
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=\"" XMLDSIG "enveloped-signature\"/"),
                   QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=\"" C14N "\"/"), QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("/Transforms"));
    Gerador.wGrupo(QStringLiteral("DigestMethod Algorithm=\"" XMLDSIG "sha1\"/"), QStringLiteral("XS15"));
    // The limits 0 and 999 only raise alerts in ListaDeAlertas; they do not cut the text.
    Gerador.wCampo(tcStr, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, DigestValue,
                   QStringLiteral("Digest Value"), false);
    Gerador.wGrupo(QStringLiteral("/Reference"));
    Gerador.wGrupo(QStringLiteral("/SignedInfo"));
    Gerador.wCampo(tcStr, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1, SignatureValue,
                   QStringLiteral("Signature Value"), false);
    Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    Gerador.wCampo(tcStr, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1,
                   X509Certificate, QStringLiteral("X509 Certificate"), false);
    Gerador.wGrupo(QStringLiteral("/X509Data"));
    Gerador.wGrupo(QStringLiteral("/KeyInfo"));
    Gerador.wGrupo(QStringLiteral("/Signature"));
    return Gerador.ListaDeAlertas.isEmpty();
}

void TSignature::LerXML(const TLeitor &Leitor)
{
    // All four texts are replaced, also by empty ones, while Gerador keeps its output and alerts.
    URI = Leitor.rAtributo(QStringLiteral("Reference URI=")).toString();
    DigestValue = Leitor.rCampo(tcStr, QStringLiteral("DigestValue")).toString();
    SignatureValue = Leitor.rCampo(tcStr, QStringLiteral("SignatureValue")).toString();
    X509Certificate = Leitor.rCampo(tcStr, QStringLiteral("X509Certificate")).toString();
}

bool GerarAssinaturaDoDocumento(TGerador &Documento, TSignature &Assinatura, TdfeTagAssinatura Opcao,
                                const QString &URI)
{
    // URI is left out of the count. With one or two texts filled, neither taSomenteSeAssinada (3)
    // nor taSomenteParaNaoAssinada (0) writes the block; only taSempre does.
    const int preenchidos = int(!Assinatura.DigestValue.isEmpty()) +
                            int(!Assinatura.SignatureValue.isEmpty()) +
                            int(!Assinatura.X509Certificate.isEmpty());
    bool gerar = false;
    switch (Opcao) {
    case taNunca:
        break;
    case taSempre:
        gerar = true;
        break;
    case taSomenteSeAssinada:
        gerar = preenchidos == 3;
        break;
    case taSomenteParaNaoAssinada:
        gerar = preenchidos == 0;
        break;
    }
    if (!gerar)
        return false;
    // Set before GerarXML, which writes it into the Reference element; a URI read earlier is
    // replaced.
    Assinatura.URI = URI;
    Assinatura.Gerador.Opcoes.IdentarXML = Documento.Opcoes.IdentarXML;
    // The result is not passed on: true from this function means the block was appended, and
    // alerts about its fields stay in Assinatura.Gerador.ListaDeAlertas.
    Assinatura.GerarXML();
    Documento.wTexto(Assinatura.Gerador.ArquivoFormatoXML);
    return true;
}
