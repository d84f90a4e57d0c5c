/*
 * Pins the descriptive texts that go with the invoice's codes: the nature of the operation, the
 * special tax regime, ISS retention and yes or no. The nature's text depends on the provider as
 * well as on the value, so one test settles which natures have a text at all and the next compares
 * exact wording. Values outside an enumeration must give empty text.
 */
#include "nfsedanfse.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The expected texts carry accents, so this source has to stay in UTF-8; in another encoding the
// comparisons would fail on the accented letters.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

TEST(NFSeDanfse, NaturezasSemDescricao)
{
    const TnfseNaturezaOperacao vazias[] = {no0,   no7,   no8,   no9,   no10,  no11, no12, no13,  no14,
                                            no15,  no17,  no18,  no50,  no53,  no54, no55, no56,  no57,
                                            no60,  no65,  no66,  no67,  no70,  no71, no72, no102, no104,
                                            no105, no109, no116, no117, no118, no551};
    int comTexto = 0;
    // Walks the whole enumeration, so a new nature without a text fails until it joins the list
    // above, and one with a text changes the count below.
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseNaturezaOperacao>(); ++i) {
        const auto v = static_cast<TnfseNaturezaOperacao>(i);
        const bool vazia = std::find(std::begin(vazias), std::end(vazias), v) != std::end(vazias);
        // For these four providers the wording may differ, but whether a text exists must not.
        for (TnfseProvedor p : {proNenhum, proThema, proPublica, proGINFES})
            EXPECT_EQ(NaturezaOperacaoDescricao(v, p).isEmpty(), vazia) << i;
        comTexto += !vazia;
    }
    // The 33 natures listed above and these 62 make 95 values, ordinals 0 to 94. The next test
    // relies on this when it uses 95 as the first ordinal outside the enumeration.
    EXPECT_EQ(comTexto, 62);
}

TEST(NFSeDanfse, NaturezasPorProvedor)
{
    // The rows pair providers on natures where the wording turns on them: no63 is "sem retenção"
    // for proThema and "com retenção" for proGINFES, and no64 is the other way round for proThema
    // and proPublica. The number that opens a text is part of the wording and need not be the
    // enumerator's, as no114 and no52 show.
    struct
    {
        TnfseNaturezaOperacao valor;
        TnfseProvedor provedor;
        const char *texto;
    } casos[] = {
        {no1, proThema, "1 - Tributação no município"},
        {no1, proPublica, "1 - Tributação no município"},
        {no63, proThema, "6.3 - Tributação fora do municipio sem retenção de ISS"},
        {no63, proGINFES, "6.3 - Tributação fora do municipio com retenção de ISS"},
        {no64, proThema, "6.4 - Tributacao fora do municipio com retenção de ISS"},
        {no64, proPublica, "6.4 - Tributacao fora do municipio sem retenção de ISS"},
        {no511, proPublica, "511 - ISS devido para outro município (Simples Nacional)"},
        {no511, proThema, "511 - Prestação de serviço no município - iss mensal sem retenção na fonte"},
        {no114, proNenhum, "104 - ISS devido para origem prestado outro Município"},
        {no52, proNenhum, "9 - Tributacao No Municipio Sem Retenção de ISS"},
        {no952, proNenhum,
         "952 - ISS retido ou sujeito à substituição tributária, devido para outro município (prestador "
         "optante pelo Simples"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NaturezaOperacaoDescricao(c.valor, c.provedor), s(c.texto)) << int(c.valor);
    EXPECT_EQ(NaturezaOperacaoDescricao(static_cast<TnfseNaturezaOperacao>(95), proNenhum), QString());
}

TEST(NFSeDanfse, DemaisTextos)
{
    EXPECT_EQ(RegimeEspecialTributacaoDescricao(retNenhum), s("0 - Nenhum"));
    EXPECT_EQ(RegimeEspecialTributacaoDescricao(retMicroempresarioIndividual),
              s("5 - Microempresário Individual (MEI)"));
    EXPECT_EQ(RegimeEspecialTributacaoDescricao(retOutros), s("14 - Outros/Sem Vinculo"));
    EXPECT_EQ(RegimeEspecialTributacaoDescricao(static_cast<TnfseRegimeEspecialTributacao>(15)), QString());
    // Relies on retOutros being the last regime, ordinal 14. Each text must open with its own
    // ordinal, such as "5 - " for the fifth regime after retNenhum.
    for (int i = 0; i <= retOutros; ++i)
        EXPECT_TRUE(RegimeEspecialTributacaoDescricao(static_cast<TnfseRegimeEspecialTributacao>(i))
                        .startsWith(QString::number(i) + s(" - ")));
    EXPECT_EQ(IssRetidoDescricao(irRetencao), s("1 - Sim"));
    EXPECT_EQ(IssRetidoDescricao(irNormal), s("2 - Não"));
    EXPECT_EQ(IssRetidoDescricao(irSubstituicao), s("3 - Substituição"));
    EXPECT_EQ(IssRetidoDescricao(static_cast<SituacaoIssRetido>(3)), QString());
    EXPECT_EQ(SimNaoNFSeDescricao(snSim), s("Sim"));
    EXPECT_EQ(SimNaoNFSeDescricao(snNao), s("Não"));
    EXPECT_EQ(SimNaoNFSeDescricao(static_cast<TnfseSimNao>(2)), QString());
}

} // namespace
