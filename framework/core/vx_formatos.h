#pragma once
// The program-wide regional formats: Brazilian money, date and time formats,
// unless personalizado.ini beside the executable says otherwise.
#include <QString>

// Sets rtl::FormatSettings() from its defaults and section REGIONAL of
// personalizado.ini. Called once at start-up.
void formatos_padrao();

namespace vxformatos {

// The same from a given settings file (formatos_padrao passes the one beside
// the executable); a missing file leaves the defaults.
void aplicar(const QString &arquivo);

} // namespace vxformatos
