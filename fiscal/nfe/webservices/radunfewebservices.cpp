#include "radunfewebservices.h"

#include "dfeauxiliar.h"
#include "dfeconsstatserv.h"
#include "dfedatahora.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "vx_string.h"

#include <QPointer>

namespace {

// The host of the SVRS authoriser's addresses.
const QString kHostSVRS = QStringLiteral("svrs.rs.gov.br");

// A result element that holds the answer escaped (no element of its own)
// is decoded first; an answer of elements is read as it is, since decoding
// its "&amp;" would make it unreadable.
QString respostaLegivelNFeWS(const QString &retWS)
{
    return retWS.contains(QLatin1Char('<')) ? retWS : ParseText(retWS);
}

} // namespace

namespace radunfewebservices {
QDateTime AjustarDataHoraRecebimento(const QString &URL, const QDateTime &dhRecbto, const QDateTime &agora,
                                     const QString &UF)
{
    if (!dhRecbto.isValid() || !agora.isValid() || !URL.contains(kHostSVRS, Qt::CaseInsensitive))
        return dhRecbto;
    const qint64 minutos = qAbs(agora.secsTo(dhRecbto)) / 60;
    if (minutos > 50 && !dfedatahora::HorarioDeVerao(UF, dhRecbto.date()))
        return dhRecbto.addSecs(-3600);
    return dhRecbto;
}
} // namespace radunfewebservices

// ---------------------------------------------------------------------------
// TNFeWebService

TNFeWebService::TNFeWebService(TRADuNFe *AOwner) : TDFeWebService(AOwner), m_nfeOwner(AOwner)
{
    Layout = lnNfeStatusServico;
    TNFeWebService::Clear();
}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    Status = stIdle;
    // An operation may send one call without the certificate; the next one
    // starts with it again.
    m_nfeOwner->SSL().UseCertificateHTTP = true;
}

void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    SSLTypeAnterior = m_nfeOwner->SSL().SSLType;
    HeaderElementAnterior = HeaderElement;
    if (ConfiguracoesNFe().Geral().VersaoDF() >= ve400)
        HeaderElement.clear();
    m_nfeOwner->SetStatus(Status);
}

void TNFeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double versao = 0;
    m_nfeOwner->LerServicoDeParams(Layout, versao, URL, Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::DefinirDadosIntegrador()
{
    TDFeWebService::DefinirDadosIntegrador();
    if (UsaIntegrador())
        m_nfeOwner->Integrador()->setNomeComponente(
            ModeloDFToPrefixo(ConfiguracoesNFe().Geral().ModeloDF()).toUpper());
}

void TNFeWebService::EnviarDados()
{
    // Only NFC-e go through the integrator: an NF-e goes by HTTPS with the
    // integrator detached for the send, and linked again whatever happens.
    if (!UsaIntegrador() || ConfiguracoesNFe().Geral().ModeloDF() != moNFe) {
        TDFeWebService::EnviarDados();
        return;
    }
    QPointer<TRADuIntegrador> integrador = m_nfeOwner->Integrador();
    m_nfeOwner->setIntegrador(nullptr);
    try {
        TDFeWebService::EnviarDados();
    } catch (...) {
        m_nfeOwner->setIntegrador(integrador.data());
        throw;
    }
    m_nfeOwner->setIntegrador(integrador.data());
}

void TNFeWebService::FinalizarServico()
{
    TDFeWebService::FinalizarServico();
    m_nfeOwner->SSL().SSLType = SSLTypeAnterior;
    HeaderElement = HeaderElementAnterior;
    m_nfeOwner->SetStatus(stIdle);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    if (VersaoServico.isEmpty())
        VersaoServico = m_nfeOwner->LerVersaoDeParams(Layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

void TNFeWebService::NomearServico(TStatusNFe AStatus, TLayOutNFe ALayout, const QString &AArqEnv,
                                   const QString &AArqResp)
{
    Status = AStatus;
    Layout = ALayout;
    ArqEnv = AArqEnv;
    ArqResp = AArqResp;
}

void TNFeWebService::DefinirServicoNFe(bool Anterior, const QString &Legado, const QString &Servico4,
                                       const QString &Acao4)
{
    const QString W = GetUrlWsd();
    if (Anterior) {
        Servico = W + Legado;
        SoapAction = Servico;
        return;
    }
    if (Servico.isEmpty())
        Servico = W + Servico4;
    if (SoapAction.isEmpty())
        SoapAction = Servico + Acao4;
}

void TNFeWebService::DefinirDadosIntegradorNFe(const QString &Metodo)
{
    TNFeWebService::DefinirDadosIntegrador();
    if (!UsaIntegrador())
        return;
    TRADuIntegrador &integrador = *m_nfeOwner->Integrador();
    integrador.setParametro(QStringLiteral("versaoDados"),
                            VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
    integrador.SetNomeMetodo(Metodo, ConfiguracoesNFe().WebServices().Ambiente == taHomologacao);
}

TdfeModeloDF TNFeWebService::ObterModeloDaChave(const QString &AChave)
{
    if (!AChave.trimmed().isEmpty()) {
        bool ok = false;
        const TdfeModeloDF modelo = StrToModeloDF(ok, ExtrairModeloChaveAcesso(AChave));
        if (ok)
            return modelo;
    }
    return ConfiguracoesNFe().Geral().ModeloDF();
}

// ---------------------------------------------------------------------------
// TNFeStatusServico

TNFeStatusServico::TNFeStatusServico(TRADuNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stNFeStatusServico, lnNfeStatusServico, QStringLiteral("ped-sta"), QStringLiteral("sta"));
    LimparRetorno(ConfiguracoesNFe().WebServices());
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = ConfiguracoesNFe().Geral();
    if (geral.VersaoDF() < ve400 && ConfiguracoesNFe().WebServices().UFCodigo() == 29 &&
        geral.ModeloDF() == moNFe && geral.VersaoDF() == ve310 && geral.FormaEmissao == teNormal) {
        Servico = GetUrlWsd() + QStringLiteral("NfeStatusServico");
        SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
        return;
    }
    DefinirServicoNFe(geral.VersaoDF() < ve400, QStringLiteral("NfeStatusServico2"),
                      QStringLiteral("NFeStatusServico4"), QStringLiteral("/nfeStatusServicoNF"));
}

void TNFeStatusServico::DefinirDadosMsg()
{
    const TWebServicesConf &ws = ConfiguracoesNFe().WebServices();
    TConsStatServ cons(VersaoServico,
                       QStringLiteral("xmlns=\"") + NFeOwner()->GetNameSpaceURI() + QLatin1Char('"'),
                       QString(), true);
    cons.tpAmb = ws.Ambiente;
    cons.cUF = ws.UFCodigo();
    DadosMsg = cons.GerarXML();
}

void TNFeStatusServico::DefinirDadosIntegrador()
{
    DefinirDadosIntegradorNFe(QStringLiteral("NfeStatusServico2Soap12"));
}

bool TNFeStatusServico::TratarResposta()
{
    RetWS.clear();
    for (const char *elemento : {"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"}) {
        RetWS = SeparaDados(RetornoWS, QString::fromLatin1(elemento));
        if (!RetWS.isEmpty())
            break;
    }
    VerificarSemResposta();

    TRetConsStatServ ret{QString()};
    ret.XmlRetorno = respostaLegivelNFeWS(RetWS);
    // An answer that cannot be read is no answer: reported like a missing
    // one, with the text that came.
    if (!ret.LerXml())
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao obter resposta do webservice.\r\n") +
                                TrechoParaMensagem(RetWS));

    LerRetorno(ret);
    dhRecbto = radunfewebservices::AjustarDataHoraRecebimento(URL, ret.dhRecbto, NFeOwner()->Relogio.Agora(),
                                                              CodigoParaUF(ret.cUF));
    Msg = MensagemStatus();
    return AplicarStatus(ConfiguracoesNFe().WebServices());
}

QString TNFeStatusServico::GerarMsgLog()
{
    return TextoLogStatus(CodigoParaUF(cUF));
}

QString TNFeStatusServico::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
