/*
 * Sends a batch of signed fiscal notes, asks for its result by receipt, and writes each protocol
 * that comes back into the note it belongs to. The steps of a request share state: the layout
 * version and address are settled first, then the service names, then the message built from them.
 * Answers go through one path of extraction, decoding and a well-formedness check before a typed
 * reader takes the fields. Synchronous sends and receipt queries end in the same routine, which
 * checks the digest, fills the protocol data, builds the processed document and saves it. Notes
 * are held by reference, so the list must outlive the service objects.
 */
#include "radunferecepcao.h"

#include "dfeauxiliar.h"
#include "dfenfe.h"
#include "dfeprocnfe.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radunfenotasfiscais.h"
#include "raduxmldocument.h"
#include "vx_string.h"

#include <QFileInfo>
#include <algorithm>

namespace {

QString dataHoraLogRecepcao(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// The result part of the answer: the first of the elements found.
QString resultadoRecepcao(const QString &retornoWS, std::initializer_list<const char *> elementos)
{
    // The order of the names matters when an answer holds more than one of them. An element that
    // is present but empty counts as missing, and the search goes on to the next name.
    for (const char *elemento : elementos) {
        const QString r = SeparaDados(retornoWS, QString::fromLatin1(elemento));
        if (!r.isEmpty())
            return r;
    }
    return QString();
}

// A result element that holds the answer escaped (no element of its own) is
// decoded first; an answer of elements is read as it is, since decoding its
// "&amp;" would make it unreadable.
QString legivelRecepcao(const QString &retWS)
{
    return retWS.contains(QLatin1Char('<')) ? retWS : ParseText(retWS);
}

// An answer that cannot be read is no answer: reported like a missing one,
// with the start of the text that came.
[[noreturn]] void respostaIlegivelRecepcao(const QString &retWS)
{
    throw VOVUrURaZazerurar(QStringLiteral("Erro ao obter resposta do webservice.\r\n") +
                            TrechoParaMensagem(retWS));
}

QString semDeclaracaoRecepcao(const QString &xml)
{
    // The declaration is cut from its opening up to and including the two characters that close
    // it, hence fim + 2. A text without a declaration, or with one that is never closed, comes
    // back trimmed but otherwise whole.
    const QString t = xml.trimmed();
    if (!t.startsWith(QLatin1String("<?xml")))
        return t;
    const qsizetype fim = t.indexOf(QLatin1String("?>"));
    return fim < 0 ? t : t.mid(fim + 2);
}

TdfeVersaoDF versaoDaNotaRecepcao(NotaFiscal &nota)
{
    bool ok = false;
    return DblToVersaoDF(ok, nota.NFe().InfNFe.GetVersao());
}

TdfeModeloDF modeloDaNotaRecepcao(NotaFiscal &nota, TdfeModeloDF padrao)
{
    bool ok = false;
    // The reader works on text, so the number 65 is turned into "65" first. A number it does not
    // recognise leaves the caller's default in force.
    const TdfeModeloDF m = StrToModeloDF(ok, QString::number(nota.NFe().Ide.mod));
    return ok ? m : padrao;
}

// The address of the batch operations: the first note's model and state
// (its environment must be the configured one), else the configured ones;
// the authorisation layouts where the version and state use them.
void definirURLRecepcao(TNFeWebService &ws, TNotasFiscais &notas, TdfeVersaoDF versaoDF, bool envio, int &cUF,
                        TdfeTipoAmbiente &tpAmb)
{
    TConfiguracoesNFe &conf = ws.ConfiguracoesNFe();
    TdfeModeloDF modelo = conf.Geral().ModeloDF();
    cUF = conf.WebServices().UFCodigo();
    // Only the first note is looked at, so a batch has to be of one model, one state and one
    // environment. With an empty list the configured values stand.
    if (notas.Count() > 0) {
        NotaFiscal &primeira = notas.Items(0);
        modelo = modeloDaNotaRecepcao(primeira, modelo);
        cUF = primeira.NFe().Ide.cUF;
        if (primeira.NFe().Ide.tpAmb != conf.WebServices().Ambiente)
            throw ERADuNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no "
                                                   "Componente (Configuracoes.WebServices.Ambiente)"));
    }
    tpAmb = conf.WebServices().Ambiente;
    ws.VersaoServico.clear();
    ws.URL.clear();
    ws.Servico.clear();
    ws.SoapAction.clear();
    double versao = VersaoDFToDbl(versaoDF);

    // The choice made here is read again by DefinirServicoEAction, which picks the service name
    // from Layout. The envio flag selects between the send and the receipt query.
    if (TRADuNFe::UsaAutorizacao(versaoDF, modelo, cUF))
        ws.Layout = envio ? lnNfeAutorizacao : lnNfeRetAutorizacao;
    else
        ws.Layout = envio ? lnNfeRecepcao : lnNfeRetRecepcao;

    QString secao;
    // The two SVC contingency forms have a section of their own in the parameters; any other form
    // of emission is served by the section of the state.
    switch (conf.Geral().FormaEmissao) {
    case teSVCAN:
        secao = QStringLiteral("SVC-AN");
        break;
    case teSVCRS:
        secao = QStringLiteral("SVC-RS");
        break;
    default:
        secao = CodigoParaUF(cUF);
    }
    ws.NFeOwner()->LerServicoDeParams(ModeloDFToPrefixo(modelo), secao, tpAmb, LayOutNFeToServico(ws.Layout),
                                      versao, ws.URL, ws.Servico, ws.SoapAction);
    // Two decimals are kept, so 4 becomes "4.00". This text is what goes into the versao attribute
    // of the batch and into the processed document.
    ws.VersaoServico = QString::number(versao, 'f', 2);
}

// The protocol of one note, from a receipt answer or a synchronous one.
struct ProtocoloRecepcao
{
    // The defaults stand only until a caller fills the struct. Both callers copy every member, so
    // a member added here has to be filled in TNFeRecepcao::TratarResposta and in
    // TNFeRetRecepcao::TratarProtocolos.
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XMLprot;
};

// One protocol into its note: the digest check, the protocol fields and, for
// an authorised note, its nfeProc, saved as the settings say.
void aplicarProtocoloRecepcao(TNFeWebService &ws, NotaFiscal &nota, const ProtocoloRecepcao &p)
{
    // The digest is checked before anything is written, so a mismatch raises with the note's
    // protocol data as it was. An answer without a digest skips the check.
    TConfiguracoesNFe &conf = ws.ConfiguracoesNFe();
    // Compared exactly: Base64 digests that differ in letter case differ.
    if (conf.Geral().ValidarDigest && !p.digVal.trimmed().isEmpty() &&
        nota.NFe().Signature.DigestValue.trimmed() != p.digVal.trimmed())
        throw ERADuNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() +
                                QStringLiteral(" não confere."));

    TProcNFe &proc = nota.NFe().ProcNFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chNFe = p.chNFe;
    proc.dhRecbto = p.dhRecbto;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMsg;
    proc.xMsg = p.xMsg;

    // The fields above are copied before this test on purpose of use: a refused note still carries
    // its cStat and xMotivo, which TratarProtocolos prints for the unconfirmed notes. It gets no
    // processed document and is not saved.
    if (!TRADuNFe::CstatProcessado(p.cStat))
        return;

    TProcNFe montagem;
    // The signed note is placed inside nfeProc, and XML allows a declaration only at the very
    // start of a document, so the note's own must go.
    montagem.XMLNFe = semDeclaracaoRecepcao(nota.XMLAssinado());
    montagem.XMLProt = p.XMLprot;
    montagem.versao = ws.VersaoServico;
    ws.AjustarOpcoes(montagem.Gerador.Opcoes);
    if (!montagem.GerarXML())
        throw ERADuNFeException(QStringLiteral("Não foi possível montar o nfeProc do documento ") +
                                nota.NumID() + QStringLiteral(": ") +
                                montagem.Gerador.ListaDeAlertas.join(QStringLiteral("; ")));
    // Must come before the saving below, which writes XMLOriginal: from here on that is the
    // processed document and no longer the bare signed note.
    nota.setXMLOriginal(montagem.Gerador.ArquivoFormatoXML);

    TArquivosConfNFe &arquivos = conf.Arquivos();
    // Processada is asked after the protocol fields are in place, so the answer can reflect the
    // protocol just received.
    if (arquivos.Salvar && (!arquivos.SalvarApenasNFeProcessadas || nota.Processada()))
        radunferecepcao::SalvarNotaProcessada(*ws.NFeOwner(), nota);
}

NotaFiscal *notaDaChaveRecepcao(TNotasFiscais &notas, const QString &chave)
{
    // The key is reduced by SomenteDigitos before it is compared with NumID. The result points at
    // the list's own note, so changes made through it reach the list; null means that no note of
    // the list has this key.
    const QString digitos = dfeutil::SomenteDigitos(chave);
    for (int i = 0; i < notas.Count(); ++i) {
        if (notas.Items(i).NumID() == digitos)
            return &notas.Items(i);
    }
    return nullptr;
}

} // namespace

namespace radunferecepcao {

QString DigitosParaArquivo(const QString &texto, std::initializer_list<int> comprimentos, const QString &oQue)
{
    const QString t = texto.trimmed();
    // The range is tested by hand because QChar::isDigit also accepts digits of other scripts.
    // With a permitted length of 44, a text of 44 ASCII digits passes, while 43 digits, or 44 with
    // a slash among them, raise. Blanks around the text are dropped and do not count.
    const bool soDigitos =
        !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!soDigitos ||
        std::find(comprimentos.begin(), comprimentos.end(), int(t.size())) == comprimentos.end())
        throw ERADuNFeException(oQue + QStringLiteral(" inválido para nome de arquivo: \"") +
                                TrechoParaMensagem(texto) + QLatin1Char('"'));
    return t;
}

void ConferirResposta(const QString &texto, const QString &retWS)
{
    try {
        // The document is parsed only to see whether it can be; the result is thrown away and the
        // tag readers work on the text itself. The error quotes retWS, the text before decoding.
        TRADuXmlDocument documento;
        documento.LoadFromXml(texto);
    } catch (const std::exception &) {
        respostaIlegivelRecepcao(retWS);
    }
}

void SalvarNotaProcessada(TRADuNFe &componente, NotaFiscal &nota)
{
    QString escrito;
    // A name alone is not enough: the file must exist on disk to be overwritten. Otherwise escrito
    // stays empty and the note is saved by the comparison below.
    if (!nota.NomeArq().isEmpty() && QFileInfo(nota.NomeArq()).isFile()) {
        componente.Gravar(nota.NomeArq(), nota.XMLOriginal());
        escrito = QFileInfo(nota.NomeArq()).absoluteFilePath();
    }
    // Absolute paths are compared so that a relative and a full spelling of the same path do not
    // cause a second write. When the two differ, both files end up with the processed document.
    if (escrito != QFileInfo(nota.CalcularNomeArquivoCompleto()).absoluteFilePath())
        nota.GravarXML();
}

} // namespace radunferecepcao

// ---------------------------------------------------------------------------
// TNFeRecepcao

TNFeRecepcao::TNFeRecepcao(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), m_notasFiscais(ANotasFiscais)
{
    // The readers are created in Clear, so this call is what makes NFeRetorno and
    // NFeRetornoSincrono usable on a new object. A virtual call would not reach a derived class
    // from a constructor; the qualified name says so openly.
    TNFeRecepcao::Clear();
}

TNFeRecepcao::~TNFeRecepcao() = default;

// Both readers are replaced, not emptied, so a reference taken earlier from NFeRetorno or
// NFeRetornoSincrono dangles after this call.
void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stNFeRecepcao, lnNfeRecepcao, QStringLiteral("env-lot"), QStringLiteral("rec"));
    LimparRetorno(ConfiguracoesNFe().WebServices());
    m_recibo.clear();
    Protocolo.clear();
    m_retornoSincrono = std::make_unique<TRetConsSitNFe>();
    m_retorno = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::InicializarServico()
{
    // The limits are inclusive: 50 NF-e pass and 51 raise. An empty list passes too and takes its
    // version from the configuration. For NFC-e, Sincrono is switched on here, before the message
    // and the reading of the answer depend on it.
    const int quantidade = m_notasFiscais.Count();
    if (ConfiguracoesNFe().Geral().ModeloDF() == moNFCe) {
        Sincrono = true;
        if (quantidade > 1)
            GerarException(
                QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. "
                               "Quantidade atual: ") +
                QString::number(quantidade));
    } else if (quantidade > 50) {
        GerarException(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. "
                                      "Quantidade atual: ") +
                       QString::number(quantidade));
    }
    VersaoDF = quantidade == 0 ? ConfiguracoesNFe().Geral().VersaoDF()
                               : versaoDaNotaRecepcao(m_notasFiscais.Items(0));

    TNFeWebService::InicializarServico();
    // Set after the base step, once VersaoDF is known: from ve400 on the request has no header
    // element, while earlier versions use the one kept in HeaderElementAnterior.
    HeaderElement = VersaoDF < ve400 ? HeaderElementAnterior : QString();
}

void TNFeRecepcao::DefinirURL()
{
    definirURLRecepcao(*this, m_notasFiscais, VersaoDF, true, cUF, tpAmb);
}

void TNFeRecepcao::DefinirServicoEAction()
{
    const bool recepcao = Layout == lnNfeRecepcao;
    DefinirServicoNFe(recepcao || VersaoDF < ve400,
                      recepcao ? QStringLiteral("NfeRecepcao2") : QStringLiteral("NfeAutorizacao"),
                      QStringLiteral("NFeAutorizacao4"), QStringLiteral("/nfeAutorizacaoLote"));
    // The suffix is appended to what SoapAction already holds, so this has to follow
    // DefinirServicoNFe. BodyElement is set in both branches because Zipado may change between two
    // sends of the same object.
    if (Zipado) {
        SoapAction += VersaoDF < ve400 ? QStringLiteral("LoteZip") : QStringLiteral("ZIP");
        BodyElement = QStringLiteral("nfeDadosMsgZip");
    } else {
        BodyElement = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (!UsaIntegrador())
        return;
    // The integrator is dereferenced only after UsaIntegrador has confirmed that it is in use. Its
    // parameters describe the first note alone.
    TRADuIntegrador &integrador = *NFeOwner()->Integrador();
    if (m_notasFiscais.Count() > 0) {
        NotaFiscal &nota = m_notasFiscais.Items(0);
        integrador.setParametro(QStringLiteral("versaoDados"),
                                QString::number(nota.NFe().InfNFe.GetVersao(), 'f', 2));
        integrador.setParametro(QStringLiteral("NumeroNFCe"), nota.NumID());
        integrador.setParametro(QStringLiteral("DataHoraNFCeGerado"),
                                nota.NFe().Ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        integrador.setParametro(QStringLiteral("ValorNFCe"),
                                QString::number(nota.NFe().Total.ICMSTot.vNF.toDouble(), 'f', 2));
    }
    integrador.SetNomeMetodo(QStringLiteral("NfeAutorizacaoLote12"),
                             ConfiguracoesNFe().WebServices().Ambiente == taHomologacao);
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString indSinc;
    // The indicator is left out only when all three tests fail: the older reception layout, a
    // model other than NFC-e, and a version not above ve300.
    if (Layout == lnNfeAutorizacao || ConfiguracoesNFe().Geral().ModeloDF() == moNFCe || VersaoDF > ve300)
        indSinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0')) +
                  QStringLiteral("</indSinc>");

    // Only the NFe element of each note: its declaration and any envelope
    // (nfeProc) stay out of the batch.
    QString notas;
    for (int i = 0; i < m_notasFiscais.Count(); ++i) {
        const QString xml = m_notasFiscais.Items(i).XMLAssinado();
        // The opening is searched without its closing bracket because the element may carry
        // attributes. With inicio 10 and fim 30, mid(14, 16) takes characters 14 to 29, which is
        // everything between the name and the closing tag. The text is sliced, not parsed and
        // written again, so the signed content stays as it was signed.
        const qsizetype inicio = xml.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = inicio < 0 ? -1 : xml.indexOf(QLatin1String("</NFe>"), inicio);
        const QString miolo = fim < 0 ? QString() : xml.mid(inicio + 4, fim - inicio - 4);
        notas += QStringLiteral("<NFe") + miolo + QStringLiteral("</NFe>");
    }

    DadosMsg = QStringLiteral("<enviNFe xmlns=\"") + NFeOwner()->GetNameSpaceURI() +
               QStringLiteral("\" versao=\"") + VersaoServico + QStringLiteral("\"><idLote>") + Lote() +
               QStringLiteral("</idLote>") + indSinc + notas + QStringLiteral("</enviNFe>");

    // The declaration is added only to the zipped form, where the payload is a document by itself.
    // The order is fixed: UTF-8 bytes, gzip, then Base64, which lets the binary result travel as
    // element text.
    if (Zipado)
        DadosMsg = dfeutil::CodificarBase64(dfeutil::CompactarGZip(
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + DadosMsg).toUtf8()));

    // Measured after zipping, so with Zipado it is the Base64 text that counts. The limit is 500 *
    // 1024 = 512000; a size of exactly that still passes.
    if (DadosMsg.size() > 500 * 1024)
        GerarException(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                       QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));

    // A receipt left from an earlier send must not name this one's files: until an answer brings a
    // new receipt, GerarPrefixoArquivo falls back to the batch number.
    m_recibo.clear();
}

bool TNFeRecepcao::TratarResposta()
{
    RetWS = resultadoRecepcao(RetornoWS, {"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult",
                                          "nfeAutorizacaoLoteZipResult", "nfeResultMsg", "nfeResultMsgZip",
                                          "nfeRecepcaoLote2Result"});
    VerificarSemResposta();
    const QString texto = legivelRecepcao(RetWS);
    radunferecepcao::ConferirResposta(texto, RetWS);
    const TdfeModeloDF modelo = ConfiguracoesNFe().Geral().ModeloDF();

    // A synchronous request below ve310 is still read as a receipt answer unless the model is
    // NFC-e. GerarMsgLog repeats this test in the negative to pick the reader that was filled, so
    // the two conditions must change together.
    if (!Sincrono || (modelo != moNFCe && VersaoDF < ve310)) {
        TretEnvNFe &r = *m_retorno;
        r.Leitor.Arquivo = texto;
        if (!r.LerXml())
            respostaIlegivelRecepcao(RetWS);
        LerRetorno(r);
        dhRecbto = r.InfREC.dhRecbto;
        tMed = r.InfREC.tMed;
        Msg = xMotivo;
        m_recibo = r.InfREC.nRec;
        // 103 means the batch was received, not that its notes were authorised; that is learnt
        // later through the receipt.
        return cStat == 103;
    }

    // The synchronous answer carries the protocol the situation answer does.
    QString sinc = texto;
    // The root is renamed, in its opening and closing tags alike, so that the situation reader
    // finds the element it looks for.
    if (sinc.contains(QLatin1String("retEnviNFe"), Qt::CaseInsensitive))
        sinc.replace(QLatin1String("retEnviNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    else
        sinc.replace(QLatin1String("retConsReciNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    TRetConsSitNFe &r = *m_retornoSincrono;
    r.Leitor.Arquivo = sinc;
    if (!r.LerXml())
        respostaIlegivelRecepcao(RetWS);
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    m_recibo = r.nRec;
    cUF = r.cUF;
    // The protocol's status wins over that of the batch: batch 104 with protocol 100 gives cStat
    // 100. When the answer has no protocol status, the batch's own code and reason are kept.
    cStat = r.ProcNFe.cStat > 0 ? r.ProcNFe.cStat : r.cStat;
    xMotivo = r.ProcNFe.xMotivo.isEmpty() ? r.xMotivo : r.ProcNFe.xMotivo;
    Msg = xMotivo;
    // Both levels have to succeed, the batch processed (104) and the note's own status accepted by
    // CstatProcessado. On false the note is left untouched; only the answer fields tell what
    // happened.
    if (r.cStat != 104 || !TRADuNFe::CstatProcessado(r.ProcNFe.cStat))
        return false;

    Protocolo = r.ProcNFe.nProt;
    // A protocol whose key matches no note is still reported as a success; there is just no note
    // to update or save.
    if (NotaFiscal *nota = notaDaChaveRecepcao(m_notasFiscais, r.ProcNFe.chNFe)) {
        ProtocoloRecepcao p;
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chNFe = r.ProcNFe.chNFe;
        p.dhRecbto = r.ProcNFe.dhRecbto;
        p.nProt = r.ProcNFe.nProt;
        p.digVal = r.ProcNFe.digVal;
        p.cStat = r.ProcNFe.cStat;
        p.xMotivo = r.ProcNFe.xMotivo;
        p.cMsg = r.ProcNFe.cMsg;
        p.xMsg = r.ProcNFe.xMsg;
        p.XMLprot = r.XMLprotNFe;
        aplicarProtocoloRecepcao(*this, *nota, p);
    }
    return true;
}

QString TNFeRecepcao::GerarMsgLog()
{
    // Joined piece by piece: an answer's text may hold "%1" itself.
    if (Sincrono && !(ConfiguracoesNFe().Geral().ModeloDF() != moNFCe && VersaoDF < ve310)) {
        const TRetConsSitNFe &r = *m_retornoSincrono;
        return QStringLiteral("Versão Layout: ") + r.versao + QStringLiteral(" \r\nAmbiente: ") +
               TpAmbToStr(r.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + r.verAplic +
               QStringLiteral(" \r\nStatus Código: ") + QString::number(r.ProcNFe.cStat) +
               QStringLiteral(" \r\nStatus Descrição: ") + r.ProcNFe.xMotivo + QStringLiteral(" \r\nUF: ") +
               CodigoParaUF(r.cUF) + QStringLiteral(" \r\ndhRecbto: ") + dataHoraLogRecepcao(r.dhRecbto) +
               QStringLiteral(" \r\nchNFe: ") + r.chNFe + QStringLiteral(" \r\n");
    }
    const TretEnvNFe &r = *m_retorno;
    return QStringLiteral("Versão Layout: ") + r.versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(r.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + r.verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(r.cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + r.xMotivo + QStringLiteral(" \r\nUF: ") +
           CodigoParaUF(r.cUF) + QStringLiteral(" \r\nRecibo: ") + r.InfREC.nRec +
           QStringLiteral(" \r\nRecebimento: ") + dataHoraLogRecepcao(r.InfREC.dhRecbto) +
           QStringLiteral(" \r\nTempo Médio: ") + QString::number(r.InfREC.tMed) + QStringLiteral(" \r\n");
}

QString TNFeRecepcao::GerarPrefixoArquivo()
{
    // In the synchronous case ArqResp is changed along with the prefix, so the call has an effect
    // beyond its result: the ending goes with the receipt or with the batch number, whichever
    // names the file.
    if (!Sincrono)
        return Lote();
    if (!Recibo().isEmpty()) {
        ArqResp = QStringLiteral("pro-rec");
        return Recibo();
    }
    ArqResp = QStringLiteral("pro-lot");
    return Lote();
}

// ---------------------------------------------------------------------------
// TNFeConsultaRecibo

TNFeConsultaRecibo::TNFeConsultaRecibo(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), m_notasFiscais(ANotasFiscais)
{
    TNFeConsultaRecibo::Clear();
}

TNFeConsultaRecibo::~TNFeConsultaRecibo() = default;

void TNFeConsultaRecibo::Clear()
{
    TNFeWebService::Clear();
    // The receipt number is not touched, so a caller may set it before a Clear. The layout set
    // here is a starting value that DefinirURL replaces according to version and state.
    Layout = lnNfeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    LimparRetorno(ConfiguracoesNFe().WebServices());
    m_retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeConsultaRecibo::InicializarServico()
{
    // Taken from the first note, as in the send, so that the query speaks the same version as the
    // batch it asks about.
    VersaoDF = m_notasFiscais.Count() == 0 ? ConfiguracoesNFe().Geral().VersaoDF()
                                           : versaoDaNotaRecepcao(m_notasFiscais.Items(0));
    TNFeWebService::InicializarServico();
    HeaderElement = VersaoDF < ve400 ? HeaderElementAnterior : QString();
}

void TNFeConsultaRecibo::DefinirURL()
{
    definirURLRecepcao(*this, m_notasFiscais, VersaoDF, false, cUF, tpAmb);
}

void TNFeConsultaRecibo::DefinirServicoEAction()
{
    const bool retRecepcao = Layout == lnNfeRetRecepcao;
    DefinirServicoNFe(retRecepcao || VersaoDF < ve400,
                      retRecepcao ? QStringLiteral("NfeRetRecepcao2") : QStringLiteral("NfeRetAutorizacao"),
                      QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("/nfeRetAutorizacaoLote"));
}

void TNFeConsultaRecibo::DefinirDadosIntegrador()
{
    DefinirDadosIntegradorNFe(QStringLiteral("NfeRetAutorizacaoLote12"));
}

void TNFeConsultaRecibo::DefinirDadosMsg()
{
    TConsReciDFe cons(VersaoServico,
                      QStringLiteral("xmlns=\"") + NFeOwner()->GetNameSpaceURI() + QLatin1Char('"'),
                      QStringLiteral("NFe"));
    // tpAmb is filled by DefinirURL, which therefore has to run before the message is built. The
    // generator's options are likewise adjusted before GerarXML, since they govern the text it
    // produces.
    cons.tpAmb = tpAmb;
    cons.nRec = Recibo();
    AjustarOpcoes(cons.Gerador.Opcoes);
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML;
}

void TNFeConsultaRecibo::LerRespostaRecibo()
{
    RetWS = resultadoRecepcao(RetornoWS, {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult",
                                          "nfeResultMsg", "nfeRetRecepcao2Result"});
    VerificarSemResposta();
    TRetConsReciDFe &r = *m_retorno;
    // The text is handed to the reader first, but the well-formedness check still comes before
    // LerXml. The reader stays filled afterwards: the log and TratarProtocolos take their data
    // from it.
    r.Leitor.Arquivo = legivelRecepcao(RetWS);
    radunferecepcao::ConferirResposta(r.Leitor.Arquivo, RetWS);
    if (!r.LerXml())
        respostaIlegivelRecepcao(RetWS);
    LerRetorno(r);
    Msg = xMotivo;
}

QString TNFeConsultaRecibo::MsgLogRecibo(bool comMensagem) const
{
    return m_retorno->TextoLog(comMensagem);
}

// ---------------------------------------------------------------------------
// TNFeRetRecepcao

TNFeRetRecepcao::TNFeRetRecepcao(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais)
{
    TNFeRetRecepcao::Clear();
}

TNFeRetRecepcao::~TNFeRetRecepcao() = default;

void TNFeRetRecepcao::Clear()
{
    // The notes of the previous answer lose its protocols.
    if (m_retorno) {
        for (int i = 0; i < m_retorno->ProtDFe.Count(); ++i) {
            NotaFiscal *nota = notaDaChaveRecepcao(m_notasFiscais, m_retorno->ProtDFe.Items(i)->chDFe);
            if (!nota)
                continue;
            TProcNFe &proc = nota->NFe().ProcNFe;
            proc.verAplic.clear();
            proc.chNFe.clear();
            proc.dhRecbto = QDateTime();
            proc.nProt.clear();
            proc.digVal.clear();
            proc.cStat = 0;
            proc.xMotivo.clear();
            proc.cMsg = 0;
            proc.xMsg.clear();
        }
    }
    TNFeConsultaRecibo::Clear();
    Status = stNFeRetRecepcao;
}

bool TNFeRetRecepcao::Executar()
{
    TRADuNFe &owner = *NFeOwner();
    owner.SetStatus(stNFeRetRecepcao);
    try {
        ExecutarEnquantoEmProcessamento(*this, owner.Relogio, ConfiguracoesNFe().WebServices());
        // Protocols are distributed only for a processed batch. If it is still in process (105)
        // when the attempts run out, the result is false and cStat keeps that code.
        const bool resultado = cStat == 104 ? TratarProtocolos() : false;
        owner.SetStatus(stIdle);
        return resultado;
    } catch (...) {
        // The component returns to idle on failure as well, for example when a digest mismatch
        // raises from TratarProtocolos.
        owner.SetStatus(stIdle);
        throw;
    }
}

bool TNFeRetRecepcao::TratarProtocolos()
{
    TProtDFeCollection &protocolos = m_retorno->ProtDFe;
    if (protocolos.Count() > 0) {
        xMotivo = protocolos.Items(0)->xMotivo;
        Msg = xMotivo;
    }

    for (int i = 0; i < protocolos.Count(); ++i) {
        const TProtDFeCollectionItem &item = *protocolos.Items(i);
        NotaFiscal *nota = notaDaChaveRecepcao(m_notasFiscais, item.chDFe);
        // A protocol for a note outside this list is passed over without an error.
        if (!nota)
            continue;
        ProtocoloRecepcao p;
        p.tpAmb = item.tpAmb;
        p.verAplic = item.verAplic;
        p.chNFe = item.chDFe;
        p.dhRecbto = item.dhRecbto;
        p.nProt = item.nProt;
        p.digVal = item.digVal;
        p.cStat = item.cStat;
        p.xMotivo = item.xMotivo;
        p.cMsg = item.cMsg;
        p.xMsg = item.xMsg;
        p.XMLprot = item.XMLprot;
        // An exception here ends the distribution: notes handled before it keep their protocols
        // and files, and those after it are not reached.
        aplicarProtocoloRecepcao(*this, *nota, p);
    }

    bool algumaAutorizada = false;
    QString naoConfirmadas;
    // The notes are walked, not the protocols, so a note the answer did not mention is judged too.
    // Note 12 refused with 204 adds the line "12->204-" followed by its reason.
    for (int i = 0; i < m_notasFiscais.Count(); ++i) {
        NotaFiscal &nota = m_notasFiscais.Items(i);
        if (nota.Confirmada()) {
            algumaAutorizada = true;
            continue;
        }
        naoConfirmadas += QString::number(nota.NFe().Ide.nNF) + QStringLiteral("->") +
                          QString::number(nota.NFe().ProcNFe.cStat) + QLatin1Char('-') +
                          nota.NFe().ProcNFe.xMotivo + QStringLiteral("\r\n");
    }
    // Replaces the first protocol's reason set above, so one unconfirmed note is enough to turn
    // Msg into the list, even when the result is true.
    if (!naoConfirmadas.isEmpty())
        Msg = QStringLiteral("Nota(s) não confirmadas:\r\n") + naoConfirmadas;

    if (protocolos.Count() > 0) {
        const TProtDFeCollectionItem &primeiro = *protocolos.Items(0);
        ChaveNFe = primeiro.chDFe;
        Protocolo = primeiro.nProt;
        // From here cStat is the first protocol's status and no longer the batch's 104, so a
        // caller must not test it for 104 after Executar.
        cStat = primeiro.cStat;
    }
    return algumaAutorizada;
}

bool TNFeRetRecepcao::TratarResposta()
{
    LerRespostaRecibo();
    // True here asks for another attempt and is not a sign of success, the reverse of what
    // TNFeRecibo returns. Executar judges the outcome afterwards from cStat.
    return cStat == 105;
}

void TNFeRetRecepcao::FinalizarServico()
{
    // The status stays "result query" for the whole wait; Executar puts it back.
    TDFeWebService::FinalizarServico();
    // The qualified call above goes straight to TDFeWebService, past TNFeWebService, so the SSL
    // type and header element have to be put back here after each query.
    NFeOwner()->SSL().SSLType = SSLTypeAnterior;
    HeaderElement = HeaderElementAnterior;
}

QString TNFeRetRecepcao::GerarMsgLog()
{
    return MsgLogRecibo(true);
}

QString TNFeRetRecepcao::GerarPrefixoArquivo()
{
    return Recibo();
}

// ---------------------------------------------------------------------------
// TNFeRecibo

TNFeRecibo::TNFeRecibo(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais)
{
    TNFeRecibo::Clear();
}

TNFeRecibo::~TNFeRecibo() = default;

void TNFeRecibo::Clear()
{
    TNFeConsultaRecibo::Clear();
    Status = stNFeRecibo;
}

bool TNFeRecibo::TratarResposta()
{
    LerRespostaRecibo();
    // A batch still in process gives false, with no further attempt made here; cStat and Msg tell
    // that case from a failure.
    return cStat == 104;
}

QString TNFeRecibo::GerarMsgLog()
{
    return MsgLogRecibo(false);
}
