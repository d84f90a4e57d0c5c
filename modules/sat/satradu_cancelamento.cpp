/*
 * Cancels the last SAT sale, saves copies of its XML, reprints it and validates its data. The
 * routines share two things: the current row of the SAT dataset, which decides which stored XML is
 * read, and the component's CFe and CFeCanc, which hold the document being worked on. Printing,
 * validating and exporting sale data all replace CFe, and cancelling starts from whatever CFe
 * holds. A cancellation is first accepted by the device, then recorded and archived, and only then
 * printed from the archive.
 */
#include "satradu_cancelamento.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "bibfiscal_xml.h"
#include "configitens.h"
#include "dm.h"
#include "entrypoints.h"
#include "radusat.h"
#include "satradu_retorno.h"
#include "satradu_venda.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QFileInfo>

namespace {

QString traceSatCancelamento(int linha)
{
    return QStringLiteral("SATCANCELA") + QString::number(linha);
}

void satCancErro(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
}

void satConcluido()
{
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
}

// The stored documents of the selected sale: 0 the sale, 1 its cancellation.
constexpr int kSatVenda = 0;
constexpr int kSatCancelamento = 1;

QString satArmazenado(int operacao)
{
    // Takes no sale code: the document is that of the dataset's current row, which is why the loop
    // in satSalvarTodas only has to move the row.
    return XML_BuscarSAT(operacao);
}

// A name built from a stored key stays inside the chosen folder.
QString satNaPasta(const QString &pasta, const QString &nome)
{
    // Only the last path part of the name survives: "AD../x.xml" in folder "C:/copias/" gives
    // "C:/copias/x.xml".
    return pasta + QFileInfo(nome).fileName();
}

// Records the cancellation on the sale row and archives it.
void satRegistrarCancelamento(TRADuSAT &sat)
{
    // The first function fills the sale row and the second archives the cancellation XML. Both
    // read the component, so CFeCanc must still hold the answer of the cancellation just made.
    SATRADU_GravarVenda(
        [&sat](vxdb::DataSet &linha) {
            // Zero means yes in this column, as it does in SAT_INTER_TESTE, tested before a
            // cancellation.
            linha.FieldByName(QStringLiteral("SAT_INTER_CANCELADA")).setAsInteger(0);
            linha.FieldByName(QStringLiteral("SAT_INTER_CHAVECANC")).setAsString(sat.CFeCanc().infCFe.ID);
            linha.FieldByName(QStringLiteral("SAT_INTER_DATACANCELA")).setAsDate(SATRADU_DataServidor());
            linha.FieldByName(QStringLiteral("SAT_INTER_HORACANCELA")).setAsTime(SATRADU_HoraServidor());
        },
        [&sat] { XML_GravarSAT(kSatCancelamento, QStringLiteral("TRANSMITIDO"), sat); });
}

// The sale data of the selected sale built for the device into the
// component's CFe, without asking whether it was issued.
bool satMontarDadosVenda(TRADuSAT &sat)
{
    // The document settings go in before the sale is built, and the result tells whether the build
    // succeeded. CFe is overwritten, so a sale loaded earlier is no longer there.
    SATRADU_ConfigurarDocumento(sat);
    return SATRADU_VendaMontar(true, false);
}

void satSalvarDadosVenda()
{
    TRADuSAT &sat = SATRADU_Componente();
    const QString arquivo = DialogSaveFile(QStringLiteral("*.xml"), QStringLiteral("Arquivo XML"), QString());
    // The file is chosen before the build, so giving up in the dialog leaves CFe as it was, and a
    // failed build writes no file.
    if (arquivo.isEmpty() || !satMontarDadosVenda(sat))
        return;
    // The sale data are UTF-8 XML: written as built, not as a Windows-1252
    // text file.
    vxtextfile::saveBytes(arquivo, sat.CFe().GerarXML(true));
    satConcluido();
}

void satSalvarTodas(bool cancelamento)
{
    QString pasta = SelectDirCaption(QStringLiteral("Selecione o caminho para salvar"), QString());
    if (pasta.isEmpty())
        return;
    // satNaPasta simply joins the two texts, so without the final slash "C:/copias" and "AD1.xml"
    // would become "C:/copiasAD1.xml".
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    vxdb::DataSet &lista = BibFiscalLinha(BibFiscalDM().SAT);
    // The loop walks the same dataset the user's list shows, so the position is noted to be put
    // back afterwards.
    const int posicao = lista.RecNo();
    {
        // Controls stay disabled for this block only; they are back before the closing message
        // appears.
        vxdb::ControlsDisabled parado(lista);
        for (lista.First(); !lista.Eof(); lista.Next()) {
            const int operacao = cancelamento ? kSatCancelamento : kSatVenda;
            // Sales never sent, or never cancelled when cancellations are wanted, have no such
            // document and are passed over without a message.
            if (satArmazenado(operacao).trimmed().isEmpty())
                continue;
            const QString nome =
                cancelamento
                    ? QStringLiteral("AD") +
                          lista.FieldByName(QStringLiteral("SAT_INTER_CHAVECANC")).AsString() +
                          QStringLiteral("-canc.xml")
                    : QStringLiteral("AD") + lista.FieldByName(QStringLiteral("SAT_INTER_CHAVE")).AsString() +
                          QStringLiteral(".xml");
            XML_SalvarArquivoSAT(operacao, satNaPasta(pasta, nome));
        }
        // A position of 0 means there was no current record to return to.
        if (posicao > 0)
            lista.setRecNo(posicao);
    }
    satConcluido();
}

void satSalvarSelecionada(bool cancelamento)
{
    const int operacao = cancelamento ? kSatCancelamento : kSatVenda;
    if (satArmazenado(operacao).trimmed().isEmpty()) {
        satCancErro(cancelamento ? QStringLiteral("Esta venda não foi cancelada!")
                                 : QStringLiteral("Esta venda não foi transmitida ao SAT!"));
        return;
    }
    // Both copies are named after the sale's key.
    const QString proposto = QStringLiteral("AD") + BibFiscalTexto(BibFiscalDM().SAT, "SAT_INTER_CHAVE") +
                             (cancelamento ? QStringLiteral("-canc.xml") : QStringLiteral(".xml"));
    // The name is only a proposal; the path the user confirms is used as it is.
    const QString arquivo = DialogSaveFile(QStringLiteral("*.xml"), QStringLiteral("Arquivo XML"),
                                           QFileInfo(proposto).fileName());
    if (arquivo.isEmpty())
        return;
    XML_SalvarArquivoSAT(operacao, arquivo);
    satConcluido();
}

} // namespace

void SATRADU_CancelaUltimaVenda()
{
    TraceExec(QStringLiteral("SATRADU_CancelaUltimaVenda"), traceSatCancelamento(1));
    TRADuSAT &sat = SATRADU_Componente();
    // The CF-e the component holds; none: the last sale of this workstation.
    // The device itself refuses a key that is not its last CF-e.
    if (sat.CFe().infCFe.ID.isEmpty() && !CarregaUltimoCupom()) {
        satCancErro(
            QStringLiteral("Não há nenhuma venda carregada no componente para cancelar!\rSó é possível "
                           "cancelar a venda logo após emiti-la!"));
        return;
    }
    TDM &dm = BibFiscalDM();
    // Moves the SAT dataset to the sale with this key. The checks below, the recording and the
    // printing all depend on that row being current.
    BibFiscalAbrirCaso("SAT", "SAT_INTER_CHAVE", sat.CFe().infCFe.ID);
    const int codigo = BibFiscalInteiro(dm.SAT, "SAT_CODIGO");
    if (codigo == 0) {
        satCancErro(QStringLiteral("Venda não localizada no sistema!"));
        return;
    }
    // The stored cancellation XML is what marks a sale as cancelled here, not the
    // SAT_INTER_CANCELADA column.
    if (!BibFiscalTexto(dm.SAT, "SAT_INTER_XMLCANC").trimmed().isEmpty()) {
        satCancErro(QStringLiteral("Esta venda já foi cancelada!"));
        return;
    }
    // Zero marks a sale made by the end-to-end test.
    if (BibFiscalInteiro(dm.SAT, "SAT_INTER_TESTE") == 0) {
        satCancErro(QStringLiteral(
            "Não é possível cancelar porque este CF-e-SAT é o resultado de um teste fim a fim!"));
        return;
    }
    // Only answer 1 confirms; any other answer ends the routine before the device is addressed.
    if (MsgPergunta(
            QStringLiteral("Confirmação"),
            QStringLiteral("IMPORTANTE! o cancelamento é feito apenas sobre a última venda emitida deste "
                           "que este programa foi aberto e tenha sido emitida nos últimos 30 minutos.\rTem "
                           "certeza que deseja cancelar a última venda?")) != 1)
        return;
    SATRADU_SetConfig();
    if (!SATRADU_PrepararComponente())
        return;
    // The device judges the time limit itself.
    sat.CancelarUltimaVenda();
    // When the answer is judged a failure the row and the archive stay untouched, so the sale
    // still counts as not cancelled.
    if (!SATRADU_ProcessaRetorno(sat, QStringLiteral("CancelarUltimaVenda"), false))
        return;
    // Must come before the print, because SATRADU_Imprimir reads the cancellation from the archive
    // and stops with an error when it is missing.
    satRegistrarCancelamento(sat);
    AddLog(QStringLiteral("SAT"), QStringLiteral("CANCELADO"), QString());
    entrypoints::RunPrint(QStringLiteral("SATRADU_Imprimir"), {codigo, true, false});
}

void SATRADU_SalvaXML(bool todasDaLista, bool cancelamento, bool dadosVenda)
{
    TraceExec(QStringLiteral("SATRADU_SalvaXML"), traceSatCancelamento(2));
    if (BibFiscalInteiro(BibFiscalDM().SAT, "SAT_CODIGO") == 0) {
        satCancErro(QStringLiteral("Nenhuma venda selecionada!"));
        return;
    }
    // The flags have an order of precedence: sale data wins over the other two, then the whole
    // list, then the selected sale. The row check above applies even to the whole list, so an
    // empty list ends there.
    if (dadosVenda)
        satSalvarDadosVenda();
    else if (todasDaLista)
        satSalvarTodas(cancelamento);
    else
        satSalvarSelecionada(cancelamento);
}

void SATRADU_Imprimir(bool cancelamento, bool solicitado)
{
    TraceExec(QStringLiteral("SATRADU_Imprimir"), traceSatCancelamento(3));
    const QString venda = satArmazenado(kSatVenda);
    if (venda.trimmed().isEmpty()) {
        satCancErro(QStringLiteral("Esta venda não foi transmitida, xml não encontrado!"));
        return;
    }
    TRADuSAT &sat = SATRADU_Componente();
    // Each stored document is checked before it is loaded, so a missing one leaves the component
    // unchanged. A cancellation extract needs both, the sale in CFe and its cancellation in
    // CFeCanc.
    if (cancelamento) {
        const QString canc = satArmazenado(kSatCancelamento);
        if (canc.trimmed().isEmpty()) {
            satCancErro(QStringLiteral("Esta venda não foi cancelada, xml não encontrado!"));
            return;
        }
        sat.CFeCanc().SetAsXMLString(canc.toUtf8());
    }
    sat.CFe().SetAsXMLString(venda.toUtf8());
    // Two booleans, never a lone string, so the print routine uses the loaded component instead of
    // reading an XML argument.
    entrypoints::RunPrint(QStringLiteral("ImprimirExtratoSAT"), {cancelamento, solicitado});
}

void SATRADU_Validar()
{
    TraceExec(QStringLiteral("SATRADU_Validar"), traceSatCancelamento(4));
    TRADuSAT &sat = SATRADU_Componente();
    // Validates data built anew from the current row, not the XML stored when the sale was sent.
    if (!satMontarDadosVenda(sat))
        return;
    int biblioteca =
        vxconfig::LerConfiguracaoPrograma(QStringLiteral("SAT"), QStringLiteral("LIBVALIDA")).toInt();
    // A number outside the range of the enumeration would make the cast below meaningless, so it
    // falls back to xsMsXml. Text that is not a number has already become 0 through toInt.
    if (biblioteca < xsNone || biblioteca > xsLibXml2)
        biblioteca = xsMsXml;
    sat.Config().setXmlSignLib(TSSLXmlSignLib(biblioteca));
    // The schema is looked up beside the program: for "C:/loja/app.exe" it is
    // "C:/loja/SCHEMASAT/CfeDadosVendaAPL_0007.xsd".
    sat.Config().ArqSchema = QFileInfo(vxinifile::programPath()).absolutePath() +
                             QStringLiteral("/SCHEMASAT/CfeDadosVendaAPL_0007.xsd");
    QString erro;
    // GerarXML gives UTF-8 bytes, so they are decoded as such for the validator; erro brings back
    // the text shown on failure.
    if (sat.ValidarDadosVenda(QString::fromUtf8(sat.CFe().GerarXML(true)), erro))
        MsgInfo(QStringLiteral("Sucesso"),
                QStringLiteral("XML validado com sucesso, nenhum erro foi encontrado!"));
    else
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Erro na validação do xml!\r") + erro);
}
