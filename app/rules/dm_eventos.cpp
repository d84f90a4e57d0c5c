// TDM's answers to the data case's events: the report lists of the case
// grids rebuilt from the document templates, the refusals of operations the
// user may not do or that would break fiscal records, the totals of a master
// record kept in step with its items, and the colours of the grid rows.
#include "dm.h"

#include "bibglobal.h"
#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_graphics.h"
#include "vx_inifile.h"
#include "vx_math.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDate>
#include <QVariantMap>

#include <cmath>

namespace {

const QString kTraceDMEventos = QStringLiteral("DMEVENTOS");

// Builds the trace mark of a method: traceDMEventos(5) gives "DMEVENTOS5". Each handler below
// passes its own fixed number, so a new handler needs one that is not taken yet.
QString traceDMEventos(int line)
{
    return kTraceDMEventos + QString::number(line);
}

// The fixed reports of a case grid; the templates of its kind follow them.
struct TDMRelatoriosCaso
{
    // Matching is by whole word and case-sensitive, so "CAI CAIREC" serves the forms CAI and
    // CAIREC but not "cai". Callers pass the ID in upper case.
    const char *casos; // the cases sharing the list, separated by blanks
    // The same numbering indexes kMarcadores in DataCaseBeforeSave, so 1 stands for the sale here
    // and picks "VENDA" there. The two tables have to change together.
    int tipo;          // DOC_TIPO of the templates
    // The names are UTF-8 literals with accents and must be read with fromUtf8, not fromLatin1.
    std::vector<const char *> fixos;
};

// The table is built on the first call and lives until the program ends, so the pointers that
// relatoriosDoCaso hands out stay valid. The order of the names is the order of the report list,
// and DataCaseBeforeGridOpen reaches one entry of CON by its position.
const std::vector<TDMRelatoriosCaso> &relatoriosDosCasos()
{
    static const std::vector<TDMRelatoriosCaso> lista = {
        {"CON",
         0,
         {"Cartão do Cliente (8x5 cm)", "Cartão do Cliente (9x6 cm)", "Agenda Telefônica", "Ficha do Cliente",
          "Etiquetas"}},
        {"FUN", 3, {"Recibo de cesta básica deste mês", "Recibo de cesta básica do mês passado"}},
        {"CAI CAIREC",
         4,
         {"Imprimir Recibo em A4", "Imprimir Recibo Usando Configurações de Impressão (A4 ou Cupom)",
          "Imprimir Boleto", "Imprimir Boletos Para Todos os Lançamentos Acima",
          "Emitir Boletos em PDF Para Todos os Lançamentos Acima", "Imprimir Carnê/Recibo Completo",
          "Imprimir Duplicatas", "Imprimir Extrato de Movimentos"}},
        {"VEN",
         1,
         {"Imprimir Venda/Orçamento", "Imprimir Venda/Orçamento com fotos",
          "Imprimir fatura de pagamento FIADO", "Imprimir Contra-vale pelo troco do pagamento em TICKET",
          "Imprimir extrato de pagamentos", "Imprimir carnês de pagamento", "Imprimir boletos",
          "Imprimir promissorias", "Análise Custo/Benefício", "Cupons Promocionais", "Imprimir Fatura",
          "Imprimir Duplicatas"}},
        {"COP",
         2,
         {"Imprimir Compra / Cotação", "Etiquetas (uma por produto) ...",
          "Etiquetas (uma por unidade comprada)..."}},
        {"CRT", 7, {}},
        {"OSE",
         5,
         {"Imprimir Chamado", "Imprimir Visita", "Imprimir Orçamento", "Imprimir Comprovante de Entrada",
          "Imprimir Ordem de Serviço", "Imprimir fatura de pagamento FIADO",
          "Imprimir Contra-vale pelo troco do pagamento em TICKET", "Imprimir extrato de pagamentos",
          "Imprimir carnês de pagamento", "Imprimir boletos", "Imprimir promissorias",
          "Análise Custo/Benefício", "Cupons Promocionais", "Imprimir Fatura", "Imprimir Duplicatas",
          "Imprimir Etiquetas"}},
        {"RMA", 6, {"Imprimir RMA"}},
        {"LOC",
         8,
         {"Imprimir Locação/Orçamento", "Imprimir fatura de pagamento FIADO",
          "Imprimir Contra-vale pelo troco do pagamento em TICKET", "Imprimir extrato de pagamentos",
          "Imprimir carnês de pagamento", "Imprimir boletos", "Imprimir promissorias", "Imprimir Fatura",
          "Imprimir Duplicatas"}},
    };
    return lista;
}

// Null means the case has no report list of its own; DataCaseBeforeGridOpen then leaves the
// reports of that form as they are.
const TDMRelatoriosCaso *relatoriosDoCaso(const QString &formId)
{
    for (const TDMRelatoriosCaso &r : relatoriosDosCasos())
        if (QString::fromLatin1(r.casos).split(QLatin1Char(' ')).contains(formId))
            return &r;
    return nullptr;
}

// The field metric of the case with that ID; null when the case has none.
TFieldMetric *campoDoCaso(TFormMetric *fm, const QString &id)
{
    // A linear search that ignores case and stops at the first match. fm must not be null; callers
    // test the result instead, so a form lacking the field is simply skipped.
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = fm->FieldMetrics[i];
        if (m->ID().compare(id, Qt::CaseInsensitive) == 0)
            return m;
    }
    return nullptr;
}

// The purchase item's product and quantities: editable on a new item,
// read-only on an existing one.
void camposDoItemDeCompra(TVXDataCase &dc, bool somenteLeitura)
{
    // The flags belong to the form's metrics and outlast one use of the form. That is why adding
    // and editing each set them explicitly: without the call in DataCaseBeforeAdd, a new item
    // would still be locked after an earlier edit.
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("COI"));
    for (const char *id :
         {"PRO_CODIGO1", "PRO_CODIGO2", "COI_QTDELOTE", "COI_SUBQTDE", "COI_MED1", "COI_MED2", "COI_QTDE"})
        if (TFieldMetric *m = campoDoCaso(fm, QLatin1String(id)))
            m->DataReadOnly = somenteLeitura;
}

// The customer of the head's current row; 0 without one.
int clienteDe(const vxdb::DataSet &cabeca)
{
    // A closed or empty dataset has no row to read the customer from, so it is tested before the
    // field is touched.
    if (!cabeca.Active() || cabeca.IsEmpty())
        return 0;
    return cabeca.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger();
}

// A field holding only blanks counts as empty, so a protocol of spaces does not mark a document as
// transmitted.
bool textoVazio(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString().trimmed().isEmpty();
}

// Refuses the operation: the message under "Erro", then the silent abort.
[[noreturn]] void recusa(const QString &mensagem)
{
    // The message has to come first because nothing after the abort runs. Callers rely on this
    // function not returning: the checks that follow a refusal, and the operation itself, are not
    // reached.
    MsgErro(QStringLiteral("Erro"), mensagem);
    rtl::Abort();
}

// Aborts the running operation when CheckPermission answers no. The text is handed to
// CheckPermission, and no message is shown here.
void testaPermissao(const QString &modulo, const QString &mensagem)
{
    if (!CheckPermission(modulo, mensagem))
        rtl::Abort();
}

// The single value of a total procedure of the master's items, the code bound.
rtl::Currency totalDoProcedimento(TDM &dm, const QString &sql, const char *coluna, int codigo)
{
    // The procedure runs in the database and sums what it finds there, not what a dataset still
    // holds unposted. It runs on DBTrans, the transaction the other queries of this file use.
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    const vxdb::Field &f = q.FieldByName(QLatin1String(coluna));
    // A master without items may give no row or a null sum; both become zero, so callers can add
    // the result without testing it. Only the first row is read.
    return q.IsEmpty() || f.IsNull() ? rtl::Currency() : f.AsCurrency();
}

// Puts the dataset in a state that accepts field values. A row already being edited or inserted is
// left alone, so values typed but not yet posted are kept. Nothing is posted here.
void emEdicao(vxdb::DataSet &ds)
{
    if (ds.State() != vxdb::DataSetState::Edit && ds.State() != vxdb::DataSetState::Insert)
        ds.Edit();
}

// The text colour of a grid row by its state; invalid when the case has no rule for it.
QColor corDaLinha(const QString &formId, const vxdb::DataSet &ds)
{
    const QColor vermelho = QColor(234, 0, 0);
    const QColor azul = QColor(0, 139, 206);
    const QColor roxo = QColor(128, 0, 128);
    // Equal amounts fall on the red side: debit 50 and credit 50 give red, while debit 50 and
    // credit 80 give blue.
    if (formId == QLatin1String("CAI"))
        return ds.FieldByName(QStringLiteral("CAI_DEBITO")).AsCurrency() >=
                       ds.FieldByName(QStringLiteral("CAI_CREDITO")).AsCurrency()
                   ? vermelho
                   : azul;
    // Three states, tested in order: no protocol yet gives the dark yellow, a protocol alone gives
    // blue, and a protocol with a cancellation protocol gives red.
    if (formId == QLatin1String("NTF")) {
        if (textoVazio(ds, "NTF_PROTOCOLO"))
            return QColor(121, 121, 0);
        return textoVazio(ds, "NTF_CANCELA_PROTOCOLO") ? azul : vermelho;
    }
    if (formId == QLatin1String("PREVEST")) {
        // The day the stock runs out; a product without a forecast never runs out.
        const vxdb::Field &prazo = ds.FieldByName(QStringLiteral("CPRAZO"));
        if (prazo.IsNull())
            return QColor(0, 128, 192);
        // Days from today to the forecast date, negative when it has passed. The limits below are
        // tested in ascending order and the first that fits wins, so they must stay sorted: 5 days
        // gives red, 6 gives orange, 16 gives green and 46 falls through to the last blue.
        const qint64 dias = QDate::currentDate().daysTo(prazo.AsDate());
        if (dias <= 0)
            return roxo;
        if (dias <= 5)
            return QColor(255, 0, 0);
        if (dias <= 15)
            return QColor(255, 147, 0);
        if (dias <= 30)
            return QColor(153, 198, 0);
        if (dias <= 45)
            return QColor(0, 198, 119);
        return QColor(0, 128, 192);
    }
    // A balance of exactly zero is not above zero and takes the red, like a negative one.
    if (formId == QLatin1String("PREFIN"))
        return ds.FieldByName(QStringLiteral("SALDOATUAL")).AsCurrency() > rtl::Currency()
                   ? QColor(0, 128, 192)
                   : QColor(170, 0, 0);
    if (formId == QLatin1String("INTEGRI")) {
        switch (ds.FieldByName(QStringLiteral("NIVEL")).AsInteger()) {
        case 1:
            return QColor(151, 151, 0);
        case 2:
            return QColor(221, 128, 0);
        case 3:
            return QColor(187, 0, 0);
        case 4:
            return roxo;
        default:
            // A level outside 1 to 4 gives an invalid colour, which the drawing code takes as
            // leaving the cell unchanged.
            return {};
        }
    }
    return {};
}

} // namespace

// Connects the data case's events to the methods below. The lambdas hold a plain pointer to this
// module, so it must outlive any event that can still fire. Refusals work by aborting inside the
// "before" handlers, while the invoice delete is spread over three events that share
// m_notaALiberar.
void TDM::InstallCaseHandlers()
{
    DataCase.OnBeforeGridOpen = [this](const QString &id) { DataCaseBeforeGridOpen(id); };
    DataCase.OnBeforeAdd = [this](const QString &id) { DataCaseBeforeAdd(id); };
    DataCase.OnBeforeEdit = [this](const QString &id) { DataCaseBeforeEdit(id); };
    DataCase.OnBeforeDelete = [this](const QString &id) { DataCaseBeforeDelete(id); };
    // A delete that did not go ahead (refused by a check, or answered no)
    // leaves the invoice's items linked.
    DataCase.OnAfterDelete = [this](const QString &) { m_notaALiberar = 0; };
    DataCase.OnBeforeCadExec = [this](const QString &id) { DataCaseBeforeCadExec(id); };
    DataCase.OnBeforeSave = [this](const QString &id) { DataCaseBeforeSave(id); };
    DataCase.OnAfterSave = [this](const QString &id) { DataCaseAfterSave(id); };
    DataCase.OnBeforeSub = [this](const QString &id) { DataCaseBeforeSub(id); };
    DataCase.OnAfterSub = [this](const QString &id) { DataCaseAfterSub(id); };
    DataCase.OnBeforeSaveSub = [this](const QString &id) { DataCaseBeforeSaveSub(id); };
    DataCase.OnAfterSaveSub = [this](const QString &id) { DataCaseAfterSaveSub(id); };
    DataCase.OnBeforeAction = [this](QObject *sender, const QString &id) {
        DataCaseBeforeAction(sender, id);
    };
    DataCase.OnFieldChange = [this](const QString &id, const QString &oldId, const QString &newId,
                                    const QString &oldName, const QString &newName) {
        DataCaseFieldChange(id, oldId, newId, oldName, newName);
    };
    DataCase.OnButtonCad = [this](const QString &id, const QString &fieldId, const QString &name) {
        DataCaseButtonCad(id, fieldId, name);
    };
    DataCase.OnGridDrawCellEx = [this](TGridDrawState state, QColor &back, QColor &border, TFont &font,
                                       int row, int col, const QRect &rect, const QString &id,
                                       const QString &name) {
        DataCaseGridDrawCellEx(state, back, border, font, row, col, rect, id, name);
    };
    // The invoice's items are freed in the delete's own unit of work, so the
    // release and the delete are written together or not at all.
    NTF.OnDeleteRecord = [this](vxdb::DataSet &ds) {
        // The release happens only for the invoice that DataCaseBeforeDelete noted. With 0 nothing
        // is pending, and a different code means that another row is being deleted, so its items
        // are not touched.
        const int nota = ds.FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
        if (m_notaALiberar == 0 || nota != m_notaALiberar)
            return;
        // Cleared before the release so that one confirmed delete frees items once, even if the
        // release itself fails.
        m_notaALiberar = 0;
        LiberarItensNota(nota);
    };
}

// Runs before a case grid opens. The report list is rebuilt from scratch each time, in a fixed
// order: the fixed names, the optional production reports of the sale, then the user's templates.
// The equipment buttons are refreshed for every case, with or without a report list.
void TDM::DataCaseBeforeGridOpen(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeGridOpen"), traceDMEventos(1));
    const QString id = FormID.toUpper();
    if (const TDMRelatoriosCaso *r = relatoriosDoCaso(id)) {
        TFormMetric *fm = DataCase.GetFormMetric(id);
        // DOC is borrowed to read the templates of this kind and closed again after the loop
        // below.
        DataCase.OpenDataSetSQL(QStringLiteral("DOC"), QStringLiteral("WHERE DOC_TIPO = :TIPO"), 0,
                                QVariantMap{{QStringLiteral("TIPO"), r->tipo}});
        // Without this the names would be added again at every opening and the list would show
        // duplicates.
        fm->ReportMetrics.Clear();
        for (const char *nome : r->fixos)
            fm->ReportMetrics.Add()->ReportName = QString::fromUtf8(nome);
        if (id == QLatin1String("CON")) {
            // Index 2 is "Agenda Telefônica" in the CON list above. A name inserted before it
            // there would give these settings to the wrong report.
            TReportMetric *agenda = fm->ReportMetrics[2];
            agenda->ReportFields = QStringLiteral("CON_NOME;CON_FONE1;CON_FONE2;CON_FONE3;CON_FAX");
            agenda->ReportFrameLine = true;
            agenda->ReportAuto = true;
        }
        if (id == QLatin1String("VEN")) {
            if (TemProducao())
                fm->ReportMetrics.Add()->ReportName = QStringLiteral("Imprimir ordem de produção");
            if (TemEtiquetaProducao())
                fm->ReportMetrics.Add()->ReportName = QStringLiteral("Imprimir etiquetas de produção");
            // Index of the last built-in sale report, taken before the templates are added, so any
            // higher index is a template. With the 12 fixed names alone it is 11; with both
            // production reports it is 13 and the first template sits at 14.
            UltimoRelatorioVenda = fm->ReportMetrics.Count() - 1;
        }
        for (DOC.First(); !DOC.Eof(); DOC.Next())
            fm->ReportMetrics.Add()->ReportName = DOC.FieldByName(QStringLiteral("DOC_NOME")).AsString();
        DOC.Close();
    }
    // The details button of an equipment opens the form built from the
    // equipment template: without a template it has nothing to show.
    const bool modelo = !ConfigText(QStringLiteral("CFG_EQUIPAMENTO")).trimmed().isEmpty();
    if (TFieldMetric *m =
            campoDoCaso(DataCase.GetFormMetric(QStringLiteral("EQU")), QStringLiteral("EQU_DADOS")))
        m->DataButtonCad = modelo;
    if (TFieldMetric *m =
            campoDoCaso(DataCase.GetFormMetric(QStringLiteral("OSI")), QStringLiteral("OSI_EQUIPAMENTO")))
        m->DataButtonCad = modelo;
}

// Prepares a new record: default values, the price table, the field states, and last the
// permission. When the permission is refused the insertion stops there, but the preparation above
// has already been done.
void TDM::DataCaseBeforeAdd(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeAdd"), traceDMEventos(2));
    const QString id = FormID.toUpper();
    SetDefaultDatacaseValues(id);
    // The price table of the customer of the head whose items are added.
    const struct
    {
        // Case of the items, paired with the dataset of the master record they belong to.
        const char *caso;
        vxdb::DataSet *cabeca;
    } itens[] = {{"VEI", &VEN}, {"OSI", &OSE}, {"LOI", &LOC}};
    for (const auto &i : itens)
        if (id == QLatin1String(i.caso))
            TabelaPreco = TabelaDoCliente(clienteDe(*i.cabeca));
    if (id == QLatin1String("COI"))
        camposDoItemDeCompra(DataCase, false);
    if (id == QLatin1String("EQU"))
        if (TFieldMetric *m = campoDoCaso(DataCase.GetFormMetric(id), QStringLiteral("EQU_DADOS")))
            m->DataButtonCad = !ConfigText(QStringLiteral("CFG_EQUIPAMENTO")).trimmed().isEmpty();
    testaPermissao(
        QStringLiteral("ADD"),
        QStringLiteral("Você não tem permissão para inserir movimentos em nenhum módulo do sistema!"));
}

// The counterpart of DataCaseBeforeAdd for an existing record: the purchase item's product and
// quantities are locked here, while there they are opened.
void TDM::DataCaseBeforeEdit(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeEdit"), traceDMEventos(3));
    const QString id = FormID.toUpper();
    // The table may still be that of another customer whose items were handled before, so it is
    // loaded from the current sale.
    if (id == QLatin1String("VEI"))
        TabelaPreco = TabelaDoCliente(clienteDe(VEN));
    if (id == QLatin1String("COI"))
        camposDoItemDeCompra(DataCase, true);
    testaPermissao(
        QStringLiteral("ALT"),
        QStringLiteral("Você não tem permissão para alterar movimentos em nenhum módulo do sistema!"));
}

// Decides whether the current row may be deleted. The rules of the record come first, then the
// user's permission, and each refusal aborts. Nothing is written here: for an invoice only its
// code is noted, and NTF.OnDeleteRecord does the release.
void TDM::DataCaseBeforeDelete(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeDelete"), traceDMEventos(4));
    const QString id = FormID.toUpper();
    // Cleared before any check, so that a refusal below cannot leave the code of an earlier
    // invoice pending.
    m_notaALiberar = 0;
    TFormMetric *fm = DataCase.GetFormMetric(id);
    vxdb::DataSet *ds = fm->DataSource;
    // The rules read fields of the current row, so they are skipped when the case has no dataset,
    // a closed one or no rows. The permission is still asked.
    const bool temLinha = ds && ds->Active() && !ds->IsEmpty();
    if (temLinha) {
        // A debit above zero marks an entry created by a sale: a row with a debit of 30 is
        // refused, while one with a debit of zero goes on to the permission check.
        if (id == QLatin1String("FIA") &&
            ds->FieldByName(QStringLiteral("FIA_DEBITO")).AsCurrency() > rtl::Currency())
            recusa(QStringLiteral("Não é possível remover lançamentos gerados pelas vendas!\rPara isso você "
                                  "precisa excluir a própria venda, ou alterar sua forma de pagamento."));
        // Only rows whose PON_ID is null may go; a filled one ties the movement to a sale.
        if (id == QLatin1String("EXTPON") && !ds->FieldByName(QStringLiteral("PON_ID")).IsNull())
            recusa(QStringLiteral("Este movimento foi gerado por uma venda, você só pode excluir os produtos "
                                  "trocados por pontos, ou seja, os registros de débitos!"));
        if (id == QLatin1String("NTF")) {
            if (!textoVazio(*ds, "NTF_PROTOCOLO"))
                recusa(QStringLiteral("Esta nota já foi transmitida e não pode ser removida do sistema!"));
            // The access key alone is enough to refuse, even when no protocol has been stored.
            if (!textoVazio(*ds, "NTF_CHAVE"))
                recusa(
                    QStringLiteral("A chave de consulta da nota está preenchida, por questões de segurança "
                                   "ela não poderá ser removida do sistema!"));
        }
        if (id == QLatin1String("XML") && !textoVazio(*ds, "XML_PROTOCOLO"))
            recusa(QStringLiteral("Este documento já foi transmitido e não pode ser removido do sistema!"));
        if (id == QLatin1String("SAT") && !textoVazio(*ds, "SAT_INTER_CHAVE"))
            recusa(QStringLiteral("Este cupom já foi transmitido e não pode ser removido do sistema!"));
    }
    testaPermissao(
        QStringLiteral("DEL"),
        QStringLiteral("Você não tem permissão para excluir movimentos em nenhum módulo do sistema!"));
    // The invoice's items are freed only when the delete goes ahead: after
    // the screen's delete checks and its question, inside the delete itself.
    if (id == QLatin1String("NTF") && temLinha)
        m_notaALiberar = ds->FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
}

// Breaks the link between an invoice and the sale, service order and rental items that generated
// it, by putting 0 in their invoice code. It serves both the delete of an invoice and the
// cancellation in DataCaseAfterSave. Running it again for the same invoice finds no more rows to
// change.
void TDM::LiberarItensNota(int Nota)
{
    TraceExec(QStringLiteral("TDM.LiberarItensNota"), traceDMEventos(5));
    vxdb::UnitOfWork work(DBTrans);
    for (const char *tabela : {"VENDASITENS", "ORDEMSERVITENS", "LOCACAOITENS"}) {
        // A table name cannot be a bound parameter, so it is put into the text from the fixed list
        // above; the invoice code is bound.
        vxdb::Query q(&BaseDados, &DBTrans);
        q.setSQL(QStringLiteral("UPDATE %1 SET NTF_CODIGO = 0 WHERE NTF_CODIGO = :NOTA")
                     .arg(QLatin1String(tabela)));
        q.ParamByName(QStringLiteral("NOTA")).setAsInteger(Nota);
        q.ExecSQL();
    }
    // One commit after the third update, so the three tables are released together.
    work.CommitRetaining();
}

// Runs before the record form opens. For the two invoice cases it locks or opens the fields named
// in the case's list, depending on whether the document is filled automatically.
void TDM::DataCaseBeforeCadExec(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeCadExec"), traceDMEventos(6));
    const QString id = FormID.toUpper();
    SetDefaultDatacaseValues(id);
    const struct
    {
        const char *caso;
        // Field that tells how the document is filled: 0 means by the program, any other value
        // means by hand.
        const char *auto_;
        // Field IDs joined by semicolons. The search below looks for the ID with its semicolon, so
        // the last ID in the list needs one too.
        const QString *lista;
    } casos[] = {{"NTF", "NTF_AUTO", &CamposSomenteLeituraNTF},
                 {"NTI", "NTI_AUTO", &CamposSomenteLeituraNTI}};
    for (const auto &c : casos) {
        if (id != QLatin1String(c.caso))
            continue;
        TFormMetric *fm = DataCase.GetFormMetric(id);
        vxdb::DataSet *ds = fm->DataSource;
        // Fields the program fills stay closed while it fills the document.
        const bool automatica =
            !ds || !ds->Active() || ds->FieldByName(QLatin1String(c.auto_)).AsInteger() == 0;
        for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
            TFieldMetric *m = fm->FieldMetrics[i];
            if (c.lista->contains(m->ID() + QLatin1Char(';')))
                m->DataReadOnly = automatica;
        }
    }
}

// Acts only on document templates; the other cases are saved with no extra step.
void TDM::DataCaseBeforeSave(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeSave"), traceDMEventos(7));
    if (FormID.toUpper() != QLatin1String("DOC"))
        return;
    // The position is the DOC_TIPO, so the order must not change: type 0 is "CONTATO" and type 9
    // is "AGENDA". A new type needs its entry here and a wider range test below.
    static const char *const kMarcadores[] = {"CONTATO",   "VENDA", "COMPRA",   "FUNCIONÁRIO", "CAIXA",
                                              "ORDEMSERV", "RMA",   "CONTRATO", "LOCAÇÃO",     "AGENDA"};
    const int tipo = DOC.FieldByName(QStringLiteral("DOC_TIPO")).AsInteger();
    // Null is tested separately so that a missing type is not taken for type 0. The range test
    // keeps the index inside the ten entries. In these cases the editor does not open, but the
    // save is not refused.
    if (DOC.FieldByName(QStringLiteral("DOC_TIPO")).IsNull() || tipo < 0 || tipo > 9)
        return;
    // The template is edited with the markers of its kind before it is saved.
    QVariantMap valores{{QStringLiteral("Marcadores"), QString::fromUtf8(kMarcadores[tipo])},
                        {QStringLiteral("Editar"), true}};
    entrypoints::OpenWindowWith(QStringLiteral("TDM.ExecuteDocumento"),
                                QStringLiteral("Modelos de Documentos"), valores);
}

// Follow-up of a record already written. An invoice gets its totals recalculated and, if
// cancelled, may have its items released; a ROM record opens the window of the transported
// products.
void TDM::DataCaseAfterSave(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseAfterSave"), traceDMEventos(8));
    const QString id = FormID.toUpper();
    if (id == QLatin1String("NTF")) {
        const int nota = NTF.FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
        {
            // The unit of work ends with this block, so the totals are committed before the
            // dataset is read again.
            vxdb::UnitOfWork work(DBTrans);
            vxdb::Query q(&BaseDados, &DBTrans);
            q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_TOTAISNOTA(:NOTA)"));
            q.ParamByName(QStringLiteral("NOTA")).setAsInteger(nota);
            q.ExecSQL();
            work.CommitRetaining();
        }
        // The procedure changed the row behind the dataset's back. Refreshing before the edit
        // makes the row posted next start from the new totals instead of the old ones.
        NTF.Refresh();
        NTF.Edit();
        VXDBManager()->PostDataSet(&NTF);
        if (NTF.FieldByName(QStringLiteral("NTF_CANCELADA")).AsString() == QLatin1String("S")) {
            // Only the answer 1 goes on. The question returns at each save of an invoice marked
            // "S", and refusing it leaves the links as they are.
            if (MsgPergunta(
                    QStringLiteral("Nota Cancelada"),
                    QStringLiteral("Esta nota foi cancelada, deseja cancelar o vínculo dela com as vendas "
                                   "que a geraram?\rIsso permitirá gerar novas notas destas vendas "
                                   "(recomendável).")) != 1)
                return;
            LiberarItensNota(nota);
            MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
        }
        return;
    }
    if (id == QLatin1String("ROM")) {
        // A code of 0 means there is no record to show. The save is already done, so this only
        // reports the error and does not abort.
        if (ROM.FieldByName(QStringLiteral("ROM_CODIGO")).AsInteger() == 0) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum romaneio selecionado!"));
            return;
        }
        QVariantMap valores{
            {QStringLiteral("ROM_CODIGO"), ROM.FieldByName(QStringLiteral("ROM_CODIGO")).AsInteger()}};
        entrypoints::OpenWindowWith(QStringLiteral("TFrmMovEntregas"),
                                    QStringLiteral("Produtos Transportados"), valores);
    }
}

// Sets the equipment button of the service order items again, so that a template entered or
// removed after the grid was opened is taken into account.
void TDM::DataCaseBeforeSub(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeSub"), traceDMEventos(9));
    if (FormID.toUpper() != QLatin1String("OSE"))
        return;
    if (TFieldMetric *m =
            campoDoCaso(DataCase.GetFormMetric(QStringLiteral("OSI")), QStringLiteral("OSI_EQUIPAMENTO")))
        m->DataButtonCad = !ConfigText(QStringLiteral("CFG_EQUIPAMENTO")).trimmed().isEmpty();
}

// Runs when the user leaves the items of a master record. It asks the database for the sum of the
// items and writes it into the master's fields. The master stays in edit state and is not posted
// here, so the new totals are saved or discarded with the rest of the record.
void TDM::DataCaseAfterSub(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseAfterSub"), traceDMEventos(10));
    const QString id = FormID.toUpper();
    auto moeda = [](vxdb::DataSet &ds, const char *campo) {
        return ds.FieldByName(QLatin1String(campo)).AsCurrency();
    };
    auto codigo = [](vxdb::DataSet &ds, const char *campo) {
        return ds.FieldByName(QLatin1String(campo)).AsInteger();
    };
    if (id == QLatin1String("VEN")) {
        const rtl::Currency itens =
            totalDoProcedimento(*this, QStringLiteral("SELECT TOTAL FROM SP_GETTOTALVENDA(:CODIGO)"), "TOTAL",
                                codigo(VEN, "VEN_CODIGO"));
        emEdicao(VEN);
        // Items of 100 with freight of 10 and a rebate of 5 give a total of 105.
        VEN.FieldByName(QStringLiteral("VEN_TOTAL"))
            .setAsCurrency(itens + moeda(VEN, "VEN_FRETE") - moeda(VEN, "VEN_ABATIMENTO"));
    } else if (id == QLatin1String("COP")) {
        const rtl::Currency itens =
            totalDoProcedimento(*this, QStringLiteral("SELECT TOTAL FROM SP_GETTOTALCOMPRA(:CODIGO)"),
                                "TOTAL", codigo(COP, "COP_CODIGO"));
        emEdicao(COP);
        COP.FieldByName(QStringLiteral("COP_TOTAL")).setAsCurrency(itens);
    } else if (id == QLatin1String("OSE")) {
        // The code is read once and both sums are fetched before the record enters edit state.
        // Products of 80 and services of 120 give a total of 200.
        const int os = codigo(OSE, "OSE_CODIGO");
        const rtl::Currency produtos = totalDoProcedimento(
            *this, QStringLiteral("SELECT TOTAL FROM SP_GETTOTALOSPRODUTOS(:CODIGO)"), "TOTAL", os);
        const rtl::Currency servicos = totalDoProcedimento(
            *this, QStringLiteral("SELECT TOTAL FROM SP_GETTOTALOSSERVICOS(:CODIGO)"), "TOTAL", os);
        emEdicao(OSE);
        OSE.FieldByName(QStringLiteral("OSE_VALPRODUTOS")).setAsCurrency(produtos);
        OSE.FieldByName(QStringLiteral("OSE_VALSERVICOS")).setAsCurrency(servicos);
        OSE.FieldByName(QStringLiteral("OSE_TOTAL")).setAsCurrency(produtos + servicos);
    } else if (id == QLatin1String("LOC")) {
        const int loc = codigo(LOC, "LOC_CODIGO");
        // The same procedure returns both values in separate columns. The helper reads one column
        // per call, so it is called twice.
        const rtl::Currency valor = totalDoProcedimento(
            *this, QStringLiteral("SELECT TOTAL FROM SP_GETTOTALLOCA(:CODIGO)"), "TOTAL", loc);
        const rtl::Currency venda = totalDoProcedimento(
            *this, QStringLiteral("SELECT TOTALVENDA FROM SP_GETTOTALLOCA(:CODIGO)"), "TOTALVENDA", loc);
        emEdicao(LOC);
        LOC.FieldByName(QStringLiteral("LOC_VALOR")).setAsCurrency(valor);
        LOC.FieldByName(QStringLiteral("LOC_VALORVENDA")).setAsCurrency(venda);
    } else if (id == QLatin1String("SAT")) {
        const rtl::Currency itens =
            totalDoProcedimento(*this, QStringLiteral("SELECT TOTAL FROM SP_GETTOTALSAT(:CODIGO)"), "TOTAL",
                                codigo(SAT, "SAT_CODIGO"));
        // The freight comes from the current row of VEN and counts as zero when no sale is open.
        // Items of 50 with freight of 8 give a subtotal of 58.
        const rtl::Currency frete =
            VEN.Active() && !VEN.IsEmpty() ? moeda(VEN, "VEN_FRETE") : rtl::Currency();
        emEdicao(SAT);
        SAT.FieldByName(QStringLiteral("SAT_INTER_SUBTOTAL")).setAsCurrency(itens + frete);
    }
}

namespace {

// Tells which cases raise SalvandoSub while their items are saved. Both handlers below ask this
// one function, so a case that raises the flag is also one that lowers it. It converts the ID to
// upper case itself.
bool suspendeConclusao(const QString &formId)
{
    const QString id = formId.toUpper();
    return id == QLatin1String("VEN") || id == QLatin1String("COP") || id == QLatin1String("OSE") ||
           id == QLatin1String("LOC");
}

} // namespace

// Raises the flag for the time the items are being saved; DataCaseAfterSaveSub lowers it. The
// other cases do not touch it.
void TDM::DataCaseBeforeSaveSub(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseBeforeSaveSub"), traceDMEventos(11));
    if (suspendeConclusao(FormID))
        SalvandoSub = true;
}

void TDM::DataCaseAfterSaveSub(const QString &FormID)
{
    TraceExec(QStringLiteral("TDM.DataCaseAfterSaveSub"), traceDMEventos(12));
    if (suspendeConclusao(FormID))
        SalvandoSub = false;
}

// One permission covers the action button of every case, so neither the sender nor the form
// matters.
void TDM::DataCaseBeforeAction(QObject *Sender, const QString &FormID)
{
    Q_UNUSED(Sender);
    Q_UNUSED(FormID);
    TraceExec(QStringLiteral("TDM.DataCaseBeforeAction"), traceDMEventos(13));
    testaPermissao(
        QStringLiteral("ACAO"),
        QStringLiteral("Você não tem permissão para acessar a função AÇÃO em nenhum módulo do sistema!"));
}

// Colours a cell by the state of its record. It reads the dataset's current row and not ARow, so
// it depends on the dataset standing on the row being painted. Each early return leaves the
// colours as the grid passed them.
void TDM::DataCaseGridDrawCellEx(TGridDrawState AState, QColor &AColorBack, QColor &AColorBorder,
                                 TFont &AFont, int ARow, int ACol, const QRect &ARect, const QString &FormID,
                                 const QString &FormName)
{
    Q_UNUSED(AColorBorder);
    Q_UNUSED(ARow);
    Q_UNUSED(ACol);
    Q_UNUSED(ARect);
    Q_UNUSED(FormName);
    // The selected row keeps the grid's own colours, so the selection stays visible.
    if (AState.testFlag(gdSelected))
        return;
    const QString id = FormID.toUpper();
    // Must match the cases handled in corDaLinha: a rule added there has no effect until its case
    // is listed here. Testing the list first also spares the other grids the configuration lookup
    // at each cell.
    static const QStringList kCasosColoridos{QStringLiteral("CAI"), QStringLiteral("NTF"),
                                             QStringLiteral("PREVEST"), QStringLiteral("PREFIN"),
                                             QStringLiteral("INTEGRI")};
    if (!kCasosColoridos.contains(id))
        return;
    if (LoadConfig(QStringLiteral("GERAL"), QStringLiteral("DESABILITACORES"), false).toBool())
        return;
    const vxdb::DataSet *ds = DataCase.GetFormMetric(id)->DataSource;
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    const QColor cor = corDaLinha(id, *ds);
    if (!cor.isValid())
        return;
    AFont.Color = cor;
    // The background is derived from the text colour, so one rule in corDaLinha sets both.
    AColorBack = ColorLuminance(cor, 85);
}

// Returns one configuration field as text, empty when the table has no row.
QString TDM::ConfigText(const QString &Campo)
{
    // Read from the open configuration row, else straight from the table,
    // so a grid opening leaves the configuration dataset as it found it.
    if (CFG.Active() && !CFG.IsEmpty())
        return CFG.FieldByName(Campo).AsString();
    vxdb::Query q(&BaseDados, &DBTrans);
    // A column name cannot be a bound parameter, so Campo goes straight into the text and must be
    // the name of a CONFIGURA column; the calls here pass a fixed one. The order makes the row
    // with the lowest code the one that is read.
    q.setSQL(QStringLiteral("SELECT FIRST 1 %1 FROM CONFIGURA ORDER BY CFG_CODIGO").arg(Campo));
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// Gives the price table of a customer, or 0 when the customer does not exist or has no table set.
int TDM::TabelaDoCliente(int Cliente)
{
    vxdb::Query q(&BaseDados, &DBTrans);
    q.setSQL(QStringLiteral("SELECT CON_TABELA FROM CONTATOS WHERE CON_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(Cliente);
    q.Open();
    if (q.IsEmpty() || q.Fields(0).IsNull())
        return 0;
    // The field is read as a floating-point number and rounded, because a plain cast would cut
    // 1.9999 down to 1 where 2 is meant.
    return static_cast<int>(std::lround(q.Fields(0).AsFloat()));
}
