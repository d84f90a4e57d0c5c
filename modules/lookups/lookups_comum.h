#pragma once
// What the counter's lookup windows call through the registry.
#include <QString>

namespace vxlookups {

// The main window's alert buttons rebuilt, when the main window registered the routine.
void atualizarAlertas();

} // namespace vxlookups
