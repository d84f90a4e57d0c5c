/*
 * Lists the sold items of a period from SP_RMAITENS and closes with mrOk once the user takes one.
 * Each showing sets the period back to the last 30 days and searches at once, so Cliente and
 * Produto have to be set before the form is shown. F2 searches again with the dates and filters as
 * they stand then. The result is the current row of the shared DMQuery->QRMAITENS, which the
 * opener reads after the form has closed.
 */
#include "formauxrmaitens.h"

#include "dm.h"
#include "dmquery.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/strutils.h"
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

const QString kTraceAuxRMAItens = QStringLiteral("FORMAUXRMAITENS");

// The grid, the search and the selection all work on this one data set. It belongs to DMQuery, so
// its current row is still there after the form is gone.
vxdb::DataSet &qrmaitens()
{
    return DMQuery->QRMAITENS;
}

TVXControlEdit *dataRMA(QWidget *parent, TVXTheme *theme, const QString &name)
{
    auto *e = new TVXControlEdit(parent);
    e->setObjectName(name);
    e->setTheme(theme);
    e->setEditStyle(esDate);
    e->setFixedWidth(130);
    return e;
}

// Writes the date month first and in quotes, whatever order the edit displays: 5 March 2024
// becomes '03/05/2024'. Callers test HasValue before, because an invalid QDate would give an empty
// literal.
QString dataSQLRMA(const TVXControlEdit *e)
{
    return rtl::QuotedStr(e->GetValueDate().date().toString(QStringLiteral("MM/dd/yyyy")));
}

} // namespace

TFrmAuxRMAItens::TFrmAuxRMAItens(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAuxRMAItens.FormCreate"), kTraceAuxRMAItens + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxRMAItens"), QStringLiteral("Produtos Vendidos"), 860, 520);

    auto *periodo = new QHBoxLayout;
    periodo->setContentsMargins(8, 4, 8, 4);
    LblPeriodo = new QLabel(QStringLiteral("Período:"), this);
    LblPeriodo->setObjectName(QStringLiteral("LblPeriodo"));
    EdtIni = dataRMA(this, Tema, QStringLiteral("EdtIni"));
    EdtFim = dataRMA(this, Tema, QStringLiteral("EdtFim"));
    periodo->addWidget(LblPeriodo);
    periodo->addWidget(EdtIni);
    periodo->addWidget(new QLabel(QStringLiteral("até:"), this));
    periodo->addWidget(EdtFim);
    periodo->addStretch();
    layout->addLayout(periodo);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    struct Coluna
    {
        const char *campo;
        const char *titulo;
        int largura;
    };
    static constexpr Coluna kColunasRMA[] = {{"DATA", "Data", 90},     {"TIPOSTR", "Tipo", 70},
                                             {"NUMERO", "Número", 80}, {"PRODUTO", "Produto", 330},
                                             {"QTDE", "Qtde", 70},     {"TOTAL", "Total", 90}};
    // The titles carry accents and need fromUtf8; the field names are plain ASCII, for which
    // Latin-1 is enough.
    for (const Coluna &c : kColunasRMA)
        DBG->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBG->setDataSet(&qrmaitens());
    layout->addWidget(DBG, 1);

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnSelecionar = VXBotaoTema(this, Tema, QStringLiteral("BtnSelecionar"), QStringLiteral("Selecionar F3"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnSelecionar->OnClick = [this] { BtnSelecionarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {8, 4, 8, 0}, {BtnPesquisar, BtnSelecionar}, {BtnCancelar});
}

TFrmAuxRMAItens::~TFrmAuxRMAItens()
{
    // The data set outlives the grid, so the grid lets go of it before it is destroyed.
    DBG->setDataSet(nullptr);
}

void TFrmAuxRMAItens::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmAuxRMAItens.FormShow"), kTraceAuxRMAItens + QStringLiteral("2"));
    const QDate hoje = rtl::Date();
    // Set again at each showing, so dates typed in an earlier one are dropped. Counting both ends,
    // the period spans 31 days.
    EdtIni->setValue(hoje.addDays(-30));
    EdtFim->setValue(hoje);
    ui::Form::showEvent(event);
    // Comes after the dates are set, because SQLPesquisa reads them from the edits.
    BtnPesquisarClick();
}

// The fixed WHERE condition lets each optional filter start with AND, whichever of them are
// present. With both dates filled, Cliente 12 and Produto 0, the statement has five lines and the
// last is "AND CLIENTE = 12".
QString TFrmAuxRMAItens::SQLPesquisa() const
{
    QStringList linhas{QStringLiteral("SELECT * FROM SP_RMAITENS"),
                       QStringLiteral("WHERE NUMERO IS NOT NULL")};
    // An empty edit leaves its side of the period open; with both empty the dates do not limit the
    // list at all.
    if (EdtIni->HasValue())
        linhas << QStringLiteral("AND DATA >= ") + dataSQLRMA(EdtIni);
    if (EdtFim->HasValue())
        linhas << QStringLiteral("AND DATA <= ") + dataSQLRMA(EdtFim);
    // The filters are integers, so they go into the text without quoting.
    if (Cliente != 0)
        linhas << QStringLiteral("AND CLIENTE = ") + QString::number(Cliente);
    if (Produto != 0)
        linhas << QStringLiteral("AND CODPRODUTO = ") + QString::number(Produto);
    return linhas.join(QLatin1Char('\n'));
}

void TFrmAuxRMAItens::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmAuxRMAItens.BtnPesquisarClick"), kTraceAuxRMAItens + QStringLiteral("3"));
    // The statement is built anew for each search and has to be in place before the data set is
    // opened.
    TVXDBManager::SetDataSetSQL(&qrmaitens(), SQLPesquisa());
    qrmaitens().Open();
}

void TFrmAuxRMAItens::BtnSelecionarClick()
{
    TraceExec(QStringLiteral("TFrmAuxRMAItens.BtnSelecionarClick"), kTraceAuxRMAItens + QStringLiteral("4"));
    vxdb::DataSet &ds = qrmaitens();
    // The order matters: NUMERO is read only once the data set is known to be open and to have a
    // row. A NUMERO of 0 counts as no selection.
    if (ds.Active() && !ds.IsEmpty() && ds.FieldByName(QStringLiteral("NUMERO")).AsInteger() != 0) {
        setModalResult(ui::mrOk);
        return;
    }
    MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado!"));
}

void TFrmAuxRMAItens::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAuxRMAItens::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F2)
        if (QWidget *w = focusWidget())
            w->clearFocus(); // the date being edited is read first
    VXTeclaBotao(key,
                 {{Qt::Key_Escape, BtnCancelar}, {Qt::Key_F2, BtnPesquisar}, {Qt::Key_F3, BtnSelecionar}});
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Outside the grid the arrows still move through the list.
        if (focusWidget() != DBG) {
            // Moves the data set directly, so the focus stays in the date edit. With the focus in
            // the grid this branch is skipped and the grid handles the arrow itself, which avoids
            // moving two rows for one key.
            vxdb::DataSet &ds = qrmaitens();
            if (ds.Active()) {
                if (key == Qt::Key_Up)
                    ds.Prior();
                else
                    ds.Next();
            }
            // Cleared even when the data set is closed, so the base class receives 0 for an arrow
            // pressed outside the grid.
            key = 0;
        }
        break;
    default:
        break;
    }
    ui::Form::FormKeyDown(key, shift);
}
