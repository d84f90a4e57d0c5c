// Cancellation, substitution and the provider sessions.
#include "radunfsewebservices_cancelamento.h"

#include "dfegerador.h"
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "formatting.h"
#include "nfselerlistanfse.h"
#include "nfsemetodos.h"
#include "nfsenfse.h"
#include "nfsenfseg.h"
#include "platform/rtl/cp1252.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_dados.h"
#include "radunfsewebservices_passos.h"

namespace {

using radunfsewebservices::EmConjunto;
using radunfsewebservices::TConjuntoProvedores;

// ---- The cancellation's identifier (URI), by provider ------------------------------
constexpr TConjuntoProvedores kCancUriVazia = {proISSNet, proISSIntel, proEquiplano, proIssCuritiba,
                                               proSP,     proNotaBlu,  proSMARAPD,   proIPM,
                                               proGiap,   proSigIss,   proSmarAPDv23};
// URICancelamento tests these sets in order and the first match wins. For note 123 this set gives
// Cancelamento_NF123, the next one CANC123 and the one after it the bare 123.
constexpr TConjuntoProvedores kCancUriCancelamentoNF = {proRecife, proRJ, proFriburgo};
constexpr TConjuntoProvedores kCancUriCANC = {proPublica, proDigifred, proPronimv2};
constexpr TConjuntoProvedores kCancUriNumero = {proGovDigital, ProTecnos};

// ---- Prefixes of the cancellation's elements ------------------------------------------
constexpr TConjuntoProvedores kCancGrupoSemPrefixo = {proGINFES, proDSFSJC};
// proBetha is here but not in the group set above, so its group tag takes Prefixo3 while its
// document tag stays bare.
constexpr TConjuntoProvedores kCancDocumentoSemPrefixo = {proGINFES, proBetha, proDSFSJC};

// ---- The notes the request lists ---------------------------------------------------
// The registration's copy of the verification code is the first note's.
constexpr TConjuntoProvedores kCancCodigoDaNota = {proIssDSF, proSiat};
// proCTA gets the list too, but it is not in kCancCodigoDaNota, so CodigoVerificacao keeps the
// caller's value for it.
constexpr TConjuntoProvedores kCancListaDSF = {proIssDSF, proCTA, proSiat};
// These providers also need at least one loaded note; DefinirDadosMsg refuses an empty collection
// for them.
constexpr TConjuntoProvedores kCancListaInfisc = {proInfisc, proInfiscv11};
// The request is signed over the registration and number.
constexpr TConjuntoProvedores kCancAssinaturaSP = {proSP, proNotaBlu};
constexpr TConjuntoProvedores kCancMunicipioBetha = {proBetha, proBethav2};
// The namespaces go into the body before it is signed and out of it after.
constexpr TConjuntoProvedores kCancNameSpaceInfPedido = {proISSe, ProTecnos};
// Wider than the set above by proISSNet, whose InfPedido carries the tc: prefix and so has its own
// marker in MontarDadosCanc. A provider in this set must have its body left unwrapped there,
// because TagI and TagF are added after signing.
constexpr TConjuntoProvedores kCancNameSpaceReembrulha = {proISSNet, proISSe, ProTecnos};
// No "não foi disponibilizada" for these.
constexpr TConjuntoProvedores kCancSemConferencia = {proIPM, proAdm};

// ---- Substitution ----------------------------------------------------------------
constexpr TConjuntoProvedores kSubUriVazia = {proISSNet, proISSIntel, proEquiplano, proPublica};
constexpr TConjuntoProvedores kSubListaDSF = {proIssDSF, proSiat};
// These sign the outer SubstituirNfseEnvio even when ConfigAssinar().Substituir is off.
constexpr TConjuntoProvedores kSubAssinaEnvio = {proWebISSv2, proDeISS};

const QString kFimLinhaCanc = QStringLiteral("\r\n");
const QString kSemNFSe = QStringLiteral("ERRO: Nenhuma NFS-e carregada ao componente");

// The moment is set and after the zero date.
bool DataCancPreenchida(const QDateTime &d)
{
    // The comparison is strict: 1899-12-30 at any hour counts as not set, while 1899-12-31 counts
    // as set. TratarResposta relies on this to tell a confirmed cancellation from an empty date.
    return d.isValid() && d.date() > QDate(1899, 12, 30);
}

// The provider's messages of an answer into Msg and MsgLog.
void AcrescentarMensagensCanc(TNFSeWebService &ws, const TMsgRetornoCollection &msgs, const QString &provedor)
{
    // Text is appended to Msg and MsgLog, so the caller clears both first. A message with blank
    // text and correction still adds two line ends, which leaves Msg non-empty.
    const QString metodo = MetodoNFSeToDescricao(ws.Metodo);
    for (int i = 0; i < msgs.Count(); ++i) {
        const TMsgRetornoCollectionItem &m = *msgs.Items(i);
        ws.Msg += m.Mensagem + kFimLinhaCanc + m.Correcao + kFimLinhaCanc;
        ws.MsgLog +=
            radunfsewebservices::BlocoMensagemRetorno(metodo, m.Codigo, m.Mensagem, m.Correcao, provedor);
    }
}

} // namespace

using namespace radunfsewebservices;

// ===========================================================================
// Cancellation

namespace {

// The operations of this file.
const TNFSeOperacaoWS::TDescricao kCancelarNFSe{
    stNFSeCancelamento, mnCancelaNfse, "ped-can", "can", "NFSeCancNfse", &TConfigSoapAction::Cancelar};
// The last member is a pointer to a TConfigSoapAction field, so the action is chosen per operation
// while its value comes from the provider's configuration.
const TNFSeOperacaoWS::TDescricao kSubstituirNFSe{
    stNFSeSubstituicao, mnSubstituiNfse, "ped-sub", "sub", "NFSeSubNfse", &TConfigSoapAction::Substituir};
const TNFSeOperacaoWS::TDescricao kAbrirSessao{
    stNFSeAbrirSessao, mnAbrirSessao, "abr-ses", "sesA", "NFSeAbrirSessao", &TConfigSoapAction::AbrirSessao};
const TNFSeOperacaoWS::TDescricao kFecharSessao{stNFSeFecharSessao, mnFecharSessao,
                                                "fec-ses",          "sesF",
                                                "NFSeFecharSessao", &TConfigSoapAction::FecharSessao};

} // namespace

TNFSeCancelarNFSe::TNFSeCancelarNFSe(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kCancelarNFSe) {}

TNFSeCancelarNFSe::~TNFSeCancelarNFSe() = default;

void TNFSeCancelarNFSe::Clear()
{
    // DataHora is this class's own addition to the state; left alone, a reused object would still
    // show the moment of an earlier cancellation.
    TNFSeOperacaoWS::Clear();
    DataHora = QDateTime();
}

QString TNFSeCancelarNFSe::GerarPrefixoArquivo()
{
    // DefinirDadosMsg may fill NumeroNFSe from the first note, so the prefix taken before that
    // call can differ from the one taken after it.
    return radunfse::NomeSeguroDeArquivo(NumeroNFSe);
}

void TNFSeCancelarNFSe::DefinirDadosMsg()
{
    // Order matters throughout: tags and number first, then the URI and the note list, then the
    // generator's body, then the signature, and last the encoding and envelope. The later steps
    // read members that the earlier ones leave behind.
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    const TParamEnvelope &env = geral.ConfigEnvelope().Cancelar;
    const int quantidade = NotasFiscais->Count();

    // Providers that read the first note refuse an empty collection before
    // anything is built.
    if (quantidade == 0 && (EmConjunto(Provedor, kCancListaInfisc) || Provedor == proGoverna ||
                            Provedor == proSigIss || Provedor == proCenti || Provedor == proFiorilli))
        GerarException(kSemNFSe);

    // Comes before the prefixing below, which reworks TagGrupo and DocElemento in place; filling
    // them again later would lose the prefixes.
    TomarEnvelope(*this, env, geral.ConfigSchemas().ServicoCancelar);
    {
        // The generator's work is confined to this block. DadosMsg and IdLote are copied into
        // members before it closes, and what follows uses those copies.
        TGeradorDoPasso passo(Gerador);
        // An empty tag stays empty, so a lone prefix is not mistaken for an element name.
        if (!TagGrupo.isEmpty() && !EmConjunto(Provedor, kCancGrupoSemPrefixo))
            TagGrupo = Prefixo3 + TagGrupo;
        if (!DocElemento.isEmpty() && !EmConjunto(Provedor, kCancDocumentoSemPrefixo))
            DocElemento = Prefixo3 + DocElemento;

        // The caller's number wins over the first note's, but for the kCancCodigoDaNota providers
        // the note's verification code replaces the caller's.
        if (quantidade > 0) {
            const TNFSe &primeira = NotasFiscais->Items(0).NFSe();
            if (NumeroNFSe.isEmpty())
                NumeroNFSe = primeira.Numero;
            if (EmConjunto(Provedor, kCancCodigoDaNota))
                CodigoVerificacao = primeira.CodigoVerificacao;
        }
        // Needs the number settled above, since most forms of the identifier contain it.
        URI = URICancelamento();
        InicializarTagITagF();
        // Must be ready before PrepararGeradorCanc, which hands ListaRps to the generator as its
        // notes.
        ListaRps = NotasDoCancelamento();

        InicializarGerador();
        TNFSeG &g = *Gerador;
        // Fills the fields that GerarDadosCancelar reads. That call is an argument of the next
        // line, so the body is complete before MontarDadosCanc wraps it.
        PrepararGeradorCanc(g);
        MontarDadosCanc(g, g.GerarDadosCancelar());
        IdLote = g.IdLote;
    }
    // This provider receives the bare note number as its data; the body built above is dropped,
    // though its IdLote is kept.
    if (Provedor == proNFSeBrasil)
        DadosMsg = NumeroNFSe;

    DefinirSignatureNode(TagGrupo);
    // The signing switch is passed in rather than tested here, so the call is made whether or not
    // the configuration asks for a signature. The returned text replaces DadosMsg.
    DadosMsg =
        NotasFiscais->AssinarCancelamento(DadosMsg, DocElemento, InfElemento, geral.ConfigAssinar().Cancelar,
                                          SignatureNode, SelectionNamespaces, IdSignature);

    // MontarDadosCanc left these bodies without TagI and TagF. The first occurrence of the
    // namespace is cut out and the wrapper goes on now, outside the signed part. An empty
    // namespace is mapped to -1 because indexOf would find an empty text at position 0.
    if (EmConjunto(Provedor, kCancNameSpaceReembrulha)) {
        const qsizetype pos = NameSpaceCanc.isEmpty() ? -1 : DadosMsg.indexOf(NameSpaceCanc);
        if (pos >= 0)
            DadosMsg.remove(pos, NameSpaceCanc.size());
        DadosMsg = TagI + DadosMsg + TagF;
    } else if (Provedor == proBetha) {
        // The group element is put around the message after signing, so it stays outside what was
        // signed.
        DadosMsg = QLatin1Char('<') + TagGrupo + NameSpaceDad + QLatin1Char('>') + DadosMsg +
                   QStringLiteral("</") + TagGrupo + QLatin1Char('>');
    }

    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    AjustarMensagemProvedor(*this, QStringLiteral("CancelarNfseEnvio"), true);
    // The message itself is sent as the envelope. This has to follow the encoding and provider
    // adjustments, or their changes to DadosMsg would be missing from it.
    if (Provedor == proAdm)
        DadosEnvelope = DadosMsg;
    // Either text being empty means the provider has no such service configured, and the exception
    // stops the request before sending. The exempt providers may go on with an empty one.
    if (!EmConjunto(Provedor, kCancSemConferencia) && (DadosMsg.isEmpty() || DadosEnvelope.isEmpty()))
        GerarException(NaoDisponibilizada(QStringLiteral("Cancelar NFSe"), geral.xProvedor()));
}

QString TNFSeCancelarNFSe::URICancelamento() const
{
    const TEmitenteConfNFSe &emitente = Configuracoes().Geral().Emitente;
    // An empty identifier is a valid result, not a failure.
    if (EmConjunto(Provedor, kCancUriVazia))
        return QString();
    if (EmConjunto(Provedor, kCancUriCancelamentoNF))
        return QStringLiteral("Cancelamento_NF") + NumeroNFSe;
    if (EmConjunto(Provedor, kCancUriCANC))
        return QStringLiteral("CANC") + NumeroNFSe;
    if (Provedor == proSaatri)
        return QStringLiteral("Cancelamento_") + emitente.CNPJ;
    if (EmConjunto(Provedor, kCancUriNumero))
        return NumeroNFSe;
    if (Provedor == proCONAM)
        return QStringLiteral("Sdt_cancelanfe");
    // The number is trimmed and must be a whole number, so an empty or lettered one throws. It is
    // then padded to 16 digits: note 123 gives 2, the CNPJ and 0000000000000123.
    if (Provedor == proABase) {
        bool ok = false;
        const qlonglong numero = NumeroNFSe.trimmed().toLongLong(&ok);
        if (!ok)
            throw rtl::EConvertError(QStringLiteral("'") + NumeroNFSe +
                                     QStringLiteral("' não é um valor inteiro válido"));
        return QStringLiteral("2") + emitente.CNPJ +
               QStringLiteral("%1").arg(numero, 16, 10, QLatin1Char('0'));
    }
    // Reading item 0 relies on DefinirDadosMsg having refused an empty collection for this
    // provider.
    if (Provedor == proCenti)
        return NotasFiscais->Items(0).NFSe().InfID.ID;
    // The lot number stands in for the note number here, so the caller must have set NumeroLote.
    if (Provedor == proAdm)
        return NumeroLote;
    // The default form joins the CNPJ, the municipal registration and the number without
    // separators after the prefix.
    return QStringLiteral("Canc_") + emitente.CNPJ + emitente.InscMun + NumeroNFSe;
}

QString TNFSeCancelarNFSe::NotasDoCancelamento()
{
    // Other providers get an empty list, since their generator fields already identify the note.
    if (!EmConjunto(Provedor, kCancListaDSF) && !EmConjunto(Provedor, kCancListaInfisc) &&
        Provedor != proGoverna && Provedor != proSigIss)
        return QString();
    // A local writer keeps this fragment apart from the body that the shared Gerador produces
    // later. The last branch can be a plain else because the test above leaves proSigIss as the
    // sole remaining case.
    TGerador w;
    AjustarOpcoes(w.Opcoes);
    if (EmConjunto(Provedor, kCancListaDSF))
        EscreverNotasCancDSF(w);
    else if (EmConjunto(Provedor, kCancListaInfisc))
        EscreverNotasCancInfisc(w);
    else if (Provedor == proGoverna)
        EscreverNotasCancGoverna(w);
    else
        EscreverNotaCancSigIss(w);
    return w.ArquivoFormatoXML;
}

void TNFSeCancelarNFSe::EscreverNotasCancDSF(TGerador &w)
{
    const QString &inscricao = Configuracoes().Geral().Emitente.InscMun;
    const int quantidade = NotasFiscais->Count();
    // With no notes loaded, one entry is written from the caller's own number and verification
    // code, so these providers can cancel without a loaded note.
    if (quantidade == 0) {
        EscreverNotaDSF(w, NumeroNFSe, inscricao, NumeroNFSe, CodigoVerificacao, &MotivoCancelamento);
        return;
    }
    for (int i = 0; i < quantidade; ++i) {
        const TNFSe &n = NotasFiscais->Items(i).NFSe();
        // The number goes in twice, as it stands and reduced to digits: 2015/77 is passed as
        // 2015/77 and as 201577. The reason is shared by the whole list.
        EscreverNotaDSF(w, n.Numero, inscricao, dfeutil::SomenteDigitos(n.Numero), n.CodigoVerificacao,
                        &MotivoCancelamento);
    }
}

void TNFSeCancelarNFSe::EscreverNotasCancInfisc(TGerador &w)
{
    for (int i = 0; i < NotasFiscais->Count(); ++i) {
        // Key and reason are written as a flat pair for each note with no group around them, so
        // their order ties them together. The reason field carries the cancellation code, not the
        // free text.
        w.wCampo(tcStr, QString(), QStringLiteral("chvAcessoNFS-e"), 1, 39, 1,
                 NotasFiscais->Items(i).NFSe().ChaveNFSe);
        w.wCampo(tcStr, QString(), QStringLiteral("motivo"), 1, 39, 1, CodigoCancelamento);
    }
}

void TNFSeCancelarNFSe::EscreverNotasCancGoverna(TGerador &w)
{
    for (int i = 0; i < NotasFiscais->Count(); ++i) {
        const TNFSe &n = NotasFiscais->Items(i).NFSe();
        // Groups use Prefixo4 and fields Prefixo3. The prefix is switched back before the closing
        // groups so that their names match the opening ones, and set again at the top for the next
        // note.
        w.Prefixo = Prefixo4;
        w.wGrupo(QStringLiteral("NotCan"));
        w.wGrupo(QStringLiteral("InfNotCan"));
        w.Prefixo = Prefixo3;
        w.wCampo(tcStr, QString(), QStringLiteral("NumNot"), 1, 10, 1, dfeutil::SomenteDigitos(n.Numero));
        w.wCampo(tcStr, QString(), QStringLiteral("CodVer"), 1, 255, 1, n.CodigoVerificacao);
        w.wCampo(tcStr, QString(), QStringLiteral("DesMotCan"), 1, 80, 1, MotivoCancelamento);
        w.Prefixo = Prefixo4;
        w.wGrupo(QStringLiteral("/InfNotCan"));
        w.wGrupo(QStringLiteral("/NotCan"));
    }
}

void TNFSeCancelarNFSe::EscreverNotaCancSigIss(TGerador &w)
{
    // Takes just the first note, whatever the count; DefinirDadosMsg has already refused an empty
    // collection. The provider's credentials come from the note, not from the configuration.
    const TNFSe &n = NotasFiscais->Items(0).NFSe();
    w.Prefixo = Prefixo4;
    w.wGrupo(QStringLiteral("CancelarNota"));
    w.wGrupo(QStringLiteral("DadosPrestador"));
    w.wCampo(tcInt, QString(), QStringLiteral("ccm"), 1, 15, 0, n.Prestador.Ccm);
    w.wCampo(tcStr, QString(), QStringLiteral("cnpj"), 11, 14, 1, dfeutil::SomenteDigitos(n.Prestador.Cnpj));
    w.wCampo(tcStr, QString(), QStringLiteral("senha"), 1, 10, 1, n.Prestador.Senha);
    w.wGrupo(QStringLiteral("/DadosPrestador"));
    w.wGrupo(QStringLiteral("DescricaoCancelaNota"));
    w.wCampo(tcStr, QString(), QStringLiteral("nota"), 1, 10, 1, dfeutil::SomenteDigitos(n.Numero));
    w.wCampo(tcStr, QString(), QStringLiteral("motivo"), 1, 255, 1, MotivoCancelamento);
    w.wCampo(tcStr, QString(), QStringLiteral("email"), 1, 80, 1, n.Tomador.Contato.Email);
    w.wGrupo(QStringLiteral("/DescricaoCancelaNota"));
    w.wGrupo(QStringLiteral("/CancelarNota"));
}

int TNFSeCancelarNFSe::MunicipioDoCancelamento()
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    // Applies to the test environment alone; in production proISSNet falls through to the
    // configured municipality.
    if (Provedor == proISSNet && cfg.WebServices().Ambiente == taHomologacao)
        return 999;
    // The note's provider address wins over the configuration. Its code is text, and toInt gives 0
    // when it is not a number.
    if (EmConjunto(Provedor, kCancMunicipioBetha))
        return NotasFiscais->Count() > 0
                   ? NotasFiscais->Items(0).NFSe().PrestadorServico.Endereco.CodigoMunicipio.toInt()
                   : cfg.Geral().CodigoMunicipio();
    // Uses the municipality of the service, not that of the provider; a first note is guaranteed
    // by the check in DefinirDadosMsg.
    if (Provedor == proFiorilli)
        return NotasFiscais->Items(0).NFSe().Servico.MunicipioIncidencia;
    return cfg.Geral().CodigoMunicipio();
}

void TNFSeCancelarNFSe::PrepararGeradorCanc(TNFSeG &g)
{
    const TEmitenteConfNFSe &emitente = Configuracoes().Geral().Emitente;
    const int quantidade = NotasFiscais->Count();
    // g.IM is read here but not set here, so InicializarGerador has to run first. The text becomes
    // Windows-1252 bytes before hashing, as the digest depends on the exact bytes. The base64
    // result is plain ASCII, so fromLatin1 loses nothing.
    if (EmConjunto(Provedor, kCancAssinaturaSP)) {
        const QString texto =
            radunfse::PecaAssinaturaSP(g.IM, 8) + radunfse::PecaAssinaturaSP(NumeroNFSe, 12);
        g.AssinaturaCan =
            QString::fromLatin1(Owner().SSL().CalcHash(rtl::toCp1252(texto), dgstSHA1, hsBase64, true));
    }
    g.CodMunicipio = MunicipioDoCancelamento();

    // The caller's values go in first and serve as the fallback when no note is loaded; the block
    // below replaces four of them.
    g.NumeroNFSe = NumeroNFSe;
    g.CodigoCanc = CodigoCancelamento;
    g.MotivoCanc = MotivoCancelamento;
    g.SerieNFSe = SerieNFSe;
    g.NumeroRps = NumeroRps;
    g.SerieRps = SerieRps;
    g.ValorNota = rtl::Currency(ValorNFSe);
    // The first note's data over the caller's.
    if (quantidade > 0) {
        // NumeroNFSe is not replaced here, because DefinirDadosMsg already settled it with the
        // caller's value first.
        const TNFSe &primeira = NotasFiscais->Items(0).NFSe();
        g.SerieNFSe = primeira.SeriePrestacao;
        g.NumeroRps = primeira.IdentificacaoRps.Numero;
        g.SerieRps = primeira.IdentificacaoRps.Serie;
        g.ValorNota = primeira.ValoresNfse.ValorLiquidoNfse;
    }
    g.Transacao = NotasFiscais->Transacao;
    g.Notas = ListaRps;
    // The collection's lot number wins and this object's own is the fallback: an empty one there
    // with 15 here gives 15.
    g.NumeroLote = NotasFiscais->NumeroLote.isEmpty() ? NumeroLote : NotasFiscais->NumeroLote;
    // Overrides the collection's flag set above, so it must stay after it. A first note with
    // Producao equal to snNao gives true.
    if (Provedor == proEgoverneISS && quantidade > 0)
        g.Transacao = NotasFiscais->Items(0).NFSe().Producao == snNao;
    g.ChaveAcessoPrefeitura = emitente.WebChaveAcesso;
    g.CodVerificacaoRPS = CodigoVerificacao;
    AjustarOpcoes(g.Gerador().Opcoes);
}

void TNFSeCancelarNFSe::MontarDadosCanc(TNFSeG &g, const QString &corpo)
{
    // The marker begins with the closing bracket of the parent's opening tag. Inserting at its
    // position therefore puts the namespace inside that tag, as an attribute. If the marker is not
    // found the body stays as it was. No TagI or TagF here: DefinirDadosMsg adds them after
    // signing.
    if (Provedor == proISSNet || EmConjunto(Provedor, kCancNameSpaceInfPedido)) {
        const QString marca =
            Provedor == proISSNet ? QStringLiteral("><tc:InfPedido") : QStringLiteral("><InfPedido");
        DadosMsg = corpo;
        const qsizetype pos = DadosMsg.indexOf(marca);
        if (pos >= 0)
            DadosMsg.insert(pos, NameSpaceCanc);
    } else if (Provedor == proSigep) {
        // The credentials come ahead of the body, inside the same wrapper.
        DadosMsg = TagI + CredenciaisCancSigep(g) + corpo + TagF;
    } else if (Provedor == proAEG) {
        // The password data follows the body instead of preceding it.
        DadosMsg = TagI + corpo + DadosSenha + TagF;
    } else {
        DadosMsg = TagI + corpo + TagF;
    }
}

QString TNFSeCancelarNFSe::CredenciaisCancSigep(TNFSeG &g)
{
    // The credentials are read from the generator, whose ChaveAcessoPrefeitura is set in
    // PrepararGeradorCanc, so that must have run.
    TGerador w;
    AjustarOpcoes(w.Opcoes);
    w.Prefixo = Prefixo4;
    w.wGrupo(QStringLiteral("credenciais"));
    w.wCampo(tcStr, QString(), QStringLiteral("usuario"), 1, 15, 1, g.UserWeb);
    w.wCampo(tcStr, QString(), QStringLiteral("senha"), 1, 5, 1, g.SenhaWeb);
    w.wCampo(tcStr, QString(), QStringLiteral("chavePrivada"), 1, 1, 1, g.ChaveAcessoPrefeitura);
    w.wGrupo(QStringLiteral("/credenciais"));
    return w.ArquivoFormatoXML;
}

bool TNFSeCancelarNFSe::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().Cancelar);

    // A new reader for each answer, so nothing from an earlier one remains. It is kept as a
    // member, and the reference to InfCanc below is valid while that object lives.
    RetCancNFSe = std::make_unique<TretCancNFSe>();
    RetCancNFSe->Leitor.Arquivo = RetWS;
    RetCancNFSe->Provedor = Provedor;
    RetCancNFSe->VersaoXML = VersaoXML;
    RetCancNFSe->LerXml();
    const TInfCanc &inf = RetCancNFSe->InfCanc;
    DataHora = inf.DataHora;

    Msg.clear();
    MsgLog.clear();
    // The summary is logged when the provider sent no messages; otherwise the log consists of the
    // message blocks appended below. An unset date is left blank rather than printed as the zero
    // date.
    if (inf.MsgRetorno.Count() == 0) {
        MsgLog = QStringLiteral("Método........ : ") + MetodoNFSeToDescricao(Metodo) + kFimLinhaCanc +
                 QStringLiteral("Numero da NFSe : ") + NumeroNFSe + kFimLinhaCanc +
                 QStringLiteral("Data Hora..... : ") +
                 (DataCancPreenchida(DataHora) ? rtl::DateTimeToStr(DataHora) : QString()) + kFimLinhaCanc;
        // Has to come after Msg is cleared, and applies only to answers without messages.
        if (Provedor == proGiap)
            Msg = inf.Mensagem;
    }
    AcrescentarMensagensCanc(*this, inf.MsgRetorno, geral.xProvedor());

    // A usable date is enough for success even if messages came with it. The text S must match
    // exactly, whereas true is accepted in any case, so True and TRUE both pass.
    if (DataCancPreenchida(DataHora) || inf.Sucesso == QLatin1String("S"))
        return true;
    return inf.Sucesso.toUpper() == QLatin1String("TRUE");
}

void TNFSeCancelarNFSe::SalvarResposta()
{
    // The base class saves first; what follows adds a second copy in the notes' folder, under the
    // same Salvar switch and only when ArqResp has a name.
    TNFSeWebService::SalvarResposta();
    TArquivosConfNFSe &arquivos = Configuracoes().Arquivos();
    if (!arquivos.Salvar || ArqResp.isEmpty())
        return;
    QString pasta = arquivos.GetPathNFSe(QString(), QString(), QDateTime());
    // The separator is added just when missing. With number 123 and ArqResp equal to can, the file
    // is 123-can.xml. The saved text goes through MascararCopia, while RetWS itself keeps the full
    // answer.
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    Owner().Gravar(GerarPrefixoArquivo() + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"),
                   MascararCopia(RetWS), pasta);
}

// ===========================================================================
// Substitution

TNFSeSubstituirNFSe::TNFSeSubstituirNFSe(TRADuNFSe *AOwner) : TNFSeOperacaoWS(AOwner, kSubstituirNFSe) {}

TNFSeSubstituirNFSe::~TNFSeSubstituirNFSe() = default;

QString TNFSeSubstituirNFSe::GerarPrefixoArquivo()
{
    return radunfse::NomeSeguroDeArquivo(NumeroNFSe);
}

void TNFSeSubstituirNFSe::DefinirDadosMsg()
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    const TEmitenteConfNFSe &emitente = geral.Emitente;
    const TParamEnvelope &env = geral.ConfigEnvelope().Substituir;
    const TParamEnvelope &canc = geral.ConfigEnvelope().Cancelar;
    const int quantidade = NotasFiscais->Count();

    // Header, data and group come from the substitution's settings, but the element names come
    // from the cancellation's, because the document signed first is the cancellation request
    // nested in the substitution.
    CabecalhoStr = env.CabecalhoStr;
    DadosStr = env.DadosStr;
    TagGrupo = env.TagGrupo;
    TagElemento = canc.TagElemento;
    DocElemento = canc.DocElemento;
    InfElemento = canc.InfElemento;
    Schema = geral.ConfigSchemas().ServicoSubstituir;

    const QString identificador = geral.ConfigGeral().Identificador;
    // Starts with a blank so that it can follow an element name directly. With identifier Id and
    // note 55 it yields Id="sub55", or Id="55" for ProTecnos. No configured identifier means no
    // attribute at all. The number is escaped because it lands between quotes.
    const QString id =
        identificador.isEmpty()
            ? QString()
            : QLatin1Char(' ') + identificador + QStringLiteral("=\"") +
                  dfeproc::EscaparAtributo((Provedor == ProTecnos ? QString() : QStringLiteral("sub")) +
                                           NumeroNFSe) +
                  QLatin1Char('"');

    InicializarDadosMsg(env.IncluiEncodingCab);
    {
        TGeradorDoPasso passo(Gerador);
        if (!TagGrupo.isEmpty())
            TagGrupo = Prefixo3 + TagGrupo;
        if (!DocElemento.isEmpty())
            DocElemento = Prefixo3 + DocElemento;

        // Either switch is enough to send the signed form of the replacing RPS; otherwise the
        // original XML is used.
        const bool assinados = geral.ConfigAssinar().RPS || geral.ConfigAssinar().SubstituirRps;
        for (int i = 0; i < quantidade; ++i) {
            radunfse::NotaFiscal &item = NotasFiscais->Items(i);
            if (assinados)
                IncluirRpsAssinado(item.XMLAssinado());
            else
                IncluirRps(item.XMLOriginal());
        }

        // This identifies the cancellation inside the request, not the substitution, whose own
        // identifier is the attribute built above. The default form here omits the CNPJ and
        // registration that URICancelamento includes.
        if (EmConjunto(Provedor, kSubUriVazia))
            URI.clear();
        else if (Provedor == proDigifred)
            URI = QStringLiteral("CANC") + NumeroNFSe;
        else if (Provedor == proSaatri)
            URI = QStringLiteral("Cancelamento_") + emitente.CNPJ;
        else if (Provedor == ProTecnos)
            URI = NumeroNFSe;
        else
            URI = QStringLiteral("Canc_") + NumeroNFSe;

        InicializarTagITagF();
        // For these providers the note list replaces whatever ListaRps held after the loop above,
        // so this must stay after that loop and before g.Notas takes the list.
        if (EmConjunto(Provedor, kSubListaDSF)) {
            TGerador w;
            AjustarOpcoes(w.Opcoes);
            for (int i = 0; i < quantidade; ++i) {
                const TNFSe &n = NotasFiscais->Items(i).NFSe();
                EscreverNotaDSF(w, n.Numero, emitente.InscMun, dfeutil::SomenteDigitos(n.Numero),
                                n.CodigoVerificacao, &MotivoCancelamento);
            }
            ListaRps = w.ArquivoFormatoXML;
        }

        InicializarGerador();
        TNFSeG &g = *Gerador;
        g.NumeroNFSe = NumeroNFSe;
        g.CodigoCanc = CodigoCancelamento;
        g.MotivoCanc = MotivoCancelamento;
        g.NumeroRps = NumeroRps;
        g.QtdeNotas = quantidade;
        g.Notas = ListaRps;
        g.NumeroLote = NotasFiscais->NumeroLote;
        g.Transacao = NotasFiscais->Transacao;
        AjustarOpcoes(g.Gerador().Opcoes);
        // Runs after the generator's fields are filled. Wrapping in TagI and TagF is limited to
        // proSystemPro; for the rest the body goes on to signing as generated.
        DadosMsg = g.GerarDadosSubstituir();
        if (Provedor == proSystemPro)
            DadosMsg = TagI + DadosMsg + TagF;
        IdLote = g.IdLote;
    }

    // The inner cancellation request is signed by itself before it is placed in the larger
    // message; an empty body is skipped.
    if (geral.ConfigAssinar().Cancelar && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, DocElemento, InfElemento, QStringLiteral("Falha ao Assinar - Cancelar: "));

    // The signed cancellation request and the replacing RPS in one request.
    const QString pedido = SeparaDados(DadosMsg, Prefixo3 + QStringLiteral("Pedido"), true);
    // Opens the outer and the inner element, puts the identifier on the inner one, and places the
    // request before the replacing RPS. TagF supplies the closing text. proDSFv2 goes without the
    // namespace on the outer element.
    DadosMsg = QLatin1Char('<') + Prefixo3 + QStringLiteral("SubstituirNfseEnvio") +
               (Provedor == proDSFv2 ? QString() : NameSpaceDad) + QLatin1Char('>') + QLatin1Char('<') +
               Prefixo3 + QStringLiteral("SubstituicaoNfse") + id + QLatin1Char('>') + pedido + ListaRps +
               TagF;

    // A second signature, taken once the message is assembled so that it covers the RPS as well.
    // Changes to the content after this point would break it.
    if (EmConjunto(Provedor, kSubAssinaEnvio) || geral.ConfigAssinar().Substituir)
        AssinarXML(DadosMsg, QStringLiteral("SubstituirNfseEnvio"), QStringLiteral("SubstituicaoNfse"),
                   QStringLiteral("Falha ao Assinar - SubstituirNfseEnvio: "));
    // Validation sees the signed message, so it has to follow both signatures.
    if (geral.ConfigSchemas().Validar)
        NotasFiscais->ValidarLote(DadosMsg, ArquivoSchema(geral.ConfigSchemas().ServicoSubstituir));
    if (Provedor == proVersaTecnologia)
        EnderecoDeHomologacao(*this, cfg);
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        GerarException(NaoDisponibilizada(QStringLiteral("Substituir NFSe"), geral.xProvedor()));
}

bool TNFSeSubstituirNFSe::TratarResposta()
{
    // Unlike the cancellation, there is no reader here: ExtrairNotasRetorno decides the result,
    // after the messages of an earlier call are cleared.
    TGeralConfNFSe &geral = Configuracoes().Geral();
    Msg.clear();
    MsgLog.clear();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().Substituir);
    return ExtrairNotasRetorno();
}

// ===========================================================================
// Sessions

namespace {

// The data message of both session operations.
void MontarSessao(TNFSeWebService &ws, const TParamEnvelope &env, const QString &schema, bool fechar)
{
    // Opening and closing share these steps and differ in the session hash and the generator
    // method called. Signing is left to DefinirDadosMsg.
    TomarEnvelope(ws, env, schema);
    TGeradorDoPasso passo(ws.Gerador);
    if (!ws.TagGrupo.isEmpty())
        ws.TagGrupo = ws.Prefixo3 + ws.TagGrupo;
    ws.InicializarTagITagF();
    ws.InicializarGerador();
    TNFSeG &g = *ws.Gerador;
    // Nothing here obtains the hash, so HashIdentificador must hold the open session's value
    // before the closing request is built.
    if (fechar)
        g.HashIdent = ws.HashIdentificador;
    ws.AjustarOpcoes(g.Gerador().Opcoes);
    // The options and the hash must be set by now, as the generator writes the body from them.
    // IdLote is copied out while the generator is still in use.
    ws.DadosMsg = ws.TagI + (fechar ? g.GerarDadosFecharSessao() : g.GerarDadosAbrirSessao()) + ws.TagF;
    ws.IdLote = g.IdLote;
}

} // namespace

TNFSeSessaoWS::TNFSeSessaoWS(TRADuNFSe *AOwner, const TDescricao &ADescricao, bool AFechar)
    : TNFSeOperacaoWS(AOwner, ADescricao), m_fechar(AFechar)
{
}

QString TNFSeSessaoWS::GerarPrefixoArquivo()
{
    // Sessions are not tied to a note, so the lot number names the files.
    return radunfse::NomeSeguroDeArquivo(NumeroLote);
}

void TNFSeSessaoWS::DefinirDadosMsg()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    // m_fechar, fixed at construction, picks the matching envelope, schema, signing switch and
    // wording, so one method serves both operations.
    const TParamEnvelope &env =
        m_fechar ? geral.ConfigEnvelope().FecharSessao : geral.ConfigEnvelope().AbrirSessao;
    MontarSessao(*this, env,
                 m_fechar ? geral.ConfigSchemas().ServicoFecharSessao
                          : geral.ConfigSchemas().ServicoAbrirSessao,
                 m_fechar);
    const QString operacao = m_fechar ? QStringLiteral("Fechar Sessão") : QStringLiteral("Abrir Sessão");
    const bool assinar = m_fechar ? geral.ConfigAssinar().FecharSessao : geral.ConfigAssinar().AbrirSessao;
    // The inner element name is left empty and TagGrupo, already prefixed by MontarSessao, is the
    // element given for signing.
    if (assinar && !DadosMsg.isEmpty())
        AssinarXML(DadosMsg, TagGrupo, QString(),
                   QStringLiteral("Falha ao Assinar - ") + operacao + QStringLiteral(": "));
    AjustarEncodingDados(env.IncluiEncodingDados);
    DadosEnvelope = env.Envelope;
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        GerarException(NaoDisponibilizada(operacao, geral.xProvedor()));
}

TNFSeAbrirSessao::TNFSeAbrirSessao(TRADuNFSe *AOwner) : TNFSeSessaoWS(AOwner, kAbrirSessao, false) {}

TNFSeAbrirSessao::~TNFSeAbrirSessao() = default;

void TNFSeAbrirSessao::Clear()
{
    TNFSeOperacaoWS::Clear();
    // A hash left from an earlier session must not pass for the new one's.
    HashIdentificador.clear();
}

bool TNFSeAbrirSessao::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().AbrirSessao);
    // The reader is local, so the hash is copied to the member, where it outlives this call for
    // use in closing the session.
    TretAbrirSessao leitor;
    leitor.Leitor.Arquivo = RetWS;
    leitor.Provedor = Provedor;
    leitor.LerXml();
    HashIdentificador = leitor.InfAbrirSessao.HashIdentificador;
    Msg.clear();
    MsgLog.clear();
    AcrescentarMensagensCanc(*this, leitor.InfAbrirSessao.MsgRetorno, geral.xProvedor());
    // Success means the provider returned no messages; the hash itself is not tested, so it can be
    // empty on success.
    return Msg.isEmpty();
}

TNFSeFecharSessao::TNFSeFecharSessao(TRADuNFSe *AOwner) : TNFSeSessaoWS(AOwner, kFecharSessao, true) {}

TNFSeFecharSessao::~TNFSeFecharSessao() = default;

bool TNFSeFecharSessao::TratarResposta()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    RetWS = ExtrairRetorno(geral.ConfigGrupoMsgRet().GrupoMsg, geral.ConfigGrupoMsgRet().FecharSessao);
    Msg.clear();
    MsgLog.clear();
    // The answer is extracted into RetWS but not interpreted, so true tells the caller that it was
    // processed, not that the provider confirmed the closing.
    return true;
}
