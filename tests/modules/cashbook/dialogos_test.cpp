// The cash book's dialogs on the store database: paying an entry wholly or
// partly (with interest from the due date), the transfer between accounts,
// splitting and multiplying an entry, the series of monthly entries, each
// written as one change, and their pictures.
#include "caixa_fixture.h"

#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa_formdividir.h"
#include "vx_caixa_formmensal.h"
#include "vx_caixa_formpagamento.h"
#include "vx_caixa_formtransf.h"
#include "vx_consulta_form.h"
#include "vx_controls.h"
#include "vx_ibxlookup.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using caixatest::CaixaTest;

namespace {

// Shared by both signs of entry: aberta() makes everything due on this day, so the tests choose
// early, punctual or late payment purely through the date they hand to the payment.
const QDate kVencimento(2026, 1, 10);
// 45 days after kVencimento.
const QDate kAtrasado(2026, 2, 24);

// Reads the text of the message box from its label named LblMens. Without such a label it gives a
// null string, so a changed box shows up as a failed comparison and not as a null dereference.
QString mensagem(QDialog &d)
{
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

// An open entry due on kVencimento; returns its code.
int aberta(double credito, double debito, const QString &id = QStringLiteral("VEN5"))
{
    // Pagamento is left unset, and that is what makes the entry open. Credito and Debito are both
    // passed so that the same helper builds a receivable (100, 0) or a payable (0, 80).
    TVXCaiRegistro r;
    r.Data = QDate(2026, 1, 2);
    r.Vencimento = kVencimento;
    r.Plano = QStringLiteral("CAIXA");
    r.Forma = QStringLiteral("BOLETO");
    r.Categoria = QStringLiteral("VENDAS");
    r.Documento = QStringLiteral("DOC-1");
    r.ID = id;
    r.Historico = QStringLiteral("VENDA Nº 000005");
    r.Credito = rtl::Currency(credito);
    r.Debito = rtl::Currency(debito);
    r.Cliente = 2;
    caixa_lancarvalor(r);
    // Read at once: the posting just made leaves its code here, and the next posting, transfer,
    // split or payment overwrites it.
    return vxcaixa::UltimoCodigo;
}

// What to type into the payment dialog. Two values mean "leave the dialog alone": valor 0 keeps
// the amount the dialog proposes, which is how a whole payment is made, and a null conta keeps the
// entry's account. A blank but non-null conta such as "  " is typed, which the refusal test
// depends on.
struct Pago
{
    double valor = 0;
    double juros = 0;
    double desconto = 0;
    QString conta;
};

// Opens the payment of the entry through its opener with the date fixed, fills
// the dialog, and pays. The messages shown are collected.
QStringList pagar(int codigo, const QDate &data, const Pago &p, TFrmCaixaPagamento **visto = nullptr)
{
    // The answers must be registered before the opener is called, because caixa_pagamentoparcial()
    // comes back only after its dialogs have been answered. The handlers capture locals by
    // reference, so they have to run while this function is still active.
    ui::ModalAnswers answers;
    QStringList mensagens;
    answers.add(QStringLiteral("Pagamento"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaPagamento &>(d);
        EXPECT_FALSE(f.EdtData->isEnabled()) << "a fixed date cannot be changed";
        EXPECT_EQ(f.PnTitulo->Caption(), QStringLiteral("Pagamento Parcial"));
        // Skipped for 0 so that the proposed amount stays. Typing the 0 would turn the
        // whole-payment cases into payments of nothing.
        if (p.valor > 0)
            f.EdtValor->setValue(p.valor);
        f.EdtJuros->setValue(p.juros);
        f.EdtDesconto->setValue(p.desconto);
        if (!p.conta.isNull())
            f.CbConta->setEditText(p.conta);
        // Runs inside the dialog's own answer, so the question and a possible error box open
        // nested in it and are answered by the entries registered below. Pagar() settles the
        // dialog's result, which is then passed on as the answer.
        f.Pagar();
        if (visto)
            *visto = &f;
        return d.result();
    });
    answers.add(QStringLiteral("Pagamento"), ui::mrOk); // then the question, of the same title
    answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
        mensagens << mensagem(d);
        return ui::mrOk;
    });
    caixa_pagamentoparcial(codigo, data);
    return mensagens;
}

} // namespace

// Pays 40 of 100 and checks the two rows that come out: the old entry, now closed with the amount
// really received, and a new open one for the remainder. It also fixes what the remainder inherits
// and which codes the module reports afterwards.
TEST_F(CaixaTest, PartPaymentLeavesTheRestOpenWithTheDueDateAndTheNotes)
{
    const int codigo = aberta(100, 0);
    // The flag is set to 0 on purpose. The remainder is expected to carry 1, so a payment that
    // merely copied the old row would be caught, while the note has to be copied.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_OBS = 'COMBINADO EM DUAS VEZES', CAI_REMESSAGERADA = 0 "
                        "WHERE CAI_CODIGO = %1")
             .arg(codigo));
    // 40 paid 45 days late at 2 % a month with 5 % off: 40 + 1.23 - 2.00
    // (interest from python3 scripts/caixa-pagamento-ref.py).
    EXPECT_TRUE(pagar(codigo, kAtrasado, {40, 2, 5, QString()}).isEmpty());
    // The opener opened the entry's dataset for the dialog and must have closed it again by the
    // time it returns.
    EXPECT_EQ(caixa_dataset(), nullptr);
    const QStringList e = entradas();
    ASSERT_EQ(e.size(), 2) << e.join(QLatin1Char('\n')).toStdString();
    // The closed entry holds 39.23, the 40 paid with 1.23 interest added and 2.00 discount (5 % of
    // 40) taken off, and keeps its due date beside the payment date.
    EXPECT_EQ(e[0], QStringLiteral("VEN5|VENDA Nº 000005|CAIXA|BOLETO|39.23|0.00|2026-01-10|2026-02-24"));
    // The remainder is 100 - 40 = 60, worked from the amount paid before interest and discount;
    // 100 - 39.23 would be wrong. The empty last field is the missing payment date, so the row is
    // still open.
    EXPECT_EQ(e[1], QStringLiteral("VEN5|VENDA Nº 000005|CAIXA|BOLETO|60.00|0.00|2026-01-10|"));
    fbtest::Database db(path);
    const auto resto = db.rows(QStringLiteral(
        "SELECT CAI_CODIGO, CAI_DATA, CAI_DOCUMENTO, CAI_CATEGORIA, CON_CODIGO, CAI_OBS, CAI_REMESSAGERADA "
        "FROM CAIXA ORDER BY CAI_CODIGO"));
    // An ASSERT, because the lines below index both rows and would read past the end if the
    // remainder were missing.
    ASSERT_EQ(resto.size(), 2);
    EXPECT_EQ(resto[1].mid(1),
              (QStringList{"2026-01-02", "DOC-1", "VENDAS", "2", "COMBINADO EM DUAS VEZES", "1"}));
    EXPECT_EQ(resto[0][6], QStringLiteral("0")) << "the entry paid in part keeps its flag";
    // After a part payment the first code is the entry that was paid and the last code is the
    // remainder, so a caller can find both rows.
    EXPECT_EQ(vxcaixa::PrimeiroCodigo, codigo);
    EXPECT_EQ(vxcaixa::UltimoCodigo, resto[1][0].toInt());
}

// Leaves the amount as the dialog proposes it, so the entry is paid in full. The entry must be
// updated in place, with no second row, and interest must be charged for late days alone.
TEST_F(CaixaTest, WholePaymentWritesNoRestAndSetsTheRemittanceFlag)
{
    struct Caso
    {
        QDate data;
        double juros;
        double total;
    } casos[] = {
        {kAtrasado, 2, 103.08},            // python3 scripts/caixa-pagamento-ref.py
        {kVencimento.addDays(-3), 2, 100}, // paid early: no interest at any rate
        {kVencimento, 9, 100},             // paid on the day: none either
    };
    for (const Caso &c : casos) {
        // The day of the payment date makes the ID differ per case: VEN24, VEN7 and VEN10. The
        // rows of earlier cases stay in the table, which the count at the end relies on.
        const int codigo = aberta(100, 0, QStringLiteral("VEN%1").arg(c.data.day()));
        // Starts the flag at 0 so that the 1 expected below can come only from the payment itself.
        exec(QStringLiteral("UPDATE CAIXA SET CAI_REMESSAGERADA = 0 WHERE CAI_CODIGO = %1").arg(codigo));
        TFrmCaixaPagamento *f = nullptr;
        EXPECT_TRUE(pagar(codigo, c.data, {0, c.juros, 0, QString()}, &f).isEmpty());
        // value(0) gives an empty list when the query finds no row, so a lost entry fails the
        // comparison below instead of indexing out of range.
        const QStringList linha =
            fbtest::Database(path)
                .rows(QStringLiteral("SELECT CAI_CREDITO, CAI_PAGAMENTO, CAI_REMESSAGERADA "
                                     "FROM CAIXA WHERE CAI_CODIGO = %1")
                          .arg(codigo))
                .value(0);
        EXPECT_EQ(linha, (QStringList{QString::number(c.total, 'f', 2), c.data.toString(Qt::ISODate), "1"}))
            << c.data.toString(Qt::ISODate).toStdString();
        // No remainder was inserted, so the last code is the paid entry itself.
        EXPECT_EQ(vxcaixa::UltimoCodigo, codigo);
    }
    EXPECT_EQ(contagem(), 3) << "no rest entries";
}

// Covers the debit side, the dialog's own refusals, and the refusal made before a dialog opens.
// The entry paid first is used again at the end as the one that is already paid.
TEST_F(CaixaTest, PaymentOfAPayableAndItsRefusals)
{
    // A payable works on the debit.
    const int conta = aberta(0, 80, QStringLiteral("COP3"));
    EXPECT_TRUE(pagar(conta, kVencimento, {30, 0, 0, QStringLiteral("BANCO")}).isEmpty());
    EXPECT_EQ(
        entradas(QStringLiteral("WHERE CAI_ID = 'COP3'")),
        (QStringList{QStringLiteral("COP3|VENDA Nº 000005|BANCO|BOLETO|0.00|30.00|2026-01-10|2026-01-10"),
                     QStringLiteral("COP3|VENDA Nº 000005|BANCO|BOLETO|0.00|50.00|2026-01-10|")}));

    // More than is open, and a blank account, are refused and write nothing.
    const int outra = aberta(100, 0, QStringLiteral("VEN9"));
    // Taken after the second entry is posted, so the comparison below covers both the paid entry
    // and its remainder as well as VEN9.
    const QStringList antes = entradas();
    EXPECT_EQ(pagar(outra, kVencimento, {100.01, 0, 0, QString()}),
              QStringList{QStringLiteral("O valor não pode ser maior ao da parcela a ser paga !")});
    EXPECT_EQ(pagar(outra, kVencimento, {50, 0, 0, QStringLiteral("  ")}),
              QStringList{QStringLiteral("Informe a conta!")});
    EXPECT_EQ(entradas(), antes);

    // The opener refuses a paid entry.
    ui::ModalAnswers answers;
    QString erro;
    answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
        erro = mensagem(d);
        return ui::mrOk;
    });
    // Called without a date, unlike in pagar(). The entry has a payment date by now, and that
    // alone must stop it.
    caixa_pagamentoparcial(conta);
    EXPECT_EQ(erro, QStringLiteral("Esta conta já foi paga !"));
    EXPECT_EQ(answers.opened().size(), 1) << "no payment dialog";
}

// A part payment is two writes, closing the old entry and inserting the remainder. The second is
// made to fail here, and the first must be undone with it; otherwise 60 of the 100 owed would
// vanish from the book.
TEST_F(CaixaTest, AFailedPaymentChangesNothingAndKeepsTheDialogOpen)
{
    const int codigo = aberta(100, 0);
    const QStringList antes = entradas();
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'resto recusado'"));
    // Fires on INSERT alone, so the update of the paid entry goes through and the failure comes at
    // the remainder. It is created after aberta(), whose own insert it would refuse.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TESTE_CAIXA; END"));
    ui::ModalAnswers answers;
    bool aberto = false;
    answers.add(QStringLiteral("Pagamento"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaPagamento &>(d);
        // Less than the 100 that is open, so a remainder has to be inserted and the trigger is
        // reached. A whole payment would insert nothing and succeed.
        f.EdtValor->setValue(40.0);
        f.Pagar();
        // Noted inside the handler, because the answer returned below closes the dialog and its
        // state could not be seen afterwards.
        aberto = f.isVisible();
        // The entry is read again as it is stored: still open, still 100.
        EXPECT_TRUE(caixa_dataset()->FieldByName(QStringLiteral("CAI_PAGAMENTO")).IsNull());
        EXPECT_EQ(caixa_dataset()->FieldByName(QStringLiteral("CAI_CREDITO")).AsCurrency(),
                  rtl::Currency(100.0));
        return ui::mrCancel;
    });
    answers.add(QStringLiteral("Pagamento"), ui::mrOk);
    QString erro;
    answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
        erro = mensagem(d);
        return ui::mrOk;
    });
    caixa_pagamentoparcial(codigo, kAtrasado);
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(erro.contains(QStringLiteral("resto recusado"))) << erro.toStdString();
    EXPECT_EQ(entradas(), antes) << "the entry paid before the rest failed is not kept";
}

// Feeds one faulty field per refused row and finishes with a good transfer. The good row must stay
// last: the refused rows expect an empty table, and the checks after the loop expect exactly the
// two entries it writes.
TEST_F(CaixaTest, TransferChecksInOrderThenWritesBothSides)
{
    struct Caso
    {
        QString origem, destino;
        double valor;
        QDate data;
        QString erro;
    } casos[] = {
        {"", "BANCO", 10, kVencimento, "A conta de origem não foi informada !"},
        {"CAIXA", " ", 10, kVencimento, "A conta de destino não foi informada !"},
        {"CAIXA", "CAIXA  ", 10, kVencimento, "As contas de origem e destion devem ser diferentes !"},
        {"CAIXA", "BANCO", 0, kVencimento, "O valor não foi informado !"},
        {"CAIXA", "BANCO", 10, QDate(), "A data não foi informada !"},
        {"CAIXA", "BANCO", 250.5, kVencimento, ""},
    };
    for (const Caso &c : casos) {
        ui::ModalAnswers answers;
        QStringList mensagens;
        answers.add(QStringLiteral("Transferência entre Contas"), [&](QDialog &d) {
            auto &f = static_cast<TFrmCaixaTransf &>(d);
            f.CbOrigem->setEditText(c.origem);
            f.CbDestino->setEditText(c.destino);
            f.EdtValor->setValue(c.valor);
            // An empty QVariant clears the field, which is how a missing date is typed. An invalid
            // QDate wrapped in a QVariant would not be an empty variant.
            f.EdtData->setValue(c.data.isValid() ? QVariant(c.data) : QVariant());
            f.Finalizar();
            return d.result();
        });
        auto anotar = [&](QDialog &d) {
            // The window title goes in front of the text so that a success box cannot be mistaken
            // for an error with the same words.
            mensagens << d.windowTitle() + QLatin1Char('|') + mensagem(d);
            return ui::mrOk;
        };
        answers.add(QStringLiteral("Erro"), anotar);
        answers.add(QStringLiteral("Sucesso"), anotar);
        caixa_transferencia();
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro|") + c.erro});
            EXPECT_EQ(contagem(), 0);
        } else {
            EXPECT_EQ(mensagens,
                      QStringList{QStringLiteral("Sucesso|Transferência finalizada com sucesso !")});
        }
    }
    // The origin gets the debit and the destination the matching credit, and each history names
    // the other account. Both rows are due and paid on the transfer date, so neither is left open.
    EXPECT_EQ(entradas(),
              (QStringList{
                  "|TRANSFERÊNCIA PARA A CONTA BANCO|CAIXA|TRANSFERÊNCIA|0.00|250.50|2026-01-10|2026-01-10",
                  "|TRANSFERÊNCIA DA CONTA CAIXA|BANCO|TRANSFERÊNCIA|250.50|0.00|2026-01-10|2026-01-10"}));
    // COALESCE is needed for the empty contact: joining a NULL with || makes the whole text NULL,
    // and LIST would then leave the row out.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT LIST(CAI_TRANSF || '/' || CAI_CATEGORIA || '/' || COALESCE(CON_CODIGO, 0)) "
                  "FROM CAIXA")),
              QStringLiteral("0/TRANSFERÊNCIA/0,0/TRANSFERÊNCIA/0"));
    // The two sides get consecutive codes, the first of them being the lower code in the table, so
    // the pair can be found from the two variables.
    EXPECT_EQ(vxcaixa::UltimoCodigo, vxcaixa::PrimeiroCodigo + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT MIN(CAI_CODIGO) FROM CAIXA")).toInt(), vxcaixa::PrimeiroCodigo);
}

// Operation 0 repeats the value in each copy, operation 1 shares it out. The number of instalments
// counts the copies and not the original, so 3 instalments of 50 make four rows: 4 x 50.00 when
// multiplied, 4 x 12.50 when divided.
TEST_F(CaixaTest, MultiplyingRepeatsTheEntryAndDividingSharesItInCents)
{
    struct Caso
    {
        int operacao;
        double valor;
        int parcelas;
        int intervalo;
        QStringList esperado; // value/due date of the entry, then of each copy
    } casos[] = {
        {0, 50, 3, 30, {"50.00/2026-03-10", "50.00/2026-04-10", "50.00/2026-05-10", "50.00/2026-06-10"}},
        {1, 50, 3, 0, {"12.50/2026-03-10", "12.50/2026-04-10", "12.50/2026-05-10", "12.50/2026-06-10"}},
        {1, 100, 2, 15, {"33.33/2026-03-10", "33.33/2026-03-25", "33.34/2026-04-09"}},
    };
    for (const Caso &c : casos) {
        // Each case starts on an empty table, since its rows are read back without a filter. Codes
        // do not have to restart: they are compared relative to origem.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        TVXCaiRegistro r;
        r.Data = QDate(2026, 3, 1);
        r.Vencimento = QDate(2026, 3, 10);
        r.Plano = QStringLiteral("CAIXA");
        r.Categoria = QStringLiteral("MENSALIDADE");
        r.ID = QStringLiteral("CTR1");
        r.Historico = QStringLiteral("MENSALIDADE");
        r.Credito = rtl::Currency(c.valor);
        r.Cliente = 2;
        caixa_lancarvalor(r);
        const int origem = vxcaixa::UltimoCodigo;
        // Marks the original as paid to show that the payment date stays with it and is not
        // copied. It needs no WHERE, the entry being the only row.
        exec(QStringLiteral("UPDATE CAIXA SET CAI_OBS = 'CONTRATO 1', CAI_PAGAMENTO = '2026-03-10'"));
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Dividir/Multiplicar"), [&](QDialog &d) {
            auto &f = static_cast<TFrmCaixaDividir &>(d);
            f.EdtParcelas->setValue(c.parcelas);
            f.EdtIntervalo->setValue(c.intervalo);
            f.CbOperacao->setCurrentIndex(c.operacao);
            f.Finalizar();
            return d.result();
        });
        answers.add(QStringLiteral("Confirmar"), ui::mrOk);
        answers.add(QStringLiteral("Concluído"), ui::mrOk);
        caixa_multiplicar(origem);
        EXPECT_EQ(vxcaixa::CodigoOrigem, origem);
        EXPECT_EQ(vxcaixa::PrimeiroCodigo, origem + 1);
        EXPECT_EQ(vxcaixa::UltimoCodigo, origem + c.parcelas);
        QStringList vistos;
        fbtest::Database db(path);
        const auto rows =
            db.rows(QStringLiteral("SELECT CAI_CREDITO, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_OBS, "
                                   "CAI_ID, CON_CODIGO, CAI_CATEGORIA FROM CAIXA ORDER BY CAI_CODIGO"));
        // Ordered by code, row 0 is the original and the rest are the copies. A wrong number of
        // rows needs no check of its own, because the list collected here would then differ from
        // the expected one.
        for (int i = 0; i < rows.size(); ++i) {
            vistos << rows[i][0] + QLatin1Char('/') + rows[i][1];
            EXPECT_EQ(rows[i].mid(3), (QStringList{"CONTRATO 1", "CTR1", "2", "MENSALIDADE"})) << i;
            EXPECT_EQ(rows[i][2].isEmpty(), i > 0) << "the copies are open, the entry keeps its payment";
        }
        EXPECT_EQ(vistos, c.esperado) << c.operacao;
    }
}

// Asks first for zero instalments, then for a split that breaks halfway. After the failure the
// original must keep its 90.00, although a split into five rows would have lowered it to 18.00.
TEST_F(CaixaTest, SplitRefusesNoInstalmentsAndAFailureWritesNone)
{
    const int origem = aberta(90, 0);
    const QStringList antes = entradas();
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'terceira recusada'"));
    // The entry is due on 10 January, so monthly copies fall on 10 February, 10 March and 10
    // April. The third is refused, when there are already two copies to undo. The interval is left
    // as the dialog offers it, and the trigger is reached only if that means months.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN "
                        "IF (NEW.CAI_VENCIMENTO = '2026-04-10') THEN EXCEPTION E_TESTE_CAIXA; END"));
    ui::ModalAnswers answers;
    QStringList mensagens;
    answers.add(QStringLiteral("Dividir/Multiplicar"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaDividir &>(d);
        f.Finalizar(); // 0 instalments
        f.EdtParcelas->setValue(4);
        f.CbOperacao->setCurrentIndex(1);
        f.Finalizar();
        EXPECT_TRUE(f.isVisible());
        return ui::mrCancel;
    });
    answers.add(QStringLiteral("Confirmar"), ui::mrOk);
    // This one answer serves both error boxes, the missing instalments and the refused insert,
    // which is why two messages are expected below.
    answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
        mensagens << mensagem(d);
        return ui::mrOk;
    });
    caixa_multiplicar(origem);
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_EQ(mensagens[0], QStringLiteral("Informe o número de parcelas !"));
    EXPECT_TRUE(mensagens[1].contains(QStringLiteral("terceira recusada")));
    EXPECT_EQ(entradas(), antes) << "the entry keeps its value and no copy stays";
    // The failed split resets the code that aberta() had left here, so a caller cannot take an
    // older entry for a new copy.
    EXPECT_EQ(vxcaixa::UltimoCodigo, 0);
}

namespace {

// The defaults are a complete, acceptable form: twelve monthly entries of 80 for contact 2. A test
// changes just the field it is about. cliente 0 means that no contact is chosen.
struct Mensal
{
    QDate primeiro = QDate(2026, 1, 5);
    double valor = 80;
    int periodicidade = 30;
    int parcelas = 12;
    int cliente = 2;
    QString historico = QStringLiteral("MENSALIDADE ESCOLA");
    int referencia = 0;
    QString conta = QStringLiteral("CAIXA");
    QString forma = QStringLiteral("DINHEIRO");
    QString categoria = QStringLiteral("MENSALIDADE");
};

QStringList lancarMensal(const Mensal &m)
{
    ui::ModalAnswers answers;
    QStringList mensagens;
    answers.add(QStringLiteral("Mensalidades"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaMensal &>(d);
        f.EdtVencimento->setValue(m.primeiro.isValid() ? QVariant(m.primeiro) : QVariant());
        f.EdtValor->setValue(m.valor);
        f.EdtPeriodicidade->setValue(m.periodicidade);
        f.EdtParcelas->setValue(m.parcelas);
        if (m.cliente)
            f.setCliente(m.cliente);
        // Chosen before the history is typed, because a reference period limits the length of that
        // field and the limit has to be in force when the text arrives.
        f.CbReferencia->setCurrentIndex(m.referencia);
        f.EdtHistorico->setText(m.historico);
        f.CbConta->setEditText(m.conta);
        f.CbForma->setEditText(m.forma);
        f.CbCategoria->setEditText(m.categoria);
        f.Finalizar();
        return d.result();
    });
    auto anotar = [&](QDialog &d) {
        mensagens << mensagem(d);
        return ui::mrOk;
    };
    answers.add(QStringLiteral("Erro"), anotar);
    answers.add(QStringLiteral("Concluído"), anotar);
    caixa_mensalidade();
    return mensagens;
}

} // namespace

// Proves the order of the checks and not just their presence. The table is in the order the dialog
// reports, so a new check has to be added at its own position.
TEST_F(CaixaTest, MonthlyEntriesCheckNineThingsInOrder)
{
    const struct
    {
        void (*mudar)(Mensal &);
        const char *erro;
    } casos[] = {
        {[](Mensal &m) { m.primeiro = QDate(); }, "Informe o vencimento!"},
        {[](Mensal &m) { m.valor = 0; }, "Informe o valor!"},
        {[](Mensal &m) { m.periodicidade = 0; }, "Informe a periodicidade!"},
        {[](Mensal &m) { m.parcelas = 0; }, "Informe o número de parcelas!"},
        {[](Mensal &m) { m.cliente = 0; }, "Informe o cliente!"},
        {[](Mensal &m) { m.historico = QStringLiteral("  "); }, "Informe o histórico!"},
        {[](Mensal &m) { m.conta.clear(); }, "Informe a conta para lançamento!"},
        {[](Mensal &m) { m.forma.clear(); }, "Informe a forma de pagamento!"},
        {[](Mensal &m) { m.categoria.clear(); }, "Informe a categoria!"},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        // Everything from this check on is wrong: the first of them is reported.
        Mensal m;
        // With i = 3, the instalments, customer, history, account, form and category are all
        // wrong, yet only the message about instalments may come. The single-element list also
        // proves that checking stops at the first fault.
        for (size_t j = i; j < std::size(casos); ++j)
            casos[j].mudar(m);
        EXPECT_EQ(lancarMensal(m), QStringList{QString::fromUtf8(casos[i].erro)}) << i;
    }
    EXPECT_EQ(contagem(), 0);
}

// Periodicity 30 means a calendar month and other values mean days: from 5 January, 30 gives 5
// February, where counting days would give 4 February, and 15 gives 20 January and then 4
// February.
TEST_F(CaixaTest, TwelveMonthlyEntriesByThirtyAndByFifteenDays)
{
    const struct
    {
        QDate primeiro;
        int periodicidade;
        const char *vencimentos;
    } casos[] = {
        {QDate(2026, 1, 5), 30,
         "2026-01-05 2026-02-05 2026-03-05 2026-04-05 2026-05-05 2026-06-05 2026-07-05 2026-08-05 2026-09-05 "
         "2026-10-05 2026-11-05 2026-12-05"},
        {QDate(2026, 1, 5), 15,
         "2026-01-05 2026-01-20 2026-02-04 2026-02-19 2026-03-06 2026-03-21 2026-04-05 2026-04-20 2026-05-05 "
         "2026-05-20 2026-06-04 2026-06-19"},
        // Each due date is a month after the one before: from the 28th of February on, the 28th.
        {QDate(2026, 1, 31), 30,
         "2026-01-31 2026-02-28 2026-03-28 2026-04-28 2026-05-28 2026-06-28 2026-07-28 2026-08-28 2026-09-28 "
         "2026-10-28 2026-11-28 2026-12-28"},
    };
    for (const auto &c : casos) {
        exec(QStringLiteral("DELETE FROM CAIXA"));
        Mensal m;
        m.primeiro = c.primeiro;
        m.periodicidade = c.periodicidade;
        EXPECT_EQ(lancarMensal(m), QStringList{QStringLiteral("Processo concluído com sucesso!")});
        fbtest::Database db(path);
        QStringList vencimentos;
        for (const QStringList &r :
             db.rows(QStringLiteral("SELECT CAI_VENCIMENTO, CAI_CREDITO, CAI_PAGAMENTO, CON_CODIGO, "
                                    "CAI_HISTORICO, CAI_DATA, CAI_PLANO, "
                                    "CAI_FORMA, CAI_CATEGORIA FROM CAIXA ORDER BY CAI_CODIGO"))) {
            vencimentos << r[0];
            // The entries are open credits. CAI_DATA is the day of posting, today, and does not
            // follow the due date as it moves from row to row.
            EXPECT_EQ(r.mid(1),
                      (QStringList{"80.00", "", "2", "MENSALIDADE ESCOLA", rtl::Date().toString(Qt::ISODate),
                                   "CAIXA", "DINHEIRO", "MENSALIDADE"}));
        }
        EXPECT_EQ(vencimentos.join(QLatin1Char(' ')), QString::fromLatin1(c.vencimentos));
        // Twelve consecutive codes, so last minus first is 11.
        EXPECT_EQ(vxcaixa::UltimoCodigo - vxcaixa::PrimeiroCodigo, 11);
    }
}

// Checks the period text added to the history for the four choices of the reference box, then the
// same by days, then the length limit that leaves room for the added text.
TEST_F(CaixaTest, MonthlyReferencePeriodsAndTheirLimit)
{
    // For a due date of 31 January, choice 1 is the month ending on that day, 2 the month ending
    // the day before, 3 the month starting on it and 4 the month starting the day after. Choice 3
    // ends on 28 February because that month has no 31st.
    const char *esperados[] = {
        "PLANO REF. PERÍODO DE 31/12/2025 A 31/01/2026",
        "PLANO REF. PERÍODO DE 30/12/2025 A 30/01/2026",
        "PLANO REF. PERÍODO DE 31/01/2026 A 28/02/2026",
        "PLANO REF. PERÍODO DE 01/02/2026 A 01/03/2026",
    };
    for (int referencia = 1; referencia <= 4; ++referencia) {
        exec(QStringLiteral("DELETE FROM CAIXA"));
        Mensal m;
        m.primeiro = QDate(2026, 1, 31);
        m.parcelas = 1;
        m.historico = QStringLiteral("PLANO");
        m.referencia = referencia;
        lancarMensal(m);
        EXPECT_EQ(value(QStringLiteral("SELECT CAI_HISTORICO FROM CAIXA")),
                  QString::fromUtf8(esperados[referencia - 1]));
    }
    // By days the period is the periodicity in days.
    TFrmCaixaMensal f;
    // Historico() needs no open dialog, just the fields set. With 15 days and choice 4 the period
    // starts the day after 31 January, on 1 February, and ends 15 days later, on the 16th.
    f.EdtPeriodicidade->setValue(15);
    f.CbReferencia->setCurrentIndex(4);
    f.EdtHistorico->setText(QStringLiteral("X"));
    EXPECT_EQ(f.Historico(QDate(2026, 1, 31)), QStringLiteral("X REF. PERÍODO DE 01/02/2026 A 16/02/2026"));
    // 60 characters while a period is chosen; none without.
    f.CbReferencia->setCurrentIndex(0);
    f.EdtHistorico->setText(QString(80, QLatin1Char('H')));
    EXPECT_EQ(f.EdtHistorico->text().size(), 80);
    f.CbReferencia->setCurrentIndex(2);
    // Typed again after the choice so that the limit acts on it. The added text, " REF. PERÍODO DE
    // " with two dates and " A " between them, takes 17 + 10 + 3 + 10 = 40 characters, so a full
    // history ends at 100.
    f.EdtHistorico->setText(QString(80, QLatin1Char('H')));
    EXPECT_EQ(f.EdtHistorico->text().size(), 60);
}

TEST_F(CaixaTest, AMonthlySeriesFailingOnTheSeventhWritesNone)
{
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'setima recusada'"));
    // Starting on 5 January, the seventh monthly due date is 5 July, so six entries have been
    // accepted when this one is refused.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN "
                        "IF (NEW.CAI_VENCIMENTO = '2026-07-05') THEN EXCEPTION E_TESTE_CAIXA; END"));
    ui::ModalAnswers answers;
    bool aberto = false;
    answers.add(QStringLiteral("Mensalidades"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaMensal &>(d);
        // Only the due date, value, customer and history are typed. The dialog's own starting
        // values must supply the rest, including a monthly step and at least seven instalments, or
        // the trigger would not be reached.
        f.EdtVencimento->setValue(QDate(2026, 1, 5));
        f.EdtValor->setValue(80.0);
        f.setCliente(2);
        f.EdtHistorico->setText(QStringLiteral("MENSALIDADE"));
        f.Finalizar();
        aberto = f.isVisible();
        return ui::mrCancel;
    });
    QString erro;
    answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
        erro = mensagem(d);
        return ui::mrOk;
    });
    caixa_mensalidade();
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(erro.contains(QStringLiteral("setima recusada"))) << erro.toStdString();
    EXPECT_EQ(contagem(), 0);
    EXPECT_EQ(vxcaixa::PrimeiroCodigo, 0);
}

TEST_F(CaixaTest, MonthlyCustomerFromTheSearchDialog)
{
    ui::ModalAnswers answers;
    // Answers with the same title are used in the order they were added: the first search is
    // cancelled, the second picks a contact.
    answers.add(QStringLiteral("TFrmConsulta"), ui::mrCancel);
    answers.add(QStringLiteral("TFrmConsulta"), [](QDialog &d) {
        auto &c = static_cast<TFrmConsulta &>(d);
        EXPECT_EQ(c.LblBusca->text(), QStringLiteral("Cliente/Fornecedor (digite e tecle ENTER):"));
        // Filters the search before confirming, so the OK button takes the supplier found, contact
        // 3.
        c.open_dataset(QStringLiteral("fornec"));
        c.BtnOKClick();
        return d.result();
    });
    TFrmCaixaMensal f;
    f.PesquisarCliente();
    EXPECT_EQ(f.Cliente(), 0) << "a cancelled search chooses nobody";
    f.PesquisarCliente();
    EXPECT_EQ(f.Cliente(), 3);
    EXPECT_EQ(f.LkCliente->DisplayText(), QStringLiteral("FORNECEDOR LTDA")) << "the lookup shows the name";
}

// Sends the keys to a field inside each dialog and not to the dialog itself, so it also shows that
// the fields let F2 and Esc through.
TEST_F(CaixaTest, F2RunsTheMainButtonAndEscCloses)
{
    const int codigo = aberta(100, 0);
    // The split and payment dialogs work on the entry in the open dataset, so it is opened before
    // they are built.
    caixa_opendataset(codigo);
    TFrmCaixaTransf transf;
    TFrmCaixaDividir dividir;
    TFrmCaixaMensal mensal;
    TFrmCaixaPagamento pagamento;
    const struct
    {
        QDialog *dialogo;
        QWidget *campo;
        const char *titulo;
        const char *primeira; // what F2 shows first
    } casos[] = {
        {&transf, transf.EdtValor, "Erro", "A conta de origem não foi informada !"},
        {&dividir, dividir.EdtIntervalo, "Erro", "Informe o número de parcelas !"},
        {&mensal, mensal.EdtValor, "Erro", "Informe o valor!"},
        {&pagamento, pagamento.EdtValor, "Pagamento", "Deseja efetuar o pagamento ?"},
    };
    for (const auto &c : casos) {
        ui::ModalAnswers answers;
        QString visto;
        // Cancels whatever opens. For the payment this declines the question, so the dialog stays
        // open for the Esc that follows and nothing is written.
        answers.add(QString::fromUtf8(c.titulo), [&](QDialog &d) {
            visto = mensagem(d);
            return ui::mrCancel;
        });
        c.dialogo->show();
        QCoreApplication::processEvents();
        c.campo->setFocus();
        QTest::keyClick(c.campo, Qt::Key_F2);
        EXPECT_EQ(visto, QString::fromUtf8(c.primeira));
        QTest::keyClick(c.campo, Qt::Key_Escape);
        EXPECT_FALSE(c.dialogo->isVisible()) << c.primeira;
    }
    EXPECT_EQ(contagem(), 1);
}
