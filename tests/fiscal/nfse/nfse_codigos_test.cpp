/*
 * Pins the tables that turn the service invoice's enumerations into text codes and back. Tables
 * that follow declaration order go through two template helpers, one for codes that are both
 * written and read and one for codes checked in writing only. The other tests cover what a plain
 * list cannot express: codes equal to the enumerator's name, reading that refuses near matches, a
 * reader that is not the inverse of its writer, and retention codes that depend on the provider.
 */
#include "nfsecodigos.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

template <typename E> using ParaCodigo = QString (*)(E);
template <typename E> using ParaValor = E (*)(bool &, const QString &);

// Writes every value and reads the code back, also in the other letter case;
// a code no row holds reads as the fallback with ok false.
template <typename E>
void IdaEVolta(ParaCodigo<E> escreve, ParaValor<E> le, const std::vector<const char *> &codigos, E queda)
{
    // Position is the contract here: codigos[i] must be the code of the value with ordinal i, so a
    // list follows the enumeration's order from 0. For TipoRPS the list is 1, 2, 3, 0, which makes
    // "0" the code of ordinal 3.
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        const E v = static_cast<E>(i);
        const QString codigo = s(codigos[i]);
        EXPECT_EQ(escreve(v), codigo) << i;
        // Starts as false so that a reader which forgets to set it on success fails the check
        // below.
        bool ok = false;
        EXPECT_EQ(le(ok, codigo), v) << codigos[i];
        EXPECT_TRUE(ok) << codigos[i];
        EXPECT_EQ(le(ok, codigo.toLower()), v) << codigos[i];
        EXPECT_TRUE(ok);
        // A blank before a real code must make the reading fail, as codes are not trimmed. An
        // empty code is left out, since only the blank itself would remain.
        if (!codigo.isEmpty()) {
            EXPECT_EQ(le(ok, QLatin1Char(' ') + codigo), queda) << codigos[i];
            EXPECT_FALSE(ok) << codigos[i];
        }
    }
    // The first ordinal past the list must write as empty text. This also catches a list that is
    // too short: a value added to the enumeration with a code of its own would write something
    // here.
    EXPECT_EQ(escreve(static_cast<E>(codigos.size())), QString());
    bool ok = true;
    EXPECT_EQ(le(ok, s("?")), queda);
    EXPECT_FALSE(ok);
}

// For writers whose reader is missing from the round trip. ResponsavelRetencao is here because its
// empty code does not read back as the value that wrote it, so IdaEVolta would fail on it.
template <typename E> void SoEscrita(ParaCodigo<E> escreve, const std::vector<const char *> &codigos)
{
    for (std::size_t i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(escreve(static_cast<E>(i)), s(codigos[i])) << i;
    EXPECT_EQ(escreve(static_cast<E>(codigos.size())), QString());
}

TEST(NFSeCodigos, TodasAsTabelasIdaEVolta)
{
    IdaEVolta<TnfseStatusRPS>(StatusRPSToStr, StrToStatusRPS, {"1", "2"}, srNormal);
    IdaEVolta<TnfseExigibilidadeISS>(ExigibilidadeISSToStr, StrToExigibilidadeISS,
                                     {"1", "2", "3", "4", "5", "6", "7", "8"}, exiExigivel);
    IdaEVolta<TnfseRegimeEspecialTributacao>(
        RegimeEspecialTributacaoToStr, StrToRegimeEspecialTributacao,
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}, retNenhum);
    // The same enumeration has two code pairs, and their fallbacks differ: an unknown digit reads
    // as snSim, an unknown letter as snNao.
    IdaEVolta<TnfseSimNao>(SimNaoNFSeToStr, StrToSimNaoNFSe, {"1", "2"}, snSim);
    IdaEVolta<TnfseSimNao>(SimNaoNFSeToSN, SNToSimNaoNFSe, {"S", "N"}, snNao);
    IdaEVolta<TipoRPS>(TipoRPSToStr, StrToTipoRPS, {"1", "2", "3", "0"}, trRPS);
    IdaEVolta<CondicaoPagamentoNFSe>(
        CondicaoPagamentoToStr, StrToCondicaoPagamento,
        {"A_VISTA", "NA_APRESENTACAO", "A_PRAZO", "CARTAO_CREDITO", "CARTAO_DEBITO"}, cpAVista);
    IdaEVolta<TnfseTTributacaoRPS>(TTributacaoRPSToStr, StrToTTributacaoRPS,
                                   {"T", "F", "A", "B", "M", "N", "X", "V", "P"}, ttTribnoMun);
    IdaEVolta<OperacaoServico>(OperacaoServicoToStr, StrToOperacaoServico, {"A", "B", "C", "D", "J"}, opA);
    IdaEVolta<TributacaoServico>(TributacaoServicoToStr, StrToTributacaoServico,
                                 {"C", "E", "F", "K", "N", "T", "G", "H", "M"}, tbC);
    IdaEVolta<UnidadeItemNFSe>(UnidadeItemToStr, StrToUnidadeItem, {"1", "2"}, uiCodigo1);

    // The last two codes are swapped against the order of the values: CARTAO_CREDITO, the fourth,
    // writes "5" and CARTAO_DEBITO, the fifth, writes "4".
    SoEscrita<CondicaoPagamentoNFSe>(CondicaoParcelaToStr, {"1", "2", "3", "5", "4"});
    SoEscrita<ResponsavelRetencaoNFSe>(ResponsavelRetencaoToStr, {"1", "2", ""});
    SoEscrita<TnfseTEmissao>(TipoEmissaoNFSeToStr, {"N", "C"});
    SoEscrita<TnfseTEmpreitadaGlobal>(EmpreitadaGlobalToStr, {"1", "2"});
    SoEscrita<TipoFreteNFSe>(TipoFreteNFSeToStr, {"0", "1"});
    SoEscrita<TnfseCanhoto>(CanhotoNFSeToStr, {"0", "1", "2"});
    SoEscrita<TnfseRegRec>(RegRecToStr, {"", "00", "02", "03", "04", "07", "08", "09", "11", "12"});
    SoEscrita<TnfseFrmRec>(FrmRecToStr, {"", "00", "01", "03", "04", "05", "06", "07"});
}

TEST(NFSeCodigos, NaturezaDaOperacaoEhONumeroDoValor)
{
    // The loop runs over the enumeration's own count, so a new nature is checked without touching
    // this test. Its code is its name without the first two letters, as in no17 and "17", which
    // makes renaming an enumerator a change of its code.
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseNaturezaOperacao>(); ++i) {
        const auto v = static_cast<TnfseNaturezaOperacao>(i);
        const QString codigo = NaturezaOperacaoToStr(v);
        EXPECT_EQ(codigo, NomeEnumeradoNFSe(v).mid(2));
        bool ok = false;
        EXPECT_EQ(StrToNaturezaOperacao(ok, codigo), v);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(NaturezaOperacaoToStr(no17), s("17"));
    EXPECT_EQ(NaturezaOperacaoToStr(no991), s("991"));
    bool ok = true;
    // Codes are compared as text, so "017" is not taken for 17. "16" fails because no value has
    // that number, although 15 and 17 exist.
    EXPECT_EQ(StrToNaturezaOperacao(ok, s("017")), no0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToNaturezaOperacao(ok, s("16")), no0);
    EXPECT_FALSE(ok);
}

TEST(NFSeCodigos, LeituraSemAparoNemNumero)
{
    struct
    {
        const char *texto;
        TnfseExigibilidadeISS valor;
        bool ok;
    } casos[] = {{"01", exiExigivel, false}, {" 1", exiExigivel, false}, {"1 ", exiExigivel, false},
                 {"", exiExigivel, false},   {"8", exiISSFixo, true},    {"9", exiExigivel, false}};
    for (const auto &c : casos) {
        // Starts as the opposite of the expected result, so the reader has to write it in both
        // outcomes.
        bool ok = !c.ok;
        EXPECT_EQ(StrToExigibilidadeISS(ok, s(c.texto)), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    bool ok = true;
    EXPECT_EQ(StrToStatusRPS(ok, s("")), srNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToStatusRPS(ok, s("3")), srNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SNToSimNaoNFSe(ok, s("X")), snNao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SNToSimNaoNFSe(ok, s("s")), snSim);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTTributacaoRPS(ok, s("x")), ttTribnoMunSuspensa);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCondicaoPagamento(ok, s("a_prazo")), cpAPrazo);
    EXPECT_TRUE(ok);
}

TEST(NFSeCodigos, SituacaoDoLoteSoLeitura)
{
    const char *codigos[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        EXPECT_EQ(StrToSituacaoLoteRPS(ok, s(codigos[i])), static_cast<SituacaoLoteRPS>(i));
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    // Past the last code the reader still returns a value, so a caller can tell this from a real
    // slNaoRecebido only through ok.
    EXPECT_EQ(StrToSituacaoLoteRPS(ok, s("5")), slNaoRecebido);
    EXPECT_FALSE(ok);
}

TEST(NFSeCodigos, ResponsavelPelaRetencao)
{
    // Here empty text is a valid code and not a failure: it reads as rrPrestador with ok true,
    // while the unknown "3" falls back to rrTomador.
    bool ok = false;
    EXPECT_EQ(StrToResponsavelRetencao(ok, s("")), rrPrestador);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToResponsavelRetencao(ok, s("1")), rrTomador);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToResponsavelRetencao(ok, s("2")), rrPrestador);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToResponsavelRetencao(ok, s("3")), rrTomador);
    EXPECT_FALSE(ok);
    // Only the intermediary is written as the empty code.
    EXPECT_EQ(ResponsavelRetencaoToStr(rrPrestador), s("2"));
    // Writing and reading are not inverse for this value: rrIntermediario writes empty text, which
    // reads back as rrPrestador.
    EXPECT_EQ(ResponsavelRetencaoToStr(rrIntermediario), s(""));
}

TEST(NFSeCodigos, IssRetidoPorProvedor)
{
    struct
    {
        SituacaoIssRetido valor;
        TnfseProvedor provedor;
        const char *codigo;
    } escrita[] = {
        {irRetencao, proAdm, "1"},        {irNormal, proAdm, "0"},
        {irSubstituicao, proAdm, "0"},    {irRetencao, proCenti, "1"},
        {irNormal, proCenti, "2"},        {irSubstituicao, proCenti, "3"},
        {irRetencao, proISSNet, "1"},     {irNormal, proISSNet, "2"},
        {irSubstituicao, proISSNet, "3"}, {static_cast<SituacaoIssRetido>(3), proISSNet, ""},
    };
    // The provider selects the code set. proAdm writes "0" for both irNormal and irSubstituicao,
    // where proCenti and proISSNet write "2" and "3"; an ordinal outside the enumeration writes
    // empty text.
    for (const auto &c : escrita)
        EXPECT_EQ(IssRetidoToStr(c.valor, c.provedor), s(c.codigo)) << c.valor << " " << c.provedor;

    struct
    {
        const char *codigo;
        TnfseProvedor provedor;
        SituacaoIssRetido valor;
        bool ok;
    } leitura[] = {
        {"0", proCenti, irNormal, true},       {"1", proCenti, irRetencao, true},
        {"2", proCenti, irSubstituicao, true}, {"3", proCenti, irNormal, false},
        {"0", proAdm, irNormal, true},         {"1", proAdm, irRetencao, true},
        {"9", proAdm, irNormal, false},        {"2", proAdm, irNormal, false},
        {"0", proISSNet, irRetencao, false},   {"1", proISSNet, irRetencao, true},
        {"2", proISSNet, irNormal, true},      {"3", proNenhum, irSubstituicao, true},
    };
    // Reading has its own table for each provider, so "2" means irSubstituicao for proCenti,
    // irNormal for proISSNet and nothing for proAdm. The fallback varies too: an unknown code
    // gives irNormal for proCenti and proAdm, but irRetencao for proISSNet.
    for (const auto &c : leitura) {
        bool ok = !c.ok;
        EXPECT_EQ(StrToIssRetido(ok, s(c.codigo), c.provedor), c.valor) << c.codigo << " " << c.provedor;
        EXPECT_EQ(ok, c.ok) << c.codigo << " " << c.provedor;
    }
}

} // namespace
