/*
 * Computes check digits of numeric texts from weighted sums. CalcularDigito walks a text from its
 * last character, cycling the weights, and turns the sum into a remainder and a digit;
 * TRADuCalcDigito holds the inputs and the last result around it, so its results match the inputs
 * only after Calcular. The modulo functions in digitos set up a fresh calculator for each call and
 * share no state, while SomaComPesos sums by itself from the left.
 */
#include "raducalcdigito.h"

#include "platform/rtl/checkdigit.h"

#include <algorithm>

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
    // The default atual of 0 lies outside the weights 2 to 9, so the cycle then starts at inicial.
    int peso = (inicial <= atual && atual <= final) ? atual : inicial;
    const bool crescente = final >= inicial;

    // With weights 2 to 9, "123" sums 3*2 + 2*3 + 1*4 = 16, which leaves 5 modulo 11.
    for (qsizetype i = documento.size() - 1; i >= 0; --i) {
        const QChar c = documento.at(i);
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
        r.DigitoFinal = 11 - r.ModuloFinal;
        // Remainders 1 and 0 give 10 and 11, which do not fit in one digit and become 0.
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

namespace digitos {

namespace {

int valorDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

} // namespace

int RestoModulo11(const QString &numero, int pesoInicial, int pesoFinal)
{
    TRADuCalcDigito calc;
    calc.setMultiplicadorInicial(pesoInicial);
    calc.setMultiplicadorFinal(pesoFinal);
    calc.setFormulaDigito(cdModulo11);
    calc.setDocumento(numero);
    calc.Calcular();
    // The remainder is returned instead of DigitoFinal because Modulo11 and DuploDigitoControle
    // each map the special remainders in their own way.
    return calc.ModuloFinal();
}

QString Modulo11(const QString &numero, const TRegraModulo11 &regra)
{
    const int resto = RestoModulo11(numero, regra.PesoInicial, regra.PesoFinal);
    switch (resto) {
    case 0:
        return QString::fromLatin1(regra.Resto0);
    case 1:
        return QString::fromLatin1(regra.Resto1);
    case 10:
        return QString::fromLatin1(regra.Resto10);
    default:
        return QString::number(11 - resto);
    }
}

int Modulo10(const QString &numero)
{
    TRADuCalcDigito calc;
    calc.setFormulaDigito(cdModulo10);
    calc.setMultiplicadorInicial(1);
    calc.setMultiplicadorFinal(2);
    // The cycle runs from 1 to 2 but must begin at 2 for the rightmost digit: "18" gives 16,
    // counted as 7, plus 1, so the sum is 8 and the digit 2.
    calc.setMultiplicadorAtual(2);
    calc.setDocumento(numero);
    calc.Calcular();
    return calc.DigitoFinal();
}

QString DuploDigitoControle(const QString &numero)
{
    int primeiro = Modulo10(numero);
    // Each remainder of 1 moves the first digit on; ten moves have seen every
    // first digit, so the loop ends even for a number that never settles.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        // "70" has first digit 3; "703" sums 34, remainder 1, so the first digit becomes 4, and
        // "704" sums 36, remainder 3, giving "48".
        const int resto = RestoModulo11(numero + QString::number(primeiro), 2, 7);
        if (resto != 1)
            return QString::number(primeiro) + QString::number(resto == 0 ? 0 : 11 - resto);
        primeiro = (primeiro + 1) % 10;
    }
    return QString::number(primeiro) + QLatin1Char('0');
}

int SomaComPesos(const QString &numero, const QString &pesos)
{
    int soma = 0;
    // Positions beyond the shorter text add nothing, and the sum is returned without taking a
    // remainder.
    const qsizetype n = std::min(numero.size(), pesos.size());
    for (qsizetype i = 0; i < n; ++i)
        soma += valorDigito(numero.at(i)) * valorDigito(pesos.at(i));
    return soma;
}

} // namespace digitos
