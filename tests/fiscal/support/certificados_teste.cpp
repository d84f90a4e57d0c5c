/*
 * Creates a throwaway certificate authority with OpenSSL and issues test certificates under it,
 * kept in memory and written as files to one folder. The pedido functions fill in requests.
 * Constructing Fabrica generates the authority's key, signs its certificate with that key and
 * saves ca.pem. emitir then makes a fresh key per request, signs the certificate with the
 * authority's key and packs a PFX beside the PEM files. The verification methods run xmlsec1
 * against the saved ca.pem and report trouble as a pair starting with -1, whereas failed checks
 * while building or issuing throw.
 */
#include "certificados_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace certteste {

namespace {

// ERR_get_error takes the oldest entry off the thread's error queue, so the text describes the
// first queued failure, not the latest.
void exigir(bool ok, const char *passo)
{
    if (!ok) {
        char buf[256] = {};
        ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
        throw std::runtime_error(std::string("certteste: ") + passo + ": " + buf);
    }
}

// The providers stay loaded for the program and are unloaded at its end, so
// the leak check at exit finds nothing of them.
struct Provedores
{
    // Loading a provider explicitly turns off OpenSSL's automatic fallback to the default one, so
    // both are loaded by name. The legacy one supplies the RC2 cipher that emitir uses for
    // old-style PFX files.
    OSSL_PROVIDER *padrao = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER *legado = OSSL_PROVIDER_load(nullptr, "legacy");
    ~Provedores()
    {
        if (legado)
            OSSL_PROVIDER_unload(legado);
        if (padrao)
            OSSL_PROVIDER_unload(padrao);
    }
};

void carregarProvedores()
{
    // A local static is built on the first call only, so each later Fabrica reuses the loaded
    // providers.
    static const Provedores provedores;
}

// BIO_get_mem_data yields a pointer into the BIO's own buffer, and QByteArray copies from it. Call
// this before BIO_free.
QByteArray bioBytes(BIO *bio)
{
    char *dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, static_cast<qsizetype>(n));
}

QByteArray certParaPEM(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    const QByteArray pem = bioBytes(bio);
    BIO_free(bio);
    return pem;
}

QByteArray chaveParaPEM(EVP_PKEY *chave)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // With no cipher and no passphrase given, the key is written unencrypted.
    PEM_write_bio_PrivateKey(bio, chave, nullptr, nullptr, 0, nullptr, nullptr);
    const QByteArray pem = bioBytes(bio);
    BIO_free(bio);
    return pem;
}

void gravar(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw std::runtime_error("certteste: cannot write " + arquivo.toStdString());
}

// The value uses OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. The context supplies the certificates that "hash" and "keyid" read, so the subject's
// public key and the issuer's key identifier must be set beforehand. X509_add_ext stores a copy,
// hence the free.
void adicionarExtensao(X509 *cert, X509 *emissor, int nid, const char *valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    exigir(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// The caller frees the result, since the X509 setters copy it. MBSTRING_UTF8 keeps accented names
// intact.
X509_NAME *nome(const QString &org, const QString &cn)
{
    X509_NAME *n = X509_NAME_new();
    X509_NAME_add_entry_by_txt(n, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("BR"), -1, -1,
                               0);
    const QByteArray o = org.toUtf8();
    X509_NAME_add_entry_by_txt(n, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(o.constData()),
                               -1, -1, 0);
    const QByteArray c = cn.toUtf8();
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(c.constData()),
                               -1, -1, 0);
    return n;
}

// Goes through a BIGNUM because serials may exceed 64 bits: the 20 hex digits of pedidoA1 need 80.
// BN_hex2bn returns the count of digits read, so an empty text fails the check.
void definirSerial(X509 *cert, const QByteArray &hex)
{
    BIGNUM *bn = nullptr;
    exigir(BN_hex2bn(&bn, hex.constData()) > 0, "serial");
    ASN1_INTEGER *sn = BN_to_ASN1_INTEGER(bn, nullptr);
    X509_set_serialNumber(cert, sn);
    ASN1_INTEGER_free(sn);
    BN_free(bn);
}

// Must run before the certificate is signed. The set0 calls and the push hand each part over to
// the list, so GENERAL_NAMES_free releases everything at once; X509_add1_ext_i2d only encodes it.
void nomesAlternativos(X509 *cert, const Pedido &p)
{
    if (p.otherNameOid.isEmpty() && p.ipServidor.isEmpty())
        return;
    GENERAL_NAMES *nomes = sk_GENERAL_NAME_new_null();
    if (!p.otherNameOid.isEmpty()) {
        ASN1_OCTET_STRING *os = ASN1_OCTET_STRING_new();
        ASN1_OCTET_STRING_set(os, reinterpret_cast<const unsigned char *>(p.otherNameValor.constData()),
                              static_cast<int>(p.otherNameValor.size()));
        ASN1_TYPE *valor = ASN1_TYPE_new();
        ASN1_TYPE_set(valor, V_ASN1_OCTET_STRING, os);
        GENERAL_NAME *gn = GENERAL_NAME_new();
        exigir(GENERAL_NAME_set0_othername(gn, OBJ_txt2obj(p.otherNameOid.constData(), 1), valor) == 1,
               "othername");
        sk_GENERAL_NAME_push(nomes, gn);
    }
    if (!p.ipServidor.isEmpty()) {
        GENERAL_NAME *gn = GENERAL_NAME_new();
        GENERAL_NAME_set0_value(gn, GEN_IPADD, a2i_IPADDRESS(p.ipServidor.constData()));
        sk_GENERAL_NAME_push(nomes, gn);
    }
    X509_add1_ext_i2d(cert, NID_subject_alt_name, nomes, 0, 0);
    GENERAL_NAMES_free(nomes);
}

} // namespace

Pedido pedidoA1()
{
    Pedido p;
    p.commonName = QStringLiteral("EMPRESA TESTE LTDA:11222333000181");
    p.serialHex = "0A1B2C3D4E5F60718293";
    return p;
}

// The 14 digits travel in the otherName value, and the common name carries none.
Pedido pedidoOtherNameCNPJ()
{
    Pedido p;
    p.commonName = QStringLiteral("EMPRESA OUTRO NOME LTDA");
    p.serialHex = "1F00AB";
    p.otherNameOid = "2.16.76.1.3.3";
    p.otherNameValor = "11222333000181";
    return p;
}

// The value is positional: the first 8 digits, 01011980, are the birth date and the next 11,
// 52998224725, the CPF.
Pedido pedidoPessoaFisica()
{
    Pedido p;
    p.commonName = QStringLiteral("JOSÉ DA SILVA");
    p.serialHex = "05";
    p.otherNameOid = "2.16.76.1.3.1";
    // Birth date, CPF, NIS, RG and its issuer, as ICP-Brasil lays them out.
    p.otherNameValor = "0101198052998224725000000000000000000001234567SSPSP";
    return p;
}

// The window runs from 730 to 365 days ago. The authority's own validity also starts 730 days
// back, so an earlier start would predate its issuer.
Pedido pedidoExpirado()
{
    Pedido p;
    p.commonName = QStringLiteral("EMPRESA VENCIDA LTDA");
    p.serialHex = "7E57";
    p.diasInicio = -730;
    p.diasFim = -365;
    return p;
}

Pedido pedidoLegado()
{
    Pedido p = pedidoA1();
    p.serialHex = "4C4547";
    p.legado = true;
    return p;
}

// Only the PFX lacks the key; emitir still returns and writes it as PEM.
Pedido pedidoSemChave()
{
    Pedido p = pedidoA1();
    p.serialHex = "5E4C";
    p.semChave = true;
    return p;
}

// A non-empty ipServidor makes emitir choose serverAuth over clientAuth and adds the address as an
// alternative name.
Pedido pedidoServidor()
{
    Pedido p;
    p.commonName = QStringLiteral("127.0.0.1");
    p.serialHex = "5E5F";
    p.ipServidor = "127.0.0.1";
    return p;
}

struct Fabrica::Dados
{
    QString pasta;
    EVP_PKEY *chaveCA = nullptr;
    X509 *ca = nullptr;
};

Fabrica::Fabrica(const QString &pasta) : d(std::make_unique<Dados>())
{
    carregarProvedores();
    d->pasta = pasta;
    d->chaveCA = EVP_RSA_gen(2048);
    exigir(d->chaveCA != nullptr, "CA key");
    d->ca = X509_new();
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(d->ca, 2);
    definirSerial(d->ca, "01");
    X509_NAME *n = nome(QStringLiteral("ICP-Brasil"), QStringLiteral("AC TESTE RFB v1"));
    X509_set_subject_name(d->ca, n);
    X509_set_issuer_name(d->ca, n);
    X509_NAME_free(n);
    X509_gmtime_adj(X509_getm_notBefore(d->ca), -2L * 365 * 86400);
    // Beyond 2049, so the validity is a GeneralizedTime.
    exigir(ASN1_TIME_set_string_X509(X509_getm_notAfter(d->ca), "20510101000000Z") == 1, "CA notAfter");
    // Set before the extensions, because the "hash" key identifier is computed from this key.
    X509_set_pubkey(d->ca, d->chaveCA);
    adicionarExtensao(d->ca, d->ca, NID_basic_constraints, "critical,CA:TRUE");
    adicionarExtensao(d->ca, d->ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    adicionarExtensao(d->ca, d->ca, NID_subject_key_identifier, "hash");
    exigir(X509_sign(d->ca, d->chaveCA, EVP_sha256()) > 0, "CA sign");
    gravar(arquivoCA(), caPEM());
}

Fabrica::~Fabrica()
{
    X509_free(d->ca);
    EVP_PKEY_free(d->chaveCA);
}

QString Fabrica::arquivoCA() const
{
    return QDir(d->pasta).filePath(QStringLiteral("ca.pem"));
}

QByteArray Fabrica::caPEM() const
{
    return certParaPEM(d->ca);
}

std::pair<int, QString> Fabrica::verificarArquivo(const QString &arquivo, const QStringList &elementosComId,
                                                  const QString &noXPath) const
{
    QStringList args{QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), arquivoCA()};
    // Without a DTD, xmlsec1 does not know which attributes are IDs, so each element name is
    // declared for "#id" references to resolve.
    for (const QString &e : elementosComId)
        args << QStringLiteral("--id-attr:Id") << e;
    if (!noXPath.isEmpty())
        args << QStringLiteral("--node-xpath") << noXPath;
    QProcess p;
    p.start(QStringLiteral("xmlsec1"), args << arquivo);
    // Also false when xmlsec1 could not be started, which errorString then tells.
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("xmlsec1 não terminou: ") + p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

std::pair<int, QString> Fabrica::verificarXml(const QString &xml, const QString &arquivo,
                                              const QStringList &elementosComId, const QString &noXPath) const
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
        return {-1, QStringLiteral("não foi possível gravar ") + arquivo};
    // Flushes the buffered text to disk before the other process reads the file.
    f.close();
    return verificarArquivo(arquivo, elementosComId, noXPath);
}

Certificado Fabrica::emitir(const QString &nomeArquivo, const Pedido &p)
{
    EVP_PKEY *chave = EVP_RSA_gen(2048);
    exigir(chave != nullptr, "key");
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    definirSerial(cert, p.serialHex);
    X509_NAME *n = nome(QStringLiteral("ICP-Brasil"), p.commonName);
    X509_set_subject_name(cert, n);
    X509_NAME_free(n);
    X509_set_issuer_name(cert, X509_get_subject_name(d->ca));
    // The offset is in seconds from now: -365 days gives -31,536,000. A 32-bit long holds up to
    // 24,855 days.
    X509_gmtime_adj(X509_getm_notBefore(cert), static_cast<long>(p.diasInicio) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(p.diasFim) * 86400);
    X509_set_pubkey(cert, chave);
    adicionarExtensao(cert, d->ca, NID_basic_constraints, "critical,CA:FALSE");
    adicionarExtensao(cert, d->ca, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    adicionarExtensao(cert, d->ca, NID_ext_key_usage, p.ipServidor.isEmpty() ? "clientAuth" : "serverAuth");
    adicionarExtensao(cert, d->ca, NID_subject_key_identifier, "hash");
    // "always" makes this fail unless the authority has a key identifier, which the constructor
    // gives it.
    adicionarExtensao(cert, d->ca, NID_authority_key_identifier, "keyid:always");
    nomesAlternativos(cert, p);
    // The signature covers the names, dates, key and extensions, so it comes after all of them.
    exigir(X509_sign(cert, d->chaveCA, EVP_sha256()) > 0, "sign");

    STACK_OF(X509) *cadeia = sk_X509_new_null();
    // The stack only borrows the authority's certificate. sk_X509_free drops the stack alone;
    // freeing its elements too would leave d->ca dangling.
    sk_X509_push(cadeia, d->ca);
    const int nidChave = p.legado ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
    const int nidCert = p.legado ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
    // Zero NIDs select the library's default ciphers. A MAC iteration count of -1 omits the MAC,
    // leaving the legacy branch below to add its own.
    PKCS12 *p12 = PKCS12_create(p.senha.constData(), "certificado", p.semChave ? nullptr : chave, cert,
                                cadeia, nidChave, nidCert, 0, p.legado ? -1 : 0, 0);
    sk_X509_free(cadeia);
    exigir(p12 != nullptr, "PKCS12_create");
    // Old exports also protect the file with a SHA-1 MAC.
    if (p.legado)
        exigir(PKCS12_set_mac(p12, p.senha.constData(), -1, nullptr, 0, 2048, EVP_sha1()) == 1,
               "PKCS12_set_mac");
    BIO *bio = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(bio, p12);
    PKCS12_free(p12);

    Certificado c;
    c.pfx = bioBytes(bio);
    BIO_free(bio);
    c.certPEM = certParaPEM(cert);
    c.chavePEM = chaveParaPEM(chave);
    c.senha = p.senha;
    const QDir pasta(d->pasta);
    // For a name "a1" the files are a1.pfx, a1.crt.pem and a1.key.pem; reusing a name overwrites
    // them.
    c.arquivoPFX = pasta.filePath(nomeArquivo + QStringLiteral(".pfx"));
    c.arquivoCertPEM = pasta.filePath(nomeArquivo + QStringLiteral(".crt.pem"));
    c.arquivoChavePEM = pasta.filePath(nomeArquivo + QStringLiteral(".key.pem"));
    gravar(c.arquivoPFX, c.pfx);
    gravar(c.arquivoCertPEM, c.certPEM);
    gravar(c.arquivoChavePEM, c.chavePEM);
    X509_free(cert);
    EVP_PKEY_free(chave);
    return c;
}

} // namespace certteste
