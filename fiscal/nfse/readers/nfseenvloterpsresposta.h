#pragma once
// The provider's answer to a batch of RPS (the asynchronous and the
// synchronous send and the test send): batch number, reception date,
// protocol, success indicator, the provider's messages, the batch
// information and the NFS-e/RPS key pairs. The NFS-e core decides from this
// record whether the batch was received.
#include "nfseretorno.h"

#include <QDateTime>

class TInfRec
{
  public:
    QString NumeroLote;
    QDateTime DataRecebimento; // invalid: none
    QString Protocolo;
    QString Sucesso; // as the provider writes it: "true", "Sim", a status code
    TMsgRetornoEnvCollection MsgRetorno;
    TInformacoesLote InformacoesLote; // the SP family only
    TChaveNFeRPSCollection ListaChaveNFeRPS;
};

class TretEnvLote : public TRespostaNFSe
{
  public:
    TInfRec InfRec;

    // Reads Leitor.Arquivo for Provedor: the family reader's result, after
    // which the SOAP faults are added. The record keeps what was read also
    // when the result is false. Only an error in the faults (a character
    // reference XML forbids) reaches the caller. Every call adds to the lists.
    bool LerXml();

    bool LerXml_ABRASF();
    bool LerXml_proIssDSF();
    bool LerXml_proCTA();
    bool LerXml_proSiat();
    bool LerXml_proEquiplano();
    bool LerXml_proFriburgo();
    bool LerXml_proInfisc();
    bool LerXml_proEL();
    bool LerXml_proNFSeBrasil();
    bool LerXml_proGoverna();
    bool LerXml_proCONAM();
    bool LerXml_proSP();
    bool LerXml_proSMARAPD();
    bool LerXml_proIPM();
    bool LerXml_proGeisWeb();
    bool LerXml_proGiap();
    bool LerXml_proAssessorPublico();
    bool LerXml_proSigIss();

    // Every provider this reader tells apart (proNenhum first): the rows of
    // its family table and the providers the ABRASF family and the clean-up
    // treat on their own.
    static QList<TnfseProvedor> ProvedoresConhecidos();

  private:
    // Cabecalho at level 2 of the block found at level 1: the success text
    // and, on "true", batch, protocol and date.
    void LerCabecalhoDSF();
    // The Alerta elements of Alertas and the Erro elements of Erros; the
    // text of the Erro element stands for an empty Descricao when asked.
    void LerAlertasErrosDSF(bool erroSemDescricao);
    // An Erro block of the ABRASF form in Grupo: ErroID, ErroMensagem, ErroSolucao.
    void LerErroABRASF();
    // Batch number, reception date and time, protocol, in this order.
    void LerLoteDataProtocolo(const QString &lote, const QString &data, const QString &protocolo);
    bool LerXmlFamilia();
};
