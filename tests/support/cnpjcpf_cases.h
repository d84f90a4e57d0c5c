#pragma once
// One table of CPF and CNPJ numbers for every routine that checks their
// modulo-11 digits (rtl, the framework's text helpers, the fiscal
// validations, the bank validator): each number with its right form. A
// number is valid when it equals its right form and is not one digit
// repeated: those satisfy the digits but the tax services refuse them.
// CalculaCnpjCpf computes the digits only and gives back the right form for
// every number, repeated digits included.
#include <QString>

namespace cnpjcpf {

struct Case
{
    const char *numero; // digits only: 11 for a CPF, 14 for a CNPJ
    const char *certo;  // the same base with the right check digits
    bool valido() const { return QLatin1String(numero) == QLatin1String(certo) && !repetido(); }
    bool cpf() const { return QLatin1String(numero).size() == 11; }
    bool repetido() const
    {
        const QLatin1String n(numero);
        for (const char c : n)
            if (c != n.front())
                return false;
        return true;
    }
};

inline constexpr Case kCases[] = {
    // CPF: weights 2..11 from the right
    {"11144477735", "11144477735"},
    {"12345678909", "12345678909"},
    {"52998224725", "52998224725"},
    {"10000000108", "10000000108"}, // first digit 0 from remainder 0 or 1
    {"10000000280", "10000000280"}, // second digit 0 likewise
    {"11144477736", "11144477735"},
    {"11144477725", "11144477735"},
    {"12345678900", "12345678909"},
    {"10000000100", "10000000108"},
    // every repeated digit satisfies the digits of a CPF (and is refused)
    {"00000000000", "00000000000"},
    {"11111111111", "11111111111"},
    {"55555555555", "55555555555"},
    {"99999999999", "99999999999"},
    // CNPJ: weights 2..9 from the right, starting again
    {"11222333000181", "11222333000181"},
    {"10000000000307", "10000000000307"}, // first digit 0
    {"10000000000650", "10000000000650"}, // second digit 0
    {"11222333000182", "11222333000181"},
    {"11222333000191", "11222333000181"},
    {"10000000000300", "10000000000307"},
    // of the repeated digits only zero satisfies the digits of a CNPJ
    {"00000000000000", "00000000000000"},
    {"11111111111111", "11111111111180"},
    {"99999999999999", "99999999999962"},
};

} // namespace cnpjcpf
