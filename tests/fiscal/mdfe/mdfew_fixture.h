#pragma once
// What the manifest writer's tests share: the fixed zone setting, keys of
// carried documents, a complete manifest of layout 3.00 that raises no alert
// (with every modal filled; the manifest's modal picks the one written) and
// the table of edge cases with its runner.
#include "assinante_teste.h"
#include "dfedatahora.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "testutil.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mdfeteste {

using namespace mdfe;

// The date-time setting of the writers for one test, put back afterwards.
class Fuso
{
  public:
    explicit Fuso(TTimeZoneModoDeteccao modo = tzManual);
    ~Fuso();

  private:
    TTimeZoneConf m_anterior;
};

// The technical responsible's code that configurar gives the writer.
inline const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

QString chave(int modelo, int numero);
// A transport unit with a seal, with or without a cargo unit inside.
void unidade(TinfUnidTranspCTeCollection &lista, const char *placa, bool comCarga);
// A dangerous product of a carried document.
void perigoso(TPeriCTeCollection &lista);

// The road manifest: issuer, documents, insurance and the closing groups,
// plus every modal group below.
void preencher(TMDFe &m);
// A road modal with every part: regulatory data with two CIOT, two
// contracting parties, two toll-voucher devices and two payments (one in
// instalments to a PIX key, one in cash to a bank account), a traction
// vehicle with its owner and three drivers, three trailers and road seals.
void preencherRodo(Trodo &r);
void preencherAereo(Taereo &a);
void preencherAquav(Taquav &a);
void preencherFerrov(Tferrov &f);

// The signature texts of a signed manifest (well formed, not a real one).
void assinar(TMDFe &m);
void configurar(TMDFeW &w);
QString alertas(const TMDFeW &w);
bool temAlerta(const TMDFeW &w, const QString &trecho);

// The test CA and the A1 certificate it issues (CNPJ 11222333000181, the
// issuer of preencher), made once for the program.
inline certteste::CertificadoA1 &certificado()
{
    return certteste::certificadoA1();
}
// xmlsec1 --verify of a signed document with the test CA trusted and the Id
// attribute of the element (infMDFe, infEvento) in the MDF-e namespace: its
// exit code and what it wrote to stderr.
std::pair<int, QString> xmlsec1Verificar(const QString &xml, const char *elemento);

// One case of a table: a change to the manifest or to the writer, and what
// the output then holds.
struct CasoBorda
{
    const char *nome;
    std::function<void(TMDFe &, TMDFeW &)> ajustar;
    QStringList contem = {};    // texts found in the output
    QStringList naoContem = {}; // texts absent from it
    QStringList emOrdem = {};   // texts found one after the other, in this order
    QStringList alertas = {};   // texts of alerts that must be there
    bool resultado = true;
    QString inicio = {}; // the output begins with this
    int contagemInfMunCarrega = -1;
    std::vector<std::pair<QString, int>> contagens = {}; // how often a text occurs
    int totalDeAlertas = -1;                             // the exact number of alerts, when not -1
};

// Writes the manifest of preencher, changed by each case, and checks it.
void conferirCasos(const std::vector<CasoBorda> &casos);

} // namespace mdfeteste
