// FormatFloat and the number masks it shares with FormatCurr.
//
// Behaviour chosen for the masks:
// - '0' is a digit always written, '#' a digit written only when significant;
//   the first '.' marks the decimal point and any ',' turns on the thousands
//   separator. Both are written with the regional separators, never as typed.
// - Integer digits beyond the placeholders are all written at the first one.
// - '%' is plain text: the value is NOT multiplied by 100 (the classic
//   runtime's FormatFloat has no percent specifier; callers pass percentages).
// - Text in single or double quotes is copied without the quotes; every other
//   character is copied as it stands. "E+", "E-", "e+", "e-" followed by up to
//   four '0' give scientific notation.
// - Sections "positive;negative;zero". The negative section, when present and
//   not empty, is written without an automatic minus (the mask carries its own
//   sign); with the first section a negative value gets a leading '-'.
// - Rounding is half away from zero on the decimal value: a double is first
//   taken to 15 significant digits (the precision it holds), so 2.675 gives
//   "2,68" and 1.005 gives "1,01" as a person computing by hand expects, not
//   the 2.67 its binary value 2.67499999... would give.
// - A value whose rounded result is zero is written with the zero section when
//   there is one, else with the first section and never with a minus sign:
//   -0.001 under "0.00" is "0,00", not "-0,00".
// - Integer parts of more than 18 digits fall back to FloatToStr's format, as
//   does an empty mask.
#include "decimal.h"
#include "formatsettings.h"
#include "formatting.h"

#include <QHash>
#include <QVarLengthArray>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace rtl {
namespace detail {
namespace {

struct Token
{
    enum Kind { Digit, Literal, Exponent } kind;
    QString text;         // Literal
    QChar expChar;        // Exponent: 'E' or 'e' as written
    bool expPlus = false; // Exponent: "E+" writes '+' on positive exponents
    int expDigits = 0;    // Exponent: minimum digits
};

struct Section
{
    bool empty = true;
    std::vector<Token> tokens;
    int digitCount = 0;
    int decimalIndex = -1; // placeholders before the decimal point
    int firstZero = INT_MAX;
    int lastZero = 0;
    bool thousands = false;
    bool scientific = false;

    int minInt() const { return std::max(0, decimalIndex - firstZero); }
    int maxDec() const { return digitCount - decimalIndex; }
    int minDec() const { return std::max(0, lastZero - decimalIndex); }
};

using Mask = std::array<Section, 3>;

void addLiteral(Section &sec, const QString &text)
{
    if (!sec.tokens.empty() && sec.tokens.back().kind == Token::Literal)
        sec.tokens.back().text += text;
    else
        sec.tokens.push_back({Token::Literal, text, QChar(), false, 0});
}

Mask parseMask(const QString &mask)
{
    Mask m;
    int index = 0;
    const qsizetype n = mask.size();
    for (qsizetype i = 0; i < n && index < 3; ++i) {
        Section &sec = m[index];
        const QChar c = mask[i];
        if (c == u';') {
            ++index;
            continue;
        }
        sec.empty = false;
        if (c == u'"' || c == u'\'') {
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            addLiteral(sec, mask.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'#' || c == u'0') {
            if (c == u'0') {
                sec.firstZero = std::min(sec.firstZero, sec.digitCount);
                sec.lastZero = sec.digitCount + 1;
            }
            ++sec.digitCount;
            sec.tokens.push_back({Token::Digit, QString(), QChar(), false, 0});
        } else if (c == u'.') {
            if (sec.decimalIndex < 0)
                sec.decimalIndex = sec.digitCount;
        } else if (c == u',') {
            sec.thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < n && (mask[i + 1] == u'+' || mask[i + 1] == u'-')) {
            Token t{Token::Exponent, QString(), c, mask[i + 1] == u'+', 0};
            i += 2;
            while (i < n && mask[i] == u'0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            --i;
            sec.scientific = true;
            sec.tokens.push_back(t);
        } else {
            addLiteral(sec, QString(c));
        }
    }
    for (Section &sec : m) {
        if (sec.decimalIndex < 0)
            sec.decimalIndex = sec.digitCount;
        if (sec.scientific)
            sec.thousands = false;
    }
    return m;
}

// Grid cells format the same few masks over and over: keep them parsed.
const Mask &cachedMask(const QString &mask)
{
    thread_local QHash<QString, std::shared_ptr<const Mask>> cache;
    auto it = cache.constFind(mask);
    if (it != cache.constEnd())
        return **it;
    if (cache.size() >= 256)
        cache.clear();
    return **cache.insert(mask, std::make_shared<const Mask>(parseMask(mask)));
}

void roundFor(const Section &sec, Decimal &d)
{
    if (sec.scientific)
        roundSignificant(d, std::max(1, sec.digitCount), Half::AwayFromZero);
    else
        roundDecimals(d, sec.maxDec(), Half::AwayFromZero);
}

// The text is put together in a buffer on the stack and made a QString once:
// grid columns and reports format numbers by the million.
QString apply(const Section &sec, const Decimal &d, bool minus)
{
    const TFormatSettings &fs = FormatSettings();
    const int digitsLen = static_cast<int>(d.digits.size());
    const int D = sec.decimalIndex;
    auto digitAt = [&](int i) { return i >= 0 && i < digitsLen ? d.digits[i] : '0'; };

    QVarLengthArray<char, 32> intPart, fracPart;
    int exponent = 0;
    if (sec.scientific) {
        if (!d.isZero()) {
            exponent = d.intLen - D;
            for (int i = 0; i < D; ++i)
                intPart.append(digitAt(i));
            for (int i = D; i < sec.digitCount; ++i)
                fracPart.append(digitAt(i));
        }
    } else {
        for (int i = 0; i < d.intLen; ++i)
            intPart.append(digitAt(i));
        for (int k = 0; k < sec.maxDec(); ++k)
            fracPart.append(digitAt(d.intLen + k));
    }
    if (intPart.size() < sec.minInt())
        intPart.insert(intPart.begin(), sec.minInt() - intPart.size(), '0');
    while (fracPart.size() > sec.minDec() && fracPart.back() == '0')
        fracPart.removeLast();

    QVarLengthArray<QChar, 64> out;
    if (minus)
        out.append(QLatin1Char('-'));
    const int n = static_cast<int>(intPart.size());
    auto putInt = [&](int k) {
        out.append(QLatin1Char(intPart[k]));
        const int place = n - k;
        if (sec.thousands && place > 1 && (place - 1) % 3 == 0)
            out.append(fs.ThousandSeparator);
    };
    int j = 0;
    for (const Token &t : sec.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out.append(t.text.constData(), t.text.size());
            break;
        case Token::Exponent: {
            out.append(t.expChar);
            if (exponent < 0)
                out.append(QLatin1Char('-'));
            else if (t.expPlus)
                out.append(QLatin1Char('+'));
            const QString e = QString::number(std::abs(exponent));
            for (qsizetype z = e.size(); z < t.expDigits; ++z)
                out.append(QLatin1Char('0'));
            out.append(e.constData(), e.size());
            break;
        }
        case Token::Digit:
            if (j == 0) { // integer digits beyond the placeholders go at the first one
                for (int k = 0; k < n && n - k >= std::max(D, 1); ++k)
                    putInt(k);
            } else if (j < D && D - j <= n) {
                putInt(n - (D - j));
            }
            if (j >= D && j - D < static_cast<int>(fracPart.size())) {
                if (j == D)
                    out.append(fs.DecimalSeparator);
                out.append(QLatin1Char(fracPart[j - D]));
            }
            ++j;
            break;
        }
    }
    return QString(out.constData(), out.size());
}

} // namespace

QString formatDecimal(const QString &mask, const Decimal &value)
{
    if (mask.isEmpty())
        return generalText(value, FormatSettings().DecimalSeparator);
    const Mask &m = cachedMask(mask);
    int index = value.isZero() ? 2 : value.negative ? 1 : 0;
    if (m[index].empty)
        index = 0;
    Decimal d = value;
    roundFor(m[index], d);
    if (d.isZero() && index != 2) {
        index = m[2].empty ? 0 : 2;
        d = Decimal();
    }
    const Section &sec = m[index];
    if (!sec.scientific && d.intLen > 18)
        return generalText(value, FormatSettings().DecimalSeparator);
    return apply(sec, d, d.negative && index == 0);
}

} // namespace detail

QString FormatFloat(const QString &mask, double v)
{
    if (!std::isfinite(v))
        return detail::specialText(v);
    return detail::formatDecimal(mask, detail::fromDouble(v));
}

} // namespace rtl
