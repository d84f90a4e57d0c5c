/*
 * Turns the page set-up from millimetres into whole report units. The size methods start from
 * paperMm, which settles paper and orientation, and each rounds its own result to the nearest
 * unit.
 */
#include "reporttypes.h"

#include <cmath>

namespace vxreport {

Alignment alignmentFromCode(int code)
{
    switch (code) {
    case 1:
        return Alignment::Right;
    case 2:
        return Alignment::Center;
    case 3:
        return Alignment::Justify;
    // Code 0 and any unknown code end up here.
    default:
        return Alignment::Left;
    }
}

QSizeF PageSetup::paperMm() const
{
    QSizeF s;
    switch (paper) {
    case PaperSize::A4:
        s = QSizeF(210, 297);
        break;
    case PaperSize::Letter:
        s = QSizeF(215.9, 279.4);
        break;
    case PaperSize::Custom:
        s = customMm;
        break;
    }
    // The swap applies to custom sizes as well.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

int PageSetup::pageWidth() const
{
    return static_cast<int>(std::lround(mmToUnits(paperMm().width())));
}
int PageSetup::pageHeight() const
{
    return static_cast<int>(std::lround(mmToUnits(paperMm().height())));
}
int PageSetup::marginLeft() const
{
    return static_cast<int>(std::lround(mmToUnits(marginLeftMm)));
}
int PageSetup::marginTop() const
{
    return static_cast<int>(std::lround(mmToUnits(marginTopMm)));
}

int PageSetup::bandWidth() const
{
    // Rounded once, after the subtraction: 190 mm on A4 gives 718.
    return static_cast<int>(std::lround(mmToUnits(paperMm().width() - marginLeftMm - marginRightMm)));
}

int PageSetup::bottomLimit() const
{
    // Height and margin are rounded separately: 1123 - 38 = 1085 for A4 with 10 mm.
    return pageHeight() - static_cast<int>(std::lround(mmToUnits(marginBottomMm)));
}

} // namespace vxreport
