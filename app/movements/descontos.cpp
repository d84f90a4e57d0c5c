// One percentage of discount or surcharge given to every item of a sale,
// service order or purchase, or both taken away. The eleven commands differ
// only in what the table below says; the items and the head are saved in one
// unit of work, so a refused item leaves the document as it was.
#include "dm.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QScopeGuard>
#include <QVariantMap>

namespace {

// The mark is the same for all the commands, since they share one routine; the name in
// TComandoDesconto::trace tells them apart in the trace.
QString traceDescontos(int line)
{
    return QStringLiteral("DESCONTOS") + QString::number(line);
}

// Decides how the percentage is obtained. Whatever the choice, aplicarDescontoItens works with a
// percentage from then on, and for Nenhuma it stays 0.
enum class TEntradaDesconto {
    Percentual, // "P": a percentage typed
    Valor,      // "V": an amount typed, turned into a percentage of the total
    Nenhuma,    // the cancel commands ask only their question
};

// Decides which item columns are written. Desconto and Acrescimo write their own column and leave
// the other as it was, so an item may carry both; Ambas sets the two to zero.
enum class TColunaDesconto {
    Desconto,
    Acrescimo,
    Ambas, // both cleared
};

// What tells the commands apart.
struct TComandoDesconto
{
    // Name given to TraceExec; it matches the method that uses the row.
    const char *trace;
    // Column names are built from this prefix: "VEN" gives VEN_CODIGO for the key and VEN_TOTAL
    // for the total.
    const char *cabeca;       // "VEN", "OSE", "COP": the grid's dataset and its key prefix
    const char *itens;        // "VEI", "OSI", "COI"
    // The condition must name its parameter :CODIGO, because the routine binds the document's
    // number under that name.
    const char *condicao;     // how the item case is opened on the document
    const char *semDocumento; // the message when none is selected
    // Null in the rows that do not ask for an amount; it is read only when entrada is Valor, so a
    // new amount command must fill it in.
    const char *totalZero;    // amount commands: the message of a zero total
    TEntradaDesconto entrada;
    TColunaDesconto coluna;
    // True for the discounts of sales and service orders. Surcharges, cancellations and purchase
    // discounts are not tested.
    bool limite; // the discount limit is tested
};

// The sale rows read the items ordered by VEI_CODIGO; the service order and purchase rows ask for
// no order.
const TComandoDesconto kDescontoVenda{"TDM.Concederdescontosobreprodutos1Click",
                                      "VEN",
                                      "VEI",
                                      "WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO",
                                      "Nenhuma venda selecionada!",
                                      nullptr,
                                      TEntradaDesconto::Percentual,
                                      TColunaDesconto::Desconto,
                                      true};
// Same as the row above except that an amount is typed. It is turned into a percentage before the
// limit is tested, so typing an amount is no way round the limit.
const TComandoDesconto kDescontoValorVenda{"TDM.Aplicardescontoemsobreosprodutos1Click",
                                           "VEN",
                                           "VEI",
                                           "WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO",
                                           "Nenhuma venda selecionada!",
                                           "O total da venda não pode ser zero!",
                                           TEntradaDesconto::Valor,
                                           TColunaDesconto::Desconto,
                                           true};
const TComandoDesconto kAcrescimoVenda{"TDM.Concederacrscimosobreprodutos1Click",
                                       "VEN",
                                       "VEI",
                                       "WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO",
                                       "Nenhuma venda selecionada!",
                                       nullptr,
                                       TEntradaDesconto::Percentual,
                                       TColunaDesconto::Acrescimo,
                                       false};
// Nothing is typed here, so the percentage stays 0 and the two item columns are cleared instead of
// calculated.
const TComandoDesconto kCancelarVenda{"TDM.Cancelardescontossobreprodutos1Click",
                                      "VEN",
                                      "VEI",
                                      "WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO",
                                      "Nenhuma venda selecionada!",
                                      nullptr,
                                      TEntradaDesconto::Nenhuma,
                                      TColunaDesconto::Ambas,
                                      false};
// The service order has no command by amount: its three rows are discount, surcharge and
// cancellation.
const TComandoDesconto kDescontoOS{"TDM.Concederdescontosobreprodutos2Click",
                                   "OSE",
                                   "OSI",
                                   "WHERE OSE_CODIGO = :CODIGO",
                                   "Nenhuma O.S selecionada!",
                                   nullptr,
                                   TEntradaDesconto::Percentual,
                                   TColunaDesconto::Desconto,
                                   true};
const TComandoDesconto kAcrescimoOS{"TDM.Concederacrscimosobreprodutos2Click",
                                    "OSE",
                                    "OSI",
                                    "WHERE OSE_CODIGO = :CODIGO",
                                    "Nenhuma O.S selecionada!",
                                    nullptr,
                                    TEntradaDesconto::Percentual,
                                    TColunaDesconto::Acrescimo,
                                    false};
const TComandoDesconto kCancelarOS{"TDM.Cancelardescontosacrscimossobreprodutos1Click",
                                   "OSE",
                                   "OSI",
                                   "WHERE OSE_CODIGO = :CODIGO",
                                   "Nenhuma O.S selecionada!",
                                   nullptr,
                                   TEntradaDesconto::Nenhuma,
                                   TColunaDesconto::Ambas,
                                   false};
// The purchase rows, recognised in the routine by the "COP" prefix, take extra steps: the average
// cost per item, a total read from the database and a closing message.
const TComandoDesconto kDescontoCompra{"TDM.Aplicardescontosobreosprodutos1Click",
                                       "COP",
                                       "COI",
                                       "WHERE COP_CODIGO = :CODIGO",
                                       "Nenhuma compra selecionada!",
                                       nullptr,
                                       TEntradaDesconto::Percentual,
                                       TColunaDesconto::Desconto,
                                       false};
// The amount is measured against COP_TOTAL, which does not include the freight kept in COP_FRETE.
const TComandoDesconto kDescontoValorCompra{"TDM.Alicardescontoemsobreosprodutos1Click",
                                            "COP",
                                            "COI",
                                            "WHERE COP_CODIGO = :CODIGO",
                                            "Nenhuma compra selecionada!",
                                            "O total da compra não pode ser zero!",
                                            TEntradaDesconto::Valor,
                                            TColunaDesconto::Desconto,
                                            false};
const TComandoDesconto kAcrescimoCompra{"TDM.Aplicaracrscimosobreosprodutos1Click",
                                        "COP",
                                        "COI",
                                        "WHERE COP_CODIGO = :CODIGO",
                                        "Nenhuma compra selecionada!",
                                        nullptr,
                                        TEntradaDesconto::Percentual,
                                        TColunaDesconto::Acrescimo,
                                        false};
const TComandoDesconto kCancelarCompra{"TDM.Cancelardescontoseacrscimossobreosprodutoszerar1Click",
                                       "COP",
                                       "COI",
                                       "WHERE COP_CODIGO = :CODIGO",
                                       "Nenhuma compra selecionada!",
                                       nullptr,
                                       TEntradaDesconto::Nenhuma,
                                       TColunaDesconto::Ambas,
                                       false};

// Joins a prefix from the table with a suffix: "VEI" and "_DESCONTO" give "VEI_DESCONTO". It
// relies on the three documents naming their columns alike.
QString colunaDesconto(const char *prefixo, const char *sufixo)
{
    return QLatin1String(prefixo) + QLatin1String(sufixo);
}

// Tells whether there is an edit or insert to cancel; the rollback asks this first because the
// failure may have come before or after the edit began.
bool emEdicao(const vxdb::DataSet &ds)
{
    return ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert;
}

} // namespace

// The family's one routine; `c` says how the command differs.
static void aplicarDescontoItens(TDM &dm, const TComandoDesconto &c)
{
    TraceExec(QLatin1String(c.trace), traceDescontos(1));
    const bool compra = qstrcmp(c.cabeca, "COP") == 0;
    // The result is used at once as a reference, so the names in the table must be datasets that
    // DataSetByName knows.
    vxdb::DataSet &cabeca = *dm.DataSetByName(QLatin1String(c.cabeca));
    vxdb::DataSet &itens = *dm.DataSetByName(QLatin1String(c.itens));
    const QString chave = colunaDesconto(c.cabeca, "_CODIGO");
    // A closed dataset, an empty one and a row without a number all end as 0, and so in the same
    // message.
    const int codigo = cabeca.Active() && !cabeca.IsEmpty() ? cabeca.FieldByName(chave).AsInteger() : 0;
    if (codigo == 0) {
        MsgErro(QStringLiteral("Erro"), QString::fromUtf8(c.semDocumento));
        return;
    }

    double p = 0;
    const QString legenda =
        c.coluna == TColunaDesconto::Acrescimo ? QStringLiteral("Acréscimo") : QStringLiteral("Desconto");
    if (c.entrada == TEntradaDesconto::Valor) {
        const double total = cabeca.FieldByName(colunaDesconto(c.cabeca, "_TOTAL")).AsFloat();
        // Besides giving the message, this keeps the division below from having a zero divisor.
        if (total == 0) {
            MsgErro(QStringLiteral("Erro"), QString::fromUtf8(c.totalZero));
            return;
        }
        const double valor = GetValue(QStringLiteral("V"), legenda, 0);
        if (valor == 0)
            return;
        // An amount of 30 on a total of 400 is 7.5 percent, and each item then receives that
        // percentage of its own unit price.
        p = valor / total * 100;
    } else if (c.entrada == TEntradaDesconto::Percentual) {
        p = GetValue(QStringLiteral("P"), legenda, 0);
        if (p == 0)
            return;
    }

    if (c.limite) {
        // The configuration is opened when needed and is not closed again here.
        if (!dm.CFG.Active())
            dm.CFG.Open();
        const double limite = dm.CFG.FieldByName(QStringLiteral("CFG_LIMITE_DESCONTO")).AsFloat();
        // A limit of 0 or less means no limit. With a limit of 10, a discount of 10 passes and
        // 10.01 needs the VENDES permission. The login is asked for only when the current user
        // lacks it, and the refusal appears only if that login fails too.
        if (limite > 0 && limite < p && !ModuleAllowed(QStringLiteral("VENDES")) &&
            !ModuleLogin(QStringLiteral("VENDES"))) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Você não tem permissão para dar desconto acima do limite de ") +
                        rtl::FormatFloat(QStringLiteral(",0.00%"), limite) + QStringLiteral("!"));
            return;
        }
    }

    QString titulo, pergunta;
    // Rounded for the question alone; the items use the full value. An amount of 10 on a total of
    // 300 asks about 3.33 but applies 3.3333... percent.
    const QString percentual = rtl::FormatFloat(QStringLiteral("0.00"), p);
    switch (c.coluna) {
    case TColunaDesconto::Desconto:
        titulo = QStringLiteral("Conceder Desconto");
        pergunta = QStringLiteral("Deseja conceder o desconto de ") + percentual +
                   QStringLiteral("% sobre os itens?");
        break;
    case TColunaDesconto::Acrescimo:
        // Only the sale's surcharge has a question of its own; the service
        // order's and the purchase's ask the discount's.
        if (qstrcmp(c.cabeca, "VEN") != 0) {
            titulo = QStringLiteral("Conceder Desconto");
            pergunta = QStringLiteral("Deseja conceder o desconto de ") + percentual +
                       QStringLiteral("% sobre os itens?");
            break;
        }
        titulo = QStringLiteral("Conceder Acréscimo");
        pergunta = QStringLiteral("Deseja conceder o acréscimo de ") + percentual +
                   QStringLiteral("% sobre os itens?");
        break;
    case TColunaDesconto::Ambas:
        titulo = compra ? QStringLiteral("Cancelar Desconto/Acréscimo") : QStringLiteral("Cancelar Desconto");
        pergunta = compra ? QStringLiteral("Deseja cancelar o desconto/acréscimo sobre os itens?")
                          : QStringLiteral("Deseja cancelar desconto sobre os itens?");
        break;
    }
    // Up to this point no item or head has been changed, so each return above needs nothing
    // undone.
    if (MsgPergunta(titulo, pergunta) != 1)
        return;

    const QString valor = colunaDesconto(c.itens, "_VALOR");
    const QString desconto = colunaDesconto(c.itens, "_DESCONTO");
    const QString acrescimo = colunaDesconto(c.itens, "_ACRESCIMO");
    TVXDBManager *db = VXDBManager();
    // Set as the last step after the commit; until then, leaving the routine in any way counts as
    // a failure for the guard below.
    bool concluido = false;
    // On any failure the unit rolls back: the items are read again and the
    // head's edit is cancelled, so the screens show what the database holds.
    auto desfazer = qScopeGuard([&] {
        if (concluido)
            return;
        if (emEdicao(itens))
            itens.Cancel();
        itens.Close();
        if (emEdicao(cabeca))
            cabeca.Cancel();
    });
    // Declared after the guard so that it is destroyed first: on an exception the transaction is
    // rolled back, and only then does the guard cancel the edits and close the items.
    vxdb::UnitOfWork work(dm.DBTrans);
    dm.DataCase.OpenDataSetSQL(QLatin1String(c.itens), QLatin1String(c.condicao), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    itens.First();
    // The head of a sale or service order is put in edit before the items are walked. The purchase
    // waits until its new total has been read.
    if (!compra)
        cabeca.Edit();
    while (!itens.Eof()) {
        // For a purchase, beginning the edit runs COIBeforeEditEvent, which keeps the item's old
        // cost and quantity. The new discount must therefore be written after this line.
        itens.Edit();
        const double unitario = itens.FieldByName(valor).AsFloat();
        // The amount replaces any earlier one: twice 5 % is 5 %.
        switch (c.coluna) {
        case TColunaDesconto::Desconto:
            // Always worked out from the unit price, not from the price already reduced: 80.00 at
            // 5 percent stores 4.00, however often the command is run. The column holds an amount
            // per unit, not a percentage.
            itens.FieldByName(desconto).setAsFloat(unitario * p / 100);
            break;
        case TColunaDesconto::Acrescimo:
            itens.FieldByName(acrescimo).setAsFloat(unitario * p / 100);
            break;
        case TColunaDesconto::Ambas:
            itens.FieldByName(desconto).setAsFloat(0);
            itens.FieldByName(acrescimo).setAsFloat(0);
            break;
        }
        // Called with the new discount already in the row and before the post, while the item can
        // still be changed.
        if (compra)
            dm.CustoMedioCompra(true);
        // For a purchase item this post also runs COIBeforePostEvent, so the item's nonzero prices
        // are copied to its product again, within this same unit of work.
        db->PostDataSet(&itens);
        itens.Next();
    }

    if (compra) {
        // The query uses the transaction of the unit of work, so the procedure sees the items just
        // posted although they are not committed yet. It has to run after the loop for that
        // reason.
        vxdb::Query total(&dm.BaseDados, &dm.DBTrans);
        total.setSQL(QStringLiteral("SELECT TOTAL FROM SP_GETTOTALCOMPRA(:COMPRA)"));
        total.ParamByName(QStringLiteral("COMPRA")).setAsInteger(codigo);
        total.Open();
        // Taken as a value before the query is closed, since the field belongs to the open result.
        const QVariant soma = total.FieldByName(QStringLiteral("TOTAL")).Value();
        total.Close();
        // Beginning the edit makes COPAfterEditEvent keep the old COP_TOTAL. The new total is set
        // only afterwards, so ConcluirCompra can see the change and rebuild the cash-book entry.
        cabeca.Edit();
        cabeca.FieldByName(QStringLiteral("COP_TOTAL")).setValue(soma);
    }
    // Posting a purchase leads to ConcluirCompra, which joins this unit and leaves the print for
    // after the commit. A failure there also undoes the items.
    db->PostDataSet(&cabeca);
    work.CommitRetaining();
    concluido = true;

    // Shown after the commit, so the message never announces a change that was rolled back. Sales
    // and service orders finish without one.
    if (compra)
        MsgInfo(
            QStringLiteral("Processo Concluído"),
            QStringLiteral("Processo concluído, é recomendável revisar o custo médio dos produtos!\r"
                           "Se a compra não foi marcada como entregue é provável que o custo não tenha sido "
                           "alterado, exigindo recálculo manual."));
}

// Sale, percentage typed. The handlers down to the end differ in the table row they pass;
// behaviour belongs in the table or in aplicarDescontoItens, not here.
void TDM::Concederdescontosobreprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kDescontoVenda);
}

// Sale, amount typed.
void TDM::Aplicardescontoemsobreosprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kDescontoValorVenda);
}

void TDM::Concederacrscimosobreprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kAcrescimoVenda);
}

// Sale: clears surcharges as well as discounts, although the name mentions just the latter.
void TDM::Cancelardescontossobreprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kCancelarVenda);
}

// Service order, not sale: the digit 2 in the name is what separates it from the sale's command.
void TDM::Concederdescontosobreprodutos2Click(QObject *)
{
    aplicarDescontoItens(*this, kDescontoOS);
}

void TDM::Concederacrscimosobreprodutos2Click(QObject *)
{
    aplicarDescontoItens(*this, kAcrescimoOS);
}

// Service order as well, in spite of the digit 1. The purchase's cancellation is the one whose
// name ends in zerar1Click.
void TDM::Cancelardescontosacrscimossobreprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kCancelarOS);
}

// Purchase, percentage typed, with no limit tested.
void TDM::Aplicardescontosobreosprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kDescontoCompra);
}

// Purchase, amount typed. The spelling of the name is repeated in the trace text and in the
// command registration, so the three have to change together.
void TDM::Alicardescontoemsobreosprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kDescontoValorCompra);
}

void TDM::Aplicaracrscimosobreosprodutos1Click(QObject *)
{
    aplicarDescontoItens(*this, kAcrescimoCompra);
}

// Purchase: sets both columns to zero, then recalculates the average cost and the total just as a
// new discount does.
void TDM::Cancelardescontoseacrscimossobreosprodutoszerar1Click(QObject *)
{
    aplicarDescontoItens(*this, kCancelarCompra);
}
