#pragma once
// Basic types of the band-report engine. Every position and size of a report is
// in report units: pixels of the page at 96 dots per inch (an A4 page is
// 794 x 1123 units).
#include "platform/rtl/exceptions.h"

#include <QSizeF>
#include <QString>

namespace vxreport {

constexpr double kUnitsPerInch = 96.0;
constexpr double kMmPerInch = 25.4;

inline double mmToUnits(double mm)
{
    return mm * kUnitsPerInch / kMmPerInch;
}
inline double unitsToMm(double units)
{
    return units * kMmPerInch / kUnitsPerInch;
}

// Errors of the report engine (a file that cannot be written, an unknown export).
class EReportError : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// Text alignment as callers pass it: 0 left, 1 right, 2 centre, 3 justified.
enum class Alignment { Left = 0, Right = 1, Center = 2, Justify = 3 };
Alignment alignmentFromCode(int code);

enum class VAlignment { Top, Middle, Bottom };

enum class PaperSize { A4, Letter, Custom };
enum class Orientation { Portrait, Landscape };

// Paper and margins of a report. The custom size is given in millimetres,
// portrait (width x height); landscape swaps the two.
struct PageSetup
{
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF customMm{210, 297};
    double marginLeftMm = 10;
    double marginTopMm = 10;
    double marginRightMm = 10;
    double marginBottomMm = 10;
    // A roll of paper: nothing breaks a page for lack of room, and each page
    // ends where its content ends (page footer included) plus the bottom
    // margin. The paper's height is then only a nominal size.
    bool unlimitedHeight = false;

    // Paper in millimetres as it lies (landscape already swapped).
    QSizeF paperMm() const;
    // Page and printable width in whole report units.
    int pageWidth() const;
    int pageHeight() const;
    int bandWidth() const;
    int marginLeft() const;
    int marginTop() const;
    int bottomLimit() const; // page height less the bottom margin
};

} // namespace vxreport
