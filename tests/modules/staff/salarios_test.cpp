// The salary payment: the search's figures and origin, the amount shown and
// the amount paid, paying again, the refusals, the reversal, a failed
// post keeping the earlier payment, the receipt through the registry, the
// detail grids and the window's picture.
#include "staff_fixture.h"

#include "entrypoints.h"
#include "formfunsalarios.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"

#include <QDialog>
#include <QTest>

using stafftest::StaffTest;

namespace {

// Each test builds its own window over the store that StaffTest sets up. The window takes the
// employee from the shared temporary row temp->FUN and the dates from its own edits, so escolher
// has to write to both places before a search.
class SalariosTest : public StaffTest
{
  protected:
    // Employee 12 chosen for March 2024.
    void escolher(TFrmFunSalarios &f, int codigo = 12, const QDate &inicio = QDate(2024, 3, 1),
                  const QDate &fim = QDate(2024, 3, 31))
    {
        // If the row is still open from an earlier call it is reused, so a second escolher only
        // changes the code in it, as a user choosing another employee would. Only a dataset that
        // is not being edited is emptied and given a new row, which keeps it at one row.
        vxdb::MemDataSet &fun = temp->FUN;
        if (fun.State() != vxdb::DataSetState::Insert && fun.State() != vxdb::DataSetState::Edit) {
            fun.EmptyDataSet();
            fun.Append();
        }
        // Code 0 stands for no employee chosen and leaves the field null instead of writing a
        // zero.
        if (codigo)
            fun.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(codigo);
        else
            fun.FieldByName(QStringLiteral("FUN_CODIGO")).Clear();
        // An invalid QDate becomes an empty QVariant, so the edit is left blank. That is how the
        // tests ask for a missing date.
        f.EdtIni->setValue(inicio.isValid() ? QVariant(inicio) : QVariant());
        f.EdtFim->setValue(fim.isValid() ? QVariant(fim) : QVariant());
    }

    // Reads the value, not the displayed text, and fixes it at two decimals, so 1000 compares as
    // "1000.00" whatever mask the edit uses.
    static QString valor(TVXControlEdit *e)
    {
        return QString::number(e->GetValueCurrency().toDouble(), 'f', 2);
    }

    // "salary extra commissions credits discounts debits vouchers to-pay".
    static QString valores(TFrmFunSalarios &f)
    {
        // The order is a contract with the expected texts in the tests. One joined string also
        // makes a failed comparison show the eight figures together.
        QStringList v;
        for (TVXControlEdit *e : {f.EdtSalario, f.EdtExtra, f.EdtComissoes, f.EdtCreditos, f.EdtDescontos,
                                  f.EdtDebitos, f.EdtVales, f.EdtPagar})
            v << valor(e);
        return v.join(QLatin1Char(' '));
    }

    // Confirms the payment and dismisses the message that follows. The answers must exist before
    // Pagamento runs, because its dialogs are modal, and they last only for this call. Nothing is
    // checked here: the callers read the cash book afterwards.
    void pagar(TFrmFunSalarios &f)
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Pagamento"), ui::mrOk);
        respostas.add(QStringLiteral("Concluído"), ui::mrOk);
        f.Pagamento();
    }

    // The origin is FUN, the employee code padded to five digits, then month and year: 12 in March
    // 2024 gives FUN + 00012 + 032024.
    const QString kId = QStringLiteral("FUN00012032024");
    // The row as lancamentos writes it. The salary goes out as a debit, so the credit is fixed at
    // 0.00 and %1 takes the amount paid. The text ends in a bar because the last column,
    // CON_CODIGO, is empty.
    const QString kEntrada = QStringLiteral(
        "REF.: 03/2024 - MARIA DA SILVA|CAIXA|DINHEIRO|SALÁRIOS E COMISSÕES|03/2024|0.00|%1|HOJE|");
};

} // namespace

TEST_F(SalariosTest, SearchShowsTheAmountThatThePaymentWritesOnceAMonth)
{
    // March 2024: a credit of 200 in mode 1 (posted when it happened), a voucher
    // of 50; outside the period a credit and a voucher that must not count.
    movimento(1001, QStringLiteral("2024-03-10"), "200", "0", 1);
    // The voucher's value is quantity times price, 2 x 25 = 50.
    vale(1001, QStringLiteral("2024-03-15"), "2", "25");
    // These two lie just outside the period, one day after its end and one day before its start
    // (2024 is a leap year), so a limit wrong by a single day would change the figures.
    movimento(1002, QStringLiteral("2024-04-01"), "500", "0", 0);
    vale(1002, QStringLiteral("2024-02-29"), "1", "70");

    TFrmFunSalarios f;
    escolher(f);
    f.Pesquisar();
    EXPECT_EQ(f.IdPagamento, kId);
    EXPECT_EQ(f.MesReferencia, QStringLiteral("03/2024"));
    // Shown: 1000 + 200 - (60 + 40 + 30) - 50. Paid: 1000 - 30 - 50, as the
    // credit in mode 1 is not paid with the salary and only the deductions
    // are taken off.
    EXPECT_EQ(valores(f), QStringLiteral("1000.00 0.00 0.00 200.00 130.00 0.00 50.00 1020.00"));
    // The credit is in the 200.00 shown, yet nothing of it is left to pay.
    EXPECT_EQ(f.CreditosPagar, rtl::Currency());
    // Paid twice on purpose: the second payment has to replace the month's row, so one row of
    // 920.00 is expected and not two.
    pagar(f);
    pagar(f);
    EXPECT_EQ(lancamentos(kId), QStringList{kEntrada.arg(QStringLiteral("920.00"))});

    // The same credit in mode 0 is paid with the salary.
    exec(QStringLiteral("UPDATE CAIXAFUN SET CAF_FINANCEIRO = 0 WHERE CAF_CODIGO = 1101"));
    // The window keeps the figures of its last search, so the changed mode counts only after
    // searching again. The amount shown stays at 1020.00 while the amount paid rises from 920 to
    // 1120.
    f.Pesquisar();
    EXPECT_EQ(f.CreditosPagar, rtl::Currency(200));
    EXPECT_EQ(valores(f), QStringLiteral("1000.00 0.00 0.00 200.00 130.00 0.00 50.00 1020.00"));
    pagar(f);
    EXPECT_EQ(lancamentos(kId), QStringList{kEntrada.arg(QStringLiteral("1120.00"))});

    // Discounts typed lower the amount shown, not the amount paid; overtime changes both.
    f.EdtDescontos->setValue(200.0);
    f.EdtExtra->setValue(35.5);
    // Shown: 1000 + 35.50 + 200 - 200 - 50 = 985.50. Paid: 1120 + 35.50 = 1155.50, still with the
    // employee's own 30 taken off and not the 200 typed.
    f.SetTotal();
    EXPECT_EQ(valor(f.EdtPagar), QStringLiteral("985.50"));
    pagar(f);
    EXPECT_EQ(lancamentos(kId), QStringList{kEntrada.arg(QStringLiteral("1155.50"))});
}

TEST_F(SalariosTest, MovementsCountByModeAndCommissionsComeFromTheProcedure)
{
    // The notes in the rows say whether a movement enters the amounts to pay, which here happens
    // in modes 0 and 3. Each movement counts by its net value: row 7 is a debit of 20, and row 8
    // cancels out and appears on neither side.
    const struct
    {
        int codigo;
        const char *credito, *debito;
        int modo;
    } movimentos[] = {
        {1, "100", "0", 0}, // counted
        {2, "40", "0", 3},  // counted
        {3, "70", "0", 2},  // never posted: not counted
        {4, "0", "25", 0},  // counted
        {5, "0", "15", 3},  // counted
        {6, "0", "90", 1},  // not counted
        {7, "10", "30", 0}, // a debit of 20
        {8, "60", "60", 0}, // neither
    };
    for (const auto &m : movimentos)
        movimento(m.codigo, QStringLiteral("2024-03-05"), m.credito, m.debito, m.modo);
    // A commission of 2 x 7.50 on an open sale of March by employee 12.
    exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
        "VEN_FIADO, PDV_CODIGO) VALUES (50, '2024-03-20', '10:00', 2, 12, 0, 0, 1)"));
    // The commission is the item's quantity times VEI_COMISSAO, 2 x 7.50 = 15, and not a share of
    // the price of 40.
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
        "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_COMISSAO, VEI_ESTOQUE, VEI_SUBQTDE) VALUES "
        "(50, 50, 10, 12, 2, 40, 0, 0, 7.5, 0, 1)"));

    TFrmFunSalarios f;
    escolher(f);
    f.Pesquisar();
    // Credits to pay are 100 + 40 and debits to pay 25 + 15 + 20. The figures shown add the
    // movements left out here: 70 more in credits (210) and 90 more in debits (150).
    EXPECT_EQ(f.CreditosPagar, rtl::Currency(140));
    EXPECT_EQ(f.DebitosPagar, rtl::Currency(60));
    // Shown, every movement: 1000 + 15 + 210 - 130 - 150
    EXPECT_EQ(valores(f), QStringLiteral("1000.00 0.00 15.00 210.00 130.00 150.00 0.00 945.00"));

    // The detail buttons still list every movement of the period.
    liberarModulos();
    QStringList linhas;
    ui::ModalAnswers respostas;
    // The rows are read while the grid is open, from the dataset behind it. The codes are sorted
    // so that the order of the list does not matter to the test.
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        QStringList codigos;
        for (dm->CAF.First(); !dm->CAF.Eof(); dm->CAF.Next())
            codigos << dm->CAF.FieldByName(QStringLiteral("CAF_CODIGO")).AsString();
        codigos.sort();
        linhas << codigos.join(QLatin1Char(','));
        return ui::mrCancel;
    });
    f.DetalheCreditos();
    f.DetalheDebitos();
    // Codes are the table's plus 100. Movement 107 is listed among the debits for its net value,
    // and 108, which nets to zero, is in neither list.
    EXPECT_EQ(linhas, (QStringList{"101,102,103", "104,105,106,107"}));
}

TEST_F(SalariosTest, APeriodWithoutMovementsShowsZeros)
{
    movimento(1, QStringLiteral("2024-03-05"), "100", "0", 0);
    vale(1, QStringLiteral("2024-03-05"), "1", "10");
    TFrmFunSalarios f;
    // The movement and the voucher are from March and the search is for May, so both must drop
    // out. Salary and fixed deductions do not depend on the period: 1000 - 130 = 870.
    escolher(f, 12, QDate(2024, 5, 1), QDate(2024, 5, 31));
    f.Pesquisar();
    EXPECT_EQ(f.IdPagamento, QStringLiteral("FUN00012052024"));
    EXPECT_EQ(valores(f), QStringLiteral("1000.00 0.00 0.00 0.00 130.00 0.00 0.00 870.00"));
}

TEST_F(SalariosTest, TheSearchChecksInOrder)
{
    // Each case breaks one condition and leaves the others valid, so the message tells which check
    // answered.
    const struct
    {
        int funcionario;
        QDate inicio, fim;
        const char *mensagem;
    } casos[] = {
        {0, QDate(2024, 3, 1), QDate(2024, 3, 31), "Selecione um funcionário!"},
        {12, QDate(), QDate(2024, 3, 31), "Informe a data de início!"},
        {12, QDate(2024, 3, 1), QDate(), "Informe a data de fim!"},
        {12, QDate(2024, 3, 31), QDate(2024, 3, 1), "A data inicial não pode ser maior que a final!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // A fresh window for each case, so that IdPagamento can only be filled by the search under
        // test.
        TFrmFunSalarios f;
        escolher(f, c.funcionario, c.inicio, c.fim);
        QStringList mensagens;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            mensagens << stafftest::mensagem(d);
            return 1;
        });
        f.Pesquisar();
        f.DetalheComissoes();
        // The same message twice, once from the search and once from the commissions' detail: both
        // refuse the same input with the same words.
        EXPECT_EQ(mensagens, (QStringList{c.mensagem, c.mensagem}));
        // A refused search must leave no origin behind, as an origin would tie a later payment to
        // a month that was not searched.
        EXPECT_TRUE(f.IdPagamento.isEmpty());
    }
}

TEST_F(SalariosTest, ASearchOfAnotherEmployeeIsRefusedAndAnEmptyReversalStillSucceeds)
{
    // Employee 13 really exists, so the refusals below come from the search belonging to employee
    // 12 and not from an unknown code.
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO, FUN_SALARIO) VALUES (13, "
                        "'JOSE', 0, 500)"));
    TFrmFunSalarios f;
    QStringList mensagens;
    ui::ModalAnswers respostas;
    // Title and text are noted together, so one list shows errors and successes in the order they
    // came up.
    auto anotar = [&](QDialog &d) {
        mensagens << d.windowTitle() + QStringLiteral(": ") + stafftest::mensagem(d);
        return 1;
    };
    respostas.add(QStringLiteral("Erro"), anotar);
    respostas.add(QStringLiteral("Concluído"), anotar);
    respostas.add(QStringLiteral("Pagamento"), ui::mrOk);
    respostas.add(QStringLiteral("Estornar Movimentos"), ui::mrOk);
    const QString antes = QStringLiteral("Erro: Você deve fazer uma pesquisa antes!");

    escolher(f);
    f.Pagamento(); // no search yet
    f.Estornar();
    f.Pesquisar();
    escolher(f, 13); // another employee
    f.Pagamento();
    f.Estornar();
    // Two refusals before any search and two after changing the employee. The search in between
    // adds no message.
    EXPECT_EQ(mensagens, QStringList(4, antes));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID STARTING WITH 'FUN'")),
              QStringLiteral("0"));

    // Other dates without a new search keep the month and the figures searched.
    mensagens.clear();
    // The period now says April, but the payment still goes to March's origin with the figures
    // found for March: 1000 - 30 = 970.
    escolher(f, 12, QDate(2024, 4, 1), QDate(2024, 4, 30));
    f.Pagamento();
    EXPECT_EQ(lancamentos(kId), QStringList{kEntrada.arg(QStringLiteral("970.00"))});
    // The end date differs from the one searched, and the reversal still finds the row, because it
    // goes by the origin kept from the search.
    escolher(f, 12, QDate(2024, 3, 1), QDate(2024, 3, 30));
    f.Estornar();
    EXPECT_TRUE(lancamentos(kId).isEmpty());
    EXPECT_EQ(mensagens, (QStringList{"Concluído: Pagamento realizado!", "Concluído: Processo concluído com sucesso!"}));

    mensagens.clear();
    escolher(f);
    // With no row to remove the reversal still asks and still reports success, so the message does
    // not prove that something was deleted.
    f.Estornar(); // the month was never paid
    f.Pagamento();
    f.Estornar();
    EXPECT_EQ(mensagens,
              (QStringList{"Concluído: Processo concluído com sucesso!", "Concluído: Pagamento realizado!",
                           "Concluído: Processo concluído com sucesso!"}));
    EXPECT_TRUE(lancamentos(kId).isEmpty());
    const QStringList perguntas = [&] {
        QStringList t;
        for (const auto &w : respostas.opened())
            t << w.title;
        return t;
    }();
    // Three questions for the three reversals carried out so far. The two refused ones stopped
    // before asking.
    EXPECT_EQ(perguntas.count(QStringLiteral("Estornar Movimentos")), 3);

    // Answered no, nothing changes.
    f.Pagamento();
    // From here on the question is answered with cancel, and the payment made just above has to
    // remain.
    respostas.add(QStringLiteral("Estornar Movimentos"), ui::mrCancel);
    f.Estornar();
    EXPECT_EQ(lancamentos(kId).size(), 1);
}

TEST_F(SalariosTest, AFailedPostKeepsTheEarlierPaymentOfTheMonth)
{
    TFrmFunSalarios f;
    escolher(f);
    f.Pesquisar();
    pagar(f);
    const QStringList antes = lancamentos(kId);
    ASSERT_EQ(antes, QStringList{kEntrada.arg(QStringLiteral("970.00"))});
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_SALARIO 'recusado'"));
    // The trigger rejects only cash-book rows whose origin starts with FUN, so the failure hits
    // the salary post itself and other inserts still work.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_SALARIO FOR CAIXA BEFORE INSERT AS BEGIN "
                        "IF (NEW.CAI_ID STARTING WITH 'FUN') THEN EXCEPTION E_TESTE_SALARIO; END"));
    // A different amount, so that the comparison below would notice if the earlier row had been
    // replaced.
    f.EdtExtra->setValue(100.0);
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Pagamento"), ui::mrOk);
    // The error has to reach the caller. Paying again replaces the month's row, so a failed insert
    // must not cost the row that was there.
    EXPECT_THROW(f.Pagamento(), std::exception);
    EXPECT_EQ(lancamentos(kId), antes);
    // The success message must not open after a failure.
    for (const auto &w : respostas.opened())
        EXPECT_NE(w.title, QStringLiteral("Concluído"));
}

TEST_F(SalariosTest, TheReceiptGetsTheEightAmountsAndTheTwoDates)
{
    vale(1, QStringLiteral("2024-03-15"), "1", "50");
    TFrmFunSalarios f;
    escolher(f);
    f.Pesquisar();
    f.EdtExtra->setValue(12.34);
    f.SetTotal();
    f.Imprimir();
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_EQ(impressoes[0].nome, QStringLiteral("ImprimirReciboSalario"));
    const QVariantList &a = impressoes[0].argumentos;
    ASSERT_EQ(a.size(), 10);
    // Same order as valores: salary, extra, commissions, credits, discounts, debits, vouchers, to
    // pay. An empty entry is a zero amount. The total is 1000 + 12.34 - 130 - 50 = 832.34.
    const rtl::Currency esperado[] = {
        rtl::Currency(1000), rtl::Currency(12.34), {}, {}, rtl::Currency(130), {},
        rtl::Currency(50),   rtl::Currency(832.34)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[i].value<rtl::Currency>(), esperado[i]) << i;
    // The last two arguments are the period's start and end, taken from the window's dates.
    EXPECT_EQ(a[8].toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(a[9].toDate(), QDate(2024, 3, 31));
    // The employee signing is the register's current row.
    EXPECT_EQ(dm->FUN.FieldByName(QStringLiteral("FUN_NOME")).AsString(), QStringLiteral("MARIA DA SILVA"));
}

TEST_F(SalariosTest, TheDetailButtonsAndTheConsultationOpenTheirGrids)
{
    liberarModulos();
    movimento(1, QStringLiteral("2024-03-05"), "100", "0", 0);
    vale(1, QStringLiteral("2024-03-05"), "1", "10");
    vale(2, QStringLiteral("2024-04-05"), "1", "10");
    TFrmFunSalarios f;
    QStringList mensagens;
    QStringList grades;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        mensagens << stafftest::mensagem(d);
        return 1;
    });
    // Counts by walking the dataset from first to last row, so the number is that of the rows the
    // grid can show with its filter applied.
    auto contar = [&](const char *caso, vxdb::DataSet &ds) {
        int n = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            ++n;
        grades << QString::fromLatin1(caso) + QLatin1Char(':') + QString::number(n);
    };
    // Without an employee the detail answers with an error and no grid opens, which is why no grid
    // answer is needed yet.
    escolher(f, 0);
    f.DetalheFuncionario();
    EXPECT_EQ(mensagens, QStringList{"Você não selecionou o funcionário!"});

    escolher(f);
    // The grids share one title but read different datasets, so the answer is set again before
    // each button.
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        contar("FUN", dm->FUN);
        return ui::mrCancel;
    });
    f.DetalheFuncionario();
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        contar("VAL", dm->VAL);
        return ui::mrCancel;
    });
    // Of the two vouchers only the March one is in the period, hence VAL:1.
    f.DetalheVales();
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        contar("COMISS", query->QCOMIS);
        return ui::mrCancel;
    });
    f.DetalheComissoes();
    // The detail grids above opened from the fields alone. The search is made here because the
    // payment further down depends on it.
    f.Pesquisar();
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        contar("CAI", dm->CAI);
        return ui::mrCancel;
    });
    f.Consultar();
    respostas.add(QStringLiteral("Pagamento"), ui::mrOk);
    respostas.add(QStringLiteral("Concluído"), ui::mrOk);
    f.Pagamento();
    // The same consultation before and after paying: no row of the origin at first, then the one
    // just posted.
    f.Consultar();
    EXPECT_EQ(grades, (QStringList{"FUN:1", "VAL:1", "COMISS:0", "CAI:0", "CAI:1"}));
}

TEST_F(SalariosTest, OpensFromTheRegistryAndAnswersItsKeys)
{
    // Dated today because the window opens with the current month as its period.
    movimento(1, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "150", "0", 0);
    ASSERT_TRUE(entrypoints::HasCommand(QStringLiteral("act_fun_salarios")));
    QString inicio, fim, arquivo, id;
    ui::ModalAnswers respostas;
    // This runs while the window is open and plays the user: it fills the fields, presses the keys
    // and closes the window. What is to be checked later is copied out, as the window belongs to
    // the command.
    respostas.add(QStringLiteral("Pagamento de Salários"), [&](QDialog &d) {
        auto &f = static_cast<TFrmFunSalarios &>(d);
        inicio = f.EdtIni->text();
        fim = f.EdtFim->text();
        // No row is appended here as escolher does: the window has already opened one, and the
        // code is written straight into it.
        temp->FUN.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(12);
        // F2 searches, F3 pays and Escape closes. The key goes to the focused widget, or to the
        // window itself when nothing has the focus.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F2);
        id = f.IdPagamento;
        f.EdtExtra->setValue(80.0);
        f.SetTotal();
        arquivo = apptest::saveScreen(&f, QStringLiteral("staff_salarios"));
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F3);
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
        return d.result();
    });
    // F3 is pressed inside the callback above, so these answers have to be in place before the
    // command runs.
    respostas.add(QStringLiteral("Pagamento"), ui::mrOk);
    respostas.add(QStringLiteral("Concluído"), ui::mrOk);
    entrypoints::RunCommand(QStringLiteral("act_fun_salarios"), QStringLiteral("Pagamento de Salários"),
                            nullptr);
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(inicio, QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(fim,
              QDate(hoje.year(), hoje.month(), hoje.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy")));
    // The origin read right after F2 proves that the key made the search, with the current month
    // in it.
    EXPECT_EQ(id, QStringLiteral("FUN00012") + hoje.toString(QStringLiteral("MMyyyy")));
    // 1000 + 80 + 150 - 30
    EXPECT_EQ(value(QStringLiteral("SELECT CAI_DEBITO FROM CAIXA WHERE CAI_ID = '") + id + QLatin1Char('\'')),
              QStringLiteral("1200.00"));
    // Closing cancels the employee row the lookup wrote into.
    EXPECT_EQ(temp->FUN.State(), vxdb::DataSetState::Browse);
    EXPECT_TRUE(temp->FUN.IsEmpty());
    EXPECT_FALSE(arquivo.isEmpty());
}
