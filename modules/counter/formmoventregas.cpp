/*
 * Moves products between the pending deliveries and one delivery manifest, whose number is given
 * at construction. Two grids show the shared datasets ENT (pending) and ENG (entered in this
 * manifest) of the main data module. When the window is shown, the datasets' own SELECT statements
 * are saved; every later opening adds a WHERE clause to those saved texts, and they are put back
 * on closing or destruction. Adding copies values from the ENT row into a new ENG row, removing
 * deletes ENG rows, and the pending list is then reopened with the last condition searched.
 */
#include "formmoventregas.h"

#include "clientes.h"
#include "dm.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kTraceMovEntregas = QStringLiteral("FORMMOVENTREGAS");

// Parallel to kDatasEntregas: the combo index chosen here selects the date condition there, so
// both arrays must keep the same length and order.
const char *const kPeriodosEntregas[] = {"TODAS AS PENDENTES", "VENDAS DE HOJE",  "VENDAS DE ONTEM",
                                         "ÚLTIMOS 5 DIAS",     "ÚLTIMOS 7 DIAS",  "ÚLTIMOS 15 DIAS",
                                         "ÚLTIMOS 30 DIAS"};
// Each entry is appended to a condition already begun, hence the leading AND; the empty one sets
// no date limit. The ranges count back from today and include it: CURRENT_DATE-5 on the 20th
// accepts the 15th onwards, which is six calendar dates.
const char *const kDatasEntregas[] = {"",
                                      " AND ENT_DATA = CURRENT_DATE",
                                      " AND ENT_DATA = CURRENT_DATE-1",
                                      " AND ENT_DATA >= CURRENT_DATE-5",
                                      " AND ENT_DATA >= CURRENT_DATE-7",
                                      " AND ENT_DATA >= CURRENT_DATE-15",
                                      " AND ENT_DATA >= CURRENT_DATE-30"};

// True when the dataset is open and its current row has a non-zero key. The order of the tests
// matters: the field is read only once the dataset is known to be open and not empty.
bool temLinhaEntregas(vxdb::DataSet &ds, const char *chave)
{
    return ds.Active() && !ds.IsEmpty() && ds.FieldByName(QLatin1String(chave)).AsInteger() != 0;
}

} // namespace

// Only builds the controls; no statement is changed and no list opened until showEvent. DM may be
// null here, in which case the grids are created without dataset or columns.
TFrmMovEntregas::TFrmMovEntregas(int romaneio, QWidget *owner) : TVXFormTitulada(owner), m_romaneio(romaneio)
{
    TraceExec(QStringLiteral("TFrmMovEntregas.FormCreate"), kTraceMovEntregas + QStringLiteral("1"));
    setFont(vxclientes::fonte(10, true));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmMovEntregas"), QStringLiteral("Entregas"), 960, 640,
                                  vxcaixactl::estiloTitulo(10));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 6, 10, 6);
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    EdtCliente = vxcaixactl::campo(this, Tema, QStringLiteral("EdtCliente"), esText);
    EdtCliente->setMinimumWidth(280);
    busca->addWidget(EdtCliente);
    busca->addWidget(new QLabel(QStringLiteral("Período:"), this));
    QStringList periodos;
    for (const char *p : kPeriodosEntregas)
        periodos << QString::fromUtf8(p);
    CbPeriodo = vxcaixactl::lista(this, QStringLiteral("CbPeriodo"), periodos, false);
    CbPeriodo->setCurrentIndex(0);
    busca->addWidget(CbPeriodo);
    BtnPesquisar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    busca->addWidget(BtnPesquisar);
    busca->addStretch();
    corpo->addLayout(busca);

    // Builds either grid. The two datasets name date and quantity with different prefixes (ENT_
    // and ENG_), so those columns depend on the flag, and the delivered quantity is shown only on
    // the pending side.
    auto grade = [this](const QString &nome, vxdb::DataSet *ds, bool entregues) {
        auto *g = new TVXDbGrid(this);
        g->setObjectName(nome);
        g->setTheme(Tema);
        if (ds) {
            g->setDataSet(ds);
            const QString qtde = entregues ? QStringLiteral("ENG_QTDE") : QStringLiteral("ENT_QTDE");
            const QString data = entregues ? QStringLiteral("ENG_DATA") : QStringLiteral("ENT_DATA");
            g->AddColumn(data, QStringLiteral("Data"), 90);
            g->AddColumn(QStringLiteral("VEN_CODIGO"), QStringLiteral("Venda"), 70);
            g->AddColumn(QStringLiteral("CON_NOME"), QStringLiteral("Cliente"), 260);
            g->AddColumn(QStringLiteral("PRO_NOME"), QStringLiteral("Produto"), 260);
            g->AddColumn(qtde, QStringLiteral("Qtde"), 70);
            if (!entregues)
                g->AddColumn(QStringLiteral("ENT_ENTREGUE"), QStringLiteral("Entregue"), 80);
        }
        return g;
    };
    auto *lbl1 = new QLabel(QStringLiteral("PRODUTOS A ENTREGAR"), this);
    corpo->addWidget(lbl1);
    DBGPendentes = grade(QStringLiteral("DBGPendentes"), DM ? &DM->ENT : nullptr, false);
    corpo->addWidget(DBGPendentes, 1);

    auto *meio = new QHBoxLayout;
    BtnAdicionar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnAdicionar"), QStringLiteral("Adicionar Item F3"));
    BtnAdicionar->OnClick = [this] { AdicionarItem(); };
    BtnAdicionarTodos =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnAdicionarTodos"), QStringLiteral("Adicionar Itens F4"));
    BtnAdicionarTodos->OnClick = [this] { AdicionarItens(); };
    BtnRemover = vxcaixactl::botao(this, Tema, QStringLiteral("BtnRemover"), QStringLiteral("Remover Item F5"));
    BtnRemover->OnClick = [this] { RemoverItem(); };
    BtnRemoverTodos =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnRemoverTodos"), QStringLiteral("Remover Itens F6"));
    BtnRemoverTodos->OnClick = [this] { RemoverItens(); };
    for (TVXButton *b : {BtnAdicionar, BtnAdicionarTodos, BtnRemover, BtnRemoverTodos})
        meio->addWidget(b);
    meio->addStretch();
    corpo->addLayout(meio);

    corpo->addWidget(new QLabel(QStringLiteral("PRODUTOS ENTREGUES NESTE ROMANEIO"), this));
    DBGEntregues = grade(QStringLiteral("DBGEntregues"), DM ? &DM->ENG : nullptr, true);
    corpo->addWidget(DBGEntregues, 1);
    layout->addLayout(corpo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnFechar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnFechar->setCancel(true);
    BtnFechar->setModalResult(ui::mrCancel);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);

    EdtCliente->installEventFilter(this);
    CbPeriodo->installEventFilter(this);
}

TFrmMovEntregas::~TFrmMovEntregas()
{
    // Covers a window destroyed without passing through done(). After done() the saved flag is
    // already clear and this call does nothing.
    restaurar();
}

// Builds the text that follows WHERE for a combo index. An index outside the table, such as the -1
// of a combo with no selection, falls back to 0, no date limit. The result ends with ORDER BY, so
// further conditions must be put in front of it, as Pesquisar does.
QString TFrmMovEntregas::CondicaoPeriodo(int item)
{
    if (item < 0 || item >= int(std::size(kDatasEntregas)))
        item = 0;
    // Rows already delivered in full drop out for every period: 4 delivered of 10 is listed, 10 of
    // 10 is not.
    return QStringLiteral("ENT_TIPO = 3 AND ENT_ENTREGUE < ENT_QTDE") + QLatin1String(kDatasEntregas[item]) +
           QStringLiteral(" ORDER BY ENT_DATA, ENT_HORA");
}

void TFrmMovEntregas::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // The m_guardado test keeps a second show from saving the already filtered statements as if
    // they were the original ones.
    if (event->spontaneous() || m_guardado || !DM)
        return;
    TraceExec(QStringLiteral("TFrmMovEntregas.FormShow"), kTraceMovEntregas + QStringLiteral("2"));
    m_sqlENT = DM->ENT.SelectSQL();
    m_sqlENG = DM->ENG.SelectSQL();
    m_guardado = true;
    abrirPendentes(CondicaoPeriodo(0));
    abrirEntregues();
}

void TFrmMovEntregas::done(int result)
{
    restaurar();
    ui::Form::done(result);
}

// Both lists are closed and their own statements put back, however the
// window is left.
void TFrmMovEntregas::restaurar()
{
    // Clearing the flag first makes a second call harmless, and lets a later show save the
    // statements again.
    if (!m_guardado || !DM)
        return;
    m_guardado = false;
    DM->ENT.Close();
    DM->ENT.setSelectSQL(m_sqlENT);
    DM->ENG.Close();
    DM->ENG.setSelectSQL(m_sqlENG);
}

// Always starts from the saved statement, so conditions replace each other instead of piling up.
// That statement must not have a WHERE clause of its own at the end. The condition is kept so that
// the list can be reopened unchanged after a row is added or removed.
void TFrmMovEntregas::abrirPendentes(const QString &condicao)
{
    m_condicao = condicao;
    DM->ENT.Close();
    DM->ENT.setSelectSQL(m_sqlENT + QStringLiteral(" WHERE ") + condicao);
    DM->ENT.Open();
}

void TFrmMovEntregas::abrirEntregues()
{
    DM->ENG.Close();
    DM->ENG.setSelectSQL(m_sqlENG + QStringLiteral(" WHERE ROM_CODIGO=") + QString::number(m_romaneio));
    DM->ENG.Open();
}

// A handled key is set to 0 to mark it as consumed. The function keys and Escape go through the
// buttons' Click, so keyboard and mouse follow the same path; Enter searches only while the
// customer or period field has the focus.
void TFrmMovEntregas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    switch (key) {
    case Qt::Key_F2: key = 0; BtnPesquisar->Click(); break;
    case Qt::Key_F3: key = 0; BtnAdicionar->Click(); break;
    case Qt::Key_F4: key = 0; BtnAdicionarTodos->Click(); break;
    case Qt::Key_F5: key = 0; BtnRemover->Click(); break;
    case Qt::Key_F6: key = 0; BtnRemoverTodos->Click(); break;
    case Qt::Key_Escape: key = 0; BtnFechar->Click(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EdtCliente->hasFocus() || CbPeriodo->hasFocus()) {
            key = 0;
            Pesquisar();
        }
        break;
    default: break;
    }
}

void TFrmMovEntregas::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmMovEntregas.Pesquisar"), kTraceMovEntregas + QStringLiteral("3"));
    // Until showEvent has saved the statements, abrirPendentes would have no base text to extend.
    if (!m_guardado)
        return;
    const QString texto = EdtCliente->text().trimmed().toUpper();
    QString nome;
    if (!texto.isEmpty()) {
        QString literal = QStringLiteral("%") + texto + QStringLiteral("%");
        // Doubling the quotes keeps an apostrophe inside the SQL literal: d'avila becomes
        // '%D''AVILA%'. The text is upper-cased beforehand, so it matches names stored in
        // capitals.
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        nome = QStringLiteral("CON_NOME LIKE '") + literal + QStringLiteral("' AND ");
    }
    abrirPendentes(nome + CondicaoPeriodo(CbPeriodo->currentIndex()));
}

// Writes one manifest row from the current ENT row, so the caller must have ENT on the right row
// and ENG open. Date and time are copied from the pending delivery rather than taken from the
// clock, and ROM_CODIGO is what makes abrirEntregues find the row again.
void TFrmMovEntregas::acrescentar(double quantidade)
{
    vxdb::DataSet &ent = DM->ENT;
    vxdb::DataSet &eng = DM->ENG;
    eng.Append();
    for (const char *campo : {"VEI_CODIGO", "VEN_CODIGO", "CON_CODIGO", "PRO_CODIGO"})
        eng.FieldByName(QLatin1String(campo)).setValue(ent.FieldByName(QLatin1String(campo)).Value());
    eng.FieldByName(QStringLiteral("ENG_DATA")).setValue(ent.FieldByName(QStringLiteral("ENT_DATA")).Value());
    eng.FieldByName(QStringLiteral("ENG_HORA")).setValue(ent.FieldByName(QStringLiteral("ENT_HORA")).Value());
    eng.FieldByName(QStringLiteral("ENG_QTDE")).setAsFloat(quantidade);
    eng.FieldByName(QStringLiteral("ROM_CODIGO")).setAsInteger(m_romaneio);
    VXDBManager()->PostDataSet(&eng);
}

void TFrmMovEntregas::AdicionarItem()
{
    TraceExec(QStringLiteral("TFrmMovEntregas.AdicionarItem"), kTraceMovEntregas + QStringLiteral("4"));
    if (!DM || !temLinhaEntregas(DM->ENT, "VEI_CODIGO")) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Adicionar ao romaneio"),
                    QStringLiteral("Deseja adicionar o produto selecionado ao romaneio?")) != 1)
        return;
    vxdb::DataSet &ent = DM->ENT;
    // What is still to be delivered: with ENT_QTDE 10 and ENT_ENTREGUE 4, the dialog proposes 6.
    const double resta = ent.FieldByName(QStringLiteral("ENT_QTDE")).AsFloat() -
                         ent.FieldByName(QStringLiteral("ENT_ENTREGUE")).AsFloat();
    // A cancelled dialog keeps the quantity proposed.
    const double quantidade = GetValue(QStringLiteral("N"), QStringLiteral("Quantidade"), resta);
    acrescentar(quantidade);
    // Reuses the condition last searched, not what may since have been typed in the search fields.
    abrirPendentes(m_condicao);
}

// Adds what remains of each row in the pending list, so the customer and period filter in force
// decides what goes in. ENT is reopened only after the loop, because reopening it inside would
// lose the cursor's place.
void TFrmMovEntregas::AdicionarItens()
{
    TraceExec(QStringLiteral("TFrmMovEntregas.AdicionarItens"), kTraceMovEntregas + QStringLiteral("5"));
    if (!DM || !temLinhaEntregas(DM->ENT, "VEI_CODIGO")) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Adicionar ao romaneio"),
                    QStringLiteral("Deseja adicionar todos os produtos ao romaneio?")) != 1)
        return;
    vxdb::DataSet &ent = DM->ENT;
    {
        // Every pending row goes into the manifest, or none does.
        vxdb::UnitOfWork work(DM->DBTrans);
        try {
            for (ent.First(); !ent.Eof(); ent.Next())
                acrescentar(ent.FieldByName(QStringLiteral("ENT_QTDE")).AsFloat() -
                            ent.FieldByName(QStringLiteral("ENT_ENTREGUE")).AsFloat());
        } catch (...) {
            // A failure between Append and a completed Post can leave ENG with a half-filled new
            // row. It is cancelled before the exception goes on, and the commit below is not
            // reached.
            if (DM->ENG.State() == vxdb::DataSetState::Insert)
                DM->ENG.Cancel();
            throw;
        }
        work.CommitRetaining();
    }
    abrirPendentes(m_condicao);
    abrirEntregues();
}

void TFrmMovEntregas::RemoverItem()
{
    TraceExec(QStringLiteral("TFrmMovEntregas.RemoverItem"), kTraceMovEntregas + QStringLiteral("6"));
    if (!DM || !temLinhaEntregas(DM->ENG, "ENG_CODIGO")) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Remover do romaneio"), QStringLiteral("Deseja remover o produto do romaneio?")) !=
        1)
        return;
    // Deletes the row selected in the lower grid through the dataset itself, so only the pending
    // list is reopened afterwards.
    VXDBManager()->DeleteRecord(&DM->ENG);
    abrirPendentes(m_condicao);
}

// Removes the whole manifest with a single DELETE; the number filtering it is the same one
// abrirEntregues uses, so it covers the rows of the lower list.
void TFrmMovEntregas::RemoverItens()
{
    TraceExec(QStringLiteral("TFrmMovEntregas.RemoverItens"), kTraceMovEntregas + QStringLiteral("7"));
    if (!DM || !temLinhaEntregas(DM->ENG, "ENG_CODIGO")) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Remover do romaneio"),
                    QStringLiteral("Deseja remover todos os produtos do romaneio?")) != 1)
        return;
    {
        vxdb::UnitOfWork work(DM->DBTrans);
        // The query runs in DBTrans, the transaction that the unit of work commits.
        vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
        q.setSQL(QStringLiteral("DELETE FROM ENTREGUE WHERE ROM_CODIGO = :ROMANEIO"));
        q.ParamByName(QStringLiteral("ROMANEIO")).setValue(QVariant(m_romaneio));
        q.ExecSQL();
        work.CommitRetaining();
    }
    abrirPendentes(m_condicao);
    // The DELETE went past the ENG dataset, which would go on showing the removed rows until
    // reopened.
    abrirEntregues();
}
