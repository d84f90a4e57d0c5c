/*
 * Sends three kinds of event through the shared NF-e component (EPEC, interested actor and
 * recipient manifest), downloads the XML of a manifested note and prints it. The answer to a send
 * stays on the component, where the helpers read the protocol and the message text, so they have
 * to run before the next send. EPEC and manifest go through NFeRADU_EnviaEvento, while the
 * interested actor fills its event here. The manifest row ties three steps together in order: the
 * manifest stores the protocol, the download requires it and archives the XML, and the print reads
 * that XML back.
 */
#include "eventos_destinatario.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "danfe_nfce.h"
#include "dm.h"
#include "entrypoints.h"
#include "eventos_nota.h"
#include "radunfe.h"
#include "radunfedistribuicao.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_radu_danfe.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeeventonfe.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/exceptionhook.h"

#include <QVariantMap>

namespace {

// Prefix of the trace ids; a digit per routine follows, so the manifest traces as "EVENTOSDEST4".
const QString kTraceDest = QStringLiteral("EVENTOSDEST");

QString dtx(const char *s)
{
    return QString::fromUtf8(s);
}

TDM &destDM()
{
    return BibFiscalDM();
}

QString dest_empresa(const char *campo)
{
    return BibFiscalTexto(destDM().REG, campo);
}

// Takes the first answer, since the senders here put one event in a batch; empty when the
// component holds no answer.
QString dest_primeiroProtocolo()
{
    TRetEventoNFe &ret = NFeRADU_Componente().WebServices().EnvEvento().EventoRetorno();
    return ret.RetInfEvento.Count() > 0 ? ret.RetInfEvento.Items(0)->RetInfEvento.nProt : QString();
}

QString dest_textoRetornoEvento()
{
    return NFeRADU_TextoRetorno(NFeRADU_Componente().WebServices().EnvEvento());
}

// "title" when not registered, then the error and the answer, each trimmed.
QString dest_textoResultado(bool registrado, const char *titulo, const QString &erro)
{
    QString texto = registrado ? QString() : dtx(titulo);
    // Without a title and an error this is a lone '\r', which the trim drops so the message does
    // not open on a blank line; a failure gives "title\rerror".
    texto = (texto + QLatin1Char('\r') + erro).trimmed();
    return (texto + QLatin1Char('\r') + dest_textoRetornoEvento()).trimmed();
}

// The 1 stands where the cancellations pass the note's NTF_FORMAEMISSAO, and the empty text where
// they pass its protocol, as these calls take nothing from the invoice row. data is the manifest's
// own date or today.
void dest_configurar55(const QDate &data)
{
    NFeRADU_SetConfig(dtx("55"), BibFiscalTexto(destDM().CFG, "CFG_NFE_VERSAO"), QString(), true, 1, data);
}

} // namespace

// Works on the configuration the component already has: unlike the other senders here it neither
// sets it up nor clears the loaded notes. The result comes from NFeRADU_EnviaEvento, which also
// reads the totals and the recipient for the event.
bool NFeRADU_EPECEnvio()
{
    TraceExec(dtx("NFeRADU_EPECEnvio"), kTraceDest + dtx("1"));
    TDM &dm = destDM();
    const int nota = BibFiscalInteiro(dm.NTF, "NTF_CODIGO");
    const auto log = [nota](const QString &texto) { NFeRADU_Log(nota, dtx("ENVIAR EPEC"), texto); };
    log(dtx("PROCESSO INICIADO"));
    QString erro;
    const bool registrado =
        NFeRADU_EnviaEvento(teEPECNFe, 1, BibFiscalTexto(dm.NTF, "NTF_CHAVE"), erro, rtl::Now(), QString(),
                            QString(), dtx("EPEC"), BibFiscalTexto(dm.NTF, "NTF_PROTOCOLO"));
    const QString texto = dest_textoResultado(registrado, "ERRO ENVIAR EPEC NOTA FISCAL ELETRÔNICA", erro);
    log(dtx("ENVIO REALIZADO, RETORNO = ") + texto);
    const QString protocolo = dest_primeiroProtocolo();
    log(dtx("PROTOCOLO = ") + protocolo);
    // The protocol decides here, not registrado: an answer without one leaves the row and the
    // archive as they were.
    if (!protocolo.trimmed().isEmpty()) {
        log(dtx("ATUALIZANDO CADASTRO"));
        BibFiscalGravarLinha(
            dm.NTF,
            [&protocolo](vxdb::DataSet &ntf) {
                ntf.FieldByName(QStringLiteral("NTF_PROTOCOLOEPEC")).setAsString(protocolo);
            },
            [] { XML_GravarEvento(opxEPEC, dtx("TRANSMITIDO"), NFeRADU_Componente()); });
    }
    log(dtx("PROCESSO CONCLUÍDO"));
    // Shown also from a silent issue run: the contingency must be known.
    MsgInfo(dtx("Informação"), texto);
    return registrado;
}

void NFeRADU_AtorInteressado()
{
    TraceExec(dtx("NFeRADU_AtorInteressado"), kTraceDest + dtx("2"));
    destDM().DataCase.ExecuteGrid(dtx("NTIN"));
}

// Fills the event itself, as NFeRADU_EnviaEvento has no table entry for this kind; the batch
// number is therefore the row's NTIN_LOTE instead of a generator value.
void NFeRADU_AtorInteressado_Transmite()
{
    TraceExec(dtx("NFeRADU_AtorInteressado_Transmite"), kTraceDest + dtx("3"));
    TDM &dm = destDM();
    vxdb::DataSet &ntin = BibFiscalLinha(dm.NTIN);
    if (ntin.IsEmpty() || BibFiscalInteiro(dm.NTIN, "NTIN_CODIGO") == 0) {
        MsgErro(dtx("Erro"),
                dtx("Nenhum registro para enviar, faça uma pesquisa ou adiciona um registro primeiro!"));
        return;
    }
    if (MsgPergunta(dtx("Transmitir"), dtx("Desteja transmitir o evento para a receita?")) != ui::mrOk)
        return;

    TRADuNFe &nfe = NFeRADU_Componente();
    dest_configurar55(rtl::Date());
    TInfEventoCollection &eventos = nfe.EventoNFe().InfEvento;
    // The collection is shared with the other senders, so an event left in it would go out in this
    // batch.
    eventos.Clear();
    nfe.NotasFiscais().Clear();
    try {
        TInfEvento &ev = eventos.New()->InfEvento;
        ev.chNFe = BibFiscalTexto(dm.NTIN, "NTIN_CHAVE").trimmed();
        ev.CNPJ = ExtractNumbers(dest_empresa("REG_CPF"));
        ev.dhEvento = rtl::Now();
        ev.tpEvento = teAtorInteressadoNFe;
        ev.nSeqEvento = 1;
        TDetEvento &det = ev.DetEvento;
        det.cOrgaoAutor = GetEstadoIBGE(dest_empresa("REG_UF")).toInt();
        // An exact "taEmpresaDestinataria" gives tau2; any other text, a blank one included, gives
        // tau1.
        det.tpAutor =
            BibFiscalTexto(dm.NTIN, "NTIN_TIPOAUTOR").trimmed() == dtx("taEmpresaDestinataria") ? tau2 : tau1;
        det.verAplic = dtx("6.x.x.x");
        // Permission needs the exact text "taPermite"; a blank or unknown value falls to the
        // refusal.
        det.tpAutorizacao = BibFiscalTexto(dm.NTIN, "NTIN_TIPOAUTORIZA").trimmed() == dtx("taPermite")
                                ? autPermite
                                : autNaoPermite;
        det.autXML.New()->CNPJCPF = ExtractNumbers(BibFiscalTexto(dm.NTIN, "NTIN_CPFCNPJ"));
        if (nfe.EnviarEvento(ntin.FieldByName(QStringLiteral("NTIN_LOTE")).AsInteger())) {
            const QString protocolo = dest_primeiroProtocolo();
            BibFiscalGravarLinha(
                dm.NTIN,
                [&protocolo](vxdb::DataSet &n) {
                    // An answer without protocol leaves the one already on the row in place.
                    if (!protocolo.isEmpty())
                        n.FieldByName(QStringLiteral("NTIN_PROTOCOLO")).setAsString(protocolo);
                },
                [&nfe] { XML_GravarEvento(opxAtorInteressado, dtx("TRANSMITIDO"), nfe); });
            MsgInfo(dtx("Transmitido"), dtx("Evento transmitido com sucesso!\r") + dest_textoRetornoEvento());
        } else {
            XML_GravarEvento(opxAtorInteressado, dtx("ERRO DE TRANSMISSÂO"), nfe);
            MsgErro(dtx("Erro"), dtx("Erro ao transmitir o evento!\r") + dest_textoRetornoEvento());
        }
    } catch (const std::exception &e) {
        MsgErro(dtx("Erro"), dtx("Erro ao transmitir o evento!\r") + ui::errorMessage(e));
    }
    // Reached after success, refusal and a caught error alike, so the next sender starts from an
    // empty collection.
    eventos.Clear();
}

// A protocol on the current NMD row means the manifest was delivered and stops a second send. On
// registration the row gets the batch and the protocol, which NFeRADU_BaixarXML later requires; on
// failure it stays as it was, so the manifest can be sent again.
void NFeRADU_ManifestoDestinatario(bool semPergunta)
{
    TraceExec(dtx("NFeRADU_ManifestoDestinatario"), kTraceDest + dtx("4"));
    TDM &dm = destDM();
    vxdb::DataSet &nmd = BibFiscalLinha(dm.NMD);
    if (BibFiscalInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        MsgErro(dtx("Erro"), dtx("Nenhum manifesto selecionado!"));
        return;
    }
    if (!BibFiscalTexto(dm.NMD, "NMD_PROTOCOLO").trimmed().isEmpty()) {
        MsgErro(dtx("Erro"), dtx("O protocolo já foi preenchido, o manifesto parece já ter sido entregue!"));
        return;
    }
    if (!semPergunta &&
        MsgPerguntaAviso(
            dtx("Manifesto de Destinatário"),
            dtx("Deseja enviar este manifesto de destinatário?\rLembre-se que este manifesto é para "
                "indicar conhecimento ou não das notas geradas para sua empresa pelos seus "
                "fornecedores.")) != ui::mrOk)
        return;
    // NMD_TIPO 1, 2 and 3 select the other kinds; 0 and any unlisted number stay a confirmation.
    int tipo = teManifDestConfirmacao;
    switch (BibFiscalInteiro(dm.NMD, "NMD_TIPO")) {
    case 1:
        tipo = teManifDestCiencia;
        break;
    case 2:
        tipo = teManifDestDesconhecimento;
        break;
    case 3:
        tipo = teManifDestOperNaoRealizada;
        break;
    default:
        break;
    }
    // The row's date serves both the configuration and, joined with NMD_HOTA, the event's moment,
    // so the event carries the time recorded on the manifest and not that of the send.
    const QDate data = nmd.FieldByName(QStringLiteral("NMD_DATA")).AsDate();
    TRADuNFe &nfe = NFeRADU_Componente();
    dest_configurar55(data);
    nfe.NotasFiscais().Clear();
    QString erro;
    // The manifest row keeps no reason; "operation not performed" cannot go
    // without one, so it carries this fixed one.
    const QString justificativa =
        tipo == teManifDestOperNaoRealizada ? dtx("Operação não realizada pelo destinatário") : QString();
    const bool registrado =
        NFeRADU_EnviaEvento(tipo, 1, BibFiscalTexto(dm.NMD, "NMD_CHAVE"), erro,
                            QDateTime(data, nmd.FieldByName(QStringLiteral("NMD_HOTA")).AsTime()),
                            justificativa, QString(), QString(), QString());
    const QString texto = dest_textoResultado(registrado, "ERRO AO ENVIAR MANIFESTO DE DESTINATÁRIO", erro);
    if (registrado) {
        // NFeRADU_EnviaEvento empties the event list before it returns but leaves the batch number
        // and the answer on the component, so both can still be read here.
        const QString protocolo = dest_primeiroProtocolo();
        const qint64 lote = nfe.EventoNFe().idLote;
        AddLog(dtx("NOTA"), dtx("MANIFESTO DESTINATÁRIO"), QString());
        // The event is filed as events are, under the invoice row current
        // now; the manifest's own id holds the note downloaded for it.
        BibFiscalGravarLinha(
            dm.NMD,
            [&protocolo, lote](vxdb::DataSet &n) {
                n.FieldByName(QStringLiteral("NMD_LOTE")).setAsInteger(int(lote));
                n.FieldByName(QStringLiteral("NMD_PROTOCOLO")).setAsString(protocolo);
            },
            [&nfe] { XML_GravarEvento(opxManifesto, dtx("TRANSMITIDO"), nfe); });
    }
    MsgInfo(dtx("Operação: MANIFESTO DE DESTINATÁRIO"), texto);
}

// The protocol that NFeRADU_ManifestoDestinatario stores is the precondition. An error thrown by
// the query is turned into text for the closing dialog and not passed on to the caller.
void NFeRADU_BaixarXML(bool semPergunta)
{
    TraceExec(dtx("NFeRADU_BaixarXML"), kTraceDest + dtx("5"));
    TDM &dm = destDM();
    if (BibFiscalInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        MsgErro(dtx("Erro"), dtx("Nenhum manifesto selecionado!"));
        return;
    }
    if (BibFiscalTexto(dm.NMD, "NMD_PROTOCOLO").trimmed().isEmpty()) {
        MsgErro(dtx("Erro"),
                dtx("O protocolo está em branco, significa que o manifesto não foi feito!\rPara baixar o "
                    "xml é necessário ter manifestado conhecimento antes!"));
        return;
    }
    if (!semPergunta &&
        MsgPerguntaAviso(dtx("Baixar XML"), dtx("Deseja baixar o xml desta nota?")) != ui::mrOk)
        return;
    TRADuNFe &nfe = NFeRADU_Componente();
    // The component set up for this company's national service, not left
    // as whatever operation ran before.
    dest_configurar55(rtl::Date());
    nfe.NotasFiscais().Clear();
    TDistribuicaoDFe &dist = nfe.WebServices().DistribuicaoDFe();
    QString texto;
    bool sucesso = false;
    try {
        sucesso = nfe.DistribuicaoDFePorChaveNFe(GetEstadoIBGE(dest_empresa("REG_UF")).toInt(),
                                                 ExtractNumbers(dest_empresa("REG_CPF")),
                                                 BibFiscalTexto(dm.NMD, "NMD_CHAVE").trimmed());
    } catch (const std::exception &e) {
        texto = ui::errorMessage(e);
        sucesso = false;
    }
    texto = (texto + QLatin1Char('\r') + NFeRADU_TextoRetorno(dist)).trimmed();
    const bool temDocumento = dist.RetDistDFeInt().docZip.Count() > 0;
    if (!temDocumento)
        texto += dtx("\rNÃO FOI ENCONTRADO DOCUMENTO PARA ESTA CHAVE!");
    if (sucesso)
        MsgInfo(dtx("Informação"), texto);
    else
        MsgErro(dtx("Erro"), texto);
    // A query can succeed and still bring no document; then the notice is shown and nothing is
    // archived, so an XML stored before is not replaced.
    if (sucesso && temDocumento)
        XML_GravarManifesto(opxManifesto, dtx("MANIFESTADO"), nfe);
}

// Works from the archive without asking the service, so NFeRADU_BaixarXML must have stored the XML
// first.
void NFeRADU_DanfeBaixado()
{
    TraceExec(dtx("NFeRADU_DanfeBaixado"), kTraceDest + dtx("6"));
    const QString xml = XML_Buscar(opxManifesto, XML_IdManifesto(), QString());
    if (xml.trimmed().isEmpty()) {
        MsgErro(dtx("Erro"),
                dtx("Não foi possível carregar o xml, tente usar a função BAIXAR XML DA NOTA antes!"));
        return;
    }
    TRADuNFe &nfe = NFeRADU_Componente();
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xml, false);
    // In the 44-digit key the model follows the state (2 digits), year and month (4) and CNPJ
    // (14): 2 + 4 + 14 = 20 characters to skip, then "55" or "65". Any other value prints nothing.
    const QString modelo = BibFiscalTexto(destDM().NMD, "NMD_CHAVE").mid(20, 2);
    if (modelo == dtx("55"))
        radu_imprimirdanfe(QString(), QString(), QString(), false, 0, &nfe, false, QString());
    else if (modelo == dtx("65"))
        ImprimirDanfeNFCe(QString());
}

// A missing "SemPergunta" reads as false, so a caller that leaves it out gets the question.
void InstallDestinatarioEntryPoints()
{
    entrypoints::RegisterCall(dtx("NFeRADU_EPECEnvio"),
                              [](QVariantMap &v) { v.insert(dtx("Result"), NFeRADU_EPECEnvio()); });
    entrypoints::RegisterCall(dtx("NFeRADU_AtorInteressado"),
                              [](QVariantMap &) { NFeRADU_AtorInteressado(); });
    entrypoints::RegisterCall(dtx("NFeRADU_AtorInteressado_Transmite"),
                              [](QVariantMap &) { NFeRADU_AtorInteressado_Transmite(); });
    entrypoints::RegisterCall(dtx("NFeRADU_ManifestoDestinatario"), [](QVariantMap &v) {
        NFeRADU_ManifestoDestinatario(v.value(dtx("SemPergunta")).toBool());
    });
    entrypoints::RegisterCall(dtx("NFeRADU_BaixarXML"), [](QVariantMap &v) {
        NFeRADU_BaixarXML(v.value(dtx("SemPergunta")).toBool());
    });
    entrypoints::RegisterCall(dtx("NFeRADU_DanfeBaixado"), [](QVariantMap &) { NFeRADU_DanfeBaixado(); });
}

// The names repeat those registered above; a routine added there has to be added here too.
QStringList DestinatarioEntryPoints()
{
    return {dtx("NFeRADU_EPECEnvio"),
            dtx("NFeRADU_AtorInteressado"),
            dtx("NFeRADU_AtorInteressado_Transmite"),
            dtx("NFeRADU_ManifestoDestinatario"),
            dtx("NFeRADU_BaixarXML"),
            dtx("NFeRADU_DanfeBaixado")};
}
