#pragma once
// Rounding of the NFS-e amounts. The tax of a service is rounded the way the
// municipalities' systems do it: on the decimal digits the amount is written
// with, a next digit of 5 or more going up, so 2.675 (which the binary double
// keeps as 2.67499...) gives 2.68 and not 2.67. Header only: the program's
// service-invoice records round with it without taking the web-service side.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The value rounded to |Digitos| decimals (-2 gives two): the digits are
// those of the value at 15 significant digits; a next digit of 5 or more
// rounds up, towards positive infinity, any other keeps the digits written.
inline double NFSeRADU_RoundTo5(double Valor, int Digitos)
{
    if (!std::isfinite(Valor) || Valor == 0)
        return Valor;
    // "d.dddddddddddddde+XX": the 15 significant digits and the power of ten
    // of the first one.
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.14e", std::fabs(Valor));
    const char *e = std::strchr(texto, 'e');
    if (!e)
        return Valor;
    char digitos[16];
    int n = 0;
    for (const char *p = texto; p < e && n < 15; ++p)
        if (*p >= '0' && *p <= '9')
            digitos[n++] = *p;
    const int expoente = std::atoi(e + 1);
    const int casas = std::abs(Digitos);
    // The digits down to the last decimal kept; the next one decides.
    const int manter = expoente + casas + 1;
    if (manter >= n)
        return Valor;
    long long inteiro = 0;
    for (int i = 0; i < manter; ++i)
        inteiro = inteiro * 10 + (digitos[i] - '0');
    // Upwards is away from zero for a positive value and towards it for a
    // negative one, whose kept digits then stand.
    if (manter >= 0 && digitos[manter] >= '5' && Valor > 0)
        ++inteiro;
    const double resultado = static_cast<double>(inteiro) / std::pow(10.0, casas);
    return Valor < 0 ? -resultado : resultado;
}
