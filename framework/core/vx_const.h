#pragma once
// Constants shared by the framework's controls: the styles of the typed edit
// field with their edit formats, display formats and permitted characters.
#include <QString>

enum TVXEditStyles { esText, esDate, esTime, esCurrency, esPercent, esGeneralNumeric, esInteger };

namespace vxconst {

// Format while the field has the focus ("" for none).
QString EditFormat(TVXEditStyles style);
// Format while it has not ("" for none; the currency style uses the regional currency format).
QString DisplayFormat(TVXEditStyles style);
// Characters a value of the style is read from ("" means no filter).
QString PermittedChars(TVXEditStyles style);

} // namespace vxconst
