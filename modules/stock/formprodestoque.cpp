/*
 * Lets a clerk list products, type the counted stock of each one and turn the differences into
 * stock movements. Rows are copied from DM->PRO into the in-memory list DMTemp->AES, either one
 * product at a time or a whole search result, and the grid shows that list. Counts are typed into
 * EdtApurado, an editor laid over the grid cell, which GravarApurado writes back to the current
 * row. BtnConfirmarClick checks the header fields, then appends one DM->EST record for each row
 * whose count differs, all in one unit of work. The list is shared, so done() empties it when the
 * window closes.
 */
#include "formprodestoque.h"

#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "vx_caixa_controles.h"
#include "vx_charcase.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kTraceProdEstoque = "PROEST";

// The grid's columns; the count is the only one the clerk types into.
enum { colProduto, colEstoque, colApurado };

vxdb::MemDataSet &listaAES()
{
    return DMTemp->AES;
}

vxdb::Field &aes(const char *campo)
{
    return listaAES().FieldByName(QLatin1String(campo));
}

vxdb::Field &proEstoque(const char *campo)
{
    return DM->PRO.FieldByName(QLatin1String(campo));
}

// What the cell editor takes as the start of a typed count.
bool iniciaNumero(const QString &texto)
{
    // Keys such as the arrows carry no text and fail the size test, so they keep their normal
    // meaning in the grid.
    return texto.size() == 1 &&
           (texto.at(0).isDigit() || texto == QLatin1String(",") || texto == QLatin1String(".") ||
            texto == QLatin1String("-"));
}

} // namespace

// Each entry pairs a menu caption with the WHERE clause that AddProdutos hands to OpenDataSetSQL.
// The caption and the clause must be changed together, since nothing else ties them. Every clause
// keeps PRO_ATIVO = 0, the condition the captions call active.
const TFrmProdEstoque::TCondicao TFrmProdEstoque::Condicoes[8] = {
    {"Todos os produtos ativos", "WHERE PRO_ATIVO = 0"},
    {"Todos os produtos ativos com estoque diferente de zero", "WHERE PRO_ATIVO = 0 AND PRO_ESTOQUE <> 0"},
    {"Todos os produtos próprios", "WHERE PRO_ATIVO = 0 AND PRO_TIPO = 3"},
    {"Todos os produtos próprios com estoque diferente de zero",
     "WHERE PRO_ATIVO = 0 AND PRO_TIPO = 3 AND PRO_ESTOQUE <> 0"},
    {"Todos os produtos de revenda", "WHERE PRO_ATIVO = 0 AND PRO_TIPO = 1"},
    {"Todos os produtos de revenda com estoque diferente de zero",
     "WHERE PRO_ATIVO = 0 AND PRO_TIPO = 1 AND PRO_ESTOQUE <> 0"},
    {"Todas as matérias primas", "WHERE PRO_ATIVO = 0 AND PRO_TIPO = 2"},
    {"Todas as matérias primas com estoque diferente de zero",
     "WHERE PRO_ATIVO = 0 AND PRO_TIPO = 2 AND PRO_ESTOQUE <> 0"},
};

TFrmProdEstoque::TFrmProdEstoque(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmProdEstoque.FormCreate", kTraceProdEstoque, 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmProdEstoque"),
                                  QStringLiteral("Acerto Rápido / Contagem de Estoque"), 860, 560);
    setEnterAsTab(true);

    auto *topo = new QHBoxLayout;
    topo->setContentsMargins(10, 4, 10, 4);
    EdtData = vxcaixactl::campo(this, Tema, QStringLiteral("EdtData"), esDate);
    EdtData->setEditMask(QStringLiteral("!99/99/9999;1; "));
    EdtData->setEditFormat(QStringLiteral("DD/MM/YYYY"));
    EdtData->setFixedWidth(110);
    EdtHora = vxcaixactl::campo(this, Tema, QStringLiteral("EdtHora"), esTime);
    EdtHora->setEditMask(QStringLiteral("!99:99;1; "));
    EdtHora->setEditFormat(QStringLiteral("HH:NN"));
    EdtHora->setFixedWidth(70);
    EdtMotivo = new QLineEdit(this);
    EdtMotivo->setObjectName(QStringLiteral("EdtMotivo"));
    EdtMotivo->setMaxLength(50);
    SetEditCharCase(EdtMotivo, ecUpperCase);
    topo->addWidget(new QLabel(QStringLiteral("DATA:"), this));
    topo->addWidget(EdtData);
    topo->addSpacing(10);
    topo->addWidget(new QLabel(QStringLiteral("HORA:"), this));
    topo->addWidget(EdtHora);
    topo->addSpacing(10);
    topo->addWidget(new QLabel(QStringLiteral("MOTIVO:"), this));
    topo->addWidget(EdtMotivo, 1);
    layout->addLayout(topo);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->setDataSet(&listaAES());
    DBG->AddColumn(QStringLiteral("AES_PRODUTO"), QStringLiteral("Produto"), 480);
    DBG->AddColumn(QStringLiteral("AES_ESTOQUE"), QStringLiteral("Estoque Atual"), 140);
    DBG->AddColumn(QStringLiteral("AES_APURADO"), QStringLiteral("Estoque Real"), 140);
    // What the clerk only reads is grey.
    DBG->OnDrawCellEx = [](TGridDrawState estado, QColor &fundo, QColor &, TFont &fonte, int, int coluna,
                           const QRect &) {
        if (coluna != colApurado && !(estado & gdSelected))
            fundo = QColor(0xE0, 0xE0, 0xE0);
        if (coluna != colApurado)
            fonte.Color = Qt::darkGray;
    };
    // Tab leaves the grid; only Enter goes down its rows.
    DBG->setTabKeyNavigation(false);
    DBG->installEventFilter(this);
    // Qt delivers key and focus events to the view itself but mouse events to its viewport, so
    // eventFilter has to watch both.
    DBG->viewport()->installEventFilter(this);
    // Moves the cursor back to the count column when it lands on another one. The jump raises
    // currentChanged again, but by then the column is colApurado, so it ends there.
    connect(DBG->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &) {
                if (atual.isValid() && atual.column() != colApurado)
                    colunaApurado();
            });
    // The viewport is the parent so that the rectangle from visualRect, which is in viewport
    // coordinates, can be used as the editor's geometry unchanged.
    EdtApurado = vxcaixactl::campo(DBG->viewport(), Tema, QStringLiteral("EdtApurado"), esGeneralNumeric);
    EdtApurado->hide();
    EdtApurado->installEventFilter(this);
    layout->addWidget(DBG, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    BtnAdicionar =
        VXBotaoTema(this, Tema, QStringLiteral("BtnAdicionar"), QStringLiteral("Adicionar Produto F2"), 160);
    BtnVarios =
        VXBotaoTema(this, Tema, QStringLiteral("BtnVarios"), QStringLiteral("Adicionar Vários F3"), 160);
    BtnRemover =
        VXBotaoTema(this, Tema, QStringLiteral("BtnRemover"), QStringLiteral("Remover Produto F4"), 160);
    BtnConfirmar =
        VXBotaoTema(this, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar F5"), 130);
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), 130);
    BtnAdicionar->OnClick = [this] { BtnAdicionarClick(); };
    BtnRemover->OnClick = [this] { BtnRemoverClick(); };
    BtnConfirmar->OnClick = [this] { BtnConfirmarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };

    PopVarios = new QMenu(this);
    PopVarios->setObjectName(QStringLiteral("PopVarios"));
    for (const TCondicao &c : Condicoes) {
        QAction *a = PopVarios->addAction(QString::fromUtf8(c.comando));
        const QString condicao = QString::fromUtf8(c.condicao);
        // The clause is captured by value because the action fires long after this loop and its
        // local variables are gone.
        connect(a, &QAction::triggered, this, [this, condicao] { AddProdutos(condicao); });
    }
    PopVarios->addSeparator();
    connect(PopVarios->addAction(QStringLiteral("Pesquisar...")), &QAction::triggered, this,
            [this] { PesquisarClick(); });
    PopVarios->addSeparator();
    PopVarios->addAction(QStringLiteral("Cancelar"));
    BtnVarios->setDropDownMenu(PopVarios);
    BtnVarios->OnClick = [] {};

    for (TVXButton *b : {BtnAdicionar, BtnVarios, BtnRemover, BtnConfirmar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
}

TFrmProdEstoque::~TFrmProdEstoque() = default;

void TFrmProdEstoque::done(int result)
{
    TraceExec("TFrmProdEstoque.FormClose", kTraceProdEstoque, 2);
    CancelarApurado();
    vxdb::MemDataSet &l = listaAES();
    // A row still being edited or inserted is cancelled before the list is emptied; an inactive
    // list has nothing to cancel.
    if (l.State() != vxdb::DataSetState::Browse && l.State() != vxdb::DataSetState::Inactive)
        l.Cancel();
    l.EmptyDataSet();
    ui::Form::done(result);
}

void TFrmProdEstoque::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Focus may be on the grid or on the editor over it; Enter means "next row" in both cases and
    // is left to the later handling anywhere else.
    const bool naGrade = focusWidget() == DBG || focusWidget() == EdtApurado;
    // Esc in the cell editor drops the typed count, not the window.
    if (key == Qt::Key_Escape && EdtApurado->isVisible()) {
        CancelarApurado();
        key = 0;
        return;
    }
    // In the grid Enter goes down the list, taking the typed count.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && naGrade) {
        key = 0;
        // If the typed text gives no value, GravarApurado returns false and the cursor stays on
        // the same row. With no editor open it returns true, so Enter simply moves down.
        if (GravarApurado())
            proximaLinha();
        return;
    }
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar},
                            {Qt::Key_F2, BtnAdicionar},
                            {Qt::Key_F3, BtnVarios},
                            {Qt::Key_F4, BtnRemover},
                            {Qt::Key_F5, BtnConfirmar}}))
        ui::Form::FormKeyDown(key, shift);
}

bool TFrmProdEstoque::eventFilter(QObject *watched, QEvent *event)
{
    // The form watches the whole application's events, also before its grid is built.
    if (!DBG || !EdtApurado)
        return ui::Form::eventFilter(watched, event);
    if (watched == DBG && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (iniciaNumero(k->text())) {
            // The key is consumed here and its character passed on as the editor's first text;
            // otherwise the grid would also handle it.
            EditarApurado(k->text());
            return true;
        }
    } else if (watched == DBG && event->type() == QEvent::FocusIn) {
        colunaApurado();
    } else if (watched == DBG->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        EditarApurado();
        return true;
    } else if (watched == EdtApurado && event->type() == QEvent::FocusOut && EdtApurado->isVisible()) {
        // Leaving the editor by Tab or by a click elsewhere also takes the count. The visibility
        // test keeps a hidden editor from writing anything.
        GravarApurado();
    }
    return ui::Form::eventFilter(watched, event);
}

void TFrmProdEstoque::colunaApurado()
{
    // The list's current row, wherever the grid's cursor was left.
    const QModelIndex atual = DBG->currentIndex();
    // RecNo counts from 1 and model rows from 0: record 3 is row 2. The lower bound of 0 covers a
    // RecNo of 0, and the test below then returns if the model has no such row.
    const int linha = std::max(0, listaAES().RecNo() - 1);
    if (!DBG->model() || linha >= DBG->model()->rowCount())
        return;
    const QModelIndex alvo = DBG->model()->index(linha, colApurado);
    // Setting the same index again is skipped, so a cursor already in place is left alone.
    if (alvo != atual)
        DBG->setCurrentIndex(alvo);
}

void TFrmProdEstoque::proximaLinha()
{
    vxdb::DataSet &l = listaAES();
    if (l.IsEmpty())
        return;
    l.Next();
    colunaApurado();
}

void TFrmProdEstoque::EditarApurado(const QString &texto)
{
    vxdb::DataSet &l = listaAES();
    // A row whose PRO_CODIGO is 0 stands for no product, so it takes no count, just like an empty
    // list.
    if (l.IsEmpty() || aes("PRO_CODIGO").AsInteger() == 0)
        return;
    colunaApurado();
    EdtApurado->setGeometry(DBG->visualRect(DBG->currentIndex()));
    // The stored count is loaded first. After a double click it stays, fully selected, so typing
    // replaces it; when a key opened the editor, that character takes its place: with 12 stored,
    // pressing 5 starts the text at "5".
    EdtApurado->setValue(aes("AES_APURADO").AsFloat());
    EdtApurado->show();
    EdtApurado->setFocus();
    if (!texto.isEmpty())
        EdtApurado->setText(texto);
    else
        EdtApurado->selectAll();
}

// Returns true when there was nothing to write or the count was stored, and false when the text
// gave no value. In the false case the editor is closed and the row keeps the count it had.
bool TFrmProdEstoque::GravarApurado()
{
    if (!EdtApurado->isVisible())
        return true;
    const QVariant v = EdtApurado->TextToValue();
    // The grid takes the focus first: a hidden editor would pass it on to the
    // next cell, moving the row.
    DBG->setFocus();
    EdtApurado->hide();
    if (!v.isValid() || v.isNull())
        return false;
    vxdb::DataSet &l = listaAES();
    // Edit is called just from Browse, so a row already in edit or insert goes on with its pending
    // values.
    if (l.State() == vxdb::DataSetState::Browse)
        l.Edit();
    aes("AES_APURADO").setAsFloat(v.toDouble());
    l.Post();
    return true;
}

void TFrmProdEstoque::CancelarApurado()
{
    if (!EdtApurado->isVisible())
        return;
    DBG->setFocus();
    EdtApurado->hide();
}

// Only the answer comes back from this window. The callers take the product itself from DM->PRO,
// so they must check that dataset after a true result.
bool TFrmProdEstoque::escolherProduto()
{
    QVariantMap v{{QStringLiteral("Tabela"), 0}};
    return entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVPreco"), QStringLiteral("Consulta de Preço"), v) ==
           ui::mrOk;
}

// Copies the current DM->PRO record, so the caller must have placed that cursor on a real product.
void TFrmProdEstoque::adicionarLinha()
{
    vxdb::DataSet &l = listaAES();
    const double estoque = proEstoque("PRO_ESTOQUE").AsFloat();
    l.Append();
    aes("PRO_CODIGO").setAsInteger(proEstoque("PRO_CODIGO").AsInteger());
    // Barcode and name are joined and cut to 100 characters.
    aes("AES_PRODUTO")
        .setAsString((proEstoque("PRO_CODBARRAS").AsString() + QStringLiteral(" - ") +
                      proEstoque("PRO_NOME").AsString())
                         .left(100));
    aes("AES_ESTOQUE").setAsFloat(estoque);
    // The count starts equal to the listed stock, so a row the clerk leaves alone shows no
    // difference and produces no movement on confirmation.
    aes("AES_APURADO").setAsFloat(estoque);
    l.Post();
}

// A clause reopens DM->PRO with it; an empty one keeps the records already there, which is how
// PesquisarClick reuses the picker's result. New rows are appended to those already listed.
void TFrmProdEstoque::AddProdutos(const QString &condicao)
{
    TraceExec("TFrmProdEstoque.AddProdutos", kTraceProdEstoque, 3);
    if (!condicao.isEmpty())
        DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), condicao, 0);
    vxdb::DataSet &l = listaAES();
    {
        // Only the list's controls are disabled here; a long search would otherwise have the grid
        // follow every appended row.
        vxdb::ControlsDisabled quieto(l);
        vxdb::DataSet &pro = DM->PRO;
        for (pro.First(); !pro.Eof(); pro.Next())
            adicionarLinha();
        l.First();
    }
    // Called after the block, once the list's controls are enabled again, to bring the grid's
    // cursor to the first record.
    colunaApurado();
}

void TFrmProdEstoque::BtnAdicionarClick()
{
    TraceExec("TFrmProdEstoque.BtnAdicionarClick", kTraceProdEstoque, 4);
    // A cancelled picker or a search without products adds nothing. Otherwise just the current
    // product is listed, unlike PesquisarClick, which takes them all.
    if (!escolherProduto() || !DM->PRO.Active() || DM->PRO.IsEmpty())
        return;
    adicionarLinha();
    colunaApurado();
}

void TFrmProdEstoque::PesquisarClick()
{
    TraceExec("TFrmProdEstoque.Pesquisar1Click", kTraceProdEstoque, 5);
    if (!escolherProduto() || !DM->PRO.Active())
        return;
    // Every product the picker's search found, from its first.
    AddProdutos(QString());
}

void TFrmProdEstoque::BtnRemoverClick()
{
    TraceExec("TFrmProdEstoque.BtnRemoverClick", kTraceProdEstoque, 6);
    CancelarApurado();
    vxdb::DataSet &l = listaAES();
    if (!l.IsEmpty() && aes("PRO_CODIGO").AsInteger() != 0)
        l.Delete();
}

void TFrmProdEstoque::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmProdEstoque::BtnConfirmarClick()
{
    TraceExec("TFrmProdEstoque.BtnConfirmarClick", kTraceProdEstoque, 7);
    // 1
    GravarApurado();
    vxdb::DataSet &l = listaAES();
    // A row still pending is posted so that the checks and the loop below read its final values.
    if (l.State() == vxdb::DataSetState::Edit || l.State() == vxdb::DataSetState::Insert)
        l.Post();

    // 2
    const QDate data = vxcaixactl::data(EdtData);
    // While the field has the focus its typed text may not have reached Value() yet, as when F5 is
    // pressed right after typing, so the text itself is converted.
    const QVariant hora = EdtHora->hasFocus() ? EdtHora->TextToValue() : EdtHora->Value();
    const QString motivo = EdtMotivo->text().trimmed();
    // The checks run in this order and stop at the first field that fails, which gets the focus.
    // With both time and reason blank, the clerk is asked for the time first.
    const struct
    {
        bool falta;
        QWidget *campo;
        const char *mensagem;
    } obrigatorios[] = {
        {!data.isValid(), EdtData, "Informe a data!"},
        {hora.typeId() != QMetaType::QTime || !hora.toTime().isValid(), EdtHora, "Informe a hora!"},
        {motivo.isEmpty(), EdtMotivo, "Informe o motivo!"},
    };
    for (const auto &o : obrigatorios)
        if (o.falta) {
            o.campo->setFocus();
            MsgErro(QStringLiteral("Campo obrigatório"), QString::fromUtf8(o.mensagem));
            return;
        }
    if (l.IsEmpty() || aes("PRO_CODIGO").AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado!"));
        return;
    }

    // 3 and 4: every adjustment or none.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("EST"), QStringLiteral("WHERE EST_CODIGO > 9999999"), 0);
    vxdb::DataSet &est = DM->EST;
    const auto campoEst = [&est](const char *c) -> vxdb::Field & { return est.FieldByName(QLatin1String(c)); };
    {
        vxdb::ControlsDisabled quieto(l);
        try {
            vxdb::UnitOfWork work(DM->DBTrans);
            for (l.First(); !l.Eof(); l.Next()) {
                // The clerk counted against the stock shown when the row was listed.
                const double registrado = aes("AES_ESTOQUE").AsFloat();
                const double contado = aes("AES_APURADO").AsFloat();
                if (contado == registrado)
                    continue;
                est.Append();
                campoEst("EST_DATA").setAsDate(data);
                campoEst("EST_HORA").setAsTime(hora.toTime());
                campoEst("EST_MOTIVO").setAsString(motivo);
                campoEst("PRO_CODIGO").setAsInteger(aes("PRO_CODIGO").AsInteger());
                // Both quantities start at 0, so the one not used by this movement holds a number
                // instead of being left unset.
                campoEst("EST_ENTRADA").setAsFloat(0);
                campoEst("EST_SAIDA").setAsFloat(0);
                // Rounding to 6 places removes binary noise from the subtraction: 0.3 - 0.1 comes
                // out as 0.19999999999999998 and is stored as 0.2.
                if (contado > registrado)
                    campoEst("EST_ENTRADA").setAsFloat(Arredondar(contado - registrado, 6));
                else
                    campoEst("EST_SAIDA").setAsFloat(Arredondar(registrado - contado, 6));
                VXDBManager()->PostDataSet(&est);
            }
            // Reached only after the last row has been posted; an exception on any row skips it,
            // and the unit is destroyed before the catch block starts.
            work.CommitRetaining();
        } catch (...) {
            // The record that failed is cancelled before EST is closed; the next confirmation
            // opens it again.
            if (est.State() != vxdb::DataSetState::Browse)
                est.Cancel();
            // The rows posted before the failure are gone with the unit.
            est.Close();
            l.First();
            // Passed on so that the success message and mrOk are skipped. The counts are still in
            // the list, so the clerk can confirm again.
            throw;
        }
        l.First();
    }

    // 5
    MsgInfo(QStringLiteral("Concluído!"), QStringLiteral("Processo concluído com sucesso!"));
    setModalResult(ui::mrOk);
}
