#pragma once
// Number and date formatting and parsing under the regional FormatSettings().
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace rtl {

// Number masks: "0.00", "#,##0.00", ",0.00", "0.##", "0.00 %;-0.00%", up to
// three sections separated by ';' (positive; negative; zero), literal text in
// single or double quotes, 'E+00' exponents. '.' and ',' in the mask stand for
// the regional decimal and thousands separators. Halves round away from zero,
// on the value taken to 15 significant digits (2.675 gives "2,68"). '%' is
// plain text: the value is not multiplied by 100. A value that rounds to zero
// takes the zero section, or the first one without a minus sign.
QString FormatFloat(const QString &mask, double v);

// Date and time masks with the classic specifiers: d dd ddd dddd ddddd dddddd
// m mm mmm mmmm (m after h is minutes), yy yyyy, h hh, n nn, s ss, z zzz,
// am/pm, a/p, c, t, tt, '/' and ':' as the regional separators, quoted text.
// Names come from FormatSettings() (pt-BR by default). The empty date is
// written as date 0, 30/12/1899.
QString FormatDateTime(const QString &mask, const QDateTime &v);
QString FormatDateTime(const QString &mask, const QDate &v);
QString FormatDateTime(const QString &mask, const QTime &v);
// The number appended in decimal, its digits filled on the left with zeros
// to `width` (after the minus sign), as the masks write their fields.
void AppendNumber(QString &out, int v, int width);

QString DateToStr(const QDate &d);          // ShortDateFormat
QString TimeToStr(const QTime &t);          // LongTimeFormat
QString DateTimeToStr(const QDateTime &dt); // short date + long time (time omitted at midnight)

// Parsing under the regional date separator and the order of ShortDateFormat.
// Two-digit years use the classic century window (50 years). Throws
// EConvertError "'<s>' is not a valid date" (time, date and time).
QDate StrToDate(const QString &s);
QDateTime StrToDateTime(const QString &s);
QTime StrToTime(const QString &s);
QDate StrToDateDef(const QString &s, const QDate &def);
bool TryStrToDate(const QString &s, QDate &out);
bool TryStrToTime(const QString &s, QTime &out);

} // namespace rtl
