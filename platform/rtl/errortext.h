#pragma once
// The runtime's conversion messages as the store's users read them. The
// number, date and field conversions raise EConvertError with the runtime's
// own English texts ("'ABC' is not a valid floating point value"), which
// callers and logs may match; a text that a clerk reads goes through here.
#include <QString>

namespace rtl {

// The message in Brazilian Portuguese when it is one of the runtime's
// conversion, range or arithmetic messages ("'ABC' não é um número válido");
// any other text as it is.
QString ConvertErrorText(const QString &message);

} // namespace rtl
