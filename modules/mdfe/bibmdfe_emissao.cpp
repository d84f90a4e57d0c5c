/*
 * Turns the current MDF row into a manifest in the shared component and sends it, or only signs
 * it. The generating commands refuse a row already holding a key or protocol, then fill and
 * configure the component; the transmitting command instead loads the archived XML. Both sending
 * commands meet in one function that draws a batch number and sends, then takes one of two paths:
 * a raised error is saved and archived, an answer is written to the row. The component outlives a
 * command, so the steps read the first manifest of its list as the current one, and configuration
 * must come before the send.
 */
#include "bibmdfe_emissao.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "bibmdfe_comum.h"
#include "bibmdfe_config.h"
#include "bibmdfe_log.h"
#include "bibmdfe_preencher.h"
#include "dm.h"
#include "mdfe_install.h"
#include "mdfemodelo.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfeconfiguracoes.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/form.h"

namespace {

using namespace mdfe;

using mdfetexto::u;

// The refusals and the preparation generation shares with generate and
// transmit; false ends the command.
bool mdfeInicioGeracao(const TMDFeOperacao &op, const QString &titulo, const QString &pergunta)
{
    // A key or a protocol of blanks is none.
    struct TPreenchido
    {
        // The column tested, the text shown to the user and the shorter text for the log; \r
        // breaks the line in the dialog.
        const char *campo;
        const char *mensagem;
        const char *log;
    };
    constexpr TPreenchido kPreenchidos[] = {
        {"MDF_ENVIO_CHAVE",
         "A chave de consulta está preenchida, por segurança o sistema cancelará a operação!\rSe você tem "
         "certeza que o MDF-e não foi enviado altere-o a e apague a chave de consulta para prosseguir.",
         "ERRO: CHAVE DE CONSULTA PREENCHIDA"},
        {"MDF_ENVIO_PROTOCOLO",
         "O protocolo de entrega está preenchido, por segurança o sistema cancelará a operação!\rSe você tem "
         "certeza que o MDF-e não foi enviado altere-o a e apague o protocolo de entrega para prosseguir.",
         "ERRO: PROTOCOLO PREENCHIDO"},
    };
    if (!MDFeIniciar(op, "PROCESS INICIADO"))
        return false;
    // The first filled column ends the command, so a row with both reports just the key. As a
    // finished generation stores its key in the row, this also refuses a second generation until
    // the user clears that column.
    for (const TPreenchido &p : kPreenchidos) {
        if (!MDFeCampo(p.campo).trimmed().isEmpty()) {
            MsgErro(kMDFeErro, u(p.mensagem));
            op.log(u(p.log));
            return false;
        }
    }
    // Asked only after the refusals, so the user never confirms something that would then be
    // turned down. An answer other than OK counts as a cancellation, and nothing has been filled
    // yet.
    if (MsgPergunta(titulo, pergunta) != ui::mrOk) {
        op.log(u("CANCELADO PELO USUÁRIO"));
        return false;
    }
    op.log(u("MONTANDO..."));
    if (!MDFeRADU_Preencher()) {
        op.log(u("FALHA AO MONTAR DADOS"));
        return false;
    }
    op.log(u("MDF-E Nº ") + MDFeCampo("MDF_NMDF"));
    MDFeConfigurar(op, MDFeEmissao());
    return true;
}

// Runs one step of the generation; an error is logged, shown under its
// title and ends the command (false).
template <typename F>
bool mdfePasso(const TMDFeOperacao &op, const char *erroLog, const char *titulo, F passo)
{
    // Callers return at once on false, which keeps a later step from working on the result of a
    // failed one. Only std::exception is caught here; another type would leave the command.
    try {
        passo();
        return true;
    } catch (const std::exception &e) {
        const QString mensagem = vxtrataerros::messageOf(e);
        op.log(u(erroLog) + mensagem);
        MsgErro(u(titulo), mensagem);
        return false;
    }
}

// The key a duplicate rejection reports is taken only when it is a valid
// access key of a manifest of this company with the row's series and number.
bool mdfeChaveDaLinha(const QString &chave)
{
    // Validity comes first because the tests below read fixed positions, which mean something only
    // in a well-formed key.
    if (!ValidarChave(chave))
        return false;
    // Model 58 is the MDF-e. Counting from 0, the number takes nine digits from position 25, after
    // the model (20-21) and the series (22-24). Comparing as integers drops the padding:
    // "000000123" in the key equals MDF_NMDF 123.
    return ExtrairModeloChaveAcesso(chave) == QLatin1String("58") &&
           ExtrairCNPJCPFChaveAcesso(chave) == ExtractNumbers(BibFiscalTexto(BibFiscalDM().REG, "REG_CPF")) &&
           ExtrairSerieChaveAcesso(chave) == MDFeCampo("MDF_SERIE").toInt() &&
           chave.mid(25, 9).toInt() == MDFeCampo("MDF_NMDF").toInt();
}

// The manifest archived under an error. A denied one keeps its protocol in
// the XML, not in the archive's protocol column, which would make the entry
// "TRANSMITIDO COM SUCESSO" and send it with the accountant's export.
void mdfeArquivarErro(const QString &descricao)
{
    TRADuMDFe &mdf = MDFeRADU();
    // The count is tested first, since an empty list has no item 0 to read a status from.
    if (mdf.Manifestos().Count() == 0 || !MDFeDenegado(mdf.Manifestos().Items(0).cStat())) {
        XML_GravarMDFe(opxGerar, descricao, mdf);
        return;
    }
    // A reference into the component, not a copy: clearing nProt changes the manifest itself, so
    // the value must be put back both after a normal write and before an exception goes on.
    // Otherwise a later reading of the component would find the denial without its protocol.
    TProcMDFe &proc = mdf.Manifestos().Items(0).MDFe().procMDFe;
    const QString protocolo = proc.nProt;
    proc.nProt.clear();
    try {
        XML_GravarMDFe(opxGerar, descricao, mdf);
    } catch (...) {
        proc.nProt = protocolo;
        throw;
    }
    proc.nProt = protocolo;
}

// A send that raised: the manifest saved for inspection and archived with
// the error, the row as it was but for the key of a duplicate rejection.
void mdfeFalhaEnvio(const TMDFeOperacao &op, const QString &mensagem, bool moverArquivo)
{
    op.log(u("ERRO AO ENVIAR: ") + mensagem);
    TRADuMDFe &mdf = MDFeRADU();
    const QString pasta = mdf.Configuracoes().Arquivos().PathSalvar() + QStringLiteral("ERROTRANSMISSAO/");
    BibFiscalCriarPasta(pasta);
    // Saved before the duplicate handling and the archiving, so the file for inspection exists
    // even if one of those raises.
    mdf.Manifestos().GravarXML(pasta);

    // Upper case serves the searches alone; the key is cut from the message as received.
    const QString maiusculas = mensagem.toUpper();
    QString nota;
    if (maiusculas.contains(u("DUPLICIDADE")) && maiusculas.contains(u("CHAVE")) &&
        maiusculas.contains(u("CHMDFE"))) {
        // Cutting at the first "]" keeps later digits, such as a receipt number, out of the key.
        // From "Duplicidade [chMDFe: 3525...][nRec: 99...]" what remains is "chMDFe: 3525...]",
        // whose digits are the key alone. Without a closing bracket the piece is emptied and the
        // row keeps its key.
        QString trecho = mensagem.mid(maiusculas.indexOf(u("CHMDFE")));
        const qsizetype fim = trecho.indexOf(QLatin1Char(']'));
        trecho = fim < 0 ? QString() : trecho.left(fim + 1);
        const QString digitos = ExtractNumbers(trecho).trimmed();
        if (!digitos.isEmpty() && mdfeChaveDaLinha(digitos)) {
            MDFeGravarLinha(
                [&](vxdb::DataSet &row) {
                    row.FieldByName(QStringLiteral("MDF_ENVIO_CHAVE")).setAsString(digitos);
                },
                [&] {
                    // True only when an archived XML was sent: that entry already exists under the
                    // old key. A manifest filled in the same command passes false.
                    if (moverArquivo)
                        XML_MoverParaFrentePorChave(opxGerar, XML_IdMDFe(), digitos);
                });
            nota = u("\r\rObservação: o campo chave do MDF-e foi alterado automaticamente para ") + digitos +
                   u(". Use a função de consulta para obter o protocolo!");
        }
    }
    // The description depends on the word alone, so a duplicate rejection whose key was not
    // accepted is still archived as a duplicate.
    mdfeArquivarErro(maiusculas.contains(u("DUPLICIDADE")) ? u("ERRO DE DUPLICIDADE") : u("ERRO DE TRANSMISSÃO"));
    MsgErro(kMDFeErro, mensagem + nota);
}

// The answer of a send that did not raise: the batch, and the key, protocol
// and status of an authorised manifest (key and protocol only of a denied
// one, which is not reported as a success), in the row with the archive
// entry.
void mdfeResultado(const TMDFeOperacao &op, int lote)
{
    TRADuMDFe &mdf = MDFeRADU();
    TMDFeRecepcao &recepcao = mdf.WebServices().Recepcao();
    const bool autorizado = MDFeRADU_Autorizado();
    // With no manifest the status is 0, which is neither authorised nor denied, so the row gets
    // just the batch, an empty status and the list of keys.
    const int cStat = mdf.Manifestos().Count() > 0 ? mdf.Manifestos().Items(0).cStat() : 0;
    const bool denegado = !autorizado && MDFeDenegado(cStat);
    const QString chave = MDFeChaveManifesto();
    QString protocolo;
    MDFeRADU_GetProtocolo(protocolo);
    QString texto;
    MDFeRADU_TextoRetorno(recepcao, texto);

    if (autorizado) {
        op.log(u("ENVIADO COM SUCESSO, GRAVANDO DADOS..."));
        op.log(u("CHAVE = ") + chave);
        op.log(u("PROTOCOLO = ") + protocolo);
        op.log(u("RETORNO: ") + texto);
    } else {
        op.log(u("OCORREU UM ERRO NO ENVIO: ") + texto);
    }
    // The key of this attempt is added whatever the outcome. Trimming removes the leading CR when
    // the column was empty: "" gives "KEY2", "KEY1" gives "KEY1\rKEY2".
    const QString anteriores = (MDFeCampo("MDF_INT_CHAVESANTERIORES") + QLatin1Char('\r') + chave).trimmed();
    MDFeGravarLinha(
        [&](vxdb::DataSet &row) {
            row.FieldByName(QStringLiteral("MDF_ENVIO_LOTE")).setAsInteger(lote);
            // After a plain rejection key and protocol stay untouched, so a row sent straight from
            // its data can be corrected and sent again. A denied number is used up, and storing
            // both makes the next generation refuse it.
            if (autorizado || denegado) {
                row.FieldByName(QStringLiteral("MDF_ENVIO_CHAVE")).setAsString(chave);
                row.FieldByName(QStringLiteral("MDF_ENVIO_PROTOCOLO")).setAsString(protocolo);
            }
            row.FieldByName(QStringLiteral("MDF_INT_STATUS"))
                .setAsString(autorizado ? u("TRANSMITIDO") : QString());
            row.FieldByName(QStringLiteral("MDF_INT_CHAVESANTERIORES")).setAsString(anteriores);
        },
        [&] {
            if (autorizado)
                XML_GravarMDFe(opxGerar, u("TRANSMITIDO COM SUCESSO"), mdf);
            else if (denegado)
                mdfeArquivarErro(u("ERRO DE TRANSMISSÃO"));
        });
    // Kept for the query command, which compares it with the protocol it reads and does not record
    // the same one again. An empty protocol leaves the previous value in place.
    if (!protocolo.trimmed().isEmpty())
        MDFeUltimoProtocolo() = protocolo;
    if (autorizado)
        MsgInfo(u("Concluído"), u("MDF-e transmitido com sucesso!\r") + texto);
    else
        MsgInfo(kMDFeErro, u("Erro no envio do MDF-e!\r") + texto);
    op.log(u("PROCESSO CONCLUÍDO"));
}

// Sends the manifest of the component under a new batch and handles what
// came back.
void mdfeEnviar(const TMDFeOperacao &op, bool sincrono, bool moverArquivo)
{
    // Drawn outside the try, so a failure of the generator leaves as an exception and is not
    // treated as a failed send.
    const int lote = VXDBManager()->GenID(QStringLiteral("GEN_MDFE_LOTE"), 1);
    op.log(u("ENVIANDO"));
    TRADuMDFe &mdf = MDFeRADU();
    bool falhou = false;
    QString erro;
    // The wait object lives only inside this block, so it is gone before a dialog opens, also when
    // the send raises. The outcome is handled after the block so that an error while recording a
    // good answer is not taken for a transmission error.
    try {
        TMDFeEspera espera;
        mdf.Enviar(int64_t(lote), false, sincrono);
    } catch (const std::exception &e) {
        falhou = true;
        erro = vxtrataerros::messageOf(e);
    }
    if (falhou) {
        mdfeFalhaEnvio(op, erro, moverArquivo);
        return;
    }
    mdfeResultado(op, lote);
}

} // namespace

bool MDFeDenegado(int cStat)
{
    // Shared by the archiving and by the result of a send, which must agree on what a denial is.
    return cStat == 110 || cStat == 301 || cStat == 302;
}

void MDFeRADU_GerarXML()
{
    const TMDFeOperacao op = MDFeOperacao("GERAR XML");
    if (!mdfeInicioGeracao(op, u("Gerar XML"), u("Deseja gerar o xml assinado deste MDF-e?")))
        return;
    TManifestos &lista = MDFeRADU().Manifestos();
    op.log(u("GERANDO..."));
    // The order is fixed: the signature covers the generated XML, and validation checks the signed
    // result. The row is written only after all three, so a failure here leaves it unchanged.
    if (!mdfePasso(op, "ERRO AO GERAR: ", "Erro Gerando MDF-e", [&] { lista.GerarMDFe(); }))
        return;
    op.log(u("ASSINANDO..."));
    if (!mdfePasso(op, "ERRO AO ASSINAR: ", "Erro Assinado MDF-e", [&] { lista.Assinar(); }))
        return;
    op.log(u("VALIDANDO..."));
    if (!mdfePasso(op, "ERRO AO VALIDAR: ", "Erro Validando MDF-e", [&] { lista.Validar(); }))
        return;
    const QString chave = MDFeChaveManifesto();
    op.log(u("FINALIZANDO GRAVAÇÃO DOS DADOS, CHAVE = ") + chave);
    MDFeGravarLinha(
        [&](vxdb::DataSet &row) {
            row.FieldByName(QStringLiteral("MDF_ENVIO_CHAVE")).setAsString(chave);
            row.FieldByName(QStringLiteral("MDF_INT_STATUS")).setAsString(u("XML GERADO"));
        },
        [&] { XML_GravarMDFe(opxGerar, u("XML GERADO"), MDFeRADU()); });
    op.log(u("PROCESSO CONCLUÍDO"));
    MsgInfo(u("Concluído"), u("XML gerado e assinado!"));
}

void MDFeRADU_TransmitirXML()
{
    const TMDFeOperacao op = MDFeOperacao("ENVIAR XML");
    if (!MDFeIniciar(op))
        return;
    // The usual check for a filled key is not made in this command, because generation itself
    // fills that column; the presence of an archived XML is the condition instead.
    const QString xml = XML_BuscarMDFe(opxGerar);
    if (xml.trimmed().isEmpty()) {
        MsgErro(kMDFeErro,
                u("O XML do MDF-e não foi gerado, impossível transmitir!\rEsta função é usada apenas "
                  "para transmitir xml previamente gerado."));
        op.log(u("ERRO: O XML NÃO FOI GERADO"));
        return;
    }
    if (MsgPergunta(u("Transmitir XML"), u("Deseja transmitir este MDF-e para a receita?")) != ui::mrOk) {
        op.log(u("CANCELADO PELO USUÁRIO"));
        return;
    }
    op.log(u("MDFE OS Nº ") + MDFeCampo("MDF_NMDF"));
    MDFeConfigurar(op, MDFeEmissao());
    op.log(u("CARREGANDO XML"));
    TManifestos &lista = MDFeRADU().Manifestos();
    // Without clearing, a manifest left by an earlier command would stay first in the list, and
    // its status and key would be read as those of this send.
    lista.Clear();
    lista.LoadFromString(XML_UltimoEncontrado(), false);
    // An archived XML always goes as a batch.
    mdfeEnviar(op, false, true);
}

void MDFeRADU_GerarTransmitir()
{
    const TMDFeOperacao op = MDFeOperacao("GERAR E ENVIAR");
    if (!mdfeInicioGeracao(op, u("Gerar e Transmitir"), u("Deseja gerar e transmitir este MDF-e?")))
        return;
    // There are no separate generate, sign and validate steps here: the filled manifest goes
    // directly to the send. A setting other than 0 sends it as a batch.
    const bool sincrono = BibFiscalInteiro(BibFiscalDM().CFG, "CFG_MDFE_SINCRONO") == 0;
    mdfeEnviar(op, sincrono, false);
}
