#pragma once
// Text routines with the 1-based semantics the business code is written in.
// Positions are 1-based; 0 means "not found". Out-of-range arguments are
// clamped the way the classic runtime does, never an error.
#include <QString>
#include <cstdint>

namespace rtl {

QString Copy(const QString &s, qsizetype index, qsizetype count);
qsizetype Pos(const QString &sub, const QString &s);
qsizetype PosEx(const QString &sub, const QString &s, qsizetype offset = 1);
void Delete(QString &s, qsizetype index, qsizetype count);
void Insert(const QString &sub, QString &s, qsizetype index);

QString Trim(const QString &s);      // removes characters <= ' ' at both ends
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);
QString UpperCase(const QString &s); // ASCII letters only
QString LowerCase(const QString &s);
QString AnsiUpperCase(const QString &s); // accented letters too
QString AnsiUpperCase(QString &&s);      // the same, in the string it is given
QString AnsiLowerCase(const QString &s);
QString StringOfChar(QChar c, qsizetype count);
QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      bool replaceAll = true, bool ignoreCase = false);
QString QuotedStr(const QString &s); // 'O''Brien'

QString IntToStr(int64_t v);
QString IntToHex(int64_t v, int digits);
// Throws EConvertError "'<s>' is not a valid integer value".
int StrToInt(const QString &s);
int64_t StrToInt64(const QString &s);
int StrToIntDef(const QString &s, int def);
int64_t StrToInt64Def(const QString &s, int64_t def);

// Floating point under the regional decimal separator (FormatSettings()).
// FloatToStr: up to 15 significant digits, no thousands separator,
// exponent form only where the classic runtime uses it.
QString FloatToStr(double v);
// Throws EConvertError "'<s>' is not a valid floating point value".
double StrToFloat(const QString &s);
double StrToFloatDef(const QString &s, double def);
bool TryStrToFloat(const QString &s, double &out);

} // namespace rtl
