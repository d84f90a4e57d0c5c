#include "exceptions.h"
#include "nfseconversao.h"
#include "nfseconversao_municipios.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

QString siafi4(int codigo) { return QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0')); }

// Rows both lookups must give, each read both ways: SIAFI code and IBGE code.
const struct
{
    const char *siafi;
    int32_t ibge;
} kLinhas[] = {
    // Keys that show how the numbering runs.
    {"0001", 1100106}, {"0002", 1100379}, {"0033", 1100015}, {"0007", 1100023},
    {"1188", 2200954}, {"1196", 5006275}, {"3001", 2605459}, {"4196", 3102704},
    {"5238", 3125507}, {"9701", 5300108}, {"9997", 5003157}, {"0031", 5204557},
    // Neighbours in Goias, each with its own code, and the even codes of MS and MT.
    {"1060", 5218052}, {"9557", 5218102}, {"1178", 5003900}, {"1184", 5104526},
    {"1186", 5104542},
    // IBGE codes whose last digit is no check digit.
    {"2287", 2201919}, {"0284", 2201988}, {"2247", 2202251}, {"2637", 2611533},
    {"0590", 3117836}, {"0692", 3152131}, {"6055", 4305871}, {"0063", 5203939},
    {"0061", 5203962},
    // First and last rows, in IBGE order, of the Southeast, South and Centre-West.
    {"4001", 3100104}, {"5421", 3172202}, {"5601", 3200102}, {"5705", 3205309},
    {"5801", 3300100}, {"5925", 3306305}, {"6101", 3500105}, {"2959", 3557303},
    {"7401", 4100103}, {"7949", 4128807}, {"9939", 4200051}, {"0950", 4219853},
    {"1118", 4300034}, {"5785", 4323804}, {"9003", 5000203}, {"9187", 5008404},
    {"9001", 5100102}, {"0119", 5108956}, {"1050", 5200050}, {"1068", 5222302},
    {"0979", 1101807},
    // State capitals.
    {"0003", 1100205}, {"0139", 1200401}, {"0255", 1302603}, {"0301", 1400100},
    {"0427", 1501402}, {"0605", 1600303}, {"9733", 1721000}, {"0921", 2111300},
    {"1219", 2211001}, {"1389", 2304400}, {"1761", 2408102}, {"2051", 2507507},
    {"2531", 2611606}, {"2785", 2704302}, {"3105", 2800308}, {"3849", 2927408},
    {"4123", 3106200}, {"6001", 3304557}, {"7107", 3550308}, {"7535", 4106902},
    {"8105", 4205407}, {"8801", 4314902}, {"9051", 5002704}, {"9067", 5103403},
    {"9373", 5208707},
};

TEST(SiafiIbge, NamedRowsBothWays)
{
    for (const auto &l : kLinhas) {
        EXPECT_EQ(IbgePorSiafi(s(l.siafi)), QString::number(l.ibge)) << l.siafi;
        EXPECT_EQ(SiafiPorIbge(l.ibge), s(l.siafi)) << l.ibge;
    }
}

// Keys by parity: every odd number but a few, the even numbers of one early
// numbering and a handful given later.
TEST(IbgePorSiafi, KeysAndCountsPerState)
{
    QSet<int> esperadas;
    const QSet<int> impares = {319,  4053, 4509, 6089, 6091, 6093, 6095, 6097, 6099, 6253, 7229, 7261, 7269,
                               7271, 7275, 7277, 7279, 7281, 7283, 7285, 7287, 7289, 7291, 9707, 9709, 9987};
    for (int k = 1; k <= 9997; k += 2) {
        if (!impares.contains(k))
            esperadas.insert(k);
    }
    for (int k = 2; k <= 1178; k += 2) {
        if (k != 1106 && k != 1110 && k != 1160)
            esperadas.insert(k);
    }
    for (int k : {1184, 1186, 1188, 1196, 4196, 5238})
        esperadas.insert(k);

    const QMap<int, int> linhasPorEstado = {
        {11, 52},  {12, 22},  {13, 62},  {14, 15},  {15, 143}, {16, 16},  {17, 139}, {21, 217}, {22, 223},
        {23, 184}, {24, 167}, {25, 223}, {26, 185}, {27, 102}, {28, 75},  {29, 417}, {31, 853}, {32, 78},
        {33, 92},  {35, 645}, {41, 399}, {42, 293}, {43, 496}, {50, 79},  {51, 141}, {52, 246}, {53, 1}};
    QMap<int, int> contagem;
    QMap<int, std::pair<int, int>> extremos;
    QSet<int> chaves, ibges;
    for (int k = 0; k <= 9997; ++k) {
        const QString r = IbgePorSiafi(QString::number(k));
        if (r == QLatin1String("-1"))
            continue;
        const int ibge = r.toInt();
        ASSERT_EQ(r.size(), 7) << k;
        EXPECT_FALSE(ibges.contains(ibge)) << "IBGE code given twice: " << ibge;
        EXPECT_FALSE(NomeMunicipioPorIbge(ibge).isEmpty()) << ibge;
        chaves.insert(k);
        ibges.insert(ibge);
        const int uf = ibge / 100000;
        ++contagem[uf];
        auto &e = extremos[uf];
        e = contagem[uf] == 1 ? std::pair{ibge, ibge} : std::pair{std::min(e.first, ibge), std::max(e.second, ibge)};
    }
    EXPECT_EQ(chaves.size(), 5565);
    EXPECT_EQ(chaves, esperadas);
    EXPECT_EQ(contagem, linhasPorEstado);
    // The SIAFI rows of a state reach from the first to the last code of its name block.
    const auto faixas = nfsemunicipios::faixas();
    for (size_t b = 1; b < faixas.size(); ++b) {
        const int uf = faixas[b].primeiro / 100000;
        EXPECT_EQ(extremos[uf], std::pair(faixas[b].primeiro, faixas[b].ultimo)) << uf;
    }
    for (int32_t nunca : {4314548, 25300, 28800, 33800, 530020})
        EXPECT_FALSE(ibges.contains(nunca)) << nunca;
}

// Each table is the exact inverse of the other over all rows.
TEST(SiafiIbge, RoundTripOverTheWholeTable)
{
    for (int k = 0; k <= 9997; ++k) {
        const QString ibge = IbgePorSiafi(siafi4(k));
        if (ibge != QLatin1String("-1")) {
            EXPECT_EQ(SiafiPorIbge(ibge.toInt()), siafi4(k)) << k;
        }
    }
    int comSiafi = 0;
    for (const auto &m : nfsemunicipios::municipios()) {
        const QString siafi = SiafiPorIbge(m.ibge);
        if (siafi.isEmpty())
            continue;
        ++comSiafi;
        ASSERT_EQ(siafi.size(), 4) << m.ibge;
        EXPECT_EQ(IbgePorSiafi(siafi), QString::number(m.ibge)) << m.ibge;
    }
    EXPECT_EQ(comSiafi, 5565);
}

TEST(IbgePorSiafi, ReadsTheCodeText)
{
    const struct
    {
        const char *texto;
        const char *ibge;
    } casos[] = {
        {"33", "1100015"},
        {"0033", "1100015"},
        {"+33", "1100015"},
        {"  33", "1100015"},
        {" 12", "1101450"},
        {"7", "1100023"},
        {"1", "1100106"},
        {"590", "3117836"},
        // Hexadecimal behind each prefix; leading zeros are not significant.
        {"$21", "1100015"},
        {"x21", "1100015"},
        {"X21", "1100015"},
        {"0x21", "1100015"},
        {"0X21", "1100015"},
        {"+$21", "1100015"},
        {"$1F", "5204557"},
        {"$1f", "5204557"},
        {"0x10", "1101476"},
        {"$000000000000000000021", "1100015"},
        {"-$21", "-1"},
        {"$FFFFFFFFFFFFFFFF", "-1"},
        {"$7FFFFFFFFFFFFFFF", "-1"},
        // Codes without a row and values outside 0..9997.
        {"0", "-1"},
        {"0000", "-1"},
        {"319", "-1"},
        {"1180", "-1"},
        {"1106", "-1"},
        {"1160", "-1"},
        {"9707", "-1"},
        {"9987", "-1"},
        {"9996", "-1"},
        {"9998", "-1"},
        {"10000", "-1"},
        {"-7", "-1"},
        {"-0", "-1"},
        {"99999999999", "-1"},
        {"4294967329", "-1"}, // 2^32 + 33: the whole value is tested, not its low bits
        {"9223372036854775807", "-1"},
        {"-9223372036854775808", "-1"},
        {"6253", "-1"},
        {"7229", "-1"},
        {"7261", "-1"},
        {"7269", "-1"},
        {"7271", "-1"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(IbgePorSiafi(s(c.texto)), s(c.ibge)) << c.texto;

    // No even code between Parana's codes.
    for (int k = 7400; k <= 8000; k += 2)
        EXPECT_EQ(IbgePorSiafi(QString::number(k)), QStringLiteral("-1")) << k;
}

TEST(IbgePorSiafi, RefusesTextThatIsNoInteger)
{
    const char *ruins[] = {
        "",
        "   ",
        "-",
        "+",
        "$",
        "x",
        "0x",
        "-0x",
        "3a",
        "3.0",
        "33 ",
        "12 ",
        "\t33",
        "\xc2\xa0" "33",  // a no-break space is no space
        "+-33",
        "- 33",
        "0x-1",
        "$G",
        "1e3",
        "9223372036854775808",
        "-9223372036854775809",
        "$10000000000000000", // seventeen significant hexadecimal digits
        "３３",               // digits of another script
    };
    for (const char *texto : ruins) {
        const QString t = s(texto);
        try {
            IbgePorSiafi(t);
            ADD_FAILURE() << "no error for '" << texto << "'";
        } catch (const rtl::EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("''") + t + QStringLiteral("'' is not a valid integer value"));
        }
    }
    try {
        IbgePorSiafi(QStringLiteral("3a"));
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("''3a'' is not a valid integer value"));
    }
}

TEST(SiafiPorIbge, CodesWithoutSiafiCode)
{
    const struct
    {
        int32_t ibge;
        const char *siafi;
    } casos[] = {
        // Small codes come back as they are.
        {9999, "9999"},
        {33, "33"},
        {0, "0"},
        {-7, "-7"},
        {INT32_MIN, "-2147483648"},
        // Above 9999 a code without a SIAFI code gives nothing.
        {10000, ""},
        {25300, ""},
        {28800, ""},
        {33800, ""},
        {530020, ""},
        {1100014, ""},
        {1100016, ""},
        {4314548, ""},
        {3172203, ""},
        {5222303, ""},
        {5300109, ""},
        {9999999, ""},
        {INT32_MAX, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(SiafiPorIbge(c.ibge), s(c.siafi)) << c.ibge;
}

} // namespace
