/*
 * Suggests how much of each product to buy so that the stock lasts until a chosen date, and turns
 * the accepted suggestion into a purchase. The lines live in the shared in-memory table COPPRE of
 * DMTemp: the constructor fills it from the query QPREVEST, CalculaTodos works the quantities out
 * again, and the footer fields change prices and packs of the current line. The small helpers
 * below act on whatever row that table stands on, so the cursor has to be placed before they are
 * called. BtnComprarClick lets gerarCompra run only with a supplier, after CALCULAR was pressed
 * and with a positive quantity on every line. gerarCompra then writes the head to COP and one row
 * per product to COI in a single unit of work.
 */
#include "formauxcompraprevisao.h"

#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "platform/rtl/formatting.h"
#include "stock_compras.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_ibxlookup.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char *const kTraceCompraPrevisao = "COMPREV";

// The table belongs to DMTemp, not to the form, so its rows stay after the dialog closes;
// carregarLista empties it at the next opening.
vxdb::MemDataSet &listaPrevisao()
{
    return DMTemp->COPPRE;
}

// Reads or writes the current row only; moving the table's cursor between two calls makes them
// refer to different products.
vxdb::Field &prev(const char *campo)
{
    return listaPrevisao().FieldByName(QLatin1String(campo));
}

double realPrev(const char *campo)
{
    return prev(campo).AsFloat();
}

// Up to the next whole number; a whole number, give or take the noise of
// the products and sums before, stays as it is (66.00000000000001 is 66).
double arredondaParaCima(double valor)
{
    // Rounding to six places comes first, so an excess below that precision does not cost a whole
    // extra pack: 2.0000001 gives 2, while 2.01 gives 3.
    return std::ceil(Arredondar(valor, 6));
}

// The units of a pack; a product without one is bought by the unit.
double lotePrev()
{
    // The result is above zero in every case, which is what lets the calculations divide by it.
    const double lote = realPrev("QTDELOTE");
    return lote > 0 ? lote : 1;
}

// A row being inserted keeps that state, so CalculaPrevisao serves both the rows carregarLista has
// just appended and the posted rows CalculaTodos walks through.
void editarPrev()
{
    if (listaPrevisao().State() == vxdb::DataSetState::Browse)
        listaPrevisao().Edit();
}

// Does nothing when no change is pending, so callers need not know whether the row was opened.
void postarPrev()
{
    vxdb::DataSet &l = listaPrevisao();
    if (l.State() == vxdb::DataSetState::Edit || l.State() == vxdb::DataSetState::Insert)
        l.Post();
}

} // namespace

// The order of the steps matters. The supplier's table exists before the lookup is linked to it,
// and the date, the margin, both check boxes and the footer exist before carregarLista, whose
// calculation reads them and whose table events refresh the footer.
TFrmAuxCompraPrevisao::TFrmAuxCompraPrevisao(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmAuxCompraPrevisao.FormCreate", kTraceCompraPrevisao, 1);
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxCompraPrevisao"), QStringLiteral("Comprar Produtos"), 1000, 640);
    setWindowState(Qt::WindowMaximized);
    setEnterAsTab(true);

    TBFornecedor.setName(QStringLiteral("TBFornecedor"));
    TBFornecedor.AddFieldDef(QStringLiteral("CON_CODIGO"), vxdb::FieldType::Integer);
    TBFornecedor.CreateDataSet();
    // The single empty row gives the lookup a record to write the chosen CON_CODIGO into.
    // BtnComprarClick reads it back and takes 0 as no supplier chosen.
    TBFornecedor.Append();
    TBFornecedor.Post();

    auto *topo = new QGridLayout;
    topo->setContentsMargins(10, 4, 10, 4);
    topo->setHorizontalSpacing(8);
    CbFornecedor = new TVXLookup(this);
    CbFornecedor->setObjectName(QStringLiteral("CbFornecedor"));
    if (TVXDBManager *m = VXDBManager()) {
        CbFornecedor->setHaIBDataBase(m->Database);
        CbFornecedor->setHaIBTransaction(m->Transaction);
    }
    CbFornecedor->setHaLookTable(QStringLiteral("CONTATOS"));
    CbFornecedor->setHaLookField(QStringLiteral("CON_NOME"));
    CbFornecedor->setHaLookKeyField(QStringLiteral("CON_CODIGO"));
    CbFornecedor->setHaLookWhere(QStringLiteral("WHERE CON_ATIVO=0 AND CON_TIPO IN (2,3)"));
    CbFornecedor->DataLink()->setDataSource(&TBFornecedor);
    CbFornecedor->DataLink()->setDataField(QStringLiteral("CON_CODIGO"));
    CbFornecedor->setMinimumHeight(24);
    EdtData = vxcaixactl::campo(this, Tema, QStringLiteral("EdtData"), esDate);
    EdtData->setEditMask(QStringLiteral("!99/99/9999;1; "));
    EdtData->setFixedWidth(110);
    // With today as the first date the period is 0 days, so the opening suggestion is 0, except
    // for a negative stock: -5 units suggests 5 before any rounding to packs.
    EdtData->setValue(QDate::currentDate());
    EdtMargem = vxcaixactl::campo(this, Tema, QStringLiteral("EdtMargem"), esPercent);
    EdtMargem->setValue(0.0);
    EdtMargem->setFixedWidth(90);
    CkLote = new QCheckBox(QStringLiteral("Arredondar para cima produtos com QTDE LOTE > 1"), this);
    CkLote->setObjectName(QStringLiteral("CkLote"));
    CkLote->setChecked(true);
    CkFracao = new QCheckBox(QStringLiteral("Arredondar quantidades para cima para evitar frações"), this);
    CkFracao->setObjectName(QStringLiteral("CkFracao"));
    CkFracao->setChecked(true);
    topo->addWidget(new QLabel(QStringLiteral("Fornecedor:"), this), 0, 0);
    topo->addWidget(CbFornecedor, 0, 1, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("O estoque deve durar até:"), this), 1, 0);
    topo->addWidget(EdtData, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Margem de segurança:"), this), 1, 2);
    topo->addWidget(EdtMargem, 1, 3);
    topo->addWidget(CkLote, 0, 4);
    topo->addWidget(CkFracao, 1, 4);
    topo->setColumnStretch(5, 1);
    layout->addLayout(topo);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setDataSet(&listaPrevisao());
    const struct
    {
        const char *campo, *titulo;
        int largura;
    } colunas[] = {
        {"PRODUTO", "Produto", 320},         {"QTDELOTE", "Qtde Lote", 80},
        {"ESTOQUEATUAL", "Estoque Atual", 100}, {"VENDASDIA", "Vendas Dia", 90},
        {"DIAS", "Repor Dias", 80},          {"MARGEM", "Margem", 80},
        {"ESTOQUEREPOR", "Estoque Repor", 100}, {"ESTOQUEREPORLOTE", "Repor Lote", 90},
    };
    for (const auto &c : colunas)
        DBG->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    layout->addWidget(DBG, 1);

    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(10, 4, 10, 0);
    EdtValor = vxcaixactl::campo(this, Tema, QStringLiteral("EdtValor"), esCurrency);
    EdtValorLote = vxcaixactl::campo(this, Tema, QStringLiteral("EdtValorLote"), esCurrency);
    EdtReporLote = vxcaixactl::campo(this, Tema, QStringLiteral("EdtReporLote"), esGeneralNumeric);
    const std::pair<const char *, TVXControlEdit *> camposRodape[] = {
        {"Valor Unitário:", EdtValor}, {"Valor Lote:", EdtValorLote}, {"Repor Lote:", EdtReporLote}};
    for (const auto &[rotulo, campo] : camposRodape) {
        campo->setFixedWidth(120);
        campo->installEventFilter(this);
        rodape->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        rodape->addWidget(campo);
        rodape->addSpacing(10);
    }
    rodape->addStretch();
    layout->addLayout(rodape);
    LblProduto = new QLabel(this);
    LblProduto->setObjectName(QStringLiteral("LblProduto"));
    QFont destaque = LblProduto->font();
    destaque.setBold(true);
    destaque.setPixelSize(16);
    LblProduto->setFont(destaque);
    LblProduto->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(LblProduto);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    BtnCalcular = VXBotaoTema(this, Tema, QStringLiteral("BtnCalcular"), QStringLiteral("CALCULAR F2"));
    BtnExcluir = VXBotaoTema(this, Tema, QStringLiteral("BtnExcluir"), QStringLiteral("EXCLUI ITEM F3"));
    BtnComprar = VXBotaoTema(this, Tema, QStringLiteral("BtnComprar"), QStringLiteral("COMPRAR F4"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("CANCELAR ESC"));
    BtnCalcular->OnClick = [this] { BtnCalcularClick(); };
    BtnExcluir->OnClick = [this] { BtnExcluirClick(); };
    BtnComprar->OnClick = [this] { BtnComprarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    for (TVXButton *b : {BtnCalcular, BtnExcluir, BtnComprar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    // Keeps the footer in step with the current row. Single field assignments are left out, so the
    // half-finished figures of a calculation do not reach the footer one by one. The returned
    // number is needed to remove the observer in the destructor.
    m_observador = listaPrevisao().addObserver([this](vxdb::DataEvent e, vxdb::Field *) {
        if (e != vxdb::DataEvent::FieldChanged)
            mostrarRodape();
    });
    carregarLista();
}

// The observer holds a pointer to this form while the table lives on in DMTemp, so it must be
// removed before the form goes. When DMTemp no longer exists there is no table left to remove it
// from.
TFrmAuxCompraPrevisao::~TFrmAuxCompraPrevisao()
{
    if (DMTemp && m_observador >= 0)
        listaPrevisao().removeObserver(m_observador);
    // The lookup lets go of the supplier's table before the table goes away.
    CbFornecedor->DataLink()->setDataSource(nullptr);
}

// Closing the table ends the supplier's choice however the dialog was closed; the suggestion lines
// are left as they are.
void TFrmAuxCompraPrevisao::done(int result)
{
    TraceExec("TFrmAuxCompraPrevisao.FormClose", kTraceCompraPrevisao, 2);
    TBFornecedor.Close();
    ui::Form::done(result);
}

// The function keys and Escape act through their buttons; a key that belongs to none of them goes
// on to the base form.
void TFrmAuxCompraPrevisao::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar},
                            {Qt::Key_F2, BtnCalcular},
                            {Qt::Key_F3, BtnExcluir},
                            {Qt::Key_F4, BtnComprar}}))
        ui::Form::FormKeyDown(key, shift);
}

// Entering a footer field opens the current line for editing and leaving it writes the value back.
// EdtReporLote is the last of the three to be built, so once it is set the other two exist as
// well. The event is still handed to the base form afterwards, so the field gets its normal focus
// handling.
bool TFrmAuxCompraPrevisao::eventFilter(QObject *watched, QEvent *event)
{
    // The form watches the whole application's events, also before its footer is built.
    if (!EdtReporLote)
        return ui::Form::eventFilter(watched, event);
    for (TVXControlEdit *campo : {EdtValor, EdtValorLote, EdtReporLote}) {
        if (watched != campo)
            continue;
        if (event->type() == QEvent::FocusIn)
            entrarRodape(campo);
        else if (event->type() == QEvent::FocusOut)
            sairRodape(campo);
    }
    return ui::Form::eventFilter(watched, event);
}

// Rebuilds the list from QPREVEST as the caller left it; when that query is not open the list
// simply ends up empty. Each line is calculated at once with the date and margin then in the
// fields, and the query is put back on its first row.
void TFrmAuxCompraPrevisao::carregarLista()
{
    TraceExec("TFrmAuxCompraPrevisao.FormShow", kTraceCompraPrevisao, 3);
    vxdb::MemDataSet &l = listaPrevisao();
    vxdb::ControlsDisabled quieto(l);
    l.EmptyDataSet();
    vxdb::Query *q = DMQuery ? &DMQuery->QPREVEST : nullptr;
    if (q && q->Active()) {
        const auto fonte = [q](const char *c) -> vxdb::Field & { return q->FieldByName(QLatin1String(c)); };
        for (q->First(); !q->Eof(); q->Next()) {
            l.Append();
            prev("CODIGO").setAsInteger(fonte("CODIGO").AsInteger());
            prev("PRODUTO").setAsString(fonte("PRODUTO").AsString());
            prev("ESTOQUEATUAL").setAsFloat(fonte("ESTOQUE").AsFloat());
            // A product without a pack size is bought by the unit.
            const double lote = fonte("QTDELOTE").AsFloat();
            prev("QTDELOTE").setAsFloat(lote > 0 ? lote : 1);
            prev("VENDASDIA").setAsFloat(fonte("MEDIADIA").AsFloat());
            prev("VALOR").setAsCurrency(fonte("CUSTO").AsCurrency());
            // Reads back the cost and the pack size stored just above, so it has to follow them: a
            // cost of 2.50 in packs of 12 gives 30.00. CalculaPrevisao likewise needs the stock,
            // the daily sales and the pack size already in the row.
            prev("VALORLOTE").setAsCurrency(prev("VALOR").AsCurrency() * realPrev("QTDELOTE"));
            CalculaPrevisao();
            l.Post();
        }
        q->First();
    }
    l.First();
}

void TFrmAuxCompraPrevisao::CalculaPrevisao()
{
    TraceExec("TFrmAuxCompraPrevisao.CalculaPrevisao", kTraceCompraPrevisao, 4);
    editarPrev();
    const int dias = static_cast<int>(QDate::currentDate().daysTo(vxcaixactl::data(EdtData)));
    const double margem = vxcaixactl::numero(EdtMargem);
    prev("DIAS").setAsInteger(dias);
    prev("MARGEM").setAsFloat(margem);
    double repor = dias * realPrev("VENDASDIA") * (margem / 100 + 1) - realPrev("ESTOQUEATUAL");
    // A stock larger than the need would give a negative purchase. It becomes 0, and
    // BtnComprarClick refuses the list while such a line is in it.
    if (repor < 0)
        repor = 0;
    prev("ESTOQUEREPOR").setAsFloat(repor);
    prev("ESTOQUEREPORLOTE").setAsFloat(repor / lotePrev());
    ArredondaPrevisao();
}

// Rounds in two steps, packs first and units second, each under its own check box; with both
// unchecked the figures stay as they were calculated. The row is left open for the caller to post.
void TFrmAuxCompraPrevisao::ArredondaPrevisao()
{
    TraceExec("TFrmAuxCompraPrevisao.ArredondaPrevisao", kTraceCompraPrevisao, 5);
    editarPrev();
    const double lote = realPrev("QTDELOTE");
    // In packs of 1 the units and the packs are the same figure, so that case is left to the unit
    // rounding below.
    if (CkLote->isChecked() && lote > 0 && lote != 1) {
        const double lotes = arredondaParaCima(realPrev("ESTOQUEREPORLOTE"));
        prev("ESTOQUEREPORLOTE").setAsFloat(lotes);
        prev("ESTOQUEREPOR").setAsFloat(lote * lotes);
    }
    // Starts from the units the pack step may have changed, so 25 units from 5 full packs stay as
    // they are. With CkLote unchecked, 23.2 units in packs of 5 become 24 units, and the packs are
    // derived again as 4.8.
    if (CkFracao->isChecked()) {
        const double repor = arredondaParaCima(realPrev("ESTOQUEREPOR"));
        prev("ESTOQUEREPOR").setAsFloat(repor);
        prev("ESTOQUEREPORLOTE").setAsFloat(repor / lotePrev());
    }
}

// Quantities typed by hand are replaced, because each line is derived again from stock and sales;
// prices are kept. A date before today would give a negative number of days, so the list is then
// left untouched; today itself is accepted.
void TFrmAuxCompraPrevisao::CalculaTodos()
{
    TraceExec("TFrmAuxCompraPrevisao.CalculaTodos", kTraceCompraPrevisao, 6);
    if (vxcaixactl::data(EdtData) < QDate::currentDate())
        return;
    vxdb::DataSet &l = listaPrevisao();
    vxdb::ControlsDisabled quieto(l);
    for (l.First(); !l.Eof(); l.Next()) {
        CalculaPrevisao();
        l.Post();
    }
    l.First();
}

// F2 can arrive while a footer field still has the focus. Moving the focus makes that field run
// sairRodape, which stores its value and posts the line before the recalculation starts.
void TFrmAuxCompraPrevisao::BtnCalcularClick()
{
    TraceExec("TFrmAuxCompraPrevisao.BtnCalcularClick", kTraceCompraPrevisao, 7);
    // Pending edits are taken.
    BtnCalcular->setFocus();
    CbFornecedor->setFocus();
    CalculaTodos();
    Calculado = true;
}

// A field with the focus is skipped, otherwise a table event would overwrite what the user is
// typing. An empty or closed list shows zeros and no product name.
void TFrmAuxCompraPrevisao::mostrarRodape()
{
    vxdb::DataSet &l = listaPrevisao();
    const bool linha = l.Active() && !l.IsEmpty();
    const std::pair<TVXControlEdit *, const char *> campos[] = {
        {EdtValor, "VALOR"}, {EdtValorLote, "VALORLOTE"}, {EdtReporLote, "ESTOQUEREPORLOTE"}};
    for (const auto &[campo, nome] : campos)
        if (!campo->hasFocus())
            campo->setValue(linha ? QVariant(realPrev(nome)) : QVariant(0.0));
    LblProduto->setText(linha ? prev("PRODUTO").AsString() : QString());
}

// An empty list has no line to open, so focusing a footer field then changes nothing.
void TFrmAuxCompraPrevisao::entrarRodape(TVXControlEdit *)
{
    if (!listaPrevisao().IsEmpty())
        editarPrev();
}

// Stores the field in the current line and posts it, keeping the two prices consistent through the
// pack size. With packs of 12, a unit price of 2.50 sets the pack price to 30.00, and a pack price
// of 30.00 sets the unit price to 2.50. An empty field counts as 0. This runs at each loss of
// focus, whether or not the text was changed.
void TFrmAuxCompraPrevisao::sairRodape(TVXControlEdit *campo)
{
    vxdb::DataSet &l = listaPrevisao();
    if (l.IsEmpty())
        return;
    const QVariant v = campo->TextToValue();
    const double valor = v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
    // The line opened on entering the field may have been posted in the meantime, so it is opened
    // again if needed.
    editarPrev();
    if (campo == EdtValor) {
        prev("VALOR").setAsCurrency(rtl::Currency(valor));
        prev("VALORLOTE").setAsCurrency(prev("VALOR").AsCurrency() * realPrev("QTDELOTE"));
    } else if (campo == EdtValorLote) {
        prev("VALORLOTE").setAsCurrency(rtl::Currency(valor));
        const double lote = realPrev("QTDELOTE");
        // Without a pack size the pack price is taken as the unit price, which also avoids a
        // division by zero.
        prev("VALOR").setAsCurrency(lote > 0 ? rtl::Currency(valor / lote) : rtl::Currency(valor));
    } else {
        prev("ESTOQUEREPORLOTE").setAsFloat(valor);
        ArredondaPrevisao();
    }
    postarPrev();
}

// Takes the line out of the suggestion only; the product's own record is not touched. A line with
// code 0 counts as no product, as it does in BtnComprarClick.
void TFrmAuxCompraPrevisao::BtnExcluirClick()
{
    TraceExec("TFrmAuxCompraPrevisao.BtnExcluirClick", kTraceCompraPrevisao, 8);
    vxdb::DataSet &l = listaPrevisao();
    if (l.IsEmpty() || prev("CODIGO").AsInteger() == 0)
        return;
    if (MsgPergunta(QStringLiteral("Excluir Produto"), QStringLiteral("Deseja excluir o produto ") +
                                                           prev("PRODUTO").AsString() +
                                                           QStringLiteral(" da lista?")) == ui::mrOk)
        l.Delete();
}

void TFrmAuxCompraPrevisao::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

// Nothing is written to the database before all the checks have passed and the user has confirmed.
// If gerarCompra throws, the closing message, the purchase screen and the OK result are all
// skipped, so the dialog stays open with its list.
void TFrmAuxCompraPrevisao::BtnComprarClick()
{
    TraceExec("TFrmAuxCompraPrevisao.BtnComprarClick", kTraceCompraPrevisao, 9);
    // The check below walks through the list, so the change still pending on the current line is
    // posted first.
    postarPrev();
    vxdb::DataSet &l = listaPrevisao();
    // 1
    const int fornecedor =
        TBFornecedor.Active() ? TBFornecedor.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() : 0;
    if (fornecedor == 0) {
        CbFornecedor->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Selecione o fornecedor antes!"));
        return;
    }
    // The figures made while loading use the default date and margin, so they are not accepted as
    // a basis for buying.
    if (!Calculado) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("É necessário fazer o cálculo antes!"));
        return;
    }
    if (l.IsEmpty() || prev("CODIGO").AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto na lista para gerar a compra!"));
        return;
    }
    // 2
    {
        vxdb::ControlsDisabled quieto(l);
        // Stops at the first line with nothing to buy and leaves the list standing on it, so the
        // product named in the message is also the current one.
        for (l.First(); !l.Eof(); l.Next())
            if (realPrev("ESTOQUEREPOR") <= 0) {
                const QString produto = prev("PRODUTO").AsString();
                MsgErro(QStringLiteral("Erro"),
                        QStringLiteral("O produto ") + produto +
                            QStringLiteral(" está com estoque 0 para repor!\rEnquanto houverem produtos com "
                                           "estoque zero para repor o sistema não pode prosseguir, refaça o "
                                           "cálculo ou remova o produto da lista!"));
                return;
            }
        l.First();
    }
    // 3
    if (MsgPergunta(QStringLiteral("Gerar Compra"), QStringLiteral("Deseja gerar a compra para estes produtos?")) !=
        ui::mrOk)
        return;
    gerarCompra(fornecedor);
    MsgInfo(QStringLiteral("Concluído"),
            QStringLiteral("Processo concluído, o sistema abrirá a tela de compra para que visualize o registro e "
                           "altere se precisar."));
    DM->DataCase.ExecuteGrid(QStringLiteral("COP"));
    setModalResult(ui::mrOk);
}

// Returns the code of the new purchase. The head comes first because the items carry its code, and
// the total comes last because it is taken from the posted items. COP, COI and PRO are the main
// data module's shared datasets, so whatever they had open is replaced.
int TFrmAuxCompraPrevisao::gerarCompra(int fornecedor)
{
    TraceExec("TFrmAuxCompraPrevisao.GerarCompra", kTraceCompraPrevisao, 10);
    TVXDBManager *db = VXDBManager();
    TVXDataCase &casos = DM->DataCase;
    vxdb::DataSet &cop = DM->COP;
    vxdb::DataSet &coi = DM->COI;
    vxdb::DataSet &pro = DM->PRO;
    vxdb::DataSet &l = listaPrevisao();
    const auto campo = [](vxdb::DataSet &ds, const char *nome) -> vxdb::Field & {
        return ds.FieldByName(QLatin1String(nome));
    };
    vxdb::ControlsDisabled quieto(l);
    try {
        // The head, its items and its total: all of them or none.
        vxdb::UnitOfWork work(DM->DBTrans);
        // 3.1
        casos.OpenDataSetSQL(QStringLiteral("COP"), QStringLiteral("WHERE COP_CODIGO > 9999999"), 0);
        cop.Append();
        // The defaults go in before the explicit values, here and for the items; in the other
        // order they could overwrite what is set below.
        casos.SetDefaultFieldValues(QStringLiteral("COP"), false);
        // Date and time are asked from the database, so they do not depend on this computer's
        // clock.
        campo(cop, "COP_DATA")
            .setValue(db->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE")));
        campo(cop, "COP_HORA")
            .setValue(db->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME")));
        campo(cop, "CON_CODIGO").setAsInteger(fornecedor);
        campo(cop, "FUN_CODIGO").setAsInteger(vxcompras::funcionarioPadrao());
        campo(cop, "COP_PAGO").setAsInteger(0);
        campo(cop, "COP_TOTAL").setAsCurrency(rtl::Currency());
        // The head has no items and a zero total at this point, so its completion is put off until
        // the ordinary post at the end. Posting now is still necessary, as the items need
        // COP_CODIGO.
        vxcompras::postarSemConcluir(cop);
        const int compra = campo(cop, "COP_CODIGO").AsInteger();

        // 3.2
        const QVariantMap daCompra{{QStringLiteral("CODIGO"), compra}};
        casos.OpenDataSetSQL(QStringLiteral("COI"), QStringLiteral("WHERE C.COP_CODIGO = :CODIGO"), 0, daCompra);
        // Read once before the loop, so the items of one purchase are all converted at the same
        // rate.
        const double cotacao = vxcompras::cotacaoCompra();
        for (l.First(); !l.Eof(); l.Next()) {
            const int produto = prev("CODIGO").AsInteger();
            // PRO has to stand on this line's product before precosDoProduto is called with it
            // further down.
            casos.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                 QVariantMap{{QStringLiteral("CODIGO"), produto}});
            coi.Append();
            casos.SetDefaultFieldValues(QStringLiteral("COI"), false);
            campo(coi, "COP_CODIGO").setAsInteger(compra);
            campo(coi, "PRO_CODIGO").setAsInteger(produto);
            campo(coi, "COI_QTDELOTE").setAsFloat(realPrev("ESTOQUEREPORLOTE"));
            campo(coi, "COI_VALORLOTE").setAsCurrency(prev("VALORLOTE").AsCurrency());
            campo(coi, "COI_QTDE").setAsFloat(realPrev("ESTOQUEREPOR"));
            campo(coi, "COI_VALOR").setAsCurrency(prev("VALOR").AsCurrency());
            campo(coi, "COI_DESCONTO").setAsFloat(0);
            campo(coi, "COI_ACRESCIMO").setAsFloat(0);
            // The quoted prices are the line's prices divided by the rate: a price of 10 at a rate
            // of 5 is stored as 2.
            campo(coi, "COI_VALORCOTADO").setAsFloat(prev("VALOR").AsFloat() / cotacao);
            campo(coi, "COI_VALORCOTADOLOTE").setAsFloat(prev("VALORLOTE").AsFloat() / cotacao);
            campo(coi, "COI_VALORMED").setAsFloat(0);
            vxcompras::precosDoProduto(coi, pro);
            db->PostDataSet(&coi);
        }

        // 3.3: the ordinary post, so that the purchase's completion runs.
        cop.Edit();
        // The total is worked out from the purchase's code, so each item must have been posted
        // before this call.
        campo(cop, "COP_TOTAL").setAsCurrency(vxcompras::totalDaCompra(compra));
        db->PostDataSet(&cop);
        // Up to here a failure leaves the function without committing, so head, items and total
        // become permanent together.
        work.CommitRetaining();
        l.First();
        return compra;
    } catch (...) {
        // A row left half inserted or edited would stay pending in datasets that other screens
        // share, so it is cancelled, the item before its head. The exception is then passed on so
        // that the caller does not report success.
        for (vxdb::DataSet *ds : {&coi, &cop})
            if (ds->Active() && ds->State() != vxdb::DataSetState::Browse)
                ds->Cancel();
        l.First();
        throw;
    }
}
