#pragma once
// Check digits of numeric texts by modulo 11 or 10 with a cycle of weights:
// the barcode digit, the digitable-line field digits, the "nosso número"
// digit of every bank layout and the PIS number.
#include <QString>
#include <cstdint>

enum TRADuCalcDigitoFormula : uint8_t { cdModulo11 = 0, cdModulo11PIS = 1, cdModulo10 = 2 };

struct TRADuDigitoCalculado
{
    int SomaDigitos = 0;
    int ModuloFinal = 0;
    int DigitoFinal = 0;
};

// The rule itself. The first weight applies to the last character; weights
// rise (inicial <= final) or fall (inicial > final) and start over at the
// initial weight. `atual` starts the cycle elsewhere when it lies between
// inicial and final inclusive. A character that is not a digit counts 0 but
// still takes its weight.
TRADuDigitoCalculado CalcularDigito(const QString &documento, int inicial, int final, int atual,
                                    TRADuCalcDigitoFormula formula);

class TRADuCalcDigito
{
  public:
    TRADuCalcDigito() = default;

    QString Documento() const { return m_documento; }
    void setDocumento(const QString &v) { m_documento = v; }
    int MultiplicadorInicial() const { return m_inicial; }
    void setMultiplicadorInicial(int v) { m_inicial = v; }
    int MultiplicadorFinal() const { return m_final; }
    void setMultiplicadorFinal(int v) { m_final = v; }
    int MultiplicadorAtual() const { return m_atual; }
    void setMultiplicadorAtual(int v) { m_atual = v; }
    TRADuCalcDigitoFormula FormulaDigito() const { return m_formula; }
    void setFormulaDigito(TRADuCalcDigitoFormula v) { m_formula = v; }

    // Results of the last Calcular.
    int SomaDigitos() const { return m_resultado.SomaDigitos; }
    int ModuloFinal() const { return m_resultado.ModuloFinal; }
    int DigitoFinal() const { return m_resultado.DigitoFinal; }

    // Weights 2 to 9, no starting weight, modulo 11; the document and the
    // results are left alone.
    void DefinirPadrao();
    void Calcular();

  private:
    QString m_documento;
    int m_inicial = 2;
    int m_final = 9;
    int m_atual = 0;
    TRADuCalcDigitoFormula m_formula = cdModulo11;
    TRADuDigitoCalculado m_resultado;
};

// ---- the banks' check digits, over the calculator
//
// Each bank's Part names its weights and what the remainders 0, 1 and 10 give
// (11 - remainder is 11, 10 and 1 for them); everything else is 11 - remainder.
namespace digitos {

struct TRegraModulo11
{
    int PesoInicial = 2;
    int PesoFinal = 9;
    // The digit written for the remainders 0, 1 and 10 ("0", "P", "X", "1"...).
    const char *Resto0 = "0";
    const char *Resto1 = "0";
    const char *Resto10 = "1";
};

// Remainder of the weighted sum modulo 11, weights from the rightmost digit.
int RestoModulo11(const QString &numero, int pesoInicial = 2, int pesoFinal = 9);
// The modulo-11 digit by the bank's rule.
QString Modulo11(const QString &numero, const TRegraModulo11 &regra = {});

// Modulo 10 with weights 2 and 1 from the rightmost digit, a product above 9
// counting as the sum of its digits; 10 - remainder, 0 for remainder 0.
int Modulo10(const QString &numero);

// The two control digits of a number (Banrisul, BRB, Banestes): the first is
// the modulo-10 digit; the second the modulo-11 digit (weights 2 to 7) of the
// number followed by the first, where a remainder of 1 raises the first digit
// by one (9 becoming 0) and the second is computed again.
QString DuploDigitoControle(const QString &numero);

// Weighted sum under a weight text ("3197..."): the digit at each position
// times the weight at the same position, from the left, for as many
// positions as both have.
int SomaComPesos(const QString &numero, const QString &pesos);

} // namespace digitos
