#pragma once
// The template of one SOAP call of a fiscal-document component to a tax
// service. A service is a subclass that fills in the steps it needs (URL,
// namespace and action, the message, the reading of the answer); Executar
// runs the steps in a fixed order, builds the SOAP 1.2 envelope, saves the
// request and answer files, checks the certificate's expiry, transmits
// through the component's OnTransmit handler, its fiscal integrator or its
// security facade, lets OnTransmitError ask for another attempt, and turns
// every failure into the component's logged exception.
#include "dfegerador.h"
#include "radudfe.h"

#include <QString>
#include <exception>
#include <functional>

class TDFeWebService
{
  public:
    explicit TDFeWebService(TRADuDFe *AOwner);
    virtual ~TDFeWebService();
    TDFeWebService(const TDFeWebService &) = delete;
    TDFeWebService &operator=(const TDFeWebService &) = delete;

    // The class name the step messages carry; every service overrides it.
    virtual QString ClassName() const { return QStringLiteral("TDFeWebService"); }

    // Runs the call: the answer's result (set by TratarResposta), false when
    // the log handler treated an error. Errors are VOVUrURaZazerurar with the
    // service's error text, a line break and the cause.
    virtual bool Executar();
    // Empties DadosMsg, RetornoWS, RetWS and Msg; resets the integrator's
    // command when one is linked.
    virtual void Clear();

    // The owner exists and has a fiscal integrator linked.
    bool UsaIntegrador() const;
    // The writer options of a message from the component's settings; the
    // writers' time-zone setting takes a copy of the component's.
    void AjustarOpcoes(TGeradorOpcoes &Opcoes);

    TRADuDFe *DFeOwner() const { return m_owner; }
    TConfiguracoes &Configuracoes() const { return *m_configuracoes; }

    // ---- Fields ------------------------------------------------------------
    QString PrefixoSOAP = QStringLiteral("soap12");
    QString EnvelopeAtributos;                             // the envelope's namespace declarations
    QString HeaderElement = QStringLiteral("nfeCabecMsg"); // empty: no SOAP header
    QString BodyElement = QStringLiteral("nfeDadosMsg");
    QString DadosMsg;          // the message in the body (already XML)
    QString DadosEnvelopeSoap; // the whole envelope sent
    QString RetornoWS;         // the answer, without its comments and processing instructions
    QString RetWS;             // the result part of the answer, set by the service
    QString Msg;               // the result message for the caller, set by the service
    QString URL;
    QString VersaoServico; // "4.00"
    QString ArqEnv;        // base name of the saved request files; empty: not saved
    QString ArqResp;       // base name of the saved answer files; empty: not saved
    QString Servico;       // namespace of the header and body elements
    QString SoapAction;    // "*" in DefinirServicoEAction: sent without action
    QString MimeType;      // empty: the facade's default
    QString Autorizacao;   // value of an Authorization header; empty: none
    bool ErroHttpGeraExcecao = true;

  protected:
    // ---- Steps, in the order of the original slots -----------------------
    // A non-empty Msg goes to the component's log; when no handler treated it
    // and Exibir and WebServices.Visualizar are set, it goes to the display
    // hook (radudfewebservice::setExibirMensagem).
    virtual void FazerLog(const QString &Msg, bool Exibir);
    virtual void GerarException(const QString &Msg, const std::exception *E = nullptr);
    // Clear, DefinirURL, the URL check, DefinirServicoEAction, the service and
    // action checks ("*" becomes the empty action).
    virtual void InicializarServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    // Integrator parameters "versaoDados" and "cUF".
    virtual void DefinirDadosIntegrador();
    virtual void DefinirEnvelopeSoap();
    virtual void SalvarEnvio();
    virtual void EnviarDados();
    virtual bool TratarResposta();
    virtual void SalvarResposta();
    virtual void FinalizarServico() {}
    // Raises "Erro ao obter resposta do webservice." when RetWS is empty.
    virtual void VerificarSemResposta();
    // The component's namespace + "/wsdl/".
    virtual QString GetUrlWsd();
    // DadosMsg := the signed AXML; a failure raises MsgErro and the cause.
    virtual void AssinarXML(const QString &AXML, const QString &docElement, const QString &infElement,
                            const QString &MsgErro, const QString &SignatureNode = QString(),
                            const QString &SelectionNamespaces = QString(),
                            const QString &IdSignature = QString());
    virtual QString GerarMsgLog() { return {}; }
    virtual QString GerarMsgErro(const std::exception &E);
    virtual QString GerarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    // The component clock's moment as "yyyymmddhhnnss".
    virtual QString GerarPrefixoArquivo();

    // "<step> não implementado para: <class>" through GerarException.
    void NaoImplementado(const QString &passo);

  private:
    // One send through OnTransmit, the integrator or the facade; the codes
    // come back for OnTransmitError.
    QString Transmitir(const QString &envelope, int32_t &httpCode, int32_t &internalCode);

    TRADuDFe *m_owner;
    TConfiguracoes *m_configuracoes;
};

// Tag extraction of the answers: the trimmed text between the start and the
// end tag of the first element named Chave (with or without a namespace
// prefix, with or without attributes); empty when there is none. With
// MantemChave the start and end tags are kept.
QString SeparaDados(const QString &AString, const QString &Chave, bool MantemChave = false);

namespace radudfewebservice {
// The program's display of a log line a service asks to show (the library
// opens no window); unset: nothing is shown.
void setExibirMensagem(std::function<void(const QString &Msg)> exibir);
} // namespace radudfewebservice
