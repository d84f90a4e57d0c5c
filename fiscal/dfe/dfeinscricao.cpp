/*
 * Checks state registration numbers by length, leading digits and check digits, and prints them
 * with a state's mask. ValidarInscricaoEstadual screens the characters, reduces the text to digits
 * and hands them to the rule of the given state. Each rule tests the length first, because the
 * helpers index digits without checking; it then forms a weighted sum, turns the remainder into an
 * expected digit and compares it with confere. FormatarIE is independent of that path: it picks a
 * mask by state and digit count and verifies no check digit. The tables are constant, so calls
 * share no changing state.
 */
#include "dfeinscricao.h"

#include "dfeutil.h"

#include <initializer_list>
#include <vector>

namespace dfeinscricao {
namespace {

int digito(const QString &d, qsizetype i)
{
    // Needs i inside the text and a character from '0' to '9' there; callers guarantee both.
    return d.at(i).unicode() - '0';
}

// Sum of the digits from `inicio` on, each times its weight, left to right.
int soma(const QString &d, std::initializer_list<int> pesos, qsizetype inicio = 0)
{
    int s = 0;
    qsizetype i = inicio;
    // The number of weights decides how many digits are read, so d needs at least inicio plus that
    // many digits.
    for (int p : pesos)
        s += digito(d, i++) * p;
    return s;
}

// Weights maior, maior - 1, ... for n digits from `inicio` on.
int somaDecrescente(const QString &d, int n, int maior, qsizetype inicio = 0)
{
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += digito(d, inicio + i) * (maior - i);
    return s;
}

// The usual result: 11 - remainder, 0 when the remainder is 0 or 1.
int onzeMenosResto(int s)
{
    const int r = s % 11;
    // A sum of 50 leaves 6 and gives 5. Remainders 0 and 1 would give 11 and 10, which are not
    // single digits, hence the 0.
    return r < 2 ? 0 : 11 - r;
}

// 11 - remainder, less 10 when that is 10 or 11.
int onzeMenosRestoMenosDez(int s)
{
    const int t = 11 - s % 11;
    // Differs from onzeMenosResto just at remainder 0: 11 becomes 1 here, not 0. Remainder 1 gives
    // 0 in both.
    return t >= 10 ? t - 10 : t;
}

bool confere(const QString &d, qsizetype posicao, int esperado)
{
    return digito(d, posicao) == esperado;
}

// Nine digits: eight weighted 9..2 and the usual result.
bool noveDigitos(const QString &d)
{
    // 120000385: 1*9 + 2*8 + 3*3 + 8*2 = 50, remainder 6, check digit 5. The size test must come
    // first, since it keeps the reads in range.
    return d.size() == 9 && confere(d, 8, onzeMenosResto(somaDecrescente(d, 8, 9)));
}

// Thirteen digits with two check digits (AC and DF).
bool trezeDigitos(const QString &d)
{
    // The second sum has twelve weights and so includes the first check digit, at index 11.
    return d.size() == 13 && confere(d, 11, onzeMenosResto(soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))) &&
           confere(d, 12, onzeMenosResto(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool AC(const QString &d)
{
    return d.startsWith(QLatin1String("01")) && trezeDigitos(d);
}

bool DF(const QString &d)
{
    return d.startsWith(QLatin1String("07")) && trezeDigitos(d);
}

bool AL(const QString &d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("24")) || !QStringLiteral("03578").contains(d.at(2)))
        return false;
    // Multiplying by 10 before the modulo gives 11 - remainder directly: for 240000048 the sum is
    // 58, and 580 % 11 = 8. A result of 10 becomes 0.
    int dv = somaDecrescente(d, 8, 9) * 10 % 11;
    if (dv == 10)
        dv = 0;
    return confere(d, 8, dv);
}

bool AP(const QString &d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("03")))
        return false;
    // The leading zero disappears in the conversion, so the seven-digit bounds below match
    // registrations starting with 03.
    const int numero = d.left(8).toInt();
    int p = 0, dd = 0;
    if (numero >= 3000001 && numero <= 3017000) {
        p = 5;
    } else if (numero >= 3017001 && numero <= 3019022) {
        p = 9;
        dd = 1;
    }
    // p shifts the sum and dd replaces a result of 11; outside both ranges they stay 0. For
    // 030123459, p is 5: 5 + 74 = 79, remainder 2, check digit 9.
    int dv = 11 - (p + somaDecrescente(d, 8, 9)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = dd;
    return confere(d, 8, dv);
}

bool AM(const QString &d)
{
    if (d.size() != 9)
        return false;
    const int s = somaDecrescente(d, 8, 9);
    // Eight leading zeros give a sum of 0 and a dv of 11, which is refused; onzeMenosResto alone
    // would give 0 and accept 000000000.
    const int dv = s < 11 ? 11 - s : onzeMenosResto(s);
    return dv <= 9 && confere(d, 8, dv);
}

// Two check digits at the end, the last computed first; modulo 10 or 11 by
// the first digit (eight-digit registrations) or the second (nine digits).
bool BA(const QString &d)
{
    if (d.size() != 8 && d.size() != 9)
        return false;
    const int n = static_cast<int>(d.size()) - 2; // digits before the check digits
    const QChar guia = d.at(d.size() == 8 ? 0 : 1);
    const bool modulo10 = QStringLiteral("0123458").contains(guia);
    auto calcular = [&](int s) {
        if (modulo10) {
            const int r = s % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return onzeMenosResto(s);
    };
    // The last digit is computed first because the other check digit's sum includes it. For
    // 12345663 the guide digit 1 selects modulo 10: the sum is 77, so the last digit is 3.
    const int segundo = calcular(somaDecrescente(d, n, n + 1));
    if (!confere(d, n + 1, segundo))
        return false;
    // Weights now start one higher and end at 3, leaving weight 2 for the digit just confirmed.
    // Continuing 12345663: 98 + 3*2 = 104, giving 6.
    const int s = somaDecrescente(d, n, n + 2) + segundo * 2;
    return confere(d, n, calcular(s));
}

bool GO(const QString &d)
{
    if (d.size() != 9)
        return false;
    const QString inicio = d.left(2);
    if (inicio != QLatin1String("10") && inicio != QLatin1String("11") && inicio != QLatin1String("15"))
        return false;
    const int numero = d.left(8).toInt();
    // This one number is accepted with either check digit, so it must be handled before the
    // general calculation.
    if (numero == 11094402)
        return d.at(8) == QLatin1Char('0') || d.at(8) == QLatin1Char('1');
    const int r = somaDecrescente(d, 8, 9) % 11;
    int dv = 11 - r;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
    return confere(d, 8, dv);
}

bool MA(const QString &d)
{
    return d.startsWith(QLatin1String("12")) && noveDigitos(d);
}

bool MS(const QString &d)
{
    return d.startsWith(QLatin1String("28")) && noveDigitos(d);
}

bool MT(const QString &d)
{
    if (d.size() > 11)
        return false;
    // Left zeros align shorter registrations with the fixed weights and add nothing to the sum:
    // 130000019 becomes 00130000019, sum 35, remainder 2, check digit 9.
    const QString n = d.rightJustified(11, QLatin1Char('0'));
    return confere(n, 10, onzeMenosResto(soma(n, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// First check digit: the eleven digits with a 0 after the third, weights 1
// and 2 alternating, each product's digits added, up to the next ten. Second:
// weights 3, 2, 11 .. 2 over the twelve digits.
bool MG(const QString &d)
{
    if (d.size() != 13)
        return false;
    const QString base = d.left(3) + QLatin1Char('0') + d.mid(3, 8);
    int s = 0;
    for (int i = 0; i < 12; ++i) {
        const int p = digito(base, i) * (i % 2 == 0 ? 1 : 2);
        // A product is at most 18, so two terms cover its digits: 9 * 2 = 18 adds 9.
        s += p / 10 + p % 10;
    }
    // The outer modulo turns 10 into 0 when the sum ends in 0. For 0623079040081 the sum is 32,
    // giving 8.
    const int primeiro = (10 - s % 10) % 10;
    if (!confere(d, 11, primeiro))
        return false;
    return confere(d, 12, onzeMenosResto(soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool PA(const QString &d)
{
    return d.startsWith(QLatin1String("15")) && noveDigitos(d);
}

bool PR(const QString &d)
{
    // The second sum covers the first check digit too. For 1234567850 the sums are 138 and 166,
    // with remainders 6 and 1, giving 5 and 0.
    return d.size() == 10 && confere(d, 8, onzeMenosResto(soma(d, {3, 2, 7, 6, 5, 4, 3, 2}))) &&
           confere(d, 9, onzeMenosResto(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})));
}

bool PE(const QString &d)
{
    if (d.size() == 9)
        return confere(d, 7, onzeMenosResto(somaDecrescente(d, 7, 8))) &&
               confere(d, 8, onzeMenosResto(somaDecrescente(d, 8, 9)));
    // The former fourteen-digit registration.
    return d.size() == 14 &&
           confere(d, 13, onzeMenosRestoMenosDez(soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool RJ(const QString &d)
{
    return d.size() == 8 && confere(d, 7, onzeMenosResto(soma(d, {2, 7, 6, 5, 4, 3, 2})));
}

bool RN(const QString &d)
{
    if ((d.size() != 9 && d.size() != 10) || !d.startsWith(QLatin1String("20")))
        return false;
    // Both lengths share one formula, with weights starting at 9 or 10. For 2000400400 the sum is
    // 56, and 560 % 11 = 10 becomes 0.
    const int n = static_cast<int>(d.size()) - 1;
    int dv = somaDecrescente(d, n, n + 1) * 10 % 11;
    if (dv == 10)
        dv = 0;
    return confere(d, n, dv);
}

bool RS(const QString &d)
{
    return d.size() == 10 && confere(d, 9, onzeMenosResto(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool RO(const QString &d)
{
    if (d.size() == 9) // former: municipality (3), number (5), check digit
        return confere(d, 8, onzeMenosRestoMenosDez(soma(d, {6, 5, 4, 3, 2}, 3)));
    return d.size() == 14 &&
           confere(d, 13, onzeMenosRestoMenosDez(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool RR(const QString &d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("24")))
        return false;
    int s = 0;
    for (int i = 0; i < 8; ++i)
        s += digito(d, i) * (i + 1);
    // Weights rise from 1 to 8 and the remainder itself is the digit, so it is never 9. For
    // 240066281: 154 % 9 = 1.
    return confere(d, 8, s % 9);
}

// Industry and trade: check digits at 9 and 12, each the last digit of the
// remainder by 11. Rural producer ("P" + 12 digits): the check digit at 9.
bool SP(const QString &d, bool produtor)
{
    // Remainder 10 becomes 0: for 110042490114 the first sum is 164, remainder 10, digit 0; the
    // second is 125, remainder 4, digit 4.
    auto digitoSP = [](int s) { return s % 11 % 10; };
    if (produtor)
        return d.size() == 12 && confere(d, 8, digitoSP(soma(d, {1, 3, 4, 5, 6, 7, 8, 10})));
    return d.size() == 12 && confere(d, 8, digitoSP(soma(d, {1, 3, 4, 5, 6, 7, 8, 10}))) &&
           confere(d, 11, digitoSP(soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// Eleven digits (the third and fourth, 01, 02, 03 or 99, stay out of the sum)
// or nine digits.
bool TO(const QString &d)
{
    if (d.size() == 9)
        return noveDigitos(d);
    if (d.size() != 11)
        return false;
    const QString tipo = d.mid(2, 2);
    if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03") &&
        tipo != QLatin1String("99"))
        return false;
    // Dropping the type leaves a nine-digit number: 29010227836 becomes 290227836, sum 170,
    // remainder 5, check digit 6.
    return noveDigitos(d.left(2) + d.mid(4));
}

// One state's mask: '9' takes a digit, anything else is written as it is.
struct TMascaraIE
{
    const char *uf;
    // The count of '9' is the digit count the row serves, so rows of one state must differ in it;
    // FormatarIE takes the first that fits.
    const char *mascara;
};
// A state with registrations of two lengths has a row for each.
constexpr TMascaraIE kMascarasIE[] = {
    {"AC", "99.999.999/999-99"}, {"AL", "999999999"},      {"AM", "99.999.999-9"},
    {"AP", "999999999"},         {"BA", "999999-99"},      {"BA", "9999999-99"},
    {"CE", "99999999-9"},        {"DF", "99999999999-99"}, {"ES", "99999999-9"},
    {"GO", "99.999.999-9"},      {"MA", "999999999"},      {"MG", "999.999.999/9999"},
    {"MS", "99999999-9"},        {"MT", "9999999999-9"},   {"PA", "99-999999-9"},
    {"PB", "99999999-9"},        {"PE", "9999999-99"},     {"PE", "99.9.999.9999999-9"},
    {"PI", "999999999"},         {"PR", "99999999-99"},    {"RJ", "99.999.99-9"},
    {"RN", "99.999.999-9"},      {"RN", "99.9.999.999-9"}, {"RO", "999.99999-9"},
    {"RO", "9999999999999-9"},   {"RR", "99999999-9"},     {"RS", "999/9999999"},
    {"SC", "999.999.999"},       {"SE", "99999999-9"},     {"SP", "999.999.999.999"},
    {"TO", "99.99.999999-9"},
};

} // namespace

bool ValidarInscricaoEstadual(const QString &inscricao, const QString &uf)
{
    const QString ie = inscricao.trimmed();
    // Tested before the state is looked at, so it passes even with an unknown or empty uf.
    if (ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return true;
    // Only digits and the usual separators (and the "P" of São Paulo's rural producers).
    const bool produtor = ie.startsWith(QLatin1Char('P'), Qt::CaseInsensitive);
    // Letters must be refused here: once the text is reduced to digits, a stray one would go
    // unnoticed.
    for (qsizetype i = produtor ? 1 : 0; i < ie.size(); ++i) {
        const QChar c = ie.at(i);
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(' '))
            return false;
    }
    const QString d = dfeutil::SomenteDigitos(ie);
    // Without this, separators alone would reach MT, be padded to eleven zeros and pass with check
    // digit 0.
    if (d.isEmpty())
        return false;
    const QString estado = uf.trimmed().toUpper();
    if (produtor)
        return estado == QLatin1String("SP") && SP(d, true);

    struct Regra
    {
        const char *uf;
        bool (*valida)(const QString &);
    };
    static const Regra regras[] = {
        {"AC", AC},          {"AL", AL}, {"AP", AP},          {"AM", AM},          {"BA", BA},
        {"CE", noveDigitos}, {"DF", DF}, {"ES", noveDigitos}, {"GO", GO},          {"MA", MA},
        {"MT", MT},          {"MS", MS}, {"MG", MG},          {"PA", PA},          {"PB", noveDigitos},
        {"PR", PR},          {"PE", PE}, {"PI", noveDigitos}, {"RJ", RJ},          {"RN", RN},
        {"RS", RS},          {"RO", RO}, {"RR", RR},          {"SC", noveDigitos}, {"SE", noveDigitos},
        {"TO", TO},
    };
    // SP takes a second argument and does not fit the table's function pointer, so it is called
    // apart.
    if (estado == QLatin1String("SP"))
        return SP(d, false);
    for (const Regra &r : regras)
        if (estado == QLatin1String(r.uf))
            return r.valida(d);
    return false;
}

QString FormatarIE(const QString &ie, const QString &uf)
{
    const QString texto = ie.trimmed();
    QString digitos;
    for (const QChar c : texto) {
        if (c.isDigit())
            digitos += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/'))
            return texto; // letters: "ISENTO", a producer's registration
    }
    const QString estado = uf.trimmed().toUpper();
    for (const TMascaraIE &m : kMascarasIE) {
        if (estado != QLatin1String(m.uf))
            continue;
        const QString mascara = QString::fromLatin1(m.mascara);
        // A different digit count moves on to the state's next row, if there is one; with no match
        // the trimmed text is returned.
        if (mascara.count(QLatin1Char('9')) != digitos.size())
            continue;
        QString r;
        qsizetype i = 0;
        for (const QChar c : mascara)
            r += c == QLatin1Char('9') ? digitos.at(i++) : c;
        return r;
    }
    return texto;
}

} // namespace dfeinscricao
