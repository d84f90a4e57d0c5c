/*
 * Builds the transfer dialog on the common entry form and turns one confirmed transfer into two
 * cash-book entries. The constructor fills both account lists from the same source and leaves them
 * blank. Finalizar reads the four fields, refuses the first rule that fails with the focus on its
 * field, then posts a debit on the origin and a credit on the destination through
 * caixa_lancarvalor. Both postings reuse one record, so the order of the assignments between them
 * matters.
 */
#include "vx_caixa_formtransf.h"

#include "platform/rtl/dateutils.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kTraceCaixaFormtransf = QStringLiteral("VX_CAIXA_FORMTRANSF");

} // namespace

TFrmCaixaTransf::TFrmCaixaTransf(QWidget *owner)
    : TFrmCaixaLancamento(owner, QStringLiteral("FrmCaixaTransf"),
                          QStringLiteral("Transferência entre Contas"),
                          QStringLiteral("Transferência entre Contas"))
{
    TraceExec(QStringLiteral("TFrmCaixaTransf.Create"), kTraceCaixaFormtransf + QStringLiteral("1"));

    QVBoxLayout *layout = Coluna();

    auto *campos = new QFormLayout;
    campos->setContentsMargins(14, 4, 14, 4);
    campos->setLabelAlignment(Qt::AlignRight);
    CbOrigem = vxcaixactl::lista(this, QStringLiteral("CbOrigem"), {}, true);
    CbDestino = vxcaixactl::lista(this, QStringLiteral("CbDestino"), {}, true);
    EdtValor = vxcaixactl::campo(this, Tema, QStringLiteral("EdtValor"), esCurrency);
    EdtData = vxcaixactl::campo(this, Tema, QStringLiteral("EdtData"), esDate);
    EdtData->setFixedWidth(120);
    campos->addRow(QStringLiteral("Debitar Conta:"), CbOrigem);
    campos->addRow(QStringLiteral("Creditar Conta:"), CbDestino);
    campos->addRow(QStringLiteral("Valor:"), EdtValor);
    campos->addRow(QStringLiteral("Data:"), EdtData);
    layout->addLayout(campos);
    layout->addStretch();

    AdicionarBotoes();

    // Both lists start empty; the accounts are offered to choose from.
    const vxcaixa::Listas listas = vxcaixa::listas();
    for (QComboBox *cb : {CbOrigem, CbDestino}) {
        cb->addItems(listas.Planos);
        // Adding items to an empty combo box selects the first one, which would offer an account
        // nobody chose. Finalizar could then not tell a forgotten account from a chosen one.
        cb->setCurrentIndex(-1);
        cb->setEditText(QString());
    }
    EdtValor->setValue(0.0);
    EdtData->setValue(rtl::Date());
    setFixedSize(440, 250);
}

QWidget *TFrmCaixaTransf::PrimeiroCampo() const
{
    return CbOrigem;
}

void TFrmCaixaTransf::Finalizar()
{
    TraceExec(QStringLiteral("TFrmCaixaTransf.Finalizar"), kTraceCaixaFormtransf + QStringLiteral("2"));
    // Taking the focus off the field being typed in lets its focus-out handling run before the
    // values are read below.
    BtnFinalizar->setFocus();
    const QString origem = CbOrigem->currentText();
    const QString destino = CbDestino->currentText();
    // Converted once, before the zero test, so the test and both entries work with the same
    // amount.
    const rtl::Currency valor = vxcaixa::centavos(vxcaixactl::moeda(EdtValor));
    const QDate data = vxcaixactl::data(EdtData);
    // The focus moves before the message is shown, so the user is back on the faulty field when it
    // closes.
    auto erro = [](QWidget *campo, const QString &texto) {
        campo->setFocus();
        MsgErro(QStringLiteral("Erro"), texto);
    };
    if (origem.trimmed().isEmpty())
        return erro(CbOrigem, QStringLiteral("A conta de origem não foi informada !"));
    if (destino.trimmed().isEmpty())
        return erro(CbDestino, QStringLiteral("A conta de destino não foi informada !"));
    // Compared without outer spaces: "BANCO " and "BANCO" count as the same account and are
    // refused.
    if (origem.trimmed() == destino.trimmed())
        return erro(CbDestino, QStringLiteral("As contas de origem e destion devem ser diferentes !"));
    if (valor == rtl::Currency())
        return erro(EdtValor, QStringLiteral("O valor não foi informado !"));
    if (!data.isValid())
        return erro(EdtData, QStringLiteral("A data não foi informada !"));

    TVXCaiRegistro r;
    r.Data = r.Vencimento = r.Pagamento = data;
    r.Forma = r.Categoria = QStringLiteral("TRANSFERÊNCIA");
    r.Transferencia = true;
    try {
        // Both sides of the transfer are written, or neither.
        vxcaixa::gravarComoUm([&] {
            r.Plano = origem;
            r.Historico = QStringLiteral("TRANSFERÊNCIA PARA A CONTA ") + destino;
            r.Debito = valor;
            caixa_lancarvalor(r);
            // Has to stand between the two postings: it keeps the last code as it was after the
            // debit, before the credit is posted.
            vxcaixa::PrimeiroCodigo = vxcaixa::UltimoCodigo;
            r.Plano = destino;
            r.Historico = QStringLiteral("TRANSFERÊNCIA DA CONTA ") + origem;
            // The record still holds the debit. For 150.00 the first entry has Debito 150.00;
            // without this reset the second would carry 150.00 on both sides instead of Credito
            // alone.
            r.Debito = rtl::Currency();
            r.Credito = valor;
            caixa_lancarvalor(r);
        });
    } catch (const std::exception &e) {
        FalhaAoGravar(e);
        // The dialog stays open with the typed values, so the user can try again.
        return;
    }
    MsgInfo(QStringLiteral("Sucesso"), QStringLiteral("Transferência finalizada com sucesso !"));
    done(ui::mrOk);
}
