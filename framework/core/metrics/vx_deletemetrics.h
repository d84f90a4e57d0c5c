#pragma once
// Checks run before a record of a data case is deleted: another table that
// still refers to the record forbids the delete with a message.
#include "vx_metriccollection.h"

class TDeleteMetric
{
  public:
    QString DetailTable;
    QString DetailField;
    QString MasterField;
    QString CountField;
    QString MessageError;

    int Index = 0;
    TFormMetric *OwnerFormMetric = nullptr;
    // CountField, else "DeleteMetric <index>".
    QString GetDisplayName() const { return metricDisplayName(CountField, "DeleteMetric", Index); }
};

using TDeleteMetrics = TMetricCollection<TDeleteMetric>;
