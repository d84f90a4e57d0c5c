/*
 * Writes money as text in two steps: FormatFloat turns the magnitude into grouped digits, then a
 * pattern chosen from the settings places symbol, digits and sign. With the default settings
 * 1234.5 becomes "R$ 1.234,50" and -1234.5 becomes "(R$ 1.234,50)". The list separator is kept
 * here too, as one changeable object.
 */
#include "regional.h"

#include "formatsettings.h"
#include "formatting.h"

#include <array>
#include <cmath>

namespace rtl {

namespace {

// Negative amounts: "$" stands for the symbol, "1" for the digits.
constexpr std::array<const char *, 16> kNegativos = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                                     "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                                     "$ -1", "1- $", "($ 1)", "(1 $)"};
constexpr std::array<const char *, 4> kPositivos = {"$1", "1$", "$ 1", "1 $"};

QString apply(const char *pattern, const QString &symbol, const QString &digits)
{
    QString out;
    for (const char *p = pattern; *p; ++p) {
        // The symbol goes to the output and is not scanned again, so the '$' inside "R$" is not
        // replaced.
        if (*p == '$')
            out += symbol;
        else if (*p == '1')
            out += digits;
        else
            out += QLatin1Char(*p);
    }
    return out;
}

} // namespace

QChar &ListSeparator()
{
    static QChar separator = QLatin1Char(';');
    return separator;
}

QString CurrencyText(double v)
{
    return CurrencyText(v, FormatSettings().CurrencyDecimals);
}

QString CurrencyText(double v, int decimals)
{
    const TFormatSettings &fs = FormatSettings();
    decimals = std::max(0, decimals);
    QString mask = QStringLiteral("#,##0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    // The magnitude is formatted because the sign belongs to the pattern; a signed value would
    // show it twice.
    const QString digits = FormatFloat(mask, std::fabs(v));
    // An amount that rounds to zero is written without its sign.
    const bool negative = v < 0 && digits != FormatFloat(mask, 0.0);
    // With two decimals -0.004 gives "0,00", equal to the text of zero, and takes the positive
    // pattern; -0.005 gives "0,01" and stays negative.
    if (negative) {
        // An index outside the table falls back to "-$ 1", and to "$ 1" for positive amounts.
        const int f = fs.NegCurrFormat >= 0 && fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 9;
        return apply(kNegativos[f], fs.CurrencyString, digits);
    }
    const int f = fs.CurrencyFormat >= 0 && fs.CurrencyFormat < 4 ? fs.CurrencyFormat : 2;
    return apply(kPositivos[f], fs.CurrencyString, digits);
}

} // namespace rtl
