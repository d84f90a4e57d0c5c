// The edit page of the purchase import: one row of the review list corrected
// by hand, and the arithmetic that keeps it consistent (row total, average
// cost after the purchase, margins and prices on that cost, pack size, unit
// retained ICMS).
#include "formauximportanfecompra.h"

#include "dm.h"
#include "dmtemp.h"
#include "formpdvpreco.h"
#include "stock_compras.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_ibxlookup.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QTabWidget>

#include <cmath>

namespace {

double realEdicao(const vxdb::DataSet &ds, const QString &campo)
{
    return ds.FieldByName(campo).AsFloat();
}

void realParaEdicao(vxdb::DataSet &ds, const QString &campo, double v)
{
    ds.FieldByName(campo).setAsFloat(v);
}

// Four decimals, with halves away from zero: 1.23456 becomes 12345.6, then 12346, then 1.2346.
double arredondaEdicao4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

// ---- arithmetic ---------------------------------------------------------------

void TFrmAuxImportaNFECompra::CalculaTotal()
{
    TraceExec("TFrmAuxImportaNFECompra.CalculaTotal", "NFECOMPRA", 20);
    vxdb::DataSet &l = lista();
    const double qtde = realEdicao(l, QStringLiteral("PRO_QTDE"));
    // Discount and surcharge are per unit, so they join the price before the quantity multiplies
    // it: price 5, discount 0.50, surcharge 1 and quantity 10 give 55.
    const double total = (realEdicao(l, QStringLiteral("PRO_VALOR")) - realEdicao(l, QStringLiteral("PRO_DESCONTO")) +
                          realEdicao(l, QStringLiteral("PRO_ACRESCIMO"))) *
                         qtde;
    realParaEdicao(l, QStringLiteral("PRO_TOTAL"), total);
    // The average cost weighs the stock held before the purchase at its old cost against this
    // row's total. With 20 in stock at 4 and a row of 10 totalling 55, it is (80 + 55) / 30 =
    // 4.50. The margins are measured on this column, so callers that need them run CalculaLucro
    // afterwards.
    const double estoque = realEdicao(l, QStringLiteral("PRO_ESTOQUEANTERIOR"));
    const double custo = realEdicao(l, QStringLiteral("PRO_CUSTOANTERIOR"));
    realParaEdicao(l, QStringLiteral("PRO_CUSTOMEDIO"),
                   qtde + estoque != 0 ? (estoque * custo + total) / (qtde + estoque) : total);
}

// Derives the margin from the price, the reverse of CalculaValor. It reads PRO_CUSTOMEDIO as it
// stands in the row, so CalculaTotal has to run first whenever quantity, price, discount,
// surcharge, old stock or old cost changed.
void TFrmAuxImportaNFECompra::CalculaLucro(int Tabela)
{
    if (Tabela == 0) {
        // Zero fans out into one call per table, the promotion being the sixth. The nested calls
        // get 1 to 6, so the recursion is one level deep.
        for (int n = 1; n <= 6; ++n)
            CalculaLucro(n);
        return;
    }
    vxdb::DataSet &l = lista();
    const QString s = vxcompras::sufixoTabela(Tabela);
    // Cost and price are both cut to four decimals before they become Currency, so the margin is
    // computed on equally rounded amounts.
    const rtl::Currency custo(arredondaEdicao4(realEdicao(l, QStringLiteral("PRO_CUSTOMEDIO"))));
    const rtl::Currency valor(arredondaEdicao4(realEdicao(l, QStringLiteral("PRO_VALOR") + s)));
    realParaEdicao(l, QStringLiteral("PRO_LUCRO") + s, DM->ValorToLucro(custo, valor));
}

// Derives the price from the margin over the average cost. Unlike CalculaLucro it has no branch
// for 0: Tabela goes straight to the column suffix, so pass 1 to 6.
void TFrmAuxImportaNFECompra::CalculaValor(int Tabela)
{
    vxdb::DataSet &l = lista();
    const QString s = vxcompras::sufixoTabela(Tabela);
    l.FieldByName(QStringLiteral("PRO_VALOR") + s)
        .setAsFloat(DM->LucroToValor(realEdicao(l, QStringLiteral("PRO_CUSTOMEDIO")),
                                     realEdicao(l, QStringLiteral("PRO_LUCRO") + s))
                        .toDouble());
}

void TFrmAuxImportaNFECompra::CalculaICMSUnitario()
{
    // With the option off, the unit columns keep what they hold; they are not zeroed.
    if (!CkICMSRetido->isChecked())
        return;
    vxdb::DataSet &l = lista();
    // The unit values are divided afresh from the row totals, which this method leaves untouched,
    // so it can run after every change of quantity without compounding: a total of 12 over 48
    // units gives 0.25 however often it is called.
    const double qtde = realEdicao(l, QStringLiteral("PRO_QTDE"));
    const std::pair<const char *, const char *> colunas[] = {
        {"PRO_ICMS_VICMSSUBSTITUTO", "PRO_ICMS_VICMSSUBSTITUTOT"},
        {"PRO_ICMS_VBCSTRET", "PRO_ICMS_VBCSTRETT"},
        {"PRO_ICMS_VICMSSTRET", "PRO_ICMS_VICMSSTRETT"},
    };
    // Without a quantity there is no unit value: the unit columns stay at 0.
    for (const auto &[unitario, total] : colunas)
        realParaEdicao(l, QLatin1String(unitario),
                       qtde != 0 ? realEdicao(l, QLatin1String(total)) / qtde : 0.0);
    // A row without a retained base keeps no substitute ICMS either, even if the note's total for
    // it was not zero.
    if (realEdicao(l, QStringLiteral("PRO_ICMS_VBCSTRET")) == 0)
        realParaEdicao(l, QStringLiteral("PRO_ICMS_VICMSSUBSTITUTO"), 0);
}

// ---- the page ---------------------------------------------------------------------

void TFrmAuxImportaNFECompra::BtnAlterarClick()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnAlterarClick", "NFECOMPRA", 21);
    vxdb::DataSet &l = lista();
    if (l.IsEmpty())
        return;
    // The edit tab is enabled before it is made current, and the list tab is closed only once it
    // is no longer current. The list and the bottom buttons stay disabled while the row is in
    // edit, so the user cannot move to another row or start the import halfway through a
    // correction.
    PC->setTabEnabled(PC->indexOf(TsAlterar), true);
    PC->setCurrentWidget(TsAlterar);
    PnBotoes->setEnabled(false);
    TsLista->setEnabled(false);
    PC->setTabEnabled(PC->indexOf(TsLista), false);
    TsAlterar->setEnabled(true);
    l.Edit();
    // These three boxes and the promotion date are filled by hand here; promoParaLinha carries
    // them back when the row is saved.
    CbCategoria->setEditText(l.FieldByName(QStringLiteral("PRO_CATEGORIA")).AsString());
    CbSetor->setEditText(l.FieldByName(QStringLiteral("PRO_SETOR")).AsString());
    CbFabricante->setEditText(l.FieldByName(QStringLiteral("PRO_FABRICANTE")).AsString());
    const vxdb::Field &promo = l.FieldByName(QStringLiteral("PRO_DATAPROMO"));
    // A date editor cannot be empty, so its minimum date stands for "no promotion date";
    // promoParaLinha turns it back into null.
    EdtDataPromo->setDate(promo.IsNull() ? EdtDataPromo->minimumDate() : promo.AsDate());
    CbProduto->setFocus();
}

// Needs the row still in edit, so BtnSalvarClick calls it before Post. The texts go in as upper
// case.
void TFrmAuxImportaNFECompra::promoParaLinha()
{
    vxdb::DataSet &l = lista();
    l.FieldByName(QStringLiteral("PRO_CATEGORIA")).setAsString(CbCategoria->currentText().toUpper());
    l.FieldByName(QStringLiteral("PRO_SETOR")).setAsString(CbSetor->currentText().toUpper());
    l.FieldByName(QStringLiteral("PRO_FABRICANTE")).setAsString(CbFabricante->currentText().toUpper());
    vxdb::Field &promo = l.FieldByName(QStringLiteral("PRO_DATAPROMO"));
    if (EdtDataPromo->date() == EdtDataPromo->minimumDate())
        promo.Clear();
    else
        promo.setAsDate(EdtDataPromo->date());
}

void TFrmAuxImportaNFECompra::BtnSalvarClick()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnSalvarClick", "NFECOMPRA", 22);
    // Leaving the control being edited runs its exit rule first.
    BtnSalvar->setFocus();
    vxdb::DataSet &l = lista();
    promoParaLinha();
    // A code of 0 marks a product that gravarProdutos will create. The status is set again here
    // because the user may have chosen or cleared the product on this page.
    l.FieldByName(QStringLiteral("STATUS"))
        .setAsString(l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger() != 0
                         ? QStringLiteral("CADASTRO ENCONTRADO")
                         : QStringLiteral("SERÁ CADASTRADO"));
    l.Post();
    voltarParaLista();
}

void TFrmAuxImportaNFECompra::BtnCancelar2Click()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnCancelar2Click", "NFECOMPRA", 23);
    // Cancelling comes before the page change: once the row is back in browse, eventFilter ignores
    // the focus changes that follow, so no exit rule writes to it.
    lista().Cancel();
    voltarParaLista();
}

// Undoes BtnAlterarClick's page state. The row must already be posted or cancelled, since the list
// becomes usable again here.
void TFrmAuxImportaNFECompra::voltarParaLista()
{
    PC->setTabEnabled(PC->indexOf(TsLista), true);
    TsLista->setEnabled(true);
    PC->setCurrentWidget(TsLista);
    PnBotoes->setEnabled(true);
    TsAlterar->setEnabled(false);
    PC->setTabEnabled(PC->indexOf(TsAlterar), false);
    DBG->setFocus();
}

void TFrmAuxImportaNFECompra::CbProdutoExit()
{
    TraceExec("TFrmAuxImportaNFECompra.CbProdutoExit", "NFECOMPRA", 24);
    vxdb::DataSet &l = lista();
    const int codigo = l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger();
    // No product chosen: the row describes a new one and keeps the values it has.
    if (codigo == 0)
        return;
    DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    const vxdb::DataSet &pro = DM->PRO;
    if (pro.IsEmpty())
        return;
    // Only the prices are taken from the product; their margins are recalculated at the end on the
    // average cost this purchase would give.
    for (int n = 1; n <= 6; ++n) {
        const QString c = QStringLiteral("PRO_VALOR") + vxcompras::sufixoTabela(n);
        l.FieldByName(c).setAsFloat(pro.FieldByName(c).AsFloat());
    }
    const vxdb::Field &promo = pro.FieldByName(QStringLiteral("PRO_DATAPROMO"));
    // A product without a promotion date leaves the row's own date in place.
    if (!promo.IsNull()) {
        l.FieldByName(QStringLiteral("PRO_DATAPROMO")).setAsDate(promo.AsDate());
        EdtDataPromo->setDate(promo.AsDate());
    }
    realParaEdicao(l, QStringLiteral("PRO_ESTOQUEANTERIOR"), realEdicao(pro, QStringLiteral("PRO_ESTOQUE")));
    realParaEdicao(l, QStringLiteral("PRO_CUSTOANTERIOR"), realEdicao(pro, QStringLiteral("PRO_CUSTO")));
    // As the product keeps it; a pack size of 0 counts as 1 when applied.
    realParaEdicao(l, QStringLiteral("PRO_QTDELOTE"), realEdicao(pro, QStringLiteral("PRO_QTDELOTE")));
    // The order matters: the pack size is applied first, then the unit ICMS and the total are
    // worked out from the row's quantity, and the margins come last because they read the average
    // cost that CalculaTotal writes.
    AtualizaQtdeLote(true);
    CalculaICMSUnitario();
    CalculaTotal();
    CalculaLucro(0);
}

void TFrmAuxImportaNFECompra::SpeedButton1Click()
{
    TraceExec("TFrmAuxImportaNFECompra.SpeedButton1Click", "NFECOMPRA", 25);
    TFrmPDVPreco picker;
    picker.Tabela = -1;
    if (picker.ShowModal() != ui::mrOk)
        return;
    // Only the code goes into the row; prices, stock and cost follow when CbProdutoExit looks the
    // product up by that code.
    const vxdb::DataSet &pro = DM->PRO;
    if (pro.Active() && !pro.IsEmpty())
        lista().FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(
            pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger());
}

void TFrmAuxImportaNFECompra::DBEdit3Exit()
{
    CalculaTotal();
    CalculaLucro(0);
}

void TFrmAuxImportaNFECompra::DBEdit10Exit()
{
    CalculaICMSUnitario();
}

// Keeps the pack size as it was on entry, for DBEdit22Exit to compare.
void TFrmAuxImportaNFECompra::DBEdit22Enter()
{
    m_qtdeLoteEntrada = realEdicao(lista(), QStringLiteral("PRO_QTDELOTE"));
}

void TFrmAuxImportaNFECompra::DBEdit22Exit()
{
    // Merely tabbing through the field must not apply the pack size again, so it is applied only
    // when the value differs from the one kept on entry.
    if (realEdicao(lista(), QStringLiteral("PRO_QTDELOTE")) != m_qtdeLoteEntrada)
        AtualizaQtdeLote(true);
    CalculaICMSUnitario();
}

// Margin and price are a pair: leaving one recalculates the other, so the value just typed is the
// one that stands.
void TFrmAuxImportaNFECompra::LucroExit(int Tabela)
{
    CalculaValor(Tabela);
}

void TFrmAuxImportaNFECompra::ValorExit(int Tabela)
{
    CalculaLucro(Tabela);
}

// Routes focus changes of the watched editors to their enter and exit rules, matching each editor
// by its column.
bool TFrmAuxImportaNFECompra::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type tipo = event->type();
    // Delete clears the chosen product as a whole, and the key is consumed so that the lookup does
    // not handle it too.
    if (tipo == QEvent::KeyPress && watched == CbProduto &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        CbProduto->ClearValue();
        return true;
    }
    // The rules write to the current row, so they run only while the edit page is enabled and the
    // row is in edit or insert.
    if ((tipo != QEvent::FocusIn && tipo != QEvent::FocusOut) || !TsAlterar->isEnabled() ||
        lista().State() == vxdb::DataSetState::Browse)
        return ui::Form::eventFilter(watched, event);

    if (tipo == QEvent::FocusIn) {
        if (watched == Editor(QStringLiteral("PRO_QTDELOTE")))
            DBEdit22Enter();
        return ui::Form::eventFilter(watched, event);
    }
    // The value typed is in the row before the exit rule reads it.
    if (auto *ed = qobject_cast<TDBEdit *>(watched))
        ed->UpdateRecord();
    if (watched == CbProduto || watched == CbImposto) {
        CbProdutoExit();
    } else if (watched == Editor(QStringLiteral("PRO_VALOR")) || watched == Editor(QStringLiteral("PRO_DESCONTO")) ||
               watched == Editor(QStringLiteral("PRO_ACRESCIMO"))) {
        DBEdit3Exit();
    } else if (watched == Editor(QStringLiteral("PRO_QTDE"))) {
        DBEdit10Exit();
    } else if (watched == Editor(QStringLiteral("PRO_QTDELOTE"))) {
        DBEdit22Exit();
    } else {
        // The suffixed PRO_VALOR columns are sale prices; the bare PRO_VALOR, handled above, is
        // the purchase price.
        for (int n = 1; n <= 6; ++n) {
            if (watched == Editor(QStringLiteral("PRO_LUCRO") + vxcompras::sufixoTabela(n)))
                LucroExit(n);
            else if (watched == Editor(QStringLiteral("PRO_VALOR") + vxcompras::sufixoTabela(n)))
                ValorExit(n);
        }
    }
    return ui::Form::eventFilter(watched, event);
}
