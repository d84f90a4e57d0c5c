/*
 * Works on the row the NTF dataset currently stands on, so each action's outcome depends on where
 * that cursor is. The four actions first refuse a missing note, then take its XML through the XML_
 * routines, which archive operation 0 or 1 steers. Printing and loading also pass through the one
 * shared NF-e component, emptied before a document is read into it. Mailing builds on the other
 * paths: it saves the XML and has the DANFE routine write a PDF, both into a temporary folder. The
 * entry points at the end turn loosely typed arguments into these calls.
 */
#include "nfe_arquivos.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dfenfe.h"
#include "dm.h"
#include "entrypoints.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_radu_danfe.h"
#include "vx_string.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include "platform/db/vxdb.h"
#include "platform/ui/form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace {

// Each action adds its own digit, 1 to 4, so a trace entry such as "NFEARQUIVOS3" points to one
// routine, here the loading of a file.
const QString kTraceArquivosNFe = QStringLiteral("NFEARQUIVOS");

QString arqU(const char *s)
{
    return QString::fromUtf8(s);
}

// Returned by reference: a First, Next or Locate on it moves the row that arqCampo, arqChave and
// the actions read afterwards.
vxdb::DataSet &arqNota()
{
    return BibFiscalLinha(BibFiscalDM().NTF);
}

QString arqCampo(const char *campo)
{
    return arqNota().FieldByName(QLatin1String(campo)).AsString();
}

// True means there is no note and the user has already been told, so callers just return without a
// message of their own.
bool arqSemNota()
{
    if (arqNota().FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger() != 0)
        return false;
    MsgErro(arqU("Erro"), arqU("Nenhuma nota selecionada!"));
    return true;
}

// Only the key's digits reach a file name: a key column holding anything
// else cannot lead a file out of its folder. A note not yet authorised is
// named by the key its XML carries.
QString arqChave()
{
    return BibFiscalChaveDaNota();
}

void arqConcluido()
{
    MsgInfo(arqU("Concluído"), arqU("Processo concluído com sucesso!"));
}

// Archive operation codes.
constexpr int kArqGerar = 0;
constexpr int kArqCancelar = 1;

// The name of the XML document's root element; empty when it is no XML.
QString arqRaiz(const QString &texto)
{
    QXmlStreamReader r(texto);
    // The declaration and any leading comments are passed over until the first element. A parse
    // error also makes atEnd() true, so broken text ends the loop and yields the empty name. The
    // name comes without a namespace prefix.
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.name().toString();
    }
    return QString();
}

// Whether the loaded note is the current row's: the same key, or, while the
// row has no key yet, the company's note of the row's model, series and number.
bool arqNotaDaLinha(const TNFe &nfe)
{
    // An NF-e Id is "NFe" followed by the 44 digits of the key; only the digits can be compared
    // with the row's key.
    const QString chaveArquivo = ExtractNumbers(nfe.InfNFe.Id);
    const QString chaveLinha = arqChave();
    // Once the row has a key, it alone decides. Company, series and number are not consulted, so a
    // file with equal numbering but another key is still refused.
    if (!chaveLinha.isEmpty())
        return chaveArquivo == chaveLinha;
    const QString cnpjEmpresa = ExtractNumbers(BibFiscalTexto(BibFiscalDM().REG, "REG_CPF"));
    vxdb::DataSet &ntf = arqNota();
    // The empty test comes first because a company row without digits would otherwise equal a file
    // whose issuer has none either.
    return !cnpjEmpresa.isEmpty() && ExtractNumbers(nfe.Emit.CNPJCPF) == cnpjEmpresa &&
           nfe.Ide.mod == ntf.FieldByName(QStringLiteral("NTF_MODELO")).AsString().trimmed().toInt() &&
           nfe.Ide.serie == ntf.FieldByName(QStringLiteral("NTF_SERIE")).AsInteger() &&
           nfe.Ide.nNF == ntf.FieldByName(QStringLiteral("NTF_NUMERO")).AsInteger();
}

// The note row of that code made current; 0 keeps the current one.
void arqPosicionar(int codigo)
{
    // Skipping the call when the code is already current leaves the dataset, and any list the user
    // is working through, untouched.
    if (codigo == 0 || arqNota().FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger() == codigo)
        return;
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", codigo);
}

} // namespace

void NFeRADU_Danfe(const QString &arquivoPdf, bool simplificado)
{
    TraceExec(arqU("NFeRADU_Danfe"), kTraceArquivosNFe + arqU("1"));
    if (arqSemNota())
        return;
    vxdb::DataSet &ntf = arqNota();
    // Trimmed once for all uses: NFeRADU_SetConfigServico and the comparisons below match "55" and
    // "65" exactly, so a padded column value would select nothing.
    const QString modelo = arqCampo("NTF_MODELO").trimmed();
    // Must run before the note is loaded, since the component otherwise keeps the model and form
    // of the previous operation. The false asks for no certificate, as nothing is signed or sent
    // here.
    NFeRADU_SetConfig(modelo, arqCampo("NTF_VERSAO"), arqCampo("NTF_PROTOCOLO"), false,
                      ntf.FieldByName(QStringLiteral("NTF_FORMAEMISSAO")).AsInteger(),
                      ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate());
    const QString xml = XML_BuscarNFe(kArqGerar);
    if (xml.trimmed().isEmpty()) {
        MsgErro(arqU("Erro"), arqU("O XML da NF-e não foi gerado, impossível imprimir!"));
        return;
    }
    TRADuNFe &nfe = NFeRADU_Componente();
    // The whole component is handed to the printing routine, so a note left from an earlier
    // operation must not stay beside this one.
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xml, false);
    if (modelo == QLatin1String("55")) {
        const QString email =
            BibFiscalClienteDaNota().FieldByName(QStringLiteral("CON_MAIL")).AsString().trimmed();
        // The paper settings are read just before printing, so a change in the INI file counts for
        // the next receipt without a restart.
        if (simplificado)
            LerPapelDANFeSimplificado(GetDirConfig(arqU("impressao.ini")));
        // The logo is looked up only now because NFEGetLogoDanfe examines the first loaded note to
        // decide on its fallback picture.
        radu_imprimirdanfe(NFEGetLogoDanfe(), arquivoPdf, arqCampo("NTF_PROTOCOLO"), simplificado, -1, &nfe,
                           arqCampo("NTF_CANCELADA") == QLatin1String("S"), email);
    } else if (modelo == QLatin1String("65")) {
        entrypoints::RunPrint(arqU("ImprimirDanfeNFCe"), {xml, arquivoPdf});
    }
}

void NFeRADU_SalvaXML(bool todos, bool cancelamento)
{
    TraceExec(arqU("NFeRADU_SalvaXML"), kTraceArquivosNFe + arqU("2"));
    if (arqSemNota())
        return;
    // The suffix and the operation code are chosen from the same flag and must stay paired, or a
    // cancellation would be saved under the name of the note's XML.
    const QString sufixo = cancelamento ? arqU("-nfe-cancelamento.xml") : arqU("-nfe.xml");
    const int operacao = cancelamento ? kArqCancelar : kArqGerar;

    if (!todos) {
        const QString arquivo = DialogSaveFile(arqU("xml"), arqU("Arquivo XML"), arqChave() + sufixo);
        // An empty name means the dialog was cancelled; that is no error, so nothing is said.
        if (arquivo.isEmpty())
            return;
        if (!XML_SalvarArquivoNFe(operacao, arquivo)) {
            MsgErro(arqU("Erro"), arqU("O XML desta nota ainda não foi gerado!"));
            return;
        }
        arqConcluido();
        return;
    }

    QString pasta = SelectDirCaption(arqU("Selecione o caminho para salvar"), QString());
    if (pasta.isEmpty())
        return;
    // File names are appended by plain concatenation; without the closing "/" the key would run
    // into the folder's last name.
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    vxdb::DataSet &ntf = arqNota();
    // The loop moves the shared cursor to the end of the list, so the code of the user's note is
    // kept to find it again.
    const int atual = ntf.FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
    ntf.First();
    while (!ntf.Eof()) {
        // Read anew on each pass, since arqChave follows the cursor.
        const QString chave = arqChave();
        // A row without key never had an XML made: nothing to name the file after.
        if (!chave.isEmpty())
            XML_SalvarArquivoNFe(operacao, pasta + chave + sufixo);
        ntf.Next();
    }
    // Brings the selection back to the note that was current before the export.
    ntf.Locate(QStringLiteral("NTF_CODIGO"), atual);
    arqConcluido();
}

void NFeRADU_AbreXML()
{
    TraceExec(arqU("NFeRADU_AbreXML"), kTraceArquivosNFe + arqU("3"));
    if (arqSemNota())
        return;
    const QString arquivo =
        DialogOpenFile(arqU("xml"), arqU("Arquivo XML"), QString(), arqChave() + arqU("-nfe.xml"));
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;
    if (MsgPergunta(arqU("Abrir XML"), arqU("Deseja carregar o xml do arquivo para a nota selecionada?")) !=
        ui::mrOk)
        return;
    const QString texto = XML_LerArquivo(arquivo);

    // The archived XML is what "Apenas transmitir" sends as this note: only
    // the note's own document may take that place.
    TRADuNFe &nfe = NFeRADU_Componente();
    // Emptied first so that the count of 1 tested below speaks of this file alone.
    nfe.NotasFiscais().Clear();
    bool daNota = false;
    const QString raiz = arqRaiz(texto);
    // Accepts a bare note (NFe) or one wrapped with its authorisation (nfeProc). An event, a
    // cancellation or text that is no XML stops here, before the component tries to load it.
    if (raiz == QLatin1String("NFe") || raiz == QLatin1String("nfeProc")) {
        try {
            // The order matters: Items(0) is touched only after loading succeeded and exactly one
            // note is present.
            daNota = nfe.NotasFiscais().LoadFromString(texto, false) && nfe.NotasFiscais().Count() == 1 &&
                     arqNotaDaLinha(nfe.NotasFiscais().Items(0).NFe());
        } catch (const std::exception &) {
            daNota = false;
        }
    }
    if (!daNota) {
        // The refused document must not linger on the shared component, where a later operation
        // could take it for the current note.
        nfe.NotasFiscais().Clear();
        MsgErro(arqU("Erro"), arqU("O XML do arquivo não pertence à nota selecionada!"));
        return;
    }
    XML_GravarNFe(kArqGerar, arqU("ARQUIVO CARREGADO COM SUCESSO"), nfe, texto);
    arqConcluido();
}

void NFeRADU_SendMail(bool xml, bool danfe)
{
    TraceExec(arqU("NFeRADU_SendMail"), kTraceArquivosNFe + arqU("4"));
    if (arqSemNota())
        return;
    // Checked before the address is asked for, so the user types nothing for a note that cannot be
    // sent.
    if (XML_BuscarNFe(kArqGerar).trimmed().isEmpty()) {
        MsgErro(arqU("Erro"), arqU("O XML desta nota ainda não foi gerado!"));
        return;
    }
    QString endereco = BibFiscalClienteDaNota().FieldByName(QStringLiteral("CON_MAIL")).AsString().trimmed();
    if (endereco.isEmpty()) {
        QVariant valor;
        // A cancelled question leaves the address empty and falls into the same error as a blank
        // answer.
        if (GetValueForm(0, arqU("E-mail"), arqU("Informe o e-mail do cliente"), QString(), valor))
            endereco = valor.toString().trimmed();
    }
    if (endereco.isEmpty()) {
        MsgErro(arqU("Erro"), arqU("O e-mail do cliente não foi informado!"));
        return;
    }
    // With neither part wanted, the single-file branch at the end would otherwise send the path of
    // a PDF that was never made.
    if (!xml && !danfe)
        return;

    // A folder of this send only, readable by this user; it goes with its
    // files on every way out, a cancelled e-mail window or an error included.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw rtl::Exception(arqU("Não foi possível criar a pasta temporária: ") + pasta.errorString());
    const QString chave = arqChave();
    const QString arquivoXml = pasta.filePath(chave + arqU("-nfe.xml"));
    const QString arquivoPdf = pasta.filePath(chave + arqU("-nfe.pdf"));
    // Declared after the temporary folder and therefore destroyed before it: the files go first,
    // then the folder. Removing a file that was not made merely returns false, so both names can
    // be listed from the start.
    struct Apagar
    {
        QStringList arquivos;
        ~Apagar()
        {
            for (const QString &a : arquivos)
                QFile::remove(a);
        }
    } apagar{{arquivoXml, arquivoPdf}};

    if (xml)
        XML_SalvarArquivoNFe(kArqGerar, arquivoXml);
    // Given a file name, the DANFE goes to that PDF. This call also reconfigures and reloads the
    // shared component.
    if (danfe)
        NFeRADU_Danfe(arquivoPdf, false);

    const QString tipo = arqU("danfe");
    if (xml && danfe) {
        QVariantMap v{{arqU("Destinatario"), endereco},
                      {arqU("Tipo"), tipo},
                      {arqU("Arquivos"), QStringList{arquivoXml, arquivoPdf}}};
        // The files vanish when this function returns, so the called window has to be finished
        // with them before it hands back control.
        entrypoints::RunCall(arqU("EnviarAnexoFormMultiplos"), v);
    } else {
        QVariantMap v{{arqU("Arquivo"), xml ? arquivoXml : arquivoPdf},
                      {arqU("Destinatario"), endereco},
                      {arqU("Tipo"), tipo}};
        entrypoints::RunCall(arqU("EnviarAnexoForm"), v);
    }
}

void InstallArquivosNFeEntryPoints()
{
    // The argument count selects the form. (0, true) prints the current note in the simplified
    // layout; (12, true, file, false) moves to note 12 and writes the normal layout to the file.
    // With the PDF flag false the given file is ignored. Missing arguments read as 0 or false.
    entrypoints::RegisterPrint(arqU("NFeRADU_Danfe"), [](const QVariantList &a) {
        arqPosicionar(a.value(0).toInt());
        if (a.size() >= 4)
            NFeRADU_Danfe(a.value(1).toBool() ? a.value(2).toString() : QString(), a.value(3).toBool());
        else
            NFeRADU_Danfe(QString(), a.value(1).toBool());
    });
    entrypoints::RegisterCall(arqU("NFeRADU_SalvaXML"), [](QVariantMap &v) {
        NFeRADU_SalvaXML(v.value(arqU("Todos")).toBool(), v.value(arqU("Cancelamento")).toBool());
    });
    entrypoints::RegisterCall(arqU("NFeRADU_AbreXML"), [](QVariantMap &) { NFeRADU_AbreXML(); });
    entrypoints::RegisterCall(arqU("NFeRADU_SendMail"), [](QVariantMap &v) {
        NFeRADU_SendMail(v.value(arqU("XML")).toBool(), v.value(arqU("DANFE")).toBool());
    });
}

// Must list the same names as the registrations above; a routine added there needs its name here
// too.
QStringList ArquivosNFeEntryPoints()
{
    return {arqU("NFeRADU_Danfe"), arqU("NFeRADU_SalvaXML"), arqU("NFeRADU_AbreXML"),
            arqU("NFeRADU_SendMail")};
}
