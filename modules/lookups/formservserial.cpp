/*
 * Searches serial numbers in SP_SERIAL and opens the chosen movement in its own screen. The search
 * fills the shared dataset QSER of DMQuery, to which the grid is bound, and the memo shows the
 * SERIAL text of the current row. The jump looks the row's TIPO up in a fixed table, checks the
 * permission named there and opens the data case filtered to the row's CODIGO. The dataset lives
 * outside the form, so closing the form closes the dataset, and the destructor unties the grid
 * from it.
 */
#include "formservserial.h"

#include "dm.h"
#include "dmquery.h"
#include "lookups_comum.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString kTraceServSerial = QStringLiteral("FORMSERVSERIAL");

// Looked up through DMQuery at each call, so the query module has to exist before the form is
// built.
vxdb::DataSet &qser()
{
    return DMQuery->QSER;
}

// Where each kind of movement is opened, and who may open it.
struct DestinoSerial
{
    // Matched against the row's TIPO; 0 must stay unused here, because the jump takes it to mean
    // that no row is current.
    int tipo;
    // The name asked of ModuleAllowed; it can differ from the data case, as for purchases, where
    // COM guards the case COP.
    const char *modulo;
    const char *caso;
    const char *chave;
    const char *negado;
};

constexpr DestinoSerial kDestinosSerial[] = {
    {1, "VEN", "VEN", "VEN_CODIGO", "O usuário não tem permissão de acesso ao controle de vendas!"},
    {2, "OSE", "OSE", "OSE_CODIGO",
     "O usuário não tem permissão de acesso ao controle de ordens de serviço!"},
    {3, "COM", "COP", "COP_CODIGO", "O usuário não tem permissão de acesso ao controle de compras!"},
    {4, "EST", "EST", "EST_CODIGO", "O usuário não tem permissão de acesso ao acerto de estoque!"},
    {5, "RMA", "RMA", "RMA_CODIGO", "O usuário não tem permissão de acesso ao controle de RMA!"},
    {6, "EMP", "EMP", "EMP_CODIGO", "O usuário não tem permissão de acesso ao módulo de empréstimos!"},
};

} // namespace

TFrmServSerial::TFrmServSerial(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmServSerial.FormCreate"), kTraceServSerial + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmServSerial"), QStringLiteral("Pesquisa de Serial"), 880, 560);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 4);
    LblSerial = new QLabel(QStringLiteral("Digite o serial e tecle ENTER (ou F2):"), this);
    LblSerial->setObjectName(QStringLiteral("LblSerial"));
    EdtSerial = new QLineEdit(this);
    EdtSerial->setObjectName(QStringLiteral("EdtSerial"));
    corpo->addWidget(LblSerial);
    corpo->addWidget(EdtSerial);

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
    static constexpr Coluna kColunasSerial[] = {{"DATA", "Data", 90},
                                                {"HORA", "Hora", 70},
                                                {"CONTATO", "Cliente/Fornecedor", 250},
                                                {"PRODUTO", "Produto", 300},
                                                {"TIPOSTR", "Tipo", 100}};
    for (const Coluna &c : kColunasSerial)
        DBG->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // Bound once here; a search changes and reopens the dataset and never hands rows to the grid
    // itself.
    DBG->setDataSet(&qser());
    connect(DBG, &QAbstractItemView::clicked, this, [this] { mostraSerial(); });
    corpo->addWidget(DBG, 1);
    LblSerialAtual = new QLabel(QStringLiteral("SERIAL:"), this);
    LblSerialAtual->setObjectName(QStringLiteral("LblSerialAtual"));
    MemSerial = new QPlainTextEdit(this);
    MemSerial->setObjectName(QStringLiteral("MemSerial"));
    MemSerial->setReadOnly(true);
    MemSerial->setFixedHeight(60);
    corpo->addWidget(LblSerialAtual);
    corpo->addWidget(MemSerial);
    layout->addLayout(corpo, 1);

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnIrPara =
        VXBotaoTema(this, Tema, QStringLiteral("BtnIrPara"), QStringLiteral("Ir Para Movimento F3"), 170);
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnIrPara->OnClick = [this] { BtnIrParaClick(); };
    BtnFechar->OnClick = [this] { setModalResult(ui::mrCancel); };
    VXLinhaBotoes(layout, {8, 4, 8, 0}, {BtnPesquisar, BtnIrPara}, {BtnFechar});
}

TFrmServSerial::~TFrmServSerial()
{
    // The grid is a child widget, destroyed by the base class after this body, so it is untied
    // from the shared dataset while both still exist.
    DBG->setDataSet(nullptr);
}

void TFrmServSerial::done(int result)
{
    // Closed with the form, so the next one does not start on the rows of an old search;
    // abreSerial reads back nothing but the modal result.
    qser().Close();
    MemSerial->clear();
    ui::Form::done(result);
}

void TFrmServSerial::mostraSerial()
{
    vxdb::DataSet &ds = qser();
    // With the dataset closed or empty the memo is cleared, so a search that finds nothing does
    // not leave the former serial on display.
    MemSerial->setPlainText(ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("SERIAL")).AsString()
                                                         : QString());
}

void TFrmServSerial::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmServSerial.BtnPesquisarClick"), kTraceServSerial + QStringLiteral("2"));
    // Upper case on both sides makes the match ignore case: "ab12" typed with spaces around it
    // becomes '%AB12%' and finds any serial that contains it.
    const QString t = rtl::AnsiUpperCase(EdtSerial->text().trimmed());
    // Blank text would turn into LIKE '%%', which matches every serial that is not null, so
    // nothing runs and the present rows stay.
    if (t.isEmpty())
        return;
    // The typed text reaches the statement only as a quoted literal.
    TVXDBManager::SetDataSetSQLLines(&qser(), QStringLiteral("SELECT * FROM SP_SERIAL"),
                                     QStringLiteral("WHERE UPPER(SERIAL) LIKE ") +
                                         rtl::QuotedStr(QLatin1Char('%') + t + QLatin1Char('%')),
                                     QStringLiteral("ORDER BY DATA, HORA"), QString());
    qser().Open();
    DBG->setFocus();
    // Opening the dataset sends the grid no key or mouse event, so the memo is filled here for the
    // row now current.
    mostraSerial();
}

void TFrmServSerial::BtnIrParaClick()
{
    TraceExec(QStringLiteral("TFrmServSerial.BtnIrParaClick"), kTraceServSerial + QStringLiteral("3"));
    vxdb::DataSet &ds = qser();
    const bool tem = ds.Active() && !ds.IsEmpty();
    // Without a row the 0 matches no table entry: the loop opens nothing and only the alerts are
    // refreshed.
    const int tipo = tem ? ds.FieldByName(QStringLiteral("TIPO")).AsInteger() : 0;
    for (const DestinoSerial &d : kDestinosSerial) {
        if (d.tipo != tipo)
            continue;
        if (!ModuleAllowed(QString::fromLatin1(d.modulo))) {
            MsgErro(QStringLiteral("Acesso Negado"), QString::fromUtf8(d.negado));
            // A refusal leaves at once, without the alert refresh below.
            return;
        }
        const QString caso = QString::fromLatin1(d.caso);
        // The movement's code goes in as a number.
        const int codigo = ds.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        TVXDataCase &dc = DM->DataCase;
        // TIPO 3 with CODIGO 57 opens the case COP with WHERE COP_CODIGO = 57; the filter has to
        // be in place before ExecuteGrid runs on the same case.
        dc.OpenDataSetSQL(caso,
                          QStringLiteral("WHERE ") + QString::fromLatin1(d.chave) + QStringLiteral(" = ") +
                              QString::number(codigo),
                          0);
        dc.ExecuteGrid(caso);
        break;
    }
    vxlookups::atualizarAlertas();
}

void TFrmServSerial::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Enter in the serial number searches.
    TVXButton *enter = focusWidget() == EdtSerial ? BtnPesquisar : nullptr;
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                       {Qt::Key_F2, BtnPesquisar},
                       {Qt::Key_F3, BtnIrPara},
                       {Qt::Key_Return, enter},
                       {Qt::Key_Enter, enter}});
    ui::Form::FormKeyDown(key, shift);
}

bool TFrmServSerial::eventFilter(QObject *watched, QEvent *event)
{
    // The serial text follows the grid's current row.
    const bool handled = ui::Form::eventFilter(watched, event);
    // Releases are watched because the press has moved the row by then. DBG is tested first, since
    // it is null until the constructor creates the grid.
    if (DBG && ((watched == DBG && event->type() == QEvent::KeyRelease) ||
                (watched == DBG->viewport() && event->type() == QEvent::MouseButtonRelease)))
        mostraSerial();
    return handled;
}
