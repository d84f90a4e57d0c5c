#pragma once
// The fake tax service's manifest services, layout 3.00, in SOAP 1.2
// envelopes: the service status ("/ws/MDFeStatusServico/..."), the
// synchronous send ("/ws/MDFeRecepcaoSinc/...": the message is unpacked from
// Base64 and gzip, checked against the manifest's schema and answered with
// a protocol whose digVal is the manifest's own digest), the batch send
// ("/ws/MDFeRecepcao/...": checked against the batch schema, answered with a
// receipt) and the result by receipt ("/ws/MDFeRetRecepcao/...": in
// processing a scripted number of times, then the protocols).
#include "servico_falso.h"

#include <QList>
#include <QMap>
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

    // ---- What it saw ------------------------------------------------------
    QList<EnvioMDFeFalso> envios() const;
    int consultasRecibo() const;
    QStringList recibosConsultados() const;

  private:
    struct Dados;
    std::shared_ptr<Dados> d;
};

} // namespace fiscalteste
