#pragma once
// Certificate provider over OpenSSL: the company certificate held as PFX
// (PKCS#12) bytes, its data, digests and RSA signatures. A folder of PFX
// files stands for the system certificate store.
#include "radudfessl.h"

#include <functional>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

// Chooses one certificate of the list and returns its serial number (empty
// when the user chose none). The program sets it; the library opens no window.
using TDFeSeletorCertificado = std::function<QString(const TListaCertificados &)>;
// Installs the process-wide picker and returns the previous one.
TDFeSeletorCertificado DefinirSeletorCertificado(TDFeSeletorCertificado seletor);

// "Error: <code> - <text>" of OpenSSL's oldest queued error (the queue is
// then cleared).
QString GetOpenSSLErrorText();

// Version of an OpenSSL as the provider keeps it: the numeric version (nine
// upper-case hexadecimal digits cut as 2.2.2.rest), or, when that is 0, the
// word after the first blank of the version text.
QString VersaoOpenSSLDe(unsigned long numero, const QString &texto);
// Dotted versions compared part by part by their leading digits (a missing
// part counts 0): true when versao comes before referencia.
bool VersaoAnterior(const QString &versao, const QString &referencia);

// Makes the legacy algorithms (RC2/3DES PFX files, MD4, RIPEMD-160) available
// beside the default ones; done once per process, before any PFX is read.
void CarregarProvedoresOpenSSL();

class TDFeOpenSSL : public TDFeSSLCryptClass
{
  public:
    explicit TDFeOpenSSL(TDFeSSL *dfeSSL);
    ~TDFeOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeOpenSSL"); }

    QByteArray GetCertPFXData() override;
    void CarregarCertificadoDeDadosPFX() override;
    void CarregarCertificadoDeNumeroSerie() override;
    void Clear() override;
    QString GetVersao() override;
    QByteArray CalcHash(QIODevice &stream, TSSLDgst digest, bool assinar) override;
    bool ValidarHash(QIODevice &stream, TSSLDgst digest, const QByteArray &hash, bool assinado) override;
    void DescarregarCertificado() override;
    QString SelecionarCertificado() override;
    void LerCertificadosStore() override;
    bool CarregarCertificadoPublico(const QString &dadosX509Base64) override;

    // The loaded OpenSSL's version, kept once asked for (empty until then),
    // and whether it is older than 1.1.0; OpenSSLAnterior110 fills both.
    QString VersaoOpenSSL() const { return m_versaoOpenSSL; }
    bool OpenSSLAntigo() const { return m_openSSLAntigo; }
    bool OpenSSLAnterior110();

    // The loaded key and certificate (owned here; nil when none).
    EVP_PKEY *PrivateKey() const { return m_privateKey; }
    X509 *Certificate() const { return m_certificate; }

  private:
    bool LerPFXInfo(const QByteArray &pfx);
    void LerInfoCertificado(X509 *cert, TDadosCertificado &dados);
    void LiberarChavePrivada();
    void LiberarCertificado();
    // Every PFX file of the certificate folder, sorted by name.
    QStringList arquivosDaPasta() const;

    EVP_PKEY *m_privateKey = nullptr;
    X509 *m_certificate = nullptr;
    QByteArray m_pfxData; // PFX bytes of the loaded certificate
    QString m_versaoOpenSSL;
    bool m_openSSLAntigo = false;
};
