/*
 * Works out what an employee is to be paid for a period and writes or removes that payment among
 * the cash entries. The lookup puts the chosen employee in the single row of DMTemp->FUN, where
 * funcionario reads it. Pesquisar loads the fixed amounts, sums the movements of the period into
 * the fields and keeps the id, the month and the employee of the search; SetTotal then adds up the
 * fields. Pagamento and Estornar depend on that kept state and refuse to run unless the employee
 * chosen is the one searched. The detail buttons open the rows behind a figure in a grid.
 */
#include "formfunsalarios.h"

#include "clientes.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "platform/rtl/formatting.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Base of the trace text; the number added tells the methods apart, so a new traced method needs a
// number not yet used.
const QString kTraceFunSalarios = QStringLiteral("FORMFUNSALARIOS");

// Staff movements that are settled with the salary: "LANÇAR QUANDO PAGAR
// SALÁRIO" (0) and "LANÇAR AGORA E ABATER DO SALÁRIO" (3).
const QString kModosDoSalario = QStringLiteral(" AND CAF_FINANCEIRO IN (0,3)");

// Sets the value and, unless the field has the focus, its formatted text as well. A field being
// edited keeps its text as it is, so that a recalculation does not reformat it under the user's
// cursor.
void valorMoeda(TVXControlEdit *campo, rtl::Currency valor)
{
    campo->setValue(valor.toDouble());
    if (!campo->hasFocus())
        campo->setText(campo->FormatValue());
}

} // namespace

TFrmFunSalarios::TFrmFunSalarios(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmFunSalarios.Create"), kTraceFunSalarios + QStringLiteral("1"));
    setEnterAsTab(true);
    setFont(vxclientes::fonte(12, true));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmFunSalarios"), QStringLiteral("Pagamento de Salários"),
                                  560, 470, vxcaixactl::estiloTitulo(8));

    auto *g = new QGridLayout;
    g->setContentsMargins(12, 6, 12, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    auto rotulo = [this](const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    CbFun = new TVXLookup(this);
    CbFun->setObjectName(QStringLiteral("CbFun"));
    // Without a database manager the window is still built; the lookup is then simply left without
    // a connection from here.
    if (TVXDBManager *m = VXDBManager()) {
        CbFun->setHaIBDataBase(m->Database);
        CbFun->setHaIBTransaction(m->Transaction);
    }
    CbFun->setHaLookTable(QStringLiteral("FUNCIONARIOS"));
    CbFun->setHaLookField(QStringLiteral("FUN_NOME"));
    CbFun->setHaLookKeyField(QStringLiteral("FUN_CODIGO"));
    // Only employees whose FUN_ATIVO is 0 are offered. Mind the value when changing the filter:
    // here 0 is what lets a row be chosen.
    CbFun->setHaLookWhere(QStringLiteral("WHERE FUN_ATIVO=0"));
    // This link is how the choice reaches the rest of the window: the lookup writes FUN_CODIGO
    // into the row that showEvent appends, and funcionario reads it back from there.
    if (DMTemp) {
        CbFun->DataLink()->setDataSource(&DMTemp->FUN);
        CbFun->DataLink()->setDataField(QStringLiteral("FUN_CODIGO"));
    }
    CbFun->setMinimumHeight(24);
    g->addWidget(rotulo(QStringLiteral("Funcionário:")), 0, 0);
    g->addWidget(CbFun, 0, 1, 1, 4);

    auto data = [this](const QString &nome) {
        TVXControlEdit *e = vxcaixactl::campo(this, Tema, nome, esDate);
        e->setEditMask(QStringLiteral("!99/99/9999;1; "));
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
        e->setFixedWidth(110);
        return e;
    };
    EdtIni = data(QStringLiteral("EdtIni"));
    EdtFim = data(QStringLiteral("EdtFim"));
    auto *periodo = new QHBoxLayout;
    periodo->setSpacing(8);
    periodo->addWidget(EdtIni);
    periodo->addWidget(new QLabel(QStringLiteral("até:"), this));
    periodo->addWidget(EdtFim);
    periodo->addStretch();
    g->addWidget(rotulo(QStringLiteral("Período:")), 1, 0);
    g->addLayout(periodo, 1, 1, 1, 4);

    auto valor = [this](const QString &nome, bool editavel) {
        TVXControlEdit *e = vxcaixactl::campo(this, Tema, nome, esCurrency);
        e->setReadOnly(!editavel);
        // A read-only amount is left out of the Tab order but can still be clicked, for instance
        // to select its text.
        if (!editavel)
            e->setFocusPolicy(Qt::ClickFocus);
        e->setFixedWidth(150);
        return e;
    };
    auto detalhe = [this](const QString &nome) {
        auto *b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(QStringLiteral("mais detalhes"));
        // Clicking one of these does not take the focus from the field being edited, so the click
        // alone does not end that edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(vxclientes::fonte(11, false));
        return b;
    };
    // One amount row of the window. The pointers to members let the loop below create the control
    // and store it in the window's own field; a null botao means a row without a details button.
    struct Linha
    {
        const char *rotulo;
        TVXControlEdit *TFrmFunSalarios::*campo;
        const char *nome;
        bool editavel;
        QToolButton *TFrmFunSalarios::*botao;
        const char *nomeBotao;
    };
    // The order here is the order on the screen. The signs in the labels are only text: SetTotal
    // has its own list of terms, so a row added here changes no total until it is added there too.
    const Linha linhas[] = {
        {"(+) Salário:", &TFrmFunSalarios::EdtSalario, "EdtSalario", true, &TFrmFunSalarios::BtnSalario,
         "BtnSalario"},
        {"(+) Horas Extras:", &TFrmFunSalarios::EdtExtra, "EdtExtra", true, nullptr, nullptr},
        {"(+) Comissões:", &TFrmFunSalarios::EdtComissoes, "EdtComissoes", false,
         &TFrmFunSalarios::BtnComissoes, "BtnComissoes"},
        {"(+) Créditos", &TFrmFunSalarios::EdtCreditos, "EdtCreditos", false, &TFrmFunSalarios::BtnCreditos,
         "BtnCreditos"},
        {"(-) Descontos:", &TFrmFunSalarios::EdtDescontos, "EdtDescontos", true,
         &TFrmFunSalarios::BtnDescontos, "BtnDescontos"},
        {"(-) Débitos:", &TFrmFunSalarios::EdtDebitos, "EdtDebitos", false, &TFrmFunSalarios::BtnDebitos,
         "BtnDebitos"},
        {"(-) Vales:", &TFrmFunSalarios::EdtVales, "EdtVales", false, &TFrmFunSalarios::BtnVales, "BtnVales"},
        {"(=) Salário a Pagar:", &TFrmFunSalarios::EdtPagar, "EdtPagar", false, nullptr, nullptr},
    };
    // Rows 0 and 1 of the grid hold the employee and the period, so the eight amounts take rows 2
    // to 9.
    int linha = 2;
    for (const Linha &l : linhas) {
        this->*l.campo = valor(QString::fromLatin1(l.nome), l.editavel);
        g->addWidget(rotulo(QString::fromUtf8(l.rotulo)), linha, 0, 1, 2);
        g->addWidget(this->*l.campo, linha, 2);
        if (l.botao) {
            this->*l.botao = detalhe(QString::fromLatin1(l.nomeBotao));
            g->addWidget(this->*l.botao, linha, 3);
        }
        ++linha;
    }
    // Must come after the loop, which is what creates EdtPagar.
    EdtPagar->setFont(vxclientes::fonte(14, true));
    g->setColumnStretch(4, 1);
    layout->addLayout(g);
    layout->addStretch();

    // These are the three amounts the user can type. The others are read-only and change only in
    // code, which brings the total up to date itself.
    for (TVXControlEdit *e : {EdtSalario, EdtExtra, EdtDescontos})
        connect(e, &QLineEdit::editingFinished, this, [this] { SetTotal(); });
    // Salary and discounts open the same detail, because both amounts come from the employee's own
    // row.
    connect(BtnSalario, &QToolButton::clicked, this, [this] { DetalheFuncionario(); });
    connect(BtnDescontos, &QToolButton::clicked, this, [this] { DetalheFuncionario(); });
    connect(BtnComissoes, &QToolButton::clicked, this, [this] { DetalheComissoes(); });
    connect(BtnCreditos, &QToolButton::clicked, this, [this] { DetalheCreditos(); });
    connect(BtnDebitos, &QToolButton::clicked, this, [this] { DetalheDebitos(); });
    connect(BtnVales, &QToolButton::clicked, this, [this] { DetalheVales(); });

    auto *botoes = new QGridLayout;
    botoes->setContentsMargins(12, 0, 12, 0);
    botoes->setSpacing(6);
    BtnPesquisar =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("PESQUISA F2"));
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnPagar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnPagar"), QStringLiteral("PAGAR F3"));
    BtnPagar->OnClick = [this] { Pagamento(); };
    BtnEstornar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnEstornar"), QStringLiteral("ESTORNA F4"));
    BtnEstornar->OnClick = [this] { Estornar(); };
    BtnConsultar =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnConsultar"), QStringLiteral("CONSULTA F5"));
    BtnConsultar->OnClick = [this] { Consultar(); };
    BtnImprimir = vxcaixactl::botao(this, Tema, QStringLiteral("BtnImprimir"), QStringLiteral("IMPRIMIR F6"));
    BtnImprimir->OnClick = [this] { Imprimir(); };
    BtnFechar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("FECHAR ESC"));
    BtnFechar->setCancel(true);
    BtnFechar->setModalResult(ui::mrCancel);
    botoes->addWidget(BtnPesquisar, 0, 0);
    botoes->addWidget(BtnPagar, 0, 1);
    botoes->addWidget(BtnEstornar, 0, 2);
    botoes->addWidget(BtnConsultar, 1, 0);
    botoes->addWidget(BtnImprimir, 1, 1);
    botoes->addWidget(BtnFechar, 1, 2);
    layout->addLayout(botoes);
}

void TFrmFunSalarios::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A restore by the window system also arrives as a show event; going on would wipe the chosen
    // employee and the amounts on the screen.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmFunSalarios.FormShow"), kTraceFunSalarios + QStringLiteral("2"));
    // The lookup writes the chosen employee into the one row of FUN.
    vxdb::MemDataSet &fun = DMTemp->FUN;
    // Emptying before appending keeps FUN at exactly one row. The row is left in its insert state
    // for the lookup to write to, and done cancels it when the window closes.
    fun.EmptyDataSet();
    fun.Append();
    const QDate hoje = QDate::currentDate();
    // Proposes the whole current month; daysInMonth gives the right last day, 29 in February of a
    // leap year.
    EdtIni->setValue(QDate(hoje.year(), hoje.month(), 1));
    EdtFim->setValue(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    for (TVXControlEdit *e :
         {EdtSalario, EdtExtra, EdtComissoes, EdtCreditos, EdtDescontos, EdtDebitos, EdtVales, EdtPagar})
        valorMoeda(e, rtl::Currency());
    CbFun->setFocus();
}

// FUN belongs to the shared temporary data module and outlives this window, so a row still being
// inserted or edited is cancelled before closing. Without this the data set would stay in that
// state for its next user.
void TFrmFunSalarios::done(int result)
{
    TraceExec(QStringLiteral("TFrmFunSalarios.FormClose"), kTraceFunSalarios + QStringLiteral("3"));
    if (DMTemp && (DMTemp->FUN.State() == vxdb::DataSetState::Insert ||
                   DMTemp->FUN.State() == vxdb::DataSetState::Edit))
        DMTemp->FUN.Cancel();
    ui::Form::done(result);
}

// Gives the code of the chosen employee, or 0 when the temporary data module is absent or FUN is
// not open. The checks in this window take 0 as "none chosen", so 0 cannot serve as an employee's
// code.
int TFrmFunSalarios::funcionario() const
{
    if (!DMTemp || !DMTemp->FUN.Active())
        return 0;
    return DMTemp->FUN.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger();
}

// Checks the employee first, then each date, then their order. It stops at the first failure with
// a message and the focus on the field to correct, so callers just return on false and may
// otherwise take both dates as valid.
bool TFrmFunSalarios::conferePeriodo()
{
    if (funcionario() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Selecione um funcionário!"));
        CbFun->setFocus();
        return false;
    }
    const QDate inicio = vxcaixactl::data(EdtIni);
    const QDate fim = vxcaixactl::data(EdtFim);
    if (!inicio.isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data de início!"));
        EdtIni->setFocus();
        return false;
    }
    if (!fim.isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data de fim!"));
        EdtFim->setFocus();
        return false;
    }
    // Equal dates pass: a period of a single day is accepted.
    if (fim < inicio) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A data inicial não pode ser maior que a final!"));
        EdtIni->setFocus();
        return false;
    }
    return true;
}

// Guards the two actions that change the cash entries. It compares the employee but not the dates:
// the month paid or reversed is that of the last search, and new dates count only after searching
// again.
bool TFrmFunSalarios::pesquisaValida()
{
    // The origin belongs to the employee searched: paying or reversing with
    // another one chosen would replace that employee's payment of the month
    // with an entry under the other's name.
    if (IdPagamento.isEmpty() || funcionario() != m_funPesquisado) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Você deve fazer uma pesquisa antes!"));
        return false;
    }
    return true;
}

// Loads each amount except the extra hours, which have no source in the database and keep what the
// user typed. Salary and discounts typed by hand are replaced by the values of the employee's row.
void TFrmFunSalarios::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnPesquisarClick"), kTraceFunSalarios + QStringLiteral("4"));
    if (!conferePeriodo())
        return;
    const int codigo = funcionario();
    const QDate inicio = vxcaixactl::data(EdtIni);
    const QDate fim = vxcaixactl::data(EdtFim);

    // Opening the case must come before DM->FUN is read, since the amounts below are taken from
    // the row it selects.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = :FUN"), 0,
                                {{QStringLiteral("FUN"), codigo}});
    vxdb::DataSet &fun = DM->FUN;
    auto fixo = [&fun](const char *campo) {
        return fun.FieldByName(QString::fromLatin1(campo)).AsCurrency();
    };
    valorMoeda(EdtSalario, fixo("FUN_SALARIO"));
    // Shows three deductions as one amount: 80, 120 and 50 appear as 250. Pagamento does not split
    // this field again; it reads FUN_ABATIMENTOS from the row.
    valorMoeda(EdtDescontos, fixo("FUN_VALETRANSPORTE") + fixo("FUN_DESCONTOS") + fixo("FUN_ABATIMENTOS"));

    const vxclientes::Parametros periodo{{QStringLiteral("FUN"), codigo},
                                         {QStringLiteral("DATAINI"), inicio},
                                         {QStringLiteral("DATAFIM"), fim}};
    // The commissions are summed with both ends of the period included, as are the movements and
    // vouchers below.
    valorMoeda(
        EdtComissoes,
        vxclientes::somaMoeda(QStringLiteral("SELECT SUM(COMISSAO) TOTAL FROM SP_COMISSAO WHERE FUN_CODIGO = "
                                             ":FUN AND DATA >= :DATAINI AND DATA <= :DATAFIM"),
                              periodo));
    const QString datasCaf = QStringLiteral(" AND CAF_DATA >= :DATAINI AND CAF_DATA <= :DATAFIM");
    // A movement counts by its net amount and on one side only: credit 100 with debit 30 adds 70
    // to the credits and nothing to the debits. One with equal amounts enters neither sum.
    const QString somaCreditos = QStringLiteral(
        "SELECT SUM(CAF_CREDITO-CAF_DEBITO) TOTAL FROM CAIXAFUN WHERE FUN_CODIGO = :FUN AND "
        "CAF_CREDITO > CAF_DEBITO");
    const QString somaDebitos = QStringLiteral(
        "SELECT SUM(CAF_DEBITO-CAF_CREDITO) TOTAL FROM CAIXAFUN WHERE FUN_CODIGO = :FUN AND "
        "CAF_CREDITO < CAF_DEBITO");
    // The window shows every movement of the period; only those settled with
    // the salary count for the payment.
    valorMoeda(EdtCreditos, vxclientes::somaMoeda(somaCreditos + datasCaf, periodo));
    valorMoeda(EdtDebitos, vxclientes::somaMoeda(somaDebitos + datasCaf, periodo));
    // The same sums, narrowed to the modes settled with the salary. With a credit of 100 in mode 0
    // and another of 40 in mode 1, the field shows 140 and CreditosPagar holds 100. Both added
    // pieces begin with " AND ", so they can be joined in either order.
    const rtl::Currency creditosPagar = vxclientes::somaMoeda(somaCreditos + kModosDoSalario + datasCaf, periodo);
    const rtl::Currency debitosPagar = vxclientes::somaMoeda(somaDebitos + kModosDoSalario + datasCaf, periodo);
    valorMoeda(EdtVales,
               vxclientes::somaMoeda(QStringLiteral("SELECT SUM(VAL_QTDE*VAL_VALOR) TOTAL FROM VALES "
                                                    "WHERE FUN_CODIGO = :FUN AND VAL_DATA >= :DATAINI "
                                                    "AND VAL_DATA <= :DATAFIM"),
                                     periodo));

    // The state that paying and reversing rely on is stored only after the statements above have
    // run. If one of them raises an exception, the id, month and employee of the earlier search
    // stay together.
    CreditosPagar = creditosPagar;
    DebitosPagar = debitosPagar;
    MesReferencia = rtl::FormatDateTime(QStringLiteral("mm/yyyy"), inicio);
    // Employee 42 with a period starting in March 2024 gives "FUN00042032024". Only the month of
    // the start date enters, so two periods of one employee that start in the same month share the
    // id, and paying the second replaces the first. Changing this format would cut the link to
    // payments already written.
    IdPagamento = QStringLiteral("FUN") + QStringLiteral("%1").arg(codigo, 5, 10, QLatin1Char('0')) +
                  rtl::FormatDateTime(QStringLiteral("mmyyyy"), inicio);
    m_funPesquisado = codigo;
    // Comes last, since it reads the total's terms back from the fields filled above.
    SetTotal();
}

// Adds up what the fields hold now, typed values included, for display only; Pagamento works out
// its own value. Salary 2000, extra hours 100, commissions 300 and credits 140, less discounts
// 250, debits 40 and vouchers 60, show 2190. Nothing stops the result at zero: larger deductions
// give a negative amount.
void TFrmFunSalarios::SetTotal()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.SetTotal"), kTraceFunSalarios + QStringLiteral("5"));
    const rtl::Currency total = vxcaixactl::moeda(EdtSalario) + vxcaixactl::moeda(EdtExtra) +
                                vxcaixactl::moeda(EdtComissoes) + vxcaixactl::moeda(EdtCreditos) -
                                vxcaixactl::moeda(EdtDescontos) - vxcaixactl::moeda(EdtDebitos) -
                                vxcaixactl::moeda(EdtVales);
    valorMoeda(EdtPagar, total);
}

// Writes the payment of the month last searched as one cash entry under IdPagamento. Nothing is
// written when the search does not match the employee or the user does not confirm.
void TFrmFunSalarios::Pagamento()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.Pagamento"), kTraceFunSalarios + QStringLiteral("6"));
    if (!pesquisaValida())
        return;
    if (MsgPergunta(QStringLiteral("Pagamento"), QStringLiteral("Deseja efetivar pagamentos do mês ") +
                                                     MesReferencia +
                                                     QStringLiteral(" para este funcionário?")) != ui::mrOk)
        return;
    const int codigo = funcionario();
    // The employee's row is read again because DM->FUN is shared and may have been opened on
    // another row since the search; FUN_ABATIMENTOS is taken from it below.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = :FUN"), 0,
                                {{QStringLiteral("FUN"), codigo}});
    const QString nome =
        vxclientes::valorDe(QStringLiteral("SELECT FUN_NOME FROM FUNCIONARIOS WHERE FUN_CODIGO = :FUN"),
                            {{QStringLiteral("FUN"), codigo}}, QStringLiteral("FUN_NOME"))
            .toString();
    // The payment deducts only the employee's deductions and the vouchers,
    // and counts only the movements settled with the salary; the discounts
    // shown are not taken off.
    const rtl::Currency valor = vxcaixactl::moeda(EdtSalario) + vxcaixactl::moeda(EdtExtra) + CreditosPagar +
                                vxcaixactl::moeda(EdtComissoes) - DebitosPagar -
                                DM->FUN.FieldByName(QStringLiteral("FUN_ABATIMENTOS")).AsCurrency() -
                                vxcaixactl::moeda(EdtVales);
    // By numbers: salary 2000, extra hours 100, CreditosPagar 100 and commissions 300, less
    // DebitosPagar 40, FUN_ABATIMENTOS 50 and vouchers 60, pay 2350. All three dates of the entry
    // are the day of payment; the month it refers to is carried by the texts and the id.
    const QDate hoje = QDate::currentDate();
    // The earlier payment of the month goes only when the new one is written.
    vxcaixa::gravarComoUm([&] {
        // Has to come before the new entry is written: both use the same id, so deleting
        // afterwards would remove the new entry as well.
        caixa_deleteid(IdPagamento);
        caixa_lancarvalordet(QStringLiteral("CAIXA"), QStringLiteral("DINHEIRO"),
                             QStringLiteral("SALÁRIOS E COMISSÕES"), hoje, hoje, hoje,
                             QStringLiteral("REF.: ") + MesReferencia + QStringLiteral(" - ") + nome,
                             MesReferencia, IdPagamento, rtl::Currency(), valor, 0);
    });
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Pagamento realizado!"));
}

// Removes the cash entries under the id of the last search. Because the id is built from the
// employee and the month alone, a payment made on another day or in another session is found again
// by searching the same month. The movements and vouchers behind the amounts are not touched.
void TFrmFunSalarios::Estornar()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnEstornarClick"), kTraceFunSalarios + QStringLiteral("7"));
    if (!pesquisaValida())
        return;
    if (MsgPergunta(QStringLiteral("Estornar Movimentos"),
                    QStringLiteral("Deseja cancelar os movimentos lançados no mês de ") + MesReferencia +
                        QStringLiteral(" para este funcionário?")) != ui::mrOk)
        return;
    caixa_deleteid(IdPagamento);
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
}

void TFrmFunSalarios::Consultar()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnConsultarClick"), kTraceFunSalarios + QStringLiteral("8"));
    // Finds the entries by the id kept from the last search, so the list follows the employee and
    // month searched and not what the fields show now.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_ID = :ID"), 0,
                                {{QStringLiteral("ID"), IdPagamento}});
    DM->DataCase.ExecuteGrid(QStringLiteral("CAI"));
}

void TFrmFunSalarios::Imprimir()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnImprimirClick"), kTraceFunSalarios + QStringLiteral("9"));
    // The print takes its arguments by position: the eight amounts in the order of the screen,
    // then the start and end dates. Changing this order means changing the print as well. The
    // amounts are read from the fields, so typed values are printed.
    QVariantList argumentos;
    for (TVXControlEdit *e :
         {EdtSalario, EdtExtra, EdtComissoes, EdtCreditos, EdtDescontos, EdtDebitos, EdtVales, EdtPagar})
        argumentos << QVariant::fromValue(vxcaixactl::moeda(e));
    argumentos << vxcaixactl::data(EdtIni) << vxcaixactl::data(EdtFim);
    entrypoints::RunPrint(QStringLiteral("ImprimirReciboSalario"), argumentos);
}

// Serves both the salary and the discounts button. It needs only the employee, so it makes its own
// check instead of calling conferePeriodo, which would also demand a valid period.
void TFrmFunSalarios::DetalheFuncionario()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnSalarioClick"), kTraceFunSalarios + QStringLiteral("10"));
    const int codigo = funcionario();
    if (codigo == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Você não selecionou o funcionário!"));
        CbFun->setFocus();
        return;
    }
    DM->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = :FUN"), 0,
                                {{QStringLiteral("FUN"), codigo}});
    DM->DataCase.ExecuteGrid(QStringLiteral("FUN"));
}

void TFrmFunSalarios::DetalheComissoes()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnComissoesClick"), kTraceFunSalarios + QStringLiteral("11"));
    if (!conferePeriodo())
        return;
    // Uses the employee and dates now in the fields, with the same inclusive bounds as the sum in
    // Pesquisar; no earlier search is needed.
    DM->DataCase.OpenDataSetSQL(
        QStringLiteral("COMISS"),
        QStringLiteral("WHERE FUN_CODIGO = :FUN AND DATA >= :DATAINI AND DATA <= :DATAFIM"), 0,
        {{QStringLiteral("FUN"), funcionario()},
         {QStringLiteral("DATAINI"), vxcaixactl::data(EdtIni)},
         {QStringLiteral("DATAFIM"), vxcaixactl::data(EdtFim)}});
    DM->DataCase.ExecuteGrid(QStringLiteral("COMISS"));
}

// Lists the movements on one side of the credit and debit split. The sign is an operator and
// cannot be bound as a parameter, so it is joined into the text and must stay a constant given by
// the callers. With ">" the condition reads "CAF_CREDITO > CAF_DEBITO", the same split as the
// sums: credit 100 with debit 30 is listed under credits only.
void TFrmFunSalarios::detalheMovimentos(const QString &sinal)
{
    if (!conferePeriodo())
        return;
    // The detail lists every movement of the period, whatever its mode.
    DM->DataCase.OpenDataSetSQL(
        QStringLiteral("CAF"),
        QStringLiteral("WHERE FUN_CODIGO = :FUN AND CAF_CREDITO ") + sinal +
            QStringLiteral(" CAF_DEBITO AND CAF_DATA >= :DATAINI AND CAF_DATA <= :DATAFIM"),
        0,
        {{QStringLiteral("FUN"), funcionario()},
         {QStringLiteral("DATAINI"), vxcaixactl::data(EdtIni)},
         {QStringLiteral("DATAFIM"), vxcaixactl::data(EdtFim)}});
    DM->DataCase.ExecuteGrid(QStringLiteral("CAF"));
}

void TFrmFunSalarios::DetalheCreditos()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnCreditosClick"), kTraceFunSalarios + QStringLiteral("12"));
    detalheMovimentos(QStringLiteral(">"));
}

void TFrmFunSalarios::DetalheDebitos()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnDebitosClick"), kTraceFunSalarios + QStringLiteral("13"));
    // The opposite sign of DetalheCreditos, so no movement appears in both lists and one with
    // equal amounts appears in neither.
    detalheMovimentos(QStringLiteral("<"));
}

void TFrmFunSalarios::DetalheVales()
{
    TraceExec(QStringLiteral("TFrmFunSalarios.BtnValesClick"), kTraceFunSalarios + QStringLiteral("14"));
    if (!conferePeriodo())
        return;
    // Selects the vouchers by the same conditions as the sum behind EdtVales, which multiplies
    // quantity by value: 2 at 15,50 and 1 at 10,00 make 41,00 there.
    DM->DataCase.OpenDataSetSQL(
        QStringLiteral("VAL"),
        QStringLiteral("WHERE FUN_CODIGO = :FUN AND VAL_DATA >= :DATAINI AND VAL_DATA <= :DATAFIM"), 0,
        {{QStringLiteral("FUN"), funcionario()},
         {QStringLiteral("DATAINI"), vxcaixactl::data(EdtIni)},
         {QStringLiteral("DATAFIM"), vxcaixactl::data(EdtFim)}});
    DM->DataCase.ExecuteGrid(QStringLiteral("VAL"));
}

void TFrmFunSalarios::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first and, as key is a reference, can change it before the table
    // below is consulted.
    ui::Form::FormKeyDown(key, shift);
    // Keys are tied to the buttons and not to the methods, so the action of a key is defined in
    // one place, the button's own setup.
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                       {Qt::Key_F2, BtnPesquisar},
                       {Qt::Key_F3, BtnPagar},
                       {Qt::Key_F4, BtnEstornar},
                       {Qt::Key_F5, BtnConsultar}});
}
