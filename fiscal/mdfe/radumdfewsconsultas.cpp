/*
 * Asks the tax service about one manifest by its key, lists the manifests not closed, downloads
 * documents by NSU and sends a free-form message. Each class fills in steps of the shared SOAP
 * call: DefinirURL settles address, environment and VersaoServico, DefinirDadosMsg builds the
 * request from them, and TratarResposta reads the answer into m_retorno, so the steps depend on
 * that order. Clear replaces m_retorno and empties the results but leaves the caller's input, such
 * as the key or the CNPJ, in place. The key query and the download also write files, and names
 * taken from an answer pass a digit check before they become part of a path.
 */
#include "radumdfewsconsultas.h"

#include "dfeauxiliar.h"
#include "dfeutil.h"
#include "mdfemdfew.h" // kNamespaceMDFe
#include "mdfemodelo.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radumdfemanifestos.h"
#include "radumdfewsinterno.h"
#include "radunfedistribuicao.h" // CorpoSoap

#include <QDir>
#include <vector>

namespace mdfe {

namespace {

using namespace mdfews;

QString namespaceConsultasMDFe()
{
    // Without a length argument fromUtf16 reads up to the terminating zero, so the constant has to
    // stay zero-terminated.
    return QString::fromUtf16(kNamespaceMDFe);
}

// Lets folder and file name be joined by plain concatenation: "a/b" becomes "a/b/", and "a/b/"
// stays as it is.
QString comBarraConsultasMDFe(QString pasta)
{
    // An empty folder stays empty; a slash added to it would turn a relative name into one at the
    // root of the disk.
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// The content of the first element of that name, between its start tag and
// its end tag; empty when there is none.
QString conteudoConsultasMDFe(const QString &elemento)
{
    // For <a x="1">bc</a> the first ">" is at 8 and the last "</" at 11, so two characters from 9
    // on are taken: "bc". A self-closing element has no "</", gives -1 and so yields an empty
    // text.
    const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
    const qsizetype fecha = elemento.lastIndexOf(QLatin1String("</"));
    return abre >= 0 && fecha > abre ? elemento.mid(abre + 1, fecha - abre - 1) : QString();
}

} // namespace

// ===========================================================================
// TMDFeConsulta

TMDFeConsulta::TMDFeConsulta(TRADuMDFe *AOwner, TManifestos &AManifestos)
    : TMDFeWebService(AOwner), m_manifestos(AManifestos)
{
    // Creates the reader, so m_retorno is valid before the first call. The qualified name states
    // what a constructor does anyway: a virtual call made here does not reach a derived class.
    TMDFeConsulta::Clear();
}

TMDFeConsulta::~TMDFeConsulta() = default;

// m_mdfeChave is not touched, so a key set before Clear still holds for the call that follows. The
// old reader is destroyed, and references into it end here.
void TMDFeConsulta::Clear()
{
    TMDFeWebService::Clear();
    NomearServico(stConsulta, LayMDFeConsulta, QStringLiteral("ped-sit"), QStringLiteral("sit"));
    LimparRetorno(ConfiguracoesMDFe().WebServices());
    Protocolo.clear();
    DhRecbto = QDateTime();
    RetMDFeDFe.clear();
    m_retorno = std::make_unique<TRetConsSitMDFe>();
}

// Keeps only the digits of the value, so a key written with spaces or punctuation is accepted. The
// check comes before the assignment: when it raises, the previous key is still in place.
void TMDFeConsulta::setMDFeChave(const QString &AValue)
{
    // The comparison is with the stored digits. The same key written with separators goes through
    // the check again and ends up as the same value.
    if (AValue == m_mdfeChave)
        return;
    const QString digitos = dfeutil::SomenteDigitos(AValue);
    if (!ValidarChaveAcesso(digitos))
        throw ERADuMDFeException(QStringLiteral("Chave \"%1\" inválida.").arg(AValue));
    m_mdfeChave = digitos;
}

void TMDFeConsulta::DefinirURL()
{
    Layout = LayMDFeConsulta;
    // The state comes from the key and not from the configuration: a key beginning with 35 gives
    // cUF 35, and CUFtoUF turns that into the state whose address is looked up.
    cUF = m_mdfeChave.left(2).toInt();
    // The first loaded manifest decides the environment, even when the key asked for is another
    // one's; the configured environment serves only when none is loaded.
    tpAmb = m_manifestos.Count() > 0 ? m_manifestos.Items(0).MDFe().Ide.tpAmb
                                     : ConfiguracoesMDFe().WebServices().Ambiente;
    // versao goes into the lookup as the configured layout version and is read back afterwards as
    // the service's version. Two decimals are forced, so 3 is written "3.00".
    double versao = VersaoMDFeToDbl(ConfiguracoesMDFe().Geral().VersaoDF);
    VersaoServico.clear();
    URL.clear();
    MDFeOwner()->LerVersaoEURLDeParams(MDFeOwner()->GetNomeModeloDFe(), CUFtoUF(cUF), tpAmb,
                                       LayOutMDFeToServico(Layout), versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TMDFeConsulta::DefinirServicoEAction()
{
    DefinirServicoMDFe(QStringLiteral("MDFeConsulta"), QStringLiteral("mdfeConsultaMDF"));
}

// Reads tpAmb and VersaoServico, both set by DefinirURL, which therefore has to run first.
void TMDFeConsulta::DefinirDadosMsg()
{
    TConsSitMDFe cons;
    cons.tpAmb = tpAmb;
    cons.chMDFe = m_mdfeChave;
    cons.Versao = VersaoServico;
    AjustarOpcoes(cons.Gerador.Opcoes);
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML;
}

// Sends the state taken from the key, which may differ from the configured one.
QString TMDFeConsulta::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
}

// Cuts the events out of the raw answer as text, from the first procEventoMDFe to the closing tag
// of the answer, so they are kept as received and not rebuilt from parsed fields. Empty when there
// is no event; without the closing tag, everything to the end is taken.
QString TMDFeConsulta::TextoEventos() const
{
    const QString &texto = m_retorno->Leitor.Arquivo;
    const qsizetype inicio = texto.indexOf(QLatin1String("<procEventoMDFe"));
    if (inicio < 0)
        return QString();
    const qsizetype fim = texto.indexOf(QLatin1String("</retConsSitMDFe"), inicio);
    return fim < 0 ? texto.mid(inicio) : texto.mid(inicio, fim - inicio);
}

// Works in stages: read the answer, choose the protocol to report, decide success by cStat, bring
// the data into the loaded manifest, then write files. The fields are set before success is
// decided, so Protocolo and Msg are filled for a refused query too.
bool TMDFeConsulta::TratarResposta()
{
    TRetConsSitMDFe &r = *m_retorno;
    r.Leitor.Arquivo = LerResultado({"mdfeConsultaMDFResult"});
    if (!r.LerXml())
        RespostaIlegivel(RetWS);

    LerRetorno(r);
    Msg = xMotivo;

    // The protocol of the cancellation or of the closure, when the answer
    // holds one, else the manifest's own.
    bool deEvento = false;
    for (int i = 0; i < r.procEventoMDFe->Count(); ++i) {
        const TRetEventoMDFe &ev = r.procEventoMDFe->Items(i)->RetEventoMDFe;
        for (int j = 0; j < ev.retEvento.Count(); ++j) {
            const TRetInfEvento &ret = ev.retEvento.Items(j)->RetInfEvento;
            if (ret.tpEvento != teCancelamento && ret.tpEvento != teEncerramento)
                continue;
            // There is no break, so with several cancellations or closures the last one in the
            // answer supplies protocol, date and message.
            deEvento = true;
            Protocolo = ret.nProt;
            DhRecbto = ret.dhRegEvento;
            Msg = ret.xMotivo;
        }
    }
    if (!deEvento && !r.protMDFe.nProt.isEmpty()) {
        Protocolo = r.protMDFe.nProt;
        DhRecbto = r.protMDFe.dhRecbto;
        Msg = r.protMDFe.xMotivo;
    }

    // A status outside these ends the work here: no manifest is changed and no event is saved.
    const bool resultado =
        TRADuMDFe::CstatProcessado(cStat) || TRADuMDFe::CstatCancelada(cStat) || cStat == 132;
    if (!resultado)
        return false;

    TArquivosConfMDFe &arquivos = ConfiguracoesMDFe().Arquivos();
    const QString eventos = TextoEventos();

    // Without loaded manifests there is nothing to update, but the events can still be saved.
    // EventosASalvar finishes its whole list before GravarEventos starts writing.
    if (m_manifestos.Count() == 0) {
        if (ExtrairEventos && arquivos.Salvar && !eventos.isEmpty())
            GravarEventos(EventosASalvar(eventos));
        return true;
    }

    // A key that belongs to none of the loaded manifests is still a successful query; it just
    // updates nothing.
    TManifesto *m = ManifestoDaChave(m_manifestos, m_mdfeChave);
    if (!m)
        return true;

    // A cancelled manifest, or an answer without protocol XML, passes only its cStat on to the
    // manifest; the other fields, the assembled XML and the files are left alone.
    const bool atualizar = !r.XMLprotMDFe.isEmpty() && !TRADuMDFe::CstatCancelada(cStat);
    ConferirDigest(ConfiguracoesMDFe(), *m, r.protMDFe.digVal, TConferencia::SemCaixa);

    TProcMDFe &proc = m->MDFe().procMDFe;
    proc.cStat = cStat;
    if (!atualizar)
        return true;

    proc.tpAmb = r.tpAmb;
    proc.verAplic = r.verAplic;
    proc.xMotivo = r.xMotivo;
    proc.cStat = r.cStat;
    proc.chMDFe = r.protMDFe.chMDFe;
    // The manifest keeps its own authorisation: the protocol of a closure
    // is the event's, not the manifest's.
    proc.dhRecbto = r.protMDFe.dhRecbto;
    proc.nProt = r.protMDFe.nProt;
    proc.digVal = r.protMDFe.digVal;
    MontarProcMDFe(*this, *m, r.XMLprotMDFe, false);

    // Emptied first, so an answer without events leaves no text of an earlier query and no
    // -MDFeDFe.xml is written for it.
    RetMDFeDFe.clear();
    if (!eventos.isEmpty()) {
        const QString atrVersao = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
        const QString mdfeProc = ElementoN(m->XMLOriginal(), QStringLiteral("mdfeProc"), 1);
        // Joins manifest and events in one document. The outer procEventoMDFe wraps the answer's
        // own procEventoMDFe elements, so that element name appears on two nested levels.
        RetMDFeDFe = QStringLiteral("<MDFeDFe><procMDFe") + atrVersao + QLatin1Char('>') +
                     conteudoConsultasMDFe(mdfeProc) + QStringLiteral("</procMDFe><procEventoMDFe") +
                     atrVersao + QLatin1Char('>') + eventos + QStringLiteral("</procEventoMDFe></MDFeDFe>");
    }

    if (!arquivos.Salvar || (arquivos.SalvarApenasMDFeProcessados && !m->Processado()))
        return true;
    // The events' names are checked before the first file is written.
    const std::vector<TEventoASalvar> aSalvar =
        ExtrairEventos && !eventos.isEmpty() ? EventosASalvar(eventos) : std::vector<TEventoASalvar>();
    const TMDFe &doc = m->MDFe();
    // The folder follows the emission date or the current date, as EmissaoPathMDFe says. The
    // current date comes from the component's clock, not directly from the system.
    const QDateTime data = arquivos.EmissaoPathMDFe ? doc.Ide.dhEmi : MDFeOwner()->Relogio.Agora();
    const QString pasta = comBarraConsultasMDFe(arquivos.GetPathMDFe(data, doc.Emit.CNPJCPF, doc.Emit.IE));
    if (!RetMDFeDFe.isEmpty())
        MDFeOwner()->Gravar(m_mdfeChave + QStringLiteral("-MDFeDFe.xml"), RetMDFeDFe, pasta);
    SalvarManifesto(*MDFeOwner(), *m);
    GravarEventos(aSalvar);
    return true;
}

// Prepares name, folder and text of each event without writing anything. Since a bad identifier or
// author raises here, callers that finish this step first leave no half-saved set behind.
std::vector<TMDFeConsulta::TEventoASalvar> TMDFeConsulta::EventosASalvar(const QString &eventos)
{
    TArquivosConfMDFe &arquivos = ConfiguracoesMDFe().Arquivos();
    std::vector<TEventoASalvar> aSalvar;
    // An element cut out of the answer loses a namespace declared on its parent. The new start tag
    // declares it again, so each saved event stands as a document of its own.
    const QString abertura = QStringLiteral("<procEventoMDFe versao=\"") + versao +
                             QStringLiteral("\" xmlns=\"") + namespaceConsultasMDFe() + QStringLiteral("\">");
    // Elements are counted from 1, and the first empty result ends the loop.
    for (int n = 1;; ++n) {
        const QString elemento = ElementoN(eventos, QStringLiteral("procEventoMDFe"), n);
        if (elemento.isEmpty())
            break;
        TEventoASalvar ev;
        ev.xml = abertura + conteudoConsultasMDFe(elemento) + QStringLiteral("</procEventoMDFe>");

        // The name is the event's Id without "ID": its type, the key and
        // the sequence, 52 digits. An answer could carry "../" there.
        const qsizetype id = ev.xml.indexOf(QLatin1String("Id="));
        if (id < 0) {
            ev.nome = MDFeOwner()->Relogio.Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
        } else {
            // The text after Id= starts with a quote, so section 1 between quotes is the value:
            // "ID" and 52 digits, that is 6 of type, 44 of key and 2 of sequence.
            const QString valor = ev.xml.mid(id + 3).section(QLatin1Char('"'), 1, 1);
            ev.nome = DigitosParaArquivo(valor.startsWith(QLatin1String("ID")) ? valor.mid(2) : valor, {52},
                                         QStringLiteral("Identificador do evento"));
        }
        ev.nome += QStringLiteral("-procEventoMDFe.xml");

        TLeitor l;
        l.Arquivo = ev.xml;
        // rCampo searches the current group, so the event's text is set as Grupo as well as
        // Arquivo.
        l.Grupo = ev.xml;
        bool ok = false;
        const TdfeTpEvento tipo =
            StrToTpEventoMDFe(ok, l.rCampo(tcStr, QStringLiteral("tpEvento")).toString());
        const QString autor = l.rCampo(tcStr, QStringLiteral("CNPJ")).toString();
        // Called only for its check: it raises unless the author has 11 or 14 digits, because the
        // value goes into the folder on the next step. An event without a CNPJ element skips the
        // check.
        if (!autor.isEmpty())
            DigitosParaArquivo(autor, {11, 14}, QStringLiteral("CNPJ/CPF do evento"));
        ev.pasta = comBarraConsultasMDFe(arquivos.GetPathEvento(tipo, autor));
        aSalvar.push_back(ev);
    }
    return aSalvar;
}

// Both callers reach this only with Salvar on; the setting is not tested again here.
void TMDFeConsulta::GravarEventos(const std::vector<TEventoASalvar> &eventos)
{
    for (const TEventoASalvar &ev : eventos)
        MDFeOwner()->Gravar(ev.nome, ev.xml, ev.pasta);
}

// Protocolo and DhRecbto may be those of a cancellation or closure, while the digest shown is from
// the manifest's own protocol.
QString TMDFeConsulta::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nIdentificador: ") + m_mdfeChave +
           QStringLiteral(" \r\nAmbiente: ") + TpAmbToStr(tpAmb) +
           QStringLiteral(" \r\nVersão Aplicativo: ") + verAplic + QStringLiteral(" \r\nStatus Código: ") +
           QString::number(cStat) + QStringLiteral(" \r\nStatus Descrição: ") + xMotivo +
           QStringLiteral(" \r\nUF: ") + CUFtoUF(cUF) + QStringLiteral(" \r\nChave Acesso: ") + m_mdfeChave +
           QStringLiteral(" \r\nRecebimento: ") + DataHoraLog(DhRecbto) + QStringLiteral(" \r\nProtocolo: ") +
           Protocolo + QStringLiteral(" \r\nDigest Value: ") + m_retorno->protMDFe.digVal +
           QStringLiteral(" \r\n");
}

QString TMDFeConsulta::GerarPrefixoArquivo()
{
    return PrefixoDeArquivo(m_mdfeChave, QStringLiteral("Chave"));
}

// ===========================================================================
// TMDFeConsultaMDFeNaoEnc

TMDFeConsultaMDFeNaoEnc::TMDFeConsultaMDFeNaoEnc(TRADuMDFe *AOwner) : TMDFeWebService(AOwner)
{
    TMDFeConsultaMDFeNaoEnc::Clear();
}

TMDFeConsultaMDFeNaoEnc::~TMDFeConsultaMDFeNaoEnc() = default;

// The only place where m_infMDFe is emptied. TratarResposta appends to it, so a second answer
// without a Clear in between would add to the first one's list.
void TMDFeConsultaMDFeNaoEnc::Clear()
{
    TMDFeWebService::Clear();
    NomearServico(stConsulta, LayMDFeConsNaoEnc, QStringLiteral("ped-cons"), QStringLiteral("cons"));
    LimparRetorno(ConfiguracoesMDFe().WebServices());
    m_infMDFe = std::make_unique<TRetInfMDFeCollection>();
    m_retorno = std::make_unique<TRetConsMDFeNaoEnc>();
}

void TMDFeConsultaMDFeNaoEnc::DefinirURL()
{
    Layout = LayMDFeConsNaoEnc;
    TMDFeWebService::DefinirURL();
}

void TMDFeConsultaMDFeNaoEnc::DefinirServicoEAction()
{
    DefinirServicoMDFe(QStringLiteral("MDFeConsNaoEnc"), QStringLiteral("mdfeConsNaoEnc"));
}

void TMDFeConsultaMDFeNaoEnc::DefinirDadosMsg()
{
    TConsMDFeNaoEnc cons;
    cons.tpAmb = ConfiguracoesMDFe().WebServices().Ambiente;
    cons.CNPJCPF = dfeutil::SomenteDigitos(CNPJCPF);
    cons.Versao = VersaoServico;
    AjustarOpcoes(cons.Gerador.Opcoes);
    // Set after AjustarOpcoes, so that this call's choice is the one that holds when the XML is
    // generated.
    cons.Gerador.Opcoes.RetirarAcentos = false;
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML;
}

bool TMDFeConsultaMDFeNaoEnc::TratarResposta()
{
    m_retorno = std::make_unique<TRetConsMDFeNaoEnc>();
    TRetConsMDFeNaoEnc &r = *m_retorno;
    r.Leitor.Arquivo = LerResultado({"mdfeConsNaoEncResult"});
    if (!r.LerXml())
        RespostaIlegivel(RetWS);
    LerRetorno(r);
    Msg = xMotivo;
    // The entries are copied, so the list does not depend on m_retorno, which is replaced at each
    // answer. They are copied whatever the status is.
    for (int i = 0; i < r.InfMDFe->Count(); ++i)
        *m_infMDFe->Add() = *r.InfMDFe->Items(i);
    return cStat == 111 || cStat == 112;
}

QString TMDFeConsultaMDFeNaoEnc::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + xMotivo + QStringLiteral(" \r\nUF: ") + CUFtoUF(cUF) +
           QStringLiteral(" \r\n");
}

QString TMDFeConsultaMDFeNaoEnc::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return MsgErro(QStringLiteral("WebService Consulta MDF-e nao Encerradas:"));
}

// ===========================================================================
// TDistribuicaoDFe

TDistribuicaoDFe::TDistribuicaoDFe(TRADuMDFe *AOwner) : TMDFeWebService(AOwner)
{
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

// indDFe, indCompRet and ultNSU stay, as they are the request. The list of file names is emptied
// here and not in TratarResposta.
void TDistribuicaoDFe::Clear()
{
    TMDFeWebService::Clear();
    NomearServico(stDistDFe, LayMDFeDistDFeInt, QStringLiteral("con-dist-dfe"), QStringLiteral("dist-dfe"));
    NomeArq.clear();
    m_listaArqs.clear();
    m_retorno = std::make_unique<TRetDistMDFe>();
}

void TDistribuicaoDFe::DefinirURL()
{
    Layout = LayMDFeDistDFeInt;
    TMDFeWebService::DefinirURL();
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    DefinirServicoMDFe(QStringLiteral("MDFeDistribuicaoDFe"), QStringLiteral("mdfeDistDFeInteresse"));
}

// The request passes two checks before it is sent: the generator's own alerts, then the schema for
// VersaoServico. Either failure raises with its details.
void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistMDFe dist;
    dist.tpAmb = ConfiguracoesMDFe().WebServices().Ambiente;
    dist.verAplic = verAplic.trimmed();
    dist.indDFe = indDFe;
    dist.indCompRet = indCompRet;
    dist.ultNSU = ultNSU.trimmed();
    dist.Versao = VersaoServico;
    AjustarOpcoes(dist.Gerador.Opcoes);
    // A request found faulty is not sent: an NSU read as 0 would bring every
    // document from the start again.
    if (!dist.GerarXML())
        GerarException(QStringLiteral("Pedido de distribuição de DFe inválido:\r\n") +
                       dist.Gerador.ListaDeAlertas.join(QStringLiteral("\r\n")));
    DadosMsg = dist.Gerador.ArquivoFormatoXML;

    QString erro;
    const QString esquema =
        MDFeOwner()->NomeArquivoSchemaNaPasta(QStringLiteral("distMDFe"), VersaoServico.toDouble());
    if (!MDFeOwner()->SSL().Validar(DadosMsg, esquema, erro))
        GerarException(QStringLiteral("Pedido de distribuição de DFe inválido:\r\n") + erro);
}

// An empty result means that this kind of document is not saved. The CNPJ or CPF is not part of
// the name but is checked here too, because PastaDoDocumento hands it on for the folder; so this
// has to run before that method.
QString TDistribuicaoDFe::NomeDoDocumento(const TDocDistMDFeItem &AItem) const
{
    switch (AItem.schema) {
    case schprocMDFe:
        DigitosParaArquivo(AItem.resDFe.CNPJCPF, {11, 14}, QStringLiteral("CNPJ/CPF do emitente"));
        return DigitosParaArquivo(AItem.resDFe.chDFe, {44}, QStringLiteral("Chave do MDF-e")) +
               QStringLiteral("-mdfe.xml");
    case schprocEventoMDFe: {
        DigitosParaArquivo(AItem.procEvento.CNPJ, {11, 14}, QStringLiteral("CNPJ/CPF do evento"));
        const QString id = AItem.procEvento.Id;
        return DigitosParaArquivo(id.startsWith(QLatin1String("ID")) ? id.mid(2) : id, {52},
                                  QStringLiteral("Identificador do evento")) +
               QStringLiteral("-procEventoMDFe.xml");
    }
    default:
        return QString();
    }
}

// With EmissaoPathMDFe on, the emission date of the summary is used, and the event's date when
// that one is not valid; otherwise the current date.
QString TDistribuicaoDFe::PastaDoDocumento(const TDocDistMDFeItem &AItem)
{
    TArquivosConfMDFe &arquivos = ConfiguracoesMDFe().Arquivos();
    QDateTime data = MDFeOwner()->Relogio.Agora();
    if (arquivos.EmissaoPathMDFe)
        data = AItem.resDFe.dhEmi.isValid() ? AItem.resDFe.dhEmi : AItem.procEvento.dhEvento;
    // Through the base reference, name lookup starts in TArquivosConf. Functions of the same name
    // declared in TArquivosConfMDFe would otherwise hide the versions with more arguments.
    TArquivosConf &base = arquivos;
    if (AItem.schema == schprocEventoMDFe)
        return base.GetPathEvento(AItem.procEvento.tpEvento, AItem.resDFe.xNome, AItem.procEvento.CNPJ,
                                  AItem.resDFe.IE, data);
    return base.GetPathDownload(AItem.resDFe.xNome, AItem.resDFe.CNPJCPF, AItem.resDFe.IE, data);
}

// Goes through the documents one by one; a faulty one is reported and skipped. NomeArq is reset
// for each, so after the loop it tells only about the last document examined.
bool TDistribuicaoDFe::TratarResposta()
{
    TRetDistMDFe &r = *m_retorno;
    r.Leitor.Arquivo = LerResultado({"mdfeDistDFeInteresseResult"});
    if (!r.LerXml())
        RespostaIlegivel(RetWS);

    TArquivosConfMDFe &arquivos = ConfiguracoesMDFe().Arquivos();
    QStringList comErro;
    for (int i = 0; i < r.docs.Count(); ++i) {
        TDocDistMDFeItem &item = *r.docs.Items(i);
        NomeArq.clear();
        if (!item.Erro.isEmpty()) {
            comErro << item.Erro;
            continue;
        }
        if (item.XML.isEmpty())
            continue;
        // A document whose key, Id or author is no name keeps its reason and
        // the others are saved; ultNSU still moves the download on.
        try {
            NomeArq = NomeDoDocumento(item);
        } catch (const ERADuMDFeException &e) {
            item.Erro = QStringLiteral("proc do NSU ") + item.NSU + QStringLiteral(": ") + e.message();
            comErro << item.Erro;
            continue;
        }
        if (NomeArq.isEmpty())
            continue;
        const QString pasta = comBarraConsultasMDFe(PastaDoDocumento(item));
        item.NomeArq = pasta + NomeArq;
        // Name and list are filled even when Salvar is off, so an entry here does not mean that
        // the file exists.
        m_listaArqs << item.NomeArq;
        if (arquivos.Salvar)
            MDFeOwner()->Gravar(NomeArq, item.XML, pasta);
    }

    Msg = r.xMotivo;
    if (!comErro.isEmpty()) {
        Msg += QStringLiteral("\r\n") + comErro.join(QStringLiteral("\r\n"));
        bool tratado = false;
        MDFeOwner()->FazerLog(QStringLiteral("ERRO: ") + comErro.join(QStringLiteral("\r\n")), tratado);
    }
    // Faults of single documents do not change the result: with 138 and one bad name among three
    // complete manifests, two are listed, the third is in Msg and in the log, and the call still
    // returns true.
    return r.cStat == 137 || r.cStat == 138;
}

QString TDistribuicaoDFe::GerarMsgLog()
{
    // The values come straight from the reader, since this class keeps no copy of the answer's
    // header fields.
    const TRetDistMDFe &r = *m_retorno;
    return QStringLiteral("Versão Layout: ") + r.versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(r.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + r.verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(r.cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + r.xMotivo + QStringLiteral(" \r\nÚltimo NSU: ") +
           r.ultNSU + QStringLiteral(" \r\n");
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return MsgErro(QStringLiteral("WebService Distribuição de DFe:"));
}

// ===========================================================================
// TMDFeEnvioWebService

TMDFeEnvioWebService::TMDFeEnvioWebService(TRADuMDFe *AOwner) : TDFeEnvioLivreWS<TMDFeWebService>(AOwner)
{
    TMDFeEnvioWebService::Clear();
}

// Calls the Clear of TMDFeWebService directly and sets only the status, without NomearServico: a
// free-form send has no fixed layout, and the base names of its files are left empty.
void TMDFeEnvioWebService::Clear()
{
    TMDFeWebService::Clear();
    Status = stEnvioWebService;
    ArqEnv.clear();
    ArqResp.clear();
    Versao.clear();
}

void TMDFeEnvioWebService::DefinirDadosMsg()
{
    // Keeps the version that DefinirDadosEnvio returns for GerarVersaoDadosSoap. The message
    // therefore has to be defined before the header is generated; until then Versao is empty.
    Versao = DefinirDadosEnvio();
}

QString TMDFeEnvioWebService::GerarVersaoDadosSoap()
{
    return VersaoDadosEnvio(Versao);
}

} // namespace mdfe
