/*
 * Asks the service for the state of one document by its access key and applies the answer. The
 * request methods depend on order: DefinirURL derives the UF, environment and service version, and
 * DefinirDadosMsg and GerarUFSoap then read them. TratarResposta parses the answer, settles which
 * protocol counts (a cancellation goes before the authorisation), copies the results into objects
 * this class owns, and then updates the first loaded note with the same key. Helpers cut the event
 * blocks out of the raw text and turn each into a file name and a text, so that names are checked
 * before files are written.
 */
#include "radunfeconsulta.h"

#include "dfeauxiliar.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radunfenotasfiscais.h"
#include "radunferecepcao.h"
#include "vx_string.h"

#include <QList>

namespace {

// Used to find the end of a block, to measure it and to close the rebuilt text, so the three stay
// in step.
const QString kFimProcEventoConsulta = QStringLiteral("</procEventoNFe>");

QString dataHoraLogConsulta(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Lets a document be placed inside another one, where a second XML declaration would be illegal.
// `<?xml version="1.0"?><NFe>` becomes `<NFe>`; a declaration that is never closed leaves the text
// whole, only trimmed.
QString semDeclaracaoConsulta(const QString &xml)
{
    const QString t = xml.trimmed();
    if (!t.startsWith(QLatin1String("<?xml")))
        return t;
    const qsizetype fim = t.indexOf(QLatin1String("?>"));
    return fim < 0 ? t : t.mid(fim + 2);
}

// One event of the answer as it goes to its file.
struct ArquivoEventoConsulta
{
    QString nome;
    QString texto;
    TdfeTpEvento tipo = teNaoMapeado;
    // Stays empty when the block has no CNPJ element; when filled it is 14 digits.
    QString CNPJ;
};

// Every procEventoNFe block of the text, each as its own document named by
// its event id. Names come from the answer, so the id and the CNPJ must be
// digits of their length: a forged "../" never reaches a path. All blocks
// are checked before any is written.
QList<ArquivoEventoConsulta> arquivosDeEventosConsulta(const QString &eventos, const QString &versao,
                                                       const QString &ns, const QDateTime &agora)
{
    QList<ArquivoEventoConsulta> arquivos;
    QString resto = eventos;
    while (!resto.isEmpty()) {
        const qsizetype inicio = resto.indexOf(QLatin1String("<procEventoNFe"));
        // The search for the end starts at the opening tag, so a stray closing tag before it
        // cannot give a negative length. A block without its end stops the loop, and the blocks
        // already collected are kept.
        const qsizetype fim = inicio < 0 ? -1 : resto.indexOf(kFimProcEventoConsulta, inicio);
        if (fim < 0)
            break;
        const QString bloco = resto.mid(inicio, fim + kFimProcEventoConsulta.size() - inicio);
        // Drops everything up to the end of this block, including text before it, so each turn
        // shortens the rest and the loop must end.
        resto.remove(0, fim + kFimProcEventoConsulta.size());

        // The block's own opening tag is cut off because a new one with version and namespace is
        // written below. For `<procEventoNFe v="1">abc</procEventoNFe>` the tag closes at index 20
        // and the block has 40 characters, so the content length is 40 - 16 - 20 - 1 = 3.
        const qsizetype fimAbertura = bloco.indexOf(QLatin1Char('>'));
        const QString conteudo =
            bloco.mid(fimAbertura + 1, bloco.size() - kFimProcEventoConsulta.size() - fimAbertura - 1);
        ArquivoEventoConsulta a;
        a.texto = QStringLiteral("<procEventoNFe versao=\"") + versao + QStringLiteral("\" xmlns=\"") + ns +
                  QStringLiteral("\">") + conteudo + kFimProcEventoConsulta;

        // Skipping 6 characters passes over `Id="ID` and lands on the digits: 6 of event code, 44
        // of key and 2 of sequence make the 52 taken. Without an Id the current time gives 14
        // digits, which is why both lengths are accepted.
        const qsizetype id = a.texto.indexOf(QLatin1String("Id="));
        const QString nome =
            id < 0 ? agora.toString(QStringLiteral("yyyyMMddHHmmss")) : a.texto.mid(id + 6, 52);
        a.nome =
            radunferecepcao::DigitosParaArquivo(nome, {52, 14}, QStringLiteral("Identificador do evento")) +
            QStringLiteral("-procEventoNFe.xml");

        bool ok = false;
        a.tipo = StrToTpEventoNFe(ok, SeparaDados(bloco, QStringLiteral("tpEvento")));
        const QString cnpj = SeparaDados(bloco, QStringLiteral("CNPJ"));
        // An event without a CNPJ is accepted; only one that is present must have 14 digits, since
        // it goes on to choose the folder.
        if (!cnpj.isEmpty())
            a.CNPJ = radunferecepcao::DigitosParaArquivo(cnpj, {14}, QStringLiteral("CNPJ do evento"));
        arquivos << a;
    }
    return arquivos;
}

} // namespace

// The list of notes is held by reference and must outlive this object. Clear also creates the
// owned result objects, so it has to run here before the accessors dereference them; the qualified
// call makes plain that no override of a derived class runs during construction.
TNFeConsulta::TNFeConsulta(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), m_notasFiscais(ANotasFiscais)
{
    TNFeConsulta::Clear();
}

TNFeConsulta::~TNFeConsulta() = default;

void TNFeConsulta::setNFeChave(const QString &valor)
{
    // The comparison is with the stored digits, so a formatted version of the current key is not
    // equal and goes through validation again, ending in the same value.
    if (valor == m_nfeChave)
        return;
    const QString digitos = dfeutil::SomenteDigitos(valor);
    // The member is assigned only after this test, so a refused value leaves the previous key in
    // place.
    if (!ValidarChave(digitos))
        throw ERADuNFeException(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    m_nfeChave = digitos;
}

void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stNFeConsulta, lnNfeConsultaProtocolo, QStringLiteral("ped-sit"), QStringLiteral("sit"));
    LimparRetorno(ConfiguracoesNFe().WebServices());
    Protocolo.clear();
    DhRecbto = QDateTime();
    RetNFeDFe.clear();
    // New objects replace the old ones, so references obtained earlier from ProtNFe, RetCancNFe or
    // ProcEventoNFe are no longer valid after Clear.
    m_protNFe = std::make_unique<TProcNFe>();
    m_retCancNFe = std::make_unique<TRetCancNFe>();
    m_procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

// Model and UF come from the key, not from the configuration, so a document of another state is
// asked for at its own state's service.
void TNFeConsulta::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    const TdfeModeloDF modelo = ObterModeloDaChave(m_nfeChave);
    cUF = ExtrairUFChaveAcesso(m_nfeChave);
    double versaoPedida = VersaoDFToDbl(ConfiguracoesNFe().Geral().VersaoDF());
    // The first loaded note decides the environment, whether or not its key is the one asked for;
    // the configured environment counts only when the list is empty.
    tpAmb = m_notasFiscais.Count() > 0 ? m_notasFiscais.Items(0).NFe().Ide.tpAmb
                                       : ConfiguracoesNFe().WebServices().Ambiente;
    QString secao;
    // With contingency through SVC-AN or SVC-RS the address is looked up under that environment's
    // section; any other form of emission uses the section of the key's UF.
    switch (ConfiguracoesNFe().Geral().FormaEmissao) {
    case teSVCAN:
        secao = QStringLiteral("SVC-AN");
        break;
    case teSVCRS:
        secao = QStringLiteral("SVC-RS");
        break;
    default:
        secao = CodigoParaUF(cUF);
    }
    NFeOwner()->LerServicoDeParams(ModeloDFToPrefixo(modelo), secao, tpAmb, LayOutNFeToServico(Layout),
                                   versaoPedida, URL, Servico, SoapAction);
    // Always two decimals with a point, whatever the locale: 4.0 becomes "4.00". DefinirDadosMsg
    // puts this text into the request.
    VersaoServico = QString::number(versaoPedida, 'f', 2);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = ConfiguracoesNFe().Geral();
    // All four conditions must hold for the name NfeConsulta: UF code 29, model NF-e, version 3.10
    // and normal emission. If one fails, for example in contingency, the name offered is
    // NfeConsulta2.
    const bool bahia = ConfiguracoesNFe().WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
                       geral.VersaoDF() == ve310 && geral.FormaEmissao == teNormal;
    DefinirServicoNFe(geral.VersaoDF() < ve400,
                      bahia ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"),
                      QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("/nfeConsultaNF"));
}

void TNFeConsulta::DefinirDadosIntegrador()
{
    DefinirDadosIntegradorNFe(QStringLiteral("NfeConsulta2Soap12"));
}

// Needs tpAmb and VersaoServico as DefinirURL left them, so it must run after it.
void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe cons;
    cons.tpAmb = tpAmb;
    cons.chNFe = m_nfeChave;
    cons.Versao = VersaoServico;
    AjustarOpcoes(cons.Gerador.Opcoes);
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML;
}

QString TNFeConsulta::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
}

bool TNFeConsulta::TratarResposta()
{
    RetWS.clear();
    // The result element's name varies, so the candidates are tried in order and the first with
    // content wins. If none has any, RetWS stays empty for the check that follows.
    for (const char *elemento : {"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"}) {
        RetWS = SeparaDados(RetornoWS, QString::fromLatin1(elemento));
        if (!RetWS.isEmpty())
            break;
    }
    VerificarSemResposta();
    // An answer of elements is read as it came (decoding its "&amp;" would
    // break it); one held escaped in the result element is decoded first.
    const QString resposta = RetWS.contains(QLatin1Char('<')) ? RetWS : ParseText(RetWS);

    radunferecepcao::ConferirResposta(resposta, RetWS);
    TRetConsSitNFe r;
    r.Leitor.Arquivo = resposta;
    if (!r.LerXml())
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao obter resposta do webservice.\r\n") +
                                TrechoParaMensagem(RetWS));

    LerRetorno(r);
    Msg = xMotivo;
    bool cancelada = false;

    // A status above zero is the sign that the answer carries a cancellation. Protocol and date
    // are taken from it, while Msg keeps the general reason of the answer.
    if (r.RetCancNFe.cStat > 0) {
        *m_retCancNFe = r.RetCancNFe;
        cancelada = true;
        Protocolo = r.RetCancNFe.nProt;
        DhRecbto = r.RetCancNFe.dhRecbto;
    }

    // The parsed answer is local to this method; the copy is what ProtNFe and the log can still
    // read afterwards.
    TProcNFe &prot = *m_protNFe;
    prot.tpAmb = r.ProcNFe.tpAmb;
    prot.verAplic = r.ProcNFe.verAplic;
    prot.chNFe = r.ProcNFe.chNFe;
    prot.dhRecbto = r.ProcNFe.dhRecbto;
    prot.nProt = r.ProcNFe.nProt;
    prot.digVal = r.ProcNFe.digVal;
    prot.cStat = r.ProcNFe.cStat;
    prot.xMotivo = r.ProcNFe.xMotivo;
    prot.versao = r.ProcNFe.versao;
    prot.cMsg = r.ProcNFe.cMsg;
    prot.xMsg = r.ProcNFe.xMsg;

    if (r.RetEventoNFe.Count() > 0) {
        // The events are copied by reading each one's own text again.
        m_procEventoNFe->Clear();
        for (int i = 0; i < r.RetEventoNFe.Count(); ++i) {
            const TRetEventoNFe &origem = r.RetEventoNFe.Items(i)->RetEventoNFe;
            TRetEventoNFe &copia = m_procEventoNFe->New()->RetEventoNFe;
            copia.XML = origem.XML;
            copia.Leitor.Arquivo = origem.XML;
            copia.LerXml();
            for (int j = 0; j < copia.RetInfEvento.Count(); ++j) {
                const TRetInfEvento &ret = copia.RetInfEvento.Items(j)->RetInfEvento;
                // Cancellation events are looked at after the cancellation block and overwrite its
                // protocol and date. With several, the last one read stays.
                if (ret.tpEvento == teCancelamento || ret.tpEvento == teCancelamentoPorSubstituicao) {
                    cancelada = true;
                    Protocolo = ret.nProt;
                    DhRecbto = ret.dhRegEvento;
                    Msg = ret.xMotivo;
                }
            }
        }
    }

    // The authorisation protocol is used only when no cancellation was found, and an answer
    // without a protocol number leaves Protocolo, DhRecbto and Msg as set so far.
    if (!cancelada && !r.ProcNFe.nProt.isEmpty()) {
        Protocolo = r.ProcNFe.nProt;
        DhRecbto = r.ProcNFe.dhRecbto;
        Msg = r.ProcNFe.xMotivo;
    }

    const bool resultado = TRADuNFe::CstatProcessado(cStat) || TRADuNFe::CstatCancelada(cStat);
    // Any other status ends here, before a note or a file is touched, though the result fields and
    // copies above are already filled.
    if (!resultado)
        return false;

    // The events text: from the first event up to the end of the answer.
    QString eventos;
    const qsizetype inicioEventos = resposta.indexOf(QLatin1String("<procEventoNFe"));
    if (inicioEventos >= 0) {
        const qsizetype fimEventos = resposta.indexOf(QLatin1String("</retConsSitNFe"), inicioEventos);
        // A length of -1 makes mid take everything to the end, which covers an answer whose
        // closing tag is not found.
        eventos = resposta.mid(inicioEventos, fimEventos < 0 ? -1 : fimEventos - inicioEventos);
    }

    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    TArquivosConfNFe &arquivos = conf.Arquivos();
    // With no notes loaded there is nothing to update, so only the separate event files can be
    // written, and only when extraction and saving are both on.
    if (m_notasFiscais.Count() == 0) {
        if (ExtrairEventos && arquivos.Salvar && !eventos.isEmpty())
            SalvarEventos(eventos);
        return resultado;
    }

    // Only the first note with this key is handled, because the loop breaks after it. If none
    // matches, no note changes and the result is still true.
    for (int i = 0; i < m_notasFiscais.Count(); ++i) {
        NotaFiscal &nota = m_notasFiscais.Items(i);
        if (nota.NumID() != m_nfeChave)
            continue;

        // The order of these tests matters. With a protocol text present, atualiza starts true; a
        // cancellation with AtualizarXMLCancelado off turns it false; a protocol whose own status
        // counts as processed turns it true again, and the note then gets its authorisation
        // protocol in the else branch below.
        const bool atualizarCancelado = conf.Geral().AtualizarXMLCancelado;
        bool atualiza = !r.XMLprotNFe.isEmpty();
        if (cancelada && !atualizarCancelado)
            atualiza = false;
        if (TRADuNFe::CstatProcessado(r.ProcNFe.cStat))
            atualiza = true;

        // Compared ignoring letter case.
        const QString digestNota = nota.NFe().Signature.DigestValue.trimmed();
        const QString digVal = r.ProcNFe.digVal.trimmed();
        // Runs only when the option is on and both digests are present. The exception leaves the
        // note unchanged, since nothing has been assigned to it yet.
        if (conf.Geral().ValidarDigest && !digVal.isEmpty() && !digestNota.isEmpty() &&
            digVal.compare(digestNota, Qt::CaseInsensitive) != 0)
            throw ERADuNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() +
                                    QStringLiteral(" não confere."));

        // Every file name that comes from the answer is checked before the
        // first file is written.
        QList<ArquivoEventoConsulta> arquivosEventos;
        const bool salvar = atualiza && arquivos.Salvar;
        if (salvar && ExtrairEventos && !eventos.isEmpty())
            arquivosEventos = arquivosDeEventosConsulta(eventos, versao, NFeOwner()->GetNameSpaceURI(),
                                                        NFeOwner()->Relogio.Agora());
        const QString chaveArquivo =
            salvar ? radunferecepcao::DigitosParaArquivo(m_nfeChave, {44}, QStringLiteral("Chave de acesso"))
                   : QString();

        TProcNFe &proc = nota.NFe().ProcNFe;
        // The note receives the general status even when nothing else of it is updated.
        proc.cStat = cStat;
        if (atualiza) {
            // For a cancelled note the general data of the answer is combined with the protocol
            // and date of the cancellation. These must be set before GerarXML, which builds the
            // note's text anew.
            if (cancelada && atualizarCancelado) {
                proc.tpAmb = tpAmb;
                proc.verAplic = verAplic;
                proc.chNFe = r.chNFe;
                proc.dhRecbto = DhRecbto;
                proc.nProt = Protocolo;
                proc.cStat = cStat;
                proc.xMotivo = xMotivo;
                nota.GerarXML();
            } else {
                proc.tpAmb = r.ProcNFe.tpAmb;
                proc.verAplic = r.ProcNFe.verAplic;
                proc.chNFe = r.ProcNFe.chNFe;
                proc.dhRecbto = r.ProcNFe.dhRecbto;
                proc.nProt = r.ProcNFe.nProt;
                proc.cStat = r.ProcNFe.cStat;
                proc.xMotivo = r.ProcNFe.xMotivo;
                proc.cMsg = r.ProcNFe.cMsg;
                proc.xMsg = r.ProcNFe.xMsg;

                TProcNFe montagem;
                montagem.XMLNFe = semDeclaracaoConsulta(nota.XMLOriginal());
                montagem.XMLProt = QString(r.XMLprotNFe).replace(QLatin1Char('\''), QLatin1Char('"'));
                // A protocol that states no version takes the version of the service used for the
                // query.
                montagem.versao = r.ProcNFe.versao.isEmpty() ? VersaoServico : r.ProcNFe.versao;
                AjustarOpcoes(montagem.Gerador.Opcoes);
                // A failed assembly throws before setXMLOriginal, so the note keeps its former
                // text and no file has been written.
                if (!montagem.GerarXML())
                    throw ERADuNFeException(
                        QStringLiteral("Não foi possível montar o nfeProc do documento ") + nota.NumID() +
                        QStringLiteral(": ") + montagem.Gerador.ListaDeAlertas.join(QStringLiteral("; ")));
                nota.setXMLOriginal(montagem.Gerador.ArquivoFormatoXML);
            }
        }

        RetNFeDFe.clear();
        // Built after the update above, so that the nfeProc taken from the note already holds the
        // new protocol. Without events the text stays empty, and the file below is not written.
        if (!eventos.isEmpty()) {
            RetNFeDFe =
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") +
                versao + QStringLiteral("\">") + SeparaDados(nota.XMLOriginal(), QStringLiteral("nfeProc")) +
                QStringLiteral("</procNFe><procEventoNFe versao=\"") + versao + QStringLiteral("\">") +
                eventos + QStringLiteral("</procEventoNFe></NFeDFe>");
        }

        if (salvar) {
            const QDateTime data = arquivos.EmissaoPathNFe ? nota.NFe().Ide.dEmi : QDateTime();
            QString pasta =
                arquivos.GetPathNFe(data, nota.NFe().Emit.CNPJCPF, nota.NFe().Emit.IE, nota.NFe().Ide.mod);
            if (!pasta.endsWith(QLatin1Char('/')))
                pasta += QLatin1Char('/');
            if (!RetNFeDFe.isEmpty())
                NFeOwner()->Gravar(chaveArquivo + QStringLiteral("-NFeDFe.xml"), RetNFeDFe, pasta);
            radunferecepcao::SalvarNotaProcessada(*NFeOwner(), nota);
            // This list is empty unless ExtrairEventos is on, so the loop then writes nothing.
            for (const ArquivoEventoConsulta &a : arquivosEventos)
                NFeOwner()->Gravar(a.nome, a.texto, arquivos.GetPathEvento(a.tipo, a.CNPJ));
        }
        break;
    }
    return resultado;
}

// Takes versao from the last answer for the rebuilt blocks. It does not look at ExtrairEventos or
// Salvar itself; TratarResposta tests both before calling, and a direct caller writes the files
// regardless.
void TNFeConsulta::SalvarEventos(const QString &AEventos)
{
    const QList<ArquivoEventoConsulta> arquivos = arquivosDeEventosConsulta(
        AEventos, versao, NFeOwner()->GetNameSpaceURI(), NFeOwner()->Relogio.Agora());
    TArquivosConfNFe &conf = ConfiguracoesNFe().Arquivos();
    for (const ArquivoEventoConsulta &a : arquivos)
        NFeOwner()->Gravar(a.nome, a.texto, conf.GetPathEvento(a.tipo, a.CNPJ));
}

// Reads the values TratarResposta left behind; the digest comes from the owned protocol copy, and
// an invalid date gives an empty text.
QString TNFeConsulta::GerarMsgLog()
{
    // Joined piece by piece: an answer's text may hold "%1" itself.
    return QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nIdentificador: ") + m_nfeChave +
           QStringLiteral(" \r\nAmbiente: ") + TpAmbToStr(tpAmb) +
           QStringLiteral(" \r\nVersão Aplicativo: ") + verAplic + QStringLiteral(" \r\nStatus Código: ") +
           QString::number(cStat) + QStringLiteral(" \r\nStatus Descrição: ") + xMotivo +
           QStringLiteral(" \r\nUF: ") + CodigoParaUF(cUF) + QStringLiteral(" \r\nChave Acesso: ") +
           m_nfeChave + QStringLiteral(" \r\nRecebimento: ") + dataHoraLogConsulta(DhRecbto) +
           QStringLiteral(" \r\nProtocolo: ") + Protocolo + QStringLiteral(" \r\nDigest Value: ") +
           m_protNFe->digVal + QStringLiteral(" \r\n");
}

QString TNFeConsulta::GerarPrefixoArquivo()
{
    return m_nfeChave.trimmed();
}
