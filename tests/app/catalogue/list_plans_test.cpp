// The lists and counts a store runs all day keep their rows and orders on a
// store of years, read along their indexes whatever the index statistics say
// (the store below has those of the empty tables its schema made): the sales
// list and the cash book open on their newest rows without sorting them, the
// sales list still without the sales whose customer or employee is gone, the
// cash book's order still open entries first and then the paid ones, newest
// first; the quotes alert counts through its date's index; and the stock
// position gives the rows of the ledger summed by product.
#include "appfixture.h"

#include "bibalertas.h"

#include "platform/db/vxdb.h"
#include "vx_datacase.h"
#include "vx_database.h"

#include <firebird/Interface.h>

#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <tuple>

using apptest::StoreTest;

namespace {

class ListPlansTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
    }

    TVXDataCase &dc() { return dm->DataCase; }

    // The plan the engine makes for the statement on the module's connection.
    QString planOf(const QString &sql)
    {
        using namespace Firebird;
        IMaster *master = fb_get_master_interface();
        ThrowStatusWrapper st(master->getStatus());
        if (!dm->DBTrans.InTransaction())
            dm->DBTrans.StartTransaction();
        QString plan;
        try {
            const QByteArray texto = sql.toUtf8();
            IStatement *stmt = dm->BaseDados.handle()->prepare(&st, dm->DBTrans.handle(), 0, texto.constData(), 3,
                                                               IStatement::PREPARE_PREFETCH_LEGACY_PLAN);
            plan = QString::fromUtf8(stmt->getPlan(&st, false)).simplified();
            stmt->free(&st);
        } catch (const FbException &e) {
            char erro[512];
            master->getUtilInterface()->formatStatus(erro, sizeof erro, e.getStatus());
            plan = QString::fromUtf8(erro);
        }
        st.dispose();
        return plan;
    }

    // The statement of a case as the menu opens it.
    QString listSql(const QString &caso)
    {
        dc().OpenDataSetSQL(caso, QString(), 0);
        return TVXDBManager::GetDataSetSQL(dc().GetFormMetric(caso)->DataSource);
    }

    // The count statement of a case's alert, as the list runs it.
    QString alertSql(const QString &caso, const QString &alerta)
    {
        const TFormMetric *fm = dc().GetFormMetric(caso);
        for (int i = 0; i < fm->AlertMetrics.Count(); ++i)
            if (fm->AlertMetrics[i]->AlertName == alerta)
                return fm->AlertMetrics[i]->AlertSQLCount;
        return QString();
    }

    QStringList column(vxdb::DataSet &ds, const QString &name)
    {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(name).AsString();
        return out;
    }
};

TEST_F(ListPlansTest, TheBigListsAndTheQuotesAndRenegotiatedAlertsReadAlongTheirIndexes)
{
    const struct
    {
        QString sql;
        const char *index;
    } cases[] = {
        {listSql(QStringLiteral("VEN")), "V ORDER IX_VEN_DATA_HORA"},
        {listSql(QStringLiteral("CAI")), "CAIXA ORDER IX_CAI_ORDEM"},
        {listSql(QStringLiteral("CAIREC")), "CAIXA ORDER IX_CAI_ORDEM"},
        {QStringLiteral("SELECT COUNT(VEN_CODIGO) AS TOTAL FROM VENDAS WHERE VEN_DATAVALIDORCAM >= CURRENT_DATE AND "
                        "VEN_DATAVALIDORCAM <= CURRENT_DATE+7 AND VEN_PAGO = 1"),
         "INDEX (IX_VEN_VEN_DATAVALIDORCAM)"},
        {alertSql(QStringLiteral("CAI"), QStringLiteral("RENEGOC. - 5 DIAS")), "INDEX (IX_CAI_CAI_RENEGOCIADO)"},
        {bibalertas::sqlContagem(1), "INDEX (IX_CAI_CAI_PAGAMENTO)"},
        {bibalertas::sqlContagem(3), "INDEX (IX_PRO_ESTOQUEBAIXO, IX_PRO_PRO_VALIDADEMENOR)"},
    };
    for (const auto &c : cases) {
        const QString plan = planOf(c.sql);
        EXPECT_TRUE(plan.contains(QLatin1String(c.index))) << plan.toStdString() << "\n" << c.sql.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("SORT"))) << plan.toStdString();
    }
}

// The look-ups of a supplier's note: its bar codes among the products' (the
// unit's or the taxed unit's), the supplier's code among the products', and
// the product record opened by its key (its bounded walk of the key), not
// along the name order.
TEST_F(ListPlansTest, TheLookUpsOfASuppliersNoteReadAlongTheirIndexes)
{
    const auto casoPRO = [&](const QString &condicao, const QVariantMap &parametros) {
        dc().OpenDataSetSQL(QStringLiteral("PRO"), condicao, 0, parametros);
        QString sql = TVXDBManager::GetDataSetSQL(dc().GetFormMetric(QStringLiteral("PRO"))->DataSource);
        return sql.replace(QRegularExpression(QStringLiteral(":[A-Z]+")), QStringLiteral("?"));
    };
    const struct
    {
        QString sql;
        const char *plano;
        const char *ausente;
    } casos[] = {
        {QStringLiteral("SELECT DISTINCT PRO_CODIGO FROM PRODUTOSCOD WHERE PRC_GTIN = ? OR PRC_GTINTRIB = ?"),
         "INDEX (IX_PRC_PRC_GTIN, IX_PRC_PRC_GTINTRIB)", "NATURAL"},
        {casoPRO(QStringLiteral("WHERE PRO_CODFORNECEDOR = :GTIN"), {{QStringLiteral("GTIN"), QStringLiteral("X")}}),
         "INDEX (IX_PRO_PRO_CODFORNECEDOR)", "NATURAL"},
        {casoPRO(QStringLiteral("WHERE PRO_CODIGO = :CODIGO ORDER BY PRODUTOS.PRO_CODIGO"),
                 {{QStringLiteral("CODIGO"), 1}}),
         "PRODUTOS ORDER PK_PRODUTOS", "IX_PRO_NOME_PTBR"},
    };
    for (const auto &c : casos) {
        const QString plano = planOf(c.sql);
        EXPECT_TRUE(plano.contains(QLatin1String(c.plano))) << plano.toStdString() << "\n" << c.sql.toStdString();
        EXPECT_FALSE(plano.contains(QLatin1String(c.ausente))) << plano.toStdString();
    }
}

TEST_F(ListPlansTest, TheSalesListLeavesOutSalesOfCustomersOrEmployeesGone)
{
    vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
    q.setSQL(QStringLiteral("SELECT V.VEN_CODIGO FROM VENDAS V INNER JOIN CONTATOS C ON (C.CON_CODIGO = "
                            "V.CON_CODIGO) INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = V.FUN_CODIGO) ORDER BY "
                            "VEN_DATA DESC, VEN_HORA DESC, V.VEN_CODIGO"));
    exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                        "VALUES (9001, CURRENT_DATE, '10:00', 999999, 1, 1)"));
    exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                        "VALUES (9002, CURRENT_DATE, '10:00', 1, 999999, 1)"));
    exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                        "VALUES (9003, CURRENT_DATE, '10:00', 1, 1, 1)"));
    q.Open();
    const QStringList esperadas = column(q, QStringLiteral("VEN_CODIGO"));
    q.Close();
    ASSERT_TRUE(esperadas.contains(QStringLiteral("9003")));
    ASSERT_FALSE(esperadas.contains(QStringLiteral("9001")));
    dc().OpenDataSetSQL(QStringLiteral("VEN"), QString(), 0);
    QStringList lista = column(*dc().GetFormMetric(QStringLiteral("VEN"))->DataSource, QStringLiteral("VEN_CODIGO"));
    EXPECT_EQ(lista.size(), esperadas.size());
    lista.sort();
    QStringList ordenadas = esperadas;
    ordenadas.sort();
    EXPECT_EQ(lista, ordenadas);
}

// The quick search of the sales list gives the rows, in their order, of the
// search over every search column with the sale's customer and employee
// joined: matches on each column, in any letter case, and none; the sales
// of a customer or employee gone stay out. A customer's or employee's name
// is looked up among their keys first.
TEST_F(ListPlansTest, TheSalesQuickSearchGivesTheRowsOfTheSearchOverEveryColumn)
{
    QStringList b{
        QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME) VALUES (801, 'MARIA ZX CLIENTE');"),
        QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME) VALUES (802, 'ZX SEM VENDAS');"),
        QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (805, 'JOAO Zx', 0);")};
    // sale, customer, employee, column and its value
    const char *vendas[][5] = {
        {"9101", "801", "1", "VEN_OBS", "NULL"},
        {"9102", "1", "805", "VEN_OBS", "NULL"},
        {"9103", "1", "1", "VEN_CPF", "'ZX-1'"},
        {"9104", "1", "1", "VEN_RESPONSAVEL", "'zx resp'"},
        {"9105", "1", "1", "VEN_CARTAOTRANS", "'ZX'"},
        {"9106", "1", "1", "VEN_CARTAODEBTRANS", "'aZXb'"},
        {"9107", "1", "1", "VEN_STATUS", "'ZX'"},
        {"9108", "1", "1", "VEN_GARANTIA", "'90 DIAS ZX'"},
        {"9109", "1", "1", "VEN_OBS", "'obs zx'"},
        {"9110", "1", "1", "VEN_TEXTCODE", "'ZX10'"},
        {"9111", "801", "999999", "VEN_OBS", "NULL"},
        {"9112", "999999", "1", "VEN_CPF", "'ZX'"},
        {"9113", "1", "1", "VEN_OBS", "'NADA'"},
    };
    int n = 0;
    for (const auto &v : vendas)
        b << QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, "
                            "VEN_PAGO, %4) VALUES (%1, CURRENT_DATE - %5, '10:00', %2, %3, 1, %6);")
                 .arg(QLatin1String(v[0]), QLatin1String(v[1]), QLatin1String(v[2]), QLatin1String(v[3]))
                 .arg(n++ % 4)
                 .arg(QLatin1String(v[4]));
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + b.join(QLatin1Char(' ')) + QStringLiteral(" END"));
    const char *colunas[] = {"VEN_TEXTCODE", "CON_NOME",        "VEN_CPF",           "FUN_NOME",
                             "VEN_RESPONSAVEL", "VEN_CARTAOTRANS", "VEN_CARTAODEBTRANS", "VEN_STATUS",
                             "VEN_GARANTIA",    "VEN_OBS"};
    const struct
    {
        const char *texto;
        int linhas;
    } casos[] = {{"zx", 10}, {"ZX CLIENTE", 1}, {"joao z", 1}, {"NADA QUE HAJA", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString padrao = QStringLiteral("'%") + QString::fromLatin1(c.texto).toUpper() + QStringLiteral("%'");
        QStringList ou;
        for (const char *col : colunas)
            ou << QStringLiteral("UPPER(%1) LIKE %2").arg(QLatin1String(col), padrao);
        vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
        q.setSQL(QStringLiteral("SELECT V.VEN_CODIGO FROM VENDAS V LEFT JOIN CONTATOS C ON (C.CON_CODIGO = "
                                "V.CON_CODIGO) LEFT JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = V.FUN_CODIGO) WHERE "
                                "C.CON_CODIGO IS NOT NULL AND F.FUN_CODIGO IS NOT NULL AND (") +
                 ou.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY VEN_DATA DESC, VEN_HORA DESC"));
        q.Open();
        const QStringList esperadas = column(q, QStringLiteral("VEN_CODIGO"));
        q.Close();
        EXPECT_EQ(esperadas.size(), c.linhas);
        dc().OpenDataSetSQL(QStringLiteral("VEN"), QString(), 0);
        dc().SuperPesquisa(QStringLiteral("VEN"), QString::fromLatin1(c.texto), QString(), QString());
        vxdb::DataSet &ven = *dc().GetFormMetric(QStringLiteral("VEN"))->DataSource;
        EXPECT_EQ(column(ven, QStringLiteral("VEN_CODIGO")), esperadas);
        const QString sql = TVXDBManager::GetDataSetSQL(&ven);
        EXPECT_FALSE(sql.contains(QStringLiteral("UPPER(CON_NOME)"))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QStringLiteral("UPPER(FUN_NOME)"))) << sql.toStdString();
    }
}

// The main window's products alert counts, through the index of the low
// stock, the products its button lists: active ones at or below a minimum
// above zero, or with a validity within 45 days; no stock or no minimum is
// not low.
TEST_F(ListPlansTest, TheProductsAlertCountsTheProductsItsListShows)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUEMIN = 0, PRO_VALIDADEMENOR = NULL"));
    // code, active, stock, minimum, validity
    const char *const linhas[] = {
        "9001, 0, 3, 5, NULL",   "9002, 0, 5, 5, NULL",  "9003, 0, 6, 5, NULL",
        "9004, 0, NULL, 5, NULL", "9005, 0, 3, NULL, NULL", "9006, 0, -1, 0, NULL",
        "9007, 0, 10, 5, CURRENT_DATE + 10", "9008, 1, 3, 5, NULL", "9009, 0, NULL, NULL, CURRENT_DATE + 45",
        "9010, 0, NULL, NULL, CURRENT_DATE + 46", "9011, 1, NULL, NULL, CURRENT_DATE", "9012, 0, -2, -1, NULL",
    };
    for (const char *l : linhas)
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_ATIVO, PRO_ESTOQUE, PRO_ESTOQUEMIN, "
                            "PRO_VALIDADEMENOR, PRO_NOME, PRO_UNIDADE) VALUES (%1, 'P', 'UN')")
                 .arg(QString::fromLatin1(l)));
    const auto contar = [&](const QString &sql) {
        vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
        q.setSQL(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    const QString lista = QStringLiteral("SELECT COUNT(*) FROM PRODUTOS ") + bibalertas::condicaoGrade(3);
    EXPECT_EQ(contar(lista), 4);
    EXPECT_EQ(contar(bibalertas::sqlContagem(3)), contar(lista));
}

// Open entries first, by due date (none last), then the paid ones by payment
// date, each day by due date: the order the cash book always had.
TEST_F(ListPlansTest, TheCashBookKeepsItsOrder)
{
    exec(QStringLiteral("DELETE FROM CAIXA"));
    const char *const linhas[] = {
        "1, NULL, DATE '2024-03-10'",         "2, NULL, NULL",
        "3, NULL, DATE '2025-01-01'",         "4, DATE '2024-05-01', DATE '2024-04-01'",
        "5, DATE '2024-05-01', DATE '2024-06-01'", "6, DATE '2024-05-01', NULL",
        "7, DATE '2023-12-31', DATE '2024-01-15'", "8, DATE '2025-02-02', DATE '0001-01-01'",
        "9, DATE '9999-12-30', DATE '9999-12-31'",
    };
    for (const char *l : linhas)
        exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_PAGAMENTO, CAI_VENCIMENTO, CAI_HISTORICO, "
                            "CAI_CREDITO, CAI_DEBITO) VALUES (%1, CURRENT_DATE, %2, %3, 'X', 1, 0)")
                 .arg(QString::fromLatin1(l).section(QLatin1Char(','), 0, 0),
                      QString::fromLatin1(l).section(QLatin1Char(','), 1, 1),
                      QString::fromLatin1(l).section(QLatin1Char(','), 2, 2)));
    dc().OpenDataSetSQL(QStringLiteral("CAI"), QString(), 0);
    EXPECT_EQ(column(*dc().GetFormMetric(QStringLiteral("CAI"))->DataSource, QStringLiteral("CAI_CODIGO")),
              QStringList({"3", "1", "2", "9", "8", "5", "4", "6", "7"}));
    vxdb::Query antes(&dm->BaseDados, &dm->DBTrans);
    antes.setSQL(QStringLiteral(
        "SELECT CAI_CODIGO FROM CAIXA ORDER BY CAI_PAGAMENTO DESC NULLS FIRST, CAI_VENCIMENTO DESC"));
    antes.Open();
    EXPECT_EQ(column(antes, QStringLiteral("CAI_CODIGO")),
              QStringList({"3", "1", "2", "9", "8", "5", "4", "6", "7"}));
}

// The stock position as block H reads it (up to a date) and as a search
// narrows it: the rows of the ledger summed by product, products of types
// 1 to 4 with a ledger row only, as the statement that grouped every column gave.
TEST_F(ListPlansTest, TheStockPositionSumsTheLedgerAsBefore)
{
    exec(QStringLiteral("DELETE FROM ESTOQUECONTA"));
    // Thirty products of the six types, and 400 ledger rows over them and three months.
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30) DO BEGIN "
        "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_ATIVO, PRO_CUSTO, PRO_UNIDADE) VALUES (1000 + :I, "
        "IIF(MOD(:I, 2) = 0, 'CABO ', 'MOUSE ') || :I, 1 + MOD(:I, 6), 0, 1.5 + :I / 7.0, 'UN'); "
        "I = I + 1; END END"));
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 400) DO BEGIN "
        "INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_TIPO, ESC_ID, ESC_ID2, ESC_QTDE, "
        "ESC_ACERTAR) VALUES (:I, 1001 + MOD(:I * 7, 30), DATE '2024-01-01' + MOD(:I * 11, 90), 3, 'VEN' || :I, :I, "
        "IIF(MOD(:I, 3) = 0, 5.25, -1), 0); I = I + 1; END END"));
    const QString antigo = QStringLiteral(
        "SELECT PRODUTOS.PRO_CODIGO, PRO_NOME, PRO_TIPO, SUM(ESC_QTDE) AS ESTOQUE, "
        "CAST(SUM(ESC_QTDE * CAST(PRO_CUSTO AS DOUBLE PRECISION)) AS NUMERIC(18,4)) AS CUSTO_TOTAL "
        "FROM ESTOQUECONTA JOIN PRODUTOS USING (PRO_CODIGO) WHERE PRO_TIPO IN (1,2,3,4) AND (%1) "
        "GROUP BY PRODUTOS.PRO_CODIGO, PRO_NOME, PRO_TIPO");
    using Linha = std::tuple<QString, QString, QString, QString>;
    const auto linhas = [&](vxdb::DataSet &ds) {
        std::map<int, Linha> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r[ds.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger()] =
                Linha{ds.FieldByName(QStringLiteral("PRO_NOME")).AsString(),
                      ds.FieldByName(QStringLiteral("PRO_TIPO")).AsString(),
                      ds.FieldByName(QStringLiteral("ESTOQUE")).AsString(),
                      ds.FieldByName(QStringLiteral("CUSTO_TOTAL")).AsString()};
        return r;
    };
    const char *const condicoes[] = {"ESC_DATA <= DATE '2024-02-15'", "UPPER(PRO_NOME) LIKE '%CABO%' OR ESC_ID = 'VEN7'"};
    for (const char *c : condicoes) {
        SCOPED_TRACE(c);
        vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
        q.setSQL(antigo.arg(QLatin1String(c)));
        q.Open();
        const auto esperadas = linhas(q);
        ASSERT_GE(esperadas.size(), 10u);
        dc().OpenDataSetSQL(QStringLiteral("POSEST"), QStringLiteral("WHERE ") + QLatin1String(c), 0);
        EXPECT_EQ(linhas(*dc().GetFormMetric(QStringLiteral("POSEST"))->DataSource), esperadas);
    }
}

} // namespace
