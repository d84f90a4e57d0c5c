#include "radunfewebservices.h"

#include "dfeauxiliar.h"
#include "dfeconsstatserv.h"
#include "dfedatahora.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfeutil.h"

#include <QPointer>

namespace {

// The host of the SVRS authoriser's addresses.
const QString kHostSVRS = QStringLiteral("svrs.rs.gov.br");

QString dataHoraDoLogNFeWS(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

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
    Status = stNFeStatusServico;
    Layout = lnNfeStatusServico;
    ArqEnv = QStringLiteral("ped-sta");
    ArqResp = QStringLiteral("sta");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    tMed = 0;
    dhRetorno = QDateTime();
    xObs.clear();
    const TWebServicesConf &ws = ConfiguracoesNFe().WebServices();
    tpAmb = ws.Ambiente;
    cUF = ws.UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = ConfiguracoesNFe().Geral();
    const QString W = GetUrlWsd();
    if (geral.VersaoDF() < ve400) {
        if (ConfiguracoesNFe().WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
            geral.VersaoDF() == ve310 && geral.FormaEmissao == teNormal) {
            Servico = W + QStringLiteral("NfeStatusServico");
            SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
        } else {
            Servico = W + QStringLiteral("NfeStatusServico2");
            SoapAction = Servico;
        }
        return;
    }
    if (Servico.isEmpty())
        Servico = W + QStringLiteral("NFeStatusServico4");
    if (SoapAction.isEmpty())
        SoapAction = Servico + QStringLiteral("/nfeStatusServicoNF");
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
    TNFeWebService::DefinirDadosIntegrador();
    if (!UsaIntegrador())
        return;
    TRADuIntegrador &integrador = *NFeOwner()->Integrador();
    integrador.setParametro(QStringLiteral("versaoDados"),
                            VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
    integrador.SetNomeMetodo(QStringLiteral("NfeStatusServico2Soap12"),
                             ConfiguracoesNFe().WebServices().Ambiente == taHomologacao);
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
                                dfeutil::TrechoParaMensagem(RetWS));

    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = radunfewebservices::AjustarDataHoraRecebimento(URL, ret.dhRecbto, NFeOwner()->Relogio.Agora(),
                                                              CodigoParaUF(ret.cUF));
    tMed = ret.tMed;
    dhRetorno = ret.dhRetorno;
    xObs = ret.xObs;
    Msg = xMotivo + QStringLiteral("\r\n") + xObs;

    TWebServicesConf &ws = ConfiguracoesNFe().WebServices();
    if (ws.AjustaAguardaConsultaRet)
        ws.AguardarConsultaRet = uint32_t(std::max(tMed, 0)) * 1000u;

    return cStat == 107;
}

QString TNFeStatusServico::GerarMsgLog()
{
    // Joined piece by piece: an answer's text may hold "%1" itself.
    return QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(tpAmb) + QStringLiteral("\r\nVersão Aplicativo: ") + verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(cStat) +
           QStringLiteral("\r\nStatus Descrição: ") + xMotivo + QStringLiteral("\r\nUF: ") +
           CodigoParaUF(cUF) + QStringLiteral("\r\nRecebimento: ") + dataHoraDoLogNFeWS(dhRecbto) +
           QStringLiteral("\r\nTempo Médio: ") + QString::number(tMed) + QStringLiteral("\r\nRetorno: ") +
           dataHoraDoLogNFeWS(dhRetorno) + QStringLiteral("\r\nObservação: ") + xObs + QStringLiteral("\r\n");
}

QString TNFeStatusServico::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
