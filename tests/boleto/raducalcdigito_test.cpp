/*
 * Checks the check digit calculator used for boletos, through a table of cases and a few separate
 * tests. Each table row sets the document, weights and formula on a fresh TRADuCalcDigito, calls
 * Calcular and compares the sum, the remainder and the digit. The setters must come before
 * Calcular, because the results are those of its last run. A longer test reuses one object to
 * rebuild a printed line from its barcode, and the last one checks the free function
 * CalcularDigito.
 */
#include "raducalcdigito.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Caso
{
    const char *nome;
    const char *documento;
    int inicial;
    int final;
    // Weight given to the rightmost digit, used only when it lies inside a rising range. With 0,
    // with 10 in a range of 2 to 9, or with falling weights, the count starts at inicial instead.
    int atual;
    TRADuCalcDigitoFormula formula;
    // For cdModulo10 this adds the digits of each product, not the products: "59" with weights 2
    // and 1 gives 18, counted as 1+8, plus 5, so 14.
    int soma;
    int modulo;
    int digito;
};

// Barcode of a public sample slip: 001 9, general digit 3 at position 5.
const char *const kCodigoBarras = "00193373700000001000500940144816060680935031";

// Weights run from the right: "123" gives 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 11 - 5 = 6.
// Results that would need two digits become 0.
const Caso kCasos[] = {
    {"vazio modulo 11", "", 2, 9, 0, cdModulo11, 0, 0, 0},
    {"vazio PIS", "", 2, 9, 0, cdModulo11PIS, 0, 0, 0},
    {"vazio modulo 10", "", 2, 9, 0, cdModulo10, 0, 0, 0},
    {"123 com o padrao", "123", 2, 9, 0, cdModulo11, 16, 5, 6},
    {"pesos 2 a 1 decrescentes", "59", 2, 1, 0, cdModulo10, 14, 4, 6},
    {"produto 10 conta 1", "5", 2, 1, 0, cdModulo10, 1, 1, 9},
    {"resto 0 no modulo 10 da 0", "19", 1, 2, 2, cdModulo10, 10, 0, 0},
    {"peso atual 5 inicia em 5", "111111", 2, 9, 5, cdModulo11, 37, 4, 7},
    {"peso atual fora da faixa e ignorado", "111111", 2, 9, 10, cdModulo11, 2 + 3 + 4 + 5 + 6 + 7, 5, 6},
    {"atual com pesos decrescentes e ignorado", "59", 2, 1, 1, cdModulo10, 14, 4, 6},
    {"letra conta 0 e avanca o peso", "1A1", 2, 9, 0, cdModulo11, 6, 6, 5},
    {"branco conta 0 e avanca o peso", "1 1", 2, 9, 0, cdModulo11, 6, 6, 5},
    {"ciclo recomeca apos o 9", "1111111111", 2, 9, 0, cdModulo11, 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 2 + 3, 5,
     6},
    {"modulo 11 resto 1 da 0", "0019373700000001000500940144816060680935002", 2, 9, 0, cdModulo11, 705, 1, 0},
    {"modulo 11 resto 0 da 0", "0019373700000001000500940144816060680935007", 2, 9, 0, cdModulo11, 715, 0, 0},
    {"PIS resto 10 da 1", "5", 2, 9, 0, cdModulo11PIS, 10, 10, 1},
    {"PIS resto 1 da 0", "0019373700000001000500940144816060680935002", 2, 9, 0, cdModulo11PIS, 705, 1, 0},
    {"PIS resto 0 da 0", "0019373700000001000500940144816060680935007", 2, 9, 0, cdModulo11PIS, 715, 0, 0},
    // The general digit of the barcode: the 43 characters without position 5.
    {"digito geral do codigo de barras", "0019373700000001000500940144816060680935031", 2, 9, 0, cdModulo11,
     712, 8, 3},
    // The three fields of its digitable line, weights 2 and 1 from the right.
    {"campo 1 da linha digitavel", "001905009", 1, 2, 2, cdModulo10, 25, 5, 5},
    {"campo 2 da linha digitavel", "4014481606", 1, 2, 2, cdModulo10, 31, 1, 9},
    {"campo 3 da linha digitavel", "0680935031", 1, 2, 2, cdModulo10, 36, 6, 4},
};

class CalcDigitoTabela : public testing::TestWithParam<Caso>
{
};

TEST_P(CalcDigitoTabela, SomaRestoEDigito)
{
    const Caso &c = GetParam();
    TRADuCalcDigito calc;
    calc.setDocumento(QString::fromLatin1(c.documento));
    calc.setMultiplicadorInicial(c.inicial);
    calc.setMultiplicadorFinal(c.final);
    calc.setMultiplicadorAtual(c.atual);
    calc.setFormulaDigito(c.formula);
    calc.Calcular();
    EXPECT_EQ(calc.SomaDigitos(), c.soma) << c.nome;
    EXPECT_EQ(calc.ModuloFinal(), c.modulo) << c.nome;
    EXPECT_EQ(calc.DigitoFinal(), c.digito) << c.nome;
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Caso; it makes
// failures show the case name.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

// Test names may hold only letters, digits and underscores, and must be unique, so two case names
// must not differ in punctuation alone.
std::string nomeDoCaso(const testing::TestParamInfo<Caso> &info)
{
    std::string nome;
    // The cast to unsigned char matters because isalnum is undefined for negative values.
    for (const char *p = info.param.nome; *p; ++p)
        nome += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, CalcDigitoTabela, testing::ValuesIn(kCasos), nomeDoCaso);

TEST(CalcDigito, PadraoAposCriar)
{
    TRADuCalcDigito calc;
    EXPECT_EQ(calc.MultiplicadorInicial(), 2);
    EXPECT_EQ(calc.MultiplicadorFinal(), 9);
    EXPECT_EQ(calc.MultiplicadorAtual(), 0);
    EXPECT_EQ(calc.FormulaDigito(), cdModulo11);
    EXPECT_TRUE(calc.Documento().isEmpty());
    EXPECT_EQ(calc.DigitoFinal(), 0);
}

TEST(CalcDigito, DefinirPadraoVoltaPesosEFormulaMasGuardaDocumentoEResultados)
{
    TRADuCalcDigito calc;
    calc.setDocumento(QStringLiteral("123"));
    calc.Calcular();
    calc.setMultiplicadorInicial(1);
    calc.setMultiplicadorFinal(2);
    calc.setMultiplicadorAtual(2);
    calc.setFormulaDigito(cdModulo10);
    calc.DefinirPadrao();
    EXPECT_EQ(calc.MultiplicadorInicial(), 2);
    EXPECT_EQ(calc.MultiplicadorFinal(), 9);
    EXPECT_EQ(calc.MultiplicadorAtual(), 0);
    EXPECT_EQ(calc.FormulaDigito(), cdModulo11);
    EXPECT_EQ(calc.Documento(), QStringLiteral("123"));
    // Still the digit of the Calcular run before the weights changed: 16 leaves 5, and 11 - 5 is
    // 6.
    EXPECT_EQ(calc.DigitoFinal(), 6);
}

// The digitable line of the sample slip rebuilt from its barcode: every field
// digit and the general digit match the printed line.
TEST(CalcDigito, LinhaDigitavelDoCodigoDeBarras)
{
    const QString cb = QString::fromLatin1(kCodigoBarras);
    TRADuCalcDigito calc;
    calc.setFormulaDigito(cdModulo10);
    calc.setMultiplicadorInicial(1);
    calc.setMultiplicadorFinal(2);
    // Starts the rightmost digit at 2 although the range begins at 1. The setting survives
    // Calcular, so it serves all three fields.
    calc.setMultiplicadorAtual(2);
    auto campo = [&](const QString &texto) {
        calc.setDocumento(texto);
        calc.Calcular();
        return texto + QString::number(calc.DigitoFinal());
    };
    const QString c1 = campo(cb.mid(0, 3) + QLatin1Char('9') + cb.mid(19, 5));
    const QString c2 = campo(cb.mid(24, 10));
    const QString c3 = campo(cb.mid(34, 10));
    const QString linha = c1.left(5) + '.' + c1.mid(5) + ' ' + c2.left(5) + '.' + c2.mid(5) + ' ' +
                          c3.left(5) + '.' + c3.mid(5) + ' ' + cb.mid(4, 1) + ' ' + cb.mid(5, 14);
    EXPECT_EQ(linha, QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));

    // Goes back to modulo 11 with weights 2 to 9; the field settings would give another digit. The
    // general digit is left out of its own sum: 712 leaves 8, and 11 - 8 is 3.
    calc.DefinirPadrao();
    calc.setDocumento(cb.left(4) + cb.mid(5));
    calc.Calcular();
    EXPECT_EQ(QString::number(calc.DigitoFinal()), cb.mid(4, 1));
}

TEST(CalcDigito, FuncaoLivreIgualAoObjeto)
{
    const TRADuDigitoCalculado r = CalcularDigito(QStringLiteral("59"), 2, 1, 0, cdModulo10);
    EXPECT_EQ(r.SomaDigitos, 14);
    EXPECT_EQ(r.ModuloFinal, 4);
    EXPECT_EQ(r.DigitoFinal, 6);
}

} // namespace
