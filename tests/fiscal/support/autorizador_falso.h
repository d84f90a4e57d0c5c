#pragma once
// The fake tax service's authoriser of NF-e and NFC-e 4.00: the batch send
// ("/ws/NfeAutorizacao.asmx"), the result by receipt
// ("/ws/NfeRetAutorizacao.asmx") and the consultation of one key
// ("/ws/NfeConsultaProtocolo.asmx"), scripted by the test and answering from
// the request itself: each protNFe carries the key and the digest of the
// note's own signature, so a round trip needs no hand-made protocol. A
// zipped batch (nfeDadosMsgZip, Base64 of gzip) is unpacked first and kept
// as the plain message it held.
#include "servico_falso.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace fiscalteste {

// protNFe 4.00 of one note. An empty digVal leaves the element out.
struct ProtocoloFalso
{
    QString chNFe;
    int cStat = 100;
    QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    QString nProt = QStringLiteral("135260000000001");
    QString digVal;
    QString dhRecbto = QStringLiteral("2026-12-14T08:00:10-03:00");
    QString tpAmb = QStringLiteral("2");
    QString verAplic = QStringLiteral("SP_NFE_PL009_V4");
    // The state's message to the taxpayer; none when xMsg is empty.
    int cMsg = 0;
    QString xMsg;
};
QString protNFe(const ProtocoloFalso &p);

// procEventoNFe 1.00 of one registered event (the event is not signed; the
// readers and the files do not need it).
struct EventoFalso
{
    QString chNFe;
    QString tpEvento = QStringLiteral("110111");
    int nSeqEvento = 1;
    QString CNPJ = QStringLiteral("10890355000174");
    QString Id; // empty: "ID" + tpEvento + chNFe + two-digit sequence
    QString dhEvento = QStringLiteral("2026-12-14T09:00:00-03:00");
    QString xJust = QStringLiteral("Cancelamento por erro de digitacao");
    QString nProtEvento = QStringLiteral("135260000000099");
    int cStat = 135;
    QString xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    QString nProt = QStringLiteral("135260000000777");
    QString dhRegEvento = QStringLiteral("2026-12-14T09:00:05-03:00");
};
QString procEventoNFe(const EventoFalso &e);

// retConsSitNFe 4.00: the answer's status, the protocol, the cancellation
// group of the older layouts and the events, in that order.
struct SituacaoFalsa
{
    int cStat = 100;
    QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    QString chNFe;
    std::optional<ProtocoloFalso> prot;
    // retCancNFe/infCanc with these cStat and nProt when cStatCanc > 0.
    int cStatCanc = 0;
    QString nProtCanc = QStringLiteral("135260000000555");
    QString dhRecbtoCanc = QStringLiteral("2026-12-14T10:00:00-03:00");
    QList<EventoFalso> eventos;
};
QString retConsSitNFe(const SituacaoFalsa &s);

// A batch as the fake received it.
struct LoteFalso
{
    QString idLote;
    QString indSinc; // "0", "1" or empty when absent
    bool zipado = false;
    QString enviNFe;     // the plain message (unpacked when zipped), as received
    QStringList chaves;  // keys of the notes, in order
    QStringList digests; // DigestValue of each note's signature, in order
};

class AutorizadorFalso
{
  public:
    // Installs the three routes on the service (replacing what they had).
    explicit AutorizadorFalso(ServicoFalso &servico);
    ~AutorizadorFalso();
    AutorizadorFalso(const AutorizadorFalso &) = delete;
    AutorizadorFalso &operator=(const AutorizadorFalso &) = delete;

    // ---- Script (set before the call) ---------------------------------------
    // Asynchronous batch: 103 with nRec; another status (225, ...) answers
    // that status without receipt. Synchronous batch: 104 with protNFe.
    int cStatLote = 103;
    QString nRec = QStringLiteral("351000000000001");
    // A synchronous batch answered as an asynchronous one (103 with nRec),
    // as a service may do with a batch it will not process at once.
    bool sincronoRecebido = false;
    // Result queries answered 105 before the 104; negative: always 105.
    int vezesEmProcessamento = 0;
    // Status of a note's protocol by key (default 100): 110/302 denial,
    // 204 rejection; with the reason by key (a default per status otherwise).
    QMap<QString, int> cStatNota;
    QMap<QString, QString> xMotivoNota;
    // digVal of a note's protocol by key, instead of its own digest.
    QMap<QString, QString> digValNota;
    // The state's message (cMsg, xMsg) in a note's protocol, by key.
    QMap<QString, QPair<int, QString>> mensagemNota;
    // Each authorised note gets a protocol no other note of any batch got
    // (by default they are numbered within their batch).
    bool protocolosUnicos = false;
    // The answer of the consultation.
    SituacaoFalsa situacao;

    // ---- What it saw ------------------------------------------------------
    QList<LoteFalso> lotes() const;
    int consultasRecibo() const;
    QStringList chavesConsultadas() const;

  private:
    struct Dados;
    std::shared_ptr<Dados> d;
};

} // namespace fiscalteste
