/*
 * Converts doubles, counts of ten-thousandths and typed text into a sign, decimal digits and a
 * point position, rounds those digits, and scales them back to an integer. fromDouble, fromRaw and
 * parseDecimal build the value, both rounding functions work through roundAt, and toRaw produces
 * the integer. Whatever builds or changes digits finishes with normalise, because the rest relies
 * on there being no outer zeros. fromDouble tries the integer route of fifteenDigits first and
 * falls back on std::to_chars when that declines. No mutable state is shared between calls.
 */
#include "decimal.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace rtl::detail {
namespace {

// Dropping a leading zero moves the point with it: "00125" with intLen 3 becomes "125" with intLen
// 1, still 1.25. Trailing zeros go without touching intLen, and zero loses its sign.
void normalise(Decimal &d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    if (lead) {
        d.digits.erase(0, lead);
        d.intLen -= static_cast<int>(lead);
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.intLen = 0;
        d.negative = false;
    }
}

// Keeps the first `keep` digits and rounds on the rest.
void roundAt(Decimal &d, int keep, Half half)
{
    if (d.isZero() || keep >= static_cast<int>(d.digits.size()))
        return;
    // The value is then below a tenth of the rounding unit, so it can only become zero.
    if (keep < 0) {
        d.digits.clear();
        normalise(d);
        return;
    }
    const char next = d.digits[keep];
    bool up = next > '5';
    // 2.665 to two decimals keeps "266" and drops an exact 5: AwayFromZero gives 2.67, ToEven
    // 2.66. With keep at 0 no digit is kept and ToEven rounds down, so 0.5 becomes 0.
    if (next == '5') {
        const bool exactHalf = d.digits.find_first_not_of('0', keep + 1) == std::string::npos;
        if (!exactHalf || half == Half::AwayFromZero)
            up = true;
        else // ties to even: up only when the kept last digit is odd
            up = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
    }
    d.digits.resize(keep);
    if (up) {
        // The carry runs left through nines. 9.995 to two decimals keeps "999", which turns to
        // "000", gains a leading 1 and one more integer digit, and normalises to 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.intLen;
        }
    }
    normalise(d);
}

// Ends at 10^19, the largest power of ten that fits in 64 bits; fifteenDigits checks its index
// against this table.
constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

} // namespace

// Exact integer arithmetic: mag is m / 2^s, so mag x 10^k is m x 10^k / 2^s,
// at most 117 bits. Money and quantities are formatted by the million; this
// is several times cheaper than the library's conversion.
bool fifteenDigits(double mag, uint64_t &q, int &power)
{
    // Written as a negated test so that NaN is refused too. The range also excludes zero and
    // subnormals, which lack the implicit top bit added below.
    if (!(mag >= 1e-4 && mag < 1e15))
        return false;
    uint64_t bits;
    std::memcpy(&bits, &mag, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int s = 1075 - biased; // 3 to 66 in the range taken
    // floor(log10(2^(biased - 1023))): the power is this or the next.
    power = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
    // The estimate can be one too low. For 15 it is 0, which scales to 1.5 x 10^15, one digit too
    // many; the second pass with power 1 gives 150000000000000. Rounding up to 10^15 takes the
    // same path.
    for (int tries = 0; tries < 2; ++tries) {
        const int k = 14 - power;
        // 1e-4 starts at power -5 and so uses the last table entry, k = 19. A value just under
        // 1e15 that rounds up to it reaches k = -1 and is left to the caller's fallback.
        if (k < 0 || k > 19 || s < 1 || s > 120)
            return false;
        const unsigned __int128 n = static_cast<unsigned __int128>(m) * kPow10[k];
        unsigned __int128 r = n >> s;
        const unsigned __int128 rest = n - (r << s);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        // The remainder is exact, so a tie is a true binary tie and goes to the even integer.
        if (rest > half || (rest == half && (r & 1)))
            ++r;
        if (r >= kPow10[15]) {
            ++power;
            continue;
        }
        if (r < kPow10[14])
            return false;
        q = static_cast<uint64_t>(r);
        return true;
    }
    return false;
}

Decimal fromDouble(double v)
{
    Decimal d;
    if (v == 0 || !std::isfinite(v))
        return d;
    const double mag = std::fabs(v);
    uint64_t q = 0;
    int power = 0;
    if (fifteenDigits(mag, q, power)) {
        // Two halves written two digits at a time, so the divisions by ten
        // do not wait on one another.
        static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                         "25262728293031323334353637383940414243444546474849"
                                         "50515253545556575859606162636465666768697071727374"
                                         "75767778798081828384858687888990919293949596979899";
        d.digits.resize(15);
        char *out = d.digits.data();
        // hi receives the first seven digits and lo the last eight.
        uint32_t hi = static_cast<uint32_t>(q / 100000000), lo = static_cast<uint32_t>(q % 100000000);
        for (int i = 13; i >= 7; i -= 2, lo /= 100) // digits 8 to 15
            std::memcpy(out + i, kPairs + 2 * (lo % 100), 2);
        for (int i = 5; i >= 1; i -= 2, hi /= 100) // digits 2 to 7
            std::memcpy(out + i, kPairs + 2 * (hi % 100), 2);
        // Three divisions by 100 have left only the first digit in hi, so this must follow the
        // loop.
        out[0] = static_cast<char>('0' + hi);
        d.intLen = power + 1;
        d.negative = v < 0;
        normalise(d);
        return d;
    }
    char buf[40];
    // d.dddddddddddddde[+-]xx: 15 significant digits, correctly rounded.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const char *p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    int exp10 = 0;
    const char *e = p + 1;
    // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    if (*e == '+')
        ++e;
    std::from_chars(e, r.ptr, exp10);
    d.intLen = exp10 + 1;
    d.negative = v < 0;
    normalise(d);
    return d;
}

Decimal fromRaw(int64_t raw)
{
    Decimal d;
    // Negating as unsigned keeps the lowest int64_t, whose magnitude has no signed counterpart,
    // from overflowing.
    const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    d.digits = std::to_string(mag);
    // The last four digits are decimals: 12345 gives intLen 1, or 1.2345, and 5 gives intLen -3,
    // or 0.0005.
    d.intLen = static_cast<int>(d.digits.size()) - 4;
    d.negative = raw < 0;
    normalise(d);
    return d;
}

void roundDecimals(Decimal &d, int decimals, Half half)
{
    // Integer digits plus decimals is the count to keep: 123.456 at -1 keeps two digits and gives
    // 120.
    roundAt(d, d.intLen + decimals, half);
}

void roundSignificant(Decimal &d, int count, Half half)
{
    roundAt(d, count, half);
}

bool toRaw(const Decimal &d, int64_t &raw)
{
    raw = 0;
    if (d.isZero())
        return true;
    // 1.5 has intLen 1, so five places are read and the missing digits count as zeros, giving
    // 15000. Digits past that are ignored, hence the need to round first.
    const int places = d.intLen + 4; // digits before the point of value x 10^4
    if (places > 19)
        return false;
    unsigned __int128 mag = 0;
    for (int i = 0; i < places; ++i)
        mag = mag * 10 + (i < static_cast<int>(d.digits.size()) ? d.digits[i] - '0' : 0);
    // The negative side reaches one further than the positive.
    const unsigned __int128 limit =
        static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
    if (mag > limit)
        return false;
    raw = d.negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(mag)) : static_cast<int64_t>(mag);
    return true;
}

bool parseDecimal(const QString &s, QChar decimalSep, Decimal &out)
{
    // Filled in as the text is read, so after a false result out may hold part of a number.
    out = Decimal();
    qsizetype i = 0, n = s.size();
    while (i < n && s[i].unicode() <= ' ')
        ++i;
    while (n > i && s[n - 1].unicode() <= ' ')
        --n;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        out.negative = s[i++] == u'-';
    bool seenSep = false, anyDigit = false;
    int intDigits = 0;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            out.digits.push_back(static_cast<char>(c.unicode()));
            anyDigit = true;
            if (!seenSep)
                ++intDigits;
        } else if (c == decimalSep && !seenSep) {
            seenSep = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    long exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            negExp = s[i++] == u'-';
        const qsizetype start = i;
        // The exponent stops growing at six digits, which avoids overflow, but its remaining
        // digits are still consumed so that the end test below holds.
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i].unicode() - '0');
        if (i == start)
            return false;
        if (negExp)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    // "1,5e3" with a comma separator has one integer digit and exponent 3, so intLen is 4 and the
    // value 1500.
    out.intLen = intDigits + static_cast<int>(exponent);
    normalise(out);
    return true;
}

QString specialText(double v)
{
    // NaN goes first because its comparison with zero is false and would yield "INF".
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace rtl::detail
