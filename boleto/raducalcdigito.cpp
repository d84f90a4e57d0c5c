/*
 * Computes check digits by weighting the characters of a text from right to left and reducing the
 * sum modulo 10 or 11. CalcularDigito keeps no state of its own; Calcular passes it the object's
 * fields and stores the result, so those must be set first.
 */
#include "raducalcdigito.h"

#include "platform/rtl/checkdigit.h"

namespace {

// Under modulo 10 a product of two or more digits counts as the sum of the
// first two digits of its text (12 counts 3, 18 counts 9).
int somaDosAlgarismos(int produto)
{
    if (produto <= 9)
        return produto;
    const QString texto = QString::number(produto);
    return texto.at(0).digitValue() + texto.at(1).digitValue();
}

} // namespace

TRADuDigitoCalculado CalcularDigito(const QString &documento, int inicial, int final, int atual,
                                    TRADuCalcDigitoFormula formula)
{
    TRADuDigitoCalculado r;
    // A start weight outside the range becomes inicial: the defaults 2, 9 and 0 start at 2. When
    // final is below inicial, atual is never used.
    int peso = (inicial <= atual && atual <= final) ? atual : inicial;
    const bool crescente = final >= inicial;

    for (qsizetype i = documento.size() - 1; i >= 0; --i) {
        const QChar c = documento.at(i);
        // A character other than 0-9 adds nothing but still uses up a weight, so punctuation
        // shifts the weights to its left.
        const int valor = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        int produto = valor * peso;
        if (formula == cdModulo10)
            produto = somaDosAlgarismos(produto);
        r.SomaDigitos += produto;

        if (crescente) {
            ++peso;
            if (peso > final)
                peso = inicial;
        } else {
            --peso;
            if (peso < final)
                peso = inicial;
        }
    }

    switch (formula) {
    case cdModulo11:
        r.ModuloFinal = r.SomaDigitos % 11;
        r.DigitoFinal = rtl::DigitoModulo11(r.SomaDigitos);
        break;
    case cdModulo11PIS:
        r.ModuloFinal = r.SomaDigitos % 11;
        // Remainders 0 and 1 give 11 and 10, and both become 0.
        r.DigitoFinal = 11 - r.ModuloFinal;
        if (r.DigitoFinal >= 10)
            r.DigitoFinal = 0;
        break;
    case cdModulo10:
        r.ModuloFinal = r.SomaDigitos % 10;
        r.DigitoFinal = 10 - r.ModuloFinal;
        if (r.DigitoFinal == 10)
            r.DigitoFinal = 0;
        break;
    }
    return r;
}

void TRADuCalcDigito::DefinirPadrao()
{
    m_inicial = 2;
    m_final = 9;
    m_atual = 0;
    m_formula = cdModulo11;
}

void TRADuCalcDigito::Calcular()
{
    m_resultado = CalcularDigito(m_documento, m_inicial, m_final, m_atual, m_formula);
}
