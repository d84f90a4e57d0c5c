#pragma once
// The data-case catalogue compiled into the program (catalogue.xml in the
// resource file catalogue.qrc, generated from cases.txt by gen_catalogue.py):
// every list, record and search window of the store program as data.
#include "vx_metricxml.h"

#include <QString>

class TDM;

namespace appcatalogue {

// The catalogue's resource path.
QString ResourcePath();

// Resolves the catalogue's component names: the data sources of the main data
// module ("DVEN"), then those of the query data module ("DQCOMIS") when it
// exists; "BaseDados" and "DBTrans" for the lookups' connection.
vxmetricxml::Bindings Bindings(TDM &dm);

// Appends the catalogue's cases to the module's data case, checks the case
// IDs (empty and repeated ones are reported) and keeps each case's statement.
void Load(TDM &dm);

} // namespace appcatalogue
