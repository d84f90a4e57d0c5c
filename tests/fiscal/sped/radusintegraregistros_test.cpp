// The Sintegra record lines: every table's length, empty and filled to its
// widths, and the formats' edge cases read at their positions in the line.
#include "radusintegraregistros.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDateTime kData(QDate(2026, 11, 30), QTime(0, 0));

// Works in integers so that the powers are exact. Zero or a negative n gives 1, and 18 is the
// largest n whose result fits in 64 bits.
int64_t potencia10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A record whose every field holds as many characters or digits as its width.
template <class R> void encher(R &r)
{
    // Walks the layout table of the record. An entry holds pointers to members, one kind for each
    // type of field, and the pointer that is set tells which member to fill.
    for (const auto &c : sintegra::TLeiaute<R>::campos) {
        // The digit 7 counts as a character in the text formats and survives the ones that strip
        // punctuation, so the field keeps its full width in both.
        if (c.texto)
            r.*(c.texto) = QString(c.largura, QLatin1Char('7'));
        if (c.data)
            r.*(c.data) = kData;
        // For width 13 with 2 decimals this gives 10^10, which has 11 digits; the two decimals
        // bring it to 13. For width 4 with 2 decimals it gives 10, written 1000.
        if (c.valor) // n digits: 10^(n - d - 1) written with d decimals
            r.*(c.valor) = static_cast<double>(potencia10(c.largura - c.decimais - 1));
        // The smallest number with as many digits as the field is wide: width 3 gives 100. A width
        // above 10 would not fit in an int and belongs in the 64-bit member.
        if (c.inteiro)
            r.*(c.inteiro) = static_cast<int>(potencia10(c.largura - 1));
        if (c.inteiro64)
            r.*(c.inteiro64) = potencia10(c.largura - 1);
    }
}

// Formats a default record and a full one and compares both lengths with the one in the table. The
// empty record shows missing padding; the full one shows a field cut or widened at its limit.
template <class R> void conferirLarguras(const char *nome)
{
    SCOPED_TRACE(nome);
    const int tamanho = sintegra::TLeiaute<R>::tamanho;
    const R vazio{};
    R cheio{};
    encher(cheio);
    // A raw field is written as held: empty, it is missing from the line.
    int brutos = 0;
    // Adds up the widths that an empty record lacks. In the 74 this is the one-character
    // possession code, hence 125 characters instead of 126.
    for (const auto &c : sintegra::TLeiaute<R>::campos)
        if (c.formato == sintegra::TFormato::Raw && c.texto)
            brutos += c.largura;
    EXPECT_EQ(sintegra::Linha(vazio).size(), tamanho - brutos)
        << "vazio: " << qPrintable(sintegra::Linha(vazio));
    EXPECT_EQ(sintegra::Linha(cheio).size(), tamanho) << "cheio: " << qPrintable(sintegra::Linha(cheio));
}

// Passes the type's name as text too, so that a failure says which record it came from.
#define VX_LARGURA(R) conferirLarguras<R>(#R)

TEST(SintegraRegistros, CadaTipoTemALarguraDaSuaTabelaVazioECheio)
{
    // Checked when the test is compiled. These are the lengths that differ from the usual 126, and
    // the reason the writer's test skips these four types in its width check.
    static_assert(sintegra::TLeiaute<TRegistro88SP02>::tamanho == 157);
    static_assert(sintegra::TLeiaute<TRegistro88SP03>::tamanho == 144);
    static_assert(sintegra::TLeiaute<TRegistro88STES>::tamanho == 79);
    static_assert(sintegra::TLeiaute<TRegistro88STITNF>::tamanho == 237);
    VX_LARGURA(TRegistro10);
    VX_LARGURA(TRegistro11);
    VX_LARGURA(TRegistro50);
    VX_LARGURA(TRegistro51);
    VX_LARGURA(TRegistro53);
    VX_LARGURA(TRegistro54);
    VX_LARGURA(TRegistro55);
    VX_LARGURA(TRegistro56);
    VX_LARGURA(TRegistro60M);
    VX_LARGURA(TRegistro60A);
    VX_LARGURA(TRegistro60D);
    VX_LARGURA(TRegistro60I);
    VX_LARGURA(TRegistro60R);
    VX_LARGURA(TRegistro61);
    VX_LARGURA(TRegistro61R);
    VX_LARGURA(TRegistro70);
    VX_LARGURA(TRegistro71);
    VX_LARGURA(TRegistro74);
    VX_LARGURA(TRegistro75);
    VX_LARGURA(TRegistro76);
    VX_LARGURA(TRegistro77);
    VX_LARGURA(TRegistro85);
    VX_LARGURA(TRegistro86);
    VX_LARGURA(TRegistro88Ean);
    VX_LARGURA(TRegistro88EC);
    VX_LARGURA(TRegistro88SF);
    VX_LARGURA(TRegistro88SM);
    VX_LARGURA(TRegistro88C);
    VX_LARGURA(TRegistro88D);
    VX_LARGURA(TRegistro88E);
    VX_LARGURA(TRegistro88T);
    VX_LARGURA(TRegistro88SP02);
    VX_LARGURA(TRegistro88SP03);
    VX_LARGURA(TRegistro88STES);
    VX_LARGURA(TRegistro88STITNF);
}

// One field of a line: its text at a position (1-based, as the layout counts).
struct CasoCampo
{
    const char *nome;
    std::function<QString()> linha;
    int posicao;
    QString esperado;
};

// Returns a function that builds a default record, lets preencher set the fields of interest and
// formats the line. The closure holds its own copy of preencher because it is called after linhaDe
// has returned. R has to be named by the caller, as it cannot be deduced from a generic lambda.
template <class R> std::function<QString()> linhaDe(std::function<void(R &)> preencher)
{
    return [preencher] {
        R r;
        preencher(r);
        return sintegra::Linha(r);
    };
}

TEST(SintegraRegistros, FormatosNasPosicoesDoLeiaute)
{
    // Amounts are written without a decimal point: 1234.5 with two decimals is 123450, padded with
    // zeros to 13. The double nearest to 1.005 lies slightly below it, and multiplying by 100 and
    // rounding would give 100; the 101 expected here requires rounding the decimal value. A date
    // that was not set is written like the zero date, 1899-12-30.
    const std::vector<CasoCampo> casos = {
        {"V 13.2 de 1234.5", linhaDe<TRegistro50>([](auto &r) { r.ValorContabil = 1234.5; }), 57,
         "0000000123450"},
        {"V 13.2 arredonda 1.005 para cima", linhaDe<TRegistro50>([](auto &r) { r.ValorContabil = 1.005; }),
         57, "0000000000101"},
        {"V 4.2 de 0.126", linhaDe<TRegistro50>([](auto &r) { r.Aliquota = 0.126; }), 122, "0013"},
        {"V 11.3 de 2", linhaDe<TRegistro54>([](auto &r) { r.Quantidade = 2; }), 52, "00000002000"},
        {"data nunca preenchida", linhaDe<TRegistro50>([](auto &) {}), 31, "18991230"},
        {"data zero",
         linhaDe<TRegistro50>([](auto &r) { r.DataDocumento = QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }),
         31, "18991230"},
        {"data com hora",
         linhaDe<TRegistro50>([](auto &r) { r.DataDocumento = QDateTime(QDate(2026, 1, 2), QTime(15, 30)); }),
         31, "20260102"},
        {"CNPJ pontuado em NZ 14", linhaDe<TRegistro50>([](auto &r) { r.CPFCNPJ = "12.345.678/0001-95"; }), 3,
         "12345678000195"},
        {"CPF pontuado em NZ 14", linhaDe<TRegistro50>([](auto &r) { r.CPFCNPJ = "123.456.789-01"; }), 3,
         "00012345678901"},
        {"ISENTO em N 14", linhaDe<TRegistro50>([](auto &r) { r.Inscricao = "ISENTO"; }), 17,
         "ISENTO        "},
        {"IE pontuada em N 14", linhaDe<TRegistro50>([](auto &r) { r.Inscricao = "110.042.490.114"; }), 17,
         "110042490114  "},
        {"R6 de 1234567", linhaDe<TRegistro50>([](auto &r) { r.Numero = "1234567"; }), 46, "234567"},
        {"R6 de 12", linhaDe<TRegistro50>([](auto &r) { r.Numero = "12"; }), 46, "000012"},
        {"item 991 sem código", linhaDe<TRegistro54>([](auto &r) {
             // From 991 on the item number stands for something other than a product, so "FRETE"
             // is dropped and the 14 positions of the code stay blank.
             r.NumeroItem = 991;
             r.Codigo = "FRETE";
         }),
         35, "991              "},
        {"item 990 com código", linhaDe<TRegistro54>([](auto &r) {
             // The other side of the limit: 990 is still an ordinary item and keeps its code.
             r.NumeroItem = 990;
             r.Codigo = "P1";
         }),
         35, "990P1            "},
        {"fax de 12 dígitos cortado", linhaDe<TRegistro10>([](auto &r) { r.Telefone = "(11) 1234-567890"; }),
         98, "1112345678"},
        {"fax curto com zeros", linhaDe<TRegistro10>([](auto &r) { r.Telefone = "1234-5678"; }), 98,
         "0012345678"},
        {"61 numerado 1234567", linhaDe<TRegistro61>([](auto &r) {
             // Numbers longer than six digits keep the last six, so 1234567 becomes 234567. The
             // expected text covers both fields, which are adjacent: the second starts at position
             // 52.
             r.NumOrdemInicial = 1234567;
             r.NumOrdemFinal = 12;
         }),
         46, "234567000012"},
        {"60M: série sem brancos", linhaDe<TRegistro60M>([](auto &r) { r.NumSerie = "  BE0123\t"; }), 12,
         "BE0123              "},
        {"55: mês e ano em PL 6", linhaDe<TRegistro55>([](auto &r) { r.MesAno = "1120261"; }), 91, "112026"},
        {"74: CNPJ do possuidor com pontuação", linhaDe<TRegistro74>([](auto &r) {
             // The possession code comes right before the CNPJ and takes no space when empty, so
             // without it the CNPJ would start one position earlier. Unlike the CNPJ of the 50,
             // this one keeps its punctuation: the 7 characters of "1.234/5" get 7 zeros in front
             // to make 14.
             r.CodigoPosse = "1";
             r.CNPJProprietario = "1.234/5";
         }),
         52, "00000001.234/5"},
        {"75: descrição sem brancos nas pontas",
         linhaDe<TRegistro75>([](auto &r) { r.Descricao = "  Mouse óptico  "; }), 41,
         "Mouse óptico" + QString(41, ' ')},
        {"70: série de dois fica com um", linhaDe<TRegistro70>([](auto &r) { r.Serie = "AB"; }), 43, "A  "},
        {"70: frete vazio é 0", linhaDe<TRegistro70>([](auto &) {}), 125, "0 "},
        {"85: data de registro zero", linhaDe<TRegistro85>([](auto &) {}), 35, "00000000"},
        {"85: reservado e averbação nunca preenchida", linhaDe<TRegistro85>([](auto &) {}), 73,
         "0000000018991230"},
        {"85: data de registro posta", linhaDe<TRegistro85>([](auto &r) { r.DataRegistro = kData; }), 35,
         "20261130"},
        {"76: receita própria é 1", linhaDe<TRegistro76>([](auto &) {}), 51, "1"},
        {"77: receita de terceiros é 2",
         linhaDe<TRegistro77>([](auto &r) { r.TipoReceita = TTipoReceita::trTerceiros; }), 37, "2"},
        {"88STITNF: sem o sinal", linhaDe<TRegistro88STITNF>([](auto &r) { r.Numero3 = -12; }), 44, "012"},
    };
    for (const auto &c : casos) {
        const QString linha = c.linha();
        // Positions start at 1 and mid counts from 0, hence the subtraction. The length compared
        // is that of the expected text, so a row can cover part of a field or several in a row.
        EXPECT_EQ(linha.mid(c.posicao - 1, c.esperado.size()), c.esperado)
            << c.nome << ": " << qPrintable(linha);
    }
}

// Calls the formatters directly, to reach widths and flags that a record's table may not use. The
// last argument of FormatarTexto decides whether NZ cuts: "12.345" in width 3 gives 123 or 12345.
// That of FormatarInteiro drops the sign: -42 in width 5 gives 00042, or 00-42 with the zeros
// ahead of the sign.
TEST(SintegraRegistros, FormatosDeCadaCampoNasBordas)
{
    using sintegra::TFormato;
    const struct
    {
        const char *nome;
        // Computed while the table is being built, so the loop below just compares. For the years
        // 999 and 10000 the expected text comes from QDate::toString itself, because those years
        // do not have four digits.
        QString obtido;
        QString esperado;
    } casos[] = {
        {"T cortado", sintegra::FormatarTexto(TFormato::T, 3, "ABCDE", false), "ABC"},
        {"T preenchido", sintegra::FormatarTexto(TFormato::T, 5, "AB", false), "AB   "},
        {"TT sem brancos nem controles", sintegra::FormatarTexto(TFormato::TT, 5, " \tAB \r", false),
         "AB   "},
        {"N sem pontuação, cortado", sintegra::FormatarTexto(TFormato::N, 3, "(12) 345", false), "123"},
        {"N sem pontuação, preenchido", sintegra::FormatarTexto(TFormato::N, 6, "1.2-3/4", false), "1234  "},
        {"Z nunca corta", sintegra::FormatarTexto(TFormato::Z, 2, "12345", false), "12345"},
        {"NZ preenchido", sintegra::FormatarTexto(TFormato::NZ, 6, "1.2", true), "000012"},
        {"NZ cortado", sintegra::FormatarTexto(TFormato::NZ, 3, "12.345", true), "123"},
        {"NZ sem cortar", sintegra::FormatarTexto(TFormato::NZ, 3, "12.345", false), "12345"},
        {"PL cortado", sintegra::FormatarTexto(TFormato::PL, 2, "12345", false), "12"},
        {"PL preenchido", sintegra::FormatarTexto(TFormato::PL, 4, "12", false), "0012"},
        {"texto cru", sintegra::FormatarTexto(TFormato::Raw, 3, " a ", false), " a "},
        {"I negativo com o sinal", sintegra::FormatarInteiro(TFormato::I, 5, -42, false), "00-42"},
        {"I negativo sem o sinal", sintegra::FormatarInteiro(TFormato::I, 5, -42, true), "00042"},
        {"IC cortado", sintegra::FormatarInteiro(TFormato::IC, 3, 12345, false), "123"},
        {"IR6 dos últimos seis", sintegra::FormatarInteiro(TFormato::IR6, 6, 1234567, false), "234567"},
        {"I0 do menor inteiro", sintegra::FormatarInteiro(TFormato::I0, 0, INT64_MIN, false),
         "-9223372036854775808"},
        {"V sem casas", sintegra::FormatarValor(7, 0, 7, "50"), "0000007"},
        {"V zero", sintegra::FormatarValor(5, 2, 0, "50"), "00000"},
        {"V maior que a largura", sintegra::FormatarValor(3, 2, 12.5, "50"), "1250"},
        {"data nunca preenchida", sintegra::FormatarData(TFormato::D, QDateTime()), "18991230"},
        {"data zero", sintegra::FormatarData(TFormato::D, QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
         "18991230"},
        {"D0 vazia", sintegra::FormatarData(TFormato::D0, QDateTime()), "00000000"},
        {"data de quatro dígitos", sintegra::FormatarData(TFormato::D, kData), "20261130"},
        {"ano de três dígitos como a formatação geral",
         sintegra::FormatarData(TFormato::D, QDateTime(QDate(999, 12, 31), QTime(0, 0))),
         QDate(999, 12, 31).toString(QStringLiteral("yyyyMMdd"))},
        {"ano de cinco dígitos como a formatação geral",
         sintegra::FormatarData(TFormato::D, QDateTime(QDate(10000, 1, 2), QTime(0, 0))),
         QDate(10000, 1, 2).toString(QStringLiteral("yyyyMMdd"))},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.obtido, c.esperado) << c.nome;
}

TEST(SintegraRegistros, VersaoDoEAN)
{
    struct Caso
    {
        TVersaoEAN versao;
        QString barras;
        const char *esperado;
    };
    // In automatic mode the length of the bar code decides: 8, 12 and 14 digits give 08, 12 and
    // 14, while 13 digits and the odd length of 10 give 13. A version set explicitly wins over the
    // length, so a 13-digit code marked veEAN8 gives 08, and it works with an empty bar code too.
    const Caso casos[] = {
        {TVersaoEAN::veAutomatica, "7891234567895", "13"},
        {TVersaoEAN::veAutomatica, "1234567890", "13"},
        {TVersaoEAN::veAutomatica, "12345670", "08"},
        {TVersaoEAN::veAutomatica, "123456789012", "12"},
        {TVersaoEAN::veAutomatica, "12345678901234", "14"},
        {TVersaoEAN::veEAN8, "7891234567895", "08"},
        {TVersaoEAN::veUPC12, "", "12"},
        {TVersaoEAN::veEAN13, "12345670", "13"},
        {TVersaoEAN::veEAN14, "", "14"},
    };
    for (const auto &c : casos) {
        TRegistro88Ean r;
        r.Versao = c.versao;
        r.BarCode = c.barras;
        // The two digits of the version come right after the five characters of "88EAN".
        EXPECT_EQ(sintegra::Linha(r).mid(5, 2), QLatin1String(c.esperado)) << qPrintable(c.barras);
    }
}

TEST(SintegraRegistros, LinhasForaDaLarguraEValoresNegativos)
{
    struct Caso
    {
        const char *nome;
        std::function<QString()> linha;
        int tamanho;
    };
    // Widths are not enforced when a line is formatted; an oversized value lengthens it and the
    // writer refuses it later. A trillion has 13 digits and two decimals, 15 in a field of 13, so
    // the line grows from 126 to 128.
    const Caso casos[] = {
        {"telefone de 13 dígitos", linhaDe<TRegistro11>([](auto &r) { r.Telefone = "5511912345678"; }), 127},
        {"código de posse de dois", linhaDe<TRegistro74>([](auto &r) { r.CodigoPosse = "12"; }), 127},
        {"código de posse vazio", linhaDe<TRegistro74>([](auto &) {}), 125},
        {"um trilhão em V 13.2", linhaDe<TRegistro50>([](auto &r) { r.ValorContabil = 1e12; }), 128},
        {"modelo do 60M de três", linhaDe<TRegistro60M>([](auto &r) { r.ModeloDoc = "2D1"; }), 127},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.linha().size(), c.tamanho) << c.nome;

    // A negative amount loses its sign and keeps the line's width.
    TRegistro50 r;
    // Offset 56 is position 57 of the layout, where the 13 digits of this amount begin; -10 leaves
    // 1000 after nine zeros.
    r.ValorContabil = -10;
    EXPECT_EQ(sintegra::Linha(r).mid(56, 13), "0000000001000");
    EXPECT_EQ(sintegra::Linha(r).size(), 126);
    // One that rounds to zero is zero.
    r.ValorContabil = -0.001;
    // Rounding to two decimals leaves nothing of -0.001, and no minus sign may remain in front of
    // the zeros.
    EXPECT_EQ(sintegra::Linha(r).mid(56, 13), "0000000000000");
}

} // namespace
