// The query data module on the store: every query opens with the columns the
// screens read, and the calculated fields of the manifests and of the stock
// forecast.
#include "appfixture.h"

#include "dmquery.h"
#include "dmquery_defs.h"
#include "platform/rtl/formatting.h"
#include "vx_math.h"

using apptest::StoreTest;

namespace {

// Calculated fields are left out because the module works them out itself, so they are no part of
// the column list a definition promises. Sorting makes the comparison with listed() blind to
// column order, while a missing, extra or repeated column still shows.
QStringList dataColumns(const vxdb::DataSet &ds)
{
    QStringList out;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (!ds.Fields(i).Calculated())
            out << ds.Fields(i).FieldName();
    out.sort();
    return out;
}

QStringList listed(const char *columns)
{
    QStringList out;
    // Empty pieces are dropped before trimming, so "A,,B" gives A and B, and blanks around a name
    // do not reach the comparison.
    for (const QString &c : QString::fromLatin1(columns).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << c.trimmed();
    out.sort();
    return out;
}

} // namespace

TEST(ManifestQuantity, ShowsTheUnitsWhenTheyDifferFromTheQuantity)
{
    struct Case
    {
        double qtde, unidades;
        const char *medida, *text;
    };
    // Equal numbers print once: 24 and 24 give "24 CX", while 2 packages holding 24 units add the
    // bracket. Numbers use the Brazilian form without padding, so 1.5 reads 1,5 and 1234.25 reads
    // 1.234,25.
    for (const Case &c :
         {Case{2, 24, "CX", "2 CX (24 UNIDADES)"}, Case{24, 24, "CX", "24 CX"}, Case{1.5, 1.5, "M", "1,5 M"},
          Case{1234.25, 2, "KG", "1.234,25 KG (2 UNIDADES)"}, Case{3, 0.125, "PC", "3 PC (0,125 UNIDADES)"}})
        EXPECT_EQ(ManifestQuantity(c.qtde, c.unidades, QLatin1String(c.medida)), QString::fromUtf8(c.text));
}

TEST_F(StoreTest, EveryQueryOpensWithTheColumnsTheScreensRead)
{
    TDMQuery q;
    EXPECT_EQ(DMQuery, &q);
    q.Attach(&dm->BaseDados, &dm->DBTrans);
    const TDMQueryDef *defs = DMQueryDefs();
    ASSERT_EQ(DMQueryDefCount(), 55u);
    int bound = 0;
    for (size_t i = 0; i < DMQueryDefCount(); ++i) {
        const TDMQueryDef &d = defs[i];
        SCOPED_TRACE(d.Name);
        vxdb::Query *query = q.QueryByName(QLatin1String(d.Name));
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(q.DataSource(QLatin1Char('D') + QLatin1String(d.Name)), query);
        if (*d.CaseID)
            ++bound;
        if (!*d.SQL) { // QSQL: each caller sets its text
            EXPECT_TRUE(query->SQL().isEmpty());
            continue;
        }
        // Just the queries that take PLANO get a value; FindParam answers null for the others, so
        // one loop serves both kinds.
        if (vxdb::Param *p = query->Params().FindParam(QStringLiteral("PLANO")))
            p->setAsInteger(1);
        try {
            query->Open();
        } catch (const std::exception &e) {
            // A query that fails to open is recorded with its message and skipped, so one bad
            // statement does not hide the results of those after it.
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(dataColumns(*query), listed(d.Columns));
        query->Close();
    }
    EXPECT_EQ(bound, 28);
    EXPECT_EQ(TDMQuery::CaseOf(QStringLiteral("QCOMIS")), QStringLiteral("COMISS"));
    EXPECT_EQ(TDMQuery::CaseOf(QStringLiteral("QPDVS")), QString());
}

TEST_F(StoreTest, ManifestRowsCarryTheirQuantityTextAndDeliveryGroup)
{
    TDMQuery q;
    q.Attach(&dm->BaseDados, &dm->DBTrans);
    // The sale's 2 items went as one package of 24 units.
    for (vxdb::Query *query : {&q.QROMCARGA, &q.QROMENT, &q.QROMETIQ}) {
        SCOPED_TRACE(query->Name().toStdString());
        query->Open();
        ASSERT_FALSE(query->IsEmpty());
        EXPECT_EQ(query->FieldByName(QStringLiteral("CQTDE")).AsString(),
                  ManifestQuantity(2, 24, query->FieldByName(QStringLiteral("MEDIDA")).AsString()));
        EXPECT_TRUE(
            query->FieldByName(QStringLiteral("CQTDE")).AsString().endsWith(QStringLiteral("(24 UNIDADES)")));
    }
    // The expected text joins customer, date and time with no separator, so a change of order,
    // format or spacing in the calculated field fails here.
    EXPECT_EQ(q.QROMENT.FieldByName(QStringLiteral("GRFIELD")).AsString(),
              QStringLiteral("MARIA CLIENTE") +
                  rtl::DateToStr(q.QROMENT.FieldByName(QStringLiteral("DATA")).AsDate()) +
                  rtl::TimeToStr(q.QROMENT.FieldByName(QStringLiteral("HORA")).AsTime()));
}

TEST_F(StoreTest, TheStockForecastShowsTheDayStockRunsOut)
{
    TDMQuery q;
    q.Attach(&dm->BaseDados, &dm->DBTrans);
    q.QPREVEST.Open();
    int withDate = 0, without = 0;
    for (; !q.QPREVEST.Eof(); q.QPREVEST.Next()) {
        // PRAZO is a number of days and CPRAZO the date it leads to, counted from today: 5 gives
        // the date five days ahead. A null PRAZO must leave CPRAZO null instead of turning into
        // today.
        const vxdb::Field &prazo = q.QPREVEST.FieldByName(QStringLiteral("PRAZO"));
        const vxdb::Field &cprazo = q.QPREVEST.FieldByName(QStringLiteral("CPRAZO"));
        if (prazo.IsNull()) {
            EXPECT_TRUE(cprazo.IsNull());
            ++without;
        } else {
            EXPECT_EQ(cprazo.AsDate(), QDate::currentDate().addDays(prazo.AsInteger()));
            ++withDate;
        }
        for (const char *f : {"MEDIADIA", "MEDIAMES"})
            EXPECT_DOUBLE_EQ(q.QPREVEST.FieldByName(QStringLiteral("C") + QLatin1String(f)).AsFloat(),
                             Arredondar(q.QPREVEST.FieldByName(QLatin1String(f)).AsFloat(), 2));
    }
    // The two counters keep the loop from passing on an empty result or on rows of one kind.
    EXPECT_GT(withDate, 0); // the mouse sells
    EXPECT_GT(without, 0);  // the others do not
}
