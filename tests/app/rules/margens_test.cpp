// Prices and margins: the conversions against a table computed in decimal
// arithmetic, the mode read from the configuration row, and the re-derivation
// of every product's margins as one unit of work.
#include "appfixture.h"
#include "dm_margens.h"

#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_database.h"

#include <QStringList>

#include <cmath>
#include <string>

namespace {

rtl::Currency moeda(const QString &texto)
{
    return rtl::Currency(texto.toDouble());
}

TEST(Margens, ConversionsMatchTheDecimalReferenceTable)
{
    // Empty parts are skipped so that the newline at the end of the table doesn't become a row
    // with too few columns.
    const QStringList linhas =
        QString::fromUtf8(testutil::readFile(testutil::fixture(QStringLiteral("app/margens.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int casos = 0;
    for (const QString &linha : linhas) {
        if (linha.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = linha.split(QLatin1Char(';'));
        // The columns are indexed up to c[4] below, so a row of another width ends the test here.
        ASSERT_EQ(c.size(), 5) << linha.toStdString();
        const int modo = c[1].toInt();
        SCOPED_TRACE(linha.toStdString());
        // A V2L row holds two amounts and the margin expected from them. Rows with any other tag
        // go the opposite way, from two plain numbers to an amount.
        if (c[0] == QLatin1String("V2L")) {
            const double lucro = dmmargens::valorToLucro(modo, moeda(c[2]), moeda(c[3]));
            const double esperado = c[4].toDouble();
            // Mode 0 gives an unrounded quotient, so the comparison allows a relative error of
            // 1e-12 that never shrinks below 1e-12 in absolute terms: an expected 25 tolerates
            // 2.5e-11, an expected 0 tolerates 1e-12.
            if (modo == 0)
                EXPECT_NEAR(lucro, esperado, 1e-12 * std::max(1.0, std::fabs(esperado)));
            else // rounded to 5 decimals: the nearest double of the same decimal
                EXPECT_EQ(lucro, esperado);
        } else {
            const rtl::Currency valor = dmmargens::lucroToValor(modo, c[2].toDouble(), c[3].toDouble());
            // The scaled integers are compared, so the amount must agree to its last stored
            // decimal, with no tolerance. The double is printed only to make a failure readable.
            EXPECT_EQ(valor.raw(), moeda(c[4]).raw()) << valor.toDouble();
        }
        ++casos;
    }
    // An unreadable or emptied table would run no case at all and pass; the lower bound turns that
    // into a failure.
    EXPECT_GE(casos, 30);
}

TEST(Margens, ChecaLucroKeepsTheMarginWithinItsRange)
{
    const struct
    {
        // The limit acts at 100 and not at 99.99: 99.995 comes back unchanged, while 100 and 150
        // both become 99.99. At the other end -0.01 becomes 0.
        double lucro, esperado;
    } casos[] = {{-0.01, 0}, {0, 0}, {25, 25}, {99.99, 99.99}, {99.995, 99.995}, {100, 99.99}, {150, 99.99}};
    for (const auto &c : casos)
        EXPECT_EQ(TDM::ChecaLucro(c.lucro), c.esperado) << c.lucro;
}

class MargensLoja : public apptest::StoreTest
{
  protected:
    // CFG is closed after the update so that the row loaded under the former mode isn't used for
    // the next conversion.
    void modo(int m)
    {
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_CALCULOLUCRO = %1").arg(m));
        dm->CFG.Close();
    }

    // The six margins and the markup of a product as the module's own
    // transaction sees them ("25;100;..."), and as another connection does.
    std::string margensNoModulo(int produto)
    {
        auto q = VXDBManager()->OpenQuery(
            QStringLiteral(
                "SELECT PRO_LUCRO1, PRO_LUCRO2, PRO_LUCRO3, PRO_LUCRO4, PRO_LUCRO5, PRO_LUCROPROMO, "
                "PRO_MARKUP FROM PRODUTOS WHERE PRO_CODIGO = %1")
                .arg(produto),
            true);
        QStringList out;
        // Twelve significant digits hide the noise of the binary fraction and still show a
        // five-decimal margin such as 11.11111 in full.
        for (int i = 0; i < q->FieldCount(); ++i)
            out << QString::number(q->Fields(i).AsFloat(), 'g', 12);
        return out.join(QLatin1Char(';')).toStdString();
    }
    std::string margensEmOutraConexao(int produto)
    {
        // A separate connection sees committed data only, since Firebird has no dirty reads. When
        // it agrees with margensNoModulo, the work was committed; a difference would mean it is
        // still pending in the module's transaction.
        fbtest::Database db(path);
        const auto r =
            db.rows(QStringLiteral("SELECT PRO_LUCRO1, PRO_LUCRO2, PRO_LUCRO3, PRO_LUCRO4, PRO_LUCRO5, "
                                   "PRO_LUCROPROMO, PRO_MARKUP FROM PRODUTOS WHERE PRO_CODIGO = %1")
                        .arg(produto));
        QStringList out;
        for (const QString &v : r.value(0))
            out << QString::number(v.toDouble(), 'g', 12);
        return out.join(QLatin1Char(';')).toStdString();
    }

    // 30: cost 8, prices 10 16 0 8 4, promotion 9, markup 120;
    // 31: no cost, one price, markup 50; 32: neither cost nor price, markup -5.
    void produtos()
    {
        // All six margins start at 7 in each of the three products. No recalculation in these
        // tests yields 7, so a margin that was skipped, or one that was rolled back, can be told
        // from a computed one.
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_CUSTO, PRO_VALOR1, "
                            "PRO_VALOR2, PRO_VALOR3, "
                            "PRO_VALOR4, PRO_VALOR5, PRO_VALORPROMO, PRO_MARKUP, PRO_LUCRO1, PRO_LUCRO2, "
                            "PRO_LUCRO3, PRO_LUCRO4, "
                            "PRO_LUCRO5, PRO_LUCROPROMO) VALUES (30, 'COM CUSTO', 1, 8, 10, 16, 0, 8, 4, 9, "
                            "120, 7, 7, 7, 7, 7, 7)"));
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_CUSTO, PRO_VALOR1, "
                            "PRO_VALOR2, PRO_VALOR3, "
                            "PRO_VALOR4, PRO_VALOR5, PRO_VALORPROMO, PRO_MARKUP, PRO_LUCRO1, PRO_LUCRO2, "
                            "PRO_LUCRO3, PRO_LUCRO4, "
                            "PRO_LUCRO5, PRO_LUCROPROMO) VALUES (31, 'SEM CUSTO', 1, 0, 10, 0, 0, 0, 0, 0, "
                            "50, 7, 7, 7, 7, 7, 7)"));
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_CUSTO, PRO_VALOR1, "
                            "PRO_VALOR2, PRO_VALOR3, "
                            "PRO_VALOR4, PRO_VALOR5, PRO_VALORPROMO, PRO_MARKUP, PRO_LUCRO1, PRO_LUCRO2, "
                            "PRO_LUCRO3, PRO_LUCRO4, "
                            "PRO_LUCRO5, PRO_LUCROPROMO) VALUES (32, 'SEM NADA', 1, 0, 0, 0, 0, 0, 0, 0, -5, "
                            "7, 7, 7, 7, 7, 7)"));
    }

    // Puts in texts that no mode produces, so that any later assignment to one of the three
    // expressions is noticed, even one that repeats the text of the mode before.
    void marcarExpressoes()
    {
        dm->LucroSQLTotal = QStringLiteral("antes total");
        dm->LucroSQLAgrupado = QStringLiteral("antes agrupado");
        dm->LucroSQLLinha = QStringLiteral("antes linha");
    }
    QString expressoes() const
    {
        return dm->LucroSQLTotal + QLatin1Char('|') + dm->LucroSQLAgrupado + QLatin1Char('|') +
               dm->LucroSQLLinha;
    }
};

TEST_F(MargensLoja, ConversionsFollowTheConfiguredMode)
{
    const struct
    {
        int modo;
        double lucro;
        // With cost 8 and price 10, mode 0 relates the profit to the cost, 2 / 8 = 25, and mode 1
        // to the price, 2 / 10 = 20. Margin 25 on cost 8 therefore means 8 x 1.25 = 10 in mode 0,
        // but 8 / 0.75 = 10.667 in mode 1, rounded to three decimals. Mode 2 is neither, and both
        // directions give 0.
        double valorDe25; // the price of margin 25
    } casos[] = {{0, 25, 10}, {1, 20, 10.667}, {2, 0, 0}};
    for (const auto &c : casos) {
        modo(c.modo);
        EXPECT_EQ(dm->ValorToLucro(rtl::Currency(8.0), rtl::Currency(10.0)), c.lucro) << c.modo;
        EXPECT_EQ(dm->LucroToValor(8, 25).raw(), rtl::Currency(c.valorDe25).raw()) << c.modo;
        // A cost of 0 gives 0 in both directions and in each mode. The recalculation below
        // differs: there a missing cost can give a margin of 100.
        EXPECT_EQ(dm->LucroToValor(0, 25).raw(), 0) << c.modo;
        EXPECT_EQ(dm->ValorToLucro(rtl::Currency(0.0), rtl::Currency(10.0)), 0) << c.modo;
    }
    // Back from the margin of each mode the price is the one it came from.
    modo(0);
    // The raw value counts ten-thousandths, so 100000 is a price of 10.
    EXPECT_EQ(dm->LucroToValor(8, 25).raw(), 100000);
    modo(1);
    EXPECT_EQ(dm->LucroToValor(8, 20).raw(), 100000);
    EXPECT_EQ(dm->GetCodigoPDVAberto(), 0);
}

TEST_F(MargensLoja, RecalculationReExpressesEveryMarginInEachMode)
{
    produtos();
    modo(0);
    // Product 30 has cost 8, so each margin is (price - 8) / 8 x 100: 10 gives 25, 16 gives 100, 0
    // gives -100, 8 gives 0, 4 gives -50 and the promotion price 9 gives 12.5. Negative margins
    // are stored as they come.
    dm->RecalcularMargemLucro();
    // A missing cost gives 100 in every margin; the markup is left alone.
    EXPECT_EQ(margensNoModulo(30), "25;100;-100;0;-50;12.5;120");
    EXPECT_EQ(margensNoModulo(31), "100;100;100;100;100;100;50");
    EXPECT_EQ(margensNoModulo(32), "100;100;100;100;100;100;-5");
    // Agreement with a second connection shows that the recalculation committed its own work.
    EXPECT_EQ(margensEmOutraConexao(30), margensNoModulo(30));
    // The recalculation also sets the three SQL expressions for the mode, so that margins computed
    // in queries follow the same definition as the stored ones. The total is a bare expression,
    // while the other two carry the alias LUCROP.
    EXPECT_EQ(dm->LucroSQLTotal, QStringLiteral("(SUM(LUCRO)/SUM(CUSTO))*100"));
    EXPECT_EQ(dm->LucroSQLAgrupado,
              QStringLiteral(
                  "(CAST(SUM(VENDA-CUSTO) AS NUMERIC (18,2))/(CAST(COALESCE(SUM(CUSTO),SUM(VENDA-CUSTO)) "
                  "AS NUMERIC (18,2))))*100 AS LUCROP"));
    EXPECT_EQ(
        dm->LucroSQLLinha,
        QStringLiteral("(CAST(VENDAS-CUSTO AS NUMERIC (18,2))/(CAST(COALESCE(CUSTO,VENDAS-CUSTO) AS NUMERIC "
                       "(18,2))))*100 AS LUCROP"));

    modo(1);
    // The margins are derived again from cost and prices, not from the mode 0 margins. For product
    // 30 that is (price - 8) / price x 100: 10 gives 20, 16 gives 50, 4 gives -100, and 9 gives
    // 11.11111 after rounding to five decimals. Its markup of 120 is cut to 99.99.
    dm->RecalcularMargemLucro();
    // A price of 0 gives 0, a price without cost 100; the markup is kept
    // within 0 .. 99.99. The prices themselves never change.
    EXPECT_EQ(margensNoModulo(30), "20;50;0;0;-100;11.11111;99.99");
    // Only the first price of product 31 is set, so only that margin is 100; a price of 0 is
    // decided before the missing cost. The markup of 50 is already in range and stays.
    EXPECT_EQ(margensNoModulo(31), "100;0;0;0;0;0;50");
    EXPECT_EQ(margensNoModulo(32), "0;0;0;0;0;0;0");
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT PRO_VALOR1 || ' ' || PRO_VALORPROMO FROM PRODUTOS WHERE PRO_CODIGO = 30")),
              QStringLiteral("10.000 9.000"));
    EXPECT_EQ(dm->LucroSQLTotal, QStringLiteral("100-((SUM(CUSTO)/SUM(VENDA))*100)"));
    // COALESCE divides by 1 where the sales are null.
    EXPECT_EQ(
        dm->LucroSQLAgrupado,
        QStringLiteral("100-((CAST(SUM(CUSTO) AS NUMERIC (18,2))*100)/CAST(COALESCE(SUM(VENDA),1) AS NUMERIC "
                       "(18,2))) AS LUCROP"));
    EXPECT_EQ(dm->LucroSQLLinha,
              QStringLiteral(
                  "100-((CAST(CUSTO AS NUMERIC (18,2))*100)/CAST(COALESCE(VENDAS,1) AS NUMERIC (18,2))) AS "
                  "LUCROP"));

    // Any other mode changes nothing.
    modo(2);
    marcarExpressoes();
    dm->RecalcularMargemLucro();
    EXPECT_EQ(margensNoModulo(30), "20;50;0;0;-100;11.11111;99.99");
    EXPECT_EQ(expressoes(), QStringLiteral("antes total|antes agrupado|antes linha"));
}

TEST_F(MargensLoja, AStatementFailingInTheMiddleLeavesEveryMarginAsBefore)
{
    // The third margin refuses any change, so each mode fails after it has
    // rewritten the first two.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_MARGEM 'margem recusada'"));
    // The trigger acts on updates only, so the products can still be inserted with their starting
    // margins. Position 99 lets triggers with lower positions run first, and IS DISTINCT FROM
    // compares nulls as well.
    exec(QStringLiteral(
        "CREATE TRIGGER PRODUTOS_TESTE_MARGEM FOR PRODUTOS ACTIVE BEFORE UPDATE POSITION 99 AS "
        "BEGIN IF (NEW.PRO_LUCRO3 IS DISTINCT FROM OLD.PRO_LUCRO3) THEN EXCEPTION E_TESTE_MARGEM; "
        "END"));
    produtos();
    for (int m : {0, 1}) {
        SCOPED_TRACE(m);
        modo(m);
        marcarExpressoes();
        // The database error has to reach the caller; a recalculation that swallowed it would look
        // like a success.
        EXPECT_THROW(dm->RecalcularMargemLucro(), std::exception);
        for (int p : {30, 31, 32}) {
            const std::string antes = p == 30   ? "7;7;7;7;7;7;120"
                                      : p == 31 ? "7;7;7;7;7;7;50"
                                                : "7;7;7;7;7;7;-5";
            // The module's own transaction must not keep the first two margins rewritten, and the
            // other connection must not find them committed. Both reads are needed, because either
            // one alone would miss the other case.
            EXPECT_EQ(margensNoModulo(p), antes) << p;
            EXPECT_EQ(margensEmOutraConexao(p), antes) << p;
        }
        // The expressions may change only together with the margins. Otherwise queries would
        // compute by the new mode while the stored margins still follow the old one.
        EXPECT_EQ(expressoes(), QStringLiteral("antes total|antes agrupado|antes linha"));
    }
}

} // namespace
