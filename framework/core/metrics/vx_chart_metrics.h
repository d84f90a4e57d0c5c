#pragma once
// Charts of a data case: the dataset drawn with one field as categories and
// another as values.
#include "vx_metriccollection.h"

class TChartMetric
{
  public:
    QString ChartName;
    QString ChartFieldList;
    QString ChartFieldValue;

    int Index = 0;
    TFormMetric *OwnerFormMetric = nullptr;
    // ChartName, else "ChartMetric <index>".
    QString GetDisplayName() const { return metricDisplayName(ChartName, "ChartMetric", Index); }
};

using TChartMetrics = TMetricCollection<TChartMetric>;
