// Access keys, document codes and the validations of the fiscal writers.
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "dfepaises.h"

#include "cnpjcpf_cases.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// The middle of the month at noon, far enough from either end that a time zone shift could not
// change the year and month that go into a key.
QDateTime em(int ano, int mes)
{
    return QDateTime(QDate(ano, mes, 15), QTime(12, 0));
}

// The listed countries come from the public country table: its size, the
// well-known codes, and the codes that break the check-digit rule and are
// accepted because they are listed.
TEST(RADuDFeUtil, CodigosDePaisDaTabela)
{
    // Pins the size of the table, so an entry added or lost shows up here even if none of the
    // codes below is affected.
    EXPECT_EQ(CodigosPaisesListados().size(), 268u);
    for (int codigo : {1058, 2496, 639, 5860, 8451, 230, 973, 1600, 1694, 6076, 3999, 7676})
        EXPECT_EQ(ValidarCodigoPais(codigo), 1) << codigo;
    // Break the digit rule, listed all the same (an ended code and two that
    // only the schema or the document rules carry).
    for (int codigo : {1504, 9950, 699, 153, 7600})
        EXPECT_EQ(ValidarCodigoPais(codigo), 1) << codigo;
    EXPECT_EQ(ValidarCodigoPais(0), 0);     // s = 0, last digit 0
}

TEST(DfeChaveAcesso, ExemploDoManual)
{
    // The worked example of the taxpayer's manual: weighted sum 644,
    // remainder 6, check digit 11 - 6 = 5.
    const QString corpo = QStringLiteral("5206043300991100250655012000000780026730161");
    // Starts at a value that no check digit can have, so a digit left unwritten would be noticed.
    int digito = -1;
    ASSERT_TRUE(GerarDigito(digito, corpo));
    EXPECT_EQ(digito, 5);
    // The document's punctuation is dropped and the numbers are padded: 52, 0604, 33009911002506,
    // 55, 012, 000000780, 0 and 26730161 make up the 43 digits before the check digit.
    const QString chave =
        GerarChaveAcesso(52, QStringLiteral("33.009.911/0025-06"), 12, em(2006, 4), 780, 0, 26730161, 55);
    EXPECT_EQ(chave, corpo + QLatin1Char('5'));
    EXPECT_TRUE(ValidarChave(chave));
    EXPECT_EQ(FormatarChaveAcesso(chave),
              QStringLiteral("5206 0433 0099 1100 2506 5501 2000 0007 8002 6730 1615"));
}

// Inputs in readable form next to the expected key, so a row tests both the layout and the check
// digit.
struct CasoChave
{
    int uf;
    const char *doc;
    // A site of -1 means none. Otherwise it takes the first of the eight code positions: site 1
    // with code 5550001 is written 15550001.
    int serie, ano, mes, numero, tpEmis, codigo, modelo, site;
    const char *chave; // computed by hand from the weights 2..9 from the right
};

TEST(DfeChaveAcesso, TabelaDeChavesEDigitos)
{
    // The codes 10000013, 10000005 and 10000004 differ in nothing else, so their check digits 0, 0
    // and 1 exercise the edge where a remainder of 0 or 1 gives 0. The CPF row shows the document
    // padded with zeros to 14 digits.
    const CasoChave casos[] = {
        {35, "11222333000181", 1, 2024, 1, 1, 1, 12345679, 55, -1,
         "35240111222333000181550010000000011123456796"},
        {41, "111.444.777-35", 920, 2019, 12, 123456789, 1, 87654321, 55, -1,
         "41191200011144477735559201234567891876543210"}, // remainder 1: digit 0
        {35, "11222333000181", 1, 2024, 1, 2, 1, 10000013, 55, -1,
         "35240111222333000181550010000000021100000130"}, // remainder 0: digit 0
        {35, "11222333000181", 1, 2024, 1, 2, 1, 10000005, 55, -1,
         "35240111222333000181550010000000021100000050"},
        {35, "11222333000181", 1, 2024, 1, 2, 1, 10000004, 55, -1,
         "35240111222333000181550010000000021100000041"},
        {43, "11222333000181", 1, 2023, 12, 42, 9, 5550001, 65, 1,
         "43231211222333000181650010000000429155500011"},
        {31, "11222333000181", 999, 2022, 2, 999999999, 3, 100, 55, -1,
         "31220211222333000181559999999999993000001002"},
    };
    for (const CasoChave &c : casos) {
        const QString chave = GerarChaveAcesso(c.uf, QString::fromLatin1(c.doc), c.serie, em(c.ano, c.mes),
                                               c.numero, c.tpEmis, c.codigo, c.modelo, c.site);
        // The key is first compared as a whole, then taken apart again to show that the extraction
        // functions read the positions the generator wrote.
        EXPECT_EQ(chave, QLatin1String(c.chave));
        EXPECT_EQ(ExtrairDigitoChaveAcesso(chave), QString::fromLatin1(c.chave).right(1).toInt());
        EXPECT_EQ(ExtrairUFChaveAcesso(chave), c.uf);
        EXPECT_EQ(ExtrairModeloChaveAcesso(chave), QString::number(c.modelo));
        EXPECT_EQ(ExtrairSerieChaveAcesso(chave), c.serie);
        EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(chave), c.tpEmis);
        // The extraction does not know about the site, so for such a row it returns the site digit
        // and the code together, read from the eight places that start at index 35.
        EXPECT_EQ(ExtrairCodigoChaveAcesso(chave),
                  c.site == -1 ? c.codigo : QString::fromLatin1(c.chave).mid(35, 8).toInt());
    }
}

TEST(DfeChaveAcesso, PartesCortadasEPreenchidas)
{
    // Longer values keep their leftmost digits; the document is digits only.
    const QString chave = GerarChaveAcesso(135, QStringLiteral("11.222.333/0001-81"), 1234, em(2024, 5),
                                           1234567890, 12, 123456789, 55);
    // 135 becomes 13, 1234 becomes 123, 1234567890 becomes 123456789, 12 becomes 1 and 123456789
    // becomes 12345678, which keeps the body at 43 digits.
    EXPECT_EQ(chave.left(43), QStringLiteral("1324051122233300018155123123456789112345678"));
    int digito = -1;
    ASSERT_TRUE(GerarDigito(digito, chave.left(43)));
    // The check digit belongs to the shortened parts that were written, not to the values passed
    // in.
    EXPECT_EQ(chave.right(1), QString::number(digito));
    // A body of the wrong length is refused by the return value, without an exception.
    EXPECT_FALSE(GerarDigito(digito, QStringLiteral("123")));
}

TEST(DfeChaveAcesso, CodigoSorteadoOuZerado)
{
    // The drawn code is random, so many rounds are run; even rounds pass 0 and odd ones -1.
    for (int i = 0; i < 200; ++i) {
        const QString chave = GerarChaveAcesso(35, QStringLiteral("11222333000181"), 1, em(2024, 1), 12345678,
                                               1, i % 2 == 0 ? 0 : -1);
        // 0 and -1 both draw: never the number, never a forbidden code.
        const int codigo = ExtrairCodigoChaveAcesso(chave);
        // The document number chosen here is itself one of the forbidden patterns, so a draw must
        // avoid it for both reasons.
        EXPECT_NE(codigo, 12345678);
        EXPECT_TRUE(ValidarCodigoDFe(codigo, 12345678, 8));
    }
    // Below -1 nothing is drawn and the eight code positions are filled with zeros.
    for (int codigo : {-2, -5}) {
        const QString chave =
            GerarChaveAcesso(35, QStringLiteral("11222333000181"), 1, em(2024, 1), 1, 1, codigo);
        EXPECT_EQ(chave.mid(35, 8), QStringLiteral("00000000"));
    }
}

TEST(DfeChaveAcesso, CodigosProibidos)
{
    // The last argument is the width of the code, and the forbidden sequences depend on it.
    // 12345678 is refused at width 8 and passes at width 7, where the sequence is 0123456.
    EXPECT_FALSE(ValidarCodigoDFe(12345678, 1, 8));
    EXPECT_FALSE(ValidarCodigoDFe(1234567, 1, 8)); // 01234567
    EXPECT_FALSE(ValidarCodigoDFe(99999999, 1, 8));
    EXPECT_FALSE(ValidarCodigoDFe(123456, 1, 7)); // 0123456
    // A code may not repeat the document number either.
    EXPECT_FALSE(ValidarCodigoDFe(55, 55, 8));
    EXPECT_TRUE(ValidarCodigoDFe(12345679, 1, 8));
    EXPECT_TRUE(ValidarCodigoDFe(12345678, 1, 7));
}

TEST(DfeChaveAcesso, Validacao)
{
    const QString boa = QStringLiteral("35240111222333000181550010000000011123456796");
    EXPECT_TRUE(ValidarChave(boa));
    // Prefix letters, spaces, dots, hyphens and slashes are ignored, so a printed or formatted key
    // is accepted.
    EXPECT_TRUE(ValidarChave(QStringLiteral("NFe3524 0111.2223-3300/0181 5500 1000 0000 0111 2345 6796")));
    EXPECT_FALSE(ValidarChave(boa.left(43) + QLatin1Char('7'))); // check digit
    EXPECT_FALSE(ValidarChave(boa.left(43)));                    // length
    QString uf99 = QStringLiteral("99") + boa.mid(2, 41);
    int dv = 0;
    // The check digit is computed anew for each altered key. Otherwise the key would fail on its
    // digit and say nothing about the state, month or document check.
    GerarDigito(dv, uf99);
    EXPECT_FALSE(ValidarChave(uf99 + QString::number(dv))); // state 99
    QString mes13 = boa.left(4) + QStringLiteral("13") + boa.mid(6, 37);
    GerarDigito(dv, mes13);
    EXPECT_FALSE(ValidarChave(mes13 + QString::number(dv))); // month 13
    // Index 19 is the last of the 14 document digits, so this turns 11222333000181 into
    // 11222333000182, whose check digits no longer match.
    QString cnpjRuim = boa.left(19) + QStringLiteral("2") + boa.mid(20, 23);
    GerarDigito(dv, cnpjRuim);
    EXPECT_FALSE(ValidarChave(cnpjRuim + QString::number(dv))); // emitter CNPJ digits
    // The same 14 positions hold 000 and a CPF here. Checked as a CNPJ they would fail, so
    // validation has to recognise this kind of emitter.
    EXPECT_TRUE(ValidarChave(QStringLiteral("41191200011144477735559201234567891876543210"))); // CPF emitter
}

TEST(DfeChaveAcesso, EmitentePorModelo)
{
    // Series 920 in a model 55 key marks a CPF emitter, and the three padding zeros are removed.
    // Series 001 in the next key leaves the 14 digits as a CNPJ.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("41191200011144477735559201234567891876543210")),
              QStringLiteral("11144477735"));
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("35240111222333000181550010000000011123456796")),
              QStringLiteral("11222333000181"));
    // tpEmis 3: CPF when digit 30 is 2.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("35240100011144477735550010000200003123456790")),
              QStringLiteral("11144477735"));
    // Differs from the key before in digit 30 alone, which is 1: the 14 digits are now returned as
    // they stand, zeros included.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("35240100011144477735550010000100003123456790")),
              QStringLiteral("00011144477735"));
    // Model 57: CPF when tpEmis is 3; model 58: series 920-969; other models: CNPJ.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("35240100011144477735570010000000013123456790")),
              QStringLiteral("11144477735"));
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("35240100011144477735589300000000011123456790")),
              QStringLiteral("11144477735"));
    // Series 930 marks a CPF in model 58 but has no such meaning in model 62.
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(QStringLiteral("35240100011144477735629300000000011123456790")),
              QStringLiteral("00011144477735"));
}

TEST(DfeChaveAcesso, ModelosEspeciais)
{
    // Model 59: equipment serial at 23-31, code at 38-43, no emission type.
    const QString sat = QStringLiteral("35240111222333000181599001234561234561234560");
    // The equipment serial takes the place of series and number, so 900123456 comes back whole.
    // Six more digits stand between it and the code.
    EXPECT_EQ(ExtrairSerieChaveAcesso(sat), 900123456);
    EXPECT_EQ(ExtrairCodigoChaveAcesso(sat), 123456);
    // Zero stands for a field that this model does not have.
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(sat), 0);
    const QString m66 = QStringLiteral("35240111222333000181660010000000011912345676");
    // In this model the code is one digit shorter: position 36 holds a 9 that is not part of it,
    // and reading eight digits would give 91234567.
    EXPECT_EQ(ExtrairCodigoChaveAcesso(m66), 1234567); // 7 digits at 37
    // Text too short to be a key gives 0 instead of an exception.
    EXPECT_EQ(ExtrairUFChaveAcesso(QStringLiteral("xx")), 0);
}

TEST(DfeFormatacao, ChaveNumeroELogradouro)
{
    const QString k44 = QString(44, QLatin1Char('1'));
    // 44 characters in groups of four make 11 groups with 10 spaces between them; none is added at
    // the end.
    EXPECT_EQ(FormatarChaveAcesso(k44).count(QLatin1Char(' ')), 10);
    // The formatting does not check the length: a 45th character ends up in a group of its own.
    const QString f45 = FormatarChaveAcesso(k44 + QLatin1Char('2'));
    EXPECT_TRUE(f45.endsWith(QStringLiteral(" 2")));
    // Blanks around the number are removed before it is filled with zeros to nine digits.
    EXPECT_EQ(FormatarNumeroDocumentoFiscal(QStringLiteral(" 780 ")), QStringLiteral("000.000.780"));
    // Ten digits do not fit, and the leftmost nine are kept, as in the access key.
    EXPECT_EQ(FormatarNumeroDocumentoFiscal(QStringLiteral("1234567890")), QStringLiteral("123.456.789"));
    // With the first argument true, numeric house numbers are filled to three digits. Text such as
    // "S/N" is left alone, and false turns the padding off.
    EXPECT_EQ(AjustarNumeroLogradouro(true, QStringLiteral(" 5 ")), QStringLiteral("005"));
    EXPECT_EQ(AjustarNumeroLogradouro(true, QStringLiteral("42")), QStringLiteral("042"));
    EXPECT_EQ(AjustarNumeroLogradouro(true, QStringLiteral("S/N")), QStringLiteral("S/N"));
    EXPECT_EQ(AjustarNumeroLogradouro(false, QStringLiteral("5")), QStringLiteral("5"));
}

TEST(DfeValidacoes, DocumentosECodigos)
{
    EXPECT_TRUE(ValidarCPF(QStringLiteral("111.444.777-35")));
    EXPECT_FALSE(ValidarCPF(QStringLiteral("111.444.777-36")));
    // Ten digits are refused; a lost leading or trailing digit is not filled in.
    EXPECT_FALSE(ValidarCPF(QStringLiteral("1114447773")));
    // First digit: weights 5 down to 2 and then 9 down to 2 over 112223330001 give 102, remainder
    // 3, digit 8. Second: the same over 13 digits gives 120, remainder 10, digit 1.
    EXPECT_TRUE(ValidarCNPJ(QStringLiteral("11.222.333/0001-81")));
    EXPECT_FALSE(ValidarCNPJ(QStringLiteral("11.222.333/0001-80")));
    // The combined check goes by length, 11 digits for a CPF and 14 for a CNPJ, so the 12 digits
    // further down fit neither.
    EXPECT_TRUE(ValidarCNPJouCPF(QStringLiteral("11144477735")));
    EXPECT_TRUE(ValidarCNPJouCPF(QStringLiteral("11222333000181")));
    EXPECT_FALSE(ValidarCNPJouCPF(QStringLiteral("112223330001")));

    // An empty result means valid. From the right, weights 3 and 1 in turn over 789100031550 give
    // 73, and 80 - 73 = 7 is the last digit.
    EXPECT_EQ(ValidarGTIN(QStringLiteral("7891000315507")), QString());
    EXPECT_EQ(ValidarGTIN(QStringLiteral("96385074")), QString());
    EXPECT_EQ(ValidarGTIN(QStringLiteral("17891000315504")), QString());
    EXPECT_EQ(ValidarGTIN(QStringLiteral("7891000315508")), QStringLiteral("Código GTIN inválido."));
    // With the last digit missing, the final 0 is taken as the check digit, but the eleven digits
    // before it give 83 and so ask for 7.
    EXPECT_EQ(ValidarGTIN(QStringLiteral("789100031550")), QStringLiteral("Código GTIN inválido."));
    EXPECT_EQ(ValidarGTIN(QStringLiteral("78910003155a7")), QStringLiteral("Código GTIN inválido."));

    // The state must be in upper case here, unlike in ValidarIE, which also takes "sp". "EX" is
    // accepted although it is not a state.
    EXPECT_TRUE(ValidarUF(QStringLiteral("SP")));
    EXPECT_TRUE(ValidarUF(QStringLiteral("EX")));
    EXPECT_FALSE(ValidarUF(QStringLiteral("sp")));
    EXPECT_FALSE(ValidarUF(QStringLiteral("XX")));
    EXPECT_FALSE(ValidarUF(QStringLiteral(".")));
    EXPECT_TRUE(ValidarCodigoUF(53));
    EXPECT_TRUE(ValidarCodigoUF(91));
    EXPECT_FALSE(ValidarCodigoUF(99));
    // Four digits, year and month: the month must lie from 01 to 12, and any sign among the digits
    // is refused.
    EXPECT_TRUE(ValidarAAMM(QStringLiteral("2412")));
    EXPECT_FALSE(ValidarAAMM(QStringLiteral("2413")));
    EXPECT_FALSE(ValidarAAMM(QStringLiteral("2400")));
    EXPECT_FALSE(ValidarAAMM(QStringLiteral("24-1")));

    // Accepted as a special value, although 99 is refused as a state code.
    EXPECT_TRUE(ValidarMunicipio(9999999));
    // The last digit checks the six before it with weights 1 and 2 in turn. For 355030 that is 3 +
    // 1 + 5 + 0 + 3 + 0 = 12, where 5 x 2 = 10 counts as 1 + 0, and 20 - 12 = 8.
    EXPECT_TRUE(ValidarMunicipio(3550308));
    EXPECT_FALSE(ValidarMunicipio(3550307));
    EXPECT_FALSE(ValidarMunicipio(3500001)); // digits 3-6 "0000"
    EXPECT_FALSE(ValidarMunicipio(9950308)); // no such state
    // The rule would give 2 + 4 + 0 + 2 + 9 + 2 = 19 and the digit 1, so this code passes through
    // the list of exceptions and not through its digit.
    EXPECT_TRUE(ValidarMunicipio(2201919));  // listed exception
    EXPECT_FALSE(ValidarMunicipio(2201918)); // same six leading digits, not listed
    EXPECT_FALSE(ValidarMunicipio(355030));

    EXPECT_EQ(ValidarCodigoPais(19), 0);  // unlisted; 0019: 2 x 1 = 2, 11 - 2 = 9
    EXPECT_EQ(ValidarCodigoPais(60), 0);  // unlisted; remainder 1 and last digit 0
    // Unlisted and with a wrong digit: 3 x 2 + 1 x 3 = 9 and 11 - 9 = 2, but the code ends in 3.
    // So 1 means listed, 0 unlisted with a fitting digit, and -1 neither.
    EXPECT_EQ(ValidarCodigoPais(133), -1);

    EXPECT_TRUE(ValidarMod(2, 4.0));
    EXPECT_FALSE(ValidarMod(2, 3.1));
    EXPECT_TRUE(ValidarMod(1, 3.1));
    // A number inside a group's run is not enough: 1724 is on the list while 1707 and 714 are
    // refused.
    EXPECT_TRUE(ValidarListaServicos(101));
    EXPECT_TRUE(ValidarListaServicos(1724));
    EXPECT_FALSE(ValidarListaServicos(1707));
    EXPECT_FALSE(ValidarListaServicos(714));
    EXPECT_TRUE(ValidarListaServicos(4001));

    // Two letters in either case followed by exactly four digits.
    EXPECT_TRUE(ValidarNVE(QStringLiteral("Ab1234")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("A11234")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("AB123")));
}

TEST(DfeValidacoes, RegistrosComDigito)
{
    // SUFRAMA: 1*9 + 2*8 + ... + 8*2 = 156, 156 mod 11 = 2, digit 11 - 2 = 9.
    EXPECT_TRUE(ValidarISUF(QStringLiteral("12.3456.78-9")));
    EXPECT_FALSE(ValidarISUF(QStringLiteral("123456780")));
    EXPECT_FALSE(ValidarISUF(QStringLiteral("12345678")));
    // 8*9 + 7*8 = 128, 128 mod 11 = 7, digit 4; 1*9 + 1*2 = 11, remainder 0, 11 gives 0.
    EXPECT_TRUE(ValidarISUF(QStringLiteral("870000004")));
    EXPECT_TRUE(ValidarISUF(QStringLiteral("100000010")));

    // The year is taken from today's date because the validation depends on it; a fixed year would
    // make the test fail as time passes.
    const QString ano =
        QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
    // The field is optional: empty text passes, and so does one made of zeros.
    EXPECT_TRUE(ValidarNumeroRE(QString()));
    EXPECT_TRUE(ValidarNumeroRE(QStringLiteral("000000000000")));
    EXPECT_TRUE(ValidarNumeroRE(ano + QStringLiteral("1234567001")));
    // The part after the first nine digits must not be 000, even when the year is right.
    EXPECT_FALSE(ValidarNumeroRE(ano + QStringLiteral("1234567000")));
    EXPECT_FALSE(ValidarNumeroRE(QStringLiteral("80") + QStringLiteral("1234567001")));

    QString drawback = ano + QStringLiteral("123456");
    // Computed here because the year at the front changes the check digit. Weights run from 2 to
    // 9.
    drawback += QString::number(Modulo11(drawback, 2, 9));
    EXPECT_TRUE(ValidarDrawback(drawback));
    EXPECT_TRUE(ValidarDrawback(QStringLiteral("20") + drawback)); // 11 digits: 3-11 taken
    // Adding 1 modulo 10 gives a different digit in each case, so this number must fail.
    EXPECT_FALSE(ValidarDrawback(drawback.left(8) + QString::number((drawback.right(1).toInt() + 1) % 10)));

    QString recopi = QStringLiteral("201407011655280001");
    // The first check digit covers the 18 digits of the body. The second covers 19, the first
    // check digit included, so the two lines cannot change places.
    recopi += QString::number(Modulo11(recopi, 1, 18));
    recopi += QString::number(Modulo11(recopi, 1, 19));
    EXPECT_TRUE(ValidarRECOPI(recopi));
    EXPECT_FALSE(ValidarRECOPI(recopi.left(19) + QString::number((recopi.right(1).toInt() + 1) % 10)));
}

TEST(DfeValidacoes, InscricaoEstadualPorEstado)
{
    // Registrations given as examples in the states' published rules, each
    // tried again with its check digit changed (and so invalid).
    const struct
    {
        // A state appears more than once where it has several forms of registration with different
        // lengths or rules, such as BA with 8 and 9 digits.
        const char *uf;
        const char *ie;
    } validas[] = {
        {"AC", "01.004.823/001-12"}, {"AL", "24000004-8"},       {"AP", "03.012.345-9"},
        {"BA", "123456-63"},         {"BA", "612345-57"},        {"BA", "1000003-06"},
        {"CE", "06000001-5"},        {"DF", "07300001001-09"},   {"ES", "99999999-0"},
        {"GO", "10.987.654-7"},      {"MA", "12000038-5"},       {"MT", "0013000001-9"},
        {"MG", "062.307.904/0081"},  {"PA", "15-999999-5"},      {"PB", "06000001-5"},
        {"PR", "123.45678-50"},      {"PE", "0321418-40"},       {"PE", "18.1.001.0000004-9"},
        {"PI", "01234567-9"},        {"RJ", "99.999.99-3"},      {"RN", "20.040.040-1"},
        {"RN", "20.0.040.040-0"},    {"RS", "224/3658792"},      {"RO", "101.62521-3"},
        {"RO", "0000000062521-3"},   {"RR", "24006628-1"},       {"SC", "251.040.852"},
        {"SP", "110.042.490.114"},   {"SP", "P-01100424.3/002"}, {"SE", "27123456-3"},
        {"TO", "29.01.022783-6"},
    };
    for (const auto &c : validas) {
        const QString ie = QString::fromLatin1(c.ie);
        const QString uf = QString::fromLatin1(c.uf);
        EXPECT_TRUE(ValidarIE(ie, uf)) << c.uf << " " << c.ie;
        // The punctuation stays in place, so the altered copy differs from the valid registration
        // in one digit and nothing else.
        QString errada = ie;
        // The rural producer's check digit stands before the "/"; the rest end in one.
        const qsizetype ultimo =
            ie.startsWith(QLatin1Char('P')) ? ie.indexOf(QLatin1Char('/')) - 1 : ie.size() - 1;
        // Raises the digit by one, with 9 going to 0: "24000004-8" becomes "24000004-9" and
        // "07300001001-09" becomes "07300001001-00".
        errada[ultimo] = QChar('0' + (errada.at(ultimo).unicode() - '0' + 1) % 10);
        EXPECT_FALSE(ValidarIE(errada, uf)) << c.uf << " " << errada.toStdString();
    }
    // The word for an exempt taxpayer is accepted in place of a number.
    EXPECT_TRUE(ValidarIE(QStringLiteral("ISENTO"), QStringLiteral("SP")));
    // Neither the punctuation nor the case of the state matters.
    EXPECT_TRUE(ValidarIE(QStringLiteral("110042490114"), QStringLiteral("sp")));
    // A registration that is valid in one state must fail under the rules of another.
    EXPECT_FALSE(ValidarIE(QStringLiteral("110.042.490.114"), QStringLiteral("RJ")));
    EXPECT_FALSE(ValidarIE(QStringLiteral("110.042.490.114"), QStringLiteral("XX")));
    // "EX" passes ValidarUF, but it has no registration rule and so nothing validates under it.
    EXPECT_FALSE(ValidarIE(QStringLiteral("110.042.490.114"), QStringLiteral("EX")));
    EXPECT_FALSE(ValidarIE(QStringLiteral("ABC"), QStringLiteral("SP")));
    EXPECT_FALSE(ValidarIE(QString(), QStringLiteral("SP")));
    EXPECT_FALSE(ValidarIE(QStringLiteral("25000004-8"), QStringLiteral("AL"))); // must start with 24
}

TEST(DfeOutros, HashCSRT)
{
    // Base64 of SHA-1 over "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO" + key, 28 characters.
    const QString hash = CalcularHashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                                          QStringLiteral("41180678393592000146558900000006041028190697"));
    // Base64 is applied to the 20 raw bytes of the digest; applied to its 40 hex characters it
    // would give 56 characters instead of 28.
    EXPECT_EQ(hash, QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));
    EXPECT_EQ(hash.size(), 28);
}

TEST(DfeOutros, ObterDFeXMLEAssinatura)
{
    const QString com =
        QStringLiteral("<?xml version=\"1.0\"?><nfeProc><NFe xmlns=\"n\"><a/></NFe><p/></nfeProc>");
    // The element is cut out of its envelope, and the XML declaration from the start of the text
    // is put back in front of it.
    EXPECT_EQ(ObterDFeXML(com, QStringLiteral("NFe"), QStringLiteral("n")),
              QStringLiteral("<?xml version=\"1.0\"?><NFe xmlns=\"n\"><a/></NFe>"));
    // No declaration, no namespace and the name in lower case. The element is still found, and its
    // outer tag is rewritten with the requested name and namespace.
    const QString sem = QStringLiteral("<nfeProc><nfe><a/></nfe></nfeProc>");
    EXPECT_EQ(ObterDFeXML(sem, QStringLiteral("NFe"), QStringLiteral("n")),
              QStringLiteral("<NFe xmlns=\"n\"><a/></NFe>"));
    // Without the element the result is empty; the declaration is not returned on its own.
    EXPECT_EQ(ObterDFeXML(QStringLiteral("<?xml?><x/>"), QStringLiteral("NFe"), QStringLiteral("n")),
              QString());

    EXPECT_TRUE(XmlEstaAssinado(QStringLiteral("<a><Signature xmlns=\"s\"/></a>")));
    EXPECT_FALSE(XmlEstaAssinado(QStringLiteral("<a/>")));

    // Without an element name the first Id attribute counts.
    EXPECT_EQ(ExtrairURI(QStringLiteral("<NFe><infNFe Id=\"NFe123\" versao=\"4.00\">")),
              QStringLiteral("NFe123"));
    // With a name, the search starts at that element, so the Id="x" before it is skipped.
    EXPECT_EQ(ExtrairURI(QStringLiteral("<a Id=\"x\"/><infEvento Id=\"ID1\">"), QStringLiteral("infEvento")),
              QStringLiteral("ID1"));
    // No Id at all is a normal case with an empty result, whereas an Id without its opening or
    // closing quote throws.
    EXPECT_EQ(ExtrairURI(QStringLiteral("<a/>")), QString());
    EXPECT_THROW(ExtrairURI(QStringLiteral("<a Id=x>")), VOVUrURaZazerurar);
    EXPECT_THROW(ExtrairURI(QStringLiteral("<a Id=\"x>")), VOVUrURaZazerurar);

    // Compared as complete text, because spaces and attribute order are part of what is generated.
    // Digest, signature value and certificate are left empty, and the Id gets a "#" in the
    // reference.
    EXPECT_EQ(GerarElementoAssinatura(QStringLiteral("NFe1"), true, QString(), dgstSHA1, QString()),
              QStringLiteral(
                  "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                  "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                  "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
                  "<Reference URI=\"#NFe1\"><Transforms>"
                  "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
                  "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                  "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
                  "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
                  "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>"));
    // The two attribute texts are inserted as given, so they have to bring their own leading
    // space.
    const QString sha256 = GerarElementoAssinatura(QString(), false, QStringLiteral(" Id=\"S1\""), dgstSHA256,
                                                   QStringLiteral(" Id=\"V1\""));
    EXPECT_TRUE(sha256.startsWith(
        QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S1\">")));
    // The two algorithm identifiers come from different namespaces, xmldsig-more for the signature
    // and xmlenc for the digest, unlike the SHA-1 pair.
    EXPECT_TRUE(sha256.contains(QStringLiteral("xmldsig-more#rsa-sha256")));
    EXPECT_TRUE(sha256.contains(QStringLiteral("xmlenc#sha256")));
    // An empty Id gives an empty URI without "#", which in XML signatures refers to the whole
    // document.
    EXPECT_TRUE(sha256.contains(QStringLiteral("<Reference URI=\"\">")));
    EXPECT_TRUE(
        sha256.contains(QStringLiteral("<SignatureValue Id=\"V1\"></SignatureValue><KeyInfo></KeyInfo>")));
}

} // namespace

TEST(DfeValidacoes, CnpjCpfDaTabelaComum)
{
    // Runs the shared CPF and CNPJ table through this module's validations.
    for (const cnpjcpf::Case &c : cnpjcpf::kCases) {
        const QString numero = QLatin1String(c.numero);
        // A valid CNPJ must fail as a CPF and the reverse, while the combined check accepts both
        // kinds.
        EXPECT_EQ(ValidarCPF(numero), c.cpf() && c.valido()) << c.numero;
        EXPECT_EQ(ValidarCNPJ(numero), !c.cpf() && c.valido()) << c.numero;
        EXPECT_EQ(ValidarCNPJouCPF(numero), c.valido()) << c.numero;
        // the digit routine of the access keys agrees with the shared rule
        const QString base = numero.chopped(2);
        // The highest weight before the count starts again at 2. A CNPJ goes round after 9; the
        // nine digits of a CPF need 2 to 10 without a break. For 111444777 that gives 162,
        // remainder 8, digit 3.
        const int pesoMax = c.cpf() ? 11 : 9;
        const int primeiro = Modulo11(base, 2, pesoMax);
        // Compared with the table's certo text, not with the number under test, so rows with wrong
        // check digits can exercise the routine as well. The index is the first place after the
        // base.
        EXPECT_EQ(primeiro, QLatin1String(c.certo)[base.size()].unicode() - '0') << c.numero;
    }
}
