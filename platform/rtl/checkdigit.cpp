/*
 * Computes modulo-11 check digits and validates numbers by recomputing them. The weighted sum is
 * reduced to one digit, a pair comes from two passes over a growing text, and validation compares
 * that pair with the number's last two characters.
 */
#include "checkdigit.h"

#include <QString>

namespace rtl {

int DigitoModulo11(int soma)
{
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

int Modulo11(QStringView numero, int pesoMin, int pesoMax)
{
    int soma = 0;
    int peso = pesoMin;
    // For "123" with weights from 2 to 9 the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the
    // digit 6.
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += (numero.at(i).unicode() - '0') * peso;
        peso = peso >= pesoMax ? pesoMin : peso + 1;
    }
    return DigitoModulo11(soma);
}

QString DigitosCnpjCpf(QStringView base)
{
    // A CPF's weights reach 11 at most (10 characters), so only a CNPJ's restart.
    const int pesoMax = base.size() > 10 ? 9 : 11;
    QString numero = base.toString();
    for (int passo = 0; passo < 2; ++passo)
        numero += QChar(u'0' + Modulo11(numero, 2, pesoMax));
    return numero.right(2);
}

bool DigitoRepetido(QStringView numero)
{
    if (numero.isEmpty())
        return false;
    for (const QChar c : numero)
        if (c != numero.front())
            return false;
    return true;
}

bool ConfereCnpjCpf(QStringView numero)
{
    // The length test also guarantees the two trailing characters that the slicing below takes
    // off.
    if ((numero.size() != 11 && numero.size() != 14) || DigitoRepetido(numero))
        return false;
    return DigitosCnpjCpf(numero.first(numero.size() - 2)) == numero.last(2);
}

} // namespace rtl
