/*
 * Registers an import and an export command for each of four kinds of record and carries them out
 * between the user's file dialog and the vxa reader and writer. A table holds what differs between
 * the kinds, and InstallDigitalFileCommands binds each entry to the shared importarVxa and
 * exportarVxa. An import reopens the kind's dataset through DM->DataCase and loads into it, while
 * an export writes the dataset as it stands. The RegistroVXA functions tie the tags of the file to
 * the columns of the tables, for both directions.
 */
#include "vx_digitalfile_comandos.h"

#include "dm.h"
#include "entrypoints.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"

#include <QFileDialog>
#include <QFileInfo>

#include <functional>

namespace {

const char *const kTraceComandosVxa = "DIGITALFILECMD";

QString descricaoVxa()
{
    return QStringLiteral("Arquivo Digital VXA");
}

// What sets one kind's commands apart from another's.
struct TComandoVxa
{
    // The names under which the two commands are registered; whatever calls a command has to use
    // the same text.
    const char *importar;
    const char *exportar;
    // The kind's key in DM->DataCase, which gives its dataset.
    const char *caso;
    const char *condicao; // of the dataset an import opens
    const char *codigo;   // the key of the grid's current row
    const char *nenhum;   // the export's message without a row
    // Handed to the Load function as its Kind. The root tag itself is set in vx_digitalfile.cpp,
    // so a change here does not change the file format.
    const char *raiz;
    bool sinalizaImportacao; // the record rules take their import branch
    // Takes the dataset, the file name and raiz, in that order.
    std::function<TResultadoVXA(vxdb::DataSet &, const QString &, const QString &)> carregar;
    std::function<void(vxdb::DataSet &, const QString &)> salvar;
    std::vector<const char *> combos; // seeded from the table when still empty
};

// Built on the first call and kept until the program ends. The entries are positional and must
// follow the field order of TComandoVxa. The registered commands hold pointers to the elements, so
// the vector must not grow or be rebuilt after that.
const std::vector<TComandoVxa> &comandosVxa()
{
    static const std::vector<TComandoVxa> comandos{
        {"ImportardearquivovxaarquivodigitalVantrexo1Click",
         "ExportarparaarquivovxaarquivodigitalVantrexo1Click",
         "CON",
         "",
         "CON_CODIGO",
         "Nenhum contato para exportar!",
         "CONTATOS",
         true,
         [](vxdb::DataSet &ds, const QString &a, const QString &k) {
             // Import and export take their columns from the same RegistroVXA function, so a value
             // goes back to the column it came from.
             return LoadContatos(ds, RegistroVXAContatos(), a, k);
         },
         [](vxdb::DataSet &ds, const QString &a) { SaveContatos(ds, RegistroVXAContatos(), a); },
         {"CON_CATEGORIA", "CON_CLASSE"}},
        {"ImportardearquivovxaarquivodigitalVantrexo2Click",
         "ExportarparaarquivovxaarquivodigitalVantrexo2Click",
         "CAI",
         "WHERE CAI_CODIGO > 9999999",
         "CAI_CODIGO",
         "Nenhum movimento para exportar!",
         "CAIXA",
         false,
         [](vxdb::DataSet &ds, const QString &a, const QString &k) {
             // Without a key this load only appends, so the condition above, which limits the rows
             // opened, does not change what is imported.
             return LoadCaixa(ds, RegistroVXACaixa(), a, k);
         },
         [](vxdb::DataSet &ds, const QString &a) { SaveCaixa(ds, RegistroVXACaixa(), a); },
         {"CAI_PLANO", "CAI_CATEGORIA", "CAI_FORMA"}},
        {"ImportardearquivovxaarquivodigitalVantrexo3Click",
         "ExportarparaarquivovxaarquivodigitalVantrexo3Click",
         "PRO",
         "",
         "PRO_CODIGO",
         "Nenhum produto para exportar!",
         "PRODUTOS",
         true,
         [](vxdb::DataSet &ds, const QString &a, const QString &k) {
             // importarVxa recognises this kind by its "PRO" text to recalculate the margins, so
             // the two have to stay equal.
             return LoadProdutos(ds, RegistroVXAProdutos(), a, k);
         },
         [](vxdb::DataSet &ds, const QString &a) { SaveProdutos(ds, RegistroVXAProdutos(), a); },
         {"PRO_CATEGORIA", "PRO_SETOR", "PRO_UNIDADE", "PRO_FABRICANTE"}},
        {"ImportardearquivovxaarquivodigitalVantrexo4Click",
         "ExportarparaarquivovxaarquivodigitalVantrexo4Click",
         "FUN",
         "",
         "FUN_CODIGO",
         "Nenhum funcionário para exportar!",
         "FUNCIONARIOS",
         false,
         [](vxdb::DataSet &ds, const QString &a, const QString &k) {
             // Employees leave the import flag alone, and their empty combo list makes the refresh
             // in importarVxa do nothing.
             return LoadFuncionarios(ds, RegistroVXAFuncionarios(), a, k);
         },
         [](vxdb::DataSet &ds, const QString &a) { SaveFuncionarios(ds, RegistroVXAFuncionarios(), a); },
         {}},
    };
    return comandos;
}

// The import flag of the record rules, lowered however the load ends.
class TSinalImportacaoVxa
{
  public:
    // Raises the flag only for a kind that asks for it; otherwise neither this nor the destructor
    // touches DM.
    explicit TSinalImportacaoVxa(bool ligar) : m_ligado(ligar)
    {
        if (m_ligado)
            DM->ImportandoArquivo = true;
    }
    // Sets the flag to false and not to its earlier value, so two of these objects must not
    // overlap: the inner one would lower it for the outer.
    ~TSinalImportacaoVxa()
    {
        if (m_ligado)
            DM->ImportandoArquivo = false;
    }
    // The destructor of a copy would lower the flag while the original is still in scope.
    TSinalImportacaoVxa(const TSinalImportacaoVxa &) = delete;
    TSinalImportacaoVxa &operator=(const TSinalImportacaoVxa &) = delete;

  private:
    bool m_ligado;
};

// Runs one import from the file dialog to the closing message. An error that stops the whole load
// leaves through this function, so the steps after the load are skipped; failures of single
// records come back in Falhas and skip nothing.
void importarVxa(const TComandoVxa &c)
{
    TraceExec("TDM.ImportardearquivovxaarquivodigitalVantrexoClick", kTraceComandosVxa, 1);
    if (!DM)
        return;
    QString arquivo;
    // Asked before anything is opened: cancelling, or naming a file that does not exist, ends the
    // command with the dataset as it was.
    if (!GetOpenDialog(arquivo, {descricaoVxa()}, {QStringLiteral("*.vxa")}, QStringLiteral("vxa")) ||
        arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    const QString caso = QLatin1String(c.caso);
    TVXDataCase &casos = DM->DataCase;
    // For the keyed kinds the condition is empty, so their dataset opens without a restriction.
    // The dataset pointer is fetched only after this call.
    casos.OpenDataSetSQL(caso, QLatin1String(c.condicao), 0);
    vxdb::DataSet *ds = casos.GetFormMetric(caso)->DataSource;
    if (!ds)
        return;
    TResultadoVXA resultado;
    {
        // The block ends before the recalculation and the combo refresh, so only the load runs
        // with the flag raised.
        TSinalImportacaoVxa sinal(c.sinalizaImportacao);
        resultado = c.carregar(*ds, arquivo, QLatin1String(c.raiz));
    }
    // Runs once after the whole load, also when some of its records failed.
    if (caso == QLatin1String("PRO"))
        DM->RecalcularMargemLucro();
    // Placed after the load, so values that came with the imported records are already in the
    // table.
    for (const char *campo : c.combos)
        casos.AtualizaTableCombo(caso, QLatin1String(campo));
    if (resultado.Falhas.isEmpty()) {
        MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
        return;
    }
    // The names go in with the last arg call, so a "%1" inside a key is not taken for a
    // placeholder. If ANA and a fifth record without a key fail, the text ends in "2 registro(s)
    // não importado(s): ANA, registro 5".
    MsgAviso(QStringLiteral("Concluído"),
             QStringLiteral("Processo concluído, porém com erros!\r%1 registro(s) não importado(s): %2")
                 .arg(resultado.Falhas.size())
                 .arg(resultado.Falhas.join(QStringLiteral(", "))));
}

// Writes the rows the kind's dataset holds at that moment, in its order and under the condition it
// was opened with; unlike the import, it does not reopen the dataset.
void exportarVxa(const TComandoVxa &c)
{
    TraceExec("TDM.ExportarparaarquivovxaarquivodigitalVantrexoClick", kTraceComandosVxa, 2);
    if (!DM)
        return;
    vxdb::DataSet *ds = DM->DataCase.GetFormMetric(QLatin1String(c.caso))->DataSource;
    // The order of the tests matters: the field is read only once the dataset is known to exist,
    // to be open and to have a row. A current row with code 0 also counts as nothing to export.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->FieldByName(QLatin1String(c.codigo)).AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QString::fromUtf8(c.nenhum));
        return;
    }
    const std::unique_ptr<QFileDialog> dialogo =
        SaveDialog(QStringLiteral("vxa"), {descricaoVxa()}, {QStringLiteral("*.vxa")});
    if (ui::execModal(*dialogo) != QDialog::Accepted)
        return;
    // value(0) gives an empty string when the list is empty, and the test below treats that as a
    // cancel.
    const QString arquivo = dialogo->selectedFiles().value(0);
    if (arquivo.trimmed().isEmpty())
        return;
    // The grid stays on the row it was on.
    const vxdb::DataSet::Bookmark atual = ds->GetBookmark();
    // The Save functions walk to the end of the dataset. The destructor brings it back when the
    // function ends, after the closing message, and also when salvar raises an error.
    struct Volta
    {
        vxdb::DataSet *ds;
        vxdb::DataSet::Bookmark b;
        ~Volta()
        {
            // Tested first because the row may no longer be reachable, and an exception that
            // leaves a destructor ends the program.
            if (ds->Active() && ds->BookmarkValid(b))
                ds->GotoBookmark(b);
        }
    } volta{ds, atual};
    c.salvar(*ds, arquivo);
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
}

} // namespace

// Maps the tags of a contact to the columns of this program's table. The member names belong to
// the file format and the strings to the database, so a renamed column changes only its string
// here.
TContatoRecord RegistroVXAContatos()
{
    TContatoRecord r;
    // The key column: CheckDup puts this name into its WHERE, so it has to be a plain identifier.
    r.CON_NOME = QStringLiteral("CON_NOME");
    // Tag and column differ here, as in several lines below: the file says CON_END_LOGRADOURO, the
    // table CON_ENDERECO.
    r.CON_END_LOGRADOURO = QStringLiteral("CON_ENDERECO");
    r.CON_END_NUMERO = QStringLiteral("CON_ENDNUMERO");
    r.CON_END_COMPLEMENTO = QStringLiteral("CON_COMPLEMENTO");
    r.CON_END_BAIRRO = QStringLiteral("CON_BAIRRO");
    r.CON_END_CIDADE = QStringLiteral("CON_CIDADE");
    r.CON_END_ESTADO = QStringLiteral("CON_UF");
    r.CON_END_CEP = QStringLiteral("CON_CEP");
    r.CON_CPF_CNPJ = QStringLiteral("CON_CPF");
    r.CON_RG_IE = QStringLiteral("CON_RG");
    r.CON_FONE1 = QStringLiteral("CON_FONE1");
    r.CON_FONE2 = QStringLiteral("CON_FONE2");
    r.CON_FONE3 = QStringLiteral("CON_FONE3");
    r.CON_FAX = QStringLiteral("CON_FAX");
    r.CON_EMAIL = QStringLiteral("CON_MAIL");
    r.CON_SITE = QStringLiteral("CON_SITE");
    r.CON_CONTATO = QStringLiteral("CON_CONTATO");
    r.CON_OBSERVACOES = QStringLiteral("CON_OBS");
    r.CON_CATEGORIA = QStringLiteral("CON_CATEGORIA");
    r.CON_DATA_NASCIMENTO = QStringLiteral("CON_NASCIMENTO");
    r.CON_DATA_CADASTRO = QStringLiteral("CON_CADASTRO");
    r.CON_RAZAO = QStringLiteral("CON_RAZAO");
    r.CON_ATIVO = QStringLiteral("CON_ATIVO");
    r.CON_TIPO = QStringLiteral("CON_TIPO");
    return r;
}

TCaixaRecord RegistroVXACaixa()
{
    TCaixaRecord r;
    r.CAI_DATA = QStringLiteral("CAI_DATA");
    r.CAI_VENCIMENTO = QStringLiteral("CAI_VENCIMENTO");
    r.CAI_PAGAMENTO = QStringLiteral("CAI_PAGAMENTO");
    // The tag CAI_CONTA carries the column CAI_PLANO, which is also the name in this kind's combo
    // list.
    r.CAI_CONTA = QStringLiteral("CAI_PLANO");
    r.CAI_CATEGORIA = QStringLiteral("CAI_CATEGORIA");
    r.CAI_HISTORICO = QStringLiteral("CAI_HISTORICO");
    r.CAI_DOCUMENTO = QStringLiteral("CAI_DOCUMENTO");
    r.CAI_FORMA = QStringLiteral("CAI_FORMA");
    r.CAI_CREDITO = QStringLiteral("CAI_CREDITO");
    r.CAI_DEBITO = QStringLiteral("CAI_DEBITO");
    r.CAI_TRANSFERENCIA = QStringLiteral("CAI_TRANSF");
    // The contact joined to the entry: written for the reader's eyes, never imported.
    r.CAI_CONTATO_NOME = QStringLiteral("CON_NOME");
    // An export reads CON_NOME and CON_CPF from its dataset, so the dataset has to contain them;
    // an import does not ask for them.
    r.CAI_CONTATO_CPF = QStringLiteral("CON_CPF");
    return r;
}

TFuncionarioRecord RegistroVXAFuncionarios()
{
    TFuncionarioRecord r;
    r.FUN_NOME = QStringLiteral("FUN_NOME");
    r.FUN_END_LOGRADOURO = QStringLiteral("FUN_ENDERECO");
    r.FUN_END_NUMERO = QStringLiteral("FUN_ENDNUMERO");
    r.FUN_END_COMPLEMENTO = QStringLiteral("FUN_COMPLEMENTO");
    r.FUN_END_BAIRRO = QStringLiteral("FUN_BAIRRO");
    r.FUN_END_CIDADE = QStringLiteral("FUN_CIDADE");
    r.FUN_END_ESTADO = QStringLiteral("FUN_UF");
    r.FUN_END_CEP = QStringLiteral("FUN_CEP");
    r.FUN_CPF = QStringLiteral("FUN_CPF");
    r.FUN_RG = QStringLiteral("FUN_RG");
    r.FUN_CTPS = QStringLiteral("FUN_CTPS");
    r.FUN_PIS = QStringLiteral("FUN_PIS");
    // The same value under two names, FUN_FONES in the file and FUN_TELEFONES in the table.
    r.FUN_FONES = QStringLiteral("FUN_TELEFONES");
    r.FUN_OBSERVACOES = QStringLiteral("FUN_OBS");
    // The birth date is never carried.
    r.FUN_DATA_CADASTRO = QStringLiteral("FUN_CADASTRO");
    return r;
}

// Fills the record from a table of member pointers. Two columns do not bear the name of their tag:
// PRO_CUSTOMEDIO goes to PRO_CUSTO and PRO_VALIDPROMO to PRO_DATAPROMO.
TProdutoRecord RegistroVXAProdutos()
{
    TProdutoRecord r;
    // Every tag names the column of its own name but these.
    const struct
    {
        // Names the member to fill without naming a record, so the loop below can apply it to r.
        QString TProdutoRecord::*membro;
        const char *coluna;
    } colunas[] = {
        {&TProdutoRecord::PRO_CODBARRAS, "PRO_CODBARRAS"},
        {&TProdutoRecord::PRO_NOME, "PRO_NOME"},
        {&TProdutoRecord::PRO_CATEGORIA, "PRO_CATEGORIA"},
        {&TProdutoRecord::PRO_SETOR, "PRO_SETOR"},
        {&TProdutoRecord::PRO_UNIDADE, "PRO_UNIDADE"},
        {&TProdutoRecord::PRO_CUSTOCOMPRA, "PRO_CUSTOCOMPRA"},
        {&TProdutoRecord::PRO_CUSTOMEDIO, "PRO_CUSTO"},
        {&TProdutoRecord::PRO_VALOR1, "PRO_VALOR1"},
        {&TProdutoRecord::PRO_VALOR2, "PRO_VALOR2"},
        {&TProdutoRecord::PRO_VALOR3, "PRO_VALOR3"},
        {&TProdutoRecord::PRO_VALOR4, "PRO_VALOR4"},
        {&TProdutoRecord::PRO_VALOR5, "PRO_VALOR5"},
        {&TProdutoRecord::PRO_VALORPROMO, "PRO_VALORPROMO"},
        {&TProdutoRecord::PRO_VALIDPROMO, "PRO_DATAPROMO"},
        {&TProdutoRecord::PRO_ESTOQUEMIN, "PRO_ESTOQUEMIN"},
        {&TProdutoRecord::PRO_ESTOQUEMAX, "PRO_ESTOQUEMAX"},
        {&TProdutoRecord::PRO_COMISSAOVAL, "PRO_COMISSAOVAL"},
        {&TProdutoRecord::PRO_COMISSAOPOR, "PRO_COMISSAOPOR"},
        {&TProdutoRecord::PRO_PONTOSVENDA, "PRO_PONTOSVENDA"},
        {&TProdutoRecord::PRO_PONTOSTROCA, "PRO_PONTOSTROCA"},
        {&TProdutoRecord::PRO_QTDELOTE, "PRO_QTDELOTE"},
        {&TProdutoRecord::PRO_TIPO, "PRO_TIPO"},
        {&TProdutoRecord::PRO_ABATECONSUMA, "PRO_ABATECONSUMA"},
        {&TProdutoRecord::PRO_CALCULO, "PRO_CALCULO"},
        {&TProdutoRecord::PRO_VALIDADEDIAS, "PRO_VALIDADEDIAS"},
        {&TProdutoRecord::PRO_USABALANCA, "PRO_USABALANCA"},
        {&TProdutoRecord::PRO_BALUNIDADE, "PRO_BALUNIDADE"},
        {&TProdutoRecord::PRO_PESOUNITVENDA, "PRO_PESOUNITVENDA"},
        {&TProdutoRecord::PRO_PESOUNITPRODUZ, "PRO_PESOUNITPRODUZ"},
        {&TProdutoRecord::PRO_GARANTIA, "PRO_GARANTIA"},
        {&TProdutoRecord::PRO_MARKUP, "PRO_MARKUP"},
        // PRO_TABCUSTOMARMITEX is never carried.
        {&TProdutoRecord::PRO_NCM, "PRO_NCM"},
        {&TProdutoRecord::PRO_EXTIPI, "PRO_EXTIPI"},
        {&TProdutoRecord::PRO_LOCAL, "PRO_LOCAL"},
        {&TProdutoRecord::PRO_MEDMIN, "PRO_MEDMIN"},
        {&TProdutoRecord::PRO_FABRICANTE, "PRO_FABRICANTE"},
        {&TProdutoRecord::PRO_VENDAMIN, "PRO_VENDAMIN"},
        {&TProdutoRecord::PRO_PERDAACR, "PRO_PERDAACR"},
        {&TProdutoRecord::PRO_CUSTOPBRUTO, "PRO_CUSTOPBRUTO"},
        {&TProdutoRecord::PRO_CUSTOPLUCRO, "PRO_CUSTOPLUCRO"},
        {&TProdutoRecord::PRO_CUSTOPCUSTO, "PRO_CUSTOPCUSTO"},
        {&TProdutoRecord::PRO_CODFORNECEDOR, "PRO_CODFORNECEDOR"},
        {&TProdutoRecord::PRO_VALIDADEMENOR, "PRO_VALIDADEMENOR"},
        {&TProdutoRecord::PRO_NVE1, "PRO_NVE1"},
        {&TProdutoRecord::PRO_NVE2, "PRO_NVE2"},
        {&TProdutoRecord::PRO_NVE3, "PRO_NVE3"},
        {&TProdutoRecord::PRO_NVE4, "PRO_NVE4"},
        {&TProdutoRecord::PRO_NVE5, "PRO_NVE5"},
        {&TProdutoRecord::PRO_NVE6, "PRO_NVE6"},
        {&TProdutoRecord::PRO_NVE7, "PRO_NVE7"},
        {&TProdutoRecord::PRO_NVE8, "PRO_NVE8"},
        {&TProdutoRecord::PRO_OBS, "PRO_OBS"},
    };
    // A member without a line in the table keeps its empty string, so its tag is neither written
    // nor read and no error tells of it.
    for (const auto &c : colunas)
        r.*c.membro = QLatin1String(c.coluna);
    return r;
}

// Has to run before the commands can be called by name. DM is looked at when a command runs and
// not here, so registering does not need it to exist yet.
void InstallDigitalFileCommands()
{
    for (const TComandoVxa &c : comandosVxa()) {
        // The lambdas copy this pointer. It outlives the loop because it points into the static
        // table of comandosVxa.
        const TComandoVxa *comando = &c;
        entrypoints::RegisterCommand(QLatin1String(c.importar),
                                     [comando](QObject *) { importarVxa(*comando); });
        entrypoints::RegisterCommand(QLatin1String(c.exportar),
                                     [comando](QObject *) { exportarVxa(*comando); });
    }
}
