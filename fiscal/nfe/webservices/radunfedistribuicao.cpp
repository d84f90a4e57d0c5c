/*
 * Asks the national environment for documents of interest, then names, lists and stores the
 * packages of the answer; a second, smaller class sends a message prepared by the caller. In the
 * first, DefinirURL fixes the version that DefinirDadosMsg writes into the request, and
 * TratarResposta walks through the packages. For each one NomeDoPacote decides whether it can be
 * stored and under which name, and GerarPathDistribuicao picks the folder. Packages that could not
 * be read are collected and reported together at the end, without stopping the rest.
 */
#include "radunfedistribuicao.h"

#include "dfeauxiliar.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radunferecepcao.h"
#include "vx_string.h"

#include <QRegularExpression>

namespace {

const QString kTextoInoperanteDistribuicao = QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");

QString dataHoraLogDistribuicao(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// A text of one of the lengths given, all digits.
bool digitosDistribuicao(const QString &texto, std::initializer_list<qsizetype> comprimentos)
{
    // Both tests are needed, since a text of the right length may still hold letters or path
    // separators. An empty text fails too, as no caller passes a length of zero.
    if (!dfeutil::SoDigitos(texto))
        return false;
    for (qsizetype n : comprimentos)
        if (texto.size() == n)
            return true;
    return false;
}

// A CNPJ/CPF that names a folder: absent, or 11 or 14 digits.
bool documentoDistribuicao(const QString &cnpjcpf)
{
    // Absence is accepted because the number serves only to choose a folder and is not part of the
    // file name.
    const QString t = cnpjcpf.trimmed();
    return t.isEmpty() || digitosDistribuicao(t, {11, 14});
}

} // namespace

// ---------------------------------------------------------------------------
// TDistribuicaoDFe

TDistribuicaoDFe::TDistribuicaoDFe(TRADuNFe *AOwner) : TNFeWebService(AOwner)
{
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stDistDFeInt, lnNFeDistribuicaoDFe, QStringLiteral("con-dist-dfe"),
                  QStringLiteral("dist-dfe"));
    BodyElement = QStringLiteral("nfeDistDFeInteresse");
    HeaderElement.clear();
    // A fresh answer object replaces the old one, so a reference taken from RetDistDFeInt before
    // Clear must not be used after it.
    m_retDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    // TratarResposta only appends to this list, so it is emptied here and paths of an earlier
    // query do not remain.
    m_listaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
    // The section is always "AN", not that of a UF. The model is derived from chNFe, also when the
    // query itself is by NSU.
    NFeOwner()->LerServicoDeParams(ModeloDFToPrefixo(ObterModeloDaChave(chNFe)), QStringLiteral("AN"),
                                   conf.WebServices().Ambiente, LayOutNFeToServico(Layout), versao, URL,
                                   Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    Servico = GetUrlWsd() + QStringLiteral("NFeDistribuicaoDFe");
    // Built from the Servico just assigned, so the two lines cannot change places.
    SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt dist(
        VersaoServico, QStringLiteral("xmlns=\"") + NFeOwner()->GetNameSpaceURI() + QLatin1Char('"'),
        QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    dist.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
    dist.cUFAutor = cUFAutor;
    dist.CNPJCPF = CNPJCPF;
    // The three ways of asking (last NSU, one NSU, one key) are all handed over, trimmed; no
    // choice among them is made here.
    dist.ultNSU = ultNSU.trimmed();
    dist.NSU = NSU.trimmed();
    dist.chDFe = chNFe.trimmed();
    AjustarOpcoes(dist.Gerador.Opcoes);
    dist.GerarXML();
    DadosMsg = dist.Gerador.ArquivoFormatoXML;
}

bool TDistribuicaoDFe::TratarResposta()
{
    RetWS = SeparaDados(RetornoWS, QStringLiteral("nfeDistDFeInteresseResult"));
    // The second element name is tried only when the first gives no content.
    if (RetWS.isEmpty())
        RetWS = SeparaDados(RetornoWS, QStringLiteral("nfeResultMsg"));
    VerificarSemResposta();
    TRetDistDFeInt &r = *m_retDistDFeInt;
    // Text that already has tags is parsed as it came; only an escaped answer is decoded, since
    // decoding real XML would turn its "&amp;" into a bare "&".
    r.Leitor.Arquivo = RetWS.contains(QLatin1Char('<')) ? RetWS : ParseText(RetWS);
    radunferecepcao::ConferirResposta(r.Leitor.Arquivo, RetWS);
    if (!r.LerXml())
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao obter resposta do webservice.\r\n") +
                                TrechoParaMensagem(RetWS));

    TArquivosConfNFe &arquivos = ConfiguracoesNFe().Arquivos();
    QStringList pacotesComErro;
    for (int i = 0; i < r.docZip.Count(); ++i) {
        TdocZipCollectionItem &item = *r.docZip.Items(i);
        // Cleared for every package, so that one skipped below does not leave the name of the
        // package before it.
        NomeArq.clear();
        // An error does not skip the package by itself: if it also has XML, it is still named and
        // stored.
        if (!item.Erro.isEmpty())
            pacotesComErro << item.Erro;
        if (item.XML.isEmpty())
            continue;
        NomeArq = NomeDoPacote(item);
        // An empty name means an unsupported schema or digits that failed the check; such a
        // package is neither listed nor written.
        if (NomeArq.isEmpty())
            continue;
        QString pasta = GerarPathDistribuicao(item);
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        // The item gets the full path, while the NomeArq of this class holds the bare file name.
        // The path is listed before the saving options are looked at, so ListaArqs can name files
        // that were not written.
        item.NomeArq = pasta + NomeArq;
        m_listaArqs << item.NomeArq;

        const bool evento = item.schema == schresEvento || item.schema == schprocEventoNFe;
        // Documents need only Salvar; event packages need Salvar and SalvarEvento.
        if (arquivos.Salvar && (!evento || arquivos.SalvarEvento))
            NFeOwner()->Gravar(NomeArq, item.XML, pasta);
    }

    // A package that could not be read is named with its reason after the
    // service's message and logged; the others are kept and ultNSU stays
    // good for the next query.
    Msg = r.xMotivo;
    if (!pacotesComErro.isEmpty()) {
        Msg += QStringLiteral("\r\n") + pacotesComErro.join(QStringLiteral("\r\n"));
        bool tratado = false;
        NFeOwner()->FazerLog(QStringLiteral("ERRO: ") + pacotesComErro.join(QStringLiteral("\r\n")), tratado);
    }
    // Judged by the status alone, after the packages have been handled, so unreadable packages do
    // not turn the result false.
    return r.cStat == 137 || r.cStat == 138;
}

QString TDistribuicaoDFe::NomeDoPacote(const TdocZipCollectionItem &AItem) const
{
    switch (AItem.schema) {
    case schresNFe:
    case schprocNFe:
        // The key becomes part of the file name and the CNPJ/CPF part of the folder choice, so one
        // wrong value refuses the package.
        if (!digitosDistribuicao(AItem.resDFe.chDFe, {44}) || !documentoDistribuicao(AItem.resDFe.CNPJCPF))
            return QString();
        return AItem.resDFe.chDFe +
               (AItem.schema == schresNFe ? QStringLiteral("-resNFe.xml") : QStringLiteral("-nfe.xml"));
    case schresEvento: {
        const TresEvento &e = AItem.resEvento;
        const QString codigo = TpEventoToStr(e.tpEvento);
        // The limit of 99 keeps the sequence at two digits. Event 110111 with sequence 1 gives
        // "110111", the 44-digit key and "01-resEventoNFe.xml".
        if (!digitosDistribuicao(codigo, {6}) || !digitosDistribuicao(e.chDFe, {44}) || e.nSeqEvento > 99 ||
            !documentoDistribuicao(e.CNPJCPF))
            return QString();
        return codigo + e.chDFe + IntToStrZero(e.nSeqEvento, 2) + QStringLiteral("-resEventoNFe.xml");
    }
    case schprocEventoNFe: {
        const TprocEvento &e = AItem.procEvento;
        // "ID" + event code + key + two-digit sequence.
        const QString id = e.Id.trimmed();
        // After the prefix, 6 digits of code, 44 of key and 2 of sequence must make 52. The prefix
        // is left out of the file name.
        if (!id.startsWith(QLatin1String("ID")) || !digitosDistribuicao(id.mid(2), {52}) ||
            !documentoDistribuicao(e.CNPJ))
            return QString();
        return id.mid(2) + QStringLiteral("-procEventoNFe.xml");
    }
    default:
        return QString();
    }
}

QString TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem &AItem)
{
    TArquivosConfNFe &arquivos = ConfiguracoesNFe().Arquivos();
    QDateTime data;
    // With folders by emission date the first valid date wins, in the order document, event
    // summary, full event; the last is taken even if invalid. Otherwise the component's clock
    // gives the date.
    if (arquivos.EmissaoPathNFe) {
        if (AItem.resDFe.dhEmi.isValid())
            data = AItem.resDFe.dhEmi;
        else if (AItem.resEvento.dhEvento.isValid())
            data = AItem.resEvento.dhEvento;
        else
            data = AItem.procEvento.dhEvento;
    } else {
        data = NFeOwner()->Relogio.Agora();
    }

    // Calling through the base type finds its overloads with name, IE and date, which functions of
    // the same name in the derived class would hide.
    TArquivosConf &base = arquivos;
    switch (AItem.schema) {
    case schresEvento:
        return base.GetPathEvento(AItem.resEvento.tpEvento, AItem.resDFe.xNome, AItem.resEvento.CNPJCPF,
                                  AItem.resDFe.IE, data);
    case schprocEventoNFe:
        return base.GetPathEvento(AItem.procEvento.tpEvento, AItem.resDFe.xNome, AItem.procEvento.CNPJ,
                                  AItem.resDFe.IE, data);
    case schresNFe:
    case schprocNFe:
        return base.GetPathDownload(AItem.resDFe.xNome, AItem.resDFe.CNPJCPF, AItem.resDFe.IE, data);
    // NomeDoPacote already refuses these schemas, so TratarResposta does not get here with them; a
    // direct caller receives the empty path.
    default:
        return QString();
    }
}

// Reads the parsed answer object itself, so after Clear it reports the fields of a fresh one.
QString TDistribuicaoDFe::GerarMsgLog()
{
    // Joined piece by piece: an answer's text may hold "%1" itself.
    const TRetDistDFeInt &r = *m_retDistDFeInt;
    return QStringLiteral("Versão Layout: ") + r.versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(r.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + r.verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(r.cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + r.xMotivo + QStringLiteral(" \r\nResposta: ") +
           dataHoraLogDistribuicao(r.dhResp) + QStringLiteral(" \r\nÚltimo NSU: ") + r.ultNSU +
           QStringLiteral(" \r\nMáximo NSU: ") + r.maxNSU + QStringLiteral(" \r\n");
}

// The text is the same for every failure; details of the exception are not included.
QString TDistribuicaoDFe::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return QStringLiteral("WebService Distribuição de DFe:") + kTextoInoperanteDistribuicao;
}

// ---------------------------------------------------------------------------
// TNFeEnvioWebService

TNFeEnvioWebService::TNFeEnvioWebService(TRADuNFe *AOwner) : TDFeEnvioLivreWS<TNFeWebService>(AOwner)
{
    // The qualified call runs this class's own Clear, as virtual calls do not reach a derived
    // class during construction.
    TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    VersaoDados.clear();
    Status = stEnvioWebService;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    // The version returned while the message is prepared is kept because GerarVersaoDadosSoap
    // needs it later; this method must therefore run first.
    VersaoDados = DefinirDadosEnvio();
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    return VersaoDadosEnvio(VersaoDados);
}
