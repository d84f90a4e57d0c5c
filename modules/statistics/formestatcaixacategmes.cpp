/*
 * Builds the list of years from the oldest payment or due date in CAIXA, then runs a stored
 * procedure for the chosen year and type and hands the result straight to the report. The form has
 * no grid: the query QCATMES in DMQuery carries the rows to the printing function, so it must be
 * opened before that call.
 */
#include "formestatcaixacategmes.h"

#include "dmquery.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTraceCaixaCateg = QStringLiteral("FORMESTATCAIXACATEGMES");

} // namespace

TFrmEstatCaixaCategMes::TFrmEstatCaixaCategMes(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatCaixaCategMes.Create"), kTraceCaixaCateg + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmEstatCaixaCategMes"), QStringLiteral("Caixa por Categoria Mês a Mês"), 460,
                220, vxestatisticas::kEstilo);

    const int atual = rtl::Date().year();
    const int pagamento = int(VXDBManager()->GetValueFloat(
        QStringLiteral("ANO"),
        QStringLiteral("SELECT MIN(EXTRACT(YEAR FROM CAI_PAGAMENTO)) AS ANO FROM CAIXA")));
    const int vencimento = int(VXDBManager()->GetValueFloat(
        QStringLiteral("ANO"),
        QStringLiteral("SELECT MIN(EXTRACT(YEAR FROM CAI_VENCIMENTO)) AS ANO FROM CAIXA")));
    // Takes the older of the two: payments since 2019 and due dates since 2018 make the list end
    // at 2018.
    const int primeiro = std::min(pagamento, vencimento);
    QStringList anos;
    // A minimum of zero means no usable year, and the loop then stops at the current one instead
    // of counting down to year 0.
    for (int ano = atual; ano >= (primeiro == 0 ? atual : primeiro); --ano)
        anos << QString::number(ano);
    // When the oldest date lies in a future year the loop doesn't run at all; the current year is
    // added so CbAno always has a choice.
    if (anos.isEmpty())
        anos << QString::number(atual);
    CbAno = vxestatisticas::lista(this, QStringLiteral("CbAno"), anos);
    // The search derives TIPO from the position, so these items must stay in the order of their
    // numbers.
    CbTipo = vxestatisticas::lista(this, QStringLiteral("CbTipo"),
                                   {QStringLiteral("1 - REALIZADO"), QStringLiteral("2 - A RECEBER/PAGAR")});
    auto *g = new QGridLayout;
    g->setContentsMargins(12, 0, 12, 0);
    g->addWidget(new QLabel(QStringLiteral("ANO:"), this), 0, 0);
    g->addWidget(CbAno, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("TIPO:"), this), 1, 0);
    g->addWidget(CbTipo, 1, 1);
    g->setColumnStretch(1, 1);
    layout->addLayout(g);
    layout->addStretch();

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {BtnPesquisar}, BtnFechar);

    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

void TFrmEstatCaixaCategMes::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmEstatCaixaCategMes.BtnPesquisarClick"),
              kTraceCaixaCateg + QStringLiteral("2"));
    vxdb::Query &q = DMQuery->QCATMES;
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM SP_CAIXAMESCATEG(:ANO,:TIPO)"));
    q.ParamByName(QStringLiteral("ANO")).setAsInteger(CbAno->currentText().toInt());
    // The procedure counts the types from 1 and the list from 0, so "2 - A RECEBER/PAGAR", index
    // 1, is sent as 2. The report below receives the index unchanged.
    q.ParamByName(QStringLiteral("TIPO")).setAsInteger(CbTipo->currentIndex() + 1);
    q.Open();
    ImprimirCaixaCategMes(CbTipo->currentIndex(), CbAno->currentText());
}

void TFrmEstatCaixaCategMes::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnPesquisar}});
}
