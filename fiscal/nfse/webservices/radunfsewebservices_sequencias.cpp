// The operation holder of the NFS-e component and its send and cancel
// sequences; the posting of a prepared envelope.
#include "radunfsewebservices_sequencias.h"

#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfseprovedores.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_cancelamento.h"
#include "radunfsewebservices_consulta.h"
#include "radunfsewebservices_dados.h"
#include "radunfsewebservices_envio.h"
#include "radunfsewebservices_passos.h"

#include <QRegularExpression>

namespace {

using radunfsewebservices::EmConjunto;
using radunfsewebservices::TConjuntoProvedores;

// ve100 providers whose batch situation is not asked after a send.
constexpr TConjuntoProvedores kSemSituacaoAposEnvio = {proIssDSF, proGoverna, proSMARAPD, proIPM, proSiat};
// Providers whose batch is not queried after a send.
constexpr TConjuntoProvedores kSemConsultaLoteAposEnvio = {proInfisc, proGoverna, proInfiscv11, proIPM,
                                                           proGiap};
// Shorter than the set above: Governa, IPM and Giap are queried after a synchronous send but not
// after an ordinary one.
constexpr TConjuntoProvedores kSincronoSemConsultaLote = {proInfisc, proInfiscv11};
// The batch query after a synchronous send is repeated for these too.
constexpr TConjuntoProvedores kSincronoRepeteConsulta = {proIssDSF, proSiat};
// The cancellation's answer is the end of its sequence.
constexpr TConjuntoProvedores kCancelamentoSemConsulta = {
    proISSNet, proEL, proCONAM, proABase, proSMARAPD, proIPM, proCenti, proAssessorPublico, proSigIss};
// Nothing is asked after the cancellation, and the sequence is true.
constexpr TConjuntoProvedores kCancelamentoVerdadeSemConsulta = {proWebISSv2,   proEgoverneISS, proInfisc,
                                                                 proInfiscv11,  proSafeWeb,     proTiplanv2,
                                                                 proTcheInfov2, proGiap,        proAEG};

} // namespace

// ===========================================================================
// Posting a prepared envelope

TNFSeEnvioWebService::TNFSeEnvioWebService(TRADuNFSe *AOwner) : TNFSeWebService(AOwner) {}

TNFSeEnvioWebService::~TNFSeEnvioWebService() = default;

// XMLEnvio and URLEnvio are not touched, so what the caller prepared survives a Clear.
void TNFSeEnvioWebService::Clear()
{
    TNFSeWebService::Clear();
    Status = stNFSeEnvioWebService;
    ArqEnv.clear();
    ArqResp.clear();
    VersaoDados.clear();
}

void TNFSeEnvioWebService::DefinirURL()
{
    // The address comes from the caller, not from the provider's configuration.
    URL = URLEnvio;
}

void TNFSeEnvioWebService::DefinirServicoEAction()
{
    // Servico must be set before the base method runs; GerarMsgErro also names it.
    Servico = SoapAction;
    TNFSeWebService::DefinirServicoEAction();
}

// Fills the message fields first and raises at the end, so they can still be read after the
// refusal.
void TNFSeEnvioWebService::DefinirDadosMsg()
{
    const TGeralConfNFSe &geral = Configuracoes().Geral();
    CabecalhoStr = geral.ConfigXML().Cabecalho;
    DadosStr = geral.ConfigXML().Dados;
    // The value may stand in double or single quotes. The word boundary and the "=" keep longer
    // names out: versaoDados="1" does not match, versao="2.01" gives 2.01. Being static, the
    // expression is built once.
    static const QRegularExpression versao(QStringLiteral("\\bversao\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch m = versao.match(XMLEnvio);
    // Only one of the two groups takes part in a match and the other is empty, so joining them
    // gives the value whichever quotes were used.
    VersaoDados = m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
    DadosMsg = XMLEnvio;
    // Nothing gives this operation an envelope template; posting the empty
    // text the template would give is refused instead.
    DadosEnvelope.clear();
    GerarException(QStringLiteral("Envelope não definido para: ") + ClassName());
}

bool TNFSeEnvioWebService::TratarResposta()
{
    bool achou = false;
    // The found flag is required by the call but not consulted; a missing Body does not turn the
    // result false.
    RetWS = radunfsewebservices::ConteudoElemento(RetornoWS, QStringLiteral("Body"), achou);
    return true;
}

// The text is fixed apart from the service name; the exception's own message does not reach it.
QString TNFSeEnvioWebService::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return QStringLiteral("WebService: ") + Servico + QStringLiteral("\r\n") +
           QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

// VersaoDados is filled by DefinirDadosMsg, so before that call, or after Clear, the element is
// empty.
QString TNFSeEnvioWebService::GerarVersaoDadosSoap()
{
    return QStringLiteral("<versaoDados>") + VersaoDados + QStringLiteral("</versaoDados>");
}

// ===========================================================================
// The holder and its sequences

namespace radunfsewebservices {

// Marks the holder busy for one sequence; a second one meanwhile is refused
// before it changes anything.
class TWebServices::TSequencia
{
  public:
    // When this throws, the object was never constructed and its destructor does not run, so the
    // mark of the sequence already running stays set. The flag is a plain bool: it stops re-entry
    // during a wait, not calls from two threads.
    explicit TSequencia(TWebServices &ws) : m_ws(ws)
    {
        if (ws.m_emAndamento)
            throw ERADuNFSeException(QStringLiteral("Operação em andamento"));
        ws.m_emAndamento = true;
    }
    // Runs on every way out of a sequence, early returns and exceptions included, so a failure
    // does not leave the holder busy.
    ~TSequencia() { m_ws.m_emAndamento = false; }
    // A copy would clear the mark when it died, while the sequence was still running.
    TSequencia(const TSequencia &) = delete;
    TSequencia &operator=(const TSequencia &) = delete;

  private:
    TWebServices &m_ws;
};

// All operations are created at once, share the owner and live as long as the holder. Their fields
// therefore keep the values of the previous sequence until a new one sets them. The owner is a
// plain pointer and is not deleted here.
TWebServices::TWebServices(TRADuNFSe *AOwner)
    : RADuNFSe(AOwner), GerarLoteRPS(std::make_unique<TNFSeGerarLoteRPS>(AOwner)),
      EnviarLoteRPS(std::make_unique<TNFSeEnviarLoteRPS>(AOwner)),
      TesteEnvioLoteRPS(std::make_unique<TNFSeTesteEnvioLoteRPS>(AOwner)),
      EnviarSincrono(std::make_unique<TNFSeEnviarSincrono>(AOwner)),
      GerarNFSe(std::make_unique<TNFSeGerarNFSe>(AOwner)),
      ConsSitLoteRPS(std::make_unique<TNFSeConsultarSituacaoLoteRPS>(AOwner)),
      ConsLoteRPS(std::make_unique<TNFSeConsultarLoteRPS>(AOwner)),
      ConsNFSeRps(std::make_unique<TNFSeConsultarNFSeRPS>(AOwner)),
      ConsNFSe(std::make_unique<TNFSeConsultarNFSe>(AOwner)),
      CancNFSe(std::make_unique<TNFSeCancelarNFSe>(AOwner)),
      SubNFSe(std::make_unique<TNFSeSubstituirNFSe>(AOwner)),
      AbrirSessao(std::make_unique<TNFSeAbrirSessao>(AOwner)),
      FecharSessao(std::make_unique<TNFSeFecharSessao>(AOwner)),
      EnvioWebService(std::make_unique<TNFSeEnvioWebService>(AOwner)),
      ConsURL(std::make_unique<TNFSeConsultarURL>(AOwner))
{
}

// Defined here because the header only declares the operation classes, and unique_ptr needs the
// complete types to delete them.
TWebServices::~TWebServices() = default;

// Returns false so that a sequence can end with "return Falhou(...)". It reads Msg, so it must be
// called before the operation runs again.
bool TWebServices::Falhou(const TNFSeWebService &op)
{
    RADuNFSe->GerarExceptionNFSe(op.Msg);
    return false;
}

bool TWebServices::GerarLote(const QString &NumeroLote, int QtdMaximaRps, bool Sincrono)
{
    // Taken before the fields are written, so a refused call does not alter the batch being
    // processed. The other sequences start the same way.
    TSequencia sequencia(*this);
    GerarLoteRPS->NumeroLoteGerar = NumeroLote;
    GerarLoteRPS->MaxRpsGerar = QtdMaximaRps;
    GerarLoteRPS->Sincrono = Sincrono;
    if (!GerarLoteRPS->Executar())
        return Falhou(*GerarLoteRPS);
    return true;
}

// Runs inside a sequence that has already handed the protocol to ConsLoteRPS; it takes no busy
// mark of its own.
bool TWebServices::ConsultarLote(bool repetir)
{
    const TWebServicesConf &ws = RADuNFSe->Configuracoes().WebServices();
    // One wait comes before the first query, whether or not the query is repeated.
    RADuNFSe->Relogio.Aguardar(int(ws.AguardarConsultaRet));
    bool resultado = ConsLoteRPS->Executar();
    if (repetir) {
        try {
            const int intervalo = IntervaloEntreTentativas(ws.IntervaloTentativas());
            // Tentativas counts the repeats, not the first query: with 3 the provider is asked at
            // most four times. The loop ends as soon as an answer no longer says it is processing.
            for (int repeticoes = 0; ConsLoteRPS->Processando && repeticoes < ws.Tentativas(); ++repeticoes) {
                RADuNFSe->Relogio.Aguardar(intervalo);
                resultado = ConsLoteRPS->Executar();
            }
        } catch (...) {
            // The status is reset before the exception goes on, so the component does not appear
            // busy after a failed repeat.
            RADuNFSe->SetStatus(stNFSeIdle);
            throw;
        }
        RADuNFSe->SetStatus(stNFSeIdle);
    }
    // Only the last query counts; a false result from an earlier one, given while the batch was
    // processing, is not raised.
    if (!resultado)
        return Falhou(*ConsLoteRPS);
    return true;
}

bool TWebServices::EnviarLote(const QString &NumeroLote)
{
    TSequencia sequencia(*this);
    TGeralConfNFSe &geral = RADuNFSe->Configuracoes().Geral();
    const TnfseProvedor provedor = geral.Provedor();

    // EL works in a session: the identifier from opening it is passed to the send, and from there
    // to the closing below.
    if (provedor == proEL) {
        AbrirSessao->NumeroLote = NumeroLote;
        const bool aberta = AbrirSessao->Executar();
        EnviarLoteRPS->HashIdentificador = AbrirSessao->HashIdentificador;
        if (!aberta)
            return Falhou(*AbrirSessao);
    }

    EnviarLoteRPS->NumeroLote = NumeroLote;
    // The same limit that GerarLote has as its default.
    EnviarLoteRPS->MaxRps = 50;
    bool resultado = EnviarLoteRPS->Executar();
    if (!resultado)
        return Falhou(*EnviarLoteRPS);

    if (provedor == proEL) {
        FecharSessao->NumeroLote = NumeroLote;
        FecharSessao->HashIdentificador = EnviarLoteRPS->HashIdentificador;
        resultado = FecharSessao->Executar();
        if (!resultado)
            return Falhou(*FecharSessao);
    }

    // The provider may have numbered the batch itself.
    ConsSitLoteRPS->Protocolo = EnviarLoteRPS->Protocolo;
    // Both follow-up queries take protocol and number from the send, not from the NumeroLote
    // argument, and must get them before either runs.
    ConsLoteRPS->Protocolo = EnviarLoteRPS->Protocolo;
    ConsSitLoteRPS->NumeroLote = EnviarLoteRPS->NumeroLote;
    ConsLoteRPS->NumeroLote = EnviarLoteRPS->NumeroLote;

    // Without the follow-up a true result means only that the send succeeded, not that the notes
    // were issued.
    if (!geral.ConsultaLoteAposEnvio || !resultado)
        return resultado;

    const TVersaoNFSe versao = VersaoDoProvedor(provedor);
    // Only ve100 providers have the batch situation asked first. For ve200 the batch query itself
    // is repeated instead, as the last line of this method shows.
    if (versao == TVersaoNFSe::ve100 && !EmConjunto(provedor, kSemSituacaoAposEnvio) &&
        !ConsSitLoteRPS->Executar())
        return Falhou(*ConsSitLoteRPS);

    if (EmConjunto(provedor, kSemConsultaLoteAposEnvio))
        return true;
    return ConsultarLote(versao == TVersaoNFSe::ve200);
}

bool TWebServices::EnviarLoteSincrono(const QString &NumeroLote)
{
    TSequencia sequencia(*this);
    TConfiguracoesNFSe &cfg = RADuNFSe->Configuracoes();
    const TnfseProvedor provedor = cfg.Geral().Provedor();

    EnviarSincrono->NumeroLote = NumeroLote;
    if (!EnviarSincrono->Executar())
        return Falhou(*EnviarSincrono);
    // The answer already brought the NFS-e, so there is nothing to follow up.
    if (EnviarSincrono->ContemNFSe)
        return true;

    ConsSitLoteRPS->Protocolo = EnviarSincrono->Protocolo;
    ConsSitLoteRPS->NumeroLote = EnviarSincrono->NumeroLote;
    ConsLoteRPS->Protocolo = EnviarSincrono->Protocolo;

    if (!cfg.Geral().ConsultaLoteAposEnvio)
        return true;

    const TVersaoNFSe versao = VersaoDoProvedor(provedor);
    // Unlike in EnviarLote, no ve100 provider is exempt from this query.
    if (versao == TVersaoNFSe::ve100 && !ConsSitLoteRPS->Executar())
        return Falhou(*ConsSitLoteRPS);

    // 4R is left out in the homologation environment alone; in production its batch is queried.
    if (EmConjunto(provedor, kSincronoSemConsultaLote) ||
        (provedor == pro4R && cfg.WebServices().Ambiente == taHomologacao))
        return true;
    // ISSDSF and Siat repeat the query whatever their version; other providers do so only with
    // ve200.
    return ConsultarLote(versao == TVersaoNFSe::ve200 || EmConjunto(provedor, kSincronoRepeteConsulta));
}

bool TWebServices::CancelarNFSe(const QString &CodigoCancelamento, const QString &NumeroNFSe,
                                const QString &MotivoCancelamento, const QString &NumeroLote,
                                const QString &CodigoVerificacao, const QString &SerieNFSe,
                                const QString &NumeroRps, const QString &SerieRps, double ValorNFSe)
{
    TSequencia sequencia(*this);
    const TnfseProvedor provedor = RADuNFSe->Configuracoes().Geral().Provedor();
    const TWebServicesConf &ws = RADuNFSe->Configuracoes().WebServices();

    // All nine fields are written on every call, because CancNFSe is shared: an argument left at
    // its default must overwrite the value of the previous cancellation.
    CancNFSe->CodigoCancelamento = CodigoCancelamento;
    CancNFSe->NumeroNFSe = NumeroNFSe;
    CancNFSe->MotivoCancelamento = MotivoCancelamento;
    CancNFSe->NumeroLote = NumeroLote;
    CancNFSe->CodigoVerificacao = CodigoVerificacao;
    CancNFSe->SerieNFSe = SerieNFSe;
    CancNFSe->NumeroRps = NumeroRps;
    CancNFSe->SerieRps = SerieRps;
    CancNFSe->ValorNFSe = ValorNFSe;
    const bool cancelada = CancNFSe->Executar();
    if (!cancelada)
        return Falhou(*CancNFSe);

    if (EmConjunto(provedor, kCancelamentoSemConsulta))
        return cancelada;

    // SystemPro is asked by the NFS-e's number, so this path needs no RPS in the collection.
    if (provedor == proSystemPro) {
        RADuNFSe->Relogio.Aguardar(int(ws.AguardarConsultaRet));
        ConsNFSe->NumeroNFSe = NumeroNFSe;
        ConsNFSe->Pagina = 1;
        if (!ConsNFSe->Executar())
            return Falhou(*ConsNFSe);
        return true;
    }

    radunfse::TNotasFiscais &notas = RADuNFSe->NotasFiscais();
    // The empty collection has to be caught here, as the query below identifies the note by the
    // first RPS.
    if (EmConjunto(provedor, kCancelamentoVerdadeSemConsulta) || notas.Count() == 0)
        return true;

    RADuNFSe->Relogio.Aguardar(int(ws.AguardarConsultaRet));
    // The RPS comes from the collection, not from the NumeroRps and SerieRps arguments, so the
    // cancelled note's RPS has to be the first one loaded.
    const TIdentificacaoRps &rps = notas.Items(0).NFSe().IdentificacaoRps;
    ConsNFSeRps->NumeroRps = rps.Numero;
    ConsNFSeRps->SerieRps = rps.Serie;
    ConsNFSeRps->TipoRps = TipoRPSToStr(rps.Tipo);
    // A failure here is reported although the cancellation itself has already succeeded at the
    // provider.
    if (!ConsNFSeRps->Executar())
        return Falhou(*ConsNFSeRps);
    return true;
}

} // namespace radunfsewebservices
