/*
 * Shows how the stock of the product current in DM->PRO moved by category over a period, with
 * cost, sales and profit summed below the grid. The first display sets the dates, searches and
 * puts the product's name in the title. Each search reopens the QESTMOT query of DMQuery, which
 * the grid displays, and then walks that same query to add up the totals. The grid and the sums
 * thus come from one result, and the walk has to leave the query back on its first record.
 */
#include "formestatestoquemotivo.h"

#include "dm.h"
#include "dmquery.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kTraceEstoqueMotivo = QStringLiteral("FORMESTATESTOQUEMOTIVO");
// Serves both as the heading of the window and as the start of the title that FormShow completes
// with the product's name.
const QString kTituloEstoqueMotivo = QStringLiteral("Estoque por Categoria");

// The label is created without text; BtnPesquisarClick writes it, caption and amount together.
QLabel *rotuloEstoque(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

} // namespace

TFrmEstatEstoqueMotivo::TFrmEstatEstoqueMotivo(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatEstoqueMotivo.Create"), kTraceEstoqueMotivo + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEstatEstoqueMotivo"), kTituloEstoqueMotivo, 860, 520,
                                  vxestatisticas::kEstilo);

    CbIni = vxestatisticas::editData(this, Tema, QStringLiteral("CbIni"));
    CbFim = vxestatisticas::editData(this, Tema, QStringLiteral("CbFim"));
    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    auto *periodo = new QHBoxLayout;
    periodo->setContentsMargins(8, 0, 8, 0);
    periodo->addWidget(new QLabel(QStringLiteral("Período:"), this));
    periodo->addWidget(CbIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(CbFim);
    periodo->addWidget(BtnPesquisar);
    periodo->addStretch();
    layout->addLayout(periodo);

    // The field names must match the columns returned by SP_GETESTOQUEDET. The query belongs to
    // DMQuery, which has to exist before this window is built.
    VXDbGrid1 = vxestatisticas::grade(this, Tema, &DMQuery->QESTMOT,
                                      {{"CATEGORIA", "Categoria", 260},
                                       {"QTDETOTAL", "Total", 90},
                                       {"QTDEPERCENT", "Percentual", 90},
                                       {"CUSTO", "Custo Total", 110},
                                       {"VENDA", "Valor Vendido", 110},
                                       {"LUCRO", "Lucro Total", 110}});
    layout->addWidget(VXDbGrid1, 1);

    LblCusto = rotuloEstoque(this, "LblCusto");
    LblVenda = rotuloEstoque(this, "LblVenda");
    LblLucroV = rotuloEstoque(this, "LblLucroV");
    LblLucroP = rotuloEstoque(this, "LblLucroP");
    auto *somas = new QHBoxLayout;
    somas->setContentsMargins(8, 0, 8, 0);
    for (QLabel *l : {LblCusto, LblVenda, LblLucroV, LblLucroP}) {
        somas->addWidget(l);
        somas->addSpacing(24);
    }
    somas->addStretch();
    layout->addLayout(somas);

    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    // The list is empty because the search button already sits beside the dates.
    vxestatisticas::linhaBotoes(layout, {}, BtnFechar);

    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

TFrmEstatEstoqueMotivo::~TFrmEstatEstoqueMotivo()
{
    // The query outlasts this window's use of it, so the grid is detached before it is destroyed
    // with the other children.
    VXDbGrid1->setDataSet(nullptr);
}

void TFrmEstatEstoqueMotivo::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (vxestatisticas::primeiraExibicao(event, m_mostrada))
        FormShow();
}

void TFrmEstatEstoqueMotivo::FormShow()
{
    TraceExec(QStringLiteral("TFrmEstatEstoqueMotivo.FormShow"), kTraceEstoqueMotivo + QStringLiteral("2"));
    const QDate hoje = rtl::Date();
    // The dates are set before the search below reads them; on 31 March the period offered is 1 to
    // 31 March.
    CbIni->setValue(hoje.addDays(-30));
    CbFim->setValue(hoje);
    BtnPesquisarClick();
    // Without a data module or an open product table the name is empty, and the title is set all
    // the same.
    const QString nome =
        DM && DM->PRO.Active() ? DM->PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString() : QString();
    setWindowTitle(kTituloEstoqueMotivo + QStringLiteral(" - ") + nome);
}

void TFrmEstatEstoqueMotivo::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmEstatEstoqueMotivo.BtnPesquisarClick"),
              kTraceEstoqueMotivo + QStringLiteral("3"));
    vxdb::Query &q = DMQuery->QESTMOT;
    q.Close();
    // The statement is replaced while the query is closed, and its three parameters are set before
    // it is opened again.
    q.setSQL(QStringLiteral("SELECT * FROM SP_GETESTOQUEDET(:INICIO,:FIM,:PRODUTO)"));
    q.ParamByName(QStringLiteral("INICIO")).setAsDate(vxestatisticas::dataDe(CbIni));
    q.ParamByName(QStringLiteral("FIM")).setAsDate(vxestatisticas::dataDe(CbFim));
    // The product is not chosen in this window: it is the record PRO stands on when the search
    // runs. With no data module, or with the table closed or empty, the code sent is 0.
    const int produto = DM && DM->PRO.Active() && !DM->PRO.IsEmpty()
                            ? DM->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger()
                            : 0;
    q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(produto);
    q.Open();
    // Quantities show up to three decimals and only those needed, so 2.5 keeps one and 2 none; the
    // money columns below always show two.
    vxestatisticas::formatar(q, {"QTDETOTAL"}, QStringLiteral(",0.###"));
    vxestatisticas::formatar(q, {"QTDEPERCENT", "CUSTO", "VENDA", "LUCRO"}, QStringLiteral(",0.00"));
    rtl::Currency custo, venda, lucro;
    {
        // Lives until the closing brace, so the whole walk and the return to the first record
        // happen with the controls disabled. The grid displays this same query and would otherwise
        // follow every step.
        const vxdb::ControlsDisabled quieto(q);
        for (q.First(); !q.Eof(); q.Next()) {
            custo += q.FieldByName(QStringLiteral("CUSTO")).AsCurrency();
            venda += q.FieldByName(QStringLiteral("VENDA")).AsCurrency();
            lucro += q.FieldByName(QStringLiteral("LUCRO")).AsCurrency();
        }
        // The loop ends past the last record; this puts the grid back on its first row.
        q.First();
    }
    // With no rows the loop adds nothing, and the three sums are shown as zero.
    LblCusto->setText(QStringLiteral("CUSTO: ") + rtl::CurrencyText(custo.toDouble(), 2));
    LblVenda->setText(QStringLiteral("VENDA: ") + rtl::CurrencyText(venda.toDouble(), 2));
    LblLucroV->setText(QStringLiteral("LUCRO: ") + rtl::CurrencyText(lucro.toDouble(), 2));
    // The percentage is worked out from the summed cost and sales, not by averaging the rows, so
    // large categories weigh more than small ones. Without a data module it is 0.
    const double percentual = DM ? DM->ValorToLucro(custo, venda) : 0;
    // The mask just appends the sign, so the value has to be in percent already: 25 is shown as
    // 25,00%, while 0.25 would appear as 0,25%.
    LblLucroP->setText(QStringLiteral("LUCRO %: ") + rtl::FormatFloat(QStringLiteral("0.00%"), percentual));
}

void TFrmEstatEstoqueMotivo::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    // The base class sees the key first; Escape and F2 then stand for the two buttons.
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnPesquisar}});
}
