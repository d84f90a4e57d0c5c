/*
 * Prices a kit line by line and hands the caller its total. Choosing a name in the combo runs
 * CbProjetoChange, which reads the kit and its products through the shared DM datasets, fills
 * DMTemp->KIT (the table the grid is bound to), and sets the three total labels and Preco. Tabela,
 * Med1 and Med2 are read at that moment, so the caller has to set them before the user picks a
 * kit. Confirming closes with mrOk once Preco is not zero. The static functions hold the formulas
 * and touch no dataset.
 */
#include "formauxcalculoprecoprojeto.h"

#include "dm.h"
#include "dmtemp.h"
#include "platform/db/query.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_linha_botoes.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// linha is the number put after CALPREPRO in the trace: CbProjetoChange passes 2 and appears as
// CALPREPRO2.
void tracePrecoProjeto(const char *rotina, int linha)
{
    TraceExec(QStringLiteral("TAuxCalculoPrecoProjeto.") + QLatin1String(rotina),
              QStringLiteral("CALPREPRO") + QString::number(linha));
}

double valorProjeto(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsFloat();
}

QLabel *rotuloTotal(QWidget *parent, const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(QLatin1String(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

} // namespace

TFrmAuxCalculoPrecoProjeto::TFrmAuxCalculoPrecoProjeto(QWidget *owner) : TVXFormTitulada(owner)
{
    tracePrecoProjeto("FormCreate", 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxCalculoPrecoProjeto"),
                                  QStringLiteral("Montagem de Projeto - Cálculo de Preço"), 900, 560);

    auto *topo = new QHBoxLayout;
    topo->setContentsMargins(10, 4, 10, 4);
    topo->addWidget(new QLabel(QStringLiteral("Selecione o Kit/Projeto:"), this));
    CbProjeto = new QComboBox(this);
    CbProjeto->setObjectName(QStringLiteral("CbProjeto"));
    CbProjeto->setEditable(false);
    CbProjeto->setMinimumWidth(360);
    const QString kits =
        VXDBManager()->GetValueList(QStringLiteral("KIT_DESCRICAO"), QStringLiteral("KITS"), QString());
    // The names arrive as one text, a name per line. Both line endings are accepted and blank
    // lines are dropped, so an empty text adds no items.
    for (const QString &k : kits.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        CbProjeto->addItem(k);
    // A combo box selects the first item added to it; clearing that makes the user choose. The
    // activated signal comes from user action alone, so this line prices nothing, while picking
    // the same kit again prices it anew.
    CbProjeto->setCurrentIndex(-1);
    connect(CbProjeto, &QComboBox::activated, this, [this](int) { CbProjetoChange(); });
    topo->addWidget(CbProjeto);
    topo->addStretch();
    layout->addLayout(topo);

    vxdb::MemDataSet &kit = DMTemp->KIT;
    // The table belongs to the shared module and may still hold rows from an earlier use.
    kit.EmptyDataSet();
    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->setDataSet(&kit);
    DBG->setAutoColumnSize(true);
    DBG->AddColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 300);
    DBG->AddColumn(QStringLiteral("QTDE"), QStringLiteral("Qtde"), 70);
    DBG->AddColumn(QStringLiteral("CUSTOUNITARIO"), QStringLiteral("Custo Unitário"), 110);
    DBG->AddColumn(QStringLiteral("VALORUNITARIO"), QStringLiteral("Valor Unitário"), 110);
    DBG->AddColumn(QStringLiteral("CUSTOTOTAL"), QStringLiteral("Custo Total"), 110);
    DBG->AddColumn(QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 110);
    layout->addWidget(DBG, 1);

    auto *totais = new QHBoxLayout;
    totais->setContentsMargins(10, 4, 10, 4);
    LblCusto = rotuloTotal(this, "LblCusto", QStringLiteral("CUSTO TOTAL: R$ 0,00"));
    LblValor = rotuloTotal(this, "LblValor", QStringLiteral("VALOR TOTAL: R$ 0,00"));
    LblLucro = rotuloTotal(this, "LblLucro", QStringLiteral("LUCRO: R$ 0,00 (0%)"));
    totais->addWidget(LblCusto);
    totais->addSpacing(30);
    totais->addWidget(LblValor);
    totais->addSpacing(30);
    totais->addWidget(LblLucro);
    totais->addStretch();
    layout->addLayout(totais);

    BtnKits = VXBotaoTema(this, Tema, QStringLiteral("BtnKits"), QStringLiteral("KITS F3"));
    BtnConfirmar = VXBotaoTema(this, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnKits->OnClick = [this] { BtnKitsClick(); };
    BtnConfirmar->OnClick = [this] { BtnConfirmarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {10, 0, 10, 0}, {BtnKits}, {BtnConfirmar, BtnCancelar});
}

TFrmAuxCalculoPrecoProjeto::~TFrmAuxCalculoPrecoProjeto()
{
    // The rows live in the module, not in the dialog, and would otherwise stay behind. DMTemp may
    // already be null at this point.
    if (DMTemp)
        DMTemp->KIT.EmptyDataSet();
}

// For calculations 2 and 3 the kit's own quantity is ignored. With measures 1 and 2 and no
// rounding, calculation 2 gives 1 * 2 = 2 and calculation 3 gives (1 + 2) * 2 = 6.
double TFrmAuxCalculoPrecoProjeto::Quantidade(int calculo, double qtdeKit, double m1, double m2,
                                              bool mult5Area, bool mult5Linear)
{
    if (calculo != 2 && calculo != 3)
        return qtdeKit;
    if ((calculo == 2 && mult5Area) || (calculo == 3 && mult5Linear)) {
        m1 = Mult5(m1);
        m2 = Mult5(m2);
    }
    return calculo == 2 ? m1 * m2 : (m1 + m2) * 2;
}

// The percentages are on a 0 to 100 scale. Cost 10, price 20 and rates 5, 10 and 2 give 10 + 1 + 1
// + 0.2 = 12.2. A price below the cost makes the profit part negative and lowers the result.
double TFrmAuxCalculoPrecoProjeto::CustoUnitario(double custo, double preco, double pBruto, double pLucro,
                                                 double pCusto)
{
    return custo + Arredondar(pBruto * preco / 100, 4) + Arredondar(pLucro * (preco - custo) / 100, 4) +
           Arredondar(pCusto * custo / 100, 4);
}

// The percentage is profit over cost, not over price: cost 80 and value 100 give 20 / 80 * 100 =
// 25.
QString TFrmAuxCalculoPrecoProjeto::TextoLucro(rtl::Currency custo, rtl::Currency valor)
{
    const rtl::Currency lucro = valor - custo;
    QString texto = QStringLiteral("LUCRO: ") + rtl::CurrencyText(lucro.toDouble(), 2);
    // A zero cost cannot be a divisor, so it gets the fixed 100%, even when the value is zero too.
    if (custo != rtl::Currency())
        return texto + QStringLiteral(" (") +
               rtl::FormatFloat(QStringLiteral("0.##%"), lucro.toDouble() / custo.toDouble() * 100) +
               QLatin1Char(')');
    return texto + QStringLiteral(" (100%)");
}

void TFrmAuxCalculoPrecoProjeto::CbProjetoChange()
{
    tracePrecoProjeto("CbProjetoChange", 2);
    TDM &dm = *DM;
    vxdb::MemDataSet &lista = DMTemp->KIT;
    lista.EmptyDataSet();
    if (!dm.CFG.Active())
        dm.CFG.Open();
    const auto flag = [&dm](const char *campo) {
        return !dm.CFG.IsEmpty() && dm.CFG.FieldByName(QLatin1String(campo)).AsInteger() != 0;
    };
    // 0 (or nothing stored) rounds the measures up to 0.05.
    const bool mult5Area = !flag("CFG_PDV_MULT5");
    const bool mult5Linear = !flag("CFG_PDV_MULT5L");
    // KIT_DESCRICAO is the key here: the rows with the chosen name together form the kit, one row
    // per component.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("KIT"), QStringLiteral("WHERE KIT_DESCRICAO = :NOME"), 0,
                               QVariantMap{{QStringLiteral("NOME"), CbProjeto->currentText()}});
    rtl::Currency somaCusto, somaValor;
    for (dm.KIT.First(); !dm.KIT.Eof(); dm.KIT.Next()) {
        const int produto = dm.KIT.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger();
        dm.DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), produto}});
        lista.Append();
        lista.FieldByName(QStringLiteral("PRODUTO"))
            .setAsString(dm.PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString());
        const double qtde = Quantidade(dm.PRO.FieldByName(QStringLiteral("PRO_CALCULO")).AsInteger(),
                                       valorProjeto(dm.KIT, "KIT_QTDE"), Med1, Med2, mult5Area, mult5Linear);
        lista.FieldByName(QStringLiteral("QTDE")).setAsFloat(qtde);
        // A price stored on the kit row wins. Zero means none, and the price then comes from the
        // caller's price table; no row there leaves it at 0.
        double preco = valorProjeto(dm.KIT, "KIT_VALORALT");
        if (preco == 0) {
            vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
            q.setSQL(QStringLiteral("SELECT VALOR FROM SP_GETPRECO(:PRODUTO, :TABELA)"));
            q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(produto);
            q.ParamByName(QStringLiteral("TABELA")).setAsInteger(Tabela);
            q.Open();
            preco = q.Eof() ? 0 : q.FieldByName(QStringLiteral("VALOR")).AsFloat();
        }
        // The surcharges depend on the selling price, so this has to follow the price lookup.
        const double custo =
            CustoUnitario(valorProjeto(dm.PRO, "PRO_CUSTO"), preco, valorProjeto(dm.PRO, "PRO_CUSTOPBRUTO"),
                          valorProjeto(dm.PRO, "PRO_CUSTOPLUCRO"), valorProjeto(dm.PRO, "PRO_CUSTOPCUSTO"));
        // Line totals are multiplied in double and converted to Currency once. The sums add these
        // converted totals, so the labels agree with the rows of the list.
        const rtl::Currency custoTotal(qtde * custo);
        const rtl::Currency valorTotal(qtde * preco);
        lista.FieldByName(QStringLiteral("CUSTOUNITARIO")).setAsCurrency(rtl::Currency(custo));
        lista.FieldByName(QStringLiteral("VALORUNITARIO")).setAsCurrency(rtl::Currency(preco));
        lista.FieldByName(QStringLiteral("CUSTOTOTAL")).setAsCurrency(custoTotal);
        lista.FieldByName(QStringLiteral("VALORTOTAL")).setAsCurrency(valorTotal);
        lista.Post();
        somaCusto += custoTotal;
        somaValor += valorTotal;
    }
    // Both datasets are shared and were reopened on this kit's queries; PRO would otherwise stay
    // on the last component.
    dm.KIT.Close();
    dm.PRO.Close();
    lista.First();
    LblCusto->setText(QStringLiteral("CUSTO TOTAL: ") + rtl::CurrencyText(somaCusto.toDouble(), 2));
    LblValor->setText(QStringLiteral("VALOR TOTAL: ") + rtl::CurrencyText(somaValor.toDouble(), 2));
    LblLucro->setText(TextoLucro(somaCusto, somaValor));
    Preco = somaValor;
}

void TFrmAuxCalculoPrecoProjeto::BtnKitsClick()
{
    tracePrecoProjeto("BtnKitsClick", 3);
    DM->DataCase.ExecuteGrid(QStringLiteral("KIT"));
}

void TFrmAuxCalculoPrecoProjeto::BtnConfirmarClick()
{
    tracePrecoProjeto("BtnConfirmarClick", 4);
    // Preco is still zero before a kit is picked, and also when a kit has no rows or its lines add
    // up to nothing. The dialog then stays open.
    if (Preco == rtl::Currency()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("O valor total não pode ser zero!"));
        return;
    }
    setModalResult(ui::mrOk);
}

void TFrmAuxCalculoPrecoProjeto::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAuxCalculoPrecoProjeto::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!VXTeclaBotao(key,
                      {{Qt::Key_Escape, BtnCancelar}, {Qt::Key_F2, BtnConfirmar}, {Qt::Key_F3, BtnKits}}))
        ui::Form::FormKeyDown(key, shift);
}
