#pragma once
// The NFS-e operations that change an issued NFS-e or frame a sending
// session: the cancellation of one NFS-e (or of those the RPS collection
// holds), the substitution of an NFS-e by the RPS of the collection in one
// request, and the opening and closing of the session the EL provider
// requires around a batch.
#include "nfseabrirsessaoresposta.h"
#include "nfsecancnfseresposta.h"
#include "radunfsewebservices.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TGerador;

class TNFSeCancelarNFSe : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeCancelarNFSe(TRADuNFSe *AOwner);
    ~TNFSeCancelarNFSe() override;

    QString ClassName() const override { return QStringLiteral("TNFSeCancelarNFSe"); }
    void Clear() override;

    QString NumeroNFSe;
    QString CodigoVerificacao;
    QString CodigoCancelamento;
    QString MotivoCancelamento;
    QString NumeroLote;
    QDateTime DataHora; // of the cancellation, from the last answer; invalid when none
    std::unique_ptr<TretCancNFSe> RetCancNFSe;
    QString SerieNFSe;
    QString SerieRps;
    QString NumeroRps;
    double ValorNFSe = 0;

  protected:
    void DefinirDadosMsg() override;
    // True when the answer brings a cancellation date or tells of success;
    // the provider's messages go to Msg either way.
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
    // The base copies, then the answer once more into the NFS-e folder.
    void SalvarResposta() override;

  private:
    // The request's identifier, by provider.
    QString URICancelamento() const;
    // The notes the request lists, for the providers that list them (empty
    // for the others): the DSF notes (the call's number without a note), the
    // Infisc keys, the Governa notes and the SigIss note.
    QString NotasDoCancelamento();
    void EscreverNotasCancDSF(TGerador &w);
    void EscreverNotasCancInfisc(TGerador &w);
    void EscreverNotasCancGoverna(TGerador &w);
    void EscreverNotaCancSigIss(TGerador &w);
    // The municipality code of the request.
    int MunicipioDoCancelamento();
    // The generator's data of the request: the São Paulo signature, the
    // municipality, the note's numbers and value (the first note's over the
    // caller's), the batch and the access key.
    void PrepararGeradorCanc(TNFSeG &g);
    // DadosMsg from the generated body, framed as the provider wants it.
    void MontarDadosCanc(TNFSeG &g, const QString &corpo);
    QString CredenciaisCancSigep(TNFSeG &g);
};

class TNFSeSubstituirNFSe : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeSubstituirNFSe(TRADuNFSe *AOwner);
    ~TNFSeSubstituirNFSe() override;

    QString ClassName() const override { return QStringLiteral("TNFSeSubstituirNFSe"); }

    QString NumeroNFSe;
    QString CodigoCancelamento;
    QString MotivoCancelamento;
    QString NumeroRps;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
};

// What opening and closing a session share: the batch number that names
// the saved copies and the data message (the closing one carries the
// session hash).
class TNFSeSessaoWS : public TNFSeOperacaoWS
{
  public:
    QString NumeroLote;

  protected:
    TNFSeSessaoWS(TRADuNFSe *AOwner, const TDescricao &ADescricao, bool AFechar);

    void DefinirDadosMsg() override;
    QString GerarPrefixoArquivo() override;

  private:
    bool m_fechar;
};

class TNFSeAbrirSessao : public TNFSeSessaoWS
{
  public:
    explicit TNFSeAbrirSessao(TRADuNFSe *AOwner);
    ~TNFSeAbrirSessao() override;

    QString ClassName() const override { return QStringLiteral("TNFSeAbrirSessao"); }
    void Clear() override;

  protected:
    // The session hash into HashIdentificador; true without messages.
    bool TratarResposta() override;
};

class TNFSeFecharSessao : public TNFSeSessaoWS
{
  public:
    explicit TNFSeFecharSessao(TRADuNFSe *AOwner);
    ~TNFSeFecharSessao() override;

    QString ClassName() const override { return QStringLiteral("TNFSeFecharSessao"); }

  protected:
    // Always true: the answer is not read further.
    bool TratarResposta() override;
};
