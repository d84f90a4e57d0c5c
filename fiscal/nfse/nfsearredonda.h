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

// The value rounded to 10^Digitos (-2 gives two decimals): the digits are
// those of the value at 15 significant digits, and a next digit of 5 or more
// rounds away from zero.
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
    // The digits whose place is 10^Digitos or above; the next one decides.
    const int manter = expoente - Digitos + 1;
    if (manter >= n)
        return Valor;
    long long inteiro = 0;
    for (int i = 0; i < manter; ++i)
        inteiro = inteiro * 10 + (digitos[i] - '0');
    if (manter >= 0 && digitos[manter] >= '5')
        ++inteiro;
    const double resultado = Digitos <= 0 ? static_cast<double>(inteiro) / std::pow(10.0, -Digitos)
                                          : static_cast<double>(inteiro) * std::pow(10.0, Digitos);
    return Valor < 0 ? -resultado : resultado;
}
