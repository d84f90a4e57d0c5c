// The queries of what was sent: batch situation (with its own polling),
// batch, NFS-e by RPS, NFS-e and the view address.
#include "radunfsewebservices_consulta.h"

#include "dfegerador.h"
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "nfsecodigos.h"
#include "nfselerlistanfse.h"
#include "nfsemetodos.h"
#include "nfsenfse.h"
#include "nfsenfseg.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_dados.h"
#include "radunfsewebservices_passos.h"

namespace {

using radunfsewebservices::EmConjunto;
using radunfsewebservices::TConjuntoProvedores;

// The batch waits while its situation is "1" for these, "2" for the others.
constexpr TConjuntoProvedores kSituacaoAguardaUm = {proEquiplano, proEL};
// The query by RPS refuses an empty collection.
constexpr TConjuntoProvedores kConsRpsExigeColecao = {proIssDSF, proGoverna, proSiat};
// The query by RPS names the notes or RPS in a list of the DSF form.
constexpr TConjuntoProvedores kConsRpsListaDSF = {proIssDSF, proCTA, proSiat};
// An RPS without a series is listed as "99" for these providers. proIssDSF shares the list form
// but is left out here, so its empty series is passed on empty.
constexpr TConjuntoProvedores kConsRpsSerie99 = {proCTA, proSiat};

const QString kFimLinhaConsulta = QStringLiteral("\r\n");

// The situation's description by its first character.
QString DescricaoSituacao(TnfseProvedor provedor, const QString &situacao)
{
    // An empty situation becomes the null QChar, which equals none of the digits compared below.
    // It thus falls through to the last return of its branch: no text for proEquiplano and proEL,
    // "Lote não Recebido." for the others.
    const QChar c = situacao.isEmpty() ? QChar() : situacao.at(0);
    if (provedor == proEquiplano || provedor == proEL) {
        if (c == QLatin1Char('1'))
            return QStringLiteral("Aguardando processamento");
        if (c == QLatin1Char('2'))
            return QStringLiteral("Não Processado, lote com erro");
        // These two providers use "3" and "4" in opposite senses: "3" is success for proEquiplano
        // but success with warnings for proEL, and "4" is the reverse. Keep the two tests in step
        // when changing either.
        if (c == QLatin1Char('3'))
            return provedor == proEL ? QStringLiteral("Lote Processado com avisos")
                                     : QStringLiteral("Lote Processado com sucesso");
        if (c == QLatin1Char('4'))
            return provedor == proEL ? QStringLiteral("Lote Processado com sucesso")
                                     : QStringLiteral("Lote Processado com avisos");
        return {};
    }
    if (c == QLatin1Char('2'))
        return QStringLiteral("Lote não Processado.");
    if (c == QLatin1Char('3'))
        return QStringLiteral("Lote Processado com Erro.");
    if (c == QLatin1Char('4'))
        return QStringLiteral("Lote Processado com Sucesso.");
    // Takes in every code other than "2", "3" and "4", so "1" and an empty situation read the
    // same.
    return QStringLiteral("Lote não Recebido.");
}

} // namespace

using namespace radunfsewebservices;

// ===========================================================================
// Batch situation

namespace {

// The operations of this file.
const TNFSeOperacaoWS::TDescricao kConsultarSituacaoLoteRPS{
    stNFSeConsultaSituacao, mnConsultaSitLoteRps,       "con-sit", "sit",
    "NFSeConsSitLoteRPS",   &TConfigSoapAction::ConsSit};
const TNFSeOperacaoWS::TDescricao kConsultarLoteRPS{
    stNFSeConsulta, mnConsultaLote, "con-lot", "lista-nfse", "NFSeConsLote", &TConfigSoapAction::ConsLote};
const TNFSeOperacaoWS::TDescricao kConsultarNFSeRPS{stNFSeConsulta,    mnConsultaNfseRps,
                                                    "con-nfse-rps",    "comp-nfse",
                                                    "NFSeConsNfseRPS", &TConfigSoapAction::ConsNFSeRps};
const TNFSeOperacaoWS::TDescricao kConsultarNFSe{
    stNFSeConsulta, mnConsultaNfse, "con-nfse", "lista-nfse", "NFSeConsNfse", &TConfigSoapAction::ConsNFSe};
// Cleared as the query by number; the address is the view address's (its DefinirURL).
const TNFSeOperacaoWS::TDescricao kConsultarURL{stNFSeConsulta, mnConsultaNfse, "cons-url-nfse",
                                                "url",          "NFSeConsURL",  &TConfigSoapAction::ConsURL};

} // namespace

TNFSeConsultarSituacaoLoteRPS::TNFSeConsultarSituacaoLoteRPS(TRADuNFSe *AOwner)
    : TNFSeOperacaoWS(AOwner, kConsultarSituacaoLoteRPS)
{
}

TNFSeConsultarSituacaoLoteRPS::~TNFSeConsultarSituacaoLoteRPS() = default;

void TNFSeConsultarSituacaoLoteRPS::Clear()
{
    TNFSeOperacaoWS::Clear();
    Situacao.clear();
}

QString TNFSeConsultarSituacaoLoteRPS::GerarPrefixoArquivo()
{
    return radunfse::NomeSeguroDeArquivo(Protocolo);
}

// Builds the request in a fixed order: envelope settings, generated body, signature, encoding
// declaration, provider adjustments. The check for an empty message or envelope comes last, so
// that it judges the final texts.
void TNFSeConsultarSituacaoLoteRPS::DefinirDadosMsg()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const TParamEnvelope &env = geral.ConfigEnvelope().ConsSit;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoConSit);
    GerarDadosConsulta([this](TNFSeG &g) {
        g.Protocolo = Protocolo;
        g.NumeroLote = NumeroLote;
        return g.GerarDadosConsSitLote();
    });
    // Must run before the signing, which is handed SignatureNode, SelectionNamespaces and
    // IdSignature.
    DefinirSignatureNode(TagGrupo);
    if (geral.ConfigAssinar().ConsSit && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, TagGrupo, InfElemento,
                   QStringLiteral("Falha ao Assinar - Consultar Situação do Lote: "), SignatureNode,
                   SelectionNamespaces, IdSignature);
    if (Provedor == proPublica) {
        // The protocol goes after the signature.
        const QString protocolo =
            QStringLiteral("<Protocolo>") + dfeproc::EscaparTexto(Protocolo) + QStringLiteral("</Protocolo>");
        // Removes the element by its exact text, so the escaping above has to match what the
        // generator wrote. For protocol 12, a signed message ending in
        // "</Signature></ConsultarSituacaoLoteRpsEnvio>" comes out ending in
        // "</Signature><Protocolo>12</Protocolo></ConsultarSituacaoLoteRpsEnvio>".
        DadosMsg.remove(protocolo);
        const qsizetype fim = DadosMsg.indexOf(QStringLiteral("</Signature>"));
        // The cut falls before the closing signature tag and drops the closing tag of the request
        // with it; both are written again below, with the protocol between them.
        if (fim >= 0)
            DadosMsg.truncate(fim);
        DadosMsg +=
            QStringLiteral("</Signature>") + protocolo + QStringLiteral("</ConsultarSituacaoLoteRpsEnvio>");
    }
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    AjustarMensagemProvedor(*this, QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), false);
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        GerarException(NaoDisponibilizada(QStringLiteral("Consultar Situação do Lote"), geral.xProvedor()));
}

// The result is the loop condition of Executar, not a verdict on the batch: false means only that
// there is nothing more to wait for. Errors are judged afterwards by Avaliar, from the reader kept
// in RetSitLote.
bool TNFSeConsultarSituacaoLoteRPS::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().ConsSit);
    // A new reader for each attempt, so that messages of an earlier answer do not reach Avaliar
    // together with those of the last one.
    RetSitLote = std::make_unique<TretSitLote>();
    RetSitLote->Leitor.Arquivo = RetWS;
    RetSitLote->Provedor = Provedor;
    RetSitLote->LerXml();
    Situacao = RetSitLote->InfSit.Situacao;
    // For proEL, "1" gives true and the question is repeated, while "2" ends the waiting. For a
    // provider outside the set it is "2" that repeats, and "1" ends it at once.
    return Situacao == (EmConjunto(Provedor, kSituacaoAguardaUm) ? QLatin1String("1") : QLatin1String("2"));
}

// Replaces the single request of the base with a polling loop, then lets Avaliar turn the last
// answer into the result. The calls below are qualified with the base class because an unqualified
// one would enter this override again.
bool TNFSeConsultarSituacaoLoteRPS::Executar()
{
    TRADuNFSe &dono = Owner();
    const TWebServicesConf &ws = Configuracoes().WebServices();
    dono.SetStatus(stNFSeConsultaSituacao);
    try {
        // This wait happens once, before the first question; the interval computed below separates
        // only the repetitions.
        dono.Relogio.Aguardar(int(ws.AguardarConsultaRet));
        const int intervalo = IntervaloEntreTentativas(ws.IntervaloTentativas());
        bool aguardando = TNFSeWebService::Executar();
        // The first request is made before the loop, so Tentativas counts repetitions: with 3, at
        // most 4 requests go out. With 0 the batch is asked about once, whatever the answer.
        for (int repeticoes = 0; aguardando && repeticoes < ws.Tentativas(); ++repeticoes) {
            dono.Relogio.Aguardar(intervalo);
            aguardando = TNFSeWebService::Executar();
        }
    } catch (...) {
        // Without this, a failure in any attempt would leave the owner showing the query status.
        // The exception itself goes on unchanged to the caller.
        dono.SetStatus(stNFSeIdle);
        throw;
    }
    dono.SetStatus(stNFSeIdle);
    // Also reached when the attempts ran out with the batch still waiting. Such an answer without
    // messages gives true, so a caller who needs the batch finished has to look at Situacao.
    return Avaliar();
}

// Rebuilds Msg and MsgLog from the reader that the last TratarResposta left. MsgLog receives the
// summary or the messages, Msg only what counts as an error, and an empty Msg is what makes the
// result true.
bool TNFSeConsultarSituacaoLoteRPS::Avaliar()
{
    const QString provedor = Configuracoes().Geral().xProvedor();
    const QString metodo = MetodoNFSeToDescricao(Metodo);
    Msg.clear();
    MsgLog.clear();
    // The reader is missing only while no answer has been treated; there is then nothing to
    // report.
    if (!RetSitLote)
        return true;
    const TInfSit &inf = RetSitLote->InfSit;
    // The summary and the update of the collection belong to an answer without messages. When
    // messages came, the notes keep the situation they had and the log holds only the message
    // blocks.
    if (inf.MsgRetorno.Count() == 0) {
        for (int i = 0; i < NotasFiscais->Count(); ++i)
            NotasFiscais->Items(i).NFSe().Situacao = Situacao;
        const QString descricao = DescricaoSituacao(Provedor, Situacao);
        MsgLog = QStringLiteral("Método........ : ") + metodo + kFimLinhaConsulta +
                 QStringLiteral("Numero do Lote : ") + inf.NumeroLote + kFimLinhaConsulta +
                 QStringLiteral("Situação...... : ") + Situacao + QLatin1Char('-') + descricao +
                 kFimLinhaConsulta;
    }
    // Messages are logged in every case, but they make the query fail only when this is true. A
    // message with situation "3" goes to Msg and gives false; the same message with situation "4",
    // or from proInfiscv11, stays in the log and the result is true.
    const bool anotaErros = Provedor != proInfiscv11 && Situacao != QLatin1String("4");
    for (int i = 0; i < inf.MsgRetorno.Count(); ++i) {
        const TMsgRetornoCollectionItem &m = *inf.MsgRetorno.Items(i);
        MsgLog += BlocoMensagemRetorno(metodo, m.Codigo, m.Mensagem, m.Correcao, provedor);
        if (anotaErros)
            Msg += m.Mensagem + kFimLinhaConsulta + m.Correcao + kFimLinhaConsulta;
    }
    return Msg.isEmpty();
}

// ===========================================================================
// Batch

TNFSeConsultarLoteRPS::TNFSeConsultarLoteRPS(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kConsultarLoteRPS)
{
}

TNFSeConsultarLoteRPS::~TNFSeConsultarLoteRPS() = default;

void TNFSeConsultarLoteRPS::Clear()
{
    TNFSeOperacaoWS::Clear();
    // Each answer tells whether the batch is still being processed; one
    // without NFS-e must not inherit the verdict of an earlier batch.
    Processando = false;
}

// For example "AB (12)-3/4.5" becomes "AB12345" before the general file-name rule is applied.
QString TNFSeConsultarLoteRPS::GerarPrefixoArquivo()
{
    QString r = Protocolo;
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('('), QLatin1Char(')'), QLatin1Char(','),
                          QLatin1Char('-'), QLatin1Char('.'), QLatin1Char('/')})
        r.remove(c);
    return radunfse::NomeSeguroDeArquivo(r);
}

// Generates the body inside a block and signs and frames it after. TagGrupo changes on the way:
// the prefixed name set in the block is also the one the signing receives.
void TNFSeConsultarLoteRPS::DefinirDadosMsg()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const TParamEnvelope &env = geral.ConfigEnvelope().ConsLote;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoConLot);
    {
        // The step object lasts until the end of this block, so whatever is needed from the
        // generator, the message and IdLote, is copied out before the block closes.
        TGeradorDoPasso passo(Gerador);
        // An empty group stays empty; prefixing it would produce a name made of the prefix alone.
        if (!TagGrupo.isEmpty())
            TagGrupo = Prefixo3 + TagGrupo;
        InicializarTagITagF();
        InicializarGerador();
        TNFSeG &g = *Gerador;
        g.Protocolo = Protocolo;
        g.NumeroLote = NumeroLote;
        AjustarOpcoes(g.Gerador().Opcoes);
        // For proAEG the password data goes inside the group, after the generated body and before
        // the closing tag.
        DadosMsg = TagI + g.GerarDadosConsLote() + (Provedor == proAEG ? DadosSenha : QString()) + TagF;
        IdLote = g.IdLote;
    }
    // This provider receives the bare protocol instead of XML. The generated text is discarded,
    // but the generator has still supplied IdLote.
    if (Provedor == proNFSeBrasil)
        DadosMsg = Protocolo;
    if (geral.ConfigAssinar().ConsLote && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, TagGrupo, InfElemento,
                   QStringLiteral("Falha ao Assinar - Consultar Lote de RPS: "));
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    AjustarMensagemProvedor(*this, QStringLiteral("ConsultarLoteRpsEnvio"), true);
    // proIPM passes even with both texts empty. The query by RPS is stricter with it and still
    // demands a message.
    if (Provedor != proIPM && (DadosMsg.isEmpty() || DadosEnvelope.isEmpty()))
        GerarException(NaoDisponibilizada(QStringLiteral("Consultar Lote"), geral.xProvedor()));
}

bool TNFSeConsultarLoteRPS::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().ConsLote);
    const bool resultado = ExtrairNotasRetorno();
    // Read after the notes are extracted, so that it belongs to this answer. Without a list reader
    // it becomes empty rather than keeping the situation of an earlier batch.
    SituacaoLote = RetornoNFSe ? RetornoNFSe->Situacao : QString();
    return resultado;
}

// ===========================================================================
// NFS-e by RPS

TNFSeConsultarNFSeRPS::TNFSeConsultarNFSeRPS(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kConsultarNFSeRPS)
{
}

TNFSeConsultarNFSeRPS::~TNFSeConsultarNFSeRPS() = default;

QString TNFSeConsultarNFSeRPS::GerarPrefixoArquivo()
{
    return radunfse::NomeSeguroDeArquivo(NumeroRps + SerieRps);
}

// Works in two stages: for some providers a list of notes or RPS is first written from the
// collection into ListaRps, then the generator makes the body from the caller's fields and, for
// the DSF form, from that list. The caller's NumeroRps and SerieRps do not influence the list.
void TNFSeConsultarNFSeRPS::DefinirDadosMsg()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const int quantidade = NotasFiscais->Count();
    // Refused before anything is built, since these providers' requests draw on the loaded notes.
    // proCTA uses the same list form but is not in this set, so it goes on with an empty
    // collection.
    if (quantidade == 0 && EmConjunto(Provedor, kConsRpsExigeColecao))
        GerarException(QStringLiteral("ERRO: Nenhum RPS carregado ao componente"));

    const TParamEnvelope &env = geral.ConfigEnvelope().ConsNFSeRps;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoConRps);
    {
        TGeradorDoPasso passo(Gerador);
        if (!TagGrupo.isEmpty())
            TagGrupo = Prefixo3 + TagGrupo;

        if (EmConjunto(Provedor, kConsRpsListaDSF)) {
            TGerador w;
            AjustarOpcoes(w.Opcoes);
            // The first note decides the form of the whole request. With NFS-e numbers "10", ""
            // and "12", the list is NotaConsulta with 10 and 12, and the second is skipped. If the
            // first number is empty, the list is RPSConsulta, and even notes that have an NFS-e
            // number are named by their RPS.
            if (quantidade > 0 && !NotasFiscais->Items(0).NFSe().Numero.isEmpty()) {
                w.wGrupo(QStringLiteral("NotaConsulta"));
                for (int i = 0; i < quantidade; ++i) {
                    const TNFSe &n = NotasFiscais->Items(i).NFSe();
                    if (!n.Numero.isEmpty())
                        EscreverNotaDSF(w, n.Numero, geral.Emitente.InscMun,
                                        dfeutil::SomenteDigitos(n.Numero), n.CodigoVerificacao);
                }
                w.wGrupo(QStringLiteral("/NotaConsulta"));
            } else {
                w.wGrupo(QStringLiteral("RPSConsulta"));
                for (int i = 0; i < quantidade; ++i) {
                    const TNFSe &n = NotasFiscais->Items(i).NFSe();
                    // An RPS without a number cannot be identified in the list and is left out,
                    // without an error.
                    if (n.IdentificacaoRps.Numero.isEmpty())
                        continue;
                    // Works on a copy, so the "99" goes into the request only and the note keeps
                    // its empty series.
                    QString serie = n.IdentificacaoRps.Serie;
                    if (serie.isEmpty() && EmConjunto(Provedor, kConsRpsSerie99))
                        serie = QStringLiteral("99");
                    // The opening tag is composed by hand, hence the attribute escaping here. The
                    // Id keeps the number as it stands while NumeroRPS takes only its digits:
                    // "A-15" gives Id "rps:A-15" and number "15".
                    w.wGrupo(QStringLiteral("RPS Id=\"rps:") +
                             dfeproc::EscaparAtributo(n.IdentificacaoRps.Numero) + QLatin1Char('"'));
                    w.wCampo(tcStr, QString(), QStringLiteral("InscricaoMunicipalPrestador"), 1, 11, 1,
                             n.Prestador.InscricaoMunicipal);
                    w.wCampo(tcStr, QString(), QStringLiteral("NumeroRPS"), 1, 12, 1,
                             dfeutil::SomenteDigitos(n.IdentificacaoRps.Numero));
                    w.wCampo(tcStr, QString(), QStringLiteral("SeriePrestacao"), 1, 2, 1, serie);
                    w.wGrupo(QStringLiteral("/RPS"));
                }
                w.wGrupo(QStringLiteral("/RPSConsulta"));
            }
            ListaRps = w.ArquivoFormatoXML;
        } else if (Provedor == proSigIss && quantidade > 0) {
            // Only the first note of the collection is asked about, identified by its own
            // provider's registration, CNPJ and password.
            const TNFSe &n = NotasFiscais->Items(0).NFSe();
            TGerador w;
            AjustarOpcoes(w.Opcoes);
            w.Prefixo = Prefixo4;
            w.wGrupo(QStringLiteral("ConsultarNotaPrestador"));
            w.wGrupo(QStringLiteral("DadosPrestador"));
            w.wCampo(tcInt, QString(), QStringLiteral("ccm"), 1, 15, 1, n.Prestador.Ccm);
            w.wCampo(tcStr, QString(), QStringLiteral("cnpj"), 1, 14, 1,
                     dfeutil::SomenteDigitos(n.Prestador.Cnpj));
            w.wCampo(tcStr, QString(), QStringLiteral("senha"), 1, 10, 1, n.Prestador.Senha);
            w.wGrupo(QStringLiteral("/DadosPrestador"));
            w.wCampo(tcStr, QString(), QStringLiteral("nota"), 1, 10, 1, dfeutil::SomenteDigitos(n.Numero));
            w.wGrupo(QStringLiteral("/ConsultarNotaPrestador"));
            ListaRps = w.ArquivoFormatoXML;
        }

        InicializarTagITagF();
        InicializarGerador();
        TNFSeG &g = *Gerador;
        g.NumeroRps = NumeroRps;
        g.SerieRps = SerieRps;
        g.TipoRps = TipoRps;
        g.CodMunicipioTOM = CodMunicipioTomador;
        // These values matter to the DSF form alone. ListaRps was filled above for the same set of
        // providers, so both tests have to name the same set.
        if (EmConjunto(Provedor, kConsRpsListaDSF)) {
            g.NumeroLote = NumeroLote;
            g.Transacao = NotasFiscais->Transacao;
            g.Notas = ListaRps;
        }
        // Both providers need the verification code of the first note, and proGoverna also its
        // access key. With an empty collection, which proGiap is allowed, neither is set.
        if (quantidade > 0 && (Provedor == proGoverna || Provedor == proGiap)) {
            const TNFSe &n = NotasFiscais->Items(0).NFSe();
            if (Provedor == proGoverna)
                g.ChaveAcessoPrefeitura = n.Prestador.ChaveAcesso;
            g.CodVerificacaoRPS = n.CodigoVerificacao;
        }
        if (Provedor == proAdm) {
            g.Key = geral.Key;
            g.Auth = geral.Auth;
            g.RequestId = geral.RequestId;
            g.Resposta = geral.Resposta;
        }
        AjustarOpcoes(g.Gerador().Opcoes);
        QString corpo = g.GerarDadosConsNFSeRps();
        // The integrity value is computed over the body alone, before its own element is appended
        // and before the group tags are added. Moving this below either step would change the text
        // it covers.
        if (Provedor == proiiBrasilv2) {
            Integridade = Owner().GerarIntegridade(corpo);
            TGerador w;
            w.wCampo(tcStr, QString(), QStringLiteral("Integridade"), 1, 2000, 1, Integridade);
            corpo += w.ArquivoFormatoXML;
        }
        DadosMsg = TagI + corpo + TagF;
        IdLote = g.IdLote;
    }
    // This provider receives only the RPS number, in place of the generated XML.
    if (Provedor == proNFSeBrasil)
        DadosMsg = NumeroRps;
    if (geral.ConfigAssinar().ConsNFSeRps && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, TagGrupo, InfElemento,
                   QStringLiteral("Falha ao Assinar - Consultar NFSe por RPS: "));
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    // Here the message is its own envelope. The copy is taken after the signing and the encoding
    // declaration, so that it includes both.
    if (Provedor == proAdm)
        DadosEnvelope = DadosMsg;
    AjustarMensagemProvedor(*this, QStringLiteral("ConsultarNfseRpsEnvio"), false);
    // proIPM needs no envelope for this query, only a message; every other provider needs both.
    const bool falta =
        Provedor == proIPM ? DadosMsg.isEmpty() : DadosMsg.isEmpty() || DadosEnvelope.isEmpty();
    if (falta)
        GerarException(NaoDisponibilizada(QStringLiteral("Consultar NFSe por RPS"), geral.xProvedor()));
}

bool TNFSeConsultarNFSeRPS::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().ConsNFSeRPS);
    return ExtrairNotasRetorno();
}

// ===========================================================================
// NFS-e

TNFSeConsultarNFSe::TNFSeConsultarNFSe(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kConsultarNFSe) {}

TNFSeConsultarNFSe::~TNFSeConsultarNFSe() = default;

QString TNFSeConsultarNFSe::GerarPrefixoArquivo()
{
    // A date that is not valid adds nothing to the name: two valid dates give sixteen digits, one
    // gives eight, and none gives an empty prefix.
    const auto dia = [](const QDateTime &d) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    };
    return dia(DataInicial) + dia(DataFinal);
}

void TNFSeConsultarNFSe::DefinirDadosMsg()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const TParamEnvelope &env = geral.ConfigEnvelope().ConsNFSe;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoConNfse);
    {
        TGeradorDoPasso passo(Gerador);
        // A valid date up to and including 1899-12-30 counts as empty, just like an invalid one;
        // the day after is the first that counts as filled.
        const auto preenchida = [](const QDateTime &d) {
            return d.isValid() && d.date() > QDate(1899, 12, 30);
        };
        // proSP has a separate request for a period, chosen only when both ends are filled; with
        // one date alone the configured group stays. The choice comes before the prefixing below,
        // so the new name is prefixed too.
        if (Provedor == proSP && preenchida(DataInicial) && preenchida(DataFinal))
            TagGrupo = QStringLiteral("PedidoConsultaNFePeriodo");
        // The prefix depends on the provider: proGoverna takes Prefixo4, the others Prefixo3. The
        // signing below uses the name that results.
        if (Provedor == proGoverna)
            TagGrupo = Prefixo4 + TagGrupo;
        else if (!TagGrupo.isEmpty())
            TagGrupo = Prefixo3 + TagGrupo;
        InicializarTagITagF();
        InicializarGerador();
        TNFSeG &g = *Gerador;
        g.DataInicial = DataInicial;
        g.DataFinal = DataFinal;
        g.NumeroNFSe = NumeroNFSe;
        g.Pagina = Pagina;
        g.SetCNPJTomador(CNPJTomador);
        g.IMTomador = IMTomador;
        g.NomeInter = NomeIntermediario;
        g.SetCNPJInter(CNPJIntermediario);
        g.IMInter = IMIntermediario;
        g.NumeroLote = NumeroLote;
        g.SerieNFSe = SerieNFSe;
        AjustarOpcoes(g.Gerador().Opcoes);
        DadosMsg = TagI + g.GerarDadosConsNFSe() + TagF;
        IdLote = g.IdLote;
    }
    // This provider receives only the NFS-e number, so the period and the parties set above do not
    // reach it.
    if (Provedor == proNFSeBrasil)
        DadosMsg = NumeroNFSe;
    if (geral.ConfigAssinar().ConsNFSe && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar NFSe: "));
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    AjustarMensagemProvedor(*this, QStringLiteral("ConsultarNfseEnvio"), true);
    // No provider is exempt here, unlike in the queries by batch and by RPS, where proIPM may go
    // without an envelope.
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        GerarException(NaoDisponibilizada(QStringLiteral("Consultar NFSe"), geral.xProvedor()));
}

bool TNFSeConsultarNFSe::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().ConsNFSe);
    return ExtrairNotasRetorno();
}

// ===========================================================================
// View address

TNFSeConsultarURL::TNFSeConsultarURL(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kConsultarURL) {}

TNFSeConsultarURL::~TNFSeConsultarURL() = default;

// The operation is described with the method of the query by number, and the base looks up the
// address by Metodo. The change therefore has to come before the base call; Metodo keeps the new
// value afterwards.
void TNFSeConsultarURL::DefinirURL()
{
    Metodo = mnConsultaURL;
    TNFSeWebService::DefinirURL();
}

// The underscore keeps the two parts apart: "abc" with note "15" gives "abc_15", and an empty
// identifier gives "_15".
QString TNFSeConsultarURL::GerarPrefixoArquivo()
{
    return radunfse::NomeSeguroDeArquivo(IdentificadorArquivo + QLatin1Char('_') + NumeroNFSe);
}

// Follows the steps of the situation query, including the choice of signature node before signing,
// but makes no provider adjustment of the message after the encoding.
void TNFSeConsultarURL::DefinirDadosMsg()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const TParamEnvelope &env = geral.ConfigEnvelope().ConsURL;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoConsURL);
    GerarDadosConsulta([this](TNFSeG &g) {
        g.CodigoTribMun = CodigoTributacaoMunicipio;
        g.NumeroNFSe = NumeroNFSe;
        g.Protocolo = Protocolo;
        g.NumeroLote = NumeroLote;
        return g.GerarDadosConsURL();
    });
    DefinirSignatureNode(TagGrupo);
    if (geral.ConfigAssinar().ConsURL && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar URL: "),
                   SignatureNode, SelectionNamespaces, IdSignature);
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        GerarException(NaoDisponibilizada(QStringLiteral("Consultar URL"), geral.xProvedor()));
}

// The reader stays in RetURL so that the caller can take the address from it. A new one is made
// for each answer, so an address found earlier cannot make a later answer count as successful.
bool TNFSeConsultarURL::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().ConsURL);
    RetURL = std::make_unique<TretURL>();
    RetURL->Leitor.Arquivo = RetWS;
    RetURL->Provedor = Provedor;
    RetURL->LerXml();
    return !RetURL->InfURL.UrlVisualizacao.isEmpty();
}
