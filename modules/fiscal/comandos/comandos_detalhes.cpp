/*
 * Carries out menu commands that open filtered lists, move XML and log lines between rows and
 * files, and save products again to check their codes. The handlers take no arguments: they read
 * the current row of the datasets on the shared TDM, and several refuse with a message when its
 * code is 0. List commands end in detalhesListaDe, which filters a single opening, or
 * AbrirListaDetalhe, which puts the filter into the stored statement for a while. A failed file
 * write is raised as an exception, so the closing message is not reached. The table at the end
 * ties the handlers to the names they are registered under.
 */
#include "comandos_detalhes.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_formmetrics.h"
#include "vx_lib.h"
#include "vx_progress.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/savefile.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString kTraceDetalhes = QStringLiteral("COMANDOSDETALHES");

QString dtl(const char *s)
{
    return QString::fromUtf8(s);
}

// The argument is the command's own number, from 1 to 12 here, and not a position in the code: 3
// gives "COMANDOSDETALHES3". A new command needs a number of its own to stay distinct in the
// trace.
QString traceDetalhes(int linha)
{
    return kTraceDetalhes + QString::number(linha);
}

void detalhesErro(const char *mensagem)
{
    MsgErro(dtl("Erro"), dtl(mensagem));
}

// The case's list on the rows of one value of a column, the value bound as a
// parameter of the opening's condition.
void detalhesListaDe(const char *caso, const char *campo, const QVariant &valor)
{
    TDM &dm = BibFiscalDM();
    const QString id = QLatin1String(caso);
    // Only the value is bound; the column name is joined into the SQL text, so it must be a fixed
    // name from the code and not something typed by a user. The dataset is opened with the filter
    // first and the grid shown after.
    dm.DataCase.OpenDataSetSQL(id,
                               QStringLiteral("WHERE ") + QLatin1String(campo) + QStringLiteral(" = :VALOR"),
                               0, {{QStringLiteral("VALOR"), valor}});
    dm.DataCase.ExecuteGrid(id);
}

// The archive viewers differ only in the id they pass; the case and its column are the same for
// MDF-e, invoice and SAT.
void detalhesArquivoDe(const QString &id)
{
    detalhesListaDe("XML", "XML_ID", id);
}

// The detail list of the current row's code, refused without one.
void detalhesDoCodigo(TDMDataSet &mestre, const char *campo, const char *caso, const char *semCodigo)
{
    // A code of 0 stands for no selected row and stops here, before a list is opened on a code
    // that names nothing.
    const int codigo = BibFiscalInteiro(mestre, campo);
    if (codigo == 0) {
        detalhesErro(semCodigo);
        return;
    }
    AbrirListaDetalhe(QLatin1String(caso), QLatin1String(campo), codigo);
}

void detalhesGravarArquivo(const QString &arquivo, const QByteArray &dados)
{
    // Turns a false result into an exception, so callers need no check of their own before they
    // report success.
    if (!rtl::SaveWhole(arquivo, dados))
        throw rtl::Exception(dtl("Não foi possível gravar o arquivo ") + arquivo);
}

} // namespace

void AbrirListaDetalhe(const QString &caso, const QString &campo, int codigo)
{
    TDM &dm = BibFiscalDM();
    TFormMetric *fm = dm.DataCase.GetFormMetric(caso);
    // The stored statement must be loaded before it is kept below; otherwise the condition would
    // be joined to an empty text and the guard would put that empty text back.
    if (fm->SqlStored.isEmpty())
        dm.DataCase.GetSQL(caso);
    const QString guardado = fm->SqlStored;
    const bool incluirWhere = fm->IncludeWhere;
    // Holds copies of both old values and restores them on every way out, exceptions included.
    // Without it the next ordinary opening of this case would still be limited to one code.
    auto volta = qScopeGuard([fm, guardado, incluirWhere] {
        fm->SqlStored = guardado;
        fm->IncludeWhere = incluirWhere;
    });
    // The dataset keeps the parameter's value when the list's searches give
    // it a new statement with the same condition in it.
    fm->SqlStored = guardado + QStringLiteral(" WHERE ") + campo + QStringLiteral(" = :CODIGO_DETALHE");
    // The stored text now carries its own WHERE, so a second one must not be started. This also
    // requires the case's statement to end where a WHERE can follow. For "NSP" and code 15 it ends
    // in "WHERE NFS_CODIGO = :CODIGO_DETALHE", with 15 bound.
    fm->IncludeWhere = false;
    dm.DataCase.OpenDataSetSQL(caso, QString(), 0, {{QStringLiteral("CODIGO_DETALHE"), codigo}});
    // Runs while the changed statement is still in place; the guard puts the old one back only
    // after this returns.
    dm.DataCase.ExecuteGrid(caso);
}

// ---- viewers of logs and archive rows ---------------------------------------

void Consultalogdemensagens1Click()
{
    TraceExec(dtl("TDM.Consultalogdemensagens1Click"), traceDetalhes(1));
    TDM &dm = BibFiscalDM();
    const int nota = BibFiscalInteiro(dm.NTF, "NTF_CODIGO");
    if (nota != 0) {
        detalhesListaDe("NTL", "NTF_CODIGO", nota);
        return;
    }
    // Without a note the log list shows what it showed before.
    dm.DataCase.ExecuteGrid(dtl("NTL"));
}

void VisualizarLOG1Click()
{
    TraceExec(dtl("TDM.VisualizarLOG1Click"), traceDetalhes(2));
    // The manifest's log is keyed by the text UUID, not by an integer code as the invoice log is.
    detalhesListaDe("MDL", "MDF_UUID", BibFiscalTexto(BibFiscalDM().MDF, "MDF_UUID"));
}

void VisualizarXMLsGeradosTransmitidos1Click()
{
    TraceExec(dtl("TDM.VisualizarXMLsGeradosTransmitidos1Click"), traceDetalhes(3));
    detalhesArquivoDe(XML_IdMDFe());
}

void VisualizarXMLsGeradosTransmitidos2Click()
{
    TraceExec(dtl("TDM.VisualizarXMLsGeradosTransmitidos2Click"), traceDetalhes(4));
    detalhesArquivoDe(XML_IdNFe());
}

void VisualizarXMLsGeradosTransmitidos3Click()
{
    TraceExec(dtl("TDM.VisualizarXMLsGeradosTransmitidos3Click"), traceDetalhes(5));
    detalhesArquivoDe(XML_IdSAT());
}

// ---- detail lists -----------------------------------------------------------

void ParcelasdaNFSe1Click()
{
    TraceExec(dtl("TDM.ParcelasdaNFSe1Click"), traceDetalhes(6));
    // NFS_CODIGO is both the field read from the note's row and the column the detail list is
    // filtered on, so the two sides must share that name.
    detalhesDoCodigo(BibFiscalDM().NFS, "NFS_CODIGO", "NSP", "Nenhuma nota selecionada!");
}

void DeduesdaNFSe1Click()
{
    TraceExec(dtl("TDM.DeduesdaNFSe1Click"), traceDetalhes(7));
    detalhesDoCodigo(BibFiscalDM().NFS, "NFS_CODIGO", "NSD", "Nenhuma nota selecionada!");
}

void VisualizarEventosVinculadosaestaVenda1Click()
{
    TraceExec(dtl("TDM.VisualizarEventosVinculadosaestaVenda1Click"), traceDetalhes(8));
    // Same path as the NFS-e details, with SAT_CODIGO as the shared column.
    detalhesDoCodigo(BibFiscalDM().SAT, "SAT_CODIGO", "SAR", "Nenhuma venda selecionada!");
}

// ---- recipient manifest XML ---------------------------------------------------

void SalvarcpiadoXML1Click()
{
    TraceExec(dtl("TDM.SalvarcpiadoXML1Click"), traceDetalhes(9));
    TDM &dm = BibFiscalDM();
    if (BibFiscalInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        detalhesErro("Nenhum manifesto na tela para salvar!");
        return;
    }
    const QString xml = BibFiscalTexto(dm.NMD, "NMD_XML");
    // Checked apart from the missing row, so that the user learns whether to select a manifest or
    // to transmit it.
    if (xml.trimmed().isEmpty()) {
        detalhesErro("O manifesto está sem xml, talvez não tenha sido transmitido!");
        return;
    }
    const QString arquivo = DialogSaveFile(dtl("*.xml"), dtl("Arquivo XML"), QString());
    if (arquivo.trimmed().isEmpty())
        return;
    // Written as UTF-8 bytes. A failed write throws here, so the message below follows only a
    // completed save.
    detalhesGravarArquivo(arquivo, xml.toUtf8());
    MsgInfo(dtl("Concluído"), dtl("Xml salvo em ") + arquivo + dtl("!"));
}

void AbrirXMLdearquivo1Click()
{
    TraceExec(dtl("TDM.AbrirXMLdearquivo1Click"), traceDetalhes(10));
    TDM &dm = BibFiscalDM();
    if (BibFiscalInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        detalhesErro("Nenhum manifesto na tela para abrir o xml!");
        return;
    }
    // The question comes before the file is chosen, and any answer but mrOk leaves the row
    // untouched.
    if (MsgPergunta(
            dtl("Abrir XML"),
            dtl("Tem certeza que deseja abrir o xml?\rSe já houver algum xml carregado ele será perdido e "
                "não será possível desafazer a operação.")) != ui::mrOk)
        return;
    // Besides an empty name, a path that is missing or is a folder ends the command silently, with
    // the row unchanged.
    const QString arquivo = DialogOpenFile(dtl("*.xml"), dtl("Arquivo XML"), QString(), QString());
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;
    // The file chosen takes the place of the XML the row held, as the
    // question warned.
    const QString texto = XML_LerArquivo(arquivo);
    BibFiscalGravarLinha(dm.NMD,
                         [&texto](vxdb::DataSet &n) { n.FieldByName(dtl("NMD_XML")).setAsString(texto); });
    MsgInfo(dtl("Concluído"), dtl("Xml carregado de ") + arquivo + dtl("!"));
}

// ---- invoice log to a text file -------------------------------------------------

void SalvarLogemArquivo1Click()
{
    TraceExec(dtl("TDM.SalvarLogemArquivo1Click"), traceDetalhes(11));
    const std::unique_ptr<QFileDialog> dialogo =
        SaveDialog(dtl("*.txt"), {dtl("Arquivo de Texto")}, {dtl("*.txt")});
    if (ui::execModal(*dialogo) != QDialog::Accepted || dialogo->selectedFiles().isEmpty())
        return;
    const QString arquivo = dialogo->selectedFiles().constFirst();
    // WriteFile reports a failed line and goes on: a file that cannot take
    // the lines is refused before the first one, so the end never reads as
    // done when nothing was written.
    {
        vxtextfile::refuseReadOnly(arquivo);
        QFile teste(arquivo);
        // Has to be read before the opening, which creates a missing file.
        const bool existia = teste.exists();
        // Append keeps the content of an existing file; opening with WriteOnly alone would empty
        // it during a mere trial. A file that the trial created is removed again, so the walk
        // below starts from the same state.
        if (!teste.open(QIODevice::WriteOnly | QIODevice::Append))
            throw rtl::Exception(dtl("Não foi possível gravar o arquivo ") + arquivo);
        teste.close();
        if (!existia)
            teste.remove();
    }
    vxdb::DataSet &ntl = BibFiscalLinha(BibFiscalDM().NTL);
    {
        // Keeps bound controls still during the walk and is released at the end of this block,
        // before the message appears. The walk itself leaves the dataset past its last row.
        vxdb::ControlsDisabled quieta(ntl);
        const auto campo = [&ntl](const char *nome) {
            return ntl.FieldByName(QLatin1String(nome)).AsString();
        };
        for (ntl.First(); !ntl.Eof(); ntl.Next())
            WriteFile(arquivo, campo("NTL_DATA") + dtl(" - ") + campo("NTL_HORA") + dtl(" - ") +
                                   campo("NTL_OPERA") + dtl(" - ") + campo("NTL_LOG"));
    }
    MsgInfo(dtl("Concluído"), dtl("Processo concluído!"));
}

// ---- NCM/NBS check of the products -------------------------------------------------

void ValidarcdigosNCMNBS1Click()
{
    TraceExec(dtl("TDM.ValidarcdigosNCMNBS1Click"), traceDetalhes(12));
    TDM &dm = BibFiscalDM();
    if (BibFiscalInteiro(dm.PRO, "PRO_CODIGO") == 0) {
        detalhesErro("Nenhum produto selecionado!");
        return;
    }
    if (MsgPergunta(
            dtl("Verificar NCM/NBS"),
            dtl("Deseja verificar os códigos NCM/NBS destes produtos?\rProdutos com código inválido serão "
                "marcados e aparecerão na tela após o processo. Além disso você poderá pesquisá-los "
                "usando o campo NCM/NBS VÁLIDO na tela de pesquisa (marque NÃO para ver os "
                "inválidos).")) != ui::mrOk)
        return;
    {
        vxdb::DataSet &pro = BibFiscalLinha(dm.PRO);
        // Raised only around the walk, so that the saves below run the check even though no field
        // has changed.
        dm.VerificandoNCM = true;
        pro.DisableControls();
        // Undoes all three on an error as well. The block closes before the list is reopened, so
        // by then the flag is down and the controls are live again.
        auto fim = qScopeGuard([&dm, &pro] {
            progress_hide();
            dm.VerificandoNCM = false;
            pro.EnableControls();
        });
        progress_show(dtl("Verificando"), pro.RecordCount());
        // Each product is its own unit of work: an error stops the walk with
        // the products checked so far kept and the failing one as it was.
        int posicao = 0;
        for (pro.First(); !pro.Eof();) {
            // The empty change is deliberate: the save itself is what is wanted, since the check
            // happens in it.
            BibFiscalGravarLinha(dm.PRO, [](vxdb::DataSet &) {});
            pro.Next();
            // Comes after Next, so the name shown is that of the product about to be checked while
            // the position counts those already done: after the first of three products it stands
            // at 1.
            progress_status(dtl("Verificando ") + pro.FieldByName(dtl("PRO_NOME")).AsString(), ++posicao);
        }
    }
    // A value of 1 marks an invalid code here, contrary to what the column's name suggests; the
    // closing message calls these rows the invalid ones.
    dm.DataCase.OpenDataSetSQL(dtl("PRO"), dtl("WHERE PRO_NCMVALIDO = 1"), 0);
    MsgInfo(dtl("Concluído!"), dtl("Processo concluído com sucesso!\rApenas os produtos com NCM/NBS inválido "
                                   "aparecerão na lista para que possa corrigi-los."));
}

// ---- registration -------------------------------------------------------------------

namespace {

struct TComandoDetalhe
{
    const char *nome;
    void (*rotina)();
};

// Single source for both functions below: a command added here is registered and listed at once,
// and one left out is neither.
constexpr TComandoDetalhe kComandosDetalhes[] = {
    {"Consultalogdemensagens1Click", Consultalogdemensagens1Click},
    {"VisualizarLOG1Click", VisualizarLOG1Click},
    {"VisualizarXMLsGeradosTransmitidos1Click", VisualizarXMLsGeradosTransmitidos1Click},
    {"VisualizarXMLsGeradosTransmitidos2Click", VisualizarXMLsGeradosTransmitidos2Click},
    {"VisualizarXMLsGeradosTransmitidos3Click", VisualizarXMLsGeradosTransmitidos3Click},
    {"ParcelasdaNFSe1Click", ParcelasdaNFSe1Click},
    {"DeduesdaNFSe1Click", DeduesdaNFSe1Click},
    {"VisualizarEventosVinculadosaestaVenda1Click", VisualizarEventosVinculadosaestaVenda1Click},
    {"SalvarcpiadoXML1Click", SalvarcpiadoXML1Click},
    {"AbrirXMLdearquivo1Click", AbrirXMLdearquivo1Click},
    {"SalvarLogemArquivo1Click", SalvarLogemArquivo1Click},
    {"ValidarcdigosNCMNBS1Click", ValidarcdigosNCMNBS1Click},
};

} // namespace

void InstallComandosDetalhesEntryPoints()
{
    for (const TComandoDetalhe &c : kComandosDetalhes) {
        void (*rotina)() = c.rotina;
        // The closure keeps its own copy of the function pointer and ignores the sender, since the
        // handlers read their rows from the shared datasets.
        entrypoints::RegisterCommand(QLatin1String(c.nome), [rotina](QObject *) { rotina(); });
    }
}

QStringList ComandosDetalhesEntryPoints()
{
    QStringList nomes;
    for (const TComandoDetalhe &c : kComandosDetalhes)
        nomes << QLatin1String(c.nome);
    return nomes;
}
