/*
 * Takes correction letters and number voidings from their lists to the tax service, and saves or
 * loads their archived XML. Everything works on the current rows of the data module (note, letter,
 * voiding) and on the one component NFeRADU_Componente gives, so leftovers of an earlier document
 * are cleared before a send. A send checks the row, asks the user, sets the configuration and only
 * then calls the service. Success writes the protocol to the row and archives the XML; a refusal
 * archives the attempt and leaves the row alone. Other areas reach these actions by the names
 * registered at the end.
 */
#include "cartas_inutiliza.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "eventos_nota.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_formmetrics.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeeventonfe.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"

#include <QFile>
#include <QScopeGuard>
#include <QVariantMap>

namespace {

// The digits 1 to 6 appended by the actions below tell them apart in the trace.
const QString kTraceCartas = QStringLiteral("CARTASNOTA");

QString ctxt(const char *s)
{
    return QString::fromUtf8(s);
}

TDM &cartasDM()
{
    return BibFiscalDM();
}

vxdb::DataSet &cartas_carta()
{
    return BibFiscalLinha(cartasDM().NTC);
}

vxdb::DataSet &cartas_inutilizacao()
{
    return BibFiscalLinha(cartasDM().NIN);
}

QString cartas_notaCampo(const char *campo)
{
    return BibFiscalTexto(cartasDM().NTF, campo);
}

QString cartas_cartaCampo(const char *campo)
{
    return BibFiscalTexto(cartasDM().NTC, campo);
}

QString cartas_inutCampo(const char *campo)
{
    return BibFiscalTexto(cartasDM().NIN, campo);
}

int cartas_inutInteiro(const char *campo)
{
    return BibFiscalInteiro(cartasDM().NIN, campo);
}

void cartas_erro(const QString &mensagem)
{
    MsgErro(ctxt("Erro"), mensagem);
}

void cartas_concluido()
{
    MsgInfo(ctxt("Concluído"), ctxt("Processo concluído com sucesso!"));
}

// The save and load of an archived XML, shared by letters and voidings.
struct TCartasArquivoXML
{
    // Chooses both the document and its fallback in XML_BuscarNFe: 4 reads the current letter, 3
    // the current voiding.
    int operacao;
    // This text and the question are UTF-8 literals, decoded by ctxt only when shown.
    const char *semXML;
    const char *pergunta;
    // Model and date serve only to find the folder offered when loading; saving does not use them.
    QString modelo;
    QDate data;
    // Receives the file's text and archives it; this is the one step where letters and voidings
    // differ in code and not just in values.
    std::function<void(const QString &)> gravar;
};

// One routine for both directions: saving copies the archived XML to a file the user names,
// loading appends a chosen file's text to the archive. The current row decides which document is
// meant, so it must not move between the caller's checks and this call.
void cartas_salvarOuCarregar(bool salvar, const TCartasArquivoXML &a)
{
    if (salvar) {
        // Checked before the dialog opens, so the user is not asked for a file name in vain. The
        // text itself is not passed on: XML_SalvarArquivoNFe looks it up again by the same code.
        if (XML_BuscarNFe(a.operacao).trimmed().isEmpty()) {
            cartas_erro(ctxt(a.semXML));
            return;
        }
        const QString arquivo = DialogSaveFile(ctxt("*.xml"), ctxt("Arquivo XML"), QString());
        if (!arquivo.isEmpty())
            XML_SalvarArquivoNFe(a.operacao, arquivo);
        // Shown also when no file was chosen: nothing was lost.
        cartas_concluido();
        return;
    }
    const QString arquivo = DialogOpenFile(ctxt("*.xml"), ctxt("Arquivo XML"),
                                           NFeRADU_PastaDocumento(a.modelo, a.data), QString());
    // A cancelled dialog and a name that does not exist both end here without a message.
    if (arquivo.isEmpty() || !QFile::exists(arquivo))
        return;
    if (MsgPergunta(ctxt("Abrir XML"), ctxt(a.pergunta)) != ui::mrOk)
        return;
    QFile f(arquivo);
    QString texto;
    if (f.open(QIODevice::ReadOnly))
        texto = QString::fromUtf8(f.readAll());
    // The chosen file is archived for the record as it is.
    a.gravar(texto);
    cartas_concluido();
}

} // namespace

// ---- correction letters ------------------------------------------------------

void NFeRADU_CartaCorrecao()
{
    TraceExec(ctxt("NFeRADU_CartaCorrecao"), kTraceCartas + ctxt("1"));
    TDM &dm = cartasDM();
    // A code of 0 stands for no current note; letters belong to a note, so the list has nothing to
    // show without one.
    const int nota = BibFiscalInteiro(dm.NTF, "NTF_CODIGO");
    if (nota == 0) {
        cartas_erro(ctxt("Nenhuma nota selecionada!"));
        return;
    }
    // Sending a letter loads the note's XML into the component, so a note without one could not
    // have its letters sent.
    if (XML_BuscarNFe(opxGerar).trimmed().isEmpty()) {
        cartas_erro(ctxt("O arquivo XML da nota selecionada ainda não foi gerado!"));
        return;
    }
    // Without the form's metric there is no statement to narrow; the return comes before anything
    // is changed.
    TFormMetric *fm = dm.DataCase.GetFormMetric(ctxt("NTC"));
    if (!fm)
        return;
    // The list shows this note's letters only, for this opening: the stored
    // statement comes back whatever happens.
    const QString guardado = fm->SqlStored;
    const bool incluirWhere = fm->IncludeWhere;
    auto volta = qScopeGuard([fm, guardado, incluirWhere] {
        fm->SqlStored = guardado;
        fm->IncludeWhere = incluirWhere;
    });
    // For note 57 the stored statement gains " WHERE NTF_CODIGO = 57". It is appended as plain
    // text, so the stored statement must not carry a WHERE or ORDER BY of its own. The value is an
    // integer and needs no quoting.
    fm->SqlStored = guardado + ctxt(" WHERE NTF_CODIGO = ") + QString::number(nota);
    fm->IncludeWhere = false;
    dm.DataCase.OpenDataSetSQL(ctxt("NTC"), QString(), 0);
    // The guard restores the metric only when this function ends, so both the opening and the grid
    // call run with the narrowed statement.
    dm.DataCase.ExecuteGrid(ctxt("NTC"));
}

void NFeRADU_CartaCorrecao_Transmite()
{
    TraceExec(ctxt("NFeRADU_CartaCorrecao_Transmite"), kTraceCartas + ctxt("2"));
    TDM &dm = cartasDM();
    vxdb::DataSet &ntc = cartas_carta();
    // The service corrects only what it authorised.
    if (cartas_notaCampo("NTF_PROTOCOLO").trimmed().isEmpty()) {
        cartas_erro(NFeNotaNaoAutorizada(cartas_notaCampo("NTF_NUMERO"), ctxt("receber carta de correção")));
        return;
    }
    // The number counts the letters of this one note. Both ends are included: 1 and 24 pass, 0 and
    // 25 are refused.
    const int sequencia = ntc.FieldByName(QStringLiteral("NTC_SEQ")).AsInteger();
    if (sequencia < 1 || sequencia > 24) {
        cartas_erro(ctxt(
            "O número sequencial da carta deve estar entre 1 e 24!\rLembrando que este sequencial refere-se "
            "a nota fiscal e não a todas as cartas que emitiu. Se é a primeira carta de correção desta nota, "
            "o sequencial é 1, se é a segunda o sequencial é 2, e assim por diante."));
        return;
    }
    const QString correcao = cartas_cartaCampo("NTC_MOTIVO");
    // size() counts UTF-16 units: 15 and 1000 pass, 14 and 1001 are refused.
    if (correcao.size() < 15 || correcao.size() > 1000) {
        cartas_erro(ctxt("A correção deve ter entre 15 e 1000 caracteres!"));
        return;
    }
    if (MsgPerguntaAviso(ctxt("Carta de Correção"), ctxt("Deseja gerar a carta de correção?")) != ui::mrOk)
        return;

    const QDate data = ntc.FieldByName(QStringLiteral("NTC_DATA")).AsDate();
    // Must come before the note is loaded and sent. Model, protocol and form of emission are the
    // note's own, while the date is the letter's.
    NFeRADU_SetConfig(cartas_notaCampo("NTF_MODELO"), BibFiscalTexto(dm.CFG, "CFG_NFE_VERSAO"),
                      cartas_notaCampo("NTF_PROTOCOLO"), true, BibFiscalInteiro(dm.NTF, "NTF_FORMAEMISSAO"),
                      data);
    // The list makes this check too, but this action is registered on its own and can be called
    // without the list having been opened.
    const QString xml = XML_BuscarNFe(opxGerar);
    if (xml.trimmed().isEmpty()) {
        cartas_erro(ctxt("O arquivo XML da nota selecionada ainda não foi gerado!"));
        return;
    }
    TRADuNFe &nfe = NFeRADU_Componente();
    // Leaves the letter's own note as the only one in the component when the event is sent.
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xml, false);

    QString erroEnvio;
    // The event carries the date and time stored in the letter's row, not the moment of sending.
    const QDateTime momento(data, ntc.FieldByName(QStringLiteral("NTC_HORA")).AsTime());
    const bool registrado =
        NFeRADU_EnviaEvento(teCCe, sequencia, cartas_notaCampo("NTF_CHAVE"), erroEnvio, momento, QString(),
                            correcao, ctxt("Carta de Correção"), cartas_notaCampo("NTF_PROTOCOLO"));
    // The message is joined from up to three parts, each put after a carriage return and trimmed.
    // An empty part therefore leaves no blank line: a registered letter with no error text shows
    // the service's answer alone.
    QString texto = registrado ? QString() : ctxt("ERRO AO EMITIR CARTA DE CORREÇÃO ELETRÔNICA");
    texto = (texto + QLatin1Char('\r') + erroEnvio).trimmed();
    texto = (texto + QLatin1Char('\r') + NFeRADU_TextoRetorno(nfe.WebServices().EnvEvento())).trimmed();
    TRetEventoNFe &ret = nfe.WebServices().EnvEvento().EventoRetorno();
    // The answer may hold no event, for instance when the send failed; the protocol is then empty
    // instead of read from a missing item.
    const QString protocolo =
        ret.RetInfEvento.Count() > 0 ? ret.RetInfEvento.Items(0)->RetInfEvento.nProt : QString();
    if (registrado) {
        AddLog(ctxt("NOTA"), ctxt("CARTA CORREÇÃO"), QString());
        // Two steps are handed over: the first puts the protocol in the letter's row, the second
        // archives the event. No XML argument is given, so the stored text, protocol and key come
        // from the component as the send left it.
        BibFiscalGravarLinha(
            dm.NTC,
            [&protocolo](vxdb::DataSet &c) {
                c.FieldByName(QStringLiteral("NTC_PROTOCOLO")).setAsString(protocolo);
            },
            [&nfe] { XML_GravarEvento(opxCartaCorrecao, ctxt("TRANSMITIDA"), nfe); });
        MsgInfo(ctxt("Operação: CORREÇÃO"), texto);
    } else {
        // A refused letter is archived as well, but its row is not written: it gains no protocol
        // and can be corrected and sent again.
        XML_GravarEvento(opxCartaCorrecao, ctxt("ERRO NA TRANSMISSÃO"), nfe);
        MsgErro(ctxt("Operação: CORREÇÃO"), texto);
    }
}

void NFeRADU_CartaCorrecaoXML(bool salvar)
{
    TraceExec(ctxt("NFeRADU_CartaCorrecaoXML"), kTraceCartas + ctxt("3"));
    vxdb::DataSet &ntc = cartas_carta();
    // A code of 0 means there is no current letter, and so no id to look up or archive under.
    if (ntc.FieldByName(QStringLiteral("NTC_CODIGO")).AsInteger() == 0) {
        cartas_erro(ctxt("Nenhuma carta cadastrada!"));
        return;
    }
    cartas_salvarOuCarregar(
        salvar, {opxCartaCorrecao, "O XML desta carta ainda não foi gerado!",
                 "Deseja carregar o xml do arquivo para a carta de correção selecionada?",
                 cartas_notaCampo("NTF_MODELO"), ntc.FieldByName(QStringLiteral("NTC_DATA")).AsDate(),
                 [](const QString &xml) {
                     TRADuNFe &nfe = NFeRADU_Componente();
                     // The file's event, not an answer left from another send.
                     nfe.WebServices().EnvEvento().EventoRetorno().RetInfEvento.Clear();
                     // Only the archive gains a row; NTC_PROTOCOLO is not written here, even when
                     // the loaded event carries a protocol.
                     XML_GravarEvento(opxCartaCorrecao, ctxt("TRANSMITIDA"), nfe, xml);
                 }});
}

// ---- number voiding --------------------------------------------------------

void NFeRADU_Inutiliza()
{
    TraceExec(ctxt("NFeRADU_Inutiliza"), kTraceCartas + ctxt("4"));
    // Unlike the letters, the list is not narrowed to a note: a voiding covers a range of numbers,
    // not an issued document.
    cartasDM().DataCase.ExecuteGrid(ctxt("NIN"));
}

void NFeRADU_Inutiliza_Transmite()
{
    TraceExec(ctxt("NFeRADU_Inutiliza_Transmite"), kTraceCartas + ctxt("5"));
    TDM &dm = cartasDM();
    vxdb::DataSet &nin = cartas_inutilizacao();
    if (cartas_inutInteiro("NIN_CODIGO") == 0) {
        cartas_erro(ctxt("Nenhuma inutilização cadastrada!"));
        return;
    }
    // The flag reads the opposite way from its name: 0 marks a voiding already carried out, as the
    // successful path below stores it. Null means not yet, and is tested apart so that an unset
    // flag is not taken for 0.
    if (!nin.FieldByName(QStringLiteral("NIN_EXECUTADO")).IsNull() &&
        cartas_inutInteiro("NIN_EXECUTADO") == 0) {
        cartas_erro(
            ctxt("Não é possível alterar, excluir ou inutilizar este registro porque ele já foi inutilizado "
                 "anteriormente!"));
        return;
    }
    if (MsgPerguntaAviso(ctxt("Inutilização"),
                         ctxt("O processo não poderá ser revertido posteriormente, tem certeza que deseja "
                              "inutilizar esta faixa de numeração de notas fiscais?")) != ui::mrOk)
        return;

    TRADuNFe &nfe = NFeRADU_Componente();
    // There is no note here, so the protocol is empty, the form of emission is fixed at 1 and the
    // date is today's. The model comes from the voiding's row, as text here and as a number in the
    // request.
    NFeRADU_SetConfig(cartas_inutCampo("NIN_MODELO"), BibFiscalTexto(dm.CFG, "CFG_NFE_VERSAO"), QString(),
                      true, 1, rtl::Date());
    TNFeInutilizacao &inut = nfe.WebServices().Inutilizacao();
    // Nothing of an earlier voiding may be stored with this one.
    inut.Clear();
    // An invalid company CNPJ or an unprocessed request raises: the row stays
    // as it was and the error reaches the handler.
    nfe.WebServices().Inutiliza(ExtractNumbers(BibFiscalTexto(dm.REG, "REG_CPF")),
                                cartas_inutCampo("NIN_JUSTIFICA"), cartas_inutInteiro("NIN_ANO"),
                                cartas_inutInteiro("NIN_MODELO"), cartas_inutInteiro("NIN_SERIE"),
                                cartas_inutInteiro("NIN_INICIO"), cartas_inutInteiro("NIN_FINAL"));
    // The protocol alone decides the outcome: the service gives one only when it accepts the
    // voiding, so a blank one is treated as a refusal whatever the status says.
    const QString protocolo = inut.Protocolo.trimmed();
    if (!protocolo.isEmpty()) {
        BibFiscalGravarLinha(
            dm.NIN,
            [&protocolo](vxdb::DataSet &n) {
                // The row takes the day of the voiding in place of the date it had.
                // NFeRADU_InutilizaXML later uses this date to find the folder it offers.
                n.FieldByName(QStringLiteral("NIN_DATA")).setAsDate(rtl::Date());
                n.FieldByName(QStringLiteral("NIN_PROTOCOLO")).setAsString(protocolo);
                // Closes the row: from now on the check at the top of this function refuses to
                // send it again.
                n.FieldByName(QStringLiteral("NIN_EXECUTADO")).setAsInteger(0);
            },
            [&nfe] { XML_GravarInutilizacao(opxInutilizar, ctxt("TRANSMITIDA"), nfe); });
        AddLog(ctxt("NOTA"), ctxt("INUTILIZA"), QString());
        MsgInfo(ctxt("Inutilização"), NFeRADU_TextoRetorno(inut));
    } else {
        // The refused attempt is kept in the archive, while date, protocol and flag stay as they
        // were, so the same row can be sent again.
        XML_GravarInutilizacao(opxInutilizar, ctxt("ERRO NA TRANSMISSÃO"), nfe);
        MsgErro(ctxt("Inutilização"), NFeRADU_TextoRetorno(inut));
    }
}

void NFeRADU_InutilizaXML(bool salvar)
{
    TraceExec(ctxt("NFeRADU_InutilizaXML"), kTraceCartas + ctxt("6"));
    if (cartas_inutInteiro("NIN_CODIGO") == 0) {
        cartas_erro(ctxt("Nenhuma inutilização selecionada!"));
        return;
    }
    // Read as a number and turned back into text for the folder lookup, so 55 becomes "55".
    const int modelo = cartas_inutInteiro("NIN_MODELO");
    cartas_salvarOuCarregar(
        salvar, {opxInutilizar, "O XML desta inutilização ainda não foi gerado!",
                 "Deseja carregar o xml do arquivo para a inutilização selecionada?", QString::number(modelo),
                 cartas_inutilizacao().FieldByName(QStringLiteral("NIN_DATA")).AsDate(),
                 [](const QString &xml) {
                     // The file is archived as transmitted, but NIN_EXECUTADO and NIN_PROTOCOLO
                     // are not written: loading an XML does not by itself mark the range as
                     // voided.
                     XML_GravarInutilizacao(opxInutilizar, ctxt("TRANSMITIDA"), NFeRADU_Componente(), xml);
                 }});
}

// The names are what callers in other areas use, so renaming one here breaks them. Calls take a
// map of named values, printouts a list, which both printouts ignore because they work on the
// current rows.
void InstallCartasEntryPoints()
{
    entrypoints::RegisterCall(ctxt("NFeRADU_CartaCorrecao"), [](QVariantMap &) { NFeRADU_CartaCorrecao(); });
    entrypoints::RegisterCall(ctxt("NFeRADU_CartaCorrecao_Transmite"),
                              [](QVariantMap &) { NFeRADU_CartaCorrecao_Transmite(); });
    entrypoints::RegisterCall(ctxt("NFeRADU_CartaCorrecaoXML"), [](QVariantMap &v) {
        // A missing "Salvar" reads as false, which means loading a file, not saving one. The
        // voiding's call behaves the same way.
        NFeRADU_CartaCorrecaoXML(v.value(ctxt("Salvar")).toBool());
    });
    entrypoints::RegisterCall(ctxt("NFeRADU_Inutiliza"), [](QVariantMap &) { NFeRADU_Inutiliza(); });
    entrypoints::RegisterCall(ctxt("NFeRADU_Inutiliza_Transmite"),
                              [](QVariantMap &) { NFeRADU_Inutiliza_Transmite(); });
    entrypoints::RegisterCall(ctxt("NFeRADU_InutilizaXML"),
                              [](QVariantMap &v) { NFeRADU_InutilizaXML(v.value(ctxt("Salvar")).toBool()); });
    entrypoints::RegisterPrint(ctxt("NFeRADU_CartaCorrecao_Imprimer"),
                               [](const QVariantList &) { NFeRADU_CartaCorrecao_Imprimer(); });
    entrypoints::RegisterPrint(ctxt("NFeRADU_Inutiliza_Imprime"),
                               [](const QVariantList &) { NFeRADU_Inutiliza_Imprime(); });
}

// Names the six calls and two printouts registered above; a new registration has to be added here
// as well to keep the two in step.
QStringList CartasEntryPoints()
{
    return {ctxt("NFeRADU_CartaCorrecao"),          ctxt("NFeRADU_CartaCorrecao_Transmite"),
            ctxt("NFeRADU_CartaCorrecaoXML"),       ctxt("NFeRADU_Inutiliza"),
            ctxt("NFeRADU_Inutiliza_Transmite"),    ctxt("NFeRADU_InutilizaXML"),
            ctxt("NFeRADU_CartaCorrecao_Imprimer"), ctxt("NFeRADU_Inutiliza_Imprime")};
}
