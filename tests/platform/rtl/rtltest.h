#pragma once
// Helpers shared by the runtime layer's tests.
#include "exceptions.h"
#include "formatsettings.h"
#include "testutil.h"

#include <QString>
#include <ostream>

// Restores the program-wide regional settings when a test changes them.
struct SettingsGuard
{
    rtl::TFormatSettings saved = rtl::FormatSettings();
    ~SettingsGuard() { rtl::FormatSettings() = saved; }
};

// The message of the conversion error f raises; empty when it raises none.
template <typename F>
QString convertErrorOf(F f)
{
    try {
        f();
    } catch (const rtl::EConvertError &e) {
        return e.message();
    }
    return QString();
}

inline QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
