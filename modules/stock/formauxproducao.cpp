/*
 * Lists the customers whose scheduled orders fall on one weekday and generates those orders for a
 * delivery date through a stored procedure. The constructor builds the controls and binds the grid
 * to the shared query QPRL; FormShow then fills that query for DiaSemana and derives SemSaldo from
 * its rows. BtnGerarClick trusts that flag, so FormShow has to run first. A blocked customer, an
 * invalid date or a refused question ends the click before the procedure runs.
 */
#include "formauxproducao.h"

#include "dm.h"
#include "dmquery.h"
#include "stock_compras.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char *const kTraceProducao = "PRODUZ";

vxdb::Query &listaProducao()
{
    return DMQuery->QPRL;
}

} // namespace

TFrmAux_Producao::TFrmAux_Producao(int diaSemana, QWidget *owner)
    : TVXFormTitulada(owner), DiaSemana(diaSemana)
{
    TraceExec("TFrmAux_Producao.FormCreate", kTraceProducao, 1);
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAux_Producao"), QStringLiteral("Lista de Pedidos a Gerar"), 680, 480);
    setWindowTitle(QStringLiteral("Produção e Separação Diária"));
    setEnterAsTab(true);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without the query module the grid stays unbound, but the window can still be built.
    if (DMQuery)
        DBG->setDataSet(&listaProducao());
    DBG->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 330);
    DBG->AddColumn(QStringLiteral("STATUS"), QStringLiteral("Status"), 140);
    DBG->AddColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 110).setAlignment(taRightJustify);
    layout->addWidget(DBG, 1);

    auto *entrega = new QHBoxLayout;
    entrega->setContentsMargins(10, 4, 10, 4);
    EdtEntrega = vxcaixactl::campo(this, Tema, QStringLiteral("EdtEntrega"), esDate);
    EdtEntrega->setEditMask(QStringLiteral("!99/99/9999;1; "));
    EdtEntrega->setEditFormat(QStringLiteral("DD/MM/YYYY"));
    EdtEntrega->setFixedWidth(110);
    LblAviso = new QLabel(QStringLiteral("Ao GERAR serão emitidas vendas sob a forma de pagamento FIADO. Produtos "
                                         "ao consumidor geram apenas produção."),
                          this);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setWordWrap(true);
    entrega->addWidget(new QLabel(QStringLiteral("Entregar em:"), this));
    entrega->addWidget(EdtEntrega);
    entrega->addSpacing(10);
    entrega->addWidget(LblAviso, 1);
    layout->addLayout(entrega);

    BtnGerar = VXBotaoTema(this, Tema, QStringLiteral("BtnGerar"), QStringLiteral("Gerar F2"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnGerar->OnClick = [this] { BtnGerarClick(); };
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    VXLinhaBotoes(layout, {10, 4, 10, 0}, {BtnGerar}, {BtnFechar});
}

void TFrmAux_Producao::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // A key that matches neither button goes on to the base form.
    if (!VXTeclaBotao(key, {{Qt::Key_F2, BtnGerar}, {Qt::Key_Escape, BtnFechar}}))
        ui::Form::FormKeyDown(key, shift);
}

void TFrmAux_Producao::FormShow()
{
    TraceExec("TFrmAux_Producao.FormShow", kTraceProducao, 2);
    vxdb::Query &q = listaProducao();
    // The query is shared and may still be open from an earlier showing, so it is closed before
    // its SQL and parameter are set.
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM SP_GETPRODCLIENTELIST(:DIA)"));
    q.ParamByName(QStringLiteral("DIA")).setAsInteger(DiaSemana);
    q.Open();
    // The scan below can only raise the flag; without this reset a blocked customer of an earlier
    // list would keep generation stopped.
    SemSaldo = false;
    {
        // The scan moves the cursor of the very dataset the grid shows, so its controls are
        // disabled for the duration of the block.
        vxdb::ControlsDisabled quieto(q);
        // Only the first character counts: a status starting "2" raises the flag, one starting
        // "12" does not. An empty list leaves it false.
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("STATUS")).AsString().startsWith(QLatin1Char('2')))
                SemSaldo = true;
        q.First();
    }
}

void TFrmAux_Producao::BtnGerarClick()
{
    TraceExec("TFrmAux_Producao.BtnGerarClick", kTraceProducao, 3);
    // 1
    if (SemSaldo) {
        // The procedure takes the weekday and no customer, so it cannot leave one out: a single
        // blocked customer stops the whole list.
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Um ou mais clientes não possuem saldo para efetuar a operação !\rOs pedidos são "
                               "gerados sob a forma de pagamento FIADO e, por isso, não será possível continuar."));
        return;
    }
    // 2
    const QDate entrega = vxcaixactl::data(EdtEntrega);
    if (!entrega.isValid()) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Informe a data de entrega !Obs.: mesmo que esteja apenas fabricando para venda no "
                               "local é necessário informar a data de entrega pois a data de produção será baseada "
                               "nela, de acordo com quantos dias antes o produto deve ser produzido."));
        return;
    }
    // 3
    const int funcionario = vxcompras::funcionarioPadrao(true);
    // 4
    if (MsgPergunta(QStringLiteral("Gerar Pedidos"),
                    QStringLiteral("Deseja gerar os pedidos ?\rEles serão gerados com forma de pagamento FIADO e "
                                   "transporte ROMANEIO.")) != ui::mrOk)
        return;
    {
        // The commit comes after the procedure has returned. If ExecSQL throws, the block is left
        // without a commit and the success message is not shown.
        vxdb::UnitOfWork work(DM->DBTrans);
        vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
        q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_PRODUZIRCLIENTE(:DIA, :DATA, :FUNCIONARIO)"));
        q.ParamByName(QStringLiteral("DIA")).setAsInteger(DiaSemana);
        q.ParamByName(QStringLiteral("DATA")).setAsDate(entrega);
        q.ParamByName(QStringLiteral("FUNCIONARIO")).setAsInteger(funcionario);
        q.ExecSQL();
        work.CommitRetaining();
    }
    MsgInfo(QStringLiteral("Gerar Pedidos"), QStringLiteral("Processo concluído com sucesso !"));
}

void TFrmAux_Producao::BtnFecharClick()
{
    setModalResult(ui::mrCancel);
}
