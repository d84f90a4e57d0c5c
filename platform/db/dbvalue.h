#pragma once
// Conversions between the column values of a record and the typed views the
// fields and parameters offer (AsString, AsInteger, ...). Text conversions use
// the regional formats of rtl, as the screens do.
#include "dbtypes.h"
#include "platform/rtl/currency.h"

#include <QVariant>

namespace vxdb {

QString valueToString(const Value &v);
int64_t valueToInt64(const Value &v); // throws rtl::EConvertError
double valueToDouble(const Value &v); // throws rtl::EConvertError
bool valueToBool(const Value &v);
// Exact decimal at the given scale; halves of a dropped digit go away from zero.
ScaledInt valueToScaled(const Value &v, int scale);
rtl::Currency valueToCurrency(const Value &v);
QDate valueToDate(const Value &v);
QTime valueToTime(const Value &v);
QDateTime valueToDateTime(const Value &v);
QByteArray valueToBytes(const Value &v); // texts in WIN1252

// Text of an exact decimal with the given decimal separator ("-12.50").
QString scaledToString(const ScaledInt &s, QChar decimalSeparator);
// Parses "[-]digits[sep digits]" exactly; false when the text is not a number.
bool parseScaled(const QString &text, QChar decimalSeparator, ScaledInt &out);
// The same value at another scale (halves away from zero); throws on overflow.
ScaledInt rescale(const ScaledInt &s, int scale);

QVariant valueToVariant(const Value &v);
Value variantToValue(const QVariant &v);

// Compares two values of the same field (NULL first); texts by code point.
int compareValues(const Value &a, const Value &b);

} // namespace vxdb
