// The save rules and calculated fields of the remaining business tables:
// order pads and their items, the configuration row, boleto accounts, loans
// of goods, the extra costs of a sale, the stock log, the agenda, rental
// reservations, losses, employee vouchers, contracts and the cash-drawer log.
#include "dm.h"
#include "dm_regras.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_fieldtext.h"
#include "vx_math.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDateTime>

namespace {

// Runs table-specific code when a dataset inserts, edits, posts, deletes or calculates a row.
// InstallRegrasTabelas binds the static functions of TDMRegrasTabelas to those events, so control
// enters from the datasets and not by direct calls. Loans and sale costs take a snapshot of some
// columns when a row is inserted or edited and compare it after the post, which decides whether
// the cash book is written. The configuration row does the same with one number kept in TDM. Order
// pads rely on a stored date and time of change, checked and renewed at each save of a pad that
// has a code.
const QString kTraceDMTabelas = QStringLiteral("DMTABELAS");

// The number is a fixed tag picked at each call, not a source line: 1 gives "DMTABELAS1". The
// calls here use 1 to 4, so a new trace point needs a number of its own to stay distinguishable.
QString traceDMTabelas(int line)
{
    return kTraceDMTabelas + QString::number(line);
}

// Returns a reference, so callers write straight into the current row of the dataset.
vxdb::Field &campoTabela(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// The columns whose change replaces a loan's, or adds a sale cost's, cash-book entry.
const QString kCamposEmprestimo = QStringLiteral("EMP_DATA;EMP_VALOR;CON_CODIGO");
// The same list has to go to SaveRecordState and RecordChanged, or the comparison would cover
// other columns than the snapshot. A change in a column left out, such as VEN_CODIGO, writes no
// new entry.
const QString kCamposCustoVenda = QStringLiteral("VCU_DATA;VCU_MOTIVO;VCU_VALOR;VCU_CATEGORIA;CON_CODIGO");

// The text a grid shows for a number field: its text handler, else its
// display format, else the general format.
QString textoExibidoTabela(const vxdb::Field &f)
{
    QString texto;
    // The handler is asked before the null test, so it can supply a text for an empty field too.
    if (vxfieldtext::FieldText(f, texto, true))
        return texto;
    if (f.IsNull())
        return QString();
    if (!f.DisplayFormat().isEmpty())
        return rtl::FormatFloat(f.DisplayFormat(), f.AsFloat());
    return rtl::FloatToStr(f.AsFloat());
}

// The first value of a statement whose code :CODIGO is bound; null when it gives no row.
QVariant valorTabela(TDM &dm, const QString &sql, int codigo)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    // No row and a null column both come back as an invalid QVariant, and callers test isValid()
    // to fall back on a value of their own.
    if (q.IsEmpty() || q.Fields(0).IsNull())
        return {};
    return q.Fields(0).Value();
}

// The database server's date and time (its clock, not the workstation's).
QDateTime momentoServidorTabela(TDM &dm)
{
    // Date and time come from two procedures and are joined into one moment. Order pads and the
    // stock log are stamped with it, so stations whose clocks differ still write comparable times.
    vxdb::Query d(&dm.BaseDados, &dm.DBTrans);
    d.setSQL(QStringLiteral("SELECT DATA FROM SP_SERVERDATE"));
    d.Open();
    vxdb::Query h(&dm.BaseDados, &dm.DBTrans);
    h.setSQL(QStringLiteral("SELECT HORA FROM SP_SERVERTIME"));
    h.Open();
    return QDateTime(d.Fields(0).AsDate(), h.Fields(0).AsTime());
}

// The order pads' dataset shows the totals of its items again, unless the
// user is changing the pad itself.
void atualizaComandaTabela(TDM &dm)
{
    // Only a dataset at rest is read again. In edit or insert state a refresh would get in the way
    // of values not yet posted.
    if (dm.COM.Active() && dm.COM.State() == vxdb::DataSetState::Browse)
        dm.COM.Refresh();
}

// The note of a new order pad, as it is stored: its tag stays as written.
const QString kObsComanda = QStringLiteral("venda gerada pela comanda nº [comanda]");

} // namespace

// The rules of the remaining tables, one function an event; TDM lets them reach its configuration.
class TDMRegrasTabelas
{
  public:
    static void CINAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void CINBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void CINAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void CINAfterDelete(TDM &dm, vxdb::DataSet &ds);
    static void CINCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void COMAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void COMBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void COMCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void CFGAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void CFGAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void CFBAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void CFBAfterEdit(TDM &dm, vxdb::DataSet &ds);
    static void EMPAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void EMPAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void VCUAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void VCUAfterEdit(TDM &dm, vxdb::DataSet &ds);
    static void VCUAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void ESTBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void AGPCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void RELCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void SINCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void VALCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void CRTCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void GAVBeforeDelete(TDM &dm, vxdb::DataSet &ds);
};

// When the setting is 1, the new item gets today's date in CIN_DATAPRODUZ at once. That date comes
// from rtl::Date(), not from the server query used for the pad's stamp.
void TDMRegrasTabelas::CINAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    atualizaComandaTabela(dm);
    if (dm.ConfigInteger(QStringLiteral("CFG_VENDA_NAOPRODUZIRCAIXA")) == 1)
        campoTabela(ds, "CIN_DATAPRODUZ").setAsDate(rtl::Date());
}

void TDMRegrasTabelas::CINBeforePost(TDM &, vxdb::DataSet &ds)
{
    // The point-of-sale SAT's rounding of the unit value does not apply
    // to this edition, which issues no SAT of its own kind.
    for (const char *nome : {"CIN_VALOR", "CIN_DESCONTO", "CIN_ACRESCIMO", "CIN_QTDE"}) {
        // Only nulls are replaced; a value already entered is left alone. In SQL an expression
        // with a null operand is itself null, so one empty column could blank a total built from
        // these.
        vxdb::Field &f = campoTabela(ds, nome);
        if (f.IsNull())
            f.setAsInteger(0);
    }
}

// The pad is read again only once the item is stored, because a refresh before the post could not
// see the new values.
void TDMRegrasTabelas::CINAfterPost(TDM &dm, vxdb::DataSet &)
{
    atualizaComandaTabela(dm);
}

void TDMRegrasTabelas::CINAfterDelete(TDM &dm, vxdb::DataSet &)
{
    atualizaComandaTabela(dm);
}

void TDMRegrasTabelas::CINCalcFields(TDM &, vxdb::DataSet &ds)
{
    const rtl::Currency valor = campoTabela(ds, "CIN_VALOR").AsCurrency();
    const rtl::Currency desconto = campoTabela(ds, "CIN_DESCONTO").AsCurrency();
    const rtl::Currency acrescimo = campoTabela(ds, "CIN_ACRESCIMO").AsCurrency();
    const double qtde = campoTabela(ds, "CIN_QTDE").AsFloat();
    // Discount and surcharge apply to each unit, not to the line. With a value of 10.00, surcharge
    // 1.00, discount 2.50 and quantity 3, CUNITARIO is 8.50, CUNITARIOSUB (before the discount) is
    // 11.00 and CTOTAL is 25.50.
    const rtl::Currency unitario = valor + acrescimo - desconto;
    campoTabela(ds, "CUNITARIO").setAsCurrency(unitario);
    campoTabela(ds, "CUNITARIOSUB").setAsCurrency(valor + acrescimo);
    campoTabela(ds, "CTOTAL").setAsCurrency(unitario * qtde);

    campoTabela(ds, "CPNPRODUTO")
        .setAsString(campoTabela(ds, "PRO_CODBARRAS").AsString() + QStringLiteral(" - ") +
                     campoTabela(ds, "PRO_NOME").AsString());

    // Builds one text from quantity, unit and measures: 2, "UN", 3 and 4 give "2 UN (3 x 4)". An
    // empty unit adds no trailing space.
    QString qtdeTexto = rtl::FloatToStr(qtde);
    const QString unidade = campoTabela(ds, "PRO_UNIDADE").AsString();
    if (!unidade.isEmpty())
        qtdeTexto += QLatin1Char(' ') + unidade;
    const double med1 = campoTabela(ds, "CIN_MED1").AsFloat();
    const double med2 = campoTabela(ds, "CIN_MED2").AsFloat();
    // One measure is enough to show the brackets: 3 and 0 give "(3 x 0)". With both at 0 they are
    // left out.
    if (med1 + med2 != 0)
        qtdeTexto += QStringLiteral(" (") + rtl::FloatToStr(med1) + QStringLiteral(" x ") +
                     rtl::FloatToStr(med2) + QLatin1Char(')');
    campoTabela(ds, "CPNQTDE").setAsString(qtdeTexto);

    // The amounts go through the fields' own display rules, so they look as they do in their own
    // columns. Both brackets can appear, the discount first: 10.00 with 2.50 off and 1.00 added
    // reads like "10.00 (-2.50) (+1.00)" under a two-decimal format.
    QString valorTexto = textoExibidoTabela(campoTabela(ds, "CIN_VALOR"));
    if (desconto != rtl::Currency())
        valorTexto +=
            QStringLiteral(" (-") + textoExibidoTabela(campoTabela(ds, "CIN_DESCONTO")) + QLatin1Char(')');
    if (acrescimo != rtl::Currency())
        valorTexto +=
            QStringLiteral(" (+") + textoExibidoTabela(campoTabela(ds, "CIN_ACRESCIMO")) + QLatin1Char(')');
    campoTabela(ds, "CPNVALOR").setAsString(valorTexto);
    // Reads CTOTAL back from the row, so this has to come after the line that sets it.
    campoTabela(ds, "CPNTOTAL").setAsString(textoExibidoTabela(campoTabela(ds, "CTOTAL")));
}

void TDMRegrasTabelas::COMAfterInsert(TDM &, vxdb::DataSet &ds)
{
    // These are only starting values, set before the user fills in the row, so each can still be
    // changed before the post.
    campoTabela(ds, "COM_TIPO").setAsInteger(1);
    campoTabela(ds, "COM_TAXASERVICO").setAsInteger(0);
    campoTabela(ds, "COM_OBS").setAsString(kObsComanda);
}

// Refuses to save a pad that another station changed since this one read it. The date and time of
// change held in the row are compared with those in the database; if they match, the row gets a
// new stamp and the post goes on.
void TDMRegrasTabelas::COMBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.COMBeforePost"), traceDMTabelas(1));
    const int codigo = campoTabela(ds, "COM_CODIGO").AsInteger();
    // COM_TAXAENTREGA gets no default when the pad is inserted, so this is where an empty one
    // becomes 0. It runs before the early return so that pads without a code get it too.
    for (const char *nome : {"COM_TAXASERVICO", "COM_TAXAENTREGA"})
        if (campoTabela(ds, nome).IsNull())
            campoTabela(ds, nome).setAsInteger(0);
    // With code 0 there is no stored row to look up, so both the comparison and the new stamp are
    // skipped.
    if (codigo == 0)
        return;
    vxdb::Field &data = campoTabela(ds, "COM_DATA_ALTERA");
    vxdb::Field &hora = campoTabela(ds, "COM_HORA_ALTERA");
    // Read from the table by a separate query, because the dataset still holds the values it
    // loaded earlier.
    const QVariant dataGravada = valorTabela(
        dm, QStringLiteral("SELECT COM_DATA_ALTERA FROM COMANDAS WHERE COM_CODIGO = :CODIGO"), codigo);
    const QVariant horaGravada = valorTabela(
        dm, QStringLiteral("SELECT COM_HORA_ALTERA FROM COMANDAS WHERE COM_CODIGO = :CODIGO"), codigo);
    // An empty stored value counts as the row's own.
    const QDate dataBanco = dataGravada.isValid() ? dataGravada.toDate() : data.AsDate();
    const QTime horaBanco = horaGravada.isValid() ? horaGravada.toTime() : hora.AsTime();
    // Date and time must both match exactly. If this station read the pad stamped 10:00 and
    // another saved it at 10:05, the stored time differs and this save is refused.
    if (dataBanco != data.AsDate() || horaBanco != hora.AsTime()) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("A comanda foi alterada durante a execução desta operação, por isso as "
                               "alterações feitas agora serão descartadas!\rVolte na tela principal do PDV e "
                               "insira o código C") +
                    campoTabela(ds, "COM_NUMERO").AsString() +
                    QStringLiteral(" para atualizar a comanda e prosseguir!"));
        // Abort raises a silent exception, which stops the post and skips the stamping below. The
        // message has to come first, as Abort shows none.
        rtl::Abort();
    }
    // The save is itself a change of the pad: a workstation that read it
    // before this save is refused instead of overwriting it.
    QDateTime agora = momentoServidorTabela(dm);
    // Keeps the stamp strictly rising even if the server clock was set back or two saves fall on
    // the same instant. With a previous stamp of 10:05:00.000 and a server time of 10:04:58, the
    // new one is 10:05:00.001. An equal stamp would hide this save from the comparison above.
    const QDateTime anterior(data.AsDate(), hora.AsTime());
    if (agora <= anterior)
        agora = anterior.addMSecs(1);
    // Both parts come from the adjusted moment, since the added millisecond can carry past
    // midnight into the next day.
    data.setAsDate(agora.date());
    hora.setAsTime(agora.time());
}

void TDMRegrasTabelas::COMCalcFields(TDM &, vxdb::DataSet &ds)
{
    const QDateTime aberta(campoTabela(ds, "COM_DATA").AsDate(), campoTabela(ds, "COM_HORA").AsTime());
    // Only whole minutes count: 125 seconds give 2. A pad without a valid opening moment shows 0.
    // The figure is as old as the last calculation of the row.
    const qint64 segundos = aberta.isValid() ? aberta.secsTo(rtl::Now()) : 0;
    campoTabela(ds, "CMINUTOS").setAsInteger(static_cast<int>(segundos / 60));
}

// Also bound to AfterEdit. It records the mode before the user can change it, which CFGAfterPost
// needs for its comparison.
void TDMRegrasTabelas::CFGAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    dm.CalculoLucroAnterior = campoTabela(ds, "CFG_CALCULOLUCRO").AsInteger();
}

void TDMRegrasTabelas::CFGAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    const int modo = campoTabela(ds, "CFG_CALCULOLUCRO").AsInteger();
    // Margins are recalculated only when the mode really changed, so saving other settings does
    // not touch them.
    if (modo == dm.CalculoLucroAnterior)
        return;
    dm.RecalcularMargemLucro();
    // A second post of the same edit finds the margins already in this mode.
    dm.CalculoLucroAnterior = modo;
}

// The rule table takes functions of the form (TDM &, DataSet &), so this one just passes the call
// on to the TDM method that holds the logic.
void TDMRegrasTabelas::CFBAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    dm.CFBAfterInsertEvent(ds);
}

void TDMRegrasTabelas::CFBAfterEdit(TDM &dm, vxdb::DataSet &ds)
{
    dm.CFBAfterEditEvent(ds);
}

// Also bound to AfterEdit. The snapshot has to be taken before the user types, because
// EMPAfterPost measures changes against it.
void TDMRegrasTabelas::EMPAfterInsert(TDM &, vxdb::DataSet &ds)
{
    VXDBManager()->SaveRecordState(&ds, kCamposEmprestimo);
}

void TDMRegrasTabelas::EMPAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.EMPAfterPost"), traceDMTabelas(2));
    if (!VXDBManager()->RecordChanged(&ds, kCamposEmprestimo))
        return;
    const int codigo = campoTabela(ds, "EMP_CODIGO").AsInteger();
    const QString origem = QStringLiteral("EMP") + QString::number(codigo);
    // The old entry is removed before the value is tested, so a loan changed to 0 ends up with no
    // entry. The key is "EMP" plus the code, such as "EMP12", and must be built the same way each
    // time for the old entry to be found.
    caixa_deleteid(origem);
    const rtl::Currency valor = campoTabela(ds, "EMP_VALOR").AsCurrency();
    // The amount goes in the first of the two money arguments and the second stays zero; a sale
    // cost does the reverse.
    if (valor != rtl::Currency())
        dm.LancaCaixa(QStringLiteral("EMPRÉSTIMO DE MERCADORIA"), origem,
                      campoTabela(ds, "EMP_DATA").AsDate(), valor, rtl::Currency(),
                      QStringLiteral("EMPRÉSTIMO"), QString(), QString(),
                      campoTabela(ds, "CON_CODIGO").AsInteger());
    // Posted again without a new edit, the same values write nothing more.
    VXDBManager()->SaveRecordState(&ds, kCamposEmprestimo);
}

void TDMRegrasTabelas::VCUAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    // Ties the new cost to the sale that is current in VEN. With VEN closed or empty, the code is
    // left as it is.
    if (dm.VEN.Active() && !dm.VEN.IsEmpty())
        campoTabela(ds, "VEN_CODIGO")
            .setAsInteger(dm.VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger());
    VXDBManager()->SaveRecordState(&ds, kCamposCustoVenda);
}

// Separate from the insert handler because an edit must keep the sale the cost already belongs to,
// whichever sale is current in VEN.
void TDMRegrasTabelas::VCUAfterEdit(TDM &, vxdb::DataSet &ds)
{
    VXDBManager()->SaveRecordState(&ds, kCamposCustoVenda);
}

void TDMRegrasTabelas::VCUAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.VCUAfterPost"), traceDMTabelas(3));
    const rtl::Currency valor = campoTabela(ds, "VCU_VALOR").AsCurrency();
    if (!VXDBManager()->RecordChanged(&ds, kCamposCustoVenda) || valor == rtl::Currency())
        return;
    QString categoria = campoTabela(ds, "VCU_CATEGORIA").AsString();
    // A cost saved without a category is booked under "DESPESA"; the cost's own row keeps its
    // empty category.
    if (categoria.isEmpty())
        categoria = QStringLiteral("DESPESA");
    // The plan replaces the entry an earlier save of the cost posted: one
    // entry per cost, of its current value.
    dm.LancaCaixa(QStringLiteral("DESPESA S/ VENDA Nº ") + campoTabela(ds, "VEN_CODIGO").AsString() +
                      QStringLiteral(" - ") + campoTabela(ds, "VCU_MOTIVO").AsString(),
                  QStringLiteral("VCU") + campoTabela(ds, "VCU_CODIGO").AsString(),
                  campoTabela(ds, "VCU_DATA").AsDate(), rtl::Currency(), valor, categoria, QString(),
                  QString(), campoTabela(ds, "CON_CODIGO").AsInteger());
    // Renewed only after the entry is written. If LancaCaixa throws, the old snapshot stays and
    // the next post still sees the change.
    VXDBManager()->SaveRecordState(&ds, kCamposCustoVenda);
}

// Runs at each post and overwrites the column, so it shows who saved the row last and when, by the
// server's clock.
void TDMRegrasTabelas::ESTBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    const QDateTime agora = momentoServidorTabela(dm);
    campoTabela(ds, "EST_USUARIO")
        .setAsString(agora.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                     agora.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") +
                     CurrentUserName);
}

void TDMRegrasTabelas::AGPCalcFields(TDM &, vxdb::DataSet &ds)
{
    // The position in this list is the stored code, so reordering it would relabel existing rows.
    // A new name goes at the end, together with a higher limit in the range test below.
    static const char *const kQuem[] = {"CLIENTE", "CERIMONIALISTA", "DECORADOR", "OUTRO"};
    const int quem = campoTabela(ds, "AGP_QUEMAGENDOU").AsInteger();
    // Null is tested on its own because a null read as 0 would show as "CLIENTE". A code outside 0
    // to 3 gives an empty text instead of reading past the array.
    const bool conhecido = !campoTabela(ds, "AGP_QUEMAGENDOU").IsNull() && quem >= 0 && quem <= 3;
    campoTabela(ds, "CQUEMAGENDOU").setAsString(conhecido ? QLatin1String(kQuem[quem]) : QString());
}

void TDMRegrasTabelas::RELCalcFields(TDM &, vxdb::DataSet &ds)
{
    // Value times quantity: 12.50 and 3 give 37.50.
    campoTabela(ds, "CTOTAL")
        .setAsCurrency(campoTabela(ds, "REL_VALOR").AsCurrency() * campoTabela(ds, "REL_QTDE").AsFloat());
}

void TDMRegrasTabelas::SINCalcFields(TDM &, vxdb::DataSet &ds)
{
    // Losses are totalled at cost, not at a sale price.
    campoTabela(ds, "CTOTAL")
        .setAsCurrency(campoTabela(ds, "SIN_CUSTO").AsCurrency() * campoTabela(ds, "SIN_QTDE").AsFloat());
}

void TDMRegrasTabelas::VALCalcFields(TDM &, vxdb::DataSet &ds)
{
    campoTabela(ds, "CTOTAL")
        .setAsCurrency(campoTabela(ds, "VAL_VALOR").AsCurrency() * campoTabela(ds, "VAL_QTDE").AsFloat());
}

// Works out what a contract instalment is worth today, so the result changes with the date without
// the row being edited.
void TDMRegrasTabelas::CRTCalcFields(TDM &, vxdb::DataSet &ds)
{
    const rtl::Currency mensalidade = campoTabela(ds, "CRT_MENSALIDADE").AsCurrency();
    const QDate vencimento = campoTabela(ds, "CRT_VENCIMENTO").AsDate();
    const QDate hoje = rtl::Date();
    // Both start at zero, so an instalment not yet late has CATRASO 0 and a CTOTAL equal to the
    // monthly fee.
    rtl::Currency multa, juros;
    // The due day itself is still on time; charges begin the day after. A missing due date charges
    // nothing.
    if (vencimento.isValid() && hoje > vencimento) {
        // The rate is stored as a percentage and charged once, however long the delay: 2 on a fee
        // of 200.00 gives 0.02 x 200 = 4.00.
        multa = rtl::Currency(
            Arredondar(campoTabela(ds, "CRT_MULTA").AsFloat() / 100 * mensalidade.toDouble(), 4));
        // Interest grows with the time from due date to today and is worked out on the fee alone,
        // without the fine. The rate is passed as a fraction, so 1 becomes 0.01.
        juros = rtl::Currency(Arredondar(
            JurosComposto(mensalidade, campoTabela(ds, "CRT_JUROS").AsFloat() / 100, vencimento, hoje)
                .toDouble(),
            4));
    }
    campoTabela(ds, "CATRASO").setAsCurrency(multa + juros);
    campoTabela(ds, "CTOTAL").setAsCurrency(mensalidade + multa + juros);
}

void TDMRegrasTabelas::GAVBeforeDelete(TDM &, vxdb::DataSet &)
{
    // The silent exception cancels the deletion before it reaches the table, and the user sees no
    // message from here.
    rtl::Abort();
}

void TDM::InstallRegrasTabelas()
{
    using R = TDMRegrasTabelas;
    // The table is built once and holds pointers to members, not to objects, so it serves
    // whichever TDM is passed below. A rule function has no effect until it has a row here, and
    // one function may serve two events.
    static const TDMRegraDeEvento regras[] = {
        // ---- order-pad items ----
        {&TDM::CIN, &vxdb::DataSet::AfterInsert, R::CINAfterInsert},
        {&TDM::CIN, &vxdb::DataSet::BeforePost, R::CINBeforePost},
        {&TDM::CIN, &vxdb::DataSet::AfterPost, R::CINAfterPost},
        {&TDM::CIN, &vxdb::DataSet::AfterDelete, R::CINAfterDelete},
        {&TDM::CIN, &vxdb::DataSet::OnCalcFields, R::CINCalcFields},
        // ---- order pads ----
        {&TDM::COM, &vxdb::DataSet::AfterInsert, R::COMAfterInsert},
        {&TDM::COM, &vxdb::DataSet::BeforePost, R::COMBeforePost},
        {&TDM::COM, &vxdb::DataSet::OnCalcFields, R::COMCalcFields},
        // ---- configuration row ----
        {&TDM::CFG, &vxdb::DataSet::AfterInsert, R::CFGAfterInsert},
        {&TDM::CFG, &vxdb::DataSet::AfterEdit, R::CFGAfterInsert},
        {&TDM::CFG, &vxdb::DataSet::AfterPost, R::CFGAfterPost},
        // ---- boleto accounts ----
        {&TDM::CFB, &vxdb::DataSet::AfterInsert, R::CFBAfterInsert},
        {&TDM::CFB, &vxdb::DataSet::AfterEdit, R::CFBAfterEdit},
        // ---- loans of goods ----
        {&TDM::EMP, &vxdb::DataSet::AfterInsert, R::EMPAfterInsert},
        {&TDM::EMP, &vxdb::DataSet::AfterEdit, R::EMPAfterInsert},
        {&TDM::EMP, &vxdb::DataSet::AfterPost, R::EMPAfterPost},
        // ---- extra costs of a sale ----
        {&TDM::VCU, &vxdb::DataSet::AfterInsert, R::VCUAfterInsert},
        {&TDM::VCU, &vxdb::DataSet::AfterEdit, R::VCUAfterEdit},
        {&TDM::VCU, &vxdb::DataSet::AfterPost, R::VCUAfterPost},
        // ---- stock log ----
        {&TDM::EST, &vxdb::DataSet::BeforePost, R::ESTBeforePost},
        // ---- agenda, reservations, losses, vouchers ----
        {&TDM::AGP, &vxdb::DataSet::OnCalcFields, R::AGPCalcFields},
        {&TDM::REL, &vxdb::DataSet::OnCalcFields, R::RELCalcFields},
        {&TDM::SIN, &vxdb::DataSet::OnCalcFields, R::SINCalcFields},
        {&TDM::VAL, &vxdb::DataSet::OnCalcFields, R::VALCalcFields},
        // ---- contracts ----
        {&TDM::CRT, &vxdb::DataSet::OnCalcFields, R::CRTCalcFields},
        // ---- cash-drawer log: its rows are never deleted ----
        {&TDM::GAV, &vxdb::DataSet::BeforeDelete, R::GAVBeforeDelete},
    };
    InstalarRegras(*this, regras);
}

// Prepares a new boleto account: the payee's details are copied from the company row, then the
// options get their starting values.
void TDM::CFBAfterInsertEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.CFBAfterInsert"), traceDMTabelas(4));
    // Opened on demand and left open afterwards.
    if (!REG.Active())
        REG.Open();
    // Each pair is the account's column first, then the company column it is filled from.
    static const char *const kCedente[][2] = {
        {"CFB_CEDENTE_CPFCNPJ", "REG_CPF"},        {"CFB_CEDENTE_ENDRUA", "REG_ENDERECO"},
        {"CFB_CEDENTE_ENDNUMERO", "REG_NUMERO"},   {"CFB_CEDENTE_ENDCOMPL", "REG_COMPLEMENTO"},
        {"CFB_CEDENTE_ENDBAIRRO", "REG_BAIRRO"},   {"CFB_CEDENTE_ENDCIDADE", "REG_CIDADE"},
        {"CFB_CEDENTE_ENDUF", "REG_UF"},           {"CFB_CEDENTE_ENDCEP", "REG_CEP"},
        {"CFB_CEDENTE_TELEFONE", "REG_TELEFONES"}, {"CFB_CEDENTE_NOME", "REG_RAZAO"},
    };
    // Without a company row the payee columns are left untouched, but the defaults further down
    // are still set.
    const bool temEmpresa = !REG.IsEmpty();
    // The company's texts are cut to the account's columns (its phones may be longer).
    for (const auto &c : kCedente)
        if (temEmpresa) {
            vxdb::Field &f = campoTabela(DataSet, c[0]);
            const QString texto = REG.FieldByName(QLatin1String(c[1])).AsString();
            // A size of 0 means no known limit, and the text is copied whole. For a column of 15,
            // a 20-character text keeps its first 15.
            f.setAsString(f.Size() > 0 ? texto.left(f.Size()) : texto);
        }
    for (const char *nome : {"CFB_CONTA_TIPODOC", "CFB_CONTA_TIPOCARTEIRA", "CFB_CONTA_CARACTITULO",
                             "CFB_TITULO_TIPODIASPROTESTO"})
        campoTabela(DataSet, nome).setAsString(QStringLiteral("0"));
    // The column belongs to this dataset despite its CFG_ prefix. CFBAfterEditEvent uses the same
    // 2, so the two have to change together.
    campoTabela(DataSet, "CFG_CONTA_BANCOEMITE").setAsInteger(2);
    for (const char *nome : {"CFB_TITULO_ULTIMODOC", "CFB_TITULO_DATAPROCESSAMENTO",
                             "CFB_TITULO_DATADESCONTO", "CFB_TITULO_DATAJUROS", "CFB_TITULO_DATAPROTESTO",
                             "CFB_TITULO_DATABAIXA", "CFB_TITULO_CONVERTEJUROSMOEDA", "CFB_OPT_RAZAOPAG"})
        campoTabela(DataSet, nome).setAsInteger(0);
    for (const char *nome : {"CFB_TITULO_VALORDESCONTO", "CFB_TITULO_VALORJUROS", "CFB_TITULO_VALORMULTA"})
        campoTabela(DataSet, nome).setAsCurrency(rtl::Currency());
    campoTabela(DataSet, "CFB_TITULO_ACEITE").setAsString(QStringLiteral("1"));
    campoTabela(DataSet, "CFB_COMPONENTEBOL").setAsString(QStringLiteral("RADU"));
    campoTabela(DataSet, "CFB_COMPONENTEARQ").setAsString(QStringLiteral("RADU"));
    campoTabela(DataSet, "CFB_OPT_LAYOUT").setAsString(QStringLiteral("CNAB240"));
}

void TDM::CFBAfterEditEvent(vxdb::DataSet &DataSet)
{
    vxdb::Field &emite = campoTabela(DataSet, "CFG_CONTA_BANCOEMITE");
    // Gives an older row with this column empty the default a new account gets, as soon as it is
    // edited. A value already chosen is kept.
    if (emite.IsNull())
        emite.setAsInteger(2);
}
