/*
 * Opens the SQL console modally and holds the one replaceable function that prints its result
 * grid. The console asks gridReport both when it is shown, to decide on the report button, and
 * when that button is pressed.
 */
#include "vx_interpretadorsql.h"

#include "vx_interpretadorsql_form.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

namespace vxinterpretador {

namespace {
GridReport &report()
{
    // The program's list report: no condition, no observation, row lines on.
    static GridReport r = [](TVXDbGrid *grid) { rellista_grid(grid, QString(), QString(), true); };
    // Created with the default on first use, then shared by setter and getter.
    return r;
}
} // namespace

void setGridReport(GridReport r)
{
    report() = std::move(r);
}
const GridReport &gridReport()
{
    return report();
}

} // namespace vxinterpretador

void interpretador_executar(const QString &keyField, const QString &descField, const QString &cmdField,
                            const QString &tableName, const QString &generator)
{
    TraceExec(QStringLiteral("interpretador_executar"), QStringLiteral("ISQL"));
    TFrmInterpretadorSQLForm f;
    // The names must be set before ShowModal, since the console reads them when shown.
    f.KeyField = keyField;
    f.DescField = descField;
    f.CmdField = cmdField;
    f.TableName = tableName;
    f.Generator = generator;
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.ShowModal();
}
