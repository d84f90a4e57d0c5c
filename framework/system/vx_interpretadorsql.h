#pragma once
// The SQL console, with the table of saved commands the application names
// (blank names: the console keeps no commands).
#include <QString>
#include <functional>

class TVXDbGrid;

void interpretador_executar(const QString &keyField, const QString &descField, const QString &cmdField,
                            const QString &tableName, const QString &generator);

namespace vxinterpretador {

// Prints the console's result grid as a list report; by default the list
// report of the grid. Set to none, the "Relatório F5" button is hidden.
using GridReport = std::function<void(TVXDbGrid *grid)>;
void setGridReport(GridReport report);
const GridReport &gridReport();

} // namespace vxinterpretador
