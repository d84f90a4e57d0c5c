#pragma once
// The provider's answer to the question of a batch's situation (waiting,
// processed, processed with errors): the batch number, the situation code,
// a success text, the provider's messages and the batch information. The
// NFS-e core decides from Situacao whether to ask again.
#include "nfseretorno.h"

class TInfSit
{
  public:
    QString NumeroLote;
    // The provider's code as read, or one the family reader sets ("1" to
    // "4", "Erro").
    QString Situacao;
    QString Sucesso;
    TMsgRetornoSitCollection MsgRetorno;
    TInformacoesLote InformacoesLote; // the SP family only
};

class TretSitLote : public TRespostaNFSe
{
  public:
    TInfSit InfSit;

    // Reads Leitor.Arquivo for Provedor and returns the family reader's
    // result; the record keeps what was read also when it is false. Only
    // the ABRASF family reads SOAP faults.
    bool LerXml();

    bool LerXml_ABRASF();
    bool LerXml_proEquiplano();
    bool LerXml_proInfisc();
    bool LerXml_proEL();
    bool LerXml_proCONAM();
    bool LerXml_proSP();
    bool LerXml_proAssessorPublico();
    // The send sequence does without the situation of these providers:
    // nothing is read and the result is false.
    bool LerXml_proIssDSF();
    bool LerXml_proNFSeBrasil();
    bool LerXml_proSiat();

    // Every provider this reader tells apart (proNenhum first).
    static QList<TnfseProvedor> ProvedoresConhecidos();

  private:
    // A message of an Infisc motive in Grupo.
    void LerMotivoInfisc(const QString &chave, const QString &situacao);
};
