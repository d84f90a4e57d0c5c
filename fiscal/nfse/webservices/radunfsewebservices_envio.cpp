// The operations that carry RPS to the provider: asynchronous batch, batch
// file, test send, synchronous batch and the generation of one NFS-e.
#include "radunfsewebservices_envio.h"

#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "formatting.h"
#include "nfselerlistanfse.h"
#include "nfsemetodos.h"
#include "nfsenfse.h"
#include "nfsenfseg.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_dados.h"
#include "radunfsewebservices_passos.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

using radunfsewebservices::EmConjunto;
using radunfsewebservices::EnderecoDeHomologacao;
using radunfsewebservices::HostDe;
using radunfsewebservices::kTinusMunicipioNs;
using radunfsewebservices::kTinusSemArg1;
using radunfsewebservices::kTinusSemNsPadrao;
using radunfsewebservices::NaoDisponibilizada;
using radunfsewebservices::TConjuntoProvedores;
using radunfsewebservices::TGeradorDoPasso;
using radunfsewebservices::TomarEnvelope;

// ---- Provider sets of the sends ---------------------------------------------------

// The signed element keeps no prefix.
constexpr TConjuntoProvedores kEnvioElementoSemPrefixo = {proIssDSF, proBetha, proCTA, proSigIss, proSiat};
// Unlike the real send, proSigIss is absent here, so its test message gets the Prefixo3 prefix on
// the signed element.
constexpr TConjuntoProvedores kTesteElementoSemPrefixo = {proIssDSF, proBetha, proCTA, proSiat};
constexpr TConjuntoProvedores kSincronoElementoSemPrefixo = {proIssDSF, proBetha, proSiat};
// The credentials block goes inside the batch message.
constexpr TConjuntoProvedores kEnvioComDadosSenha = {proISSNet, proAEG};
// An empty default namespace stays in the signed batch.
constexpr TConjuntoProvedores kEnvioMantemXmlnsVazio = {proSP, proNotaBlu};
// These lose the XML declaration after signing and before schema validation, in the real send
// alone.
constexpr TConjuntoProvedores kEnvioSemDeclaracao = {proSMARAPD, proGiap};
// The NFS-e number and verification code come with the reception answer.
constexpr TConjuntoProvedores kRecepcaoChavesSP = {proSP, proNotaBlu, proCTA};
// They give the NFS-e link along with the number and code; proGiap items are also regenerated and
// saved.
constexpr TConjuntoProvedores kRecepcaoChavesLink = {proIPM, proGiap};
// The verdict of the reception is the answer's success text.
constexpr TConjuntoProvedores kRecepcaoSucessoTexto = {proSP, proNotaBlu};
// NFS-e generation takes up to three RPS.
constexpr TConjuntoProvedores kGerarAteTres = {proWebISS, proBHISS, proTiplanv2};
// The signature of the generation goes after the RPS inside the request.
constexpr TConjuntoProvedores kGerarAssinaAposRps = {proPublica, proBethav2};

// The test send checks this fixed limit and ignores MaxRps, which governs the real send.
constexpr qsizetype kRpsTesteEnvio = 50;
constexpr qsizetype kRpsSincrono = 50;
// Below this count proThema takes the batch on its limited method.
constexpr int kThemaRpsLimitado = 4;

const QString kFimLinhaEnvio = QStringLiteral("\r\n");

// The quotes let a replacement match a whole attribute value, so a namespace that is merely the
// beginning of a longer one is left alone.
QString AspasEnvio(QStringView texto)
{
    return QLatin1Char('"') + texto.toString() + QLatin1Char('"');
}

// The moment is set and after the zero date.
bool DataEnvioPreenchida(const QDateTime &d)
{
    // Day zero of the Delphi date type is 30/12/1899, and the comparison is on the date alone:
    // 30/12/1899 10:00 still counts as unset, 31/12/1899 counts as set.
    return d.isValid() && d.date() > QDate(1899, 12, 30);
}

QString TextoDataEnvio(const QDateTime &d)
{
    return DataEnvioPreenchida(d) ? rtl::DateTimeToStr(d) : QString();
}

// With a limit of 50 and 51 RPS the text ends in "(máximo de 50 RPS) excedido. Quantidade atual:
// 51".
QString ExcedidoEnvio(qsizetype maximo, qsizetype quantidade)
{
    return QStringLiteral("ERRO: Conjunto de RPS transmitidos (máximo de ") + QString::number(maximo) +
           QStringLiteral(" RPS)") + QStringLiteral(" excedido. Quantidade atual: ") +
           QString::number(quantidade);
}

// Every RPS of the collection into the batch list, in order: signed or as
// generated.
void IncluirListaRps(TNFSeWebService &ws, bool assinado)
{
    // The callers hand ListaRps to the generator as Notas, so this has to run before the
    // generator's fields are filled.
    for (int i = 0; i < ws.NotasFiscais->Count(); ++i) {
        radunfse::NotaFiscal &item = ws.NotasFiscais->Items(i);
        if (assinado)
            ws.IncluirRpsAssinado(item.XMLAssinado());
        else
            ws.IncluirRps(item.XMLOriginal());
    }
}

// The reception answer read for the provider.
std::unique_ptr<TretEnvLote> LerRecepcaoEnvio(const QString &texto, TnfseProvedor provedor)
{
    // The text and the provider are both in place before LerXml runs, since the layout read
    // depends on the provider. The caller owns the result.
    auto r = std::make_unique<TretEnvLote>();
    r->Leitor.Arquivo = texto;
    r->Provedor = provedor;
    r->LerXml();
    return r;
}

QString ResumoRecepcaoEnvio(const TNFSeWebService &ws, const QString &lote, const QString &provedor)
{
    // Date and protocol come from the service's own fields, so the caller must have stored them
    // from the answer first. The batch number is passed apart because the answer may bring none
    // while the service keeps the one it sent.
    return QStringLiteral("Método........ : ") + MetodoNFSeToDescricao(ws.Metodo) + kFimLinhaEnvio +
           QStringLiteral("Numero do Lote : ") + lote + kFimLinhaEnvio + QStringLiteral("Recebimento... : ") +
           TextoDataEnvio(ws.DataRecebimento) + kFimLinhaEnvio + QStringLiteral("Protocolo..... : ") +
           ws.Protocolo + kFimLinhaEnvio + QStringLiteral("Provedor...... : ") + provedor + kFimLinhaEnvio;
}

// The answer's messages other than "L000" and "A0000" into Msg and MsgLog;
// true when there was one.
bool AcrescentarMensagensEnvio(TNFSeWebService &ws, const TMsgRetornoEnvCollection &msgs,
                               const QString &provedor)
{
    // Text is appended, so callers clear Msg and MsgLog beforehand. Even a message with blank text
    // adds two line ends to Msg, which is enough for the synchronous send to count it as a
    // refusal.
    bool houve = false;
    for (int i = 0; i < msgs.Count(); ++i) {
        const TMsgRetornoCollectionItem &m = *msgs.Items(i);
        if (m.Codigo == QLatin1String("L000") || m.Codigo == QLatin1String("A0000"))
            continue;
        houve = true;
        ws.Msg += m.Mensagem + kFimLinhaEnvio + m.Correcao + kFimLinhaEnvio;
        ws.MsgLog += radunfsewebservices::BlocoMensagemRetorno(MetodoNFSeToDescricao(ws.Metodo), m.Codigo,
                                                               m.Mensagem, m.Correcao, provedor);
    }
    return houve;
}

} // namespace

namespace radunfsewebservices {

QString ErroTamanhoDadosMsg(qsizetype tamanho)
{
    // The length is counted in QString characters, not in encoded bytes. Exactly 512000 passes and
    // gives an empty text; 512001 is refused.
    if (tamanho <= kTamanhoMaximoDadosMsg)
        return {};
    // The division drops the remainder: 614400 characters read as 600 Kbytes, and a message just
    // over the limit still reads as 500.
    return QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
           QString::number(tamanho / 1024) + QStringLiteral(" Kbytes");
}

} // namespace radunfsewebservices

// ===========================================================================
// Asynchronous batch

namespace {

// The sends of this file; each starts without a protocol.
const TNFSeOperacaoWS::TDescricao kEnviarLoteRPS{
    stNFSeRecepcao, mnRecepcaoLote, "env-lot", "rec", "EnviarLoteRPS", &TConfigSoapAction::Recepcionar, true};
// It shares the status stNFSeRecepcao with the other two sends; the method, the file suffixes and
// the SOAP action tell them apart.
const TNFSeOperacaoWS::TDescricao kEnviarSincrono{
    stNFSeRecepcao,       mnRecepcaoLoteSincrono,          "env-lotS", "recS",
    "NFSeEnviarSincrono", &TConfigSoapAction::RecSincrono, true};
// One provider names its homologation action apart (its DefinirServicoEAction).
const TNFSeOperacaoWS::TDescricao kGerarNFSe{
    stNFSeRecepcao, mnGerar, "ger-nfse", "lista-nfse", "NFSeGerarNFSe", &TConfigSoapAction::Gerar, true};

} // namespace

TNFSeEnviarLoteRPS::TNFSeEnviarLoteRPS(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kEnviarLoteRPS) {}

TNFSeEnviarLoteRPS::~TNFSeEnviarLoteRPS() = default;

QString TNFSeEnviarLoteRPS::GerarPrefixoArquivo()
{
    return radunfse::NomeSeguroDeArquivo(NumeroLote);
}

void TNFSeEnviarLoteRPS::DefinirDadosMsg()
{
    MontarLote(false);
}

// Builds, signs and checks the message in an order that matters: envelope data, tag prefixes, RPS
// list, generator fields, body, signature, schema, provider adjustments, size. The outcome stays
// in DadosMsg, DadosEnvelope, SoapAction and IdLote. With teste true the limit, envelope, schema
// and prefix exceptions change, and the provider adjustments after signing are skipped.
void TNFSeEnviarLoteRPS::MontarLote(bool teste)
{
    using namespace radunfsewebservices;
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const bool homologacao = Configuracoes().WebServices().Ambiente == taHomologacao;
    const int quantidade = NotasFiscais->Count();

    // An empty collection has to stop here, because the code below reads Items(0) for the header
    // data.
    if (quantidade == 0)
        GerarException(QStringLiteral("ERRO: Nenhum RPS adicionado ao Lote"));
    // With MaxRps at 3, four RPS are refused in the real send but accepted in the test send.
    const qsizetype maximo = teste ? kRpsTesteEnvio : MaxRps;
    if (quantidade > maximo)
        GerarException(ExcedidoEnvio(maximo, quantidade));

    const TParamEnvelope &env = teste ? geral.ConfigEnvelope().Teste : geral.ConfigEnvelope().Recepcionar;
    TomarEnvelope(*this, env,
                  teste ? geral.ConfigSchemas().ServicoTeste : geral.ConfigSchemas().ServicoEnviar);

    // It must be a named local: a temporary would be destroyed at the end of this line, while the
    // generator is used through the rest of the method.
    TGeradorDoPasso passo(Gerador);
    // An empty group stays empty instead of turning into a bare prefix. The prefix goes on before
    // InicializarTagITagF and the signing, as AssinarLote receives this same name.
    if (!TagGrupo.isEmpty())
        TagGrupo = Prefixo3 + TagGrupo;
    if (!TagElemento.isEmpty() &&
        !EmConjunto(Provedor, teste ? kTesteElementoSemPrefixo : kEnvioElementoSemPrefixo))
        TagElemento = Prefixo3 + TagElemento;

    // Whether each RPS enters signed on its own is decided by ConfigAssinar().RPS; the signature
    // of the batch is a separate setting, used further down.
    IncluirListaRps(*this, geral.ConfigAssinar().RPS);
    InicializarTagITagF();

    // Aggregates over the whole batch; money sums are exact.
    QDateTime dataInicial;
    QDateTime dataFinal;
    rtl::Currency totalServicos;
    rtl::Currency totalDeducoes;
    rtl::Currency totalIss;
    rtl::Currency totalIssRetido;
    rtl::Currency totalTributos;
    // Counts over the whole batch: two RPS, each with positive PIS and COFINS rates and the others
    // at zero, give 4.
    int qtdTributos = 0;
    for (int i = 0; i < quantidade; ++i) {
        const TNFSe &n = NotasFiscais->Items(i).NFSe();
        const TValores &v = n.Servico.Valores;
        // The first RPS seeds both dates. Without that, the unset dataInicial would compare as
        // earlier than any valid date and would stay unset.
        if (i == 0 || n.DataEmissao < dataInicial)
            dataInicial = n.DataEmissao;
        if (i == 0 || n.DataEmissao > dataFinal)
            dataFinal = n.DataEmissao;
        totalServicos += v.ValorServicos;
        totalDeducoes += v.ValorDeducoes;
        totalIss += v.ValorIss;
        totalIssRetido += v.ValorIssRetido;
        // ISS is left out of this sum, as it has its own totals. IR 15.00, COFINS 30.00, PIS 6.50,
        // INSS 0 and CSLL 10.00 add 61.50.
        totalTributos += v.ValorIr + v.ValorCofins + v.ValorPis + v.ValorInss + v.ValorCsll;
        // One Reg30 record per positive rate, as the RPS writer writes them.
        for (const rtl::Currency &a :
             {v.AliquotaPis, v.AliquotaCofins, v.AliquotaCsll, v.AliquotaInss, v.AliquotaIr})
            if (a > rtl::Currency())
                ++qtdTributos;
    }

    InicializarGerador();
    TNFSeG &g = *Gerador;
    // The first RPS speaks for the batch: number, series, tax regime and, for proCONAM, rates and
    // enforceability are taken from it alone. RPS that differ in these fields have no effect on
    // the header.
    const TNFSe &primeira = NotasFiscais->Items(0).NFSe();
    g.NumeroLote = NumeroLote;
    g.QtdeNotas = quantidade;
    g.Notas = ListaRps;
    g.Transacao = NotasFiscais->Transacao;
    g.DataInicial = dataInicial;
    g.DataFinal = dataFinal;
    g.ValorTotalServicos = totalServicos;
    g.ValorTotalDeducoes = totalDeducoes;
    g.NumeroRps = primeira.IdentificacaoRps.Numero;
    g.SerieRps = primeira.IdentificacaoRps.Serie;
    g.OptanteSimples = primeira.OptanteSimplesNacional;
    // For proCTA the access key is the one configured for the issuer; the others use the key
    // carried by the first RPS.
    g.ChaveAcessoPrefeitura =
        Provedor == proCTA ? geral.Emitente.WebChaveAcesso : primeira.Prestador.ChaveAcesso;
    // The totals above are computed for whichever provider is in use, but these fields are filled
    // for proCONAM only.
    if (Provedor == proCONAM) {
        g.AliquotaSN = primeira.Servico.Valores.AliquotaSimples;
        g.AliquotaIss = rtl::Currency(primeira.Servico.Valores.Aliquota);
        g.TipoTributacao = QStringLiteral("4");
        g.QtdTributos = qtdTributos;
        g.ValorNota = totalServicos;
        g.ValorIss = totalIss;
        g.ValorIssRetido = totalIssRetido;
        g.ValorTotalTributos = totalTributos;
        g.ExigibilidadeISS = primeira.Servico.ExigibilidadeISS;
        g.DataOptanteSimples = primeira.DataOptanteSimplesNacional;
    }
    AjustarOpcoes(g.Gerador().Opcoes);

    const QString corpo = g.GerarDadosEnviarLote();
    // The credentials go after the body and before the closing tag, so they end up inside the root
    // element. The test send leaves them out.
    if (!teste && EmConjunto(Provedor, kEnvioComDadosSenha)) {
        DadosMsg = TagI + corpo + DadosSenha + TagF;
    } else if (!teste && Provedor == proEL) {
        // The batch travels as text inside <arquivo>, so its declaration is dropped and its tags
        // are escaped: <Rps> becomes &lt;Rps&gt;. Left as markup, it would be read as child
        // elements of the request.
        QString escapado = dfeutil::SemDeclaracaoXml(corpo);
        escapado.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        escapado.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        DadosMsg = TagI + QStringLiteral("<identificacaoPrestador>") +
                   dfeproc::EscaparTexto(geral.Emitente.CNPJ) + QStringLiteral("</identificacaoPrestador>") +
                   QStringLiteral("<hashIdentificador>") + dfeproc::EscaparTexto(HashIdentificador) +
                   QStringLiteral("</hashIdentificador>") + QStringLiteral("<arquivo>") + escapado +
                   QStringLiteral("</arquivo>") + TagF;
    } else {
        DadosMsg = TagI + corpo + TagF;
    }
    IdLote = g.IdLote;

    // This is a copy of the configured envelope, so the edits below affect this request and not
    // the configuration.
    DadosEnvelope = env.Envelope;
    // One to three RPS go to the limited method, four or more to the normal one. Envelope and SOAP
    // action are changed together, because both name the method being called.
    if (Provedor == proThema && quantidade < kThemaRpsLimitado) {
        DadosEnvelope.replace(QStringLiteral("recepcionarLoteRps"),
                              QStringLiteral("recepcionarLoteRpsLimitado"));
        SoapAction.replace(QStringLiteral("recepcionarLoteRps"),
                           QStringLiteral("recepcionarLoteRpsLimitado"));
    }
    if (Provedor == proAdm)
        DadosEnvelope = DadosMsg;

    // An empty envelope means that the provider has no such operation, and the else branch refuses
    // it. proIPM is the exception: it goes on with the message unsigned and not validated.
    if (!DadosMsg.isEmpty() && !DadosEnvelope.isEmpty()) {
        // AssinarLote receives SignatureNode, so the node has to be settled before the call.
        DefinirSignatureNode(TagGrupo);
        DadosMsg = NotasFiscais->AssinarLote(DadosMsg, TagGrupo, TagElemento, geral.ConfigAssinar().Lote,
                                             SignatureNode, SelectionNamespaces, IdSignature);
        if (!teste) {
            // These removals come after the signing and before the validation, so the schema is
            // checked against the text without them.
            if (!EmConjunto(Provedor, kEnvioMantemXmlnsVazio))
                DadosMsg.remove(QStringLiteral("xmlns=\"\""));
            if (EmConjunto(Provedor, kEnvioSemDeclaracao))
                DadosMsg.remove(kDeclaracaoUTF8.toString());
        }
        // The schema sees the message before the provider adjustments below. A change made in that
        // switch is therefore not covered by the validation.
        if (geral.ConfigSchemas().Validar)
            NotasFiscais->ValidarLote(DadosMsg, ArquivoSchema(Schema));
    } else if (Provedor != proIPM) {
        GerarException(NaoDisponibilizada(QStringLiteral("Enviar Lote"), geral.xProvedor()));
    }

    AjustarEncodingDados(env.IncluiEncodingDados);

    if (!teste) {
        const int municipio = geral.CodigoMunicipio();
        // Last text adjustments of the real send, each made on the finished message. Most act on
        // every occurrence, so an element's opening and closing tags change together.
        switch (Provedor) {
        case proPronim:
            DadosMsg.remove(DeclaracaoNs(QStringLiteral("xmlns"), kNsAbrasf1));
            break;
        case proTinus:
            // The root becomes Arg except in two municipalities. The chain that follows is
            // exclusive, so those two do not get the host swap of homologation either.
            if (municipio != kTinusSemArg1 && municipio != kTinusMunicipioNs)
                DadosMsg.replace(QStringLiteral("EnviarLoteRpsEnvio"), QStringLiteral("Arg"));
            if (municipio == kTinusSemNsPadrao) {
                // The leading space and the quotes make this remove the whole attribute, and only
                // where its value is exactly NameSpace.
                DadosMsg.remove(QStringLiteral(" xmlns=") + AspasEnvio(NameSpace));
            } else if (municipio == kTinusMunicipioNs) {
                // Both environments' namespaces are mapped to the same one, whichever is in use.
                // An empty setting is skipped because it would search for a pair of quotes and
                // fill in every empty attribute.
                for (const QString &ns :
                     {geral.ConfigNameSpace().Producao, geral.ConfigNameSpace().Homologacao})
                    if (!ns.isEmpty())
                        DadosMsg.replace(AspasEnvio(ns), AspasEnvio(kNsAbrasf2));
                // The pattern stops at the first closing quote, so just this one declaration
                // leaves the envelope. Being static, it is compiled once.
                static const QRegularExpression xd(QStringLiteral(" xmlns:xd=\"[^\"]*\""));
                DadosEnvelope.remove(xd);
            } else if (homologacao) {
                // In homologation the production host is swapped wherever it appears in the
                // message. Both hosts must be known: an empty search text would match at every
                // position, and an empty replacement would erase the host.
                const QString producao = HostDe(geral.ConfigNameSpace().Producao);
                const QString homolog = HostDe(geral.ConfigNameSpace().Homologacao);
                if (!producao.isEmpty() && !homolog.isEmpty())
                    DadosMsg.replace(producao, homolog);
            }
            break;
        case proVersaTecnologia:
            EnderecoDeHomologacao(*this, Configuracoes());
            break;
        case proDSFSJC:
            DadosMsg.replace(kNsAbrasf2.toString(), kNsAbrasf2UmaBarra.toString());
            break;
        default:
            break;
        }
    }

    // Measured last, because the signature and the replacements above change the length.
    const QString tamanho = ErroTamanhoDadosMsg(DadosMsg.size());
    if (!tamanho.isEmpty())
        GerarException(tamanho);
}

// Shared by the real and the test send; the verdict is left to the caller. It replaces RetEnvLote,
// so references into an earlier answer's InfRec do not survive this call.
void TNFSeEnviarLoteRPS::LerRecepcao(const QString &grupoOperacao)
{
    RetWS = ExtrairRetorno(Configuracoes().Geral().ConfigGrupoMsgRet().GrupoMsg, grupoOperacao);
    RetEnvLote = LerRecepcaoEnvio(RetWS, Provedor);
    const TInfRec &inf = RetEnvLote->InfRec;
    DataRecebimento = inf.DataRecebimento;
    Protocolo = inf.Protocolo;
    // An answer without a batch number keeps the one that was sent, which also names the saved
    // files.
    if (!inf.NumeroLote.isEmpty())
        NumeroLote = inf.NumeroLote;
}

// Storing the answer and judging it are separate steps: the items can receive a protocol and a
// date even when the result is false, as with a proSP answer that has a protocol but whose success
// text is not "true".
bool TNFSeEnviarLoteRPS::TratarResposta()
{
    LerRecepcao(Configuracoes().Geral().ConfigGrupoMsgRet().Recepcionar);
    const TInfRec &inf = RetEnvLote->InfRec;
    const TChaveNFeRPSCollection &chaves = inf.ListaChaveNFeRPS;

    Msg.clear();
    MsgLog.clear();
    // Either sign of reception is enough, so an answer with a date and no protocol still reaches
    // the items.
    if (!Protocolo.isEmpty() || DataEnvioPreenchida(DataRecebimento)) {
        for (int i = 0; i < NotasFiscais->Count(); ++i) {
            radunfse::NotaFiscal &item = NotasFiscais->Items(i);
            TNFSe &n = item.NFSe();
            n.Protocolo = Protocolo;
            n.dhRecebimento = DataRecebimento;
            // The i-th key belongs to the i-th RPS; an answer with fewer keys
            // than RPS leaves the others as they are.
            if (i >= chaves.Count())
                continue;
            const TChaveNFeRPS &chave = chaves.Items(i)->ChaveNFeRPS;
            // Only the number is taken here; the verification code already on the item is left as
            // it was.
            if (Provedor == proGoverna) {
                n.Numero = chave.NumeroNFe;
            } else if (EmConjunto(Provedor, kRecepcaoChavesSP)) {
                n.Numero = chave.NumeroNFe;
                n.CodigoVerificacao = chave.CodigoVerificacao;
                n.NumeroLote = inf.NumeroLote;
            } else if (EmConjunto(Provedor, kRecepcaoChavesLink)) {
                n.Numero = chave.NumeroNFe;
                n.CodigoVerificacao = chave.CodigoVerificacao;
                n.Link = chave.Link;
                // The XML is generated again after number, code and link are stored, so that the
                // saved copy carries them; saving first would write the old content.
                if (Provedor == proGiap) {
                    item.GerarXML();
                    item.GravarXML();
                }
            }
        }
        MsgLog = ResumoRecepcaoEnvio(*this, inf.NumeroLote, Configuracoes().Geral().xProvedor());
    }

    // Three ways to accept: the success text in any letter case, at least one returned key for
    // proGiap, and a protocol or a reception date for the rest.
    bool resultado;
    if (EmConjunto(Provedor, kRecepcaoSucessoTexto))
        resultado = inf.Sucesso.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    else if (Provedor == proGiap)
        resultado = chaves.Count() > 0;
    else
        resultado = !Protocolo.isEmpty() || DataEnvioPreenchida(DataRecebimento);

    // The call stands first in the condition on purpose: it records the messages for every
    // provider. With the operands swapped, && would skip it for all but proDBSeller. Elsewhere
    // messages do not change the result.
    if (AcrescentarMensagensEnvio(*this, inf.MsgRetorno, Configuracoes().Geral().xProvedor()) &&
        Provedor == proDBSeller)
        resultado = false;
    return resultado;
}

// ===========================================================================
// Batch file

void TNFSeGerarLoteRPS::Clear()
{
    // The base runs first so that the file names set below prevail over its own. The response
    // suffix is empty because no answer is received.
    TNFSeEnviarLoteRPS::Clear();
    ArqEnv = QStringLiteral("lot-rps");
    ArqResp.clear();
}

void TNFSeGerarLoteRPS::DefinirDadosMsg()
{
    // The inherited number and limit are overwritten on each run, so callers set NumeroLoteGerar
    // and MaxRpsGerar; values put in NumeroLote or MaxRps are lost.
    NumeroLote = NumeroLoteGerar;
    MaxRps = MaxRpsGerar;
    MontarLote(false);
    if (Sincrono)
        DadosMsg.replace(QStringLiteral("EnviarLoteRpsEnvio"), QStringLiteral("EnviarLoteRpsSincronoEnvio"));
}

// Follows the steps of a send without the post. FinalizarServico runs on both paths, also when
// InicializarServico itself throws, and the exception then goes on to the caller.
bool TNFSeGerarLoteRPS::Executar()
{
    try {
        InicializarServico();
        DefinirDadosMsg();
        DefinirEnvelopeSoap();
        SalvarEnvio();
        TratarResposta();
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return true;
}

void TNFSeGerarLoteRPS::SalvarEnvio()
{
    // Batch 12 gives "12-lot-rps.xml" and "12-lot-rps-soap.xml". Each file has its own setting, so
    // either can be written without the other.
    const QString prefixo = GerarPrefixoArquivo() + QLatin1Char('-') + ArqEnv;
    if (Configuracoes().Geral().Salvar)
        Owner().Gravar(prefixo + QStringLiteral(".xml"), DadosMsg);
    if (Configuracoes().WebServices().Salvar)
        Owner().Gravar(prefixo + QStringLiteral("-soap.xml"), MascararCopia(DadosEnvelopeSoap));
}

// There is no answer to read: it clears the message texts and notes the file name on the first RPS
// alone.
bool TNFSeGerarLoteRPS::TratarResposta()
{
    Msg.clear();
    MsgLog.clear();
    if (NotasFiscais->Count() > 0)
        NotasFiscais->Items(0).NomeArq = Configuracoes().Arquivos().PathSalvar() + NumeroLote +
                                         QLatin1Char('-') + QStringLiteral("lot-rps") +
                                         QStringLiteral(".xml");
    return true;
}

// ===========================================================================
// Test send

void TNFSeTesteEnvioLoteRPS::DefinirServicoEAction()
{
    // The last call names TNFSeWebService and steps over TNFSeOperacaoWS, whose description for
    // this class is kEnviarLoteRPS, with the action of the real send. Service and action are set
    // before that call.
    Servico = QStringLiteral("TesteEnvioLoteRPS");
    SoapAction = Configuracoes().Geral().ConfigSoapAction().Teste;
    TNFSeWebService::DefinirServicoEAction();
}

void TNFSeTesteEnvioLoteRPS::DefinirDadosMsg()
{
    MontarLote(true);
}

bool TNFSeTesteEnvioLoteRPS::TratarResposta()
{
    // The test answer is read with the group of the normal reception. Unlike the real send,
    // nothing is copied to the RPS items.
    LerRecepcao(Configuracoes().Geral().ConfigGrupoMsgRet().Recepcionar);
    Msg.clear();
    MsgLog.clear();
    if (!Protocolo.isEmpty())
        MsgLog =
            ResumoRecepcaoEnvio(*this, RetEnvLote->InfRec.NumeroLote, Configuracoes().Geral().xProvedor());
    // The success text alone decides. A protocol only adds the summary to MsgLog, and messages are
    // recorded without changing the result.
    const bool resultado =
        RetEnvLote->InfRec.Sucesso.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    AcrescentarMensagensEnvio(*this, RetEnvLote->InfRec.MsgRetorno, Configuracoes().Geral().xProvedor());
    return resultado;
}

// ===========================================================================
// Synchronous batch

TNFSeEnviarSincrono::TNFSeEnviarSincrono(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kEnviarSincrono) {}

TNFSeEnviarSincrono::~TNFSeEnviarSincrono() = default;

void TNFSeEnviarSincrono::Clear()
{
    TNFSeOperacaoWS::Clear();
    // Reset here so that a reused object does not report the NFS-e of an earlier answer.
    ContemNFSe = false;
}

QString TNFSeEnviarSincrono::GerarPrefixoArquivo()
{
    return radunfse::NomeSeguroDeArquivo(NumeroLote);
}

void TNFSeEnviarSincrono::DefinirDadosMsg()
{
    using namespace radunfsewebservices;
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const int quantidade = NotasFiscais->Count();
    if (quantidade == 0)
        GerarException(QStringLiteral("ERRO: Nenhum RPS adicionado ao Lote"));
    // The limit is the fixed 50; this operation has no MaxRps to adjust.
    if (quantidade > kRpsSincrono)
        GerarException(ExcedidoEnvio(kRpsSincrono, quantidade));

    const TParamEnvelope &env = geral.ConfigEnvelope().RecSincrono;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoEnviarSincrono);

    TGeradorDoPasso passo(Gerador);
    TagGrupo = Prefixo3 + TagGrupo;
    if (!TagElemento.isEmpty() && !EmConjunto(Provedor, kSincronoElementoSemPrefixo))
        TagElemento = Prefixo3 + TagElemento;

    IncluirListaRps(*this, geral.ConfigAssinar().RPS);
    InicializarTagITagF();

    InicializarGerador();
    TNFSeG &g = *Gerador;
    g.NumeroLote = NumeroLote;
    g.QtdeNotas = quantidade;
    g.Notas = ListaRps;
    AjustarOpcoes(g.Gerador().Opcoes);
    // proAEG alone has its credentials here, after the body and inside the root; proISSNet, which
    // has them in the asynchronous batch, does not.
    DadosMsg = TagI + g.GerarDadosEnviarSincrono() + (Provedor == proAEG ? DadosSenha : QString()) + TagF;
    IdLote = g.IdLote;

    DadosEnvelope = env.Envelope;
    if (!DadosMsg.isEmpty() && !DadosEnvelope.isEmpty()) {
        DefinirSignatureNode(TagGrupo);
        // proActcon takes the synchronous batch under the asynchronous root name. The rename comes
        // before the signing so that the signature is made over the final name, and TagGrupo
        // changes with it because AssinarLote gets it as the group to sign.
        if (Provedor == proActcon) {
            DadosMsg.replace(QStringLiteral("EnviarLoteRpsSincronoEnvio"),
                             QStringLiteral("EnviarLoteRpsEnvio"));
            TagGrupo = QStringLiteral("EnviarLoteRpsEnvio");
        }
        DadosMsg = NotasFiscais->AssinarLote(DadosMsg, TagGrupo, TagElemento, geral.ConfigAssinar().Lote,
                                             SignatureNode, SelectionNamespaces, IdSignature);
        if (geral.ConfigSchemas().Validar)
            NotasFiscais->ValidarLote(DadosMsg, ArquivoSchema(Schema));
        if (Provedor == proVersaTecnologia)
            EnderecoDeHomologacao(*this, Configuracoes());
    } else {
        // No provider is exempt here: unlike the other two operations, proIPM is refused too when
        // there is no envelope.
        GerarException(NaoDisponibilizada(QStringLiteral("Enviar Sincrono"), geral.xProvedor()));
    }

    AjustarEncodingDados(env.IncluiEncodingDados);
    const QString tamanho = ErroTamanhoDadosMsg(DadosMsg.size());
    if (!tamanho.isEmpty())
        GerarException(tamanho);
}

bool TNFSeEnviarSincrono::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().RecSincrono);
    // A plain text search picks the path. When the NFS-e came, RetEnvLote is not assigned, so
    // callers must look at ContemNFSe before reading it; it may be null or hold an earlier answer.
    ContemNFSe = RetWS.contains(QLatin1String("CompNfse"));
    if (ContemNFSe)
        return ExtrairNotasRetorno();

    RetEnvLote = LerRecepcaoEnvio(RetWS, Provedor);
    const TInfRec &inf = RetEnvLote->InfRec;
    DataRecebimento = inf.DataRecebimento;
    Protocolo = inf.Protocolo;
    if (!inf.NumeroLote.isEmpty())
        NumeroLote = inf.NumeroLote;

    // Only a protocol counts here; a reception date alone does not reach the items.
    if (!Protocolo.isEmpty()) {
        for (int i = 0; i < NotasFiscais->Count(); ++i) {
            TNFSe &n = NotasFiscais->Items(i).NFSe();
            n.Protocolo = Protocolo;
            n.dhRecebimento = DataRecebimento;
        }
        MsgLog = ResumoRecepcaoEnvio(*this, inf.NumeroLote, geral.xProvedor());
    }
    AcrescentarMensagensEnvio(*this, inf.MsgRetorno, geral.xProvedor());
    // Acceptance needs a protocol and no message other than the two ignored codes. Protocol 77
    // with one such message returns false, although the items already hold 77.
    return !Protocolo.isEmpty() && Msg.isEmpty();
}

// ===========================================================================
// One RPS to an NFS-e

TNFSeGerarNFSe::TNFSeGerarNFSe(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kGerarNFSe) {}

TNFSeGerarNFSe::~TNFSeGerarNFSe() = default;

QString TNFSeGerarNFSe::GerarPrefixoArquivo()
{
    // The saved copies are named after the RPS number, not the batch number used by the batch
    // sends.
    return radunfse::NomeSeguroDeArquivo(NumeroRps);
}

void TNFSeGerarNFSe::DefinirServicoEAction()
{
    Servico = QStringLiteral("NFSeGerarNFSe");
    SoapAction = Configuracoes().Geral().ConfigSoapAction().Gerar;
    // In homologation proCenti uses another method name. DefinirDadosMsg makes the same change in
    // the envelope, and the two must stay in step.
    if (Provedor == proCenti && Configuracoes().WebServices().Ambiente == taHomologacao)
        SoapAction.replace(QStringLiteral("GerarNfse"), QStringLiteral("GerarNfseHomologacao"));
    TNFSeWebService::DefinirServicoEAction();
}

void TNFSeGerarNFSe::DefinirDadosMsg()
{
    using namespace radunfsewebservices;
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const bool homologacao = Configuracoes().WebServices().Ambiente == taHomologacao;
    const int quantidade = NotasFiscais->Count();
    if (quantidade == 0)
        GerarException(QStringLiteral("ERRO: Nenhum RPS adicionado ao componente"));
    // Two RPS pass for proWebISS and are refused for a provider outside the set, where the limit
    // is 1.
    const int maximo = EmConjunto(Provedor, kGerarAteTres) ? 3 : 1;
    if (quantidade > maximo)
        GerarException(ExcedidoEnvio(maximo, quantidade));

    const TParamEnvelope &env = geral.ConfigEnvelope().Gerar;
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoGerar);

    TGeradorDoPasso passo(Gerador);
    TagGrupo = Prefixo3 + TagGrupo;
    if (!TagElemento.isEmpty() && Provedor != proEgoverneISS)
        TagElemento = Prefixo3 + TagElemento;

    // Either setting is enough to send the RPS signed; the batch operations look at the first one
    // only.
    IncluirListaRps(*this, geral.ConfigAssinar().RPS || geral.ConfigAssinar().RpsGerar);

    // The value is computed over the list before its own element is added, so it does not include
    // itself. Both steps must precede the assignment of ListaRps to the generator's Notas.
    if (Provedor == proiiBrasilv2) {
        Integridade = Owner().GerarIntegridade(ListaRps);
        ListaRps += QStringLiteral("<Integridade>") + dfeproc::EscaparTexto(Integridade) +
                    QStringLiteral("</Integridade>");
    }

    InicializarTagITagF();
    InicializarGerador();
    TNFSeG &g = *Gerador;
    g.NumeroRps = NumeroRps;
    g.NumeroLote = NumeroLote;
    g.QtdeNotas = quantidade;
    g.Notas = ListaRps;
    AjustarOpcoes(g.Gerador().Opcoes);
    DadosMsg = TagI + g.GerarDadosGerarNFSe() + TagF;
    IdLote = g.IdLote;

    DadosEnvelope = env.Envelope;
    if (Provedor == proCenti && homologacao)
        DadosEnvelope.replace(QStringLiteral("GerarNfse"), QStringLiteral("GerarNfseHomologacao"));

    if (!DadosMsg.isEmpty() && !DadosEnvelope.isEmpty()) {
        DefinirSignatureNode(TagGrupo);
        // For some providers the signer gets a stretch of closing markup instead of the group
        // name. With Prefixo3 as "ns:", proSigep gives "ns:Rps></ns:GerarNfseEnvio", while the set
        // above it leaves GerarNfseEnvio without prefix.
        QString documento = TagGrupo;
        if (EmConjunto(Provedor, kGerarAssinaAposRps))
            documento = Prefixo3 + QStringLiteral("Rps></GerarNfseEnvio");
        else if (Provedor == proSigep)
            documento = Prefixo3 + QStringLiteral("Rps></") + Prefixo3 + QStringLiteral("GerarNfseEnvio");
        DadosMsg =
            NotasFiscais->AssinarLote(DadosMsg, documento, TagElemento, geral.ConfigAssinar().LoteGerar,
                                      SignatureNode, SelectionNamespaces, IdSignature);
        if (Provedor == proGoiania) {
            // The signature goes after the declaration, closing the RPS and
            // the request itself.
            const qsizetype ini = DadosMsg.indexOf(QStringLiteral("<Signature"));
            const QString fimAssinatura = QStringLiteral("</Signature>");
            // Without a complete signature this is -1 and the message stays as it was.
            const qsizetype fim = ini < 0 ? -1 : DadosMsg.indexOf(fimAssinatura, ini);
            const QString fimDeclaracao = QStringLiteral("</InfDeclaracaoPrestacaoServico>");
            if (fim >= 0) {
                // The length includes the closing tag, which has 12 characters: with ini 100 and
                // fim 400, 312 characters are taken from position 100.
                const QString assinatura = DadosMsg.mid(ini, fim + fimAssinatura.size() - ini);
                DadosMsg.remove(ini, assinatura.size());
                // Searched after the signature is removed, since the removal shifts the positions.
                // The cut drops all that follows the declaration, the closing tags included, which
                // is why they are written again below.
                const qsizetype corte = DadosMsg.indexOf(fimDeclaracao);
                if (corte >= 0)
                    DadosMsg.truncate(corte + fimDeclaracao.size());
                DadosMsg += assinatura + QStringLiteral("</Rps>") + QStringLiteral("</GerarNfseEnvio>");
            }
        }
        if (geral.ConfigSchemas().Validar)
            NotasFiscais->ValidarLote(DadosMsg, ArquivoSchema(Schema));
        switch (Provedor) {
        case proRecife: {
            // The standard namespace gives way to the one configured for the environment in use;
            // with none configured it stays.
            const QString proprio =
                homologacao ? geral.ConfigNameSpace().Homologacao : geral.ConfigNameSpace().Producao;
            if (!proprio.isEmpty())
                DadosMsg.replace(kNsAbrasf1.toString(), proprio);
            // The declaration goes in right after the element name, and the added space keeps it
            // apart from the attributes that follow. Coming after the swap above, the inserted
            // text is not altered by it.
            DadosMsg.replace(QStringLiteral("<InfRps"),
                             QStringLiteral("<InfRps") + NameSpaceDad + QLatin1Char(' '));
            break;
        }
        case proVersaTecnologia:
            EnderecoDeHomologacao(*this, Configuracoes());
            break;
        case proNotaBlu:
            // Only an empty namespace directly after EnvioRps is removed; those on other elements
            // stay.
            DadosMsg.replace(QStringLiteral("EnvioRps xmlns=\"\""), QStringLiteral("EnvioRps"));
            break;
        case proSimplISSv2:
            // The search text has no "<", so it matches any element whose name ends in Rps and
            // that declares this namespace first.
            DadosMsg.replace(QStringLiteral("Rps xmlns=\"") + kNsAbrasf2.toString() + QLatin1Char('"'),
                             QStringLiteral("Rps"));
            break;
        default:
            break;
        }
    } else if (Provedor != proIPM) {
        GerarException(NaoDisponibilizada(QStringLiteral("Gerar NFSe"), geral.xProvedor()));
    }

    AjustarEncodingDados(env.IncluiEncodingDados);
}

bool TNFSeGerarNFSe::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().Gerar);
    // The answer is read as NFS-e directly; there is no protocol path, and the result is that of
    // the extraction.
    return ExtrairNotasRetorno();
}

// Looks for the schema in the folder of the data version, then in that of the XML version, and
// last in the schema folder itself. With version 2.02 and "nfse.xsd" the first try is
// "abrasf-2.02/nfse.xsd". PathSchemas has to end in a separator, because the names are joined to
// it directly.
QString TNFSeWebService::ArquivoSchema(const QString &ASchema) const
{
    const QString pasta = Configuracoes().Arquivos().PathSchemas();
    const TConfigXML &xml = Configuracoes().Geral().ConfigXML();
    for (const QString &versao : {xml.VersaoDados.trimmed(), xml.VersaoXML.trimmed()}) {
        if (versao.isEmpty())
            continue;
        const QString arquivo = pasta + QStringLiteral("abrasf-") + versao + QLatin1Char('/') + ASchema;
        if (QFileInfo::exists(arquivo))
            return arquivo;
    }
    // This last path is returned without checking that the file exists, so a missing schema shows
    // up only when it is used.
    return pasta + ASchema;
}
