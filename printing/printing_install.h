#pragma once
// The printing area's calls, windows and print routines, registered in the
// application's registry of named entry points (entrypoints.h). Called once
// from the program's entry.
void InstallPrinting();

#include "platform/rtl/currency.h"

#include <QVariant>

namespace vximpressao {
// An amount as the callers pass it: an rtl::Currency as it is, a number
// taken to the nearest ten-thousandth.
rtl::Currency MoedaArgumento(const QVariant &v);
} // namespace vximpressao
