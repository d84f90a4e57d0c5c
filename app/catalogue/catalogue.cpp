/*
 * Loads the compiled-in case catalogue into the data module and connects its cases to live
 * datasets. Load registers the resource, then has the data case read it with the callbacks from
 * Bindings, which turn component names into objects of the module. The consultation cases are
 * bound afterwards from a fixed table, before the statements of all cases are kept.
 */
#include "catalogue.h"

#include "dm.h"
#include "dmquery.h"

#include <QFile>

#include <iterator>

// Outside any namespace, as the resource initialiser requires.
static void initCatalogueResource()
{
    Q_INIT_RESOURCE(catalogue);
}

namespace appcatalogue {

QString ResourcePath()
{
    return QStringLiteral(":/datacase/catalogue.xml");
}

vxmetricxml::Bindings Bindings(TDM &dm)
{
    vxmetricxml::Bindings b;
    // The main module is asked first, so a name known to both modules resolves there. The
    // callbacks hold dm by reference, so they must not outlive it.
    b.dataSet = [&dm](const QString &name) -> vxdb::DataSet * {
        if (vxdb::DataSet *ds = dm.DataSource(name))
            return ds;
        return DMQuery ? DMQuery->DataSource(name) : nullptr;
    };
    b.database = [&dm](const QString &name) -> vxdb::Database * {
        return name == QLatin1String("BaseDados") ? &dm.BaseDados : nullptr;
    };
    b.transaction = [&dm](const QString &name) -> vxdb::Transaction * {
        return name == QLatin1String("DBTrans") ? &dm.DBTrans : nullptr;
    };
    return b;
}

namespace {

struct QueryCase
{
    const char *caseId;
    const char *dataSource;
};

// The consultation cases and the query module's data sources they show.
constexpr QueryCase kQueryCases[] = {
    {"APEST", "DQESTCONF"},
    {"COMISS", "DQCOMIS"},
    {"COMPRO", "DQCOP"},
    {"NOTPEN", "DQNFP"},
    {"HISPRO", "DQEST"},
    {"CUSPRO", "DQCUSPRO"},
    {"CUSCLI", "DQCUSCLI"},
    {"CUSFUN", "DQCUSFUN"},
    {"PREVEST", "DQPREVEST"},
    {"VENDIA", "DQVENDIA"},
    {"PREFIN", "DQPREVFIN"},
    {"DEV", "DQDIV"},
    {"ESTEST", "DQPRO"},
    {"COMABE", "DQCOM"},
    {"ENTPEN", "DQENT"},
    {"CONMAT", "DQCONSU"},
    {"PROPEND", "DQPRD"},
    {"COMENT", "DQCOPENT"},
    {"TEMSER", "DQTMP"},
    {"PROVENCLI", "DQVENCLI"},
    {"MARKUP", "DQMAK"},
    {"HISEQU", "DQHISEQU"},
    {"DEVOL", "DQLOCDEV"},
    {"VENPROMES", "DQVPROMES"},
    {"SEREQU", "DQHISEQCLI"},
    {"PROPER", "DQPRD2"},
    {"POSEST", "DQPOSEST"},
    {"NTFCFOP", "DQNTFCFOP"},
    // The integrity analyser keeps the data source the catalogue gives it.
    {"INTEGRI", "DQINT"},
};

} // namespace

void SetDataSource(TVXDataCase &dataCase, const QString &caseId, vxdb::DataSet *dataSource)
{
    TFormMetric *fm = dataCase.GetFormMetric(caseId);
    if (!fm)
        return;
    fm->DataSource = dataSource;
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = fm->FieldMetrics[i];
        // Metrics that already have a source keep it. Binding a case a second time therefore moves
        // the case, but not the metrics filled by the first call.
        if (!m->DataSource)
            m->DataSource = dataSource;
    }
}

void BindQueryCases(TVXDataCase &dataCase, const TDMQuery &query)
{
    // Adding or removing a row of the table means changing this count too.
    static_assert(std::size(kQueryCases) == 29);
    for (const QueryCase &c : kQueryCases) {
        const QString id = QString::fromLatin1(c.caseId);
        vxdb::DataSet *ds = query.DataSource(QString::fromLatin1(c.dataSource));
        Q_ASSERT(ds);
        SetDataSource(dataCase, id, ds);
        dataCase.GetSQL(id);
    }
}

// The TDM constructor calls this before it sets DM, so the module is reached through the
// parameter.
void Load(TDM &dm)
{
    initCatalogueResource();
    dm.DataCase.LoadCatalogue(ResourcePath(), Bindings(dm));
    dm.DataCase.CheckFormIDs();
    if (DMQuery)
        BindQueryCases(dm.DataCase, *DMQuery);
    dm.DataCase.SetSQLs();
}

} // namespace appcatalogue
