/*
 * Turns one amount, a first due date, a period and a count into a series of open credit entries
 * for one customer. The constructor builds the fields and a one-row in-memory table, TBCliente,
 * through which the lookup, Cliente and setCliente share the chosen code. Finalizar checks the
 * fields one after another, then writes the series as a single change, taking the text of an entry
 * from Historico and the next due date from IncPeriodo. Those two read the fields again at each
 * call, so the dialog's values must stay as they are while the series is written.
 */
#include "vx_caixa_formmensal.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/rtlmath.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_consulta.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTraceCaixaFormmensal = QStringLiteral("VX_CAIXA_FORMMENSAL");
// Longest description typed while the reference period is added to it.
constexpr int kHistoricoComPeriodo = 60;

// The pattern gives ten characters per date, so the text Historico adds is 17 + 10 + 3 + 10 = 40
// characters long; with the 60 that may be typed, a description reaches 100.
QString dataMensal(const QDate &d)
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
}

} // namespace

TFrmCaixaMensal::TFrmCaixaMensal(QWidget *owner)
    : TFrmCaixaLancamento(owner, QStringLiteral("FrmCaixaMensal"), QStringLiteral("Mensalidades"),
                          QStringLiteral("Lançamento de Mensalidades"))
{
    TraceExec(QStringLiteral("TFrmCaixaMensal.Create"), kTraceCaixaFormmensal + QStringLiteral("1"));
    const TVXCaiConfig &c = caixa_config();

    // The table gets exactly one row, posted with a null code. setCliente edits that row and
    // Cliente reads it, so both depend on it being here before the dialog is used.
    TBCliente.setName(QStringLiteral("TBCliente"));
    TBCliente.AddFieldDef(QStringLiteral("CON_CODIGO"), vxdb::FieldType::Integer);
    TBCliente.CreateDataSet();
    TBCliente.Append();
    TBCliente.Post();

    QVBoxLayout *layout = Coluna();

    const vxcaixa::Listas listas = vxcaixa::listas();
    auto *g = new QGridLayout;
    g->setContentsMargins(14, 4, 14, 4);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    auto rotulo = [this](const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Qt's default tab order follows the order in which widgets are created, not their place in
    // the grid further down, so moving these lines changes the path of the Tab key.
    EdtValor = vxcaixactl::campo(this, Tema, QStringLiteral("EdtValor"), esCurrency);
    EdtVencimento = vxcaixactl::campo(this, Tema, QStringLiteral("EdtVencimento"), esDate);
    EdtPeriodicidade = vxcaixactl::campo(this, Tema, QStringLiteral("EdtPeriodicidade"), esInteger);
    EdtParcelas = vxcaixactl::campo(this, Tema, QStringLiteral("EdtParcelas"), esInteger);
    EdtHistorico = vxcaixactl::campo(this, Tema, QStringLiteral("EdtHistorico"), esText);
    // Historico switches on the position in this list, 0 to 4. Reordering or inserting a choice
    // needs the same change there.
    CbReferencia =
        vxcaixactl::lista(this, QStringLiteral("CbReferencia"),
                          {QStringLiteral("NÃO INCLUIR"), QStringLiteral("MÊS ANTERIOR, ATÉ O VENCIMENTO"),
                           QStringLiteral("MÊS ANTERIOR, ATÉ 1 DIA ANTES DO VENCIMENTO"),
                           QStringLiteral("MÊS SEGUINTE, A PARTIR DO VENCIMENTO"),
                           QStringLiteral("MÊS SEGUINTE, A PARTIR DO DIA SEGUINTE AO VENCIMENTO")},
                          false);
    CbConta = vxcaixactl::lista(this, QStringLiteral("CbConta"), listas.Planos, true);
    CbForma = vxcaixactl::lista(this, QStringLiteral("CbForma"), listas.Formas, true);
    CbCategoria = vxcaixactl::lista(this, QStringLiteral("CbCategoria"), listas.Categorias, true);

    LkCliente = new TVXLookup(this);
    LkCliente->setObjectName(QStringLiteral("LkCliente"));
    LkCliente->setLookupMode(tlmPos);
    LkCliente->setHaIBDataBase(VXDBManager()->Database);
    LkCliente->setHaIBTransaction(VXDBManager()->Transaction);
    LkCliente->setHaLookField(c.ContatosNome);
    LkCliente->setHaLookKeyField(c.ContatosCodigo);
    LkCliente->setHaLookTable(c.Contatos);
    // Binding the lookup to the table's field lets a customer picked in it and one set by
    // setCliente end up in the same place.
    LkCliente->DataLink()->setDataSource(&TBCliente);
    LkCliente->DataLink()->setDataField(QStringLiteral("CON_CODIGO"));
    BtnCliente = new QToolButton(this);
    BtnCliente->setObjectName(QStringLiteral("BtnCliente"));
    BtnCliente->setText(QStringLiteral("..."));
    BtnCliente->setToolTip(QStringLiteral("Pesquisar cliente"));
    connect(BtnCliente, &QToolButton::clicked, this, [this] { PesquisarCliente(); });
    auto *cliente = new QHBoxLayout;
    cliente->setSpacing(2);
    cliente->addWidget(LkCliente, 1);
    cliente->addWidget(BtnCliente);

    g->addWidget(rotulo(QStringLiteral("Valor mensal:")), 0, 0);
    g->addWidget(EdtValor, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Primeiro vencimento:")), 0, 2);
    g->addWidget(EdtVencimento, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Periodicidade:")), 1, 0);
    g->addWidget(EdtPeriodicidade, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Parcelas / mensalidades:")), 1, 2);
    g->addWidget(EdtParcelas, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Histórico:")), 2, 0);
    g->addWidget(EdtHistorico, 2, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Incluir período de ref. no histórico:")), 3, 0, 1, 2);
    g->addWidget(CbReferencia, 3, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Cliente:")), 4, 0);
    g->addLayout(cliente, 4, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Conta padrão de lançamento:")), 5, 0);
    g->addWidget(CbConta, 5, 1);
    g->addWidget(rotulo(QStringLiteral("Forma de pagamento padrão:")), 5, 2);
    g->addWidget(CbForma, 5, 3);
    g->addWidget(rotulo(QStringLiteral("Categoria de lançamento:")), 6, 0);
    g->addWidget(CbCategoria, 6, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    layout->addLayout(g);
    layout->addStretch();

    AdicionarBotoes();

    // While a period is added to it, the typed description is kept short.
    connect(CbReferencia, &QComboBox::currentIndexChanged, this,
            [this](int escolha) { EdtHistorico->setMaxLength(escolha > 0 ? kHistoricoComPeriodo : 32767); });

    // The opening values are set after the fields and the connection above exist. A period of 30
    // and a count of 12 give a year of monthly entries: a first due date of 10/01/2025 ends at
    // 10/12/2025.
    EdtValor->setValue(0.0);
    EdtVencimento->setValue(rtl::Date());
    EdtPeriodicidade->setValue(30);
    EdtParcelas->setValue(12);
    EdtHistorico->setValue(QString());
    // Position 0 leaves the description at its wide limit. Moving to 1 to 4 makes Qt cut a text
    // already longer than 60 characters, and going back to 0 does not restore what was cut.
    CbReferencia->setCurrentIndex(0);
    vxcaixactl::escolher(CbConta, c.PlanoPadrao);
    vxcaixactl::escolher(CbForma, QStringLiteral("DINHEIRO"));
    vxcaixactl::escolher(CbCategoria, QStringLiteral("MENSALIDADE"));
    setFixedSize(700, 330);
}

// TBCliente is a member and is destroyed right after this body, while LkCliente is a child widget
// deleted later by the base class. Without the unlinking it would still point at a table that is
// gone.
TFrmCaixaMensal::~TFrmCaixaMensal()
{
    // The lookup lets go of the table before it goes away.
    LkCliente->DataLink()->setDataSource(nullptr);
}

QWidget *TFrmCaixaMensal::PrimeiroCampo() const
{
    return EdtVencimento;
}

int TFrmCaixaMensal::periodicidade() const
{
    return vxcaixactl::inteiro(EdtPeriodicidade);
}

// Finalizar feeds the result back in as the next start, so dates advance step by step. A period of
// 90 gives 90 / 30 = 3 calendar months; 45 is no multiple of 30 and adds 45 days.
QDate TFrmCaixaMensal::IncPeriodo(const QDate &data) const
{
    const int dias = periodicidade();
    if (dias % 30 == 0)
        return rtl::IncMonth(data, static_cast<int>(rtl::Round(dias / 30.0)));
    return data.addDays(dias);
}

// The mirror of IncPeriodo, with the same choice between months and days, so that a reference
// period looking back has the same length rule as the distance between two entries.
QDate TFrmCaixaMensal::DecPeriodo(const QDate &data) const
{
    const int dias = periodicidade();
    if (dias % 30 == 0)
        return rtl::IncMonth(data, -static_cast<int>(rtl::Round(dias / 30.0)));
    return data.addDays(-dias);
}

// With a period of 30 and a due date of 10/03/2025, choice 1 names 10/02 to 10/03, choice 2 names
// 09/02 to 09/03, choice 3 names 10/03 to 10/04 and choice 4 names 11/03 to 11/04. In 2 and 4 the
// date is shifted by a day first and the period is counted from the shifted date.
QString TFrmCaixaMensal::Historico(const QDate &vencimento) const
{
    QDate inicio, fim;
    switch (CbReferencia->currentIndex()) {
    case 1:
        inicio = DecPeriodo(vencimento);
        fim = vencimento;
        break;
    case 2:
        fim = vencimento.addDays(-1);
        inicio = DecPeriodo(fim);
        break;
    case 3:
        inicio = vencimento;
        fim = IncPeriodo(vencimento);
        break;
    case 4:
        inicio = vencimento.addDays(1);
        fim = IncPeriodo(inicio);
        break;
    // Covers position 0 and also -1, which Qt gives when nothing is selected.
    default:
        return EdtHistorico->text();
    }
    return EdtHistorico->text() + QStringLiteral(" REF. PERÍODO DE ") + dataMensal(inicio) +
           QStringLiteral(" A ") + dataMensal(fim);
}

// A null code reads as 0, which Finalizar takes as no customer chosen.
int TFrmCaixaMensal::Cliente() const
{
    const vxdb::Field &f = TBCliente.FieldByName(QStringLiteral("CON_CODIGO"));
    return f.IsNull() ? 0 : f.AsInteger();
}

void TFrmCaixaMensal::setCliente(int codigo)
{
    TBCliente.Edit();
    TBCliente.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(codigo);
    TBCliente.Post();
}

// A result of zero or less keeps the customer chosen before.
void TFrmCaixaMensal::PesquisarCliente()
{
    const TVXCaiConfig &c = caixa_config();
    const int codigo = consulta_executa_int(c.ContatosCodigo, c.ContatosNome,
                                            QStringLiteral("Cliente/Fornecedor"), c.Contatos);
    if (codigo > 0)
        setCliente(codigo);
}

// The checks stop at the first field that fails, put the focus on it and leave the dialog open;
// nothing is written before they have passed.
void TFrmCaixaMensal::Finalizar()
{
    TraceExec(QStringLiteral("TFrmCaixaMensal.Finalizar"), kTraceCaixaFormmensal + QStringLiteral("2"));
    // Taking the focus away from the field being typed in ends its editing before the values below
    // are read.
    BtnFinalizar->setFocus();
    const QDate primeiro = vxcaixactl::data(EdtVencimento);
    // Rounded to cents before the zero check, so an amount such as 0.004 counts as missing.
    const rtl::Currency valor = vxcaixa::centavos(vxcaixactl::moeda(EdtValor));
    const int parcelas = vxcaixactl::inteiro(EdtParcelas);
    auto erro = [](QWidget *campo, const QString &texto) {
        campo->setFocus();
        MsgErro(QStringLiteral("Erro"), texto);
    };
    if (!primeiro.isValid())
        return erro(EdtVencimento, QStringLiteral("Informe o vencimento!"));
    if (valor == rtl::Currency())
        return erro(EdtValor, QStringLiteral("Informe o valor!"));
    if (periodicidade() == 0)
        return erro(EdtPeriodicidade, QStringLiteral("Informe a periodicidade!"));
    if (parcelas == 0)
        return erro(EdtParcelas, QStringLiteral("Informe o número de parcelas!"));
    if (Cliente() == 0)
        return erro(LkCliente, QStringLiteral("Informe o cliente!"));
    if (EdtHistorico->text().trimmed().isEmpty())
        return erro(EdtHistorico, QStringLiteral("Informe o histórico!"));
    if (CbConta->currentText().trimmed().isEmpty())
        return erro(CbConta, QStringLiteral("Informe a conta para lançamento!"));
    if (CbForma->currentText().trimmed().isEmpty())
        return erro(CbForma, QStringLiteral("Informe a forma de pagamento!"));
    if (CbCategoria->currentText().trimmed().isEmpty())
        return erro(CbCategoria, QStringLiteral("Informe a categoria!"));

    try {
        // The whole series is written, or none of it.
        vxcaixa::gravarComoUm([&] {
            // One record serves the whole series: the loop changes just the due date and the
            // description. Its payment date is left unset, which is what keeps the entries open.
            TVXCaiRegistro r;
            r.Data = rtl::Date();
            r.Plano = CbConta->currentText();
            r.Forma = CbForma->currentText();
            r.Categoria = CbCategoria->currentText();
            r.Credito = valor;
            r.Cliente = Cliente();
            QDate vencimento = primeiro;
            for (int i = 0; i < parcelas; ++i) {
                r.Vencimento = vencimento;
                r.Historico = Historico(vencimento);
                caixa_lancarvalor(r);
                // Kept from the first entry written while it is still 0; later passes leave it
                // alone, so it ends as the start of the series and UltimoCodigo as its end.
                if (vxcaixa::PrimeiroCodigo == 0)
                    vxcaixa::PrimeiroCodigo = vxcaixa::UltimoCodigo;
                vencimento = IncPeriodo(vencimento);
            }
        });
    } catch (const std::exception &e) {
        // The dialog stays open with its fields as typed, so the user can try again.
        FalhaAoGravar(e);
        return;
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
    done(ui::mrOk);
}
