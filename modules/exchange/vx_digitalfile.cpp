/*
 * Turns dataset rows into the text of a vxa file and that text back into rows. Each kind of record
 * has a tag table and a type entry that drive one shared writer, genRecVxa, and one shared reader,
 * loadVxa; the public functions pair them with the caller's column names. On writing, the whole
 * text is built in memory before the file is opened. On reading, MontarSQL first keeps the select
 * text that CheckDup later narrows to one key; each record is then found or appended, filled by
 * CopyField, posted and committed by itself.
 */
#include "vx_digitalfile.h"

#include "vx_database.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/waitcursor.h"

#include <QCoreApplication>
#include <QFile>

#include <vector>

namespace {

const char *const kTraceDigitalFileVxa = "DIGITALFILE";

const QString kCRLFVxa = QStringLiteral("\r\n");
const QString kRegistroVxa = QStringLiteral("REGISTRO");

// The select text that MontarSQL replaces at the start of each load and CheckDup reads for a keyed
// record. There is one for the whole program, so it belongs to the dataset that went through
// MontarSQL last.
QString &baseSQLVxa()
{
    static QString sql;
    return sql;
}

// One tag of a kind, in writing order, with its record member.
template <class R> struct TTagVxa
{
    const char *tag;
    bool maiusculas; // upper-cased on import
    bool importa;    // false: written only
    // Points to the record member that holds the column name, so one template serves every record
    // type.
    QString R::*membro;
};

// What the shared writer and reader need to know of a kind beyond its tags.
struct TTipoVxa
{
    const char *raiz;
    const char *chave; // empty: every record is added
    // UTF-8, since it can hold accents ("funcionários"), and so read with fromUtf8; raiz and chave
    // are plain ASCII and go through QLatin1String.
    const char *descricao;
    // Lets waiting events run before each record of a load; only the contacts set it.
    bool processaMensagens;
};

// A tag with the column the caller's record names for it.
struct TCampoVxa
{
    QString tag;
    // Empty when the caller names no column: the writer then leaves the tag out and CopyField
    // ignores its value.
    QString coluna;
    bool maiusculas;
    bool importa;
};

using RecContatoVxa = TContatoRecord;
// The order here is the order of the lines in a written record. The reader looks each tag up by
// name, so a file may hold them in another order.
constexpr TTagVxa<RecContatoVxa> kTagsContatosVxa[] = {
    {"CON_NOME", true, true, &RecContatoVxa::CON_NOME},
    {"CON_END_LOGRADOURO", true, true, &RecContatoVxa::CON_END_LOGRADOURO},
    {"CON_END_NUMERO", true, true, &RecContatoVxa::CON_END_NUMERO},
    {"CON_END_COMPLEMENTO", true, true, &RecContatoVxa::CON_END_COMPLEMENTO},
    {"CON_END_BAIRRO", true, true, &RecContatoVxa::CON_END_BAIRRO},
    {"CON_END_CIDADE", true, true, &RecContatoVxa::CON_END_CIDADE},
    {"CON_END_ESTADO", true, true, &RecContatoVxa::CON_END_ESTADO},
    {"CON_END_CEP", false, true, &RecContatoVxa::CON_END_CEP},
    {"CON_CPF_CNPJ", false, true, &RecContatoVxa::CON_CPF_CNPJ},
    {"CON_RG_IE", false, true, &RecContatoVxa::CON_RG_IE},
    {"CON_FONE1", false, true, &RecContatoVxa::CON_FONE1},
    {"CON_FONE2", false, true, &RecContatoVxa::CON_FONE2},
    {"CON_FONE3", false, true, &RecContatoVxa::CON_FONE3},
    {"CON_FAX", false, true, &RecContatoVxa::CON_FAX},
    {"CON_EMAIL", false, true, &RecContatoVxa::CON_EMAIL},
    {"CON_SITE", false, true, &RecContatoVxa::CON_SITE},
    {"CON_CONTATO", true, true, &RecContatoVxa::CON_CONTATO},
    {"CON_OBSERVACOES", false, true, &RecContatoVxa::CON_OBSERVACOES},
    {"CON_CATEGORIA", true, true, &RecContatoVxa::CON_CATEGORIA},
    {"CON_DATA_NASCIMENTO", false, true, &RecContatoVxa::CON_DATA_NASCIMENTO},
    {"CON_DATA_CADASTRO", false, true, &RecContatoVxa::CON_DATA_CADASTRO},
    {"CON_RAZAO", true, true, &RecContatoVxa::CON_RAZAO},
    {"CON_ATIVO", true, true, &RecContatoVxa::CON_ATIVO},
    {"CON_TIPO", true, true, &RecContatoVxa::CON_TIPO},
};
constexpr TTipoVxa kTipoContatosVxa{"CONTATOS", "CON_NOME", "contatos", true};

using RecCaixaVxa = TCaixaRecord;
// CAI_FORMA stands before CAI_HISTORICO here though the struct declares it after CAI_DOCUMENTO:
// the table sets the written order, not the struct.
constexpr TTagVxa<RecCaixaVxa> kTagsCaixaVxa[] = {
    {"CAI_DATA", false, true, &RecCaixaVxa::CAI_DATA},
    {"CAI_VENCIMENTO", false, true, &RecCaixaVxa::CAI_VENCIMENTO},
    {"CAI_PAGAMENTO", false, true, &RecCaixaVxa::CAI_PAGAMENTO},
    {"CAI_CONTA", true, true, &RecCaixaVxa::CAI_CONTA},
    {"CAI_CATEGORIA", true, true, &RecCaixaVxa::CAI_CATEGORIA},
    {"CAI_FORMA", true, true, &RecCaixaVxa::CAI_FORMA},
    {"CAI_HISTORICO", true, true, &RecCaixaVxa::CAI_HISTORICO},
    {"CAI_DOCUMENTO", true, true, &RecCaixaVxa::CAI_DOCUMENTO},
    {"CAI_CREDITO", false, true, &RecCaixaVxa::CAI_CREDITO},
    {"CAI_DEBITO", false, true, &RecCaixaVxa::CAI_DEBITO},
    {"CAI_TRANSFERENCIA", false, true, &RecCaixaVxa::CAI_TRANSFERENCIA},
    {"CAI_CONTATO_NOME", false, false, &RecCaixaVxa::CAI_CONTATO_NOME},
    {"CAI_CONTATO_CPF", false, false, &RecCaixaVxa::CAI_CONTATO_CPF},
};
// The empty key makes loadVxa skip CheckDup, so loading the same file twice adds its entries
// twice.
constexpr TTipoVxa kTipoCaixaVxa{"CAIXA", "", "caixa", false};

using RecFuncionarioVxa = TFuncionarioRecord;
constexpr TTagVxa<RecFuncionarioVxa> kTagsFuncionariosVxa[] = {
    {"FUN_NOME", true, true, &RecFuncionarioVxa::FUN_NOME},
    {"FUN_END_LOGRADOURO", true, true, &RecFuncionarioVxa::FUN_END_LOGRADOURO},
    {"FUN_END_NUMERO", true, true, &RecFuncionarioVxa::FUN_END_NUMERO},
    {"FUN_END_COMPLEMENTO", true, true, &RecFuncionarioVxa::FUN_END_COMPLEMENTO},
    {"FUN_END_BAIRRO", true, true, &RecFuncionarioVxa::FUN_END_BAIRRO},
    {"FUN_END_CIDADE", true, true, &RecFuncionarioVxa::FUN_END_CIDADE},
    {"FUN_END_ESTADO", true, true, &RecFuncionarioVxa::FUN_END_ESTADO},
    {"FUN_END_CEP", false, true, &RecFuncionarioVxa::FUN_END_CEP},
    {"FUN_CPF", false, true, &RecFuncionarioVxa::FUN_CPF},
    {"FUN_RG", false, true, &RecFuncionarioVxa::FUN_RG},
    {"FUN_CTPS", false, true, &RecFuncionarioVxa::FUN_CTPS},
    {"FUN_PIS", false, true, &RecFuncionarioVxa::FUN_PIS},
    {"FUN_FONES", false, true, &RecFuncionarioVxa::FUN_FONES},
    {"FUN_OBSERVACOES", false, true, &RecFuncionarioVxa::FUN_OBSERVACOES},
    {"FUN_DATA_NASCIMENTO", false, true, &RecFuncionarioVxa::FUN_DATA_NASCIMENTO},
    {"FUN_DATA_CADASTRO", false, true, &RecFuncionarioVxa::FUN_DATA_CADASTRO},
};
constexpr TTipoVxa kTipoFuncionariosVxa{"FUNCIONARIOS", "FUN_NOME", "funcionários", false};

using RecProdutoVxa = TProdutoRecord;
// Only the first seven tags are upper-cased on import.
constexpr TTagVxa<RecProdutoVxa> kTagsProdutosVxa[] = {
    {"PRO_CODBARRAS", true, true, &RecProdutoVxa::PRO_CODBARRAS},
    {"PRO_NOME", true, true, &RecProdutoVxa::PRO_NOME},
    {"PRO_CATEGORIA", true, true, &RecProdutoVxa::PRO_CATEGORIA},
    {"PRO_SETOR", true, true, &RecProdutoVxa::PRO_SETOR},
    {"PRO_UNIDADE", true, true, &RecProdutoVxa::PRO_UNIDADE},
    {"PRO_CUSTOCOMPRA", true, true, &RecProdutoVxa::PRO_CUSTOCOMPRA},
    {"PRO_CUSTOMEDIO", true, true, &RecProdutoVxa::PRO_CUSTOMEDIO},
    {"PRO_VALOR1", false, true, &RecProdutoVxa::PRO_VALOR1},
    {"PRO_VALOR2", false, true, &RecProdutoVxa::PRO_VALOR2},
    {"PRO_VALOR3", false, true, &RecProdutoVxa::PRO_VALOR3},
    {"PRO_VALOR4", false, true, &RecProdutoVxa::PRO_VALOR4},
    {"PRO_VALOR5", false, true, &RecProdutoVxa::PRO_VALOR5},
    {"PRO_VALORPROMO", false, true, &RecProdutoVxa::PRO_VALORPROMO},
    {"PRO_VALIDPROMO", false, true, &RecProdutoVxa::PRO_VALIDPROMO},
    {"PRO_ESTOQUEMIN", false, true, &RecProdutoVxa::PRO_ESTOQUEMIN},
    {"PRO_ESTOQUEMAX", false, true, &RecProdutoVxa::PRO_ESTOQUEMAX},
    {"PRO_COMISSAOVAL", false, true, &RecProdutoVxa::PRO_COMISSAOVAL},
    {"PRO_COMISSAOPOR", false, true, &RecProdutoVxa::PRO_COMISSAOPOR},
    {"PRO_PONTOSVENDA", false, true, &RecProdutoVxa::PRO_PONTOSVENDA},
    {"PRO_PONTOSTROCA", false, true, &RecProdutoVxa::PRO_PONTOSTROCA},
    {"PRO_QTDELOTE", false, true, &RecProdutoVxa::PRO_QTDELOTE},
    {"PRO_TIPO", false, true, &RecProdutoVxa::PRO_TIPO},
    {"PRO_ABATECONSUMA", false, true, &RecProdutoVxa::PRO_ABATECONSUMA},
    {"PRO_CALCULO", false, true, &RecProdutoVxa::PRO_CALCULO},
    {"PRO_VALIDADEDIAS", false, true, &RecProdutoVxa::PRO_VALIDADEDIAS},
    {"PRO_USABALANCA", false, true, &RecProdutoVxa::PRO_USABALANCA},
    {"PRO_BALUNIDADE", false, true, &RecProdutoVxa::PRO_BALUNIDADE},
    {"PRO_PESOUNITVENDA", false, true, &RecProdutoVxa::PRO_PESOUNITVENDA},
    {"PRO_PESOUNITPRODUZ", false, true, &RecProdutoVxa::PRO_PESOUNITPRODUZ},
    {"PRO_GARANTIA", false, true, &RecProdutoVxa::PRO_GARANTIA},
    {"PRO_MARKUP", false, true, &RecProdutoVxa::PRO_MARKUP},
    {"PRO_TABCUSTOMARMITEX", false, true, &RecProdutoVxa::PRO_TABCUSTOMARMITEX},
    {"PRO_NCM", false, true, &RecProdutoVxa::PRO_NCM},
    {"PRO_EXTIPI", false, true, &RecProdutoVxa::PRO_EXTIPI},
    {"PRO_LOCAL", false, true, &RecProdutoVxa::PRO_LOCAL},
    {"PRO_MEDMIN", false, true, &RecProdutoVxa::PRO_MEDMIN},
    {"PRO_FABRICANTE", false, true, &RecProdutoVxa::PRO_FABRICANTE},
    {"PRO_VENDAMIN", false, true, &RecProdutoVxa::PRO_VENDAMIN},
    {"PRO_PERDAACR", false, true, &RecProdutoVxa::PRO_PERDAACR},
    {"PRO_CUSTOPBRUTO", false, true, &RecProdutoVxa::PRO_CUSTOPBRUTO},
    {"PRO_CUSTOPLUCRO", false, true, &RecProdutoVxa::PRO_CUSTOPLUCRO},
    {"PRO_CUSTOPCUSTO", false, true, &RecProdutoVxa::PRO_CUSTOPCUSTO},
    {"PRO_CODFORNECEDOR", false, true, &RecProdutoVxa::PRO_CODFORNECEDOR},
    {"PRO_VALIDADEMENOR", false, true, &RecProdutoVxa::PRO_VALIDADEMENOR},
    {"PRO_NVE1", false, true, &RecProdutoVxa::PRO_NVE1},
    {"PRO_NVE2", false, true, &RecProdutoVxa::PRO_NVE2},
    {"PRO_NVE3", false, true, &RecProdutoVxa::PRO_NVE3},
    {"PRO_NVE4", false, true, &RecProdutoVxa::PRO_NVE4},
    {"PRO_NVE5", false, true, &RecProdutoVxa::PRO_NVE5},
    {"PRO_NVE6", false, true, &RecProdutoVxa::PRO_NVE6},
    {"PRO_NVE7", false, true, &RecProdutoVxa::PRO_NVE7},
    {"PRO_NVE8", false, true, &RecProdutoVxa::PRO_NVE8},
    {"PRO_OBS", false, true, &RecProdutoVxa::PRO_OBS},
};
// The bar code is the key, so a product whose code is found is updated even when its name differs.
constexpr TTipoVxa kTipoProdutosVxa{"PRODUTOS", "PRO_CODBARRAS", "produtos", false};

// A tag line lost or added by accident stops the build; a deliberate change to a table has to
// change its number here too.
static_assert(std::size(kTagsContatosVxa) == 24 && std::size(kTagsCaixaVxa) == 13 &&
              std::size(kTagsFuncionariosVxa) == 16 && std::size(kTagsProdutosVxa) == 53);

// Joins a tag table with the column names in the caller's record, in the table's order. Names are
// trimmed, so one made of blanks counts as none. If the record's CON_END_CEP holds "CON_CEP", the
// entry pairs that tag with that column and takes its two flags from the table.
template <class R, std::size_t N>
std::vector<TCampoVxa> camposVxa(const TTagVxa<R> (&tags)[N], const R &record)
{
    std::vector<TCampoVxa> campos;
    campos.reserve(N);
    for (const TTagVxa<R> &t : tags)
        campos.push_back({QLatin1String(t.tag), (record.*t.membro).trimmed(), t.maiusculas, t.importa});
    return campos;
}

// The brackets are part of what the reader searches for, which keeps a tag apart from a longer one
// that begins the same: CAI_CONTA is not found in CAI_CONTATO_NOME.
QString abreVxa(const QString &tag)
{
    return QLatin1Char('<') + tag + QLatin1Char('>');
}

QString fechaVxa(const QString &tag)
{
    return QStringLiteral("</") + tag + QLatin1Char('>');
}

// Builds the full text of a file by walking the dataset from the first row to the last. The cursor
// is left at the end, so a caller that cares about the current row has to restore it. Without rows
// the root section holds only blank text, which loadVxa refuses.
QString genRecVxa(vxdb::DataSet &ds, const TTipoVxa &tipo, const std::vector<TCampoVxa> &campos)
{
    TraceExec("VX_DIGITALFILE.GenRec", kTraceDigitalFileVxa, 1);
    const QString raiz = QLatin1String(tipo.raiz);
    // Chosen once for all rows. These are pointers into campos, which must stay alive and
    // unchanged during the walk.
    std::vector<const TCampoVxa *> escritos;
    for (const TCampoVxa &c : campos)
        if (!c.coluna.isEmpty())
            escritos.push_back(&c);

    vxdb::ControlsDisabled quieto(ds);
    QString corpo;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QString registro;
        for (std::size_t i = 0; i < escritos.size(); ++i) {
            // A null becomes an empty value between its tags. CopyField skips blank values, so on
            // import it does not clear the column of an existing row.
            const vxdb::Field &f = ds.FieldByName(escritos[i]->coluna);
            // Values go between their tags as they are: one that holds a
            // closing tag is cut short when the file is read back.
            registro += GenField(escritos[i]->tag, f.IsNull() ? QString() : f.AsString());
        }
        corpo += GenSection(kRegistroVxa, registro);
    }
    return GenHeader(raiz, corpo);
}

// Replaces the file with the text as Windows-1252 bytes. The text has to be complete before this
// call, because opening with Truncate already discards the old contents.
void gravarVxa(const QString &texto, const QString &arquivo)
{
    QFile f(arquivo);
    // Opened without QIODevice::Text: the text already carries CR LF, and on Windows that mode
    // would put another CR before each LF.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::Exception(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    const QByteArray bytes = rtl::toCp1252(texto);
    // write returns the number of bytes taken, or -1, so a short write counts as a failure too.
    if (f.write(bytes) != bytes.size())
        throw rtl::Exception(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
}

// Loads a file record by record. An error before the loop, such as a file of another kind, goes to
// the caller with nothing imported; an error within a record is caught, the record is listed in
// Falhas and the next one follows. Where a key column is named, CheckDup reopens the dataset for
// each record, so in the end it stands on the last key looked up and not on the rows it was opened
// with.
TResultadoVXA loadVxa(vxdb::DataSet &ds, const TTipoVxa &tipo, const std::vector<TCampoVxa> &campos,
                      const QString &arquivo, const QString &kind)
{
    TraceExec("VX_DIGITALFILE.Load", kTraceDigitalFileVxa, 2);
    ui::WaitCursor ampulheta;
    // Has to come before the first CheckDup, which builds its select from the text kept here.
    MontarSQL(ds);

    QString texto;
    {
        QFile f(arquivo);
        // A file that cannot be opened leaves the text empty and so ends in the same error as one
        // without the root. The block closes the file before any record is processed.
        if (f.open(QIODevice::ReadOnly))
            texto = rtl::fromCp1252(f.readAll());
    }
    const QString raiz = QLatin1String(tipo.raiz);
    // Entre also gives empty text when either root tag is missing, so a file of another kind fails
    // the test below.
    QString corpo = vxdigitalfile::Entre(texto, abreVxa(raiz), fechaVxa(raiz));
    if (corpo.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("O arquivo \"%1\" não é um arquivo de %2 válido!")
                                 .arg(arquivo, QString::fromUtf8(tipo.descricao)));

    // The column in which keys are looked up, as the caller named it. It is empty for a kind
    // without a key and for a keyed one whose key column the caller left out; in both cases every
    // record is appended.
    const QString colunaChave = [&] {
        for (const TCampoVxa &c : campos)
            if (c.tag == QLatin1String(tipo.chave))
                return c.coluna;
        return QString();
    }();
    const bool comChave = tipo.chave[0] != '\0';

    vxdb::ControlsDisabled quieto(ds);
    ds.FetchAll();
    TResultadoVXA resultado;
    const QString abreRegistro = abreVxa(kRegistroVxa);
    const QString fechaRegistro = fechaVxa(kRegistroVxa);
    // Counts failed records too, so "registro 3" is the third one in the file.
    int numero = 0;
    for (;;) {
        // The first opening and first closing tag bound the record, and the remove below drops
        // both, so each turn starts on what is left. A missing tag, or a closing tag ahead of the
        // opening one, ends the loop: a last section without its closing tag is neither loaded nor
        // counted.
        const qsizetype inicio = corpo.indexOf(abreRegistro);
        const qsizetype fim = corpo.indexOf(fechaRegistro);
        if (inicio < 0 || fim < 0 || inicio > fim)
            break;
        const QString registro = corpo.mid(inicio + abreRegistro.size(), fim - inicio - abreRegistro.size());
        corpo.remove(0, fim + fechaRegistro.size());
        ++numero;
        // Placed ahead of the unit of work, so events handled here do not run inside a record's
        // unit.
        if (tipo.processaMensagens)
            QCoreApplication::processEvents();

        // Declared outside the try so that the handler can name the record.
        QString chave;
        try {
            // Each record is a unit of its own: what its rules write goes with it.
            vxdb::UnitOfWork unidade(*VXDBManager()->Transaction);
            if (comChave) {
                chave = vxdigitalfile::Entre(registro, abreVxa(QLatin1String(tipo.chave)),
                                             fechaVxa(QLatin1String(tipo.chave)));
                if (!colunaChave.isEmpty()) {
                    // CopyField cuts text to the column's size, so the search needs the same cut:
                    // with a size of 10, a key of 13 characters is looked up by its first 10.
                    // Uncut, it would not match the shortened value that an earlier load stored.
                    const int tamanho = ds.FieldByName(colunaChave).Size();
                    if (tamanho > 0)
                        chave = chave.left(tamanho);
                }
                // CheckDup also moves the dataset to the row it finds, which is the row to be
                // changed; when it finds none, Append starts a new one.
                if (colunaChave.isEmpty() || !CheckDup(colunaChave, chave, kind, ds))
                    ds.Append();
            } else {
                ds.Append();
            }
            // Still browsing means that no Append took place, so the row to edit is the one
            // CheckDup stopped on.
            if (ds.State() == vxdb::DataSetState::Browse)
                ds.Edit();
            for (const TCampoVxa &c : campos) {
                if (!c.importa)
                    continue;
                // A tag the file lacks gives an empty value, which CopyField ignores. Files with
                // fewer tags therefore load, and an existing row keeps its values in those
                // columns.
                QString valor = vxdigitalfile::Entre(registro, abreVxa(c.tag), fechaVxa(c.tag));
                if (c.maiusculas)
                    valor = rtl::AnsiUpperCase(valor);
                CopyField(ds, c.coluna, valor);
            }
            VXDBManager()->PostDataSet(&ds);
            unidade.CommitRetaining();
            // Reached only after the commit, so a record whose post or commit failed is not
            // counted.
            ++resultado.Gravados;
        } catch (const std::exception &) {
            // The unit of work is already destroyed when the handler runs; what remains is the
            // pending edit. Active is asked first because CheckDup closes the dataset and can fail
            // before it is open again.
            if (ds.Active() && ds.State() != vxdb::DataSetState::Browse)
                ds.Cancel();
            // Cash-book records have no key and are listed by number. A key is listed as it was
            // looked up, cut to the column's size.
            resultado.Falhas << (chave.trimmed().isEmpty() ? QStringLiteral("registro %1").arg(numero)
                                                           : chave);
        }
    }
    return resultado;
}

} // namespace

// ---- writing ----

QString GenField(const QString &Tag, const QString &Value)
{
    // The four blanks are for the eye only: the reader looks for the tags and skips what stands
    // between them.
    return QStringLiteral("    ") + abreVxa(Tag) + Value + fechaVxa(Tag) + kCRLFVxa;
}

QString GenSection(const QString &Name, const QString &Body)
{
    // A body made by GenField already ends in a line end, so the one added here yields the empty
    // line before the closing tag.
    return QStringLiteral("  ") + abreVxa(Name) + kCRLFVxa + Body + kCRLFVxa + QStringLiteral("  ") +
           fechaVxa(Name) + kCRLFVxa + kCRLFVxa;
}

QString GenHeader(const QString &Root, const QString &Body)
{
    // The root goes through GenSection as a record does, so it is indented by two blanks as well.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + kCRLFVxa +
           GenSection(Root, Body);
}

QString GenRecContatos(vxdb::DataSet &DataSet, const TContatoRecord &Record)
{
    // The temporary vector lives until the whole call ends, which keeps the pointers that
    // genRecVxa holds into it valid.
    return genRecVxa(DataSet, kTipoContatosVxa, camposVxa(kTagsContatosVxa, Record));
}

QString GenRecCaixa(vxdb::DataSet &DataSet, const TCaixaRecord &Record)
{
    return genRecVxa(DataSet, kTipoCaixaVxa, camposVxa(kTagsCaixaVxa, Record));
}

QString GenRecFuncionarios(vxdb::DataSet &DataSet, const TFuncionarioRecord &Record)
{
    return genRecVxa(DataSet, kTipoFuncionariosVxa, camposVxa(kTagsFuncionariosVxa, Record));
}

QString GenRecProdutos(vxdb::DataSet &DataSet, const TProdutoRecord &Record)
{
    return genRecVxa(DataSet, kTipoProdutosVxa, camposVxa(kTagsProdutosVxa, Record));
}

void SaveContatos(vxdb::DataSet &DataSet, const TContatoRecord &Record, const QString &FileName)
{
    TraceExec("VX_DIGITALFILE.SaveContatos", kTraceDigitalFileVxa, 10);
    // The text is built first, as an argument, so an error while reading the dataset leaves an
    // existing file of that name untouched. The other Save functions rely on the same order.
    gravarVxa(GenRecContatos(DataSet, Record), FileName);
}

void SaveCaixa(vxdb::DataSet &DataSet, const TCaixaRecord &Record, const QString &FileName)
{
    TraceExec("VX_DIGITALFILE.SaveCaixa", kTraceDigitalFileVxa, 11);
    gravarVxa(GenRecCaixa(DataSet, Record), FileName);
}

void SaveFuncionarios(vxdb::DataSet &DataSet, const TFuncionarioRecord &Record, const QString &FileName)
{
    TraceExec("VX_DIGITALFILE.SaveFuncionarios", kTraceDigitalFileVxa, 12);
    gravarVxa(GenRecFuncionarios(DataSet, Record), FileName);
}

void SaveProdutos(vxdb::DataSet &DataSet, const TProdutoRecord &Record, const QString &FileName)
{
    TraceExec("VX_DIGITALFILE.SaveProdutos", kTraceDigitalFileVxa, 13);
    gravarVxa(GenRecProdutos(DataSet, Record), FileName);
}

// ---- reading ----

TResultadoVXA LoadContatos(vxdb::DataSet &DataSet, const TContatoRecord &Record, const QString &FileName,
                           const QString &Kind)
{
    TraceExec("VX_DIGITALFILE.LoadContatos", kTraceDigitalFileVxa, 20);
    // Kind only travels on to CheckDup, which ignores it; the root searched for is the one in the
    // kind's TTipoVxa.
    return loadVxa(DataSet, kTipoContatosVxa, camposVxa(kTagsContatosVxa, Record), FileName, Kind);
}

TResultadoVXA LoadCaixa(vxdb::DataSet &DataSet, const TCaixaRecord &Record, const QString &FileName,
                        const QString &Kind)
{
    TraceExec("VX_DIGITALFILE.LoadCaixa", kTraceDigitalFileVxa, 21);
    return loadVxa(DataSet, kTipoCaixaVxa, camposVxa(kTagsCaixaVxa, Record), FileName, Kind);
}

TResultadoVXA LoadFuncionarios(vxdb::DataSet &DataSet, const TFuncionarioRecord &Record,
                               const QString &FileName, const QString &Kind)
{
    TraceExec("VX_DIGITALFILE.LoadFuncionarios", kTraceDigitalFileVxa, 22);
    return loadVxa(DataSet, kTipoFuncionariosVxa, camposVxa(kTagsFuncionariosVxa, Record), FileName, Kind);
}

TResultadoVXA LoadProdutos(vxdb::DataSet &DataSet, const TProdutoRecord &Record, const QString &FileName,
                           const QString &Kind)
{
    TraceExec("VX_DIGITALFILE.LoadProdutos", kTraceDigitalFileVxa, 23);
    return loadVxa(DataSet, kTipoProdutosVxa, camposVxa(kTagsProdutosVxa, Record), FileName, Kind);
}

// Splits the current select into its clauses and joins them again with an empty WHERE. A condition
// the dataset was opened with therefore does not hide existing rows from CheckDup.
void MontarSQL(vxdb::DataSet &DataSet)
{
    TraceExec("VX_DIGITALFILE.MontarSQL", kTraceDigitalFileVxa, 30);
    const TVXDBSelectSQL s = TVXDBManager::SplitSelectSQL(TVXDBManager::GetDataSetSQL(&DataSet));
    baseSQLVxa() = TVXDBManager::BuildSQL(s.Select, s.From, QString(), s.Having, s.Order, s.Group);
}

// Gives the dataset a new select on a single key and leaves it that way. Each call starts from the
// text MontarSQL kept and not from the select of the previous call, so conditions do not pile up.
bool CheckDup(const QString &KeyColumn, const QString &Value, const QString &Kind, vxdb::DataSet &DataSet)
{
    TraceExec("VX_DIGITALFILE.CheckDup", kTraceDigitalFileVxa, 31);
    Q_UNUSED(Kind);
    auto *sql = dynamic_cast<vxdb::SqlDataSet *>(&DataSet);
    // The column name becomes part of the statement text, where a parameter cannot stand, so it
    // has to be a plain identifier. A dataset that is not an SqlDataSet gives the same error.
    // During a load this fails the record, not the whole file.
    if (!sql || !vxdb::isPlainIdentifier(KeyColumn))
        throw rtl::Exception(QStringLiteral("Chave inválida para a importação: %1").arg(KeyColumn));
    const TVXDBSelectSQL s = TVXDBManager::SplitSelectSQL(baseSQLVxa());
    DataSet.Close();
    // The ORDER part is kept, so the row Last stops on follows the dataset's own order.
    sql->setSelectSQL(TVXDBManager::BuildSQL(
        s.Select, s.From, QStringLiteral("WHERE ") + KeyColumn + QStringLiteral(" = :CHAVE_VXA"), s.Having,
        s.Order, s.Group));
    sql->ParamByName(QStringLiteral("CHAVE_VXA")).setAsString(Value);
    DataSet.Open();
    DataSet.Last();
    // When this is false the dataset is open and empty, and loadVxa appends to it.
    return !DataSet.IsEmpty();
}

// An empty value in a file cannot blank out a column; only a failed conversion clears one.
void CopyField(vxdb::DataSet &DataSet, const QString &Column, const QString &Value)
{
    if (Column.trimmed().isEmpty() || Value.trimmed().isEmpty())
        return;
    vxdb::Field &f = DataSet.FieldByName(Column);
    // Text is cut instead of refused: "ABCDE" for a column of size 3 becomes "ABC". A size of 0
    // means no limit here. Blanks around the value are kept, since trimming serves only the test
    // above.
    if (f.DataType() == vxdb::FieldType::String || f.DataType() == vxdb::FieldType::FixedChar) {
        f.setAsString(f.Size() > 0 ? Value.left(f.Size()) : Value);
        return;
    }
    // A date or number that cannot be converted costs only its column. Without this catch, loadVxa
    // would list the whole record as failed.
    try {
        f.setAsString(Value);
    } catch (const std::exception &) {
        f.Clear();
    }
}

namespace vxdigitalfile {

// A reference to the live text, which changes with the next MontarSQL.
const QString &BaseSQL()
{
    return baseSQLVxa();
}

// Close is searched for only from the end of Open. In "a[b]c" with "[" and "]", Open is at 1, the
// text starts at 2 and Close is at 3, so the result is the one character "b".
QString Entre(const QString &Texto, const QString &Open, const QString &Close)
{
    const qsizetype inicio = Texto.indexOf(Open);
    if (inicio < 0)
        return {};
    const qsizetype de = inicio + Open.size();
    const qsizetype fim = Texto.indexOf(Close, de);
    if (fim < 0)
        return {};
    return Texto.mid(de, fim - de);
}

} // namespace vxdigitalfile
