#pragma once
// The NFS-e an answer carries (generation, synchronous send, batch, RPS and
// NFS-e consultations, substitution, the providers' own consultations): the
// answer is recognised by its root, its batch number, protocol, reception
// date and situation are read, each NFS-e element is handed to a document
// reader (TNFSeR) and kept, with its XML, as one item of the list; then the
// providers' messages and the answers some providers give in a form of their
// own. The NFS-e core matches the items with the RPS it sent.
//
// The answer is walked once: the n-th NFS-e element is cut from where the
// (n-1)-th of its name ended, so a month's consultation of a thousand notes
// reads in time linear in its length.
#include "nfsenfse.h"
#include "nfseretorno.h"

using TMsgRetornoNFSeCollectionItem = TMsgRetornoCollectionItem;
using TMsgRetornoNFSeCollection = TMsgRetornoCollection;

// One NFS-e of the answer.
class TLerListaNFSeCollectionItem
{
  public:
    TNFSe NFSe;
    TConfirmacaoCancelamento ConfirmacaoCancelamento; // not filled by this reader
    TSubstituicaoNfse SubstituicaoNfse;               // not filled by this reader
};
using TLerListaNFSeCollection = VUZEvEdidedUvuv<TLerListaNFSeCollectionItem>;

class TListaNFSe
{
  public:
    TLerListaNFSeCollection CompNfse; // in the order found
    TMsgRetornoNFSeCollection MsgRetorno;
    QString Sucesso;          // the success text of some providers
    TChaveNFeRPS ChaveNFeRPS; // the answer's keys of proCTA, proIPM and proGiap
};

class TRetornoNFSe : public TRespostaNFSe
{
  public:
    TListaNFSe ListaNFSe;
    bool TabServicosExt = false; // handed to every document reader
    QString Protocolo;           // "0" when the answer has none
    QString Situacao;            // "4" when the answer has none
    QString PathIniCidades;      // folder of Cidades.ini, handed to every document reader
    QString VersaoXML;           // set by LerXml: "1" when the answer holds <Cidade>, else "2"

    // Reads Leitor.Arquivo for Provedor. True at the start; each NFS-e
    // gives its document reader's result (the last one decides) and some
    // provider answers decide again. An error raised while reading gives
    // false and keeps the items and messages read before it.
    bool LerXml();

    // Every provider this reader tells apart (proNenhum first).
    static QList<TnfseProvedor> ProvedoresConhecidos();

    // What an item keeps of the NFS-e its document reader read: the batch
    // number of the answer (the NFS-e's own when the answer's is "0"), its
    // protocol and situation (CONAM: the NFS-e's, "2" being cancelled), the
    // identification, values, parties and cancellation, and the installments.
    static void CopiarNfse(TNFSe &item, const TNFSe &lida, TnfseProvedor provedor, const QString &numeroLote,
                           const QString &protocolo, const QString &situacao);

  private:
    struct TValoresResposta;

    bool Reconhecer();
    void LerValoresResposta(TValoresResposta &v);
    int NivelDasNfse(TValoresResposta &v);
    void LerNfses(int nivel, TValoresResposta &v, bool &resultado);
    bool LerNfse(int nivel, TValoresResposta &v);
    void PreLer(TNFSe &n) const;
    void Preencher(TNFSe &item, const TNFSe &lida, const QString &grupo, TValoresResposta &v);

    // The steps of the providers whose result comes in an answer of their own.
    void LerRespostasReconhecidas(const TValoresResposta &v, bool &resultado);
    void LerMensagens(const TValoresResposta &v, bool &resultado);
    void LerMensagensABRASF();
    void LerErros();
    void LerGoverna();
    void LerEgoverneISS();
    void LerConsultaSP(bool &resultado);
    void LerIPM(const TValoresResposta &v, bool &resultado);
    void LerGiap(bool &resultado);
    void LerWebFisco();
    void LerSigIss(bool &resultado);
    void LerGeisWeb();

    // The first item of the list, created when there is none.
    TNFSe &PrimeiraNFSe();
    TMsgRetornoCollectionItem *Mensagem(const QString &codigo, const QString &mensagem,
                                        const QString &correcao = QString());
};

namespace nfselerlistanfse {

// The content of the first element of a text named nome, compared without
// case and with any namespace prefix; with inteiro, the element with its
// own tags. Empty when there is none.
QString ConteudoDoElemento(const QString &texto, const QString &nome, bool inteiro = false);

// What an NFS-e a provider returned sets on another (the RPS it came from, or
// an item of the list): link, verification code, number, competence,
// substituted NFS-e, other information, dates, the NFS-e's values, the
// provider's and the taker's identification, address and contact, the RPS
// identification, the service with its values, the cancellation and the
// status. The rest stays.
void CopiarNFSeRetornada(TNFSe &destino, const TNFSe &origem);

} // namespace nfselerlistanfse
