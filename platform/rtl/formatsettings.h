#pragma once
// The regional formats every formatting and parsing routine of rtl reads.
// One program-wide object; the regional-formats routine of the framework
// sets it at start-up (pt-BR by default).
#include <QString>
#include <array>

namespace rtl {

struct TFormatSettings
{
    QString CurrencyString = QStringLiteral("R$");
    int CurrencyFormat = 2;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int NegCurrFormat = 14;   // Windows negative currency pattern; 14 = "($ 1)"
    int CurrencyDecimals = 2;
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DecimalSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;  // Sunday first

    // Brazilian Portuguese defaults (month and day names included).
    static TFormatSettings ptBR();
};

// The program-wide settings (initialised to ptBR()).
TFormatSettings &FormatSettings();

} // namespace rtl
