/*
 * Looks up the formats and permitted characters of an edit style in one constant table and returns
 * them as QString.
 */
#include "vx_const.h"

namespace {

struct StyleFormats
{
    const char *edit;
    const char *display;
    const char *permitted;
};

// Rows follow the order of TVXEditStyles, whose value is the row index: esTime is 2 and reads the
// third row.
constexpr StyleFormats kStyles[] = {
    {"", "", ""},                                   // esText
    {"DD/MM/YYYY", "DD/MM/YYYY", "0123456789/"},    // esDate
    {"HH:NN", "HH:NN", "0123456789:"},              // esTime
    {"0.##", "", "0123456789,"},                    // esCurrency
    {"0.##", "0.00 %;-0.00%", "0123456789,"},       // esPercent
    {"0.##", "0.00", "0123456789,"},                // esGeneralNumeric
    {"0", "0", "0123456789"},                       // esInteger
};

const StyleFormats &of(TVXEditStyles style)
{
    const int i = static_cast<int>(style);
    // A value outside the enum gets the esText row instead of reading beyond the table.
    return kStyles[i >= 0 && i <= static_cast<int>(esInteger) ? i : 0];
}

} // namespace

namespace vxconst {

QString EditFormat(TVXEditStyles style) { return QString::fromLatin1(of(style).edit); }
QString DisplayFormat(TVXEditStyles style) { return QString::fromLatin1(of(style).display); }
QString PermittedChars(TVXEditStyles style) { return QString::fromLatin1(of(style).permitted); }

} // namespace vxconst
