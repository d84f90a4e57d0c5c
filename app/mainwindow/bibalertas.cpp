/*
 * Keeps the alert panel in step with the database. Each row of a table pairs a count statement
 * with the list a click opens. RefreshAlertas walks the table in order, makes a button for each
 * count that is not zero, then adds the messages; a click comes back through the button's tag to
 * its row, opens the target and refreshes again. Counts may also be made ahead on worker threads,
 * and the next refresh finds them by the text of their statement. The panel pointer, the click
 * flag and the waiting futures are file-wide state shared by all of this.
 */
#include "bibalertas.h"

#include "bibglobal.h"
#include "dm.h"
#include "entrypoints.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/exceptionhook.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_resource.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QVBoxLayout>

#include <QHash>

#include <array>
#include <future>
#include <optional>
#include <vector>

namespace {

const QString kTraceAlertas = QStringLiteral("ALERTAS");

// When an alert is made at all.
enum class TQuandoAlerta {
    Sempre,
    // A click ends with a refresh while its flag is still set, so the panel rebuilt by a click
    // leaves this alert out until a refresh outside a click.
    IBPT, // the company's state is set and no alert click runs
    Producao,
    Locacao,
    VendaExterna,
    Servico,
    AgendaEncomenda,
    NotaFiscal,
    ForaDaBase, // every edition but the start edition
};

// What a click opens.
enum class TCliqueAlerta {
    Acao,     // the condition on the case, then the main window's action through its gate
    Grade,    // the permission, the condition on the case, then its list window
    Caixa,    // the open cash registers, then the cash-register window
    Contrato, // the contracts due, then the contract payments
    IBPT,     // the outdated tax tables, then their update
};

// Contagem and Condicao are two separate texts for the same situation. When one is edited the
// other has to follow, or the number on the button no longer matches the rows the click lists.
struct TAlerta
{
    // Finds the row again when the button is clicked, so it must be unique in the table and differ
    // from kTagMensagem (80). It says nothing of the order: the first row has tag 22.
    int Tag;
    const char *Caption;
    TQuandoAlerta Quando;
    // The full text is also the key under which a count made ahead is stored, so two rows with the
    // same statement would share one count.
    const char *Contagem; // count statement: its column TOTAL
    TCliqueAlerta Clique;
    // Read according to Clique: Acao looks up a main window action with it, while Grade, Caixa and
    // Contrato give it to ModuleAllowed. The IBPT row leaves it empty and its click makes no
    // permission test here.
    const char *Alvo;     // action name (Acao) or permission code
    const char *Caso;     // case opened
    const char *Condicao; // condition given to the case; "" for none
};

// In the order in which the buttons stack.
constexpr std::array<TAlerta, 21> kAlertas{{
    {22, "ATUALIZAR IBPT", TQuandoAlerta::IBPT,
     "SELECT COUNT(IBP_UUID) AS TOTAL FROM IBPT WHERE IBP_FIM < CURRENT_DATE", TCliqueAlerta::IBPT, "", "",
     ""},
    // The three largest counts are kept by their tables' triggers, one row
    // per alert and day (ALERTASCONTAGEM, recounted daily): the sum up to
    // the alert's day is the count of the condition. Until the database's
    // first recount (GEN_ALERTAS 0) the table is counted, along the open
    // entries: the dates' indexes would walk the whole history of a store
    // of years for each of them.
    {1, "FINANCEIRO", TQuandoAlerta::Sempre,
     "SELECT IIF(GEN_ID(GEN_ALERTAS, 0) = 0, (SELECT COUNT(CAI_CODIGO) FROM CAIXA WHERE ((CAI_VENCIMENTO < "
     "CURRENT_DATE+5) OR (CAI_RENEGOCIADO < CURRENT_DATE+5)) AND CAI_PAGAMENTO IS NULL PLAN (CAIXA INDEX "
     "(IX_CAI_CAI_PAGAMENTO))), (SELECT COALESCE(SUM(ALC_QTDE), 0) FROM ALERTASCONTAGEM WHERE ALC_ALERTA = 1 "
     "AND ALC_DATA < CURRENT_DATE+5)) AS TOTAL FROM RDB$DATABASE",
     TCliqueAlerta::Acao, "act_fin_caixa", "CAI",
     "WHERE ((CAI_VENCIMENTO < CURRENT_DATE+5) OR (CAI_RENEGOCIADO < CURRENT_DATE+5)) AND CAI_PAGAMENTO IS "
     "NULL"},
    {2, "ORÇAMENTOS 7 DIAS", TQuandoAlerta::Sempre,
     "SELECT COUNT(VEN_CODIGO) AS TOTAL FROM VENDAS WHERE VEN_DATAVALIDORCAM >= CURRENT_DATE AND "
     "VEN_DATAVALIDORCAM "
     "<= CURRENT_DATE+7 AND VEN_PAGO = 1",
     TCliqueAlerta::Acao, "act_mov_vendas", "VEN",
     "WHERE VEN_DATAVALIDORCAM >= CURRENT_DATE AND VEN_DATAVALIDORCAM <= CURRENT_DATE+7 AND VEN_PAGO = 1"},
    // The stock at or below its minimum counted through the index of that
    // condition (IX_PRO_ESTOQUEBAIXO, the same text): the same products as
    // the list's condition, without reading every product.
    {3, "PRODUTOS", TQuandoAlerta::Sempre,
     "SELECT IIF(GEN_ID(GEN_ALERTAS, 0) = 0, (SELECT COUNT(PRO_CODIGO) FROM PRODUTOS WHERE (PRO_ATIVO = 0) AND "
     "((IIF(PRO_ESTOQUEMIN > 0 AND PRO_ESTOQUE <= PRO_ESTOQUEMIN, 0, 1) = 0) OR "
     "(PRO_VALIDADEMENOR<=CURRENT_DATE+45)) PLAN (PRODUTOS INDEX (IX_PRO_ESTOQUEBAIXO, "
     "IX_PRO_PRO_VALIDADEMENOR))), (SELECT COALESCE(SUM(ALC_QTDE), 0) FROM ALERTASCONTAGEM WHERE ALC_ALERTA = 3 "
     "AND ALC_DATA <= CURRENT_DATE+45)) AS TOTAL FROM RDB$DATABASE",
     TCliqueAlerta::Acao, "act_pro_controle", "PRO",
     "WHERE (PRO_ATIVO = 0) AND ((PRO_ESTOQUE <= PRO_ESTOQUEMIN AND PRO_ESTOQUEMIN > 0) OR "
     "(PRO_VALIDADEMENOR<=CURRENT_DATE+45))"},
    {4, "CLIENTES", TQuandoAlerta::Sempre,
     "SELECT IIF(GEN_ID(GEN_ALERTAS, 0) = 0, (SELECT COUNT(CON_CODIGO) FROM CONTATOS WHERE CON_SALDO > 0 OR "
     "CON_VALIDADECARTAO <= CURRENT_DATE), (SELECT COALESCE(SUM(ALC_QTDE), 0) FROM ALERTASCONTAGEM WHERE "
     "ALC_ALERTA = 4 AND ALC_DATA <= CURRENT_DATE)) AS TOTAL FROM RDB$DATABASE",
     TCliqueAlerta::Acao, "act_cad_clientes", "CON",
     "WHERE CON_SALDO > 0 OR CON_VALIDADECARTAO <= CURRENT_DATE"},
    {5, "PDV ABERTO", TQuandoAlerta::Sempre,
     "SELECT COUNT(PDV_CODIGO) AS TOTAL FROM PDV WHERE PDV_DATAFECHA IS NULL", TCliqueAlerta::Caixa, "PDV",
     "", ""},
    {6, "STATUS CLIENTES", TQuandoAlerta::Sempre,
     "SELECT COUNT(CST_CODIGO) AS TOTAL FROM CONTATOSSTATUS WHERE CST_DATAALERTA = CURRENT_DATE",
     TCliqueAlerta::Grade, "CON", "CST", "WHERE CST_DATAALERTA = CURRENT_DATE"},
    {7, "VENDAS A ENTREGAR", TQuandoAlerta::Sempre,
     "SELECT COUNT(VEI_CODIGO) AS TOTAL FROM ENTREGAR WHERE ENT_DATA <= CURRENT_DATE+1 AND ENT_QTDE - "
     "ENT_ENTREGUE "
     "<> 0",
     TCliqueAlerta::Grade, "ENTPEN", "ENTPEN", "WHERE DATA <= CURRENT_DATE+1 AND FALTA <> 0"},
    {8, "COMPRAS A ENTREGAR", TQuandoAlerta::Sempre,
     "SELECT COUNT(COI_CODIGO) AS TOTAL FROM SP_COMPRASENTREGAR", TCliqueAlerta::Grade, "ENTCOM1", "COMENT",
     ""},
    {9, "PRODUÇÃO PENDENTE", TQuandoAlerta::Producao,
     "SELECT COUNT(PRD_CODIGO) AS TOTAL FROM PRODUZIR WHERE PRD_OK = 1", TCliqueAlerta::Grade, "PRD", "PRD",
     "WHERE PRD_OK = 1"},
    {10, "DEVOLUÇÕES", TQuandoAlerta::Locacao,
     "SELECT COUNT(CODITEM) AS TOTAL FROM SP_DEVOL WHERE VENCTO <= CURRENT_DATE+5 AND LOI_DEVOLVIDO IS NULL",
     TCliqueAlerta::Grade, "LOCDEV", "DEVOL", "WHERE VENCTO <= CURRENT_DATE+5 AND LOI_DEVOLVIDO IS NULL"},
    {11, "VENDAS EXTERNAS", TQuandoAlerta::VendaExterna,
     "SELECT COUNT(VEC_CODIGO) AS TOTAL FROM VENDACONSIGNADA WHERE VEC_QTDE > VEC_DEVOL+VEC_VENDAS",
     TCliqueAlerta::Grade, "VENEXT", "VEC", "WHERE VEC_QTDE > VEC_DEVOL+VEC_VENDAS"},
    {12, "ORDEM SERVIÇO", TQuandoAlerta::Servico,
     "SELECT COUNT(OSE_CODIGO) AS TOTAL FROM ORDEMSERV WHERE OSE_CANCELADA=1 AND ((OSE_ORCAMENTO IS NOT NULL "
     "AND "
     "OSE_ORCAMENTOAPR IS NULL) OR (OSE_ABERTURA IS NOT NULL AND OSE_INICIO IS NULL) OR (OSE_INICIO IS NOT "
     "NULL AND "
     "OSE_TERMINO IS NULL) OR (OSE_TERMINO IS NOT NULL AND OSE_ENTREGA IS NULL) OR (OSE_TERMINO IS NOT NULL "
     "AND "
     "OSE_PAGAMENTO IS NULL) OR (OSE_VISITA IS NOT NULL AND OSE_VISITARETORNO IS NULL))",
     TCliqueAlerta::Grade, "OSE", "OSE",
     "WHERE OSE_CANCELADA=1 AND((OSE_ORCAMENTO IS NOT NULL AND OSE_ORCAMENTOAPR IS NULL) OR (OSE_ABERTURA IS "
     "NOT "
     "NULL AND OSE_INICIO IS NULL) OR (OSE_INICIO IS NOT NULL AND OSE_TERMINO IS NULL) OR (OSE_TERMINO IS "
     "NOT NULL "
     "AND OSE_ENTREGA IS NULL) OR (OSE_TERMINO IS NOT NULL AND OSE_PAGAMENTO IS NULL) OR (OSE_VISITA IS NOT "
     "NULL AND "
     "OSE_VISITARETORNO IS NULL))"},
    {13, "MENSALIDADE", TQuandoAlerta::Servico,
     "SELECT COUNT(CRT_CODIGO) AS TOTAL FROM CONTRATOS WHERE ((CRT_DATAFIM IS NULL) OR (CRT_DATAFIM >= "
     "CURRENT_DATE)) AND (CRT_VENCIMENTO <= CURRENT_DATE)",
     TCliqueAlerta::Contrato, "CTRPAG", "CRT",
     "WHERE ((CRT_DATAFIM IS NULL) OR (CRT_DATAFIM >= CURRENT_DATE)) AND (CRT_VENCIMENTO <= CURRENT_DATE)"},
    {17, "EQUIPAMENTOS", TQuandoAlerta::Servico,
     "SELECT COUNT(EQU_CODIGO) AS TOTAL FROM EQUIPAMENTOS WHERE EQU_ALERTADATA <= CURRENT_DATE+5",
     TCliqueAlerta::Grade, "EQU", "EQU", "WHERE EQU_ALERTADATA <= CURRENT_DATE+5"},
    {18, "EMPRÉSTIMOS", TQuandoAlerta::Servico,
     "SELECT COUNT(EMP_CODIGO) AS TOTAL FROM EMPRESTIMOS WHERE EMP_PRAZO <= CURRENT_DATE+5 AND EMP_DEVOLVIDO "
     "IS NULL",
     TCliqueAlerta::Grade, "EMP", "EMP", "WHERE EMP_PRAZO <= CURRENT_DATE+5 AND EMP_DEVOLVIDO IS NULL"},
    {16, "AGENDA/FESTAS", TQuandoAlerta::AgendaEncomenda,
     "SELECT COUNT(AGP_CODIGO) AS TOTAL FROM AGENDACORV WHERE (AGP_DATAVISITA >= CURRENT_DATE AND "
     "AGP_DATAVISITA <= "
     "CURRENT_DATE+15) OR (AGP_DATAFESTA >= CURRENT_DATE AND AGP_DATAFESTA <= CURRENT_DATE+15)",
     TCliqueAlerta::Grade, "AGEHOR", "AGP",
     "WHERE (AGP_DATAVISITA >= CURRENT_DATE AND AGP_DATAVISITA <= CURRENT_DATE+15) OR (AGP_DATAFESTA >= "
     "CURRENT_DATE AND AGP_DATAFESTA <= CURRENT_DATE+15)"},
    {19, "NOTAS NÃO ENVIADAS", TQuandoAlerta::NotaFiscal,
     "SELECT COUNT(NTF_CODIGO) AS TOTAL FROM NOTASFISCAIS WHERE NTF_PROTOCOLO IS NULL", TCliqueAlerta::Grade,
     "NTF", "NTF", "WHERE NTF_PROTOCOLO IS NULL"},
    {15, "CARTEIRAS SAÚDE", TQuandoAlerta::Sempre,
     "SELECT COUNT(FUN_CODIGO) AS TOTAL FROM FUNCIONARIOS WHERE FUN_ATIVO = 0 AND FUN_CARTEIRASAUDE <= "
     "CURRENT_DATE+5",
     TCliqueAlerta::Grade, "FUN", "FUN", "WHERE FUN_CARTEIRASAUDE <= CURRENT_DATE+5 AND FUN_ATIVO = 0"},
    {20, "LIGAÇÔES PENDENTES", TQuandoAlerta::ForaDaBase,
     "SELECT COUNT(LIG_CODIGO) AS TOTAL FROM LIGA WHERE LIG_OK <> 0", TCliqueAlerta::Grade, "LIG", "LIG",
     "WHERE LIG_OK <> 0"},
    {21, "RESERVA PRODUTOS", TQuandoAlerta::ForaDaBase,
     "SELECT COUNT(VER_CODIGO) AS TOTAL FROM VENDARESERVA WHERE VER_OK <> 0", TCliqueAlerta::Grade,
     "RESPROCLI", "VER", "WHERE VER_OK <> 0"},
}};

// The captions hold accented letters ("ORÇAMENTOS 7 DIAS"), so the literals are decoded as UTF-8.
QString textoAlerta(const char *s)
{
    return QString::fromUtf8(s);
}

// Counts made ahead of the panel's next refresh, by count statement (a null
// count reads 0); a statement that failed is absent.
using Contagens = QHash<QString, double>;
// Workers hand over their result only through their future and never touch this vector. Futures
// from std::async wait for their thread when destroyed, so even dropping one blocks until its
// counts end.
std::vector<std::future<Contagens>> g_antecipadas;
// The counts made ahead run on this many connections at once.
constexpr int kLinhasContagem = 3;

// Runs on a worker thread with a connection and a transaction of its own, so nothing of the data
// module's connection is used from here. Whatever could not be counted is missing from the result,
// and the refresh then counts it on the main connection.
Contagens contarAlertas(const QString &banco, const QStringList &parametros, const QStringList &sqls)
{
    Contagens r;
    // Stops a failed connection here; otherwise the exception would be kept in the future and
    // thrown at whoever collects the counts.
    try {
        vxdb::Database db;
        vxdb::Transaction tr;
        db.setDatabaseName(banco);
        db.Params() = parametros;
        tr.setDefaultDatabase(&db);
        db.setDefaultTransaction(&tr);
        db.Open();
        vxdb::Query q(&db, &tr);
        for (const QString &sql : sqls) {
            // One try per statement: a table that cannot be read costs its own count, and the loop
            // goes on with the remaining statements.
            try {
                q.setSQL(sql);
                q.Open();
                const vxdb::Field &f = q.FieldByName(QStringLiteral("TOTAL"));
                // No row or a null total is stored as 0, which counts as an answer: the refresh
                // then makes no button and does not ask again. The field is a reference into the
                // query, so it is read before the Close.
                r.insert(sql, q.Eof() || f.IsNull() ? 0.0 : f.AsFloat());
                q.Close();
            } catch (const std::exception &) {
                // Leaves the query closed after a failure, as the next turn sets a new statement
                // on it.
                q.Close();
            }
        }
        tr.Commit();
        db.Close();
    } catch (const std::exception &) {
        // What was counted before the connection failed stays.
    }
    return r;
}

// The counts made ahead, taken (waited for when still running); empty when none.
Contagens tomarAntecipadas()
{
    // Each get() blocks until its worker has finished and can be called only once per future,
    // hence the clear afterwards. With several workers the total wait is that of the slowest one.
    Contagens r;
    for (std::future<Contagens> &f : g_antecipadas)
        r.insert(f.get());
    g_antecipadas.clear();
    return r;
}

// Null for a tag without a row, such as 14 or the message tag 80; the callers test for it.
const TAlerta *alertaDaTag(int tag)
{
    for (const TAlerta &a : kAlertas)
        if (a.Tag == tag)
            return &a;
    return nullptr;
}

// Turns null by itself when the panel is destroyed, which is why every routine here tests it
// before use.
QPointer<QWidget> g_painelAlertas;
// True from the start of a button's click to the end of its closing refresh. It keeps that refresh
// from reloading the messages and from making the IBPT alert.
bool g_cliqueAlerta = false;
std::function<bool()> g_ctrlAlertas;
// The shared glyph, made on the first refresh.
std::optional<QImage> g_glifoAlerta;

// Asks for the keyboard's state at this moment, not the one that came with the last event, since a
// refresh may start without a key event.
bool ctrlPressionadoAlertas()
{
    if (g_ctrlAlertas)
        return g_ctrlAlertas();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// Opens the company record when needed and leaves it open. Without a data module or a record the
// result is empty, which switches the IBPT alert off.
QString estadoEmpresa()
{
    if (!DM)
        return {};
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    return reg.IsEmpty() ? QString() : reg.FieldByName(QStringLiteral("REG_UF")).AsString();
}

// Asked once when counts are made ahead and again at the refresh, and the answers may differ. An
// alert that has become due in between has no stored count and is counted then; one no longer due
// is skipped and its stored count ignored.
bool alertaFeito(TQuandoAlerta quando)
{
    switch (quando) {
    case TQuandoAlerta::Sempre:
        return true;
    case TQuandoAlerta::IBPT:
        return !g_cliqueAlerta && !estadoEmpresa().trimmed().isEmpty();
    case TQuandoAlerta::Producao:
        return TemProducao();
    case TQuandoAlerta::Locacao:
        return TemLocacao();
    case TQuandoAlerta::VendaExterna:
        return TemVendaExterna();
    case TQuandoAlerta::Servico:
        return TemServico();
    case TQuandoAlerta::AgendaEncomenda:
        return TemAgendaEncomenda();
    case TQuandoAlerta::NotaFiscal:
        return TemNotaFiscal();
    case TQuandoAlerta::ForaDaBase:
        return IdentificaSistema() != QLatin1String("BRELANO BASE");
    }
    // Reached only with a value outside the enumeration. A new condition needs its own case above,
    // or its alerts are never made.
    return false;
}

// Every alert button comes out the same: stacked from the top, 40 high, bold
// Arial 10, in the data module's theme.
TVXButtonAlert *novoBotaoAlerta(const QString &caption, int tag)
{
    // Without a panel there is no parent to own the button, so null is returned and callers must
    // test the result before using it.
    QWidget *painel = g_painelAlertas;
    if (!painel)
        return nullptr;
    auto *b = new TVXButtonAlert(painel);
    b->setCaption(caption);
    ui::setTag(b, tag);
    b->setFixedHeight(40);
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(true);
    b->setFont(f);
    if (DM)
        b->setTheme(&DM->Temas);
    // The last layout item is the stretch, so count() - 1 is the place just before it. With two
    // buttons and the stretch, count() is 3 and the new button goes to index 2, below the other
    // two.
    if (auto *layout = qobject_cast<QVBoxLayout *>(painel->layout()))
        layout->insertWidget(layout->count() - 1, b); // above the closing stretch
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly, as happens when a button is made outside a refresh.
    b->show();
    return b;
}

// Looks only at direct children, so a button detached by limparPainelAlertas drops out of this
// list at once, even though it is deleted later.
QList<TVXButtonAlert *> botoesAlerta()
{
    return g_painelAlertas ? g_painelAlertas->findChildren<TVXButtonAlert *>(Qt::FindDirectChildrenOnly)
                    : QList<TVXButtonAlert *>();
}

void limparPainelAlertas()
{
    // May be null, but then the list is empty too and the loop that uses the pointer does not run.
    QWidget *painel = g_painelAlertas;
    const QList<TVXButtonAlert *> lista = botoesAlerta();
    // From the last to the first; the button being clicked may be among them,
    // so each goes when the event loop next runs.
    for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
        TVXButtonAlert *b = *it;
        if (painel->layout())
            painel->layout()->removeWidget(b);
        b->hide();
        // Detaching takes the button out of botoesAlerta before its deletion. Otherwise the
        // visibility test closing RefreshAlertas would still find the old buttons and keep an
        // empty panel open.
        b->setParent(nullptr);
        b->deleteLater();
    }
}

// The main window's action of that name (its gate runs when it is triggered).
QAction *acaoPrincipal(const QString &nome)
{
    // Starts from the window that holds the panel, so no reference to the main window's class is
    // needed. Null when there is no panel or no action has that object name.
    QWidget *painel = g_painelAlertas;
    return painel ? painel->window()->findChild<QAction *>(nome) : nullptr;
}

} // namespace

// ---- the button ---------------------------------------------------------------

TVXButtonAlert::TVXButtonAlert(QWidget *owner) : TVXDetailButton(owner)
{
    // Buttons made before the first refresh have no glyph, because that is when the shared image
    // is loaded.
    if (g_glifoAlerta)
        setGlyph(*g_glifoAlerta);
    OnClick = [this] { executarAlerta(); };
}

void TVXButtonAlert::Click()
{
    // Hands over to the base class only; what the tag opens hangs on OnClick, set in the
    // constructor.
    TVXDetailButton::Click();
}

// Finds the row of the button's tag, prepares the data and opens the target, then rebuilds the
// panel because the user may have changed what was counted. A refused permission returns before
// any data set is touched and leaves the panel as it is.
void TVXButtonAlert::executarAlerta()
{
    TraceExec(QStringLiteral("TVXButtonAlert.Click"), kTraceAlertas);
    // The destructor lowers the flag on every way out, including the early returns and an
    // exception from a window or a query.
    struct Flag
    {
        Flag() { g_cliqueAlerta = true; }
        ~Flag() { g_cliqueAlerta = false; }
    } flag;
    const int tag = ui::Tag(this);
    // Tested before the table is searched, since messages have no row there.
    if (tag == bibalertas::kTagMensagem) {
        // The caption is "dd/MM/yyyy - HH:mm - title": 10 + 3 + 5 + 3 = 21 characters come before
        // the title, so mid(21) leaves just the title. The format in RefreshAlertas and this
        // number must change together.
        MsgInfo(Caption().mid(21), toolTip());
        return;
    }
    const TAlerta *a = alertaDaTag(tag);
    if (!a || !DM)
        return;
    TVXDataCase &dc = DM->DataCase;
    switch (a->Clique) {
    case TCliqueAlerta::Acao:
        // The condition is set before the action is triggered, because the action carries none. No
        // permission is tested here, as the action's handler does it and also counts the use.
        dc.OpenDataSetSQL(textoAlerta(a->Caso), textoAlerta(a->Condicao), 0);
        if (QAction *acao = acaoPrincipal(textoAlerta(a->Alvo)))
            acao->trigger();
        break;
    case TCliqueAlerta::Grade:
        if (!ModuleAllowed(textoAlerta(a->Alvo)))
            return;
        // Comes after the permission test, so a refused click does not leave the case filtered.
        dc.OpenDataSetSQL(textoAlerta(a->Caso), textoAlerta(a->Condicao), 0);
        dc.ExecuteGrid(textoAlerta(a->Caso));
        break;
    case TCliqueAlerta::Caixa: {
        if (!ModuleAllowed(textoAlerta(a->Alvo)))
            return;
        // The remembered statement comes first because SelectSQL is overwritten below; it serves
        // only as a fallback. The filter is appended as plain text, so the base must not bring a
        // WHERE or ORDER BY of its own.
        QString base = VXDBManager()->GetMemorySQL(QStringLiteral("PDV"));
        if (base.trimmed().isEmpty())
            base = DM->PDV.SelectSQL();
        DM->PDV.Close();
        DM->PDV.setSelectSQL(
            base + QStringLiteral(" WHERE PDV_DATAFECHA IS NULL\nORDER BY PDV_DATAABRE, PDV_HORAABRE"));
        DM->PDV.Open();
        entrypoints::OpenWindow(QStringLiteral("TFrmMovCaixa"),
                                QStringLiteral("Abertura/Fechamento de Gaveta/Caixa"));
        break;
    }
    case TCliqueAlerta::Contrato:
        if (!ModuleAllowed(textoAlerta(a->Alvo)))
            return;
        dc.OpenDataSetSQL(textoAlerta(a->Caso), textoAlerta(a->Condicao), 0);
        entrypoints::OpenWindow(QStringLiteral("TFrmServPagamentos"),
                                QStringLiteral("Pagamentos Contratuais"));
        break;
    case TCliqueAlerta::IBPT:
        // Selects the rows the alert counted, with the same date test, before the update command
        // runs. The command gets this button as its sender and the caption with its count, such as
        // "ATUALIZAR IBPT (12)".
        DM->IBP.Close();
        DM->IBP.setSelectSQL(QStringLiteral("SELECT * FROM IBPT WHERE IBP_FIM < CURRENT_DATE"));
        DM->IBP.Open();
        entrypoints::RunCommand(QStringLiteral("TDM.AtualizarTabelasIBPT"), Caption(), this);
        break;
    }
    // Runs while the click flag is still set. It detaches this very button as well, so nothing
    // after it may rely on the button being in the panel.
    RefreshAlertas();
}

// ---- the routines ---------------------------------------------------------------

void MakeButtonCount(int Count, const QString &Caption, int Tag)
{
    if (Count != 0)
        novoBotaoAlerta(Caption + QStringLiteral(" (") + QString::number(Count) + QStringLiteral(")"), Tag);
}

// Counts on the program's own connection and makes the caller wait, unlike the counts made ahead.
void MakeButton(const QString &SQL, const QString &Caption, int Tag)
{
    // A null count reads 0.
    const int n = static_cast<int>(rtl::Round(VXDBManager()->GetValueFloat(QStringLiteral("TOTAL"), SQL)));
    if (n != 0)
        MakeButtonCount(n, Caption, Tag);
}

// The hint does double duty: it is the tooltip, and also the only place where the message's text
// is kept for the click to show.
void MakeMsgButton(const QString &Caption, const QString &Hint)
{
    if (TVXButtonAlert *b = novoBotaoAlerta(Caption, bibalertas::kTagMensagem))
        b->setToolTip(Hint);
}

// When it returns early, for want of a panel or because Ctrl is held, counts made ahead stay
// waiting and serve the next refresh that goes through.
void RefreshAlertas()
{
    TraceExec(QStringLiteral("RefreshAlertas"), kTraceAlertas);
    QWidget *painel = g_painelAlertas;
    if (!painel || ctrlPressionadoAlertas())
        return;
    // Must come before the buttons, since each takes the image in its constructor.
    if (!g_glifoAlerta)
        g_glifoAlerta = GetImgAlerta24();
    try {
        // Any wait for the workers happens here, with the old panel still showing. Taking the
        // counts also empties the store, so the refresh after this one counts afresh.
        const Contagens antecipadas = tomarAntecipadas();
        painel->hide();
        limparPainelAlertas();
        for (const TAlerta &a : kAlertas) {
            if (!alertaFeito(a.Quando))
                continue;
            // Must be the same text anteciparContagens passed to the workers; any difference in it
            // would only cause a second count.
            const QString sql = textoAlerta(a.Contagem);
            const auto pronta = antecipadas.constFind(sql);
            // Absent and zero differ: an absent statement was not made ahead or failed and is
            // counted now, while a stored 0 makes no button and no query.
            if (pronta == antecipadas.cend())
                MakeButton(sql, textoAlerta(a.Caption), a.Tag);
            else if (const int n = static_cast<int>(rtl::Round(*pronta)); n != 0)
                MakeButtonCount(n, textoAlerta(a.Caption), a.Tag);
        }
        // During a click the messages loaded earlier are shown again as they stand in MessageList.
        if (!g_cliqueAlerta)
            LoadUserMessages();
        for (const TMessageList &m : MessageList) {
            if (m.Title.isEmpty())
                continue;
            // Date and time have a fixed width, which the click relies on to cut the title out of
            // the caption. In the formats MM is the month and mm the minutes.
            MakeMsgButton(m.Date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                              m.Time.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + m.Title,
                          QStringLiteral("Enviada por: ") + m.Sender + QLatin1Char('\r') + m.Text);
        }
        // With no button at all the panel stays hidden and the main panel takes its width.
        painel->setVisible(!botoesAlerta().isEmpty());
    } catch (const std::exception &e) {
        // The buttons made so far stay; the panel shows again at the next refresh.
        MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
    }
}

namespace bibalertas {

// Only remembers the widget: the caller keeps ownership, and buttons already made are not moved to
// the new panel.
void setPainel(QWidget *p)
{
    g_painelAlertas = p;
}

QWidget *painel()
{
    return g_painelAlertas;
}

void setCtrlPressionado(std::function<bool()> teste)
{
    g_ctrlAlertas = std::move(teste);
}

bool cliqueEmAndamento()
{
    return g_cliqueAlerta;
}

QString sqlContagem(int tag)
{
    const TAlerta *a = alertaDaTag(tag);
    return a ? textoAlerta(a->Contagem) : QString();
}

QString condicaoGrade(int tag)
{
    const TAlerta *a = alertaDaTag(tag);
    return a ? textoAlerta(a->Condicao) : QString();
}

// The conditions are evaluated here on the calling thread, because they may read the data module;
// the workers receive nothing but copied strings.
void anteciparContagens(const QString &banco, const QStringList &parametros)
{
    tomarAntecipadas(); // those of an earlier confirmation are stale
    std::vector<QStringList> linhas(kLinhasContagem);
    int n = 0;
    // Deals the statements out in turn: the first goes to list 0, the second to 1, the third to 2
    // and the fourth to 0 again. With all 21 alerts due, each connection gets 7.
    for (const TAlerta &a : kAlertas)
        if (alertaFeito(a.Quando))
            linhas[static_cast<size_t>(n++ % kLinhasContagem)] << textoAlerta(a.Contagem);
    // A list without statements opens no connection. The launch policy asks for a real thread,
    // since a deferred task would count only when collected, and the captures are copies because
    // this function returns before the workers end.
    for (const QStringList &sqls : linhas)
        if (!sqls.isEmpty())
            g_antecipadas.push_back(std::async(std::launch::async, [banco, parametros, sqls] {
                return contarAlertas(banco, parametros, sqls);
            }));
}

// Returns only when the running workers have finished, so none of their connections is left open
// behind it.
void descartarContagens()
{
    tomarAntecipadas();
}

} // namespace bibalertas
