/*
 * Collects one payment against a customer's credit balance and closes with mrOk once the entries
 * pass the checks in Confirmar. The caller sets the balance with setSaldo, runs the form and then
 * reads the amount, date, payment form, card and boleto data through the accessors; the payment
 * itself is not recorded here. Each key released in an amount field updates the difference, and
 * leaving the payment form list decides which of the card and boleto fields are enabled. The
 * chosen card is held in the shared LOK record, so it must be read before the form is destroyed.
 */
#include "formpdvpagafiado.h"

#include "clientes.h"
#include "dm.h"
#include "dmtemp.h"
#include "platform/ui/modal.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_textfile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Trace prefix; the handlers add 1 for create, 2 for show, 3 for close, 4 for leaving the payment
// form and 5 for confirm.
const QString kTracePagaFiado = QStringLiteral("FORMPDVPAGAFIADO");

// The two looks of the balance-minus-received field.
const QColor kFaltaFundo(228, 255, 138);
const QColor kFaltaFonte(94, 121, 0);
// Used once more has been received than is owed, that is, when the difference is below zero.
const QColor kTrocoFundo(255, 204, 204);
const QColor kTrocoFonte(98, 0, 0);

// Puts the same pair of colours in the palette and in the style sheet. Qt lets a style sheet
// override the palette, so changing only the palette later would not show. QColor::name gives the
// hex form: 228, 255, 138 becomes #e4ff8a.
void pintarCampoFiado(QWidget *campo, const QColor &fundo, const QColor &fonte)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::Text, fonte);
    p.setColor(QPalette::WindowText, fonte);
    campo->setPalette(p);
    campo->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(fundo.name(), fonte.name()));
}

} // namespace

TFrmPDVPagaFiado::TFrmPDVPagaFiado(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmPDVPagaFiado.FormCreate"), kTracePagaFiado + QStringLiteral("1"));
    setEnterAsTab(true);
    setFont(vxclientes::fonte(13, true));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmPDVPagaFiado"), QStringLiteral("Pagamento Fiado"), 520,
                                  400, vxcaixactl::estiloTitulo(10));

    auto *g = new QGridLayout;
    g->setContentsMargins(14, 8, 14, 8);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    auto rotulo = [this](const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Builds an amount field. A read-only one takes focus by click only, so Tab passes over it.
    auto valor = [this](const QString &nome, bool editavel) {
        TVXControlEdit *e = vxcaixactl::campo(this, Tema, nome, esCurrency);
        e->setReadOnly(!editavel);
        if (!editavel)
            e->setFocusPolicy(Qt::ClickFocus);
        e->setFixedWidth(170);
        e->setMinimumHeight(30);
        e->setFont(vxclientes::fonte(18, true));
        return e;
    };
    auto data = [this](const QString &nome) {
        TVXControlEdit *e = vxcaixactl::campo(this, Tema, nome, esDate);
        e->setEditMask(QStringLiteral("!99/99/9999;1; "));
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
        e->setFixedWidth(130);
        return e;
    };

    // The balance is set by the caller; like the amount it takes typed values.
    EdtSaldo = valor(QStringLiteral("EdtSaldo"), true);
    EdtRecebido = valor(QStringLiteral("EdtRecebido"), true);
    EdtTroco = valor(QStringLiteral("EdtTroco"), false);
    LblTroco = rotulo(QStringLiteral("FALTA:"));
    LblTroco->setObjectName(QStringLiteral("LblTroco"));
    EdtData = data(QStringLiteral("EdtData"));
    // The order of these entries is a contract: the list index is compared with Dinheiro, Cheque,
    // CartaoCredito, CartaoDebito and Parcelado, and FormaPagamento returns it to the caller. A
    // new entry in the middle would shift the codes.
    CbForma = vxcaixactl::lista(this, QStringLiteral("CbForma"),
                                {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"),
                                 QStringLiteral("TICKET"), QStringLiteral("CARTÃO CRÉDITO"),
                                 QStringLiteral("CARTÃO DÉBITO"), QStringLiteral("PARCELADO")},
                                false);
    LblCartao = rotulo(QStringLiteral("CARTÃO:"));
    CbCartao = new TVXLookup(this);
    CbCartao->setObjectName(QStringLiteral("CbCartao"));
    if (TVXDBManager *m = VXDBManager()) {
        CbCartao->setHaIBDataBase(m->Database);
        CbCartao->setHaIBTransaction(m->Transaction);
    }
    CbCartao->setHaLookTable(QStringLiteral("CARTAO"));
    CbCartao->setHaLookField(QStringLiteral("CAR_NOME"));
    CbCartao->setHaLookKeyField(QStringLiteral("CAR_CODIGO"));
    CbCartao->setMinimumHeight(26);
    ChkBoleto = new QCheckBox(QStringLiteral("IMPRIME BOLETO C/ VENCTO.:"), this);
    ChkBoleto->setObjectName(QStringLiteral("ChkBoleto"));
    ChkBoleto->setLayoutDirection(Qt::RightToLeft);
    EdtBoleto = data(QStringLiteral("EdtBoleto"));
    LblConta = rotulo(QStringLiteral("CONTA FINANCEIRA (BOLETO):"));
    CbConta = vxcaixactl::lista(this, QStringLiteral("CbConta"), {}, false);

    g->addWidget(rotulo(QStringLiteral("SALDO:")), 0, 0);
    g->addWidget(EdtSaldo, 0, 1);
    g->addWidget(rotulo(QStringLiteral("RECEBIDO:")), 1, 0);
    g->addWidget(EdtRecebido, 1, 1);
    g->addWidget(LblTroco, 2, 0);
    g->addWidget(EdtTroco, 2, 1);
    g->addWidget(rotulo(QStringLiteral("DATA LANÇAMENTO:")), 3, 0);
    g->addWidget(EdtData, 3, 1);
    g->addWidget(rotulo(QStringLiteral("FORMA DE PAGAMENTO:")), 4, 0);
    g->addWidget(CbForma, 4, 1);
    g->addWidget(LblCartao, 5, 0);
    g->addWidget(CbCartao, 5, 1);
    g->addWidget(ChkBoleto, 6, 0);
    g->addWidget(EdtBoleto, 6, 1);
    g->addWidget(LblConta, 7, 0);
    g->addWidget(CbConta, 7, 1);
    g->setColumnStretch(1, 1);
    layout->addLayout(g);
    layout->addStretch();

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(14, 0, 14, 0);
    BtnConfirmar =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("CONFIRMAR F2"));
    // This button gets no modal result, unlike the cancel button, so a failed check in Confirmar
    // leaves the form open.
    BtnConfirmar->OnClick = [this] { Confirmar(); };
    BtnCancelar =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("CANCELAR ESC"));
    BtnCancelar->setCancel(true);
    BtnCancelar->setModalResult(ui::mrCancel);
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    // These filters drive the form: eventFilter recalculates the difference for the two amounts
    // and calls SairForma for the list.
    for (TVXControlEdit *e : {EdtSaldo, EdtRecebido})
        e->installEventFilter(this);
    CbForma->installEventFilter(this);

    // The card lookup writes the chosen card into the one-row card record.
    if (DMTemp) {
        vxdb::MemDataSet &lok = DMTemp->LOK;
        if (!lok.Active())
            lok.Open();
        // The row stays in insert state while the form lives, which lets SairForma clear the card
        // and Cartao read it. The destructor cancels it.
        lok.Append();
        CbCartao->DataLink()->setDataSource(&lok);
        CbCartao->DataLink()->setDataField(QStringLiteral("CODIGO"));
    }
    // Start disabled; SairForma enables the ones that fit the chosen payment form.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ChkBoleto, EdtBoleto, LblConta, CbConta, LblCartao, CbCartao})
        w->setEnabled(false);
    // Gives the difference field its label and colours before any balance is set.
    SetTroco();
}

TFrmPDVPagaFiado::~TFrmPDVPagaFiado()
{
    cancelarCartao();
}

// Cancels the row appended by the constructor, so that the shared LOK record is not left in insert
// or edit state after the form is gone. The state test skips a record that has nothing pending.
void TFrmPDVPagaFiado::cancelarCartao()
{
    if (DMTemp && (DMTemp->LOK.State() == vxdb::DataSetState::Insert ||
                   DMTemp->LOK.State() == vxdb::DataSetState::Edit))
        DMTemp->LOK.Cancel();
}

void TFrmPDVPagaFiado::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A restore by the window system must not put today's date and the cash default over what the
    // user has entered.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmPDVPagaFiado.FormShow"), kTracePagaFiado + QStringLiteral("2"));
    if (DM)
        DM->UpdateTeclado(true);
    EdtData->setValue(QDate::currentDate());
    // Without the FIADAT permission the date stays at today and is skipped by Tab, and the focus
    // starts on the payment form instead.
    const bool dataEditavel = ModuleAllowed(QStringLiteral("FIADAT"));
    EdtData->setReadOnly(!dataEditavel);
    EdtData->setFocusPolicy(dataEditavel ? Qt::StrongFocus : Qt::ClickFocus);

    CbConta->clear();
    // The accounts come as one text with a line for each description. Without a database the list
    // is left empty here and gets only the CAIXA entry below.
    if (TVXDBManager *m = VXDBManager(); m && m->Database)
        CbConta->addItems(vxtextfile::splitLines(m->GetValueList(QStringLiteral("TCA_DESCRICAO"),
                                                                 QStringLiteral("TABCATEGORIAS"),
                                                                 QStringLiteral("TCA_ID = 'CAI_PLANO'"))));
    // The default account must exist to be selected. findText compares the whole text and its
    // case, so a stored "Caixa" does not count and CAIXA is added beside it.
    if (CbConta->findText(QStringLiteral("CAIXA")) < 0)
        CbConta->addItem(QStringLiteral("CAIXA"));
    const int caixa = CbConta->findText(QStringLiteral("CAIXA"));
    CbConta->setCurrentIndex(caixa >= 0 ? caixa : 0);

    CbForma->setCurrentIndex(Dinheiro);
    // Called by hand because SairForma is tied to the list losing focus, not to a change of its
    // index.
    SairForma();
    // Activated: the date when it may be changed, else the payment form.
    if (dataEditavel)
        EdtData->setFocus();
    else
        CbForma->setFocus();
}

void TFrmPDVPagaFiado::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // ActivationChange arrives both on gaining and on losing activation; isActiveWindow keeps only
    // the first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && DM)
        DM->UpdateTecladoForm();
}

bool TFrmPDVPagaFiado::eventFilter(QObject *watched, QEvent *event)
{
    // Key release is used because by then the edit already contains the typed character; on key
    // press the difference would lag one key behind.
    if (event->type() == QEvent::KeyRelease && (watched == EdtSaldo || watched == EdtRecebido)) {
        // The typed text becomes the edit's value before the difference is
        // shown; the text stays as typed, so a comma or a selection made with
        // the keyboard is still there for the next key.
        static_cast<TVXControlEdit *>(watched)->CommitEdit();
        SetTroco();
    } else if (event->type() == QEvent::FocusOut && watched == CbForma) {
        SairForma();
    }
    // The event is passed on in each case, so the fields keep their normal handling.
    return ui::Form::eventFilter(watched, event);
}

void TFrmPDVPagaFiado::done(int result)
{
    TraceExec(QStringLiteral("TFrmPDVPagaFiado.FormClose"), kTracePagaFiado + QStringLiteral("3"));
    ui::Form::done(result);
}

// Shows balance minus received. With 100.00 owed, 30.00 received gives 70.00 under FALTA, while
// 120.00 gives -20.00 under TROCO. An exact payment gives zero and counts as FALTA.
void TFrmPDVPagaFiado::SetTroco()
{
    const rtl::Currency diferenca = Saldo() - Recebido();
    EdtTroco->setValue(diferenca.toDouble());
    EdtTroco->setText(EdtTroco->FormatValue());
    if (diferenca >= rtl::Currency()) {
        LblTroco->setText(QStringLiteral("FALTA:"));
        pintarCampoFiado(EdtTroco, kFaltaFundo, kFaltaFonte);
    } else {
        LblTroco->setText(QStringLiteral("TROCO:"));
        pintarCampoFiado(EdtTroco, kTrocoFundo, kTrocoFonte);
    }
}

// Brings the dependent fields in line with the payment form: boleto fields for Parcelado, the card
// for credit or debit, neither for the rest.
void TFrmPDVPagaFiado::SairForma()
{
    TraceExec(QStringLiteral("TFrmPDVPagaFiado.CbFormaExit"), kTracePagaFiado + QStringLiteral("4"));
    const int forma = CbForma->currentIndex();
    const bool boleto = forma == Parcelado;
    for (QWidget *w : std::initializer_list<QWidget *>{ChkBoleto, EdtBoleto, LblConta, CbConta})
        w->setEnabled(boleto);
    // Both the value and the shown text are emptied, so a date entered under Parcelado does not
    // survive a switch to another form.
    if (!boleto) {
        ChkBoleto->setChecked(false);
        EdtBoleto->setValue(QVariant());
        EdtBoleto->clear();
    }
    const bool cartao = forma == CartaoCredito || forma == CartaoDebito;
    LblCartao->setEnabled(cartao);
    CbCartao->setEnabled(cartao);
    if (cartao) {
        // Card type 0 is offered for both credit and debit, type 1 only for credit and type 2 only
        // for debit. The filter has to be set before the lookup is opened.
        CbCartao->setHaLookWhere(forma == CartaoCredito
                                     ? QStringLiteral("WHERE CAR_ATIVO=0 AND CAR_TIPO IN (0,1)")
                                     : QStringLiteral("WHERE CAR_ATIVO=0 AND CAR_TIPO IN (0,2)"));
        CbCartao->OpenLookup(true);
    } else if (DMTemp && DMTemp->LOK.Active() &&
               !DMTemp->LOK.FieldByName(QStringLiteral("CODIGO")).IsNull()) {
        // A card picked earlier must not be reported for a payment without one. The field is
        // written only when it holds a value.
        DMTemp->LOK.FieldByName(QStringLiteral("CODIGO")).Clear();
    }
}

// Checks run in order, and the first failure moves the focus to the field concerned and returns
// with the form still open. The only way to mrOk is through all of them.
void TFrmPDVPagaFiado::Confirmar()
{
    TraceExec(QStringLiteral("TFrmPDVPagaFiado.BtnConfirmarClick"), kTracePagaFiado + QStringLiteral("5"));
    if (!Data().isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data!"));
        EdtData->setFocus();
        return;
    }
    if (Recebido() == rtl::Currency()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe o valor!"));
        EdtRecebido->setFocus();
        return;
    }
    // The question is asked only when more is received than owed. Going on with 120.00 against
    // 100.00 leaves the customer a credit of 20.00; any answer but mrOk returns to the amount.
    if (Saldo() < Recebido() &&
        MsgPerguntaAviso(
            QStringLiteral("Pagamento Fiado"),
            QStringLiteral("O valor pago é superior ao da dívida, deseja prosseguir mesmo assim?") +
                QLatin1Char('\n') +
                QStringLiteral("Caso prossiga a diferença ficará como um crédito para o cliente, "
                               "fazendo seu saldo fiado ficar negativo até que faça mais compras "
                               "fiado.")) != ui::mrOk) {
        EdtRecebido->setFocus();
        return;
    }
    const int forma = FormaPagamento();
    // Cash and cheque are open to everyone; the other forms need the FIAFOR permission.
    if (forma != Dinheiro && forma != Cheque && !ModuleAllowed(QStringLiteral("FIAFOR"))) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Você só pode receber fiado em dinheiro!"));
        CbForma->setFocus();
        return;
    }
    done(ui::mrOk);
}

void TFrmPDVPagaFiado::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    // F2 and Escape go through the buttons, so keyboard and mouse share one path. Zeroing key
    // marks it as used for the caller.
    if (key == Qt::Key_F2) {
        key = 0;
        BtnConfirmar->Click();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelar->Click();
    }
}

// Setting the value from code releases no key, so the event filter does not run and the difference
// has to be updated here.
void TFrmPDVPagaFiado::setSaldo(rtl::Currency saldo)
{
    EdtSaldo->setValue(saldo.toDouble());
    EdtSaldo->setText(EdtSaldo->FormatValue());
    SetTroco();
}

rtl::Currency TFrmPDVPagaFiado::Saldo() const
{
    return vxcaixactl::moeda(EdtSaldo);
}

rtl::Currency TFrmPDVPagaFiado::Recebido() const
{
    return vxcaixactl::moeda(EdtRecebido);
}

QDate TFrmPDVPagaFiado::Data() const
{
    return vxcaixactl::data(EdtData);
}

// Index into the fixed list built in the constructor.
int TFrmPDVPagaFiado::FormaPagamento() const
{
    return CbForma->currentIndex();
}

// Code of the chosen card, or 0 when the LOK record is missing or closed. SairForma clears the
// field for forms that take no card.
int TFrmPDVPagaFiado::Cartao() const
{
    if (!DMTemp || !DMTemp->LOK.Active())
        return 0;
    return DMTemp->LOK.FieldByName(QStringLiteral("CODIGO")).AsInteger();
}

bool TFrmPDVPagaFiado::Boleto() const
{
    // The box is enabled only under Parcelado, so a tick counts only with that payment form.
    return ChkBoleto->isEnabled() && ChkBoleto->isChecked();
}

QDate TFrmPDVPagaFiado::DataBoleto() const
{
    // SairForma empties this date for forms other than Parcelado, so it is to be read together
    // with Boleto.
    return vxcaixactl::data(EdtBoleto);
}

QString TFrmPDVPagaFiado::Conta() const
{
    // The list has an entry selected even while it is disabled, so a text such as CAIXA comes back
    // for cash too; Boleto tells whether the account applies.
    return CbConta->currentText();
}
