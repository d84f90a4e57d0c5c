#pragma once
// The data-case catalogue compiled into the program (catalogue.xml in the
// resource file catalogue.qrc, generated from cases.txt by gen_catalogue.py):
// every list, record and search window of the store program as data.
#include "vx_metricxml.h"

#include <QString>

class TDM;
class TDMQuery;
class TVXDataCase;

namespace vxdb {
class DataSet;
}

namespace appcatalogue {

// The catalogue's resource path.
QString ResourcePath();

// Resolves the catalogue's component names: the data sources of the main data
// module ("DVEN"), then those of the query data module ("DQCOMIS") when it
// exists; "BaseDados" and "DBTrans" for the lookups' connection.
vxmetricxml::Bindings Bindings(TDM &dm);

// Binds a data source to a case: the case shows it, and so does every field
// metric of the case that has none of its own. An unknown case is reported
// by the data case as any lookup by ID is.
void SetDataSource(TVXDataCase &dataCase, const QString &caseId, vxdb::DataSet *dataSource);

// Binds the consultation cases to the query module's data sources ("COMISS"
// to DQCOMIS, INTEGRI to DQINT ...), whatever the catalogue names, and keeps
// each bound case's statement. The catalogue leaves these data sources out:
// the main data module can be made without the query module.
void BindQueryCases(TVXDataCase &dataCase, const TDMQuery &query);

// Appends the catalogue's cases to the module's data case, checks the case
// IDs (empty and repeated ones are reported), binds the consultation cases
// when the query module exists and keeps each case's statement.
void Load(TDM &dm);

} // namespace appcatalogue
