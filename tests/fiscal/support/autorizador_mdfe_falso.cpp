/*
 * Answers the MDF-e calls of a test: status, sends, receipt query, consultation, open manifests,
 * events and distribution. The constructor ties each service path to a handler of Dados; apart
 * from status, a handler reads the request, records it and builds its reply from the script. Where
 * a message is checked against a schema, an invalid one turns the scripted status into 215. Sends
 * are kept for the receipt query, which makes protocols for the last one. The records are shared
 * under one mutex but the script is read without it, so a test sets it before calling.
 */
#include "autorizador_mdfe_falso.h"

#include "dfeutil.h"
#include "esquema_xml.h"
#include "xml_falso.h"

#include <atomic>
#include <mutex>

namespace fiscalteste {

namespace {

// The services the table sends to the fake: key name and versions.
struct ServicoMDFeFalso
{
    // Key of the service in the address table; it may differ from the path name beside it, as
    // MDFeConsultaProtocolo_3.00 leads to MDFeConsulta.
    const char *chave;
    const char *caminho;
};
// Each path name here must also be given to rota in the constructor: a name in this table alone
// would send calls to a path without a handler.
constexpr ServicoMDFeFalso kServicosMDFeFalsos[] = {
    {"MDFeStatusServico_3.00", "MDFeStatusServico"}, {"MDFeRecepcao_3.00", "MDFeRecepcao"},
    {"MDFeRecepcaoSinc_3.00", "MDFeRecepcaoSinc"},   {"MDFeRetRecepcao_3.00", "MDFeRetRecepcao"},
    {"MDFeConsultaProtocolo_3.00", "MDFeConsulta"},  {"RecepcaoEvento_3.00", "MDFeRecepcaoEvento"},
    {"MDFeConsNaoEnc_3.00", "MDFeConsNaoEnc"},       {"MDFeDistDFeInt_3.00", "MDFeDistribuicaoDFe"},
};

QString nsMDFeFalso()
{
    return QString::fromLatin1(kNamespaceMDFe);
}

QString motivoMDFeFalso(int cStat)
{
    switch (cStat) {
    case 100:
        return QStringLiteral("Autorizado o uso do MDF-e");
    case 110:
        return QStringLiteral("Uso Denegado");
    case 150:
        return QStringLiteral("Autorizado o uso do MDF-e, autorização concedida fora de prazo");
    case 204:
        return QStringLiteral("Rejeição: Duplicidade de MDF-e");
    case 215:
        return QStringLiteral("Rejeição: Falha no schema XML");
    default:
        return QStringLiteral("Rejeição");
    }
}

// Processed means the manifest gets a protocol number: 100, 110 and 150. For 204 or 215 protocolos
// leaves nProt, and with it the Id, out.
bool processadoMDFeFalso(int cStat)
{
    return cStat == 100 || cStat == 110 || cStat == 150;
}

// Keys and digests of the MDFe elements of a message, in order.
void documentosMDFeFalso(const QString &msg, EnvioMDFeFalso &envio)
{
    // Id and DigestValue are looked for from each manifest's opening tag onward, so each must have
    // its own. Every pass adds one entry to both lists, an empty key included, which keeps chaves
    // and digests aligned by index for protocolos.
    const QString marcaId = QStringLiteral("Id=\"MDFe");
    for (qsizetype p = msg.indexOf(QLatin1String("<MDFe ")); p >= 0;
         p = msg.indexOf(QLatin1String("<MDFe "), p + 1)) {
        const qsizetype id = msg.indexOf(marcaId, p);
        envio.chaves << (id < 0 ? QString() : msg.mid(id + marcaId.size(), 44));
        envio.digests << conteudoFalso(msg, QStringLiteral("DigestValue"), p);
    }
}

// %1 is the Id of the infEvento, so that the reference points at the event the signature follows.
// The rest is the same for every event and is not computed from it; it gives the event the
// elements of a signed one.
const char *kAssinaturaFalsaMDFe =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#%1\">"
    "<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue>n3XNbHh0L+3oXcR2Jx4v0d0m8lk=</DigestValue></Reference></SignedInfo>"
    "<SignatureValue>c2lnbmF0dXJlIG9mIGEgdGVzdCBldmVudA==</SignatureValue><KeyInfo><X509Data>"
    "<X509Certificate>Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGV2ZW50</X509Certificate></X509Data></KeyInfo></"
    "Signature>";

// A code other than the two tested gets the driver inclusion, here and in detalheEventoMDFeFalso
// alike. A new event type needs its branch in both, or descEvento and the group around it would
// disagree.
QString descricaoEventoMDFeFalso(const QString &tpEvento)
{
    if (tpEvento == QLatin1String("110111"))
        return QStringLiteral("Cancelamento");
    if (tpEvento == QLatin1String("110112"))
        return QStringLiteral("Encerramento");
    return QStringLiteral("Inclusao Condutor");
}

QString detalheEventoMDFeFalso(const QString &tpEvento)
{
    const QString desc = elementoFalso(QStringLiteral("descEvento"), descricaoEventoMDFeFalso(tpEvento));
    if (tpEvento == QLatin1String("110111"))
        return QStringLiteral("<evCancMDFe>") + desc +
               QStringLiteral("<nProt>941260000000001</nProt><xJust>Carga desistida pelo cliente</xJust>"
                              "</evCancMDFe>");
    if (tpEvento == QLatin1String("110112"))
        return QStringLiteral("<evEncMDFe>") + desc +
               QStringLiteral("<nProt>941260000000001</nProt><dtEnc>2026-12-14</dtEnc><cUF>35</cUF>"
                              "<cMun>3550308</cMun></evEncMDFe>");
    return QStringLiteral("<evIncCondutorMDFe>") + desc +
           QStringLiteral("<condutor><xNome>JOAO DA SILVA</xNome><CPF>52998224725</CPF></condutor>"
                          "</evIncCondutorMDFe>");
}

// The infEvento of an answer to an event.
QString respostaEventoMDFeFalso(int cStat, const QString &xMotivo, const QString &chave,
                                const QString &tpEvento, int nSeq, const QString &nProt)
{
    // An empty nProt marks a refused event: the answer then has status and reason but neither Id
    // nor key, type, sequence and registration date.
    QString t = QStringLiteral("<infEvento") +
                (nProt.isEmpty() ? QString() : QStringLiteral(" Id=\"ID") + nProt + QLatin1Char('"')) +
                QStringLiteral("><tpAmb>2</tpAmb><verAplic>RS20261201</verAplic><cOrgao>35</cOrgao>") +
                elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
                elementoFalso(QStringLiteral("xMotivo"), xMotivo);
    if (!nProt.isEmpty())
        t += elementoFalso(QStringLiteral("chMDFe"), chave) +
             elementoFalso(QStringLiteral("tpEvento"), tpEvento) +
             elementoFalso(QStringLiteral("xEvento"), descricaoEventoMDFeFalso(tpEvento)) +
             elementoFalso(QStringLiteral("nSeqEvento"), QString::number(nSeq)) +
             QStringLiteral("<dhRegEvento>2026-12-14T09:00:05-03:00</dhRegEvento>") +
             elementoFalso(QStringLiteral("nProt"), nProt);
    return t + QStringLiteral("</infEvento>");
}

} // namespace

// Gives a registered event as a whole, with request, signature and answer, in a form a test can
// put in eventosConsulta. The answer part is fixed at 135, so this is for accepted events; nProt
// is the number of the registration, not the authorisation protocol written in the event's detail.
QString procEventoMDFeFalso(const QString &chave, const QString &tpEvento, int nSeqEvento,
                            const QString &nProt, const QString &autor, const QString &id)
{
    // Only a null id is replaced by the built one; an empty but non-null string is used as it is.
    // For tpEvento 110112 and nSeqEvento 3 the built Id is "ID110112" + key + "03".
    const QString idEvento = id.isNull() ? QStringLiteral("ID") + tpEvento + chave +
                                               QStringLiteral("%1").arg(nSeqEvento, 2, 10, QLatin1Char('0'))
                                         : id;
    // Eleven characters make a CPF; another length, the 14 of a CNPJ among them, goes out as CNPJ.
    const QString tagAutor = autor.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    return QStringLiteral("<procEventoMDFe versao=\"3.00\" xmlns=\"") + nsMDFeFalso() +
           QStringLiteral("\"><eventoMDFe versao=\"3.00\"><infEvento Id=\"") + idEvento +
           QStringLiteral("\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>") + elementoFalso(tagAutor, autor) +
           elementoFalso(QStringLiteral("chMDFe"), chave) +
           QStringLiteral("<dhEvento>2026-12-14T09:00:00-03:00</dhEvento>") +
           elementoFalso(QStringLiteral("tpEvento"), tpEvento) +
           elementoFalso(QStringLiteral("nSeqEvento"), QString::number(nSeqEvento)) +
           QStringLiteral("<detEvento versaoEvento=\"3.00\">") + detalheEventoMDFeFalso(tpEvento) +
           QStringLiteral("</detEvento></infEvento>") +
           QString::fromLatin1(kAssinaturaFalsaMDFe).arg(idEvento) +
           QStringLiteral("</eventoMDFe><retEventoMDFe versao=\"3.00\">") +
           respostaEventoMDFeFalso(135, QStringLiteral("Evento registrado e vinculado a MDF-e"), chave,
                                   tpEvento, nSeqEvento, nProt) +
           QStringLiteral("</retEventoMDFe></procEventoMDFe>");
}

// Wraps a reply in the SOAP 1.2 envelope, inside the Result element of the method: mdfeConsultaMDF
// gives mdfeConsultaMDFResult in the namespace of its service. The reply has to declare its own
// xmlns, or its elements would fall into that wsdl namespace.
QByteArray envelopeMDFe(const QString &servico, const QString &metodo, const QString &retorno)
{
    // retorno is joined after arg has run, so a percent sign in its text is not taken for a
    // placeholder.
    const QString texto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
                       "<%3Result xmlns=\"%1/wsdl/%2\">")
            .arg(nsMDFeFalso(), servico, metodo) +
        retorno + QStringLiteral("</%1Result></soap:Body></soap:Envelope>").arg(metodo);
    return texto.toUtf8();
}

Roteiro roteiroMDFe(const QString &servico, const QString &metodo, const QString &retorno)
{
    Roteiro r;
    r.corpo = envelopeMDFe(servico, metodo, retorno);
    return r;
}

// The service name is both folder and file: MDFeConsulta gives /ws/MDFeConsulta/MDFeConsulta.asmx.
// The address table and the routes both come through here, so the two agree.
QByteArray caminhoMDFe(const QString &servico)
{
    return "/ws/" + servico.toUtf8() + '/' + servico.toUtf8() + ".asmx";
}

// Text of one ini section, such as [MDFe_RS_H] for uf RS and ambiente H, with one key per service
// and the address the fake gives for its path.
QString tabelaServicosMDFe(const ServicoFalso &servico, const QString &uf, const QString &ambiente)
{
    QString t = QStringLiteral("[MDFe_%1_%2]\r\n").arg(uf, ambiente);
    for (const ServicoMDFeFalso &s : kServicosMDFeFalsos)
        t += QString::fromLatin1(s.chave) + QLatin1Char('=') +
             servico.url(QString::fromUtf8(caminhoMDFe(QString::fromLatin1(s.caminho)))) +
             QStringLiteral("\r\n");
    // The QR code of a signed manifest is no call: it needs only an address.
    return t + QStringLiteral("URL-QRCode=https://qrcode.mdfe.teste/mdfe/qrCode\r\n");
}

// The routes share this object with the authoriser and call its methods as handlers. The methods
// use script() without a null test, since the route checks it first; a new caller has to do the
// same.
struct AutorizadorMDFeFalso::Dados
{
    std::atomic<AutorizadorMDFeFalso *> dono{nullptr};
    AutorizadorMDFeFalso *script() const { return dono.load(); }
    mutable std::mutex mutex;
    QList<EnvioMDFeFalso> envios;
    // Receipt queries since the last batch: lote sets it to zero, sincrono leaves it alone.
    // recibosConsultados is not cleared and holds the receipts of the whole run.
    int consultasRecibo = 0;
    QStringList recibosConsultados;
    // Keyed by path name, such as MDFeConsulta, and filled by registrar alone; sends go to envios
    // instead, and status calls are not recorded.
    QMap<QString, QList<PedidoMDFeFalso>> pedidos;

    // The message of a request checked against its schema and recorded.
    PedidoMDFeFalso registrar(const QString &servico, const Requisicao &req, const char *esquema)
    {
        // The schema check runs before the lock is taken, so a slow one does not hold up other
        // users of the records. An invalid message is recorded all the same, with its errors, and
        // the test can look at it through pedidos.
        const QString corpo = QString::fromUtf8(req.corpo);
        PedidoMDFeFalso p;
        p.mensagem = conteudoFalso(corpo, QStringLiteral("mdfeDadosMsg"));
        p.errosEsquema = esquemateste::errosDeEsquema(p.mensagem, QStringLiteral("schemas/mdfe/") +
                                                                      QString::fromLatin1(esquema));
        p.cUF = conteudoFalso(corpo, QStringLiteral("cUF"));
        std::lock_guard<std::mutex> trava(mutex);
        pedidos[servico] << p;
        return p;
    }

    Roteiro consulta(const Requisicao &req)
    {
        const PedidoMDFeFalso p = registrar(QStringLiteral("MDFeConsulta"), req, "consSitMDFe_v3.00.xsd");
        const QString chave = conteudoFalso(p.mensagem, QStringLiteral("chMDFe"));
        // A message that breaks the schema gets 215 whatever the script says, so a test cannot
        // pass with a malformed request just because it scripted success.
        const int cStat = p.errosEsquema.isEmpty() ? script()->cStatConsulta : 215;
        QString motivo;
        switch (cStat) {
        case 100:
            motivo = QStringLiteral("Autorizado o uso do MDF-e");
            break;
        case 101:
            motivo = QStringLiteral("Cancelamento de MDF-e homologado");
            break;
        case 132:
            motivo = QStringLiteral("Encerramento de MDF-e homologado");
            break;
        case 217:
            motivo = QStringLiteral("Rejeição: MDF-e não consta na base de dados da SEFAZ");
            break;
        default:
            motivo = motivoMDFeFalso(cStat);
        }
        QString ret = cabecalhoRet(QStringLiteral("retConsSitMDFe")) +
                      elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
                      elementoFalso(QStringLiteral("xMotivo"), motivo) + QStringLiteral("<cUF>35</cUF>");
        // A cancelled or closed manifest keeps its protocol of authorisation: the inner cStat
        // stays 100, and 101 or 132 is told by the outer status and the scripted events. Other
        // statuses carry neither protocol nor events.
        if (cStat == 100 || cStat == 101 || cStat == 132) {
            // digVal below has only the scripted value; unlike protocolos, the consultation does
            // not look back at the digest of a recorded send.
            const QString nProt = script()->nProtConsulta;
            ret += QStringLiteral("<protMDFe versao=\"3.00\"><infProt Id=\"MDFe") + nProt +
                   QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>RS20261201</verAplic>") +
                   elementoFalso(QStringLiteral("chMDFe"), chave) +
                   QStringLiteral("<dhRecbto>2026-12-14T08:00:10-03:00</dhRecbto>") +
                   elementoFalso(QStringLiteral("nProt"), nProt) +
                   elementoFalso(QStringLiteral("digVal"), script()->digValManifesto.value(chave)) +
                   QStringLiteral("<cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"
                                  "</infProt></protMDFe>") +
                   script()->eventosConsulta.join(QString());
        }
        return roteiroMDFe(QStringLiteral("MDFeConsulta"), QStringLiteral("mdfeConsultaMDF"),
                           ret + QStringLiteral("</retConsSitMDFe>"));
    }

    Roteiro naoEncerrados(const Requisicao &req)
    {
        const PedidoMDFeFalso p =
            registrar(QStringLiteral("MDFeConsNaoEnc"), req, "consMDFeNaoEnc_v3.00.xsd");
        const int cStat = p.errosEsquema.isEmpty() ? script()->cStatNaoEnc : 215;
        QString ret = cabecalhoRet(QStringLiteral("retConsMDFeNaoEnc")) +
                      elementoFalso(QStringLiteral("cStat"), QString::number(cStat));
        // Only 111 lists manifests: the pairs in naoEncerrados are ignored for 112, so a test that
        // fills the list must also script 111.
        if (cStat == 111) {
            ret += QStringLiteral("<xMotivo>Consulta não encerrados localizou MDF-e nessa situação</xMotivo>"
                                  "<cUF>35</cUF>");
            for (const auto &[chave, nProt] : script()->naoEncerrados)
                ret += QStringLiteral("<infMDFe>") + elementoFalso(QStringLiteral("chMDFe"), chave) +
                       elementoFalso(QStringLiteral("nProt"), nProt) + QStringLiteral("</infMDFe>");
        } else if (cStat == 112) {
            ret +=
                QStringLiteral("<xMotivo>Consulta não encerrados não localizou MDF-e nessa situação</xMotivo>"
                               "<cUF>35</cUF>");
        } else {
            ret += QStringLiteral("<xMotivo>Rejeição: CNPJ do emitente inválido</xMotivo><cUF>35</cUF>");
        }
        return roteiroMDFe(QStringLiteral("MDFeConsNaoEnc"), QStringLiteral("mdfeConsNaoEnc"),
                           ret + QStringLiteral("</retConsMDFeNaoEnc>"));
    }

    Roteiro evento(const Requisicao &req)
    {
        const PedidoMDFeFalso p =
            registrar(QStringLiteral("MDFeRecepcaoEvento"), req, "eventoMDFe_v3.00.xsd");
        const int cStat = p.errosEsquema.isEmpty() ? script()->cStatEvento : 215;
        const QString chave = script()->chaveRespostaEvento.isEmpty()
                                  ? conteudoFalso(p.mensagem, QStringLiteral("chMDFe"))
                                  : script()->chaveRespostaEvento;
        const QString tpEvento = conteudoFalso(p.mensagem, QStringLiteral("tpEvento"));
        const int nSeq = conteudoFalso(p.mensagem, QStringLiteral("nSeqEvento")).toInt();
        // Only 135 and 136 count as accepted. For another status an empty protocol goes to
        // respostaEventoMDFeFalso, which then leaves out the key, type and sequence.
        const bool aceito = cStat == 135 || cStat == 136;
        const QString infEvento =
            respostaEventoMDFeFalso(cStat,
                                    aceito ? QStringLiteral("Evento registrado e vinculado a MDF-e")
                                           : QStringLiteral("Rejeição: Duplicidade de evento"),
                                    chave, tpEvento, nSeq, aceito ? script()->nProtEvento : QString());
        return roteiroMDFe(QStringLiteral("MDFeRecepcaoEvento"), QStringLiteral("mdfeRecepcaoEvento"),
                           QStringLiteral("<retEventoMDFe versao=\"3.00\" xmlns=\"") + nsMDFeFalso() +
                               QStringLiteral("\">") + infEvento + QStringLiteral("</retEventoMDFe>"));
    }

    Roteiro distribuicao(const Requisicao &req)
    {
        const PedidoMDFeFalso p = registrar(QStringLiteral("MDFeDistribuicaoDFe"), req, "distMDFe_v3.00.xsd");
        const int cStat = p.errosEsquema.isEmpty() ? script()->cStatDist : 215;
        QString ret = cabecalhoRet(QStringLiteral("retDistMDFe")) +
                      elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
                      elementoFalso(QStringLiteral("xMotivo"),
                                    cStat == 138   ? QStringLiteral("Documento localizado")
                                    : cStat == 137 ? QStringLiteral("Nenhum documento localizado")
                                                   : motivoMDFeFalso(cStat)) +
                      elementoFalso(QStringLiteral("ultNSU"), script()->ultNSUDist);
        // The batch has three forms, tried in order: the scripted loteCompForjado as it stands,
        // even if the request did not ask for compression; gzip in Base64 when indCompRet is 1;
        // otherwise plain XML. With a status other than 138 the documents are not sent at all,
        // though ultNSU still is.
        if (cStat == 138) {
            QString lote = QStringLiteral("<loteDistMDFe versao=\"3.00\">");
            for (const DocumentoDistMDFeFalso &d : script()->documentosDist)
                lote += QStringLiteral("<proc schema=\"%1\" NSU=\"%2\">").arg(d.schema, d.NSU) + d.documento +
                        QStringLiteral("</proc>");
            lote += QStringLiteral("</loteDistMDFe>");
            if (!script()->loteCompForjado.isEmpty())
                ret += elementoFalso(QStringLiteral("loteDistMDFeComp"), script()->loteCompForjado);
            else if (conteudoFalso(p.mensagem, QStringLiteral("indCompRet")) == QLatin1String("1"))
                ret += elementoFalso(QStringLiteral("loteDistMDFeComp"),
                                     QString::fromLatin1(dfeutil::CompactarGZip(lote.toUtf8()).toBase64()));
            else
                ret += lote;
        }
        return roteiroMDFe(QStringLiteral("MDFeDistribuicaoDFe"), QStringLiteral("mdfeDistDFeInteresse"),
                           ret + QStringLiteral("</retDistMDFe>"));
    }

    // Leaves the root element open: each caller adds its own fields and the matching closing tag.
    // The xmlns written here takes the reply out of the wsdl namespace of the envelope.
    QString cabecalhoRet(const QString &raiz) const
    {
        return QLatin1Char('<') + raiz + QStringLiteral(" versao=\"3.00\" xmlns=\"") + nsMDFeFalso() +
               QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>RS20261201</verAplic>");
    }

    // protMDFe 3.00 of each manifest of a send.
    QString protocolos(const EnvioMDFeFalso &envio) const
    {
        // Numbers start again at 1 for each send: the first manifest gets 94126000000 + 0001, that
        // is 941260000000001, the protocol also named in the event details above. A refused
        // manifest uses up its position, so the next still gets 0002.
        QString t;
        for (qsizetype i = 0; i < envio.chaves.size(); ++i) {
            const QString &chave = envio.chaves.at(i);
            const int cStat = script()->cStatManifesto.value(chave, 100);
            const QString nProt = processadoMDFeFalso(cStat)
                                      ? QStringLiteral("94126000000%1").arg(i + 1, 4, 10, QLatin1Char('0'))
                                      : QString();
            t += QStringLiteral("<protMDFe versao=\"3.00\"><infProt") +
                 (nProt.isEmpty() ? QString() : QStringLiteral(" Id=\"MDFe") + nProt + QLatin1Char('"')) +
                 QStringLiteral("><tpAmb>2</tpAmb><verAplic>RS20261201</verAplic>") +
                 elementoFalso(QStringLiteral("chMDFe"), chave) +
                 QStringLiteral("<dhRecbto>2026-12-14T08:00:10-03:00</dhRecbto>") +
                 elementoFalso(QStringLiteral("nProt"), nProt) +
                 elementoFalso(QStringLiteral("digVal"),
                               script()->digValManifesto.value(chave, envio.digests.value(i))) +
                 elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
                 elementoFalso(QStringLiteral("xMotivo"), motivoMDFeFalso(cStat)) +
                 QStringLiteral("</infProt></protMDFe>");
        }
        return t;
    }

    Roteiro status(const Requisicao &)
    {
        // Answers from the script alone; the request is neither checked nor recorded. Status 107
        // is the only one told as in operation, another gets the text of a stopped service.
        const int cStat = script()->cStatStatus;
        const QString ret =
            cabecalhoRet(QStringLiteral("retConsStatServMDFe")) +
            elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
            elementoFalso(QStringLiteral("xMotivo"),
                          cStat == 107 ? QStringLiteral("Serviço em Operação")
                                       : QStringLiteral("Serviço Paralisado Momentaneamente")) +
            QStringLiteral("<cUF>43</cUF><dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto>") +
            elementoFalso(QStringLiteral("tMed"), QString::number(script()->tMed)) +
            QStringLiteral("</retConsStatServMDFe>");
        return roteiroMDFe(QStringLiteral("MDFeStatusServico"), QStringLiteral("mdfeStatusServicoMDF"), ret);
    }

    Roteiro sincrono(const Requisicao &req)
    {
        EnvioMDFeFalso envio;
        envio.sincrono = true;
        // The synchronous message is Base64 of a packed manifest, not XML; space around the text
        // is cut before decoding. The schema is then checked on the unpacked manifest, with
        // mdfe_v3.00.xsd, while a batch is checked as enviMDFe.
        const QString base64 = conteudoFalso(QString::fromUtf8(req.corpo), QStringLiteral("mdfeDadosMsg"));
        envio.mensagem =
            QString::fromUtf8(dfeutil::Descompactar(dfeutil::DecodificarBase64(base64.trimmed())));
        envio.errosEsquema =
            esquemateste::errosDeEsquema(envio.mensagem, QStringLiteral("schemas/mdfe/mdfe_v3.00.xsd"));
        documentosMDFeFalso(envio.mensagem, envio);
        {
            std::lock_guard<std::mutex> trava(mutex);
            envios << envio;
        }

        // cStatSincrono is the status of the call; that of the manifest itself comes from
        // cStatManifesto in protocolos. So 100 here with 204 for the key gives an outer "Arquivo
        // processado" and a protMDFe that rejects the manifest.
        const int cStat = envio.errosEsquema.isEmpty() ? script()->cStatSincrono : 215;
        QString ret = cabecalhoRet(QStringLiteral("retMDFe")) + QStringLiteral("<cUF>43</cUF>") +
                      elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
                      elementoFalso(QStringLiteral("xMotivo"), cStat == 100 || cStat == 104
                                                                   ? QStringLiteral("Arquivo processado")
                                                                   : motivoMDFeFalso(cStat));
        if (cStat == 100 || cStat == 104)
            ret += protocolos(envio);
        return roteiroMDFe(QStringLiteral("MDFeRecepcaoSinc"), QStringLiteral("mdfeRecepcao"),
                           ret + QStringLiteral("</retMDFe>"));
    }

    Roteiro lote(const Requisicao &req)
    {
        EnvioMDFeFalso envio;
        envio.mensagem = conteudoFalso(QString::fromUtf8(req.corpo), QStringLiteral("mdfeDadosMsg"));
        envio.errosEsquema =
            esquemateste::errosDeEsquema(envio.mensagem, QStringLiteral("schemas/mdfe/enviMDFe_v3.00.xsd"));
        envio.idLote = conteudoFalso(envio.mensagem, QStringLiteral("idLote"));
        documentosMDFeFalso(envio.mensagem, envio);
        {
            // The send is added and the counter cleared under one lock, so a receipt query cannot
            // pair the new batch with the old count.
            std::lock_guard<std::mutex> trava(mutex);
            envios << envio;
            consultasRecibo = 0;
        }

        const int cStat = envio.errosEsquema.isEmpty() ? script()->cStatLote : 215;
        QString ret = cabecalhoRet(QStringLiteral("retEnviMDFe")) + QStringLiteral("<cUF>43</cUF>");
        if (cStat == 103)
            ret += QStringLiteral(
                       "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><infRec><nRec>") +
                   script()->nRec +
                   QStringLiteral(
                       "</nRec><dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto><tMed>1</tMed></infRec>");
        else
            ret += elementoFalso(QStringLiteral("cStat"), QString::number(cStat)) +
                   elementoFalso(QStringLiteral("xMotivo"), motivoMDFeFalso(cStat));
        return roteiroMDFe(QStringLiteral("MDFeRecepcao"), QStringLiteral("mdfeRecepcaoLote"),
                           ret + QStringLiteral("</retEnviMDFe>"));
    }

    Roteiro retorno(const Requisicao &req)
    {
        const QString corpo = QString::fromUtf8(req.corpo);
        const QString recibo = conteudoFalso(corpo, QStringLiteral("nRec"));
        EnvioMDFeFalso envio;
        int consulta = 0;
        {
            // The receipt number is recorded and echoed but does not pick the send: the last of
            // envios is used, a synchronous one included. If there is none, envio stays empty and
            // a 104 comes without a protMDFe.
            std::lock_guard<std::mutex> trava(mutex);
            consulta = ++consultasRecibo;
            recibosConsultados << recibo;
            if (!envios.isEmpty())
                envio = envios.last();
        }
        // vezesEmProcessamento 1 gives 105 to the first query and 104 to the second; 0 gives 104
        // at once, a negative value 105 for good.
        const bool emProcessamento =
            script()->vezesEmProcessamento < 0 || consulta <= script()->vezesEmProcessamento;
        QString ret =
            cabecalhoRet(QStringLiteral("retConsReciMDFe")) + elementoFalso(QStringLiteral("nRec"), recibo);
        if (emProcessamento)
            ret += QStringLiteral("<cStat>105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>43</cUF>");
        else
            ret += QStringLiteral("<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>43</cUF>") +
                   protocolos(envio);
        return roteiroMDFe(QStringLiteral("MDFeRetRecepcao"), QStringLiteral("mdfeRetRecepcao"),
                           ret + QStringLiteral("</retConsReciMDFe>"));
    }
};

AutorizadorMDFeFalso::AutorizadorMDFeFalso(ServicoFalso &servico) : d(std::make_shared<Dados>())
{
    d->dono = this;
    // The routes stay on the service after this object is gone: they hold
    // the data and answer 500 once the script is no longer there.
    std::shared_ptr<Dados> dados = d;
    // Pairs a path with a method of Dados. servico is captured by reference only for use within
    // the constructor; the lambda kept by the service holds just dados and the method pointer,
    // never this.
    const auto rota = [&servico, dados](const char *caminho, Roteiro (Dados::*atender)(const Requisicao &)) {
        servico.rota(caminhoMDFe(QString::fromLatin1(caminho)), [dados, atender](const Requisicao &r) {
            if (!dados->script()) {
                Roteiro semRoteiro;
                semRoteiro.status = 500;
                return semRoteiro;
            }
            return ((*dados).*atender)(r);
        });
    };
    rota("MDFeStatusServico", &Dados::status);
    rota("MDFeRecepcaoSinc", &Dados::sincrono);
    rota("MDFeRecepcao", &Dados::lote);
    rota("MDFeRetRecepcao", &Dados::retorno);
    rota("MDFeConsulta", &Dados::consulta);
    rota("MDFeConsNaoEnc", &Dados::naoEncerrados);
    rota("MDFeRecepcaoEvento", &Dados::evento);
    rota("MDFeDistribuicaoDFe", &Dados::distribuicao);
}

AutorizadorMDFeFalso::~AutorizadorMDFeFalso()
{
    d->dono = nullptr;
}

QList<EnvioMDFeFalso> AutorizadorMDFeFalso::envios() const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->envios;
}

int AutorizadorMDFeFalso::consultasRecibo() const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->consultasRecibo;
}

QStringList AutorizadorMDFeFalso::recibosConsultados() const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->recibosConsultados;
}

// A service without requests gives an empty list. The name to ask for is the path name,
// MDFeRecepcaoEvento, not the table key RecepcaoEvento_3.00.
QList<PedidoMDFeFalso> AutorizadorMDFeFalso::pedidos(const QString &servico) const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->pedidos.value(servico);
}

} // namespace fiscalteste
