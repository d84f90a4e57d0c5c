/*
 * Queries manifests already sent and registers their closure or cancellation. Both events pass
 * through one function, which builds a single event from the row's key and protocol, sends it and
 * returns success, text, protocol and XML in one result; the caller then logs the text, archives
 * the answer and, on success alone, updates the row. The query by key and the closure first load
 * the archived XML into the shared component, while cancellation empties it. The component must be
 * configured before a call to the service, and the user's input is checked before an event is
 * sent.
 */
#include "bibmdfe_eventos.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "bibmdfe_comum.h"
#include "bibmdfe_config.h"
#include "bibmdfe_log.h"
#include "dm.h"
#include "eventos_nota.h"
#include "mdfe_install.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "radumdfewsconsultas.h"
#include "radumdfewseventos.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/form.h"

#include <QVariant>

#include <functional>

namespace {

using namespace mdfe;

using mdfetexto::u;

// What came of an event's send.
struct TMDFeResultadoEvento
{
    // False until the service accepts the event, so an exception before the send already reads as
    // a failure. The protocol and XML come from the first event of the answer and stay empty when
    // it holds none.
    bool sucesso = false;
    QString texto;
    QString protocolo;
    QString xml;
};

// Sends the one event of the type for the row's key and authorisation
// protocol, under a new batch; the answer's text starts with inicioErro when
// the send failed, and an error's message ends it.
TMDFeResultadoEvento mdfeEnviarEvento(TdfeTpEvento tipo, const char *inicioErro,
                                      const std::function<void(TDetEvento &)> &detalhe)
{
    TMDFeResultadoEvento r;
    TRADuMDFe &mdf = MDFeRADU();
    try {
        TInfEventoCollection &eventos = mdf.EventoMDFe().Evento;
        // The collection belongs to the shared component and would still hold the event of an
        // earlier command, which would then be sent again with this one.
        eventos.Clear();
        TInfEvento &ev = eventos.New()->InfEvento;
        const QString chave = MDFeCampo("MDF_ENVIO_CHAVE");
        ev.chMDFe = chave;
        // The company's CNPJ and the state are taken from the key itself, so they agree with the
        // manifest the event names even if the registration row has changed since.
        MDFeRADU_ChaveCNPJ(chave, ev.CNPJ);
        ev.setcOrgao(MDFeRADU_ChaveUF(chave));
        ev.dhEvento = rtl::Now();
        ev.tpEvento = tipo;
        ev.nSeqEvento = 1;
        ev.detEvento.nProt = MDFeCampo("MDF_ENVIO_PROTOCOLO");
        // Runs last, after the common fields, so the caller adds only what is specific to its
        // event: date, state and city for a closure, the reason for a cancellation.
        detalhe(ev.detEvento);

        // The same generator numbers the batches of manifests, so events and transmissions share
        // one sequence.
        const int lote = VXDBManager()->GenID(QStringLiteral("GEN_MDFE_LOTE"), 1);
        {
            TMDFeEspera espera;
            r.sucesso = mdf.EnviarEvento(int64_t(lote));
        }
        // The answer is read even after a failed send, because it carries the reason and the XML
        // the caller archives. The text then becomes "ERRO AO ENCERRAR O MDF-E\r" and the answer;
        // after a success the first part is empty and trimming removes the CR.
        if (!r.sucesso)
            r.texto = u(inicioErro);
        TMDFeEnvEvento &envio = mdf.WebServices().EnvEvento();
        TRetEventoMDFe &retorno = envio.EventoRetorno();
        if (retorno.retEvento.Count() > 0) {
            const TRetInfEvento &primeiro = retorno.retEvento.Items(0)->RetInfEvento;
            r.protocolo = primeiro.nProt;
            r.xml = primeiro.XML;
        }
        QString texto;
        MDFeRADU_TextoRetorno(envio, texto);
        r.texto = (r.texto + QLatin1Char('\r') + texto).trimmed();
    } catch (const std::exception &e) {
        // Keeps what was gathered before the error. An exception raised while the answer was being
        // read also ends here, so success is withdrawn even if the send had returned true.
        r.texto = (r.texto + QLatin1Char('\r') + vxtrataerros::messageOf(e)).trimmed();
        r.sucesso = false;
    }
    return r;
}

// The refusals closure and cancellation share: no row, no key, no
// protocol. False ends the command; op, when given, logs the reason.
bool mdfeLinhaTransmitida(const TMDFeOperacao *op)
{
    // Tested before the first log entry: without a selected row there is no manifest the entry
    // could belong to. The closure passes its operation; the cancellation passes null, so its
    // refusals appear in dialogs but are not logged.
    if (MDFeCampo("MDF_UUID").trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("Nenhum MDF-e selecionado!"));
        return false;
    }
    if (op)
        op->log(u("PROCESSO INICIADO"));
    const QString numero = MDFeCampo("MDF_NMDF");
    if (MDFeCampo("MDF_ENVIO_CHAVE").trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("A chave do MDF-e ") + numero + u(" não está preenchido!"));
        if (op)
            op->log(u("CHAVE EM BRANCO"));
        return false;
    }
    if (MDFeCampo("MDF_ENVIO_PROTOCOLO").trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("O protocolo do MDF-e ") + numero + u(" não está preenchido!"));
        if (op)
            op->log(u("PROTOCOLO EM BRANCO"));
        return false;
    }
    return true;
}

// The archived XML of the manifest loaded into the component; false (with
// its message and log) when there is none.
bool mdfeCarregarArquivado(const TMDFeOperacao &op)
{
    op.log(u("CARREGANDO XML..."));
    // This search also sets what XML_UltimoEncontrado returns below, so no other archive search
    // may come between the two.
    if (XML_BuscarMDFe(opxGerar).trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("O xml do MDF-e não foi gerado, impossível consultar!"));
        op.log(u("SEM XML PARA CONSULTAR"));
        return false;
    }
    TManifestos &lista = MDFeRADU().Manifestos();
    // Emptied first so that the loaded manifest is the first of the list, the one other functions
    // read.
    lista.Clear();
    lista.LoadFromString(XML_UltimoEncontrado(), false);
    return true;
}

// A text typed in the framework's input box; empty when cancelled.
QString mdfeDigitado(const QString &titulo)
{
    bool confirmado = false;
    const QString texto = GetValueString(titulo, QString(), confirmado);
    // Cancelling and confirming an empty box give the same result, and callers treat both as not
    // informed.
    return confirmado ? texto : QString();
}

} // namespace

void MDFeRADU_Consultar()
{
    const TMDFeOperacao op = MDFeOperacao("CONSULTAR");
    if (!MDFeIniciar(op))
        return;
    const QString chave = MDFeCampo("MDF_ENVIO_CHAVE");
    if (chave.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("A chave de consulta do MDF-e não foi gerada, impossível consultar!"));
        op.log(u("CHAVE EM BRANCO"));
        return;
    }
    op.log(u("MDF-E Nº ") + MDFeCampo("MDF_NMDF"));
    MDFeConfigurar(op, MDFeEmissao());
    if (!mdfeCarregarArquivado(op))
        return;

    TRADuMDFe &mdf = MDFeRADU();
    TMDFeConsulta &consulta = mdf.WebServices().Consulta();
    bool consultou = false;
    QString texto;
    // The key comes from the row, not from the loaded XML; the XML is needed for the saving and
    // archiving that follow the answer.
    consulta.setMDFeChave(chave);
    op.log(u("CONSULTANDO..."));
    try {
        {
            TMDFeEspera espera;
            consultou = consulta.Executar();
        }
        MDFeRADU_TextoRetorno(consulta, texto);
    } catch (const std::exception &e) {
        op.log(u("ERRO AO CONSULTAR: ") + vxtrataerros::messageOf(e));
        // Passed on after being logged, so the caller shows it. Nothing has been saved, archived
        // or written to the row at this point.
        throw;
    }
    if (consultou) {
        op.log(u("CONSULTA REALIZADA: ") + texto);
        MsgInfo(u("Consultar MDF-e"), texto);
    } else {
        op.log(u("CONSULTA FALHOU: ") + texto);
        MsgErro(kMDFeErro, u("A consulta do MDF-e falhou!\r") + texto);
    }

    // Whatever the answer, the manifest is saved and archived again. Only
    // the authorisation's own protocol, of a manifest the answer says is
    // authorised, completes the row.
    const QString protocolo = consulta.protMDFe().nProt;
    op.log(u("PROTOCOLO = ") + protocolo);
    const bool autorizado = TRADuMDFe::CstatConfirmada(consulta.cStat);
    // Four conditions must hold: the status is a confirmed one, the answer has a protocol, the row
    // has none, and it is not the one the last transmission obtained. A cancelled manifest (101),
    // for example, fails the first, so its row does not go back to "TRANSMITIDO".
    const bool gravar = autorizado && !protocolo.trimmed().isEmpty() &&
                        MDFeCampo("MDF_ENVIO_PROTOCOLO").trimmed().isEmpty() &&
                        protocolo != MDFeUltimoProtocolo();
    if (gravar)
        op.log(u("ATUALIZANDO DADOS DO SISTEMA"));
    mdf.Manifestos().GravarXML();
    // Used by both branches below, so the manifest is archived once either way: along with the row
    // when there is something to record, alone when there is not.
    const auto arquivar = [&] { XML_GravarMDFe(opxGerar, u("CONSULTA"), mdf); };
    if (gravar)
        MDFeGravarLinha(
            [&](vxdb::DataSet &row) {
                row.FieldByName(QStringLiteral("MDF_INT_STATUS")).setAsString(u("TRANSMITIDO"));
                row.FieldByName(QStringLiteral("MDF_ENVIO_PROTOCOLO")).setAsString(protocolo);
            },
            arquivar);
    else
        arquivar();
    op.log(u("PROCESSO CONCLUÍDO"));
}

void MDFeRADU_ConsultarNaoEncerrados()
{
    const QString titulo = u("Consulta Não Encerrados");
    // This query is about the company, but the emission form and environment still come from the
    // current row. It keeps no operation log; its outcome is only shown.
    vxdb::DataSet &row = BibFiscalLinha(BibFiscalDM().MDF);
    // Outside the try, so an error of the settings reaches the caller instead of being shown as a
    // failed query.
    MDFeRADU_SetConfig(row.FieldByName(QStringLiteral("MDF_TPEMIS")).AsInteger(),
                       row.FieldByName(QStringLiteral("MDF_TPAMB")).AsInteger(), true, rtl::Date());
    TRADuMDFe &mdf = MDFeRADU();
    bool consultou = false;
    try {
        TMDFeEspera espera;
        // The service is asked by digits alone, so the punctuation of the registered document is
        // removed.
        consultou = mdf.ConsultarMDFeNaoEnc(ExtractNumbers(BibFiscalTexto(BibFiscalDM().REG, "REG_CPF")));
    } catch (const std::exception &e) {
        MsgErro(titulo, u("Erro consultando não encerrados!\r") + vxtrataerros::messageOf(e));
        return;
    }
    if (!consultou) {
        MsgErro(titulo, u("A consulta do status do serviço do MDF-e falhou!"));
        return;
    }
    QString texto;
    MDFeRADU_TextoRetorno(mdf.WebServices().ConsultaMDFeNaoEnc(), texto);
    MsgInfo(titulo, texto);
}

void MDFeRADU_Encerrar()
{
    const TMDFeOperacao op = MDFeOperacao("ENCERRAR");
    // The row is tested before the archive is searched, and both come before the question, so the
    // user is not asked to confirm a closure that cannot be sent.
    if (!mdfeLinhaTransmitida(&op) || !mdfeCarregarArquivado(op))
        return;
    const QString numero = MDFeCampo("MDF_NMDF");
    if (MsgPerguntaAviso(
            u("Encerramento de MDF-e"),
            u("AVISO! O processo de encerramento não poderá ser revertido. O encerramento indica o "
              "fim da vigência do MDF-e e deve ser feito ao final do percurso, ou para emitir novo "
              "MDF-e devido alteração nos dados deste. Deseja realmente encerrar o MDF-e nº ") +
                numero + u("?")) != ui::mrOk) {
        op.log(u("INTERROMPIDO PELO USUÁRIO"));
        return;
    }
    op.log(u("MDF-E Nº ") + numero);
    op.log(u("SELECIONAR CIDADE"));
    const QString cidade = mdfeDigitado(u("Cidade de Encerramento"));
    if (cidade.trimmed().isEmpty()) {
        op.log(u("CIDADE NÃO INFORMADA"));
        return;
    }
    op.log(u("SELECIONAR UF"));
    const QString uf = mdfeDigitado(u("UF de Encerramento"));
    if (uf.trimmed().isEmpty()) {
        op.log(u("UF NÃO INFORMADA"));
        return;
    }
    // toInt gives 0 for an empty or non-numeric text, so 0 stands for a state not found. The state
    // is resolved before the city because the city lookup needs it: the same city name can exist
    // in more than one state.
    const int codigoUF = GetEstadoIBGE(uf).trimmed().toInt();
    if (codigoUF == 0) {
        MsgErro(kMDFeErro, u("A uf ") + uf + u(" não é válida!"));
        op.log(u("UF INVÁLIDA"));
        return;
    }
    const int codigoCidade = GetMunicipioIBGE(cidade, uf).trimmed().toInt();
    if (codigoCidade == 0) {
        MsgErro(kMDFeErro, u("A cidade ") + cidade + u(" não é válida!"));
        op.log(u("CIDADE INVÁLIDA"));
        return;
    }
    // Uses today's date rather than the emission date, as the event belongs to the month in which
    // it is sent. It waits until the input is valid, so a mistyped city costs no configuration.
    MDFeConfigurar(op, rtl::Date());

    const TMDFeResultadoEvento r =
        mdfeEnviarEvento(teEncerramento, "ERRO AO ENCERRAR O MDF-E", [&](TDetEvento &det) {
            // The closure date is a day without a time, so the time is fixed at midnight. The
            // codes found above go into the event, while the row keeps the names as typed.
            det.dtEnc = QDateTime(rtl::Date(), QTime(0, 0));
            det.cUF = codigoUF;
            det.cMun = codigoCidade;
        });
    // Logged before success is tested, so a refusal leaves its text in the log too.
    MDFeRADU_GravaLog(op.uuid, u("ENCERRAMENTO"), r.texto);
    if (!r.sucesso) {
        // A failed event is archived with whatever protocol and XML the answer brought, possibly
        // none. The row is left as it was, so the closure can be tried again.
        XML_GravarEventoMDFe(opxEncerrar, u("ERRO NA TRANSMISSÃO"), r.protocolo, r.xml);
        MsgErro(u("Encerramento"), r.texto);
        return;
    }
    MDFeRADU_AddLog(u("ENCERRADO"), QString());
    // The archive entry is handed over with the row's changes, so that the new status and the
    // event's XML are recorded by the same call.
    MDFeGravarLinha(
        [&](vxdb::DataSet &row) {
            row.FieldByName(QStringLiteral("MDF_ENCERRA_DATA")).setAsDate(rtl::Date());
            row.FieldByName(QStringLiteral("MDF_ENCERRA_HORA")).setAsTime(rtl::Time());
            row.FieldByName(QStringLiteral("MDF_ENCERRA_PROTOCOLO")).setAsString(r.protocolo);
            row.FieldByName(QStringLiteral("MDF_ENCERRA_CIDADE")).setAsString(cidade);
            row.FieldByName(QStringLiteral("MDF_ENCERRA_UF")).setAsString(uf);
            row.FieldByName(QStringLiteral("MDF_INT_STATUS")).setAsString(u("ENCERRADO"));
        },
        [&] { XML_GravarEventoMDFe(opxEncerrar, u("ENCERRADO"), r.protocolo, r.xml); });
    MsgInfo(u("Encerramento"), r.texto);
}

void MDFeRADU_Cancelar()
{
    if (!mdfeLinhaTransmitida(nullptr))
        return;
    if (MsgPerguntaAviso(u("Cancelamento de MDF-e"),
                         u("AVISO! O processo de cancelamento não poderá ser revertido. Deseja realmente "
                           "cancelar o MDF-e nº ") +
                             MDFeCampo("MDF_NMDF") + u("?")) != ui::mrOk)
        return;
    QString motivo;
    QVariant valor;
    // A cancelled form leaves the reason empty, so it is refused below with the same message as a
    // blank one.
    if (GetValueForm(0, u("Justificativa"), u("Descreva o motivo do cancelamento:"), QString(), valor))
        motivo = valor.toString();
    // A separate test is needed because fifteen blanks would meet a rule that only counts
    // characters.
    if (motivo.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("Não é possível cancelar a nota sem justificativa!"));
        return;
    }
    // The length of the reason as typed, trailing blanks included.
    if (!NFeJustificativaValida(motivo)) {
        MsgErro(kMDFeErro, u("A justificativa deve ter entre 15 e 255 caracteres!"));
        return;
    }
    // Used for the settings alone; the row changed after the send is the one MDFeGravarLinha
    // passes to its function, which hides this name there.
    vxdb::DataSet &row = BibFiscalLinha(BibFiscalDM().MDF);
    MDFeRADU_SetConfig(row.FieldByName(QStringLiteral("MDF_TPEMIS")).AsInteger(),
                       row.FieldByName(QStringLiteral("MDF_TPAMB")).AsInteger(), true, rtl::Date());

    // The event names the row's key itself: a manifest another command left
    // in the component would have it refused as not loaded.
    MDFeRADU().Manifestos().Clear();
    const TMDFeResultadoEvento r = mdfeEnviarEvento(teCancelamento, "ERRO AO CANCELAR O MDF-E",
                                                    [&](TDetEvento &det) { det.xJust = motivo; });
    const QString uuid = MDFeCampo("MDF_UUID");
    // The log entry is tied to the row's identifier read here, since this command creates no
    // operation object to carry it.
    MDFeRADU_GravaLog(uuid, u("CANCELAMENTO"), r.texto);
    if (!r.sucesso) {
        XML_GravarEventoMDFe(opxCancelar, u("ERRO NA TRANSMISSÃO"), r.protocolo, r.xml);
        MsgErro(u("Cancelamento"), r.texto);
        return;
    }
    MDFeRADU_AddLog(u("CANCELADO"), QString());
    // Reached only after an accepted event, so these columns and the status "CANCELADO" come with
    // the protocol of the answer. The reason is stored exactly as it was sent, without trimming.
    MDFeGravarLinha(
        [&](vxdb::DataSet &row) {
            row.FieldByName(QStringLiteral("MDF_CANCELA_DATA")).setAsDate(rtl::Date());
            row.FieldByName(QStringLiteral("MDF_CANCELA_HORA")).setAsTime(rtl::Time());
            row.FieldByName(QStringLiteral("MDF_CANCELA_PROTOCOLO")).setAsString(r.protocolo);
            row.FieldByName(QStringLiteral("MDF_CANCELA_MOTIVO")).setAsString(motivo);
            row.FieldByName(QStringLiteral("MDF_INT_STATUS")).setAsString(u("CANCELADO"));
        },
        [&] { XML_GravarEventoMDFe(opxCancelar, u("CANCELADO COM SUCESSO"), r.protocolo, r.xml); });
    MsgInfo(u("Cancelamento"), r.texto);
}
