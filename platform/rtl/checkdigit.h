#pragma once
// The modulo-11 check digits of Brazilian taxpayer numbers, in one place: the
// framework's text helpers, the fiscal library's validations and the bank
// library's checks all compute them here.
#include <QStringView>

namespace rtl {

// 11 - (sum mod 11), 0 when the remainder is 0 or 1.
int DigitoModulo11(int soma);

// Modulo-11 check digit of `numero`: weights start at pesoMin on the rightmost
// character and rise by one per character up to pesoMax, then start again.
// Every character counts as its code minus '0'; callers that accept other
// characters remove them first.
int Modulo11(QStringView numero, int pesoMin, int pesoMax);

// The two check digits that follow `base`: 9 digits of a CPF (weights rising
// from 2 without restarting) or 12 of a CNPJ (weights 2..9, restarting).
// Each digit is computed over the base and the digits already found.
QString DigitosCnpjCpf(QStringView base);

// True when every character of `numero` is the same (and it is not empty).
bool DigitoRepetido(QStringView numero);

// True when `numero` is 11 (CPF) or 14 (CNPJ) characters whose last two are
// the check digits of the rest and that is not one digit repeated. A repeated
// digit (every CPF of one digit, the zero CNPJ) satisfies the check digits,
// but the tax services refuse it, so no routine of the system accepts one.
// Only digits are expected.
bool ConfereCnpjCpf(QStringView numero);

} // namespace rtl
