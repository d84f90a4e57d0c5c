#pragma once
// The test A1 of the fiscal tests, made once for the program, and a signer on
// it set up as the components set theirs (OpenSSL keys, xmlsec signatures).
#include "certificados_teste.h"
#include "radudfessl.h"
#include "testutil.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace certteste {

// The test CA and the A1 certificate it issues (CNPJ 11222333000181), in a
// temporary folder that lives as long as the program.
struct CertificadoA1
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    Fabrica fabrica{pasta->path()};
    Certificado a1 = fabrica.emitir(QStringLiteral("a1"), pedidoA1());
};

inline CertificadoA1 &certificadoA1()
{
    static CertificadoA1 c;
    return c;
}

// A signer holding the test A1.
inline std::unique_ptr<TDFeSSL> assinanteA1()
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setSSLXmlSignLib(xsXmlSec);
    ssl->setArquivoPFX(certificadoA1().a1.arquivoPFX);
    ssl->setSenha(certificadoA1().a1.senha);
    return ssl;
}

// Exit code and messages of "xmlsec1 --verify" on a signed text, the test CA
// trusted; the text is first written to the file of that name in the
// certificate's folder.
inline std::pair<int, QString> verificarComA1(const QString &xml, const QString &nomeArquivo,
                                              const QStringList &elementosComId)
{
    return certificadoA1().fabrica.verificarXml(
        xml, QDir(certificadoA1().pasta->path()).filePath(nomeArquivo), elementosComId);
}

} // namespace certteste
