// The rules of a rental: the kept values and checks of the head and its
// items, their calculated fields and the completion after the head is posted
// (totals, payments against the total, the cash-book entries, then the
// prints); the returns and renewals of the pending-returns grid and the
// renting of reservations.
#include "locacoes.h"

#include "dm.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "movimentos.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/form.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_trataerros.h"

#include <QScopeGuard>
#include <QVariantMap>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Prefix of the trace tags. Each handler that traces passes its own number, so 3 gives
// "LOCACOES3"; a new handler needs an unused number to stay distinguishable.
const QString kTraceLocacoes = QStringLiteral("LOCACOES");

QString traceLocacoes(int line)
{
    return kTraceLocacoes + QString::number(line);
}

// The columns whose change rebuilds the rental's cash-book entries.
const QString kCamposCaixaLoca = QStringLiteral(
    "LOC_DATA;CON_CODIGO;LOC_DINHEIRO;LOC_CHEQUE;LOC_CARTAO;LOC_CARTAODEB;LOC_TICKET;LOC_FIADO;"
    "LOC_PARCELADO;LOC_PAGO;LOC_VALOR;LOC_DESCONTO;LOC_ACRESCIMO");

// Searched for in text already turned to upper case, so it must stay the upper-case form of the
// sentence ObservacaoRenovacao writes; if the two drift apart, the chain of earlier numbers is
// lost.
const QString kMarcaRenovacao = QStringLiteral("RENOVAÇÃO DA LOCAÇÃO Nº");

rtl::Currency moedaLoca(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsCurrency();
}

int inteiroLoca(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

// Active is tested first, so a closed dataset is never asked whether it is empty.
bool temCabecaLoca(const vxdb::DataSet &loc)
{
    return loc.Active() && !loc.IsEmpty();
}

void erroLoca(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
}

// Only mrOk counts as consent; any other way of leaving the question is a refusal.
bool perguntaLoca(const QString &titulo, const QString &mensagem)
{
    return MsgPergunta(titulo, mensagem) == ui::mrOk;
}

QString dataLoca(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The first column of a statement with its values bound; null without a row.
QVariant valorLoca(TDM &dm, const QString &sql, const QVariantMap &params = {})
{
    // Bound to DBTrans, the transaction the units of work here run on, so a lookup made halfway
    // through a renewal reads on the same transaction as the rows being written.
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    // An empty result and a null first column both become a null QVariant, so callers can't tell
    // them apart. The value is taken before the query closes.
    const QVariant v = q.IsEmpty() || q.Fields(0).IsNull() ? QVariant() : q.Fields(0).Value();
    q.Close();
    return v;
}

// The date comes from the database and not from the workstation, so returns registered at
// different machines share one calendar. Without a row the result is an invalid QDate.
QDate dataServidorLoca(TDM &dm)
{
    return valorLoca(dm, QStringLiteral("SELECT DATA FROM SP_SERVERDATE")).toDate();
}

// The product's price in one of its five price tables.
rtl::Currency precoLoca(TDM &dm, int produto, int tabela)
{
    const QVariant v = valorLoca(dm, QStringLiteral("SELECT VALOR FROM SP_GETPRECO(:PRODUTO, :TABELA)"),
                                 {{QStringLiteral("PRODUTO"), produto}, {QStringLiteral("TABELA"), tabela}});
    // A product without a price in that table costs zero here; no error is raised.
    return v.isNull() ? rtl::Currency() : rtl::Currency(v.toDouble());
}

// A price table of the rentals (LOCAPRECO).
struct TTabelaLoca
{
    int codigo = 0;
    int dias = 0;
    int tabela = 0;
    double acrescimo = 0;
    double desconto = 0;
    // Neutral factor: when the table isn't found, PrecoRenovacao multiplies by 1 and, with both
    // percentages at zero, leaves the price as it was.
    double multi = 1;
};

// A code that doesn't exist isn't an error: the defaults come back with codigo holding the code
// asked for, so a filled codigo is no proof that the row was found.
TTabelaLoca lerTabelaLoca(TDM &dm, int codigo)
{
    TTabelaLoca t;
    t.codigo = codigo;
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(
        QStringLiteral("SELECT LOP_DIAS, LOP_TABELA, LOP_ACRESCIMO, LOP_DESCONTO, LOP_MULTI FROM LOCAPRECO "
                       "WHERE LOP_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    if (!q.IsEmpty()) {
        t.dias = q.Fields(0).AsInteger();
        t.tabela = q.Fields(1).AsInteger();
        t.acrescimo = q.Fields(2).AsFloat();
        t.desconto = q.Fields(3).AsFloat();
        t.multi = q.Fields(4).AsFloat();
    }
    q.Close();
    return t;
}

// The values of a row kept aside (its key, the columns other tables lend to
// the select and the calculated ones left out) and written into another.
using TRegistroLoca = std::vector<std::pair<QString, vxdb::Value>>;

// Takes the values by field name, so they outlive the cursor's move to another row. The names in
// exceto are compared without regard to case.
TRegistroLoca copiarLoca(const vxdb::DataSet &ds, const QStringList &exceto)
{
    TRegistroLoca r;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const vxdb::Field &f = ds.Fields(i);
        if (f.Calculated() || exceto.contains(f.FieldName(), Qt::CaseInsensitive))
            continue;
        r.emplace_back(f.FieldName(), f.value());
    }
    return r;
}

// The dataset must already be in insert or edit. Callers paste right after Append, so these values
// replace the ones the insert handler has just filled in; anything that must differ from the
// copied row has to be set after this call.
void colarLoca(vxdb::DataSet &ds, const TRegistroLoca &r)
{
    for (const auto &[nome, valor] : r)
        ds.FieldByName(nome).setValue(valor);
}

// Left in the copy, the key would give the new rental the old one's number, and a column joined
// from another table would be written into a rental row. A joined column added to the select of
// LOC belongs in this list too.
const QStringList &foraDaCopiaLoc()
{
    static const QStringList l{QStringLiteral("LOC_CODIGO"), QStringLiteral("CON_NOME"),
                               QStringLiteral("FUN_NOME"), QStringLiteral("TABELA"),
                               QStringLiteral("LOP_NOME")};
    return l;
}

// The same rule for the items. LOC_CODIGO isn't listed, so a copied item stays with its rental
// until the caller sets another number.
const QStringList &foraDaCopiaLoi()
{
    static const QStringList l{QStringLiteral("LOI_CODIGO"), QStringLiteral("PRO_CODBARRAS"),
                               QStringLiteral("PRO_NOME"), QStringLiteral("TABELA"),
                               QStringLiteral("LOP_NOME")};
    return l;
}

// The code is bound as the CODIGO parameter, so the condition must refer to it as :CODIGO and can
// use no other parameter.
void abrirLoca(TDM &dm, const QString &caso, const QString &condicao, int codigo)
{
    dm.DataCase.OpenDataSetSQL(caso, condicao, 0, QVariantMap{{QStringLiteral("CODIGO"), codigo}});
}

// After a failed operation the datasets it wrote show rows the rollback
// undid: the edits are dropped and the datasets closed (the grid's reopened).
void descartarLoca(std::initializer_list<vxdb::DataSet *> dados)
{
    for (vxdb::DataSet *ds : dados) {
        if (!ds->Active())
            continue;
        // A pending edit or insert is cancelled before the close, so that closing has no
        // half-typed row left to deal with.
        if (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert)
            ds->Cancel();
        ds->Close();
    }
}

// The row of the pending-returns list.
struct TDevolucaoLoca
{
    // Zero in item or locacao means that no row is selected: the list is missing, closed or empty.
    // The commands test for it before they do anything.
    int item = 0;
    int locacao = 0;
    double qtde = 0;
    QString produto;
};

// Null when the query module doesn't exist, which is why both users of this pointer test it.
vxdb::Query *devolucoesLoca()
{
    return DMQuery ? DMQuery->QueryByName(QStringLiteral("QLOCDEV")) : nullptr;
}

// Returns a copy of the row, so the dialogs that follow keep working on the item chosen at the
// click even if the list moves meanwhile.
TDevolucaoLoca linhaDevolucaoLoca()
{
    TDevolucaoLoca d;
    vxdb::Query *q = devolucoesLoca();
    if (!q || !q->Active() || q->IsEmpty())
        return d;
    d.item = q->FieldByName(QStringLiteral("CODITEM")).AsInteger();
    d.locacao = q->FieldByName(QStringLiteral("CODLOCA")).AsInteger();
    d.qtde = q->FieldByName(QStringLiteral("QTDE")).AsFloat();
    d.produto = q->FieldByName(QStringLiteral("PRODUTO")).AsString();
    return d;
}

// Closing and opening runs the query again, so the list shows what the command has just written.
void reabrirDevolucoesLoca()
{
    if (vxdb::Query *q = devolucoesLoca()) {
        q->Close();
        q->Open();
    }
}

// What the renewal dialog gave back.
struct TRenovacaoLoca
{
    QDate devolucao;
    QDate prazo;
    int tabela = 0;
    int tipo = 0; // 0 a new contract, 1 the same contract
};

bool pedirRenovacaoLoca(const QString &titulo, TRenovacaoLoca &r)
{
    // The map travels both ways: it carries the title in and the dialog's answers out. A refused
    // dialog leaves r untouched. An answer missing from the map reads as an invalid date or 0, and
    // a Tipo of 0 means a new contract.
    QVariantMap valores{{QStringLiteral("Titulo"), titulo}};
    if (entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxRenova"), QStringLiteral("Renovação"), valores) !=
        ui::mrOk)
        return false;
    r.devolucao = valores.value(QStringLiteral("Devolucao")).toDate();
    r.prazo = valores.value(QStringLiteral("Prazo")).toDate();
    r.tabela = valores.value(QStringLiteral("Tabela")).toInt();
    r.tipo = valores.value(QStringLiteral("Tipo")).toInt();
    return true;
}

// What the prints after the commit need, read while the rental is current.
struct TLocaImpressao
{
    // Plain values and no reference to LOC, because by the time the prints run the dataset may
    // stand on another row or be closed.
    int numero = 0;
    int cliente = 0;
    // Carries LOC_PAGO, where 0 is a closed rental and any other value an open one.
    int pago = 1;
    rtl::Currency total, fiado, ticket, parcelado;
};

} // namespace

// Both percentages are taken on the base price and don't compound; the factor comes last. With a
// base of 100, 10 of surcharge, 5 of discount and a factor of 2 the price is (100 + 10 - 5) * 2 =
// 210. A factor of zero or less is ignored, so it can't turn the price into nothing.
rtl::Currency PrecoRenovacao(rtl::Currency Base, double Acrescimo, double Desconto, double Multi)
{
    rtl::Currency valor = Base + Base * (Acrescimo / 100.0) - Base * (Desconto / 100.0);
    if (Multi > 0)
        valor = valor * Multi;
    return valor;
}

// Gives the numbers of the earlier renewals, ready to have another appended. "Renovação da locação
// nº 000012" gives "000012, ". Whatever follows the mark is kept, in upper case; text before it is
// dropped, and a note without the mark gives an empty string.
QString CadeiaRenovacao(const QString &Observacao)
{
    const QString obs = Observacao.toUpper().trimmed();
    const int pos = obs.indexOf(kMarcaRenovacao);
    if (pos < 0)
        return QString();
    return obs.mid(pos + kMarcaRenovacao.size()).trimmed() + QStringLiteral(", ");
}

// Renewing rental 15, whose note names 12, gives "Renovação da locação nº 000012, 000015";
// renewing the result as rental 20 adds ", 000020". An earlier note that holds no renewal mark
// isn't carried over.
QString ObservacaoRenovacao(const QString &ObservacaoAnterior, int Numero)
{
    return QStringLiteral("Renovação da locação nº ") + CadeiaRenovacao(ObservacaoAnterior) +
           rtl::FormatFloat(QStringLiteral("000000"), Numero);
}

// Connects the events of LOC and LOI to the methods below. The lambdas hold a bare this, so they
// are valid only while this data module lives.
void TDM::InstallLocacaoHandlers()
{
    LOCAfterEdit = [this](vxdb::DataSet &d) { LOCAfterEditEvent(d); };
    LOCAfterInsert = [this](vxdb::DataSet &d) { LOCAfterInsertEvent(d); };
    LOCBeforePost = [this](vxdb::DataSet &d) { LOCBeforePostEvent(d); };
    LOCAfterPost = [this](vxdb::DataSet &d) { LOCAfterPostEvent(d); };
    LOCCalcFields = [this](vxdb::DataSet &d) { LOCCalcFieldsEvent(d); };
    LOIAfterEdit = [this](vxdb::DataSet &d) { LOIAfterEditEvent(d); };
    LOIAfterInsert = [this](vxdb::DataSet &d) { LOIAfterInsertEvent(d); };
    LOIBeforePost = [this](vxdb::DataSet &d) { LOIBeforePostEvent(d); };
    LOICalcFields = [this](vxdb::DataSet &d) { LOICalcFieldsEvent(d); };
    // The completion runs inside the post's unit of work: when it fails, the
    // unit rolls back and the window keeps the rental in edit as typed.
    LOC.KeepEditOnAfterPostError = true;
}

// The names are the keys under which the commands are looked up, so they must match the callers'
// spelling letter for letter.
void TDM::RegistrarComandosLocacao()
{
    using Metodo = void (TDM::*)(QObject *);
    const struct
    {
        const char *nome;
        Metodo metodo;
    } comandos[] = {
        {"RegistrarDevoluoHoje1Click", &TDM::RegistrarDevoluoHoje1Click},
        {"RegistrarDevoluoemoutraData1Click", &TDM::RegistrarDevoluoemoutraData1Click},
        {"RegistrarDevoluoParcial1Click", &TDM::RegistrarDevoluoParcial1Click},
        {"Renovaritem1Click", &TDM::Renovaritem1Click},
        {"Renovarlocao1Click", &TDM::Renovarlocao1Click},
        {"IrparaaLocao1Click", &TDM::IrparaaLocao1Click},
        {"Alugaroequipamentoselecionado1Click", &TDM::Alugaroequipamentoselecionado1Click},
        {"Alugartodosdalista1Click", &TDM::Alugartodosdalista1Click},
    };
    for (const auto &c : comandos) {
        // Copied so that the lambda captures the method pointer itself; the table it comes from is
        // local and ends with this function.
        const Metodo metodo = c.metodo;
        // The module is looked up through DM at the moment of the click and not captured here, so
        // a command that arrives when there is no module does nothing.
        entrypoints::RegisterCommand(QLatin1String(c.nome), [metodo](QObject *sender) {
            if (DM)
                (DM->*metodo)(sender);
        });
    }
}

// ---- head ----------------------------------------------------------------------

rtl::Currency TDM::TotalLocacao(const vxdb::DataSet &Locacao)
{
    // A value of 200 with 20 of discount, 5 of surcharge and 10 in LOC_TAXAENT gives 195. Changing
    // this formula also moves the amount that the payments must match.
    return moedaLoca(Locacao, "LOC_VALOR") - moedaLoca(Locacao, "LOC_DESCONTO") +
           moedaLoca(Locacao, "LOC_ACRESCIMO") + moedaLoca(Locacao, "LOC_TAXAENT");
}

void TDM::LOCAfterEditEvent(vxdb::DataSet &DataSet)
{
    // The levelling post in ConcluirLoca edits the rental again. A snapshot taken then would
    // already hold the saved values, RecordChanged would find no difference, and the cash-book
    // entries would not be rebuilt.
    if (!Concluindo)
        VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaLoca);
    // LOCBeforePostEvent compares against these three to see what this edit adds or changes. They
    // are taken on every edit, the levelling one included.
    FiadoAnterior = moedaLoca(DataSet, "LOC_FIADO");
    ClienteAnterior = inteiroLoca(DataSet, "CON_CODIGO");
    PagoAnterior = inteiroLoca(DataSet, "LOC_PAGO");
}

// A new rental has charged nothing yet, so its whole LOC_FIADO will count against the limit.
// PagoAnterior takes whatever the new row starts with, so closing the rental in its very first
// save still counts as a change when the row starts open.
void TDM::LOCAfterInsertEvent(vxdb::DataSet &DataSet)
{
    VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaLoca);
    FiadoAnterior = rtl::Currency();
    ClienteAnterior = 0;
    PagoAnterior = inteiroLoca(DataSet, "LOC_PAGO");
}

// Runs before anything is written: an Abort in any of the three checks stops the post and leaves
// the row as typed.
void TDM::LOCBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.LOCBeforePost"), traceLocacoes(1));
    const int pago = inteiroLoca(DataSet, "LOC_PAGO");
    const int cliente = inteiroLoca(DataSet, "CON_CODIGO");
    // Stock is checked only on the step from open to closed (LOC_PAGO becoming 0). Saving again a
    // rental that was already closed doesn't repeat it.
    if (pago != PagoAnterior && pago == 0 &&
        !CheckTemEstoqueVenda(inteiroLoca(DataSet, "LOC_CODIGO"), QStringLiteral("LOCA")))
        rtl::Abort();

    const rtl::Currency fiado = moedaLoca(DataSet, "LOC_FIADO");
    if (fiado != FiadoAnterior && fiado != rtl::Currency()) {
        // For the same customer only the increase is new debt: from 100 to 150 checks 50, and from
        // 100 to 60 gives -40 and checks nothing. For another customer the whole 150 is checked,
        // since none of it was theirs before.
        const rtl::Currency novo = cliente == ClienteAnterior ? fiado - FiadoAnterior : fiado;
        if (novo > rtl::Currency() && !CheckLimiteFiado(cliente, novo.toDouble())) {
            MsgErro(
                QStringLiteral("Erro"),
                QStringLiteral("O cliente não possui saldo suficiente para o fechamento em conta (fiado)!"));
            rtl::Abort();
        }
    }

    // Cheques and instalments are checked together, and on every post, even when neither has
    // changed.
    if (!CheckLimitePrazo(cliente, moedaLoca(DataSet, "LOC_CHEQUE") + moedaLoca(DataSet, "LOC_PARCELADO")))
        rtl::Abort();
}

// The posted dataset is ignored because the completion works on LOC itself.
void TDM::LOCAfterPostEvent(vxdb::DataSet &)
{
    ConcluirLoca();
}

void TDM::LOCCalcFieldsEvent(vxdb::DataSet &DataSet)
{
    // Uses the same sum that ConcluirLoca compares with the payments, so the total on screen and
    // the one that is checked can't differ.
    DataSet.FieldByName(QStringLiteral("CTOTAL")).setAsCurrency(TotalLocacao(DataSet));
}

// Adds up the payment forms of the current row of LOC. LOC_PAGO isn't among them: despite its name
// it holds the open or closed state, not an amount. A new payment form must be added here, or the
// completion will see it as missing money.
rtl::Currency TDM::GetTotalPagoLoca()
{
    rtl::Currency total;
    for (const char *campo : {"LOC_DINHEIRO", "LOC_CHEQUE", "LOC_TICKET", "LOC_CARTAO", "LOC_CARTAODEB",
                              "LOC_FIADO", "LOC_PARCELADO"})
        total += moedaLoca(LOC, campo);
    return total;
}

// ---- items ---------------------------------------------------------------------

void TDM::LOIAfterEditEvent(vxdb::DataSet &DataSet)
{
    // A returned item is back in stock: its whole quantity counts again.
    QtdeAnterior = DataSet.FieldByName(QStringLiteral("LOI_DEVOLVIDO")).IsNull()
                       ? DataSet.FieldByName(QStringLiteral("LOI_QTDE")).AsFloat()
                       : 0;
}

// Fills a new item from the head of its rental. These are starting values: code that appends an
// item can overwrite them before the post.
void TDM::LOIAfterInsertEvent(vxdb::DataSet &DataSet)
{
    const auto campo = [&DataSet](const char *nome) -> vxdb::Field & {
        return DataSet.FieldByName(QLatin1String(nome));
    };
    QtdeAnterior = campo("LOI_QTDE").AsFloat();
    // An item opened without its rental (a list of items) has no head to copy.
    if (!temCabecaLoca(LOC))
        return;
    // Keeps the rental's state at the moment the item was added; nonzero means it was open.
    // LOIBeforePostEvent reads it to decide whether the stock has to be checked.
    campo("LOI_ESTOQUE").setAsInteger(inteiroLoca(LOC, "LOC_PAGO"));
    campo("LOC_CODIGO").setAsInteger(inteiroLoca(LOC, "LOC_CODIGO"));
    const vxdb::Field &tabela = LOC.FieldByName(QStringLiteral("LOP_CODIGO"));
    // Zero counts as no table, the same as null, and leaves the item's own column alone.
    if (!tabela.IsNull() && tabela.AsInteger() != 0)
        campo("LOP_CODIGO").setAsInteger(tabela.AsInteger());
    campo("LOI_DATA").setValue(LOC.FieldByName(QStringLiteral("LOC_DATA")).Value());
    const vxdb::Field &prazo = LOC.FieldByName(QStringLiteral("LOC_PRAZO"));
    if (!prazo.IsNull())
        campo("LOI_PRAZO").setValue(prazo.Value());
}

void TDM::LOIBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.LOIBeforePost"), traceLocacoes(2));
    // An item added to an open rental that is still open has taken nothing
    // from stock yet; a returned item gives back instead of taking.
    const bool abertaAinda =
        inteiroLoca(DataSet, "LOI_ESTOQUE") != 0 && temCabecaLoca(LOC) && inteiroLoca(LOC, "LOC_PAGO") != 0;
    if (abertaAinda || !DataSet.FieldByName(QStringLiteral("LOI_DEVOLVIDO")).IsNull())
        return;
    // Only the increase is asked of the stock: raising an item from 3 to 5 checks 2. An item that
    // was marked returned when the edit began has QtdeAnterior at 0, so taking the mark off checks
    // its full quantity.
    if (!CheckTemEstoque(inteiroLoca(DataSet, "PRO_CODIGO"), -1,
                         DataSet.FieldByName(QStringLiteral("LOI_QTDE")).AsFloat() - QtdeAnterior, true))
        rtl::Abort();
}

void TDM::LOICalcFieldsEvent(vxdb::DataSet &DataSet)
{
    // Derived on each calculation and not stored, which is why copiarLoca skips the calculated
    // fields.
    DataSet.FieldByName(QStringLiteral("CTOTALITEM"))
        .setAsCurrency(moedaLoca(DataSet, "LOI_VALOR") *
                       DataSet.FieldByName(QStringLiteral("LOI_QTDE")).AsFloat());
    // An item with LOI_TIPO 6 shows its note in place of the product name, but only when the note
    // has more than blanks in it; otherwise the line would appear without a description.
    const QString obs = DataSet.FieldByName(QStringLiteral("LOI_OBS")).AsString();
    DataSet.FieldByName(QStringLiteral("CPRODUTO"))
        .setAsString(inteiroLoca(DataSet, "LOI_TIPO") == 6 && !obs.trimmed().isEmpty()
                         ? obs
                         : DataSet.FieldByName(QStringLiteral("PRO_NOME")).AsString());
}

// ---- completion ------------------------------------------------------------------

void TDM::ConcluirLoca()
{
    TraceExec(QStringLiteral("TDM.ConcluirLoca"), traceLocacoes(3));
    // The levelling post below fires this method again through LOCAfterPostEvent, and without this
    // test it would call itself. The renewal also sets Concluindo, to post a new contract that has
    // no items yet.
    if (Concluindo || SalvandoSub)
        return;
    vxdb::DataSet &loc = LOC;
    const int numero = inteiroLoca(loc, "LOC_CODIGO");

    // The levelling post takes the kept values anew; a failure puts back the
    // ones of the save being undone, so the next save checks against them.
    const rtl::Currency fiadoAnterior = FiadoAnterior;
    const int clienteAnterior = ClienteAnterior, pagoAnterior = PagoAnterior;
    bool concluida = false;
    // Declared before the unit of work, so it is destroyed after it: on a failure the unit is
    // undone first and the kept values are put back next. Concluindo is cleared on every way out.
    auto saida = qScopeGuard([&] {
        Concluindo = false;
        if (!concluida) {
            FiadoAnterior = fiadoAnterior;
            ClienteAnterior = clienteAnterior;
            PagoAnterior = pagoAnterior;
        }
    });
    // Joins the unit of the post; alone when the rental was posted without one.
    vxdb::UnitOfWork work(DBTrans);

    {
        vxdb::Query q(&BaseDados, &DBTrans);
        // The procedure works in the database, so LOC sees its result only after the Refresh.
        // Reading the total before that would compare the payments with an outdated amount.
        q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALLOCA(:LOCACAO)"));
        q.ParamByName(QStringLiteral("LOCACAO")).setAsInteger(numero);
        q.ExecSQL();
    }
    loc.Refresh();
    // Has to be true before the Edit below: the edit handler then leaves the snapshot alone, and
    // the nested post returns from the completion at once.
    Concluindo = true;

    const rtl::Currency total = TotalLocacao(loc);
    const rtl::Currency pago = GetTotalPagoLoca();
    if (pago != total) {
        // The difference goes into cash when nothing was paid, when ComparaTotal accepts it, or
        // when the setting is 0. In the remaining cases the save is refused.
        if (pago == rtl::Currency() || ComparaTotal(pago, total) ||
            ConfigInteger(QStringLiteral("CFG_FORMASVENDABLOQ")) == 0) {
            loc.Edit();
            // Only the difference is added, so cash already typed counts. A total of 150 with 100
            // on the card and no cash gives 0 + 150 - 100 = 50; a total of 150 with 200 in cash
            // gives 200 + 150 - 200 = 150.
            loc.FieldByName(QStringLiteral("LOC_DINHEIRO"))
                .setAsCurrency(moedaLoca(loc, "LOC_DINHEIRO") + total - pago);
            VXDBManager()->PostDataSet(&loc);
        } else {
            // The save is undone with the unit; the window stays in edit.
            Concluindo = false;
            const QString base = QStringLiteral("O valor total das formas de pagamento não é igual ao total "
                                                "da locação, corrija para salvar!\r");
            // The larger amount comes first in each subtraction, so the message shows a positive
            // difference either way.
            if (pago > total)
                MsgErro(QStringLiteral("Aviso"),
                        base + QStringLiteral("O valor total pago é maior que o da locação em ") +
                            rtl::CurrencyText((pago - total).toDouble()));
            else
                MsgErro(QStringLiteral("Aviso"),
                        base + QStringLiteral("O valor total pago é menor que o da locação em ") +
                            rtl::CurrencyText((total - pago).toDouble()));
            // The exception leaves before CommitRetaining, so the unit is undone, and saida puts
            // back the kept values for the next attempt.
            rtl::Abort();
        }
    }

    const int fechada = inteiroLoca(loc, "LOC_PAGO");
    // Compared with the snapshot taken when the edit or insert began, so a save that touches none
    // of these columns leaves the cash book alone.
    if (VXDBManager()->RecordChanged(&loc, kCamposCaixaLoca)) {
        // Ties the entries to this rental: number 57 gives "LOC57". The instalment print below
        // builds the same text, so the two must change together.
        const QString origem = QStringLiteral("LOC") + QString::number(numero);
        // The old entries go before new ones are written, so saving again never doubles them. A
        // rental that was reopened stops here and is left without entries.
        caixa_deleteid(origem);
        if (fechada == 0)
            LancarPagamentos(
                origem, QStringLiteral("LOCAÇÃO Nº ") + rtl::FormatFloat(QStringLiteral("000000"), numero),
                loc.FieldByName(QStringLiteral("LOC_DATA")).AsDate(), QStringLiteral("LOCAÇÃO"),
                inteiroLoca(loc, "CON_CODIGO"), inteiroLoca(loc, "CAR_CODIGO"),
                inteiroLoca(loc, "CAR_CODIGODEB"), moedaLoca(loc, "LOC_DINHEIRO"),
                moedaLoca(loc, "LOC_TICKET"), moedaLoca(loc, "LOC_CHEQUE"), moedaLoca(loc, "LOC_CARTAO"),
                moedaLoca(loc, "LOC_CARTAODEB"), moedaLoca(loc, "LOC_PARCELADO"), rtl::Currency(), QString());
    }

    // A renewal's post prints nothing. The prints come after the commit: a
    // refused question or a printer error never undoes the rental.
    const rtl::Currency totalFinal = TotalLocacao(loc);
    // A rental whose total is zero prints nothing either, as happens with the empty rental that
    // novaLocacaoReserva posts.
    if (!Renovando && totalFinal != rtl::Currency()) {
        TLocaImpressao imp;
        imp.numero = numero;
        imp.cliente = inteiroLoca(loc, "CON_CODIGO");
        imp.pago = fechada;
        imp.total = totalFinal;
        imp.fiado = moedaLoca(loc, "LOC_FIADO");
        imp.ticket = moedaLoca(loc, "LOC_TICKET");
        imp.parcelado = moedaLoca(loc, "LOC_PARCELADO");
        // Queued before the commit below and run after it, with imp captured by value. By then
        // saida has cleared Concluindo, so the lambda raises it again while the prints run, and a
        // post of LOC made during them doesn't start another completion.
        DBTrans.RunAfterCommit([this, imp] {
            Concluindo = true;
            auto fim = qScopeGuard([this] { Concluindo = false; });
            entrypoints::RunPrint(QStringLiteral("ImprimirLoca"), {imp.numero});
            // The amount goes negated: 80 charged to the account is passed as -80.
            if (imp.fiado != rtl::Currency())
                entrypoints::RunPrint(QStringLiteral("ImprimirLocaFiado"),
                                      {imp.cliente, false, (-imp.fiado).toDouble()});
            // Only for tickets worth more than the rental: a ticket of 100 against a total of 90
            // passes the 10 left over.
            if (imp.total < imp.ticket)
                entrypoints::RunPrint(QStringLiteral("ImprimirLocaTicket"),
                                      {imp.cliente, false, (imp.ticket - imp.total).toDouble()});
            // The instalments are printed only for a closed rental; an open one has no payment
            // entries yet.
            if (imp.parcelado != rtl::Currency() && imp.pago == 0)
                entrypoints::RunPrint(
                    QStringLiteral("ImprimirParcelamento"),
                    {false, QString(), QStringLiteral("LOC") + QString::number(imp.numero), imp.numero, 3});
        });
    }
    work.CommitRetaining();
    // Set after the commit, so that a failure of the commit itself also puts the kept values back.
    concluida = true;
}

// ---- returns -----------------------------------------------------------------------

namespace {

// Marks the open item returned on the date (its whole quantity, or Qtde of
// it, the rest appended as a new item still rented) and logs the return, in
// one unit of work.
void devolverLoca(TDM &dm, const QDate &data, double qtde)
{
    vxdb::DataSet &loi = dm.LOI;
    try {
        vxdb::UnitOfWork work(dm.DBTrans);
        // Read before the edit, because a partial return overwrites LOI_QTDE and the remainder is
        // worked out from this value.
        const double locada = loi.FieldByName(QStringLiteral("LOI_QTDE")).AsFloat();
        // A qtde of 0 means the whole item. The tolerance absorbs floating-point noise, so
        // returning 5 of 5 isn't split into 5 and a remainder of almost nothing.
        const bool parcial = qtde > 0 && std::abs(qtde - locada) > 0.0005;
        // Taken before the return date is set, so the item built from it for the remainder is
        // still open.
        const TRegistroLoca copia = copiarLoca(loi, foraDaCopiaLoi());
        const QString produto = loi.FieldByName(QStringLiteral("PRO_NOME")).AsString();
        loi.Edit();
        if (parcial)
            loi.FieldByName(QStringLiteral("LOI_QTDE")).setAsFloat(qtde);
        loi.FieldByName(QStringLiteral("LOI_DEVOLVIDO")).setAsDate(data);
        VXDBManager()->PostDataSet(&loi);
        if (parcial) {
            // Returning 2 of 5 leaves the old row with 2, marked returned, and adds one with 3.
            // The paste also restores the item's own LOC_CODIGO, since the insert handler fills it
            // from whatever rental LOC has open.
            loi.Append();
            colarLoca(loi, copia);
            loi.FieldByName(QStringLiteral("LOI_QTDE")).setAsFloat(locada - qtde);
            VXDBManager()->PostDataSet(&loi);
        }
        dm.DataCase.AddLog(QStringLiteral("DEVOLUÇÃO"), QStringLiteral("DATA: ") + dataLoca(data) +
                                                            QStringLiteral(", PRODUTO: ") + produto +
                                                            QStringLiteral(", QTDE: ") +
                                                            rtl::FloatToStr(parcial ? qtde : locada));
        work.CommitRetaining();
    } catch (...) {
        // The unit belongs to the try block and has already been undone here. The error is passed
        // on, so the calling command stops before its completion message.
        descartarLoca({&loi});
        throw;
    }
}

// The item of the list opened alone in LOI; false when it is gone.
bool abrirItemLoca(TDM &dm, int item)
{
    // The key alone selects the row, so LOI holds this one item and devolverLoca works on it
    // without searching.
    abrirLoca(dm, QStringLiteral("LOI"), QStringLiteral("WHERE LOI_CODIGO = :CODIGO"), item);
    return !dm.LOI.IsEmpty();
}

void concluidoLoca()
{
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
    reabrirDevolucoesLoca();
}

} // namespace

// Returns the whole item on the server's date: the 0 passed as quantity is what devolverLoca reads
// as everything.
void TDM::RegistrarDevoluoHoje1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.RegistrarDevoluoHoje1Click"), traceLocacoes(4));
    const TDevolucaoLoca d = linhaDevolucaoLoca();
    if (d.item == 0) {
        erroLoca(QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    if (!perguntaLoca(QStringLiteral("Devolução"),
                      QStringLiteral("Deseja registrar a devolução deste produto hoje?")))
        return;
    if (abrirItemLoca(*this, d.item))
        devolverLoca(*this, dataServidorLoca(*this), 0);
    concluidoLoca();
}

void TDM::RegistrarDevoluoemoutraData1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.RegistrarDevoluoemoutraData1Click"), traceLocacoes(5));
    const TDevolucaoLoca d = linhaDevolucaoLoca();
    if (d.item == 0) {
        erroLoca(QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    // The answer is a date serial number. Zero, which is also the starting value, means no date
    // was given and ends the command without a message.
    const double serial = GetValue(QStringLiteral("D"), QStringLiteral("Data Devolução"), 0);
    if (serial == 0)
        return;
    const QDate data = rtl::SerialToDateTime(serial).date();
    if (!perguntaLoca(QStringLiteral("Devolução"),
                      QStringLiteral("Deseja registrar a devolução deste produto em ") + dataLoca(data) +
                          QStringLiteral("?")))
        return;
    if (abrirItemLoca(*this, d.item))
        devolverLoca(*this, data, 0);
    concluidoLoca();
}

// The quantity is asked for after the confirmation. Zero or less ends the command quietly, and
// more than the list shows as rented is refused. The exact rented quantity is accepted, and
// devolverLoca then treats it as a full return without adding a second row.
void TDM::RegistrarDevoluoParcial1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.RegistrarDevoluoParcial1Click"), traceLocacoes(6));
    const TDevolucaoLoca d = linhaDevolucaoLoca();
    if (d.item == 0) {
        erroLoca(QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    if (!perguntaLoca(QStringLiteral("Devolução"),
                      QStringLiteral("Deseja registrar a devolução deste produto?")))
        return;
    const double qtde = GetValue(QStringLiteral("N"), QStringLiteral("Informe a quantidade devolvida"), 0);
    if (qtde <= 0)
        return;
    if (qtde > d.qtde) {
        erroLoca(QStringLiteral("A quantidade deve ser menor igual ao valor locado!"));
        return;
    }
    if (abrirItemLoca(*this, d.item))
        devolverLoca(*this, dataServidorLoca(*this), qtde);
    concluidoLoca();
}

void TDM::IrparaaLocao1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.IrparaaLocao1Click"), traceLocacoes(7));
    const TDevolucaoLoca d = linhaDevolucaoLoca();
    // Tests the rental number and not the item, because the rental is what gets opened.
    if (d.locacao == 0) {
        erroLoca(QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    abrirLoca(*this, QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), d.locacao);
    DataCase.ExecuteGrid(QStringLiteral("LOC"));
}

// ---- renewals ------------------------------------------------------------------------

namespace {

// Renews the open rental's items (the rows of LOI): each is returned on the
// renewal date and copied, on a new contract or the same one, for the new
// period at the renewal price; then the rental is posted (its completion
// prints nothing). One unit of work: a failure leaves everything as it was.
void renovarLoca(TDM &dm, const TRenovacaoLoca &r, bool locacaoInteira)
{
    // The order matters: the old items are copied and marked returned, the new contract is posted
    // if one was asked for, the copies are added, and the head is posted last so that its
    // completion sees all the items.
    vxdb::DataSet &loc = dm.LOC;
    vxdb::DataSet &loi = dm.LOI;
    try {
        vxdb::UnitOfWork work(dm.DBTrans);
        const TTabelaLoca tabela = lerTabelaLoca(dm, r.tabela);
        // Read before the Append, which moves LOC to the new row; the renewal note needs the old
        // number.
        const int anterior = inteiroLoca(loc, "LOC_CODIGO");

        // The copies are collected first and added later. Appending to LOI inside this loop would
        // move its cursor and could make the loop meet its own new rows.
        std::vector<TRegistroLoca> itens;
        for (loi.First(); !loi.Eof(); loi.Next()) {
            itens.push_back(copiarLoca(loi, foraDaCopiaLoi()));
            loi.Edit();
            loi.FieldByName(QStringLiteral("LOI_DEVOLVIDO")).setAsDate(r.devolucao);
            VXDBManager()->PostDataSet(&loi);
        }

        if (r.tipo == 0) {
            // Taken while LOC still stands on the old rental, as Append leaves that row. With any
            // tipo other than 0 this block is skipped and the copies go back into the same rental.
            const TRegistroLoca contrato = copiarLoca(loc, foraDaCopiaLoc());
            loc.Append();
            colarLoca(loc, contrato);
            const auto campo = [&loc](const char *nome) -> vxdb::Field & {
                return loc.FieldByName(QLatin1String(nome));
            };
            campo("LOC_DATA").setAsDate(r.devolucao);
            campo("LOC_PRAZO").setAsDate(r.prazo);
            campo("LOP_CODIGO").setAsInteger(r.tabela);
            // The copied amounts belong to the old contract's items, so the new one starts from
            // zero.
            campo("LOC_VALOR").setAsCurrency(rtl::Currency());
            campo("LOC_VALORVENDA").setAsCurrency(rtl::Currency());
            campo("LOC_DIASRENOVA").setAsInteger(tabela.dias);
            // When one item is renewed, the payments of the whole rental don't belong to it. With
            // all of them at zero the completion puts the total into cash: an item worth 80 gives
            // LOC_DINHEIRO 80. Renewing the whole rental keeps the payment forms as copied.
            if (!locacaoInteira)
                for (const char *pagamento : {"LOC_DINHEIRO", "LOC_CHEQUE", "LOC_CARTAO", "LOC_CARTAODEB",
                                              "LOC_TICKET", "LOC_FIADO", "LOC_PARCELADO"})
                    campo(pagamento).setAsCurrency(rtl::Currency());
            campo("LOC_OBS").setAsString(ObservacaoRenovacao(campo("LOC_OBS").AsString(), anterior));
            // Completed once its items are in (below): without them its total
            // would not match the payments it keeps.
            dm.Concluindo = true;
            // Ends with this block, before the items are added. If the flag were still set at the
            // last post, the completion would be skipped.
            auto fim = qScopeGuard([&dm] { dm.Concluindo = false; });
            VXDBManager()->PostDataSet(&loc);
        }
        // The new contract's number, or the old rental's when the contract stays the same; the
        // loop below needn't know which.
        const int numero = inteiroLoca(loc, "LOC_CODIGO");

        for (const TRegistroLoca &item : itens) {
            loi.Append();
            colarLoca(loi, item);
            const int produto = inteiroLoca(loi, "PRO_CODIGO");
            // From here on the pasted values that belong to the old period are replaced. Quantity,
            // product and note stay as copied.
            loi.FieldByName(QStringLiteral("LOC_CODIGO")).setAsInteger(numero);
            loi.FieldByName(QStringLiteral("LOI_DATA")).setAsDate(r.devolucao);
            loi.FieldByName(QStringLiteral("LOI_PRAZO")).setAsDate(r.prazo);
            loi.FieldByName(QStringLiteral("LOI_DEVOLVIDO")).Clear();
            loi.FieldByName(QStringLiteral("LOP_CODIGO")).setAsInteger(r.tabela);
            // The price is worked out afresh from the product's current price in the chosen table;
            // what the item cost in the last period plays no part.
            loi.FieldByName(QStringLiteral("LOI_VALOR"))
                .setAsCurrency(PrecoRenovacao(precoLoca(dm, produto, tabela.tabela), tabela.acrescimo,
                                              tabela.desconto, tabela.multi));
            loi.FieldByName(QStringLiteral("LOI_VALORVENDA")).setAsCurrency(precoLoca(dm, produto, 1));
            VXDBManager()->PostDataSet(&loi);
        }

        // Raised only around the last post, which is the one that runs the completion.
        dm.Renovando = true;
        auto fim = qScopeGuard([&dm] { dm.Renovando = false; });
        // Nothing is changed in the row: the edit is there so that the post fires the completion,
        // now with the items in place. It also takes a new snapshot for the cash-book comparison.
        loc.Edit();
        VXDBManager()->PostDataSet(&loc);
        work.CommitRetaining();
    } catch (...) {
        // Both datasets may show rows that no longer exist, such as the new contract, so both are
        // closed before the error goes on.
        descartarLoca({&loi, &loc});
        throw;
    }
}

} // namespace

// Nothing is opened or written until the dialog and the question have both been accepted.
void TDM::Renovaritem1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Renovaritem1Click"), traceLocacoes(8));
    const TDevolucaoLoca d = linhaDevolucaoLoca();
    if (d.item == 0) {
        erroLoca(QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    TRenovacaoLoca r;
    if (!pedirRenovacaoLoca(QStringLiteral("Renovação: ") + d.produto, r))
        return;
    if (!perguntaLoca(QStringLiteral("Confirmar Renovação"),
                      QStringLiteral("Deseja confirmar a renovação do item ") + d.produto +
                          QStringLiteral("?")))
        return;
    abrirLoca(*this, QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), d.locacao);
    // LOI is limited to the chosen item, so the loop in renovarLoca renews that row and leaves the
    // rental's other items alone.
    abrirLoca(*this, QStringLiteral("LOI"), QStringLiteral("WHERE LOI_CODIGO = :CODIGO"), d.item);
    if (LOC.IsEmpty() || LOI.IsEmpty())
        return;
    // With false a new contract doesn't inherit the payments of the rental it came from.
    renovarLoca(*this, r, false);
    DataCase.ExecuteGrid(QStringLiteral("LOC"));
}

void TDM::Renovarlocao1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Renovarlocao1Click"), traceLocacoes(9));
    const TDevolucaoLoca d = linhaDevolucaoLoca();
    if (d.locacao == 0) {
        erroLoca(QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    TRenovacaoLoca r;
    if (!pedirRenovacaoLoca(QString(), r))
        return;
    if (!perguntaLoca(QStringLiteral("Confirmar Renovação"),
                      QStringLiteral("Deseja confirmar a renovação da locação número ") +
                          QString::number(d.locacao) + QStringLiteral("?")))
        return;
    abrirLoca(*this, QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), d.locacao);
    // Items already returned are left out, or they would be given a new return date and rented
    // again. LOC_CODIGO carries its table name because the select joins tables, while :CODIGO here
    // is the rental's number and not the item's.
    abrirLoca(*this, QStringLiteral("LOI"),
              QStringLiteral("WHERE LOI_DEVOLVIDO IS NULL AND LOCACAOITENS.LOC_CODIGO = :CODIGO"), d.locacao);
    if (LOC.IsEmpty())
        return;
    renovarLoca(*this, r, true);
    DataCase.ExecuteGrid(QStringLiteral("LOC"));
}

// ---- reservations ----------------------------------------------------------------------

namespace {

// A reservation that can no longer be rented: its message; empty when it can.
QString recusaReservaLoca(const vxdb::DataSet &rel)
{
    // A reservation linked to a rental is refused first, so that it gets the more exact of the two
    // messages: alugarReservaLoca sets both marks at once.
    const vxdb::Field &locacao = rel.FieldByName(QStringLiteral("LOC_CODIGO"));
    if (!locacao.IsNull() && locacao.AsInteger() != 0)
        return QStringLiteral("O equipamento já foi alugado!");
    // Zero is the finished state here, the same value alugarReservaLoca writes; anything else is
    // still pending.
    if (inteiroLoca(rel, "REL_FINALIZADA") == 0)
        return QStringLiteral("Esta reserva já está marcada como finalizada!");
    return QString();
}

// A new open rental of the customer with nothing in it yet; LOC and LOI are
// left on it. Its number.
int novaLocacaoReserva(TDM &dm, int cliente, int tabela, int funcionario)
{
    vxdb::DataSet &loc = dm.LOC;
    // LOC has to be open before a row can be appended. It is opened again by number further down,
    // so that it ends up holding the new rental alone.
    abrirLoca(dm, QStringLiteral("LOC"), QStringLiteral("WHERE LOCACAO.CON_CODIGO = :CODIGO"), cliente);
    abrirLoca(dm, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), cliente);
    const QDate hoje = rtl::Date();
    loc.Append();
    const auto campo = [&loc](const char *nome) -> vxdb::Field & {
        return loc.FieldByName(QLatin1String(nome));
    };
    campo("LOC_DATA").setAsDate(hoje);
    campo("LOC_DATAINICIAL").setAsDate(hoje);
    if (tabela != 0)
        campo("LOP_CODIGO").setAsInteger(tabela);
    campo("CON_CODIGO").setAsInteger(cliente);
    campo("FUN_CODIGO").setAsInteger(funcionario);
    // Depends on CON having been opened above for this customer; when the customer isn't found the
    // address stays blank.
    campo("LOC_ENDERECO")
        .setAsString(dm.CON.IsEmpty() ? QString()
                                      : dm.CON.FieldByName(QStringLiteral("CENDERECO")).AsString());
    // With payments and total all at zero, the completion fired by the post below finds them
    // equal, levels nothing and prints nothing.
    for (const char *zero :
         {"LOC_VALOR", "LOC_DESCONTO", "LOC_ACRESCIMO", "LOC_TAXAENT", "LOC_DINHEIRO", "LOC_CHEQUE",
          "LOC_CARTAO", "LOC_CARTAODEB", "LOC_TICKET", "LOC_FIADO", "LOC_PARCELADO"})
        campo(zero).setAsCurrency(rtl::Currency());
    // 1 leaves the rental open, so its post makes no cash-book entries. The items added next copy
    // this value and skip the stock check while the rental stays open.
    campo("LOC_PAGO").setAsInteger(1);
    VXDBManager()->PostDataSet(&loc);
    // Read before LOC is reopened, since both conditions below need it.
    const int numero = campo("LOC_CODIGO").AsInteger();
    abrirLoca(dm, QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), numero);
    abrirLoca(dm, QStringLiteral("LOI"), QStringLiteral("WHERE LOCACAOITENS.LOC_CODIGO = :CODIGO"), numero);
    return numero;
}

// The current reservation as an item of the rental, the reservation marked.
void alugarReservaLoca(TDM &dm, int numero)
{
    vxdb::DataSet &rel = dm.REL;
    vxdb::DataSet &loi = dm.LOI;
    const int produto = inteiroLoca(rel, "PRO_CODIGO");
    const int tabela = inteiroLoca(rel, "LOP_CODIGO");
    const QDate hoje = rtl::Date();
    // LOC must stand on the new rental here: the insert handler copies its open state and, when it
    // has them, its table and due date.
    loi.Append();
    loi.FieldByName(QStringLiteral("LOC_CODIGO")).setAsInteger(numero);
    loi.FieldByName(QStringLiteral("LOI_DATA")).setAsDate(hoje);
    loi.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(produto);
    loi.FieldByName(QStringLiteral("LOI_QTDE"))
        .setAsFloat(rel.FieldByName(QStringLiteral("REL_QTDE")).AsFloat());
    // The price comes from the reservation itself, so a price table changed since then doesn't
    // alter it.
    loi.FieldByName(QStringLiteral("LOI_VALOR")).setAsCurrency(moedaLoca(rel, "REL_VALOR"));
    loi.FieldByName(QStringLiteral("LOI_VALORVENDA")).setAsCurrency(precoLoca(dm, produto, 1));
    // Without a table in the reservation, the item keeps whatever table and due date the insert
    // handler took from the head.
    if (tabela != 0) {
        loi.FieldByName(QStringLiteral("LOP_CODIGO")).setAsInteger(tabela);
        // The period counts from today and not from the date of the reservation: a table of 7 days
        // rented on the 10th falls due on the 17th.
        loi.FieldByName(QStringLiteral("LOI_PRAZO")).setAsDate(hoje.addDays(lerTabelaLoca(dm, tabela).dias));
    }
    VXDBManager()->PostDataSet(&loi);
    rel.Edit();
    // The number and the finished mark are what recusaReservaLoca looks at, so the same
    // reservation can't be rented twice. Both are written in the caller's unit of work, together
    // with the item.
    rel.FieldByName(QStringLiteral("LOC_CODIGO")).setAsInteger(numero);
    rel.FieldByName(QStringLiteral("REL_FINALIZADA")).setAsInteger(0);
    VXDBManager()->PostDataSet(&rel);
}

// The reservation holds a unit price: 50 for a quantity of 3 gives 150.
rtl::Currency totalReservaLoca(const vxdb::DataSet &rel)
{
    return moedaLoca(rel, "REL_VALOR") * rel.FieldByName(QStringLiteral("REL_QTDE")).AsFloat();
}

// The rental made of the reservations, committed; then left in edit with its
// value in its record window for the user to finish and save.
void abrirLocacaoReservaLoca(TDM &dm, rtl::Currency valor)
{
    // Called after the commit. The value set here isn't posted; it is saved, and the completion
    // runs, when the user saves the window.
    dm.LOC.Edit();
    dm.LOC.FieldByName(QStringLiteral("LOC_VALOR")).setAsCurrency(valor);
    QVariant chave = dm.LOC.FieldByName(QStringLiteral("LOC_CODIGO")).Value();
    dm.DataCase.ExecuteCad(QStringLiteral("LOC"), chave);
}

// The grid's reservations show what the rollback undid: read again.
void reabrirReservasLoca(vxdb::DataSet &rel)
{
    // A pending edit is dropped before the close. Unlike LOI and LOC after a failure, REL is
    // opened again, because the user is still looking at its grid.
    if (rel.State() == vxdb::DataSetState::Edit || rel.State() == vxdb::DataSetState::Insert)
        rel.Cancel();
    if (rel.Active()) {
        rel.Close();
        rel.Open();
    }
}

} // namespace

void TDM::Alugaroequipamentoselecionado1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Alugaroequipamentoselecionado1Click"), traceLocacoes(10));
    vxdb::DataSet &rel = REL;
    if (!rel.Active() || rel.IsEmpty() || inteiroLoca(rel, "REL_CODIGO") == 0) {
        erroLoca(QStringLiteral("Nenhuma reserva selecionada!"));
        return;
    }
    const QString recusa = recusaReservaLoca(rel);
    if (!recusa.isEmpty()) {
        erroLoca(recusa);
        return;
    }
    if (!perguntaLoca(QStringLiteral("Confirmar Locação"),
                      QStringLiteral("Deseja realmente aluguar este equipamento?")))
        return;
    // Worked out before the unit begins, while the reservation is still as the user saw it.
    const rtl::Currency valor = totalReservaLoca(rel);
    try {
        vxdb::UnitOfWork work(DBTrans);
        const int numero =
            novaLocacaoReserva(*this, inteiroLoca(rel, "CON_CODIGO"), inteiroLoca(rel, "LOP_CODIGO"),
                               ConfigInteger(QStringLiteral("FUN_CODIGO_CAIXA")));
        alugarReservaLoca(*this, numero);
        work.CommitRetaining();
    } catch (...) {
        descartarLoca({&LOI, &LOC});
        reabrirReservasLoca(rel);
        throw;
    }
    // Outside the try block: the rental is already committed, and an error while opening its
    // window mustn't discard the datasets as if it had been undone.
    abrirLocacaoReservaLoca(*this, valor);
}

void TDM::Alugartodosdalista1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Alugartodosdalista1Click"), traceLocacoes(11));
    vxdb::DataSet &rel = REL;
    if (!rel.Active() || rel.IsEmpty()) {
        erroLoca(QStringLiteral("Nenhuma reserva selecionada!"));
        return;
    }
    // The list is walked twice with the cursor, and the grid would follow each step. The guard
    // turns the controls back on at every early return and on an exception.
    rel.DisableControls();
    auto religar = qScopeGuard([&rel] { rel.EnableControls(); });
    rtl::Currency valor;
    int cliente = 0, tabela = 0;
    bool primeira = true;
    int primeiroCliente = 0;
    // The first pass only checks and adds up. One refused reservation or a second customer ends
    // the command before anything has been written.
    for (rel.First(); !rel.Eof(); rel.Next()) {
        const QString recusa = recusaReservaLoca(rel);
        if (!recusa.isEmpty()) {
            erroLoca(recusa);
            return;
        }
        cliente = inteiroLoca(rel, "CON_CODIGO");
        // The first row sets the customer that the others must match, since one rental has a
        // single customer.
        if (primeira) {
            primeiroCliente = cliente;
            primeira = false;
        } else if (cliente != primeiroCliente) {
            erroLoca(QStringLiteral(
                "Existe mais de um cliente selecionado na lista, faça uma pesquisa para exibir "
                "as reservas de apenas um cliente!"));
            return;
        }
        // Overwritten on each row, so the head gets the table of the last reservation; each item
        // still uses its own in alugarReservaLoca.
        tabela = inteiroLoca(rel, "LOP_CODIGO");
        valor += totalReservaLoca(rel);
    }
    if (!perguntaLoca(QStringLiteral("Confirmar Locação"),
                      QStringLiteral("Deseja realmente aluguar estes equipamentos?")))
        return;
    try {
        vxdb::UnitOfWork work(DBTrans);
        const int numero =
            novaLocacaoReserva(*this, cliente, tabela, ConfigInteger(QStringLiteral("FUN_CODIGO_CAIXA")));
        // The second pass puts the reservations into the same rental, inside one unit, so a
        // failure on the last one also undoes those before it.
        for (rel.First(); !rel.Eof(); rel.Next())
            alugarReservaLoca(*this, numero);
        work.CommitRetaining();
    } catch (...) {
        descartarLoca({&LOI, &LOC});
        reabrirReservasLoca(rel);
        throw;
    }
    // The controls are turned on by hand so that the grid is live while the record window is open.
    // The guard is dismissed first, or it would enable them a second time on the way out.
    religar.dismiss();
    rel.EnableControls();
    abrirLocacaoReservaLoca(*this, valor);
}
