#pragma once
// The fake tax service's manifest services, layout 3.00, in SOAP 1.2
// envelopes: the service status ("/ws/MDFeStatusServico/..."), the
// synchronous send ("/ws/MDFeRecepcaoSinc/...": the message is unpacked from
// Base64 and gzip, checked against the manifest's schema and answered with
// a protocol whose digVal is the manifest's own digest), the batch send
// ("/ws/MDFeRecepcao/...": checked against the batch schema, answered with a
// receipt) and the result by receipt ("/ws/MDFeRetRecepcao/...": in
// processing a scripted number of times, then the protocols), the query by
// key ("/ws/MDFeConsulta/..."), the query of the manifests not closed
// ("/ws/MDFeConsNaoEnc/..."), the event reception
// ("/ws/MDFeRecepcaoEvento/...") and the distribution
// ("/ws/MDFeDistribuicaoDFe/...", retDistMDFe with the lot as it is or
// zipped as the request asks). Every request of those four is checked
// against its schema and recorded.
#include "servico_falso.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace fiscalteste {

inline const char *kNamespaceMDFe = "http://www.portalfiscal.inf.br/mdfe";

// <soap:Envelope ...><soap:Body><metodo + "Result" xmlns=".../mdfe/wsdl/servico">
// retorno</...></soap:Body></soap:Envelope>, with the XML declaration.
QByteArray envelopeMDFe(const QString &servico, const QString &metodo, const QString &retorno);
Roteiro roteiroMDFe(const QString &servico, const QString &metodo, const QString &retorno);
// "/ws/<servico>/<servico>.asmx".
QByteArray caminhoMDFe(const QString &servico);

// The text of a service table whose section of the state and environment
// ("P" or "H") sends every manifest service of layout 3.00 to the fake.
QString tabelaServicosMDFe(const ServicoFalso &servico, const QString &uf = QStringLiteral("SP"),
                           const QString &ambiente = QStringLiteral("H"));

// A send as the fake received it.
struct EnvioMDFeFalso
{
    bool sincrono = false;
    QString mensagem;     // the MDFe element (unpacked) or the enviMDFe message
    QString errosEsquema; // against mdfe_v3.00.xsd or enviMDFe_v3.00.xsd; empty when valid
    QString idLote;
    QStringList chaves;  // of the manifests, in order
    QStringList digests; // DigestValue of each manifest, in order
};

// A processed event of a manifest, valid against procEventoMDFe_v3.00.xsd
// (its signature has the right shape but signs nothing): the event of the
// type ("110111" cancellation, "110112" closure, "110114" driver) with its
// detail, and the authority's answer with that protocol. An Id given
// replaces the event's own ("ID" + type + key + sequence).
QString procEventoMDFeFalso(const QString &chave, const QString &tpEvento, int nSeqEvento,
                            const QString &nProt, const QString &autor = QStringLiteral("11222333000181"),
                            const QString &id = {});

// A request of one of the four later services as the fake received it.
struct PedidoMDFeFalso
{
    QString mensagem;     // the content of mdfeDadosMsg
    QString errosEsquema; // against the service's schema; empty when valid
    QString cUF;          // of the header
};

// A document of the distribution's lot.
struct DocumentoDistMDFeFalso
{
    QString NSU;
    QString schema;    // "procMDFe_v3.00.xsd", "procEventoMDFe_v3.00.xsd", ...
    QString documento; // the element inside proc, as it is
};

class AutorizadorMDFeFalso
{
  public:
    // Installs the four routes on the service (replacing what they had).
    explicit AutorizadorMDFeFalso(ServicoFalso &servico);
    ~AutorizadorMDFeFalso();
    AutorizadorMDFeFalso(const AutorizadorMDFeFalso &) = delete;
    AutorizadorMDFeFalso &operator=(const AutorizadorMDFeFalso &) = delete;

    // ---- Script (set before the call) ---------------------------------------
    // Service status: 107 in operation, 108 paralysed.
    int cStatStatus = 107;
    int tMed = 3;
    // Synchronous send: the answer's own status (100 processed; 204 is a
    // rejection without protocol) and, by key, the protocol's status (100
    // by default; 110 denial, 150 out of time) and its digVal.
    int cStatSincrono = 100;
    QMap<QString, int> cStatManifesto;
    QMap<QString, QString> digValManifesto;
    // Batch: 103 with nRec; another status answers that status alone.
    int cStatLote = 103;
    QString nRec = QStringLiteral("431000000000017");
    // Result queries answered 105 before the 104; negative: always 105.
    int vezesEmProcessamento = 0;
    // Key query: 100, 101 and 132 carry the protocol of the key asked
    // (nProtConsulta, digVal from digValManifesto) and the events of
    // eventosConsulta; any other status comes alone.
    int cStatConsulta = 100;
    QString nProtConsulta = QStringLiteral("941260000000001");
    QStringList eventosConsulta;
    // Not closed: 111 lists naoEncerrados (key, protocol); any other status
    // comes alone with its reason.
    int cStatNaoEnc = 111;
    QList<QPair<QString, QString>> naoEncerrados;
    // Events: 135 and 136 answer one entry for the event's key (or for
    // chaveRespostaEvento), with protocol nProtEvento; any other status is a
    // rejection without entry data.
    int cStatEvento = 135;
    QString chaveRespostaEvento;
    QString nProtEvento = QStringLiteral("941260000000099");
    // Distribution: 138 with the documents, 137 without.
    int cStatDist = 138;
    QString ultNSUDist = QStringLiteral("000000000000002");
    QList<DocumentoDistMDFeFalso> documentosDist;
    // A Base64 text sent as loteDistMDFeComp instead of the zipped lot.
    QString loteCompForjado;

    // ---- What it saw ------------------------------------------------------
    QList<EnvioMDFeFalso> envios() const;
    int consultasRecibo() const;
    QStringList recibosConsultados() const;
    // The requests of a service ("MDFeConsulta", "MDFeConsNaoEnc",
    // "MDFeRecepcaoEvento", "MDFeDistribuicaoDFe"), in order.
    QList<PedidoMDFeFalso> pedidos(const QString &servico) const;

  private:
    struct Dados;
    std::shared_ptr<Dados> d;
};

} // namespace fiscalteste
