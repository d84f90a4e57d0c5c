#pragma once
// The provider's answer to the cancellation of an NFS-e: when it was
// cancelled, a success text, the echo of the request, a protocol, a free
// message, the notes the answer lists as cancelled, the batch information
// and the provider's messages. The NFS-e core counts the NFS-e as cancelled
// when DataHora is valid or Sucesso is "S" or "true" in any case.
#include "nfseretorno.h"

#include <QDateTime>

using TMsgRetornoCancCollectionItem = TMsgRetornoCollectionItem;
using TMsgRetornoCancCollection = TMsgRetornoCollection;

class TNotasCanceladasCollectionItem
{
  public:
    QString NumeroNota;
    QString CodigoVerificacao;
    QString InscricaoMunicipalPrestador;
};
using TNotasCanceladasCollection = VUZEvEdidedUvuv<TNotasCanceladasCollectionItem>;

class TInfCanc
{
  public:
    TPedidoCancelamento Pedido; // the request as the answer repeats it
    QDateTime DataHora;         // invalid: no cancellation date
    QString ConfirmacaoId;      // the Id of the ABRASF Confirmacao element
    QString Sucesso;            // as the family leaves it: "S", "true", a status code ...
    QString Protocolo;
    QString Mensagem;
    TMsgRetornoCancCollection MsgRetorno;
    TNotasCanceladasCollection NotasCanceladas;
    TInformacoesLote InformacoesLote; // the SP family only
};

class TretCancNFSe : public TRespostaNFSe
{
  public:
    TInfCanc InfCanc;
    QString VersaoXML; // the provider's version text; no family reads it

    // Reads Leitor.Arquivo for Provedor and returns the family reader's
    // result; the record keeps what was read also when it is false. Every
    // call adds to the lists.
    bool LerXml();

    bool LerXml_ABRASF();
    bool LerXml_proIssDSF(); // proCTA and proSiat too
    bool LerXml_proEquiplano();
    bool LerXml_proEL();
    bool LerXml_proEgoverneISS();
    bool LerXml_proInfisc();
    bool LerXml_proNFSeBrasil();
    bool LerXml_proCONAM();
    bool LerXml_proGoverna();
    bool LerXml_proSP();
    bool LerXml_proSMARAPD(); // proAssessorPublico too
    bool LerXml_proIPM();
    bool LerXml_proGiap();
    bool LerXml_proSigIss();
    bool LerXml_proGeisWeb();

    // Every provider this reader tells apart (proNenhum first).
    static QList<TnfseProvedor> ProvedoresConhecidos();

  private:
    // The branches of the ABRASF family.
    void LerCancelamentoAdm();
    void LerCancelamentoGINFES(bool comMensagem);
    void LerCancelamentoISSNet();
    void LerCancelamentoElotech();
    void LerCancelamentoDSFSJC();
    void LerCancelamentoABRASF();
    // The request echo of the IdentificacaoNfse block in Grupo.
    void LerIdentificacaoNfse();
    // Each MensagemRetorno at the level with its code, text and correction.
    void LerMensagensRetorno(int nivel);
    // A message of the code, text and correction of the block in Grupo.
    TMsgRetornoCollectionItem *LerMensagem();
};

namespace nfsecancnfse {

// Whether a provider's answer tells of success by its word (written as
// given: "sucesso" or "Sucesso"). An answer without the word is no success.
// A "sucesso" element (any case, any prefix) decides by its value "true" or
// "false"; otherwise the texts between the tags are read, markup left out,
// sentence by sentence: the word standing alone, with no "sem", "não" or
// "nao" (any case) before it in its sentence.
bool TextoDeSucesso(const QString &texto, const QString &palavra);

} // namespace nfsecancnfse
