// The data-case catalogue against a store made from the reference schema:
// every statement, column, condition, lookup, alert, report list, delete check
// and sub-case it names exists in the database, and each case carries the
// metrics it should. New cases add their row to kExpected.
#include "appfixture.h"

#include "catalogue.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_datacase.h"
#include "vx_form_grid.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using apptest::StoreTest;

namespace {

// One row per case. {"PRO", 94, 12, 0, 7, 17} asks for 94 fields, 12 reports, no charts, 7 alerts
// and 17 delete checks; the 17 match the entries of kProductDetails in catalogue_rules_test.cpp.
struct ExpectedCase
{
    const char *id;
    int fields, reports, charts, alerts, deletes;
};

// In catalogue order: every case with its field metrics, reports, charts,
// alerts and delete checks.
constexpr ExpectedCase kExpected[] = {
    {"AGP", 24, 1, 0, 6, 0}, {"APEST", 21, 0, 0, 0, 0}, {"CAF", 10, 0, 0, 0, 0},
    {"CAI", 26, 5, 0, 7, 0}, {"CAIPAG", 14, 0, 0, 0, 0}, {"CAIREC", 15, 5, 0, 0, 0},
    {"CAR", 11, 0, 0, 0, 6}, {"CBL", 4, 0, 0, 0, 0}, {"CCI", 7, 0, 0, 0, 0},
    {"CCR", 6, 0, 0, 0, 0}, {"COC", 6, 0, 0, 0, 0}, {"COI", 37, 0, 0, 0, 0},
    {"COL", 8, 0, 0, 0, 0}, {"COMABE", 7, 0, 0, 0, 0}, {"COMENT", 7, 0, 0, 0, 0},
    {"COMENTREGUES", 5, 0, 0, 0, 0}, {"COMISS", 6, 0, 0, 0, 0}, {"COMPRO", 12, 0, 0, 0, 0},
    {"CON", 71, 0, 0, 2, 15}, {"CONMAT", 6, 0, 0, 0, 0}, {"COP", 18, 2, 0, 0, 0},
    {"COR", 19, 1, 0, 0, 0}, {"COU", 7, 0, 0, 0, 0}, {"CRT", 14, 0, 0, 0, 0},
    {"CST", 8, 0, 0, 0, 0}, {"CUSCLI", 6, 0, 1, 0, 0}, {"CUSFUN", 6, 0, 1, 0, 0},
    {"CUSPRO", 9, 0, 1, 0, 0}, {"DEV", 7, 0, 0, 0, 0}, {"DEVOL", 12, 0, 0, 3, 0},
    {"DOC", 2, 0, 0, 0, 0}, {"DOE", 4, 0, 0, 0, 0}, {"EMP", 15, 0, 0, 3, 0},
    {"ENTPEN", 27, 0, 0, 2, 0}, {"EQU", 9, 0, 0, 3, 1}, {"EST", 14, 0, 0, 0, 0},
    {"ESTEST", 9, 0, 0, 0, 0}, {"EXTPON", 6, 0, 0, 0, 0}, {"FIA", 6, 0, 0, 0, 0},
    {"FUH", 3, 0, 0, 0, 0}, {"FUN", 33, 2, 0, 3, 13}, {"HISEQU", 5, 0, 0, 0, 0},
    {"HISPRO", 10, 0, 0, 0, 0}, {"IBPT", 14, 0, 0, 1, 0}, {"INTEGRI", 5, 0, 0, 0, 0},
    {"KIT", 7, 0, 0, 0, 0}, {"LIG", 10, 0, 0, 0, 0}, {"LOC", 35, 0, 0, 0, 0},
    {"LOI", 16, 0, 0, 0, 0}, {"LOP", 6, 0, 0, 0, 0}, {"MARKUP", 16, 0, 0, 0, 0},
    {"MAT", 6, 0, 0, 0, 0}, {"MDC", 5, 0, 0, 0, 0}, {"MDF", 67, 3, 0, 0, 0},
    {"MDI", 19, 0, 0, 0, 0}, {"MDL", 4, 0, 0, 0, 0}, {"MDP", 7, 0, 0, 0, 0},
    {"MDR", 3, 0, 0, 0, 0}, {"MDS", 7, 0, 0, 0, 0}, {"MDT", 5, 0, 0, 0, 0},
    {"MDV", 19, 0, 0, 0, 0}, {"NCO", 3, 0, 0, 0, 0}, {"NFA", 2, 0, 0, 0, 3},
    {"NFO", 8, 0, 0, 0, 0}, {"NFP", 2, 0, 0, 0, 0}, {"NFS", 54, 1, 0, 0, 0},
    {"NIN", 8, 1, 0, 0, 0}, {"NIR", 5, 0, 0, 0, 0}, {"NMD", 6, 0, 0, 0, 0},
    {"NOTPEN", 8, 0, 0, 0, 0}, {"NRE", 17, 0, 0, 0, 0}, {"NSD", 7, 0, 0, 0, 0},
    {"NSI", 16, 0, 0, 0, 0}, {"NSP", 2, 0, 0, 0, 0}, {"NST", 31, 0, 0, 0, 1},
    {"NTC", 5, 1, 0, 0, 0}, {"NTF", 169, 3, 0, 0, 0}, {"NTI", 97, 0, 0, 0, 0},
    {"NTIN", 9, 0, 0, 0, 0}, {"NTL", 4, 0, 0, 0, 0}, {"OSE", 55, 0, 0, 7, 0},
    {"OSI", 16, 0, 0, 0, 0}, {"OSS", 6, 0, 0, 0, 0}, {"OSU", 7, 0, 0, 0, 0},
    {"POSEST", 11, 0, 0, 0, 0}, {"PRC", 6, 0, 0, 0, 5}, {"PRD", 8, 0, 0, 0, 0},
    {"PREFIN", 6, 0, 0, 0, 0}, {"PREVEST", 9, 0, 0, 0, 0}, {"PRL", 9, 0, 0, 0, 0},
    {"PRO", 94, 12, 0, 7, 17}, {"PROPEND", 7, 1, 0, 0, 0}, {"PROPER", 7, 0, 0, 0, 0},
    {"PROVENCLI", 17, 0, 0, 0, 0}, {"REL", 15, 0, 0, 0, 0}, {"RES", 10, 0, 0, 0, 0},
    {"RMA", 28, 1, 0, 0, 0}, {"ROM", 7, 4, 0, 0, 0}, {"SAG", 3, 0, 0, 0, 0},
    {"SAP", 12, 0, 0, 0, 0}, {"SAR", 9, 0, 0, 0, 0}, {"SAT", 28, 2, 0, 0, 0},
    {"SEREQU", 10, 0, 0, 0, 0}, {"SIN", 18, 0, 0, 0, 0}, {"TEMSER", 11, 0, 0, 0, 0},
    {"VAL", 11, 1, 0, 0, 0}, {"VCU", 7, 0, 0, 0, 0}, {"VEC", 11, 0, 0, 0, 0},
    {"VEI", 27, 0, 0, 0, 0}, {"VEN", 46, 8, 0, 2, 0}, {"VENDIA", 7, 0, 4, 0, 0},
    {"VENPROMES", 14, 0, 0, 0, 0}, {"VER", 10, 0, 0, 0, 0}, {"NTFCFOP", 4, 0, 0, 0, 0},
    {"XML", 8, 1, 0, 0, 0},
};

// The statement with a condition where the framework puts it: joined to its
// own WHERE, before a GROUP BY; statement parameters read as NULL.
QString withCondition(const QString &sql, const QString &condition)
{
    QString body = sql;
    // PLANO is the one parameter replaced here. A statement that brings in another parameter needs
    // its own replacement, or it reaches prepare with the marker still in it.
    body.replace(QStringLiteral(":PLANO"), QStringLiteral("NULL"));
    QString tail;
    // Everything from the first GROUP BY on is set aside, because a condition added after it would
    // not be valid SQL.
    const qsizetype g = body.indexOf(QLatin1String("GROUP BY"), 0, Qt::CaseInsensitive);
    if (g >= 0) {
        tail = QLatin1Char(' ') + body.mid(g);
        body = body.left(g);
    }
    // With no condition the two halves are simply joined again, which gives the statement itself
    // with its parameter replaced.
    if (condition.isEmpty())
        return body + tail;
    // Whole-word matching keeps a longer name that contains WHERE from counting. Spacing aside,
    // SELECT A FROM T WHERE B = 1 GROUP BY A with C = 2 becomes SELECT A FROM T WHERE B = 1 AND (C
    // = 2) GROUP BY A.
    const bool where = body.contains(QRegularExpression(QStringLiteral("\\bWHERE\\b"),
                                                        QRegularExpression::CaseInsensitiveOption));
    // The parentheses keep an OR inside the condition from escaping the statement's own WHERE,
    // since AND binds more tightly.
    return body + (where ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (")) + condition + QLatin1Char(')') +
           tail;
}

// Makes an SQL text literal, doubling the quotes inside it: D'AGUA becomes 'D''AGUA'. It works on
// a copy because QString::replace changes the string in place.
QString q(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A sample condition of a searchable row, as the search window writes it for
// an entry of the row's kind; the option searches give one per option.
QStringList sampleConditions(const TFieldMetric &m)
{
    const QString f = m.DataField;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a new control kind is added.
    switch (m.DataControl()) {
    case fcEdit:
    case fcMemo:
        // The entry has a space in it, so Desmembra is given two words to turn into a condition
        // and not just one.
        return {Desmembra(f, QStringLiteral("ab c"), true)};
    case fcDate:
        // Dates go to the database month first; 12/31/2024 can be read no other way.
        return {f + QStringLiteral(" >= '01/31/2024' AND ") + f + QStringLiteral(" <= '12/31/2024'")};
    case fcTime:
        return {f + QStringLiteral(" >= '08:00:00'")};
    case fcNumeric:
    case fcPercent:
    case fcCurrency:
    case fcInteger:
        // The decimal bound is used for integer fields as well. The condition is prepared, not
        // run, so what counts is that the column can be compared with a number.
        return {f + QStringLiteral(" >= 1.5 AND ") + f + QStringLiteral(" <= 10")};
    // A boolean row gives two conditions, one for the ticked and one for the unticked state, and
    // both have to prepare.
    case fcBoolean: {
        QStringList out;
        for (const QString &v : {m.DataBoolCheckedValue, m.DataBoolUncheckedValue}) {
            // Three forms are told apart. Without a column the value is already a complete
            // condition; a value with NULL or a comparison sign is an operator put after the
            // column, as in CAI_PAGAMENTO IS NULL; anything else is a plain value, so S gives the
            // column = 'S'.
            if (f.isEmpty())
                out << v;
            else if (v.contains(QLatin1String("NULL")) || v.contains(QLatin1Char('<')) ||
                     v.contains(QLatin1Char('>')) || v.contains(QLatin1Char('=')))
                out << f + QLatin1Char(' ') + v;
            else
                out << f + QStringLiteral(" = ") + q(v);
        }
        return out;
    }
    case fcCombo:
    case fcAutoLookup:
        return {f + QStringLiteral(" = 'X'")};
    case fcLookup:
        // A lookup is searched by the text it shows, not by its key. The column is qualified with
        // the list table, so the case's own statement has to include that table under that name.
        return {m.ListTableName + QLatin1Char('.') + m.ListViewField + QStringLiteral(" LIKE '%A%'")};
    case fcOptionSearch:
        // The values of an option search are complete conditions, so they are passed on unchanged,
        // one for each option.
        return m.ListValues();
    case fcLine:
        return {};
    }
    // Reached just for a value outside the enumeration; it keeps every path returning a list.
    return {};
}

// Adds to the store fixture a second, direct connection to the same database. The tests use it to
// prepare and run statements outside the application's datasets.
class CatalogueTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        // The base class goes first, since the data module and the path used below come from it.
        StoreTest::SetUp();
        attachQueryModule();
        db = std::make_unique<fbtest::Database>(path);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the tests' own connection is released before the base class
        // takes the store down.
        db.reset();
        StoreTest::TearDown();
    }

    TVXDataCase &dc() { return dm->DataCase; }

    // Collects the IDs afresh on each call. Being a set it hides repeats, so it answers whether a
    // case exists, not whether its ID is unique.
    QSet<QString> caseIds()
    {
        QSet<QString> out;
        for (int i = 0; i < dc().FormMetrics.Count(); ++i)
            out << dc().FormMetrics[i]->ID();
        return out;
    }

    // The result columns of a case's statement, upper-cased, or the error.
    QSet<QString> columnsOf(const TFormMetric &fm, QString &error)
    {
        try {
            // Preparing is enough to learn the column names, so no rows need to be read even from
            // large statements.
            const QStringList cols = db->prepare(withCondition(fm.SqlStored, QString()));
            return QSet<QString>(cols.begin(), cols.end());
        } catch (const std::exception &e) {
            // The text is written on failure alone. Callers pass in an empty string and must test
            // it before they trust the returned set, which is empty after an error.
            error = QString::fromUtf8(e.what());
            return {};
        }
    }

    // Turns the outcome into text, with an empty string for success. An exception let through
    // would end the test at the first bad statement, while this way the remaining ones are still
    // tried and reported.
    QString prepareError(const QString &sql)
    {
        try {
            db->prepare(sql);
            return {};
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }

    std::unique_ptr<fbtest::Database> db;
};

} // namespace

// Runs the generator in its --check mode and goes by its exit code. It needs no store, so it is a
// plain TEST without the fixture, but python3 has to be found on the path.
TEST(CatalogueSource, TheXmlIsTheGeneratorsOutputForItsSource)
{
    QProcess gen;
    gen.start(
        QStringLiteral("python3"),
        {testutil::sourcePath(QStringLiteral("app/catalogue/gen_catalogue.py")), QStringLiteral("--check")});
    // The wait has no time limit. It returns false when the process cannot be started, for example
    // without python3, and errorString then gives the reason.
    ASSERT_TRUE(gen.waitForFinished(-1)) << gen.errorString().toStdString();
    EXPECT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
}

// Finds each expected case in the catalogue, compares its counts and then checks the totals over
// the whole catalogue.
TEST_F(CatalogueTest, EveryCaseCarriesItsMetricsInCatalogueOrder)
{
    // Starts below the first valid index, so a case found at position 0 passes the order check.
    int last = -1;
    for (const ExpectedCase &e : kExpected) {
        const QString id = QString::fromLatin1(e.id);
        SCOPED_TRACE(e.id);
        int index = -1;
        // The search runs to the end without stopping, so with a repeated ID the later position is
        // the one used.
        for (int i = 0; i < dc().FormMetrics.Count(); ++i)
            if (dc().FormMetrics[i]->ID() == id)
                index = i;
        ASSERT_GE(index, 0);
        // Positions must strictly rise. Together with the equal count after the loop this means
        // that entry n of kExpected is case n of the catalogue, with nothing in between.
        EXPECT_GT(index, last) << "out of catalogue order";
        last = index;
        const TFormMetric *fm = dc().FormMetrics[index];
        EXPECT_EQ(fm->FieldMetrics.Count(), e.fields);
        EXPECT_EQ(fm->ReportMetrics.Count(), e.reports);
        EXPECT_EQ(fm->ChartMetrics.Count(), e.charts);
        EXPECT_EQ(fm->AlertMetrics.Count(), e.alerts);
        EXPECT_EQ(fm->DeleteMetrics.Count(), e.deletes);
    }
    // Catches a case that is in the catalogue but has no row in kExpected, which the loop above
    // would not notice.
    EXPECT_EQ(dc().FormMetrics.Count(), int(std::size(kExpected)));
    int fields = 0, reports = 0, charts = 0, alerts = 0, deletes = 0;
    for (int i = 0; i < dc().FormMetrics.Count(); ++i) {
        const TFormMetric *fm = dc().FormMetrics[i];
        fields += fm->FieldMetrics.Count();
        reports += fm->ReportMetrics.Count();
        charts += fm->ChartMetrics.Count();
        alerts += fm->AlertMetrics.Count();
        deletes += fm->DeleteMetrics.Count();
    }
    // These totals are written out by hand, so a new or changed row in kExpected needs them
    // updated too. The delete checks, for instance, add up as 6 + 15 + 1 + 13 + 3 + 1 + 5 + 17 =
    // 61.
    EXPECT_EQ(fields, 1810);
    EXPECT_EQ(reports, 55);
    EXPECT_EQ(charts, 7);
    EXPECT_EQ(alerts, 46);
    EXPECT_EQ(deletes, 61);
}

// Prepares each case's statement alone, then with its search conditions, totals and order. The
// database thus confirms the names in them without the tests knowing the schema.
TEST_F(CatalogueTest, StatementsRowsAndSearchConditionsPrepare)
{
    for (int i = 0; i < dc().FormMetrics.Count(); ++i) {
        TFormMetric *fm = dc().FormMetrics[i];
        SCOPED_TRACE(fm->ID().toStdString());
        ASSERT_NE(fm->DataSource, nullptr);
        QString error;
        const QSet<QString> columns = columnsOf(*fm, error);
        // The field checks below compare against these columns, so without them they would all
        // fail for the same reason.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();

        // Opened as the list window opens it; the calculated fields are the
        // dataset's own, not the statement's.
        QSet<QString> calculated;
        try {
            dc().OpenDataSetSQL(fm->ID(), QStringLiteral("WHERE 1=0"), 0);
            // A field the open dataset has but the prepared statement lacks must be a calculated
            // one. Both sides are compared in upper case.
            for (const QString &n : fm->DataSource->FieldNames())
                if (!columns.contains(n.toUpper()))
                    calculated << n.toUpper();
            fm->DataSource->Close();
        } catch (const std::exception &e) {
            // A case that does not open is recorded as a failure, yet its fields are still
            // checked; the calculated set may then be incomplete.
            ADD_FAILURE() << "the case does not open: " << e.what();
        }

        for (int j = 0; j < fm->FieldMetrics.Count(); ++j) {
            TFieldMetric &m = *fm->FieldMetrics[j];
            SCOPED_TRACE(m.GetDisplayName().toStdString());
            // What is shown in the grid or on the record needs a column behind it, from the
            // statement or calculated. Fields that are just searched are left to the condition
            // check below, and fcLine rows are exempt.
            if ((m.DataVisible.has(dtGrid) || m.DataVisible.has(dtCad)) && m.DataControl() != fcLine) {
                EXPECT_TRUE(columns.contains(m.DataField.toUpper()) ||
                            calculated.contains(m.DataField.toUpper()))
                    << "not a column of the case";
            }
            if (m.DataVisible.has(dtSearch) && m.DataParamReplace.isEmpty()) {
                // The search condition is evaluated by the database, which does not know the
                // fields that the dataset calculates for itself.
                EXPECT_FALSE(calculated.contains(m.DataField.toUpper()))
                    << "a calculated field cannot be searched";
                for (const QString &c : sampleConditions(m)) {
                    const QString e = prepareError(withCondition(fm->SqlStored, c));
                    EXPECT_TRUE(e.isEmpty()) << c.toStdString() << ": " << e.toStdString();
                }
            }
            if (m.DataAgreg != daNada) {
                // The totals line sums in the database: a calculated field needs its expression.
                const QString expr = m.DataAgregExpr.isEmpty() ? m.DataField : m.DataAgregExpr;
                // Passes when the field is a real column or when an expression is given; a
                // calculated field without one has nothing the database could sum.
                EXPECT_TRUE(!calculated.contains(m.DataField.toUpper()) || !m.DataAgregExpr.isEmpty());
                // Over the rows under a grouped statement, in the statement the totals line runs.
                const QString e = prepareError(TotalsStatement(withCondition(fm->SqlStored, QString()),
                                                               QStringLiteral("SUM(") + expr +
                                                                   QStringLiteral(") AS TOTAL"),
                                                               {}));
                EXPECT_TRUE(e.isEmpty()) << e.toStdString();
            }
            if (m.DataEditPassword) {
                // The exact bit set is required, so a password field that also appeared in the
                // grid or the search would fail.
                EXPECT_EQ(m.DataVisible.bits(), TDataVisible{dtCad}.bits())
                    << "a password shows on its record only";
            }
        }
        if (!fm->OrderBy.isEmpty()) {
            // The order goes after the rebuilt statement, behind any GROUP BY, which is where SQL
            // expects it.
            const QString e =
                prepareError(withCondition(fm->SqlStored, QString()) + QStringLiteral(" ORDER BY ") + fm->OrderBy);
            EXPECT_TRUE(e.isEmpty()) << e.toStdString();
        }
    }
}

// Follows the names that lead out of a case, to list tables, other cases, alert statements, report
// fields, detail tables and sub-cases, and checks that each leads somewhere.
TEST_F(CatalogueTest, LookupsCombosAlertsReportsDeleteChecksAndSubCasesNameWhatExists)
{
    for (int i = 0; i < dc().FormMetrics.Count(); ++i) {
        TFormMetric *fm = dc().FormMetrics[i];
        SCOPED_TRACE(fm->ID().toStdString());
        QString error;
        const QSet<QString> columns = columnsOf(*fm, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Filled by the field loop and read by the report check further down, so the field loop
        // has to run first.
        QSet<QString> ids;
        for (int j = 0; j < fm->FieldMetrics.Count(); ++j) {
            const TFieldMetric &m = *fm->FieldMetrics[j];
            SCOPED_TRACE(m.GetDisplayName().toStdString());
            ids << m.ID();
            switch (m.DataControl()) {
            case fcLookup: {
                // Compares addresses: the lookup must use the data module's own database and
                // transaction objects, not merely equal ones.
                EXPECT_EQ(m.ListDataBase, &dm->BaseDados);
                EXPECT_EQ(m.ListTransaction, &dm->DBTrans);
                // ListLookupWhere is added as it stands after the table name, so it has to be
                // empty or bring its own keyword.
                const QString e = prepareError(
                    QStringLiteral("SELECT ") + m.ListKeyField + QStringLiteral(", ") + m.ListViewField +
                    QStringLiteral(" FROM ") + m.ListTableName + QLatin1Char(' ') + m.ListLookupWhere);
                EXPECT_TRUE(e.isEmpty()) << e.toStdString();
                // The linked case is optional, but once named it must exist in the catalogue.
                if (!m.ListFormID.isEmpty()) {
                    EXPECT_TRUE(caseIds().contains(m.ListFormID)) << m.ListFormID.toStdString();
                }
                break;
            }
            case fcCombo:
                // A combo gets its list in one of three ways: the distinct values of a column,
                // rows of a table picked by an ID value, or a fixed list. The two ID and table
                // settings decide which one is checked.
                if (m.ListIDField.isEmpty() && !m.ListTableName.isEmpty()) {
                    // The distinct values of a column, as the search window lists them.
                    const QString e = prepareError(QStringLiteral("SELECT ") + m.ListViewField +
                                                   QStringLiteral(" FROM ") + m.ListTableName +
                                                   QStringLiteral(" GROUP BY 1"));
                    EXPECT_TRUE(e.isEmpty()) << e.toStdString();
                } else if (!m.ListIDField.isEmpty()) {
                    const QString e =
                        prepareError(QStringLiteral("SELECT ") + m.ListViewField + QStringLiteral(" FROM ") +
                                     m.ListTableName + QStringLiteral(" WHERE ") + m.ListIDField +
                                     QStringLiteral(" = ") + q(m.ListIDValue));
                    EXPECT_TRUE(e.isEmpty()) << e.toStdString();
                } else {
                    // Captions and values of a fixed list are paired by position, so a different
                    // length would leave an entry without its partner.
                    EXPECT_EQ(m.ListItems().size(), m.ListValues().size());
                }
                break;
            case fcAutoLookup: {
                // An automatic lookup offers values already stored under the field's own name, so
                // ListTableName must have a column called like DataField.
                const QString e = prepareError(QStringLiteral("SELECT DISTINCT ") + m.DataField +
                                               QStringLiteral(" FROM ") + m.ListTableName);
                EXPECT_TRUE(e.isEmpty()) << e.toStdString();
                break;
            }
            case fcOptionSearch:
                EXPECT_EQ(m.ListItems().size(), m.ListValues().size());
                break;
            default:
                break;
            }
        }
        for (int j = 0; j < fm->AlertMetrics.Count(); ++j) {
            const TAlertMetric &a = *fm->AlertMetrics[j];
            SCOPED_TRACE(a.AlertName.toStdString());
            try {
                // Alerts are run and not just prepared, because the number of rows is part of the
                // rule: the count has to come back as a single row.
                const QList<QStringList> rows = db->rows(a.AlertSQLCount);
                ASSERT_EQ(rows.size(), 1);
                // The statement must give exactly one column, under the name the alert reads it
                // by; the next check fixes that name as TOTAL.
                EXPECT_EQ(db->prepare(a.AlertSQLCount), QStringList{a.AlertSQLFieldCount});
                EXPECT_EQ(a.AlertSQLFieldCount, QStringLiteral("TOTAL"));
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
        }
        for (int j = 0; j < fm->ReportMetrics.Count(); ++j) {
            const TReportMetric &r = *fm->ReportMetrics[j];
            if (!r.ReportAuto)
                continue;
            // The list holds field IDs separated by semicolons, with VAZIO as the one other entry
            // allowed. An empty list splits into one empty text and so fails, unless a field had
            // an empty ID.
            for (const QString &f : r.ReportFields.split(QLatin1Char(';')))
                EXPECT_TRUE(f == QLatin1String("VAZIO") || ids.contains(f))
                    << r.ReportName.toStdString() << ": " << f.toStdString();
        }
        for (int j = 0; j < fm->DeleteMetrics.Count(); ++j) {
            const TDeleteMetric &d = *fm->DeleteMetrics[j];
            SCOPED_TRACE(d.MessageError.toStdString());
            // The name is compared as written, without upper-casing, so the catalogue must spell
            // it in capitals to match the column set.
            EXPECT_TRUE(columns.contains(d.MasterField));
            // Has the shape SELECT COUNT(key) FROM table WHERE column = 0. The 0 stands in for the
            // master's value, and as the statement is just prepared no row needs to match.
            const QString e = prepareError(
                QStringLiteral("SELECT COUNT(") + d.CountField + QStringLiteral(") FROM ") + d.DetailTable +
                QStringLiteral(" WHERE ") + d.DetailField + QStringLiteral(" = 0"));
            EXPECT_TRUE(e.isEmpty()) << e.toStdString();
        }
        const QString subs[][3] = {{fm->SubID, fm->SubMasterField, fm->SubDetailField},
                                   {fm->SubID2, fm->SubMasterField2, fm->SubDetailField2},
                                   {fm->SubID3, fm->SubMasterField3, fm->SubDetailField3},
                                   {fm->SubID4, fm->SubMasterField4, fm->SubDetailField4}};
        for (const auto &s : subs) {
            // An unused slot is skipped, not taken as the end, so a filled slot after an empty one
            // is still checked.
            if (s[0].isEmpty())
                continue;
            SCOPED_TRACE(s[0].toStdString());
            // The link needs a column at both ends: the master field in this case's statement and,
            // below, the detail field in the sub-case's statement.
            EXPECT_TRUE(columns.contains(s[1]));
            const TFormMetric *sub = dc().GetFormMetric(s[0]);
            QString subError;
            EXPECT_TRUE(columnsOf(*sub, subError).contains(s[2])) << subError.toStdString();
        }
    }
}

// Runs the ID check with the error dialog replaced, so that its messages are collected in a list
// instead of being shown in a window.
TEST_F(CatalogueTest, StartUpFindsNoEmptyOrRepeatedCaseID)
{
    QStringList errors;
    // The handler refers to the local list, so it is valid just as long as this test runs.
    vxtrataerros::setErrorDialog(
        [&](const QString &t, const QString &m) { errors << t + QStringLiteral(": ") + m; });
    dc().CheckFormIDs();
    // Takes the handler out before the list goes out of scope; a later error would otherwise call
    // into a list that no longer exists.
    vxtrataerros::setErrorDialog(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
