#pragma once
// The manifest's calls to the tax services. TMDFeWebService is the SOAP call
// template with what every manifest call shares: the mdfeCabecMsg and
// mdfeDadosMsg elements, the component's status while the call runs, the
// address and version of the call's layout from the service table and the
// versaoDados header. On it: the service status, the send of a manifest
// (synchronous, gzip and Base64 of the MDFe element, or as a batch), the
// result query of a batch by its receipt, which polls while the batch is in
// processing and brings each protocol into its manifest, and the one-off
// receipt query. TWebServices holds one object per call (the queries, the
// distribution and the free-form send in radumdfewsconsultas.h, the events
// in radumdfewseventos.h), the send with its polling and the query of the
// manifests not closed. Every wait goes through the component's clock.
#include "dfeconsrecidfe.h"
#include "dferetornows.h"
#include "mdfeconversao.h"
#include "mdfemensagens.h"
#include "radudfewebservice.h"
#include "radumdfe.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <memory>

namespace mdfe {

class TManifestos;
class TMDFeConsulta;
class TMDFeEnvEvento;
class TMDFeConsultaMDFeNaoEnc;
class TDistribuicaoDFe;
class TMDFeEnvioWebService;

class TMDFeWebService : public TDFeWebService
{
  public:
    explicit TMDFeWebService(TRADuMDFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TMDFeWebService"); }
    // The template's Clear, the status back to idle and the certificate
    // back on the HTTPS link.
    void Clear() override;

    TRADuMDFe *MDFeOwner() const { return m_mdfeOwner; }
    TConfiguracoesMDFe &ConfiguracoesMDFe() const { return m_mdfeOwner->Configuracoes(); }

    TStatusMDFe Status = stIdle;               // shown on the component while the call runs
    TLayOutMDFe Layout = LayMDFeStatusServico; // the service the call uses

  protected:
    void InicializarServico() override;
    // Address and version of Layout for the configured state and layout.
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // What a call's Clear names: its status, its layout and the base names
    // of its saved request and answer.
    void NomearServico(TStatusMDFe AStatus, TLayOutMDFe ALayout, const QString &AArqEnv,
                       const QString &AArqResp);
    // Address and version of Layout for a state and a starting version.
    void DefinirURLDe(const QString &UF, double Versao);
    // The address for the first manifest's state (the configured one without
    // manifests) and AVersaoDF; a manifest of another environment than the
    // configured one is refused before anything is sent.
    void DefinirURLManifestos(TManifestos &AManifestos, TVersaoMDFe AVersaoDF, int &cUF,
                              TdfeTipoAmbiente &tpAmb);
    // The namespace's "/wsdl/" + servico, and that + "/" + metodo.
    void DefinirServicoMDFe(const QString &servico, const QString &metodo);
    // RetWS := the first non-empty result element of the answer; no answer
    // raises. Returns the text to read: decoded when the result came escaped,
    // and checked to be well-formed XML.
    QString LerResultado(std::initializer_list<const char *> elementos);

  private:
    TRADuMDFe *m_mdfeOwner;
};

// The service status ("MDFeStatusServico"): true for 107 (in operation).
class TMDFeStatusServico : public TMDFeWebService, public TDFeRetornoStatusServicoWS
{
  public:
    explicit TMDFeStatusServico(TRADuMDFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TMDFeStatusServico"); }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // Msg := xMotivo + CR LF + xObs; with AjustaAguardaConsultaRet the wait
    // before a result query becomes tMed seconds.
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;
};

// The send of the manifests: synchronous (one manifest, its MDFe element
// as Base64 of gzip; the answer carries the protocol) or as a batch
// (enviMDFe; the answer carries a receipt). True for an authorised
// synchronous manifest or a received batch (103).
class TMDFeRecepcao : public TMDFeWebService, public TDFeRetornoRecebimentoWS
{
  public:
    TMDFeRecepcao(TRADuMDFe *AOwner, TManifestos &AManifestos);
    ~TMDFeRecepcao() override;

    QString ClassName() const override { return QStringLiteral("TMDFeRecepcao"); }
    // Answer fields, Recibo and Protocolo emptied, both readers anew; Lote
    // and Sincrono stay.
    void Clear() override;

    QString Lote() const { return m_lote.trimmed(); }
    void setLote(const QString &valor) { m_lote = valor; }
    QString Recibo() const { return m_recibo.trimmed(); }
    TManifestos &Manifestos() const { return m_manifestos; }

    bool Sincrono = false;
    TVersaoMDFe VersaoDF = ve300;
    QString Protocolo; // nProt of an authorised synchronous manifest
    QString MsgUnZip;  // the synchronous message before it was packed

    TRetConsSitMDFe &MDFeRetornoSincrono() { return *m_retornoSincrono; }
    TretEnvMDFe &MDFeRetorno() { return *m_retorno; }

  protected:
    void InicializarServico() override;
    // The first manifest's state and environment (refused when the
    // environment is not the configured one).
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    // The message and the 1,048,576-character limit.
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    TManifestos &m_manifestos;
    QString m_lote;
    QString m_recibo;
    std::unique_ptr<TRetConsSitMDFe> m_retornoSincrono;
    std::unique_ptr<TretEnvMDFe> m_retorno;
};

// What the two receipt queries share: the input, the answer's fields, the
// address, action and message and the reading of the answer.
class TMDFeConsultaRecibo : public TMDFeWebService, public TDFeRetornoReciboWS
{
  public:
    TMDFeConsultaRecibo(TRADuMDFe *AOwner, TManifestos &AManifestos);
    ~TMDFeConsultaRecibo() override;

    // Answer fields emptied and the reader anew; Recibo stays.
    void Clear() override;

    QString Recibo() const { return m_recibo.trimmed(); }
    void setRecibo(const QString &valor) { m_recibo = valor; }
    TManifestos &Manifestos() const { return m_manifestos; }

    TVersaoMDFe VersaoDF = ve300;

    TRetConsReciDFe &MDFeRetorno() { return *m_retorno; }

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // Reads the answer into the fields; Msg := xMotivo.
    void LerRespostaRecibo();
    QString MsgLogRecibo(bool comMensagem) const;

    TManifestos &m_manifestos;
    std::unique_ptr<TRetConsReciDFe> m_retorno;

  private:
    QString m_recibo;
};

// The result of a batch by its receipt. Executar waits AguardarConsultaRet,
// then asks at most 1 + Tentativas times, IntervaloTentativas (at least
// 1,000 ms) apart, while the batch is in processing (105); on 104 each
// protocol goes into its manifest.
class TMDFeRetRecepcao : public TMDFeConsultaRecibo
{
  public:
    TMDFeRetRecepcao(TRADuMDFe *AOwner, TManifestos &AManifestos);
    ~TMDFeRetRecepcao() override;

    QString ClassName() const override { return QStringLiteral("TMDFeRetRecepcao"); }
    // Also empties the protocol data the previous answer wrote into the
    // manifests.
    void Clear() override;
    bool Executar() override;

    QString Protocolo; // of the first protocol
    QString ChaveMDFe; // of the first protocol

  protected:
    // True while the batch is in processing (105).
    bool TratarResposta() override;
    // The status stays "result query" for the whole wait.
    void FinalizarServico() override {}
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    // Each protocol into its manifest; true when a manifest is confirmed.
    bool TratarProtocolos();
};

// One query of a receipt that only reports: true for 104.
class TMDFeRecibo : public TMDFeConsultaRecibo
{
  public:
    TMDFeRecibo(TRADuMDFe *AOwner, TManifestos &AManifestos);
    ~TMDFeRecibo() override;

    QString ClassName() const override { return QStringLiteral("TMDFeRecibo"); }
    void Clear() override;

  protected:
    bool TratarResposta() override;
    QString GerarMsgLog() override;
};

// One object per call, living as long as the component.
class TWebServices
{
  public:
    explicit TWebServices(TRADuMDFe *AOwner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    // The send, then, for a batch received, the polling of its result; a
    // failure of either raises its message through the component.
    bool Envia(const QString &ALote, bool ASincrono = false);
    // The manifests of a CNPJ or CPF not yet closed; an answer other than
    // 111 or 112 raises its reason through the component. True otherwise.
    bool ConsultaNaoEncerrados(const QString &ACNPJCPF);

    TMDFeStatusServico &StatusServico() { return *m_statusServico; }
    TMDFeRecepcao &Recepcao() { return *m_recepcao; }
    TMDFeRetRecepcao &RetRecepcao() { return *m_retRecepcao; }
    TMDFeRecibo &Recibo() { return *m_recibo; }
    TMDFeConsulta &Consulta() { return *m_consulta; }
    TMDFeEnvEvento &EnvEvento() { return *m_envEvento; }
    TMDFeConsultaMDFeNaoEnc &ConsultaMDFeNaoEnc() { return *m_consultaMDFeNaoEnc; }
    TDistribuicaoDFe &DistribuicaoDFe() { return *m_distribuicaoDFe; }
    TMDFeEnvioWebService &EnvioWebService() { return *m_envioWebService; }
    TRADuMDFe *Owner() const { return m_owner; }

  private:
    TRADuMDFe *m_owner;
    std::unique_ptr<TMDFeStatusServico> m_statusServico;
    std::unique_ptr<TMDFeRecepcao> m_recepcao;
    std::unique_ptr<TMDFeRetRecepcao> m_retRecepcao;
    std::unique_ptr<TMDFeRecibo> m_recibo;
    std::unique_ptr<TMDFeConsulta> m_consulta;
    std::unique_ptr<TMDFeEnvEvento> m_envEvento;
    std::unique_ptr<TMDFeConsultaMDFeNaoEnc> m_consultaMDFeNaoEnc;
    std::unique_ptr<TDistribuicaoDFe> m_distribuicaoDFe;
    std::unique_ptr<TMDFeEnvioWebService> m_envioWebService;
};

} // namespace mdfe
