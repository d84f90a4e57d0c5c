/*
 * Keeps one chart window in a function-level static and lets callers fill it step by step.
 * grafico_start creates it, grafico_title and grafico_add write to it, grafico_show blocks until
 * it is closed, and grafico_finish destroys it. Outside start and finish the other steps do
 * nothing.
 */
#include "vx_grafico.h"

#include "platform/db/dataset.h"
#include "vx_chart_metrics.h"
#include "vx_grafico_form.h"
#include "vx_trataerros.h"

#include <memory>

namespace {

void traceGrafico(const char *name, const char *code)
{
    TraceExec(QString::fromUtf8(name), QLatin1String(code));
}

// The one chart window, from grafico_start to grafico_finish.
std::unique_ptr<TFrmGrafico> &window()
{
    static std::unique_ptr<TFrmGrafico> w;
    return w;
}

} // namespace

void grafico_start()
{
    traceGrafico("grafico_start", "GRAF");
    // Starting again without finishing replaces the window and destroys the previous one with its
    // points.
    window() = std::make_unique<TFrmGrafico>();
}

void grafico_title(const QString &title)
{
    traceGrafico("grafico_title", "GRAF");
    if (window())
        window()->setTitle(title);
}

void grafico_add(const QString &label, double value)
{
    traceGrafico("grafico_add", "GRAF");
    if (!window())
        return;
    vxdb::MemDataSet &d = window()->DADOS;
    d.Append();
    // Cut to 200 characters, the size the INDICE field is declared with in the window's table.
    d.FieldByName(QStringLiteral("INDICE")).setAsString(label.left(200));
    d.FieldByName(QStringLiteral("VALOR")).setAsFloat(value);
    d.Post();
}

void grafico_show()
{
    traceGrafico("grafico_show", "GRAF");
    if (window()) {
        window()->setWindowState(window()->windowState() | Qt::WindowMaximized);
        window()->ShowModal();
    }
}

void grafico_finish()
{
    traceGrafico("grafico_finish", "GRAF");
    window().reset();
}

void grafico_dataset(vxdb::DataSet *dataSet, const QString &labelField, const QString &valueField,
                     const QString &title)
{
    traceGrafico("grafico_dataset", "GRAF");
    // Keeps controls bound to the dataset from following the scan row by row; it is released when
    // the function returns or throws.
    vxdb::ControlsDisabled disabled(*dataSet);
    dataSet->First();
    grafico_start();
    grafico_title(title);
    // The two fields are looked up once; each Next changes the row they read from.
    vxdb::Field &label = dataSet->FieldByName(labelField);
    vxdb::Field &value = dataSet->FieldByName(valueField);
    for (; !dataSet->Eof(); dataSet->Next()) {
        QString text = label.AsString();
        if (text.size() > 25)
            text = text.left(25) + QStringLiteral("...");
        grafico_add(text, value.AsFloat());
    }
    grafico_show();
    grafico_finish();
}

void grafico_metric(const TChartMetric &metric, vxdb::DataSet *dataSet)
{
    traceGrafico("grafico_metric", "GRAF");
    grafico_dataset(dataSet, metric.ChartFieldList, metric.ChartFieldValue, metric.ChartName);
}
