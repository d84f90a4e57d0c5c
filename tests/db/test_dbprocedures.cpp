// The stored procedures and the bookkeeping triggers of the schema script, run
// on a real database with a small store (tests/fixtures/db/store.sql): what
// the program reads back after each movement.
#include "fbtestdb.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

QString scriptPath() { return testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")); }

// Statements of a fixture file: separated by ";" at the end of a line, "--"
// lines are comments.
QStringList statementsOf(const QString &fixture)
{
    QStringList out;
    QString current;
    for (const QString &line : QString::fromLatin1(testutil::readFile(testutil::fixture(fixture))).split('\n')) {
        if (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        // The test looks at the end of the line, so a semicolon inside a line does not split a
        // statement, and text after the last closing semicolon is dropped. The semicolon itself is
        // cut off, because each entry is sent to the engine as a single statement.
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    return out;
}

// Gives each test a database file of its own in a fresh folder, with the schema and the small
// store loaded. That is why the tests can use fixed keys such as sale 1 without meeting each
// other's rows, and why stock and balances can be compared with absolute numbers.
class DbProcedures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = testutil::tempDir();
        path = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
        const QString errors = fbtest::workingDatabase(scriptPath(), path);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with `db`
        // still null.
        ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
        db = std::make_unique<fbtest::Database>(path);
        for (const QString &sql : statementsOf(QStringLiteral("db/store.sql")))
            db->execute(sql);
    }

    // Each call commits before it returns, so what the triggers did is visible to the next read
    // and to other attachments.
    void run(const QString &sql) { db->execute(sql); }

    // Gives the first column of the first row. A missing row has a text of its own, which keeps it
    // apart from a null or empty value.
    QString text(const QString &sql)
    {
        const auto rows = db->rows(sql);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().value(0);
    }

    // Text that is not a number, the missing-row text included, reads as 0; where an expected 0
    // must also prove that the row exists, compare with text() or rows() instead.
    double num(const QString &sql) { return text(sql).toDouble(); }

    double stock(int product) { return num(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = %1").arg(product)); }
    double balance(int customer) { return num(QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = %1").arg(customer)); }
    int points(int customer) { return int(num(QStringLiteral("SELECT CON_PONTOS FROM CONTATOS WHERE CON_CODIGO = %1").arg(customer))); }

    // A sale head: closed (pago 0) or quote (1), with a tab amount and a delivery form.
    void sale(int code, int customer, int pago, double fiado = 0, int entrega = 0)
    {
        // The numbered places follow the column list, not the parameter order: `entrega` fills %4
        // and `fiado` %5. Freight and rebate are written as 0, so a test that needs them updates
        // the head afterwards.
        run(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                           "VEN_ENTREGA, VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO, PDV_CODIGO) VALUES "
                           "(%1, CURRENT_DATE, CURRENT_TIME, %2, 1, %3, %4, %5, 0, 0, 1)")
                .arg(code).arg(customer).arg(pago).arg(entrega).arg(fiado));
    }

    // Inserts an item without cost and commission, which leaves them to be filled from the
    // product. On a closed sale the insert itself moves the stock; on a quote the stock waits
    // until the head is closed.
    void saleItem(int code, int saleCode, int product, double qty, double value, double discount = 0, double surcharge = 0)
    {
        run(QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR, "
                           "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE) VALUES (%1, %2, %3, %4, %5, %6, %7, 0)")
                .arg(code).arg(saleCode).arg(product).arg(qty).arg(value).arg(discount).arg(surcharge));
    }

    // A closed purchase of `qty` units of a product and its receipt.
    void purchase(int code, int item, int product, double qty, double cost, double averageCost)
    {
        // Contact 3 is the supplier in these purchases. The delivered quantity starts at 0, so the
        // goods count as outstanding until receive() adds delivery rows.
        run(QStringLiteral("INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, COP_PAGO) VALUES "
                           "(%1, CURRENT_DATE, CURRENT_TIME, 3, 0)").arg(code));
        run(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR, "
                           "COI_ACRESCIMO, COI_DESCONTO, COI_VALORMED, COI_QTDE_ENTREGUE) VALUES (%1, %2, %3, %4, %5, 0, 0, %6, 0)")
                .arg(item).arg(code).arg(product).arg(qty).arg(cost).arg(averageCost));
    }

    // Records a delivery, which may be a part of the item's quantity; this row, not the purchase,
    // is what brings goods into stock.
    void receive(int code, int purchaseCode, int item, int product, double qty)
    {
        run(QStringLiteral("INSERT INTO COMPRASENTREGAS (COE_CODIGO, COP_CODIGO, COI_CODIGO, PRO_CODIGO, COE_DATA, COE_HORA, "
                           "COE_QTDE) VALUES (%1, %2, %3, %4, CURRENT_DATE, CURRENT_TIME, %5)")
                .arg(code).arg(purchaseCode).arg(item).arg(product).arg(qty));
    }

    // Members are destroyed in reverse order, so `db` must stay after `dir`: the attachment is
    // closed before the folder with the file is removed.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<fbtest::Database> db;
};

} // namespace

TEST_F(DbProcedures, ServerDateAndTimeAreTheServersClock)
{
    EXPECT_EQ(text("SELECT DATA FROM SP_SERVERDATE"), text("SELECT CURRENT_DATE FROM RDB$DATABASE"));
    // The clock moves on between two queries, so the time is checked for presence and not
    // compared.
    EXPECT_FALSE(text("SELECT HORA FROM SP_SERVERTIME").isEmpty());
}

TEST_F(DbProcedures, PriceComesFromTheTableOrTheDefaultPrice)
{
    // The promotion dates are relative to the server's day, so the cases hold on whichever day the
    // test runs: product 10 ends today and still counts, product 12 ended yesterday.
    run("UPDATE PRODUTOS SET PRO_VALORPROMO = 30, PRO_DATAPROMO = CURRENT_DATE WHERE PRO_CODIGO = 10");
    run("UPDATE PRODUTOS SET PRO_VALORPROMO = 5, PRO_DATAPROMO = CURRENT_DATE - 1 WHERE PRO_CODIGO = 12");
    run("UPDATE PRODUTOS SET PRO_VALORPROMO = 0, PRO_DATAPROMO = CURRENT_DATE WHERE PRO_CODIGO = 14");
    // Tables 1 to 5 give product 10 its five prices even while the promotion runs. Both 0 and 9
    // count as no table and fall to the promotion, or to table 1's price when there is none.
    struct Case { int product, table; double price; } const cases[] = {
        {10, 1, 40}, {10, 2, 38}, {10, 3, 36}, {10, 4, 34}, {10, 5, 32}, // a table: its price
        {10, 0, 30}, {10, 9, 30},  // no table: the promotion, which ends today
        {12, 0, 15},               // promotion ended yesterday: table 1
        {14, 0, 25},               // a promotional price of 0 is no promotion
        {999, 1, 0},               // unknown product
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT VALOR FROM SP_GETPRECO(%1,%2)").arg(c.product).arg(c.table)), c.price)
            << "product " << c.product << " table " << c.table;
}

TEST_F(DbProcedures, ItemsTakeTheProductsCostAndCommission)
{
    run("UPDATE PRODUTOS SET PRO_COMISSAOPOR = 10, PRO_COMISSAOVAL = 0.5 WHERE PRO_CODIGO = 10");
    sale(1, 2, 0);
    saleItem(1, 1, 10, 2, 42, 2); // net unit 40: commission 0.50 + 4.00 per unit
    EXPECT_EQ(db->rows("SELECT VEI_CUSTO, VEI_COMISSAO FROM VENDASITENS WHERE VEI_CODIGO = 1").value(0),
              (QStringList{"20.000000", "4.5000"}));
    // The commission of 0 is written out, which shows that a given zero is kept and just a value
    // left out is filled in.
    run("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR, VEI_CUSTO, VEI_COMISSAO) "
        "VALUES (2, 1, 10, 1, 40, 18, 0)"); // given values are kept
    EXPECT_EQ(db->rows("SELECT VEI_CUSTO, VEI_COMISSAO FROM VENDASITENS WHERE VEI_CODIGO = 2").value(0),
              (QStringList{"18.000000", "0.0000"}));
    run("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, OSE_PAGO, OSE_CANCELADA) VALUES (1, CURRENT_DATE, 2, 1, 0, 1)");
    run("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR) VALUES (1, 1, 10, 1, 40)");
    // Commission is summed per unit sold: the first sale item gives 2 x 4.50 = 9.00, the second 0,
    // and the order item 0.50 + 10% of 40 = 4.50, together 13.50.
    EXPECT_EQ(text("SELECT SUM(COMISSAO) TOTAL FROM SP_COMISSAO WHERE FUN_CODIGO = 1 AND DATA >= CURRENT_DATE AND DATA <= CURRENT_DATE"),
              "13.50");
}

TEST_F(DbProcedures, TotalsOfEveryMovementKind)
{
    // Sale: 2 x (10 - 1 + 0.5) + 1 x 5 = 24; total = items + freight - rebate.
    sale(1, 2, 1);
    saleItem(1, 1, 10, 2, 10, 1, 0.5);
    saleItem(2, 1, 14, 1, 5);
    EXPECT_DOUBLE_EQ(num("SELECT * FROM SP_GETTOTALVENDA(1)"), 24);
    run("UPDATE VENDAS SET VEN_FRETE = 3, VEN_ABATIMENTO = 1 WHERE VEN_CODIGO = 1");
    // The head does not get its total from the item inserts tested here but from this call, which
    // stores 24 + 3 - 1 = 26 and the cost of the goods.
    run("EXECUTE PROCEDURE SP_SETTOTALVENDA(1)");
    EXPECT_DOUBLE_EQ(num("SELECT VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO = 1"), 26);
    EXPECT_DOUBLE_EQ(num("SELECT VEN_CUSTO FROM VENDAS WHERE VEN_CODIGO = 1"), 2 * 20 + 10); // item costs from products
    // A sale that does not exist totals 0.
    EXPECT_DOUBLE_EQ(num("SELECT TOTAL FROM SP_GETTOTALVENDA(99)"), 0);

    // Purchase: 4 x (7 + 1 - 0.5) = 30.
    run("INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, COP_PAGO) VALUES (1, CURRENT_DATE, 3, 0)");
    run("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR, COI_ACRESCIMO, COI_DESCONTO) "
        "VALUES (1, 1, 10, 4, 7, 1, 0.5)");
    EXPECT_DOUBLE_EQ(num("SELECT TOTAL FROM SP_GETTOTALCOMPRA(1)"), 30);

    // Service order: products and services apart.
    run("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, OSE_PAGO, OSE_CANCELADA) VALUES (1, CURRENT_DATE, 2, 1, 1, 1)");
    run("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR, OSI_DESCONTO, OSI_ACRESCIMO) "
        "VALUES (1, 1, 10, 1, 40, 5, 0)");
    run("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR, OSI_DESCONTO, OSI_ACRESCIMO) "
        "VALUES (2, 1, 11, 2, 80, 0, 10)");
    // The two item kinds are told apart by the product: 1 x (40 - 5 + 0) = 35 for product 10 and 2
    // x (80 - 0 + 10) = 180 for service 11, which add up to the 215 stored on the head.
    EXPECT_DOUBLE_EQ(num("SELECT TOTAL FROM SP_GETTOTALOSPRODUTOS(1)"), 35);
    EXPECT_DOUBLE_EQ(num("SELECT TOTAL FROM SP_GETTOTALOSSERVICOS(1)"), 180);
    run("EXECUTE PROCEDURE SP_SETTOTALORDEMSERV(1)");
    EXPECT_EQ(db->rows("SELECT OSE_VALPRODUTOS, OSE_VALSERVICOS, OSE_TOTAL FROM ORDEMSERV WHERE OSE_CODIGO = 1").value(0),
              (QStringList{"35.00", "180.00", "215.00"}));

    // Rental: value and sale value of the goods.
    run("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, LOC_PAGO) VALUES (1, CURRENT_DATE, 2, 1)");
    run("INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR, LOI_VALORVENDA) VALUES (1, 1, 10, 2, 12.5, 40)");
    // Both totals multiply by the quantity: 2 x 12.50 = 25 for the rental and 2 x 40 = 80 for the
    // value of the goods.
    EXPECT_EQ(db->rows("SELECT TOTAL, TOTALVENDA FROM SP_GETTOTALLOCA(1)").value(0), (QStringList{"25.00", "80.00"}));
    run("EXECUTE PROCEDURE SP_SETTOTALLOCA(1)");
    EXPECT_EQ(db->rows("SELECT LOC_VALOR, LOC_VALORVENDA FROM LOCACAO WHERE LOC_CODIGO = 1").value(0), (QStringList{"25.00", "80.00"}));

    // SAT sale: quantity x unit - discount + other.
    run("INSERT INTO SAT (SAT_CODIGO, VEN_CODIGO) VALUES (1, 1)");
    run("INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, SAP_QCOM, SAP_VUNCOM, SAP_VDESC, SAP_VOUTRO) VALUES (1, 1, 10, 3, 10, 2, 1)");
    EXPECT_DOUBLE_EQ(num("SELECT TOTAL FROM SP_GETTOTALSAT(1)"), 29);
}

// Follows product 10 through each kind of movement, checking the running stock after every step.
// The steps build on each other, so inserting or removing one shifts all the numbers after it.
TEST_F(DbProcedures, StockFollowsPurchasesSalesCancellationsAndReturns)
{
    purchase(1, 1, 10, 10, 18, 19);
    EXPECT_EQ(db->rows("SELECT COP_CODIGO, COI_CODIGO, FALTA FROM SP_COMPRASENTREGAR").value(0), (QStringList{"1", "1", "10.000000"}));
    EXPECT_DOUBLE_EQ(stock(10), 0) << "an undelivered purchase is not stock yet";

    // Delivered in two parts to show that they add up: 4 + 6 fills the 10 ordered, and the
    // purchase then leaves the list of outstanding deliveries.
    receive(1, 1, 1, 10, 4);
    receive(2, 1, 1, 10, 6);
    EXPECT_DOUBLE_EQ(stock(10), 10);
    EXPECT_DOUBLE_EQ(num("SELECT COI_QTDE_ENTREGUE FROM COMPRASITENS WHERE COI_CODIGO = 1"), 10);
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_COMPRASENTREGAR"), "0");
    // The two costs come from different columns of the item: the product's cost takes the average
    // of 19, the purchase cost the price paid of 18.
    EXPECT_DOUBLE_EQ(num("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 10"), 19) << "average cost of the item";
    EXPECT_DOUBLE_EQ(num("SELECT PRO_CUSTOCOMPRA FROM PRODUTOS WHERE PRO_CODIGO = 10"), 18);

    sale(1, 2, 1); // a quote moves nothing
    saleItem(1, 1, 10, 3, 40);
    saleItem(2, 1, 11, 1, 80); // a service keeps no stock
    EXPECT_DOUBLE_EQ(stock(10), 10);
    // Closing is an update of the head alone, yet it has to book the items already there: 10 - 3 =
    // 7.
    run("UPDATE VENDAS SET VEN_PAGO = 0 WHERE VEN_CODIGO = 1"); // closed
    EXPECT_DOUBLE_EQ(stock(10), 7);
    EXPECT_DOUBLE_EQ(stock(11), 0);
    // The ledger holds the sale as a negative quantity of type 3, with the sale's key behind VEN
    // as its reference.
    EXPECT_EQ(db->rows("SELECT ESC_TIPO, ESC_QTDE, ESC_ID FROM ESTOQUECONTA WHERE ESC_ID2 = '1' AND ESC_TIPO = 3").value(0),
              (QStringList{"3", "-3.000000", "VEN1"}));
    // The change of quantity on a closed sale books the difference: 3 becomes 5 and the stock
    // falls from 7 to 5.
    run("UPDATE VENDASITENS SET VEI_QTDE = 5 WHERE VEI_CODIGO = 1");
    EXPECT_DOUBLE_EQ(stock(10), 5);
    run("UPDATE VENDAS SET VEN_PAGO = 1 WHERE VEN_CODIGO = 1"); // back to a quote: cancelled
    EXPECT_DOUBLE_EQ(stock(10), 10);
    run("UPDATE VENDAS SET VEN_PAGO = 0 WHERE VEN_CODIGO = 1");
    // Removing the item gives its 5 units back; the new item of 2 below then leaves 8, and
    // deleting the whole sale returns those as well.
    run("DELETE FROM VENDASITENS WHERE VEI_CODIGO = 1");
    EXPECT_DOUBLE_EQ(stock(10), 10);
    saleItem(3, 1, 10, 2, 40);
    EXPECT_DOUBLE_EQ(stock(10), 8);
    run("DELETE FROM VENDAS WHERE VEN_CODIGO = 1");
    EXPECT_DOUBLE_EQ(stock(10), 10) << "a deleted sale gives its goods back";

    // Adjustment, loan, service order, rental out and back, voucher.
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 10, 0, 1.5)");
    EXPECT_DOUBLE_EQ(stock(10), 8.5);
    // A loan names no quantity and takes one unit, from 8.5 to 7.5, which comes back when the
    // return date is set.
    run("INSERT INTO EMPRESTIMOS (EMP_CODIGO, EMP_DATA, PRO_CODIGO, CON_CODIGO) VALUES (1, CURRENT_DATE, 10, 2)");
    EXPECT_DOUBLE_EQ(stock(10), 7.5);
    run("UPDATE EMPRESTIMOS SET EMP_DEVOLVIDO = CURRENT_DATE WHERE EMP_CODIGO = 1");
    EXPECT_DOUBLE_EQ(stock(10), 8.5);
    run("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, OSE_PAGO, OSE_CANCELADA) VALUES (1, CURRENT_DATE, 2, 0, 1)");
    run("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR) VALUES (1, 1, 10, 1, 40)");
    EXPECT_DOUBLE_EQ(stock(10), 7.5);
    run("UPDATE ORDEMSERV SET OSE_CANCELADA = 0 WHERE OSE_CODIGO = 1"); // 0 = cancelled
    EXPECT_DOUBLE_EQ(stock(10), 8.5);
    run("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, LOC_PAGO) VALUES (1, CURRENT_DATE, 2, 0)");
    run("INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR) VALUES (1, 1, 10, 2, 5)");
    EXPECT_DOUBLE_EQ(stock(10), 6.5);
    EXPECT_EQ(db->rows("SELECT CODITEM, CODLOCA, QTDE FROM SP_DEVOL").value(0), (QStringList{"1", "1", "2.000"}));
    // For a rental it is the item's return date that brings the 2 units back, and the item leaves
    // the list of goods still out.
    run("UPDATE LOCACAOITENS SET LOI_DEVOLVIDO = CURRENT_DATE WHERE LOI_CODIGO = 1"); // returned
    EXPECT_DOUBLE_EQ(stock(10), 8.5);
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_DEVOL"), "0");
    run("INSERT INTO VALES (VAL_CODIGO, VAL_DATA, FUN_CODIGO, PRO_CODIGO, VAL_QTDE) VALUES (1, CURRENT_DATE, 1, 10, 0.5)");
    EXPECT_DOUBLE_EQ(stock(10), 8);

    // Stock always equals its ledger, and the recount rebuilds the same stock.
    EXPECT_DOUBLE_EQ(num("SELECT SUM(ESC_QTDE) FROM ESTOQUECONTA WHERE PRO_CODIGO = 10"), 8);
    // Writes each source of movements again without changing it, so that the triggers rebuild the
    // ledger and the stock from nothing. The first two statements must stay first: the ledger is
    // emptied, then the balance is set to 0, whatever emptying the ledger did to it.
    const QStringList recount = {
        "DELETE FROM ESTOQUECONTA", "UPDATE PRODUTOS SET PRO_ESTOQUE = 0",
        "UPDATE VENDASITENS SET VEI_QTDE = VEI_QTDE", "UPDATE ORDEMSERVITENS SET OSI_QTDE = OSI_QTDE",
        "UPDATE ESTOQUE SET EST_DATA = EST_DATA", "UPDATE COMPRASENTREGAS SET COE_DATA = COE_DATA",
        "UPDATE EMPRESTIMOS SET EMP_DATA = EMP_DATA", "UPDATE LOCACAOITENS SET LOI_QTDE = LOI_QTDE",
        "UPDATE PRODUZIR SET PRD_DATA = PRD_DATA", "UPDATE RMA SET RMA_DATA = RMA_DATA",
        "UPDATE VALES SET VAL_DATA = VAL_DATA", "UPDATE VENDACONSIGNADA SET VEC_DATA = VEC_DATA",
        "UPDATE VENDARESERVA SET VER_DATA = VER_DATA"};
    for (const QString &sql : recount)
        run(sql);
    EXPECT_DOUBLE_EQ(stock(10), 8);
    // The same recount for a single product. The condition is simply appended, so each statement
    // of the list must have no WHERE of its own and its table must have a PRO_CODIGO column.
    for (const QString &sql : recount)
        run(sql + QStringLiteral(" WHERE PRO_CODIGO = 10"));
    EXPECT_DOUBLE_EQ(stock(10), 8);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(ESPERADO) FROM SP_ESTOQUECONFERE WHERE PRO_CODIGO = 10"), 8);
}

TEST_F(DbProcedures, DeferredStockIsAddedWhenTheStartUpSettlesIt)
{
    // With this setting on, a movement is written to the ledger and marked, but the product's
    // balance is left at 0. Clearing the mark below is what adds the 5 units.
    run("UPDATE CONFIGURA SET CFG_ESTOQUE_ACERTAR = 1");
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 10, 5, 0)");
    EXPECT_DOUBLE_EQ(stock(10), 0);
    run("UPDATE ESTOQUECONTA SET ESC_ACERTAR = 0 WHERE ESC_ACERTAR = 1");
    EXPECT_DOUBLE_EQ(stock(10), 5);
}

// Follows the tab of customer 2 step by step; a positive balance is debt and a negative one is
// credit. As each number rests on the step before, a new step must leave the balance as it found
// it or the later values change.
TEST_F(DbProcedures, TabBalanceFollowsTabSalesAndPayments)
{
    sale(1, 2, 0, 50);
    EXPECT_DOUBLE_EQ(balance(2), 50);
    EXPECT_EQ(db->rows("SELECT FIA_ID, FIA_DEBITO, FIA_CREDITO FROM FIADO WHERE CON_CODIGO = 2").value(0),
              (QStringList{"VEN1", "50.00", "0.00"}));
    sale(2, 2, 1, 30); // a quote puts nothing on the tab
    EXPECT_DOUBLE_EQ(balance(2), 50);
    // a payment, written as the tab payment dialog writes it
    run("INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_MOTIVO, FIA_ID, FIA_DATA, FIA_HORA, FIA_CREDITO, FIA_DEBITO, FIA_FORMA, PDV_CODIGO) "
        "VALUES (100, 2, 'PAGAMENTO DE CONTA', '', CURRENT_DATE, CURRENT_TIME, 20, 0, 1, 1)");
    EXPECT_DOUBLE_EQ(balance(2), 30);
    // The debit row is rewritten with the new amount, not added to: 70 - 20 paid = 50, and the
    // count below proves there is still one row for the sale.
    run("UPDATE VENDAS SET VEN_FIADO = 70 WHERE VEN_CODIGO = 1");
    EXPECT_DOUBLE_EQ(balance(2), 50);
    EXPECT_EQ(text("SELECT COUNT(*) FROM FIADO WHERE FIA_ID = 'VEN1'"), "1");
    run("UPDATE VENDAS SET CON_CODIGO = 4 WHERE VEN_CODIGO = 1"); // the debt moves with the customer
    // The payment of 20 stays with customer 2, who is left with a credit, while the whole debit of
    // 70 goes to customer 4.
    EXPECT_DOUBLE_EQ(balance(2), -20);
    EXPECT_DOUBLE_EQ(balance(4), 70);
    run("UPDATE VENDAS SET CON_CODIGO = 2 WHERE VEN_CODIGO = 1");

    // Spoils the stored balance on purpose; the procedure has to work it out again from the tab
    // rows, 70 - 20 = 50.
    run("UPDATE CONTATOS SET CON_SALDO = 999 WHERE CON_CODIGO = 2");
    run("EXECUTE PROCEDURE SP_ATUALIZAFIADO(2)");
    EXPECT_DOUBLE_EQ(balance(2), 50);

    const auto daily = db->rows("SELECT ANTERIOR, VENDA, PAGTO, ATUAL FROM SP_FIADODIARIO(2, CURRENT_DATE, CURRENT_DATE)");
    // One debit and one payment give two lines, and the last one carries the final balance. The
    // size is asserted because last() needs a row.
    ASSERT_EQ(daily.size(), 2);
    EXPECT_EQ(daily.last().value(3), "50.00");

    run("UPDATE VENDAS SET VEN_PAGO = 1 WHERE VEN_CODIGO = 1"); // reopened: the tab debit goes
    EXPECT_DOUBLE_EQ(balance(2), -20);
    run("DELETE FROM FIADO WHERE FIA_CODIGO = 100");
    EXPECT_DOUBLE_EQ(balance(2), 0);

    // Orders and rentals put their amounts on the tab too, 15 + 5 = 20; cancelling the order then
    // takes away its 15 alone.
    run("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, OSE_PAGO, OSE_CANCELADA, OSE_FIADO) VALUES (1, CURRENT_DATE, 2, 0, 1, 15)");
    run("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, LOC_PAGO, LOC_FIADO) VALUES (1, CURRENT_DATE, 2, 0, 5)");
    EXPECT_DOUBLE_EQ(balance(2), 20);
    run("UPDATE ORDEMSERV SET OSE_CANCELADA = 0 WHERE OSE_CODIGO = 1");
    EXPECT_DOUBLE_EQ(balance(2), 5);
}

TEST_F(DbProcedures, PointsAreEarnedBySalesAndSpentOnProducts)
{
    sale(1, 2, 0);
    saleItem(1, 1, 14, 3, 25);  // 2 points per unit
    saleItem(2, 1, 10, 1, 40);  // no points
    // Product 14 earns 3 x 2 = 6 points and product 10 none, so just one points row exists.
    // Raising the quantity to 5 makes it 10, and reopening the sale as a quote takes them away
    // until it is closed again.
    EXPECT_EQ(points(2), 6);
    EXPECT_EQ(db->rows("SELECT PON_ID, PON_CREDITO, PRO_CODIGO FROM PONTOS").value(0), (QStringList{"VEN1", "6", "14"}));
    run("UPDATE VENDASITENS SET VEI_QTDE = 5 WHERE VEI_CODIGO = 1");
    EXPECT_EQ(points(2), 10);
    run("UPDATE VENDAS SET VEN_PAGO = 1 WHERE VEN_CODIGO = 1");
    EXPECT_EQ(points(2), 0) << "a quote earns nothing";
    run("UPDATE VENDAS SET VEN_PAGO = 0 WHERE VEN_CODIGO = 1");
    EXPECT_EQ(points(2), 10);

    sale(2, 1, 0); // the walk-in customer earns no points
    saleItem(3, 2, 14, 4, 25);
    EXPECT_EQ(points(1), 0);
    EXPECT_EQ(text("SELECT COUNT(*) FROM PONTOS WHERE CON_CODIGO = 1"), "0");

    // Exchange, written as the exchange window writes it: points and one unit leave.
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 14, 20, 0)");
    // Compared with the value read here, since the two sales above have already taken units of
    // product 14.
    const double before = stock(14);
    // The debit of 8 leaves 10 - 8 = 2 points, and the same row takes one unit from stock;
    // deleting it undoes both.
    run("INSERT INTO PONTOS (PON_CODIGO, PRO_CODIGO, PON_DATA, PON_HORA, PON_CREDITO, PON_DEBITO, CON_CODIGO, PON_DETALHES) "
        "VALUES (100, 14, CURRENT_DATE, CURRENT_TIME, 0, 8, 2, 'TROCA DE PONTOS POR PRODUTO')");
    EXPECT_EQ(points(2), 2);
    EXPECT_DOUBLE_EQ(stock(14), before - 1);
    run("DELETE FROM PONTOS WHERE PON_CODIGO = 100");
    EXPECT_EQ(points(2), 10);
    EXPECT_DOUBLE_EQ(stock(14), before);
}

TEST_F(DbProcedures, DeliveryAndProductionQueuesFollowTheSale)
{
    // Product 13 is the raw material used up by the production step at the end.
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 13, 100, 0)");
    sale(1, 2, 0, 0, 3);
    saleItem(1, 1, 10, 4, 40);
    saleItem(2, 1, 11, 1, 80); // a service is not delivered
    saleItem(3, 1, 12, 2, 15); // own-made: produced
    // The queue is filled by this call and not by the sale itself. Items 1 and 3 enter it, the
    // service does not, and nothing counts as delivered yet.
    run("EXECUTE PROCEDURE SP_VENDAENTREGAR(1)");
    EXPECT_EQ(db->rows("SELECT VEI_CODIGO, ENT_TIPO, ENT_QTDE, ENT_ENTREGUE, CON_CODIGO FROM ENTREGAR ORDER BY VEI_CODIGO"),
              (QList<QStringList>{{"1", "3", "4.000", "0.000", "2"}, {"3", "3", "2.000", "0.000", "2"}}));

    run("INSERT INTO ENTREGUE (ENG_CODIGO, VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ROM_CODIGO, ENG_QTDE) VALUES (1, 1, 1, 2, 10, 1, 1.5)");
    run("INSERT INTO ENTREGUE (ENG_CODIGO, VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ROM_CODIGO, ENG_QTDE) VALUES (2, 1, 1, 2, 10, 1, 1)");
    EXPECT_DOUBLE_EQ(num("SELECT ENT_ENTREGUE FROM ENTREGAR WHERE VEI_CODIGO = 1"), 2.5);
    // Both lines are still open: item 1 lacks 4 - 2.5 = 1.5 and item 3 its whole 2.
    EXPECT_EQ(text("SELECT COUNT(VEI_CODIGO) AS TOTAL FROM ENTREGAR WHERE ENT_QTDE - ENT_ENTREGUE <> 0"), "2");
    EXPECT_DOUBLE_EQ(num("SELECT SUM(QTDE) FROM SP_ROMCARGA WHERE ROM_CODIGO = 1"), 2.5);
    run("DELETE FROM ENTREGUE WHERE ENG_CODIGO = 2");
    EXPECT_DOUBLE_EQ(num("SELECT ENT_ENTREGUE FROM ENTREGAR WHERE VEI_CODIGO = 1"), 1.5);
    run("UPDATE VENDASITENS SET VEI_QTDE = 6 WHERE VEI_CODIGO = 1");
    run("EXECUTE PROCEDURE SP_VENDAENTREGAR(1)"); // run again: quantities follow, deliveries stay
    EXPECT_EQ(db->rows("SELECT ENT_QTDE, ENT_ENTREGUE FROM ENTREGAR WHERE VEI_CODIGO = 1").value(0), (QStringList{"6.000", "1.500"}));
    // An item deleted from the sale leaves the queue at the next run of the procedure, so one row
    // remains.
    run("DELETE FROM VENDASITENS WHERE VEI_CODIGO = 3");
    run("EXECUTE PROCEDURE SP_VENDAENTREGAR(1)");
    EXPECT_EQ(text("SELECT COUNT(*) FROM ENTREGAR"), "1");

    // Puts the own-made product back on the sale, as the item deleted above was the one to be
    // produced.
    saleItem(4, 1, 12, 2, 15);
    run("EXECUTE PROCEDURE SP_VENDAPRODUZIR(1)");
    run("EXECUTE PROCEDURE SP_VENDAPRODUZIR(1)"); // twice: still one row
    EXPECT_EQ(db->rows("SELECT VEI_CODIGO, PRO_CODIGO, PRD_QTDE, PRD_OK FROM PRODUZIR").value(0), (QStringList{"4", "12", "2.000", "1"}));
    EXPECT_EQ(db->rows("SELECT CODIGO, QTDE FROM SP_PRODUZIR"), (QList<QStringList>{{"12", "2.000"}}));
    // Read after the sales, which have already lowered the stock, so the check below measures the
    // production alone.
    const double made = stock(12);
    // A PRD_OK of 1 means still to be made and 0 means done. Making 2 units brings in 2 of product
    // 12 and uses 3 of product 13 for each, so 100 - 6 = 94 remain.
    run("UPDATE PRODUZIR SET PRD_OK = 0"); // made: the product enters, its raw material leaves
    EXPECT_DOUBLE_EQ(stock(12), made + 2);
    EXPECT_DOUBLE_EQ(stock(13), 100 - 2 * 3);
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_PRODUZIR"), "0");
}

// The invoice of a rental carries its payments; the header is a normal note
// made in person with the settings' layout version and the emission form
// (and contingency) of its own model.
TEST_F(DbProcedures, InvoiceHeaderAndPaymentFormsFollowTheDocumentAndTheSettings)
{
    // The two models get opposite settings: the NF-e has normal emission with old contingency data
    // left behind, the NFC-e has emission 9 with its own data. A mix-up of the models would show
    // in the header. The empty version has to come out as 4.00.
    run("UPDATE CONFIGURA SET CFG_NFE_VERSAO = NULL, CFG_NFE_FORMAEMISSAO = 1, CFG_NFE_CONTDATA = '2026-01-02', "
        "CFG_NFE_CONTHORA = '08:00:00', CFG_NFE_CONTMOTIVO = 'UMA CONTINGENCIA ENCERRADA', "
        "CFG_NFCE_FORMAEMISSAO = 9, CFG_NFCE_CONTDATA = '2026-03-04', CFG_NFCE_CONTHORA = '09:30:00', "
        "CFG_NFCE_CONTMOTIVO = 'SEM CONEXAO COM A SEFAZ'");
    run("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, LOC_PAGO, LOC_DINHEIRO, LOC_CARTAODEB, CAR_CODIGODEB) "
        "VALUES (1, CURRENT_DATE, 2, 0, 30, 20, 1)");
    run("INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR) VALUES (1, 1, 10, 2, 25)");
    // Selecting from this procedure writes the invoice and returns its key. It persists because
    // rows() commits its transaction after reading.
    const QString locacao = text("SELECT NOTA FROM SP_GERALOCANOTA(1,'NFE')");
    // The nulls are turned into "-" so that a column left empty can be told from an empty text in
    // the comparison.
    const QString cabecalho = "SELECT NTF_MODELO, NTF_SAIDA, NTF_FINALIDADE, NTF_INFPRES, NTF_VERSAO, NTF_FORMAEMISSAO, "
                              "COALESCE(CAST(NTF_DATACONTINGENCIA AS VARCHAR(10)), '-'), "
                              "COALESCE(CAST(NTF_HORACONTINGENCIA AS VARCHAR(13)), '-'), "
                              "COALESCE(NTF_MOTIVOCONTENGENCIA, '-'), NTF_VOLFRETECONTA, NTF_FORMATROCO "
                              "FROM NOTASFISCAIS WHERE NTF_CODIGO = ";
    // With emission form 1 the contingency date, time and reason stay empty, although the settings
    // still hold them.
    EXPECT_EQ(db->rows(cabecalho + locacao).value(0),
              (QStringList{"55", "S", "1", "1", "4.00", "1", "-", "-", "-", "0", "0.000000"}));
    const QString formas = "SELECT NFO_FORMA, NFO_INDPAG, NFO_VALOR, COALESCE(NFO_DESCRICAO, '-') FROM NOTASFORMAS "
                           "WHERE NTF_CODIGO = %1 ORDER BY NFO_CODIGO";
    // Each amount of the rental becomes a payment row: form 4 holds the debit card's 20 with the
    // card's name, form 1 the 30 in cash.
    EXPECT_EQ(db->rows(formas.arg(locacao)),
              (QList<QStringList>{{"4", "0", "20.000000", "CARTAO X"}, {"1", "0", "30.000000", "-"}}));

    // A counter sale on the tab and by cheque as an NFC-e in the off-line
    // contingency the settings hold for that model.
    sale(2, 1, 0, 15);
    run("UPDATE VENDAS SET VEN_CHEQUE = 25, VEN_DINHEIRO = 0 WHERE VEN_CODIGO = 2");
    saleItem(3, 2, 10, 1, 40);
    const QString nfce = text("SELECT NOTA FROM SP_GERAVENDANOTA(2,'','NFCE')");
    EXPECT_EQ(db->rows(cabecalho + nfce).value(0),
              (QStringList{"65", "S", "1", "1", "4.00", "9", "2026-03-04", "09:30:00.0000", "SEM CONEXAO COM A SEFAZ", "9",
                           "0.000000"}));
    // The cheque comes as form 2 and the tab as form 5; the tab is the one marked with payment
    // indicator 1. Together 25 + 15 cover the item of 40, and the cash amount of 0 gives no row.
    EXPECT_EQ(db->rows(formas.arg(nfce)),
              (QList<QStringList>{{"2", "0", "25.000000", "-"}, {"5", "1", "15.000000", "-"}}));
}


TEST_F(DbProcedures, InvoiceIsWrittenFromASaleAndTotalled)
{
    sale(1, 4, 0); // a customer of another state: interstate tax rule
    run("UPDATE VENDAS SET VEN_FRETE = 7 WHERE VEN_CODIGO = 1");
    // The surcharge goes into the invoiced unit price, 40 + 1 = 41, while the discount of 5 per
    // unit is kept apart.
    saleItem(1, 1, 10, 2, 40, 5, 1);
    saleItem(2, 1, 11, 1, 80);
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_NOTASPENDENTES WHERE VEN_CODIGO = 1 AND ORIGEM = 'V'"), "2");

    const QString nota = text("SELECT NOTA FROM SP_GERAVENDANOTA(1,'12345678909','NFE')");
    // The totals are worked out by this separate call, so it has to run before they are read: 2 x
    // 41 = 82 in products, 80 in services, less 2 x 5 in discounts, plus the freight of 7, makes
    // 159.
    run("EXECUTE PROCEDURE SP_TOTAISNOTA(" + nota + ")");
    EXPECT_EQ(db->rows("SELECT CON_CODIGO, NTF_MODELO, NTF_SAIDA, NTF_CANCELADA, NTF_CPF, NTF_SERIE FROM NOTASFISCAIS WHERE NTF_CODIGO = " + nota).value(0),
              (QStringList{"4", "55", "S", "N", "12345678909", "1"}));
    EXPECT_EQ(db->rows("SELECT PRO_CODIGO, NFA_CODIGO, NTI_QTDE, NTI_VALOR, NTI_DESCONTO, NTI_TIPO FROM NOTASITENS WHERE NTF_CODIGO = " + nota + " ORDER BY NTI_CODIGO"),
              (QList<QStringList>{{"10", "2", "2.000000", "41.000000", "5.000000", "1"},
                                  {"11", "2", "1.000000", "80.000000", "0.000000", "5"}}));
    // products 82, services 80, discounts 10, freight 7
    EXPECT_EQ(db->rows("SELECT NTF_PRODUTOS, NTF_SERVICOS, NTF_VALORDESCONTOS, NTF_FRETE, NTF_TOTAL FROM NOTASFISCAIS WHERE NTF_CODIGO = " + nota).value(0),
              (QStringList{"82.000000", "80.000000", "10.000000", "7.000000", "159.000000"}));
    // The sale and its items now point to the invoice, which takes them off the pending list and
    // is what makes a second invoice impossible below.
    EXPECT_EQ(text("SELECT NTF_CODIGO FROM VENDAS WHERE VEN_CODIGO = 1"), nota);
    EXPECT_EQ(text("SELECT COUNT(*) FROM VENDASITENS WHERE NTF_CODIGO = " + nota), "2");
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_NOTASPENDENTES WHERE VEN_CODIGO = 1 AND ORIGEM = 'V'"), "0");
    // The product line is net of its discount: 82 - 10 = 72.
    EXPECT_EQ(db->rows("SELECT CODIGO, QTDE, TOTAL FROM SP_GETNOTAITENSPRODUTOS(" + nota + ")"),
              (QList<QStringList>{{"10", "2.000000", "72.00"}}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_GETNOTAITENSSERVICOS(" + nota + ")"), "1");
    // rows() rolls back when the procedure raises its error, so the refused call must leave the
    // number of invoices at 1.
    EXPECT_THROW(db->rows("SELECT NOTA FROM SP_GERAVENDANOTA(1,'','NFE')"), fbtest::Error) << "nothing left to invoice";
    EXPECT_EQ(text("SELECT COUNT(*) FROM NOTASFISCAIS"), "1") << "the refused call left no invoice behind";

    // Service order: products first, then services; NFC-e for the consumer.
    run("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, OSE_PAGO, OSE_CANCELADA) VALUES (1, CURRENT_DATE, 2, 0, 1)");
    run("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR) VALUES (1, 1, 10, 1, 40)");
    run("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR) VALUES (2, 1, 11, 1, 80)");
    // The second argument picks the part of the order: 1 for products, 2 for services. NFCEC puts
    // the invoice in the name of customer 1 although the order belongs to customer 2.
    const QString products = text("SELECT NOTA FROM SP_GERAOSNOTA(1,1,'NFCEC')");
    EXPECT_EQ(db->rows("SELECT CON_CODIGO, NTF_MODELO, NTF_SERIE FROM NOTASFISCAIS WHERE NTF_CODIGO = " + products).value(0),
              (QStringList{"1", "65", "2"}));
    EXPECT_EQ(text("SELECT NFA_CODIGO FROM NOTASITENS WHERE NTF_CODIGO = " + products), "3") << "the NFC-e rule";
    // The products are already invoiced, so asking for that part again is refused even for another
    // model; the services can still be invoiced.
    EXPECT_THROW(db->rows("SELECT NOTA FROM SP_GERAOSNOTA(1,1,'NFE')"), fbtest::Error);
    const QString services = text("SELECT NOTA FROM SP_GERAOSNOTA(1,2,'NFE')");
    EXPECT_EQ(db->rows("SELECT PRO_CODIGO, NFA_CODIGO FROM NOTASITENS WHERE NTF_CODIGO = " + services).value(0), (QStringList{"11", "1"}));
    // The order's head keeps the key of the invoice made last, here the one for the services.
    EXPECT_EQ(text("SELECT NTF_CODIGO FROM ORDEMSERV WHERE OSE_CODIGO = 1"), services);

    run("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, LOC_PAGO) VALUES (1, CURRENT_DATE, 2, 0)");
    run("INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR) VALUES (1, 1, 10, 2, 12.5)");
    const QString rental = text("SELECT NOTA FROM SP_GERALOCANOTA(1,'NFE')");
    run("EXECUTE PROCEDURE SP_TOTAISNOTA(" + rental + ")");
    EXPECT_DOUBLE_EQ(num("SELECT NTF_TOTAL FROM NOTASFISCAIS WHERE NTF_CODIGO = " + rental), 25);
    EXPECT_EQ(text("SELECT NTF_CODIGO FROM LOCACAOITENS WHERE LOI_CODIGO = 1"), rental);
}

// Two workstations post sales of the same product at once, each in its own
// attachment and transaction: the second waits for (or is refused by) the
// first, retries, and in the end the stock, the ledger and the customer's tab
// count both sales exactly once.
TEST_F(DbProcedures, TwoTransactionsSellingTheSameProductCountBothSalesOnce)
{
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 10, 100, 0)");
    // A second attachment plays the other workstation. It also has a status object of its own,
    // which lets the thread below use it while the main thread works with `db`.
    fbtest::Database other(path);
    // Posts a closed sale of product 10 with 10 on the tab of customer 2. The code serves as the
    // key of both the sale and its item, so each call needs a new one.
    const auto post = [](fbtest::Transaction &t, int code, double qty) {
        t.execute(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, VEN_PAGO, VEN_FIADO) "
                                 "VALUES (%1, CURRENT_DATE, 2, 0, 10)").arg(code));
        t.execute(QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR) "
                                 "VALUES (%1, %1, 10, %2, 40)").arg(code).arg(qty));
    };

    // Without waiting: the second is refused at once while the first is open,
    // and leaves nothing behind.
    {
        fbtest::Transaction first(*db, true);
        post(first, 1, 3);
        fbtest::Transaction second(other, false);
        // Refused because the open first sale already changed rows that this one has to change
        // too, and its transaction does not wait.
        EXPECT_THROW(post(second, 2, 5), fbtest::Error);
        second.rollback();
        first.commit();
    }
    // 100 - 3 = 97 shows that nothing of the refused sale was kept.
    EXPECT_DOUBLE_EQ(stock(10), 97);

    // Waiting: the second blocks until the first commits, then either goes
    // through or fails with an update conflict and is retried.
    {
        auto first = std::make_unique<fbtest::Transaction>(*db, true);
        post(*first, 3, 4);
        // Plain variables are enough: the thread alone touches them until join(), and the main
        // thread reads them afterwards.
        bool posted = false;
        int attempts = 0;
        std::thread workstation([&] {
            while (!posted && attempts < 5) {
                ++attempts;
                // Each attempt gets a fresh transaction, since the failed one is rolled back whole
                // and the sale has to be posted again from its start. Five attempts are the limit,
                // so a lasting failure ends the test.
                fbtest::Transaction second(other, true);
                try {
                    post(second, 4, 5);
                    second.commit();
                    posted = true;
                } catch (const fbtest::Error &) {
                    second.rollback();
                }
            }
        });
        // Must come before join(): the workstation may be waiting for this very commit, and
        // joining first would block both for good.
        first->commit();
        workstation.join();
        EXPECT_TRUE(posted);
    }
    EXPECT_DOUBLE_EQ(stock(10), 100 - 3 - 4 - 5);

    // Writing a sale item again unchanged (a new salesperson on the items)
    // leaves the product row alone, so it never waits for another sale.
    {
        fbtest::Transaction first(*db, true);
        post(first, 5, 1);
        fbtest::Transaction second(other, false);
        // The item belongs to sale 1, posted earlier, and names the same product that `first` is
        // holding. The transaction does not wait, so touching the product row would throw here.
        EXPECT_NO_THROW(second.execute("UPDATE VENDASITENS SET FUN_CODIGO = 1 WHERE VEI_CODIGO = 1"));
        second.commit();
        first.commit();
    }
    EXPECT_DOUBLE_EQ(stock(10), 100 - 3 - 4 - 5 - 1);
    // Four sales were kept, with codes 1, 3, 4 and 5; sale 2 was refused for good. Each has one
    // ledger row, one tab row and 10 of debt, hence the balance of 40.
    EXPECT_EQ(text("SELECT COUNT(*) FROM ESTOQUECONTA WHERE ESC_TIPO = 3"), "4");
    EXPECT_DOUBLE_EQ(num("SELECT SUM(ESC_QTDE) FROM ESTOQUECONTA WHERE PRO_CODIGO = 10"), stock(10));
    EXPECT_DOUBLE_EQ(balance(2), 40);
    EXPECT_EQ(text("SELECT COUNT(*) FROM FIADO"), "4");
}

// Waits, for 30 s at most, until at least `n` statements of other
// attachments holding the text are running (a statement waiting for a row
// lock is running): the terminals have come and wait.
static bool emExecucao(const QString &path, const QString &texto, int n)
{
    fbtest::Database monitor(path);
    // The monitor's own attachment is left out because its statement contains the searched text as
    // well. The text is placed between quotes as it is, so it must hold no apostrophe.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                       "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING '%1'")
                            .arg(texto);
    QElapsedTimer tempo;
    tempo.start();
    while (tempo.elapsed() < 30000) {
        // Each poll runs in a new transaction, and it has to: Firebird keeps the monitoring tables
        // fixed for the length of a transaction, so repeated reads in one would show the same
        // picture.
        if (monitor.rows(sql).value(0).value(0).toInt() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Two sales listing the same products in opposite orders, closed at once by
// two workstations: each books its items in product-code order, so a closing
// that waits for a product holds none of the higher ones, the two never wait
// on each other in a cycle and both end well inside the engine's deadlock
// detection, each counted once.
TEST_F(DbProcedures, SalesClosedAtOnceLockTheirProductsInCodeOrder)
{
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 10, 100, 0)");
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (2, CURRENT_DATE, 13, 100, 0)");
    // Quotes: sale 1 lists product 13 first, sale 2 product 10 first.
    sale(1, 2, 1);
    // The item order is the point of the test: booking in the order listed would make sale 1 take
    // product 13 and wait for 10 while sale 2 takes 10 and waits for 13.
    saleItem(1, 1, 13, 1, 10);
    saleItem(2, 1, 10, 2, 10);
    sale(2, 2, 1);
    saleItem(3, 2, 10, 3, 10);
    saleItem(4, 2, 13, 4, 10);

    // Closes a sale on its own attachment, trying again after a conflict as
    // the program does; returns the tries it took.
    const auto fechar = [this](int venda, std::atomic<int> &tentativas) {
        fbtest::Database terminal(path);
        for (;;) {
            // Each sale has its own counter, and it is atomic because it is raised in the closing
            // thread. After the fifth failed try the sale stays open, which the count of closed
            // sales below would show.
            ++tentativas;
            fbtest::Transaction t(terminal, true);
            try {
                t.execute(QStringLiteral("UPDATE VENDAS SET VEN_PAGO = 0 WHERE VEN_CODIGO = %1").arg(venda));
                t.commit();
                return;
            } catch (const fbtest::Error &) {
                t.rollback();
                if (tentativas >= 5)
                    return;
            }
        }
    };

    fbtest::Database segura(path);
    auto bloqueio = std::make_unique<fbtest::Transaction>(segura, true);
    // Writing the stock back unchanged is enough to lock the row of product 10 until this
    // transaction ends, so both closings are held up at a known point.
    bloqueio->execute("UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE WHERE PRO_CODIGO = 10");
    QElapsedTimer tempo;
    tempo.start();
    std::atomic<int> tentativas1 = 0, tentativas2 = 0;
    std::thread venda1([&] { fechar(1, tentativas1); });
    EXPECT_TRUE(emExecucao(path, QStringLiteral("WHERE VEN_CODIGO = 1"), 1)) << "sale 1 never came";
    // Sale 1 waits for product 10 and has not taken product 13.
    {
        fbtest::Database terceiro(path);
        // Does not wait, so the update below fails at once if sale 1 holds product 13, instead of
        // hanging until the lock is gone.
        fbtest::Transaction livre(terceiro, false);
        EXPECT_NO_THROW(livre.execute("UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE WHERE PRO_CODIGO = 13"))
            << "a sale waiting for one product already held a higher one";
        // Gives product 13 back, as sale 1 needs it once product 10 is free.
        livre.rollback();
    }
    std::thread venda2([&] { fechar(2, tentativas2); });
    EXPECT_TRUE(emExecucao(path, QStringLiteral("WHERE VEN_CODIGO = 2"), 1)) << "sale 2 never came";
    // Both sales are now under way; from here they have to finish without help from the test.
    bloqueio->commit();
    venda1.join();
    venda2.join();
    // The clock has run since before sale 1 started, so the time spent waiting for the two sales
    // to appear counts as well.
    EXPECT_LT(tempo.elapsed(), 5000) << "the closings waited for the deadlock detection";
    EXPECT_LE(tentativas1 + tentativas2, 6);
    EXPECT_EQ(text("SELECT COUNT(*) FROM VENDAS WHERE VEN_PAGO = 0"), "2");
    // Each product loses the units of both sales: 2 + 3 of product 10 and 1 + 4 of product 13,
    // leaving 95 of each. Two items in two sales make the four ledger rows.
    EXPECT_DOUBLE_EQ(stock(10), 100 - 2 - 3);
    EXPECT_DOUBLE_EQ(stock(13), 100 - 1 - 4);
    EXPECT_EQ(text("SELECT COUNT(*) FROM ESTOQUECONTA WHERE ESC_TIPO = 3"), "4");
}

// The end of the program's completion in a transaction of its own: the head
// closed with its items' booking left to the last step, then that step.
static void concluir(fbtest::Transaction &t, int venda)
{
    // The mark joins the transaction's number and the sale's key, as in "815:2", and lives as long
    // as the transaction. It must be set before the head is closed, or the update would book the
    // items at once. It is read through rows() because the function runs when the row is fetched.
    t.rows(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'VENDA_ESTOQUE_ADIADO', "
                             "CURRENT_TRANSACTION || ':' || %1) FROM RDB$DATABASE").arg(venda));
    t.execute(QStringLiteral("UPDATE VENDAS SET VEN_PAGO = 0 WHERE VEN_CODIGO = %1").arg(venda));
    // Comes last so that the product rows are locked for the short time left until the caller's
    // commit.
    t.execute(QStringLiteral("EXECUTE PROCEDURE SP_VENDA_ESTOQUE(%1)").arg(venda));
}

// Sales that want the same product while another sale holds it get it in the
// order they came, each once the one before it has committed.
TEST_F(DbProcedures, SalesWaitingForTheSameProductGetItInTheOrderTheyCame)
{
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) VALUES (1, CURRENT_DATE, 10, 100, 0)");
    for (int venda = 1; venda <= 5; ++venda) {
        sale(venda, 2, 1);
        // Sale n sells n units, so a sale missing from the stock or counted twice would change the
        // final sum.
        saleItem(venda, venda, 10, venda, 10);
    }
    fbtest::Database primeiro(path);
    auto segura = std::make_unique<fbtest::Transaction>(primeiro, true);
    // Sale 1 is completed but not committed, so it holds the product while the others arrive.
    concluir(*segura, 1);

    std::mutex m;
    QList<int> ordem;
    std::vector<std::thread> terminais;
    for (int venda = 2; venda <= 5; ++venda) {
        // The sale number is captured by value because the loop changes it while the thread runs;
        // the other names are shared by reference and outlive the threads, which are joined below.
        terminais.emplace_back([&, venda] {
            fbtest::Database terminal(path);
            fbtest::Transaction t(terminal, true);
            concluir(t, venda);
            {
                // Noted before the commit, while this sale still holds the product: the next one
                // cannot get past its completion yet, so the list shows the order in which the
                // product was obtained.
                std::lock_guard<std::mutex> g(m);
                ordem << venda;
            }
            t.commit();
        });
        // Each has come and waits before the next comes.
        EXPECT_TRUE(emExecucao(path, QStringLiteral("SP_VENDA_ESTOQUE"), venda - 1))
            << "sale " << venda << " never came to wait";
    }
    {
        std::lock_guard<std::mutex> g(m);
        EXPECT_TRUE(ordem.isEmpty()) << "a sale got the product while another held it";
    }
    // Sets off the chain: sale 2 gets the product, and each commit lets the next one through.
    segura->commit();
    for (std::thread &t : terminais)
        t.join();
    EXPECT_EQ(ordem, (QList<int>{2, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(stock(10), 100 - 1 - 2 - 3 - 4 - 5);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(ESC_QTDE) FROM ESTOQUECONTA WHERE PRO_CODIGO = 10"), stock(10));
}

// The completion writes the ledger first and moves the product balances at
// the end: an item moved to another product gives the first one its goods
// back, and a sale of more products than the balances kept aside can list
// still moves each one.
TEST_F(DbProcedures, TheCompletionMovesTheBalanceOfEveryProductItsLedgerRowsMove)
{
    sale(1, 2, 0);
    saleItem(1, 1, 10, 2, 40);
    saleItem(2, 1, 13, 1, 5);
    ASSERT_DOUBLE_EQ(stock(13), -1);
    {
        // The clerk moves an item of the closed sale to another product and saves.
        fbtest::Transaction t(*db, true);
        // The same mark as in concluir(), but without closing the head: the sale is closed already
        // and the item update is what has to be deferred.
        t.rows("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'VENDA_ESTOQUE_ADIADO', "
                  "CURRENT_TRANSACTION || ':1') FROM RDB$DATABASE");
        t.execute("UPDATE VENDASITENS SET PRO_CODIGO = 14 WHERE VEI_CODIGO = 2");
        t.execute("EXECUTE PROCEDURE SP_VENDA_ESTOQUE(1)");
        t.commit();
    }
    // Product 10 was not touched and keeps its -2, product 13 gets its unit back and product 14
    // loses one. The balance of 13 has to move although the sale no longer lists it.
    EXPECT_DOUBLE_EQ(stock(10), -2);
    EXPECT_DOUBLE_EQ(stock(13), 0);
    EXPECT_DOUBLE_EQ(stock(14), -1);

    // Sixty products with six-digit codes: more than the list holds.
    sale(2, 2, 1);
    for (int i = 0; i < 60; ++i) {
        // The codes run from 100100 to 100513 in steps of 7, clear of the store's own small codes.
        const int produto = 100100 + i * 7;
        run(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, "
                           "PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, NFA_CODIGO) VALUES (%1, 'PECA %1', 1, 'UN', 0, "
                           "10, 1, 2, 1)").arg(produto));
        // The quantities go round 1, 2, 3, so neighbouring products end with different stock: 9,
        // 8, 7, then 9 again.
        saleItem(10 + i, 2, produto, 1 + i % 3, 2);
    }
    {
        fbtest::Transaction t(*db, true);
        concluir(t, 2);
        t.commit();
    }
    for (int i = 0; i < 60; ++i)
        EXPECT_DOUBLE_EQ(stock(100100 + i * 7), 10 - (1 + i % 3)) << "product " << 100100 + i * 7;
    // Compares each product with its opening stock plus its ledger. The integer division gives the
    // opening stock: 1 x 10 for the sixty new products and 0 x 10 for codes below 100100. IS
    // DISTINCT FROM also counts a null stock as a difference.
    EXPECT_EQ(text("SELECT COUNT(*) FROM PRODUTOS P WHERE P.PRO_ESTOQUE IS DISTINCT FROM (P.PRO_CODIGO / 100100) * 10 + "
                   "COALESCE((SELECT SUM(ESC_QTDE) FROM ESTOQUECONTA E WHERE E.PRO_CODIGO = P.PRO_CODIGO), 0)"),
              "0");
}

TEST_F(DbProcedures, CancelledOrderPadIsRecordedWithAKeyAndItsCommissionsGo)
{
    run("INSERT INTO COMANDAS (COM_CODIGO, COM_NUMERO, COM_TOTAL, PDV_CODIGO) VALUES (7, 15, 42.5, 1)");
    // The commission rows refer to the pad by its key, 7, and not by its number, 15. The row of
    // pad 8 is there to show that the others are left alone.
    run("INSERT INTO CAIXAFUN (CAF_CODIGO, FUN_CODIGO, CAI_ID, CAF_CREDITO) VALUES (1, 1, 'C7I1', 2)");
    run("INSERT INTO CAIXAFUN (CAF_CODIGO, FUN_CODIGO, CAI_ID, CAF_CREDITO) VALUES (2, 1, 'C8I1', 2)");
    run("EXECUTE PROCEDURE SP_CANCELACOMANDA(15, 1, 'ANA', 1)");
    const auto rows = db->rows("SELECT COC_UUID, COC_NUMERO, COC_VALOR, COC_USUARIO, PDV_CODIGO FROM COMANDASCANCELADAS");
    // Asserted because the lines below read the first row directly.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0).size(), 36) << "the UUID trigger gave the row its key";
    EXPECT_EQ(rows[0].mid(1), (QStringList{"15", "42.50", "ANA", "1"}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM COMANDAS"), "0");
    EXPECT_EQ(text("SELECT CAI_ID FROM CAIXAFUN"), "C8I1");

    run("EXECUTE PROCEDURE SP_ATUALIZAPDV(1)");
    // The procedure updates an existing till row and does not create one, so without it there is
    // nothing to read.
    EXPECT_EQ(db->rows("SELECT PDV_CANCELACOMANDASQTDE, PDV_CANCELACOMANDASVALOR FROM PDV WHERE PDV_CODIGO = 1").size(), 0);
    run("INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO) VALUES (1, 1)");
    sale(1, 2, 0, 15);
    saleItem(1, 1, 10, 1, 40);
    run("UPDATE VENDAS SET VEN_DINHEIRO = 25 WHERE VEN_CODIGO = 1");
    run("EXECUTE PROCEDURE SP_ATUALIZAPDV(1)");
    // The till collects both sources: the one cancelled pad of 42.50 and the sale's 25 in cash and
    // 15 on the tab.
    EXPECT_EQ(db->rows("SELECT PDV_CANCELACOMANDASQTDE, PDV_CANCELACOMANDASVALOR, PDV_VENDASDINHEIRO, PDV_VENDASFIADO "
                       "FROM PDV WHERE PDV_CODIGO = 1").value(0),
              (QStringList{"1", "42.50", "25.00", "15.00"}));
    // A sale paid in two ways gives one statement line for each, with the sale number filled to
    // six digits.
    EXPECT_EQ(db->rows("SELECT HISTORICO, CREDITO FROM SP_EXTRATOPDVDETALHADO WHERE PDV_CODIGO = 1 AND CATEGORIA = 'VENDA' "
                       "ORDER BY HISTORICO"),
              (QList<QStringList>{{"VENDA N. 000001 - DINHEIRO", "25.00"}, {"VENDA N. 000001 - FIADO", "15.00"}}));
}

TEST_F(DbProcedures, UuidKeyedTablesDrawTheirOwnKeys)
{
    run("INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTIN) VALUES (10, '7890000000001')");
    run("INSERT INTO XMLS (XML_CHAVE) VALUES ('X')");
    EXPECT_EQ(text("SELECT CHAR_LENGTH(PRC_UUID) FROM PRODUTOSCOD"), "36");
    EXPECT_EQ(text("SELECT CHAR_LENGTH(XML_UUID) FROM XMLS"), "36");
    run("INSERT INTO XMLS (XML_UUID, XML_CHAVE) VALUES ('given', 'Y')");
    // The given key is not 36 characters long, so the trigger tests whether a key is there and not
    // what it looks like.
    EXPECT_EQ(text("SELECT COUNT(*) FROM XMLS WHERE XML_UUID = 'given'"), "1") << "a given key is kept";
}

TEST_F(DbProcedures, RecipeCostPassesOnToTheProductsMadeOfIt)
{
    // 12 is made of 3 m of 13 (1.50 each) and yields 2 units; 15 is made of one 12.
    run("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_CUSTO) VALUES (15, 'KIT CABOS', 3, 0)");
    run("INSERT INTO MATERIAPRIMA (MAT_CODIGO, PRO_CODIGO, MAT_PRODUTO, MAT_QTDE) VALUES (2, 15, 12, 1)");
    run("EXECUTE PROCEDURE SP_CUSTOPRODUTO(12)");
    // 3 x 1.50 = 4.50 for a batch of 2 units, so 2.25 for each.
    EXPECT_DOUBLE_EQ(num("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 12"), 2.25);
    run("UPDATE PRODUTOS SET PRO_CUSTO = 3 WHERE PRO_CODIGO = 13");
    // Called for the raw material: 3 x 3 / 2 = 4.50 reaches product 12, and through it product 15,
    // which takes one unit of 12 and was not named in the call.
    run("EXECUTE PROCEDURE SP_CUSTOCASCADE(13, 1)");
    EXPECT_DOUBLE_EQ(num("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 12"), 4.5);
    EXPECT_DOUBLE_EQ(num("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 15"), 4.5);
    run("INSERT INTO MATERIAPRIMA (MAT_CODIGO, PRO_CODIGO, MAT_PRODUTO, MAT_QTDE) VALUES (3, 12, 15, 1)"); // a loop
    // Products 12 and 15 now contain each other. What is tested is that the call returns without
    // an error; the costs it leaves are not checked.
    run("EXECUTE PROCEDURE SP_CUSTOCASCADE(13, 1)"); // ends
}

TEST_F(DbProcedures, StatisticsAddUpTheSales)
{
    run("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA, EST_CUSTO) VALUES (1, CURRENT_DATE, 10, 50, 0, 20)");
    sale(1, 2, 0);
    saleItem(1, 1, 10, 2, 40);
    sale(2, 4, 0);
    saleItem(2, 2, 10, 1, 40);
    saleItem(3, 2, 14, 2, 25);
    // The totals are stored on both heads before the statistics are read, since inserting the
    // items is not what fills them.
    run("EXECUTE PROCEDURE SP_SETTOTALVENDA(1)");
    run("EXECUTE PROCEDURE SP_SETTOTALVENDA(2)");
    // Sale 1 is 80 and sale 2 is 40 + 50 = 90, so 170 in all. The costs are 3 x 20 + 2 x 10 = 80,
    // which leaves a profit of 90, and 170 / 2 sales gives the ticket of 85.
    EXPECT_EQ(db->rows("SELECT QTDE, CUSTO, VENDAS, LUCRO, TICKET FROM SP_VENDASDIA").value(0),
              (QStringList{"2", "80.00", "170.00", "90.00", "85.00"}));
    const auto byCustomer = db->rows("SELECT TEXTO, TOTAL, PERCENTUAL FROM SP_CRUZAVENDAS('CLIENTE',NULL,NULL,0,'','',1) ORDER BY TEXTO");
    // The percentages are shares of the grand total: 90 / 170 = 52.94 and 80 / 170 = 47.06.
    EXPECT_EQ(byCustomer, (QList<QStringList>{{"JOAO DE FORA", "90.00", "52.94"}, {"MARIA CLIENTE", "80.00", "47.06"}}));
    EXPECT_EQ(text("SELECT SUM(TOTAL) FROM SP_CRUZAVENDAS('PRODUTO',NULL,NULL,0,'PRODUTO','MOUSE',0)"), "120.00");
    EXPECT_EQ(db->rows("SELECT PRO_NOME, SUM(QTDE), SUM(TOTAL) FROM SP_PRODUTOCON WHERE CON_CODIGO = 4 GROUP BY 1 ORDER BY 1"),
              (QList<QStringList>{{"MOUSE", "1.000000", "40.00"}, {"PENDRIVE", "2.000000", "50.00"}}));
    const auto contabil = db->rows("SELECT PRODUTO, ESTOQUE_ANTERIOR, VENDAS_QTDE, VENDAS_VALOR, ESTOQUE_OUTROS, ESTOQUE_ATUAL "
                                   "FROM SP_ESTATCONTABIL(CURRENT_DATE, CURRENT_DATE, 1, 'mou', '', '', '')");
    // The filter "mou" finds MOUSE, so part of the name in lower case is enough. The line has to
    // close: 0 before, less 3 sold, plus 50 from the adjustment, is 47.
    EXPECT_EQ(contabil, (QList<QStringList>{{"MOUSE", "0.000000", "3.000000", "120.00", "50.000000", "47.000000"}}));
    EXPECT_EQ(db->rows("SELECT CATEGORIA, QTDETOTAL FROM SP_GETESTOQUEDET(NULL, NULL, 10) ORDER BY 1"),
              (QList<QStringList>{{"ACERTO", "50.000000"}, {"VENDA", "-3.000000"}}));
    EXPECT_EQ(text("SELECT VTOT FROM SP_VENDASPRODMES(10, 2)"), "120.00");
}

// Every call of a stored procedure that the program makes, in the forms the
// screens build it, prepares and gives the columns the caller reads.
TEST_F(DbProcedures, EveryCallTheProgramMakesPreparesWithTheColumnsItReads)
{
    const QStringList lines = QString::fromLatin1(
        testutil::readFile(testutil::fixture(QStringLiteral("db/procedure_calls.txt")))).split(QLatin1Char('\n'));
    int count = 0;
    QString sql;
    QStringList names;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        // In the fixture file a call stands on one line, and a READS line after it lists the
        // columns its caller uses. Calls without such a line are just prepared.
        if (!line.startsWith(QLatin1String("READS"))) {
            sql = line;
            ++count;
            // Emptied first, so that a call the database refuses is not checked against the
            // columns of the one before.
            names.clear();
            try {
                names = db->prepare(sql);
            } catch (const fbtest::Error &e) {
                // Does not stop the test, so one run reports all the calls that fail.
                ADD_FAILURE() << sql.toStdString() << "\n" << e.what();
            }
            continue;
        }
        // Skips the word READS and the one character after it; the names are then split at the
        // commas and trimmed.
        for (const QString &column : line.mid(6).split(QLatin1Char(','), Qt::SkipEmptyParts))
            EXPECT_TRUE(names.contains(column.trimmed())) << sql.toStdString() << ": no column " << column.trimmed().toStdString();
    }
    // Guards against a fixture that is empty or cut short, with which the loop would pass without
    // testing anything.
    EXPECT_GT(count, 60);
}

TEST_F(DbProcedures, ScheduledProductionBecomesTabSalesDeliveredByManifest)
{
    run("INSERT INTO PRODUZCLIENTE (PRL_CODIGO, CON_CODIGO, PRL_DIASEMANA, PRO_CODIGO, PRL_QTDE, PRL_ATIVO) VALUES (1, 2, 3, 10, 2, 0)");
    run("INSERT INTO PRODUZCLIENTE (PRL_CODIGO, CON_CODIGO, PRL_DIASEMANA, PRO_CODIGO, PRL_QTDE, PRL_ATIVO) VALUES (2, 2, 3, 12, 1, 0)");
    // This row is for another weekday and customer, so it must appear neither in the list for day
    // 3 nor in the sales made from it.
    run("INSERT INTO PRODUZCLIENTE (PRL_CODIGO, CON_CODIGO, PRL_DIASEMANA, PRO_CODIGO, PRL_QTDE, PRL_ATIVO) VALUES (3, 4, 5, 10, 1, 0)");
    // customer 2 buys by table 2: 2 x 38 + 1 x 0 (product 12 has no table-2 price)
    EXPECT_EQ(db->rows("SELECT CLIENTE, STATUS, TOTAL FROM SP_GETPRODCLIENTELIST(3)").value(0).join('|').toStdString(),
              "MARIA CLIENTE|ATIVO|76.00");
    // The two rows of customer 2 become one closed sale with delivery form 3, its whole total of
    // 76 on the tab. The delivery date is the one passed, a day after the sale.
    run("EXECUTE PROCEDURE SP_PRODUZIRCLIENTE(3, CURRENT_DATE + 1, 1)");
    EXPECT_EQ(db->rows("SELECT CON_CODIGO, VEN_PAGO, VEN_ENTREGA, VEN_TOTAL, VEN_FIADO FROM VENDAS").value(0).join('|').toStdString(),
              "2|0|3|76.00|76.00");
    EXPECT_DOUBLE_EQ(balance(2), 76);
    EXPECT_DOUBLE_EQ(stock(10), -2);
    // Both items wait for delivery, but just the own-made product 12 also enters the production
    // queue.
    EXPECT_EQ(text("SELECT COUNT(*) FROM ENTREGAR WHERE ENT_TIPO = 3 AND ENT_DATA = CURRENT_DATE + 1"), "2");
    EXPECT_EQ(text("SELECT COUNT(*) FROM PRODUZIR WHERE PRD_OK = 1 AND PRO_CODIGO = 12"), "1");
}

TEST_F(DbProcedures, OtherMovementsHoldStockWhileTheGoodsAreOut)
{
    // Each case has a statement that takes goods out, one that brings them back, and the quantity
    // out in between. The consignment is inserted with 2 of its 5 units already returned, so 3 are
    // out.
    struct Case { const char *insert, *backIn; double out; } const cases[] = {
        {"INSERT INTO RMA (RMA_CODIGO, RMA_DATA, PRO_CODIGO, RMA_QTDE, RMA_BAIXAESTOQUE) VALUES (1, CURRENT_DATE, 10, 2, 0)",
         "UPDATE RMA SET RMA_RETORNO = CURRENT_DATE WHERE RMA_CODIGO = 1", 2},
        {"INSERT INTO VENDACONSIGNADA (VEC_CODIGO, VEC_DATA, PRO_CODIGO, VEC_QTDE, VEC_DEVOL) VALUES (1, CURRENT_DATE, 10, 5, 2)",
         "UPDATE VENDACONSIGNADA SET VEC_DEVOL = 5 WHERE VEC_CODIGO = 1", 3},
        {"INSERT INTO VENDARESERVA (VER_CODIGO, VER_DATA, CON_CODIGO, PRO_CODIGO, VER_QTDE, VER_OK) VALUES (1, CURRENT_DATE, 2, 10, 4, 1)",
         "UPDATE VENDARESERVA SET VER_OK = 0 WHERE VER_CODIGO = 1", 4},
    };
    for (const Case &c : cases) {
        run(c.insert);
        EXPECT_DOUBLE_EQ(stock(10), -c.out) << c.insert;
        run(c.backIn);
        // Back at 0 after each case, which is also what the next one needs as its starting point.
        EXPECT_DOUBLE_EQ(stock(10), 0) << c.backIn;
    }
    // The last column works the other way round from its value: 0 lowers the stock, as in the
    // first case, and 1 leaves it alone.
    run("INSERT INTO RMA (RMA_CODIGO, RMA_DATA, PRO_CODIGO, RMA_QTDE, RMA_BAIXAESTOQUE) VALUES (2, CURRENT_DATE, 10, 2, 1)");
    EXPECT_DOUBLE_EQ(stock(10), 0) << "an RMA that does not lower the stock";
}

TEST_F(DbProcedures, CashBookStatementsRunTheBalance)
{
    // Entries 1 and 2 are paid; 3 to 5 have no payment date and are still open. The first payment
    // lies before the statement's period, so it can show up just in the opening balance.
    const char *entries[] = {
        "(1, 2, CURRENT_DATE - 10, CURRENT_DATE - 10, CURRENT_DATE - 10, 'CAIXA', 'VENDA', 'VEN1', 100, 0)",
        "(2, 3, CURRENT_DATE, CURRENT_DATE, CURRENT_DATE, 'CAIXA', 'COMPRA', 'COP1', 0, 30)",
        "(3, 2, CURRENT_DATE, CURRENT_DATE + 5, NULL, 'CAIXA', 'VENDA', 'VEN2', 50, 0)",
        "(4, 2, CURRENT_DATE, CURRENT_DATE + 7, NULL, 'CAIXA', 'MENSALIDADE', 'CRT1', 20, 0)",
        "(5, 3, CURRENT_DATE, CURRENT_DATE + 7, NULL, 'CAIXA', 'COMPRA', 'COP2', 0, 200)",
    };
    for (const char *values : entries)
        run(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_PLANO, "
                           "CAI_CATEGORIA, CAI_ID, CAI_CREDITO, CAI_DEBITO) VALUES ") + QLatin1String(values));
    // The statement counts paid entries: 100 brought forward, less the 30 paid today, is 70. The
    // second line has no description because the inserts give none.
    EXPECT_EQ(db->rows("SELECT HISTORICO, SALDO FROM SP_CAIXAEXTRATO('CAIXA', CURRENT_DATE - 1, CURRENT_DATE)"),
              (QList<QStringList>{{"SALDO ANTERIOR", "100.00"}, {QString(), "70.00"}}));
    // The forecast starts from the 70 in hand and takes the open entries by due date: 70 + 50 =
    // 120 in five days, then 120 + 20 - 200 = -60 two days later.
    EXPECT_EQ(db->rows("SELECT SALDOANTERIOR, CREDITOS, DEBITOS, SALDOATUAL FROM SP_PREVFIN(NULL)"),
              (QList<QStringList>{{"70.00", "50.00", "0.00", "120.00"}, {"120.00", "20.00", "200.00", "-60.00"}}));
    EXPECT_EQ(text("SELECT COUNT(*) FROM SP_PREVFIN(NULL) WHERE SALDOATUAL <= 0"), "1");
    // The tab balance is set by hand, as this test has no tab rows; the 20 of the contract and the
    // 50 still due come from the open cash-book entries 4 and 3, together 85.
    run("UPDATE CONTATOS SET CON_SALDO = 15 WHERE CON_CODIGO = 2");
    EXPECT_EQ(db->rows("SELECT CODIGO, VALCONTRATO, VALFIADO, VALPRAZO, TOTAL FROM SP_DIVIDAS WHERE CODIGO = 2"),
              (QList<QStringList>{{"2", "20.00", "15.00", "50.00", "85.00"}}));
}

// A cash-book row always holds both amounts: the one an insert leaves out or
// names as NULL, and the one an update empties, is 0; the one given stays.
TEST_F(DbProcedures, CashBookAmountLeftEmptyIsZero)
{
    const struct
    {
        const char *sql;
        const char *amounts; // credit|debit of row 1 afterwards
    } cases[] = {
        {"INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) "
         "VALUES (1, CURRENT_DATE, CURRENT_DATE, 'RECEBER', 120, NULL)",
         "120.00|0.00"},
        {"INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_DEBITO) "
         "VALUES (1, CURRENT_DATE, CURRENT_DATE, 'PAGAR', 200)",
         "0.00|200.00"},
        {"INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO) VALUES (1, CURRENT_DATE, 'SEM VALOR')",
         "0.00|0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case inserts row 1 again, so the one before has to go first.
        run(QStringLiteral("DELETE FROM CAIXA"));
        run(QLatin1String(c.sql));
        // Joining with a null gives null in SQL, so an amount left empty would spoil the whole
        // text and fail the comparison.
        EXPECT_EQ(text("SELECT CAI_CREDITO || '|' || CAI_DEBITO FROM CAIXA WHERE CAI_CODIGO = 1"),
                  QLatin1String(c.amounts));
        // Checked after each kind of insert: the emptied credit turns to 0 while the debit given
        // in the same statement is kept.
        run(QStringLiteral("UPDATE CAIXA SET CAI_CREDITO = NULL, CAI_DEBITO = 35 WHERE CAI_CODIGO = 1"));
        EXPECT_EQ(text("SELECT CAI_CREDITO || '|' || CAI_DEBITO FROM CAIXA WHERE CAI_CODIGO = 1"),
                  QStringLiteral("0.00|35.00"));
    }
}

// A sale without a printed number takes its key with seven digits; a number
// given is kept, and one emptied later (a duplicated sale) is given again.
TEST_F(DbProcedures, RowsWithoutAPrintedNumberTakeTheirKey)
{
    // sale() does not name the printed number, so this insert is the case of a number left out.
    sale(42, 1, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT VEN_TEXTCODE FROM VENDAS WHERE VEN_CODIGO = 42")), QStringLiteral("0000042"));
    run(QStringLiteral("UPDATE VENDAS SET VEN_TEXTCODE = 'A-7' WHERE VEN_CODIGO = 42"));
    EXPECT_EQ(text(QStringLiteral("SELECT VEN_TEXTCODE FROM VENDAS WHERE VEN_CODIGO = 42")), QStringLiteral("A-7"));
    // An empty text counts as no number, just like a column left out of the insert.
    run(QStringLiteral("UPDATE VENDAS SET VEN_TEXTCODE = '' WHERE VEN_CODIGO = 42"));
    EXPECT_EQ(text(QStringLiteral("SELECT VEN_TEXTCODE FROM VENDAS WHERE VEN_CODIGO = 42")), QStringLiteral("0000042"));

    run(QStringLiteral("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO) VALUES (7, CURRENT_DATE, 1)"));
    EXPECT_EQ(text(QStringLiteral("SELECT OSE_TEXTCODE FROM ORDEMSERV WHERE OSE_CODIGO = 7")), QStringLiteral("0000007"));
    // A key of seven digits fills the number completely and needs no leading zeros.
    run(QStringLiteral("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO) VALUES (1234567, CURRENT_DATE, 1)"));
    EXPECT_EQ(text(QStringLiteral("SELECT LOC_TEXTCODE FROM LOCACAO WHERE LOC_CODIGO = 1234567")), QStringLiteral("1234567"));
}
