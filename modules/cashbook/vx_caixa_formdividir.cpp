/*
 * Turns the current cash-book entry into a series: it takes the entry's columns as a template,
 * then appends the requested number of copies with later due dates. Multiplying leaves the entry
 * alone and repeats its amounts, while dividing lowers the entry to one share and spreads the rest
 * over the copies. The edits and inserts run inside one gravarComoUm call, and the codes of the
 * new rows are left in PrimeiroCodigo and UltimoCodigo. The dataset must already be open on the
 * entry to copy.
 */
#include "vx_caixa_formdividir.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/rtlmath.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

const QString kTraceCaixaFormdividir = QStringLiteral("VX_CAIXA_FORMDIVIDIR");

} // namespace

TFrmCaixaDividir::TFrmCaixaDividir(QWidget *owner)
    : TFrmCaixaLancamento(owner, QStringLiteral("FrmCaixaDividir"), QStringLiteral("Dividir/Multiplicar"),
                          QStringLiteral("Dividir/Multiplicar Valor"))
{
    TraceExec(QStringLiteral("TFrmCaixaDividir.Create"), kTraceCaixaFormdividir + QStringLiteral("1"));

    QVBoxLayout *layout = Coluna();

    auto *campos = new QFormLayout;
    campos->setContentsMargins(14, 4, 14, 4);
    campos->setLabelAlignment(Qt::AlignRight);
    EdtIntervalo = vxcaixactl::campo(this, Tema, QStringLiteral("EdtIntervalo"), esInteger);
    EdtParcelas = vxcaixactl::campo(this, Tema, QStringLiteral("EdtParcelas"), esInteger);
    CbOperacao = vxcaixactl::lista(
        this, QStringLiteral("CbOperacao"),
        {QStringLiteral("0 - MULTIPLICAR (MENSALIDADE)"), QStringLiteral("1 - DIVIDIR (RATEAR VALOR)")},
        false);
    campos->addRow(QStringLiteral("Intervalo de Dias:"), EdtIntervalo);
    campos->addRow(QStringLiteral("Número de Parcelas:"), EdtParcelas);
    campos->addRow(QStringLiteral("Operação a Realizar:"), CbOperacao);
    layout->addLayout(campos);

    LblObs = new QLabel(this);
    LblObs->setObjectName(QStringLiteral("LblObs"));
    LblObs->setWordWrap(true);
    LblObs->setContentsMargins(14, 0, 14, 0);
    QFont pequena(QStringLiteral("Arial"));
    pequena.setPixelSize(11);
    LblObs->setFont(pequena);
    LblObs->setText(QStringLiteral(
        "Observações: este módulo gera vários lançamentos/parcelas no financeiro baseado nas informações da "
        "parcela atual. Selecionando MULTIPLICAR na operação serão geradas novas parcelas com o mesmo valor "
        "da "
        "selecionada. Já selecionando DIVIDIR o valor da parcela selecionada será dividido entre as novas "
        "parcelas geradas. Caso o intervalo de dias seja 30, 60, 90, 120 (ou assim por diante) serão "
        "incrementados meses arredondados na data dos lançamentos."));
    layout->addWidget(LblObs);
    layout->addStretch();

    // Called once the fields and the stretch are in the column, so the buttons end up at the
    // bottom. It also creates BtnFinalizar, which Finalizar uses.
    AdicionarBotoes();

    // The interval starts at one month. The count starts at 0, which Finalizar refuses, so the
    // user has to type one.
    EdtIntervalo->setValue(30);
    EdtParcelas->setValue(0);
    CbOperacao->setCurrentIndex(0);
    setFixedSize(460, 320);
}

// The base form asks for this on its first showing, to place the focus.
QWidget *TFrmCaixaDividir::PrimeiroCampo() const
{
    return EdtIntervalo;
}

// Checks the input, asks for confirmation, works out dates and shares, and then writes. The early
// returns leave the dialog open, and only a complete write closes it with mrOk.
void TFrmCaixaDividir::Finalizar()
{
    TraceExec(QStringLiteral("TFrmCaixaDividir.Finalizar"), kTraceCaixaFormdividir + QStringLiteral("2"));
    // Moving the focus to the button makes the edit being typed in take its value before it is
    // read.
    BtnFinalizar->setFocus();
    const int parcelas = vxcaixactl::inteiro(EdtParcelas);
    if (parcelas <= 0) {
        EdtParcelas->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe o número de parcelas !"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Confirmar"), QStringLiteral("Deseja confirmar os lançamentos ?")) != 1)
        return;
    const TVXCaiConfig &c = caixa_config();
    vxdb::SqlDataSet *ds = caixa_dataset();
    if (!ds || ds->IsEmpty())
        return;

    // Every column of the cash book but the key is the copies' template; the
    // contact's columns come through the join and are not the entry's own.
    std::vector<std::pair<QString, QVariant>> modelo;
    for (const TVXDBFieldDef &d : caixa_montarcampos()) {
        if (d.TableName != c.Tabela || d.FieldName == c.Codigo)
            continue;
        // Values are copied out now because Append moves the dataset off this row. Configured
        // columns that the dataset does not carry are skipped, so FieldByName can find each
        // template column later.
        if (const vxdb::Field *f = ds->FindField(d.FieldName))
            modelo.emplace_back(d.FieldName, f->Value());
    }
    int intervalo = vxcaixactl::inteiro(EdtIntervalo);
    if (intervalo <= 0)
        intervalo = 30;
    // Multiples of 30 count as calendar months: 30 gives 1 and 90 gives 3. Others, such as 45,
    // give 0 and are added as days, so an entry due on 1 March gets copies due on 15 April and 30
    // May.
    const int meses = intervalo % 30 == 0 ? static_cast<int>(rtl::Round(intervalo / 30.0)) : 0;
    const vxdb::Field &venc = ds->FieldByName(c.Vencimento);
    QDate vencimento = venc.IsNull() ? QDate() : venc.AsDate();
    const rtl::Currency credito = ds->FieldByName(c.Credito).AsCurrency();
    const rtl::Currency debito = ds->FieldByName(c.Debito).AsCurrency();
    const bool dividir = CbOperacao->currentIndex() == 1;
    // Shares in cents; the last copy takes what is left, so the entry keeps its value.
    const double partes = parcelas + 1.0;
    // The entry keeps a share too, hence one part more than the copies. With 100.00 and 2 copies
    // there are 3 parts of 33.33; the entry and the first copy take 66.66, and the last copy gets
    // 33.34.
    const rtl::Currency parteCredito = vxcaixa::centavos(credito / partes);
    const rtl::Currency parteDebito = vxcaixa::centavos(debito / partes);
    const rtl::Currency restoCredito = credito - rtl::Currency::fromRaw(parteCredito.raw() * parcelas);
    const rtl::Currency restoDebito = debito - rtl::Currency::fromRaw(parteDebito.raw() * parcelas);
    // Kept so that the entry can be opened again if the write fails.
    const int origem = ds->FieldByName(c.Codigo).AsInteger();

    try {
        vxcaixa::gravarComoUm([&] {
            // The entry must be reduced before the first Append, while the dataset still stands on
            // it.
            if (dividir) {
                ds->Edit();
                ds->FieldByName(c.Credito).setAsCurrency(parteCredito);
                ds->FieldByName(c.Debito).setAsCurrency(parteDebito);
                VXDBManager()->PostDataSet(ds);
            }
            for (int i = 1; i <= parcelas; ++i) {
                ds->Append();
                for (const auto &[campo, valor] : modelo)
                    ds->FieldByName(campo).setValue(valor);
                // The copies are open instalments, so a payment date brought over by the template
                // is removed.
                if (!c.Pagamento.isEmpty())
                    ds->FieldByName(c.Pagamento).Clear();
                // The date moves on from the previous copy, not from the entry. An entry without a
                // due date gives copies without one.
                if (vencimento.isValid())
                    vencimento = meses > 0 ? rtl::IncMonth(vencimento, meses) : vencimento.addDays(intervalo);
                if (vencimento.isValid())
                    ds->FieldByName(c.Vencimento).setAsDate(vencimento);
                // The template was read before the entry was reduced and still holds the full
                // amounts, so a division has to overwrite them. A multiplication keeps them.
                if (dividir) {
                    ds->FieldByName(c.Credito).setAsCurrency(i == parcelas ? restoCredito : parteCredito);
                    ds->FieldByName(c.Debito).setAsCurrency(i == parcelas ? restoDebito : parteDebito);
                }
                try {
                    VXDBManager()->PostDataSet(ds);
                } catch (...) {
                    // A refused post can leave the row in insert state. It is dropped before the
                    // exception goes on to the handler outside gravarComoUm.
                    if (ds->State() == vxdb::DataSetState::Insert)
                        ds->Cancel();
                    throw;
                }
                // The template leaves the key out, so the new row's code is read only after the
                // post.
                const int codigo = ds->FieldByName(c.Codigo).AsInteger();
                caixa_corrigefiado(codigo);
                // Only the first copy sets the start of the range, and only when no code is
                // recorded yet; the end follows each copy.
                if (vxcaixa::PrimeiroCodigo == 0)
                    vxcaixa::PrimeiroCodigo = codigo;
                vxcaixa::UltimoCodigo = codigo;
            }
        });
    } catch (const std::exception &e) {
        // Nothing was written: the entry is read again as stored and the dialog stays.
        vxcaixa::PrimeiroCodigo = vxcaixa::UltimoCodigo = 0;
        // Covers the entry's own edit as well, when its post is what failed.
        if (ds->State() != vxdb::DataSetState::Browse)
            ds->Cancel();
        caixa_closedataset();
        caixa_opendataset(origem);
        MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return;
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
    done(ui::mrOk);
}
