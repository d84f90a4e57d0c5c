#pragma once
// Alerts of a data case: counting queries that the list window shows as
// buttons when they count something.
#include "vx_metriccollection.h"

class TAlertMetric
{
  public:
    QString AlertName;
    QString AlertSQLCount;
    QString AlertSQLFieldCount;
    QString AlertCondition;
    bool AlertHide = false;

    int Index = 0;
    TFormMetric *OwnerFormMetric = nullptr;
    // AlertName, else "AlertMetric <index>".
    QString GetDisplayName() const { return metricDisplayName(AlertName, "AlertMetric", Index); }
};

using TAlertMetrics = TMetricCollection<TAlertMetric>;
