#pragma once
// XML signer over xmlsec with its OpenSSL back end: the key comes from the
// company certificate's PFX bytes; verification uses the certificate the
// signature carries.
#include "radudfessl.h"

#include <QByteArray>

typedef struct _xmlSecDSigCtx xmlSecDSigCtx;
typedef struct _xmlSecKey xmlSecKey;

class TDFeSSLXmlSignXmlSec : public TDFeSSLXmlSignClass
{
  public:
    explicit TDFeSSLXmlSignXmlSec(TDFeSSL *dfeSSL);
    ~TDFeSSLXmlSignXmlSec() override;
    TDFeSSLXmlSignXmlSec(const TDFeSSLXmlSignXmlSec &) = delete;
    TDFeSSLXmlSignXmlSec &operator=(const TDFeSSLXmlSignXmlSec &) = delete;

    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignXmlSec"); }
    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode, const QString &SelectionNamespaces,
                    const QString &IdSignature, const QString &IdAttribute,
                    const QString &IdSignatureValue) override;
    bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro) override;
    bool ValidarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                           const QString &SignatureNode, const QString &SelectionNamespaces,
                           const QString &IdSignature, const QString &IdAttribute) override;

  private:
    void CriarCtxAssinatura();
    void DestruirCtxAssinatura();

    xmlSecDSigCtx *m_dsigCtx = nullptr;
    // The private key of the certificate, loaded once from these PFX bytes
    // with this password.
    xmlSecKey *m_chave = nullptr;
    QByteArray m_chavePFX;
    QByteArray m_chaveSenha;
};
