/*
 * Takes the current note through its whole issue: checks it, fills and builds its document, signs
 * it, sends it and writes the answer back to the row. NFeRADU_NotasFiscais resets the state of the
 * run, tests the note's lock and calls emissaoEtapas, which runs the five steps in order and stops
 * at the first that answers false. The steps hand each other nothing directly: they share
 * NFeEmissaoEstado, NFeEmissaoExecucao, the current NTF row and the document in the component, so
 * each relies on the ones before it. After a full run come the closing message and the offers to
 * print, mail or save.
 */
#include "emissao_nota.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "configitens.h"
#include "dm.h"
#include "entrypoints.h"
#include "preencher_nota.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "dfenfe.h"
#include "platform/db/vxdb.h"
#include "platform/net/http.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/form.h"
#include "radudfehttpopenssl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

const QString kTraceEmissao = QStringLiteral("EMISSAONOTA");

// The number is given by hand and tells the traced routines apart: step 4 traces as "EMISSAONOTA4"
// and the whole run as "EMISSAONOTA6".
QString traceEmissao(int linha)
{
    return kTraceEmissao + QString::number(linha);
}

TDM &emissaoDM()
{
    return BibFiscalDM();
}

vxdb::DataSet &emissaoNota()
{
    return BibFiscalLinha(emissaoDM().NTF);
}

QString emissaoCampo(const char *campo)
{
    return emissaoNota().FieldByName(QLatin1String(campo)).AsString();
}

void emissaoLog(const QString &texto)
{
    NFeRADU_Log(emissaoNota().FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger(),
                QString::fromUtf8(kOperacaoEmissao), texto);
}

// A step's failure: its log line, the message kept as the last error and,
// unless silent, shown under "Erro".
bool emissaoFalha(const QString &linha, const QString &mensagem)
{
    emissaoLog(linha);
    NFeEmissaoEstado().UltimoErro = mensagem;
    if (!NFeEmissaoExecucao().Silencioso) {
        // The waiting log lines are written before the box opens, so they do not depend on how
        // long the user leaves it open.
        NFeRADU_LogGravar();
        MsgErro(QStringLiteral("Erro"), mensagem);
    }
    // Always false, so a step can end the run with a single "return emissaoFalha(...)".
    return false;
}

// Turns an exception caught in a step into that step's false answer. The prefix says where it
// happened and goes to the log only; the last error and the dialog carry the bare message.
bool emissaoFalhaExcecao(const QString &prefixo, const std::exception &e)
{
    // A step the user stopped (he was already told why): logged, not shown.
    if (dynamic_cast<const rtl::EAbort *>(&e)) {
        emissaoLog(prefixo + QStringLiteral("OPERAÇÃO CANCELADA"));
        NFeEmissaoEstado().UltimoErro = QStringLiteral("OPERAÇÃO CANCELADA");
        return false;
    }
    const QString mensagem = ui::errorMessage(e);
    return emissaoFalha(prefixo + mensagem, mensagem);
}

void emissaoGravarNota(const char *campo, const QString &valor)
{
    BibFiscalGravarNota([campo, &valor](vxdb::DataSet &ntf) { ntf.FieldByName(QLatin1String(campo)).setAsString(valor); });
}

TRADuNFe &emissaoComponente()
{
    return NFeRADU_Componente();
}

// The note the component holds (the sequence builds or loads just one).
NotaFiscal *emissaoDocumento()
{
    TNotasFiscais &notas = emissaoComponente().NotasFiscais();
    return notas.Count() > 0 ? &notas.Items(0) : nullptr;
}

QString emissaoChaveDocumento()
{
    // An empty key stands for "no document" as well; the key list of step 4 and the new-key test
    // of step 5 both skip on it.
    NotaFiscal *doc = emissaoDocumento();
    return doc ? doc->NumID() : QString();
}

QString emissaoPastaSalvar()
{
    return emissaoComponente().Configuracoes().Arquivos().PathSalvar();
}

QString emissaoComBarra(QString pasta)
{
    // An empty folder stays empty instead of becoming "/", the root, because emissaoSalvarDanfeXml
    // tests for empty to choose its fallback. "C:/notas" becomes "C:/notas/", ready for a file
    // name to be appended.
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// ---- follow-up ------------------------------------------------------------

// The follow-up of one CFG_NFE_IMPRMAIL value.
struct TAcompanhamento
{
    // Each flag only leads to an offer: imprimir goes through the print confirmation, the other
    // four each ask a question of their own first.
    bool imprimir;
    bool xml;
    bool danfeXml;
    bool danfe;
    bool salvar;
};

// The position in the table is the configured value, so rows must keep their order and new ones go
// at the end. Value 4, for example, picks the fifth row, where only danfeXml is set.
constexpr TAcompanhamento kAcompanhamentos[] = {
    {true, true, false, false, false},   // 0 - IMPRIMIR DANFE E ENVIA XML POR E-MAIL
    {true, false, false, false, false},  // 1 - APENAS IMPRIME DANFE
    {false, true, false, false, false},  // 2 - APENAS ENVIA XML POR E-MAIL
    {false, false, false, false, false}, // 3 - NÃO FAZ NADA
    {false, false, true, false, false},  // 4 - ENVIA DANFE E XML POR E-MAIL
    {false, false, false, true, false},  // 5 - ENVIA SOMENTE DANFE POR E-MAIL
    {false, false, false, false, true},  // 6 - SALVAR DANFE E XML EM ARQUIVO
};

void emissaoEnviarEmail(bool xml, bool danfe)
{
    QVariantMap v{{QStringLiteral("XML"), xml}, {QStringLiteral("DANFE"), danfe}};
    entrypoints::RunCall(QStringLiteral("NFeRADU_SendMail"), v);
}

void emissaoDanfe(int codigo, const QString &arquivoPdf)
{
    // The print takes its values by position, so their order is part of the call. The second one
    // is derived from the path: emissaoDanfe(12, "") passes 12, false, "" and false, while a path
    // turns the second value to true.
    entrypoints::RunPrint(QStringLiteral("NFeRADU_Danfe"), {codigo, !arquivoPdf.isEmpty(), arquivoPdf, false});
}

bool emissaoSim(const char *titulo, const char *pergunta)
{
    // Only mrOk counts as yes; any other way of leaving the question means no.
    return MsgPergunta(QString::fromUtf8(titulo), QString::fromUtf8(pergunta)) == ui::mrOk;
}

void emissaoSalvarDanfeXml(int codigo, const QString &chave)
{
    const QString padrao = GetDirConfig(QStringLiteral("DANFE/"));
    QString pasta = emissaoComBarra(
        vxconfig::LerConfiguracaoPrograma(QStringLiteral("NFE"), QStringLiteral("CAMINHODANFEXML")).toString());
    // A folder that cannot be made falls back on the program's own.
    QDir().mkpath(pasta);
    // The empty case needs its own test because QDir of an empty path is the working directory,
    // which exists, and the files would land there.
    if (pasta.isEmpty() || !QDir(pasta).exists()) {
        pasta = padrao;
        QDir().mkpath(pasta);
    }
    // Both files are named after the key, so the XML and the PDF of a note stay side by side in
    // the folder.
    XML_SalvarArquivoNFe(0, pasta + chave + QStringLiteral("-nfe.xml"));
    emissaoDanfe(codigo, pasta + chave + QStringLiteral("-nfe.pdf"));
}

void emissaoAcompanhamento()
{
    TDM &dm = emissaoDM();
    // Three tests end the follow-up without a word: this setting being nonzero, a note with no key
    // (which would also leave the saved files without a name) and an option outside the table.
    // With option 0 the user is then asked about printing first and about mailing the XML next.
    if (BibFiscalInteiro(dm.CFG, "CFG_NFE_DANFE_E_EMAIL") != 0)
        return;
    const QString chave = emissaoCampo("NTF_CHAVE").trimmed();
    if (chave.isEmpty())
        return;
    const int opcao = BibFiscalInteiro(dm.CFG, "CFG_NFE_IMPRMAIL");
    if (opcao < 0 || opcao >= int(std::size(kAcompanhamentos)))
        return;
    const TAcompanhamento &a = kAcompanhamentos[opcao];
    const int codigo = emissaoNota().FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
    if (a.imprimir) {
        QVariantMap v{{QStringLiteral("Pergunta"), QStringLiteral("Deseja imprimir o DANFE?")},
                      {QStringLiteral("Forcar"), false},
                      {QStringLiteral("Tipo"), QStringLiteral("DAN")}};
        // The map carries the question in and "Result" out. If the call leaves no "Result", the
        // missing value reads as false and nothing is printed.
        if (entrypoints::RunCall(QStringLiteral("ConfirmaImpressao"), v) &&
            v.value(QStringLiteral("Result")).toBool())
            emissaoDanfe(codigo, QString());
    }
    if (a.xml && emissaoSim("Enviar XML", "Deseja enviar o XML da nota por e-mail para o cliente?"))
        emissaoEnviarEmail(true, false);
    if (a.danfeXml &&
        emissaoSim("Enviar DANFE/XML", "Deseja enviar o DANFE e o XML da nota por e-mail para o cliente?"))
        emissaoEnviarEmail(true, true);
    if (a.danfe && emissaoSim("Enviar DANFE", "Deseja enviar o DANFE da nota por e-mail para o cliente?"))
        emissaoEnviarEmail(false, true);
    if (a.salvar && emissaoSim("Salvar DANFE/XML", "Deseja salvar o DANFE e o XML em arquivo?"))
        emissaoSalvarDanfeXml(codigo, chave);
}

// ---- the run --------------------------------------------------------------

void emissaoMensagens()
{
    // Lets the windows repaint between steps. Other queued events run here too, so their handlers
    // can execute in the middle of a run, while EmissaoEmAndamento is true and the controls of the
    // note's data set are disabled.
    QCoreApplication::processEvents();
}

void emissaoFechamento()
{
    const TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    // A run that only signs, or stays off-line, gets no answer text from a send, so the standard
    // sentence stands in for it.
    const QString texto =
        run.TextoRetorno.trimmed().isEmpty() ? QStringLiteral("Processo concluído!") : run.TextoRetorno;
    if (run.Denegada)
        MsgAviso(QStringLiteral("Concluído, Nota Denegada"), texto);
    else
        MsgInfo(QStringLiteral("Concluído"), texto);
}

// Steps 4 to 12 of the run, after the lock check; false when a step ended it.
bool emissaoEtapas()
{
    TNFeEmissaoEstado &estado = NFeEmissaoEstado();
    const TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    // All step times are offsets from this one start.
    QElapsedTimer relogio;
    relogio.start();

    // Each step: its heading, its start time, the pending window messages,
    // then the step; a false answer ends the run.
    const std::pair<const char *, std::function<bool()>> etapas[] = {
        {"ETAPA 1: PRÉ VALIDAÇÃO", NFEPasso1_Validar},
        {"ETAPA 2: VALIDAR E PREENCHER DADOS", NFEPasso2_Preencher},
        {"ETAPA 3: ASSINAR XML", NFEPasso3_Gerar},
        {"ETAPA 4: TRANSMITIR PARA A RECEITA",
         [] {
             // The lock test at the start has already let this run through, so a time still in the
             // field has passed. It is removed before the send so that it does not outlive the new
             // attempt.
             BibFiscalGravarNota(
                 [](vxdb::DataSet &ntf) { ntf.FieldByName(QStringLiteral("NTF_CONSULTA_APOS")).Clear(); });
             return NFEPasso4_Transmitir(0);
         }},
        {"ETAPA 5: ATUALIZAR BANCO DE DADOS", NFEPasso5_Atualizar},
    };
    // A zero-based index into the table above: 3 is the fourth step. It must follow the send if
    // steps are added or moved.
    constexpr size_t kEtapaTransmitir = 3;
    // One slot more than there are steps, for the end of the last one, so step i took inicio[i +
    // 1] - inicio[i]. With starts at 0, 40 and 300 ms, the first step took 40 ms and the second
    // 260.
    qint64 inicio[std::size(etapas) + 1];
    for (size_t i = 0; i < std::size(etapas); ++i) {
        emissaoLog(QString::fromUtf8(etapas[i].first));
        inicio[i] = relogio.elapsed();
        emissaoMensagens();
        const bool seguir = etapas[i].second();
        // The answer of the service, or the record of a failed send, is
        // in the log before anything else runs.
        if (i == kEtapaTransmitir)
            NFeRADU_LogGravar();
        // Leaving here skips the timings, the closing message and the follow-up, as well as the
        // steps that remain.
        if (!seguir)
            return false;
    }
    inicio[std::size(etapas)] = relogio.elapsed();

    // Runs parallel to the steps, one label for each in the same order; a step added above needs
    // its label here.
    const char *tempos[] = {"VALIDAR: ", "PREENCHER: ", "GERAR: ", "TRANSMITIR: ", "ATUALIZAR CADASTRO: "};
    emissaoLog(QStringLiteral("TEMPO DO PROCESSO"));
    for (size_t i = 0; i < std::size(tempos); ++i)
        emissaoLog(QString::fromUtf8(tempos[i]) + NFeDuracao(inicio[i + 1] - inicio[i]));
    emissaoLog(QStringLiteral("TOTAL: ") + NFeDuracao(inicio[std::size(etapas)] - inicio[0]));

    // A send can raise and still let the run go on, when the note turns out to be transmitted.
    // UltimoErro is then filled and its error was already shown, so "Concluído" is not put on top
    // of it. A denied note is the exception: it gets its own closing message even with an error
    // set.
    if (!run.Silencioso && (estado.UltimoErro.isEmpty() || run.Denegada)) {
        NFeRADU_LogGravar();
        emissaoFechamento();
        emissaoAcompanhamento();
    }
    return true;
}

// A duplicity rejection named the note's real key: the consult brings its
// protocol. Only a run that went on to its end gets here, which a rejection
// does only when it also says the use was denied.
void emissaoConsultaDuplicidade()
{
    // The key is filled by emissaoErroEnvio, and the reset at the start of each run empties it, so
    // a key from an earlier note cannot cause a consult here.
    const TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    if (run.ChaveDuplicidade.isEmpty())
        return;
    QVariantMap v{{QStringLiteral("Silencioso"), run.Silencioso}, {QStringLiteral("Recarregar"), true}};
    entrypoints::RunCall(QStringLiteral("NFeRADU_ConsultNotaFiscal"), v);
}

bool emissaoContemAlgum(const QString &texto, std::initializer_list<const char *> trechos)
{
    // The comparison is case-sensitive, so callers looking for words pass a text already in upper
    // case.
    for (const char *t : trechos)
        if (texto.contains(QLatin1String(t)))
            return true;
    return false;
}

} // namespace

QString NFeDuracao(qint64 ms)
{
    // Hours are not wrapped at 24, and a negative span counts as zero. For 3723004 ms: 1 hour, 62
    // % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms left, giving "01:02:03:004".
    if (ms < 0)
        ms = 0;
    const qint64 horas = ms / 3600000;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(horas, 2, 10, QLatin1Char('0'))
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

bool NFeErroDeConexao(const QString &mensagem, bool transferencia)
{
    // A broken transfer settles it whatever the text says. Otherwise the text decides: the numbers
    // are looked up in the message as it came and the phrases in its upper-case copy, so "Erro
    // HTTP: 500" counts as a connection error in any casing.
    if (transferencia)
        return true;
    const QString maiusculas = mensagem.toUpper();
    return emissaoContemAlgum(mensagem, {"12007", "11004", "12002", "12029", "10060"}) ||
           emissaoContemAlgum(maiusculas, {"NAO PODE SER RESOLVIDO", "NAO PODE SER ESTABELE", "TEMPO LIMITE DA OPERA",
                                           "ERRO HTTP: 0", "ERRO HTTP: 500", "ERRO NAO CATALOGADO"});
}

QString NFeChaveDuplicidade(const QString &mensagem)
{
    const QString maiusculas = mensagem.toUpper();
    if (!maiusculas.contains(QLatin1String("DUPLICIDADE")) || !maiusculas.contains(QLatin1String("CHNFE")))
        return {};
    // The cut runs from "chNFe" to the first closing bracket, so digits of later brackets stay
    // out. "Duplicidade [chNFe: 3512][nRec: 99]" is cut to "chNFe: 3512]" and yields "3512".
    // Without a closing bracket the answer is empty, which the caller takes as no key found.
    QString trecho = mensagem.mid(maiusculas.indexOf(QLatin1String("CHNFE")));
    const qsizetype fecha = trecho.indexOf(QLatin1Char(']'));
    trecho = fecha < 0 ? QString() : trecho.left(fecha + 1);
    QString digitos;
    for (const QChar c : trecho)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return digitos;
}

bool NFEPasso1_Validar()
{
    TraceExec(QStringLiteral("NFEPasso1_Validar"), traceEmissao(1));
    TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    // Zero means no batch was used; step 5 then leaves NTF_LOTE as it is.
    run.Lote = 0;
    vxdb::DataSet &ntf = emissaoNota();
    // A protocol stops the note only together with NTF_FORMAEMISSAO 1. Under another value the run
    // goes on to the key test below.
    if (!emissaoCampo("NTF_PROTOCOLO").trimmed().isEmpty() &&
        ntf.FieldByName(QStringLiteral("NTF_FORMAEMISSAO")).AsInteger() == 1)
        return emissaoFalha(QStringLiteral("ERRO: PROTOCOLO PREENCHIDO"),
                            QStringLiteral("A nota já foi enviada, impossível retransmitir!"));
    // A filled key stops only the full sequence, which would build the document anew. A run with
    // ApenasTransmitir sends the stored XML, for which a key in the row is no obstacle.
    if (!emissaoCampo("NTF_CHAVE").trimmed().isEmpty() && !run.ApenasTransmitir)
        return emissaoFalha(
            QStringLiteral("ERRO: CHAVE PREENCHIDA"),
            QStringLiteral("A chave da nota fiscal já foi preenchida. É possível que a nota eletrônica já tenha sido "
                           "transmitida mas, devido a um erro de sincronização, o protocolo não tenha sido capturado. "
                           "Tente consultar pela chave no site ") +
                QString::fromUtf8(kPortalNacionalNFe) +
                QStringLiteral(" para verificar se a nota já foi emitida. Caso tenha sido, altere-a e preencha com o "
                               "protocolo que aparece no final da nota exibida no site. Caso ache a nota no site, "
                               "apague a chave de acesso e tente emitir novamente."));
    // Such a run builds nothing, so the stored XML is the only document step 3 could load.
    if (run.ApenasTransmitir && XML_BuscarNFe(0).trimmed().isEmpty())
        return emissaoFalha(QStringLiteral("ERRO: XML EM BRANCO"),
                            QStringLiteral("O xml da nota não foi gravado anteriormente e, por isso, é impossível "
                                           "apenas transmiti-la!\r Você pode carregar um xml previamente gravado ou "
                                           "fazer o processo de transmissão completo (gerar, assinar e transmitir)."));
    return true;
}

bool NFEPasso2_Preencher()
{
    TraceExec(QStringLiteral("NFEPasso2_Preencher"), traceEmissao(2));
    vxdb::DataSet &ntf = emissaoNota();
    try {
        // The stored XML already holds the note's data, so only the component is configured from
        // the row here and nothing is filled in.
        if (NFeEmissaoExecucao().ApenasTransmitir) {
            NFeRADU_SetConfig(emissaoCampo("NTF_MODELO"), emissaoCampo("NTF_VERSAO"), emissaoCampo("NTF_PROTOCOLO"),
                              true, ntf.FieldByName(QStringLiteral("NTF_FORMAEMISSAO")).AsInteger(),
                              ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate());
            return true;
        }
        emissaoLog(QStringLiteral("MONTAR DADOS"));
        // The answer is kept until the next line is logged, so number, model and series appear in
        // the log even when filling failed, with the values the row has after the attempt.
        const bool preenchida = NFeRADU_PreencherNota();
        emissaoLog(QStringLiteral("NOTA NÚMERO ") + emissaoCampo("NTF_NUMERO") + QStringLiteral(", MODELO ") +
                   emissaoCampo("NTF_MODELO") + QStringLiteral(", SÉRIE ") + emissaoCampo("NTF_SERIE"));
        return preenchida;
    } catch (const std::exception &e) {
        return emissaoFalhaExcecao(QStringLiteral("ERRO AO MONTAR - "), e);
    }
}

bool NFEPasso3_Gerar()
{
    TraceExec(QStringLiteral("NFEPasso3_Gerar"), traceEmissao(3));
    const TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    TNotasFiscais &notas = emissaoComponente().NotasFiscais();
    if (run.ApenasTransmitir) {
        try {
            emissaoLog(QStringLiteral("CARREGANDO XML"));
            // Takes the place of building and signing; the steps after this one work on the loaded
            // document just as they would on a built one.
            notas.LoadFromString(XML_BuscarNFe(0), false);
            return true;
        } catch (const std::exception &e) {
            return emissaoFalhaExcecao(QStringLiteral("ERRO AO CARREGAR XML - "), e);
        }
    }
    try {
        emissaoLog(QStringLiteral("GERAR XML"));
        notas.GerarNFe();
        // A document sent now is signed and validated by the send itself.
        if (NFEContingenciaOFF() || !run.Transmitir) {
            // Reached when step 4 is not going to send the built document: in contingency, or when
            // only the XML was asked for. It has to leave here complete, signed and on disk.
            emissaoLog(QStringLiteral("ASSINAR XML"));
            notas.Assinar();
            emissaoLog(QStringLiteral("VALIDAR XML"));
            // Comes after signing, since the NF-e schema expects the signature to be part of the
            // document.
            notas.Validar();
            const QString pasta = emissaoPastaSalvar();
            emissaoLog(QStringLiteral("XML SALVO EM ") + pasta);
            notas.GravarXML(pasta);
        }
        // An interim status. Step 4 or 5 replaces it when the note is sent or issued off-line;
        // when only the XML was asked for and the row has no protocol, it stays.
        emissaoGravarNota("NTF_STATUS", QStringLiteral("XML GERADO"));
        return true;
    } catch (const std::exception &e) {
        return emissaoFalhaExcecao(QStringLiteral("ERRO GERANDO XML - "), e);
    }
}

namespace {

// The send raised: the note keeps a record of the attempt whatever the cause.
bool emissaoErroEnvio(const QString &mensagem, bool transferencia)
{
    // Called when the send raises, and also when handling its answer does. Everything about the
    // attempt is recorded first (log, key, files, status, stored XML) and the user is told last,
    // so an open dialog holds none of it back. The result tells step 4 whether the run may still
    // go on to step 5.
    TNFeEmissaoEstado &estado = NFeEmissaoEstado();
    TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    TRADuNFe &nfe = emissaoComponente();

    estado.EnvioLevantouErro = true;
    emissaoLog(QStringLiteral("ERRO AO ENVIAR - ") + mensagem);
    estado.UltimoErro = mensagem;
    // The component may hold an answer from the service even though the send raised, so its text
    // is kept along with the error message.
    run.TextoRetorno = NFeRADU_TextoRetorno(nfe.WebServices().Enviar());
    emissaoLog(QStringLiteral("RETORNO DO ENVIO: ") + run.TextoRetorno);
    AddLog(QStringLiteral("NOTA"), QStringLiteral("ERRO ENVIO"), run.TextoRetorno);

    const QString maiusculas = mensagem.toUpper();
    estado.FalhaConexao = NFeErroDeConexao(mensagem, transferencia);
    // NFeRetAutorizacao is the service that returns a batch's result. Its name in the message
    // places the error in the result query rather than in the delivery of the batch.
    estado.ErroProcessamentoRetorno = maiusculas.contains(QLatin1String("NFERETAUTORIZACAO"));
    emissaoLog(estado.FalhaConexao ? QStringLiteral("FALHA NA CONEXÃO") : QStringLiteral("CONEXÃO NORMAL"));
    emissaoLog(estado.ErroProcessamentoRetorno ? QStringLiteral("ERRO NO PROCESSAMENTO DO RETORNO")
                                               : QStringLiteral("PROCESSAMENTO DE RETORNO NORMAL"));

    const QString chave = NFeChaveDuplicidade(mensagem);
    if (!chave.isEmpty()) {
        // The key the service reported replaces the one in the row, and the stored XML is moved
        // from the document's own id to that key. Keeping it in the run lets
        // emissaoConsultaDuplicidade ask for the protocol later.
        emissaoGravarNota("NTF_CHAVE", chave);
        XML_MoverParaFrentePorChave(0, XML_IdNFe(), chave);
        run.ChaveDuplicidade = chave;
        run.ObservacaoDuplicidade =
            QStringLiteral("\r\rObservação: o campo chave da nota foi alterado automaticamente para ") + chave +
            QStringLiteral(". Use a função consultar nota eletrônica para obter o protocolo!");
    }

    // The subfolder name is appended as it is, so the configured folder has to end in a slash.
    // Documents of failed sends are kept apart from the ones saved after an answer.
    const QString pastaErro = emissaoPastaSalvar() + QStringLiteral("ERROTRANSMISSAO/");
    QDir().mkpath(pastaErro);
    nfe.NotasFiscais().GravarXML(pastaErro);

    // An exception does not prove that the note was refused. If it counts as transmitted, the true
    // answer takes the run on to step 5, which stores the protocol.
    bool resultado = NFETransmitidaSucesso();
    AddLog(QStringLiteral("NOTA"), QStringLiteral("ERRO ENVIO"), mensagem);

    const QString status = maiusculas.contains(QLatin1String("DUPLICIDADE")) ? QStringLiteral("ERRO DE DUPLICIDADE")
                                                                             : QStringLiteral("ERRO DE TRANSMISSÃO");
    emissaoGravarNota("NTF_STATUS", status);
    XML_GravarNFe(0, status, nfe);

    // The shortened word matches both "DENEGADA" and "DENEGADO". A denial is a final answer of the
    // service, so the result becomes true and step 5 gets to write NTF_DENEGADA as "S".
    if (maiusculas.contains(QLatin1String("DENEGAD"))) {
        run.Denegada = true;
        if (!run.Silencioso) {
            NFeRADU_LogGravar();
            MsgAviso(QStringLiteral("Aviso"), estado.UltimoErro);
        }
        resultado = true;
    } else if (!run.Silencioso) {
        NFeRADU_LogGravar();
        MsgErro(QStringLiteral("Erro"), estado.UltimoErro + run.ObservacaoDuplicidade);
    }
    return resultado;
}

} // namespace

bool NFEPasso4_Transmitir(int tentativasRestantes)
{
    TraceExec(QStringLiteral("NFEPasso4_Transmitir"), traceEmissao(4));
    Q_UNUSED(tentativasRestantes);
    TNFeEmissaoEstado &estado = NFeEmissaoEstado();
    TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    TRADuNFe &nfe = emissaoComponente();
    // Cleared for each attempt, so that after it both flags speak of this send alone.
    estado.FalhaConexao = false;
    estado.ErroProcessamentoRetorno = false;

    const bool contingenciaOff = NFEContingenciaOFF();
    // True when nothing is to be sent: neither an ordinary send outside contingency nor
    // ApenasTransmitir. With Transmitir set and contingency on, the note stays off-line; with
    // ApenasTransmitir it is sent even then.
    if (!(run.Transmitir && !contingenciaOff) && !run.ApenasTransmitir) {
        if (contingenciaOff) {
            emissaoLog(QStringLiteral("ALTERAR STATUS PARA EMITIDA OFF-LINE"));
            emissaoGravarNota("NTF_STATUS", QStringLiteral("EMITIDA OFF-LINE"));
            // In this form of issue an EPEC event goes out instead of the note, and its "Result"
            // becomes the answer of the step. A missing "Result" reads as false and ends the run.
            if (nfe.Configuracoes().Geral().FormaEmissao == teDPEC) {
                emissaoLog(QStringLiteral("TRANSMITIR EPEC"));
                QVariantMap v;
                return entrypoints::RunCall(QStringLiteral("NFeRADU_EPECEnvio"), v) &&
                       v.value(QStringLiteral("Result")).toBool();
            }
        }
        return true;
    }

    // The key list: every key this note was ever sent under.
    const QString chave = emissaoChaveDocumento();
    // Keys are separated by a carriage return, and one already in the list is not added again. The
    // first key would start with the separator, which trimmed() removes: an empty list plus B
    // gives "B", and "A" plus B gives "A\rB".
    const QString chaves = emissaoCampo("NTF_CHAVESGERADAS");
    if (!chave.isEmpty() && !chaves.contains(chave))
        emissaoGravarNota("NTF_CHAVESGERADAS", (chaves + QLatin1Char('\r') + chave).trimmed());

    emissaoLog(QStringLiteral("TRANSMITIR NOTA NÚMERO ") + emissaoCampo("NTF_NUMERO") + QStringLiteral(", MODELO ") +
               emissaoCampo("NTF_MODELO") + QStringLiteral(", SÉRIE ") + emissaoCampo("NTF_SERIE"));
    // Each send takes a new batch number. It stays in the run for step 5, which writes it to the
    // row.
    run.Lote = VXDBManager()->GenID(QStringLiteral("GEN_NOTASFISCAIS_LOTE"), 1);
    estado.EnvioLevantouErro = false;

    // A setting of 0 means asynchronous, but model 65 is sent synchronously whatever the setting.
    // With 0, a note of model 55 goes asynchronously and one of model 65 does not.
    const bool assincronoConfigurado = BibFiscalInteiro(emissaoDM().CFG, "CFG_NFE_SINCRONO") == 0;
    const bool sincrono = emissaoCampo("NTF_MODELO").trimmed() == QLatin1String("65") || !assincronoConfigurado;
    // A note sent but never recorded is found again from what is written
    // here: its key among the keys sent and the lines up to this send.
    NFeRADU_LogGravar();
    QString erroEnvio;
    bool transferencia = false;
    try {
        // A failure is kept as text and handled after the try block, so an exception raised while
        // recording it is not caught here as a second send error.
        nfe.EnviarNumLote(run.Lote, true, sincrono, false);
    } catch (const std::exception &e) {
        erroEnvio = ui::errorMessage(e);
        // Whether the exchange itself broke off, read before anything else
        // talks to a service.
        transferencia = ErroHttpDeTransporte(nfe.SSL().GetInternalErrorCode());
        // An empty text is how the code below recognises success, so an exception without a
        // message is given one.
        if (erroEnvio.isEmpty())
            erroEnvio = QStringLiteral("Erro não catalogado");
    }
    if (!erroEnvio.isEmpty())
        return emissaoErroEnvio(erroEnvio, transferencia);

    try {
        emissaoLog(QStringLiteral("PROCESSANDO RETORNO"));
        const QString pasta = emissaoPastaSalvar();
        emissaoLog(QStringLiteral("SALVAR EM ") + pasta);
        nfe.NotasFiscais().GravarXML(pasta);

        run.TextoRetorno = NFeRADU_TextoRetorno(nfe.WebServices().Enviar());
        // In the asynchronous setting the result comes from a later query, so its text is joined
        // to that of the send. Trimming removes the separator when either part is empty.
        if (assincronoConfigurado)
            run.TextoRetorno =
                (run.TextoRetorno + QStringLiteral("\r\r") + NFeRADU_TextoRetorno(nfe.WebServices().Retorno()))
                    .trimmed();
        run.Denegada = NFEDenegada();

        // The service may add a message of its own to the protocol. It is shown without looking at
        // Silencioso, so it appears in a silent run too.
        if (NotaFiscal *doc = emissaoDocumento()) {
            const TProcNFe &proc = doc->NFe().ProcNFe;
            if (!proc.xMsg.trimmed().isEmpty()) {
                NFeRADU_LogGravar();
                MsgAviso(QStringLiteral("Aviso - Mensagem da Sefaz"),
                         QStringLiteral("MENSAGEM DA SEFAZ\rCódigo: ") + QString::number(proc.cMsg) +
                             QStringLiteral("\rMensagem: ") + proc.xMsg);
            }
        }

        emissaoLog(QStringLiteral("RETORNO DO ENVIO: ") + run.TextoRetorno);
        const QString chaveDoc = emissaoChaveDocumento();
        emissaoGravarNota("NTF_CHAVE", chaveDoc);
        emissaoLog(QStringLiteral("CHAVE GRAVADA: ") + chaveDoc);
        AddLog(QStringLiteral("NOTA"), QStringLiteral("TRANSMITIDA"), QString());
    } catch (const std::exception &e) {
        // Handled below like a send error, but with transferencia false because the exchange
        // itself had ended; only the text can still mark it as a connection error.
        erroEnvio = ui::errorMessage(e);
    }
    // What failed after the answer (saving the files, the row) is handled as
    // a send error too: the note keeps a record of the attempt.
    if (!erroEnvio.isEmpty())
        return emissaoErroEnvio(erroEnvio, false);
    return true;
}

bool NFEPasso5_Atualizar()
{
    TraceExec(QStringLiteral("NFEPasso5_Atualizar"), traceEmissao(5));
    TNFeEmissaoEstado &estado = NFeEmissaoEstado();
    const TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    try {
        emissaoLog(QStringLiteral("ALTERAR NOTA"));
        const QString chaveDoc = emissaoChaveDocumento();
        QString protocolo;
        GetProtocolo(protocolo);
        const bool transmitida = NFETransmitidaSucesso();
        vxdb::DataSet &atual = emissaoNota();
        // Only an empty key is filled here; a key already in the row, such as the one a duplicity
        // error wrote, is left alone.
        const bool novaChave =
            !chaveDoc.isEmpty() && atual.FieldByName(QStringLiteral("NTF_CHAVE")).AsString().trimmed().isEmpty();
        // The protocol counts as new only if the note was transmitted and the value differs from
        // the last one recorded.
        const bool novoProtocolo = transmitida && protocolo != estado.ProtocoloAnterior;
        // Tells whether the row will have a protocol after the write: the new one if there is one,
        // otherwise the one already there. Worked out beforehand so that the log lines and the
        // posted row agree. With neither, NTF_STATUS keeps what the earlier steps wrote.
        const bool comProtocolo =
            novoProtocolo ? !protocolo.trimmed().isEmpty()
                          : !atual.FieldByName(QStringLiteral("NTF_PROTOCOLO")).AsString().trimmed().isEmpty();
        if (novaChave)
            emissaoLog(QStringLiteral("CHAVE ALTERADA PARA ") + chaveDoc);
        emissaoLog(QStringLiteral("PROTOCOLO ANTERIOR = ") + estado.ProtocoloAnterior);
        if (novoProtocolo)
            emissaoLog(QStringLiteral("PROTOCOLO ALTERADO PARA ") + protocolo);
        if (comProtocolo)
            emissaoLog(QStringLiteral("STATUS ALTERADO PARA NOTA TRANSMITIDA"));
        emissaoLog(QStringLiteral("SALVAR ALTERAÇÕES"));
        // The row is changed and posted once, in one unit of work.
        BibFiscalGravarNota([&](vxdb::DataSet &ntf) {
            if (run.Transmitir || run.ApenasTransmitir) {
                ntf.FieldByName(QStringLiteral("NTF_DATAENVIO")).setAsDate(rtl::Date());
                ntf.FieldByName(QStringLiteral("NTF_HORAENVIO")).setAsTime(rtl::Time());
            }
            if (run.Lote != 0)
                ntf.FieldByName(QStringLiteral("NTF_LOTE")).setAsInteger(int(run.Lote));
            // Written on every pass, so an "S" left by an earlier attempt goes back to "N" when
            // this run was not denied.
            ntf.FieldByName(QStringLiteral("NTF_DENEGADA")).setAsString(run.Denegada ? QStringLiteral("S")
                                                                                     : QStringLiteral("N"));
            if (novaChave)
                ntf.FieldByName(QStringLiteral("NTF_CHAVE")).setAsString(chaveDoc);
            if (novoProtocolo)
                ntf.FieldByName(QStringLiteral("NTF_PROTOCOLO")).setAsString(protocolo);
            if (comProtocolo)
                ntf.FieldByName(QStringLiteral("NTF_STATUS")).setAsString(QStringLiteral("NOTA TRANSMITIDA"));
        });
        emissaoLog(QStringLiteral("SALVANDO XML NO BANCO DE DADOS"));
        // Stored after the row is posted, so the status read for it is the one just written.
        XML_GravarNFe(0, emissaoCampo("NTF_STATUS"), emissaoComponente());
        // Updated last, once the row and the XML are stored. If either fails, the old value
        // remains and a repeated attempt still sees the protocol as new.
        if (!protocolo.isEmpty())
            estado.ProtocoloAnterior = protocolo;
        return true;
    } catch (const std::exception &e) {
        return emissaoFalhaExcecao(QStringLiteral("ERRO AO ATUALIZAR DADOS DA NOTA - "), e);
    }
}

void NFeRADU_NotasFiscais(bool transmitir, bool apenasTransmitir, bool silencioso)
{
    TraceExec(QStringLiteral("NFeRADU_NotasFiscais"), traceEmissao(6));
    TNFeEmissaoEstado &estado = NFeEmissaoEstado();
    TNFeEmissaoExecucao &run = NFeEmissaoExecucao();
    // Replaces the whole record, so texts, batch, denial and duplicity key of the previous note
    // are gone before the three inputs are set. The other record is only partly cleared:
    // ProtocoloAnterior, which step 5 compares with, is kept.
    run = TNFeEmissaoExecucao{};
    run.Transmitir = transmitir;
    run.ApenasTransmitir = apenasTransmitir;
    run.Silencioso = silencioso;
    estado.UltimoErro.clear();
    estado.EnvioLevantouErro = false;

    // Held for the whole run, so the controls are enabled again on the same data set they were
    // disabled on.
    vxdb::DataSet &ntf = emissaoNota();
    bool controlesDesligados = false;
    // The log lines of the run wait and are written a few at a time (before
    // the send, after it, before a dialog and at the end), not a commit each.
    TNFeLogLote lote;
    // The send and its result queries go over one connection.
    net::KeepAlive conexao;
    // Closes the run on every path. If the last log write fails, the flag and the controls are
    // released before the error goes on, so the program is not left with a run marked as going and
    // frozen controls. On the locked path the controls were never disabled and are not touched.
    auto fim = [&] {
        const auto liberar = [&] {
            estado.EmissaoEmAndamento = false;
            if (controlesDesligados) {
                controlesDesligados = false;
                ntf.EnableControls();
            }
        };
        try {
            emissaoLog(QStringLiteral("FIM DO PROCESSO"));
            NFeRADU_LogGravar();
        } catch (...) {
            liberar();
            throw;
        }
        liberar();
    };

    try {
        emissaoLog(QStringLiteral("INÍCIO DO PROCESSO"));
        const QDateTime apos = ntf.FieldByName(QStringLiteral("NTF_CONSULTA_APOS")).AsDateTime();
        // An empty field gives no valid time and does not lock. The comparison is strict: with a
        // lock until 14:30 the note is refused at 14:20 and accepted at 14:30.
        if (apos.isValid() && apos > rtl::Now()) {
            emissaoLog(
                QStringLiteral("OPERAÇÃO ABORTADA, NECESSÁRIO FAZER CONSULTA PARA CONFIRMAR STATUS DA NOTA"));
            NFeRADU_LogGravar();
            // Shown even when silent: the pending-notes screen must not keep
            // resending a note the service may already hold.
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Na última tentativa de envio ocorreu um erro de conexão, por segurança o sistema "
                                   "bloqueou esta nota. Para desbloquear faça uma consulta de entrega após ") +
                        rtl::DateTimeToStr(apos) +
                        QStringLiteral("!\r\nPara consultar a entrega clique em ação, nota fiscal eletrônica, "
                                       "consultar entrega!"));
        } else {
            estado.EmissaoEmAndamento = true;
            ntf.DisableControls();
            // Set only after the call succeeded, so the closing code enables exactly what was
            // disabled.
            controlesDesligados = true;
            NFeRADU_SetConfigNFE(emissaoCampo("NTF_MODELO"), emissaoCampo("NTF_VERSAO"), emissaoCampo("NTF_PROTOCOLO"),
                                 ntf.FieldByName(QStringLiteral("NTF_FORMAEMISSAO")).AsInteger());
            // Drops the document of an earlier note. emissaoDocumento looks at the first item,
            // which must be the one this run builds or loads.
            emissaoComponente().NotasFiscais().Clear();
            if (emissaoEtapas())
                emissaoConsultaDuplicidade();
        }
    } catch (...) {
        try {
            fim();
        } catch (...) {
            // The first error is the one the user needs to read.
        }
        // The inner handler has ended by now, so this passes on the original exception and not one
        // raised while closing.
        throw;
    }
    // Kept outside the try block, so an error raised while closing does not make the closing run a
    // second time.
    fim();
}
