// XML side of the security facade: signing and schema validation through the
// chosen signer, and the text services the signers share.
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfessl.h"
#include "radudfeutil.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The first XML declaration of the text, or empty when it has none.
QString declaracaoXml(const QString &xml)
{
    // The first "<?xml" counts as a declaration only when nothing but blanks stands before it; the
    // same characters further inside the document give an empty result.
    const qsizetype inicio = xml.indexOf(QLatin1String("<?xml"));
    if (inicio < 0 || !xml.left(inicio).trimmed().isEmpty())
        return {};
    const qsizetype fim = xml.indexOf(QLatin1String("?>"), inicio);
    if (fim < 0)
        return {};
    // The two added characters take in the "?>" itself: with the start at 0 and "?>" at 36, mid(0,
    // 38) returns the whole 38-character UTF-8 declaration.
    return xml.mid(inicio, fim + 2 - inicio);
}

} // namespace

// ---- Facade -----------------------------------------------------------------

QString TDFeSSL::Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                         const QString &SignatureNode, const QString &SelectionNamespaces,
                         const QString &IdSignature, const QString &IdAttribute,
                         const QString &IdSignatureValue)
{
    // A UTF-8 declaration of the caller's comes back as given. Any other is
    // left out, as the signers leave it: the signed text is UTF-8, and saving
    // it puts the UTF-8 declaration in front.
    const QString declaracao = dfeutil::DeclaraUTF8(ConteudoXML) ? declaracaoXml(ConteudoXML) : QString();

    // A changed copy is returned at once: the signer is not called and the declaration handling
    // below is skipped, so the handler must deliver the finished text. An unchanged copy falls
    // through to normal signing.
    if (AntesDeAssinar) {
        QString copia = ConteudoXML;
        AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
        if (copia != ConteudoXML)
            return copia;
    }

    QString resultado =
        m_sslXmlSignClass->Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                   IdSignature, IdAttribute, IdSignatureValue);
    // Puts the caller's own wording of the declaration back: prepended when the signer returned
    // none, swapped in when the signer wrote another one, untouched when both are equal.
    if (!declaracao.isEmpty()) {
        const QString atual = declaracaoXml(resultado);
        if (atual.isEmpty())
            resultado.prepend(declaracao);
        else if (atual != declaracao)
            resultado.replace(resultado.indexOf(atual), atual.size(), declaracao);
    }
    return resultado;
}

bool TDFeSSL::Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro)
{
    // An unusable schema path raises, while a document that fails validation returns false with
    // MsgErro filled; callers have to handle both outcomes.
    if (ArqSchema.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(ArqSchema))
        throw VOVUrURaZazerurar(QStringLiteral("Arquivo \r\n") + ArqSchema +
                                QStringLiteral("\r\nNão encontrado"));
    MsgErro.clear();
    return m_sslXmlSignClass->Validar(ConteudoXML, ArqSchema, MsgErro);
}

// ---- Signer services --------------------------------------------------------

QString TDFeSSLXmlSignClass::InserirTemplateAssinatura(const QString &ConteudoXML, bool AddX509Data,
                                                       const QString &docElement, const QString &IdSignature,
                                                       const QString &IdAttribute,
                                                       const QString &IdSignatureValue)
{
    const QString uri = ExtrairURI(ConteudoXML, docElement, IdAttribute);
    const QString modelo =
        GerarElementoAssinatura(uri, AddX509Data, IdSignature, m_dfeSSL->SSLDgst, IdSignatureValue);
    // The template goes directly before the last "</docElement>", which makes the signature the
    // last child of that element. The search is literal: docElement "NFe" looks for "</NFe>", so a
    // prefix must be part of the name passed in.
    const QString fim = QStringLiteral("</") + docElement + QLatin1Char('>');
    const qsizetype pos = ConteudoXML.lastIndexOf(fim);
    if (pos < 0)
        throw VOVUrURaZazerurar(QStringLiteral("Não encontrei final do elemento: ") + fim);
    QString r = ConteudoXML;
    r.insert(pos, modelo);
    return r;
}

QString TDFeSSLXmlSignClass::AjustarXMLAssinado(const QString &ConteudoXML, const QString &X509DERBase64)
{
    QString xml = ConteudoXML;
    if (!dfeutil::DeclaraUTF8(xml)) {
        const QString decl = declaracaoXml(xml);
        if (!decl.isEmpty())
            xml.remove(xml.indexOf(decl), decl.size());
    }
    // Whatever follows the document element (the serialiser's last line feed)
    // is not part of the signed content.
    while (xml.endsWith(QLatin1Char('\n')) || xml.endsWith(QLatin1Char('\r')))
        xml.chop(1);

    // The last signature of the text is the one adjusted. The tag is searched without its ">"
    // because it may carry an Id attribute. Without a signature, only the declaration and the
    // final line breaks have been dealt with.
    qsizetype sv = xml.lastIndexOf(QLatin1String("<SignatureValue"));
    if (sv < 0)
        return xml;
    sv = xml.indexOf(QLatin1Char('>'), sv);
    if (sv < 0)
        return xml;
    ++sv;
    // From here the text is in two parts. Everything up to the ">" of the SignatureValue start
    // tag, SignedInfo included, stays in xml and is not edited again; the changes below touch only
    // cauda.
    QString cauda = xml.mid(sv);
    xml.truncate(sv);

    if (!X509DERBase64.isEmpty()) {
        const QString cert =
            QStringLiteral("<X509Certificate>") + X509DERBase64 + QStringLiteral("</X509Certificate>");
        const qsizetype ini = cauda.indexOf(QLatin1String("<X509Data>"));
        const qsizetype fim = cauda.lastIndexOf(QLatin1String("</X509Data>"));
        if (ini >= 0 && fim > ini) {
            // 10 is the length of "<X509Data>". All that stands between the two tags is replaced,
            // so a whole chain written by the library shrinks to the one certificate given.
            const qsizetype conteudo = ini + 10;
            cauda.replace(conteudo, fim - conteudo, cert);
        } else {
            const qsizetype ki = cauda.indexOf(QLatin1String("<KeyInfo>"));
            const qsizetype kf = cauda.lastIndexOf(QLatin1String("</KeyInfo>"));
            if (ki >= 0 && kf > ki) {
                // Without an X509Data pair the contents of KeyInfo are replaced and the wrapper is
                // created; 9 is the length of "<KeyInfo>".
                const qsizetype conteudo = ki + 9;
                cauda.replace(conteudo, kf - conteudo,
                              QStringLiteral("<X509Data>") + cert + QStringLiteral("</X509Data>"));
            }
        }
    } else {
        // With no certificate given, the last one in the signature is kept: certificates A, B and
        // C lose everything from the start of A to the start of C, leaving C.
        const qsizetype primeiro = cauda.indexOf(QLatin1String("<X509Certificate>"));
        const qsizetype ultimo = cauda.lastIndexOf(QLatin1String("<X509Certificate>"));
        if (primeiro >= 0 && ultimo > primeiro)
            cauda.remove(primeiro, ultimo - primeiro);
    }

    // Blanks and line breaks the signing library wrote into the signature
    // value and the key data (outside SignedInfo, so unsigned).
    const qsizetype kf = cauda.indexOf(QLatin1String("</KeyInfo>"));
    // Blanks go only up to the first "</KeyInfo>"; the text after it is joined back unchanged. A
    // value written as "ab", line break, "cd" becomes "abcd".
    if (kf >= 0) {
        QString trecho = cauda.left(kf);
        trecho.remove(QRegularExpression(QStringLiteral("[ \\r\\n\\t]")));
        cauda = trecho + cauda.mid(kf);
    }
    return xml + cauda;
}

TSSLDgst TDFeSSLXmlSignClass::LerDigestAssinatura(const QString &ConteudoXML)
{
    // Accepts any prefix on the element and captures what follows the "#" of the algorithm name,
    // such as "rsa-sha256". The first SignatureMethod of the text decides, so pass only the
    // signature in question when a document may hold several.
    static const QRegularExpression re(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?SignatureMethod\\s[^>]*Algorithm\\s*=\\s*[\"']"
                       "http://www\\.w3\\.org/(?:2000/09/xmldsig|2001/04/xmldsig-more)#([^\"']*)[\"']"));
    const QRegularExpressionMatch m = re.match(ConteudoXML);
    if (!m.hasMatch())
        throw VOVUrURaZazerurar(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    const QString nome = m.captured(1).toLower();
    if (nome == QLatin1String("rsa-sha1"))
        return dgstSHA1;
    if (nome == QLatin1String("rsa-sha256"))
        return dgstSHA256;
    if (nome == QLatin1String("rsa-sha512"))
        return dgstSHA512;
    // Other algorithms of the same two namespaces, such as "rsa-sha384", get this far and are
    // refused by name.
    throw VOVUrURaZazerurar(QStringLiteral("Digest Algorithm, \"") + nome +
                            QStringLiteral("\" não suportado"));
}
