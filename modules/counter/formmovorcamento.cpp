/*
 * Runs a quick price quote: product lines gathered in the in-memory dataset DMTemp->ORC, shown
 * with totals and four payment options, then printed or saved as a sale with the status ORÇAMENTO.
 * Methods that change lines or prices finish in UpdateTotais, which fills m_total and m_valores;
 * GetFormas, RedistribuirTotal and Imprimir read those cached figures, so they depend on a refresh
 * having run before them. Alterar leaves ORC in edit state until SalvarItem or CancelarItem ends
 * it. Finalizar has gravarQuote write the sale, its items and its total in one transaction, then
 * opens the saved record.
 */
#include "formmovorcamento.h"

#include "clientes.h"
#include "counter_comum.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "platform/rtl/formatting.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Prefix of the trace codes. Traced methods append their own digit, 1 to 7 so far, so a new one
// should take an unused number to stay distinguishable.
const QString kTraceOrcamento = QStringLiteral("FORMMOVORCAMENTO");
const QString kSecaoOrcamento = QStringLiteral("ORCAMENTO");

// Defaults for the four payment options, used when the configuration holds no value yet. The three
// arrays run in parallel by index: option 1 is DINHEIRO with 5% off, option 3 is 30/60/90 with 5%
// added. Their length must match the loops to 4 in the form.
const char *const kFormasOrcamento[4] = {"DINHEIRO", "ENTRADA + 30/60", "30/60/90", "30/60/90/120"};
const double kDescontosOrcamento[4] = {5, 0, 0, 0};
const double kAcrescimosOrcamento[4] = {0, 0, 5, 10};

QString moedaOrcamento(rtl::Currency v)
{
    return rtl::FormatCurr(QStringLiteral(",0.00"), v);
}

// The quote lines belong to DMTemp, not to the form, so they outlive it. The result is null while
// DMTemp does not exist, which is why callers test it before use.
vxdb::MemDataSet *linhasOrcamento()
{
    return DMTemp ? &DMTemp->ORC : nullptr;
}

// Walks the quote lines with the current line and the grid kept as they were.
template <typename F> void percorrerOrcamento(vxdb::DataSet &orc, F f)
{
    // The bookmark is tested for validity before the jump back, since an empty dataset has no line
    // to return to. Controls are disabled so that the grid does not follow the walk line by line.
    const vxdb::DataSet::Bookmark marca = orc.GetBookmark();
    orc.DisableControls();
    try {
        for (orc.First(); !orc.Eof(); orc.Next())
            f(orc);
    } catch (...) {
        // The same restoration as on the normal path, done before rethrowing. Without it a failing
        // callback would leave the grid's controls disabled and the user on a different line.
        if (marca && orc.BookmarkValid(marca))
            orc.GotoBookmark(marca);
        orc.EnableControls();
        throw;
    }
    if (marca && orc.BookmarkValid(marca))
        orc.GotoBookmark(marca);
    orc.EnableControls();
}

// Sums a percentage over the lines by working out the amount per unit, rounding it to 5 places and
// only then multiplying by the quantity. A price of 19.99 at 5% gives 0.9995 a unit, so 3 units
// add 2.9985. Because rounding comes before the multiplication, the result can differ slightly
// from the percentage of the grand total, as the note on the form tells the user.
rtl::Currency somaPercentualOrcamento(const vxdb::DataSet *orcConst, double percentual)
{
    rtl::Currency soma;
    // The walk moves the cursor and so needs a non-const dataset, although the position is put
    // back and no field is written here.
    auto *orc = const_cast<vxdb::DataSet *>(orcConst);
    // A missing or closed dataset yields zero, so the totals can still be computed.
    if (!orc || !orc->Active())
        return soma;
    percorrerOrcamento(*orc, [&](vxdb::DataSet &d) {
        const double unitario = Arredondar(
            d.FieldByName(QStringLiteral("ORC_VALOR")).AsCurrency().toDouble() * percentual / 100.0, 5);
        soma += rtl::Currency(unitario * d.FieldByName(QStringLiteral("ORC_QTDE")).AsFloat());
    });
    return soma;
}

} // namespace

TFrmMovOrcamento::TFrmMovOrcamento(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.FormCreate"), kTraceOrcamento + QStringLiteral("1"));
    setEnterAsTab(true);
    setFont(vxclientes::fonte(11, true));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmMovOrcamento"), QStringLiteral("Orçamento Expresso"),
                                  1000, 680, vxcaixactl::estiloTitulo(10));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 6, 10, 6);
    DBGItens = new TVXDbGrid(this);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    DBGItens->setTheme(Tema);
    if (vxdb::MemDataSet *orc = linhasOrcamento()) {
        // ORC may still be open with the lines of an earlier use of this form, because it lives in
        // DMTemp. It is closed and reopened before the grid is attached to it.
        if (orc->Active())
            orc->Close();
        orc->Open(); // a new quote starts empty
        DBGItens->setDataSet(orc);
        const struct
        {
            const char *campo, *titulo;
            int largura;
        } colunas[] = {{"PRO_NOME", "Produto", 300},    {"ORC_QTDE", "Qtde", 70},
                       {"ORC_CUSTO", "Custo", 90},      {"ORC_VALOR", "Valor", 90},
                       {"CUSTOTOTAL", "Custo Total", 100}, {"VALORTOTAL", "Valor Total", 100},
                       {"LUCRO", "Lucro $", 90},        {"LUCROP", "Lucro %", 80}};
        for (const auto &c : colunas)
            DBGItens->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
    }
    corpo->addWidget(DBGItens, 1);

    // The line panel, hidden until "Alterar F4".
    PnlItem = new QFrame(this);
    PnlItem->setObjectName(QStringLiteral("PnlItem"));
    PnlItem->setFrameShape(QFrame::StyledPanel);
    auto *pl = new QHBoxLayout(PnlItem);
    pl->addWidget(new QLabel(QStringLiteral("Alterar Item"), PnlItem));
    pl->addWidget(new QLabel(QStringLiteral(" Quantidade:"), PnlItem));
    EdtQtde = vxcaixactl::campo(PnlItem, Tema, QStringLiteral("EdtQtde"), esGeneralNumeric);
    EdtQtde->setFixedWidth(110);
    pl->addWidget(EdtQtde);
    pl->addWidget(new QLabel(QStringLiteral(" Valor Unitário"), PnlItem));
    EdtValorUnitario = vxcaixactl::campo(PnlItem, Tema, QStringLiteral("EdtValorUnitario"), esCurrency);
    EdtValorUnitario->setFixedWidth(130);
    pl->addWidget(EdtValorUnitario);
    BtnSalvarItem = vxcaixactl::botao(PnlItem, Tema, QStringLiteral("BtnSalvarItem"), QStringLiteral("Salvar F2"));
    BtnSalvarItem->OnClick = [this] { SalvarItem(); };
    BtnCancelarItem =
        vxcaixactl::botao(PnlItem, Tema, QStringLiteral("BtnCancelarItem"), QStringLiteral("Cancelar ESC"));
    BtnCancelarItem->OnClick = [this] { CancelarItem(); };
    pl->addWidget(BtnSalvarItem);
    pl->addWidget(BtnCancelarItem);
    pl->addStretch();
    corpo->addWidget(PnlItem);
    PnlItem->hide();

    auto *baixo = new QHBoxLayout;
    auto *totais = new QGroupBox(QStringLiteral("FECHAMENTO - TOTAIS"), this);
    totais->setObjectName(QStringLiteral("GrpTotais"));
    auto *gt = new QGridLayout(totais);
    // Builds a right-aligned value label named after its role. The caption beside it is a separate
    // label added to the grid layout below.
    auto valorTotal = [totais](const QString &nome) {
        auto *l = new QLabel(totais);
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(160);
        return l;
    };
    LblVlOriginal = valorTotal(QStringLiteral("LblVlOriginal"));
    LblTotal = valorTotal(QStringLiteral("LblTotal"));
    LblCusto = valorTotal(QStringLiteral("LblCusto"));
    LblLucro = valorTotal(QStringLiteral("LblLucro"));
    BtnAlterarTotal = vxcaixactl::botao(totais, Tema, QStringLiteral("BtnAlterarTotal"), QStringLiteral("$"));
    BtnAlterarTotal->setToolTip(QStringLiteral("alterar valor total"));
    BtnAlterarTotal->OnClick = [this] { AlterarTotal(); };
    BtnRestaurar = vxcaixactl::botao(totais, Tema, QStringLiteral("BtnRestaurar"), QStringLiteral("R"));
    BtnRestaurar->setToolTip(QStringLiteral("restaurar preços"));
    BtnRestaurar->OnClick = [this] { RestaurarPrecos(); };
    gt->addWidget(new QLabel(QStringLiteral("Vl.Original:"), totais), 0, 0);
    gt->addWidget(LblVlOriginal, 0, 1);
    gt->addWidget(new QLabel(QStringLiteral("Valor Total:"), totais), 1, 0);
    gt->addWidget(LblTotal, 1, 1);
    gt->addWidget(BtnAlterarTotal, 1, 2);
    gt->addWidget(BtnRestaurar, 1, 3);
    gt->addWidget(new QLabel(QStringLiteral("Custo Total:"), totais), 2, 0);
    gt->addWidget(LblCusto, 2, 1);
    gt->addWidget(new QLabel(QStringLiteral("Lucro Total:"), totais), 3, 0);
    gt->addWidget(LblLucro, 3, 1, 1, 3);
    baixo->addWidget(totais);

    auto *formas = new QGroupBox(QStringLiteral("FORMAS DE PAGAMENTO"), this);
    auto *gf = new QGridLayout(formas);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        EdtForma[i] = vxcaixactl::campo(formas, Tema, QStringLiteral("EdtForma") + n, esText);
        EdtForma[i]->setMinimumWidth(170);
        EdtDesc[i] = vxcaixactl::campo(formas, Tema, QStringLiteral("EdtDesc") + n, esPercent);
        EdtDesc[i]->setEditDisplay(QStringLiteral(",0.00% desc."));
        EdtAcre[i] = vxcaixactl::campo(formas, Tema, QStringLiteral("EdtAcre") + n, esPercent);
        EdtAcre[i]->setEditDisplay(QStringLiteral(",0.00% acr."));
        EdtValor[i] = vxcaixactl::campo(formas, Tema, QStringLiteral("EdtValor") + n, esCurrency);
        // The option's value is derived by UpdateTotais and not typed, so the field is read-only
        // and is also left out of the Tab order.
        EdtValor[i]->setReadOnly(true);
        EdtValor[i]->setFocusPolicy(Qt::NoFocus);
        gf->addWidget(EdtForma[i], i, 0);
        gf->addWidget(EdtDesc[i], i, 1);
        gf->addWidget(EdtAcre[i], i, 2);
        gf->addWidget(EdtValor[i], i, 3);
        // Leaving a percentage field recalculates the totals through eventFilter. The option's
        // name needs no filter, since GetFormas reads its text when the quote is printed or saved.
        EdtDesc[i]->installEventFilter(this);
        EdtAcre[i]->installEventFilter(this);
    }
    baixo->addWidget(formas, 1);
    corpo->addLayout(baixo);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Garantia:"), this));
    EdtGarantia = vxcaixactl::campo(this, Tema, QStringLiteral("EdtGarantia"), esText);
    rodape->addWidget(EdtGarantia, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Validade:"), this));
    EdtValidade = vxcaixactl::campo(this, Tema, QStringLiteral("EdtValidade"), esDate);
    EdtValidade->setEditMask(QStringLiteral("!99/99/9999;1; "));
    EdtValidade->setEditFormat(QStringLiteral("DD/MM/YYYY"));
    EdtValidade->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
    EdtValidade->setFixedWidth(130);
    rodape->addWidget(EdtValidade);
    corpo->addLayout(rodape);
    auto *obs = new QLabel(QStringLiteral("Observações: os valores de desconto/acréscimo podem sofrer "
                                          "arredondamnentos, pois o cálculo é unitário."),
                           this);
    corpo->addWidget(obs);
    layout->addLayout(corpo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    auto botao = [this, botoes](TVXButton *&b, const char *nome, const char *texto, std::function<void()> acao) {
        b = vxcaixactl::botao(this, Tema, QString::fromUtf8(nome), QString::fromUtf8(texto));
        b->OnClick = std::move(acao);
        botoes->addWidget(b);
    };
    botao(BtnAdicionar, "BtnAdicionar", "Adicionar F3", [this] { Adicionar(); });
    botao(BtnAlterar, "BtnAlterar", "Alterar F4", [this] { Alterar(); });
    botao(BtnExcluir, "BtnExcluir", "Excluir F5", [this] { Excluir(); });
    botao(BtnImprimir, "BtnImprimir", "Imprimir F6", [this] { Imprimir(); });
    botoes->addStretch();
    botao(BtnFinalizar, "BtnFinalizar", "Finalizar F2", [this] { Finalizar(); });
    botao(BtnCancelar, "BtnCancelar", "Cancelar ESC", [this] { reject(); });
    layout->addLayout(botoes);

    // Loads what the destructor saved last time, or the defaults. This has to come after the
    // fields are created and before the UpdateTotais below, which reads the percentages.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        EdtForma[i]->setText(
            LoadConfig(kSecaoOrcamento, QStringLiteral("FORMA") + n, QString::fromUtf8(kFormasOrcamento[i]))
                .toString());
        EdtDesc[i]->setValue(LoadConfig(kSecaoOrcamento, QStringLiteral("DESC") + n, kDescontosOrcamento[i]).toDouble());
        EdtAcre[i]->setValue(
            LoadConfig(kSecaoOrcamento, QStringLiteral("ACRE") + n, kAcrescimosOrcamento[i]).toDouble());
    }
    EdtGarantia->setText(LoadConfig(kSecaoOrcamento, QStringLiteral("GARANTIA"), QStringLiteral("1 mês")).toString());
    // The expiry date is not kept in the configuration: it starts one month from today each time.
    // QDate clamps to the end of a shorter month, so 31 January becomes the last day of February.
    EdtValidade->setValue(QDate::currentDate().addMonths(1));
    UpdateTotais();
}

// Saves the payment options and the warranty text however the form was closed, whether finished or
// cancelled. The edit fields can still be read here because Qt deletes child widgets later, in the
// base class destructor.
TFrmMovOrcamento::~TFrmMovOrcamento()
{
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        SaveConfig(kSecaoOrcamento, QStringLiteral("FORMA") + n, EdtForma[i]->text());
        SaveConfig(kSecaoOrcamento, QStringLiteral("DESC") + n, percentual(EdtDesc[i]));
        SaveConfig(kSecaoOrcamento, QStringLiteral("ACRE") + n, percentual(EdtAcre[i]));
    }
    SaveConfig(kSecaoOrcamento, QStringLiteral("GARANTIA"), EdtGarantia->text());
    // ORC outlives the form, so a line still being edited is cancelled here; otherwise the dataset
    // would stay in edit or insert state after the form is gone.
    if (vxdb::MemDataSet *orc = linhasOrcamento())
        if (orc->State() == vxdb::DataSetState::Edit || orc->State() == vxdb::DataSetState::Insert)
            orc->Cancel();
}

double TFrmMovOrcamento::percentual(const TVXControlEdit *e) const
{
    return vxcaixactl::numero(e);
}

// Tells whether the current line can be changed or deleted. It also rejects a line whose
// PRO_CODIGO is 0, and a true result guarantees that linhasOrcamento() is not null, which Alterar
// and Excluir rely on.
bool TFrmMovOrcamento::temLinha() const
{
    vxdb::MemDataSet *orc = linhasOrcamento();
    return orc && orc->Active() && !orc->IsEmpty() &&
           orc->FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger() != 0;
}

void TFrmMovOrcamento::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Hiding the panel then would strand an edit in progress, with the buttons disabled
    // and the line still in edit state.
    if (event->spontaneous())
        return;
    PnlItem->hide();
    BtnAdicionar->setFocus();
}

bool TFrmMovOrcamento::eventFilter(QObject *watched, QEvent *event)
{
    // Watches the percentage fields for loss of focus. The event is not consumed: it goes on to
    // the base class, so the field still does its own focus-out work.
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < 4; ++i)
            if (watched == EdtDesc[i] || watched == EdtAcre[i]) {
                UpdateTotais();
                break;
            }
    return ui::Form::eventFilter(watched, event);
}

// GetDesconto and GetAcrescimo share one calculation and both return a positive amount. The sign
// is applied in UpdateTotais, which subtracts the first and adds the second.
rtl::Currency TFrmMovOrcamento::GetDesconto(double percentual) const
{
    return somaPercentualOrcamento(linhasOrcamento(), percentual);
}

rtl::Currency TFrmMovOrcamento::GetAcrescimo(double percentual) const
{
    return somaPercentualOrcamento(linhasOrcamento(), percentual);
}

// Recomputes the cached figures and the labels from the posted lines. It must run after a change
// to lines, prices or percentages, because m_total feeds RedistribuirTotal and Imprimir, and
// m_valores feeds GetFormas. With no open dataset the sums stay at zero.
void TFrmMovOrcamento::UpdateTotais()
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.UpdateTotais"), kTraceOrcamento + QStringLiteral("2"));
    rtl::Currency original, total, custo;
    if (vxdb::MemDataSet *orc = linhasOrcamento(); orc && orc->Active())
        percorrerOrcamento(*orc, [&](vxdb::DataSet &d) {
            original += d.FieldByName(QStringLiteral("ORC_VALORORIGINAL")).AsCurrency();
            total += d.FieldByName(QStringLiteral("VALORTOTAL")).AsCurrency();
            custo += d.FieldByName(QStringLiteral("CUSTOTOTAL")).AsCurrency();
        });
    m_total = total;
    LblVlOriginal->setText(moedaOrcamento(original));
    LblTotal->setText(moedaOrcamento(total));
    LblCusto->setText(moedaOrcamento(custo));
    const rtl::Currency lucro = total - custo;
    // Profit is measured against cost, not against the selling price: a total of 100 with a cost
    // of 80 gives 20 / 80 = 25%. A cost of zero is shown as 100% to avoid dividing by zero, which
    // is also what an empty quote displays.
    const double q = custo == rtl::Currency() ? 100.0 : lucro.toDouble() / custo.toDouble() * 100.0;
    LblLucro->setText(moedaOrcamento(lucro) + QStringLiteral(" (") + rtl::FormatFloat(QStringLiteral(",0.00%"), q) +
                      QStringLiteral(")"));
    for (int i = 0; i < 4; ++i) {
        // Discount and surcharge are both taken on the current line prices and do not compound.
        // For a single unit at 100, with 5% off and 10% added, the value is 100 - 5 + 10 = 105.
        m_valores[i] = total - GetDesconto(percentual(EdtDesc[i])) + GetAcrescimo(percentual(EdtAcre[i]));
        EdtValor[i]->setValue(m_valores[i].toDouble());
        EdtValor[i]->setText(EdtValor[i]->FormatValue());
    }
}

// Lists the payment options as text for the printout and for the sale's notes, taking the amounts
// from m_valores as UpdateTotais last left them. Options with a blank name are skipped, and if
// none has a name the result is empty.
QString TFrmMovOrcamento::GetFormas() const
{
    QString texto;
    for (int i = 0; i < 4; ++i) {
        const QString nome = EdtForma[i]->text().trimmed();
        if (nome.isEmpty())
            continue;
        // The break comes before the entry, not after it, so gravarQuote can put a heading
        // directly in front of the list.
        texto += QLatin1Char('\r') + EdtForma[i]->text() + QStringLiteral(": ") + moedaOrcamento(m_valores[i]);
        // Only the net percentage is printed. With 5 of discount and 0 of surcharge d is -5 and
        // the text says 5% de desconto; with 5 and 10 it says 5% de acréscimo; equal percentages
        // cancel out and nothing is added.
        const double d = percentual(EdtAcre[i]) - percentual(EdtDesc[i]);
        if (d < 0)
            texto += QStringLiteral(" (") + rtl::FormatFloat(QStringLiteral(",0.##%"), -d) +
                     QStringLiteral(" de desconto)");
        else if (d > 0)
            texto += QStringLiteral(" (") + rtl::FormatFloat(QStringLiteral(",0.##%"), d) +
                     QStringLiteral(" de acréscimo)");
    }
    return texto;
}

void TFrmMovOrcamento::AlterarTotal()
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.AlterarTotal"), kTraceOrcamento + QStringLiteral("3"));
    // The prompt starts at 0, and RedistribuirTotal treats 0 as no target, so leaving it unchanged
    // keeps the prices.
    RedistribuirTotal(GetValue(QStringLiteral("V"), QStringLiteral("Valor Pretendido"), 0));
}

// Spreads a wanted total over the lines in proportion to their present share, by changing unit
// prices. Lines of 2 x 30 and 1 x 40 total 100; for a target of 90 they become 90 x 0.6 / 2 = 27
// and 90 x 0.4 / 1 = 36, which add up to 90 again. ORC_VALORORIGINAL is left alone so that
// RestaurarPrecos can undo the change.
void TFrmMovOrcamento::RedistribuirTotal(double alvo)
{
    vxdb::MemDataSet *orc = linhasOrcamento();
    // Fixed before the walk so that the shares are measured against the same old total while the
    // prices change.
    const double atual = m_total.toDouble();
    // Nothing to share out without a target or without a current total.
    if (!orc || !orc->Active() || alvo == 0 || atual == 0)
        return;
    percorrerOrcamento(*orc, [&](vxdb::DataSet &d) {
        const double qtde = d.FieldByName(QStringLiteral("ORC_QTDE")).AsFloat();
        if (qtde == 0)
            return; // a line of no quantity keeps its price
        const double parte = d.FieldByName(QStringLiteral("VALORTOTAL")).AsCurrency().toDouble() / atual;
        d.Edit();
        // Unit prices are rounded to 2 places, so the target may be missed by cents. One line of 3
        // units with a target of 25 gets 8.33 each, which makes 24.99. UpdateTotais then shows the
        // total actually reached.
        d.FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(rtl::Currency(Arredondar(alvo * parte / qtde, 2)));
        d.Post();
    });
    UpdateTotais();
}

// Puts the price from when the line was added back on the lines, undoing both RedistribuirTotal
// and unit prices typed in SalvarItem. Quantities are kept.
void TFrmMovOrcamento::RestaurarPrecos()
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.RestaurarPrecos"), kTraceOrcamento + QStringLiteral("4"));
    if (vxdb::MemDataSet *orc = linhasOrcamento(); orc && orc->Active())
        percorrerOrcamento(*orc, [](vxdb::DataSet &d) {
            d.Edit();
            d.FieldByName(QStringLiteral("ORC_VALOR"))
                .setAsCurrency(d.FieldByName(QStringLiteral("ORC_VALORORIGINAL")).AsCurrency());
            d.Post();
        });
    UpdateTotais();
}

void TFrmMovOrcamento::Adicionar()
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.Adicionar"), kTraceOrcamento + QStringLiteral("5"));
    // The map carries values both ways: Tabela goes in with the call, and Preco is read from it
    // once the window closes with OK. The chosen product itself is taken from the current row of
    // DM->PRO.
    QVariantMap v{{QStringLiteral("Tabela"), 0}};
    const int resultado =
        entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVPreco"), QStringLiteral("Consulta de Preços"), v);
    vxdb::MemDataSet *orc = linhasOrcamento();
    if (resultado == ui::mrOk && orc && DM && DM->PRO.Active() && !DM->PRO.IsEmpty()) {
        const rtl::Currency preco(v.value(QStringLiteral("Preco")).toDouble());
        // A line is appended without looking for the same product, so choosing it twice gives two
        // lines. The quantity starts at 1, and both price fields start equal so that the original
        // price survives later changes.
        orc->Append();
        orc->FieldByName(QStringLiteral("PRO_CODIGO")).setValue(DM->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).Value());
        orc->FieldByName(QStringLiteral("PRO_NOME")).setValue(DM->PRO.FieldByName(QStringLiteral("PRO_NOME")).Value());
        orc->FieldByName(QStringLiteral("PRO_CODBARRAS"))
            .setValue(DM->PRO.FieldByName(QStringLiteral("PRO_CODBARRAS")).Value());
        orc->FieldByName(QStringLiteral("ORC_CUSTO"))
            .setAsCurrency(DM->PRO.FieldByName(QStringLiteral("PRO_CUSTO")).AsCurrency());
        orc->FieldByName(QStringLiteral("ORC_QTDE")).setAsFloat(1);
        orc->FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(preco);
        orc->FieldByName(QStringLiteral("ORC_VALORORIGINAL")).setAsCurrency(preco);
        orc->Post();
    }
    UpdateTotais();
}

// Opens the current line for editing and returns with ORC still in edit state; SalvarItem or
// CancelarItem must follow to end it. Grid, totals, payment options and buttons are disabled
// meanwhile, so they cannot move the cursor or start another operation on the half-edited line.
// PnlItem is a plain QFrame, so disabling the group boxes does not touch it.
void TFrmMovOrcamento::Alterar()
{
    if (!temLinha())
        return;
    vxdb::MemDataSet *orc = linhasOrcamento();
    PnlItem->show();
    DBGItens->setEnabled(false);
    for (QWidget *w : findChildren<QGroupBox *>())
        w->setEnabled(false);
    for (TVXButton *b : {BtnAdicionar, BtnAlterar, BtnExcluir, BtnImprimir, BtnFinalizar, BtnCancelar})
        b->setEnabled(false);
    orc->Edit();
    EdtQtde->setValue(orc->FieldByName(QStringLiteral("ORC_QTDE")).AsFloat());
    EdtValorUnitario->setValue(orc->FieldByName(QStringLiteral("ORC_VALOR")).AsCurrency().toDouble());
    EdtQtde->setFocus();
}

// Ends the edit begun by Alterar. The controls are enabled before setFocus because a disabled
// button cannot take focus, and the typed values can still be read after the panel is hidden.
void TFrmMovOrcamento::SalvarItem()
{
    vxdb::MemDataSet *orc = linhasOrcamento();
    PnlItem->hide();
    DBGItens->setEnabled(true);
    for (QWidget *w : findChildren<QGroupBox *>())
        w->setEnabled(true);
    for (TVXButton *b : {BtnAdicionar, BtnAlterar, BtnExcluir, BtnImprimir, BtnFinalizar, BtnCancelar})
        b->setEnabled(true);
    BtnAdicionar->setFocus();
    // Fields are written only if the line is still in edit state, so a call without a preceding
    // Alterar posts nothing.
    if (orc && orc->State() == vxdb::DataSetState::Edit) {
        orc->FieldByName(QStringLiteral("ORC_QTDE")).setAsFloat(vxcaixactl::numero(EdtQtde));
        orc->FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(vxcaixactl::moeda(EdtValorUnitario));
        orc->Post();
    }
    UpdateTotais();
}

// Gives the line back its posted values. The totals need no refresh, since they were computed from
// posted lines and nothing was posted in between.
void TFrmMovOrcamento::CancelarItem()
{
    vxdb::MemDataSet *orc = linhasOrcamento();
    PnlItem->hide();
    DBGItens->setEnabled(true);
    for (QWidget *w : findChildren<QGroupBox *>())
        w->setEnabled(true);
    for (TVXButton *b : {BtnAdicionar, BtnAlterar, BtnExcluir, BtnImprimir, BtnFinalizar, BtnCancelar})
        b->setEnabled(true);
    BtnAdicionar->setFocus();
    if (orc && orc->State() == vxdb::DataSetState::Edit)
        orc->Cancel();
}

void TFrmMovOrcamento::Excluir()
{
    if (!temLinha())
        return;
    linhasOrcamento()->Delete();
    UpdateTotais();
}

void TFrmMovOrcamento::Imprimir()
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.Imprimir"), kTraceOrcamento + QStringLiteral("6"));
    // Refreshed first because GetFormas and m_total below are read from the cached figures, and a
    // percentage may have been changed since the last calculation.
    UpdateTotais();
    entrypoints::RunPrint(QStringLiteral("ImprimirOrcExpresso"),
                          {GetFormas(), EdtGarantia->text(), m_total.toDouble(), vxcaixactl::data(EdtValidade)});
}

// Asks for confirmation and permission, then writes the quote, opens its record and closes this
// form. If gravarQuote throws, accept is not reached, so the form stays open with its lines still
// in ORC.
void TFrmMovOrcamento::Finalizar()
{
    TraceExec(QStringLiteral("TFrmMovOrcamento.Finalizar"), kTraceOrcamento + QStringLiteral("7"));
    if (MsgPergunta(QStringLiteral("Finalizar Orçamento"),
                    QStringLiteral("Deseja finalizar o orçamento?\rAVISO! Após confirmar só será possível cancelar "
                                   "o orçamento excluindo manualmente!")) != 1)
        return;
    // The login is requested only when the current user lacks the VEN permission. Abort has to
    // leave the method here, as the lines below it write the quote.
    if (!ModuleAllowed(QStringLiteral("VEN")) && !ModuleLogin(QStringLiteral("VEN"))) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Você não tem permissão para lançar vendas e orçamentos !"));
        rtl::Abort();
    }
    UpdateTotais();
    gravarQuote();
    // The record window opens on the committed quote; the quick quote closes after it.
    TDM &dm = *DM;
    // The sale was posted with a total of zero and the stored procedure ran afterwards, so the row
    // is read again before the record window shows it.
    dm.VEN.Refresh();
    dm.VEN.Edit();
    QVariant chave = dm.VEN.FieldByName(QStringLiteral("VEN_CODIGO")).Value();
    dm.DataCase.ExecuteCad(QStringLiteral("VEN"), chave);
    accept();
}

// The sale row, its items and its total are written together, or nothing is.
void TFrmMovOrcamento::gravarQuote()
{
    TDM &dm = *DM;
    TVXDBManager *db = VXDBManager();
    const int ultimo = db->GenID(QStringLiteral("GEN_VENDAS_ID"), 0);
    // Limits VEN to rows from the generator value onward, so that the table is not loaded in full
    // just to append one sale.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE VEN_CODIGO >= :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), ultimo}});
    // GetFormas begins with a line break, which puts the first option on its own line below the
    // heading. It relies on the UpdateTotais call that Finalizar makes just before.
    QString obs = GetFormas();
    if (!obs.trimmed().isEmpty())
        obs = QStringLiteral("Formas de Pagamento") + obs;
    if (!EdtGarantia->text().trimmed().isEmpty())
        obs += QStringLiteral("\r\rGarantia: ") + EdtGarantia->text();

    vxdb::MemDataSet &orc = *linhasOrcamento();
    try {
        vxdb::UnitOfWork work(dm.DBTrans);
        vxdb::DataSet &ven = dm.VEN;
        ven.Append();
        // The server date is read once, so the sale date and the quote date are the same even if
        // midnight passes while writing.
        const QDate data = vxcounter::dataServidor();
        ven.FieldByName(QStringLiteral("VEN_DATA")).setAsDate(data);
        ven.FieldByName(QStringLiteral("VEN_HORA")).setAsTime(vxcounter::horaServidor());
        ven.FieldByName(QStringLiteral("VEN_DATAORCAMENTO")).setAsDate(data);
        ven.FieldByName(QStringLiteral("VEN_DATAVALIDORCAM")).setAsDate(vxcaixactl::data(EdtValidade));
        ven.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(vxcounter::configuracao(QStringLiteral("CON_CODIGO_CONSUMIDOR")));
        ven.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(vxcounter::configuracao(QStringLiteral("FUN_CODIGO_CAIXA")));
        // The amounts are written as explicit zeros. A quote has no payment yet, and the total is
        // left to the procedure that runs after the items are in.
        for (const char *campo : {"VEN_TOTAL", "VEN_DINHEIRO", "VEN_CHEQUE", "VEN_CARTAO", "VEN_CARTAODEB",
                                  "VEN_TICKET", "VEN_FIADO", "VEN_PARCELADO", "VEN_FRETE", "VEN_TROCO"})
            ven.FieldByName(QLatin1String(campo)).setAsCurrency(rtl::Currency());
        ven.FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(1);
        ven.FieldByName(QStringLiteral("VEN_CUPOM")).setAsInteger(1);
        ven.FieldByName(QStringLiteral("VEN_STATUS")).setAsString(QStringLiteral("ORÇAMENTO"));
        ven.FieldByName(QStringLiteral("VEN_ENTREGA")).setAsInteger(0);
        ven.FieldByName(QStringLiteral("VEN_OBS")).setAsString(obs);
        db->PostDataSet(&ven);
        // The items and the total procedure use the code of the posted row, not the generator
        // value read earlier.
        const int venda = ven.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger();

        dm.DataCase.OpenDataSetSQL(QStringLiteral("VEI"), QStringLiteral("WHERE VEN_CODIGO >= :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), venda}});
        vxdb::DataSet &vei = dm.VEI;
        // Copies the lines with the prices as they now stand, including a redistributed total. The
        // discount and surcharge of the payment options reach the sale only as text in VEN_OBS, so
        // these item columns are zero.
        percorrerOrcamento(orc, [&](vxdb::DataSet &d) {
            vei.Append();
            vei.FieldByName(QStringLiteral("PRO_CODIGO")).setValue(d.FieldByName(QStringLiteral("PRO_CODIGO")).Value());
            vei.FieldByName(QStringLiteral("VEI_QTDE")).setAsFloat(d.FieldByName(QStringLiteral("ORC_QTDE")).AsFloat());
            vei.FieldByName(QStringLiteral("VEI_VALOR")).setAsCurrency(d.FieldByName(QStringLiteral("ORC_VALOR")).AsCurrency());
            vei.FieldByName(QStringLiteral("VEI_DESCONTO")).setAsCurrency(rtl::Currency());
            vei.FieldByName(QStringLiteral("VEI_ACRESCIMO")).setAsCurrency(rtl::Currency());
            db->PostDataSet(&vei);
        });

        // Runs on the same transaction as the inserts and after them, so the procedure can see the
        // uncommitted items and its result is committed or undone with them.
        vxdb::Query total(&dm.BaseDados, &dm.DBTrans);
        total.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(:VENDA)"));
        total.ParamByName(QStringLiteral("VENDA")).setValue(QVariant(venda));
        total.ExecSQL();
        // The commit keeps the transaction context open, so VEN and VEI remain usable for the
        // record window that follows.
        work.CommitRetaining();
    } catch (...) {
        // The rolled-back rows must not linger in the datasets' buffers.
        for (vxdb::DataSet *ds : {static_cast<vxdb::DataSet *>(&dm.VEI), static_cast<vxdb::DataSet *>(&dm.VEN)}) {
            // A pending insert or edit is dropped before closing. By this point the unit of work
            // has already been destroyed, since locals of the try block are unwound before the
            // handler runs, so the reopened datasets read the state after it ended.
            if (ds->State() == vxdb::DataSetState::Insert || ds->State() == vxdb::DataSetState::Edit)
                ds->Cancel();
            if (ds->Active()) {
                ds->Close();
                ds->Open();
            }
        }
        throw;
    }
}

// Maps the shortcuts printed on the buttons. Setting key to 0 marks a key as handled so that
// nothing else acts on it. While the line panel is open, Esc and F2 cancel or save that line
// instead of the whole quote, and F3 to F6 are swallowed so no other action starts in the middle
// of an edit.
void TFrmMovOrcamento::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    if (PnlItem->isVisible()) {
        if (key == Qt::Key_Escape) {
            key = 0;
            CancelarItem();
        } else if (key == Qt::Key_F2) {
            key = 0;
            SalvarItem();
        } else if (key >= Qt::Key_F3 && key <= Qt::Key_F6) {
            key = 0;
        }
        return;
    }
    switch (key) {
    case Qt::Key_Escape: key = 0; BtnCancelar->Click(); break;
    case Qt::Key_F2: key = 0; BtnFinalizar->Click(); break;
    case Qt::Key_F3: key = 0; BtnAdicionar->Click(); break;
    case Qt::Key_F4: key = 0; BtnAlterar->Click(); break;
    case Qt::Key_F5: key = 0; BtnExcluir->Click(); break;
    case Qt::Key_F6: key = 0; BtnImprimir->Click(); break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Lets the arrows move through the lines while focus is elsewhere, for example on a
        // button. When the grid has focus the key is left for it to handle, otherwise one press
        // could move two lines.
        if (!DBGItens->hasFocus()) {
            if (vxdb::MemDataSet *orc = linhasOrcamento(); orc && orc->Active()) {
                if (key == Qt::Key_Up)
                    orc->Prior();
                else
                    orc->Next();
            }
            key = 0;
        }
        break;
    default: break;
    }
}
