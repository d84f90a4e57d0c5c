/*
 * Keeps fiscal XML documents in the XMLS table and finds, exports and reorders them. The
 * XML_Gravar functions collect text, protocol, key and description from a component or the current
 * data module row and pass them to XML_Gravar, which appends one row. Searches go through
 * abrirMelhorXML, which matches operation name and id and leaves the preferred row current; when
 * none matches, the copy on the document's own row serves instead. Everything shares the single
 * dataset dm.XML, so each search or write replaces what was open there. The last part publishes
 * the functions as named entry points.
 */
#include "bibfiscal_xml.h"

#include "bibfiscal_dm.h"
#include "dfedistdfeint.h"
#include "dfeeventonfe.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "dm.h"
#include "entrypoints.h"
#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radunfe.h"
#include "radunfedistribuicao.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "radusat.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QVariant>
#include <QVariantMap>

namespace {

const QString kTraceBibXML = QStringLiteral("BIBFISCALXML");

QString traceBibXML(int linha)
{
    return kTraceBibXML + QString::number(linha);
}

// Holds the result of the latest XML_Buscar, including a fallback text. The functions that save to
// a file do not change it.
QString ultimoXMLEncontrado;

// Indexed by the operation code, so the order must follow the opx constants. The names are also
// stored in XML_OPERA and searched there: changing one would cut off the rows already archived
// under it.
constexpr const char *kNomesOperacaoXML[] = {
    "GERAR",
    "CANCELAR",
    "ENCERRAR",
    "INUTILIZAR",
    "CARTA DE CORREÇÃO",
    "EPEC",
    "MANIFESTO DE DESTINATÁRIO",
    "CANCELAR POR SUBSTITUIÇÃO",
    "AUTOR INTERESSADO - TRANSPORTADOR",
};
// Proves only the number of names, not their order.
static_assert(std::size(kNomesOperacaoXML) == opxAtorInteressado + 1, "one name per archive operation");

const QString kXMLTransmitido = QStringLiteral("TRANSMITIDO COM SUCESSO");
// Rows with a protocol come first, in ascending protocol order, and those without one last. Date
// and time decide only between rows whose protocol is equal or missing, the newest first.
const QString kXMLOrdemMelhor =
    QStringLiteral(" ORDER BY XML_PROTOCOLO NULLS LAST, XML_DATA DESC, XML_HORA DESC");

vxdb::Field &campoXML(const char *nome)
{
    return BibFiscalDM().XML.FieldByName(QLatin1String(nome));
}

// The stored bytes as they were written (the connection's code page maps
// every byte to one character and back, so nothing is lost on the way).
QByteArray bytesXMLArquivo()
{
    return campoXML("XML_DADOS").AsBytes();
}

// Reopens the archive dataset with a condition whose values are bound, so an
// id or a key typed by a user never becomes SQL.
void abrirXMLCom(const QString &condicao, const QVariantMap &valores)
{
    TDM &dm = BibFiscalDM();
    dm.XML.Close();
    // The parameters belong to the new statement, so the SQL is set before they are bound, and
    // they are bound before Open.
    TVXDBManager::SetDataSetSQL(&dm.XML, QStringLiteral("SELECT * FROM XMLS ") + condicao);
    for (auto v = valores.cbegin(); v != valores.cend(); ++v)
        dm.XML.ParamByName(v.key()).setValue(v.value());
    dm.XML.Open();
}

// The best row of the operation and id (and key, when given) is the first
// one of the dataset; true when there is one.
bool abrirMelhorXML(int codigo, const QString &id, const QString *chave = nullptr)
{
    // The names must match the keys of the map below, since abrirXMLCom looks up each parameter by
    // its key.
    QString condicao = QStringLiteral("WHERE XML_OPERA = :OPERA AND XML_ID = :ID");
    QVariantMap valores{{QStringLiteral("OPERA"), XML_NomeOperacao(codigo)}, {QStringLiteral("ID"), id}};
    if (chave) {
        condicao += QStringLiteral(" AND XML_CHAVE = :CHAVE");
        valores.insert(QStringLiteral("CHAVE"), *chave);
    }
    abrirXMLCom(condicao + kXMLOrdemMelhor, valores);
    TDM &dm = BibFiscalDM();
    // On success the dataset stays open on the chosen row; bytesXMLArquivo and redatarLinhaXML
    // then work on that row without being told which it is.
    return !dm.XML.IsEmpty() && !dm.XML.FieldByName(QStringLiteral("XML_UUID")).IsNull();
}

// The date and time come from the database server, so rows written from different workstations are
// ordered by one clock.
QDate dataServidorXML()
{
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
        .toDate();
}

QTime horaServidorXML()
{
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME"))
        .toTime();
}

// Cuts the text to the column's size, and a size of 0 means no limit: "ABCDEFG" in a column of 5
// is stored as "ABCDE". Operation names and ids must fit their columns, because the searches
// compare with the full text.
void textoNaColunaXML(const char *nome, const QString &texto)
{
    vxdb::Field &f = campoXML(nome);
    f.setAsString(f.Size() > 0 ? texto.left(f.Size()) : texto);
}

// The protocol written inside an answer whose object gave none.
QString nProtDoTextoXML(const QString &xml)
{
    if (!xml.toLower().contains(QLatin1String("nprot")))
        return {};
    const qsizetype i = xml.indexOf(QLatin1String("<nProt>"));
    if (i < 0)
        return {};
    // The opening tag is 7 characters long. In "<nProt>135</nProt>" the tag is at 0, the value
    // starts at 7, the closing tag is at 10, and mid(7, 3) gives "135". A missing closing tag
    // gives an empty result.
    const qsizetype inicio = i + 7;
    const qsizetype fim = xml.indexOf(QLatin1String("</nProt>"), inicio);
    return fim < 0 ? QString() : xml.mid(inicio, fim - inicio);
}

// Model 65 is the NFC-e; any other value, blank included, is treated as NF-e by the callers.
bool ehNFCeXML(const QString &modelo)
{
    return modelo.trimmed() == QLatin1String("65");
}

// Builds a text such as "NF-e MODELO 55, SÉRIE 1, NÚMERO 10" from the current note.
QString detalhesNotaXML(const QString &tipo)
{
    TDM &dm = BibFiscalDM();
    return tipo + QStringLiteral(" MODELO ") + BibFiscalTexto(dm.NTF, "NTF_MODELO") +
           QStringLiteral(", SÉRIE ") + BibFiscalTexto(dm.NTF, "NTF_SERIE") + QStringLiteral(", NÚMERO ") +
           BibFiscalTexto(dm.NTF, "NTF_NUMERO");
}

QString tipoNotaXML()
{
    return ehNFCeXML(BibFiscalTexto(BibFiscalDM().NTF, "NTF_MODELO")) ? QStringLiteral("NFC-e")
                                                                      : QStringLiteral("NF-e");
}

// The note's own text: the one holding the protocol first.
QString xmlDaNotaXML(NotaFiscal &nota)
{
    const QString original = nota.XMLOriginal();
    const QLatin1String prot("PROTNFE");
    if (original.toUpper().contains(prot))
        return original;
    // Read only past the authorised text: an unsigned note is signed on reading.
    const QString assinado = nota.XMLAssinado();
    if (assinado.toUpper().contains(prot))
        return assinado;
    // Neither text holds a protocol, so the original is preferred and the signed one serves only
    // when the original is empty.
    return original.isEmpty() ? assinado : original;
}

// Either returns true or raises, which lets the save functions return its result directly and keep
// false for "nothing to save". Existing content is dropped as soon as the file opens.
bool gravarArquivoXML(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    // write returns -1 on an error or the number of bytes accepted; anything but the full size
    // counts as a failure, raised after the file is closed.
    const bool ok = f.write(dados) == dados.size();
    f.close();
    if (!ok)
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    return true;
}

// The two checks of the commands on the archive list's current row.
void conferirLinhaXML()
{
    TDM &dm = BibFiscalDM();
    // The order matters: the field may be read only once the dataset is known to be open and to
    // have a row.
    if (!dm.XML.Active() || dm.XML.IsEmpty() || campoXML("XML_UUID").AsString().trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("Nenhum xml selecionado!"));
    if (QString::fromUtf8(bytesXMLArquivo()).trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("O xml não foi gravado!"));
}

// Gives the current row the server's present date and time, which puts it ahead of rows with the
// same protocol or, like it, with none. The caller must have made the row current.
void redatarLinhaXML()
{
    TDM &dm = BibFiscalDM();
    dm.XML.Edit();
    try {
        campoXML("XML_DATA").setAsDate(dataServidorXML());
        campoXML("XML_HORA").setAsTime(horaServidorXML());
        VXDBManager()->PostDataSet(&dm.XML);
    } catch (...) {
        // Leaves edit state before the error passes on, so the list stays usable with the stored
        // values.
        dm.XML.Cancel();
        throw;
    }
}

} // namespace

QString XML_NomeOperacao(int codigo)
{
    // A code outside the table gives an empty name instead of reading past the array.
    if (codigo < 0 || codigo >= int(std::size(kNomesOperacaoXML)))
        return {};
    return QString::fromUtf8(kNomesOperacaoXML[codigo]);
}

// The condition is appended to the SELECT as it stands and nothing is bound, so it must be a
// complete clause. An empty one lists the whole table.
void XML_Abrir(const QString &condicao)
{
    TraceExec(QStringLiteral("XML_Abrir"), traceBibXML(1));
    abrirXMLCom(condicao, {});
}

QString XML_Buscar(int codigo, const QString &id, const QString &padrao)
{
    TraceExec(QStringLiteral("XML_Buscar"), traceBibXML(2));
    // The fallback counts only when no row matches; a row that is found wins even if its stored
    // text is empty.
    ultimoXMLEncontrado = abrirMelhorXML(codigo, id) ? QString::fromUtf8(bytesXMLArquivo()) : padrao;
    return ultimoXMLEncontrado;
}

// Correction letters and number invalidations have rows and ids of their own; every other
// operation is searched under the note's id with the note's own XML as fallback.
QString XML_BuscarNFe(int codigo)
{
    TDM &dm = BibFiscalDM();
    if (codigo == opxCartaCorrecao)
        return XML_Buscar(codigo, XML_IdCarta(), BibFiscalTexto(dm.NTC, "NTC_XML"));
    if (codigo == opxInutilizar)
        return XML_Buscar(codigo, XML_IdInutiliza(), BibFiscalTexto(dm.NIN, "NIN_XML"));
    return XML_Buscar(codigo, XML_IdNFe(), BibFiscalTexto(dm.NTF, "NTF_XML"));
}

QString XML_BuscarMDFe(int codigo)
{
    return XML_Buscar(codigo, XML_IdMDFe(), BibFiscalTexto(BibFiscalDM().MDF, "MDF_ENVIO_XML"));
}

namespace {

// The fallback of the SAT searches: the sale row's own copies.
QString padraoSATXML(int codigo)
{
    // A cancelled sale keeps its cancellation XML in a separate column, so the operation decides
    // which copy is used.
    return BibFiscalTexto(BibFiscalDM().SAT, codigo == opxCancelar ? "SAT_INTER_XMLCANC" : "SAT_INTER_XML");
}

} // namespace

QString XML_BuscarSAT(int codigo)
{
    return XML_Buscar(codigo, XML_IdSAT(), padraoSATXML(codigo));
}

QString XML_UltimoEncontrado()
{
    return ultimoXMLEncontrado;
}

// Appends one archive row and closes the dataset whether it succeeds or fails, so a caller that
// shows the list has to open it again. The description becomes the status only when there is no
// protocol; otherwise the fixed success text is stored.
void XML_Gravar(int codigo, const QString &tipo, const QString &descricao, const QString &xml,
                const QString &protocolo, const QString &chave, const QString &detalhes, const QString &id)
{
    TraceExec(QStringLiteral("XML_Gravar"), traceBibXML(3));
    TDM &dm = BibFiscalDM();
    // Only the columns are needed for the append, so the dataset is opened on one fixed key
    // instead of loading archive rows.
    abrirXMLCom(QStringLiteral("WHERE XML_UUID = '1'"), {});
    // Read before Append, so a failing query does not leave a half-filled new row behind.
    const QDate data = dataServidorXML();
    const QTime hora = horaServidorXML();
    dm.XML.Append();
    try {
        campoXML("XML_DATA").setAsDate(data);
        campoXML("XML_HORA").setAsTime(hora);
        textoNaColunaXML("XML_TIPO", tipo);
        textoNaColunaXML("XML_OPERA", XML_NomeOperacao(codigo));
        textoNaColunaXML("XML_ID", id);
        textoNaColunaXML("XML_DETALHES", detalhes);
        textoNaColunaXML("XML_CHAVE", chave);
        // Stored as UTF-8 bytes, the encoding XML_Buscar decodes on the way back.
        campoXML("XML_DADOS").setAsBytes(xml.toUtf8());
        // No protocol is NULL, never an empty text: the search puts rows
        // without one last, and the accountant export takes only rows with one.
        if (protocolo.trimmed().isEmpty()) {
            campoXML("XML_PROTOCOLO").Clear();
            textoNaColunaXML("XML_STATUS", descricao);
        } else {
            textoNaColunaXML("XML_PROTOCOLO", protocolo);
            textoNaColunaXML("XML_STATUS", kXMLTransmitido);
        }
        VXDBManager()->PostDataSet(&dm.XML);
    } catch (...) {
        // Cancel discards the unfinished row before the dataset is closed.
        dm.XML.Cancel();
        dm.XML.Close();
        throw;
    }
    dm.XML.Close();
}

// Archives a downloaded document with the moment given by the caller instead of the server's
// clock, and leaves XML_CHAVE unset.
void XML_GravarRecebido(const QString &tipo, const QString &id, const QString &detalhes, const QString &xml,
                        const QString &protocolo, const QDateTime &momento)
{
    TraceExec(QStringLiteral("XML_GravarRecebido"), traceBibXML(20));
    TDM &dm = BibFiscalDM();
    abrirXMLCom(QStringLiteral("WHERE XML_UUID = '1'"), {});
    dm.XML.Append();
    try {
        campoXML("XML_DATA").setAsDate(momento.date());
        campoXML("XML_HORA").setAsTime(momento.time());
        textoNaColunaXML("XML_TIPO", tipo);
        // This name is not in kNomesOperacaoXML, so searches by operation code do not return these
        // rows.
        textoNaColunaXML("XML_OPERA", QStringLiteral("BAIXAR"));
        textoNaColunaXML("XML_STATUS", QStringLiteral("RECEBIDA"));
        textoNaColunaXML("XML_ID", id);
        textoNaColunaXML("XML_DETALHES", detalhes);
        campoXML("XML_DADOS").setAsBytes(xml.toUtf8());
        if (protocolo.trimmed().isEmpty())
            campoXML("XML_PROTOCOLO").Clear();
        else
            textoNaColunaXML("XML_PROTOCOLO", protocolo);
        VXDBManager()->PostDataSet(&dm.XML);
    } catch (...) {
        dm.XML.Cancel();
        dm.XML.Close();
        throw;
    }
    dm.XML.Close();
}

void XML_GravarNFe(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarNFe"), traceBibXML(4));
    // A given text replaces the notes loaded in the component, so protocol and key are read from
    // the same document that is archived. After the call the component still holds that note.
    if (!xml.trimmed().isEmpty()) {
        nfe.NotasFiscais().Clear();
        nfe.NotasFiscais().LoadFromString(xml);
    }
    QString dados = xml;
    QString protocolo;
    QString chave;
    if (nfe.NotasFiscais().Count() > 0) {
        NotaFiscal &nota = nfe.NotasFiscais().Items(0);
        if (dados.trimmed().isEmpty())
            dados = xmlDaNotaXML(nota);
        protocolo = nota.NFe().ProcNFe.nProt;
        // The Id of an NF-e is "NFe" followed by the 44-digit access key; keeping the digits
        // leaves the key.
        chave = ExtractNumbers(nota.NFe().InfNFe.Id);
    }
    const QString tipo = tipoNotaXML();
    XML_Gravar(codigo, tipo, descricao, dados, protocolo, chave, detalhesNotaXML(tipo), XML_IdNFe());
}

// Unlike XML_GravarNFe, a given text is not loaded into the component. The key still comes from
// the component, which must therefore hold the same sale or cancellation.
void XML_GravarSAT(int codigo, const QString &descricao, TRADuSAT &sat, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarSAT"), traceBibXML(13));
    TDM &dm = BibFiscalDM();
    const bool cancelamento = codigo == opxCancelar;
    QString dados = xml;
    if (dados.trimmed().isEmpty())
        dados = QString::fromUtf8(cancelamento ? sat.CFeCanc().AsXMLString() : sat.CFe().AsXMLString());
    const QString chave = ExtractNumbers(cancelamento ? sat.CFeCanc().infCFe.ID : sat.CFe().infCFe.ID);
    const QString detalhes = QStringLiteral("SAT CF-e NÚMERO ") + BibFiscalTexto(dm.SAT, "SAT_INTER_NCFE") +
                             QStringLiteral(", Nº SÉRIE SAT ") +
                             BibFiscalTexto(dm.SAT, "SAT_INTER_NSERIESAT");
    // SAT sales have no protocol, and this fixed text stands in its place. As it is not blank,
    // XML_Gravar stores the success status and does not use the description, and since the rows of
    // a sale share it, date and time decide which comes first.
    XML_Gravar(codigo, QStringLiteral("SAT CF-e"), descricao, dados, QStringLiteral("NÃO EXISTE"), chave,
               detalhes, XML_IdSAT());
}

void XML_GravarEvento(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarEvento"), traceBibXML(5));
    TRetEventoNFe &retorno = nfe.WebServices().EnvEvento().EventoRetorno();
    // Null when the answer holds no event; each use below checks it first.
    const TRetInfEvento *resposta =
        retorno.RetInfEvento.Count() > 0 ? &retorno.RetInfEvento.Items(0)->RetInfEvento : nullptr;
    // The && binds tighter than the conditional: the answer's own XML is taken only when the given
    // text is blank and an answer exists, otherwise the given text is kept.
    const QString dados = xml.trimmed().isEmpty() && resposta ? resposta->XML : xml;
    QString protocolo = resposta ? resposta->nProt : QString();
    if (protocolo.trimmed().isEmpty())
        protocolo = nProtDoTextoXML(dados);
    // The event sender empties its request before returning; only an event
    // archived before that (the interested actor's) still names its note.
    QString chave;
    if (nfe.EventoNFe().InfEvento.Count() > 0)
        chave = nfe.EventoNFe().InfEvento.Items(0)->InfEvento.chNFe;
    if (chave.trimmed().isEmpty())
        chave = BibFiscalTexto(BibFiscalDM().NTF, "NTF_CHAVE");
    const QString tipo = tipoNotaXML();
    // For these two operations the details hold only the document type, without model, series and
    // number of the current note.
    const QString detalhes =
        codigo == opxManifesto || codigo == opxAtorInteressado ? tipo : detalhesNotaXML(tipo);
    // A letter is filed under its own id, so several letters of one note stay apart; other events
    // share the note's id.
    XML_Gravar(codigo, tipo, descricao, dados, protocolo, chave, detalhes,
               codigo == opxCartaCorrecao ? XML_IdCarta() : XML_IdNFe());
}

void XML_GravarInutilizacao(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarInutilizacao"), traceBibXML(6));
    TDM &dm = BibFiscalDM();
    const TNFeInutilizacao &inut = nfe.WebServices().Inutilizacao();
    const QString dados = xml.trimmed().isEmpty() ? inut.XMLProcInutNFe : xml;
    QString protocolo = inut.Protocolo;
    if (protocolo.trimmed().isEmpty())
        protocolo = nProtDoTextoXML(dados);
    const QString modelo = BibFiscalTexto(dm.NIN, "NIN_MODELO");
    // The type follows the model on the NIN row and not the current note, which is why tipoNotaXML
    // is not used.
    const QString tipo = ehNFCeXML(modelo) ? QStringLiteral("NFC-e") : QStringLiteral("NF-e");
    const QString detalhes = tipo + QStringLiteral(" MODELO ") + modelo + QStringLiteral(", SÉRIE ") +
                             BibFiscalTexto(dm.NIN, "NIN_SERIE") + QStringLiteral(", NÚMERO DE ") +
                             BibFiscalTexto(dm.NIN, "NIN_INICIO") + QStringLiteral(" ATÉ ") +
                             BibFiscalTexto(dm.NIN, "NIN_FINAL");
    // The operation covers a range of numbers and so has no single access key; a fixed text fills
    // the column.
    XML_Gravar(codigo, tipo, descricao, dados, protocolo, QStringLiteral("NÃO EXISTE"), detalhes,
               XML_IdInutiliza());
}

void XML_GravarManifesto(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarManifesto"), traceBibXML(7));
    QString dados = xml;
    const TdocZipCollection &docs = nfe.WebServices().DistribuicaoDFe().RetDistDFeInt().docZip;
    // Uses the first document of the distribution answer, and only when the caller gave no text.
    // With neither, the row is archived with empty data and no protocol.
    if (dados.trimmed().isEmpty() && docs.Count() > 0)
        dados = docs.Items(0)->XML;
    const QString chave = BibFiscalTexto(BibFiscalDM().NMD, "NMD_CHAVE");
    const QString tipo = QStringLiteral("MANIFESTO");
    XML_Gravar(codigo, tipo, descricao, dados, nProtDoTextoXML(dados), chave,
               tipo + QStringLiteral(" CHAVE ") + chave, XML_IdManifesto());
}

namespace {

// "MDF-e MODELO 58, SÉRIE 1, NÚMERO 33" from the current MDF-e row.
QString detalhesMDFeXML()
{
    TDM &dm = BibFiscalDM();
    return QStringLiteral("MDF-e MODELO ") + BibFiscalTexto(dm.MDF, "MDF_MODELO") +
           QStringLiteral(", SÉRIE ") + BibFiscalTexto(dm.MDF, "MDF_SERIE") + QStringLiteral(", NÚMERO ") +
           BibFiscalTexto(dm.MDF, "MDF_NMDF");
}

} // namespace

void XML_GravarMDFe(int codigo, const QString &descricao, mdfe::TRADuMDFe &mdf, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarMDFe"), traceBibXML(14));
    // As with the NF-e, a given text replaces the loaded manifests, so protocol and key belong to
    // the archived document.
    if (!xml.trimmed().isEmpty()) {
        mdf.Manifestos().Clear();
        mdf.Manifestos().LoadFromString(xml);
    }
    QString dados = xml;
    QString protocolo;
    QString chave;
    if (mdf.Manifestos().Count() > 0) {
        mdfe::TManifesto &manifesto = mdf.Manifestos().Items(0);
        if (dados.trimmed().isEmpty())
            dados = !manifesto.XMLOriginal().isEmpty() ? manifesto.XMLOriginal() : manifesto.XMLAssinado();
        protocolo = manifesto.MDFe().procMDFe.nProt;
        chave = ExtractNumbers(manifesto.MDFe().infMDFe.Id);
    }
    XML_Gravar(codigo, QStringLiteral("MDF-e"), descricao, dados, protocolo, chave, detalhesMDFeXML(),
               XML_IdMDFe());
}

// Works without a component: the caller supplies text and protocol, while key, details and id come
// from the current MDF-e row. A blank protocol is not searched for in the text, so the description
// then becomes the status.
void XML_GravarEventoMDFe(int codigo, const QString &descricao, const QString &protocolo, const QString &xml)
{
    TraceExec(QStringLiteral("XML_GravarEventoMDFe"), traceBibXML(8));
    XML_Gravar(codigo, QStringLiteral("MDF-e"), descricao, xml, protocolo,
               BibFiscalTexto(BibFiscalDM().MDF, "MDF_ENVIO_CHAVE"), detalhesMDFeXML(), XML_IdMDFe());
}

// The prefix keeps ids of different tables apart: code 7 gives "NFE_7" for a note and "NTC_7" for
// a letter. Archived rows are found by this text, so the prefixes must stay as they are.
QString XML_IdNFe()
{
    return QStringLiteral("NFE_") + BibFiscalTexto(BibFiscalDM().NTF, "NTF_CODIGO");
}

QString XML_IdCarta()
{
    return QStringLiteral("NTC_") + BibFiscalTexto(BibFiscalDM().NTC, "NTC_CODIGO");
}

QString XML_IdInutiliza()
{
    return QStringLiteral("NIN_") + BibFiscalTexto(BibFiscalDM().NIN, "NIN_CODIGO");
}

QString XML_IdManifesto()
{
    return QStringLiteral("NMD_") + BibFiscalTexto(BibFiscalDM().NMD, "NMD_CODIGO");
}

QString XML_IdMDFe()
{
    return QStringLiteral("MDFE_") + BibFiscalTexto(BibFiscalDM().MDF, "MDF_UUID");
}

QString XML_IdSAT()
{
    return QStringLiteral("SAT_") + BibFiscalTexto(BibFiscalDM().SAT, "SAT_CODIGO");
}

// Tries the archive first, then the given fallback. False means neither had anything and the file
// was not touched; a file that cannot be written raises.
bool XML_SalvarArquivoPorOperacao(int codigo, const QString &arquivo, const QString &id,
                                  const QString &padrao)
{
    TraceExec(QStringLiteral("XML_SalvarArquivoPorOperacao"), traceBibXML(9));
    // The stored bytes go to the file without being decoded, so it matches the archive byte for
    // byte.
    if (abrirMelhorXML(codigo, id))
        return gravarArquivoXML(arquivo, bytesXMLArquivo());
    if (!padrao.trimmed().isEmpty())
        return gravarArquivoXML(arquivo, padrao.toUtf8());
    return false;
}

bool XML_SalvarArquivoNFe(int codigo, const QString &arquivo)
{
    TDM &dm = BibFiscalDM();
    // Both kinds of cancellation fall back to the note's cancellation XML, though each is searched
    // under its own operation name.
    if (codigo == opxCancelar || codigo == opxCancelarSubstituicao)
        return XML_SalvarArquivoPorOperacao(codigo, arquivo, XML_IdNFe(),
                                            BibFiscalTexto(dm.NTF, "NTF_CANCELA_XML"));
    if (codigo == opxInutilizar)
        return XML_SalvarArquivoPorOperacao(codigo, arquivo, XML_IdInutiliza(),
                                            BibFiscalTexto(dm.NIN, "NIN_XML"));
    if (codigo == opxCartaCorrecao)
        return XML_SalvarArquivoPorOperacao(codigo, arquivo, XML_IdCarta(),
                                            BibFiscalTexto(dm.NTC, "NTC_XML"));
    return XML_SalvarArquivoPorOperacao(codigo, arquivo, XML_IdNFe(), BibFiscalTexto(dm.NTF, "NTF_XML"));
}

bool XML_SalvarArquivoMDFe(int codigo, const QString &arquivo)
{
    return XML_SalvarArquivoPorOperacao(codigo, arquivo, XML_IdMDFe(),
                                        BibFiscalTexto(BibFiscalDM().MDF, "MDF_ENVIO_XML"));
}

bool XML_SalvarArquivoSAT(int codigo, const QString &arquivo)
{
    return XML_SalvarArquivoPorOperacao(codigo, arquivo, XML_IdSAT(), padraoSATXML(codigo));
}

QString XML_LerArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Não foi possível ler o arquivo: ") + arquivo);
    // Passes on the raw bytes, leaving the choice of text encoding to the decoder.
    return dfeutil::DecodificarArquivoXml(f.readAll());
}

// Compares with the very texts the XML_Gravar functions store as type and operation, so both sides
// must change together. For key 3519 a cancelled SAT sale gives "AD3519-canc.xml" and a cancelled
// NF-e "3519-nfe-cancelamento.xml".
QString XML_NomeArquivoProposto(const QString &tipo, const QString &operacao, const QString &chave)
{
    if (tipo == QLatin1String("MDF-e"))
        return chave + QStringLiteral("-mdfe.xml");
    if (tipo == QLatin1String("NF-e") || tipo == QLatin1String("NFC-e")) {
        const bool cancelamento = operacao == XML_NomeOperacao(opxCancelar) ||
                                  operacao == XML_NomeOperacao(opxCancelarSubstituicao);
        return chave + (cancelamento ? QStringLiteral("-nfe-cancelamento.xml") : QStringLiteral("-nfe.xml"));
    }
    if (tipo == QLatin1String("SAT CF-e"))
        return QStringLiteral("AD") + chave +
               (operacao == XML_NomeOperacao(opxCancelar) ? QStringLiteral("-canc.xml")
                                                          : QStringLiteral(".xml"));
    // Other types, such as "MANIFESTO", get no proposal, and the dialog then opens without a file
    // name.
    return {};
}

void XML_SalvarArquivo()
{
    TraceExec(QStringLiteral("XML_SalvarArquivo"), traceBibXML(10));
    conferirLinhaXML();
    const std::unique_ptr<QFileDialog> dialogo =
        SaveDialog(QStringLiteral("xml"), {QStringLiteral("Arquivo xml")}, {QStringLiteral("*.xml")});
    const QString proposto = XML_NomeArquivoProposto(
        campoXML("XML_TIPO").AsString(), campoXML("XML_OPERA").AsString(), campoXML("XML_CHAVE").AsString());
    if (!proposto.isEmpty())
        dialogo->selectFile(proposto);
    // Closing the dialog without a choice ends the command silently.
    if (ui::execModal(*dialogo) != QDialog::Accepted || dialogo->selectedFiles().isEmpty())
        return;
    // Reads the row that is current after the dialog closes, so the dataset must not be moved
    // while it is open.
    gravarArquivoXML(dialogo->selectedFiles().constFirst(), bytesXMLArquivo());
}

void XML_MoverParaFrente()
{
    TraceExec(QStringLiteral("XML_MoverParaFrente"), traceBibXML(11));
    conferirLinhaXML();
    const QString pergunta = QStringLiteral(
        "Deseja mover este xml para frente dos demais?\rO sistema prioriza a leitura dos xmls baseado no "
        "protocolo e na data e hora, ou seja, se houver mais de um xml para uma mesma nota ao imprimir "
        "o danfe (por exemplo) o sistema vai tentar ler o xml com protocolo, e se não houver vai ler o "
        "mais novo. A função \"mover para frente\" atualiza a data e hora do xml selecionado para que "
        "fique mais novo, priorizando a leitura dele.");
    // Any answer but OK leaves the row's date and time unchanged.
    if (MsgPergunta(QStringLiteral("Mover para Frente"), pergunta) != ui::mrOk)
        return;
    redatarLinhaXML();
}

// Does the same without asking, for a row found by operation, id and key. When none matches
// nothing happens, and in both cases dm.XML is left open on this search.
void XML_MoverParaFrentePorChave(int codigo, const QString &id, const QString &chave)
{
    TraceExec(QStringLiteral("XML_MoverParaFrentePorChave"), traceBibXML(12));
    if (abrirMelhorXML(codigo, id, &chave))
        redatarLinhaXML();
}

namespace {

// A missing or non-numeric "Codigo" becomes 0, which is the operation "GERAR".
int codigoXMLDe(const QVariantMap &v)
{
    return v.value(QStringLiteral("Codigo")).toInt();
}

// A missing parameter gives an empty text, which the XML_Gravar functions for notes and manifests
// take as a request to use the component's own XML.
QString textoXMLDe(const QVariantMap &v, const char *nome)
{
    return v.value(QLatin1String(nome)).toString();
}

struct TChamadaIdXML
{
    const char *nome;
    QString (*rotina)();
};

// These share one signature without parameters, so a single loop registers them and
// ArquivoXMLEntryPoints lists them without further changes.
constexpr TChamadaIdXML kChamadasIdXML[] = {
    {"XML_IdNFe", XML_IdNFe},
    {"XML_IdCarta", XML_IdCarta},
    {"XML_IdInutiliza", XML_IdInutiliza},
    {"XML_IdManifesto", XML_IdManifesto},
    {"XML_IdMDFe", XML_IdMDFe},
};

// Names registered one by one in InstallArquivoXMLEntryPoints. A call added or removed there must
// be added or removed here too, or the published list no longer matches.
constexpr const char *kOutrasChamadasXML[] = {
    "XML_NomeOperacao",
    "XML_Buscar",
    "XML_BuscarNFe",
    "XML_BuscarMDFe",
    "XML_Gravar",
    "XML_GravarMDFe",
    "XML_GravarEventoMDFe",
    "XML_SalvarArquivoNFe",
    "XML_SalvarArquivoMDFe",
    "XML_SalvarArquivoPorOperacao",
    "XML_MoverParaFrentePorChave",
    "Salvarxmlemarquivo2Click",
    "Moverparafrente1Click",
};

} // namespace

// Each handler reads its parameters from the map by name and, where the function returns
// something, puts it back under "Result". The map is therefore both input and output.
void InstallArquivoXMLEntryPoints()
{
    using entrypoints::RegisterCall;
    // Captured by value in the handlers, because they run after this function has returned.
    const QString result = QStringLiteral("Result");
    RegisterCall(QStringLiteral("XML_NomeOperacao"),
                 [result](QVariantMap &v) { v.insert(result, XML_NomeOperacao(codigoXMLDe(v))); });
    RegisterCall(QStringLiteral("XML_Buscar"), [result](QVariantMap &v) {
        v.insert(result, XML_Buscar(codigoXMLDe(v), textoXMLDe(v, "Id"), textoXMLDe(v, "Padrao")));
    });
    RegisterCall(QStringLiteral("XML_BuscarNFe"),
                 [result](QVariantMap &v) { v.insert(result, XML_BuscarNFe(codigoXMLDe(v))); });
    RegisterCall(QStringLiteral("XML_BuscarMDFe"),
                 [result](QVariantMap &v) { v.insert(result, XML_BuscarMDFe(codigoXMLDe(v))); });
    for (const TChamadaIdXML &c : kChamadasIdXML) {
        // Copying the pointer lets the handler capture it by value instead of keeping a reference
        // to the loop variable.
        auto rotina = c.rotina;
        RegisterCall(QString::fromLatin1(c.nome),
                     [result, rotina](QVariantMap &v) { v.insert(result, rotina()); });
    }
    RegisterCall(QStringLiteral("XML_Gravar"), [](QVariantMap &v) {
        XML_Gravar(codigoXMLDe(v), textoXMLDe(v, "Tipo"), textoXMLDe(v, "Descricao"), textoXMLDe(v, "XML"),
                   textoXMLDe(v, "Protocolo"), textoXMLDe(v, "Chave"), textoXMLDe(v, "Detalhes"),
                   textoXMLDe(v, "Id"));
    });
    RegisterCall(QStringLiteral("XML_GravarMDFe"), [](QVariantMap &v) {
        // The cast gives null both for a missing component and for an object of another class, so
        // the check below covers the two cases before the pointer is used.
        auto *mdf = dynamic_cast<mdfe::TRADuMDFe *>(v.value(QStringLiteral("Componente")).value<QObject *>());
        if (!mdf)
            throw rtl::Exception(QStringLiteral("XML_GravarMDFe: componente MDF-e não informado"));
        XML_GravarMDFe(codigoXMLDe(v), textoXMLDe(v, "Descricao"), *mdf, textoXMLDe(v, "XML"));
    });
    RegisterCall(QStringLiteral("XML_GravarEventoMDFe"), [](QVariantMap &v) {
        XML_GravarEventoMDFe(codigoXMLDe(v), textoXMLDe(v, "Descricao"), textoXMLDe(v, "Protocolo"),
                             textoXMLDe(v, "XML"));
    });
    RegisterCall(QStringLiteral("XML_SalvarArquivoNFe"), [result](QVariantMap &v) {
        v.insert(result, XML_SalvarArquivoNFe(codigoXMLDe(v), textoXMLDe(v, "Arquivo")));
    });
    RegisterCall(QStringLiteral("XML_SalvarArquivoMDFe"), [result](QVariantMap &v) {
        v.insert(result, XML_SalvarArquivoMDFe(codigoXMLDe(v), textoXMLDe(v, "Arquivo")));
    });
    RegisterCall(QStringLiteral("XML_SalvarArquivoPorOperacao"), [result](QVariantMap &v) {
        v.insert(result, XML_SalvarArquivoPorOperacao(codigoXMLDe(v), textoXMLDe(v, "Arquivo"),
                                                      textoXMLDe(v, "Id"), textoXMLDe(v, "Padrao")));
    });
    RegisterCall(QStringLiteral("XML_MoverParaFrentePorChave"), [](QVariantMap &v) {
        XML_MoverParaFrentePorChave(codigoXMLDe(v), textoXMLDe(v, "Id"), textoXMLDe(v, "Chave"));
    });
    // The two menu actions are commands instead of calls: they take no parameters, ignore the
    // sender and work on the archive list's current row.
    entrypoints::RegisterCommand(QStringLiteral("Salvarxmlemarquivo2Click"),
                                 [](QObject *) { XML_SalvarArquivo(); });
    entrypoints::RegisterCommand(QStringLiteral("Moverparafrente1Click"),
                                 [](QObject *) { XML_MoverParaFrente(); });
}

// Returns the names from both tables, the id functions first: 5 + 13 = 18 entries.
QStringList ArquivoXMLEntryPoints()
{
    QStringList nomes;
    for (const TChamadaIdXML &c : kChamadasIdXML)
        nomes << QString::fromLatin1(c.nome);
    for (const char *nome : kOutrasChamadasXML)
        nomes << QString::fromLatin1(nome);
    return nomes;
}
