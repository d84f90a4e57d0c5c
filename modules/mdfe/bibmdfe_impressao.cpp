/*
 * Prints the current manifest and its events, and moves the manifest's XML between the archive and
 * files on disk. A print fetches the archived XML with XML_BuscarMDFe, loads it into the shared
 * component returned by MDFeRADU() and runs a print service that gets that component as its last
 * argument. As the component is shared, each load here clears it first and its former document is
 * lost. The file commands enter through MDFeRADU_ArquivoXML, which chooses between loading, saving
 * one and saving all.
 */
#include "bibmdfe_impressao.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "bibmdfe_comum.h"
#include "bibmdfe_config.h"
#include "dfeauxiliar.h"
#include "dm.h"
#include "entrypoints.h"
#include "mdfe_install.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_windows.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/form.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

using mdfetexto::u;

namespace {

// Each name here is also registered in InstallMdfeImpressao, three as prints, three as commands
// and one as a call; a name added or renamed in one place has to change in the other, letter for
// letter.
const char *const kImpressaoEntradas[] = {
    "MDFeRADU_Damdfe",           "MDFeRADU_ImprimirCancelamento", "MDFeRADU_ImprimirEncerramento",
    "AbrirXMLdearquivo2Click",   "SalvarXMLemarquivo1Click",      "SalvartodososXMLsemarquivo1Click",
    "MDFeRADU_CarregarManifesto"};

// A blank MDF_UUID in the current row counts as no selection. The user is told here, so callers
// just return on false.
bool mdfeSelecionado()
{
    if (!MDFeCampo("MDF_UUID").trimmed().isEmpty())
        return true;
    MsgErro(kMDFeErro, u("Nenhum MDF-e selecionado!"));
    return false;
}

// The print routines' arguments: logo file, PDF file (none: the preview),
// e-mail of the preview (none) and the component.
QVariantList mdfeArgumentosImpressao()
{
    return {BibFiscalDM().LogoDanfe, QString(), QString(),
            QVariant::fromValue<QObject *>(static_cast<QObject *>(&MDFeRADU()))};
}

// Both XMLs are fetched and checked before this routine hands them on to be loaded. The manifest
// is tested first: with neither XML archived, the user sees the message about the manifest and not
// semEvento.
void mdfeImprimirEventoArquivado(int operacao, const char *semEvento)
{
    if (!mdfeSelecionado())
        return;
    const QString manifesto = XML_BuscarMDFe(opxGerar);
    if (manifesto.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("O XML do MDF-e não foi gerado, ele pode não ter sido enviado!"));
        return;
    }
    const QString evento = XML_BuscarMDFe(operacao);
    if (evento.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u(semEvento));
        return;
    }
    MDFeRADU_ImprimirEvento(manifesto, evento);
}

// A key that names a file inside the chosen folder: a folder separator in
// the column would write elsewhere.
bool mdfeChaveNomeia(const QString &chave)
{
    return !chave.contains(QLatin1Char('/')) && !chave.contains(QLatin1Char('\\'));
}

void mdfeCarregarArquivo()
{
    const QString arquivo = DialogOpenFile(u(".xml"), u("Arquivo xml"), QString(), QString());
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;
    if (MsgPergunta(u("Abrir XML"), u("Deseja carregar o xml do arquivo para o MDF-e selecionado?")) !=
        ui::mrOk)
        return;
    mdfe::TRADuMDFe &mdf = MDFeRADU();
    // The old document goes first, so it is lost even when the file cannot be loaded; the archive
    // is not written then, since the exception comes before XML_GravarMDFe.
    mdf.Manifestos().Clear();
    if (!mdf.Manifestos().LoadFromFile(arquivo))
        throw rtl::Exception(u("O arquivo não contém um MDF-e: ") + arquivo);
    // What is stored is the file's own text, read again from disk, while the component holds the
    // parsed form.
    XML_GravarMDFe(opxGerar, u("ARQUIVO CARREGADO COM SUCESSO"), mdf, ReadStrFile(arquivo));
}

void mdfeSalvarTodos()
{
    QString pasta = SelectDir(QString());
    if (pasta.isEmpty())
        return;
    if (MsgPergunta(u("Salvar XML"), u("Deseja salvar os xmls dos MDF-e no caminho selecionado?")) !=
        ui::mrOk)
        return;
    pasta = QDir::fromNativeSeparators(pasta);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    vxdb::DataSet &mdf = BibFiscalLinha(BibFiscalDM().MDF);
    // The key and the archived XML are taken from the current row, so the loop has to move the
    // shared MDF cursor; the bookmark brings it back to the row that was selected.
    const vxdb::DataSet::Bookmark atual = mdf.GetBookmark();
    // Every row under its key, as the column holds it: rows without a key
    // share the name "-mdfe.xml", the later replacing the earlier.
    mdf.First();
    while (!mdf.Eof()) {
        const QString chave = MDFeCampo("MDF_ENVIO_CHAVE");
        if (mdfeChaveNomeia(chave))
            XML_SalvarArquivoMDFe(opxGerar, pasta + chave + u("-mdfe.xml"));
        mdf.Next();
    }
    if (atual && mdf.BookmarkValid(atual))
        mdf.GotoBookmark(atual);
}

void mdfeSalvarUm()
{
    if (XML_BuscarMDFe(opxGerar).trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("O XML do MDF-e não foi gerado, impossível salvar!"));
        return;
    }
    const QString arquivo =
        DialogSaveFile(u(".xml"), u("Arquivo xml"), MDFeCampo("MDF_ENVIO_CHAVE") + u("-mdfe.xml"));
    if (arquivo.isEmpty())
        return;
    if (MsgPergunta(u("Salvar XML"), u("Deseja salvar o xml dos MDF-e selecionado?")) != ui::mrOk)
        return;
    XML_SalvarArquivoMDFe(opxGerar, arquivo);
}

} // namespace

void MDFeRADU_Damdfe()
{
    if (!mdfeSelecionado())
        return;
    const QString xml = XML_BuscarMDFe(opxGerar);
    if (xml.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("O XML do MDF-e não foi gerado, impossível imprimir!"));
        return;
    }
    vxdb::DataSet &row = BibFiscalLinha(BibFiscalDM().MDF);
    // The print is set up with the row's own emission type and environment; false is the
    // certificate argument.
    MDFeRADU_SetConfig(row.FieldByName(QStringLiteral("MDF_TPEMIS")).AsInteger(),
                       row.FieldByName(QStringLiteral("MDF_TPAMB")).AsInteger(), false, rtl::Date());
    mdfe::TRADuMDFe &mdf = MDFeRADU();
    mdf.Manifestos().Clear();
    mdf.Manifestos().LoadFromString(xml, false);
    entrypoints::RunPrint(u("radu_imprimirdamdfe"), mdfeArgumentosImpressao());
}

void MDFeRADU_ImprimirCancelamento()
{
    mdfeImprimirEventoArquivado(
        opxCancelar, "O XML de cancelamento do MDF-e não foi gerado, ele pode não ter sido cancelado!");
}

void MDFeRADU_ImprimirEncerramento()
{
    mdfeImprimirEventoArquivado(
        opxEncerrar, "O XML de encerramento do MDF-e não foi gerado, ele pode não ter sido encerrado!");
}

// The event list is emptied along with the manifests, otherwise an event left from an earlier
// operation would stay beside this one. A blank manifest is allowed and leaves that list empty; a
// blank event is refused, but after both lists have been cleared.
void MDFeRADU_ImprimirEvento(const QString &AXMLManifesto, const QString &AXMLEvento)
{
    mdfe::TRADuMDFe &mdf = MDFeRADU();
    mdf.Manifestos().Clear();
    mdf.EventoMDFe().Evento.Clear();
    if (!AXMLManifesto.trimmed().isEmpty())
        mdf.Manifestos().LoadFromString(AXMLManifesto, false);
    if (AXMLEvento.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, u("Não foi possível carregar o xml do evento!"));
        return;
    }
    mdf.EventoMDFe().LerXMLFromString(AXMLEvento);
    entrypoints::RunPrint(u("radu_imprimireventomdfe"), mdfeArgumentosImpressao());
}

void MDFeRADU_ArquivoXML(bool ACarregar, bool ATodos)
{
    if (!mdfeSelecionado())
        return;
    // ACarregar is tested first, so with both flags true a file is loaded and ATodos is ignored.
    if (ACarregar)
        mdfeCarregarArquivo();
    else if (ATodos)
        mdfeSalvarTodos();
    else
        mdfeSalvarUm();
}

void InstallMdfeImpressao()
{
    entrypoints::RegisterPrint(u("MDFeRADU_Damdfe"), [](const QVariantList &) { MDFeRADU_Damdfe(); });
    entrypoints::RegisterPrint(u("MDFeRADU_ImprimirCancelamento"),
                               [](const QVariantList &) { MDFeRADU_ImprimirCancelamento(); });
    entrypoints::RegisterPrint(u("MDFeRADU_ImprimirEncerramento"),
                               [](const QVariantList &) { MDFeRADU_ImprimirEncerramento(); });
    // The map carries the argument in and the result out. The object put under MDFe is the shared
    // component and not a copy, so the caller has to use it before another operation clears it.
    entrypoints::RegisterCall(u("MDFeRADU_CarregarManifesto"), [](QVariantMap &v) {
        mdfe::TRADuMDFe &mdf = MDFeRADU();
        mdf.Manifestos().Clear();
        mdf.Manifestos().LoadFromString(v.value(u("XML")).toString(), false);
        v.insert(u("MDFe"), QVariant::fromValue<QObject *>(static_cast<QObject *>(&mdf)));
    });
    entrypoints::RegisterCommand(u("AbrirXMLdearquivo2Click"),
                                 [](QObject *) { MDFeRADU_ArquivoXML(true, false); });
    entrypoints::RegisterCommand(u("SalvarXMLemarquivo1Click"),
                                 [](QObject *) { MDFeRADU_ArquivoXML(false, false); });
    entrypoints::RegisterCommand(u("SalvartodososXMLsemarquivo1Click"),
                                 [](QObject *) { MDFeRADU_ArquivoXML(false, true); });
}

QStringList MdfeImpressaoEntryPoints()
{
    QStringList nomes;
    for (const char *n : kImpressaoEntradas)
        nomes << QString::fromLatin1(n);
    return nomes;
}
