#pragma once
// Reports of a data case, listed in the list window's report menu.
#include "vx_metriccollection.h"

namespace vxdb {
class DataSet;
}

class TReportMetric
{
  public:
    QString ReportName;
    bool ReportFrameLine = false;
    bool ReportAuto = false;
    QString ReportFields; // field names separated by ";"
    QString ReportObs;
    QString ReportGroupField;
    QString ReportGroupTitle;
    bool ReportGroupPageBreak = false;
    vxdb::DataSet *SecondaryDataSource = nullptr; // the case's own when null
    QString SecondaryDataSourceName;

    int Index = 0;
    TFormMetric *OwnerFormMetric = nullptr;
    // ReportName, else "ReportMetric <index>".
    QString GetDisplayName() const { return metricDisplayName(ReportName, "ReportMetric", Index); }
};

using TReportMetrics = TMetricCollection<TReportMetric>;
