// Throughput of the fiscal XML writer: one NF-e-sized tree (about 2,000
// fields: a header and 54 items of 37 fields) built and written per
// iteration. Not part of the test suite; the goal is at least 2,000 trees a
// second on one core.
//
// Build (from the worktree, after a normal build):
//   g++ -O2 -std=c++20 -fPIC tests/fiscal/dfe/bench/gerador_bench.cpp -Ifiscal/dfe -Iplatform/rtl \
//       $(pkg-config --cflags Qt6Core) build/libdfe.a build/librtl.a \
//       $(pkg-config --libs Qt6Core benchmark) -lz -o build/gerador_bench
#include "currency.h"
#include "dfegerador.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

// Writes one complete note into g and returns how many times the campo helper ran. The benchmark
// calls it once per iteration with the same TGerador, so it first resets the text and the alerts
// left by the previous note. Groups are opened by name and closed by the same name with a leading
// slash, innermost first; the fields between them go through campo, which forwards to wCampo and
// counts.
int escreverNota(TGerador &g)
{
    int campos = 0;
    // Writers pass their IDs and tags as literals (QStringLiteral: no allocation).
    auto campo = [&](TdfeTipoCampo t, const QString &id, const QString &tag, int mn, int mx, int oc,
                     const QVariant &v) {
        g.wCampo(t, id, tag, mn, mx, oc, v);
        ++campos;
    };
    // Fixed, so that every iteration formats the same value and runs can be compared.
    const QDateTime emissao(QDate(2024, 1, 31), QTime(10, 20, 30));
    g.ArquivoFormatoXML.resize(0); // keeps the buffer of the previous note
    // Without this the list would grow over the iterations; after the loop it holds the alerts of
    // the last note only.
    g.ListaDeAlertas.clear();
    // The XML declaration has no closing call, unlike the groups opened after it.
    g.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    g.wGrupo(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    // The attributes belong to the opening call only; the matching close further down is plain
    // "/infNFe".
    g.wGrupo(QStringLiteral("infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000000011123456796\""),
             QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    campo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 35);
    campo(tcInt, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1, 12345679);
    campo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1,
          QStringLiteral("Venda de mercadoria adquirida de terceiros"));
    campo(tcInt, QStringLiteral("B06"), QStringLiteral("mod"), 2, 2, 1, 55);
    campo(tcInt, QStringLiteral("B07"), QStringLiteral("serie"), 1, 3, 1, 1);
    campo(tcInt, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, 1);
    campo(tcDatHor, QStringLiteral("B09"), QStringLiteral("dhEmi"), 19, 19, 1, emissao);
    campo(tcInt, QStringLiteral("B11"), QStringLiteral("tpNF"), 1, 1, 1, 1);
    campo(tcInt, QStringLiteral("B12"), QStringLiteral("cMunFG"), 7, 7, 1, 3550308);
    g.wGrupo(QStringLiteral("/ide"));
    g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    // Calls the generator directly, so this field is not part of the returned count.
    g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), QStringLiteral("11222333000181"));
    // The ampersand must be escaped in XML and the accented letters lie outside ASCII, so the
    // value is more than a plain copy.
    campo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1,
          QStringLiteral("Informática & Cia Comércio de Computadores Ltda"));
    campo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0,
          QStringLiteral("Loja de Informática"));
    g.wGrupo(QStringLiteral("/emit"));
    // 54 items of 37 campo calls make 1,998; with the 11 of the header, the function returns
    // 2,009.
    for (int i = 1; i <= 54; ++i) {
        // arg() builds a new string for each item, so that cost is part of the measured time,
        // unlike the plain literals.
        g.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(i), QStringLiteral("H01"));
        g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
        campo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, QString::number(1000 + i));
        campo(tcStr, QStringLiteral("I03"), QStringLiteral("cEAN"), 0, 14, 1,
              QStringLiteral("7891000315507"));
        // The long dash lies outside Latin-1, so this text cannot be held in one byte per
        // character.
        campo(tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1,
              QStringLiteral("Cabo HDMI 2.0 de 2 metros – alta velocidade"));
        campo(tcStr, QStringLiteral("I05"), QStringLiteral("NCM"), 2, 8, 1, QStringLiteral("85444200"));
        campo(tcEsp, QStringLiteral("I08"), QStringLiteral("CFOP"), 4, 4, 1, QStringLiteral("5102"));
        campo(tcStr, QStringLiteral("I09"), QStringLiteral("uCom"), 1, 6, 1, QStringLiteral("UN"));
        // Runs from 1.5 to 81 over the items, so the number of digits varies.
        campo(tcDe4, QStringLiteral("I10"), QStringLiteral("qCom"), 1, 11, 1, 1.5 * i);
        // 10.0 / 3 has no finite decimal form, so the ten-decimal format always has something to
        // round.
        campo(tcDe10, QStringLiteral("I10a"), QStringLiteral("vUnCom"), 1, 11, 1, 10.0 / 3);
        // The one amount passed as rtl::Currency inside the QVariant; the other amounts are
        // doubles, so both kinds of value are exercised.
        campo(tcDe2, QStringLiteral("I11"), QStringLiteral("vProd"), 1, 13, 1,
              QVariant::fromValue(rtl::Currency::fromRaw(150000LL * i)));
        campo(tcStr, QStringLiteral("I12"), QStringLiteral("cEANTrib"), 0, 14, 1,
              QStringLiteral("7891000315507"));
        campo(tcStr, QStringLiteral("I13"), QStringLiteral("uTrib"), 1, 6, 1, QStringLiteral("UN"));
        campo(tcDe4, QStringLiteral("I14"), QStringLiteral("qTrib"), 1, 11, 1, 1.5 * i);
        campo(tcDe10, QStringLiteral("I14a"), QStringLiteral("vUnTrib"), 1, 11, 1, 10.0 / 3);
        // A zero with oc at 0, whereas orig below passes a zero with oc at 1.
        campo(tcDe2, QStringLiteral("I15"), QStringLiteral("vFrete"), 1, 13, 0, 0.0);
        campo(tcDe2, QStringLiteral("I17"), QStringLiteral("vDesc"), 1, 13, 0, 1.25);
        campo(tcInt, QStringLiteral("I17b"), QStringLiteral("indTot"), 1, 1, 1, 1);
        g.wGrupo(QStringLiteral("/prod"));
        g.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
        campo(tcDe2, QStringLiteral("M02"), QStringLiteral("vTotTrib"), 1, 13, 0, 4.56);
        g.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
        g.wGrupo(QStringLiteral("ICMS00"), QStringLiteral("N02"));
        campo(tcInt, QStringLiteral("N11"), QStringLiteral("orig"), 1, 1, 1, 0);
        campo(tcStr, QStringLiteral("N12"), QStringLiteral("CST"), 2, 2, 1, QStringLiteral("00"));
        campo(tcInt, QStringLiteral("N13"), QStringLiteral("modBC"), 1, 1, 1, 3);
        campo(tcDe2, QStringLiteral("N15"), QStringLiteral("vBC"), 1, 13, 1, 22.5);
        campo(tcDe4, QStringLiteral("N16"), QStringLiteral("pICMS"), 1, 7, 1, 18.0);
        campo(tcDe2, QStringLiteral("N17"), QStringLiteral("vICMS"), 1, 13, 1, 4.05);
        g.wGrupo(QStringLiteral("/ICMS00"));
        g.wGrupo(QStringLiteral("/ICMS"));
        g.wGrupo(QStringLiteral("PIS"), QStringLiteral("Q01"));
        g.wGrupo(QStringLiteral("PISAliq"), QStringLiteral("Q02"));
        campo(tcStr, QStringLiteral("Q06"), QStringLiteral("CST"), 2, 2, 1, QStringLiteral("01"));
        campo(tcDe2, QStringLiteral("Q07"), QStringLiteral("vBC"), 1, 13, 1, 22.5);
        campo(tcDe4, QStringLiteral("Q08"), QStringLiteral("pPIS"), 1, 7, 1, 1.65);
        campo(tcDe2, QStringLiteral("Q09"), QStringLiteral("vPIS"), 1, 13, 1, 0.37);
        g.wGrupo(QStringLiteral("/PISAliq"));
        g.wGrupo(QStringLiteral("/PIS"));
        g.wGrupo(QStringLiteral("COFINS"), QStringLiteral("S01"));
        g.wGrupo(QStringLiteral("COFINSAliq"), QStringLiteral("S02"));
        campo(tcStr, QStringLiteral("S06"), QStringLiteral("CST"), 2, 2, 1, QStringLiteral("01"));
        campo(tcDe2, QStringLiteral("S07"), QStringLiteral("vBC"), 1, 13, 1, 22.5);
        campo(tcDe4, QStringLiteral("S08"), QStringLiteral("pCOFINS"), 1, 7, 1, 7.6);
        campo(tcDe2, QStringLiteral("S09"), QStringLiteral("vCOFINS"), 1, 13, 1, 1.71);
        g.wGrupo(QStringLiteral("/COFINSAliq"));
        g.wGrupo(QStringLiteral("/COFINS"));
        g.wGrupo(QStringLiteral("/imposto"));
        campo(tcStr, QStringLiteral("V01"), QStringLiteral("infAdProd"), 1, 500, 0,
              QStringLiteral("Garantia de 12 meses"));
        campo(tcStr, QStringLiteral("V02"), QStringLiteral("xPed"), 1, 15, 0,
              QStringLiteral("PED-%1").arg(i));
        campo(tcInt, QStringLiteral("V03"), QStringLiteral("nItemPed"), 1, 6, 0, i);
        // Empty although the minimum length is 36. With oc at 0 this must raise no alert, because
        // an alert makes the benchmark report an error.
        campo(tcStr, QStringLiteral("V04"), QStringLiteral("nFCI"), 36, 36, 0, QString());
        campo(tcStr, QStringLiteral("V05"), QStringLiteral("xCampo"), 1, 20, 0, QString());
        campo(tcDe2, QStringLiteral("V06"), QStringLiteral("vItem"), 1, 13, 0, 0.0);
        g.wGrupo(QStringLiteral("/det"));
    }
    g.wGrupo(QStringLiteral("/infNFe"));
    g.wGrupo(QStringLiteral("/NFe"));
    // Counts calls, not tags written, so empty and zero values are included.
    return campos;
}

// One generator serves the whole run, so after the first note the measurement reflects a writer
// whose buffer has already grown.
void BM_EscreverNotaDe2000Campos(benchmark::State &state)
{
    TGerador g;
    // Set once before the first note. The first three entries are the beginnings of the three
    // outermost groups that escreverNota() opens; obsCont and obsFisco do not occur in this note.
    g.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    int campos = 0;
    for (auto _ : state) {
        campos = escreverNota(g);
        // Makes the compiler treat the written text as used, so the work cannot be dropped.
        // constData() does not detach or copy the string.
        benchmark::DoNotOptimize(g.ArquivoFormatoXML.constData());
    }
    // Tested after the loop to stay out of the timing. Looking at the last note is enough, since
    // each iteration writes the same input.
    if (!g.ListaDeAlertas.isEmpty())
        state.SkipWithError(g.ListaDeAlertas.first().toUtf8().constData());
    state.counters["campos"] = campos;
    // kIsRate divides the number of iterations by the measured seconds: 4,000 notes in 2 seconds
    // are shown as 2,000 per second.
    state.counters["notas/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EscreverNotaDe2000Campos);

} // namespace

// Expands to main(), which reads the command-line options and runs the registered benchmark.
BENCHMARK_MAIN();
