// The instalment plan: the division against the reference table made with
// exact decimals and calendar months (scripts/caixa-dividir-ref.py), the row
// rules and totals, the grid keys and date menu, finalising with its
// messages, modes and failures, the obligation to finalise, and the dialog's
// picture.
#include "caixa_fixture.h"

#include "platform/ui/modal.h"
#include "testutil.h"
#include "vx_caixa_formparcelas.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"

#include "platform/rtl/dateutils.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using caixatest::CaixaTest;

namespace {

// Each row becomes "due/paid/value" and the rows are joined with ";", the same shape the reference
// table uses from its eleventh column on. An unpaid row leaves its middle part empty, as in
// "2026-02-28//33.33". The walk leaves the dataset past its last row, so a caller must position it
// again before editing.
QString linhas(TFrmCaixaParcelas &f)
{
    QStringList out;
    for (f.TBParcelas.First(); !f.TBParcelas.Eof(); f.TBParcelas.Next()) {
        const auto &pago = f.TBParcelas.FieldByName(QStringLiteral("PAR_DTPAGAMENTO"));
        // QString::number writes a decimal point whatever the locale, which is what the table has;
        // the form's own labels use a comma.
        out << f.TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO")).AsDate().toString(Qt::ISODate) +
                   QLatin1Char('/') + (pago.IsNull() ? QString() : pago.AsDate().toString(Qt::ISODate)) +
                   QLatin1Char('/') +
                   QString::number(
                       f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).AsCurrency().toDouble(), 'f', 2);
    }
    return out.join(QLatin1Char(';'));
}

// The text of the message dialog an answer is given to.
QString mensagem(QDialog &d)
{
    // A dialog without that label yields an empty text, so the comparison in the test fails
    // instead of the run crashing on a null pointer.
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

// Fills in the operation that the instalments are made from, and has to run before Dividir. The
// date is 31 January on purpose: one month later there is no day 31, so the plan must fall back to
// 28 February.
void preparar(TFrmCaixaParcelas &f, double valor, const QString &id = QStringLiteral("COP5"))
{
    f.Data = QDate(2026, 1, 31);
    f.Valor = rtl::Currency(valor);
    f.Tipo = 1;
    f.ID = id;
    f.Historico = QStringLiteral("COMPRA Nº 000005");
    f.Categoria = QStringLiteral("COMPRAS");
    f.Plano = QStringLiteral("CAIXA");
}

} // namespace

// Columns of a table line: case name, value, date, four whole numbers, two decimals and the flag,
// all passed to the form or to Dividir in that order, then one column for each expected
// instalment. Lines starting with "#" are skipped.
TEST(CaixaParcelas, DivisionMatchesTheReferenceTable)
{
    const QStringList texto =
        QString::fromUtf8(testutil::readFile(testutil::fixture(QStringLiteral("cashbook/dividir.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Counted so that an empty or shortened table cannot pass without having compared anything.
    int casos = 0;
    for (const QString &linha : texto) {
        if (linha.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = linha.split(QLatin1Char(';'));
        // Ten columns of input and at least one expected instalment; a shorter line would make the
        // indexing below run out of range.
        ASSERT_GE(c.size(), 11) << linha.toStdString();
        TFrmCaixaParcelas f;
        // The table is written with a decimal point, but the text conversion is given a decimal
        // comma here, so "100.00" goes in as "100,00".
        f.Valor = rtl::StrToCurr(QString(c[1]).replace(QLatin1Char('.'), QLatin1Char(',')));
        f.Data = QDate::fromString(c[2], Qt::ISODate);
        f.Plano = QStringLiteral("CAIXA");
        f.Dividir(c[3].toInt(), c[4].toInt(), c[5].toInt(), c[6].toInt(), c[7].toDouble(), c[8].toDouble(),
                  QString(), QString(), c[9] == QLatin1String("1"));
        // The line was split on ";", so joining the remaining columns with ";" gives back the
        // expected text exactly as it stands in the table.
        EXPECT_EQ(linhas(f), c.mid(10).join(QLatin1Char(';'))) << c[0].toStdString();
        // Every instalment is made, interest included, and the totals follow.
        rtl::Currency soma;
        // The expected sum is built from the values in the table, not from the form's rows, so an
        // error in Soma cannot hide behind the same error in the rows.
        for (const QString &p : c.mid(10))
            soma +=
                rtl::StrToCurr(p.section(QLatin1Char('/'), 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_EQ(f.Soma, soma) << c[0].toStdString();
        ++casos;
    }
    EXPECT_EQ(casos, 14);
}

// Follows one list of 100,00 through its changes: 33,33 + 33,33 + 33,34, then without the second
// row, then with a new one, then empty. Each step depends on the sum the step before left behind.
TEST(CaixaParcelas, RowRulesKeepTheTotals)
{
    TFrmCaixaParcelas f;
    preparar(f, 100);
    f.Dividir(3, 0, 30, 0, 0, 0, QString(), QString(), true);
    // Only the end of each label is compared, which leaves its leading text free to change.
    EXPECT_TRUE(f.LblValorTotal->text().endsWith(QStringLiteral("100,00")));
    EXPECT_TRUE(f.LblParcelas->text().endsWith(QStringLiteral("100,00")));
    EXPECT_TRUE(f.LblFalta->text().endsWith(QStringLiteral("0,00")));
    f.TBParcelas.First();
    EXPECT_EQ(f.TBParcelas.FieldByName(QStringLiteral("PAR_CATEGORIA")).AsString(),
              QStringLiteral("COMPRAS"));
    EXPECT_EQ(f.TBParcelas.FieldByName(QStringLiteral("PAR_PLANO")).AsString(), QStringLiteral("CAIXA"));

    // The list covers the value: a new row is refused without a word.
    EXPECT_THROW(f.TBParcelas.Append(), rtl::EAbort);
    EXPECT_EQ(f.TBParcelas.RecordCount(), 3);

    // A value edited to 0 removes the row and lowers the sum.
    f.TBParcelas.setRecNo(2);
    f.TBParcelas.Edit();
    f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).setAsCurrency(rtl::Currency());
    f.TBParcelas.Post();
    EXPECT_EQ(f.TBParcelas.RecordCount(), 2);
    EXPECT_EQ(f.Soma, rtl::Currency(66.67));
    EXPECT_TRUE(f.LblFalta->text().endsWith(QStringLiteral("33,33")));

    // Now a row can be added; typed texts are capitals and the value is kept in cents.
    f.TBParcelas.Append();
    f.TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO")).setAsDate(QDate(2026, 5, 1));
    // Half a cent rounds up: 33,335 is kept as 33,34, and the sum becomes 66,67 + 33,34 = 100,01.
    // The total must follow the rounded value, and it may end up above the operation's value.
    f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).setAsCurrency(rtl::Currency(33.335));
    f.TBParcelas.FieldByName(QStringLiteral("PAR_PLANO")).setAsString(QStringLiteral("banco"));
    f.TBParcelas.Post();
    EXPECT_EQ(f.TBParcelas.FieldByName(QStringLiteral("PAR_PLANO")).AsString(), QStringLiteral("BANCO"));
    EXPECT_EQ(f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).AsCurrency(), rtl::Currency(33.34));
    EXPECT_EQ(f.Soma, rtl::Currency(100.01));

    // Cancelar empties the list.
    f.Cancelar();
    EXPECT_TRUE(f.TBParcelas.IsEmpty());
    EXPECT_EQ(f.Soma, rtl::Currency());
}

// The cases are a chain on a single row: each one starts from the date the previous one left, so
// their order cannot be changed without working out the dates again.
TEST(CaixaParcelas, DateMenuMovesTheSelectedDate)
{
    TFrmCaixaParcelas f;
    preparar(f, 10);
    f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
    const QStringList itens = TFrmCaixaParcelas::ItensData();
    // The item is looked up by its text, so the test does not depend on its place in the menu. The
    // cell is selected first because the menu acts on the column of the current cell.
    auto aplicar = [&](int coluna, const QString &item) {
        f.DBGParcelas->setCurrentIndex(f.DBGParcelas->model()->index(0, coluna));
        f.AtualizaData(static_cast<int>(itens.indexOf(item)));
        f.TBParcelas.First();
    };
    // The first step goes from 31 January to 28 February and the second to 28 March, not the 31st:
    // the original day is not remembered. "Ontem" counts from the date in the cell, 28 to 27 March
    // 2025, not from the clock, and "Hoje" leaves a filled date as it is.
    const struct
    {
        const char *item;
        QDate vencimento;
    } casos[] = {{"+1 mês", QDate(2026, 2, 28)},    {"+1 mês", QDate(2026, 3, 28)},
                 {"-45 Dias", QDate(2026, 2, 11)},  {"+45 Dias", QDate(2026, 3, 28)},
                 {"- 1 Ano", QDate(2025, 3, 28)},   {"Ontem", QDate(2025, 3, 27)},
                 {"- 15 Dias", QDate(2025, 3, 12)}, {"Hoje", QDate(2025, 3, 12)}};
    for (const auto &c : casos) {
        aplicar(TFrmCaixaParcelas::colVencimento, QString::fromUtf8(c.item));
        EXPECT_EQ(f.TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO")).AsDate(), c.vencimento)
            << c.item;
    }
    EXPECT_TRUE(f.BtnData->isEnabled());
    // "Hoje" fills an empty payment date with today.
    rtl::TestClock relogio(QDateTime(QDate(2026, 7, 4), QTime(10, 0)));
    aplicar(TFrmCaixaParcelas::colDtPagamento, QStringLiteral("Hoje"));
    EXPECT_EQ(f.TBParcelas.FieldByName(QStringLiteral("PAR_DTPAGAMENTO")).AsDate(), QDate(2026, 7, 4));
    // The value column holds no date, so the date button has to be off there.
    f.DBGParcelas->setCurrentIndex(f.DBGParcelas->model()->index(0, TFrmCaixaParcelas::colValor));
    EXPECT_FALSE(f.BtnData->isEnabled());
}

// Works through the grid's model and key presses instead of the dataset, so it also covers how
// typed text is converted and where the cursor goes after each Enter.
TEST_F(CaixaTest, GridKeysTypeARowAndEnterAddsTheNext)
{
    ui::ModalAnswers answers;
    // Closing a list that was not finalised asks this question, so the answer must be ready before
    // the close at the end.
    answers.add(QStringLiteral("Cancelar Movimentos"), ui::mrOk);
    TFrmCaixaParcelas f;
    preparar(f, 100);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.DigitacaoLivre) << "a list table is configured: values come from the pick lists";
    QAbstractItemModel *m = f.DBGParcelas->model();
    f.DBGParcelas->setFocus();
    f.DBGParcelas->setCurrentIndex(m->index(0, 0));
    // The empty list offers its first row, ready to be typed.
    ASSERT_EQ(m->rowCount(), 1);
    // The offered row is already counted by the model although it has not been posted yet.
    EXPECT_EQ(f.TBParcelas.State(), vxdb::DataSetState::Insert);
    f.DBGParcelas->setCurrentIndex(m->index(0, TFrmCaixaParcelas::colVencimento));
    // Texts go in as a user types them: day before month, and a decimal comma.
    EXPECT_TRUE(m->setData(m->index(0, TFrmCaixaParcelas::colVencimento), QStringLiteral("10/02/2026")));
    EXPECT_TRUE(m->setData(m->index(0, TFrmCaixaParcelas::colValor), QStringLiteral("40,00")));
    EXPECT_TRUE(m->setData(m->index(0, TFrmCaixaParcelas::colDocumento), QStringLiteral("nf 12")));
    f.DBGParcelas->setCurrentIndex(m->index(0, TFrmCaixaParcelas::colCategoria));
    QTest::keyClick(f.DBGParcelas, Qt::Key_Return);
    // Enter in the last column posted the row and, with 60,00 still missing, opened the next.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(f.DBGParcelas->currentIndex(), m->index(1, TFrmCaixaParcelas::colVencimento));
    EXPECT_EQ(f.Soma, rtl::Currency(40));
    EXPECT_EQ(m->index(0, TFrmCaixaParcelas::colDocumento).data().toString(), QStringLiteral("NF 12"));
    EXPECT_EQ(m->index(0, TFrmCaixaParcelas::colValor).data().toString(), QStringLiteral("40,00"));
    // Enter elsewhere moves to the next column.
    QTest::keyClick(f.DBGParcelas, Qt::Key_Return);
    EXPECT_EQ(f.DBGParcelas->currentIndex(), m->index(1, TFrmCaixaParcelas::colDtPagamento));
    // F3 empties the list, F4 deletes the current row.
    QTest::keyClick(f.DBGParcelas, Qt::Key_F3);
    // The emptied grid stays empty here; no new row is offered at once as it was at the start.
    EXPECT_EQ(m->rowCount(), 0);
    // Two instalments of 50,00 each, so deleting one must leave a sum of exactly 50,00.
    f.Dividir(2, 0, 30, 0, 0, 0, QString(), QString(), false);
    f.DBGParcelas->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(f.DBGParcelas, Qt::Key_F4);
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(f.Soma, rtl::Currency(50));
    f.close();
}

// Every faulty list must be refused with one message, keep its rows and write nothing to the cash
// book. The second half shows the milder case, where a differing sum leads to a question and not
// to an error.
TEST_F(CaixaTest, FinalisingRefusesFaultyListsInOrder)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TFrmCaixaParcelas &)> montar;
        const char *mensagem;
    };
    // Returns a builder that empties one field in the last of two rows, so a check that looked at
    // the first row alone would miss it. The name is captured as a pointer, which holds because
    // the callers pass string literals.
    auto limpar = [](const char *campo) {
        return [campo](TFrmCaixaParcelas &f) {
            f.Dividir(2, 0, 30, 0, 0, 0, QString(), QString(), false);
            f.TBParcelas.Last();
            f.TBParcelas.Edit();
            f.TBParcelas.FieldByName(QString::fromLatin1(campo)).Clear();
            f.TBParcelas.Post();
        };
    };
    const Caso casos[] = {
        {"vencimento", limpar("PAR_VENCIMENTO"), "Não podem haver parcelas com vencimento nulo !"},
        {"plano", limpar("PAR_PLANO"), "Não podem haver parcelas com plano de conta vazio !"},
        {"categoria", limpar("PAR_CATEGORIA"), "Não podem haver parcelas com categoria vazia !"},
        {"ordem",
         [](TFrmCaixaParcelas &f) {
             // The first row lacks its category and the second its due date. The category is
             // reported, so the check goes row by row; a pass over all the due dates first would
             // have named the second row.
             f.Dividir(2, 0, 30, 0, 0, 0, QString(), QString(), false);
             f.TBParcelas.First();
             f.TBParcelas.Edit();
             f.TBParcelas.FieldByName(QStringLiteral("PAR_CATEGORIA")).Clear();
             f.TBParcelas.Post();
             f.TBParcelas.Last();
             f.TBParcelas.Edit();
             f.TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO")).Clear();
             f.TBParcelas.Post();
         },
         "Não podem haver parcelas com categoria vazia !"},
        {"vazia", [](TFrmCaixaParcelas &) {}, "Não existem parcelas para serem lançadas !"},
        {"valor igual",
         [](TFrmCaixaParcelas &f) {
             // Raised only for this case; the loop lowers it again before the next one. The single
             // instalment is then changed from 100,00 to 99,99, one cent short.
             vxcaixa::ExigirValorIgual = true;
             f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
             f.TBParcelas.Edit();
             f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).setAsCurrency(rtl::Currency(99.99));
             f.TBParcelas.Post();
         },
         "O valor das parcelas não pode ser diferente do valor da operação !"},
    };
    for (const Caso &c : casos) {
        vxcaixa::ExigirValorIgual = false;
        // Made anew for each case, so that the count of opened dialogs below covers this case
        // alone.
        ui::ModalAnswers answers;
        QString visto;
        // The text is read while the dialog is still open, then the dialog is closed with OK.
        answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
            visto = mensagem(d);
            return ui::mrOk;
        });
        TFrmCaixaParcelas f;
        preparar(f, 100);
        c.montar(f);
        const int antes = f.TBParcelas.RecordCount();
        f.Finalizar();
        EXPECT_EQ(visto, QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_FALSE(f.Finalizado) << c.nome;
        EXPECT_EQ(f.TBParcelas.RecordCount(), antes) << c.nome;
        // One dialog means the error alone: the list was refused before the confirmation question
        // could be asked.
        ASSERT_EQ(answers.opened().size(), 1) << c.nome;
    }
    EXPECT_EQ(contagem(), 0);
    // The setting is global, so it is lowered again here; otherwise the last case would turn the
    // next check into an error as well.
    vxcaixa::ExigirValorIgual = false;

    // A different sum passes when the user may post it, after the question.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrCancel);
    TFrmCaixaParcelas f;
    preparar(f, 100);
    f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
    f.TBParcelas.Edit();
    f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).setAsCurrency(rtl::Currency(99.99));
    f.TBParcelas.Post();
    f.Finalizar();
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Confirmar Lançamentos"));
    EXPECT_FALSE(f.Finalizado) << "anything but yes stops";
    EXPECT_EQ(contagem(), 0);
}

// Runs once for replacing and once for appending. An earlier entry of the same origin shows the
// difference between the two, and one of COP50 shows that origins are compared whole and not by
// their beginning.
TEST_F(CaixaTest, FinalisingReplacesOrAppendsTheOriginsEntries)
{
    for (const bool acrescentar : {false, true}) {
        // Each pass starts from an empty table, otherwise the second would also count the entries
        // of the first.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        TVXCaiRegistro antigo;
        antigo.Data = antigo.Vencimento = QDate(2025, 1, 1);
        antigo.ID = QStringLiteral("COP5");
        antigo.Debito = rtl::Currency(1);
        caixa_lancarvalor(antigo);
        antigo.ID = QStringLiteral("COP50");
        caixa_lancarvalor(antigo);

        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
        TFrmCaixaParcelas f;
        preparar(f, 100);
        f.Tipo = 2;
        f.Cliente = 2;
        f.Acrescentar = acrescentar;
        f.Dividir(3, 0, 30, 0, 0, 0, QStringLiteral("BANCO"), QStringLiteral("BOLETO"), true);
        f.Finalizar();
        EXPECT_TRUE(f.Finalizado);
        EXPECT_FALSE(f.Obrigatorio);
        const QStringList e = entradas(QStringLiteral("WHERE CAI_ID = 'COP5'"));
        // Appending keeps the one earlier entry beside the three new ones; replacing leaves only
        // the three.
        ASSERT_EQ(e.size(), acrescentar ? 4 : 3) << acrescentar;
        // When appending, the earlier entry comes first in the list and is skipped, so both passes
        // compare the same three lines.
        const QStringList novas = e.mid(acrescentar ? 1 : 0);
        // The cent left over from 100,00 / 3 goes to the last instalment. The third date is 28
        // March because it follows from 28 February. With the last argument of Dividir true, the
        // first instalment alone carries a payment date, equal to its due date.
        EXPECT_EQ(novas,
                  (QStringList{
                      QStringLiteral("COP5|COMPRA Nº 000005|BANCO|BOLETO|0.00|33.33|2026-01-31|2026-01-31"),
                      QStringLiteral("COP5|COMPRA Nº 000005|BANCO|BOLETO|0.00|33.33|2026-02-28|"),
                      QStringLiteral("COP5|COMPRA Nº 000005|BANCO|BOLETO|0.00|33.34|2026-03-28|")}));
        EXPECT_EQ(contagem(QStringLiteral("WHERE CAI_ID = 'COP50'")), 1) << "another origin is never touched";
        // The code counter kept in memory must agree with the highest code in the table after the
        // inserts.
        EXPECT_EQ(value(QStringLiteral("SELECT MAX(CAI_CODIGO) FROM CAIXA")).toInt(), vxcaixa::UltimoCodigo);
    }
}

// The database itself refuses the third insert, when the earlier entry has been replaced and two
// new ones written. All of that has to be undone, both when the form works alone and inside a
// caller's unit of work.
TEST_F(CaixaTest, AFailedFinalisingLeavesTheCashBookAndTheDialogAsTheyWere)
{
    TVXCaiRegistro antigo;
    antigo.Data = antigo.Vencimento = QDate(2025, 1, 1);
    antigo.ID = QStringLiteral("COP5");
    antigo.Credito = rtl::Currency(7);
    caixa_lancarvalor(antigo);
    const QStringList antes = entradas();
    // The exception has to exist before the trigger that names it can be created.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'terceira parcela recusada'"));
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN "
                        "IF (NEW.CAI_DOCUMENTO = 'TERCEIRA') THEN EXCEPTION E_TESTE_CAIXA; END"));

    // The plain pass must come first: the nested one commits a VEN1 entry that stays in the table
    // and would upset the count of 0 expected without nesting.
    for (const bool aninhado : {false, true}) {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
        QString erro;
        answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagem(d);
            return ui::mrOk;
        });
        TFrmCaixaParcelas f;
        preparar(f, 90);
        f.Dividir(3, 0, 30, 0, 0, 0, QString(), QString(), false);
        f.TBParcelas.Last();
        f.TBParcelas.Edit();
        // This text is what the trigger looks for, so the first two rows of 30,00 are accepted and
        // only the last fails.
        f.TBParcelas.FieldByName(QStringLiteral("PAR_DOCUMENTO")).setAsString(QStringLiteral("TERCEIRA"));
        f.TBParcelas.Post();
        if (aninhado) {
            // Inside a caller's unit of work (a sale's completion), only the plan's work is undone.
            vxdb::UnitOfWork conclusao(dm->DBTrans);
            TVXCaiRegistro dinheiro = antigo;
            dinheiro.ID = QStringLiteral("VEN1");
            caixa_lancarvalor(dinheiro);
            f.Finalizar();
            // The caller can still commit after the failed finalising, and its VEN1 entry must
            // survive.
            conclusao.CommitRetaining();
        } else {
            f.Finalizar();
        }
        // The database may wrap its message in further text, so only the part from the exception
        // is looked for.
        EXPECT_TRUE(erro.contains(QStringLiteral("terceira parcela recusada"))) << erro.toStdString();
        EXPECT_FALSE(f.Finalizado);
        EXPECT_EQ(f.TBParcelas.RecordCount(), 3);
        // The caller's entry is left out, so that the same comparison with the earlier state holds
        // in both passes.
        const QStringList depois = entradas(QStringLiteral("WHERE CAI_ID <> 'VEN1'"));
        EXPECT_EQ(depois, antes) << "the earlier entry of the origin is still there, none of the new ones";
        EXPECT_EQ(contagem(QStringLiteral("WHERE CAI_ID = 'VEN1'")), aninhado ? 1 : 0);
    }
}

// Tries the three ways out, Esc, close() and done(), and then the one that is allowed. Each
// refusal has to leave the form visible without opening a dialog.
TEST_F(CaixaTest, ObligationRefusesEscAndTheCloseButton)
{
    // Raised before the form is built, so that the form has the obligation from the start.
    vxcaixa::ExigirFinalizar = true;
    ui::ModalAnswers answers;
    TFrmCaixaParcelas f;
    preparar(f, 50);
    EXPECT_TRUE(f.Obrigatorio);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.BtnFechar->isEnabled());
    QTest::keyClick(f.DBGParcelas, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.close();
    EXPECT_TRUE(f.isVisible());
    // QDialog ends accept() and reject() in done(), so calling it directly shows that the refusal
    // does not depend on the key or the window button.
    f.done(ui::mrCancel);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(answers.opened().isEmpty()) << "refused silently";

    // Finalising frees the dialog.
    answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
    // F2 in the grid finalises and, once confirmed, closes the form as well.
    QTest::keyClick(f.DBGParcelas, Qt::Key_F2);
    EXPECT_TRUE(f.Finalizado);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(contagem(QStringLiteral("WHERE CAI_ID = 'COP5'")), 1);
}

// Answers the same question twice: refusing it keeps the form open, accepting it closes the form
// with nothing written to the cash book.
TEST_F(CaixaTest, WithoutObligationClosingAsksFirst)
{
    TFrmCaixaParcelas f;
    preparar(f, 50);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.BtnFechar->isEnabled());
    {
        // Held in a block of its own, so that this refusing answer is gone before the accepting
        // one is set up below.
        ui::ModalAnswers answers;
        QString texto;
        answers.add(QStringLiteral("Cancelar Movimentos"), [&](QDialog &d) {
            texto = mensagem(d);
            // Cancel here answers the question about cancelling, so the movements and the form
            // stay.
            return ui::mrCancel;
        });
        QTest::keyClick(f.DBGParcelas, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(texto,
                  QStringLiteral("Deseja cancelar os movimentos pendentes ?\nIsso fará com que os movimentos "
                                 "financeiros não seja efetuados !"));
    }
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Cancelar Movimentos"), ui::mrOk);
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(contagem(), 0);
}

// Covers three states of the list table: categories with usable rows, payment forms whose only row
// has no description, and accounts with no row at all.
TEST_F(CaixaTest, PickListsComeFromTheListTableWithFallbacks)
{
    exec(QStringLiteral(
        "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (1, 'CAI_CATEG', 'VENDAS')"));
    exec(QStringLiteral(
        "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (2, 'CAI_CATEG', 'ALUGUEL')"));
    exec(QStringLiteral(
        "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (3, 'CAI_FORMA', NULL)"));
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Cancelar Movimentos"), ui::mrOk);
    TFrmCaixaParcelas f;
    preparar(f, 50);
    f.Plano = QStringLiteral("BANCO");
    f.Forma = QString();
    f.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.DigitacaoLivre);
    // The rows were inserted with VENDAS first, so the list is sorted by description and not by
    // code.
    EXPECT_EQ(f.ListaCategorias, (QStringList{QStringLiteral("ALUGUEL"), QStringLiteral("VENDAS")}));
    EXPECT_EQ(f.ListaPlanos,
              (QStringList{QStringLiteral("CAIXA"), QStringLiteral("C/C"), QStringLiteral("POUPANÇA")}));
    // A row with a null description does not count as an entry, so the built-in forms are offered
    // just as if there were no row.
    EXPECT_EQ(f.ListaFormas, (QStringList{QStringLiteral("DINHEIRO"), QStringLiteral("BOLETO"),
                                          QStringLiteral("CARTÃO"), QStringLiteral("CHEQUE")}));
    // BANCO is not in ListaPlanos, checked above; it is added to the combo box alone.
    EXPECT_EQ(f.CbConta->currentText(), QStringLiteral("BANCO")) << "the default account is added and chosen";
    EXPECT_EQ(f.CbForma->currentText(), QStringLiteral("DINHEIRO"));
    f.close();
}

// While the division panel is open it takes over F2 and Esc, which otherwise finalise and close
// the form. The test presses both there and checks that the form stays open.
TEST_F(CaixaTest, DialogWithTwelveInstalmentsAndTheDivisionPanel)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Cancelar Movimentos"), ui::mrOk);
    TFrmCaixaParcelas f;
    preparar(f, 1200);
    f.setWindowTitle(QStringLiteral("Lançamento de parcelas no cheque"));
    f.Dividir(12, 0, 30, 0, 0, 0, QStringLiteral("CAIXA"), QStringLiteral("CHEQUE"), true);
    f.show();
    QCoreApplication::processEvents();
    // These values are set before the panel is shown and still count when F2 divides, so opening
    // the panel must not reset them.
    f.EdtParcelas->setValue(12);
    f.CbJuros->setCurrentIndex(3);
    f.EdtAliquota->setValue(2);
    f.MostrarDivisao();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.DivisaoVisivel());
    EXPECT_FALSE(f.BtnFinalizar->isEnabled());
    EXPECT_EQ(f.PnTitulo->Caption(), QStringLiteral("Lançamento de parcelas no cheque"));
    const QString arquivo = apptest::saveScreen(&f, QStringLiteral("caixa_parcelas"));
    // An image that loads shows that the picture was really written to the returned path.
    EXPECT_FALSE(QImage(arquivo).isNull());

    // F2 in the panel divides with its values; Esc only hides it.
    QTest::keyClick(f.EdtParcelas, Qt::Key_F2);
    EXPECT_FALSE(f.DivisaoVisivel());
    EXPECT_TRUE(f.BtnFinalizar->isEnabled());
    // The new division replaces the old rows; adding to them would give 24.
    EXPECT_EQ(f.TBParcelas.RecordCount(), 12);
    // Without interest the twelve instalments would come to exactly 1200,00.
    EXPECT_GT(f.Soma, rtl::Currency(1200)) << "interest on every instalment";
    f.MostrarDivisao();
    QTest::keyClick(f.EdtParcelas, Qt::Key_Escape);
    EXPECT_FALSE(f.DivisaoVisivel());
    EXPECT_TRUE(f.isVisible());
    f.close();
}
