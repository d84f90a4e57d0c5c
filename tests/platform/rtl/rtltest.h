#pragma once
// Helpers shared by the runtime layer's tests.
#include "formatsettings.h"

#include <QString>
#include <ostream>

// Restores the program-wide regional settings when a test changes them.
struct SettingsGuard
{
    rtl::TFormatSettings saved = rtl::FormatSettings();
    ~SettingsGuard() { rtl::FormatSettings() = saved; }
};

inline QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
