#pragma once
// An NFS-e component set up as the issuing code sets it, for the tests of the
// component and its collection: the test parameter files of one provider in
// a folder of its own (the template text adjustable), the test A1
// certificate, every saved file under that folder and a fixed clock.
#include "certificados_teste.h"
#include "parametros_nfse.h"
#include "radunfse.h"

#include "exceptions.h"
#include "testutil.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

namespace componentenfse {

// The test CA and the A1 certificate (CNPJ 11222333000181), made once.
struct AmbienteCertificados
{
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<certteste::Fabrica> fabrica;
    certteste::Certificado a1;
};
AmbienteCertificados &Certificados();

// The municipality code every component of these tests is set to.
constexpr int kCodigoMunicipio = 9900101;

struct TProvedorTeste
{
    // Name in Cidades.ini, base name of the provider file.
    QString provedor;
    // Template of tests/fixtures/nfse/provedores the file is made from.
    QString modelo;
    // Changes to the template's text ("TagTransform=0" -> "TagTransform=1").
    QList<std::pair<QString, QString>> trocas;
    // Further keys of the municipality's section.
    QList<QPair<QString, QString>> chavesMunicipio;
    // Port of the fake provider every address points at.
    quint16 porta = 8443;
};

class Componente
{
  public:
    explicit Componente(const TProvedorTeste &provedor, bool comCertificado = true);

    // A folder below the component's own, created.
    QString caminho(const QString &nome) const;

    std::unique_ptr<QTemporaryDir> pasta;
    TRADuNFSe nfse;
};

// The A1 certificate as the facade signs with it, on a component of no provider.
void UsarCertificadoA1(TRADuNFSe &c);

// A UTF-8 file's text; empty when it cannot be read.
QString LerArquivo(const QString &arquivo);
// Every file below the folder, by name, with its text.
QMap<QString, QString> Salvos(const QString &pasta);

// The message of the exception of that class the call raises;
// "(nada levantado)" when it raises none.
template <typename E = rtl::Exception> QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return QStringLiteral("(nada levantado)");
}

} // namespace componentenfse
