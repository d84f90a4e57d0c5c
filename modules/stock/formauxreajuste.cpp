/*
 * Changes the sale prices of the products in the shared product dataset, for six price tables at
 * once. The window pairs an operation with a percentage for each table; BtnOKClick copies those
 * choices into arrays, then walks DM->PRO and calls Ajustar once per table on each product.
 * Ajustar works on the current record, so the record must be in edit before the call and posted
 * after it. All posts share one unit of work, committed after the last product.
 */
#include "formauxreajuste.h"

#include "dm.h"
#include "stock_compras.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kTraceReajuste = "REAJ";

// Position i names table i + 1; the last one is the promotion table.
const char *const kNomesTabelas[TFrmAuxReajuste::kTabelas] = {"TABELA 1", "TABELA 2", "TABELA 3",
                                                              "TABELA 4", "TABELA 5", "TABELA PROMOÇÃO"};

// The position is the operation code: currentIndex() is passed to Ajustar as it is, so the order
// must match opNada, opReajustar and opLucro.
const char *const kOperacoes[] = {"1 - NÃO FAZER NADA", "2 - REAJUSTAR O PREÇO PELO PERCENTUAL DE:",
                                  "3 - O PERCENTUAL DE LUCRO DEVE SER:"};

} // namespace

TFrmAuxReajuste::TFrmAuxReajuste(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmAuxReajuste.FormCreate", kTraceReajuste, 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxReajuste"),
                                  QStringLiteral("Reajuste/Acerto de Múltiplos Preços"), 720, 470);
    setWindowTitle(QStringLiteral("Reajuste/Acerto de Preços"));
    setEnterAsTab(true);

    auto *grupos = new QGridLayout;
    grupos->setContentsMargins(10, 6, 10, 6);
    for (int i = 0; i < kTabelas; ++i) {
        auto *g = new QGroupBox(QString::fromUtf8(kNomesTabelas[i]), this);
        g->setObjectName(QStringLiteral("GbTabela%1").arg(i + 1));
        auto *lg = new QHBoxLayout(g);
        auto *cb = new QComboBox(g);
        cb->setObjectName(QStringLiteral("CbOperacao%1").arg(i + 1));
        for (const char *op : kOperacoes)
            cb->addItem(QString::fromUtf8(op));
        cb->setCurrentIndex(opNada);
        TVXControlEdit *p = vxcaixactl::campo(g, Tema, QStringLiteral("EdtPercentual%1").arg(i + 1), esPercent);
        p->setEditDisplay(QStringLiteral("0.00 %;-0.00%"));
        p->setValue(0.0);
        p->setFixedWidth(90);
        lg->addWidget(cb, 1);
        lg->addWidget(p);
        CbOperacao[i] = cb;
        EdtPercentual[i] = p;
        // Two groups to a row: i = 3, which is table 4, lands in row 1, column 1.
        grupos->addWidget(g, i / 2, i % 2);
    }
    layout->addLayout(grupos);
    layout->addStretch();

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    BtnOK = VXBotaoTema(this, Tema, QStringLiteral("BtnOK"), QStringLiteral("OK F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnOK->OnClick = [this] { BtnOKClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    // Empty until a run sets its length.
    Progresso->setRange(0, 1);
    Progresso->setValue(0);
    Progresso->setTextVisible(false);
    botoes->addWidget(BtnOK);
    botoes->addWidget(Progresso, 1);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
}

void TFrmAuxReajuste::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!VXTeclaBotao(key, {{Qt::Key_F2, BtnOK}, {Qt::Key_Escape, BtnCancelar}}))
        ui::Form::FormKeyDown(key, shift);
}

// A cost of 10.00 and a price of 15.00 give (1.5 - 1) * 100 = 50; a price of 8.00 gives -20. A
// zero or negative cost takes the other path, which also avoids dividing by zero.
double TFrmAuxReajuste::ValorToLucro(rtl::Currency custo, rtl::Currency valor)
{
    // A markup on cost, whatever profit rule the store's screens use.
    if (custo > rtl::Currency())
        return (valor.toDouble() / custo.toDouble() - 1) * 100;
    return 0;
}

// Price and margin are both written whatever the operation. With opNada the price goes back
// unchanged, yet the margin is worked out again from the current cost, so a table left alone can
// still get a new PRO_LUCRO.
void TFrmAuxReajuste::Ajustar(int operacao, int tabela, double percentual)
{
    TraceExec("TFrmAuxReajuste.Ajustar", kTraceReajuste, 2);
    vxdb::DataSet &pro = DM->PRO;
    vxdb::Field &campoValor = pro.FieldByName(QStringLiteral("PRO_VALOR") + vxcompras::sufixoTabela(tabela));
    vxdb::Field &campoLucro = pro.FieldByName(QStringLiteral("PRO_LUCRO") + vxcompras::sufixoTabela(tabela));
    const double custo = pro.FieldByName(QStringLiteral("PRO_CUSTO")).AsFloat();
    double valor = campoValor.AsFloat();
    // With opReajustar a price of 20.00 becomes 21.00 at 5 percent and 18.00 at -10. With opLucro
    // the old price plays no part: a cost of 10.00 at 30 percent gives 13.00. Rounding comes
    // before the margin, so the margin belongs to the rounded price.
    if (operacao == opReajustar)
        valor = Arredondar(valor + valor * percentual / 100, 2);
    else if (operacao == opLucro)
        valor = Arredondar(custo * percentual / 100 + custo, 2);
    campoValor.setAsFloat(valor);
    campoLucro.setAsFloat(ValorToLucro(rtl::Currency(custo), rtl::Currency(valor)));
}

void TFrmAuxReajuste::BtnOKClick()
{
    TraceExec("TFrmAuxReajuste.BtnOKClick", kTraceReajuste, 3);
    // 1: a percentage being typed is taken.
    BtnOK->setFocus();
    std::array<int, kTabelas> operacoes{};
    std::array<double, kTabelas> percentuais{};
    bool alguma = false;
    for (int i = 0; i < kTabelas; ++i) {
        operacoes[i] = CbOperacao[i]->currentIndex();
        percentuais[i] = vxcaixactl::numero(EdtPercentual[i]);
        alguma = alguma || operacoes[i] != opNada;
    }
    // 2
    if (!alguma) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Você não selecionou nenhuma operação em nenhuma tabela!"));
        return;
    }

    // 3 and 4: every product of the list as it shows, or none.
    vxdb::DataSet &pro = DM->PRO;
    if (!pro.Active())
        pro.Open();
    {
        vxdb::ControlsDisabled quieto(pro);
        pro.Last();
        // On the last record RecNo serves as the row count. The minimum of 1 is for an empty list,
        // because a QProgressBar with a range of 0 to 0 shows a busy indicator.
        Progresso->setRange(0, std::max(1, pro.RecNo()));
        Progresso->setValue(0);
        try {
            // Declared inside the try, so an exception destroys the unit before the catch block
            // runs and reopens the list.
            vxdb::UnitOfWork work(DM->DBTrans);
            for (pro.First(); !pro.Eof(); pro.Next()) {
                pro.Edit();
                for (int t = 1; t <= kTabelas; ++t)
                    Ajustar(operacoes[t - 1], t, percentuais[t - 1]);
                VXDBManager()->PostDataSet(&pro);
                Progresso->setValue(pro.RecNo());
            }
            work.CommitRetaining();
        } catch (...) {
            // A record that failed in mid-edit is dropped before the dataset is closed.
            if (pro.State() != vxdb::DataSetState::Browse)
                pro.Cancel();
            // The unit is undone: the list shows again what the database kept.
            pro.Close();
            pro.Open();
            Progresso->setValue(0);
            // Passed on so that neither the success message nor mrOk is reached after a failure.
            throw;
        }
        pro.First();
    }

    // 5
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
    setModalResult(ui::mrOk);
}

void TFrmAuxReajuste::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}
