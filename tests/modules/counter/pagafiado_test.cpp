// The tab payment: the dialog's difference field and checks, the boleto and
// card controls following the form, and the posting on the store database
// (tab row, cash-book entries tied to the open register, boleto entries due later left
// open, a cancelled instalment plan or a failure undoing everything), with
// the prints and the boleto through the registry after the commit.
#include "counter_fixture.h"

#include "dm.h"
#include "formpdvpagafiado.h"
#include "platform/ui/modal.h"
#include "recebefiado.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa_formparcelas.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_ibxlookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

using countertest::CounterTest;
using countertest::mensagemContador;

namespace {

// Tests the payment dialog TFrmPDVPagaFiado on its own, and then RecebeFiado as a whole. A full
// run needs the register and the customer made current in the data module first, and a
// ui::ModalAnswers object alive to answer the dialogs. RecebeFiado then writes to FIADO and CAIXA
// and lowers CON_SALDO, and the tests read these back with SQL. Prints and the boleto end up in
// the recorded calls, chamadas, whose order is checked as well.
class PagaFiadoTest : public CounterTest
{
  protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the inserts below would run against a store that was not set up.
        if (HasFatalFailure())
            return;
        // Customer 2 owes 100 on the tab.
        exec(QStringLiteral(
            "INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_MOTIVO, FIA_DATA, FIA_HORA, FIA_CREDITO, "
            "FIA_DEBITO) VALUES (900, 2, 'VENDA', '2026-01-10', '10:00', 0, 100)"));
        // Sets the stored balance to agree with the debit row above. The balances expected later
        // count down from this 100.
        exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 100 WHERE CON_CODIGO = 2"));
    }

    // Makes the customer the current row of CON, where RecebeFiado looks for it. Code 0 leaves no
    // customer selected.
    void cliente(int codigo)
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"),
                                    QStringLiteral("WHERE CON_CODIGO = %1").arg(codigo), 0);
    }

    // The current register: an open one (or closed) of employee 1.
    void caixaAtual(int codigo, bool aberto)
    {
        const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // An empty closing date is what marks the register as still open.
        registro(codigo, 1, 1, hoje, aberto ? QString() : hoje);
        // The dataset is closed before its SQL is changed and opened again to load the one
        // register. The WHERE is simply appended, so the stored SQL must end where a WHERE clause
        // can follow.
        dm->PDV.Close();
        dm->PDV.setSelectSQL(VXDBManager()->GetMemorySQL(QStringLiteral("PDV")) +
                             QStringLiteral(" WHERE PDV.PDV_CODIGO = %1").arg(codigo));
        dm->PDV.Open();
    }

    // Answers the dialog with an amount, a form and, for the boleto, its date.
    static ui::ModalAnswer preencher(double valor, int forma, QDate boleto = QDate())
    {
        // Captures by copy, because the handler runs when the dialog opens, long after preencher
        // has returned.
        return [=](QDialog &d) {
            // The cast is unchecked. The question about paying too much also answers to "Pagamento
            // Fiado", so the amount must stay within the customer's balance or this handler could
            // be given a dialog of another type.
            auto &f = static_cast<TFrmPDVPagaFiado &>(d);
            f.EdtRecebido->setValue(valor);
            f.CbForma->setCurrentIndex(forma);
            // Called by hand because the test never leaves the field as a user would. It has to
            // come before the boleto is filled in, since it is what enables the boleto controls or
            // clears them.
            f.SairForma();
            // The default QDate is not valid, so a caller that gives no date leaves the boleto
            // unticked and "PARCELADO" goes on to the instalment plan.
            if (forma == TFrmPDVPagaFiado::Parcelado && boleto.isValid()) {
                f.ChkBoleto->setChecked(true);
                f.EdtBoleto->setValue(boleto);
            }
            f.Confirmar();
            // Confirmar has set this to mrOk, or left it at 0 when a check refused the payment.
            return d.result();
        };
    }

    // Returns the tab rows written by the test; row 900 is the debt that SetUp inserted. No order
    // is asked for, so callers index into it just when a single row is expected.
    QList<QStringList> fiado()
    {
        fbtest::Database db(path);
        return db.rows(
            QStringLiteral("SELECT FIA_CODIGO, CON_CODIGO, FIA_MOTIVO, FIA_ID, FIA_DATA, FIA_CREDITO, "
                           "FIA_DEBITO, FIA_FORMA, PDV_CODIGO FROM FIADO WHERE FIA_CODIGO <> 900"));
    }

    // "ID|HISTORICO|CATEGORIA|PLANO|FORMA|CREDITO|DATA|VENCIMENTO|PAGAMENTO|CLIENTE|PDV" of the tab entries.
    QStringList entradas()
    {
        fbtest::Database db(path);
        QStringList out;
        // The prefix picks out entries made for a tab payment, whose CAI_ID is "FIA" followed by
        // FIA_CODIGO. Sorting by CAI_CODIGO puts the newest last, which the tests rely on when
        // they pick an entry by position.
        for (const QStringList &r : db.rows(QStringLiteral(
                 "SELECT CAI_ID, CAI_HISTORICO, CAI_CATEGORIA, CAI_PLANO, CAI_FORMA, CAI_CREDITO, "
                 "CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CON_CODIGO, PDV_CODIGO FROM CAIXA "
                 "WHERE CAI_ID STARTING WITH 'FIA' ORDER BY CAI_CODIGO")))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    // Taken once when the fixture is built, in the form in which the database dates are compared
    // as text.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
};

} // namespace

TEST_F(PagaFiadoTest, DifferenceFieldShowsWhatIsMissingOrTheChange)
{
    TFrmPDVPagaFiado f;
    f.setSaldo(rtl::Currency(100.0));
    // The difference is the balance less the amount typed: 100 - 40 = 60 is missing, and 100 - 120
    // = -20 is change. Paying exactly 100 still reads "FALTA:" with 0, so label and colours turn
    // over just below zero.
    struct Caso
    {
        const char *digitado;
        double diferenca;
        const char *rotulo;
        QColor fundo, fonte;
    } casos[] = {
        {"40,00", 60.0, "FALTA:", QColor(228, 255, 138), QColor(94, 121, 0)},
        {"100,00", 0.0, "FALTA:", QColor(228, 255, 138), QColor(94, 121, 0)},
        {"120,00", -20.0, "TROCO:", QColor(255, 204, 204), QColor(98, 0, 0)},
    };
    f.show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        // Each key released shows the difference at once, before the field is left.
        f.EdtRecebido->setText(QString::fromLatin1(c.digitado));
        // Setting the text sends no key event, so a release is sent to trigger the update. Without
        // a press before it no digit is typed, and the text stays as set.
        QTest::keyRelease(f.EdtRecebido, Qt::Key_0);
        EXPECT_DOUBLE_EQ(f.EdtTroco->Value().toDouble(), c.diferenca);
        EXPECT_EQ(f.LblTroco->text(), QString::fromLatin1(c.rotulo));
        EXPECT_EQ(f.EdtTroco->palette().color(QPalette::Base), c.fundo);
        EXPECT_EQ(f.EdtTroco->palette().color(QPalette::Text), c.fonte);
    }
    apptest::saveScreen(&f, QStringLiteral("pagafiado_troco"));
    f.EdtRecebido->setValue(40.0);
    // A value set by code brings no key release either, so the difference is worked out again by
    // hand before the screen is saved.
    f.SetTroco();
    apptest::saveScreen(&f, QStringLiteral("pagafiado_falta"));

    // Paying more than the balance asks; "no" goes back to the amount.
    f.EdtRecebido->setValue(120.0);
    QString pergunta;
    ui::ModalAnswers respostas;
    // The answer 2 stands for "no" here, and 1, added further down, for "yes". The text is kept so
    // that the whole question can be compared.
    respostas.add(QStringLiteral("Pagamento Fiado"), [&](QDialog &d) {
        pergunta = mensagemContador(d);
        return 2;
    });
    f.Confirmar();
    EXPECT_EQ(pergunta,
              QStringLiteral("O valor pago é superior ao da dívida, deseja prosseguir mesmo assim?\nCaso "
                             "prossiga a diferença ficará como um crédito para o cliente, fazendo seu "
                             "saldo fiado ficar negativo até que faça mais compras fiado."));
    // 0 means that the dialog has not been accepted and the clerk can still correct the amount.
    EXPECT_EQ(f.result(), 0);
    respostas.add(QStringLiteral("Pagamento Fiado"), 1);
    f.Confirmar();
    EXPECT_EQ(f.result(), ui::mrOk);
}

TEST_F(PagaFiadoTest, ConfirmChecksAndTheControlsFollowTheForm)
{
    // With both denied the date is read-only and the forms are restricted. Further down, with the
    // denials lifted, the date can be edited.
    negar({QStringLiteral("FIAFOR"), QStringLiteral("FIADAT")});
    // An empty erro means that the payment must be accepted. The message speaks of cash, yet a
    // cheque passes too under the same denial, while ticket and credit card are refused. An amount
    // of 0 is refused even in cash.
    struct Caso
    {
        int forma;
        double valor;
        QString erro;
    } casos[] = {
        {TFrmPDVPagaFiado::Ticket, 40, QStringLiteral("Você só pode receber fiado em dinheiro!")},
        {TFrmPDVPagaFiado::CartaoCredito, 40, QStringLiteral("Você só pode receber fiado em dinheiro!")},
        {TFrmPDVPagaFiado::Dinheiro, 0, QStringLiteral("Informe o valor!")},
        {TFrmPDVPagaFiado::Cheque, 40, QString()},
        {TFrmPDVPagaFiado::Dinheiro, 40, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.forma);
        TFrmPDVPagaFiado f;
        f.show();
        EXPECT_TRUE(f.EdtData->isReadOnly());
        EXPECT_EQ(f.Data(), QDate::currentDate());
        EXPECT_EQ(f.Conta(), QStringLiteral("CAIXA"));
        f.setSaldo(rtl::Currency(100.0));
        f.EdtRecebido->setValue(c.valor);
        f.CbForma->setCurrentIndex(c.forma);
        f.SairForma();
        // Declared inside the loop so that it stays empty when no error opens; a text left from
        // the case before would hide that.
        QString erro;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagemContador(d);
            return 1;
        });
        f.Confirmar();
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(f.result(), c.erro.isEmpty() ? ui::mrOk : 0);
    }

    // "PARCELADO" enables the boleto; another form afterwards clears it.
    negar({});
    // Built after the denials were lifted, so its date field starts out editable, unlike those of
    // the forms in the loop.
    TFrmPDVPagaFiado f;
    f.show();
    EXPECT_FALSE(f.EdtData->isReadOnly());
    EXPECT_FALSE(f.ChkBoleto->isEnabled());
    f.CbForma->setCurrentIndex(TFrmPDVPagaFiado::Parcelado);
    f.SairForma();
    EXPECT_TRUE(f.ChkBoleto->isEnabled());
    EXPECT_TRUE(f.CbConta->isEnabled());
    EXPECT_FALSE(f.CbCartao->isEnabled());
    f.ChkBoleto->setChecked(true);
    f.EdtBoleto->setValue(QDate(2030, 5, 10));
    f.CbForma->setCurrentIndex(TFrmPDVPagaFiado::Dinheiro);
    // Leaving "PARCELADO" drops the tick and the date as well as disabling the box. Otherwise a
    // cash payment could carry the boleto date entered for the form chosen before.
    f.SairForma();
    EXPECT_FALSE(f.ChkBoleto->isChecked());
    EXPECT_FALSE(f.EdtBoleto->Value().isValid());
    EXPECT_FALSE(f.ChkBoleto->isEnabled());
    // A card form enables the card lookup; leaving it clears the card chosen.
    f.CbForma->setCurrentIndex(TFrmPDVPagaFiado::CartaoDebito);
    f.SairForma();
    EXPECT_TRUE(f.CbCartao->isEnabled());
    // The form chosen decides which cards the lookup offers; for a debit card the filter takes
    // CAR_TIPO 0 and 2.
    EXPECT_EQ(f.CbCartao->HaLookWhere(), QStringLiteral("WHERE CAR_ATIVO=0 AND CAR_TIPO IN (0,2)"));
    // Writes the code straight into the lookup's dataset in place of picking a card. Cartao()
    // reads it from there, and 0 means that no card is chosen.
    temp->LOK.FieldByName(QStringLiteral("CODIGO")).setAsInteger(1);
    EXPECT_EQ(f.Cartao(), 1);
    f.CbForma->setCurrentIndex(TFrmPDVPagaFiado::Cheque);
    f.SairForma();
    EXPECT_EQ(f.Cartao(), 0);
    // An empty QVariant clears the date. No amount was entered in this form either, so the message
    // also shows that the date is checked before the amount.
    f.EdtData->setValue(QVariant());
    QString erro;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        erro = mensagemContador(d);
        return 1;
    });
    f.Confirmar();
    EXPECT_EQ(erro, QStringLiteral("Informe a data!"));
}

TEST_F(PagaFiadoTest, CustomerChecksComeBeforeTheDialog)
{
    // Code 1 is the consumer customer, who may not pay on the tab, and code 0 gives no customer at
    // all. The two are refused with different messages.
    struct Caso
    {
        int cliente;
        QString erro;
    } casos[] = {
        {1, QStringLiteral("O cliente consumidor não pode realizar pagamentos fiado!")},
        {0, QStringLiteral("Nenhum cliente selecionado!")},
    };
    for (const Caso &c : casos) {
        cliente(c.cliente);
        QString erro;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagemContador(d);
            return 1;
        });
        RecebeFiado(*dm);
        EXPECT_EQ(erro, c.erro);
        // A single dialog was opened, the error itself, so the payment dialog never came up.
        EXPECT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_TRUE(fiado().isEmpty());
}

TEST_F(PagaFiadoTest, CashPaymentWritesTheTabRowEntriesAndTheRegisterLink)
{
    caixaAtual(20, true);
    cliente(2);
    {
        // The scope ends these answers before another set is made for the second payment.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Pagamento Fiado"), preencher(40, TFrmPDVPagaFiado::Dinheiro));
        RecebeFiado(*dm);
    }
    const QList<QStringList> rows = fiado();
    ASSERT_EQ(rows.size(), 1);
    // The cash-book entry points back to the tab row through this text: FIA_CODIGO 901, for
    // example, would give "FIA901".
    const QString id = QStringLiteral("FIA") + rows[0][0];
    // mid(1) leaves out the generated code, which the test cannot know beforehand. The rest shows
    // 40 as credit with no debit, and the register open at the time, 20.
    EXPECT_EQ(rows[0].mid(1), (QStringList{QStringLiteral("2"), QStringLiteral("PAGAMENTO DE CONTA"),
                                           QString(), hoje, QStringLiteral("40.00"), QStringLiteral("0.00"),
                                           QStringLiteral("0"), QStringLiteral("20")}));
    // %2 stands three times for the date, the due date and the payment date, so cash is due and
    // paid on the day it is received.
    EXPECT_EQ(
        entradas(),
        QStringList{QStringLiteral("%1|PAGAMENTO DE CONTA FIADO|FIADO|CAIXA|DINHEIRO|40.00|%2|%2|%2|2|20")
                        .arg(id, hoje)});
    // 100,00 owed less 40,00 paid.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("60.00"));
    EXPECT_EQ(nomesChamadas(),
              (QStringList{QStringLiteral("ImprimirRecibo"), QStringLiteral("ImprimirVendaFiado")}));
    // The amount is passed as an rtl::Currency inside the QVariant, so the expected list has to
    // wrap it in the same type to compare equal.
    EXPECT_EQ(chamadas[0].argumentos,
              (QVariantList{QStringLiteral("MARIA CLIENTE"), QStringLiteral("pagamento de conta pendente"),
                            QDate::currentDate(), QVariant::fromValue(rtl::Currency(40.0))}));
    EXPECT_EQ(chamadas[1].argumentos,
              (QVariantList{2, 0, false, QVariant::fromValue(rtl::Currency(40.0)), QStringLiteral("VENDA")}));
    // The register's totals count the payment.
    exec(QStringLiteral("EXECUTE PROCEDURE SP_ATUALIZAPDV(20)"));
    // The procedure can count these 40,00 for register 20 because the payment was stored with that
    // register's code.
    EXPECT_EQ(value(QStringLiteral("SELECT PDV_FIADORECEBIDO FROM PDV WHERE PDV_CODIGO = 20")),
              QStringLiteral("40.00"));

    // With a closed register current the next payment is left unlinked.
    caixaAtual(21, false);
    chamadas.clear();
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Pagamento Fiado"), preencher(10, TFrmPDVPagaFiado::Cheque));
    // A cheque goes through the instalment plan, as in a sale.
    respostas.add(QStringLiteral("TFrmCaixaParcelas"), [](QDialog &d) {
        // Finalises the plan as it was proposed. The result has to be passed on, as it tells the
        // code that opened the dialog how it ended.
        static_cast<TFrmCaixaParcelas &>(d).Finalizar();
        return d.result();
    });
    // Finalising is followed by a question of its own, and 1 agrees to posting the entries.
    respostas.add(QStringLiteral("Confirmar Lançamentos"), 1);
    RecebeFiado(*dm);
    const QStringList todas = entradas();
    // The cash entry of the first payment is still there, so the cheque is the second in
    // CAI_CODIGO order.
    ASSERT_EQ(todas.size(), 2);
    const QStringList cheque = todas[1].split(QLatin1Char('|'));
    EXPECT_EQ(cheque.mid(1, 5),
              (QStringList{QStringLiteral("PAGAMENTO DE CONTA FIADO"), QStringLiteral("FIADO"),
                           QStringLiteral("CAIXA"), QStringLiteral("CHEQUE"), QStringLiteral("10.00")}));
    // Position 10 is PDV_CODIGO, and a null comes back as empty text. The whole entry is printed
    // if the check fails.
    EXPECT_EQ(cheque[10], QString()) << todas[1].toStdString();
    // The tab row must be unlinked too, not just its cash-book entry. The first payment keeps
    // register 20, hence exactly one row without a register.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM FIADO WHERE PDV_CODIGO IS NULL AND FIA_CODIGO <> 900")),
        QStringLiteral("1"));
}

TEST_F(PagaFiadoTest, ABoletoDueLaterLeavesTheEntryOpenAndTheBoletoIsIssuedAfterTheCommit)
{
    caixaAtual(20, true);
    cliente(2);
    const QDate hojeData = QDate::currentDate();
    const QString dia = hoje;
    // Expected due date, payment date and register come as text, empty for null. The member
    // chamadas is the expected list of calls and has the same name as the fixture's recorded one,
    // so c. makes the difference in the loop.
    struct Caso
    {
        bool marcado;
        QDate boleto;
        QString vencimento, pagamento, pdv;
        QStringList chamadas;
    } casos[] = {
        // Due later: the money is still to come, and an open entry belongs to
        // no register until it is paid.
        {true, hojeData.addDays(30), hojeData.addDays(30).toString(QStringLiteral("yyyy-MM-dd")), QString(),
         QString(), {QStringLiteral("TDM.BoletoCentral"), QStringLiteral("ImprimirVendaFiado")}},
        // Not later: the entry stays paid, and the boleto is still issued.
        {true, hojeData.addDays(-5), dia, dia, QStringLiteral("20"),
         {QStringLiteral("TDM.BoletoCentral"), QStringLiteral("ImprimirVendaFiado")}},
        // Ticked without a date: the entry stays paid and a receipt is printed.
        {true, QDate(), dia, dia, QStringLiteral("20"),
         {QStringLiteral("ImprimirRecibo"), QStringLiteral("ImprimirVendaFiado")}},
    };
    // The payments pile up over the cases, so n is both the number of earlier entries and the
    // position of the new one.
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(n);
        chamadas.clear();
        ui::ModalAnswers respostas;
        // Written out rather than taken from preencher, which never ticks the boleto without a
        // valid date and so could not produce the third case. No answer is prepared for an
        // instalment plan, because a ticked boleto does not open one.
        respostas.add(QStringLiteral("Pagamento Fiado"), [&c](QDialog &d) {
            auto &f = static_cast<TFrmPDVPagaFiado &>(d);
            // Three payments of 30 make 90, which stays below the balance of 100 and so never
            // raises the question about paying too much.
            f.EdtRecebido->setValue(30.0);
            f.CbForma->setCurrentIndex(TFrmPDVPagaFiado::Parcelado);
            f.SairForma();
            f.ChkBoleto->setChecked(c.marcado);
            f.EdtBoleto->setValue(c.boleto.isValid() ? QVariant(c.boleto) : QVariant());
            f.Confirmar();
            return d.result();
        });
        RecebeFiado(*dm);
        const QStringList e = entradas();
        ASSERT_EQ(e.size(), n + 1);
        const QStringList campos = e[n].split(QLatin1Char('|'));
        // The form is stored as "BOLETO" although "PARCELADO" was chosen, and the entry date is
        // today even when the due date lies 30 days ahead.
        EXPECT_EQ(campos.mid(1, 6), (QStringList{QStringLiteral("PAGAMENTO DE CONTA FIADO"),
                                                 QStringLiteral("FIADO"), QStringLiteral("CAIXA"),
                                                 QStringLiteral("BOLETO"), QStringLiteral("30.00"), hoje}));
        // With a boleto dated five days back the due date is today, not the earlier date; an entry
        // that stays paid keeps the day of the payment as its due date.
        EXPECT_EQ(campos[7], c.vencimento);
        EXPECT_EQ(campos[8], c.pagamento);
        EXPECT_EQ(campos[10], c.pdv);
        // An ASSERT because the first recorded call is read next and must exist.
        ASSERT_EQ(nomesChamadas(), c.chamadas);
        if (c.chamadas[0] == QStringLiteral("TDM.BoletoCentral")) {
            EXPECT_EQ(chamadas[0].valores.value(QStringLiteral("Modo")).toString(), QStringLiteral("EMITIR"));
            // The boleto is issued from the current row of CAI, so that row has to be the entry
            // just written for this payment.
            EXPECT_EQ(dm->CAI.FieldByName(QStringLiteral("CAI_ID")).AsString(), campos[0]);
        }
        ++n;
    }
}

TEST_F(PagaFiadoTest, CancelledPlanOrAFailureLeavesTabCashBookAndBalanceAsBefore)
{
    caixaAtual(20, true);
    cliente(2);
    {
        // The plan of "PARCELADO" closed without finalising.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Pagamento Fiado"), preencher(30, TFrmPDVPagaFiado::Parcelado));
        // Closing the plan with 2 brings up the question "Cancelar Movimentos", and the 1 below
        // confirms that the entries are to be dropped. RecebeFiado then ends with EAbort.
        respostas.add(QStringLiteral("TFrmCaixaParcelas"), 2);
        respostas.add(QStringLiteral("Cancelar Movimentos"), 1);
        EXPECT_THROW(RecebeFiado(*dm), rtl::EAbort);
    }
    // The tab row, the cash-book entry and the balance must go back together. A tab row left alone
    // would record a payment that the cash book knows nothing about.
    EXPECT_TRUE(fiado().isEmpty());
    EXPECT_TRUE(entradas().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("100.00"));
    EXPECT_TRUE(chamadas.isEmpty());

    // Finalised, the plan's entry is the receivable.
    {
        // The same payment again, this time finalised, shows that the cancelled one left nothing
        // in the way. It also sets the state that the failure below must keep: one row, one entry
        // and 70,00 owed.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Pagamento Fiado"), preencher(30, TFrmPDVPagaFiado::Parcelado));
        respostas.add(QStringLiteral("TFrmCaixaParcelas"), [](QDialog &d) {
            static_cast<TFrmCaixaParcelas &>(d).Finalizar();
            return d.result();
        });
        respostas.add(QStringLiteral("Confirmar Lançamentos"), 1);
        RecebeFiado(*dm);
    }
    EXPECT_EQ(fiado().size(), 1);
    EXPECT_EQ(entradas().size(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("70.00"));

    // A cash-book failure after the tab row was written.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'cash book refused'"));
    // Refuses any insert into CAIXA, so the payment breaks off inside its unit of work instead of
    // being refused by a check in the dialog.
    exec(QStringLiteral(
        "CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_CAIXA; END"));
    chamadas.clear();
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Pagamento Fiado"), preencher(40, TFrmPDVPagaFiado::Dinheiro));
    EXPECT_ANY_THROW(RecebeFiado(*dm));
    // The one row and the one entry are those of the finalised payment; the 40,00 that failed
    // added neither.
    EXPECT_EQ(fiado().size(), 1);
    EXPECT_EQ(entradas().size(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("70.00"));
    // The prints wait for the commit, so a payment that was undone must not have produced a
    // receipt.
    EXPECT_TRUE(chamadas.isEmpty());
    // The flag has to be down again even when RecebeFiado is left by an exception, not just at its
    // normal end.
    EXPECT_FALSE(dm->RecebendoFiado);
}

TEST_F(PagaFiadoTest, APlanLeftWithoutFinalisingTellsTheClerkNothingWasReceived)
{
    // Cards always open the plan here, like a cheque.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_CARTAOAPRAZO = 1"));
    // The setting was changed directly in the table, so the dataset is closed to have it read
    // again instead of using a row loaded earlier.
    dm->CFG.Close();
    caixaAtual(20, true);
    cliente(2);
    for (const int forma : {int(TFrmPDVPagaFiado::Cheque), int(TFrmPDVPagaFiado::CartaoCredito)}) {
        SCOPED_TRACE(forma);
        QString aviso;
        ui::ModalAnswers respostas;
        // preencher has no way to choose a card, so the dialog is filled here for both forms.
        respostas.add(QStringLiteral("Pagamento Fiado"), [&](QDialog &d) {
            auto &f = static_cast<TFrmPDVPagaFiado &>(d);
            f.EdtRecebido->setValue(30.0);
            f.CbForma->setCurrentIndex(forma);
            f.SairForma();
            // The card is set after SairForma, which prepares the lookup for the form just chosen.
            // A cheque needs no card.
            if (forma == TFrmPDVPagaFiado::CartaoCredito)
                temp->LOK.FieldByName(QStringLiteral("CODIGO")).setAsInteger(1);
            f.Confirmar();
            return d.result();
        });
        // The dialogs follow one another: the plan is closed with 2, dropping the entries is
        // confirmed, and the warning then tells the clerk the outcome before EAbort leaves
        // RecebeFiado.
        respostas.add(QStringLiteral("TFrmCaixaParcelas"), 2);
        respostas.add(QStringLiteral("Cancelar Movimentos"), 1);
        respostas.add(QStringLiteral("Aviso"), [&](QDialog &d) {
            aviso = mensagemContador(d);
            return 1;
        });
        EXPECT_THROW(RecebeFiado(*dm), rtl::EAbort);
        EXPECT_EQ(aviso, QStringLiteral("O parcelamento não foi finalizado: o pagamento não foi registrado e a "
                                        "conta do cliente continua em aberto!"));
        // Checked inside the loop, so the second form also starts from an untouched tab with the
        // full 100,00 owed.
        EXPECT_TRUE(fiado().isEmpty());
        EXPECT_TRUE(entradas().isEmpty());
        EXPECT_EQ(value(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = 2")),
                  QStringLiteral("100.00"));
        EXPECT_TRUE(chamadas.isEmpty()) << "no receipt for a payment not received";
    }
}

// The amount typed as a clerk types it, key by key, keeps its cents: with the
// comma, or with the keypad's decimal key whatever character the layout puts
// on it; Ctrl+A selects what was typed so the next amount replaces it. The
// tab row takes the cents.
TEST_F(PagaFiadoTest, AnAmountTypedWithCentsKeepsThem)
{
    caixaAtual(20, true);
    cliente(2);
    QString tela;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Pagamento Fiado"), [&](QDialog &d) {
        auto &f = static_cast<TFrmPDVPagaFiado &>(d);
        // The dialog is made active and the focus events are handled before keys are sent, so that
        // the typing meets the field in the state a clerk would find it in.
        f.activateWindow();
        f.EdtRecebido->setFocus();
        QApplication::processEvents();
        // Both ways of typing must end in the same text, so the checks in the loop are shared and
        // just the keys differ.
        struct Caso
        {
            const char *nome;
            std::function<void()> digitar;
        } casos[] = {
            {"vírgula", [&] { QTest::keyClicks(f.EdtRecebido, QStringLiteral("39,90")); }},
            {"teclado numérico",
             [&] {
                 QTest::keyClicks(f.EdtRecebido, QStringLiteral("39"));
                 // The key sent carries a dot, but the field must show a comma. A plain dot in the
                 // text would fail the comparison with "39,90" below.
                 QTest::keyClick(f.EdtRecebido, '.', Qt::KeypadModifier);
                 QTest::keyClicks(f.EdtRecebido, QStringLiteral("90"));
             }},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nome);
            // In the second pass the field still holds "39,90", so typing would add to it if the
            // selection did not cover the whole text.
            QTest::keyClick(f.EdtRecebido, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(f.EdtRecebido->selectedText(), f.EdtRecebido->text());
            c.digitar();
            EXPECT_EQ(f.EdtRecebido->text(), QStringLiteral("39,90"));
            EXPECT_EQ(f.Recebido(), rtl::Currency(39.9));
            EXPECT_EQ(f.LblTroco->text(), QStringLiteral("FALTA:"));
            // 100,00 less 39,90. The balance was not set here, so it has come from RecebeFiado,
            // which opened the dialog for customer 2.
            EXPECT_DOUBLE_EQ(f.EdtTroco->Value().toDouble(), 60.1);
        }
        tela = apptest::saveScreen(&f, QStringLiteral("pagafiado_centavos"));
        // F2 confirms the payment from the keyboard while the field still has the focus, so the
        // amount must be taken over without leaving the field first.
        QTest::keyClick(f.EdtRecebido, Qt::Key_F2);
        return d.result();
    });
    RecebeFiado(*dm);
    const QList<QStringList> rows = fiado();
    ASSERT_EQ(rows.size(), 1);
    // Position 5 is FIA_CREDITO. The database text uses a dot where the dialog shows a comma.
    EXPECT_EQ(rows[0][5], QStringLiteral("39.90"));
    EXPECT_EQ(value(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("60.10"));
    // The text is filled near the end of the handler, so it also proves that the dialog was opened
    // and the typing ran through.
    EXPECT_FALSE(tela.isEmpty());
}
