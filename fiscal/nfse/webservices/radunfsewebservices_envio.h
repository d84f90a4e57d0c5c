#pragma once
// The NFS-e operations that carry RPS to the provider: the asynchronous batch
// (its answer is a protocol), the same batch built, signed and written to a
// file without being sent, the batch sent to the provider's test method, the
// synchronous batch (its answer is a protocol or the NFS-e themselves) and
// the generation of one NFS-e from one RPS. Every one takes the RPS of the
// owner's collection, already generated and signed, and stores what the
// answer brings back onto the same items.
#include "nfseenvloterpsresposta.h"
#include "radunfsewebservices.h"

#include <QString>
#include <cstdint>
#include <memory>

struct TParamEnvelope;

class TNFSeEnviarLoteRPS : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeEnviarLoteRPS(TRADuNFSe *AOwner);
    ~TNFSeEnviarLoteRPS() override;

    QString ClassName() const override { return QStringLiteral("TNFSeEnviarLoteRPS"); }

    QString NumeroLote;
    int32_t MaxRps = 50; // the largest batch the provider takes
    std::unique_ptr<TretEnvLote> RetEnvLote;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The batch number, which the answer may have set: only its letters,
    // digits, "-" and "_" name the saved copies.
    QString GerarPrefixoArquivo() override;

    // The batch message; the test send builds it with its own envelope,
    // schema and rules.
    void MontarLote(bool teste);
    // Reads the reception answer of the envelope group into RetEnvLote and
    // takes batch number, protocol and reception date from it.
    void LerRecepcao(const QString &grupoOperacao);
};

// The batch of the asynchronous send written to
// "<NumeroLote>-lot-rps.xml" (and its SOAP twin) without being posted.
class TNFSeGerarLoteRPS : public TNFSeEnviarLoteRPS
{
  public:
    using TNFSeEnviarLoteRPS::TNFSeEnviarLoteRPS;

    QString ClassName() const override { return QStringLiteral("TNFSeGerarLoteRPS"); }
    void Clear() override;
    // Builds, signs and saves; nothing is posted and the result is true.
    bool Executar() override;

    QString NumeroLoteGerar;
    int32_t MaxRpsGerar = 50;
    // The root becomes the synchronous send's.
    bool Sincrono = false;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The batch file is uploaded by hand to the provider: it is written as
    // the provider expects it, credentials and all. Only its SOAP twin, a
    // stored copy of a request, is masked.
    void SalvarEnvio() override;
};

class TNFSeTesteEnvioLoteRPS : public TNFSeEnviarLoteRPS
{
  public:
    using TNFSeEnviarLoteRPS::TNFSeEnviarLoteRPS;

    QString ClassName() const override { return QStringLiteral("TNFSeTesteEnvioLoteRPS"); }

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

class TNFSeEnviarSincrono : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeEnviarSincrono(TRADuNFSe *AOwner);
    ~TNFSeEnviarSincrono() override;

    QString ClassName() const override { return QStringLiteral("TNFSeEnviarSincrono"); }
    void Clear() override;

    QString NumeroLote;
    bool ContemNFSe = false; // the answer carried the NFS-e
    std::unique_ptr<TretEnvLote> RetEnvLote;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The batch number, cleaned as the asynchronous send's.
    QString GerarPrefixoArquivo() override;
};

class TNFSeGerarNFSe : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeGerarNFSe(TRADuNFSe *AOwner);
    ~TNFSeGerarNFSe() override;

    QString ClassName() const override { return QStringLiteral("TNFSeGerarNFSe"); }

    QString NumeroRps;
    QString NumeroLote;

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
};

namespace radunfsewebservices {
// The largest data message a provider takes, in characters.
inline constexpr qsizetype kTamanhoMaximoDadosMsg = 512000;
// The refusal of a data message of that length; empty when it fits.
QString ErroTamanhoDadosMsg(qsizetype tamanho);
} // namespace radunfsewebservices
