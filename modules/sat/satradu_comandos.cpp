/*
 * Drives the SAT device's service commands through the one shared component. A typical command
 * collects its answers first, then calls satParaComando, which brings the component in line with
 * the settings, and only then calls the device method. The text that method returns is dropped:
 * SATRADU_ProcessaRetorno judges the outcome from the component itself, so it must follow the call
 * directly, before another command changes that state. The activation code and the end-to-end test
 * also write to the configuration or to the sale's row and archive.
 */
#include "satradu_comandos.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "chavesconfig.h"
#include "configitens.h"
#include "dm.h"
#include "radusat.h"
#include "sat_install.h"
#include "satradu_retorno.h"
#include "satradu_venda.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_form_memoedit.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "platform/rtl/formatting.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <exception>

namespace {

// Each command passes its own number, so a trace reading "SATCOMANDO7" points at the status query
// alone. A new command needs a number not yet taken (1 to 14 are in use).
QString traceSatComandos(int linha)
{
    return QStringLiteral("SATCOMANDO") + QString::number(linha);
}

// The input form's kinds used here.
constexpr int kSatInteiro = 6;
constexpr int kSatLista = 9;
constexpr int kSatSenha = 10;

void satComandoErro(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
}

void satOperacaoCancelada()
{
    MsgAviso(QStringLiteral("Aviso"), QStringLiteral("Operação cancelada!"));
}

// One answer of the input form: false when cancelled (after the warning);
// the answer as text otherwise.
bool satPerguntar(int tipo, const QString &titulo, const QString &rotulo, const QVariant &padrao,
                  QString &resposta, const QString &legendas = QString(), const QString &valores = QString())
{
    QVariant r;
    if (!GetValueForm(tipo, titulo, rotulo, padrao, r, legendas, valores)) {
        satOperacaoCancelada();
        return false;
    }
    // An answer left empty still returns true. Callers that need a value test isEmpty themselves
    // and show their own message, so cancelling and leaving blank stay distinct.
    resposta = r.toString();
    return true;
}

// The component ready for a command; null after the driver's message.
TRADuSAT *satParaComando()
{
    TRADuSAT &sat = SATRADU_Componente();
    // The pointer is borrowed from the shared component and must not be deleted. Preparation runs
    // again for each command, so a setting changed in between takes effect without a restart.
    return SATRADU_PrepararComponente() ? &sat : nullptr;
}

QString satCNPJEmpresa()
{
    // The record may hold the number with punctuation, while the commands take digits:
    // "12.345.678/0001-90" becomes "12345678000190".
    return ExtractNumbers(BibFiscalTexto(BibFiscalDM().REG, "REG_CPF"));
}

void satGuardarCodigo(const QString &codigo)
{
    // Encrypted with the key ChaveConfig gives for Sat; whatever reads CODIGOATIVA must decrypt
    // with that same key, so the two sides have to change together.
    SaveConfig(QStringLiteral("SAT"), QStringLiteral("CODIGOATIVA"),
               Encripta(codigo, ChaveConfig(TChaveConfig::Sat)));
}

// A command without parameters, judged under the function's name.
void satComandoSimples(QString (TRADuSAT::*comando)(), const QString &funcao)
{
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    (sat->*comando)();
    // The last argument is the silent flag; false lets the result be shown to the user. The member
    // pointer limits this helper to methods taking no arguments; commands with parameters repeat
    // the same sequence by hand.
    SATRADU_ProcessaRetorno(*sat, funcao, false);
}

// Dates of the report: empty when the device never gave one.
QString satDataHora(const QDateTime &d)
{
    return d.isValid() ? rtl::DateTimeToStr(d) : QString();
}

QString satData(const QDateTime &d)
{
    return d.isValid() ? rtl::DateToStr(d.date()) : QString();
}

// The position is the number kept in LIBVALIDA, counted from 0: "xsLibXml2" is 4. Inserting or
// reordering names would make settings already stored select another library, so new names go at
// the end.
constexpr const char *kSatNomesBibliotecas[] = {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom",
                                                "xsLibXml2"};

// Records the end-to-end test on the sale row and archives the test CF-e.
// The archive row carries no protocol: a test has no fiscal value, so it
// never reads as transmitted and never reaches the accountant's export.
void satRegistrarTeste(TRADuSAT &sat)
{
    TCFe &cfe = sat.CFe();
    // Two callbacks are handed over: the first fills the fields of the sale row, the second
    // archives the document. Both capture the component's CF-e by reference, so it must still hold
    // the test's answer when they run.
    SATRADU_GravarVenda(
        [&cfe](vxdb::DataSet &linha) {
            // The row keeps the ID as the component holds it, while the archive call below
            // receives its digits only. A search across the two has to allow for that difference.
            linha.FieldByName(QStringLiteral("SAT_INTER_CHAVE")).setAsString(cfe.infCFe.ID);
            linha.FieldByName(QStringLiteral("SAT_INTER_TESTE")).setAsInteger(0);
            linha.FieldByName(QStringLiteral("SAT_INTER_NSERIESAT")).setAsInteger(cfe.ide.nserieSAT);
            linha.FieldByName(QStringLiteral("SAT_INTER_NCFE")).setAsInteger(cfe.ide.nCFe);
        },
        [&cfe] {
            const QString detalhes = QStringLiteral("SAT CF-e NÚMERO ") + QString::number(cfe.ide.nCFe) +
                                     QStringLiteral(", Nº SÉRIE SAT ") + QString::number(cfe.ide.nserieSAT);
            // The empty string after the XML is the protocol, left blank on purpose for a test.
            XML_Gravar(0, QStringLiteral("SAT CF-e"), QStringLiteral("TESTE FIM A FIM"),
                       QString::fromUtf8(cfe.AsXMLString()), QString(), ExtractNumbers(cfe.infCFe.ID),
                       detalhes, XML_IdSAT());
        });
}

} // namespace

// Asks for the code (prefilled with the stored one) and then for the certificate type, and sends
// both steps' result with the company's CNPJ and state. Cancelling at the certificate prompt
// leaves the newly typed code stored, because it is saved between the two prompts.
void SATRADU_Ativar()
{
    TraceExec(QStringLiteral("SATRADU_Ativar"), traceSatComandos(1));
    QString codigo;
    if (!satPerguntar(kSatSenha, QStringLiteral("Informe o Código Antigo"),
                      QStringLiteral("Código de ativação ou emergência"), SATGetCodigoAtivacao(), codigo))
        return;
    if (codigo.isEmpty()) {
        satComandoErro(QStringLiteral("Você não informou o código de ativação, operação cancelada!"));
        return;
    }
    // The device will ask the component for the code through the stored
    // setting, so it is kept before the activation is tried.
    satGuardarCodigo(codigo);
    QString tipo;
    // The two newline-separated lists run in parallel: the third caption, the ICP-Brasil renewal,
    // yields "3". That number goes to the device as it is, so captions and values must keep the
    // same order and length.
    if (!satPerguntar(kSatLista, QStringLiteral("Informe o Tipo de Certificado"),
                      QStringLiteral("Tipo de código"), QStringLiteral("1"), tipo,
                      QStringLiteral("TIPO DE CERTIFICADO = AC-SAT/SEFAZ\nTIPO DE CERTIFICADO = ICP-BRASIL\n"
                                     "RENOVAÇÃO DO CERTIFICADO ICP-BRASIL"),
                      QStringLiteral("1\n2\n3")))
        return;
    if (tipo.isEmpty()) {
        satComandoErro(QStringLiteral("Você não selecionou o tipo de certificado, operação cancelada!"));
        return;
    }
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    // The device wants the state as its numeric IBGE code, not its letters: SP becomes 35.
    sat->AtivarSAT(tipo.toInt(), satCNPJEmpresa(),
                   GetEstadoIBGE(BibFiscalTexto(BibFiscalDM().REG, "REG_UF")).toInt());
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("AtivarSAT"), false);
}

void SATRADU_ComunicarCertificado()
{
    TraceExec(QStringLiteral("SATRADU_ComunicarCertificado"), traceSatComandos(2));
    QString arquivo;
    // Closing the dialog and returning an empty name end the same way, with one message, before
    // the component is touched.
    if (!GetOpenDialog(arquivo,
                       {QStringLiteral("Certificado Digital CER"), QStringLiteral("Arquivo de Texto")},
                       {QStringLiteral("*.cer"), QStringLiteral("*.txt")}, QStringLiteral("cer")) ||
        arquivo.isEmpty()) {
        MsgErro(QStringLiteral("Processo cancelado"),
                QStringLiteral("Para continuar é necessário abrir um certiticado digital!"));
        return;
    }
    if (!QFileInfo(arquivo).isFile()) {
        satComandoErro(QStringLiteral("O certificado ") + arquivo + QStringLiteral(" não foi encontrado!"));
        return;
    }
    // The file is read as bytes and decoded to text, because the command takes the certificate as
    // a string. Nothing here checks that the content is a certificate; the device's answer decides
    // that.
    const QString certificado = vxtextfile::decode(vxtextfile::loadBytes(arquivo));
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    sat->ComunicarCertificadoICPBRASIL(certificado);
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("ComunicarCertificadoICPBRASIL"), false);
}

void SATRADU_AssociarAssinatura()
{
    TraceExec(QStringLiteral("SATRADU_AssociarAssinatura"), traceSatComandos(3));
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    // The software house and the issuer are the same company.
    const QString cnpj = satCNPJEmpresa();
    // The first parameter is two CNPJs run together with no separator, software house first and
    // issuer second, 28 digits in all for a 14-digit CNPJ. The signature sent with it is the one
    // ProgramaSATSignAC returns.
    sat->AssociarAssinatura(cnpj + cnpj, ProgramaSATSignAC());
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("AssociarAssinatura"), false);
}

void SATRADU_Bloquear()
{
    TraceExec(QStringLiteral("SATRADU_Bloquear"), traceSatComandos(4));
    satComandoSimples(&TRADuSAT::BloquearSAT, QStringLiteral("BloquearSAT"));
}

void SATRADU_Desbloquear()
{
    TraceExec(QStringLiteral("SATRADU_Desbloquear"), traceSatComandos(5));
    satComandoSimples(&TRADuSAT::DesbloquearSAT, QStringLiteral("DesbloquearSAT"));
}

// Collects the old code, its kind (1 activation, 2 emergency) and the new code, and stops at the
// first one cancelled or blank. The device changes before the configuration does, so a refusal
// leaves the stored code matching the one the device still uses.
void SATRADU_TrocarCodigoAtiva()
{
    TraceExec(QStringLiteral("SATRADU_TrocarCodigoAtiva"), traceSatComandos(6));
    const QString rotulo = QStringLiteral("Código de ativação ou emergência");
    QString antigo;
    if (!satPerguntar(kSatSenha, QStringLiteral("Informe o Código Antigo"), rotulo, QVariant(), antigo))
        return;
    if (antigo.isEmpty()) {
        satComandoErro(QStringLiteral("Você não informou o código antigo, operação cancelada!"));
        return;
    }
    QString opcao;
    if (!satPerguntar(kSatLista, QStringLiteral("Informe o Tipo de Código"), QStringLiteral("Tipo de código"),
                      QVariant(), opcao, QStringLiteral("1 - CÓDIGO DE ATIVAÇÃO\n2 - CÓDIGO DE EMERGÊNCIA"),
                      QStringLiteral("1\n2")))
        return;
    if (opcao.isEmpty()) {
        satComandoErro(QStringLiteral("Você não selecionou o tipo de código, operação cancelada!"));
        return;
    }
    QString novo;
    if (!satPerguntar(kSatSenha, QStringLiteral("Informe o Novo Código"), rotulo, QVariant(), novo))
        return;
    if (novo.isEmpty()) {
        satComandoErro(QStringLiteral("Você não informou o novo código, operação cancelada!"));
        return;
    }
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    sat->TrocarCodigoDeAtivacao(antigo, opcao.toInt(), novo);
    if (!SATRADU_ProcessaRetorno(*sat, QStringLiteral("TrocarCodigoDeAtivacao"), false))
        return;
    // The test on the left runs first, so no question appears when the old code typed equals the
    // stored one. An emergency code normally differs from it, and then the user decides whether
    // the new code should replace the stored activation code.
    if (antigo == SATGetCodigoAtivacao() ||
        MsgPerguntaAviso(
            QStringLiteral("Atualizar Código"),
            QStringLiteral("Deseja atualizar o código de ativação nas configurações do sistema para "
                           "que fique igual ao novo código informado?\rCaso não seja o código de "
                           "emergência é interessante atualizá-lo confirmando esta operação.")) == 1)
        satGuardarCodigo(novo);
}

// Formats what the component already holds and sends nothing to the device, so the values are as
// old as the last status query. Each label is padded with dots to 33 characters to align the
// values; a new line should keep that width. The reference is to live state, the returned strings
// are copies.
QStringList SATRADU_LinhasStatus()
{
    TRADuSATStatus &s = SATRADU_Componente().Status();
    return {
        QStringLiteral("NÚMERO SÉRIE DO SAT..............: ") + s.NumeroSerie,
        QStringLiteral("ENDEREÇO MAC (REDE)..............: ") + s.EnderecoMAC,
        QStringLiteral("STATUS LAN (REDE)................: ") + StatusLANToStr(s.StatusLAN),
        QStringLiteral("NÍVEL DA BATERIA.................: ") + NivelBateriaToStr(s.NivelBateria),
        QStringLiteral("MEMÓRIA DE TRABALHO TOTAL........: ") + s.MemoriaTotal,
        QStringLiteral("MEMÓRIA DE TRABALHO USADA........: ") + s.MemoriaUsada,
        QStringLiteral("DATA E HORA ATUAL................: ") + satDataHora(s.DataHoraAtual),
        QStringLiteral("VERSÃO DO SOFTWARE BÁSICO........: ") + s.VersaoSoftwareBasico,
        QStringLiteral("VERSÃO LAYOUT TABELA INFOR.......: ") + s.VersaoLayout,
        QStringLiteral("ÚLTIMO CF-E-SAT EMITIDO..........: ") + s.UltimoCFeEmitido,
        QStringLiteral("PRIMEIRO CF-E-SAT NA MEMÓRIA.....: ") + s.PrimeiroCFeMemoria,
        QStringLiteral("ÚLTIMO CF-E-SAT NA MEMÓRIA.......: ") + s.UltimoCFeMemoria,
        QStringLiteral("ÚLTIMO ENVIO DE CF-E AO SEFAZ....: ") + satDataHora(s.UltimoEnvioCFe),
        QStringLiteral("ÚLTIMA COMUNICAÇÃO COM SEFAZ.....: ") + satDataHora(s.UltimaComunicacaoSEFAZ),
        QStringLiteral("EMISSÃO DO CERTIFICADO INSTALADO.: ") + satData(s.EmissaoCertificado),
        QStringLiteral("VENCIMENTO CERTIFICADO INSTALADO.: ") + satData(s.VencimentoCertificado),
        QStringLiteral("ESTADO DE OPERAÇÃO DO SAT........: ") + EstadoOperacaoToStr(s.EstadoOperacao),
    };
}

void SATRADU_ConsultarStatusOperacional(bool silencioso)
{
    TraceExec(QStringLiteral("SATRADU_ConsultarStatusOperacional"), traceSatComandos(7));
    // A workstation without a device configured has no status to show.
    if (vxconfig::LerConfiguracaoPrograma(QStringLiteral("SAT"), QStringLiteral("MODELODLL")).toInt() == 0)
        return;
    TRADuSAT *sat = satParaComando();
    // Preparing the component and having it initialised are checked separately; if either fails,
    // neither the query nor the report file follows.
    if (!sat || !sat->Inicializado())
        return;
    // A failure here is shown even in silent mode and does not end the function. The return is
    // still processed, and the report, unless silent, is built from whatever status the component
    // last held.
    try {
        sat->ConsultarStatusOperacional();
    } catch (const std::exception &e) {
        satComandoErro(QStringLiteral("Ocorreu um erro ao relizar a consulta de status operacional: ") +
                       QString::fromUtf8(e.what()));
    }
    // Runs before the silent exit, so a silent call still has the device's answer processed; it
    // only skips the report file and the viewer.
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("ConsultarStatusOperacional"), silencioso);
    if (silencioso)
        return;
    const QString arquivo =
        QFileInfo(vxinifile::programPath()).absolutePath() + QStringLiteral("/SAT_STATUS.TXT");
    QFile::remove(arquivo);
    WriteFileAll(arquivo, vxtextfile::joinLines(SATRADU_LinhasStatus()));
    AbrirArquivoTexto(arquivo);
}

void SATRADU_ConsultarSAT()
{
    TraceExec(QStringLiteral("SATRADU_ConsultarSAT"), traceSatComandos(8));
    satComandoSimples(&TRADuSAT::ConsultarSAT, QStringLiteral("ConsultarSAT"));
}

void SATRADU_ConsultarNumeroSessao(int numero)
{
    TraceExec(QStringLiteral("SATRADU_ConsultarNumeroSessao"), traceSatComandos(9));
    qint64 n = numero;
    if (n < 0) {
        QVariant r;
        if (!GetValueForm(kSatInteiro, QStringLiteral("Número de Sessão"),
                          QStringLiteral("Informe o número da sessão para consulta"), QVariant(), r)) {
            satOperacaoCancelada();
            return;
        }
        // Kept in 64 bits until the range check. Narrowed to int first, a typed 4294967301 would
        // wrap to 5 and query a session nobody asked for.
        n = r.toLongLong();
    }
    // A negative parameter means "ask", but a negative number typed in answer is refused here
    // rather than asked for again. Both 0 and 999999 pass, which also makes the later cast to int
    // lossless.
    if (n < 0 || n > 999999) {
        satComandoErro(QStringLiteral("O número de sessão deve estar entre 0 e 999999!"));
        return;
    }
    // A sale or cancellation found under the session is saved in the
    // month's folders.
    SATRADU_SetConfig();
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    sat->ConsultarNumeroSessao(int(n));
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("ConsultarNumeroSessao"), false);
}

void SATRADU_AtualizarSoftwareSAT()
{
    TraceExec(QStringLiteral("SATRADU_AtualizarSoftwareSAT"), traceSatComandos(10));
    satComandoSimples(&TRADuSAT::AtualizarSoftwareSAT, QStringLiteral("AtualizarSoftwareSAT"));
}

void SATRADU_ConfigurarInterfaceRede()
{
    TraceExec(QStringLiteral("SATRADU_ConfigurarInterfaceRede"), traceSatComandos(11));
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    // The document is serialised from the component's current network settings; this command
    // neither asks for them nor changes them, so they must be filled in before it is called.
    sat->ConfigurarInterfaceDeRede(QString::fromUtf8(sat->Rede().AsXMLString()));
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("ConfigurarInterfaceDeRede"), false);
}

void SATRADU_TesteFimaFim()
{
    TraceExec(QStringLiteral("SATRADU_TesteFimaFim"), traceSatComandos(12));
    SATRADU_SetConfig();
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    // Builds the selected sale into the component's CF-e, which the next call serialises. The
    // component has to be ready first, and a sale that cannot be built ends the test before the
    // device is contacted.
    if (!SATRADU_VendaMontar(false, true))
        return;
    sat->TesteFimAFim(QString::fromUtf8(sat->CFe().GerarXML(true)));
    if (!SATRADU_ProcessaRetorno(*sat, QStringLiteral("TesteFimAFim"), false))
        return;
    // Reached only after the device accepted the test, since the number, series and key written to
    // the row are read from the CF-e afterwards.
    satRegistrarTeste(*sat);
}

void SATRADU_ExtrairLogs()
{
    TraceExec(QStringLiteral("SATRADU_ExtrairLogs"), traceSatComandos(13));
    // The destination is chosen before the component is prepared, so backing out costs no device
    // access. Unlike the input form's prompts, it ends without a warning.
    const QString arquivo =
        DialogSaveFile(QStringLiteral("*.log"), QStringLiteral("Arquivo de log"), QString());
    if (arquivo.isEmpty())
        return;
    TRADuSAT *sat = satParaComando();
    if (!sat)
        return;
    sat->ExtrairLogs(arquivo);
    SATRADU_ProcessaRetorno(*sat, QStringLiteral("ExtrairLogs"), false);
}

// Needs no device: it joins the fixed table with newlines between the names and none after the
// last, so splitting the text gives back the same positions.
QString SATRADU_XmlSignLibList()
{
    TraceExec(QStringLiteral("SATRADU_XmlSignLibList"), traceSatComandos(14));
    QStringList nomes;
    for (const char *n : kSatNomesBibliotecas)
        nomes << QString::fromLatin1(n);
    return nomes.join(QLatin1Char('\n'));
}
