/*
 * Receives and reverses the monthly fees of service contracts. The searches fill the shared CRT
 * data set, and its current row is the contract that the other actions work on. Paying writes a
 * cash entry, marks it and moves the contract's due date one month on; reversing deletes that
 * entry and moves the date back. Both find the month through the text built by OrigemMes, so its
 * format and the step of one month must agree on the two sides. The end of the file registers the
 * window and the two commands that generate monthly fees under the names other modules use.
 */
#include "formservpagamento.h"

#include "dm.h"
#include "entrypoints.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "vx_caixa.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantMap>

#include <vector>

namespace {

const QString kTraceServPagamento = QStringLiteral("FORMSERVPAGAMENTO");

// Running contracts have no end date or end today or later. The outer brackets let callers append
// " AND ..." without the OR taking in their condition.
const QString kContratosAtivos =
    QStringLiteral("WHERE ((CRT_DATAFIM IS NULL) OR (CRT_DATAFIM >= CURRENT_DATE))");

// A typed text inside a quoted SQL literal.
QString servPagLiteral(const QString &texto)
{
    // An apostrophe in the text is doubled so that it does not close the literal: D'AVILA becomes
    // 'D''AVILA'.
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString servPagMoedaTexto(rtl::Currency valor)
{
    return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor.toDouble());
}

// Reads back what servPagMoedaTexto writes: dots are dropped as thousands separators, so
// "1.234,50" is converted as "1234,50". An empty field or a text that is no amount counts as zero,
// so Calculos needs no error path.
rtl::Currency servPagValor(const QLineEdit *e)
{
    QString t = e->text().trimmed();
    t.remove(QLatin1Char('.'));
    return rtl::StrToCurrDef(t, rtl::Currency());
}

vxdb::Field &servPagCampo(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// The date comes from the database server, so payments do not depend on the clock of the
// workstation.
QDate servPagDataServidor()
{
    return VXDBManager()->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE")).toDate();
}

// The contract's entries: "C12_" names contract 12 alone (a LIKE would take
// the underscore for any character and bring contracts 10 to 19 too).
QString servPagEntradas(int contrato)
{
    // The text ends without an ORDER BY, because each caller adds its own. For contract 1 the
    // prefix is 'C1_', which does not match the entries of contract 12.
    return QStringLiteral("WHERE CAI_ID STARTING WITH ") +
           servPagLiteral(QStringLiteral("C") + QString::number(contrato) + QLatin1Char('_'));
}

// The mark of the entry a payment of this window wrote (CAI_ORIGEMTXT).
const QString kMarcaPagamentoContrato = QStringLiteral("CRTPG");

// The keys of the month's entries that a payment of this window wrote: the
// marked ones, or else the unmarked paid ones.
std::vector<int> servPagPagamentosDoMes(const QString &origem)
{
    // Unmarked entries are collected separately and returned only if no marked one exists. Entries
    // with any other mark belong to other routines and are left out of both lists. One marked and
    // two unmarked entries therefore give a single key, while two unmarked ones alone give two,
    // and the caller must treat that as ambiguous.
    std::vector<int> marcados, semMarca;
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    // Only paid entries are read, so an open entry with the same CAI_ID cannot be taken for a
    // payment.
    q.setSQL(QStringLiteral("SELECT CAI_CODIGO, CAI_ORIGEMTXT FROM CAIXA WHERE CAI_ID = :ID AND "
                            "CAI_PAGAMENTO IS NOT NULL ORDER BY CAI_CODIGO"));
    q.ParamByName(QStringLiteral("ID")).setAsString(origem);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QString marca = q.Fields(1).AsString().trimmed();
        if (marca == kMarcaPagamentoContrato)
            marcados.push_back(q.Fields(0).AsInteger());
        else if (marca.isEmpty())
            semMarca.push_back(q.Fields(0).AsInteger());
    }
    return marcados.empty() ? semMarca : marcados;
}

} // namespace

// Contract 12 with a due date in month 3 of 2024 gives C12_032024. Payment and reversal both build
// this key, and servPagEntradas relies on the "C", the number and the underscore at its start.
// Changing the format would leave the entries already recorded out of reach.
QString TFrmServPagamentos::OrigemMes(int contrato, const QDate &vencimento)
{
    return QStringLiteral("C") + QString::number(contrato) + QLatin1Char('_') +
           rtl::FormatDateTime(QStringLiteral("mmyyyy"), vencimento);
}

TFrmServPagamentos::TFrmServPagamentos(QWidget *owner) : ui::Form(owner)
{
    TraceExec(QStringLiteral("TFrmServPagamentos.FormCreate"), kTraceServPagamento + QStringLiteral("1"));
    setObjectName(QStringLiteral("FrmServPagamentos"));
    setWindowTitle(QStringLiteral("Pagamentos Contratuais"));
    // The form has to see the keys before the focused control does, or the function keys handled
    // in FormKeyDown would depend on where the focus is.
    setKeyPreview(true);
    resize(820, 520);

    Tema = new TVXTheme(this);
    Tema->LoadTheme();
    auto *layout = new QVBoxLayout(this);

    PnBusca = new QWidget(this);
    auto *busca = new QVBoxLayout(PnBusca);
    busca->setContentsMargins(0, 0, 0, 0);
    busca->addWidget(new QLabel(QStringLiteral("Digite uma parte do nome ou o código e tecle ENTER:"), PnBusca));
    EdtCliente = new QLineEdit(PnBusca);
    EdtCliente->setObjectName(QStringLiteral("EdtCliente"));
    // Capitals are forced while typing. The cursor position is kept because setText moves it to
    // the end, and setText does not emit textEdited, so there is no loop.
    connect(EdtCliente, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = EdtCliente->cursorPosition();
            EdtCliente->setText(t.toUpper());
            EdtCliente->setCursorPosition(pos);
        }
    });
    connect(EdtCliente, &QLineEdit::returnPressed, this, [this] { Pesquisar(); });
    busca->addWidget(EdtCliente);
    layout->addWidget(PnBusca);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    // The month's boletos of the contracts listed: the contracts list's own
    // "Emitir boletos" command.
    DBG->PopupMenu()->addSeparator();
    QAction *emitir = DBG->PopupMenu()->addAction(QStringLiteral("Emitir boletos para o pagamento"));
    emitir->setObjectName(QStringLiteral("EmitirBoletos"));
    // The command gets this window as its sender and the menu text as its title. It is looked up
    // by name only when triggered, so it need not be registered when the window is built.
    QObject::connect(emitir, &QAction::triggered, this, [this, emitir] {
        entrypoints::RunCommand(QStringLiteral("Emitirboletos1Click"), emitir->text(), this);
    });
    DBG->AddColumn(QStringLiteral("CRT_CODIGO"), QStringLiteral("Número"), 70);
    DBG->AddColumn(QStringLiteral("CON_NOME"), QStringLiteral("Cliente"), 260);
    DBG->AddColumn(QStringLiteral("CRT_VENCIMENTO"), QStringLiteral("Vencimento"), 90);
    DBG->AddColumn(QStringLiteral("CRT_MENSALIDADE"), QStringLiteral("Mensalidade"), 100);
    DBG->AddColumn(QStringLiteral("CATRASO"), QStringLiteral("Multa/Juros"), 100);
    DBG->AddColumn(QStringLiteral("CTOTAL"), QStringLiteral("Total"), 100);
    DBG->setDataSet(&DM->CRT);
    DBG->installEventFilter(this);
    layout->addWidget(DBG, 1);

    auto botao = [this](QWidget *pai, const QString &nome, const QString &texto) {
        auto *b = new TVXButton(pai);
        b->setObjectName(nome);
        b->setCaption(texto);
        b->setTheme(Tema);
        b->setFixedSize(110, 30);
        return b;
    };

    PnPagamento = new TVXPanel(this);
    PnPagamento->setObjectName(QStringLiteral("PnPagamento"));
    PnPagamento->setTheme(Tema);
    auto *pag = new QVBoxLayout(PnPagamento);
    auto *titulo = new QLabel(QStringLiteral("PAGAMENTO"), PnPagamento);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    pag->addWidget(titulo);
    auto *form = new QFormLayout;
    CbConta = new QComboBox(PnPagamento);
    CbConta->setObjectName(QStringLiteral("CbConta"));
    form->addRow(QStringLiteral("Conta:"), CbConta);
    // Builds one amount row. Each field recalculates the total when its editing ends, not at every
    // key, so a half-typed amount is never summed.
    auto valor = [this, form](const QString &nome, const QString &rotulo) {
        auto *e = new QLineEdit(PnPagamento);
        e->setObjectName(nome);
        e->setAlignment(Qt::AlignRight);
        connect(e, &QLineEdit::editingFinished, this, [this] { Calculos(); });
        form->addRow(rotulo, e);
        return e;
    };
    EdtValor = valor(QStringLiteral("EdtValor"), QStringLiteral("Valor Parcela:"));
    EdtJuros = valor(QStringLiteral("EdtJuros"), QStringLiteral("Juros/Multa:"));
    EdtDesconto = valor(QStringLiteral("EdtDesconto"), QStringLiteral("Desconto $:"));
    EdtAcrescimo = valor(QStringLiteral("EdtAcrescimo"), QStringLiteral("Acréscimo $:"));
    EdtPago = valor(QStringLiteral("EdtPago"), QStringLiteral("Valor Pago:"));
    // The amount paid is always the result of Calculos, so it changes only through the other four
    // amounts.
    EdtPago->setReadOnly(true);
    pag->addLayout(form);
    auto *pagBotoes = new QHBoxLayout;
    pagBotoes->addStretch();
    BtnPagConfirma = botao(PnPagamento, QStringLiteral("BtnPagConfirma"), QStringLiteral("PAGAR F8"));
    BtnPagConfirma->OnClick = [this] { BtnPagConfirmaClick(); };
    pagBotoes->addWidget(BtnPagConfirma);
    BtnPagCancela = botao(PnPagamento, QStringLiteral("BtnPagCancela"), QStringLiteral("CANCELAR ESC"));
    BtnPagCancela->OnClick = [this] { Pagamento(false); };
    pagBotoes->addWidget(BtnPagCancela);
    pag->addLayout(pagBotoes);
    PnPagamento->setMaximumWidth(360);
    auto *meio = new QHBoxLayout;
    meio->addStretch();
    meio->addWidget(PnPagamento);
    meio->addStretch();
    layout->addLayout(meio);

    PnBotoes = new QWidget(this);
    auto *botoes = new QHBoxLayout(PnBotoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    BtnPesquisar = botao(PnBotoes, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnAtrasados = botao(PnBotoes, QStringLiteral("BtnAtrasados"), QStringLiteral("Atrasados F3"));
    BtnAtrasados->OnClick = [this] { Atrasados(); };
    BtnHoje = botao(PnBotoes, QStringLiteral("BtnHoje"), QStringLiteral("Hoje F4"));
    BtnHoje->OnClick = [this] { Hoje(); };
    BtnPagar = botao(PnBotoes, QStringLiteral("BtnPagar"), QStringLiteral("Pagar F5"));
    BtnPagar->OnClick = [this] { Pagar(); };
    BtnEstornar = botao(PnBotoes, QStringLiteral("BtnEstornar"), QStringLiteral("Estornar F6"));
    BtnEstornar->OnClick = [this] { BtnEstornarClick(); };
    BtnConsPagos = botao(PnBotoes, QStringLiteral("BtnConsPagos"), QStringLiteral("Cons. Pagos F7"));
    BtnConsPagos->OnClick = [this] { ConsPagos(); };
    BtnFechar = botao(PnBotoes, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnFechar->setModalResult(ui::mrCancel);
    for (TVXButton *b : {BtnPesquisar, BtnAtrasados, BtnHoje, BtnPagar, BtnEstornar, BtnConsPagos, BtnFechar})
        botoes->addWidget(b);
    layout->addWidget(PnBotoes);

    // The accounts arrive as one text with a line for each description. Splitting on runs of line
    // breaks and skipping empty parts avoids blank choices; repeated descriptions are removed
    // before sorting.
    const QString contas = VXDBManager()->GetValueList(QStringLiteral("TCA_DESCRICAO"), QStringLiteral("TABCATEGORIAS"),
                                                       QStringLiteral("TCA_ID = 'CAI_PLANO'"));
    QStringList lista = contas.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    lista.removeDuplicates();
    lista.sort();
    CbConta->addItems(lista);
    // The window starts in search mode; Pagamento is what switches the panel on.
    PnPagamento->hide();
}

void TFrmServPagamentos::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Only a real opening resets the window. Restoring it from minimised must not hide a payment
    // being entered.
    if (!event->spontaneous()) {
        PnPagamento->hide();
        EdtCliente->setFocus();
    }
}

// Zero means that no contract is selected. Callers test for it before they touch the fields of
// CRT.
int TFrmServPagamentos::contratoAtual() const
{
    vxdb::DataSet &crt = DM->CRT;
    if (!crt.Active() || crt.IsEmpty())
        return 0;
    return servPagCampo(crt, "CRT_CODIGO").AsInteger();
}

// The one place that fills the list: every search comes through here, and the grid is attached to
// the data set again after each opening.
void TFrmServPagamentos::abrirContratos(const QString &condicao)
{
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CRT"), condicao, 0);
    DBG->setDataSet(&DM->CRT);
}

void TFrmServPagamentos::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmServPagamentos.BtnPesquisarClick"), kTraceServPagamento + QStringLiteral("2"));
    const QString texto = EdtCliente->text().trimmed().toUpper();
    // An empty search leaves the present list alone instead of listing every contract.
    if (texto.isEmpty())
        return;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool inteiro = false;
    const int n = texto.toInt(&inteiro);
    QString condicao;
    // Text made only of digits that fits an int is looked up as contract number, as customer code
    // and as part of the name. A longer run of digits fails toInt and is searched in the name
    // only.
    if (digitos.match(texto).hasMatch() && inteiro)
        condicao = kContratosAtivos + QStringLiteral(" AND ((CRT_CODIGO = %1) OR (CONTRATOS.CON_CODIGO = %1) OR "
                                                     "(CON_NOME LIKE %2))")
                                          .arg(n)
                                          .arg(servPagLiteral(QLatin1Char('%') + texto + QLatin1Char('%')));
    else
        condicao = kContratosAtivos + QStringLiteral(" AND CON_NOME LIKE ") +
                   servPagLiteral(QLatin1Char('%') + texto + QLatin1Char('%'));
    abrirContratos(condicao);
    if (!DM->CRT.IsEmpty())
        DBG->setFocus();
}

void TFrmServPagamentos::Atrasados()
{
    // Strictly before today, so a contract due today appears under Hoje and not here.
    abrirContratos(kContratosAtivos + QStringLiteral(" AND (CRT_VENCIMENTO < CURRENT_DATE)"));
}

void TFrmServPagamentos::Hoje()
{
    abrirContratos(kContratosAtivos + QStringLiteral(" AND (CRT_VENCIMENTO = CURRENT_DATE)"));
}

void TFrmServPagamentos::Pagar()
{
    // Refusing here means the payment panel opens only with a contract selected, which
    // BtnPagConfirmaClick relies on.
    if (contratoAtual() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum contrato selecionado!"));
        return;
    }
    Pagamento(true);
}

// Switches between the list and the payment panel. While the panel is open, the grid, the buttons
// and the search are disabled, so the current contract cannot change between showing the amounts
// and confirming them.
void TFrmServPagamentos::Pagamento(bool mostrar)
{
    TraceExec(QStringLiteral("TFrmServPagamentos.Pagamento"), kTraceServPagamento + QStringLiteral("3"));
    PnPagamento->setVisible(mostrar);
    DBG->setEnabled(!mostrar);
    PnBotoes->setEnabled(!mostrar);
    PnBusca->setEnabled(!mostrar);
    if (!mostrar) {
        // This comes after the search panel has been enabled, because a disabled field cannot take
        // the focus.
        EdtCliente->setFocus();
        return;
    }
    // If the default account is not in the list, findText gives -1 and the box shows no choice;
    // the confirmation then falls back to the default by itself.
    CbConta->setCurrentIndex(CbConta->findText(caixa_config().PlanoPadrao));
    EdtValor->setText(servPagMoedaTexto(servPagCampo(DM->CRT, "CRT_MENSALIDADE").AsCurrency()));
    EdtJuros->setText(servPagMoedaTexto(servPagCampo(DM->CRT, "CATRASO").AsCurrency()));
    // Discount and surcharge start at zero each time, so amounts from an earlier, cancelled
    // payment do not carry over.
    EdtDesconto->setText(servPagMoedaTexto(rtl::Currency()));
    EdtAcrescimo->setText(servPagMoedaTexto(rtl::Currency()));
    Calculos();
    CbConta->setFocus();
}

void TFrmServPagamentos::Calculos()
{
    // Instalment, interest and surcharge are added and the discount is taken off: 100,00 + 5,00 +
    // 0,00 - 10,00 gives 95,00. A discount larger than the rest gives a negative total, which the
    // confirmation refuses.
    EdtPago->setText(servPagMoedaTexto(servPagValor(EdtValor) + servPagValor(EdtJuros) + servPagValor(EdtAcrescimo) -
                                       servPagValor(EdtDesconto)));
}

void TFrmServPagamentos::BtnPagConfirmaClick()
{
    TraceExec(QStringLiteral("TFrmServPagamentos.BtnPagConfirmaClick"), kTraceServPagamento + QStringLiteral("4"));
    // F8 does not move the focus by itself. Taking it away from an amount field ends its editing,
    // so the total is right before the user is asked to confirm.
    BtnPagConfirma->setFocus();
    if (MsgPergunta(QStringLiteral("Pagamento"), QStringLiteral("Deseja confirmar o pagamento?")) != ui::mrOk)
        return;
    vxdb::DataSet &crt = DM->CRT;
    const int contrato = contratoAtual();
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                servPagEntradas(contrato) + QStringLiteral(" ORDER BY CAI_PAGAMENTO DESC"), 0);

    const QDate hoje = servPagDataServidor();
    // The due date is read before it is changed, because the origin key, the description and the
    // next due date all start from the month being paid.
    const QDate vencimento = servPagCampo(crt, "CRT_VENCIMENTO").AsDate();
    const QString origem = OrigemMes(contrato, vencimento);
    // The number is padded to five digits in the description, so contract 12 reads 00012, while
    // the document text and the origin key use it without padding.
    const QString historico = QStringLiteral("PAGTO MENSAL. CONTRATO ") +
                              rtl::FormatFloat(QStringLiteral("00000"), contrato) + QStringLiteral(" REF ") +
                              rtl::FormatDateTime(QStringLiteral("mm/yyyy"), vencimento);
    const QString documento = QStringLiteral("CONTRATO ") + QString::number(contrato);
    // Recalculated once more, so the amount recorded follows from the fields as they stand now.
    Calculos();
    const rtl::Currency valor = servPagValor(EdtPago);
    const QString plano = CbConta->currentIndex() >= 0 ? CbConta->currentText() : caixa_config().PlanoPadrao;
    // Nothing has been written at this point, and the panel stays open for the amounts to be
    // corrected.
    if (valor <= rtl::Currency()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("O valor pago deve ser maior que zero!"));
        return;
    }
    const int cliente = servPagCampo(crt, "CON_CODIGO").AsInteger();
    // The fee and the contract's next due date are one change: a failure in
    // either leaves neither.
    try {
        // The unit lives inside the try block. If something raises, it is already gone,
        // uncommitted, when the catch block runs.
        vxdb::UnitOfWork unidade(DM->DBTrans);
        // The server's date is passed on both sides of the due date, so the entry keeps the
        // month's own due date even when the fee is paid late or early.
        caixa_lancarvalordet(plano, QStringLiteral("DINHEIRO"), QStringLiteral("CONTRATOS"), hoje, vencimento, hoje,
                             historico, documento, origem, valor, rtl::Currency(), cliente);
        // The entry is marked as this window's payment, so that the reversal
        // finds it and no other entry of the month (the open boleto entry
        // shares the origin).
        vxdb::Query marca(&DM->BaseDados, &DM->DBTrans);
        marca.setSQL(QStringLiteral("UPDATE CAIXA SET CAI_ORIGEMTXT = :MARCA, CAI_ORIGEMCOD = :CONTRATO "
                                    "WHERE CAI_CODIGO = :CODIGO"));
        marca.ParamByName(QStringLiteral("MARCA")).setAsString(kMarcaPagamentoContrato);
        marca.ParamByName(QStringLiteral("CONTRATO")).setAsInteger(contrato);
        // UltimoCodigo is taken as the key of the entry just written. Nothing that records another
        // cash entry may be placed between that call and this line, or the mark would land on the
        // wrong entry.
        marca.ParamByName(QStringLiteral("CODIGO")).setAsInteger(vxcaixa::UltimoCodigo);
        marca.ExecSQL();
        crt.Edit();
        // The next due date counts from the old one and not from today, so a late payment does not
        // shift the contract's calendar. A contract two months behind needs two payments to catch
        // up.
        servPagCampo(crt, "CRT_VENCIMENTO").setAsDate(rtl::IncMonth(vencimento, 1));
        VXDBManager()->PostDataSet(&crt);
        unidade.CommitRetaining();
    } catch (...) {
        // A failed edit or post can leave CRT in edit state. Cancelling returns the row to its old
        // due date before the error goes on to the caller.
        if (crt.State() != vxdb::DataSetState::Browse)
            crt.Cancel();
        throw;
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Pagamento realizado com sucesso!"));

    // Opens the entry just paid, so that the receipt can take its customer name, description and
    // amount from CAI.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                QStringLiteral("WHERE CAI_ID = ") + servPagLiteral(origem) +
                                    QStringLiteral(" AND CAI_DATA = ") +
                                    servPagLiteral(rtl::FormatDateTime(QStringLiteral("mm/dd/yyyy"), hoje)),
                                0);
    if (MsgPergunta(QStringLiteral("Emitir Recibo"), QStringLiteral("Deseja imprimir o recibo?")) == ui::mrOk) {
        vxdb::DataSet &reg = DM->REG;
        // The company record may not be open yet, and the receipt takes its name, registration and
        // city from it.
        if (!reg.Active())
            reg.Open();
        vxdb::DataSet &cai = DM->CAI;
        entrypoints::RunPrint(
            QStringLiteral("recibo_imprimir"),
            {servPagCampo(reg, "REG_NOME").AsString(), servPagCampo(reg, "REG_CPF").AsString(),
             servPagCampo(reg, "REG_CIDADE").AsString() + QLatin1Char('/') + servPagCampo(reg, "REG_UF").AsString(),
             servPagCampo(cai, "CON_NOME").AsString(), servPagCampo(cai, "CAI_HISTORICO").AsString(), hoje,
             (servPagCampo(cai, "CAI_CREDITO").AsCurrency() - servPagCampo(cai, "CAI_DEBITO").AsCurrency()).toDouble(),
             false, 1});
    }
    // Reached after success with or without a receipt. An error above skips it, so the panel stays
    // open with the amounts typed.
    Pagamento(false);
}

void TFrmServPagamentos::BtnEstornarClick()
{
    TraceExec(QStringLiteral("TFrmServPagamentos.BtnEstornarClick"), kTraceServPagamento + QStringLiteral("5"));
    const int contrato = contratoAtual();
    if (contrato == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum contrato selecionado!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Estornar"), QStringLiteral("Deseja cancelar o último pagamento do cliente ?")) !=
        ui::mrOk)
        return;
    vxdb::DataSet &crt = DM->CRT;
    const QDate vencimento = servPagCampo(crt, "CRT_VENCIMENTO").AsDate();
    // Paying moved the due date one month on, so the last payment belongs to the month before the
    // present due date: with the contract now due in month 4, the key of month 3 is searched.
    const QString origem = OrigemMes(contrato, rtl::IncMonth(vencimento, -1));
    // The month's entry of this window's payment: the one it marked; an entry
    // paid here before the mark existed is taken only when it is the month's
    // one paid entry that no other routine marked (the boleto entries carry
    // their own mark).
    const std::vector<int> pagamentos = servPagPagamentosDoMes(origem);
    // With more than one candidate nothing is deleted, because the choice would be a guess.
    if (pagamentos.size() > 1) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O mês possui mais de um pagamento deste contrato e não é possível saber "
                               "qual estornar! Estorne o lançamento pelo Fluxo de Caixa."));
        return;
    }
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), pagamentos.empty() ? 0 : pagamentos.front()}});
    vxdb::DataSet &cai = DM->CAI;
    const bool achou = !cai.IsEmpty() && servPagCampo(cai, "CAI_CODIGO").AsInteger() != 0;
    if (!achou) {
        cai.Close();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum pagamento para estornar !"));
        return;
    }
    // The entry goes and the due date comes back as one change.
    try {
        vxdb::UnitOfWork unidade(DM->DBTrans);
        // The entry is deleted and the due date is set in the same unit. With only one of them
        // done, the contract would show a paid month without an entry, or an entry for a month
        // still due.
        VXDBManager()->DeleteRecord(&cai);
        crt.Edit();
        servPagCampo(crt, "CRT_VENCIMENTO").setAsDate(rtl::IncMonth(vencimento, -1));
        VXDBManager()->PostDataSet(&crt);
        unidade.CommitRetaining();
    } catch (...) {
        // The unit has been left uncommitted by now. The pending edit is dropped and CAI is
        // closed, so that neither data set keeps showing the unfinished reversal.
        if (crt.State() != vxdb::DataSetState::Browse)
            crt.Cancel();
        cai.Close();
        throw;
    }
    // The only row CAI held has been deleted, so the data set is closed and not left open on it.
    cai.Close();
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
}

void TFrmServPagamentos::ConsPagos()
{
    const int contrato = contratoAtual();
    if (contrato == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum contrato selecionado!"));
        return;
    }
    // The rows must be opened before the action is triggered. Despite the method's name, the
    // condition has no test for payment, so open entries of the contract are listed too.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                servPagEntradas(contrato) + QStringLiteral(" ORDER BY CAI_VENCIMENTO DESC"), 0);
    // The main window's cash-book action shows the grid on the rows just opened.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *acao = w->findChild<QAction *>(QStringLiteral("act_fin_caixa"))) {
            acao->trigger();
            return;
        }
    DM->DataCase.ExecuteGrid(QStringLiteral("CAI"));
}

void TFrmServPagamentos::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Keys with Shift, Ctrl or Alt are left alone. The keypad flag is let through, because the
    // Enter key of the keypad carries it.
    if (shift != Qt::NoModifier && shift != Qt::KeypadModifier)
        return;
    // While the panel is open only its own keys work: Escape cancels the payment and not the
    // window, and Enter moves to the next field. The return below keeps F2 to F7 from acting on
    // the list behind it.
    if (PnPagamento->isVisible()) {
        switch (key) {
        case Qt::Key_Escape:
            key = 0;
            Pagamento(false);
            break;
        case Qt::Key_F8:
            key = 0;
            BtnPagConfirmaClick();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = 0;
            focusNextChild();
            break;
        default:
            break;
        }
        return;
    }
    // The key is copied because the call below may change it, and the last test needs the key that
    // was pressed.
    const int tecla = key;
    if (VXTeclaAcao(key, {{Qt::Key_Escape, [this] { reject(); }},
                          {Qt::Key_F2, [this] { Pesquisar(); }},
                          {Qt::Key_F3, [this] { Atrasados(); }},
                          {Qt::Key_F4, [this] { Hoje(); }},
                          {Qt::Key_F5, [this] { Pagar(); }},
                          {Qt::Key_F6, [this] { BtnEstornarClick(); }},
                          {Qt::Key_F7, [this] { ConsPagos(); }}}))
        return;
    // A key typed in the grid opens the payment of the current contract.
    if (DBG->hasFocus() && contratoAtual() != 0 && tecla >= Qt::Key_Space && tecla <= Qt::Key_AsciiTilde) {
        key = 0;
        Pagar();
    }
}

// ---- the entry points ----

namespace {

void servPagGerarMensalidades(const QString &caso)
{
    // The two codes are shared variables that may still hold values from an earlier run. Clearing
    // them first lets the test below tell whether this run has set them.
    vxcaixa::PrimeiroCodigo = 0;
    vxcaixa::UltimoCodigo = 0;
    caixa_mensalidade();
    // First and last codes of 101 and 105 open the entries from 101 to 105. If the last code is
    // still 0, or equals the first, the case is left as it was.
    if (vxcaixa::UltimoCodigo != 0 && vxcaixa::UltimoCodigo != vxcaixa::PrimeiroCodigo)
        DM->DataCase.OpenDataSetSQL(caso,
                                    QStringLiteral("WHERE CAI_CODIGO >= %1 AND CAI_CODIGO <= %2")
                                        .arg(vxcaixa::PrimeiroCodigo)
                                        .arg(vxcaixa::UltimoCodigo),
                                    0);
}

} // namespace

// Must run before the names are used: the customer centre, for example, opens the payments window
// by the name registered here.
void InstallContractPaymentEntryPoints()
{
    entrypoints::RegisterWindow(QStringLiteral("TFrmServPagamentos"), [] {
        // The window is built anew for each opening and destroyed when it closes, so the list of
        // accounts is read again each time. Its contracts stay in the shared CRT data set, which
        // is why a caller can open them beforehand.
        TFrmServPagamentos f;
        f.ShowModal();
    });
    entrypoints::RegisterCommand(QStringLiteral("GerarMensalidades1Click"), [](QObject *) {
        TraceExec(QStringLiteral("TDM.GerarMensalidades1Click"), kTraceServPagamento + QStringLiteral("6"));
        servPagGerarMensalidades(QStringLiteral("CAI"));
    });
    // Runs the same generation as the first command; only the case that shows the new entries
    // differs, CAIREC instead of CAI.
    entrypoints::RegisterCommand(QStringLiteral("GerarMensalidades2Click"), [](QObject *) {
        TraceExec(QStringLiteral("TDM.GerarMensalidades2Click"), kTraceServPagamento + QStringLiteral("7"));
        servPagGerarMensalidades(QStringLiteral("CAIREC"));
    });
}
