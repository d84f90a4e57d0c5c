// The ABC curve and the month-by-month evolution on the store's database:
// the search texts for every shape of definition and period, the figures of
// known sales, the empty result, the report, the chart and F5.
#include "estat_fixture.h"
#include "formconsestatisticas.h"
#include "tests/framework/report_fixture.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_curvaabc.h"
#include "vx_estatisticas_mensal.h"
#include "vx_grafico_form.h"
#include "platform/ui/modal.h"
#include "screenfit_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <cmath>

using estattest::tecla;
using estattest::Venda;

namespace {

// ZETA, the name that comes last in the alphabet, sells the most in March, so ordering by name and
// ordering by value give different lists. Later tests write these codes as the plain texts 601,
// 602 and 603 inside their INSERT statements, so a number changed here has to change there too.
constexpr int kZeta = 601, kAlfa = 602, kMeio = 603;

// Puts three products and three sales in the database, but no definition of a curve. Each test
// adds what it needs to the global FieldGroups before it makes the window, and works through the
// window's own controls. The tests count on FieldGroups holding nothing of an earlier test.
class CurvaAbcTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this test
        // the inserts below would run against a database that was not set up.
        if (HasFatalFailure())
            return;
        produtos({{kZeta, QStringLiteral("ZETA")},
                  {kAlfa, QStringLiteral("ALFA")},
                  {kMeio, QStringLiteral("MEIO")}});
        // March: ZETA 600, ALFA 300, MEIO 100; February: MEIO 1000 more.
        vendas({{1, QDate(2026, 3, 2), true, {{kZeta, 2, 200}, {kAlfa, 1, 300}}},
                {2, QDate(2026, 3, 9), true, {{kZeta, 1, 200}, {kMeio, 1, 100}}},
                {3, QDate(2026, 2, 20), true, {{kMeio, 10, 100}}}});
    }

    // Group "Produto" over SP_VENDAS with the statistics the tests need.
    TFieldStat *estatistica(const QString &valor, TFieldStatStyle estilo, const QString &data,
                            const QString &juncao = QString(), bool noWhere = false)
    {
        // The first call makes the group and later calls reuse it. The statistics of a test
        // therefore pile up in one group, and the order of the calls gives their index in CbStat.
        TFieldGroup *g = FieldGroups.Count() ? FieldGroups.GetItem(0) : FieldGroups.Add();
        g->FieldName = QStringLiteral("PRODUTO");
        g->FieldDesc = QStringLiteral("Produto");
        TFieldStat *s = g->FieldStats->Add();
        s->FieldName = valor;
        s->FieldTable = QStringLiteral("SP_VENDAS");
        s->FieldDesc = valor;
        s->FieldStyle = estilo;
        // An empty text here means a statistic without a date column: the search then writes no
        // date test and the window hides its period box.
        s->FieldData = data;
        s->JoinType = juncao;
        // Set when the text in JoinType already carries a WHERE. The search then leaves out its
        // own "IS NOT NULL" line and joins the period with AND.
        s->NoWhere = noWhere;
        s->Currency = true;
        return s;
    }

    static void periodo(TVXControlEdit *ini, TVXControlEdit *fim, const QDate &de, const QDate &ate)
    {
        // An invalid QDate becomes a null QVariant, which the search takes as an open end. Writing
        // both ends each time also wipes what the case before left in the edits.
        ini->setValue(de.isValid() ? QVariant(de) : QVariant());
        fim->setValue(ate.isValid() ? QVariant(ate) : QVariant());
    }

    // Rows of the result as "name|value|%|acum|%acum|item%", two decimals.
    static QStringList linhas(vxdb::DataSet &t)
    {
        // Walks the whole set from the first row and leaves it at the end, so a check of the
        // current row has to come before this call.
        QStringList r;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList c{t.Fields(0).AsString()};
            for (int i = 1; i < t.FieldCount(); ++i)
                c << QString::number(t.Fields(i).AsFloat(), 'f', 2);
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
};

// Compares the whole statement, line breaks included, and then needs rows back, so each text is
// also proved to run on the server. Order 1 is by value, largest first (ORDER BY 2 DESC), and
// order 0 is by name (ORDER BY 1). Dates go into the text as month/day/year.
TEST_F(CurvaAbcTest, SearchTextForEveryShapeOfDefinitionAndPeriod)
{
    const QDate ini(2026, 3, 1), fim(2026, 3, 31);
    estatistica(QStringLiteral("TOTAL"), fssSum, QString());              // 0
    estatistica(QStringLiteral("TOTAL"), fssSum, QStringLiteral("DATA")); // 1
    estatistica(QStringLiteral("TOTAL"), fssSum, QStringLiteral("DATA"), QStringLiteral("WHERE TOTAL > 0"),
                true);                                                                // 2
    estatistica(QStringLiteral("SUM(TOTAL-CUSTO)"), fssNone, QStringLiteral("DATA")); // 3
    estatistica(QStringLiteral("QTDE"), fssCount, QString());                         // 4
    // The blank at the end stands between the table and the definition's join text. With no join
    // text it stays in front of the line break, so the expected texts must keep it.
    const QString sel = QStringLiteral("SELECT PRODUTO AS NOME, SUM(TOTAL) AS TOTAL FROM SP_VENDAS ");
    const struct
    {
        // Index in CbStat, which is the order of the five calls above.
        int stat;
        QDate de, ate;
        int ordem;
        QString sql;
    } casos[] = {
        // No date column: no WHERE, whatever the dates say.
        {0, ini, fim, 1, sel + "\nGROUP BY 1\nORDER BY 2 DESC"},
        {1, ini, fim, 1,
         sel + "\nWHERE DATA IS NOT NULL\nAND DATA >= '03/01/2026'\nAND DATA <= '03/31/2026'\nGROUP BY "
               "1\nORDER BY 2 DESC"},
        {1,
         ini,
         {},
         1,
         sel + "\nWHERE DATA IS NOT NULL\nAND DATA >= '03/01/2026'\nGROUP BY 1\nORDER BY 2 DESC"},
        {1, {}, fim, 0, sel + "\nWHERE DATA IS NOT NULL\nAND DATA <= '03/31/2026'\nGROUP BY 1\nORDER BY 1"},
        {1, {}, {}, 0, sel + "\nWHERE DATA IS NOT NULL\nGROUP BY 1\nORDER BY 1"},
        // The WHERE is the definition's own: the period starts with AND.
        {2, ini, fim, 1,
         sel + "WHERE TOTAL > 0\nAND DATA >= '03/01/2026'\nAND DATA <= '03/31/2026'\nGROUP BY 1\nORDER BY 2 "
               "DESC"},
        {2, {}, {}, 1, sel + "WHERE TOTAL > 0\nGROUP BY 1\nORDER BY 2 DESC"},
        {3,
         {},
         {},
         1,
         "SELECT PRODUTO AS NOME, SUM(TOTAL-CUSTO) AS TOTAL FROM SP_VENDAS \nWHERE DATA IS NOT NULL\nGROUP "
         "BY "
         "1\nORDER BY 2 DESC"},
        {4,
         {},
         {},
         1,
         "SELECT PRODUTO AS NOME, COUNT(QTDE) AS TOTAL FROM SP_VENDAS \nGROUP BY 1\nORDER BY 2 DESC"},
    };
    // Made only after the definitions are in place, since its two lists are filled from them.
    TFrmStatistic f;
    f.show();
    ASSERT_EQ(f.CbGroup->count(), 1);
    // Fatal on purpose: the cases below choose by index, and with another count they would test
    // the wrong statistics.
    ASSERT_EQ(f.CbStat->count(), 5);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        // All the cases share one window, so each sets the statistic, the order and both dates
        // again. For a statistic without a date column the dates are still written into the hidden
        // edits, which shows that the search ignores them.
        f.CbStat->setCurrentIndex(c.stat);
        f.CbOrdem->setCurrentIndex(c.ordem);
        periodo(f.EdtIni, f.EdtFim, c.de, c.ate);
        // The period box shows only for a statistic with a date column.
        EXPECT_EQ(f.GbData->isVisible(), c.stat != 0 && c.stat != 4);
        f.BtnPesquisarClick();
        EXPECT_EQ(f.LastSQL, c.sql);
        EXPECT_FALSE(f.TblDados.IsEmpty());
    }
}

// March adds up to 1000: ZETA 2 x 200 + 1 x 200 = 600, ALFA 300 and MEIO 100. The 1000 of MEIO in
// February must stay out, or MEIO would show 1100 and every share would change.
TEST_F(CurvaAbcTest, ValuesSharesAndRunningSharesOfKnownSales)
{
    estatistica(QStringLiteral("TOTAL"), fssSum, QStringLiteral("DATA"));
    // Each line gives 0 here, so the query finds sales but their total is 0 and no share can be
    // worked out from it.
    estatistica(QStringLiteral("TOTAL-TOTAL"), fssSum, QStringLiteral("DATA"));
    TFrmStatistic f;
    f.show();
    // Before the first search the hint shows and the report and the chart are closed, as there are
    // no rows to give them.
    EXPECT_TRUE(f.PnInfo->isVisible());
    EXPECT_FALSE(f.BtnRelatorio->isEnabled());
    EXPECT_FALSE(f.BtnGrafico->isEnabled());
    periodo(f.EdtIni, f.EdtFim, QDate(2026, 3, 1), QDate(2026, 3, 31));
    const struct
    {
        // The last column is the row's place among the rows, whatever its value: 1 of 3 is 33.33
        // and 2 of 3 is 66.67. By value the running value goes 600, 900, 1000 and its share 60,
        // 90, 100; by name it goes 300, 400, 1000, with shares of 30, 40 and 100.
        int ordem;
        QStringList esperado;
    } casos[] = {
        {1,
         {"ZETA|600.00|60.00|600.00|60.00|33.33", "ALFA|300.00|30.00|900.00|90.00|66.67",
          "MEIO|100.00|10.00|1000.00|100.00|100.00"}},
        {0,
         {"ALFA|300.00|30.00|300.00|30.00|33.33", "MEIO|100.00|10.00|400.00|40.00|66.67",
          "ZETA|600.00|60.00|1000.00|100.00|100.00"}},
    };
    for (const auto &c : casos) {
        f.CbOrdem->setCurrentIndex(c.ordem);
        f.BtnPesquisarClick();
        EXPECT_EQ(linhas(f.TblDados), c.esperado);
    }
    EXPECT_FALSE(f.PnInfo->isVisible());
    EXPECT_TRUE(f.BtnRelatorio->isEnabled());
    EXPECT_TRUE(f.BtnGrafico->isEnabled());
    // The money format comes from the definition's Currency, which estatistica() sets to true.
    EXPECT_TRUE(f.TblDados.FieldByName(QStringLiteral("DAD_VALOR")).Currency());
    EXPECT_EQ(f.GridView->Columns(0).TitleCaption(), QStringLiteral("Produto"));
    // The title joins the description of the group to that of the statistic; the column title
    // above uses the group's alone.
    EXPECT_EQ(f.GridView->GridTitle(), QStringLiteral("Produto - TOTAL"));
    EXPECT_TRUE(f.LblVersao->isVisible());
    // Only the start is compared, because the time that follows changes from run to run.
    EXPECT_TRUE(f.LblVersao->text().startsWith(QStringLiteral("demorou: ")))
        << f.LblVersao->text().toStdString();
    // Taken while the grid still holds the March rows; the next search empties it.
    apptest::saveScreen(&f, QStringLiteral("estatistica_curvaabc"));

    // Values that add up to nothing leave the table empty, with the hint.
    f.CbStat->setCurrentIndex(1);
    f.BtnPesquisarClick();
    EXPECT_TRUE(f.TblDados.IsEmpty());
    EXPECT_TRUE(f.PnInfo->isVisible());
}

// The lines the curves read are those of the plain join of the items with
// their closed sale, product, customer and employee (the item's, else the
// sale's), whatever is missing: a product, customer or employee code that
// names no row or none at all, an employee that changes from line to line,
// empty values; open sales, sales of no state and sales without items give none.
TEST_F(CurvaAbcTest, SaleLinesAreThoseOfThePlainJoinWhateverIsMissing)
{
    // sale: code, day, customer, employee, state
    const char *vendas[][5] = {
        {"10", "'2026-04-01'", "70", "2", "0"},    {"11", "'2026-04-02'", "NULL", "NULL", "0"},
        {"12", "NULL", "999", "99", "0"},          {"13", "'2026-04-03'", "70", "2", "1"},
        {"14", "'2026-04-03'", "70", "2", "NULL"}, {"15", "'2026-04-04'", "70", "2", "0"},
    };
    // line: code, sale, product, employee, quantity, price, discount, addition, cost
    const char *itens[][9] = {
        {"2001", "10", "601", "NULL", "2", "10.5", "1", "0.25", "4"},
        {"2002", "10", "999", "3", "1", "7", "NULL", "NULL", "NULL"},
        {"2003", "10", "NULL", "NULL", "NULL", "3", "0", "0", "1"},
        {"2004", "11", "602", "NULL", "1", "5", "0", "0", "2"},
        {"2005", "11", "603", "1", "3", "2", "0", "0", "1"},
        {"2006", "12", "603", "NULL", "1", "9", "0", "0", "3"},
        {"2007", "12", "602", "2", "1", "8", "0", "0", "3"},
        {"2008", "13", "601", "NULL", "1", "50", "0", "0", "1"},
        {"2009", "14", "601", "NULL", "1", "60", "0", "0", "1"},
    };
    // Employee 3 has no profession, so that column is tested empty on a person who exists.
    // Customer 999 and employee 99, which the sales name, are left out on purpose. Employee 1 is
    // not made here either, yet the expected lines show it already in the database as CAIXA.
    QStringList b{
        QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO, FUN_PROFISSAO) VALUES (2, "
                       "'ANA', 0, 'TECNICA');"),
        QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (3, 'RUI', 0);"),
        QStringLiteral(
            "INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_UF, CON_TABELA, CON_LIMITE, CON_SALDO, "
            "CON_PONTOS, CON_ATIVO) VALUES (70, 'LOJA DO BAIRRO', 'SP', 1, 0, 0, 0, 0);")};
    // The values are pieces of SQL, with the quotes already around the days, so that NULL can
    // stand in the same place as a day or a code.
    for (const auto &v : vendas)
        b << QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                            "VALUES (%1, %2, %3, %4, %5);")
                 .arg(v[0], v[1], v[2], v[3], v[4]);
    for (const auto &i : itens)
        b << QStringLiteral(
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO) VALUES (%1, %2, %3, %4, %5, %6, "
                 "%7, %8, %9);")
                 .arg(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]);
    // One block carries all the inserts, so they go in together or not at all. The people come
    // first, then the sales, then the items that name them.
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + b.join(QLatin1Char(' ')) + QStringLiteral(" END"));
    // Every column of a line as text, the lines in one order.
    const auto lista = [](const QString &fonte) {
        // Folds all the lines into one text that value() can fetch and compare. Each column needs
        // its COALESCE: in SQL a null joined to a text gives null, and LIST skips nulls, so a line
        // with one missing value would vanish from the comparison. The source is put right after
        // FROM, which lets a caller add a WHERE to it.
        return QStringLiteral(
                   "SELECT LIST(L, ' / ') FROM (SELECT COALESCE(VEN_CODIGO, '-') || ';' || COALESCE(DATA, "
                   "'-') || ';' || COALESCE(PRO_CODIGO, '-') || ';' || COALESCE(PRODUTO, '-') || ';' || "
                   "COALESCE(CATEGORIA, '-') || ';' || COALESCE(SETOR, '-') || ';' || COALESCE(FABRICANTE, "
                   "'-') || ';' || COALESCE(CON_CODIGO, '-') || ';' || COALESCE(CLIENTE, '-') || ';' || "
                   "COALESCE(FUN_CODIGO, '-') || ';' || COALESCE(FUNCIONARIO, '-') || ';' || "
                   "COALESCE(FUN_PROFISSAO, '-') || ';' || COALESCE(QTDE, '-') || ';' || COALESCE(TOTAL, "
                   "'-') || ';' || COALESCE(CUSTO, '-') AS L FROM ") +
               fonte + QStringLiteral(" ORDER BY 1)");
    };
    // The reference the procedure is held to. Item 2001 gives 2 x (10.5 - 1 + 0.25) = 19.50 and a
    // cost of 2 x 4 = 8. Item 2003 has no quantity: QTDE stays null while TOTAL and CUSTO become
    // 0. The outer joins keep lines whose product, customer or employee is not found. VEN_PAGO = 0
    // drops both 1 and null, and starting from the items drops sale 15, which has none.
    const QString juncao = QStringLiteral(
        "(SELECT V.VEN_CODIGO, V.VEN_DATA AS DATA, I.PRO_CODIGO, P.PRO_NOME AS PRODUTO, P.PRO_CATEGORIA AS "
        "CATEGORIA, P.PRO_SETOR AS SETOR, P.PRO_FABRICANTE AS FABRICANTE, V.CON_CODIGO, C.CON_NOME AS "
        "CLIENTE, COALESCE(I.FUN_CODIGO, V.FUN_CODIGO) AS FUN_CODIGO, F.FUN_NOME AS FUNCIONARIO, "
        "F.FUN_PROFISSAO, CAST(I.VEI_QTDE AS NUMERIC(18,6)) AS QTDE, CAST(COALESCE(I.VEI_QTDE, 0) * "
        "(COALESCE(I.VEI_VALOR, 0) - COALESCE(I.VEI_DESCONTO, 0) + COALESCE(I.VEI_ACRESCIMO, 0)) AS "
        "NUMERIC(18,2)) AS TOTAL, CAST(COALESCE(I.VEI_QTDE, 0) * COALESCE(I.VEI_CUSTO, 0) AS NUMERIC(18,6)) "
        "AS CUSTO FROM VENDASITENS I JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO LEFT JOIN PRODUTOS P ON "
        "P.PRO_CODIGO = I.PRO_CODIGO LEFT JOIN CONTATOS C ON C.CON_CODIGO = V.CON_CODIGO LEFT JOIN "
        "FUNCIONARIOS F ON F.FUN_CODIGO = COALESCE(I.FUN_CODIGO, V.FUN_CODIGO) WHERE V.VEN_PAGO = 0)");
    // Compares the whole database, the sales of SetUp included; the next check fixes the lines of
    // this test's own sales, so two sources wrong in the same way would still be caught.
    EXPECT_EQ(value(lista(QStringLiteral("SP_VENDAS"))), value(lista(juncao)));
    // The lines of this test's sales: open sales, sales of no state and sales without items give none.
    EXPECT_EQ(value(lista(QStringLiteral("SP_VENDAS WHERE VEN_CODIGO >= 10"))).split(QStringLiteral(" / ")),
              QStringList({
                  "10;2026-04-01;-;-;-;-;-;70;LOJA DO BAIRRO;2;ANA;TECNICA;-;0.00;0.000000",
                  "10;2026-04-01;601;ZETA;-;-;-;70;LOJA DO BAIRRO;2;ANA;TECNICA;2.000000;19.50;8.000000",
                  "10;2026-04-01;999;-;-;-;-;70;LOJA DO BAIRRO;3;RUI;-;1.000000;7.00;0.000000",
                  "11;2026-04-02;602;ALFA;-;-;-;-;-;-;-;-;1.000000;5.00;2.000000",
                  "11;2026-04-02;603;MEIO;-;-;-;-;-;1;CAIXA;VENDEDOR;3.000000;6.00;3.000000",
                  "12;-;602;ALFA;-;-;-;999;-;2;ANA;TECNICA;1.000000;8.00;3.000000",
                  "12;-;603;MEIO;-;-;-;999;-;99;-;-;1.000000;9.00;3.000000",
              }));
}

// Every curve of the statistics menu over a period shows the rows, values
// and shares it shows when the procedure's lines are filtered by the period:
// sales inside and outside it, open and of no state, of no day, lines whose
// product, customer or employee is missing, two products of one name, values
// rounded line by line; by name and by value, with each end open or not.
TEST_F(CurvaAbcTest, CurvesOverAPeriodShowTheRowsOfTheProcedureFilteredByIt)
{
    // A second product called ALFA beside 602, so that grouping by name and grouping by code would
    // give different rows.
    produtos({{604, QStringLiteral("ALFA")}});
    // sale: code, day, customer, employee, state
    const char *vendas[][5] = {
        {"20", "'2026-03-05'", "70", "2", "0"},   {"21", "'2026-03-31'", "NULL", "NULL", "0"},
        {"22", "NULL", "70", "2", "0"},           {"23", "'2026-03-10'", "70", "2", "1"},
        {"24", "'2026-03-11'", "999", "NULL", "NULL"}, {"25", "'2026-04-01'", "70", "3", "0"},
        {"26", "'2026-01-15'", "999", "99", "0"},
    };
    // line: code, sale, product, employee, quantity, price, discount, addition, cost
    const char *itens[][9] = {
        {"3001", "20", "601", "NULL", "3", "0.335", "0.00123", "0", "0.3333"},
        {"3002", "20", "604", "3", "1.5", "7.125", "0.5", "0.01", "2.123456"},
        {"3003", "20", "999", "NULL", "1", "4", "NULL", "NULL", "NULL"},
        {"3004", "21", "602", "2", "7", "1.115", "0", "0", "0.5"},
        {"3005", "21", "NULL", "NULL", "NULL", "3", "0", "0", "1"},
        {"3006", "22", "603", "NULL", "1", "9", "0", "0", "3"},
        {"3007", "23", "601", "NULL", "1", "50", "0", "0", "1"},
        {"3008", "24", "601", "NULL", "1", "60", "0", "0", "1"},
        {"3009", "25", "602", "NULL", "2", "8.005", "0", "0", "1"},
        {"3010", "26", "603", "1", "3", "2.675", "0", "0.001", "1"},
    };
    // The same people as in the test before, since each test writes its own. Customer 999,
    // employee 99 and product 999 again name no row.
    QStringList b{
        QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO, FUN_PROFISSAO) VALUES (2, "
                       "'ANA', 0, 'TECNICA');"),
        QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (3, 'RUI', 0);"),
        QStringLiteral(
            "INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_UF, CON_TABELA, CON_LIMITE, CON_SALDO, "
            "CON_PONTOS, CON_ATIVO) VALUES (70, 'LOJA DO BAIRRO', 'SP', 1, 0, 0, 0, 0);")};
    for (const auto &v : vendas)
        b << QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                            "VALUES (%1, %2, %3, %4, %5);")
                 .arg(v[0], v[1], v[2], v[3], v[4]);
    for (const auto &i : itens)
        b << QStringLiteral(
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO) VALUES (%1, %2, %3, %4, %5, %6, "
                 "%7, %8, %9);")
                 .arg(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]);
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + b.join(QLatin1Char(' ')) + QStringLiteral(" END"));

    // The ends fall on days that have sales: sale 21 is on March 31 and sale 20 on March 5, so an
    // end that left out its own day would change the rows. Sale 25, on April 1, is the first day
    // past the March period.
    const QDate periodos[][2] = {{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                 {QDate(2026, 3, 31), QDate()},
                                 {QDate(), QDate(2026, 3, 5)},
                                 {QDate(), QDate()}};
    // Every group, sum, period and order: the statement and the rows, with
    // six decimals (a value by value order lists its ties by name).
    const auto curvas = [&](QStringList &textos) {
        // One entry for each group, statistic, period and order, nested in that order. The passes
        // are compared by index, so the loops must run the same way each time, and textos gets its
        // statement at the same index as the rows.
        QList<QStringList> r;
        // Each pass opens a window of its own, so it works from the definitions as they stand now
        // and keeps nothing of the pass before.
        TFrmStatistic f;
        f.show();
        for (int g = 0; g < f.CbGroup->count(); ++g) {
            f.CbGroup->setCurrentIndex(g);
            // The count is read after the group is chosen, because the statistics listed are those
            // of that group.
            for (int e = 0; e < f.CbStat->count(); ++e) {
                f.CbStat->setCurrentIndex(e);
                for (const auto &p : periodos)
                    for (int ordem : {0, 1}) {
                        f.CbOrdem->setCurrentIndex(ordem);
                        periodo(f.EdtIni, f.EdtFim, p[0], p[1]);
                        f.BtnPesquisarClick();
                        textos << f.LastSQL;
                        QStringList linhas;
                        vxdb::DataSet &t = f.TblDados;
                        for (t.First(); !t.Eof(); t.Next()) {
                            // A name that is null gets a mark of its own, or it would compare
                            // equal to an empty one.
                            QStringList c{t.Fields(0).IsNull() ? QStringLiteral("<null>") : t.Fields(0).AsString()};
                            // Six decimals, so that a difference in rounding between two sources
                            // is not hidden as it would be with two.
                            for (int i = 1; i < t.FieldCount(); ++i)
                                c << QString::number(t.Fields(i).AsFloat(), 'f', 6);
                            linhas << c.join(QLatin1Char('|'));
                        }
                        // Sorting drops the sequence of the list but not the check of it: each row
                        // still carries its running value and its place among the rows, so a row
                        // that moved shows a difference there.
                        if (ordem == 1)
                            linhas.sort();
                        r << linhas;
                    }
            }
        }
        return r;
    };
    // The items sold ready (GEN_ITENSVENDIDOS 1) or not yet (0): the curves
    // read them, or the sales and their items; without the period's source
    // they filter the procedure's lines. The three give the same rows.
    const auto prontos = [&](bool sim) {
        // The inner GEN_ID with step 0 reads the generator and the outer one adds what is missing
        // to reach the target: from 1 to 0 the step is 0 - 1 = -1, and if it is already there the
        // step is 0. A generator lives outside transactions, so no rollback puts it back.
        value(QStringLiteral("SELECT GEN_ID(GEN_ITENSVENDIDOS, %1 - GEN_ID(GEN_ITENSVENDIDOS, 0)) FROM RDB$DATABASE")
                  .arg(sim ? 1 : 0));
    };
    const auto comparar = [&](const char *quando) {
        SCOPED_TRACE(quando);
        // The definitions are made anew on each call, because the loop further down empties their
        // FieldTablePeriodo. Without this the second call would start with no source for the
        // period, and its first pass would read the procedure.
        DefinirCurvasABC();
        prontos(true);
        QStringList textosItens, textosVendas, textosProcedimento;
        const QList<QStringList> pelosItens = curvas(textosItens);
        prontos(false);
        const QList<QStringList> pelasVendas = curvas(textosVendas);
        // This changes the global definitions, so it has to come after the two passes that need
        // the period's source.
        for (int g = 0; g < FieldGroups.Count(); ++g)
            for (int e = 0; e < FieldGroups[g]->FieldStats->Count(); ++e)
                FieldGroups[g]->FieldStats->GetItem(e)->FieldTablePeriodo.clear();
        const QList<QStringList> peloProcedimento = curvas(textosProcedimento);
        // Put back before the ASSERTs, since one that fails leaves the lambda at once and the
        // generator would stay at 0 for whatever follows.
        prontos(true);
        // Nine statistics, four periods and two orders make 72 searches. The sizes are settled
        // before the loop because it reads all the lists by one index. On later calls this also
        // shows that defining the curves again does not add to them.
        ASSERT_EQ(pelosItens.size(), 9 * 4 * 2);
        ASSERT_EQ(pelasVendas.size(), pelosItens.size());
        ASSERT_EQ(peloProcedimento.size(), pelosItens.size());
        int vazias = 0;
        for (qsizetype i = 0; i < pelosItens.size(); ++i) {
            SCOPED_TRACE(textosProcedimento[i].toStdString());
            // The statements prove that each pass read its own source; equal rows alone could come
            // from the same source read three times.
            EXPECT_TRUE(textosItens[i].contains(QStringLiteral("FROM ITENSVENDIDOS"))) << textosItens[i].toStdString();
            EXPECT_FALSE(textosVendas[i].contains(QStringLiteral("ITENSVENDIDOS")));
            EXPECT_FALSE(textosVendas[i].contains(QStringLiteral("SP_VENDAS")));
            EXPECT_TRUE(textosProcedimento[i].contains(QStringLiteral("FROM SP_VENDAS")));
            EXPECT_EQ(pelosItens[i], peloProcedimento[i]);
            EXPECT_EQ(pelasVendas[i], peloProcedimento[i]);
            vazias += peloProcedimento[i].isEmpty() ? 1 : 0;
        }
        // Two empty lists are equal and prove nothing, so each search must have brought rows.
        EXPECT_EQ(vazias, 0);
    };
    comparar("the sales as written");

    // Every change the items sold follow, written as the program's windows
    // and procedures write them: a sale reopened and another closed, a day,
    // a customer and an employee changed, an item's figures, product and
    // sale changed, items added to a closed sale and taken out, a sale deleted.
    exec(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN "
        "UPDATE VENDAS SET VEN_PAGO = 1 WHERE VEN_CODIGO = 25; "
        "UPDATE VENDAS SET VEN_PAGO = 0 WHERE VEN_CODIGO = 23; "
        "UPDATE VENDAS SET VEN_DATA = '2026-03-31' WHERE VEN_CODIGO = 20; "
        "UPDATE VENDAS SET CON_CODIGO = 70 WHERE VEN_CODIGO = 26; "
        "UPDATE VENDAS SET FUN_CODIGO = 3 WHERE VEN_CODIGO = 20; "
        "UPDATE VENDASITENS SET VEI_QTDE = 4, VEI_VALOR = 1.995, VEI_CUSTO = 0.75 WHERE VEI_CODIGO = 3006; "
        "UPDATE VENDASITENS SET PRO_CODIGO = 603, FUN_CODIGO = 2, VEI_DESCONTO = 0.25 WHERE VEI_CODIGO = 3001; "
        "UPDATE VENDASITENS SET VEN_CODIGO = 21 WHERE VEI_CODIGO = 3009; "
        "UPDATE VENDASITENS SET VEI_OBS = 'SO A OBSERVACAO' WHERE VEI_CODIGO = 3002; "
        "DELETE FROM VENDASITENS WHERE VEI_CODIGO = 3004; "
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR, VEI_CUSTO) "
        "VALUES (3011, 21, 601, 2, 3.333, 1); "
        "DELETE FROM VENDAS WHERE VEN_CODIGO = 24; "
        "END"));
    // Nothing here refills ITENSVENDIDOS between the changes and this call, so the first pass
    // agrees with the other two only if the table followed the writes by itself.
    comparar("after the changes");
    // Sale 25 was reopened and its item then moved to sale 21, and sale 24 was deleted, so neither
    // may keep a row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ITENSVENDIDOS WHERE ITV_VENDA IN (24, 25)")),
              QStringLiteral("0"));

    // Made again from the sales, the table is the same.
    exec(QStringLiteral("DELETE FROM ITENSVENDIDOS"));
    // The table was emptied just before, so whatever rows the next comparison finds in it were
    // written by this procedure.
    exec(QStringLiteral("EXECUTE PROCEDURE SP_ITENSVENDIDOSREFAZER"));
    comparar("made again");
}

// Opened over the whole screen, it keeps its frame and its buttons on the smallest screen.
TEST_F(CurvaAbcTest, OpenedWindowFitsTheSmallestScreenWithItsFrame)
{
    ui::ModalAnswers r;
    // The size check sits inside the answer, which runs only if the window opens. Without this
    // flag the test would pass with no window at all.
    bool aberta = false;
    // The answer has to be registered before the call that opens the window, because that call
    // does not return until the window is closed. The class name given here is also what makes the
    // cast below valid.
    r.add(QStringLiteral("TFrmStatistic"), [&](QDialog &d) {
        aberta = true;
        auto &f = static_cast<TFrmStatistic &>(d);
        screenfit::expectFits(f, {f.BtnPesquisar, f.BtnFechar});
        return ui::mrCancel;
    });
    estatistica_curvaabc();
    EXPECT_TRUE(aberta);
}

TEST_F(CurvaAbcTest, ReportChartAndLastSqlFromTheKeys)
{
    estatistica(QStringLiteral("TOTAL"), fssSum, QStringLiteral("DATA"));
    TFrmStatistic f;
    f.show();
    // Before a search F3 and F4 do nothing.
    {
        // No answers are registered in this block; it only records what opens. It ends before the
        // second ModalAnswers is made, so the two are never active together.
        ui::ModalAnswers r;
        tecla(f, Qt::Key_F3);
        tecla(f, Qt::Key_F4);
        EXPECT_TRUE(r.opened().isEmpty());
    }
    tecla(f, Qt::Key_F2);
    // One row for each product. Fatal, because the report and the chart below need the rows.
    ASSERT_EQ(f.TblDados.RecordCount(), 3);
    ui::ModalAnswers r;
    QString sql;
    // The dialogs are read while they are open and what matters is copied into locals, which are
    // still there when the key press returns.
    r.add(QStringLiteral("QMessageBox"), [&](QDialog &d) {
        sql = static_cast<QMessageBox &>(d).text();
        return int(QMessageBox::Ok);
    });
    QString titulo, condicao;
    r.add(QStringLiteral("TFrmPreviewFR"),
          reporttest::inPreview([&](TFrmPreviewFR &p) { titulo = p.Prepared().title; }));
    int pontos = 0;
    QString tituloGrafico;
    r.add(QStringLiteral("TFrmGrafico"), [&](QDialog &d) {
        auto &g = static_cast<TFrmGrafico &>(d);
        pontos = g.DADOS.RecordCount();
        tituloGrafico = g.windowTitle();
        return int(ui::mrCancel);
    });
    // Each key press comes back only after its dialog has been answered, so the result can be
    // checked on the next line.
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(sql, f.LastSQL);
    tecla(f, Qt::Key_F3);
    EXPECT_EQ(titulo, QStringLiteral("Curva ABC"));
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(pontos, 3);
    EXPECT_TRUE(tituloGrafico.contains(QStringLiteral("Produto - TOTAL"))) << tituloGrafico.toStdString();
}

// One series, read straight from the sales table. The sales give 40 in December 2025, 60 + 40 =
// 100 in January, 50 in February and 150 in March; December is there to serve as the previous
// balance.
class MensalTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        if (HasFatalFailure())
            return;
        produtos({{kZeta, QStringLiteral("ZETA")}});
        vendas({{1, QDate(2025, 12, 5), true, {{kZeta, 1, 40}}},
                {2, QDate(2026, 1, 10), true, {{kZeta, 1, 60}}},
                {3, QDate(2026, 1, 20), true, {{kZeta, 1, 40}}},
                {4, QDate(2026, 2, 3), true, {{kZeta, 1, 50}}},
                {5, QDate(2026, 3, 30), true, {{kZeta, 1, 150}}}});
        TAnaliticMonth *m = AnaliticMonths.Add();
        m->DateField = QStringLiteral("VEN_DATA");
        // The whole expression goes in here, SUM included; a curve's statistic instead names the
        // column and takes the function from its style.
        m->TotField = QStringLiteral("SUM(VEN_TOTAL)");
        m->Name = QStringLiteral("Vendas");
        m->AsCurrency = true;
        m->Table = QStringLiteral("VENDAS");
    }

    // Gives "month|value|%|%", where the first percentage is the change from the row above and the
    // second the change from the first row. The first row has 0 in both.
    static QStringList linhas(vxdb::DataSet &t)
    {
        QStringList r;
        for (t.First(); !t.Eof(); t.Next())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(t.Fields(0).AsString())
                     .arg(t.Fields(1).AsFloat(), 0, 'f', 2)
                     .arg(t.Fields(2).AsFloat(), 0, 'f', 2)
                     .arg(t.Fields(3).AsFloat(), 0, 'f', 2);
        return r;
    }
};

TEST_F(MensalTest, SearchTextWithAndWithoutThePreviousBalance)
{
    TFrmStatisticMonth f;
    f.show();
    EXPECT_FALSE(f.CkAnterior->isEnabled());
    // Writes the month with two digits, which EXTRACT alone would not do: 1 becomes 01.
    const QString mes = QStringLiteral("CASE EXTRACT(MONTH FROM VEN_DATA) WHEN 1 THEN '01' WHEN 2 THEN '02' "
                                       "WHEN 3 THEN '03' WHEN 4 THEN '04' "
                                       "WHEN 5 THEN '05' WHEN 6 THEN '06' WHEN 7 THEN '07' WHEN 8 THEN '08' "
                                       "WHEN 9 THEN '09' WHEN 10 THEN '10' "
                                       "WHEN 11 THEN '11' WHEN 12 THEN '12' END");
    // The third column puts the year before the month and exists for the ordering. As texts,
    // 12/2025 comes after 01/2026, but 202512 comes before 202601.
    const QString mensal =
        QStringLiteral("SELECT ") + mes +
        QStringLiteral("||'/'||EXTRACT(YEAR FROM VEN_DATA), SUM(VEN_TOTAL), EXTRACT(YEAR FROM "
                       "VEN_DATA)||") +
        mes + QStringLiteral("\nFROM VENDAS\nWHERE VEN_DATA IS NOT NULL\n");
    // Sums what lies strictly before the start date, while the monthly part takes the start date
    // and later, so no day is counted twice.
    const QString anterior = QStringLiteral("SELECT 'SALDO ANTERIOR', SUM(VEN_TOTAL), '' AS MES\nFROM "
                                            "VENDAS\nWHERE VEN_DATA IS NOT NULL\nAND VEN_DATA < "
                                            "'01/01/2026'\nUNION\n");
    // Neither date: no previous balance even when ticked.
    f.CkAnterior->setChecked(true);
    // setChecked works on a disabled box too, so the tick is there and the search itself must
    // leave the balance out when there is no start date.
    f.BtnPesquisarClick();
    EXPECT_EQ(f.LastSQL, mensal + QStringLiteral("GROUP BY 1,3\nORDER BY 3"));
    f.EdtIni->setValue(QDate(2026, 1, 1));
    f.EdtFim->setValue(QDate(2026, 2, 28));
    f.CkAnterior->setChecked(false);
    f.BtnPesquisarClick();
    EXPECT_EQ(f.LastSQL, mensal + QStringLiteral("AND VEN_DATA >= '01/01/2026'\nAND VEN_DATA <= "
                                                 "'02/28/2026'\nGROUP BY 1,3\nORDER BY 3"));
    f.CkAnterior->setChecked(true);
    f.BtnPesquisarClick();
    EXPECT_EQ(f.LastSQL,
              anterior + mensal +
                  QStringLiteral("AND VEN_DATA >= '01/01/2026'\nAND VEN_DATA <= '02/28/2026'\nGROUP BY "
                                 "1,3\nORDER BY 3"));
    // A series with a condition of its own joins the date test to it.
    AnaliticMonths.GetItem(0)->Where = QStringLiteral("WHERE VEN_PAGO = 0");
    // Only the middle of the statement is compared here: the series' own condition comes first and
    // the date test follows it with AND. The end date is cleared, so no upper limit is expected
    // either.
    f.CkAnterior->setChecked(false);
    f.EdtFim->setValue(QVariant());
    f.BtnPesquisarClick();
    EXPECT_TRUE(f.LastSQL.contains(QStringLiteral(
        "\nFROM VENDAS\nWHERE VEN_PAGO = 0 AND VEN_DATA IS NOT NULL\nAND VEN_DATA >= '01/01/2026'\n")))
        << f.LastSQL.toStdString();
}

// Runs the four combinations of running total and previous balance on one window, then the report,
// then a period without sales.
TEST_F(MensalTest, MonthlyFiguresRunningOrNotWithThePreviousBalanceFirst)
{
    TFrmStatisticMonth f;
    f.show();
    f.EdtIni->setValue(QDate(2026, 1, 1));
    // Setting the value from code does not make the edit lose the focus, so the event is sent by
    // hand; the box for the previous balance is freed on leaving the field.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.EdtIni, &saida);
    QCoreApplication::processEvents();
    // Leaving the start date with a value allows the previous balance.
    EXPECT_TRUE(f.CkAnterior->isEnabled());
    // Plain months: 50 after 100 is -50%, then 150 after 50 is 200%, and 150 against the first 100
    // is 50%. Running with the balance: 40, 140, 190, 340, so 190 is 35.71% over 140 and 375% over
    // the first 40. The balance, when there is one, becomes the first row and so the base of the
    // last column.
    const struct
    {
        bool acumular, anterior;
        QStringList esperado;
    } casos[] = {
        {false,
         false,
         {"01/2026|100.00|0.00|0.00", "02/2026|50.00|-50.00|-50.00", "03/2026|150.00|200.00|50.00"}},
        {true,
         false,
         {"01/2026|100.00|0.00|0.00", "02/2026|150.00|50.00|50.00", "03/2026|300.00|100.00|200.00"}},
        {true,
         true,
         {"SALDO ANTERIOR|40.00|0.00|0.00", "01/2026|140.00|250.00|250.00", "02/2026|190.00|35.71|375.00",
          "03/2026|340.00|78.95|750.00"}},
        {false,
         true,
         {"SALDO ANTERIOR|40.00|0.00|0.00", "01/2026|100.00|150.00|150.00", "02/2026|50.00|-50.00|25.00",
          "03/2026|150.00|200.00|275.00"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado.join(QLatin1Char(' ')).toStdString());
        f.CkAcumular->setChecked(c.acumular);
        f.CkAnterior->setChecked(c.anterior);
        f.BtnPesquisarClick();
        // Checked before linhas(), which walks the set to its end and would lose the position the
        // search left.
        EXPECT_EQ(f.TblDados.RecNo(), 1);
        EXPECT_EQ(linhas(f.TblDados), c.esperado);
    }
    EXPECT_FALSE(f.PnInfo->isVisible());
    EXPECT_EQ(f.GridView->GridTitle(), QStringLiteral("Vendas"));
    apptest::saveScreen(&f, QStringLiteral("estatistica_mensal"));

    // Registered only now, as the searches above open no dialog; the click below returns once the
    // preview has been answered.
    ui::ModalAnswers r;
    QString titulo;
    r.add(QStringLiteral("TFrmPreviewFR"),
          reporttest::inPreview([&](TFrmPreviewFR &p) { titulo = p.Prepared().title; }));
    f.BtnRelatorio->Click();
    EXPECT_EQ(titulo, QStringLiteral("Evolução Mensal"));

    // A period without sales: the hint again.
    f.EdtIni->setValue(QDate(2030, 1, 1));
    f.EdtFim->setValue(QDate(2030, 2, 1));
    // Without this the balance row would come back with the sum of all the sales before 2030, and
    // the table would not be empty.
    f.CkAnterior->setChecked(false);
    f.BtnPesquisarClick();
    EXPECT_TRUE(f.TblDados.IsEmpty());
    EXPECT_TRUE(f.PnInfo->isVisible());
}

// Needs no database: it works on the lists of definitions alone, which is why it has no fixture.
TEST(EstatisticasDefinicoes, DisplayNamesOwnersAndSelectTexts)
{
    // The list is global to the test program, so it is emptied before the names with index 0 are
    // checked, and again at the end so that the two items made here reach no other test.
    FieldGroups.Clear();
    TFieldGroup *g = FieldGroups.Add();
    TFieldStat *s = g->FieldStats->Add();
    // With no name set, the display name is made from a fixed word and the item's index; once
    // FieldName is set, that is shown instead, as the check near the end confirms.
    EXPECT_EQ(g->GetDisplayName(), QStringLiteral("Group 0"));
    EXPECT_EQ(s->GetDisplayName(), QStringLiteral("FieldStat 0"));
    EXPECT_EQ(g->FieldStats->GetOwner(), g);
    // The statistic's Collection is the group itself, not the FieldStats list that holds it.
    EXPECT_EQ(g->FieldStats->GetItem(0)->Collection, g);
    EXPECT_EQ(FieldGroups.GetOwner(), nullptr);
    EXPECT_EQ(AnaliticYears.Count(), 0);
    TAnaliticMonths meses;
    EXPECT_EQ(meses.Add()->GetDisplayName(), QStringLiteral("AnaliticMonth 0"));
    // An item that belongs to no list also shows index 0.
    EXPECT_EQ(TAnaliticYear().GetDisplayName(), QStringLiteral("AnaliticYear 0"));
    g->FieldName = QStringLiteral("CLIENTE");
    s->FieldName = QStringLiteral("TOTAL");
    s->FieldTable = QStringLiteral("SP_VENDAS");
    s->JoinType = QStringLiteral("JOIN X ON 1=1");
    // The style only wraps the column in its function. fssNone passes FieldName as it stands,
    // which is how a definition can bring a whole expression such as SUM(TOTAL-CUSTO).
    const struct
    {
        TFieldStatStyle estilo;
        const char *sql;
    } casos[] = {
        {fssSum, "SELECT CLIENTE AS NOME, SUM(TOTAL) AS TOTAL FROM SP_VENDAS JOIN X ON 1=1"},
        {fssAvg, "SELECT CLIENTE AS NOME, AVG(TOTAL) AS TOTAL FROM SP_VENDAS JOIN X ON 1=1"},
        {fssMin, "SELECT CLIENTE AS NOME, MIN(TOTAL) AS TOTAL FROM SP_VENDAS JOIN X ON 1=1"},
        {fssMax, "SELECT CLIENTE AS NOME, MAX(TOTAL) AS TOTAL FROM SP_VENDAS JOIN X ON 1=1"},
        {fssCount, "SELECT CLIENTE AS NOME, COUNT(TOTAL) AS TOTAL FROM SP_VENDAS JOIN X ON 1=1"},
        {fssNone, "SELECT CLIENTE AS NOME, TOTAL AS TOTAL FROM SP_VENDAS JOIN X ON 1=1"},
    };
    for (const auto &c : casos) {
        s->FieldStyle = c.estilo;
        // SelectSQL is built from the fields by this call and does not follow them by itself, so
        // it has to run again after each change of style.
        estatistica_montarabc();
        EXPECT_EQ(s->SelectSQL, QLatin1String(c.sql));
    }
    EXPECT_EQ(g->GetDisplayName(), QStringLiteral("CLIENTE"));
    FieldGroups.Clear();
}

} // namespace
