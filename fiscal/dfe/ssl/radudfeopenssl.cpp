#include "radudfeopenssl.h"

#include "radudfeexception.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTimeZone>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr qint64 kBlocoLeitura = 32768;

TDFeSeletorCertificado &seletorGlobal()
{
    static TDFeSeletorCertificado seletor;
    return seletor;
}

QString bioParaTexto(BIO *bio)
{
    QByteArray dados;
    char buf[1024];
    int lidos;
    while ((lidos = BIO_read(bio, buf, sizeof buf)) > 0)
        dados.append(buf, lidos);
    return QString::fromLatin1(dados);
}

QString nomeParaTexto(const X509_NAME *nome)
{
    // Without string flags OpenSSL writes each character up to U+00FF as one
    // byte (Latin-1) and escapes the rest as \UXXXX.
    BIO *bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, nome, 0, XN_FLAG_SEP_CPLUS_SPC);
    const QString texto = bioParaTexto(bio);
    BIO_free_all(bio);
    return texto;
}

QDateTime tempoParaLocal(const ASN1_TIME *t)
{
    struct tm tm = {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                        QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), QTimeZone::utc());
    // Converted with the offset in force on that date, not today's.
    return utc.toLocalTime();
}

QString serialDoCertificado(X509 *cert)
{
    const ASN1_INTEGER *sn = X509_get_serialNumber(cert);
    const QByteArray bytes(reinterpret_cast<const char *>(ASN1_STRING_get0_data(sn)), ASN1_STRING_length(sn));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Content of the ICP-Brasil other name with the given OID in the subject
// alternative name, decoded from the extension.
QString outroNome(X509 *cert, const char *oid)
{
    auto *nomes =
        static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!nomes)
        return {};
    ASN1_OBJECT *procurado = OBJ_txt2obj(oid, 1);
    QString valor;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes); ++i) {
        const GENERAL_NAME *gn = sk_GENERAL_NAME_value(nomes, i);
        if (gn->type != GEN_OTHERNAME || OBJ_cmp(gn->d.otherName->type_id, procurado) != 0)
            continue;
        const ASN1_TYPE *v = gn->d.otherName->value;
        // ICP-Brasil asks for an OCTET STRING; other string kinds are read
        // by their content too.
        if (v && v->type != V_ASN1_BOOLEAN && v->type != V_ASN1_NULL && v->type != V_ASN1_OBJECT) {
            const ASN1_STRING *s = v->value.asn1_string;
            valor = QString::fromLatin1(reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)),
                                        ASN1_STRING_length(s));
        }
        break;
    }
    ASN1_OBJECT_free(procurado);
    GENERAL_NAMES_free(nomes);
    return valor;
}

QString cnpjDasExtensoes(X509 *cert)
{
    const QString cnpj = outroNome(cert, "2.16.76.1.3.3").trimmed().left(14);
    if (!cnpj.isEmpty())
        return cnpj;
    // Natural person: birth date (8 digits), then the CPF.
    return outroNome(cert, "2.16.76.1.3.1").trimmed().mid(8, 11);
}

const char *nomeDigest(TSSLDgst digest)
{
    switch (digest) {
    case dgstMD2:
        return "md2";
    case dgstMD4:
        return "md4";
    case dgstMD5:
        return "md5";
    case dgstRMD160:
        return "rmd160";
    case dgstSHA:
        // SHA-0 is withdrawn from OpenSSL; the other providers treat this
        // setting as SHA-1.
        return "sha1";
    case dgstSHA1:
        return "sha1";
    case dgstSHA256:
        return "sha256";
    case dgstSHA512:
        return "sha512";
    }
    return "";
}

// Parses PFX bytes with the password; on success the caller owns key and
// certificate (the key is nil for a PFX without one).
bool abrirPFX(const QByteArray &pfx, const QByteArray &senha, EVP_PKEY **chave, X509 **cert)
{
    *chave = nullptr;
    *cert = nullptr;
    BIO *bio = BIO_new(BIO_s_mem());
    BIO_write(bio, pfx.constData(), static_cast<int>(pfx.size()));
    PKCS12 *p12 = d2i_PKCS12_bio(bio, nullptr);
    bool ok = false;
    if (p12) {
        STACK_OF(X509) *ca = nullptr;
        ok = PKCS12_parse(p12, senha.constData(), chave, cert, &ca) > 0;
        // Without a key OpenSSL cannot tell the holder's certificate from the
        // chain: it is the first one that is no CA.
        if (ok && !*cert) {
            for (int i = 0; i < sk_X509_num(ca) && !*cert; ++i)
                if (X509_check_ca(sk_X509_value(ca, i)) == 0)
                    *cert = sk_X509_delete(ca, i);
        }
        ok = ok && *cert;
        sk_X509_pop_free(ca, X509_free);
        if (!ok) {
            EVP_PKEY_free(*chave);
            X509_free(*cert);
            *chave = nullptr;
            *cert = nullptr;
        }
        PKCS12_free(p12);
    }
    BIO_free_all(bio);
    return ok;
}

// Runs the stream through the digest context, from its start.
void lerStream(QIODevice &stream, EVP_MD_CTX *ctx)
{
    stream.seek(0);
    QByteArray buf(kBlocoLeitura, Qt::Uninitialized);
    qint64 total = 0;
    const qint64 tamanho = stream.size();
    while (total < tamanho) {
        const qint64 lidos = stream.read(buf.data(), kBlocoLeitura);
        if (lidos <= 0)
            break;
        EVP_DigestUpdate(ctx, buf.constData(), static_cast<size_t>(lidos));
        total += lidos;
    }
}

struct ContextoDigest
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~ContextoDigest() { EVP_MD_CTX_free(ctx); }
};

// Starts a digest context; raises the "Erro ao carregar Digest" error when
// the digest is unknown or unavailable.
void iniciarDigest(EVP_MD_CTX *ctx, TSSLDgst digest)
{
    ERR_clear_error();
    const char *nome = nomeDigest(digest);
    const EVP_MD *md = EVP_get_digestbyname(nome);
    if (!md || EVP_DigestInit(ctx, md) != 1)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao carregar Digest: %1\r\n%2")
                                    .arg(QString::fromLatin1(nome), GetOpenSSLErrorText()));
}

} // namespace

TDFeSeletorCertificado DefinirSeletorCertificado(TDFeSeletorCertificado seletor)
{
    TDFeSeletorCertificado anterior = std::move(seletorGlobal());
    seletorGlobal() = std::move(seletor);
    return anterior;
}

QString GetOpenSSLErrorText()
{
    const unsigned long codigo = ERR_get_error();
    char buf[1024] = {};
    ERR_error_string_n(codigo, buf, sizeof buf);
    ERR_clear_error();
    return QStringLiteral("Error: %1 - %2").arg(codigo).arg(QString::fromLatin1(buf));
}

void CarregarProvedoresOpenSSL()
{
    static std::once_flag feito;
    static OSSL_PROVIDER *padrao = nullptr;
    static OSSL_PROVIDER *legado = nullptr;
    std::call_once(feito, [] {
        // Loading "legacy" explicitly would otherwise hide "default".
        padrao = OSSL_PROVIDER_load(nullptr, "default");
        legado = OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
        // Held for the life of the process and given back as it ends, before
        // the library's own clean-up (registered earlier, so run later).
        std::atexit([] {
            for (OSSL_PROVIDER *p : {legado, padrao})
                if (p)
                    OSSL_PROVIDER_unload(p);
        });
    });
}

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL *dfeSSL) : TDFeSSLCryptClass(dfeSSL)
{
    CarregarProvedoresOpenSSL();
    Clear();
}

TDFeOpenSSL::~TDFeOpenSSL()
{
    DescarregarCertificado();
}

void TDFeOpenSSL::LiberarChavePrivada()
{
    EVP_PKEY_free(m_privateKey);
    m_privateKey = nullptr;
}

void TDFeOpenSSL::LiberarCertificado()
{
    X509_free(m_certificate);
    m_certificate = nullptr;
}

QByteArray TDFeOpenSSL::GetCertPFXData()
{
    if (m_pfxData.isEmpty())
        CarregarCertificadoSeNecessario();
    return m_pfxData;
}

bool TDFeOpenSSL::LerPFXInfo(const QByteArray &pfx)
{
    LiberarChavePrivada();
    LiberarCertificado();
    ERR_clear_error();
    if (!abrirPFX(pfx, DFeSSL()->Senha(), &m_privateKey, &m_certificate))
        return false;
    LerInfoCertificado(m_certificate, DadosCertificado());
    return true;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    const QByteArray pfx = DFeSSL()->DadosPFX();
    if (!LerPFXInfo(pfx))
        throw VOVUrURaZazerurar(
            QStringLiteral(
                "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n") +
            GetOpenSSLErrorText());
    m_pfxData = pfx;
}

QStringList TDFeOpenSSL::arquivosDaPasta() const
{
    QDir pasta(DFeSSL()->PastaCertificados());
    QStringList arquivos;
    for (const QString &nome :
         pasta.entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")}, QDir::Files, QDir::Name))
        arquivos << pasta.filePath(nome);
    return arquivos;
}

void TDFeOpenSSL::CarregarCertificadoDeNumeroSerie()
{
    const QString serie = DFeSSL()->NumeroSerie();
    const QByteArray senha = DFeSSL()->Senha();
    for (const QString &arquivo : arquivosDaPasta()) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pfx = f.readAll();
        EVP_PKEY *chave = nullptr;
        X509 *cert = nullptr;
        if (!abrirPFX(pfx, senha, &chave, &cert))
            continue;
        if (serialDoCertificado(cert) == serie) {
            LiberarChavePrivada();
            LiberarCertificado();
            m_privateKey = chave;
            m_certificate = cert;
            m_pfxData = pfx;
            LerInfoCertificado(m_certificate, DadosCertificado());
            ERR_clear_error();
            return;
        }
        EVP_PKEY_free(chave);
        X509_free(cert);
    }
    ERR_clear_error();
    throw VOVUrURaZazerurar(QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(serie));
}

void TDFeOpenSSL::LerCertificadosStore()
{
    ListaCertificados().Clear();
    const QByteArray senha = DFeSSL()->Senha();
    for (const QString &arquivo : arquivosDaPasta()) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        EVP_PKEY *chave = nullptr;
        X509 *cert = nullptr;
        if (!abrirPFX(f.readAll(), senha, &chave, &cert))
            continue;
        LerInfoCertificado(cert, ListaCertificados().New());
        EVP_PKEY_free(chave);
        X509_free(cert);
    }
    ERR_clear_error();
}

QString TDFeOpenSSL::SelecionarCertificado()
{
    const TDFeSeletorCertificado seletor = seletorGlobal();
    if (!seletor)
        naoSuportado(QStringLiteral("SelecionarCertificado"));
    DescarregarCertificado();
    LerCertificadosStore();
    const QString serie = seletor(ListaCertificados());
    DescarregarCertificado();
    if (!serie.isEmpty()) {
        DFeSSL()->setNumeroSerie(serie);
        CarregarCertificado();
    }
    return serie;
}

void TDFeOpenSSL::LerInfoCertificado(X509 *cert, TDadosCertificado &dados)
{
    dados.Clear();
    dados.NumeroSerie = serialDoCertificado(cert);

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    X509_digest(cert, EVP_sha1(), md, &mdLen);
    dados.ThumbPrint = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(md), static_cast<int>(mdLen)).toHex().toUpper());

    dados.setSubjectName(nomeParaTexto(X509_get_subject_name(cert)));
    if (dados.CNPJ.isEmpty())
        dados.CNPJ = cnpjDasExtensoes(cert);
    dados.DataVenc = tempoParaLocal(X509_get0_notAfter(cert));
    dados.DataInicioValidade = tempoParaLocal(X509_get0_notBefore(cert));
    dados.setIssuerName(nomeParaTexto(X509_get_issuer_name(cert)));

    const int derLen = i2d_X509(cert, nullptr);
    QByteArray der(derLen > 0 ? derLen : 0, Qt::Uninitialized);
    auto *p = reinterpret_cast<unsigned char *>(der.data());
    if (derLen > 0)
        i2d_X509(cert, &p);
    dados.DERBase64 = QString::fromLatin1(der.toBase64());
    dados.Tipo = 1;
}

void TDFeOpenSSL::Clear()
{
    TDFeSSLCryptClass::Clear();
    m_versaoOpenSSL.clear();
    m_openSSLAntigo = false;
}

bool TDFeOpenSSL::OpenSSLAnterior110()
{
    if (m_versaoOpenSSL.isEmpty()) {
        m_versaoOpenSSL =
            VersaoOpenSSLDe(OpenSSL_version_num(), QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)));
        m_openSSLAntigo = VersaoAnterior(m_versaoOpenSSL, QStringLiteral("1.1.0"));
    }
    return m_openSSLAntigo;
}

QString TDFeOpenSSL::GetVersao()
{
    OpenSSLAnterior110();
    return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
}

QString VersaoOpenSSLDe(unsigned long numero, const QString &texto)
{
    if (numero > 0) {
        const QString hexa = QString::number(numero, 16).toUpper().rightJustified(9, QLatin1Char('0'));
        return hexa.mid(0, 2) + QLatin1Char('.') + hexa.mid(2, 2) + QLatin1Char('.') + hexa.mid(4, 2) +
               QLatin1Char('.') + hexa.mid(6);
    }
    const qsizetype primeiro = texto.indexOf(QLatin1Char(' '));
    if (primeiro < 0)
        return {};
    const qsizetype segundo = texto.indexOf(QLatin1Char(' '), primeiro + 1);
    return texto.mid(primeiro + 1, segundo < 0 ? -1 : segundo - primeiro - 1).trimmed();
}

bool VersaoAnterior(const QString &versao, const QString &referencia)
{
    const QStringList a = versao.split(QLatin1Char('.'));
    const QStringList b = referencia.split(QLatin1Char('.'));
    const auto numero = [](const QStringList &partes, qsizetype i) {
        if (i >= partes.size())
            return 0LL;
        qsizetype n = 0;
        while (n < partes[i].size() && partes[i].at(n).isDigit())
            ++n;
        return partes[i].left(n).toLongLong();
    };
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const long long x = numero(a, i), y = numero(b, i);
        if (x != y)
            return x < y;
    }
    return false;
}

QByteArray TDFeOpenSSL::CalcHash(QIODevice &stream, TSSLDgst digest, bool assinar)
{
    if (assinar && !m_privateKey) {
        CarregarCertificado();
        if (!m_privateKey)
            throw VOVUrURaZazerurarNoPrivateKey(QStringLiteral("Certificado não possui Chave Privada."));
    }
    ContextoDigest c;
    iniciarDigest(c.ctx, digest);
    lerStream(stream, c.ctx);

    if (assinar) {
        QByteArray saida(EVP_PKEY_get_size(m_privateKey), Qt::Uninitialized);
        unsigned int len = 0;
        if (EVP_SignFinal(c.ctx, reinterpret_cast<unsigned char *>(saida.data()), &len, m_privateKey) != 1)
            throw VOVUrURaZazerurar(QStringLiteral("Erro ao assinar o Hash\r\n") + GetOpenSSLErrorText());
        saida.truncate(static_cast<qsizetype>(len));
        return saida;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal(c.ctx, md, &len);
    return QByteArray(reinterpret_cast<const char *>(md), static_cast<qsizetype>(len));
}

bool TDFeOpenSSL::ValidarHash(QIODevice &stream, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    if (assinado && !m_certificate)
        CarregarCertificado();
    ContextoDigest c;
    iniciarDigest(c.ctx, digest);
    lerStream(stream, c.ctx);

    if (assinado) {
        const int r =
            EVP_VerifyFinal(c.ctx, reinterpret_cast<const unsigned char *>(hash.constData()),
                            static_cast<unsigned int>(hash.size()), X509_get0_pubkey(m_certificate));
        ERR_clear_error();
        return r == 1;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal(c.ctx, md, &len);
    // The given hash text holds the digest somewhere.
    return hash.contains(QByteArray(reinterpret_cast<const char *>(md), static_cast<qsizetype>(len)));
}

void TDFeOpenSSL::DescarregarCertificado()
{
    LiberarChavePrivada();
    LiberarCertificado();
    m_pfxData.clear();
    TDFeSSLCryptClass::DescarregarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const QString &dadosX509Base64)
{
    DescarregarCertificado();
    const QByteArray der = QByteArray::fromBase64(dadosX509Base64.toLatin1());
    BIO *bio = BIO_new_mem_buf(der.constData(), static_cast<int>(der.size()));
    m_certificate = d2i_X509_bio(bio, nullptr);
    BIO_free_all(bio);
    ERR_clear_error();
    if (!m_certificate)
        return false;
    LerInfoCertificado(m_certificate, DadosCertificado());
    return true;
}
