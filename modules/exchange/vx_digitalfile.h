#pragma once
// "Arquivo Digital VXA" (extension "vxa"): the data files in which the
// installations exchange contacts, cash-book entries, employees and products.
// A file holds the records of one kind under its root tag, one <REGISTRO>
// section per record, one line per column. It looks like XML but is text:
// values stand between their tags as they are (nothing escaped), in the
// regional formats (decimal comma, dates dd/MM/yyyy), Windows-1252 bytes
// under the ISO-8859-1 declaration, CR LF after every line, as the other
// installations write and read them.
//
// Each kind's record names the column of every tag; an empty member carries
// nothing (the tag is neither written nor read).
#include <QString>
#include <QStringList>

namespace vxdb {
class DataSet;
}

// Root "CONTATOS", key CON_NOME.
struct TContatoRecord
{
    QString CON_NOME, CON_END_LOGRADOURO, CON_END_NUMERO, CON_END_COMPLEMENTO, CON_END_BAIRRO, CON_END_CIDADE,
        CON_END_ESTADO, CON_END_CEP, CON_CPF_CNPJ, CON_RG_IE, CON_FONE1, CON_FONE2, CON_FONE3, CON_FAX,
        CON_EMAIL, CON_SITE, CON_CONTATO, CON_OBSERVACOES, CON_CATEGORIA, CON_DATA_NASCIMENTO,
        CON_DATA_CADASTRO, CON_RAZAO, CON_ATIVO, CON_TIPO;
};

// Root "CAIXA", no key: every record is added. The two contact tags are
// written only.
struct TCaixaRecord
{
    QString CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_CONTA, CAI_CATEGORIA, CAI_HISTORICO, CAI_DOCUMENTO,
        CAI_FORMA, CAI_CREDITO, CAI_DEBITO, CAI_TRANSFERENCIA, CAI_CONTATO_NOME, CAI_CONTATO_CPF;
};

// Root "FUNCIONARIOS", key FUN_NOME.
struct TFuncionarioRecord
{
    QString FUN_NOME, FUN_END_LOGRADOURO, FUN_END_NUMERO, FUN_END_COMPLEMENTO, FUN_END_BAIRRO, FUN_END_CIDADE,
        FUN_END_ESTADO, FUN_END_CEP, FUN_CPF, FUN_RG, FUN_CTPS, FUN_PIS, FUN_FONES, FUN_OBSERVACOES,
        FUN_DATA_NASCIMENTO, FUN_DATA_CADASTRO;
};

// Root "PRODUTOS", key PRO_CODBARRAS.
struct TProdutoRecord
{
    QString PRO_CODBARRAS, PRO_NOME, PRO_CATEGORIA, PRO_SETOR, PRO_UNIDADE, PRO_CUSTOCOMPRA, PRO_CUSTOMEDIO,
        PRO_VALOR1, PRO_VALOR2, PRO_VALOR3, PRO_VALOR4, PRO_VALOR5, PRO_VALORPROMO, PRO_VALIDPROMO,
        PRO_ESTOQUEMIN, PRO_ESTOQUEMAX, PRO_COMISSAOVAL, PRO_COMISSAOPOR, PRO_PONTOSVENDA, PRO_PONTOSTROCA,
        PRO_QTDELOTE, PRO_TIPO, PRO_ABATECONSUMA, PRO_CALCULO, PRO_VALIDADEDIAS, PRO_USABALANCA,
        PRO_BALUNIDADE, PRO_PESOUNITVENDA, PRO_PESOUNITPRODUZ, PRO_GARANTIA, PRO_MARKUP, PRO_TABCUSTOMARMITEX,
        PRO_NCM, PRO_EXTIPI, PRO_LOCAL, PRO_MEDMIN, PRO_FABRICANTE, PRO_VENDAMIN, PRO_PERDAACR,
        PRO_CUSTOPBRUTO, PRO_CUSTOPLUCRO, PRO_CUSTOPCUSTO, PRO_CODFORNECEDOR, PRO_VALIDADEMENOR, PRO_NVE1,
        PRO_NVE2, PRO_NVE3, PRO_NVE4, PRO_NVE5, PRO_NVE6, PRO_NVE7, PRO_NVE8, PRO_OBS;
};

// What a load did. Each record is written in a unit of work of its own; one
// that fails leaves nothing of itself and is named here by its key (by
// "registro N", its place in the file, when it has none).
struct TResultadoVXA
{
    int Gravados = 0;
    QStringList Falhas;
};

// ---- writing ----
// The dataset is open on the rows to write, which are written in its order;
// the file is created or overwritten. A column the dataset lacks stops the
// writing before the file is touched, and so does a value that could not be
// read back (one holding "</REGISTRO>", the root's closing tag or a tag the
// reader would take for its own): the error names the record and the tag.
void SaveContatos(vxdb::DataSet &DataSet, const TContatoRecord &Record, const QString &FileName);
void SaveCaixa(vxdb::DataSet &DataSet, const TCaixaRecord &Record, const QString &FileName);
void SaveFuncionarios(vxdb::DataSet &DataSet, const TFuncionarioRecord &Record, const QString &FileName);
void SaveProdutos(vxdb::DataSet &DataSet, const TProdutoRecord &Record, const QString &FileName);

QString GenRecContatos(vxdb::DataSet &DataSet, const TContatoRecord &Record);
QString GenRecCaixa(vxdb::DataSet &DataSet, const TCaixaRecord &Record);
QString GenRecFuncionarios(vxdb::DataSet &DataSet, const TFuncionarioRecord &Record);
QString GenRecProdutos(vxdb::DataSet &DataSet, const TProdutoRecord &Record);

// The declaration line and the root section around the records.
QString GenHeader(const QString &Root, const QString &Body);
// "  <Name>", the body, an empty line, "  </Name>" and an empty line.
QString GenSection(const QString &Name, const QString &Body);
// "    <Tag>Value</Tag>" and its line end.
QString GenField(const QString &Tag, const QString &Value);

// ---- reading ----
// The dataset is the table's, open (all rows for a keyed kind). A record
// whose key is found updates the last row found with exactly that value (the
// comparison is the database's, before the value is upper-cased); any other
// is added. Blank values never overwrite a column. A file without the
// kind's root, or with nothing in it, raises "O arquivo "<name>" não é um
// arquivo de ... válido!" and imports nothing. Kind is the root's name.
TResultadoVXA LoadContatos(vxdb::DataSet &DataSet, const TContatoRecord &Record, const QString &FileName,
                           const QString &Kind);
TResultadoVXA LoadCaixa(vxdb::DataSet &DataSet, const TCaixaRecord &Record, const QString &FileName,
                        const QString &Kind);
TResultadoVXA LoadFuncionarios(vxdb::DataSet &DataSet, const TFuncionarioRecord &Record,
                               const QString &FileName, const QString &Kind);
TResultadoVXA LoadProdutos(vxdb::DataSet &DataSet, const TProdutoRecord &Record, const QString &FileName,
                           const QString &Kind);

// Keeps the dataset's select text without its WHERE part for CheckDup.
void MontarSQL(vxdb::DataSet &DataSet);
// Reopens the dataset on the rows whose key column equals the value (bound as
// a parameter) and goes to the last of them; true when there is one.
bool CheckDup(const QString &KeyColumn, const QString &Value, const QString &Kind, vxdb::DataSet &DataSet);
// Puts a value read from a file into a column: nothing for a blank column
// name or a blank value; text cut to the column's size; any other kind through
// its own conversion, the column cleared when that fails.
void CopyField(vxdb::DataSet &DataSet, const QString &Column, const QString &Value);

namespace vxdigitalfile {
// The select text MontarSQL kept; emptied when the program ends.
const QString &BaseSQL();
// The text between the first Open and the Close that follows it; empty when
// either is missing.
QString Entre(const QString &Texto, const QString &Open, const QString &Close);
} // namespace vxdigitalfile
