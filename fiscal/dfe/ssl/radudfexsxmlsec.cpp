/*
 * Signs XML with an enveloped XMLDSig signature through xmlsec, verifies such signatures and
 * validates documents against a schema. Each public operation first makes sure the process-wide
 * library set-up has succeeded, then works on a libxml2 tree built by the shared dfexml helpers.
 * Signing prepares the text, parses it, registers the Id, finds or adds the signature template and
 * has xmlsec fill it in place before the tree becomes text again. The signing context lives for
 * one signature, while the private key stays in the object between signatures. Signing failures
 * are thrown; validation and verification return false, with MsgErro for the text.
 */
#include "radudfexsxmlsec.h"

#include "radudfeexception.h"
#include "radudfeopenssl.h"
#include "radudfeschemaerro.h"
#include "radudfeutil.h"
#include "radudfexslibxml2.h"

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keysdata.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/list.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <mutex>

using namespace dfexml;

namespace {

// xmlsec prints its errors by default; they are not the user's messages.
void silenciarErros(const char *, int, const char *, const char *, const char *, int, const char *) {}

// Runs the set-up once per process and throws its stored message on failure. The lambda returns
// normally even when a step fails, so call_once counts it as done: there is no second attempt, and
// later calls throw the same message.
void GarantirXmlSec()
{
    static std::once_flag once;
    static QString falha;
    std::call_once(once, [] {
        CarregarProvedoresOpenSSL();
        // The library's state is one per process: a second copy of this code
        // in the process (a device library loaded at run time) finds it set
        // up and leaves it as it is; setting it up again would drop the lists
        // the first set-up made.
        const xmlSecPtrListPtr ids = xmlSecKeyDataIdsGet();
        // A null or empty list of key data ids means nobody has initialised xmlsec yet. This must
        // be read before xmlSecInit, which fills that list.
        const bool iniciada = ids && xmlSecPtrListGetSize(ids) > 0;
        if (!iniciada && xmlSecInit() < 0) {
            falha = QStringLiteral("Falha ao inicializar Biblioteca XMLSec.");
            return;
        }
        // The version is checked even when another copy did the set-up, since this code still has
        // to match the loaded library.
        if (xmlSecCheckVersionExt(1, 2, 20, xmlSecCheckVersionABICompatible) != 1) {
            falha = QStringLiteral("Essa versão da Biblioteca XMLSec não é compatível com o RADu.");
            return;
        }
        if (!iniciada && (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)) {
            falha = QStringLiteral("Falha ao inicializar a Biblioteca de Criptografia do XMLSec [openssl]");
            return;
        }
        xmlSecErrorsSetCallback(silenciarErros);
        // Base64 values written on one line: the digest lies inside the
        // signed SignedInfo, so breaks cannot be taken out afterwards (the
        // library wants a positive width; no value comes near this one).
        xmlSecBase64SetDefaultLineSize(1 << 20);
        xmlSecSetDefaultLineFeed(reinterpret_cast<const xmlChar *>(""));
    });
    // The throw stays outside call_once: an exception leaving the lambda would make the next call
    // run the set-up again. Later callers wait for the first to finish, so falha needs no lock.
    if (!falha.isEmpty())
        throw VOVUrURaZazerurar(falha);
}

// The Id attribute of the signed element becomes an XML ID, so the
// Reference "#id" finds it.
void registrarId(xmlDoc *doc, const QString &infElement, const QString &IdAttribute)
{
    if (infElement.trimmed().isEmpty())
        return;
    xmlNode *inf = LocalizarNode(xmlDocGetRootElement(doc), infElement);
    if (!inf)
        return;
    // The array is kept in a local because xmlHasProp receives a pointer into its bytes. A blank
    // name falls back to "Id".
    const QByteArray nomeAttr =
        (IdAttribute.trimmed().isEmpty() ? QStringLiteral("Id") : IdAttribute.trimmed()).toUtf8();
    xmlAttr *attr = xmlHasProp(inf, reinterpret_cast<const xmlChar *>(nomeAttr.constData()));
    if (!attr)
        return;
    xmlChar *valor = xmlNodeListGetString(doc, attr->children, 1);
    // An ID value may be registered only once per document, so one that is already known is left
    // alone. The string is a copy made by libxml2 and is freed here in either case.
    if (valor && !xmlGetID(doc, valor))
        xmlAddID(nullptr, doc, valor, attr);
    xmlFree(valor);
}

// Frees the keys manager on each of the early returns of the verification.
struct KeysMngr
{
    xmlSecKeysMngrPtr p = nullptr;
    ~KeysMngr()
    {
        if (p)
            xmlSecKeysMngrDestroy(p);
    }
};

// Frees the verification context together with the key placed in its signKey. Declare it after the
// KeysMngr it was created with, so that it is destroyed first.
struct DSigCtx
{
    xmlSecDSigCtxPtr p = nullptr;
    ~DSigCtx()
    {
        if (p)
            xmlSecDSigCtxDestroy(p);
    }
};

} // namespace

TDFeSSLXmlSignXmlSec::TDFeSSLXmlSignXmlSec(TDFeSSL *dfeSSL) : TDFeSSLXmlSignClass(dfeSSL) {}

TDFeSSLXmlSignXmlSec::~TDFeSSLXmlSignXmlSec()
{
    // The context goes first because it may still point to m_chave, which is freed next.
    DestruirCtxAssinatura();
    if (m_chave)
        xmlSecKeyDestroy(m_chave);
}

// Prepares m_dsigCtx with the private key of the current certificate, loading the key only when
// needed. If it throws after creating the context, that context stays in the member until the next
// call or the destructor removes it.
void TDFeSSLXmlSignXmlSec::CriarCtxAssinatura()
{
    GarantirXmlSec();
    DestruirCtxAssinatura();
    TDFeSSL &ssl = *DFeSSL();
    ssl.CarregarCertificadoSeNecessario();
    m_dsigCtx = xmlSecDSigCtxCreate(nullptr);
    if (!m_dsigCtx)
        throw VOVUrURaZazerurar(QStringLiteral("Erro: Falha ao criar Ctx \"xmlSecDSigCtxCreate\""));
    const QByteArray pfx = ssl.SSLCryptClass().GetCertPFXData();
    if (pfx.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Erro: Falha ao ler DadosPFX"));
    const QByteArray senha = ssl.Senha();
    // Opening the PFX (its key derivation above all) costs most of a
    // signature: the key is kept for as long as the certificate and its
    // password are the same bytes, so new certificate settings load it anew.
    if (!m_chave || pfx != m_chavePFX || senha != m_chaveSenha) {
        if (m_chave) {
            xmlSecKeyDestroy(m_chave);
            m_chave = nullptr;
        }
        // The remembered bytes are dropped before loading and set again only after success, so
        // they always describe the key held in m_chave. After a failed load the null key forces a
        // new attempt.
        m_chavePFX.clear();
        m_chaveSenha.clear();
        m_chave = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte *>(pfx.constData()),
                                               static_cast<xmlSecSize>(pfx.size()), xmlSecKeyDataFormatPkcs12,
                                               senha.constData(), nullptr, nullptr);
        if (!m_chave)
            throw VOVUrURaZazerurar(QStringLiteral("Erro: Falha ao ler a Chave Privada de DadosPFX"));
        m_chavePFX = pfx;
        m_chaveSenha = senha;
    }
    // Lent to the context, which signs with it without changing it.
    m_dsigCtx->signKey = m_chave;
}

void TDFeSSLXmlSignXmlSec::DestruirCtxAssinatura()
{
    // Setting the pointer to null afterwards makes repeated calls harmless, which the calls from
    // CriarCtxAssinatura and the destructor rely on.
    if (m_dsigCtx) {
        // The key is the signer's, not the context's.
        m_dsigCtx->signKey = nullptr;
        xmlSecDSigCtxDestroy(m_dsigCtx);
        m_dsigCtx = nullptr;
    }
}

// Produces the signed text, reusing a signature already present as the template. In that case
// IdSignature, IdSignatureValue and the configured digest are not applied, because they only enter
// a newly generated template.
QString TDFeSSLXmlSignXmlSec::Assinar(const QString &ConteudoXML, const QString &docElement,
                                      const QString &infElement, const QString &, const QString &,
                                      const QString &IdSignature, const QString &IdAttribute,
                                      const QString &IdSignatureValue)
{
    GarantirXmlSec();
    TDFeSSL &ssl = *DFeSSL();
    // Rejects an unsupported digest before any parsing or key loading.
    ConferirDigestAssinatura(ssl.SSLDgst);
    const QString idAttr = IdAttribute.trimmed().isEmpty() ? QStringLiteral("Id") : IdAttribute.trimmed();
    const TextoAssinar entrada = PrepararTexto(ConteudoXML);
    const QString id = ExtrairURI(QString::fromUtf8(entrada.utf8), docElement, idAttr);

    ErroXml erro;
    DocPtr doc = LerXml(entrada.utf8, erro);
    if (!doc)
        throw VOVUrURaZazerurar(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
    xmlDoc *d = doc.get();
    // Must come before signing, as xmlsec resolves the "#id" Reference through the registered IDs.
    registrarId(d, infElement, idAttr);

    CriarCtxAssinatura();
    QString resultado;
    try {
        xmlNode *assinatura = LocalizarAssinatura(d, infElement);
        if (!assinatura) {
            assinatura = AdicionarTemplateAssinatura(
                d, GerarElementoAssinatura(id, true, IdSignature, ssl.SSLDgst, IdSignatureValue), docElement);
        } else {
            // An earlier signature is the template: its values are written
            // anew, not appended to.
            for (const char *nome : {"DigestValue", "SignatureValue"})
                if (xmlNode *n = LocalizarNode(assinatura, QString::fromLatin1(nome)))
                    xmlNodeSetContent(n, nullptr);
        }
        // Computes the digest and the signature and writes both into the tree under assinatura. A
        // result of -1 gives a message starting with "Erro -1: Falha ao assinar o Documento".
        const int r = xmlSecDSigCtxSign(m_dsigCtx, assinatura);
        if (r < 0)
            throw VOVUrURaZazerurar(QStringLiteral("Erro %1: Falha ao assinar o Documento\r\n").arg(r) +
                                    QString::fromUtf8(xmlSecErrorsGetMsg(2)));
        // Serialised only now, since the signature values exist in the tree only after signing.
        resultado = TextoAssinado(d, entrada.declaravaUTF8);
    } catch (...) {
        DestruirCtxAssinatura();
        throw;
    }
    // Released before the final adjustment, so an exception from there leaves no context behind.
    DestruirCtxAssinatura();
    return AjustarXMLAssinado(resultado, ssl.GetDadosCertificado().DERBase64);
}

// Turns the outcome of the shared schema validation into this signer's messages. MsgErro is
// cleared first, so it stays empty on success.
bool TDFeSSLXmlSignXmlSec::Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro)
{
    GarantirXmlSec();
    MsgErro.clear();
    FalhaSchema falha;
    ErroXml erro;
    if (ValidarComSchema(ConteudoXML, ArqSchema, falha, erro))
        return true;
    switch (falha) {
    case FalhaSchema::Documento:
        MsgErro = QStringLiteral("Erro: unable to parse");
        break;
    case FalhaSchema::Leitura:
        MsgErro = QStringLiteral("Erro: Schema não pode ser carregado ou está corrompido");
        break;
    case FalhaSchema::Invalido:
        MsgErro = QStringLiteral("Error: the schema itself is not valid");
        break;
    case FalhaSchema::ContextoLeitura:
        MsgErro = QStringLiteral("Erro: unable to create a parser context for the schema");
        break;
    case FalhaSchema::Contexto:
        MsgErro = QStringLiteral("Error: unable to create a validation context for the schema");
        break;
    // No step failed, yet the document was not accepted. An error with codigo 1871 is passed on as
    // "1871 - " plus its message, along with the bare message. Without a recorded error MsgErro
    // stays empty, so callers must go by the return value.
    case FalhaSchema::Nenhuma:
        if (erro.tem)
            MsgErro = ComCampoErroSchema(erro.Descricao(), erro.mensagem);
        break;
    }
    return false;
}

// Verifies the signature of infElement with the certificate carried in the document's own text.
// Each failing step sets its message and returns false, and the local owners release whatever was
// created up to then.
bool TDFeSSLXmlSignXmlSec::ValidarAssinatura(const QString &ConteudoXML, QString &MsgErro,
                                             const QString &infElement, const QString &, const QString &,
                                             const QString &, const QString &IdAttribute)
{
    GarantirXmlSec();
    MsgErro.clear();

    QString certB64;
    {
        const qsizetype ini = ConteudoXML.indexOf(QLatin1String("<X509Certificate>"));
        // The opening tag has 17 characters, so with ini 100 and fim 1500 the value starts at 117
        // and is 1383 characters long. A missing tag leaves certB64 empty.
        const qsizetype fim = ConteudoXML.indexOf(QLatin1String("</X509Certificate>"), ini);
        if (ini >= 0 && fim > ini)
            certB64 = ConteudoXML.mid(ini + 17, fim - ini - 17).trimmed();
    }
    // Qt's default decoding skips characters outside the Base64 alphabet, so a value wrapped over
    // several lines still decodes.
    const QByteArray der = QByteArray::fromBase64(certB64.toLatin1());

    KeysMngr mngr;
    mngr.p = xmlSecKeysMngrCreate();
    if (!mngr.p) {
        MsgErro = QStringLiteral("Erro: Falha ao criar Gerenciador de Chaves \"xmlSecKeysMngrCreate\"");
        return false;
    }
    if (xmlSecCryptoAppDefaultKeysMngrInit(mngr.p) < 0) {
        MsgErro = QStringLiteral(
            "Erro: Falha ao inicializar o Gerenciador de Chaves \"xmlSecCryptoAppDefaultKeysMngrInit\"");
        return false;
    }
    if (xmlSecCryptoAppKeysMngrCertLoadMemory(mngr.p, reinterpret_cast<const xmlSecByte *>(der.constData()),
                                              static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatCertDer,
                                              xmlSecKeyDataTypeTrusted) < 0) {
        MsgErro = QStringLiteral("Erro: Falha ao ler informação do Certificado no Gerenciador de Chaves");
        return false;
    }

    ErroXml erro;
    // The text is not passed through PrepararTexto here: removing line breaks could change the
    // signed content and with it the digest.
    DocPtr doc = LerXml(ConteudoXML.toUtf8(), erro);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        MsgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
        return false;
    }
    xmlDoc *d = doc.get();
    registrarId(d, infElement, IdAttribute);
    xmlNode *assinatura = LocalizarAssinatura(d, infElement);
    if (!assinatura) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
        return false;
    }

    // With a folder configured, the chain check has to pass before the signature itself is looked
    // at.
    if (!DFeSSL()->PastaCertificadosConfiaveis.isEmpty() &&
        !VerificarCadeia(der, DFeSSL()->PastaCertificadosConfiaveis, MsgErro))
        return false;

    DSigCtx ctx;
    ctx.p = xmlSecDSigCtxCreate(mngr.p);
    if (!ctx.p) {
        MsgErro = QStringLiteral("Erro: Falha ao criar Ctx \"xmlSecDSigCtxCreate\"");
        return false;
    }
    // Unlike the key lent for signing, this one belongs to the context and is freed along with it.
    ctx.p->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte *>(der.constData()),
                                                  static_cast<xmlSecSize>(der.size()),
                                                  xmlSecKeyDataFormatCertDer, nullptr, nullptr, nullptr);
    if (!ctx.p->signKey) {
        MsgErro = QStringLiteral("Erro: Falha ao ler a Chave Publica do Certificado");
        return false;
    }
    // A negative result means the verification could not be carried out. A signature that merely
    // does not match is reported through status, so both checks are needed.
    if (xmlSecDSigCtxVerify(ctx.p, assinatura) < 0) {
        MsgErro = QStringLiteral("Erro: Falha na verificação da Assinatura");
        return false;
    }
    if (ctx.p->status != xmlSecDSigStatusSucceeded) {
        MsgErro = QStringLiteral("Erro: Assinatura é inválida");
        return false;
    }
    return true;
}
