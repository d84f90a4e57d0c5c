#pragma once
// The loopback fake NFS-e provider of the tests, on the fiscal core's fake
// tax service: scripted answers of each provider family (SOAP 1.1 and 1.2
// envelopes carrying the answer as elements, as escaped text or in a CDATA
// section; SOAP faults, HTTP errors, delays, dropped connections, malformed
// XML and empty bodies), and the readers of what the client posted: the
// multipart form's parts and the JSON document.
#include "servico_falso.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class TRADuNFSe;
namespace componentenfse {
class Componente;
}

namespace nfsefalso {

using fiscalteste::Requisicao;
using fiscalteste::Roteiro;

enum class TVersaoSoap { Soap11, Soap12 };
// How the provider's answer document travels inside the envelope's body.
enum class TFormaCarga {
    Elementos,         // as markup inside the operation's response
    Escapada,          // as escaped text in a "return" element
    EscapadaDuasVezes, // escaped, and the result escaped again
    CData,             // in one CDATA section of a "return" element
};

// A SOAP envelope of the version around the body's content.
QByteArray Envelope(TVersaoSoap versao, const QByteArray &corpo);
// The answer document inside "<ns2:RespostaResponse>" in the body.
Roteiro Resposta(TVersaoSoap versao, const QByteArray &documento, TFormaCarga forma);
// A SOAP fault with HTTP status 500.
Roteiro FalhaSoap(TVersaoSoap versao, const QByteArray &codigo, const QByteArray &texto);
Roteiro ErroHttp(int status, const QByteArray &corpo = "erro interno");
Roteiro Atrasada(int ms);
Roteiro Derrubada();
Roteiro XmlMalformado();
Roteiro CorpoVazio();

using fiscalteste::ParteFormulario;
// The part of that name of the request's form; an empty part when none.
ParteFormulario ParteDoFormulario(const Requisicao &r, const QByteArray &nome);
// The text of the first element of that local name in an XML body (child
// elements' text included, escapes decoded); "(ausente)" when there is none.
QString TextoDoElemento(const QByteArray &xml, const QString &nome);
// The request body as a JSON object; ok false when it is none.
QJsonObject CorpoJson(const Requisicao &r, bool *ok = nullptr);

// The fake provider: HTTPS on 127.0.0.1 with a server certificate of the
// test CA that takes client certificates of that CA without requiring one,
// or plain http.
class ProvedorFalso
{
  public:
    explicit ProvedorFalso(bool tls = true);
    ~ProvedorFalso();

    fiscalteste::ServicoFalso &servico() { return *m_servico; }
    quint16 porta() const;
    // The folder holding the test CA, to be trusted by the client.
    QString pastaAC() const;
    // The component trusts the test CA and sends only to loopback.
    void Confiar(TRADuNFSe &componente) const;

  private:
    std::unique_ptr<fiscalteste::ServicoFalso> m_servico;
};

// A component of one provider (a template of tests/fixtures/nfse/provedores
// with its changes) pointed at a fake provider of its own and trusting it,
// with the issuer's test registration and web credentials.
struct TComponenteNoFalso
{
    std::unique_ptr<ProvedorFalso> falso;
    std::unique_ptr<componentenfse::Componente> comp;
};
TComponenteNoFalso ComponenteNoFalso(const QString &provedor, const QString &modelo,
                                     QList<std::pair<QString, QString>> trocas = {}, bool tls = true);

// A fake provider whose server certificate comes from another CA.
std::unique_ptr<fiscalteste::ServicoFalso> ServicoDeOutraAC();

} // namespace nfsefalso
