// The layout base: record tables, barcode and digitable line, field codes and
// the default CNAB records.
#include "raduboleto_registro.h"
#include "support/bancoteste.h"

#include <gtest/gtest.h>

#include <array>

using namespace teste;

namespace {

// ---------------------------------------------------------------- record tables

constexpr TCampoCNAB kCompleto[] = {cnab::Fixo(1, 2, "01"), cnab::Num(3, 8, 0), cnab::Brancos(11, 390)};
// Each table below departs from kCompleto, which covers positions 1-2, 3-10 and 11-400, in one
// respect, so the assertion that uses it fails for that respect alone. Here the second field
// starts at 4 and position 3 belongs to no field.
constexpr TCampoCNAB kComLacuna[] = {cnab::Fixo(1, 2, "01"), cnab::Num(4, 7, 0), cnab::Brancos(11, 390)};
// The second field spans 2-10 and so claims position 2, which the fixed "01" already holds. The
// last field still ends at 400, so checking only the end of the table would miss it.
constexpr TCampoCNAB kSobreposto[] = {cnab::Fixo(1, 2, "01"), cnab::Num(2, 9, 0), cnab::Brancos(11, 390)};
// The last field is one position shorter and ends at 399, so the table has neither a gap nor an
// overlap but does not fill the record.
constexpr TCampoCNAB kCurto[] = {cnab::Fixo(1, 2, "01"), cnab::Num(3, 8, 0), cnab::Brancos(11, 389)};
// A fixed text has to be exactly as wide as its field: "001" has three characters for the two
// positions 1-2.
constexpr TCampoCNAB kFixoErrado[] = {cnab::Fixo(1, 2, "001"), cnab::Num(3, 8, 0), cnab::Brancos(11, 390)};
// The third argument of a field is the index of its source value. With one source in the list only
// index 0 exists, so index 1 would read past it.
constexpr TCampoCNAB kFonteForaDaLista[] = {cnab::Fixo(1, 2, "01"), cnab::Num(3, 8, 1),
                                            cnab::Brancos(11, 390)};
// Fields 2-10 and 11-400 are contiguous and end in the right place, but position 1 is left out.
constexpr TCampoCNAB kComecaEm2[] = {cnab::Num(2, 9, 0), cnab::Brancos(11, 390)};

// The arguments are the table, the record length and the number of source values. These checks run
// while compiling, so a table that breaks a rule stops the build before any test runs.
static_assert(cnab::RegistroValido(kCompleto, 400, 1));
// The length is part of the rule: the same table is valid for 400 positions and refused for 240.
static_assert(!cnab::RegistroValido(kCompleto, 240, 1));
static_assert(!cnab::RegistroValido(kComLacuna, 400, 1));
static_assert(!cnab::RegistroValido(kSobreposto, 400, 1));
static_assert(!cnab::RegistroValido(kCurto, 400, 1));
static_assert(!cnab::RegistroValido(kFixoErrado, 400, 1));
static_assert(!cnab::RegistroValido(kFonteForaDaLista, 400, 1));
static_assert(!cnab::RegistroValido(kComecaEm2, 400, 1));

// A number is padded with zeros on the left, a text with blanks on the right, and the blank-filled
// number with blanks on the left. An overlong value is cut on the right in both the number and the
// text cases.
TEST(RegistroCNAB, CamposPreenchidosECortadosPeloTipo)
{
    struct Caso
    {
        TCampoCNAB campo;
        QString valor;
        QString esperado;
    } casos[] = {
        {cnab::Num(1, 5, 0), QStringLiteral("42"), QStringLiteral("00042")},
        {cnab::Num(1, 5, 0), QStringLiteral("1234567"), QStringLiteral("12345")}, // keeps the first digits
        {cnab::Txt(1, 5, 0), QStringLiteral("AB"), QStringLiteral("AB   ")},
        {cnab::Txt(1, 5, 0), QStringLiteral("ABCDEFG"), QStringLiteral("ABCDE")},
        {cnab::NumBrancos(1, 5, 0), QStringLiteral("AB"), QStringLiteral("   AB")},
        {cnab::Num(1, 5, 0), QString(), QStringLiteral("00000")},
        {cnab::Exato(1, 5, 0), QStringLiteral("12 45"), QStringLiteral("12 45")},
    };
    for (const Caso &c : casos) {
        // The fields under test all use source index 0, so a list of one value is enough.
        const std::array<QString, 1> v{c.valor};
        // The table holds a single field of five positions, so the record returned is that field
        // itself and can be compared directly.
        EXPECT_EQ(cnab::MontarRegistro(std::span<const TCampoCNAB>(&c.campo, 1), v), c.esperado)
            << c.esperado.toStdString();
    }
}

// An exact field is neither padded nor cut. A value of another width raises an error, because the
// fields after it would otherwise move.
TEST(RegistroCNAB, CampoExatoDeOutraLarguraEErro)
{
    // The exact field starts at 2 and is 3 wide, which the message reports as the inclusive range
    // 2 to 4; the value "1234" has 4 characters.
    const TCampoCNAB campos[] = {cnab::Fixo(1, 1, "1"), cnab::Exato(2, 3, 0)};
    const std::array<QString, 1> v{QStringLiteral("1234")};
    EXPECT_EQ(mensagemDe([&] { cnab::MontarRegistro(campos, v); }),
              u8("Campo das posições 2 a 4 do registro com 4 caracteres: \"1234\""));
}

// The record is written from a title and then split again with the detail table, so a field whose
// position differs between writing and reading shows up as a wrong value.
TEST(RegistroCNAB, AMesmaTabelaEscreveELe)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = NovoTitulo(boleto, QStringLiteral("1017"), QDate(2026, 4, 30), rtl::Currency(1500.25));
    QStringList remessa;
    Banco(boleto).GerarRegistroTransacao400(t, remessa);
    ASSERT_EQ(remessa.size(), 1);
    ASSERT_EQ(remessa[0].size(), 400);

    // The dt constants index this array, and dtFontes is its size, so each value comes back in the
    // slot of its source.
    std::array<QString, dtFontes> v;
    cnab::LerRegistro(DetalheTeste400(), remessa[0], v);
    EXPECT_EQ(v[dtCNPJCPF], QStringLiteral("11222333000181"));
    // Values come back as they stand in the record, with their padding: 1234567 fills 20 digits
    // here, and 1017 fills 11 in the next check.
    EXPECT_EQ(v[dtCodigoCedente], QStringLiteral("00000000000001234567"));
    EXPECT_EQ(v[dtNossoNumero], QStringLiteral("00000001017"));
    EXPECT_EQ(v[dtVencimento], QStringLiteral("300426"));
    // The amount has no decimal separator. 1500.25 is written as 150025 cents and padded to 13
    // digits.
    EXPECT_EQ(v[dtValor], QStringLiteral("0000000150025"));
    EXPECT_EQ(v[dtEspecie], QStringLiteral("01"));
    EXPECT_EQ(v[dtAceite], QStringLiteral("N"));
    // Reading keeps the blanks that fill the text field, so they are trimmed before the
    // comparison. Accented letters have to survive the round trip.
    EXPECT_EQ(v[dtNomeSacado].trimmed(), u8("JOSÉ DA CONCEIÇÃO"));
    EXPECT_EQ(v[dtSequencia], QStringLiteral("000001"));
}

TEST(LinhaCNAB, LeituraNuncaSaiDaLinha)
{
    // The line has 28 characters: text at 1-3, a blank at 4, a ten-digit number at 5-14, a date at
    // 15-20, an impossible date at 21-26 and two blanks at 27-28.
    const TLinhaCNAB l(QStringLiteral("1X2 0000012345150326310226  "));
    EXPECT_EQ(l.Texto(1, 3), QStringLiteral("1X2"));
    // Ten characters are asked for and only two are left, so the result is shorter than the
    // request and is not padded.
    EXPECT_EQ(l.Texto(27, 10), QStringLiteral("  "));
    EXPECT_EQ(l.Texto(500, 10), QString());
    // Positions count from 1, so a start of 0 gives an empty text, just as a start beyond the end
    // does.
    EXPECT_EQ(l.Texto(0, 3), QString());
    EXPECT_EQ(l.Caractere(999), QLatin1Char(' '));
    // The third argument is the answer for text that is not a number, so a caller can tell a bad
    // field from a real zero.
    EXPECT_EQ(l.Inteiro(1, 3, -1), -1); // not a number
    EXPECT_EQ(l.Inteiro(5, 10), 12345);
    // The last two digits are taken as decimals: 0000012345 is 12345 as an integer and 123.45 as a
    // value.
    EXPECT_EQ(l.Valor(5, 10), rtl::Currency(123.45));
    EXPECT_EQ(l.Valor(1, 3), rtl::Currency()); // not a number: 0
    EXPECT_EQ(l.Data(15, 6), QDate(2026, 3, 15));
    EXPECT_FALSE(l.Data(21, 6).isValid()); // 31/02 is no date
    EXPECT_FALSE(l.Data(26, 6).isValid()); // past the end
    // Returns fill an absent date with zeros, which must read as an invalid date and not as some
    // default day.
    EXPECT_FALSE(TLinhaCNAB(QStringLiteral("000000")).Data(1, 6).isValid());
    // The width chooses the form of the year: six digits are ddmmyy, eight are ddmmyyyy.
    EXPECT_EQ(TLinhaCNAB(QStringLiteral("01011999")).Data(1, 8), QDate(1999, 1, 1));
    EXPECT_EQ(cnab::DataDeTexto(QStringLiteral("16/03/2026")), QDate(2026, 3, 16));
    EXPECT_FALSE(cnab::DataDeTexto(QStringLiteral("00/00/0000")).isValid());
    EXPECT_FALSE(cnab::DataDeTexto(QStringLiteral("ab/03/2026")).isValid());
}

// The short fields a large return repeats on every title are kept once; the
// values themselves never change, whatever their length or characters.
TEST(LinhaCNAB, CamposCurtosRepetidosCompartilhados)
{
    // The cases cut this 40-character line into pieces of one to eight characters, with digits,
    // letters, a blank, a Latin-1 letter and the euro sign, which lies outside Latin-1. A key that
    // mixed up lengths or dropped the high bits of a character would return another field's text.
    const TLinhaCNAB l(u8("109 RG 1091090109 1234567 12345678é1 \u20ac2 "));
    const struct
    {
        int inicio, tamanho;
        const char *texto;
    } casos[] = {
        {1, 3, "109"},        {1, 2, "10"},         {5, 2, "RG"},   {8, 4, "1091"}, {8, 7, "1091090"},
        {19, 7, "1234567"},   {27, 8, "12345678"},  {35, 1, "é"}, {35, 2, "é1"},   {38, 2, "€2"},
        {39, 9, "2 "},        {4, 1, " "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(l.Texto(c.inicio, c.tamanho), u8(c.texto));
    }
    // Positions 4-7 hold " RG ", so both ends are trimmed.
    EXPECT_EQ(l.Aparado(4, 4), QStringLiteral("RG"));
    EXPECT_EQ(l.Aparado(38, 9), u8("€2"));
    EXPECT_EQ(l.Aparado(4, 1), QString(""));
    // The same code read again, and its trimmed form, share the first copy.
    EXPECT_EQ(l.Texto(1, 3).constData(), TLinhaCNAB(QStringLiteral("109")).Texto(1, 3).constData());
    // Equal constData() pointers mean that both strings use one buffer. Comparing the texts alone
    // would pass with separate copies too.
    EXPECT_EQ(l.Aparado(4, 4).constData(), l.Texto(5, 2).constData());
}

TEST(LinhaCNAB, TitulosRepetemCodigosDoAnteriorSemCopia)
{
    TRADuBoleto boleto;
    teste::PrepararBoleto(boleto);
    // Each call appends a title to the boleto's list, so the order of the calls below decides
    // which title comes before which.
    auto titulo = [&boleto](const QString &carteira, const QString &liquidacao, const QStringList &motivos) {
        TRADuTitulo &t = *boleto.CriarTituloNaLista();
        t.setCarteira(carteira);
        t.CodigoLiquidacao = liquidacao;
        t.MotivoRejeicaoComando = motivos;
        return &t;
    };
    const TRADuTitulo *a = titulo(QStringLiteral("109"), QStringLiteral("AA"), {QStringLiteral("01")});
    const TRADuTitulo *b = titulo(QStringLiteral("109"), QStringLiteral("BB"), {QStringLiteral("01")});
    // A third title with other values is created before the comparisons, so they also show that a
    // later title leaves the first two as they were.
    titulo(QStringLiteral("112"), QStringLiteral("AA"), {});
    EXPECT_EQ(b->Carteira().constData(), a->Carteira().constData());
    // The two lists are built separately from equal contents, so the same pointer shows that the
    // second title took over the first one's data.
    EXPECT_EQ(b->MotivoRejeicaoComando.constData(), a->MotivoRejeicaoComando.constData());
    // Sharing applies to equal values only: "BB" must not be replaced by the "AA" of the title
    // before it.
    EXPECT_EQ(b->CodigoLiquidacao, QStringLiteral("BB"));
    EXPECT_EQ(a->CodigoLiquidacao, QStringLiteral("AA"));
}

TEST(LinhaCNAB, TabelasDeCodigos)
{
    // One table serves both directions, from code to type and from type to code.
    const TCodigoOcorrenciaCNAB tabela[] = {{2, toRetornoRegistroConfirmado}, {6, toRetornoLiquidado}};
    EXPECT_EQ(cnab::OcorrenciaDoCodigo(tabela, 6, toRetornoOutrasOcorrencias), toRetornoLiquidado);
    // Code 7 has no row, so the caller's default comes back.
    EXPECT_EQ(cnab::OcorrenciaDoCodigo(tabela, 7, toRetornoOutrasOcorrencias), toRetornoOutrasOcorrencias);
    // The last argument is the width of the code, so 6 is written "06". A type without a row gives
    // an empty text and not a padded zero.
    EXPECT_EQ(cnab::CodigoDaOcorrencia(tabela, toRetornoLiquidado, 2), QStringLiteral("06"));
    EXPECT_EQ(cnab::CodigoDaOcorrencia(tabela, toRetornoBaixado, 2), QString());
    // These codes are compared as text, so "A1" can stand in the same table as "03".
    const TTextoCodigoCNAB textos[] = {{"A1", "Com letra"}, {"03", "Três"}};
    EXPECT_EQ(cnab::TextoDoCodigo(textos, QStringLiteral("03")), u8("Três"));
    EXPECT_EQ(cnab::TextoDoCodigo(textos, QStringLiteral("99"), QStringLiteral("?")), QStringLiteral("?"));
}

// ----------------------------------------------------- barcode and digitable line

TEST(CodigoBarras, FatorDeVencimentoComReinicioEm2025)
{
    TRADuBoleto boleto;
    const TRADuBancoClass &b = boleto.Banco().BancoClass();
    // The factor counts days from 7 October 1997, so 3 July 2000 is 1000. After 9999 it goes back
    // to 1000, not 0: 15 June 2026 is 478 days after 22 February 2025 and gives 1478. A missing
    // date and the base day itself both give "0000".
    const struct
    {
        QDate data;
        const char *fator;
    } casos[] = {
        {QDate(), "0000"},
        {QDate(1997, 10, 7), "0000"},
        {QDate(2000, 7, 3), "1000"},
        {QDate(2007, 12, 31), "3737"},
        {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},
        {QDate(2026, 6, 15), "1478"},
        {QDate(2049, 10, 13), "9999"},
        {QDate(2049, 10, 14), "1000"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(b.CalcularFatorVencimento(c.data), QLatin1String(c.fator))
            << c.data.toString().toStdString();
}

TEST(CodigoBarras, CodigoELinhaDigitavelAntesEDepoisDoReinicio)
{
    // Expected values computed apart from this code with the FEBRABAN rules.
    const struct
    {
        // The dates lie on both sides of the restart, with the base day and an invalid date among
        // them. The last 25 digits of the barcode stay the same, so the differences come from the
        // factor, the amount and the check digit.
        QDate vencimento;
        // Whole cents keep the amounts exact. 9999999999 is the largest that fits the ten digits
        // of the barcode, and 0 must still fill them.
        qint64 centavos;
        // The parts are bank 999, currency 9, check digit, factor (4), amount (10) and free field
        // (25). In the first case these are 999, 9, 4, 1000, 0000000000 and
        // 1234567890123456789012345.
        const char *codigo;
        // The digitable line reorders the barcode: bank, currency and free field digits 1-5, then
        // 6-15, then 16-25, each group with its own check digit, followed by the barcode's check
        // digit and finally the factor with the amount.
        const char *linha;
    } casos[] = {
        {QDate(2000, 7, 3), 0, "99994100000000000001234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 4 10000000000000"},
        {QDate(2025, 2, 21), 123456, "99991999900001234561234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 1 99990000123456"},
        {QDate(2025, 2, 22), 123456, "99995100000001234561234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 5 10000000123456"},
        {QDate(2026, 6, 15), 100, "99991147800000001001234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 1 14780000000100"},
        {QDate(1997, 10, 7), 9999999999, "99994000099999999991234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 4 00009999999999"},
        {QDate(), 5000, "99994000000000050001234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 4 00000000005000"},
        {QDate(2007, 12, 31), 1, "99994373700000000011234567890123456789012345",
         "99991.23459 67890.123457 67890.123457 4 37370000000001"},
    };
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    for (const auto &c : casos) {
        TRADuTitulo &t = *boleto.CriarTituloNaLista();
        t.setVencimento(c.vencimento);
        // The raw value counts ten-thousandths, so cents are multiplied by 100: 123456 becomes
        // 12345600, which is 1234.56, without passing through a double.
        t.setValorDocumento(rtl::Currency::fromRaw(c.centavos * 100));
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        EXPECT_EQ(codigo, QLatin1String(c.codigo));
        EXPECT_EQ(codigo.size(), 44);
        const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
        EXPECT_EQ(linha, QLatin1String(c.linha));
        // Without separators the groups have 10, 11, 11, 1 and 14 digits, 47 in all: the 44 of the
        // barcode plus three group check digits.
        EXPECT_EQ(QString(linha).remove(QLatin1Char(' ')).remove(QLatin1Char('.')).size(), 47);
    }
}

TEST(CodigoBarras, BoletoPublicoDeExemploComCampoLivreDoBanco)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // The bank number 1 has to appear as "001" at the start of both the barcode and the line.
    Banco(boleto).Numero = 1;
    // The free field has to have exactly 25 digits, since it completes the 19 before it to 44.
    Banco(boleto).CampoLivre = QStringLiteral("0500940144816060680935031");
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setVencimento(QDate(2007, 12, 31));
    t.setValorDocumento(rtl::Currency(1.0));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(codigo, QStringLiteral("00193373700000001000500940144816060680935031"));
    EXPECT_EQ(boleto.Banco().MontarLinhaDigitavel(codigo, t),
              QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));
}

TEST(CodigoBarras, LayoutBaseSemCampoLivreRecusadoNaConferenciaFinal)
{
    TRADuBoleto boleto;
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setVencimento(QDate(2026, 6, 15));
    // Called on the layout directly, the method returns what it has: 19 characters, which is 44
    // less the 25 of the free field. The length is checked one level up, in the bank object, which
    // raises the error expected below.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarCodigoBarras(t).size(), 19);
    EXPECT_TRUE(mensagemDe([&] {
                    boleto.Banco().MontarCodigoBarras(t);
                }).startsWith(u8("Código de barras inválido (19 caracteres")));
}

// ------------------------------------------------------- "nosso número" and codes

TEST(NossoNumero, DigitoComPesosDoLayoutEEmissaoPeloBanco)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = NovoTitulo(boleto, QStringLiteral("123"), QDate(2026, 4, 30), rtl::Currency(10.0));
    // "109" + "00000000123", weights 2..9 from the right, modulo 11.
    const QString documento = boleto.Banco().BancoClass().MontarCampoCalculoDigito(t);
    EXPECT_EQ(documento, QStringLiteral("10900000000123"));
    // The weighted sum is 68 with weights 2 to 9 and 82 with weights 2 to 7, leaving 2 and 5
    // modulo 11. The document therefore tells the two weight ranges apart.
    const TRADuDigitoCalculado padrao = CalcularDigito(documento, 2, 9, 0, cdModulo11);
    EXPECT_EQ(Banco(boleto).CalcularDigitoVerificador(t), QString::number(padrao.DigitoFinal));
    Banco(boleto).ModuloMultiplicadorFinal = 7;
    const TRADuDigitoCalculado ate7 = CalcularDigito(documento, 2, 7, 0, cdModulo11);
    EXPECT_EQ(Banco(boleto).CalcularDigitoVerificador(t), QString::number(ate7.DigitoFinal));

    QString numero, digito;
    // When the bank issues the boleto it also assigns the number, so the title's own 123 is
    // ignored and zeros of full width are sent, with digit 0.
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    Banco(boleto).DefinirNossoNumeroEDigito(numero, digito, t);
    EXPECT_EQ(numero, QStringLiteral("00000000000"));
    EXPECT_EQ(digito, QStringLiteral("0"));
}

TEST(CodigosRemessa, EspecieDoDocumentoPorLayout)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // The lookup ignores case, and the same kind has a different code in each layout. A kind
    // without a code falls back to "99" in the 240 layout, while the 400 layout sends its text as
    // given.
    const struct
    {
        const char *especie;
        TRADuLayoutRemessa layout;
        const char *codigo;
    } casos[] = {
        {"dm", c240, "02"}, {"DM", c400, "01"}, {"XYZ", c240, "99"}, {"XYZ", c400, "XYZ"},
        {"CH", c400, "CH"}, {"CS", c240, "99"}, {"BDP", c400, "32"}, {"CPR", c240, "25"},
    };
    for (const auto &c : casos) {
        t.EspecieDoc = QLatin1String(c.especie);
        // The layout is read when the code is asked for, so one title can be checked under both.
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(boleto.Banco().BancoClass().DefinirEspecieDoc(t), QLatin1String(c.codigo)) << c.especie;
    }
}

TEST(CodigosRemessa, InstrucaoDeProtestoJurosEDatas)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuBancoClass &b = boleto.Banco().BancoClass();
    TRADuTitulo &t = NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(1000.0));
    // The result joins two instructions of two digits each, so a stray blank or a missing zero in
    // the input must not change its width: " 9" and "3" give "0903".
    t.Instrucao1 = QStringLiteral(" 9");
    t.Instrucao2 = QStringLiteral("3");
    EXPECT_EQ(b.DefinirInstrucoesProtesto(t), QStringLiteral("0903"));
    // With a write-off date, the second instruction moves to the front and the days after the due
    // date follow: 30 April to 10 May is 10.
    t.DataBaixa = QDate(2026, 5, 10);
    EXPECT_EQ(b.DefinirInstrucoesProtesto(t), QStringLiteral("0310"));
    t.Instrucao1.clear();
    // The write-off date is still set, yet the last two digits are now the 5 days up to the
    // protest date.
    t.setDataProtesto(QDate(2026, 5, 5));
    EXPECT_EQ(b.DefinirInstrucoesProtesto(t), QStringLiteral("0605")); // "00" becomes "06"

    // Nothing has been set for interest yet, so the code is "3" and the date is all zeros.
    EXPECT_EQ(b.DefinirCodigoMora(t), QStringLiteral("3"));
    EXPECT_EQ(b.DefinirDataMoraJuros(t, QStringLiteral("ddmmyyyy")), QStringLiteral("00000000"));
    t.ValorMoraJuros = 2;
    t.DataMoraJuros = QDate(2026, 5, 1);
    EXPECT_EQ(b.DefinirCodigoMora(t), QStringLiteral("1"));
    t.CodigoMoraJuros = 3;
    EXPECT_EQ(b.DefinirCodigoMora(t), QStringLiteral("2"));
    EXPECT_EQ(b.DefinirDataMoraJuros(t, QStringLiteral("ddmmyyyy")), QStringLiteral("01052026"));
    EXPECT_DOUBLE_EQ(b.CalcularValorMoraJuros(t), 2.0); // a monthly rate stays as given
    t.CodigoMoraJuros = 0;
    t.ValorMoraJuros = 0.033;
    EXPECT_DOUBLE_EQ(b.CalcularValorMoraJuros(t), 0.33); // 0,033 % of 1000,00 per day
    // The field is built from the stored 0.033 with two decimals, which gives 3, and not from the
    // daily amount of 0.33 calculated above, which would give 33.
    EXPECT_EQ(b.FormatarMoraJurosRemessa(13, t), QStringLiteral("0000000000003"));

    EXPECT_EQ(b.DefinirCodigoMulta(t), QStringLiteral("0"));
    EXPECT_EQ(b.DefinirDataMulta(t, QStringLiteral("ddmmyy")), QStringLiteral("000000"));
    t.PercentualMulta = 2;
    EXPECT_EQ(b.DefinirCodigoMulta(t), QStringLiteral("2"));
    EXPECT_EQ(b.DefinirDataMulta(t, QStringLiteral("ddmmyy")),
              QStringLiteral("010526")); // day after due date
    EXPECT_DOUBLE_EQ(b.CalcularValorMulta(t), 2.0);
    t.MultaValorFixo = true;
    EXPECT_DOUBLE_EQ(b.CalcularValorMulta(t), 200.0);

    EXPECT_EQ(b.DefinirCodigoDesconto(t), QStringLiteral("0"));
    t.ValorDesconto = rtl::Currency(10.0);
    t.TipoDesconto = 2;
    EXPECT_EQ(b.DefinirCodigoDesconto(t), QStringLiteral("2"));
    // 7 is the last discount type passed through; 8 becomes "0".
    EXPECT_EQ(b.TipoDescontoToString(7), QStringLiteral("7"));
    EXPECT_EQ(b.TipoDescontoToString(8), QStringLiteral("0"));
    t.CodigoNegativacao = 4;
    EXPECT_EQ(b.DefinirCodigoNegativacao(t), QStringLiteral("7"));
    t.CaracTitulo = tcVendor;
    EXPECT_EQ(b.DefinirCaracTitulo(t), QStringLiteral("5"));
    t.Sacado->SacadoAvalista->Pessoa = pOutras;
    EXPECT_EQ(b.DefinirTipoSacadoAvalista(t), QStringLiteral("9"));
}

// ---------------------------------------------------------------- default records

TEST(RegistrosPadrao, HeaderETrailer400)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    Banco(boleto).IdentificacaoSistema = QStringLiteral("MX");
    QStringList remessa;
    // Both calls append to the same list, and the trailer's sequence number 000002 counts the
    // header before it, so the header has to be generated first.
    boleto.Banco().GerarRegistroHeader400(42, remessa);
    boleto.Banco().GerarRegistroTrailler400(remessa);
    ASSERT_EQ(remessa.size(), 2);
    const TLinhaCNAB h(remessa[0]);
    EXPECT_EQ(remessa[0].size(), 400);
    EXPECT_EQ(h.Texto(1, 26), QStringLiteral("01REMESSA01COBRANCA       "));
    EXPECT_EQ(h.Texto(27, 20), QStringLiteral("00000000000001234567"));
    EXPECT_EQ(h.Texto(47, 30), u8("LOJA DE INFORMÁTICA LTDA      "));
    EXPECT_EQ(h.Texto(77, 18), QStringLiteral("999BANCO TESTE    "));
    EXPECT_EQ(h.Texto(95, 6), QStringLiteral("160326")); // the clock: no file date set
    // Position 108 is blank, the two-character system identification follows, and the file number
    // 42 fills seven digits.
    EXPECT_EQ(h.Texto(108, 10), QStringLiteral(" MX0000042"));
    EXPECT_EQ(h.Texto(395, 6), QStringLiteral("000001"));
    EXPECT_EQ(remessa[1], QLatin1Char('9') + QString(393, QLatin1Char(' ')) + QStringLiteral("000002"));
}

TEST(RegistrosPadrao, MensagemSoComMaisDeUmaLinha)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = NovoTitulo(boleto, QStringLiteral("1017"), QDate(2026, 4, 30), rtl::Currency(10.0));
    t.Mensagem = {QStringLiteral("primeira")};
    // One message line produces no record at all, and the caller gets an empty text.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarRegistroMensagem400(t, 5), QString());
    t.Mensagem = {QStringLiteral("primeira"), u8("Não receber após 30 dias"),
                  QStringLiteral("terceira\tlinha")};
    const QString r = boleto.Banco().BancoClass().MontarRegistroMensagem400(t, 5);
    ASSERT_EQ(r.size(), 400);
    const TLinhaCNAB l(r);
    EXPECT_EQ(l.Texto(1, 1), QStringLiteral("2"));
    // The record begins with the second message line, in blocks of 80 positions. Accents are
    // removed and the tab becomes a blank, so each character takes one position and the columns
    // hold.
    EXPECT_EQ(l.Aparado(2, 80), QStringLiteral("Nao receber apos 30 dias"));
    EXPECT_EQ(l.Aparado(82, 80), QStringLiteral("terceira linha"));
    EXPECT_EQ(l.Texto(162, 160).trimmed(), QString());
    // This is 109, the agency 1234 in five digits, the account 98765 in seven and one final digit.
    EXPECT_EQ(l.Texto(367, 16), QStringLiteral("1090123400987650"));
    EXPECT_EQ(l.Texto(383, 11), QStringLiteral("00000001017"));
    // The argument 5 is the number of the last record used, so this one is 6.
    EXPECT_EQ(l.Texto(395, 6), QStringLiteral("000006"));

    // A "nosso número" of another width would shift the record: refused.
    Banco(boleto).TamanhoMaximoNossoNum = 12;
    // The number is set again after the width changes. It would then need 12 positions where the
    // record has 11, from 383 to 393.
    t.setNossoNumero(QStringLiteral("1017"));
    EXPECT_FALSE(mensagemDe([&] { boleto.Banco().BancoClass().MontarRegistroMensagem400(t, 5); }).isEmpty());
}

TEST(RegistrosPadrao, HeadersETrailers240)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // Two characters are given on purpose: "0" goes out as the account digit and "7" as the
    // agency/account digit, the last two characters of the field checked at position 53.
    boleto.Cedente().ContaDigito = QStringLiteral("07");
    Banco(boleto).LayoutVersaoArquivo = 87;
    Banco(boleto).LayoutVersaoLote = 45;
    Banco(boleto).DensidadeGravacao = QStringLiteral("1600");
    // The file header and the batch header come back as one text joined by CR LF, so it is split
    // before the columns are checked.
    const QStringList headers = boleto.Banco().GerarRegistroHeader240(57).split(QStringLiteral("\r\n"));
    ASSERT_EQ(headers.size(), 2);
    const TLinhaCNAB a(headers[0]);
    const TLinhaCNAB l(headers[1]);
    EXPECT_EQ(headers[0].size(), 240);
    EXPECT_EQ(headers[1].size(), 240);
    EXPECT_EQ(a.Texto(1, 8), QStringLiteral("99900000"));
    EXPECT_EQ(a.Texto(18, 15), QStringLiteral("211222333000181"));
    EXPECT_EQ(a.Texto(33, 20), QStringLiteral("00000000000000123456"));
    // No beneficiary code: account, its digit and the agency/account digit taken from it.
    EXPECT_EQ(a.Texto(53, 20), QStringLiteral("01234500000009876507"));
    // These are the remittance code 1, the date 16032026, the time 083015, the file number 000057,
    // the file layout version 087 and the density 01600.
    EXPECT_EQ(a.Texto(143, 29), QStringLiteral("11603202608301500005708701600"));
    EXPECT_EQ(a.Aparado(172, 69), QStringLiteral("REMESSA-PRODUCAO"));
    EXPECT_EQ(l.Texto(1, 19), QStringLiteral("99900011R01  045 20"));
    EXPECT_EQ(l.Texto(184, 24), QStringLiteral("000000571603202600000000"));

    // The trailers count the batch's detail records as the detail writer
    // raised them; left at 0, three per title. Entries: the headers' and one
    // per title.
    const struct
    {
        int registros; // QtdRegsLote before the trailers
        int entradas;
        const char *lote;    // records of the batch
        const char *arquivo; // records of the file
    } casos[] = {
        {0, 3, "000008", "000010"}, // two titles, six details
        {4, 3, "000006", "000008"}, // two titles of two records each
        {0, 1, "000002", "000004"}, // no title
    };
    for (const auto &c : casos) {
        // The counters are set again on each pass because writing the trailers clears them. For
        // the first case, two titles of three details make 6 records, plus the batch header and
        // trailer 8, plus the file header and trailer 10.
        Banco(boleto).QtdRegsLote = c.registros;
        // This total is reported as it stands and is not derived from the entries: the last case
        // has no title entry and still writes 000002.
        Banco(boleto).QtdTitulosLote = 2;
        Banco(boleto).ValorTotalTitulos = 1234.56;
        const QStringList trailers =
            boleto.Banco().GerarRegistroTrailler240(c.entradas).split(QStringLiteral("\r\n"));
        ASSERT_EQ(trailers.size(), 2);
        EXPECT_EQ(TLinhaCNAB(trailers[0]).Texto(1, 46), QStringLiteral("99900015         ") +
                                                            QLatin1String(c.lote) +
                                                            QStringLiteral("00000200000000000123456"))
            << c.registros << " " << c.entradas;
        EXPECT_EQ(TLinhaCNAB(trailers[1]).Texto(1, 35),
                  QStringLiteral("99999999         000001") + QLatin1String(c.arquivo) + QStringLiteral("000000"))
            << c.registros << " " << c.entradas;
        EXPECT_EQ(trailers[0].size(), 240);
        EXPECT_EQ(trailers[1].size(), 240);
        // The totals must be back at zero, or the next file would start with the counts of this
        // one.
        EXPECT_EQ(Banco(boleto).QtdRegsLote, 0);
        EXPECT_EQ(Banco(boleto).QtdTitulosLote, 0);
        EXPECT_EQ(Banco(boleto).ValorTotalTitulos, 0.0);
    }
}

TEST(RegistrosPadrao, OperacaoSobrescritaDeOutraLarguraEErro)
{
    class TConvenioLongo : public TBancoTeste
    {
      public:
        using TBancoTeste::TBancoTeste;
        // The override returns 3 characters for a field of 20. An operation that a bank replaces
        // must return the full width itself, since the record does not pad it.
        QString FormatarConvenio(int) const override { return QStringLiteral("123"); }
    };
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // The bank object takes ownership of the new layout, which replaces the one set up by
    // PrepararBoleto.
    boleto.Banco().DefinirLayout(std::make_unique<TConvenioLongo>(&boleto.Banco()));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().GerarRegistroHeader240(1); }),
              u8("Campo das posições 33 a 52 do registro com 3 caracteres: \"123\""));
}

// ---------------------------------------------------------- return identity

TEST(DadosRetorno, ConfereAgenciaContaEDocumento)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuBancoClass &b = boleto.Banco().BancoClass();
    const struct
    {
        const char *agencia;
        const char *conta;
        // When true, the account text is compared with the beneficiary code 1234567 instead of the
        // account 98765, so "98765" is accepted with false and refused with true. Leading zeros do
        // not count in either comparison.
        bool codigo;
        const char *cnpj;
        const char *erro; // nullptr: accepted
    } casos[] = {
        {"1234", "0098765", false, "", nullptr},
        {"01234", "98765", false, "", nullptr},
        {"1234", "", false, "", nullptr},
        {"1235", "98765", false, "",
         "Agencia: 1235 \\ Conta: 98765 do arquivo não correspondem aos dados do Cedente!"},
        {"1234", "98766", false, "",
         "Agencia: 1234 \\ Conta: 98766 do arquivo não correspondem aos dados do Cedente!"},
        {"1234", "0001234567", true, "", nullptr},
        {"1234", "98765", true, "",
         "Agencia: 1234 \\ Conta: 98765 do arquivo não correspondem aos dados do Cedente!"},
        {"", "", false, "11222333000181", nullptr},
        {"", "", false, "11222333000100",
         "CNPJ\\CPF: 11222333000100 do arquivo não corresponde aos dados do Cedente!"},
    };
    for (const auto &c : casos) {
        const QString erro = mensagemDe([&] {
            // An empty text here is a field the file kind does not carry.
            EXPECT_TRUE(b.ValidarDadosRetorno(QLatin1String(c.agencia),
                                              *c.conta ? QString::fromLatin1(c.conta) : QString(), c.codigo,
                                              *c.cnpj ? QString::fromLatin1(c.cnpj) : QString()));
        });
        // An accepted case raises nothing and leaves the message empty, which matches the empty
        // text used for nullptr.
        EXPECT_EQ(erro, c.erro ? u8(c.erro) : QString()) << c.agencia << " " << c.conta;
    }
    // With this set, the beneficiary is not compared with the file, so an agency, account and
    // document that all differ are accepted.
    boleto.LeCedenteRetorno = true;
    EXPECT_TRUE(b.ValidarDadosRetorno(QStringLiteral("9"), QStringLiteral("9"), false, QStringLiteral("1")));
}

} // namespace
