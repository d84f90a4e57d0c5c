#pragma once
// Test certificates made at run time with OpenSSL: a test CA and the
// certificates it issues, written as PFX and PEM files into a folder the
// caller owns. Nothing is downloaded.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace certteste {

// What one certificate should look like.
struct Pedido
{
    QString commonName;        // subject CN (the subject is C=BR, O=..., CN=...)
    QByteArray serialHex;      // serial number, hexadecimal
    QByteArray otherNameOid;   // ICP-Brasil other name in the alternative name (empty: none)
    QByteArray otherNameValor; // its OCTET STRING content
    QByteArray ipServidor;     // alternative name IP address and server use (empty: client)
    int diasInicio = -1;       // notBefore, in days from now
    int diasFim = 365;         // notAfter, in days from now
    bool semChave = false;     // PFX with the certificate only
    bool legado = false;       // PFX encrypted with RC2-40 and 3DES (old exports)
    QByteArray senha = "1234";
};

// Files and bytes of an issued certificate.
struct Certificado
{
    QString arquivoPFX;
    QString arquivoCertPEM;
    QString arquivoChavePEM; // private key, PEM without password
    QByteArray pfx;
    QByteArray certPEM;
    QByteArray chavePEM;
    QByteArray senha;
};

// The ready-made certificates of the fiscal tests.
Pedido pedidoA1();            // CN "EMPRESA TESTE LTDA:11222333000181"
Pedido pedidoOtherNameCNPJ(); // CNPJ only in other name 2.16.76.1.3.3
Pedido pedidoPessoaFisica();  // birth date and CPF in other name 2.16.76.1.3.1
Pedido pedidoExpirado();
Pedido pedidoLegado(); // A1 data in an RC2-40 PFX
Pedido pedidoSemChave();
Pedido pedidoServidor(); // TLS server certificate for 127.0.0.1

class Fabrica
{
  public:
    // Makes the test CA (CN "AC TESTE RFB v1", valid until 2051, which needs
    // a GeneralizedTime) and writes "ca.pem" into the folder.
    explicit Fabrica(const QString &pasta);
    ~Fabrica();
    Fabrica(const Fabrica &) = delete;
    Fabrica &operator=(const Fabrica &) = delete;

    QString arquivoCA() const;
    QByteArray caPEM() const;
    // Exit code and messages of "xmlsec1 --verify" on a signed file with this
    // CA trusted. elementosComId names the elements whose Id a reference may
    // point at ("namespace:name", or the bare name outside any namespace);
    // noXPath, when given, picks the signature checked (else the first one).
    std::pair<int, QString> verificarArquivo(const QString &arquivo, const QStringList &elementosComId,
                                             const QString &noXPath = QString()) const;
    // The same for a text, first written into the file named.
    std::pair<int, QString> verificarXml(const QString &xml, const QString &arquivo,
                                         const QStringList &elementosComId,
                                         const QString &noXPath = QString()) const;
    // Issues a certificate signed by the CA and writes nome + ".pfx",
    // nome + ".crt.pem" and nome + ".key.pem".
    Certificado emitir(const QString &nome, const Pedido &pedido);

  private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

} // namespace certteste
