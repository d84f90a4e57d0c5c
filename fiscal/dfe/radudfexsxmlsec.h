#pragma once
// XML signer over xmlsec with its OpenSSL back end: the key comes from the
// company certificate's PFX bytes; verification uses the certificate the
// signature carries.
#include "radudfessl.h"

typedef struct _xmlSecDSigCtx xmlSecDSigCtx;

class TDFeSSLXmlSignXmlSec : public TDFeSSLXmlSignClass
{
  public:
    explicit TDFeSSLXmlSignXmlSec(TDFeSSL *dfeSSL);
    ~TDFeSSLXmlSignXmlSec() override;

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
};
