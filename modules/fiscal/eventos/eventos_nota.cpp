/*
 * Sends events for fiscal notes, cancels notes in two ways and consults a note at the tax service.
 * NFeRADU_EnviaEvento is the common path: it fills one event on the shared component, sends it and
 * judges the returned status. Around it the cancellations check the note, ask for confirmation and
 * reason, configure the component, send, and on registration write the row, archive the event and
 * then unlink or delete the sales. The consultation uses the archived XML and fills in a protocol
 * the row lacks. The component must be configured before a send, and its answer read before the
 * next.
 */
#include "eventos_nota.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "radunfe.h"
#include "radunfeconsulta.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeeventonfe.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/form.h"

#include <QVariantMap>

#include <initializer_list>

namespace {

const QString kTraceEventos = QStringLiteral("EVENTOSNOTA");

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TDM &eventosDM()
{
    return BibFiscalDM();
}

vxdb::DataSet &eventosNota()
{
    return BibFiscalLinha(eventosDM().NTF);
}

QString eventosCampo(const char *campo)
{
    return eventosNota().FieldByName(QLatin1String(campo)).AsString();
}

int eventosInteiro(const char *campo)
{
    return eventosNota().FieldByName(QLatin1String(campo)).AsInteger();
}

QString eventosEmpresa(const char *campo)
{
    return BibFiscalTexto(eventosDM().REG, campo);
}

// The kinds this program sends: its batch generator and the version key
// of section NFE.
struct TTipoEvento
{
    int tipo;
    const char *gerador;
    const char *chaveVersao;
};

// A new kind needs a row here and a case in eventosPreencher. Without the row NFeRADU_EnviaEvento
// draws no batch number, leaving it at 0, and fills none of the kind's fields.
constexpr TTipoEvento kTiposEvento[] = {
    {teCCe, "GEN_NOTASFISCAIS_LOTE", "VERSAO_EVENTO_CARTA"},
    {teCancelamento, "GEN_NOTASFISCAIS_LOTE", "VERSAO_EVENTO_CANCELA"},
    {teManifDestConfirmacao, "GEN_NOTASMANIFDEST_LOTE", "VERSAO_EVENTO_MANIF"},
    {teManifDestCiencia, "GEN_NOTASMANIFDEST_LOTE", "VERSAO_EVENTO_MANIF"},
    {teManifDestDesconhecimento, "GEN_NOTASMANIFDEST_LOTE", "VERSAO_EVENTO_MANIF"},
    {teManifDestOperNaoRealizada, "GEN_NOTASMANIFDEST_LOTE", "VERSAO_EVENTO_MANIF"},
    {teEPECNFe, "GEN_NOTASFISCAIS_LOTE", "VERSAO_EVENTO_EPEC"},
    {teCancelamentoPorSubstituicao, "GEN_NOTASFISCAIS_LOTE", "VERSAO_EVENTO_CANCELA"},
};

// Null for a kind without a row, which the caller has to test.
const TTipoEvento *tipoEvento(int tipo)
{
    for (const TTipoEvento &t : kTiposEvento)
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

// Relies on the four manifest kinds being consecutive values, as does the label lookup in
// eventosPreencher.
bool manifesto(int tipo)
{
    return tipo >= teManifDestConfirmacao && tipo <= teManifDestOperNaoRealizada;
}

// The application version the events written by this program carry.
constexpr const char *kVersaoAplicativo = "6.x.x.x";

// The national environment's authority code, where manifests and EPEC go.
constexpr int kOrgaoNacional = 91;

// Points into the component's own answer instead of copying it, so it must be used before the next
// send; null when there is no answer.
TRetInfEvento *primeiraResposta(TRADuNFe &nfe)
{
    TRetEventoNFe &ret = nfe.WebServices().EnvEvento().EventoRetorno();
    return ret.RetInfEvento.Count() > 0 ? &ret.RetInfEvento.Items(0)->RetInfEvento : nullptr;
}

// The note's customer for the EPEC.
vxdb::DataSet &eventosCliente()
{
    return BibFiscalClienteDaNota();
}

QDateTime eventosEmissao()
{
    vxdb::DataSet &ntf = eventosNota();
    return QDateTime(ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate(),
                     ntf.FieldByName(QStringLiteral("NTF_HORAEMITE")).AsTime());
}

// The fields of the kind and its log lines.
QStringList eventosPreencher(TInfEvento &ev, int tipo, int sequencia, const QString &chave,
                             const QDateTime &dataHora, const QString &justificativa, const QString &correcao,
                             const QString &descricao, const QString &protocolo,
                             const QString &chaveSubstituta)
{
    const QString autor = ExtractNumbers(eventosEmpresa("REG_CPF"));
    ev.tpEvento = TdfeTpEvento(tipo);
    ev.dhEvento = dataHora;
    ev.chNFe = chave;
    ev.CNPJ = autor;
    switch (tipo) {
    case teCCe:
        // One note can receive several correction letters, so the caller numbers them; the EPEC
        // below fixes its number at 1.
        ev.nSeqEvento = sequencia;
        ev.DetEvento.xCorrecao = correcao;
        return {u("ENVIO DE CARTA DE CORREÇÃO"), u("SEQUENCIAL = ") + QString::number(sequencia),
                u("CHAVE = ") + chave, u("CORREÇÃO = ") + correcao};
    case teCancelamento:
        ev.DetEvento.xJust = justificativa;
        ev.DetEvento.nProt = protocolo;
        return {u("ENVIO DE CANCELAMENTO"), u("CHAVE = ") + chave, u("JUSTIFICATIVA = ") + justificativa,
                u("PROTOCOLO = ") + protocolo};
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: {
        // Replaces the code of the company's state that NFeRADU_EnviaEvento set before calling.
        ev.setcOrgao(kOrgaoNacional);
        // "Operation not performed" is refused by the service without its reason.
        if (tipo == teManifDestOperNaoRealizada)
            ev.DetEvento.xJust = justificativa;
        // Must keep the order of the event constants, as the index is the distance from
        // teManifDestConfirmacao: a kind one above it gives index 1, "TIPO = CIÊNCIA".
        const char *tipos[] = {"TIPO = CONFIRMAÇÃO", "TIPO = CIÊNCIA", "TIPO = DESCONHECIMENTO",
                               "TIPO = OPERAÇÃO NÃO REALIZADA"};
        return {u("ENVIO DE MANIFESTO DE DESTINATÁRIO"), u("DESCRIÇÃO = ") + descricao, u("CHAVE = ") + chave,
                u(tipos[tipo - teManifDestConfirmacao])};
    }
    // The EPEC announces a note the service has not received yet, so its main data travel in the
    // event: issue time, direction, recipient and totals are read from the note, the customer and
    // the company.
    case teEPECNFe: {
        ev.DetEvento.descEvento = descricao;
        ev.setcOrgao(kOrgaoNacional);
        ev.nSeqEvento = 1;
        TDetEvento &det = ev.DetEvento;
        det.cOrgaoAutor = GetEstadoIBGE(eventosEmpresa("REG_UF")).toInt();
        det.verAplic = u(kVersaoAplicativo);
        det.dhEmi = eventosEmissao();
        // "S" is an outgoing note; any other value, blank included, counts as incoming.
        det.tpNF = eventosCampo("NTF_SAIDA") == QLatin1String("S") ? tnSaida : tnEntrada;
        det.IE = eventosEmpresa("REG_RG");
        vxdb::DataSet &con = eventosCliente();
        const auto cliente = [&con](const char *campo) {
            return con.FieldByName(QLatin1String(campo)).AsString();
        };
        det.Destinatario.UF = cliente("CON_UF");
        // The document written on the note wins over the customer record, which fills in when the
        // note has none; the foreign id follows the same order.
        det.Destinatario.CNPJCPF = eventosCampo("NTF_CPF");
        if (det.Destinatario.CNPJCPF.trimmed().isEmpty())
            det.Destinatario.CNPJCPF = cliente("CON_CPF");
        det.Destinatario.idEstrangeiro = eventosCampo("NTF_IDESTRANGEIRO").trimmed();
        if (det.Destinatario.idEstrangeiro.isEmpty())
            det.Destinatario.idEstrangeiro = cliente("CON_IDESTRANGEIRO").trimmed();
        det.Destinatario.IE = ExtractNumbersFiscal(cliente("CON_RG"));
        vxdb::DataSet &ntf = eventosNota();
        det.vNF = ntf.FieldByName(QStringLiteral("NTF_TOTAL")).AsCurrency();
        det.vICMS = ntf.FieldByName(QStringLiteral("NTF_VALORICMS")).AsCurrency();
        det.vST = ntf.FieldByName(QStringLiteral("NTF_VALORICMSSUB")).AsCurrency();
        return {u("ENVIO DE EPEC"), u("DESCRIÇÃO = ") + descricao, u("CHAVE = ") + chave,
                u("CPF/CNPJ DESTINATÁRIO = ") + det.Destinatario.CNPJCPF, u("PROTOCOLO = ") + det.nProt};
    }
    case teCancelamentoPorSubstituicao:
        // The event's layout names its author's system: without these the
        // request fails its own schema and never leaves.
        ev.DetEvento.cOrgaoAutor = GetEstadoIBGE(eventosEmpresa("REG_UF")).toInt();
        ev.DetEvento.verAplic = u(kVersaoAplicativo);
        ev.DetEvento.xJust = justificativa;
        // The key of the note that replaces the cancelled one; nProt below is the protocol of the
        // cancelled one.
        ev.DetEvento.chNFeRef = chaveSubstituta;
        ev.DetEvento.nProt = protocolo;
        return {u("ENVIO DE CANCELAMENTO POR SUBSTITUIÇÃO"), u("CHAVE = ") + chave,
                u("CHAVE REFERÊNCIA = ") + chaveSubstituta, u("JUSTIFICATIVA = ") + justificativa,
                u("PROTOCOLO = ") + protocolo};
    default:
        return {};
    }
}

// ---- cancellation ---------------------------------------------------------

const char *const kTabelasVenda[] = {"VENDASITENS", "VENDAS",       "ORDEMSERVITENS",
                                     "ORDEMSERV",   "LOCACAOITENS", "LOCACAO"};

// The sales, orders and rentals of the note unlinked or deleted, all in one
// unit of work: every table changes or none does.
void eventosRegraVendas(int nota, bool apagar)
{
    TDM &dm = eventosDM();
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    // Item tables come before their header tables, so a deletion removes the lines first.
    for (const char *tabela : kTabelasVenda) {
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        // A table name cannot be a bound parameter, so it is put into the text from the fixed
        // list; the note code is bound.
        q.setSQL((apagar ? u("DELETE FROM %1 WHERE NTF_CODIGO = :NOTA")
                         : u("UPDATE %1 SET NTF_CODIGO = 0 WHERE NTF_CODIGO = :NOTA"))
                     .arg(QLatin1String(tabela)));
        q.ParamByName(QStringLiteral("NOTA")).setAsInteger(nota);
        q.ExecSQL();
    }
    // Reached only when all six statements ran; an exception skips it and goes to
    // eventosAplicarRegra.
    trabalho.CommitRetaining();
}

// Asks (unless silent) and applies the store's rule; a failure leaves every
// table as it was and is shown.
void eventosAplicarRegra(bool silencioso, bool podeApagar)
{
    const int nota = eventosInteiro("NTF_CODIGO");
    // Deleting takes both the caller's leave and a non-zero CFG_REGRACANCELANOTA. With the setting
    // at 1 an ordinary cancellation deletes, while the one by substitution passes false and
    // unlinks.
    const bool apagar = podeApagar && BibFiscalInteiro(eventosDM().CFG, "CFG_REGRACANCELANOTA") != 0;
    if (!silencioso) {
        const QString pergunta =
            apagar
                ? u("Deseja excluir a venda que gerou esta nota do sistema?\rCuidado, pois isso fará o "
                    "cancelamento dos movimentos financeiro e de estoque!")
                : u("Esta nota foi cancelada, deseja cancelar o vínculo dela com as vendas que a geraram?\r"
                    "Isso permitirá gerar novas notas destas vendas (recomendável).");
        // Declining changes no sale; the cancellation is already on the note and stands.
        if (MsgPergunta(u("Nota Cancelada"), pergunta) != ui::mrOk)
            return;
    }
    // The cancellation is recorded by now, so a failure is shown and not passed on, and the caller
    // still reports the event's result.
    try {
        eventosRegraVendas(nota, apagar);
    } catch (const std::exception &e) {
        MsgErro(u("Erro"), (apagar ? u("Não foi possível excluir as vendas da nota cancelada!\r")
                                   : u("Não foi possível desvincular as vendas da nota cancelada!\r")) +
                               ui::errorMessage(e));
    }
}

// Returns false so that a check can show its message and fail in one statement.
bool eventosErro(const QString &mensagem)
{
    MsgErro(u("Erro"), mensagem);
    return false;
}

QString eventosNumero()
{
    return eventosCampo("NTF_NUMERO");
}

// The checks shared by both cancellations, with their error dialogs.
bool eventosNotaCancelavel(bool verificarCancelada)
{
    // Comes first because the later messages quote the number of the selected note.
    if (eventosInteiro("NTF_CODIGO") == 0)
        return eventosErro(u("Nenhuma nota selecionada!"));
    if (verificarCancelada && !eventosCampo("NTF_CANCELA_PROTOCOLO").trimmed().isEmpty())
        return eventosErro(u("A nota ") + eventosNumero() + u(" já foi cancelada!"));
    // A note without protocol was never authorised, whatever its key: only
    // a send or the voiding of its number can end it.
    if (eventosCampo("NTF_PROTOCOLO").trimmed().isEmpty())
        return eventosErro(NFeNotaNaoAutorizada(eventosNumero(), u("ser cancelada")));
    if (eventosCampo("NTF_CHAVE").trimmed().isEmpty())
        return eventosErro(u("A chave da nota ") + eventosNumero() + u(" não está preenchida!"));
    return true;
}

} // namespace

// acao completes the sentence after "não pode": "ser cancelada" gives "... por isso não pode ser
// cancelada!".
QString NFeNotaNaoAutorizada(const QString &numero, const QString &acao)
{
    return u("A nota ") + numero + u(" ainda não foi autorizada pela Receita, por isso não pode ") + acao +
           u("!\rUma nota não autorizada pode ser transmitida novamente ou ter o seu número inutilizado "
             "(Controle/Processamento de Notas Pendentes).");
}

namespace {

// Names the note in full, since the event cannot be undone once registered; false unless the user
// confirms.
bool eventosConfirmar(const QString &titulo)
{
    const QString texto =
        u("AVISO! O processo de cancelamento não poderá ser revertido, deseja realmente cancelar a nota "
          "eletrônica nº ") +
        eventosNumero() + u(", série ") + eventosCampo("NTF_SERIE") + u(", modelo ") +
        eventosCampo("NTF_MODELO") + u(", do cliente ") + eventosCampo("CON_NOME") + u("?");
    return MsgPerguntaAviso(titulo, texto) == ui::mrOk;
}

// The reason given, or asked; false (with the error shown) when unusable.
bool eventosJustificativa(QString &justificativa)
{
    // A reason passed in by the caller skips the prompt. A prompt that is dismissed leaves the
    // text blank, and the next test refuses it.
    if (justificativa.trimmed().isEmpty()) {
        QVariant valor;
        if (GetValueForm(0, u("Justificativa"), u("Descreva o motivo do cancelamento:"), QString(), valor))
            justificativa = valor.toString();
    }
    if (justificativa.trimmed().isEmpty())
        return eventosErro(u("Não é possível cancelar a nota sem justificativa!"));
    if (!NFeJustificativaValida(justificativa))
        return eventosErro(u("A justificativa deve ter entre 15 e 255 caracteres!"));
    return true;
}

// Must run before a cancellation is sent: it sets the component up for the note's own model,
// protocol and form of issue, with today's date, and unloads notes left from other work.
void eventosConfigurar()
{
    vxdb::DataSet &ntf = eventosNota();
    NFeRADU_SetConfig(eventosCampo("NTF_MODELO"), BibFiscalTexto(eventosDM().CFG, "CFG_NFE_VERSAO"),
                      eventosCampo("NTF_PROTOCOLO"), true,
                      ntf.FieldByName(QStringLiteral("NTF_FORMAEMISSAO")).AsInteger(), rtl::Date());
    NFeRADU_Componente().NotasFiscais().Clear();
}

// The answer's text after a cancellation of either kind.
QString eventosTextoResultado(bool registrado, const char *erroTitulo, const QString &erro)
{
    QString texto = registrado ? QString() : u(erroTitulo);
    texto = (texto + QLatin1Char('\r') + erro).trimmed();
    return (texto + QLatin1Char('\r') + NFeRADU_TextoRetorno(NFeRADU_Componente().WebServices().EnvEvento()))
        .trimmed();
}

// The registered cancellation posted to the note, then archived.
void eventosGravarCancelamento(const QString &justificativa, int operacaoXML)
{
    // The event list was cleared after the send, but the answer is kept apart and still holds the
    // protocol, so no other event may be sent in between.
    const TRetInfEvento *resp = primeiraResposta(NFeRADU_Componente());
    const QString protocolo = resp ? resp->nProt : QString();
    AddLog(u("NOTA"), u("CANCELADA"), QString());
    BibFiscalGravarNota([&](vxdb::DataSet &ntf) {
        ntf.FieldByName(QStringLiteral("NTF_CANCELADA")).setAsString(u("S"));
        ntf.FieldByName(QStringLiteral("NTF_JUSTIFICACANCELA")).setAsString(justificativa);
        // Date and time of the recording, not those of the service's answer.
        ntf.FieldByName(QStringLiteral("NTF_DATACANCELA")).setAsDate(rtl::Date());
        ntf.FieldByName(QStringLiteral("NTF_HORACANCELA")).setAsTime(rtl::Time());
        // eventosNotaCancelavel refuses a second ordinary cancellation by this field.
        ntf.FieldByName(QStringLiteral("NTF_CANCELA_PROTOCOLO")).setAsString(protocolo);
        ntf.FieldByName(QStringLiteral("NTF_STATUS")).setAsString(u("NOTA CANCELADA"));
    });
    XML_GravarEvento(operacaoXML, u("TRANSMITIDA"), NFeRADU_Componente());
}

} // namespace

bool NFeJustificativaValida(const QString &justificativa)
{
    // Characters, not bytes: an accented reason is as long as it reads.
    const qsizetype n = justificativa.size();
    // Both ends count: 15 characters pass and 14 fail. The text is measured as given, surrounding
    // spaces included.
    return n >= 15 && n <= 255;
}

// Builds a single event, sends it and returns whether the service registered it. erro is filled
// when an exception was caught; a refusal leaves it untouched and its reason stays in the
// component's answer, which is why callers join both texts. The component must already be
// configured, since this sets just the environment, the authority and the event itself.
bool NFeRADU_EnviaEvento(int tipo, int sequencia, const QString &chave, QString &erro,
                         const QDateTime &dataHora, const QString &justificativa, const QString &correcao,
                         const QString &descricao, const QString &protocolo, const QString &chaveSubstituta)
{
    TraceExec(u("NFeRADU_EnviaEvento"), kTraceEventos + u("1"));
    TRADuNFe &nfe = NFeRADU_Componente();
    // A manifest concerns a supplier's note, not the current row, so it is logged under note 0.
    const int nota = manifesto(tipo) ? 0 : eventosInteiro("NTF_CODIGO");
    const auto log = [nota](const QString &texto) { NFeRADU_Log(nota, u(kOperacaoEvento), texto); };
    TInfEventoCollection &eventos = nfe.EventoNFe().InfEvento;
    bool registrado = false;
    try {
        log(u("INÍCIO DO PROCESSO"));
        eventos.Clear();
        TInfEvento &ev = eventos.New()->InfEvento;
        ev.tpAmb = nfe.Configuracoes().WebServices().Ambiente;
        // Default authority, the company's state; the kinds handled nationally replace it in
        // eventosPreencher.
        ev.setcOrgao(GetEstadoIBGE(eventosEmpresa("REG_UF")).toInt());

        qint64 lote = 0;
        if (const TTipoEvento *t = tipoEvento(tipo)) {
            // Drawn before the send, so a failed send uses up its number.
            lote = VXDBManager()->GenID(QLatin1String(t->gerador), 1);
            nfe.EventoNFe().Versao =
                LoadConfig(u("NFE"), QLatin1String(t->chaveVersao), u("1.00")).toString();
            for (const QString &linha : eventosPreencher(ev, tipo, sequencia, chave, dataHora, justificativa,
                                                         correcao, descricao, protocolo, chaveSubstituta))
                log(linha);
        }
        nfe.EventoNFe().idLote = lote;
        log(u("TRANSMITIR"));
        if (nfe.EnviarEvento(lote)) {
            const TRetInfEvento *resp = primeiraResposta(nfe);
            const int status = resp ? resp->cStat : 0;
            // Four codes count as registered: 135 gives true, while 0, used when there is no
            // answer, or any other code gives false.
            registrado = status == 128 || status == 135 || status == 136 || status == 155;
            log((registrado ? u("ENVIADO COM SUCESSO ") : u("ERRO NO ENVIO ")) +
                NFeRADU_TextoRetorno(nfe.WebServices().EnvEvento()));
        } else {
            log(u("ERRO AO ENVIAR"));
        }
    } catch (const std::exception &e) {
        erro = ui::errorMessage(e);
        registrado = false;
        try {
            log(u("ERRO AO ENVIAR - ") + erro);
        } catch (...) {
            // The send's error is the one the caller shows.
        }
    }
    // Done on both paths, so no event is left for the next sender; the answer remains readable.
    eventos.Clear();
    return registrado;
}

// Everything that can stop the cancellation is checked or asked before the component is
// configured. silencioso leaves out the question about the sales and the closing dialog; failed
// checks and the confirmation still appear. The result is that of the event, whatever happens to
// the sales afterwards.
bool NFeRADU_CancelaNotaFiscal(bool silencioso, const QString &justificativaDada)
{
    TraceExec(u("NFeRADU_CancelaNotaFiscal"), kTraceEventos + u("2"));
    if (!eventosNotaCancelavel(true))
        return false;
    if (!eventosConfirmar(u("Cancelamento de Nota Eletrônica")))
        return false;
    QString justificativa = justificativaDada;
    if (!eventosJustificativa(justificativa))
        return false;

    eventosConfigurar();
    QString erro;
    const bool registrado =
        NFeRADU_EnviaEvento(teCancelamento, 0, eventosCampo("NTF_CHAVE"), erro, rtl::Now(), justificativa,
                            QString(), QString(), eventosCampo("NTF_PROTOCOLO"));
    const QString texto =
        eventosTextoResultado(registrado, "ERRO AO CANCELAR A NOTA FISCAL ELETRÔNICA", erro);
    if (registrado) {
        eventosGravarCancelamento(justificativa, opxCancelar);
        eventosAplicarRegra(silencioso, true);
    } else {
        // The attempt is archived even when refused; the row stays as it was, so it can be tried
        // again.
        XML_GravarEvento(opxCancelar, u("ERRO NA TRANSMISSÃO"), NFeRADU_Componente());
    }
    if (!silencioso) {
        if (registrado)
            MsgInfo(u("Operação: CANCELAMENTO"), texto);
        else
            MsgErro(u("Operação: CANCELAMENTO"), texto);
    }
    return registrado;
}

// Cancels an NFC-e (model 65) that another note replaced. Differs from the ordinary cancellation
// in needing the substitute's key, in asking for the reason each time and in showing its dialogs
// unconditionally.
bool NFeRADU_CancelaSubstituicao()
{
    TraceExec(u("NFeRADU_CancelaSubstituicao"), kTraceEventos + u("3"));
    // Tested ahead of the model: without a note the model is blank and the user would be told that
    // the event is for NFC-e.
    if (eventosInteiro("NTF_CODIGO") == 0)
        return eventosErro(u("Nenhuma nota selecionada!"));
    if (eventosCampo("NTF_MODELO").trimmed() != QLatin1String("65"))
        return eventosErro(u("Este evento só é aplicável para NFC-e!"));
    if (!eventosNotaCancelavel(false))
        return false;

    QString substituta;
    // A substitute linked on the row is looked up; without a link the key is asked for. A link
    // whose note is missing or has no key does not lead to the prompt but leaves the text empty,
    // which is refused below.
    const int codigoSubst = eventosInteiro("NTF_CODIGO_SUBST");
    if (codigoSubst != 0) {
        vxdb::Query q(&eventosDM().BaseDados, &eventosDM().DBTrans);
        q.setSQL(u("SELECT NTF_CHAVE FROM NOTASFISCAIS WHERE NTF_CODIGO = :CODIGO"));
        q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigoSubst);
        q.Open();
        if (!q.IsEmpty())
            substituta = q.FieldByName(QStringLiteral("NTF_CHAVE")).AsString().trimmed();
    } else {
        QVariant valor;
        if (GetValueForm(0, u("Chave Referenciada"), u("Informe a chave da nota substituta:"), QString(),
                         valor))
            substituta = valor.toString().trimmed();
    }
    if (substituta.isEmpty())
        return eventosErro(
            u("A chave da nota fiscal substituta não está preenchida, impossível usar este tipo "
              "de cancelamento!"));
    if (!eventosConfirmar(u("Cancelamento de NFC-e Substituída")))
        return false;
    QString justificativa;
    if (!eventosJustificativa(justificativa))
        return false;

    eventosConfigurar();
    QString erro;
    const bool registrado =
        NFeRADU_EnviaEvento(teCancelamentoPorSubstituicao, 0, eventosCampo("NTF_CHAVE"), erro, rtl::Now(),
                            justificativa, QString(), QString(), eventosCampo("NTF_PROTOCOLO"), substituta);
    const QString texto = eventosTextoResultado(registrado, "ERRO AO CANCELAR A NFC-E SUBSTITUÍDA", erro);
    if (registrado) {
        eventosGravarCancelamento(justificativa, opxCancelarSubstituicao);
        // This route only ever unlinks.
        eventosAplicarRegra(false, false);
    } else {
        XML_GravarEvento(opxCancelarSubstituicao, u("ERRO NA TRANSMISSÃO"), NFeRADU_Componente());
    }
    if (registrado)
        MsgInfo(u("Operação: CANCELAMENTO NFC-E SUBSTITUÍDA"), texto);
    else
        MsgErro(u("Operação: CANCELAMENTO NFC-E SUBSTITUÍDA"), texto);
    return registrado;
}

// The checks on note, key and archived XML run before the component is configured. silencioso
// mutes the missing-note and missing-key messages and the final notice, while a missing XML is
// shown regardless. An error thrown by the service call reaches the caller.
void NFeRADU_ConsultNotaFiscal(bool silencioso, bool manterCarregada)
{
    TraceExec(u("NFeRADU_ConsultNotaFiscal"), kTraceEventos + u("4"));
    vxdb::DataSet &ntf = eventosNota();
    const QString chave = eventosCampo("NTF_CHAVE").trimmed();
    if (eventosInteiro("NTF_CODIGO") == 0) {
        if (!silencioso)
            eventosErro(u("Nenhuma nota selecionada!"));
        return;
    }
    if (chave.isEmpty()) {
        // A silent caller (the pending-notes screen) counts the note as not
        // consulted; there is nothing to ask the service.
        if (!silencioso)
            eventosErro(
                u("A chave da NF-e não está preenchida, provavelmente ela não foi enviada para a receita ou "
                  "ocorre um erro no envio, impossível consultar!"));
        return;
    }
    const QString xml = XML_BuscarNFe(opxGerar);
    if (xml.trimmed().isEmpty()) {
        eventosErro(u("O xml da NF-e não foi gerado, impossível consultar!"));
        return;
    }

    TRADuNFe &nfe = NFeRADU_Componente();
    // Unlike the cancellations this uses the note's own version and issue date, not the current
    // setting and today.
    NFeRADU_SetConfig(eventosCampo("NTF_MODELO"), eventosCampo("NTF_VERSAO"), eventosCampo("NTF_PROTOCOLO"),
                      true, ntf.FieldByName(QStringLiteral("NTF_FORMAEMISSAO")).AsInteger(),
                      ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate());
    // With manterCarregada the note already on the component stays, and it is this one that is
    // saved and archived at the end; otherwise the archived XML replaces it.
    if (!manterCarregada) {
        nfe.NotasFiscais().Clear();
        nfe.NotasFiscais().LoadFromString(xml, false);
    }
    TNFeConsulta &consulta = nfe.WebServices().Consulta();
    consulta.setNFeChave(chave);
    consulta.Executar();

    // Cleared after the consultation, so an exception from it leaves the mark for another try. A
    // mark of 10:00 is removed at 10:05, one of 10:30 stays.
    const QDateTime apos = ntf.FieldByName(QStringLiteral("NTF_CONSULTA_APOS")).AsDateTime();
    if (apos.isValid() && apos < rtl::Now())
        BibFiscalGravarNota(
            [](vxdb::DataSet &n) { n.FieldByName(QStringLiteral("NTF_CONSULTA_APOS")).Clear(); });

    // The protocol inside the note's own record is preferred; the consultation's general one fills
    // in when that is blank.
    QString protocolo = consulta.ProtNFe().nProt.trimmed();
    if (protocolo.isEmpty())
        protocolo = consulta.Protocolo.trimmed();
    // A protocol already on the row is not replaced, and one equal to ProtocoloAnterior of the
    // issue run's state is not taken over, so the row changes just for a new protocol on a note
    // that had none.
    if (!protocolo.isEmpty() && eventosCampo("NTF_PROTOCOLO").trimmed().isEmpty() &&
        protocolo != NFeEmissaoEstado().ProtocoloAnterior)
        BibFiscalGravarNota([&protocolo](vxdb::DataSet &n) {
            n.FieldByName(QStringLiteral("NTF_STATUS")).setAsString(u("NOTA TRANSMITIDA"));
            n.FieldByName(QStringLiteral("NTF_PROTOCOLO")).setAsString(protocolo);
        });

    nfe.NotasFiscais().GravarXML(nfe.Configuracoes().Arquivos().PathSalvar());
    XML_GravarNFe(opxGerar, u("CONSULTA"), nfe);
    if (!silencioso)
        MsgInfo(u("Informação"), NFeRADU_TextoRetorno(consulta));
}

// Arguments come by name. "Recarregar" is the inverse of manterCarregada and counts as true when
// left out, so the archived XML is loaded by default; a missing "Silencioso" means dialogs are
// shown.
void InstallEventosEntryPoints()
{
    entrypoints::RegisterCall(u("NFeRADU_ConsultNotaFiscal"), [](QVariantMap &v) {
        NFeRADU_ConsultNotaFiscal(v.value(u("Silencioso")).toBool(),
                                  !v.value(u("Recarregar"), true).toBool());
    });
    entrypoints::RegisterCall(u("NFeRADU_CancelaNotaFiscal"), [](QVariantMap &v) {
        v.insert(u("Result"), NFeRADU_CancelaNotaFiscal(v.value(u("Silencioso")).toBool(),
                                                        v.value(u("Justificativa")).toString()));
    });
    entrypoints::RegisterCall(u("NFeRADU_CancelaSubstituicao"),
                              [](QVariantMap &v) { v.insert(u("Result"), NFeRADU_CancelaSubstituicao()); });
    entrypoints::RegisterCall(u("NFeRADU_EnviaEvento"), [](QVariantMap &v) {
        QString erro;
        const bool r = NFeRADU_EnviaEvento(
            v.value(u("Tipo")).toInt(), v.value(u("Sequencia")).toInt(), v.value(u("Chave")).toString(), erro,
            v.value(u("DataHora")).toDateTime(), v.value(u("Justificativa")).toString(),
            v.value(u("Correcao")).toString(), v.value(u("Descricao")).toString(),
            v.value(u("Protocolo")).toString(), v.value(u("ChaveSubstituta")).toString());
        v.insert(u("Erro"), erro);
        v.insert(u("Result"), r);
    });
}

// Must list the same names that InstallEventosEntryPoints registers.
QStringList EventosEntryPoints()
{
    return {u("NFeRADU_ConsultNotaFiscal"), u("NFeRADU_CancelaNotaFiscal"), u("NFeRADU_CancelaSubstituicao"),
            u("NFeRADU_EnviaEvento")};
}
