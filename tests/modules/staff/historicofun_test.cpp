// The employee history: the four sections and the result in HIS, the
// summary labels, the open period, the printed statement through the
// registry and the window opened from the employee grid's menu.
#include "staff_fixture.h"

#include "entrypoints.h"
#include "formauxhistoricofun.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"

#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using stafftest::StaffTest;

namespace {

// The tests add movements, vouchers and sales for employee 12, let the form search a period and
// read the outcome from temp->HIS, the labels or the recorded printouts. Employee 12 has to be the
// open record of dm->FUN, because the form works on the current employee.
class HistoricoFunTest : public StaffTest
{
  protected:
    void SetUp() override
    {
        // The base fixture is set up first, since loading the employee needs dm.
        StaffTest::SetUp();
        funcionario(12);
    }

    void funcionario(int codigo)
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("FUN"),
                                    QStringLiteral("WHERE FUN_CODIGO = ") + QString::number(codigo), 0);
    }

    // An invalid QDate becomes a null QVariant, which empties the date box and leaves that side of
    // the period open.
    void periodo(TFrmAuxHistoricoFun &f, const QDate &inicio, const QDate &fim)
    {
        f.CbIni->setValue(inicio.isValid() ? QVariant(inicio) : QVariant());
        f.CbFim->setValue(fim.isValid() ? QVariant(fim) : QVariant());
    }

    // HIS as "date/title|description|credit|debit|level" lines.
    QStringList his()
    {
        QStringList out;
        vxdb::MemDataSet &h = temp->HIS;
        // Keeps a NULL amount, shown as nothing, distinct from a zero, shown as "0.00". Section
        // titles carry NULL amounts and blank separator lines carry zeros, so the two read
        // differently in the expected lists.
        auto valor = [&](const char *campo) {
            const vxdb::Field &f = h.FieldByName(QString::fromLatin1(campo));
            return f.IsNull() ? QString() : QString::number(f.AsCurrency().toDouble(), 'f', 2);
        };
        // Walks the dataset itself, so its cursor ends after the last line.
        for (h.First(); !h.Eof(); h.Next())
            out << h.FieldByName(QStringLiteral("HIS_DATAHORA")).AsString() + QLatin1Char('|') +
                       h.FieldByName(QStringLiteral("HIS_HISTORICO")).AsString() + QLatin1Char('|') +
                       valor("HIS_CREDITO") + QLatin1Char('|') + valor("HIS_DEBITO") + QLatin1Char('|') +
                       h.FieldByName(QStringLiteral("HIS_NIVEL")).AsString();
        return out;
    }

    // The result section for the given sums.
    static QStringList resultado(const char *comissoes, const char *creditos, const char *vales,
                                 const char *debitos, const char *pagar)
    {
        // In this section the columns are the reverse of those above it: what the employee
        // receives stands under debit and what is deducted under credit. The salary of 1000, the
        // 60 of transport and the 70 of fixed discounts come from the fixture's employee; the 70
        // is the sum of 40 and 30.
        return {
            QStringLiteral("Resultado||||6"),
            QStringLiteral("(=) Salário||0.00|1000.00|2"),
            QStringLiteral("(+) Comissões||0.00|%1|2").arg(QString::fromLatin1(comissoes)),
            QStringLiteral("(+) Créditos Diversos||0.00|%1|2").arg(QString::fromLatin1(creditos)),
            QStringLiteral("(-) Vale Transporte||60.00|0.00|2"),
            QStringLiteral("(-) Descontos Fixos||70.00|0.00|2"),
            QStringLiteral("(-) Vales||%1|0.00|2").arg(QString::fromLatin1(vales)),
            QStringLiteral("(-) Débitos Diversos||%1|0.00|2").arg(QString::fromLatin1(debitos)),
            QStringLiteral("(=) Salário a Pagar||0.00|%1|2").arg(QString::fromLatin1(pagar)),
        };
    }
};

} // namespace

TEST_F(HistoricoFunTest, WithoutMovementsOnlyTheResult)
{
    // Dated in February, outside the period searched. If it were counted, the amount to pay would
    // be 970.00 instead of 870.00.
    movimento(1, QStringLiteral("2024-02-10"), "100", "0", 0);
    TFrmAuxHistoricoFun f;
    periodo(f, QDate(2024, 3, 1), QDate(2024, 3, 31));
    f.Pesquisar();
    // 1000 - 60 - 40 - 30
    EXPECT_EQ(his(), resultado("0.00", "0.00", "0.00", "0.00", "870.00"));
    // The labels are read in the order of the result's lines except for transport and discounts,
    // which come just before the amount to pay.
    const QStringList labels = {f.LblSAL->text(), f.LblCOM->text(), f.LblCRE->text(), f.LblVAL->text(),
                                f.LblDEB->text(), f.LblTRA->text(), f.LblDES->text(), f.LblPAG->text()};
    EXPECT_EQ(labels, (QStringList{"R$ 1.000,00", "R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 60,00",
                                   "R$ 70,00", "R$ 870,00"}));
}

TEST_F(HistoricoFunTest, EverySectionWithItsLinesAndEveryModeCounted)
{
    // A movement with both sides is listed under credits and under debits;
    // modes 1 and 2, which the payment leaves out, count here.
    movimento(1, QStringLiteral("2024-03-04"), "50", "20", 1, QStringLiteral("AJUSTE"));
    movimento(2, QStringLiteral("2024-03-06"), "0", "35", 2, QStringLiteral("ADIANTAMENTO"));
    movimento(3, QStringLiteral("2024-03-09"), "120", "0", 0, QStringLiteral("PREMIO"));
    // Quantity 1.5 at 10 gives the 15.00 expected under "(-) Vales".
    vale(1, QStringLiteral("2024-03-12"), "1.5", "10");
    exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
        "VEN_FIADO, PDV_CODIGO) VALUES (50, '2024-03-20', '10:00', 2, 12, 0, 0, 1)"));
    // The commission is quantity times VEI_COMISSAO, 2 x 7.5 = 15.00; it is not a percentage of
    // the 40 in VEI_VALOR. The sale has VEN_PAGO 0 and is counted all the same.
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
        "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_COMISSAO, VEI_ESTOQUE, VEI_SUBQTDE) VALUES "
        "(50, 50, 10, 12, 2, 40, 0, 0, 7.5, 0, 1)"));
    // The name is read from the table, so the expected lines do not depend on what the test data
    // calls the product.
    const QString produto = value(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = 10"));

    TFrmAuxHistoricoFun f;
    periodo(f, QDate(2024, 3, 1), QDate(2024, 3, 31));
    f.Pesquisar();
    // The last number is the line's level: 6 a section title, 5 a movement, 7 a blank separator, 2
    // a total. Movements run from newest to oldest, so PREMIO of the 9th precedes AJUSTE of the
    // 4th. Credits add up to 120 + 50 = 170 and debits to 35 + 20 = 55, with AJUSTE contributing
    // to both.
    QStringList esperado = {
        "(+) Comissões||||6",
        "(+)20/03/2024|VENDA N. 000050 - " + produto + "|15.00|0.00|5",
        "||0.00|0.00|7",
        "(+) Total de Comissões||15.00|0.00|2",
        "||0.00|0.00|7",
        "(+) Créditos Diversos||||6",
        "(+)09/03/2024 - 08:30|PREMIO|120.00|0.00|5",
        "(+)04/03/2024 - 08:30|AJUSTE|50.00|0.00|5",
        "||0.00|0.00|7",
        "(+) Créditos Diversos||170.00|0.00|2",
        "||0.00|0.00|7",
        "(-) Vales||||6",
        "(-)12/03/2024 - 12:00|" + produto + "|0.00|15.00|5",
        "||0.00|0.00|7",
        "(-) Vales||0.00|15.00|2",
        "||0.00|0.00|7",
        "(-) Débitos Diversos||||6",
        "(-)06/03/2024 - 08:30|ADIANTAMENTO|0.00|35.00|5",
        "(-)04/03/2024 - 08:30|AJUSTE|0.00|20.00|5",
        "||0.00|0.00|7",
        "(-) Débitos Diversos||0.00|55.00|2",
        "||0.00|0.00|7",
    };
    // 1000 + 15 + 170 - 130 - 15 - 55
    esperado << resultado("15.00", "170.00", "15.00", "55.00", "985.00");
    // Compared as one text, so that a failure prints the lists line by line.
    EXPECT_EQ(his().join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(f.LblCRE->text(), QStringLiteral("R$ 170,00"));
    EXPECT_EQ(f.LblDEB->text(), QStringLiteral("R$ 55,00"));
    EXPECT_EQ(f.LblPAG->text(), QStringLiteral("R$ 985,00"));
}

TEST_F(HistoricoFunTest, DatesLeftEmptyOpenThePeriod)
{
    // The amounts 10, 20 and 40 make every combination a different sum, so a total tells which
    // movements were taken: 70 is all three, 60 leaves out 2019 and 30 leaves out 2030. The other
    // employee's 1000 would stand out in any of them.
    movimento(1, QStringLiteral("2019-01-10"), "10", "0", 0);
    movimento(2, QStringLiteral("2024-03-10"), "20", "0", 0);
    movimento(3, QStringLiteral("2030-06-10"), "40", "0", 0);
    // Another employee's movement never shows.
    exec(QStringLiteral(
        "INSERT INTO CAIXAFUN (CAF_CODIGO, CAF_DATA, CAF_HORA, FUN_CODIGO, CAF_MOTIVO, CAF_CREDITO, "
        "CAF_DEBITO) VALUES (9, '2024-03-10', '08:00', 1, 'OUTRO', 1000, 0)"));
    const struct
    {
        QDate inicio, fim;
        double creditos;
    } casos[] = {{QDate(), QDate(), 70},
                 {QDate(2024, 1, 1), QDate(), 60},
                 {QDate(), QDate(2024, 12, 31), 30},
                 {QDate(2024, 1, 1), QDate(2024, 12, 31), 20}};
    for (const auto &c : casos) {
        // A new form for each case, so no total is left over from the period before.
        TFrmAuxHistoricoFun f;
        periodo(f, c.inicio, c.fim);
        f.Pesquisar();
        EXPECT_EQ(f.Creditos, rtl::Currency(c.creditos))
            << c.inicio.toString().toStdString() << " " << c.fim.toString().toStdString();
    }
}

TEST_F(HistoricoFunTest, TheReportGetsThePeriodTextAndTheEmployeeKind)
{
    // One form serves all four periods; periodo() sets both date boxes each time, so a date from
    // the previous round cannot remain.
    TFrmAuxHistoricoFun f;
    const struct
    {
        QDate inicio, fim;
        const char *texto;
    } periodos[] = {{QDate(2024, 3, 1), QDate(2024, 3, 31), "Período de 01/03/2024 até 31/03/2024"},
                    {QDate(2024, 3, 1), QDate(), "A partir de 01/03/2024"},
                    {QDate(), QDate(2024, 3, 31), "Até 31/03/2024"},
                    {QDate(), QDate(), ""}};
    for (const auto &p : periodos) {
        periodo(f, p.inicio, p.fim);
        f.Relatorio();
    }
    // Fatal, because the loop below indexes the four recorded printouts.
    ASSERT_EQ(impressoes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The employee statement is printed with the report named for clients; the second
        // argument, "U", is what marks the employee kind.
        EXPECT_EQ(impressoes[i].nome, QStringLiteral("ExtratoHistoricoClienteA4"));
        EXPECT_EQ(impressoes[i].argumentos,
                  (QVariantList{QString::fromUtf8(periodos[i].texto), QStringLiteral("U")}));
    }
}

TEST_F(HistoricoFunTest, OpensFromTheEmployeeMenuOnTheCurrentEmployee)
{
    // The dates are relative to today because the window opens with a period of its own, starting
    // 30 days back.
    movimento(1, QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")), "75", "0", 1,
              QStringLiteral("BONUS"));
    vale(1, QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")), "2", "12.5");
    // Checked first, so that a missing registration is reported as such and not as a dialog that
    // did not appear.
    ASSERT_TRUE(entrypoints::HasCommand(QStringLiteral("HistricodoFuncionrio1Click")));

    // Without an employee the menu refuses.
    dm->FUN.Close();
    QStringList mensagens;
    // Answers modal dialogs by their title while RunCommand() is running. The handlers capture
    // locals by reference, so those locals must live until the last command has returned.
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        mensagens << stafftest::mensagem(d);
        return 1;
    });
    entrypoints::RunCommand(QStringLiteral("HistricodoFuncionrio1Click"), QStringLiteral("Histórico"),
                            nullptr);
    EXPECT_EQ(mensagens, QStringList{"Nenhum funcionário selecionado!"});

    // Opens the employee again after the close above, so that the same command now gets past its
    // refusal.
    funcionario(12);
    QString titulo, inicio, resumo, detalhes;
    int pagina = -1;
    respostas.add(QStringLiteral("Histórico do Funcionário"), [&](QDialog &d) {
        // The cast is unchecked and relies on the title: the dialog registered under it has to be
        // a TFrmAuxHistoricoFun.
        auto &f = static_cast<TFrmAuxHistoricoFun &>(d);
        // What the checks need is copied out here, while the window is open; they run after the
        // command has returned.
        titulo = f.PnTitulo->Caption();
        inicio = f.CbIni->text();
        resumo = apptest::saveScreen(&f, QStringLiteral("staff_historico_resumo"));
        // The key goes to the focused widget, as a real key press would, or to the form when
        // nothing has the focus. F5 has to bring up the details page.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F5);
        pagina = f.PC->currentIndex();
        detalhes = apptest::saveScreen(&f, QStringLiteral("staff_historico_detalhes"));
        // F3 prints the statement and Escape closes the window, whose result is then handed back.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F3);
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
        return d.result();
    });
    entrypoints::RunCommand(QStringLiteral("HistricodoFuncionrio1Click"), QStringLiteral("Histórico"),
                            nullptr);
    EXPECT_EQ(titulo, QStringLiteral("Histórico do Funcionário MARIA DA SILVA"));
    EXPECT_EQ(inicio, QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(pagina, TFrmAuxHistoricoFun::pgDetalhes);
    // The test does not call Pesquisar() here, so these totals show that the window searched
    // without being asked. The voucher is 2 x 12.5 = 25.00.
    EXPECT_TRUE(his().contains(QStringLiteral("(+) Créditos Diversos||75.00|0.00|2")));
    EXPECT_TRUE(his().contains(QStringLiteral("(-) Vales||0.00|25.00|2")));
    // Fatal, because the next check reads the first printout.
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_EQ(impressoes[0].argumentos[1], QVariant(QStringLiteral("U")));
    EXPECT_FALSE(resumo.isEmpty());
    EXPECT_FALSE(detalhes.isEmpty());
}
