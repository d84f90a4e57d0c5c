/*
 * Checks the lookup that turns an IBGE municipality code into "Name/UF" text, and the sorted-out
 * table behind it. Named examples fix the exact spelling and the codes that must give an empty
 * text. A per-state list of expected ranges and counts is then compared with the table's blocks,
 * and each row in those blocks is sent back through the lookup. A further pass holds the texts to
 * a spelling pattern and to fixed totals, so an edited row shows up even if no example names it.
 * The last test runs the generator script in its check mode.
 */
#include "nfseconversao.h"
#include "nfseconversao_municipios.h"
#include "testutil.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// What one state's block must look like. The rows of kEstados stand in the same order as the
// blocks of the table, because the test pairs them by index.
struct Estado
{
    int numero;
    const char *uf;
    // Both ends are real codes with a row, not just bounds; for DF they are the same code,
    // 5300108.
    int32_t primeiro;
    int32_t ultimo;
    int nomes;
    // Differs from nomes only for RS, 496 against 497: 4314548 has a name but no SIAFI code.
    int siafis;
};

// The edition of the municipality list the program holds, state by state.
const Estado kEstados[] = {
    {11, "RO", 1100015, 1101807, 52, 52},   {12, "AC", 1200013, 1200807, 22, 22},
    {13, "AM", 1300029, 1304401, 62, 62},   {14, "RR", 1400027, 1400704, 15, 15},
    {15, "PA", 1500107, 1508407, 143, 143}, {16, "AP", 1600055, 1600808, 16, 16},
    {17, "TO", 1700251, 1722107, 139, 139}, {21, "MA", 2100055, 2114007, 217, 217},
    {22, "PI", 2200053, 2211704, 223, 223}, {23, "CE", 2300101, 2314102, 184, 184},
    {24, "RN", 2400109, 2415008, 167, 167}, {25, "PB", 2500106, 2517407, 223, 223},
    {26, "PE", 2600054, 2616506, 185, 185}, {27, "AL", 2700102, 2709400, 102, 102},
    {28, "SE", 2800100, 2807600, 75, 75},   {29, "BA", 2900108, 2933604, 417, 417},
    {31, "MG", 3100104, 3172202, 853, 853}, {32, "ES", 3200102, 3205309, 78, 78},
    {33, "RJ", 3300100, 3306305, 92, 92},   {35, "SP", 3500105, 3557303, 645, 645},
    {41, "PR", 4100103, 4128807, 399, 399}, {42, "SC", 4200051, 4219853, 293, 293},
    {43, "RS", 4300034, 4323804, 497, 496}, {50, "MS", 5000203, 5008404, 79, 79},
    {51, "MT", 5100102, 5108956, 141, 141}, {52, "GO", 5200050, 5222302, 246, 246},
    {53, "DF", 5300108, 5300108, 1, 1},
};

// Decoding as UTF-8 matters for the accented rows, such as "Goiânia/GO".
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// Seventh digit of an IBGE municipality code from the first six.
int digitoVerificador(int32_t codigo)
{
    // Needs a positive code of at least six digits, since the loop indexes the first six
    // characters. The caller skips the shorter codes first.
    const QString d = QString::number(codigo);
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        const int p = d[i].digitValue() * (i % 2 == 0 ? 1 : 2);
        // Weights run 1, 2, 1, 2, 1, 2, and a two-digit product counts as the sum of its digits.
        // For 355030: 3 + (10 gives 1) + 5 + 0 + 3 + 0 = 12, so the check digit is 8, as in
        // 3550308.
        soma += p >= 10 ? p / 10 + p % 10 : p;
    }
    // A sum that is a multiple of 10 gives 0; the subtraction alone would give 10, which is no
    // digit.
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

TEST(NomeMunicipioPorIbge, NamedRows)
{
    const struct
    {
        int32_t codigo;
        // An empty text means that the code must have no row.
        const char *texto;
    } casos[] = {
        {1100023, "Ariquemes/RO"},
        {3550308, "Sao Paulo/SP"},
        {1100015, "Alta Floresta D Oeste/RO"},
        {5300108, "Brasilia/DF"},
        {5218052, "Porteirao/GO"},
        {5218102, "Portelandia/GO"},
        // The four additional codes, with their regular counterparts.
        {25300, "Goiânia/GO"},
        {5208707, "Goiania/GO"},
        {33800, "Aparecida de Goiânia/GO"},
        {5201405, "Aparecida De Goiania/GO"},
        {28800, "Trindade/GO"},
        {5221403, "Trindade/GO"},
        {530020, "Brazlandia/DF"},
        // Names of the edition held, not today's.
        {3515004, "Embu/SP"},
        {3303807, "Parati/RJ"},
        {2306306, "Itapage/CE"},
        {2410306, "Presidente Juscelino/RN"},
        {2513653, "Santarem/PB"},
        {2515401, "Serido/PB"},
        {2516409, "Campo De Santana/PB"},
        {5107008, "Poxoreo/MT"},
        {4314548, "Pinto Bandeira/RS"},
        {5006275, "Paraiso Das Aguas/MS"},
        // The two irregular texts.
        {1100130, "Machadinho Doeste/RO"},
        {4317103, "Sant  Ana Do Livramento/RS"},
        // Spelling: apostrophes, particles, hyphens, roman numerals, full titles.
        {1505551, "Pau D Arco/PA"},
        {3549300, "Sao Joao Do Pau D Alho/SP"},
        {2803203, "Itaporanga D Ajuda/SE"},
        {2910057, "Dias D Avila/BA"},
        {2408409, "Olho-D Agua Do Borges/RN"},
        {2207108, "Olho D Agua Do Piaui/PI"},
        {3145455, "Olhos-D Agua/MG"},
        {3150539, "Pingo-D Agua/MG"},
        {1100122, "Ji-Parana/RO"},
        {2404309, "Governador Dix-Sept Rosado/RN"},
        {4312658, "Nao-Me-Toque/RS"},
        {4323804, "Xangri-La/RS"},
        {2402600, "Ceara-Mirim/RN"},
        {3515103, "Embu-Guacu/SP"},
        {5105507, "Vila Bela Da Santissima Trindade/MT"},
        // Codes whose last digit is no check digit.
        {2201919, "Bom Principio Do Piaui/PI"},
        {2201988, "Brejo Do Piaui/PI"},
        {2202251, "Canavieira/PI"},
        {2611533, "Quixaba/PE"},
        {3117836, "Conego Marinho/MG"},
        {3152131, "Ponto Chique/MG"},
        {4305871, "Coronel Barros/RS"},
        {5203939, "Buriti De Goias/GO"},
        {5203962, "Buritinopolis/GO"},
        // Ends of ranges.
        {5222302, "Vila Propicio/GO"},
        {3172202, "Wenceslau Braz/MG"},
        {3202405, "Guarapari/ES"},
        {4303905, "Campo Bom/RS"},
        // Codes without a row.
        {0, ""},
        {-1, ""},
        {-5300108, ""},
        {INT32_MIN, ""},
        {1, ""},
        {25301, ""},
        {1100014, ""},
        {2206720, ""},
        {3100105, ""},
        {3172203, ""},
        {5222303, ""},
        {5300109, ""},
        {9999999, ""},
        {INT32_MAX, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeMunicipioPorIbge(c.codigo), s(c.texto)) << c.codigo;
}

TEST(NomeMunicipioPorIbge, BlocksAndCountsPerState)
{
    const auto faixas = nfsemunicipios::faixas();
    // Block 0 holds the short additional codes, hence one block more than there are states. A
    // wrong size must stop the test here, as the loop below indexes up to that last block.
    ASSERT_EQ(faixas.size(), std::size(kEstados) + 1);
    EXPECT_EQ(faixas[0].primeiro, 0);
    EXPECT_EQ(faixas[0].ultimo, 1100014);
    // fim is exclusive, so the difference is the number of rows.
    EXPECT_EQ(faixas[0].fim - faixas[0].inicio, 4);
    EXPECT_EQ(nfsemunicipios::municipios().size(), 5570u);

    for (size_t i = 0; i < std::size(kEstados); ++i) {
        const Estado &e = kEstados[i];
        const nfsemunicipios::Faixa &f = faixas[i + 1];
        EXPECT_EQ(f.primeiro, e.primeiro) << e.uf;
        EXPECT_EQ(f.ultimo, e.ultimo) << e.uf;
        EXPECT_EQ(f.fim - f.inicio, e.nomes) << e.uf;
        const QString sufixo = QLatin1Char('/') + QLatin1String(e.uf);
        EXPECT_TRUE(NomeMunicipioPorIbge(e.primeiro).endsWith(sufixo)) << e.uf;
        EXPECT_TRUE(NomeMunicipioPorIbge(e.ultimo).endsWith(sufixo)) << e.uf;
        // The codes just outside a block must find nothing, even where they fall inside a
        // neighbour's range: 1100014 is the upper end of block 0 but has no row.
        EXPECT_EQ(NomeMunicipioPorIbge(e.primeiro - 1), QString()) << e.uf;
        EXPECT_EQ(NomeMunicipioPorIbge(e.ultimo + 1), QString()) << e.uf;
        // Every row of the block is found by the lookup and belongs to the state.
        for (const auto &m : nfsemunicipios::municipios().subspan(f.inicio, f.fim - f.inicio)) {
            // Dropping the last five digits leaves the state number: 4314548 gives 43.
            EXPECT_EQ(m.ibge / 100000, e.numero) << m.ibge;
            EXPECT_EQ(NomeMunicipioPorIbge(m.ibge), QString::fromUtf8(m.nome)) << m.ibge;
        }
    }
}

TEST(NomeMunicipioPorIbge, EveryTextFollowsTheSpellingRules)
{
    // Unaccented words, each a capital with optional small letters, joined by exactly one space or
    // hyphen. A lone "D" passes because the small letters may be missing.
    const QRegularExpression regra(QStringLiteral("^[A-Z][a-z]*(?:[ -][A-Z][a-z]*)*/[A-Z]{2}$"));
    // "Machadinho Doeste/RO" fits the pattern; only the double space does not.
    const QSet<int32_t> irregulares = {4317103};
    QSet<QString> textos;
    int comD = 0, hifens = 0, comHifen = 0, foraDaRegra = 0, semDigito = 0;
    qsizetype maisLongo = 0;
    for (const auto &m : nfsemunicipios::municipios()) {
        const QString t = QString::fromUtf8(m.nome);
        // The four additional codes stay out: some have accents, and 28800 repeats the text
        // "Trindade/GO" of 5221403, which would break the uniqueness check.
        if (m.ibge < 1000000)
            continue;
        // Uniqueness includes the state suffix, so the same name in two states is no clash.
        EXPECT_FALSE(textos.contains(t)) << m.ibge;
        textos.insert(t);
        if (!regra.match(t).hasMatch()) {
            ++foraDaRegra;
            EXPECT_TRUE(irregulares.contains(m.ibge)) << m.ibge << " " << t.toStdString();
        }
        // Cuts the slash and the two state letters, so the length and hyphen figures cover the
        // name alone.
        const QString nome = t.chopped(3);
        maisLongo = std::max(maisLongo, nome.size());
        if (QRegularExpression(QStringLiteral("(^|[ -])D( |$)")).match(nome).hasMatch())
            ++comD;
        // Hyphens and hyphenated names are counted apart: "Nao-Me-Toque" adds two here but one
        // below, which is why the totals are 29 and 28.
        hifens += nome.count(QLatin1Char('-'));
        comHifen += nome.contains(QLatin1Char('-')) ? 1 : 0;
        // For 2201919 the first six digits sum to 19 and call for 1, but the code ends in 9.
        if (digitoVerificador(m.ibge) != m.ibge % 10)
            ++semDigito;
    }
    // The 5570 rows less the four additional codes.
    EXPECT_EQ(textos.size(), 5566);
    EXPECT_EQ(foraDaRegra, 1);
    EXPECT_EQ(comD, 45);
    EXPECT_EQ(comHifen, 28);
    EXPECT_EQ(hifens, 29);
    // Reached by "Vila Bela Da Santissima Trindade".
    EXPECT_EQ(maisLongo, 32);
    EXPECT_EQ(semDigito, 9);
}

// The generated table must be what the generator makes of the public file.
TEST(NomeMunicipioPorIbge, GeneratedTableIsUpToDate)
{
    QProcess gerador;
    gerador.start(QStringLiteral("python3"),
                  {testutil::sourcePath(QStringLiteral("scripts/gen-municipios.py")), QStringLiteral("--check")});
    // Waits without a time limit. The result is false when the process could not start, and the
    // test ends there because the exit code would mean nothing.
    ASSERT_TRUE(gerador.waitForFinished(-1)) << "python3 could not be run";
    EXPECT_EQ(gerador.exitCode(), 0) << gerador.readAllStandardError().toStdString();
}

} // namespace
