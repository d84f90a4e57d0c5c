/*
 * Rounds decimal amounts, rewrites a quantity text in the unit that suits its size, computes
 * compound interest and raises amounts to steps of 0.05. Arredondar is the base for quantities:
 * ConverteQtde picks the unit and Arredondamento chooses the decimals to pass to it. Interest and
 * Mult5 round in their own ways. The calculations keep no state between calls.
 */
#include "vx_math.h"

#include "platform/rtl/rtl.h"
#include "vx_datetime.h"
#include "vx_trataerros.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Powers of ten that extended precision holds exactly (5^27 < 2^64).
constexpr std::array<long double, 28> kPot10 = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

long double pot10(int n)
{
    return n >= 0 && n < static_cast<int>(kPot10.size()) ? kPot10[n] : powl(10.0L, n);
}

// Negative powers divide by the exact power of ten, because 0.1 or 0.01 has no exact binary form
// and multiplying by it would add an error.
long double scale(long double v, int n)
{
    return n >= 0 ? v * pot10(n) : v / pot10(-n);
}

// The value as it reads back from its text with 15 significant digits: the
// digit after the 15th rounds the 15th half up in magnitude.
long double to15Digits(long double v)
{
    // Zero has no binary exponent to start from, and infinities and NaN have no digits to round.
    if (v == 0 || !std::isfinite(v))
        return v;
    // Decimal exponent from the binary one; may miss by one, corrected below.
    int k = 14 - static_cast<int>(std::floor(ilogbl(v) * 0.30102999566398120L));
    // q should have 15 digits before the point, from 1e14 up to 1e15. For 2.675 the estimate gives
    // k = 14 and q close to 267500000000000, so rounding q to a whole number drops the binary
    // noise.
    long double q = scale(v, k);
    for (int i = 0; i < 3 && fabsl(q) >= 1e15L; ++i)
        q = scale(v, --k);
    for (int i = 0; i < 3 && fabsl(q) < 1e14L; ++i)
        q = scale(v, ++k);
    if (!std::isfinite(q) || q == 0) // beyond extended precision's range
        return v;
    return scale(roundl(q), -k);
}

// Units of ConverteQtde with the factor to the base unit of their kind.
enum class UnitKind { Volume, Mass, Pieces };
// The factor turns an amount into litres, kilograms or pieces: 500 ML * 0.001 = 0.5 L.
struct UnitRow
{
    const char *name;
    UnitKind kind;
    double factor;
};
constexpr std::array<UnitRow, 6> kUnits = {{{"ML", UnitKind::Volume, 0.001},
                                            {"L", UnitKind::Volume, 1},
                                            {"MG", UnitKind::Mass, 0.000001},
                                            {"G", UnitKind::Mass, 0.001},
                                            {"KG", UnitKind::Mass, 1},
                                            {"UN", UnitKind::Pieces, 1}}};

// Matches exact capitals; nullptr means the unit is unknown.
const UnitRow *findUnit(const QString &u)
{
    for (const UnitRow &row : kUnits)
        if (u == QLatin1String(row.name))
            return &row;
    return nullptr;
}

QString withUnit(const QString &number, const QString &unidade)
{
    return number + QLatin1Char(' ') + unidade;
}

// One amount written with its unit, rounded as the unit asks.
QString Arredondamento(const QString &unidade, double qtde, bool arredondar)
{
    TraceExec(QStringLiteral("Arredondamento"), QStringLiteral("MATH89"));
    const QString mil = QStringLiteral("0.000");
    if (unidade == QLatin1String("MG") || unidade == QLatin1String("ML") || unidade == QLatin1String("G")) {
        if (!arredondar)
            return withUnit(rtl::FloatToStr(Arredondar(qtde, unidade == QLatin1String("G") ? 3 : 1)),
                            unidade);
        // Amounts arrive here below 1000, since larger ones already got the bigger unit. Above 999
        // the answer is one whole bigger unit, so 999.6 G gives "1 KG" and not "1000 G".
        if (qtde > 999) {
            if (unidade == QLatin1String("MG"))
                return QStringLiteral("1 G");
            return unidade == QLatin1String("ML") ? QStringLiteral("1 L") : QStringLiteral("1 KG");
        }
        return withUnit(rtl::FloatToStr(Arredondar(qtde, 0)), unidade);
    }
    if (unidade == QLatin1String("KG") || unidade == QLatin1String("L")) {
        if (!arredondar)
            return withUnit(rtl::FormatFloat(mil, Arredondar(qtde, 3)), unidade);
        // Fewer decimals as the amount grows: 2.345 becomes 2.35, 12.34 becomes 12.3, and from 50
        // on it is whole. The format still prints three decimals.
        const int casas = qtde < 3 ? 2 : (qtde < 50 ? 1 : 0);
        return withUnit(rtl::FormatFloat(mil, Arredondar(qtde, casas)), unidade);
    }
    return withUnit(rtl::FloatToStr(qtde), unidade);
}

// Both dates are set to midnight, so the time of day plays no part in the months counted.
QDateTime moment(const QDate &d)
{
    // The empty date is date 0 of the classic calendar.
    return QDateTime(d.isValid() ? d : QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace

double Arredondar(double valor, int decimais)
{
    TraceExec(QStringLiteral("Arredondar"), QStringLiteral("MATH25"));
    if (!std::isfinite(valor))
        return valor;
    // The double nearest to 2.675 lies just below it, and scaled by 100 would stay under 267.5 and
    // round down. Cleaned to 15 digits it is 267.5, which gives 268 and then 2.68.
    const long double p = to15Digits(scale(static_cast<long double>(valor), decimais));
    long double i = truncl(p);
    // Truncation goes towards zero, so r has the sign of p and halves move away from zero: -2.5
    // becomes -3.
    const long double r = p - i;
    if (r >= 0.5L)
        i += 1;
    else if (r <= -0.5L)
        i -= 1;
    // Scaling back in double gives the same number as the decimal literal (2.68, not 2.68L).
    if (decimais >= 0 && decimais <= 22)
        return static_cast<double>(i) / static_cast<double>(kPot10[decimais]);
    // 10^22 is the largest power of ten a double holds exactly, so other cases scale in extended
    // precision. Negative decimals round to tens or hundreds: with -2, 1250 gives 12.5, then 13,
    // then 1300.
    return static_cast<double>(scale(i, -decimais));
}

QString ConverteQtde(const QString &texto, const QString &produto, bool arredondar, double fator)
{
    TraceExec(QStringLiteral("ConverteQtde"), QStringLiteral("MATH159"));
    if (rtl::Trim(texto).isEmpty())
        return QString();
    const QString t = rtl::UpperCase(texto);
    QString numero;
    QString unidade;
    // Digits and unit letters are gathered separately wherever they stand, and other characters
    // are dropped: "2 litros" leaves "2" and "L". Text without digits leaves an empty number and
    // raises the error below.
    for (QChar c : t) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') ||
            c == QLatin1Char('.'))
            numero += c;
        else if (QStringLiteral("GKLMNU").contains(c))
            unidade += c;
    }
    double n = 0;
    if (!rtl::TryStrToFloat(numero, n))
        throw rtl::EConvertError(numero + QStringLiteral(" não é um valor válido para a quantidade !") +
                                 QLatin1Char('\r') + QStringLiteral("A quantidade por extenso do produto ") +
                                 produto + QStringLiteral(" não é válida !"));
    double q = n * fator;
    const UnitRow *row = findUnit(unidade);
    if (!row)
        return withUnit(rtl::FloatToStr(q), unidade);
    q *= row->factor; // now in litres, kilograms or pieces

    // Picks the largest unit that gives at least 1. "500 ml" with fator 4 is 2 litres and stays in
    // L; 0.0005 kg is only 0.5 G and becomes 500 MG.
    switch (row->kind) {
    case UnitKind::Volume:
        if (q >= 1)
            return Arredondamento(QStringLiteral("L"), q, arredondar);
        return Arredondamento(QStringLiteral("ML"), q / 0.001, arredondar);
    case UnitKind::Mass:
        if (q >= 1)
            return Arredondamento(QStringLiteral("KG"), q, arredondar);
        if (q / 0.001 >= 1)
            return Arredondamento(QStringLiteral("G"), q / 0.001, arredondar);
        return Arredondamento(QStringLiteral("MG"), q / 0.000001, arredondar);
    case UnitKind::Pieces:
        break;
    }
    return Arredondamento(QStringLiteral("UN"), q, arredondar);
}

// Returns the interest alone, without the principal; taxa is a fraction per month. For 100.00 at
// 0.02 over two months, 1000000 raw units * 1.0404 - 1000000 = 40400, which is 4.04. Payment
// before the due date gives zero.
rtl::Currency JurosComposto(rtl::Currency valor, double taxa, const QDate &vencimento, const QDate &pagamento)
{
    TraceExec(QStringLiteral("JurosComposto"), QStringLiteral("MATH253"));
    const QDateTime de = moment(vencimento);
    const QDateTime ate = moment(pagamento);
    if (de > ate)
        return rtl::Currency();
    const long double meses = MesesEntre(de, ate);
    const long double base = static_cast<long double>(valor.raw());
    long double juros = base * powl(1.0L + taxa, meses) - base;
    // Whole units of 1/10000, halves to even (the default rounding mode).
    juros = nearbyintl(juros);
    constexpr long double kMax = static_cast<long double>(std::numeric_limits<int64_t>::max());
    // Casting a value outside int64_t is undefined, so it is capped first. The negated comparison
    // also catches NaN, which ends at the positive limit.
    if (!(fabsl(juros) < kMax))
        juros = juros < 0 ? -kMax : kMax;
    return rtl::Currency::fromRaw(static_cast<int64_t>(juros));
}

double Mult5(double valor)
{
    TraceExec(QStringLiteral("Mult5"), QStringLiteral("MATH284"));
    if (!std::isfinite(valor))
        return valor;
    const double inteiro = std::trunc(valor);
    // Works on the fraction in thousandths, where 0.05 is 50, and steps up to the next multiple:
    // 2.31 gives 310, then 350, so 2.35, and 2.96 reaches 1000 and gives 3. Negative amounts also
    // move upwards, from -2.31 to -2.30.
    int64_t t = rtl::Round((valor - inteiro) * 1000);
    while (t % 50 != 0)
        ++t;
    return inteiro + static_cast<double>(t) / 1000;
}
