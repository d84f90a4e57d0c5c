/*
 * Merges document models with the current record of a screen and keeps the result as an issued
 * document. ExecuteDocumento first fills rtf_flags with the placeholders of the kind, then either
 * opens the model in the editor or goes on to the merge. The merge writes values into those flags,
 * from the company row, the server's date and time, the record, its contact and its lists, has the
 * report generated into a file and stores that file in DOE. The tables kTipos and kGrupos drive
 * all of this by the kind's text. An issued document can later be opened, edited and stored again.
 */
#include "dm_documentos.h"

#include "camposmoeda.h"
#include "dm.h"
#include "entrypoints.h"
#include "inicio.h"
#include "platform/db/database.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_relrtf.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_windows.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// The number tells the entry points apart in the trace: 1 gives "DMDOC1".
QString traceDocumentos(int n)
{
    return QStringLiteral("DMDOC%1").arg(n);
}

// A list section of a kind: its markers and the case opened for it.
struct TListaDocumento
{
    // Both markers must be spelled as in kGrupos, where the same names are registered as
    // placeholders.
    const char *inicio;
    const char *fim;
    const char *caso;
    const char *condicao; // :CODIGO is the record's number
};

// One kind of record a model is made for.
struct TTipoDocumento
{
    const char *tipo;            // the kind text the callers pass
    const char *registro;        // case of the current record; null: none
    const char *contato;         // the record's field naming its contact; null: none
    bool contatoDepois;          // the contact's values are filled after the record's
    bool comunsPrimeiro;         // the common placeholders come before the kind's groups
    const char *campoNumero;     // the record's number
    const char *mensagem;        // shown, with the model's name, when the number is 0
    const char *descricao;       // follows the model's name in DOE_DESCRICAO
    const char *campoNome;       // the description ends with this field; null: "Nº" and the number
    const char *letra;           // the record's letter in DOE_ID
    TListaDocumento itens;       // the record's items; caso null: none
    const char *prefixoParcelas; // CAI_ID of its instalments is this and the number; null: none
    const char *seisDigitos;     // a placeholder that shows the number with six digits
};

// The null caso is what preencherRegistro tests to skip the items section.
constexpr TListaDocumento kSemItens{nullptr, nullptr, nullptr, nullptr};

// Opening a related case closes its dataset afterwards, so a kind must not name its own record's
// case again. That is why CONTATO has no contato field and CAIXA no prefixoParcelas: they would
// reopen and close the record being printed. AGENDA has no record at all, so its number stays 0
// without raising the "nothing selected" message.
constexpr TTipoDocumento kTipos[] = {
    {"CONTATO", "CON", nullptr, false, false, "CON_CODIGO", "Não há ninguém selecionado para gerar o documento ",
     " EMITIDO PARA ", "CON_NOME", "C", kSemItens, nullptr, nullptr},
    {"VENDA", "VEN", "CON_CODIGO", false, false, "VEN_CODIGO",
     "Não há nenhuma venda selecionada para gerar o documento ", " EMITIDO PARA VENDA Nº", nullptr, "V",
     {"#INICIO_ITENSVENDIDOS#", "#FIM_ITENSVENDIDOS#", "VEI", "WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO"},
     "VEN", nullptr},
    {"COMPRA", "COP", "CON_CODIGO", false, false, "COP_CODIGO",
     "Não há nenhuma compra selecionada para gerar o documento ", " EMITIDO PARA COMPRA Nº", nullptr, "M",
     {"#INICIO_ITENSCOMPRADOS#", "#FIM_ITENSCOMPRADOS#", "COI", "WHERE COP_CODIGO = :CODIGO"}, "COP", nullptr},
    {"FUNCIONÁRIO", "FUN", nullptr, false, false, "FUN_CODIGO",
     "Não há ninguém selecionado para gerar o documento ", " EMITIDO PARA ", "FUN_NOME", "F", kSemItens, nullptr,
     nullptr},
    {"CAIXA", "CAI", "CON_CODIGO", true, false, "CAI_CODIGO",
     "Não há movimentos selecionados para gerar o documento ", " EMITIDO PARA ", "CAI_HISTORICO", "X", kSemItens,
     nullptr, nullptr},
    {"ORDEMSERV", "OSE", "CON_CODIGO", false, false, "OSE_CODIGO",
     "Não há nenhuma ordem de serviço selecionada para gerar o documento ", " EMITIDO PARA O.S Nº", nullptr, "CT",
     {"#INICIO_ITENSOS#", "#FIM_ITENSOS#", "OSI", "WHERE OSE_CODIGO = :CODIGO"}, "OSE", nullptr},
    {"RMA", "RMA", "CON_CODIGO_CLIENTE", false, true, "RMA_CODIGO",
     "Não há nenhuma RMA selecionada para gerar o documento ", " EMITIDO PARA RMA Nº", nullptr, "RMA", kSemItens,
     nullptr, nullptr},
    // Contracts share the letter of service orders: a model has one kind, so
    // their identities never meet.
    {"CONTRATO", "CRT", "CON_CODIGO", false, false, "CRT_CODIGO",
     "Não há nenhum contrato selecionado para gerar o documento ", " EMITIDO PARA CONTRATO Nº", nullptr, "CT",
     kSemItens, nullptr, nullptr},
    {"LOCAÇÃO", "LOC", "CON_CODIGO", false, true, "LOC_CODIGO",
     "Não há nenhuma locação selecionada para gerar o documento ", " EMITIDO PARA LOCAÇÃO Nº", nullptr, "L",
     {"#INICIO_ITENSLOCADOS#", "#FIM_ITENSLOCADOS#", "LOI", "WHERE LOC_CODIGO = :CODIGO"}, "LOC", "#LOC_CODIGO#"},
    {"AGENDA", nullptr, nullptr, false, false, nullptr, nullptr, "", nullptr, "", kSemItens, nullptr, nullptr},
};

// The placeholders of a kind in order: a case ID stands for the fields of
// that case (ListFields), a "#" name is one placeholder (AddFlag).
struct TGrupoDocumento
{
    const char *tipo;
    const char *nome;
    const char *titulo;
};

// The tipo texts must match those of kTipos. Row order matters: it is the order in which
// placeholders are registered, and ListFields skips a name that is already there, so a field
// shared by two cases keeps the title of the first. A "#" name without a case gets its value when
// ReplaceDataset meets a field of that name, or from an explicit definirValor.
constexpr TGrupoDocumento kGrupos[] = {
    {"CONTATO", "CON", "Informações do Cliente/Fornecedor"},
    {"CONTATO", "#CENDERECO#", "Informações do Cliente/Fornecedor - Endereço Completo"},

    {"VENDA", "CON", "Informações do cliente"},
    {"VENDA", "#CENDERECO#", "Informações do Cliente - Endereço Completo"},
    {"VENDA", "VEN", "Informações da venda"},
    {"VENDA", "#INICIO_ITENSVENDIDOS#", "Marcador que inicia a lista de itens vendidos"},
    {"VENDA", "#FIM_ITENSVENDIDOS#", "Marcador que finaliza a lista de itens vendidos"},
    {"VENDA", "VEI", "Itens vendidos"},
    {"VENDA", "#INICIO_PARCELAS#", "Marcador que inicia a lista de parcelas do financeiro"},
    {"VENDA", "#FIM_PARCELAS#", "Marcador que finaliza a lista de parcelas do financeiro"},
    {"VENDA", "CAI", "Financeiro da venda (parcelas)"},

    {"COMPRA", "CON", "Informações do fornecedor"},
    {"COMPRA", "#CENDERECO#", "Informações do Fornecedor - Endereço Completo"},
    {"COMPRA", "COP", "Informações da compra"},
    {"COMPRA", "#INICIO_ITENSCOMPRADOS#", "Marcador que inicia a lista de itens comprados"},
    {"COMPRA", "#FIM_ITENSCOMPRADOS#", "Marcador que finaliza a lista de itens comprados"},
    {"COMPRA", "COI", "Itens comprados"},
    {"COMPRA", "#INICIO_PARCELAS#", "Marcador que inicia a lista de parcelas do financeiro"},
    {"COMPRA", "#FIM_PARCELAS#", "Marcador que finaliza a lista de parcelas do financeiro"},
    {"COMPRA", "CAI", "Financeiro da compra (parcelas)"},

    {"FUNCIONÁRIO", "FUN", "Informações do Funcionário"},

    {"CAIXA", "CAI", "Informações do Caixa"},
    {"CAIXA", "CON", "Informações do Cliente/Fornecedor"},
    {"CAIXA", "#CENDERECO#", "Informações do Cliente/Fornecedor - Endereço Completo"},

    {"ORDEMSERV", "CON", "Informações do cliente"},
    {"ORDEMSERV", "#CENDERECO#", "Informações do Cliente - Endereço Completo"},
    {"ORDEMSERV", "OSE", "Informações da O.S"},
    {"ORDEMSERV", "#INICIO_ITENSOS#", "Marcador que inicia a lista de itens da O.S"},
    {"ORDEMSERV", "#FIM_ITENSOS#", "Marcador que finaliza a lista de itens O.S"},
    {"ORDEMSERV", "OSI", "Itens O.S"},
    {"ORDEMSERV", "#INICIO_PARCELAS#", "Marcador que inicia a lista de parcelas do financeiro"},
    {"ORDEMSERV", "#FIM_PARCELAS#", "Marcador que finaliza a lista de parcelas do financeiro"},
    {"ORDEMSERV", "CAI", "Financeiro da venda (parcelas)"},

    {"RMA", "CON", "Informações do cliente"},
    {"RMA", "#CENDERECO#", "Informações do cliente - Endereço Completo"},
    {"RMA", "RMA", "Informações da RMA"},

    {"CONTRATO", "CON", "Informações do cliente"},
    {"CONTRATO", "#CENDERECO#", "Informações do Cliente - Endereço Completo"},
    {"CONTRATO", "CRT", "Informações do Contrato"},

    {"LOCAÇÃO", "CON", "Informações do cliente"},
    {"LOCAÇÃO", "#CENDERECO#", "Informações do Cliente - Endereço Completo"},
    {"LOCAÇÃO", "LOC", "Informações da locação"},
    {"LOCAÇÃO", "#INICIO_ITENSLOCADOS#", "Marcador que inicia a lista de itens locados"},
    {"LOCAÇÃO", "#FIM_ITENSLOCADOS#", "Marcador que finaliza a lista de itens locados"},
    {"LOCAÇÃO", "LOI", "Itens locados"},
    {"LOCAÇÃO", "#INICIO_PARCELAS#", "Marcador que inicia a lista de parcelas do financeiro"},
    {"LOCAÇÃO", "#FIM_PARCELAS#", "Marcador que finaliza a lista de parcelas do financeiro"},
    {"LOCAÇÃO", "CAI", "Financeiro da locação (parcelas)"},
};

// Registered for every kind; the company's come from its row.
constexpr TGrupoDocumento kComuns[] = {
    {"", "#REG_NOME#", "Dados da Empresa - Nome"},
    {"", "#REG_LINHA1#", "Dados da Empresa - Linha 1 do cabeçalho dos relatórios"},
    {"", "#REG_LINHA2#", "Dados da Empresa - Linha 2 do cabeçalho dos relatórios"},
    {"", "#REG_LINHA3#", "Dados da Empresa - Linha 3 do cabeçalho dos relatórios"},
    {"", "#REG_ENDERECO#", "Dados da Empresa - Endereço"},
    {"", "#REG_NUMERO#", "Dados da Empresa - Endereço - número"},
    {"", "#REG_COMPLEMENTO#", "Dados da Empresa - Complemento do endereço"},
    {"", "#REG_BAIRRO#", "Dados da Empresa - Bairro"},
    {"", "#REG_CIDADE#", "Dados da Empresa - Cidade"},
    {"", "#REG_CEP#", "Dados da Empresa - CEP"},
    {"", "#REG_UF#", "Dados da Empresa - UF"},
    {"", "#REG_EMAIL#", "Dados da Empresa - E-mAIL"},
    {"", "#REG_TELEFONES#", "Dados da Empresa - Telefones"},
    {"", "#REG_FAX#", "Dados da Empresa - Fax"},
    {"", "#REG_RG#", "Dados da Empresa - RG/I.E"},
    {"", "#REG_CPF#", "Dados da Empresa - CPF/CNPJ"},
    {"", "#REG_RESPONSAVEL#", "Dados da Empresa - Responsável"},
    {"", "#DATA_HOJE#", "Data atual"},
    {"", "#DATA_HOJE_EXTENSO#", "Data atual por extenso"},
    {"", "#DATA_HOJE_EXTENSO2#", "Data atual por extenso (formato extendido)"},
    {"", "#HORA_HOJE#", "Hora atual"},
};

// The literals hold accents, as in "LOCAÇÃO", so they must be read as UTF-8 for the comparisons of
// kinds to match.
QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// The match is exact, including case and accents. Null means an unknown kind: it still gets the
// common placeholders and is merged without record, description or identity.
const TTipoDocumento *tipoDocumento(const QString &tipo)
{
    for (const TTipoDocumento &t : kTipos)
        if (tipo == texto(t.tipo))
            return &t;
    return nullptr;
}

void registrarGrupo(const TGrupoDocumento &g)
{
    if (*g.nome == '#')
        AddFlag(texto(g.nome), texto(g.titulo));
    else
        ListFields(texto(g.nome), texto(g.titulo));
}

// Rebuilds the list from nothing, so neither placeholders nor values of the previous document
// carry over. The kind is compared as text, which lets an unknown one pass through with only the
// common group.
void registrarMarcadores(const QString &tipo, const TTipoDocumento *t)
{
    rtf_flags.Clear();
    const auto grupos = [&tipo] {
        for (const TGrupoDocumento &g : kGrupos)
            if (tipo == texto(g.tipo))
                registrarGrupo(g);
    };
    const auto comuns = [] {
        for (const TGrupoDocumento &g : kComuns)
            registrarGrupo(g);
    };
    // The two orders give the same set of "#" names; only their place in the list differs.
    if (t && t->comunsPrimeiro) {
        comuns();
        grupos();
    } else {
        grupos();
        comuns();
    }
}

// A name that was not registered for the kind is ignored, so callers can offer a value without
// testing for the placeholder.
void definirValor(const QString &nome, const QString &valor)
{
    const int i = FindFlagInt(nome);
    if (i >= 0)
        rtf_flags.GetItem(i)->FlagValue = valor;
}

// The case ID must be a known one, since its metric is used at once. The dataset itself can be
// null, which the callers test.
vxdb::DataSet *dataSetDoCaso(const char *caso)
{
    return DM->DataCase.GetFormMetric(texto(caso))->DataSource;
}

// A whole-number field of the current record; 0 without one.
int inteiroDoRegistro(vxdb::DataSet *ds, const char *campo)
{
    // No dataset, a closed one, an empty one, a missing field and a null all give 0, which
    // executarDocumento reads as "nothing selected".
    if (!ds || !ds->Active() || ds->IsEmpty())
        return 0;
    const vxdb::Field *f = ds->FindField(texto(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString textoDoRegistro(vxdb::DataSet *ds, const char *campo)
{
    // Follows the rules of inteiroDoRegistro, with an empty text in place of 0.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return QString();
    const vxdb::Field *f = ds->FindField(texto(campo));
    return f ? f->AsString() : QString();
}

// Opens a case's dataset on a condition with :CODIGO (or :ID), runs the work
// and closes it again, also when the work raises.
template <typename F>
void comCasoAberto(const char *caso, const char *condicao, const QVariantMap &params, F trabalho)
{
    vxdb::DataSet *ds = dataSetDoCaso(caso);
    // Set before the opening, so a query that fails halfway is closed too. The close is
    // unconditional: a dataset that was already open on another condition does not get its rows
    // back.
    const auto fecha = qScopeGuard([ds] {
        if (ds)
            ds->Close();
    });
    DM->DataCase.OpenDataSetSQL(texto(caso), texto(condicao), 0, params);
    if (ds)
        trabalho(*ds);
}

void preencherContato(int codigo)
{
    // A code that no contact has leaves the dataset empty, and ReplaceDataset then blanks the
    // contact's placeholders instead of leaving their names in the text.
    comCasoAberto("CON", "WHERE CON_CODIGO = :CODIGO", {{QStringLiteral("CODIGO"), codigo}},
                  [](vxdb::DataSet &con) { ReplaceDataset(con); });
}

// The record's values and list sections (step 4 of a merge).
void preencherRegistro(const TTipoDocumento &t, int numero)
{
    // The record's dataset is used as the screen left it and is not opened here; when it is
    // closed, its placeholders receive no value.
    vxdb::DataSet *registro = t.registro ? dataSetDoCaso(t.registro) : nullptr;
    const auto doRegistro = [&] {
        if (registro && registro->Active())
            ReplaceDataset(*registro);
    };
    // Contact and record write to the same flags, so for a field name they share the later one
    // wins. Normally that is the record; for kinds with contatoDepois, such as CAIXA, it is the
    // contact.
    if (t.contato && !t.contatoDepois)
        preencherContato(inteiroDoRegistro(registro, t.contato));
    doRegistro();
    if (t.contato && t.contatoDepois)
        preencherContato(inteiroDoRegistro(registro, t.contato));
    // Must follow doRegistro, which writes the plain number to the same placeholder: record 42
    // ends up as "000042".
    if (t.seisDigitos)
        definirValor(texto(t.seisDigitos), QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    // The rows between the two markers come from the items whose parent is this record's number.
    if (t.itens.caso)
        comCasoAberto(t.itens.caso, t.itens.condicao, {{QStringLiteral("CODIGO"), numero}},
                      [&t](vxdb::DataSet &ds) { rtf_convertdatasettolist(texto(t.itens.inicio), texto(t.itens.fim), ds); });
    // The instalments are found by a text key: sale 15 looks for CAI_ID "VEN15", purchase 15 for
    // "COP15". They are listed by due date.
    if (t.prefixoParcelas)
        comCasoAberto("CAI", "WHERE CAI_ID = :ID ORDER BY CAI_VENCIMENTO",
                      {{QStringLiteral("ID"), texto(t.prefixoParcelas) + QString::number(numero)}},
                      [](vxdb::DataSet &ds) {
                          rtf_convertdatasettolist(QStringLiteral("#INICIO_PARCELAS#"), QStringLiteral("#FIM_PARCELAS#"),
                                                   ds);
                      });
}

// Date and time are asked of the database server, so documents issued at different workstations
// follow one clock.
QVariant valorServidor(const char *campo, const char *sql)
{
    return VXDBManager()->GetValueVariant(texto(campo), texto(sql));
}

QDate dataServidor()
{
    return valorServidor("DATA", "SELECT DATA FROM SP_SERVERDATE").toDate();
}

QTime horaServidor()
{
    return valorServidor("HORA", "SELECT HORA FROM SP_SERVERTIME").toTime();
}

// Stores the merged document as the issue of the model for the record,
// replacing an earlier one when the user agrees. One unit of work.
void guardarEmitido(int modelo, const QString &identidade, const QString &descricao)
{
    TDM &dm = *DM;
    // The identity decides whether this is a new issue: the same model for the same record finds
    // the earlier row.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("DOE"), QStringLiteral("WHERE DOCUMENTOSEMITIDOS.DOE_ID = :ID"), 0,
                               {{QStringLiteral("ID"), identidade}});
    vxdb::DataSet &doe = dm.DOE;
    const bool existe = !doe.IsEmpty();
    // Any answer but 1 keeps the earlier issue, and the newly merged text is dropped.
    if (existe && MsgPergunta(QStringLiteral("Substituir documento"),
                              QStringLiteral("Este documento já foi emitido anteriormente. Deseja substituir a "
                                             "versão anterior pela nova ?")) != 1)
        return;
    // The file and the server's clock are read before the unit of work begins, so a failure here
    // leaves no edit pending in DOE.
    const QString corpo = ReadStrFile(rtf_getfilename());
    const QDate data = dataServidor();
    const QTime hora = horaServidor();
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    try {
        // Editing the found row keeps a single issue per identity; only a new identity appends.
        if (existe)
            doe.Edit();
        else
            doe.Append();
        const auto campo = [&doe](const char *nome) -> vxdb::Field & { return doe.FieldByName(texto(nome)); };
        campo("DOC_CODIGO").setAsInteger(modelo);
        campo("DOE_DATA").setAsDate(data);
        campo("DOE_HORA").setAsTime(hora);
        campo("DOE_ID").setAsString(identidade);
        // Texts are cut to the width of their column: with a size of 30, a name of 45 characters
        // keeps its first 30.
        campo("DOE_USUARIO").setAsString(CurrentUserName.left(campo("DOE_USUARIO").Size()));
        campo("DOE_DESCRICAO").setAsString(descricao.left(campo("DOE_DESCRICAO").Size()));
        campo("DOE_CORPO").setAsString(corpo);
        VXDBManager()->PostDataSet(&doe);
        trabalho.CommitRetaining();
    } catch (...) {
        // Once the post has gone through, the dataset is no longer in either state, so a failing
        // commit skips the cancel. The error goes on to the caller in both cases.
        if (doe.State() == vxdb::DataSetState::Edit || doe.State() == vxdb::DataSetState::Insert)
            doe.Cancel();
        throw;
    }
}

void executarDocumento(const QString &Tipo, const QString &Documento)
{
    TDM &dm = *DM;
    const TTipoDocumento *t = tipoDocumento(Tipo);
    // The name is taken once and captured by value, so the guard removes this very file on every
    // way out.
    const QString arquivo = rtf_getfilename();
    // However the merge ends, no document stays in the temporary folder and
    // the models' dataset is closed again.
    const auto limpa = qScopeGuard([&dm, arquivo] {
        QFile::remove(arquivo);
        dm.DOC.Close();
    });

    // 1, 2
    if (!dm.REG.Active())
        dm.REG.Open();
    // The company row is opened on demand and left open for others.
    ReplaceDataset(dm.REG);
    // One reading serves the three date placeholders, so they cannot differ around midnight.
    const QDate hoje = dataServidor();
    definirValor(QStringLiteral("#DATA_HOJE#"), rtl::DateToStr(hoje));
    definirValor(QStringLiteral("#DATA_HOJE_EXTENSO#"), DataExtenso(hoje, 2));
    definirValor(QStringLiteral("#DATA_HOJE_EXTENSO2#"), DataExtenso(hoje, 1));
    definirValor(QStringLiteral("#HORA_HOJE#"), rtl::TimeToStr(horaServidor()));

    // 3
    dm.DataCase.OpenDataSetSQL(QStringLiteral("DOC"), QStringLiteral("WHERE DOC_NOME = :NOME"), 0,
                               {{QStringLiteral("NOME"), Documento}});
    // Points the editor at the body of the model just opened; it has to be set before
    // rtf_edittextstart.
    rtf_memofield = {&dm.DOC, QStringLiteral("DOC_CORPO")};
    rtf_edittextstart();
    // 0 when no model has the given name.
    const int modelo = inteiroDoRegistro(&dm.DOC, "DOC_CODIGO");

    // 4, 5
    vxdb::DataSet *registro = t && t->registro ? dataSetDoCaso(t->registro) : nullptr;
    const int numero = t && t->campoNumero ? inteiroDoRegistro(registro, t->campoNumero) : 0;
    if (t)
        preencherRegistro(*t, numero);
    // Only kinds with a number field need a selected record. Returning here comes before the
    // report is generated, so nothing is stored, and the guard still cleans up.
    if (t && t->campoNumero && numero == 0) {
        MsgErro(QStringLiteral("Erro"), texto(t->mensagem) + Documento + QStringLiteral(" !"));
        return;
    }

    // 6
    QString descricao, identidade;
    // Model 3, named "Recibo", for sale 15 gives the description "Recibo EMITIDO PARA VENDA
    // Nº000015" and the identity "D3V15". The letter separates the model's number from the
    // record's, so 3 with 15 cannot be confused with 31 with 5.
    if (t && t->campoNumero) {
        descricao = Documento + texto(t->descricao) +
                    (t->campoNome ? textoDoRegistro(registro, t->campoNome)
                                  : QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
        identidade = QLatin1Char('D') + QString::number(modelo) + texto(t->letra) + QString::number(numero);
    }

    // 7 to 10
    rtf_geneneretereport();
    guardarEmitido(modelo, identidade, descricao);
}

// In: "Tipo" (the report menus) or "Marcadores" (the models' save), "Nome"
// (the model; empty in template mode), "Editar" (template mode).
// Out: "ModalResult" 1.
void chamaExecuteDocumento(QVariantMap &v)
{
    // The presence of "Tipo" decides, not its content: an empty "Tipo" still wins over
    // "Marcadores".
    const QString tipo = v.contains(QStringLiteral("Tipo")) ? v.value(QStringLiteral("Tipo")).toString()
                                                           : v.value(QStringLiteral("Marcadores")).toString();
    // A missing "Editar" reads as false, which means a merge. An exception leaves "ModalResult"
    // unset.
    ExecuteDocumento(tipo, v.value(QStringLiteral("Nome")).toString(), v.value(QStringLiteral("Editar")).toBool());
    v[QStringLiteral("ModalResult")] = 1;
}

} // namespace

// Appends without looking for a duplicate; ListFields does that test itself. With two equal names
// FindFlagInt would return the first only.
void AddFlag(const QString &Name, const QString &Title)
{
    TReplaceFlag *f = rtf_flags.Add();
    f->FlagName = Name;
    f->FlagTitle = Title;
}

// The comparison ignores case, so "#con_nome#" finds "#CON_NOME#". The index is valid only until
// the list is rebuilt; -1 means not registered.
int FindFlagInt(const QString &Name)
{
    for (int i = 0; i < rtf_flags.Count(); ++i)
        if (rtf_flags.GetItem(i)->FlagName.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool FindFlagBool(const QString &Name)
{
    return FindFlagInt(Name) >= 0;
}

void ListFields(const QString &CaseID, const QString &Title)
{
    const TFormMetric *fm = DM->DataCase.GetFormMetric(CaseID);
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        const TDataVisible &v = m->DataVisible;
        // A field is offered when it has at least one of the three visibilities: dtGrid, dtCad or
        // dtHideGrid.
        if (!v.has(dtGrid) && !v.has(dtCad) && !v.has(dtHideGrid))
            continue;
        const TFieldControl c = m->DataControl();
        // These control types get no placeholder, and so no "_EXTENSO" one either.
        if (c == fcBoolean || c == fcCombo || c == fcLookup || c == fcLine)
            continue;
        const QString nome = QLatin1Char('#') + m->DataField + QLatin1Char('#');
        // Skipping here also skips the derived names, which were added together with the first
        // one.
        if (FindFlagBool(nome))
            continue;
        const QString titulo = Title + QStringLiteral(" - ") + m->DataDisplay;
        AddFlag(nome, titulo);
        // Placeholders in words exist for dates and numbers, the extended form for dates only. If
        // CAI_VENCIMENTO is a date control, it yields #CAI_VENCIMENTO#, #CAI_VENCIMENTO_EXTENSO#
        // and #CAI_VENCIMENTO_EXTENSO2#; a numeric one yields the first two.
        if (c == fcDate || c == fcNumeric || c == fcPercent || c == fcCurrency)
            AddFlag(QLatin1Char('#') + m->DataField + QStringLiteral("_EXTENSO#"), titulo + QStringLiteral(" por Extenso"));
        if (c == fcDate)
            AddFlag(QLatin1Char('#') + m->DataField + QStringLiteral("_EXTENSO2#"),
                    titulo + QStringLiteral(" por Extenso (formato extendido)"));
    }
}

// Works from the dataset's fields to the placeholders: each field looks for its plain, "_EXTENSO"
// and "_EXTENSO2" names and fills those that were registered. Fields without a placeholder cost
// only the search.
void ReplaceDataset(vxdb::DataSet &DataSet)
{
    // Without a row every field counts as null, so its placeholders are blanked and no field is
    // read.
    const bool vazio = !DataSet.Active() || DataSet.IsEmpty();
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const vxdb::Field &f = DataSet.Fields(i);
        const QString nome = QLatin1Char('#') + f.FieldName();
        const bool nulo = vazio || f.IsNull();
        const bool bcd = f.DataType() == vxdb::FieldType::BCD;
        // CampoMoeda is asked only about BCD and floating-point fields; other types are never
        // treated as money.
        const bool moeda = (bcd || f.DataType() == vxdb::FieldType::Float) && CampoMoeda(f);
        // A value that cannot be read or written ends this field's turn only.
        try {
            if (FindFlagBool(nome + QLatin1Char('#'))) {
                QString valor;
                if (!nulo)
                    valor = moeda ? rtl::CurrencyText(f.AsFloat(), 2) : bcd ? FieldDisplayText(f) : f.AsString();
                definirValor(nome + QLatin1Char('#'), valor);
            }
            if (FindFlagBool(nome + QStringLiteral("_EXTENSO#"))) {
                QString valor;
                if (!nulo) {
                    // The order of the tests matters: money and BCD first, then dates, and the
                    // rest as a number. A text field is parsed, so "12" is spelled out; a text
                    // that is no number raises, and the plain value set above stays while
                    // "_EXTENSO2" is skipped.
                    if (bcd || moeda)
                        valor = Extenso(f.AsFloat(), moeda);
                    else if (f.DataType() == vxdb::FieldType::Date)
                        valor = DataExtenso(f.AsDate(), 2);
                    else
                        valor = Extenso(f.IsText() ? rtl::StrToFloat(f.AsString()) : f.AsFloat(), false);
                }
                definirValor(nome + QStringLiteral("_EXTENSO#"), valor);
            }
            // ListFields registers this name for date controls only, which is why the value is
            // read as a date without a test of its type.
            if (FindFlagBool(nome + QStringLiteral("_EXTENSO2#")))
                definirValor(nome + QStringLiteral("_EXTENSO2#"), nulo ? QString() : DataExtenso(f.AsDate(), 1));
        } catch (const std::exception &) {
        }
    }
}

void ExecuteDocumento(const QString &Tipo, const QString &Documento, bool SomenteModelo)
{
    TraceExec(QStringLiteral("TDM.ExecuteDocumento"), traceDocumentos(1));
    // Needed in both modes: the editor works with the kind's placeholders and the merge writes its
    // values into them.
    registrarMarcadores(Tipo, tipoDocumento(Tipo));
    if (SomenteModelo) {
        // The model's record stays as its screen left it; its save goes on.
        rtf_memofield = {&DM->DOC, QStringLiteral("DOC_CORPO")};
        rtf_edit();
        return;
    }
    executarDocumento(Tipo, Documento);
}

void AbrirDocumentoEmitido1Click()
{
    TraceExec(QStringLiteral("TDM.AbrirDocumentoEmitido1Click"), traceDocumentos(2));
    TDM &dm = *DM;
    // Covers a closed or empty list of issued documents as well as a row without a code.
    if (inteiroDoRegistro(&dm.DOE, "DOE_CODIGO") == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum documento para abrir !"));
        return;
    }
    const QString arquivo = rtf_getfilename();
    // Set before the file is written, so a partly written one is removed too.
    const auto limpa = qScopeGuard([arquivo] { QFile::remove(arquivo); });
    WriteFileAll(arquivo, dm.DOE.FieldByName(QStringLiteral("DOE_CORPO")).AsString());
    // The call waits for the associated program, because the file is read back below and must hold
    // the user's final text by then.
    if (!ExecAssociatedAndWait(arquivo)) {
        // Without a program for ".rtf" the program's own editor shows it.
        rtf_documentview = true;
        // The flag is shared with the editor, so it is reset even when the editor raises.
        const auto fim = qScopeGuard([] { rtf_documentview = false; });
        rtf_edittext();
    }
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    try {
        dm.DOE.Edit();
        // The text is stored whether or not it was changed. It must be read before the function
        // ends, as the guard then deletes the file.
        dm.DOE.FieldByName(QStringLiteral("DOE_CORPO")).setAsString(ReadStrFile(arquivo));
        VXDBManager()->PostDataSet(&dm.DOE);
        trabalho.CommitRetaining();
    } catch (...) {
        // This path only edits an existing row, so Insert need not be tested.
        if (dm.DOE.State() == vxdb::DataSetState::Edit)
            dm.DOE.Cancel();
        throw;
    }
}

void InstallDocumentos()
{
    // Other code reaches the merge by this name and passes its arguments in a map, which
    // chamaExecuteDocumento unpacks.
    entrypoints::RegisterCall(QStringLiteral("TDM.ExecuteDocumento"), chamaExecuteDocumento);
    entrypoints::RegisterCommand(QStringLiteral("AbrirDocumentoEmitido1Click"),
                                 [](QObject *) { AbrirDocumentoEmitido1Click(); });
    // Keeps the startup step from being registered again on a repeated call, relying on the
    // registration returning a value other than 0.
    static int passo = 0;
    if (!passo)
        passo = RegistrarPassoInicio(TPassoInicio::EditorModelos, [](TDM &dm) {
            // Gives the editor its body field at startup, before an ExecuteDocumento has set it.
            rtf_memofield = {&dm.DOC, QStringLiteral("DOC_CORPO")};
        });
}
