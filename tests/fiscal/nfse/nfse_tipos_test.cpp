/*
 * Checks that NFS-e enumerations, their ordinals and their text names stay in step. A template
 * helper takes an enum type with its expected count and its first and last names, then converts
 * each value to its name and back. The tests run that helper over the listed types, pin selected
 * ordinals and spellings, and confirm that two enumerations can share a value name.
 */
#include "nfsecodigos.h"
#include "nfsemetodos.h"
#include "nfseprovedores.h"
#include "nfsetipos.h"

#include <gtest/gtest.h>

namespace {

// Every value's name back to the value, and the names exactly as declared.
template <typename E> void NomesIdaEVolta(int quantidade, const char *primeiro, const char *ultimo)
{
    // A wrong count leaves this helper at once, because the casts and loop below rely on it; the
    // caller still goes on to the next type.
    ASSERT_EQ(QuantidadeEnumeradoNFSe<E>(), quantidade);
    EXPECT_EQ(NomeEnumeradoNFSe(static_cast<E>(0)), QString::fromLatin1(primeiro));
    EXPECT_EQ(NomeEnumeradoNFSe(static_cast<E>(quantidade - 1)), QString::fromLatin1(ultimo));
    // One past the last value must give an empty name, so ordinal 7 of TSchemaNFSe has none.
    EXPECT_EQ(NomeEnumeradoNFSe(static_cast<E>(quantidade)), QString());
    for (int i = 0; i < quantidade; ++i) {
        const E v = static_cast<E>(i);
        bool ok = false;
        EXPECT_EQ(StrToEnumeradoNFSe<E>(ok, NomeEnumeradoNFSe(v)), v) << i;
        EXPECT_TRUE(ok);
        // Names keep their case: the upper-cased name is no name.
        const QString maiusculo = NomeEnumeradoNFSe(v).toUpper();
        if (maiusculo != NomeEnumeradoNFSe(v)) {
            // A failed lookup returns ordinal 0, which is also a real value, so only ok tells them
            // apart: "SCHERRO" gives schErro with ok false. The lookup must clear ok itself, as
            // the successful call above left it true.
            EXPECT_EQ(StrToEnumeradoNFSe<E>(ok, maiusculo), static_cast<E>(0));
            EXPECT_FALSE(ok) << i;
        }
    }
}

TEST(NFSeTipos, NomesDosValores)
{
    NomesIdaEVolta<TSchemaNFSe>(7, "schErro", "schFecharSessao");
    NomesIdaEVolta<TVersaoNFSe>(3, "ve100", "ve200");
    NomesIdaEVolta<TnfseTagAssinatura>(4, "taSempre", "taSomenteParaNaoAssinada");
    NomesIdaEVolta<TnfseStatusRPS>(2, "srNormal", "srCancelado");
    // The digits in these names are not ordinals: with 95 values, no991 sits at 94.
    NomesIdaEVolta<TnfseNaturezaOperacao>(95, "no0", "no991");
    NomesIdaEVolta<TnfseExigibilidadeISS>(8, "exiExigivel", "exiISSFixo");
    NomesIdaEVolta<TnfseRegimeEspecialTributacao>(15, "retNenhum", "retOutros");
    NomesIdaEVolta<TnfseSimNao>(2, "snSim", "snNao");
    NomesIdaEVolta<TnfseProvedor>(124, "proNenhum", "proAbacov2");
    NomesIdaEVolta<TnfseTEmissao>(2, "teNormalNFSe", "teContigenciaNFSe");
    NomesIdaEVolta<TnfseTEmpreitadaGlobal>(2, "EgConstrucaoCivil", "EgOutros");
    NomesIdaEVolta<TTipoDANFSE>(4, "tpPadrao", "tpAdm");
    NomesIdaEVolta<TLayOutXML>(22, "loNone", "loGeisWeb");
    NomesIdaEVolta<TnfseTTributacaoRPS>(9, "ttTribnoMun", "ttExpServicos");
    NomesIdaEVolta<TnfseLogradouroLocalPrestacaoServico>(2, "llpTomador", "llpPrestador");
    NomesIdaEVolta<TnfseCanhoto>(3, "tcNenhum", "tcRodape");
    NomesIdaEVolta<TnfseRegRec>(10, "regNenhum", "regMEI");
    NomesIdaEVolta<TnfseFrmRec>(8, "frmNenhum", "frmFixoMensal");
}

TEST(NFSeTipos, OrdinaisSaoPosicoes)
{
    // Gaps in the numbering shift positions, so inserting or reordering a value breaks these
    // checks.
    EXPECT_EQ(no17, 16);
    EXPECT_EQ(no50, 18);
    EXPECT_EQ(proAbacov2, 123);
    EXPECT_EQ(loGeisWeb, 21);
    EXPECT_EQ(static_cast<int>(TSchemaNFSe::schErro), 0);
    EXPECT_EQ(trNenhum, 3);
    EXPECT_EQ(cpCartaoCredito, 3);
    EXPECT_EQ(cpCartaoDebito, 4);
    EXPECT_EQ(static_cast<int>(TnfseTagAssinatura::taSomenteParaNaoAssinada), 3);
    EXPECT_EQ(mnFecharSessao, 10);
    EXPECT_EQ(mnConsultaURL, 11);
    EXPECT_EQ(irSubstituicao, 2);
    EXPECT_EQ(tbM, 8);
    EXPECT_EQ(opJ, 4);
    static_assert(sizeof(TnfseProvedor) == 1 && sizeof(TnfseNaturezaOperacao) == 1 &&
                  sizeof(MetodoNFSe) == 1);
    // Spelling kept as declared.
    EXPECT_EQ(NomeEnumeradoNFSe(ProTecnos), QStringLiteral("ProTecnos"));
    EXPECT_EQ(NomeEnumeradoNFSe(profintelISS), QStringLiteral("profintelISS"));
    EXPECT_EQ(NomeEnumeradoNFSe(progeNFe), QStringLiteral("progeNFe"));
    EXPECT_EQ(NomeEnumeradoNFSe(proiiBrasilv2), QStringLiteral("proiiBrasilv2"));
}

// The framework's signature option and the NFS-e one live side by side.
TEST(NFSeTipos, TagAssinaturaConviveComADoDocumento)
{
    // The unqualified name belongs to the other enumeration, so both sides are cast to int to
    // compare positions.
    EXPECT_EQ(static_cast<int>(taNunca), static_cast<int>(TnfseTagAssinatura::taNunca));
    EXPECT_EQ(NomeEnumeradoNFSe(TnfseTagAssinatura::taNunca), QStringLiteral("taNunca"));
}

} // namespace
