#pragma once
// The holder of the NFS-e component's web-service operations and the fixed
// sequences the component runs through it: write a batch file without
// sending it, send a batch and follow it up (the provider's session, the
// batch situation, the batch's NFS-e, asked again while the provider is
// still processing), send a batch synchronously, and cancel an NFS-e with
// the query that brings its new state back. Also the operation that posts
// an envelope its caller prepared.
//
// Every wait goes through the component's clock. A sequence writes into
// the shared operations and the shared RPS collection, so a second one on
// the same holder while one runs (possible while a wait lets the window
// repaint) is refused.
#include "radunfsewebservices.h"

#include <QString>
#include <memory>

class TNFSeGerarLoteRPS;
class TNFSeEnviarLoteRPS;
class TNFSeTesteEnvioLoteRPS;
class TNFSeEnviarSincrono;
class TNFSeGerarNFSe;
class TNFSeConsultarSituacaoLoteRPS;
class TNFSeConsultarLoteRPS;
class TNFSeConsultarNFSeRPS;
class TNFSeConsultarNFSe;
class TNFSeCancelarNFSe;
class TNFSeSubstituirNFSe;
class TNFSeAbrirSessao;
class TNFSeFecharSessao;
class TNFSeConsultarURL;

// Posts XMLEnvio to URLEnvio with the caller's SoapAction; the answer's SOAP
// body becomes RetWS.
class TNFSeEnvioWebService : public TNFSeWebService
{
  public:
    explicit TNFSeEnvioWebService(TRADuNFSe *AOwner);
    ~TNFSeEnvioWebService() override;

    QString ClassName() const override { return QStringLiteral("TNFSeEnvioWebService"); }
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString VersaoDados; // the first "versao" attribute of XMLEnvio

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    // The message is XMLEnvio unchanged. No template frames it, so the call
    // is refused rather than posting an empty envelope.
    void DefinirDadosMsg() override;
    // Always true.
    bool TratarResposta() override;
    QString GerarMsgErro(const std::exception &E) override;
    QString GerarVersaoDadosSoap() override;
};

namespace radunfsewebservices {

class TWebServices
{
  public:
    explicit TWebServices(TRADuNFSe *AOwner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    // Builds, signs and writes the batch (its file name in the first RPS);
    // nothing is sent.
    bool GerarLote(const QString &NumeroLote, int QtdMaximaRps = 50, bool Sincrono = false);
    // Sends the batch and, with Geral.ConsultaLoteAposEnvio, follows it up.
    bool EnviarLote(const QString &NumeroLote);
    bool EnviarLoteSincrono(const QString &NumeroLote);
    // Cancels and asks the provider for the NFS-e's new state.
    bool CancelarNFSe(const QString &CodigoCancelamento, const QString &NumeroNFSe = QString(),
                      const QString &MotivoCancelamento = QString(), const QString &NumeroLote = QString(),
                      const QString &CodigoVerificacao = QString(), const QString &SerieNFSe = QString(),
                      const QString &NumeroRps = QString(), const QString &SerieRps = QString(),
                      double ValorNFSe = 0);

    // True while a sequence runs.
    bool EmAndamento() const { return m_emAndamento; }

    TRADuNFSe *RADuNFSe;
    std::unique_ptr<TNFSeGerarLoteRPS> GerarLoteRPS;
    std::unique_ptr<TNFSeEnviarLoteRPS> EnviarLoteRPS;
    std::unique_ptr<TNFSeTesteEnvioLoteRPS> TesteEnvioLoteRPS;
    std::unique_ptr<TNFSeEnviarSincrono> EnviarSincrono;
    std::unique_ptr<TNFSeGerarNFSe> GerarNFSe;
    std::unique_ptr<TNFSeConsultarSituacaoLoteRPS> ConsSitLoteRPS;
    std::unique_ptr<TNFSeConsultarLoteRPS> ConsLoteRPS;
    std::unique_ptr<TNFSeConsultarNFSeRPS> ConsNFSeRps;
    std::unique_ptr<TNFSeConsultarNFSe> ConsNFSe;
    std::unique_ptr<TNFSeCancelarNFSe> CancNFSe;
    std::unique_ptr<TNFSeSubstituirNFSe> SubNFSe;
    std::unique_ptr<TNFSeAbrirSessao> AbrirSessao;
    std::unique_ptr<TNFSeFecharSessao> FecharSessao;
    std::unique_ptr<TNFSeEnvioWebService> EnvioWebService;
    std::unique_ptr<TNFSeConsultarURL> ConsURL;

  private:
    class TSequencia;
    // Raises the operation's Msg through the component's exception routine;
    // false when the log handler treated it.
    bool Falhou(const TNFSeWebService &op);
    // Waits, runs the batch query and, when asked to, repeats it while the
    // provider is processing; the owner's status is idle afterwards.
    bool ConsultarLote(bool repetir);

    bool m_emAndamento = false;
};

} // namespace radunfsewebservices
