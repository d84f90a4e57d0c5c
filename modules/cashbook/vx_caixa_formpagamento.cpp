/*
 * Records the payment of the cash-book row its opener has made current, and posts a new open entry
 * when less than the open amount is paid. FormShow copies the row into the fields and keeps its
 * due date in Vencimento; CalculaTotal derives Total from the fields and that date; Pagar checks,
 * asks and writes. The opener sets DataPagamento and DataFixa before showing the dialog, because
 * FormShow reads them just once. Pagar works on the same dataset again, so its current row must
 * not move while the dialog is open.
 */
#include "vx_caixa_formpagamento.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/regional.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kTraceCaixaFormpagamento = QStringLiteral("VX_CAIXA_FORMPAGAMENTO");

// The minimum width lets the labels at the start of the rows take the same space, so the fields
// after them line up although the rows are separate panels.
QLabel *rotuloPagamento(QWidget *parent, const QString &texto)
{
    auto *l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(84);
    return l;
}

// One row of label + field(s) in a panel of its own, so it can be hidden.
QWidget *linhaPagamento(QWidget *parent, QHBoxLayout *&layout)
{
    auto *w = new QWidget(parent);
    // The layout belongs to the new panel; the caller's pointer is merely redirected to it. The
    // constructor reuses one pointer for all its rows, so a row must be filled before the next is
    // asked for.
    layout = new QHBoxLayout(w);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);
    return w;
}

} // namespace

TFrmCaixaPagamento::TFrmCaixaPagamento(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmCaixaPagamento.Create"), kTraceCaixaFormpagamento + QStringLiteral("1"));
    setEnterAsTab(true);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    setFont(fonte);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmCaixaPagamento"), QStringLiteral("Pagamento Parcial"), 0,
                                  0, vxcaixactl::estiloTitulo(8, 6));
    setWindowTitle(QStringLiteral("Pagamento"));
    // A default for an opener that sets no date; FormShow copies whatever is here by then into the
    // field.
    DataPagamento = rtl::Date();

    QHBoxLayout *l = nullptr;
    QWidget *linha = linhaPagamento(this, l);
    EdtData = vxcaixactl::campo(linha, Tema, QStringLiteral("EdtData"), esDate);
    EdtData->setFixedWidth(120);
    EdtValor = vxcaixactl::campo(linha, Tema, QStringLiteral("EdtValor"), esCurrency);
    l->addWidget(rotuloPagamento(linha, QStringLiteral("Data:")));
    l->addWidget(EdtData);
    l->addWidget(rotuloPagamento(linha, QStringLiteral("Valor:")));
    l->addWidget(EdtValor, 1);
    layout->addWidget(linha);

    PnConta = linhaPagamento(this, l);
    PnConta->setObjectName(QStringLiteral("PnConta"));
    // The two lists stay empty here and are filled by FormShow, when the dialog is first shown.
    CbConta = vxcaixactl::lista(PnConta, QStringLiteral("CbConta"), {}, true);
    l->addWidget(rotuloPagamento(PnConta, QStringLiteral("Conta:")));
    l->addWidget(CbConta, 1);
    layout->addWidget(PnConta);

    linha = linhaPagamento(this, l);
    CbForma = vxcaixactl::lista(linha, QStringLiteral("CbForma"), {}, true);
    EdtDocumento = vxcaixactl::campo(linha, Tema, QStringLiteral("EdtDocumento"), esText);
    l->addWidget(rotuloPagamento(linha, QStringLiteral("Forma:")));
    l->addWidget(CbForma, 1);
    l->addWidget(rotuloPagamento(linha, QStringLiteral("Documento:")));
    l->addWidget(EdtDocumento, 1);
    layout->addWidget(linha);

    PnJuros = linhaPagamento(this, l);
    PnJuros->setObjectName(QStringLiteral("PnJuros"));
    EdtJuros = vxcaixactl::campo(PnJuros, Tema, QStringLiteral("EdtJuros"), esGeneralNumeric);
    EdtDesconto = vxcaixactl::campo(PnJuros, Tema, QStringLiteral("EdtDesconto"), esGeneralNumeric);
    l->addWidget(rotuloPagamento(PnJuros, QStringLiteral("Juros:")));
    l->addWidget(EdtJuros, 1);
    l->addWidget(new QLabel(QStringLiteral("% a.m."), PnJuros));
    l->addWidget(rotuloPagamento(PnJuros, QStringLiteral("Desconto:")));
    l->addWidget(EdtDesconto, 1);
    l->addWidget(new QLabel(QStringLiteral("%"), PnJuros));
    layout->addWidget(PnJuros);

    PnTotal = linhaPagamento(this, l);
    PnTotal->setObjectName(QStringLiteral("PnTotal"));
    LblTotal = new QLabel(PnTotal);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    QFont grande(QStringLiteral("Arial"));
    grande.setPixelSize(18);
    grande.setBold(true);
    LblTotal->setFont(grande);
    l->addWidget(rotuloPagamento(PnTotal, QStringLiteral("Total:")));
    l->addWidget(LblTotal, 1);
    layout->addWidget(PnTotal);

    layout->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnPagar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnPagar"), QStringLiteral("Pagar F2"));
    BtnFechar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    botoes->addWidget(BtnPagar);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
    BtnPagar->OnClick = [this] { Pagar(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };

    // editingFinished comes on Enter or when the focus leaves, not on each keystroke, so Total can
    // lag behind the text being typed. Pagar therefore calculates it again.
    for (TVXControlEdit *e : {EdtData, EdtValor, EdtJuros, EdtDesconto})
        connect(e, &QLineEdit::editingFinished, this, [this] { CalculaTotal(); });
    EdtJuros->setValue(0.0);
    EdtDesconto->setValue(0.0);
    setFixedSize(520, 300);
}

// A window can receive this event again after being hidden. Running FormShow a second time would
// add the list items twice and overwrite what the user typed.
void TFrmCaixaPagamento::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmCaixaPagamento::FormShow()
{
    TraceExec(QStringLiteral("TFrmCaixaPagamento.FormShow"), kTraceCaixaFormpagamento + QStringLiteral("2"));
    Tema->ThemeActiveForm(this);
    const TVXCaiConfig &c = caixa_config();
    const vxcaixa::Listas listas = vxcaixa::listas();
    CbConta->addItems(listas.Planos);
    CbForma->addItems(listas.Formas);
    EdtData->setValue(DataPagamento);
    EdtData->setEnabled(!DataFixa);
    // With no dataset or an empty one the fields open blank, the value is zero and Vencimento
    // keeps its invalid date, which selects the short form below.
    vxdb::SqlDataSet *ds = caixa_dataset();
    QString plano, forma, documento;
    rtl::Currency valor;
    if (ds && !ds->IsEmpty()) {
        auto texto = [&](const QString &campo) {
            const vxdb::Field *f = ds->FindField(campo);
            return f ? f->AsString() : QString();
        };
        const vxdb::Field *venc = ds->FindField(c.Vencimento);
        Vencimento = venc && !venc->IsNull() ? venc->AsDate() : QDate();
        const vxdb::Field *cred = ds->FindField(c.Credito);
        const vxdb::Field *deb = ds->FindField(c.Debito);
        // The credit is taken first and the debit when the credit is zero: credit 0 and debit 150
        // open the dialog on 150.
        valor = cred ? cred->AsCurrency() : rtl::Currency();
        if (valor == rtl::Currency() && deb)
            valor = deb->AsCurrency();
        plano = texto(c.Plano);
        forma = texto(c.Forma);
        documento = texto(c.Documento);
    }
    EdtValor->setValue(valor.toDouble());
    // An entry without an account is offered the configured default, while its form of payment is
    // passed on as it stands.
    vxcaixactl::escolher(CbConta, plano.trimmed().isEmpty() ? c.PlanoPadrao : plano);
    vxcaixactl::escolher(CbForma, forma);
    EdtDocumento->setValue(documento);
    // An entry without a due date has no interest to work out: the short form.
    const bool comVencimento = Vencimento.isValid();
    // The account panel is hidden in the short form, but Pagar still reads CbConta, so the value
    // chosen above counts even when unseen.
    PnConta->setVisible(comVencimento);
    PnJuros->setVisible(comVencimento);
    PnTotal->setVisible(comVencimento);
    setFixedHeight(comVencimento ? 300 : 182);
    // Setting the fields from code raises no editingFinished, so the total has to be worked out
    // here.
    CalculaTotal();
    (EdtData->isEnabled() ? static_cast<QWidget *>(EdtData) : static_cast<QWidget *>(EdtValor))->setFocus();
}

// Interest and discount are both taken on the typed value, not on one another. For a value of
// 200.00, interest of 3.00 and a discount of 5%, Total is 200.00 + 3.00 - 10.00 = 193.00.
void TFrmCaixaPagamento::CalculaTotal()
{
    const rtl::Currency valor = vxcaixactl::moeda(EdtValor);
    const double taxa = vxcaixactl::numero(EdtJuros);
    const double desconto = vxcaixactl::numero(EdtDesconto);
    const QDate pagamento = vxcaixactl::data(EdtData);
    rtl::Currency juros;
    // Interest applies to late payments: with a payment on the due date or before it, without a
    // valid date on either side or with a zero rate, it stays zero.
    if (taxa != 0 && Vencimento.isValid() && pagamento.isValid() && pagamento > Vencimento)
        juros = vxcaixa::centavos(JurosComposto(valor, taxa / 100.0, Vencimento, pagamento));
    const rtl::Currency abatimento = vxcaixa::centavos(valor * (desconto / 100.0));
    Total = valor + juros - abatimento;
    LblTotal->setText(rtl::CurrencyText(Total.toDouble()));
}

// Checks the date and the account, asks for confirmation, then compares the value with the open
// amount and writes. An early return leaves the dialog open and the entry untouched.
void TFrmCaixaPagamento::Pagar()
{
    TraceExec(QStringLiteral("TFrmCaixaPagamento.Pagar"), kTraceCaixaFormpagamento + QStringLiteral("3"));
    // The focus change ends the editing of the current field, and the calculation after it makes
    // Total match the fields about to be read.
    BtnPagar->setFocus();
    CalculaTotal();
    const QDate pagamento = vxcaixactl::data(EdtData);
    if (!pagamento.isValid()) {
        EdtData->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data de pagamento!"));
        return;
    }
    const QString conta = CbConta->currentText();
    if (conta.trimmed().isEmpty()) {
        // A hidden list cannot usefully take the focus, so in the short form there is just the
        // message.
        if (PnConta->isVisible())
            CbConta->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a conta!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Pagamento"), QStringLiteral("Deseja efetuar o pagamento ?")) != 1)
        return;

    const TVXCaiConfig &c = caixa_config();
    vxdb::SqlDataSet *ds = caixa_dataset();
    if (!ds || ds->IsEmpty())
        return;
    // Kept apart because the current row may be the new entry later on, and because the failure
    // path needs the code to open the entry again.
    const int codigo = ds->FieldByName(c.Codigo).AsInteger();
    vxcaixa::PrimeiroCodigo = codigo;
    const rtl::Currency credito = ds->FieldByName(c.Credito).AsCurrency();
    const rtl::Currency debito = ds->FieldByName(c.Debito).AsCurrency();
    // The larger side decides: credit 0 and debit 150 is payable with 150 open, credit 100 and
    // debit 0 is receivable with 100 open. Equal sides count as payable with nothing open.
    const bool aPagar = credito <= debito;
    const rtl::Currency aberto = aPagar ? debito - credito : credito - debito;
    // The value typed, before interest and discount, is what is held against the open amount.
    // Paying 150.00 of 150.00 passes even when interest brings Total to 153.00.
    const rtl::Currency valor = vxcaixa::centavos(vxcaixactl::moeda(EdtValor));
    if (valor > aberto) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O valor não pode ser maior ao da parcela a ser paga !"));
        return;
    }

    try {
        vxcaixa::gravarComoUm([&] {
            // An optional column with no configured name, or absent from the dataset, is passed
            // over instead of raising an error.
            auto texto = [&](const QString &campo, const QString &v) {
                if (vxdb::Field *f = campo.isEmpty() ? nullptr : ds->FindField(campo))
                    f->setAsString(TrimValue(v, *f));
            };
            // The entry paid.
            ds->Edit();
            ds->FieldByName(c.Pagamento).setAsDate(pagamento);
            texto(c.Plano, conta);
            texto(c.Forma, CbForma->currentText());
            // The entry now holds what was really paid, on the side that was open. With 150.00
            // open, 100.00 typed and a 10% discount, this row gets 90.00 and the rest below is
            // 50.00.
            ds->FieldByName(aPagar ? c.Debito : c.Credito).setAsCurrency(vxcaixa::centavos(Total));
            texto(c.Documento, EdtDocumento->text());
            VXDBManager()->PostDataSet(ds);
            // The notes are read here, while the paid entry is still the current row, because
            // posting the rest moves to the new one.
            QString obs;
            if (const vxdb::Field *f = c.Obs.isEmpty() ? nullptr : ds->FindField(c.Obs))
                obs = f->AsString();
            caixa_corrigefiado(codigo);

            // The rest stays open, due when the entry was.
            if (valor < aberto) {
                auto lido = [&](const QString &campo) {
                    const vxdb::Field *f = campo.isEmpty() ? nullptr : ds->FindField(campo);
                    return f ? f->AsString() : QString();
                };
                // Read from the paid entry after it was posted, so the rest carries the account,
                // form and document just chosen in the dialog. No payment date is set, which
                // leaves it open.
                TVXCaiRegistro r;
                r.Data = ds->FieldByName(c.Data).AsDate();
                r.Vencimento = Vencimento;
                r.Historico = lido(c.Historico);
                r.Documento = lido(c.Documento);
                r.ID = lido(c.ID);
                r.Cliente = c.Cliente.isEmpty() ? 0 : ds->FieldByName(c.Cliente).AsInteger();
                r.Categoria = lido(c.Categoria);
                r.Forma = lido(c.Forma);
                r.Plano = lido(c.Plano);
                (aPagar ? r.Debito : r.Credito) = aberto - valor;
                caixa_lancarvalor(r);
            }

            // The row now current (the rest, or the entry paid) takes the notes and the remittance flag.
            const bool comObs = !obs.trimmed().isEmpty() && !c.Obs.isEmpty();
            // Skipped when there are neither notes to carry nor a remittance column, which spares
            // a second post.
            if (comObs || !c.Remessa.isEmpty()) {
                ds->Edit();
                if (comObs)
                    ds->FieldByName(c.Obs).setAsString(obs);
                if (!c.Remessa.isEmpty())
                    ds->FieldByName(c.Remessa).setAsInteger(1);
                VXDBManager()->PostDataSet(ds);
            }
            // Equals PrimeiroCodigo after a full payment and is the code of the new entry after a
            // partial one.
            vxcaixa::UltimoCodigo = ds->FieldByName(c.Codigo).AsInteger();
        });
    } catch (const std::exception &e) {
        // Nothing was written: the entry is read again as it is stored and the dialog stays.
        if (ds->State() != vxdb::DataSetState::Browse)
            ds->Cancel();
        // The rows in memory may show values that were not kept, so the dataset is closed and
        // opened again on the same entry, ready for another try.
        caixa_closedataset();
        caixa_opendataset(codigo);
        vxcaixa::UltimoCodigo = 0;
        // An EAbort is a deliberate silent stop and shows no message.
        if (!dynamic_cast<const rtl::EAbort *>(&e))
            MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return;
    }
    done(ui::mrOk);
}

// The keys run the same actions as the two buttons, after the base class has seen the key.
void TFrmCaixaPagamento::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaAcao(key, {{Qt::Key_F2, [this] { Pagar(); }}, {Qt::Key_Escape, [this] { done(ui::mrCancel); }}});
}
