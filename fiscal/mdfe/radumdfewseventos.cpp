/*
 * Sends one manifest event to the authority and binds the answer to it. DefinirURL takes the
 * environment, state, address and layout version from the first event of the caller's batch.
 * DefinirDadosMsg builds, signs and validates the message in DadosMsg with that environment and
 * version, so it needs them set first. TratarResposta reads the answer and cuts pieces out of the
 * same DadosMsg to assemble the procEventoMDFe, so that text must stay as it was signed until
 * then. The caller's batch is held by reference and receives the Id, the protocol, the file name
 * and the final XML.
 */
#include "radumdfewseventos.h"

#include "dfeauxiliar.h"
#include "dfeutil.h"
#include "mdfemdfew.h" // kNamespaceMDFe
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radumdfewsinterno.h"

namespace mdfe {

namespace {

using namespace mdfews;

// Heads the detached detail that detalheAvulsoMDFe builds; the event message itself goes the other
// way and loses its declaration before it is checked.
const QString kDeclaracaoEventosMDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The detail element and its schema for each type the service takes.
struct DetalheEventoMDFe
{
    TdfeTpEvento tipo;
    // Both the element looked for inside detEvento and the root of the detached detail, so it must
    // match the generated XML and the schema.
    const char *elemento;
    TSchemaMDFe schema;
};
// A new event type needs a row here and a case in copiarDetalheEventoMDFe. Without the row the
// send stops with "Arquivo de Schema não especificado"; without the case the detail would be built
// from empty fields.
constexpr DetalheEventoMDFe kDetalhesEventoMDFe[] = {
    {teCancelamento, "evCancMDFe", schevCancMDFe},
    {teEncerramento, "evEncMDFe", schevEncMDFe},
    {teInclusaoCondutor, "evIncCondutorMDFe", schevIncCondutorMDFe},
    {teEvento110115, "evIncDFeMDFe", schevInclusaoDFeMDFe},
    {teEvento110116, "evPagtoOperMDFe", schevPagtoOperMDFe},
    {teEvento110117, "evConfirmaServMDFe", schevConfirmaServMDFe},
    {teEvento110118, "evAlteracaoPagtoServMDFe", schevAlteracaoPagtoServMDFe},
};

// The pointer returned points into the constant table, so it stays valid and nobody frees it;
// nullptr means that the type has no row.
const DetalheEventoMDFe *detalheDoTipoMDFe(TdfeTpEvento tipo)
{
    for (const DetalheEventoMDFe &d : kDetalhesEventoMDFe)
        if (d.tipo == tipo)
            return &d;
    return nullptr;
}

// The detail fields the type carries, and no other.
void copiarDetalheEventoMDFe(TdfeTpEvento tipo, const TDetEvento &de, TDetEvento &para)
{
    // Fields set by the caller for another type are left behind here, so they cannot reach the
    // signed text. A type that falls to default copies nothing, and DefinirDadosMsg refuses it
    // later because it has no row in the table.
    switch (tipo) {
    case teCancelamento:
        para.nProt = de.nProt;
        para.xJust = de.xJust;
        break;
    case teEncerramento:
        para.nProt = de.nProt;
        para.dtEnc = de.dtEnc;
        para.cUF = de.cUF;
        para.cMun = de.cMun;
        para.indEncPorTerceiro = de.indEncPorTerceiro;
        break;
    case teInclusaoCondutor:
        para.xNome = de.xNome;
        para.CPF = de.CPF;
        break;
    case teEvento110115:
        para.nProt = de.nProt;
        para.cMunCarrega = de.cMunCarrega;
        para.xMunCarrega = de.xMunCarrega;
        // New appends, so the destination must start without documents or they would add up;
        // DefinirDadosMsg passes a newly created event.
        for (const TInfDocCollectionItem &doc : de.infDoc)
            *para.infDoc.New() = doc;
        break;
    case teEvento110116:
        para.nProt = de.nProt;
        para.infViagens = de.infViagens;
        CopiarInfPag(de.infPag, para.infPag);
        break;
    case teEvento110117:
        para.nProt = de.nProt;
        break;
    case teEvento110118:
        para.nProt = de.nProt;
        CopiarInfPag(de.infPag, para.infPag, 1);
        break;
    default:
        break;
    }
}

QString semDeclaracaoEventosMDFe(const QString &xml)
{
    // Trimmed first, since a declaration behind blanks would be missed by startsWith.
    const QString t = xml.trimmed();
    if (!t.startsWith(QLatin1String("<?xml")))
        return t;
    const qsizetype fim = t.indexOf(QLatin1String("?>"));
    // The 2 skips the closing mark of the declaration itself. A declaration that never closes
    // gives the trimmed text back whole.
    return fim < 0 ? t : t.mid(fim + 2).trimmed();
}

// The detail of the type in the signed event, alone, in the manifest's
// namespace, as its own schema takes it; empty for a type without one.
QString detalheAvulsoMDFe(const QString &evento, const DetalheEventoMDFe *d)
{
    if (!d)
        return QString();
    const QString nome = QLatin1String(d->elemento);
    // Searched in two steps, so that only an element inside detEvento is taken, not one of the
    // same name elsewhere in the event.
    const QString detEvento = ElementoN(evento, QStringLiteral("detEvento"), 1);
    const QString elemento = ElementoN(detEvento, nome, 1);
    // Only what lies between the opening and the closing tag is kept. For evCancMDFe without
    // attributes the opening tag has 12 characters, so abre is 11 and the content starts at 12. A
    // missing or self-closed element gives empty content, which leaves the schema to judge an
    // empty root.
    const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
    const qsizetype fecha = elemento.lastIndexOf(QStringLiteral("</") + nome);
    const QString conteudo =
        abre >= 0 && fecha > abre ? elemento.mid(abre + 1, fecha - abre - 1).trimmed() : QString();
    // Cut out of its parent, the detail loses a namespace declared further up, so the new root
    // declares it again.
    return kDeclaracaoEventosMDFe + QLatin1Char('<') + nome + QStringLiteral(" xmlns=\"") +
           QString::fromUtf16(kNamespaceMDFe) + QStringLiteral("\">") + conteudo + QStringLiteral("</") +
           nome + QLatin1Char('>');
}

} // namespace

// AEvento is kept as a reference, not copied: the batch must outlive this object.
TMDFeEnvEvento::TMDFeEnvEvento(TRADuMDFe *AOwner, TEventoMDFe &AEvento)
    : TMDFeWebService(AOwner), m_evento(AEvento)
{
    // Creates m_eventoRetorno, which the answer and log methods use without a null check.
    TMDFeEnvEvento::Clear();
}

TMDFeEnvEvento::~TMDFeEnvEvento() = default;

void TMDFeEnvEvento::Clear()
{
    // The base is cleared first, so that the values set below are the ones that stand.
    TMDFeWebService::Clear();
    Status = stEvento;
    Layout = LayMDFeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    // Only a starting value: DefinirURL replaces it with the environment of the first event when
    // there is one.
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente;
    // The old reader is destroyed here, so a reference obtained earlier from EventoRetorno() must
    // not be used after Clear.
    m_eventoRetorno = std::make_unique<TRetEventoMDFe>();
}

QString TMDFeEnvEvento::GerarPathEvento(const QString &ACNPJ)
{
    // An empty batch resolves its folder with teNaoMapeado instead of reading an item that does
    // not exist.
    const TdfeTpEvento tipo =
        m_evento.Evento.Count() > 0 ? m_evento.Evento.Items(0)->InfEvento.tpEvento : teNaoMapeado;
    return ConfiguracoesMDFe().Arquivos().GetPathEvento(tipo, ACNPJ);
}

void TMDFeEnvEvento::DefinirURL()
{
    Layout = LayMDFeEvento;
    // Configured version and state are the starting point; with an empty batch they are used as
    // they are, along with the current tpAmb.
    double versao = VersaoMDFeToDbl(ConfiguracoesMDFe().Geral().VersaoDF);
    QString uf = ConfiguracoesMDFe().WebServices().UF();
    if (m_evento.Evento.Count() > 0) {
        const TInfEvento &primeiro = m_evento.Evento.Items(0)->InfEvento;
        CNPJ = primeiro.CNPJ;
        tpAmb = primeiro.tpAmb;
        // The key begins with the numeric code of the state: 35 leads to São Paulo. Non-digits go
        // first, otherwise a prefix before the key would be read as the code.
        uf = CUFtoUF(dfeutil::SomenteDigitos(primeiro.chMDFe).left(2).toInt());
    }
    VersaoServico.clear();
    URL.clear();
    MDFeOwner()->LerVersaoEURLDeParams(MDFeOwner()->GetNomeModeloDFe(), uf, tpAmb,
                                       LayOutMDFeToServico(Layout), versao, URL);
    // Built from versao as it stands after the lookup, always with two decimals and a point: 3
    // becomes "3.00". DefinirDadosMsg writes this text in the event and turns it back into a
    // number to choose the schemas.
    VersaoServico = QString::number(versao, 'f', 2);
}

void TMDFeEnvEvento::DefinirServicoEAction()
{
    DefinirServicoMDFe(QStringLiteral("MDFeRecepcaoEvento"), QStringLiteral("mdfeRecepcaoEvento"));
}

void TMDFeEnvEvento::DefinirDadosMsg()
{
    // One event per send: the service takes the eventoMDFe element alone.
    if (m_evento.Evento.Count() != 1)
        GerarException(m_evento.Evento.Count() == 0
                           ? QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote")
                           : QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. "
                                            "Quantidade atual: ") +
                                 QString::number(m_evento.Evento.Count()));

    // The work is done on a private batch, so generating the XML does not touch the caller's
    // event; only the Id goes back, at the end.
    TEventoMDFe ev;
    ev.idLote = idLote;
    const TInfEvento &de = m_evento.Evento.Items(0)->InfEvento;
    TInfEvento &para = ev.Evento.New()->InfEvento;
    // Comes from the member that chose the address, so the message and the URL agree on the
    // environment.
    para.tpAmb = tpAmb;
    para.CNPJ = de.CNPJ;
    para.setcOrgao(de.cOrgao());
    para.chMDFe = de.chMDFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    copiarDetalheEventoMDFe(de.tpEvento, de.detEvento, para.detEvento);

    ev.Versao = VersaoServico;
    AjustarOpcoes(ev.Gerador.Opcoes);
    ev.GerarXML();
    // Text after the first closing tag of eventoMDFe is dropped, the tag itself being kept by
    // adding its length. This has to precede the signature.
    QString gerado = ev.Gerador.ArquivoFormatoXML;
    const QString fim = QStringLiteral("</eventoMDFe>");
    const qsizetype p = gerado.indexOf(fim);
    if (p >= 0)
        gerado.truncate(p + fim.size());

    AssinarXML(gerado, QStringLiteral("eventoMDFe"), QStringLiteral("infEvento"),
               QStringLiteral("Falha ao assinar o Envio de Evento "));
    // The declaration lies outside infEvento, the element signed, so removing it leaves the
    // signature valid.
    DadosMsg = semDeclaracaoEventosMDFe(DadosMsg);

    // The event and its detail are checked before anything leaves; a type
    // without a detail schema cannot pass.
    const double versao = VersaoServico.toDouble();
    QString erro;
    const bool valido =
        MDFeOwner()->SSL().Validar(DadosMsg, MDFeOwner()->GerarNomeArqSchema(LayMDFeEvento, versao), erro);
    if (!valido)
        throw ERADuMDFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + erro);
    const DetalheEventoMDFe *detalhe = detalheDoTipoMDFe(de.tpEvento);
    // Emptied so that text left by the first check cannot show up in the message of the second.
    erro.clear();
    bool detalheValido = false;
    if (!detalhe)
        erro = QStringLiteral("Arquivo de Schema não especificado");
    else
        detalheValido =
            MDFeOwner()->SSL().Validar(detalheAvulsoMDFe(DadosMsg, detalhe),
                                       MDFeOwner()->GerarNomeArqSchemaEvento(detalhe->schema, versao), erro);
    if (!detalheValido)
        throw ERADuMDFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + erro);

    // Reached only when both checks passed. TratarResposta names the saved file from this Id, and
    // para dies with the local batch, so it has to be copied now.
    m_evento.Evento.Items(0)->InfEvento.Id = para.Id;
}

bool TMDFeEnvEvento::TratarResposta()
{
    m_evento.idLote = idLote;
    const QString texto = LerResultado({"mdfeRecepcaoEventoResult"});
    TRetEventoMDFe &ret = *m_eventoRetorno;
    ret.Leitor.Arquivo = texto;
    // RespostaIlegivel does not return, so everything below works on an answer that was read.
    if (!ret.LerXml())
        RespostaIlegivel(RetWS);
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    tpAmb = ret.tpAmb;
    Msg = xMotivo;
    // A refusal leaves the code and reason in this object, while the caller's event keeps its
    // previous RetInfEvento.
    if (cStat != 135 && cStat != 136)
        return false;

    const QString versao = MDFeOwner()->LerVersaoDeParams(LayMDFeEvento);
    const QString atrVersao = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
    TArquivosConfMDFe &arquivos = ConfiguracoesMDFe().Arquivos();
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = *m_evento.Evento.Items(i);
        const TInfEvento &evento = item.InfEvento;
        // The answer is matched by key, not by position. The event's key is reduced to digits
        // because it may carry other characters; the answer's is compared as it came.
        int j = 0;
        while (j < ret.retEvento.Count() &&
               ret.retEvento.Items(j)->RetInfEvento.chMDFe != dfeutil::SomenteDigitos(evento.chMDFe))
            ++j;
        // An answer about another manifest says nothing of this event.
        if (j >= ret.retEvento.Count())
            continue;
        TRetInfEvento &resposta = ret.retEvento.Items(j)->RetInfEvento;
        TRetInfEvento &doEvento = item.RetInfEvento;
        doEvento.tpAmb = resposta.tpAmb;
        doEvento.nProt = resposta.nProt;
        doEvento.dhRegEvento = resposta.dhRegEvento;
        doEvento.cStat = resposta.cStat;
        doEvento.xMotivo = resposta.xMotivo;

        // Assembled from pieces of the sent text, not generated again, because the signature
        // covers infEvento as it was signed. Collections count from 0 and ElementoN from 1: event
        // 0 takes the first infEvento of DadosMsg, and answer j takes number j + 1 of the reply.
        const QString proc = QStringLiteral("<procEventoMDFe") + atrVersao + QStringLiteral(" xmlns=\"") +
                             QString::fromUtf16(kNamespaceMDFe) + QStringLiteral("\"><eventoMDFe") +
                             atrVersao + QLatin1Char('>') +
                             ElementoN(DadosMsg, QStringLiteral("infEvento"), i + 1) +
                             QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") +
                             ElementoN(DadosMsg, QStringLiteral("SignedInfo"), i + 1) +
                             ElementoN(DadosMsg, QStringLiteral("SignatureValue"), i + 1) +
                             ElementoN(DadosMsg, QStringLiteral("KeyInfo"), i + 1) +
                             QStringLiteral("</Signature></eventoMDFe><retEventoMDFe") + atrVersao +
                             QLatin1Char('>') + ElementoN(texto, QStringLiteral("infEvento"), j + 1) +
                             QStringLiteral("</retEventoMDFe></procEventoMDFe>");
        const QString &xml = proc;

        if (arquivos.Salvar) {
            // An Id of "ID" plus 52 digits becomes a name of 52 digits. Anything else raises
            // before the file is written, and the XML is then not handed back either.
            const QString id = evento.Id.trimmed();
            const QString nome = DigitosParaArquivo(id.startsWith(QLatin1String("ID")) ? id.mid(2) : id, {52},
                                                    QStringLiteral("Identificador do evento")) +
                                 QStringLiteral("-procEventoMDFe.xml");
            QString pasta = GerarPathEvento(evento.CNPJ);
            // The slash is needed because folder and name are joined directly in NomeArquivo.
            if (!pasta.endsWith(QLatin1Char('/')))
                pasta += QLatin1Char('/');
            MDFeOwner()->Gravar(nome, xml, pasta);
            resposta.NomeArquivo = pasta + nome;
            doEvento.NomeArquivo = resposta.NomeArquivo;
        }
        // Handed back even with saving turned off; in that case NomeArquivo is not touched here.
        resposta.XML = xml;
        doEvento.XML = xml;
    }
    return true;
}

QString TMDFeEnvEvento::GerarMsgLog()
{
    const TRetEventoMDFe &ret = *m_eventoRetorno;
    QString log = QStringLiteral("Versão Layout: ") + ret.versao + QStringLiteral(" \r\nAmbiente: ") +
                  TpAmbToStr(ret.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + ret.verAplic +
                  QStringLiteral(" \r\nStatus Código: ") + QString::number(ret.cStat) +
                  QStringLiteral(" \r\nStatus Descrição: ") + ret.xMotivo + QStringLiteral(" \r\n");
    // Only the first answer's registration time is logged; a reply without events simply lacks
    // this part.
    if (ret.retEvento.Count() > 0)
        log += QStringLiteral("Recebimento: ") +
               DataHoraLog(ret.retEvento.Items(0)->RetInfEvento.dhRegEvento) + QStringLiteral(" \r\n");
    return log;
}

QString TMDFeEnvEvento::GerarPrefixoArquivo()
{
    return QString::number(idLote);
}

} // namespace mdfe
