#pragma once
// What every reader of a provider's web-service answer shares: the record of
// one message, the owning lists of messages and key pairs, and the skeleton
// of a reading: clean the answer text, run the reader of the provider's
// answer family (chosen from a table, ABRASF when the provider has no row),
// catch what the reading throws, and the SOAP faults.
//
// The readers walk the answer with TLeitor: a block extracted at level n is
// searched inside the block extracted last at level n - 1, and a failed
// extraction leaves that level as it was. So which block a search looks in
// depends on the order of the extractions before it; each reader starts an
// answer with every level empty and follows its family's order exactly.
#include "dfeleitor.h"
#include "fiscal/dfe/vuzevedideduvuv.h"
#include "nfsenfse.h"
#include "nfsetipos.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstddef>
#include <functional>

// One message of a provider's answer. Every answer kind knows the same
// fields; the ones an answer does not fill stay empty.
class TMsgRetornoCollectionItem
{
  public:
    QString Codigo;
    QString Mensagem;
    QString Correcao;
    TMsgRetornoIdentificacaoRps IdentificacaoRps; // Tipo starts as the type written "1"
    TChaveNFeRPS ChaveNFeRPS;
    QString ChaveAcessoNFSe; // the NFS-e the message is about (situation answers)
    QString Situacao;        // the answer's situation code when the message was read
};
using TMsgRetornoCollection = VUZEvEdidedUvuv<TMsgRetornoCollectionItem>;

// The names each answer kind gives the message and its list.
using TMsgRetornoEnvCollectionItem = TMsgRetornoCollectionItem;
using TMsgRetornoSitCollectionItem = TMsgRetornoCollectionItem;
using TMsgRetornoAbreSessaoCollectionItem = TMsgRetornoCollectionItem;
using TMsgRetornoEnvCollection = TMsgRetornoCollection;
using TMsgRetornoSitCollection = TMsgRetornoCollection;
using TMsgRetornoAbreSessaoCollection = TMsgRetornoCollection;

// One NFS-e and the RPS it came from.
class TChaveNFeRPSCollectionItem
{
  public:
    TChaveNFeRPS ChaveNFeRPS;
};
using TChaveNFeRPSCollection = VUZEvEdidedUvuv<TChaveNFeRPSCollectionItem>;

// The skeleton of an answer reader: the answer text goes into Leitor.Arquivo
// and the provider into Provedor before the reading.
class TRespostaNFSe
{
  public:
    TRespostaNFSe() = default;
    TRespostaNFSe(const TRespostaNFSe &) = delete;
    TRespostaNFSe &operator=(const TRespostaNFSe &) = delete;

    TLeitor Leitor;
    TnfseProvedor Provedor = proNenhum;

  protected:
    // The answer cleaned of comments and processing instructions
    // (dfeutil::SemComentarios), namespace prefixes, xml:lang and namespace
    // declarations (a provider whose prefixes are part of its answer keeps
    // them), every level emptied and Grupo the whole text. An answer with a
    // DTD (dfeutil::TemDTD) is emptied and refused with ERADuException.
    void LimparArquivo();

    // Every text of the messages cut to what a dialog, a log line or a
    // stored status can hold (TrechoParaMensagem): a provider may answer with
    // a reason of megabytes.
    static void LimitarMensagens(TMsgRetornoCollection &msgs);

    // Runs a family reader: its result, or false when the reading throws
    // one of the library's errors (what was read before stays).
    static bool LerCapturando(const std::function<bool()> &familia);

    // The text of a tag in Grupo (tcStr).
    QString Texto(const QString &tag) const;
    // Extracts a block; true when found.
    bool Extrair(int nivel, const QString &tag, int item = 1);
    // Extracts the blocks of a tag at a level one after the other, from the
    // first, and calls cadaUm with each in Grupo until one is not found.
    void ParaCada(int nivel, const QString &tag, const std::function<void()> &cadaUm);

    // The SOAP faults of the answer: for each Fault at level 1 a message
    // with faultcode and faultstring; soap12 takes Code and Reason where
    // those are empty and Detail as the correction.
    void LerFalhasSoap(TMsgRetornoCollection &msgs, bool soap12, const std::function<void()> &cadaUma = {});

    // A message of the tags of the block in Grupo; a field without a tag stays empty.
    TMsgRetornoCollectionItem *AdicionarMensagem(TMsgRetornoCollection &msgs, const QString &codigo,
                                                 const QString &mensagem,
                                                 const QString &correcao = QString());
    // The CONAM messages: each Message of Messages (at level 2) with its Id and Description.
    void LerMensagensCONAM(TMsgRetornoCollection &msgs);
    // One message of the ABRASF family from the block in Grupo: the RPS it
    // names, code, text and correction.
    TMsgRetornoCollectionItem *LerMensagemABRASF(TMsgRetornoCollection &msgs);
    // The messages of the EL family: each mensagens element at level 1 is a
    // four-character code, three separator characters and the text; a
    // mensagens without text ends the list.
    void LerMensagensEL(TMsgRetornoCollection &msgs);
    // The Equiplano messages: the erro and then the alerta elements of
    // mensagemRetorno.
    void LerMensagensEquiplano(TMsgRetornoCollection &msgs);
    // The NFS-e and RPS keys of the block in Grupo: from its ChaveNFe (level
    // 3) the registration, the NFS-e number (the first of tagsDoNumero that
    // is not empty) and the verification code; from its ChaveRPS (level 3)
    // the registration, series and number of the RPS.
    void LerChavesSP(TChaveNFeRPS &c, const QStringList &tagsDoNumero);
    // GeisWeb's messages: when one of the answer's names stands at level 1
    // and again at level 2, each Msg at level 3, Erro its code, Status its text.
    void LerMensagensGeisWeb(TMsgRetornoCollection &msgs, const QStringList &respostas);
    // The alerts and errors of the SP family (Alerta, then Erro, at level 2)
    // with the NFS-e and RPS keys they name.
    void LerAlertasErrosSP(TMsgRetornoCollection &msgs);
    // The refusal of a Giap note in Grupo, as attributes of its messages
    // elements (<messages code="E1" message="what is wrong: what to do"/>):
    // one message each, with the code, the text up to the last ":" and the
    // rest as the correction.
    void LerMensagensGiap(TMsgRetornoCollection &msgs);
    // The date of data_nfse plus the time of hora_nfse in Grupo, both in the
    // workstation's formats; a part that does not convert counts as zero.
    QDateTime DataHoraIPM() const;
    // The SP family's batch information from the InformacoesLote block in
    // Grupo; the count of notes under the answer's own tag.
    void LerInformacoesLoteSP(TInformacoesLote &info, const QString &tagQuantidade) const;
};

namespace nfseretorno {

// The family reader of a provider, from a table of rows.
template <typename R> struct TFamilia
{
    TnfseProvedor provedor;
    bool (R::*ler)();
};

template <typename R, std::size_t N>
auto FamiliaDoProvedor(const TFamilia<R> (&tabela)[N], TnfseProvedor provedor, bool (R::*padrao)())
{
    for (const TFamilia<R> &f : tabela)
        if (f.provedor == provedor)
            return f.ler;
    return padrao;
}

// The providers of a table's rows, after the given ones, each once.
template <typename R, std::size_t N>
QList<TnfseProvedor> ProvedoresDaTabela(const TFamilia<R> (&tabela)[N], QList<TnfseProvedor> antes)
{
    for (const TFamilia<R> &f : tabela)
        if (!antes.contains(f.provedor))
            antes.append(f.provedor);
    return antes;
}

// Providers whose answers keep their namespace prefixes.
bool MantemPrefixos(TnfseProvedor provedor);
// The providers the clean-up itself tells apart.
QList<TnfseProvedor> ProvedoresDaLimpeza();

// The code of an Infisc motive: empty unless the text holds "Error"; then
// the digits of the text up to and including its first blank.
QString CodigoDoMotivoInfisc(const QString &mot);

} // namespace nfseretorno
