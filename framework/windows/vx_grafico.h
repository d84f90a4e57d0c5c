#pragma once
// The chart routines: a caller starts the one chart window, gives its title
// and points, shows it modally and finishes it; grafico_dataset does all of it
// for one column of a dataset against another.
#include <QString>

namespace vxdb {
class DataSet;
}
class TChartMetric;

void grafico_start();
void grafico_title(const QString &title);
void grafico_add(const QString &label, double value);
void grafico_show();
void grafico_finish();

// Charts every row of the dataset: labels from one field (cut to 25
// characters and "..."), values from the other.
void grafico_dataset(vxdb::DataSet *dataSet, const QString &labelField, const QString &valueField,
                     const QString &title);

// The list window's chart command: the chart metric's fields and name over
// the case's dataset.
void grafico_metric(const TChartMetric &metric, vxdb::DataSet *dataSet);
