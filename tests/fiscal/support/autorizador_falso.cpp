/*
 * Builds NF-e answer texts and answers the batch send, the receipt query and the key consultation
 * as a test has scripted them. The free functions turn plain structs into XML; the handlers in
 * Dados read the request, record it and wrap those texts in a reply. A batch send stores keys and
 * digests and either answers the protocols at once or gives a receipt, after which the receipt
 * query builds them from the last stored batch. The records are shared under one mutex, while the
 * script fields are read without it, so a test sets them before it calls.
 */
#include "autorizador_falso.h"

#include "dfeutil.h"
#include "respostas_nfe.h"
#include "xml_falso.h"

#include <atomic>
#include <mutex>

namespace fiscalteste {

namespace {

QString nsAutorizador()
{
    return QString::fromLatin1(kNamespaceNFe);
}

QString motivoPadraoAutorizador(int cStat)
{
    switch (cStat) {
    case 100:
        return QStringLiteral("Autorizado o uso da NF-e");
    case 110:
        return QStringLiteral("Uso Denegado");
    case 204:
        return QStringLiteral("Rejeição: Duplicidade de NF-e");
    case 302:
        return QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário");
    default:
        return QStringLiteral("Rejeição");
    }
}

// Statuses for which the note was processed, authorised or denied, and so gets a protocol number:
// 100 and 302 do, while 204 is a rejection and leaves nProt empty.
bool processadoAutorizador(int cStat)
{
    return cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302 || cStat == 303;
}

} // namespace

// Gives the element no xmlns of its own, so it takes the namespace of the answer it is put into.
// With an empty nProt the Id attribute goes away too, since it is made from that number; cMsg is
// written only together with a non-empty xMsg.
QString protNFe(const ProtocoloFalso &p)
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt") +
           (p.nProt.isEmpty() ? QString() : QStringLiteral(" Id=\"ID") + p.nProt + QLatin1Char('"')) +
           QLatin1Char('>') + elementoFalso(QStringLiteral("tpAmb"), p.tpAmb) +
           elementoFalso(QStringLiteral("verAplic"), p.verAplic) +
           elementoFalso(QStringLiteral("chNFe"), p.chNFe) +
           elementoFalso(QStringLiteral("dhRecbto"), p.dhRecbto) +
           elementoFalso(QStringLiteral("nProt"), p.nProt) +
           elementoFalso(QStringLiteral("digVal"), p.digVal) +
           elementoFalso(QStringLiteral("cStat"), QString::number(p.cStat)) +
           elementoFalso(QStringLiteral("xMotivo"), p.xMotivo) +
           (p.xMsg.isEmpty() ? QString()
                             : elementoFalso(QStringLiteral("cMsg"), QString::number(p.cMsg)) +
                                   elementoFalso(QStringLiteral("xMsg"), p.xMsg)) +
           QStringLiteral("</infProt></protNFe>");
}

// Puts the event and its registration in one element with its own xmlns. Only "110111" gets the
// cancellation detail; another tpEvento gets the correction letter's, whatever its code.
// nProtEvento goes into the event as the protocol being cancelled, nProt into retEvento as the
// number of the registration itself.
QString procEventoNFe(const EventoFalso &e)
{
    // The sequence is padded to two digits only in the Id: nSeqEvento 1 makes "ID110111" + key +
    // "01", while the nSeqEvento elements carry a plain 1.
    const QString seq = QStringLiteral("%1").arg(e.nSeqEvento, 2, 10, QLatin1Char('0'));
    const QString id = e.Id.isEmpty() ? QStringLiteral("ID") + e.tpEvento + e.chNFe + seq : e.Id;
    const bool cancelamento = e.tpEvento == QLatin1String("110111");
    const QString detalhe = cancelamento
                                ? QStringLiteral("<descEvento>Cancelamento</descEvento>") +
                                      elementoFalso(QStringLiteral("nProt"), e.nProtEvento) +
                                      elementoFalso(QStringLiteral("xJust"), e.xJust)
                                : QStringLiteral("<descEvento>Carta de Correcao</descEvento>"
                                                 "<xCorrecao>Correcao do endereco do destinatario</xCorrecao>"
                                                 "<xCondUso>A Carta de Correcao e disciplinada</xCondUso>");
    const QString xEvento = cancelamento ? QStringLiteral("Cancelamento registrado")
                                         : QStringLiteral("Carta de Correcao registrada");
    return QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"") + nsAutorizador() +
           QStringLiteral("\"><evento versao=\"1.00\"><infEvento Id=\"") + id +
           QStringLiteral("\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>") +
           elementoFalso(QStringLiteral("CNPJ"), e.CNPJ) + elementoFalso(QStringLiteral("chNFe"), e.chNFe) +
           elementoFalso(QStringLiteral("dhEvento"), e.dhEvento) +
           elementoFalso(QStringLiteral("tpEvento"), e.tpEvento) +
           elementoFalso(QStringLiteral("nSeqEvento"), QString::number(e.nSeqEvento)) +
           QStringLiteral("<verEvento>1.00</verEvento><detEvento versao=\"1.00\">") + detalhe +
           QStringLiteral("</detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
                          "<tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>") +
           elementoFalso(QStringLiteral("cStat"), QString::number(e.cStat)) +
           elementoFalso(QStringLiteral("xMotivo"), e.xMotivo) +
           elementoFalso(QStringLiteral("chNFe"), e.chNFe) +
           elementoFalso(QStringLiteral("tpEvento"), e.tpEvento) +
           elementoFalso(QStringLiteral("xEvento"), xEvento) +
           elementoFalso(QStringLiteral("nSeqEvento"), QString::number(e.nSeqEvento)) +
           elementoFalso(QStringLiteral("dhRegEvento"), e.dhRegEvento) +
           elementoFalso(QStringLiteral("nProt"), e.nProt) +
           QStringLiteral("</infEvento></retEvento></procEventoNFe>");
}

// The keys are not copied from one struct to another: s.chNFe fills the answer and the
// cancellation group, while the protocol and each event bring their own chNFe, which the test has
// to set as well.
QString retConsSitNFe(const SituacaoFalsa &s)
{
    QString t = QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"") + nsAutorizador() +
                QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>") +
                elementoFalso(QStringLiteral("cStat"), QString::number(s.cStat)) +
                elementoFalso(QStringLiteral("xMotivo"), s.xMotivo) +
                QStringLiteral("<cUF>35</cUF><dhRecbto>2026-12-14T11:00:00-03:00</dhRecbto>") +
                elementoFalso(QStringLiteral("chNFe"), s.chNFe);
    if (s.prot)
        t += protNFe(*s.prot);
    if (s.cStatCanc > 0)
        t += QStringLiteral(
                 "<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_006</verAplic>") +
             elementoFalso(QStringLiteral("cStat"), QString::number(s.cStatCanc)) +
             QStringLiteral("<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>") +
             elementoFalso(QStringLiteral("chNFe"), s.chNFe) +
             elementoFalso(QStringLiteral("dhRecbto"), s.dhRecbtoCanc) +
             elementoFalso(QStringLiteral("nProt"), s.nProtCanc) + QStringLiteral("</infCanc></retCancNFe>");
    for (const EventoFalso &e : s.eventos)
        t += procEventoNFe(e);
    return t + QStringLiteral("</retConsSitNFe>");
}

struct AutorizadorFalso::Dados
{
    // Null once the authoriser is destroyed. The handlers dereference script() without a test of
    // their own and count on the route having checked it first.
    std::atomic<AutorizadorFalso *> dono{nullptr};
    AutorizadorFalso *script() const { return dono.load(); }
    mutable std::mutex mutex;
    QList<LoteFalso> lotes;
    // Receipt queries since the last batch, not since the start: recepcao sets it back to zero.
    int consultasRecibo = 0;
    QStringList chavesConsultadas;
    mutable std::atomic<int> protocolosDados{0};

    // Makes one protNFe for each key, in batch order, taking from the script what is set for that
    // key and otherwise status 100, the default reason and the digest read from the note. Both the
    // synchronous answer and the receipt query call it.
    QString protocolos(const LoteFalso &lote) const
    {
        QString t;
        for (qsizetype i = 0; i < lote.chaves.size(); ++i) {
            const QString &chave = lote.chaves.at(i);
            ProtocoloFalso p;
            p.chNFe = chave;
            p.cStat = script()->cStatNota.value(chave, 100);
            p.xMotivo = script()->xMotivoNota.value(chave, motivoPadraoAutorizador(p.cStat));
            p.digVal = script()->digValNota.value(chave, lote.digests.value(i));
            if (script()->mensagemNota.contains(chave)) {
                p.cMsg = script()->mensagemNota.value(chave).first;
                p.xMsg = script()->mensagemNota.value(chave).second;
            }
            // Numbered within the batch, or across all batches when the
            // script asks for protocols that never repeat.
            const int numero = script()->protocolosUnicos ? ++protocolosDados : int(i) + 1;
            // The number counts rejected notes too: if the first of two is rejected, the second
            // still gets 1352600000 + 00002, that is 135260000000002. With protocolosUnicos each
            // call draws new numbers, so asking again for the same receipt changes them.
            p.nProt = processadoAutorizador(p.cStat)
                          ? QStringLiteral("1352600000%1").arg(numero, 5, 10, QLatin1Char('0'))
                          : QString();
            t += protNFe(p);
        }
        return t;
    }

    Roteiro recepcao(const Requisicao &req)
    {
        const QString corpo = QString::fromUtf8(req.corpo);
        LoteFalso lote;
        QString msg = conteudoFalso(corpo, QStringLiteral("nfeDadosMsgZip"));
        if (!msg.isEmpty()) {
            lote.zipado = true;
            msg = QString::fromUtf8(dfeutil::Descompactar(dfeutil::DecodificarBase64(msg)));
            // A zipped message may be a whole XML document; its declaration is cut so that enviNFe
            // starts at the same point as in an unzipped batch, where a declaration cannot stand
            // inside the envelope.
            if (msg.startsWith(QLatin1String("<?xml")))
                msg = msg.mid(msg.indexOf(QLatin1String("?>")) + 2);
        } else {
            msg = conteudoFalso(corpo, QStringLiteral("nfeDadosMsg"));
        }
        lote.enviNFe = msg;
        lote.idLote = conteudoFalso(msg, QStringLiteral("idLote"));
        lote.indSinc = conteudoFalso(msg, QStringLiteral("indSinc"));
        const QString marcaId = QStringLiteral("Id=\"NFe");
        // The search wants the space after the tag name, so a note is found only if its NFe
        // element has an attribute. Id and DigestValue are the first ones after that position;
        // each note must carry its own, or it would take those of the next. The key is the 44
        // characters after the NFe prefix of the Id.
        for (qsizetype p = msg.indexOf(QLatin1String("<NFe ")); p >= 0;
             p = msg.indexOf(QLatin1String("<NFe "), p + 1)) {
            const qsizetype id = msg.indexOf(marcaId, p);
            lote.chaves << (id < 0 ? QString() : msg.mid(id + marcaId.size(), 44));
            lote.digests << conteudoFalso(msg, QStringLiteral("DigestValue"), p);
        }
        {
            std::lock_guard<std::mutex> trava(mutex);
            lotes << lote;
            consultasRecibo = 0;
        }

        QString ret = QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"") + nsAutorizador() +
                      QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>");
        const QString fim = QStringLiteral("<cUF>35</cUF><dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto>");
        // A synchronous batch does not look at cStatLote unless sincronoRecebido is set; it then
        // goes through the same branches as an asynchronous one, and gets a receipt only if
        // cStatLote is 103.
        if (lote.indSinc == QLatin1String("1") && !script()->sincronoRecebido) {
            ret += QStringLiteral("<cStat>104</cStat><xMotivo>Lote processado</xMotivo>") + fim +
                   protocolos(lote);
        } else if (script()->cStatLote == 103) {
            ret += QStringLiteral("<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo>") + fim +
                   QStringLiteral("<infRec><nRec>") + script()->nRec +
                   QStringLiteral("</nRec><tMed>1</tMed></infRec>");
        } else {
            ret += QStringLiteral("<cStat>%1</cStat><xMotivo>Rejeição: lote</xMotivo>")
                       .arg(script()->cStatLote) +
                   fim;
        }
        return roteiroNFe4(QStringLiteral("NFeAutorizacao4"), ret + QStringLiteral("</retEnviNFe>"));
    }

    // Answers for the last batch received, whatever receipt number is asked for; nRec is only
    // echoed. If no batch came before, the 104 answer has no protNFe.
    Roteiro retorno(const Requisicao &req)
    {
        const QString corpo = QString::fromUtf8(req.corpo);
        LoteFalso lote;
        int consulta = 0;
        {
            std::lock_guard<std::mutex> trava(mutex);
            consulta = ++consultasRecibo;
            if (!lotes.isEmpty())
                lote = lotes.last();
        }
        // With vezesEmProcessamento 2, queries 1 and 2 answer 105 and the third 104; with 0 the
        // first already answers 104.
        const bool emProcessamento =
            script()->vezesEmProcessamento < 0 || consulta <= script()->vezesEmProcessamento;
        QString ret = QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"") + nsAutorizador() +
                      QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>") +
                      conteudoFalso(corpo, QStringLiteral("nRec")) + QStringLiteral("</nRec>");
        const QString fim = QStringLiteral("<cUF>35</cUF><dhRecbto>2026-12-14T08:00:07-03:00</dhRecbto>");
        if (emProcessamento)
            ret += QStringLiteral("<cStat>105</cStat><xMotivo>Lote em processamento</xMotivo>") + fim;
        else
            ret += QStringLiteral("<cStat>104</cStat><xMotivo>Lote processado</xMotivo>") + fim +
                   protocolos(lote);
        return roteiroNFe4(QStringLiteral("NFeRetAutorizacao4"), ret + QStringLiteral("</retConsReciNFe>"));
    }

    // The key asked for is recorded but does not choose the answer, which is the scripted situacao
    // as it stands.
    Roteiro consulta(const Requisicao &req)
    {
        {
            std::lock_guard<std::mutex> trava(mutex);
            chavesConsultadas << conteudoFalso(QString::fromUtf8(req.corpo), QStringLiteral("chNFe"));
        }
        return roteiroNFe4(QStringLiteral("NFeConsultaProtocolo4"), retConsSitNFe(script()->situacao));
    }
};

AutorizadorFalso::AutorizadorFalso(ServicoFalso &servico) : d(std::make_shared<Dados>())
{
    d->dono = this;
    // The routes stay on the service after this object is gone: they hold
    // the data and answer 500 once the script is no longer there.
    std::shared_ptr<Dados> dados = d;
    const auto semRoteiro = [] {
        Roteiro r;
        r.status = 500;
        return r;
    };
    servico.rota(caminhoNFe(QStringLiteral("NfeAutorizacao")), [dados, semRoteiro](const Requisicao &r) {
        return dados->script() ? dados->recepcao(r) : semRoteiro();
    });
    servico.rota(caminhoNFe(QStringLiteral("NfeRetAutorizacao")), [dados, semRoteiro](const Requisicao &r) {
        return dados->script() ? dados->retorno(r) : semRoteiro();
    });
    servico.rota(caminhoNFe(QStringLiteral("NfeConsultaProtocolo")),
                 [dados, semRoteiro](const Requisicao &r) {
                     return dados->script() ? dados->consulta(r) : semRoteiro();
                 });
}

AutorizadorFalso::~AutorizadorFalso()
{
    d->dono = nullptr;
}

// Returns a copy made under the lock, so the test can go through it while further batches are
// recorded.
QList<LoteFalso> AutorizadorFalso::lotes() const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->lotes;
}

int AutorizadorFalso::consultasRecibo() const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->consultasRecibo;
}

QStringList AutorizadorFalso::chavesConsultadas() const
{
    std::lock_guard<std::mutex> trava(d->mutex);
    return d->chavesConsultadas;
}

} // namespace fiscalteste
