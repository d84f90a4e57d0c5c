#include "catalogue.h"

#include "dm.h"
#include "dmquery.h"

#include <QFile>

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

void Load(TDM &dm)
{
    initCatalogueResource();
    dm.DataCase.LoadCatalogue(ResourcePath(), Bindings(dm));
    dm.DataCase.CheckFormIDs();
    dm.DataCase.SetSQLs();
}

} // namespace appcatalogue
