/*
 * Lists the rows of the shared QENT query in a grid and marks the selected item, or its whole
 * sale, as delivered with one UPDATE on ENTREGAR. Showing the form opens the query unless the
 * opener has done so, and starts a new row in the shared FUN record, where the lookup keeps the
 * chosen deliverer. Both buttons and their keys lead to baixar, which checks the row, asks,
 * updates, commits and then runs the query again so the grid shows the new state.
 */
#include "formpdventregas.h"

#include "clientes.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Trace prefix; each traced handler adds its own digit, so FORMPDVENTREGAS3 is the item button and
// FORMPDVENTREGAS4 the sale button.
const QString kTracePDVEntregas = QStringLiteral("FORMPDVENTREGAS");

const QString kSQLPendentesPDV =
    QStringLiteral("SELECT * FROM VW_ENTREGAR WHERE FALTA <> 0 ORDER BY DATA, HORA");

// Null while the query module does not exist. Each caller tests the result, so the form can still
// be built and shown without it, with an empty grid.
vxdb::Query *queryEntregasPDV()
{
    return DMQuery ? &DMQuery->QENT : nullptr;
}

// Code of the deliverer held in the FUN record, or 0 when the module is missing or the record is
// closed or empty. baixar takes 0 as "no deliverer named".
int entregadorPDV()
{
    if (!DMTemp || !DMTemp->FUN.Active() || DMTemp->FUN.IsEmpty())
        return 0;
    return DMTemp->FUN.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger();
}

} // namespace

TFrmPDVEntregas::TFrmPDVEntregas(QWidget *owner, bool queryAberta)
    : TVXFormTitulada(owner), m_queryAberta(queryAberta)
{
    TraceExec(QStringLiteral("TFrmPDVEntregas.FormCreate"), kTracePDVEntregas + QStringLiteral("1"));
    setFont(vxclientes::fonte(10, true));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmPDVEntregas"), QStringLiteral("Entregas Pendentes"), 900,
                                  520, vxcaixactl::estiloTitulo(10));

    DBGEntregas = new TVXDbGrid(this);
    DBGEntregas->setObjectName(QStringLiteral("DBGEntregas"));
    DBGEntregas->setTheme(Tema);
    if (vxdb::Query *q = queryEntregasPDV()) {
        DBGEntregas->setDataSet(q);
        const struct
        {
            const char *campo, *titulo;
            int largura;
        } colunas[] = {{"DATA", "Data", 90},      {"HORA", "Hora", 70},          {"CLIENTE", "Cliente", 200},
                       {"PRODUTO", "Produto", 200}, {"TIPOSTR", "Tipo", 170},    {"VENDA", "Nº Venda", 80},
                       {"FALTA", "Qtde", 70}};
        // The table order is the column order on screen. The texts go through fromUtf8 because a
        // title such as "Nº Venda" is not plain ASCII.
        for (const auto &c : colunas)
            DBGEntregas->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
    }
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 6, 10, 6);
    corpo->addWidget(DBGEntregas, 1);

    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("ENTREGADOR (opcional - F4):"), this));
    CbEntregador = new TVXLookup(this);
    CbEntregador->setObjectName(QStringLiteral("CbEntregador"));
    if (TVXDBManager *m = VXDBManager()) {
        CbEntregador->setHaIBDataBase(m->Database);
        CbEntregador->setHaIBTransaction(m->Transaction);
    }
    CbEntregador->setHaLookTable(QStringLiteral("FUNCIONARIOS"));
    CbEntregador->setHaLookField(QStringLiteral("FUN_NOME"));
    CbEntregador->setHaLookKeyField(QStringLiteral("FUN_CODIGO"));
    CbEntregador->setHaLookWhere(QStringLiteral("WHERE FUN_ATIVO = 0"));
    CbEntregador->setMinimumHeight(26);
    CbEntregador->setMinimumWidth(300);
    linha->addWidget(CbEntregador);
    linha->addStretch();
    corpo->addLayout(linha);
    layout->addLayout(corpo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnProduto = vxcaixactl::botao(this, Tema, QStringLiteral("BtnProduto"), QStringLiteral("Baixar Produto F2"));
    BtnProduto->OnClick = [this] { BaixarProduto(); };
    BtnVenda = vxcaixactl::botao(this, Tema, QStringLiteral("BtnVenda"), QStringLiteral("Baixar Venda F3"));
    BtnVenda->OnClick = [this] { BaixarVenda(); };
    BtnFechar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnFechar->setCancel(true);
    BtnFechar->setModalResult(ui::mrCancel);
    botoes->addWidget(BtnProduto);
    botoes->addWidget(BtnVenda);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);

    // The deliverer lives in the one-row employee record of the temporary module.
    if (DMTemp) {
        vxdb::MemDataSet &fun = DMTemp->FUN;
        if (!fun.Active())
            fun.Open();
        CbEntregador->DataLink()->setDataSource(&fun);
        CbEntregador->DataLink()->setDataField(QStringLiteral("FUN_CODIGO"));
    }
}

// FUN belongs to the shared temporary module and outlives the form, so the row that showEvent
// appended is cancelled here. Otherwise the record would stay in insert state for its next user.
TFrmPDVEntregas::~TFrmPDVEntregas()
{
    if (DMTemp && (DMTemp->FUN.State() == vxdb::DataSetState::Insert ||
                   DMTemp->FUN.State() == vxdb::DataSetState::Edit))
        DMTemp->FUN.Cancel();
}

void TFrmPDVEntregas::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous shows come from the window system, for instance on restoring a minimized window.
    // They must not reset the deliverer or move the focus.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmPDVEntregas.FormShow"), kTracePDVEntregas + QStringLiteral("2"));
    vxdb::Query *q = queryEntregasPDV();
    // With queryAberta the opener's own SQL and rows stay untouched; otherwise QENT is loaded with
    // the pending deliveries, ordered by date and time.
    if (q && !m_queryAberta) {
        q->Close();
        q->setSQL(kSQLPendentesPDV);
        q->Open();
    }
    m_queryAberta = true; // a second show keeps the rows as they are
    if (DMTemp) {
        vxdb::MemDataSet &fun = DMTemp->FUN;
        // A pending insert or edit is dropped before the record is closed. The Append then leaves
        // a new row in insert state for the lookup to write to, so a deliverer has to be chosen
        // again after each show.
        if (fun.State() == vxdb::DataSetState::Insert || fun.State() == vxdb::DataSetState::Edit)
            fun.Cancel();
        fun.Close();
        fun.Open();
        fun.Append();
    }
    DBGEntregas->setFocus();
}

void TFrmPDVEntregas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first. Since key is a reference, setting it to 0 also tells the
    // caller that it was used, and this happens before the click, which may open a message box.
    ui::Form::FormKeyDown(key, shift);
    switch (key) {
    case Qt::Key_F2: key = 0; BtnProduto->Click(); break;
    case Qt::Key_F3: key = 0; BtnVenda->Click(); break;
    case Qt::Key_F4: key = 0; CbEntregador->setFocus(); break;
    case Qt::Key_Escape: key = 0; BtnFechar->Click(); break;
    default: break;
    }
}

void TFrmPDVEntregas::BaixarProduto()
{
    TraceExec(QStringLiteral("TFrmPDVEntregas.BtnProdutoClick"), kTracePDVEntregas + QStringLiteral("3"));
    baixar(false);
}

void TFrmPDVEntregas::BaixarVenda()
{
    TraceExec(QStringLiteral("TFrmPDVEntregas.BtnVendaClick"), kTracePDVEntregas + QStringLiteral("4"));
    baixar(true);
}

// Shared path of both buttons: vendaInteira selects the question, the WHERE column and the code
// bound to it.
void TFrmPDVEntregas::baixar(bool vendaInteira)
{
    vxdb::Query *q = queryEntregasPDV();
    const bool temLinha = q && q->Active() && !q->IsEmpty();
    const int item = temLinha ? q->FieldByName(QStringLiteral("VEI_CODIGO")).AsInteger() : 0;
    // A missing, closed or empty query gives item 0, so this one test covers them all. Past it q
    // is known to be non-null and on a row.
    if (item == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma entrega a realizar!"));
        return;
    }
    // The form's own SQL leaves out rows with FALTA = 0, but an opener's query may still list
    // them.
    if (q->FieldByName(QStringLiteral("FALTA")).AsFloat() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A entrega do item selecionado já foi realizada!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Baixar Entrega"),
                    vendaInteira ? QStringLiteral("Deseja baixar a entrega desta venda?")
                                 : QStringLiteral("Deseja baixar a entrega deste item?")) != 1)
        return;
    const int entregador = entregadorPDV();
    // The delivered quantity is set to the full ENT_QTDE, so there is no partial delivery here: a
    // row with ENT_QTDE 5 ends with ENT_ENTREGUE 5. Date and time come from the database server,
    // not from this computer.
    QString sql = QStringLiteral(
        "UPDATE ENTREGAR SET ENT_DATASAIDA = CURRENT_DATE, ENT_HORASAIDA = CURRENT_TIME, ENT_ENTREGUE = ENT_QTDE");
    // Without a deliverer the column is left out of the statement, so a stored FUN_CODIGO is kept.
    // The parameter below is bound under the same condition and must stay in step with this one.
    if (entregador != 0)
        sql += QStringLiteral(", FUN_CODIGO = :FUNCIONARIO");
    sql += vendaInteira ? QStringLiteral(" WHERE VEN_CODIGO = :CODIGO") : QStringLiteral(" WHERE VEI_CODIGO = :CODIGO");
    const int codigo = vendaInteira ? q->FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger() : item;
    // Taken before the query is closed, to put the cursor back near the same place afterwards.
    const int posicao = q->RecNo();
    {
        vxdb::UnitOfWork work(DM->DBTrans);
        vxdb::Query u(&DM->BaseDados, &DM->DBTrans);
        u.setSQL(sql);
        u.ParamByName(QStringLiteral("CODIGO")).setValue(QVariant(codigo));
        if (entregador != 0)
            u.ParamByName(QStringLiteral("FUNCIONARIO")).setValue(QVariant(entregador));
        u.ExecSQL();
        // The commit comes before QENT is reopened below. If ExecSQL throws, both the commit and
        // the success message are skipped.
        work.CommitRetaining();
    }
    // Runs the query's current SQL again rather than the form's constant, so an opener's selection
    // survives the refresh.
    const QString texto = q->SQL();
    q->Close();
    q->setSQL(texto);
    q->Open();
    // Delivered rows may have left the list, so the position is capped at the new count: from row
    // 5 with 3 rows left, the cursor goes to row 3.
    if (posicao > 0 && !q->IsEmpty())
        q->setRecNo(std::min(posicao, q->RecordCount()));
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Entrega realizada com sucesso!"));
}
