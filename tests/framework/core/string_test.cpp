/*
 * Tests the text functions of vx_string.h, mostly by running tables of inputs through them and
 * comparing the whole output: telephone and document numbers, barcodes, amounts and dates in
 * words, SQL fragments, addresses and HTML. Several of them read rtl::FormatSettings(), which the
 * whole process shares, so StringTest fixes the separators before each test and restores them
 * after it. A test may change the settings further without affecting the next one.
 */
#include "testutil.h"
#include "vx_string.h"

#include "cnpjcpf_cases.h"

#include "platform/rtl/rtl.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Runs each test under Brazilian separators and restores what was there.
class StringTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The whole structure is copied, not just the three separators set here, so TearDown also
        // undoes a change such as the LongDateFormat set in the DataExtenso test.
        m_saved = rtl::FormatSettings();
        rtl::FormatSettings().DecimalSeparator = QLatin1Char(',');
        rtl::FormatSettings().ThousandSeparator = QLatin1Char('.');
        rtl::FormatSettings().DateSeparator = QLatin1Char('/');
    }
    void TearDown() override { rtl::FormatSettings() = m_saved; }

  private:
    rtl::TFormatSettings m_saved;
};

// Serves the tests that map one text to another. Tests with more parameters declare a local Case
// instead.
struct TextCase
{
    const char *input;
    const char *expected;
};

TEST_F(StringTest, NormalizaTelefone)
{
    struct Case
    {
        const char *input;
        bool dash;
        const char *expected;
    };
    // Only the digits count; they are then split from the left into numbers. A 9 after the area
    // code takes nine digits, as in 11987654321, while a 3 takes eight: 113456789012 gives
    // (11)3456-7890 and leaves 12 over. Later numbers may lack the area code, and text without
    // digits gives an empty result.
    const Case cases[] = {
        {"(11) 3456-7890", true, "(11)3456-7890"},
        {"(11) 3456-7890", false, "(11)34567890"},
        {"11987654321", true, "(11)98765-4321"},
        {"11987654321", false, "(11)987654321"},
        {"34567890", true, "3456-7890"},
        {"34567890", false, "34567890"},
        {"987654321", true, "98765-4321"},
        {"987654321", false, "987654321"},
        {"1134567890 / 34567890", true, "(11)3456-7890 / 3456-7890"},
        {"1134567890 / 34567890", false, "(11)34567890 / 34567890"},
        // a short last piece stays bare
        {"113456789012", true, "(11)3456-7890 / 12"},
        {"11345678903456789087654321", true, "(11)3456-7890 / 3456-7890 / 8765-4321"},
        {"123", true, "123"},
        {"", true, ""},
        {"tel. ramal", true, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NormalizaTelefone(u(c.input), c.dash), u(c.expected)) << c.input << " dash " << c.dash;
        EXPECT_EQ(NormalizaTelefone(u(c.input), c.dash, true), u(c.expected)) << "third flag has no effect";
    }
}

TEST_F(StringTest, CalculaCnpjCpfReturnsTheValidForm)
{
    // The last two digits are computed from the others, modulo 11. For 123456789 the weights 10 to
    // 2 sum to 210, remainder 1, which gives 0; with that 0 added, the weights 11 to 2 sum to 255,
    // remainder 2, which gives 11 - 2 = 9. So any ending typed after these nine digits comes back
    // as 09.
    const TextCase cases[] = {
        // valid numbers come back unchanged, punctuation kept as typed
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"11222333000181", "11222333000181"},
        {"123.456.789-09", "123.456.789-09"},
        {"12345678909", "12345678909"},
        // wrong check digits are replaced by the right ones
        {"12345678900", "12345678909"},
        {"123.456.789-10", "123.456.789-09"},
        {"11.222.333/0001-00", "11.222.333/0001-81"},
        {"11222333000182", "11222333000181"},
        // the backslash counts as punctuation too
        {"123\\456\\789\\09", "123\\456\\789\\09"},
        // any other length gives the input without its last two characters
        {"1234567890", "12345678"},
        {"123456789012", "1234567890"},
        {"9", ""},
        {"", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(CalculaCnpjCpf(u(c.input)), u(c.expected)) << c.input;
}

TEST_F(StringTest, CalculaCnpjCpfWithAllEqualDigits)
{
    // Only the check digits are computed: a repeated digit whose digits agree
    // comes back unchanged, as any valid number does.
    for (int d = 0; d <= 9; ++d) {
        // Eleven equal digits satisfy the CPF arithmetic for every digit from 0 to 9, so the loop
        // covers them all. A caller that wants such numbers refused has to do so itself.
        const QString cpf(11, QChar(u'0' + d));
        EXPECT_EQ(CalculaCnpjCpf(cpf), cpf) << cpf.toStdString();
    }
    EXPECT_EQ(CalculaCnpjCpf(QStringLiteral("00000000000000")), QStringLiteral("00000000000000"));
    EXPECT_EQ(CalculaCnpjCpf(QStringLiteral("000.000.000-00")), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(CalculaCnpjCpf(QStringLiteral("111.111.111-11")), QStringLiteral("111.111.111-11"));
    // A CNPJ of equal digits need not agree: twelve nines give 9 * 58 = 522, remainder 5, so 6,
    // and then 558 + 12 = 570, remainder 9, so 2.
    EXPECT_EQ(CalculaCnpjCpf(QStringLiteral("99.999.999/9999-99")), QStringLiteral("99.999.999/9999-62"));
}

TEST_F(StringTest, CalculaCnpjCpfFollowsTheSharedTable)
{
    for (const cnpjcpf::Case &c : cnpjcpf::kCases) {
        const QString numero = QLatin1String(c.numero);
        EXPECT_EQ(CalculaCnpjCpf(numero), QLatin1String(c.certo)) << c.numero;
    }
}

TEST_F(StringTest, ValidaEAN)
{
    // The last digit is computed from the rest with weights 3 and 1 in turn from the right:
    // 789100031550 sums to 73, and 7 more reach the next multiple of ten. With nothing before the
    // last digit the sum is 0, so both 5 and an empty text give 0.
    const TextCase cases[] = {
        {"7891000315507", "7891000315507"},   // EAN-13
        {"4006381333931", "4006381333931"},   // EAN-13
        {"96385074", "96385074"},             // EAN-8
        {"40123455", "40123455"},             // EAN-8
        {"17891000315504", "17891000315504"}, // 14 digits
        {"7891000315500", "7891000315507"},   // wrong digit replaced
        {"96385070", "96385074"},
        {"17891000315500", "17891000315504"},
        {"00000000000000", "00000000000000"},
        {"5", "0"},
        {"", "0"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ValidaEAN(u(c.input)), u(c.expected)) << c.input;
}

TEST_F(StringTest, ValidaEANRejectsNonDigits)
{
    EXPECT_THROW(ValidaEAN(QStringLiteral("78910A0315507")), rtl::EConvertError);
    // A blank inside the number is refused like a letter; it is not skipped.
    EXPECT_THROW(ValidaEAN(QStringLiteral("7891 00315507")), rtl::EConvertError);
    // the last character is replaced, never read
    EXPECT_EQ(ValidaEAN(QStringLiteral("789100031550X")), QStringLiteral("7891000315507"));
}

TEST_F(StringTest, ExtensoNumbers)
{
    struct Case
    {
        double value;
        const char *expected;
    };
    // The number is worded in groups of three digits, up to the trillions, so 1e15 lies beyond the
    // range and gives an empty text, as zero and negative values do. A thousand keeps its um, and
    // the groups are joined with e: 1234 is um mil, then duzentos e trinta e quatro.
    const Case cases[] = {
        {0, ""},
        {1, "um"},
        {17, "dezesete"},
        {20, "vinte"},
        {21, "vinte e um"},
        {100, "cem"},
        {101, "cento e um"},
        {110, "cento e dez"},
        {999, "novecentos e noventa e nove"},
        {1000, "um mil"},
        {1234, "um mil e duzentos e trinta e quatro"},
        {2024, "dois mil e vinte e quatro"},
        {100000, "cem mil"},
        {1000000, "um milhão"},
        {1000001, "um milhão e um"},
        {1500000, "um milhão e quinhentos mil"},
        {2000000, "dois milhões"},
        {1000000000, "um bilhão"},
        {3000000000, "três bilhões"},
        {1000000000000, "um trilhão"},
        {2000000000001, "dois trilhões e um"},
        {999.99, "novecentos e noventa e nove"}, // the integer part, cut
        {-5, ""},
        {1e15, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Extenso(c.value, false), u(c.expected)) << c.value;
}

TEST_F(StringTest, ExtensoMoney)
{
    struct Case
    {
        double value;
        const char *expected;
    };
    // Reais and centavos are worded apart, each singular or plural by its own count, and a part
    // that is zero is left out: 0.50 has no reais and 2 has no centavos. Rounding has to come
    // before the split: 0.999 becomes 1.00 and so um real, where cutting would leave 99 centavos.
    // 0.004 rounds to nothing and has no words.
    const Case cases[] = {
        {1234.56, "um mil e duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {1, "um real"},
        {0.50, "cinquenta centavos"},
        {0.01, "um centavo"},
        {21.01, "vinte e um reais e um centavo"},
        {1.01, "um real e um centavo"},
        {2, "dois reais"},
        {100, "cem reais"},
        {2000000, "dois milhões reais"},
        {1000000.10, "um milhão reais e dez centavos"},
        {0, ""},
        {0.004, ""},
        {0.005, "um centavo"},
        // the words follow the amount rounded to cents
        {9.999999, "dez reais"},
        {0.999, "um real"},
        // negative amounts have no words
        {-5.25, ""},
        {-1, ""},
        {-0.5, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Extenso(c.value, true), u(c.expected)) << c.value;
}

TEST_F(StringTest, DataExtenso)
{
    // Style 1 is a fixed sentence that gives each part in words and in figures, day and month
    // padded to two digits. It does not depend on the date format set below.
    EXPECT_EQ(DataExtenso(QDate(2024, 3, 5), 1),
              u("dia cinco (05). do mês de março (03), de dois mil e vinte e quatro (2024)"));
    EXPECT_EQ(
        DataExtenso(QDate(1999, 12, 31), 1),
        u("dia trinta e um (31). do mês de dezembro (12), de um mil e novecentos e noventa e nove (1999)"));
    // Style 2 follows the shared LongDateFormat, so the test sets a pattern of its own. Styles
    // other than 1 and 2, and an invalid date, give an empty text.
    rtl::FormatSettings().LongDateFormat = QStringLiteral("yyyy mm dd");
    EXPECT_EQ(DataExtenso(QDate(2024, 3, 5), 2), QStringLiteral("2024 03 05"));
    EXPECT_EQ(DataExtenso(QDate(2024, 3, 5), 0), QString());
    EXPECT_EQ(DataExtenso(QDate(2024, 3, 5), 3), QString());
    EXPECT_EQ(DataExtenso(QDate(), 1), QString());
}

TEST_F(StringTest, GetBarcodeBalanca)
{
    struct Case
    {
        const char *mask;
        const char *barcode;
        const char *code;
        bool weight;
        double value;
    };
    // The flags $, #, D and E take no place in the barcode; the letters after them map to its
    // digits one by one. For $APPPPPPQQQQQA, 2001234019907 splits into 2, 001234, 01990 and 7:
    // code 1234, value 19.90. A $ turns the weight result off, and # gives the value three
    // decimals instead of two. Without D and E, zeros are stripped from both ends of the code, and
    // an all-zero or absent code becomes 0.
    const Case cases[] = {
        {"$APPPPPPQQQQQA", "2001234019907", "1234", false, 19.90},
        // the value sits in positions 8 to 12 of the barcode: 00450
        {"APPPPPPQQQQQA", "2012300004507", "123", true, 4.50},
        {"#APPPPPPQQQQQ", "2001234012345", "1234", true, 1.234},
        {"$#PPPPPPQQQQQ", "0012341234500", "1234", false, 12.345},
        // E keeps the leading zeros, D the trailing ones
        {"E$APPPPPPQQQQQA", "2001230019907", "00123", false, 19.90},
        {"D$APPPPPPQQQQQA", "2001230019907", "1230", false, 19.90},
        {"DE$#PPPPPPQQQQQ", "0012000123456", "001200", false, 1.234},
        {"$APPPPPPQQQQQA", "2000000019907", "0", false, 19.90},
        {"$APPPPPPA", "20012340", "1234", false, 0},
        {"$AQQQQQA", "2019907", "0", false, 19.90},
    };
    for (const Case &c : cases) {
        QString code;
        // The outputs start with values that differ from the expected ones, so a result the
        // function forgot to write would show up.
        bool weight = !c.weight;
        double value = -1;
        GetBarcodeBalanca(u(c.barcode), u(c.mask), code, weight, value);
        EXPECT_EQ(code, u(c.code)) << c.mask;
        EXPECT_EQ(weight, c.weight) << c.mask;
        EXPECT_DOUBLE_EQ(value, c.value) << c.mask;
    }
}

TEST_F(StringTest, GetBarcodeBalancaRejectsANonNumericValue)
{
    QString code;
    bool weight = false;
    double value = 0;
    // The X falls in the value part, 0X990, and must raise an error instead of being read as zero.
    EXPECT_THROW(GetBarcodeBalanca(QStringLiteral("20012340X9907"), QStringLiteral("$APPPPPPQQQQQA"), code,
                                   weight, value),
                 rtl::EConvertError);
}

TEST_F(StringTest, Desmembra)
{
    struct Case
    {
        const char *field;
        const char *terms;
        bool upper;
        const char *expected;
    };
    // Terms are split at the semicolons and each becomes a LIKE condition. A leading -- makes it
    // NOT LIKE and joins it with AND instead of OR; the first term takes no joining word. Blanks
    // are trimmed only at the start of the whole text, so the one before DROP stays. An empty last
    // term is dropped, and blank input gives a single LIKE '%%', which matches any text that is
    // not null.
    const Case cases[] = {
        {"NOME", "joão;maria;--silva", true,
         "((UPPER(NOME) LIKE '%JOÃO%') OR (UPPER(NOME) LIKE '%MARIA%') AND (UPPER(NOME) NOT LIKE "
         "'%SILVA%'))"},
        {"NOME", "joão;maria", false, "((NOME LIKE '%joão%') OR (NOME LIKE '%maria%'))"},
        {"F", "", false, "F LIKE '%%'"},
        {"F", "   ", true, "UPPER(F) LIKE '%%'"},
        {"F", "--x", false, "((F NOT LIKE '%x%'))"},
        {"F", "--x;y", false, "((F NOT LIKE '%x%') OR (F LIKE '%y%'))"},
        {"F", "a;", false, "((F LIKE '%a%'))"},
        {"F", "  a b ;c", false, "((F LIKE '%a b %') OR (F LIKE '%c%'))"},
        // quotes in a term cannot end the literal
        {"F", "d'avila'; DROP", false, "((F LIKE '%d''avila''%') OR (F LIKE '% DROP%'))"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Desmembra(u(c.field), u(c.terms), c.upper), u(c.expected)) << c.terms;
}

TEST_F(StringTest, Alignment)
{
    struct Case
    {
        // The three functions share one signature, so a pointer lets a single table drive them
        // all.
        QString (*fn)(const QString &, int, const QString &);
        const char *text;
        int width;
        const char *fill;
        const char *expected;
    };
    // A text that is too long keeps its first characters, even when aligned right: 12345 at width
    // 3 gives 123. The fill is added whole until the width is reached; only AlinhaEsquerda cuts
    // the excess, giving 1aba where AlinhaDireita gives abab1. AlinhaCentro puts an odd spare
    // place on the left. An empty fill could never reach the width, so the text comes back as it
    // is.
    const Case cases[] = {
        {AlinhaDireita, "12345", 3, "0", "123"}, {AlinhaDireita, "12", 5, "0", "00012"},
        {AlinhaDireita, "1", 4, "ab", "abab1"}, // not cut after filling
        {AlinhaDireita, "abc", 0, " ", ""},      {AlinhaDireita, "abc", 5, "", "abc"},
        {AlinhaEsquerda, "ab", 5, "*", "ab***"}, {AlinhaEsquerda, "abcdef", 3, "*", "abc"},
        {AlinhaEsquerda, "1", 4, "ab", "1aba"},  {AlinhaEsquerda, "abc", 5, "", "abc"},
        {AlinhaCentro, "abc", 6, " ", "  abc "}, {AlinhaCentro, "abc", 7, "-", "--abc--"},
        {AlinhaCentro, "abcd", 3, " ", "abc"},   {AlinhaCentro, "", 3, "*", "***"},
        {AlinhaCentro, "abc", 5, "", "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(u(c.text), c.width, u(c.fill)), u(c.expected)) << c.text << " " << c.width;
}

TEST_F(StringTest, CopyRight)
{
    EXPECT_EQ(CopyRight(QStringLiteral("abcdef"), 3), QStringLiteral("def"));
    EXPECT_EQ(CopyRight(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(CopyRight(QStringLiteral("ab"), 0), QString());
}

TEST_F(StringTest, TrechoParaMensagemKeepsTheFirstKilobyte)
{
    const QString reticencias(QChar(0x2026));
    const QString dois = QString(2 * 1024 * 1024, QLatin1Char('r'));
    // The ellipsis comes on top of the limit, so a cut text has 1025 characters; one of exactly
    // 1024 is not cut and gets none.
    EXPECT_EQ(TrechoParaMensagem(dois), QString(1024, QLatin1Char('r')) + reticencias);
    EXPECT_EQ(TrechoParaMensagem(QString(1024, QLatin1Char('r'))), QString(1024, QLatin1Char('r')));
    EXPECT_EQ(TrechoParaMensagem(QString()), QString());
    EXPECT_EQ(TrechoParaMensagem(u("Rejeição: CNPJ inválido"), 9), u("Rejeição:") + reticencias);
    // A character outside the basic plane that stands on the limit is left
    // out whole, never cut in half.
    const QString clave = QString::fromUcs4(U"\U0001D11E");
    // The clef takes two UTF-16 units, at positions 1023 and 1024 counted from zero, so a plain
    // cut at 1024 would keep only its first half. The result has 1023 letters and the ellipsis.
    const QString corte = TrechoParaMensagem(QString(1023, QLatin1Char('a')) + clave + u("b"));
    EXPECT_EQ(corte, QString(1023, QLatin1Char('a')) + reticencias);
}

TEST_F(StringTest, Accents)
{
    // Each accented letter is replaced by one plain letter, and & becomes E as well, so the length
    // does not change.
    EXPECT_EQ(RemoveAcento(u("àèìòùâêîôûãõáéíóúçäëïöüÀÈÌÒÙÂÊÎÔÛÃÕÁÉÍÓÚÇÄËÏÖÜ&")),
              u("aeiouaeiouaoaeioucaeiouAEIOUAEIOUAOAEIOUCAEIOUE"));
    EXPECT_EQ(RemoveAcento(u("Ñandu's ñ-ý")), u("Ñandu's ñ-ý")); // outside the table
    // Here characters outside the plain set are removed instead of kept, while hyphens, digits and
    // blanks stay. Blanks are not merged: both letters vanish from the last entry and its two
    // blanks remain.
    const TextCase cities[] = {
        {"São Paulo", "Sao Paulo"},
        {"D'Oeste", "DOeste"},
        {"Santa Bárbara d'Oeste", "Santa Barbara dOeste"},
        {"Embu-Guaçu", "Embu-Guacu"},
        {"A&B", "AEB"},
        {"Mãe d'Água (PB)", "Mae dAgua PB"},
        {"Ñ Ŝ 1", "  1"}, // letters outside the plain alphabet are dropped
    };
    for (const TextCase &c : cities)
        EXPECT_EQ(RemoveEspeciaisCidades(u(c.input)), u(c.expected)) << c.input;
}

TEST_F(StringTest, NamesInTheOrderAReaderExpects)
{
    // Accented initials among their plain letters, letter case ignored; the
    // same order serves lists of names, screens, categories and letters.
    QStringList names{u("Zélia"), u("Érica"), u("bruno"), u("Ângela"), u("Ana"), u("Á"), u("A"), u("B")};
    vxstring::sortPortuguese(names);
    // The accent decides only between otherwise equal words: Á follows A but still precedes Ana.
    // An order by character code would put Érica after Zélia, and bruno after all names with plain
    // capitals.
    EXPECT_EQ(names, (QStringList{u("A"), u("Á"), u("Ana"), u("Ângela"), u("B"), u("bruno"), u("Érica"), u("Zélia")}));
    EXPECT_LT(vxstring::comparePortuguese(u("Óculos"), u("Pasta")), 0);
    EXPECT_EQ(vxstring::comparePortuguese(u("CAIXA"), u("caixa")), 0);
}

TEST_F(StringTest, VariantToStr)
{
    // Numbers come out bare and with a decimal point, although the fixture has set a comma,
    // because the result is meant for SQL text.
    EXPECT_EQ(VariantToStr(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(VariantToStr(QVariant(-0.25f)), QStringLiteral("-0.25"));
    EXPECT_EQ(VariantToStr(QVariant(1234567.125)), QStringLiteral("1234567.125"));
    EXPECT_EQ(VariantToStr(QVariant::fromValue(rtl::Currency(12.34))), QStringLiteral("12.34"));
    EXPECT_EQ(VariantToStr(QVariant(-5)), QStringLiteral("-5"));
    EXPECT_EQ(VariantToStr(QVariant(qint64(-9000000000))), QStringLiteral("-9000000000"));
    EXPECT_EQ(VariantToStr(QVariant::fromValue<short>(-7)), QStringLiteral("-7"));
    // An unsigned char must be written as the number 200, not as the character with that code.
    EXPECT_EQ(VariantToStr(QVariant::fromValue<uchar>(200)), QStringLiteral("200"));
    EXPECT_EQ(VariantToStr(QVariant::fromValue<ushort>(60000)), QStringLiteral("60000"));
    EXPECT_EQ(VariantToStr(QVariant(4000000000u)), QStringLiteral("4000000000"));
    // This value exceeds the largest signed 64-bit integer, about 9.22e18, so converting through
    // qint64 would make it negative.
    EXPECT_EQ(VariantToStr(QVariant(quint64(18000000000000000000ull))),
              QStringLiteral("18000000000000000000"));
    EXPECT_EQ(VariantToStr(QVariant(QStringLiteral("O'Brien"))), QStringLiteral("'O''Brien'"));
    // The byte E3 is ã in Windows-1252; read as UTF-8 it would be invalid.
    EXPECT_EQ(VariantToStr(QVariant(QByteArray("S\xe3o"))), u("'São'"));
    // Month before day, in quotes: 5 March becomes 03/05/2024. A date with a time loses the time,
    // and the separator follows the shared setting, as the switch to a hyphen below shows.
    EXPECT_EQ(VariantToStr(QVariant(QDate(2024, 3, 5))), QStringLiteral("'03/05/2024'"));
    EXPECT_EQ(VariantToStr(QVariant(QDateTime(QDate(2024, 12, 25), QTime(10, 0)))),
              QStringLiteral("'12/25/2024'"));
    rtl::FormatSettings().DateSeparator = QLatin1Char('-');
    EXPECT_EQ(VariantToStr(QVariant(QDate(2024, 3, 5))), QStringLiteral("'03-05-2024'"));
    // Booleans and null values have no literal here and give an empty text, so a caller has to
    // write NULL itself.
    EXPECT_EQ(VariantToStr(QVariant(true)), QString());
    EXPECT_EQ(VariantToStr(QVariant()), QString());
    EXPECT_EQ(VariantToStr(QVariant::fromValue(nullptr)), QString());
}

TEST_F(StringTest, TextExtraction)
{
    // GetTextBetween leaves the markers out and takes the first pair it finds, whereas
    // GetTextInterval below includes them.
    EXPECT_EQ(GetTextBetween(QStringLiteral("abc[def]ghi"), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral("def"));
    EXPECT_EQ(
        GetTextBetween(QStringLiteral("<a>x</a><a>y</a>"), QStringLiteral("<a>"), QStringLiteral("</a>")),
        QStringLiteral("x"));
    EXPECT_EQ(GetTextBetween(QStringLiteral("abc[def"), QStringLiteral("["), QStringLiteral("]")), QString());
    EXPECT_EQ(GetTextBetween(QStringLiteral("abc[ "), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral(" "));

    EXPECT_EQ(GetTextInterval(QStringLiteral("a<b>c"), QStringLiteral("<"), QStringLiteral(">")),
              QStringLiteral("<b>"));
    EXPECT_EQ(GetTextInterval(QStringLiteral("a<b>c"), QStringLiteral("["), QStringLiteral(">")), QString());
    // With the start found but no end marker, the rest of the text is returned; with no start,
    // nothing is.
    EXPECT_EQ(GetTextInterval(QStringLiteral("a<bc"), QStringLiteral("<"), QStringLiteral(">")),
              QStringLiteral("<bc"));
    EXPECT_EQ(
        GetTextInterval(QStringLiteral("x<tag>y</tag>z"), QStringLiteral("<tag>"), QStringLiteral("</tag>")),
        QStringLiteral("<tag>y<"));

    EXPECT_EQ(ExtractNumbers(QStringLiteral("R$ -1.234,56 (x)")), QStringLiteral("123456"));
    // The flag also keeps the minus sign and the comma, but still drops the thousands point,
    // leaving a number in Brazilian notation.
    EXPECT_EQ(ExtractNumbers(QStringLiteral("R$ -1.234,56 (x)"), true), QStringLiteral("-1234,56"));
    EXPECT_EQ(ExtractNumbers(u("١٢ 3")), QStringLiteral("3")); // only the plain digits
    EXPECT_EQ(ExtractNumbersFiscal(QStringLiteral("IE: ISENTO")), QStringLiteral("IEISENTO"));
    EXPECT_EQ(ExtractNumbersFiscal(QStringLiteral("123.456-7 isento")), QStringLiteral("1234567isento"));

    // An empty text passes because it holds no character that is not a digit, so a caller that
    // needs a number must check for emptiness first. A sign is refused.
    EXPECT_TRUE(CheckInteger(QString()));
    EXPECT_TRUE(CheckInteger(QStringLiteral("0123")));
    EXPECT_FALSE(CheckInteger(QStringLiteral("12a")));
    EXPECT_FALSE(CheckInteger(QStringLiteral("-1")));

    const QStringList list{QStringLiteral("VEN"), QStringLiteral("CON")};
    EXPECT_TRUE(TextInArray(QStringLiteral("CON"), list));
    EXPECT_FALSE(TextInArray(QStringLiteral("con"), list));
    EXPECT_FALSE(TextInArray(QStringLiteral("CON"), QStringList()));
}

TEST_F(StringTest, EnderecoCompleto)
{
    struct Case
    {
        const char *parts[7];
        const char *expected;
    };
    // Parts that are blank are skipped together with their separator. The state hangs on the city:
    // in the third row the city is blank, so SP is left out while the CEP stays. A blank street
    // drops number, complement, district and CEP, leaving just Campinas/SP.
    const Case cases[] = {
        {{"Rua A", "10", "Sala 2", "Centro", "Campinas", "SP", "13010-000"},
         "Rua A, 10, Sala 2, Centro - Campinas/SP - CEP: 13010-000"},
        {{"Rua A", " ", "", "Centro", "Campinas", "", ""}, "Rua A, Centro - Campinas"},
        {{"Rua A", "10", "", "", "  ", "SP", "13010-000"}, "Rua A, 10 - CEP: 13010-000"},
        {{"Rua A ", " 10", "", "", "", "", ""}, "Rua A ,  10"}, // filled parts go in untrimmed
        {{" ", "10", "Sala 2", "Centro", "Campinas", "SP", "13010-000"}, "Campinas/SP"},
        {{"", "", "", "", "", "SP", ""}, "/SP"},
        {{"", "", "", "", "", "", ""}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EnderecoCompleto(u(c.parts[0]), u(c.parts[1]), u(c.parts[2]), u(c.parts[3]), u(c.parts[4]),
                                   u(c.parts[5]), u(c.parts[6])),
                  u(c.expected));
    }
}

TEST_F(StringTest, Html)
{
    // The ampersand has to be escaped before the angle brackets, or the & of a new &LT; would be
    // escaped again.
    EXPECT_EQ(StrToHtml(QStringLiteral("a<b> & c")), QStringLiteral("a&LT;b&GT; &AMP; c"));
    THtmlFont font;
    font.Name = QStringLiteral("Arial");
    font.Color = 0xFF0080;
    EXPECT_EQ(StrToHtml(QStringLiteral("x"), &font),
              QStringLiteral("<FONT FACE=\"Arial\" COLOR=\"#FF0080\">x</FONT>"));
    // With all four styles on, the closing tags must come in the reverse order of the opening
    // ones. Switching off two of them below shows that each style adds its pair independently.
    font.Bold = font.Italic = font.Underline = font.StrikeOut = true;
    EXPECT_EQ(StrToHtml(QStringLiteral("x"), &font),
              QStringLiteral("<FONT FACE=\"Arial\" COLOR=\"#FF0080\"><B><I><U><S>x</S></U></I></B></FONT>"));
    font.Italic = font.StrikeOut = false;
    EXPECT_EQ(StrToHtml(QStringLiteral("x"), &font),
              QStringLiteral("<FONT FACE=\"Arial\" COLOR=\"#FF0080\"><B><U>x</U></B></FONT>"));

    EXPECT_EQ(ColorToHtml(0x000000), QStringLiteral("#000000"));
    EXPECT_EQ(ColorToHtml(0x0A0B0C), QStringLiteral("#0A0B0C"));
    EXPECT_EQ(ColorToHtml(0xFFABCDEF), QStringLiteral("#ABCDEF")); // alpha ignored
}

TEST_F(StringTest, GetGUID)
{
    // Anchored at both ends, so nothing may stand around the GUID; only upper-case hexadecimal
    // digits pass. The second pattern is the same without braces, for GetGUID(true).
    const QRegularExpression braces(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QRegularExpression bare(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = GetGUID();
    EXPECT_TRUE(braces.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(bare.match(GetGUID(true)).hasMatch());
    // A second call must give another value, which a fixed or cached GUID would fail.
    EXPECT_NE(a, GetGUID());
}

} // namespace
