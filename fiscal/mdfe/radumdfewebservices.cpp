/*
 * Sends manifests to the tax authority's services and puts the answers back into the manifests.
 * Each service object names itself in Clear, works out its version, address and message, then
 * reads the answer into its own fields. All of them share the component's settings, status and SSL
 * object, and reception and the receipt queries also share the component's manifest list. A batch
 * takes two steps: reception gives a receipt, and the receipt is queried until the protocols come.
 * A synchronous send gets its protocol at once. Either way the protocol is matched to its manifest
 * by key, checked by digest, recorded in the model and joined to the signed XML.
 */
#include "radumdfewebservices.h"

#include "dfeauxiliar.h"
#include "dfeconsstatserv.h"
#include "dfeutil.h"
#include "mdfemdfew.h" // kNamespaceMDFe
#include "mdfemodelo.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radumdfemanifestos.h"
#include "radumdfewsconsultas.h"
#include "radumdfewseventos.h"
#include "radumdfewsinterno.h"
#include "radunferecepcao.h" // ConferirResposta
#include "vx_string.h"

#include <QFileInfo>
#include <algorithm>

namespace mdfe {

namespace mdfews {

// The text begins with a line break so that it can be appended directly to a service's name. The
// static is built on first use and lives to the end of the program, so the returned reference
// stays valid.
const QString &Inoperante()
{
    static const QString texto = QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
    return texto;
}

// An invalid date, as when the answer carried none, gives an empty text in the log.
QString DataHoraLog(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString MsgErro(const QString &servico)
{
    return servico + Inoperante();
}

// Always throws, so callers need no return after it: the code below such a call runs only when the
// answer was read.
void RespostaIlegivel(const QString &retWS)
{
    throw VOVUrURaZazerurar(QStringLiteral("Erro ao obter resposta do webservice.\r\n") +
                            TrechoParaMensagem(retWS));
}

// Cuts the first MDFe element out of a text, tags included, whether it stands alone or inside an
// mdfeProc. Gives an empty string when the opening or the closing tag is missing.
QString ElementoMDFe(const QString &xml)
{
    qsizetype inicio = xml.indexOf(QLatin1String("<MDFe"));
    while (inicio >= 0) {
        // The character after the five of "<MDFe" tells the element from longer names with the
        // same start: "<MDFe xmlns" and "<MDFe>" are taken, "<MDFeX>" is passed over. At the end
        // of the text the null QChar matches neither test and the search runs out.
        const QChar depois = inicio + 5 < xml.size() ? xml.at(inicio + 5) : QChar();
        if (depois == u'>' || depois.isSpace())
            break;
        inicio = xml.indexOf(QLatin1String("<MDFe"), inicio + 5);
    }
    if (inicio < 0)
        return QString();
    const QLatin1String fim("</MDFe>");
    const qsizetype f = xml.indexOf(fim, inicio);
    return f < 0 ? QString() : xml.mid(inicio, f + fim.size() - inicio);
}

// Accepts only the digits 0 to 9, after dropping surrounding blanks: " 123 " gives "123", while an
// empty text or "12a" throws. oQue names the value in the error message.
QString PrefixoDeArquivo(const QString &texto, const QString &oQue)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        throw ERADuMDFeException(oQue + QStringLiteral(" inválido para nome de arquivo: \"") +
                                 TrechoParaMensagem(texto) + QLatin1Char('"'));
    return t;
}

// Stricter than PrefixoDeArquivo: nothing is trimmed and the length must be one of those listed.
// With {44}, a text of 43 digits throws.
QString DigitosParaArquivo(const QString &texto, std::initializer_list<qsizetype> comprimentos,
                           const QString &oQue)
{
    // Compared with the text as given: surrounding blanks are not part of a
    // name the service would send.
    if (dfeutil::SoDigitos(texto) &&
        std::find(comprimentos.begin(), comprimentos.end(), texto.size()) != comprimentos.end())
        return texto;
    throw ERADuMDFeException(oQue + QStringLiteral(" não serve como nome de arquivo: \"") +
                             TrechoParaMensagem(texto) + QLatin1Char('"'));
}

// Refuses only the two folder separators, so that the text stays a name within its folder.
// Anything else, an empty text included, comes back unchanged.
QString PrefixoDoChamador(const QString &texto, const QString &oQue)
{
    if (texto.contains(QLatin1Char('/')) || texto.contains(QLatin1Char('\\')))
        throw ERADuMDFeException(oQue + QStringLiteral(" inválido para nome de arquivo: \"") +
                                 TrechoParaMensagem(texto) + QLatin1Char('"'));
    return texto;
}

// The key is reduced to its digits first, so one with a prefix such as "MDFe" still matches NumID.
// The first match wins. The pointer belongs to the list, and it is null when no manifest has the
// key.
TManifesto *ManifestoDaChave(TManifestos &manifestos, const QString &chave)
{
    const QString digitos = dfeutil::SomenteDigitos(chave);
    for (int i = 0; i < manifestos.Count(); ++i) {
        if (manifestos.Items(i).NumID() == digitos)
            return &manifestos.Items(i);
    }
    return nullptr;
}

void ConferirDigest(TConfiguracoesMDFe &conf, TManifesto &m, const QString &digVal, TConferencia modo)
{
    // Nothing is compared when the setting is off or the answer brought no digest.
    if (!conf.Geral().ValidarDigest || digVal.isEmpty())
        return;
    const QString &proprio = m.MDFe().signature.DigestValue;
    // The two modes differ when the manifest has no digest of its own: Exata takes that as a
    // difference and throws, the other mode lets it pass. Exata also compares upper and lower
    // case, which the other mode ignores.
    const bool difere = modo == TConferencia::Exata
                            ? proprio != digVal
                            : !proprio.isEmpty() && proprio.compare(digVal, Qt::CaseInsensitive) != 0;
    if (difere)
        throw ERADuMDFeException(QStringLiteral("DigestValue do documento ") + m.NumID() +
                                 QStringLiteral(" não confere."));
}

// May write the manifest twice: over the file it already has, and under its calculated name.
// Nothing is written when saving is off, or when only processed manifests are kept and this one is
// not.
void SalvarManifesto(TRADuMDFe &componente, TManifesto &m)
{
    TArquivosConfMDFe &arquivos = componente.Configuracoes().Arquivos();
    if (!arquivos.Salvar || (arquivos.SalvarApenasMDFeProcessados && !m.Processado()))
        return;
    QString escrito;
    // Only a file that still exists is overwritten. Its absolute path is remembered so that the
    // same file is not written again below.
    if (!m.NomeArq().isEmpty() && QFileInfo(m.NomeArq()).isFile()) {
        componente.Gravar(m.NomeArq(), m.XMLOriginal());
        escrito = QFileInfo(m.NomeArq()).absoluteFilePath();
    }
    // Paths are compared in absolute form. A manifest loaded from /in/a.xml whose calculated path
    // is under /out is written to both; when the two paths are equal, one write is enough. With
    // nothing written above, escrito is empty and this write takes place.
    if (escrito != QFileInfo(m.CalcularNomeArquivoCompleto()).absoluteFilePath())
        m.GravarXML();
}

// Joins the signed MDFe and its protocol into one document, which becomes the manifest's
// XMLOriginal. Throws, with the generator's alerts in the message, when the document cannot be
// built; XMLOriginal is then left as it was.
void MontarProcMDFe(TMDFeWebService &ws, TManifesto &m, const QString &XMLprot, bool salvar)
{
    TProcMDFe montagem;
    // Only the MDFe element is taken, so a text that is already an mdfeProc is not wrapped a
    // second time.
    montagem.XML_MDFe = ElementoMDFe(m.GetXMLAssinado());
    montagem.XML_Prot = XMLprot;
    montagem.Versao = ws.VersaoServico;
    ws.AjustarOpcoes(montagem.Gerador.Opcoes);
    if (!montagem.GerarXML())
        throw ERADuMDFeException(QStringLiteral("Não foi possível montar o mdfeProc do documento ") +
                                 m.NumID() + QStringLiteral(": ") +
                                 montagem.Gerador.ListaDeAlertas.join(QStringLiteral("; ")));
    // Must come before the save, which writes XMLOriginal.
    m.SetXMLOriginal(montagem.Gerador.ArquivoFormatoXML);
    if (salvar)
        SalvarManifesto(*ws.MDFeOwner(), m);
}

// A reader of its own gets the text both as document and as current group, so the extraction of
// occurrence n does not depend on what another reader holds.
QString ElementoN(const QString &texto, const QString &tag, int n)
{
    TLeitor l;
    l.Arquivo = texto;
    l.Grupo = texto;
    return l.rExtrai(1, tag, QString(), n);
}

} // namespace mdfews

namespace {

using namespace mdfews;

// Past this many characters the services refuse a message.
constexpr qsizetype kTamanhoMaximoMsgMDFe = 1024 * 1024;

// The first manifest decides the version for the whole list; the default serves only an empty
// list.
TVersaoMDFe versaoDoManifestoMDFeWS(TManifestos &manifestos, TVersaoMDFe padrao)
{
    if (manifestos.Count() == 0)
        return padrao;
    // Any layout but 3.00 is read as the older one.
    return manifestos.Items(0).MDFe().infMDFe.versao == 3.0 ? ve300 : ve100;
}

// One protocol on its way into its manifest.
struct ProtocoloMDFeWS
{
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chMDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XMLprot;
};

// Both callers run this before MontarProcMDFe, so the model already holds the protocol when
// SalvarManifesto asks whether the manifest is processed.
void gravarProtocoloMDFeWS(TManifesto &m, const ProtocoloMDFeWS &p)
{
    TProcMDFe &proc = m.MDFe().procMDFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chMDFe = p.chMDFe;
    proc.dhRecbto = p.dhRecbto;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
}

} // namespace

// ===========================================================================
// TMDFeWebService

TMDFeWebService::TMDFeWebService(TRADuMDFe *AOwner) : TDFeWebService(AOwner), m_mdfeOwner(AOwner)
{
    HeaderElement = QStringLiteral("mdfeCabecMsg");
    BodyElement = QStringLiteral("mdfeDadosMsg");
    // During construction a call cannot reach the override of a derived class, so each derived
    // constructor calls its own Clear again.
    TMDFeWebService::Clear();
}

// Leaves Status idle, so a derived Clear has to call this first and set its own status afterwards.
void TMDFeWebService::Clear()
{
    TDFeWebService::Clear();
    Status = stIdle;
    // The SSL object is the component's, so this setting reaches its other services too.
    m_mdfeOwner->SSL().UseCertificateHTTP = true;
}

void TMDFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    m_mdfeOwner->SetStatus(Status);
}

// Layout must be set beforehand, since it selects the entry. The version and the address are
// filled in by the lookup, and the version is written with two decimals: 3 becomes "3.00".
void TMDFeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    double versao = 0;
    m_mdfeOwner->LerServicoDeParams(Layout, versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TMDFeWebService::NomearServico(TStatusMDFe AStatus, TLayOutMDFe ALayout, const QString &AArqEnv,
                                    const QString &AArqResp)
{
    Status = AStatus;
    Layout = ALayout;
    ArqEnv = AArqEnv;
    ArqResp = AArqResp;
}

// Like DefinirURL, but for a given state and version, in the environment of the settings.
void TMDFeWebService::DefinirURLDe(const QString &UF, double Versao)
{
    VersaoServico.clear();
    URL.clear();
    m_mdfeOwner->LerVersaoEURLDeParams(m_mdfeOwner->GetNomeModeloDFe(), UF,
                                       ConfiguracoesMDFe().WebServices().Ambiente,
                                       LayOutMDFeToServico(Layout), Versao, URL);
    VersaoServico = QString::number(Versao, 'f', 2);
}

// The first manifest gives the state whose service is addressed; an empty list falls back on the
// state of the settings. cUF and tpAmb are handed back to the caller.
void TMDFeWebService::DefinirURLManifestos(TManifestos &AManifestos, TVersaoMDFe AVersaoDF, int &cUF,
                                           TdfeTipoAmbiente &tpAmb)
{
    TConfiguracoesMDFe &conf = ConfiguracoesMDFe();
    if (AManifestos.Count() > 0) {
        const TMDFe &primeiro = AManifestos.Items(0).MDFe();
        cUF = primeiro.Ide.cUF;
        // A test manifest must not go to the production service, nor the reverse. The exception
        // comes before the version and address are touched.
        if (primeiro.Ide.tpAmb != conf.WebServices().Ambiente)
            throw ERADuMDFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no "
                                                    "Componente (Configuracoes.WebServices.Ambiente)"));
    } else {
        cUF = conf.WebServices().UFCodigo();
    }
    tpAmb = conf.WebServices().Ambiente;
    DefinirURLDe(CUFtoUF(cUF), VersaoMDFeToDbl(AVersaoDF));
}

// The SOAP action is the service address plus the method: the status query ends in
// "MDFeStatusServico/mdfeStatusServicoMDF".
void TMDFeWebService::DefinirServicoMDFe(const QString &servico, const QString &metodo)
{
    Servico = GetUrlWsd() + servico;
    SoapAction = Servico + QLatin1Char('/') + metodo;
}

// Tries the element names in order and keeps the first that has content. RetWS keeps the text as
// it was found, for error messages, while the caller gets the decoded one.
QString TMDFeWebService::LerResultado(std::initializer_list<const char *> elementos)
{
    RetWS.clear();
    for (const char *elemento : elementos) {
        RetWS = SeparaDados(RetornoWS, QString::fromLatin1(elemento));
        if (!RetWS.isEmpty())
            break;
    }
    VerificarSemResposta();
    // A result that holds the answer escaped is decoded first; an answer of
    // elements is read as it is, since decoding its "&amp;" would break it.
    const QString texto = RetWS.contains(QLatin1Char('<')) ? RetWS : ParseText(RetWS);
    radunferecepcao::ConferirResposta(texto, RetWS);
    return texto;
}

void TMDFeWebService::FinalizarServico()
{
    TDFeWebService::FinalizarServico();
    m_mdfeOwner->SetStatus(stIdle);
}

QString TMDFeWebService::GerarVersaoDadosSoap()
{
    // Covers a call made before an address step has filled in the version.
    if (VersaoServico.isEmpty())
        VersaoServico = m_mdfeOwner->LerVersaoDeParams(Layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

// ===========================================================================
// TMDFeStatusServico

TMDFeStatusServico::TMDFeStatusServico(TRADuMDFe *AOwner) : TMDFeWebService(AOwner)
{
    TMDFeStatusServico::Clear();
}

void TMDFeStatusServico::Clear()
{
    TMDFeWebService::Clear();
    // Has to follow the inherited Clear, which would set Status back to idle.
    NomearServico(stStatusServico, LayMDFeStatusServico, QStringLiteral("ped-sta"), QStringLiteral("sta"));
    LimparRetorno(ConfiguracoesMDFe().WebServices());
}

void TMDFeStatusServico::DefinirServicoEAction()
{
    DefinirServicoMDFe(QStringLiteral("MDFeStatusServico"), QStringLiteral("mdfeStatusServicoMDF"));
}

void TMDFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ cons(VersaoServico,
                       QStringLiteral("xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) + QLatin1Char('"'),
                       QStringLiteral("MDFe"), false);
    cons.tpAmb = tpAmb;
    cons.cUF = cUF;
    DadosMsg = cons.GerarXML();
}

bool TMDFeStatusServico::TratarResposta()
{
    TRetConsStatServ ret{QStringLiteral("MDFe")};
    ret.XmlRetorno = LerResultado({"mdfeStatusServicoMDFResult"});
    if (!ret.LerXml())
        RespostaIlegivel(RetWS);

    LerRetorno(ret);
    Msg = MensagemStatus();
    return AplicarStatus(ConfiguracoesMDFe().WebServices());
}

QString TMDFeStatusServico::GerarMsgLog()
{
    return TextoLogStatus(CUFtoUF(cUF));
}

QString TMDFeStatusServico::GerarMsgErro(const std::exception &E)
{
    // The exception's own text is left out; the user sees only the fixed message.
    Q_UNUSED(E);
    return QStringLiteral("WebService Consulta Status serviço:") + Inoperante();
}

// ===========================================================================
// TMDFeRecepcao

TMDFeRecepcao::TMDFeRecepcao(TRADuMDFe *AOwner, TManifestos &AManifestos)
    : TMDFeWebService(AOwner), m_manifestos(AManifestos)
{
    TMDFeRecepcao::Clear();
}

// Defaulted here, where the answer types held by the unique_ptr members are complete.
TMDFeRecepcao::~TMDFeRecepcao() = default;

// The answer objects are replaced, not emptied, so a reference taken from the former ones does not
// survive this call. Sincrono is not touched.
void TMDFeRecepcao::Clear()
{
    TMDFeWebService::Clear();
    NomearServico(stRecepcao, LayMDFeRecepcao, QStringLiteral("env-lot"), QStringLiteral("rec"));
    LimparRetorno(ConfiguracoesMDFe().WebServices());
    m_recibo.clear();
    Protocolo.clear();
    MsgUnZip.clear();
    m_retornoSincrono = std::make_unique<TRetConsSitMDFe>();
    m_retorno = std::make_unique<TretEnvMDFe>();
}

void TMDFeRecepcao::InicializarServico()
{
    // DefinirURL chooses the address by VersaoDF, so the version is settled before the inherited
    // steps run.
    VersaoDF = versaoDoManifestoMDFeWS(m_manifestos, ConfiguracoesMDFe().Geral().VersaoDF);
    TMDFeWebService::InicializarServico();
}

void TMDFeRecepcao::DefinirURL()
{
    // Clear names the batch layout; the mode is set after it, so the layout is chosen again here.
    Layout = Sincrono ? LayMDFeRecepcaoSinc : LayMDFeRecepcao;
    DefinirURLManifestos(m_manifestos, VersaoDF, cUF, tpAmb);
}

void TMDFeRecepcao::DefinirServicoEAction()
{
    if (Sincrono)
        DefinirServicoMDFe(QStringLiteral("MDFeRecepcaoSinc"), QStringLiteral("mdfeRecepcao"));
    else
        DefinirServicoMDFe(QStringLiteral("MDFeRecepcao"), QStringLiteral("mdfeRecepcaoLote"));
}

// A synchronous message is a single MDFe, gzipped and then Base64 encoded, with the plain text
// kept in MsgUnZip. A batch is plain XML: the signed MDFe elements one after another, without
// their XML declarations, inside one enviMDFe.
void TMDFeRecepcao::DefinirDadosMsg()
{
    const int quantidade = m_manifestos.Count();
    if (Sincrono) {
        if (quantidade > 1)
            GerarException(
                QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. "
                               "Quantidade atual: ") +
                QString::number(quantidade));
        MsgUnZip = quantidade > 0 ? ElementoMDFe(m_manifestos.Items(0).GetXMLAssinado()) : QString();
        DadosMsg = dfeutil::CodificarBase64(dfeutil::CompactarGZip(MsgUnZip.toUtf8()));
    } else {
        QString documentos;
        for (int i = 0; i < quantidade; ++i)
            documentos += ElementoMDFe(m_manifestos.Items(i).GetXMLAssinado());
        DadosMsg = QStringLiteral("<enviMDFe xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) +
                   QStringLiteral("\" versao=\"") + VersaoServico + QStringLiteral("\"><idLote>") + Lote() +
                   QStringLiteral("</idLote>") + documentos + QStringLiteral("</enviMDFe>");
    }

    // Measured on the finished message, which for a synchronous send is the compressed and encoded
    // text. 1,572,864 characters exceed the limit and are reported as 1536 Kbytes.
    if (DadosMsg.size() > kTamanhoMaximoMsgMDFe)
        GerarException(QStringLiteral("Tamanho do XML de Dados superior a 1024 Kbytes. Tamanho atual: ") +
                       QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // A receipt from an earlier send must not outlive it; the batch answer sets the new one.
    m_recibo.clear();
}

// True means different things in the two modes: a batch was only accepted for processing, whereas
// a synchronous manifest already has its protocol.
bool TMDFeRecepcao::TratarResposta()
{
    const QString texto = LerResultado({"mdfeRecepcaoLoteResult", "mdfeRecepcaoResult"});

    if (!Sincrono) {
        TretEnvMDFe &r = *m_retorno;
        r.Leitor.Arquivo = texto;
        if (!r.LerXml())
            RespostaIlegivel(RetWS);
        LerRetorno(r);
        dhRecbto = r.InfRec.dhRecbto;
        tMed = r.InfRec.tMed;
        Msg = xMotivo;
        m_recibo = r.InfRec.nRec;
        // 103 says the batch was received. Whether its manifests are authorised is known only from
        // the receipt query.
        return cStat == 103;
    }

    // The synchronous answer is read as a key query's: same groups, another root.
    QString sinc = texto;
    sinc.replace(QLatin1String("retMDFe"), QLatin1String("retConsSitMDFe"), Qt::CaseInsensitive);
    TRetConsSitMDFe &r = *m_retornoSincrono;
    r.Leitor.Arquivo = sinc;
    if (!r.LerXml())
        RespostaIlegivel(RetWS);
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    dhRecbto = r.protMDFe.dhRecbto;
    // The protocol's status and reason win over those of the envelope. With 100 outside and 204 in
    // the protocol, cStat becomes 204; without a protocol status (0) the outer one stays.
    cStat = r.protMDFe.cStat > 0 ? r.protMDFe.cStat : r.cStat;
    xMotivo = r.protMDFe.xMotivo.isEmpty() ? r.xMotivo : r.protMDFe.xMotivo;
    Msg = xMotivo;
    // Both levels must agree: an outer 100 and a protocol status that counts as processed.
    // Otherwise no manifest is changed.
    if (r.cStat != 100 || !TRADuMDFe::CstatProcessado(r.protMDFe.cStat))
        return false;

    Protocolo = r.protMDFe.nProt;
    // A key that is not in the list leaves the manifests alone, yet the call still succeeds and
    // Protocolo is set.
    if (TManifesto *m = ManifestoDaChave(m_manifestos, r.protMDFe.chMDFe)) {
        // Checked before anything is recorded, so a mismatch throws with the manifest's old
        // protocol still in place.
        ConferirDigest(ConfiguracoesMDFe(), *m, r.protMDFe.digVal);
        ProtocoloMDFeWS p;
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chMDFe = r.protMDFe.chMDFe;
        p.dhRecbto = r.protMDFe.dhRecbto;
        p.nProt = r.protMDFe.nProt;
        p.digVal = r.protMDFe.digVal;
        p.cStat = r.protMDFe.cStat;
        p.xMotivo = r.protMDFe.xMotivo;
        gravarProtocoloMDFeWS(*m, p);
        MontarProcMDFe(*this, *m, r.XMLprotMDFe, true);
    }
    return true;
}

QString TMDFeRecepcao::GerarMsgLog()
{
    if (Sincrono) {
        // Logs the outer status of the answer, which can differ from the cStat field when the
        // protocol brought its own.
        const TRetConsSitMDFe &r = *m_retornoSincrono;
        return QStringLiteral("Versão Layout: ") + r.versao + QStringLiteral(" \r\nAmbiente: ") +
               TpAmbToStr(r.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + r.verAplic +
               QStringLiteral(" \r\nStatus Código: ") + QString::number(r.cStat) +
               QStringLiteral(" \r\nStatus Descrição: ") + r.xMotivo + QStringLiteral(" \r\nUF: ") +
               CUFtoUF(r.cUF) + QStringLiteral(" \r\ndhRecbto: ") + DataHoraLog(r.protMDFe.dhRecbto) +
               QStringLiteral(" \r\nchMDFe: ") + r.chMDFe + QStringLiteral(" \r\n");
    }
    const TretEnvMDFe &r = *m_retorno;
    return QStringLiteral("Versão Layout: ") + r.versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(r.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + r.verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(r.cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + r.xMotivo + QStringLiteral(" \r\nUF: ") +
           CUFtoUF(r.cUF) + QStringLiteral(" \r\nRecibo: ") + r.InfRec.nRec +
           QStringLiteral(" \r\nRecebimento: ") + DataHoraLog(r.InfRec.dhRecbto) +
           QStringLiteral(" \r\nTempo Médio: ") + QString::number(r.InfRec.tMed) + QStringLiteral(" \r\n");
}

QString TMDFeRecepcao::GerarPrefixoArquivo()
{
    if (Sincrono && !Recibo().isEmpty()) {
        ArqResp = QStringLiteral("pro-rec");
        return PrefixoDeArquivo(Recibo(), QStringLiteral("Recibo"));
    }
    if (Sincrono)
        ArqResp = QStringLiteral("pro-lot");
    // The batch number comes from the caller and need not be numeric, so it passes the looser
    // check, not the digits-only one used for receipts.
    return PrefixoDoChamador(Lote(), QStringLiteral("Lote"));
}

// ===========================================================================
// TMDFeConsultaRecibo

TMDFeConsultaRecibo::TMDFeConsultaRecibo(TRADuMDFe *AOwner, TManifestos &AManifestos)
    : TMDFeWebService(AOwner), m_manifestos(AManifestos)
{
    TMDFeConsultaRecibo::Clear();
}

TMDFeConsultaRecibo::~TMDFeConsultaRecibo() = default;

// Sets no Status of its own, so it stays idle until the derived Clear names its query.
void TMDFeConsultaRecibo::Clear()
{
    TMDFeWebService::Clear();
    Layout = LayMDFeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    LimparRetorno(ConfiguracoesMDFe().WebServices());
    m_retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("MDFe"));
}

void TMDFeConsultaRecibo::InicializarServico()
{
    VersaoDF = versaoDoManifestoMDFeWS(m_manifestos, ConfiguracoesMDFe().Geral().VersaoDF);
    TMDFeWebService::InicializarServico();
}

void TMDFeConsultaRecibo::DefinirURL()
{
    Layout = LayMDFeRetRecepcao;
    DefinirURLManifestos(m_manifestos, VersaoDF, cUF, tpAmb);
}

void TMDFeConsultaRecibo::DefinirServicoEAction()
{
    DefinirServicoMDFe(QStringLiteral("MDFeRetRecepcao"), QStringLiteral("mdfeRetRecepcao"));
}

void TMDFeConsultaRecibo::DefinirDadosMsg()
{
    TConsReciDFe cons(VersaoServico,
                      QStringLiteral("xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) + QLatin1Char('"'),
                      QStringLiteral("MDFe"));
    cons.tpAmb = ConfiguracoesMDFe().WebServices().Ambiente;
    cons.nRec = Recibo();
    AjustarOpcoes(cons.Gerador.Opcoes);
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML;
}

// Shared by both receipt queries. It only reads the answer and fills the fields; each derived
// class decides which status counts as true.
void TMDFeConsultaRecibo::LerRespostaRecibo()
{
    TRetConsReciDFe &r = *m_retorno;
    r.Leitor.Arquivo = LerResultado({"mdfeRetRecepcaoResult"});
    if (!r.LerXml())
        RespostaIlegivel(RetWS);
    LerRetorno(r);
    Msg = xMotivo;
}

QString TMDFeConsultaRecibo::MsgLogRecibo(bool comMensagem) const
{
    return m_retorno->TextoLog(comMensagem);
}

// ===========================================================================
// TMDFeRetRecepcao

TMDFeRetRecepcao::TMDFeRetRecepcao(TRADuMDFe *AOwner, TManifestos &AManifestos)
    : TMDFeConsultaRecibo(AOwner, AManifestos)
{
    TMDFeRetRecepcao::Clear();
}

TMDFeRetRecepcao::~TMDFeRetRecepcao() = default;

void TMDFeRetRecepcao::Clear()
{
    // The manifests of the previous answer lose the protocols it gave them.
    if (m_retorno) {
        // Needs the previous answer to know which manifests to reset, so it has to run before the
        // inherited Clear replaces m_retorno. Manifests no longer in the list are skipped.
        for (int i = 0; i < m_retorno->ProtDFe.Count(); ++i) {
            TManifesto *m = ManifestoDaChave(m_manifestos, m_retorno->ProtDFe.Items(i)->chDFe);
            if (!m)
                continue;
            TProcMDFe &proc = m->MDFe().procMDFe;
            proc.verAplic.clear();
            proc.chMDFe.clear();
            proc.dhRecbto = QDateTime();
            proc.nProt.clear();
            proc.digVal.clear();
            proc.cStat = 0;
            proc.xMotivo.clear();
        }
    }
    TMDFeConsultaRecibo::Clear();
    Status = stRetRecepcao;
    Protocolo.clear();
    ChaveMDFe.clear();
}

// Queries the receipt for as long as the batch is in processing, then hands the protocols to the
// manifests. The result is true when at least one manifest ends up confirmed.
bool TMDFeRetRecepcao::Executar()
{
    TRADuMDFe &owner = *MDFeOwner();
    owner.SetStatus(stRetRecepcao);
    try {
        ExecutarEnquantoEmProcessamento(*this, owner.Relogio, ConfiguracoesMDFe().WebServices());
        bool resultado = false;
        // 104 says the batch was processed and the protocols are there. With another status there
        // is nothing to hand out and the result stays false.
        if (cStat == 104) {
            try {
                resultado = TratarProtocolos();
            } catch (const ERADuMDFeException &E) {
                // A refused protocol is reported as the answer's handling is.
                GerarException(GerarMsgErro(E), &E);
                resultado = false;
            }
        }
        owner.SetStatus(stIdle);
        return resultado;
    } catch (...) {
        // The component must not stay in the receipt status after a failure, so it is set to idle
        // before the exception goes on.
        owner.SetStatus(stIdle);
        throw;
    }
}

// Works in three steps: record each protocol in its manifest, list the manifests left unconfirmed,
// then take the first protocol as the answer's summary.
bool TMDFeRetRecepcao::TratarProtocolos()
{
    TProtDFeCollection &protocolos = m_retorno->ProtDFe;
    if (protocolos.Count() > 0) {
        xMotivo = protocolos.Items(0)->xMotivo;
        Msg = xMotivo;
    }

    for (int i = 0; i < protocolos.Count(); ++i) {
        const TProtDFeCollectionItem &item = *protocolos.Items(i);
        TManifesto *m = ManifestoDaChave(m_manifestos, item.chDFe);
        if (!m)
            continue;
        // A mismatch throws and ends the loop. Manifests handled in earlier rounds keep the
        // protocols they were given.
        ConferirDigest(ConfiguracoesMDFe(), *m, item.digVal);
        ProtocoloMDFeWS p;
        p.tpAmb = item.tpAmb;
        p.verAplic = item.verAplic;
        p.chMDFe = item.chDFe;
        p.dhRecbto = item.dhRecbto;
        p.nProt = item.nProt;
        p.digVal = item.digVal;
        p.cStat = item.cStat;
        p.xMotivo = item.xMotivo;
        gravarProtocoloMDFeWS(*m, p);
        // Authorised out of time (150) counts as confirmed but gets no mdfeProc.
        if (item.cStat == 100)
            MontarProcMDFe(*this, *m, item.XMLprot, true);
    }

    // Walks the manifest list, not the protocols, so a manifest the answer did not mention is
    // judged too.
    bool algumConfirmado = false;
    QString naoConfirmados;
    for (int i = 0; i < m_manifestos.Count(); ++i) {
        TManifesto &m = m_manifestos.Items(i);
        if (m.Confirmado()) {
            algumConfirmado = true;
            continue;
        }
        // One line per manifest: number 13 refused with status 204 gives "13->204-" and its
        // message. One confirmed manifest still makes the result true, so Msg is where a partly
        // refused batch shows.
        naoConfirmados += QString::number(m.MDFe().Ide.nMDF) + QStringLiteral("->") +
                          QString::number(m.cStat()) + QLatin1Char('-') + m.Msg() + QStringLiteral("\r\n");
    }
    if (!naoConfirmados.isEmpty())
        Msg = QStringLiteral("Manifesto(s) não confirmado(s):\r\n") + naoConfirmados;

    if (protocolos.Count() > 0) {
        const TProtDFeCollectionItem &primeiro = *protocolos.Items(0);
        ChaveMDFe = primeiro.chDFe;
        Protocolo = primeiro.nProt;
        // Replaces the batch status: after a batch answered with 104 whose first protocol has 100,
        // callers read 100. Executar has already tested for 104 by then.
        cStat = primeiro.cStat;
    }
    return algumConfirmado;
}

bool TMDFeRetRecepcao::TratarResposta()
{
    LerRespostaRecibo();
    // True here means still in processing (105), not success. Executar judges the outcome once the
    // waiting is over.
    return cStat == 105;
}

QString TMDFeRetRecepcao::GerarMsgLog()
{
    return MsgLogRecibo(true);
}

QString TMDFeRetRecepcao::GerarPrefixoArquivo()
{
    return PrefixoDeArquivo(Recibo(), QStringLiteral("Recibo"));
}

// ===========================================================================
// TMDFeRecibo

TMDFeRecibo::TMDFeRecibo(TRADuMDFe *AOwner, TManifestos &AManifestos)
    : TMDFeConsultaRecibo(AOwner, AManifestos)
{
    TMDFeRecibo::Clear();
}

TMDFeRecibo::~TMDFeRecibo() = default;

void TMDFeRecibo::Clear()
{
    TMDFeConsultaRecibo::Clear();
    Status = stRecibo;
}

bool TMDFeRecibo::TratarResposta()
{
    LerRespostaRecibo();
    // Success is a processed batch (104); one still in processing (105) gives false. The manifests
    // are not touched, unlike in TMDFeRetRecepcao.
    return cStat == 104;
}

QString TMDFeRecibo::GerarMsgLog()
{
    return MsgLogRecibo(false);
}

// ===========================================================================
// TWebServices

TWebServices::TWebServices(TRADuMDFe *AOwner)
    : m_owner(AOwner), m_statusServico(std::make_unique<TMDFeStatusServico>(AOwner)),
      m_recepcao(std::make_unique<TMDFeRecepcao>(AOwner, AOwner->Manifestos())),
      m_retRecepcao(std::make_unique<TMDFeRetRecepcao>(AOwner, AOwner->Manifestos())),
      m_recibo(std::make_unique<TMDFeRecibo>(AOwner, AOwner->Manifestos())),
      m_consulta(std::make_unique<TMDFeConsulta>(AOwner, AOwner->Manifestos())),
      m_envEvento(std::make_unique<TMDFeEnvEvento>(AOwner, AOwner->EventoMDFe())),
      m_consultaMDFeNaoEnc(std::make_unique<TMDFeConsultaMDFeNaoEnc>(AOwner)),
      m_distribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      m_envioWebService(std::make_unique<TMDFeEnvioWebService>(AOwner))
{
}

// Defaulted here, where the service classes owned through unique_ptr are complete.
TWebServices::~TWebServices() = default;

// Sends the manifests and, for a batch, waits for their protocols. Failure at either step is
// raised through the component with that step's Msg.
bool TWebServices::Envia(const QString &ALote, bool ASincrono)
{
    m_recepcao->Clear();
    // Also empties the protocols that the previous receipt answer gave to manifests still in the
    // list, so this has to happen before the new send.
    m_retRecepcao->Clear();
    m_recepcao->setLote(ALote);
    m_recepcao->Sincrono = ASincrono;
    if (!m_recepcao->Executar()) {
        m_owner->GerarException(m_recepcao->Msg);
        return false;
    }
    // A synchronous answer carries the protocol: nothing to poll.
    if (ASincrono && (m_recepcao->Recibo().isEmpty() || m_recepcao->cStat != 103))
        return true;

    // The receipt exists only after a successful reception, and the query object was cleared
    // above, so it is handed over here.
    m_retRecepcao->setRecibo(m_recepcao->Recibo());
    if (!m_retRecepcao->Executar()) {
        m_owner->GerarException(m_retRecepcao->Msg);
        return false;
    }
    return true;
}

bool TWebServices::ConsultaNaoEncerrados(const QString &ACNPJCPF)
{
    // The query object is kept between calls, so the taxpayer number is set anew before each run.
    m_consultaMDFeNaoEnc->CNPJCPF = ACNPJCPF;
    if (!m_consultaMDFeNaoEnc->Executar())
        m_owner->GerarException(m_consultaMDFeNaoEnc->Msg);
    return true;
}

} // namespace mdfe
