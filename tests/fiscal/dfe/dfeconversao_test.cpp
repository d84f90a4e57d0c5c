// Code conversions: the two table routines with their position rules, and
// every row of the general document codes checked in both directions.
#include "dfeauxiliar.h"
#include "dfeconversao.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// The frame itself, over a table in which a code and a value stand twice.
constexpr QStringView kCodigos[] = {u"A", u"", u"b", u"A", u"c"};
// Position links the two arrays, so they must keep the same length and order. The rows read as
// A-7, empty-8, b-9, A-10 and c-9: code "A" stands at positions 0 and 3, value 9 at positions 2
// and 4.
constexpr int kValores[] = {7, 8, 9, 10, 9};

// The expected results fix the search order of both routines: where a code or a value repeats, the
// row nearest the end wins. Swapping two equal rows in a real table therefore changes what is read
// or written.
TEST(DfeConversao, PosteriorVenceNosDoisSentidos)
{
    // Starts as the opposite of the expected outcome, so the first successful read has to set it.
    bool ok = false;
    EXPECT_EQ(StrToEnumerado(ok, u("A"), kCodigos, kValores), 10); // code "A" twice: the later row
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToEnumerado(ok, u("a"), kCodigos, kValores), 10); // case ignored
    EXPECT_TRUE(ok);
    // Here the table holds the small letter and the input the capital, the reverse of the "a" case
    // above, so case must be ignored on both sides.
    EXPECT_EQ(StrToEnumerado(ok, u("B"), kCodigos, kValores), 9);
    EXPECT_TRUE(ok);
    // A null QString compares equal to the empty code at position 1, hence 8 with success and not
    // the failure value 7.
    EXPECT_EQ(StrToEnumerado(ok, QString(), kCodigos, kValores), 8); // the empty code is a code
    EXPECT_TRUE(ok);
    EXPECT_EQ(EnumeradoToStr(9, kCodigos, kValores), u("c")); // value 9 twice: the later code
    // Value 7 stands only at position 0 and is written "A", yet reading "A" gives 10. With
    // repeated codes a value need not survive the trip to text and back.
    EXPECT_EQ(EnumeradoToStr(7, kCodigos, kValores), u("A"));
    // Value 8 has the empty code, so its text equals the answer for the unlisted 99 below. A
    // caller can't tell the two apart by the text.
    EXPECT_EQ(EnumeradoToStr(8, kCodigos, kValores), QString());
    EXPECT_EQ(EnumeradoToStr(99, kCodigos, kValores), QString()); // unlisted value
}

// A failed read still returns a usable value, the first of the value array, and only ok shows that
// nothing matched.
TEST(DfeConversao, FalhaDevolveOPrimeiroValorSemAparar)
{
    // An unknown letter, a blank before, a blank after, a doubled code and a lone tab. If blanks
    // were trimmed, "A " would give 10 and the tab would become the empty code and give 8.
    for (const char *s : {"d", " A", "A ", "AA", "\t"}) {
        // Starts true so that the routine has to clear it on each refusal.
        bool ok = true;
        EXPECT_EQ(StrToEnumerado(ok, u(s), kCodigos, kValores), 7) << s;
        EXPECT_FALSE(ok) << s;
    }
    // This routine takes a position and not a value, so it needs no value array. Position 0 gives
    // "A" and position 4, the last of the five, gives "c".
    EXPECT_EQ(EnumeradoToStrIndice(0, kCodigos), u("A"));
    EXPECT_EQ(EnumeradoToStrIndice(4, kCodigos), u("c"));
    // Position 5 is the first past the end and -1 lies before the start. Both must give empty text
    // and must not read outside the array.
    EXPECT_EQ(EnumeradoToStrIndice(5, kCodigos), QString());
    EXPECT_EQ(EnumeradoToStrIndice(-1, kCodigos), QString());
}

// Describes one pair of conversion routines for confere. The tables below fill it by position in
// braces, so moving or inserting a field means changing each of them.
template <typename E>
struct Tabela
{
    // Used only to label failures, since the same checks run for many tables.
    const char *nome;
    QString (*paraTexto)(E);
    // Returns the member and reports success through the bool, the same contract as
    // StrToEnumerado.
    E (*deTexto)(bool &, const QString &);
    // Each row is also read back and must give the same member. A code that is only accepted on
    // reading, such as "0" for RTRegimeNormal, belongs in le alone.
    std::vector<std::pair<E, const char *>> escreve; // every member with the code written
    std::vector<std::pair<const char *, E>> le;      // every code read with its member
    // The member expected from a refused read. It has to be given per table because it need not be
    // the first one: TdfeIndTot falls back to its second member.
    E falha;
    // Texts that must fail. Reading ignores case, so a listed code in other capitals doesn't
    // belong here.
    std::vector<const char *> recusa;
};

// Runs three passes: members written and read back, codes read in several spellings, and texts
// refused. The checks are EXPECT, so one wrong row doesn't hide the rows after it.
template <typename E>
void confere(const Tabela<E> &t)
{
    // Adds the table name to each failure reported until the function returns; without it the
    // message would not say which conversion broke.
    SCOPED_TRACE(t.nome);
    for (const auto &[valor, codigo] : t.escreve) {
        // The cast prints the ordinal as a number, whatever the underlying type of the enumeration
        // is.
        EXPECT_EQ(t.paraTexto(valor), u(codigo)) << "membro " << int(valor);
        bool ok = false;
        EXPECT_EQ(t.deTexto(ok, u(codigo)), valor) << "volta de " << codigo;
        EXPECT_TRUE(ok) << codigo;
    }
    for (const auto &[codigo, valor] : t.le) {
        // Digits look the same in the three spellings, so this matters for codes with letters:
        // "2B" is also tried as "2b".
        for (const QString &s : {u(codigo), u(codigo).toLower(), u(codigo).toUpper()}) {
            bool ok = false;
            EXPECT_EQ(t.deTexto(ok, s), valor) << "codigo " << qPrintable(s);
            EXPECT_TRUE(ok) << qPrintable(s);
        }
        // The empty code is left out because a blank before it gives just " ". Tables that accept
        // the empty code list " " among the refused texts where that matters, as IndPag and CRT
        // do.
        if (*codigo) {
            bool ok = true;
            // For code "1" the text read is " 1", which must be refused and not trimmed to a
            // match.
            EXPECT_EQ(t.deTexto(ok, u(" ") + u(codigo)), t.falha) << "codigo com branco " << codigo;
            EXPECT_FALSE(ok);
        }
    }
    for (const char *codigo : t.recusa) {
        // Set to true again for each text, so a refusal has to clear it every time.
        bool ok = true;
        EXPECT_EQ(t.deTexto(ok, u(codigo)), t.falha) << "recusa " << codigo;
        EXPECT_FALSE(ok) << codigo;
    }
}

// In the one-to-one tables the second list is the first with its sides swapped. The lists differ
// where several codes lead to one member, as in CRT and RegTrib.
TEST(DfeConversao, CodigosGeraisNosDoisSentidos)
{
    // "12" is made of two valid digits but is refused, so the whole text is compared. A failed
    // read gives taProducao, the same as code "1", so callers must look at ok before using the
    // member.
    confere(Tabela<TdfeTipoAmbiente>{"TpAmb",
                                     TpAmbToStr,
                                     StrToTpAmb,
                                     {{taProducao, "1"}, {taHomologacao, "2"}},
                                     {{"1", taProducao}, {"2", taHomologacao}},
                                     taProducao,
                                     {"3", "", "0", "12"}});
    // Codes begin at "1" but ordinals at 0, so teOffLine is written "9" and has ordinal 8. "10"
    // and "1 " show that a valid first character is not enough.
    confere(Tabela<TdfeTipoEmissao>{"TpEmis",
                                    TpEmisToStr,
                                    StrToTpEmis,
                                    {{teNormal, "1"},
                                     {teContingencia, "2"},
                                     {teSCAN, "3"},
                                     {teDPEC, "4"},
                                     {teFSDA, "5"},
                                     {teSVCAN, "6"},
                                     {teSVCRS, "7"},
                                     {teSVCSP, "8"},
                                     {teOffLine, "9"}},
                                    {{"1", teNormal},
                                     {"2", teContingencia},
                                     {"3", teSCAN},
                                     {"4", teDPEC},
                                     {"5", teFSDA},
                                     {"6", teSVCAN},
                                     {"7", teSVCRS},
                                     {"8", teSVCSP},
                                     {"9", teOffLine}},
                                    teNormal,
                                    {"0", "10", "", "1 "}});
    // "0" is a real code here and its member is also the failure result. Reading "0" and reading
    // "6" both give tiSemGeracao, and only ok differs.
    confere(Tabela<TdfeTipoImpressao>{"TpImp",
                                      TpImpToStr,
                                      StrToTpImp,
                                      {{tiSemGeracao, "0"},
                                       {tiRetrato, "1"},
                                       {tiPaisagem, "2"},
                                       {tiSimplificado, "3"},
                                       {tiNFCe, "4"},
                                       {tiMsgEletronica, "5"}},
                                      {{"0", tiSemGeracao},
                                       {"1", tiRetrato},
                                       {"2", tiPaisagem},
                                       {"3", tiSimplificado},
                                       {"4", tiNFCe},
                                       {"5", tiMsgEletronica}},
                                      tiSemGeracao,
                                      {"6", ""}});
    confere(Tabela<TdfeProcEmi>{"ProcEmi",
                                ProcEmiToStr,
                                StrToProcEmi,
                                {{pem0, "0"}, {pem1, "1"}, {pem2, "2"}, {pem3, "3"}},
                                {{"0", pem0}, {"1", pem1}, {"2", pem2}, {"3", pem3}},
                                pem0,
                                {"4", ""}});
    // The empty text is a code of its own and reads as ipgVazio with success, so it can't stand
    // among the refused ones. A single blank is not the same and falls back to ipg0.
    confere(Tabela<TdfeIndPag>{"IndPag",
                               IndPagToStr,
                               StrToIndPag,
                               {{ipg0, "0"}, {ipg1, "1"}, {ipg2, "2"}, {ipgVazio, ""}},
                               {{"0", ipg0}, {"1", ipg1}, {"2", ipg2}, {"", ipgVazio}},
                               ipg0,
                               {"3", " "}});
    // Empty text is a failure here, unlike in IndPag: it gives tnEntrada with ok false.
    confere(Tabela<TdfeTpNF>{"TpNF",
                             TpNFToStr,
                             StrToTpNF,
                             {{tnEntrada, "0"}, {tnSaida, "1"}},
                             {{"0", tnEntrada}, {"1", tnSaida}},
                             tnEntrada,
                             {"2", ""}});
    // The refused "0" and "4" are the neighbours just outside the range "1" to "3".
    confere(Tabela<TdfeIdDest>{"IdDest",
                               IdDestToStr,
                               StrToIdDest,
                               {{idd1, "1"}, {idd2, "2"}, {idd3, "3"}},
                               {{"1", idd1}, {"2", idd2}, {"3", idd3}},
                               idd1,
                               {"0", "4", ""}});
    confere(Tabela<TdfeIndFinal>{"IndFinal",
                                 IndFinalToStr,
                                 StrToIndFinal,
                                 {{ifin0, "0"}, {ifin1, "1"}},
                                 {{"0", ifin0}, {"1", ifin1}},
                                 ifin0,
                                 {"2", ""}});
    // The codes jump from "5" to "9", and the three between them are refused. Since ipres9 has
    // ordinal 6, a cast between number and member would give the wrong code.
    confere(Tabela<TdfeIndPres>{"IndPres",
                                IndPresToStr,
                                StrToIndPres,
                                {{ipres0, "0"},
                                 {ipres1, "1"},
                                 {ipres2, "2"},
                                 {ipres3, "3"},
                                 {ipres4, "4"},
                                 {ipres5, "5"},
                                 {ipres9, "9"}},
                                {{"0", ipres0},
                                 {"1", ipres1},
                                 {"2", ipres2},
                                 {"3", ipres3},
                                 {"4", ipres4},
                                 {"5", ipres5},
                                 {"9", ipres9}},
                                ipres0,
                                {"6", "7", "8", ""}});
    // Another gap: the third member has code "9", so "3" must not be taken for it.
    confere(Tabela<TdfeIndIEDest>{"IndIEDest",
                                  IndIEDestToStr,
                                  StrToIndIEDest,
                                  {{iie1, "1"}, {iie2, "2"}, {iie9, "9"}},
                                  {{"1", iie1}, {"2", iie2}, {"9", iie9}},
                                  iie1,
                                  {"3", ""}});
    // crt3 stands twice: with the empty code and with "3"; the later one is written.
    confere(Tabela<TdfeCRT>{"CRT",
                            CRTToStr,
                            StrToCRT,
                            {{crt1, "1"}, {crt2, "2"}, {crt3, "3"}},
                            {{"", crt3}, {"1", crt1}, {"2", crt2}, {"3", crt3}},
                            crt3,
                            {"4", "0", " "}});
    // "0" and "3" both read as the normal regime, which is written "3".
    confere(Tabela<TdfeRegTrib>{"RegTrib",
                                RegTribToStr,
                                StrToRegTrib,
                                {{RTSimplesNacional, "1"}, {RTRegimeNormal, "3"}},
                                {{"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}},
                                RTRegimeNormal,
                                {"2", ""}});
    // The codes mix a digit and a letter, and neither half alone is accepted. The empty code reads
    // as ecfVazio with success, while "2E" gives the same member with ok false.
    confere(Tabela<TdfeRefECFMod>{"RefECFMod",
                                  RefECFModToStr,
                                  StrToRefECFMod,
                                  {{ecfVazio, ""}, {ecf2B, "2B"}, {ecf2C, "2C"}, {ecf2D, "2D"}},
                                  {{"", ecfVazio}, {"2B", ecf2B}, {"2C", ecf2C}, {"2D", ecf2D}},
                                  ecfVazio,
                                  {"2E", "2", "B"}});
    // The first member has the code "1"; a failed read gives the second.
    confere(Tabela<TdfeIndTot>{"IndTot",
                               IndTotToStr,
                               StrToIndTot,
                               {{itot1, "1"}, {itot0, "0"}},
                               {{"1", itot1}, {"0", itot0}},
                               itot0,
                               {"x", "2", ""}});
    // The codes run from "0" to "4" and then jump to "9", so "5" is refused although there is a
    // sixth member.
    confere(Tabela<TdfeIndProc>{"IndProc",
                                IndProcToStr,
                                StrToIndProc,
                                {{iprSEFAZ, "0"},
                                 {iprJusticaFederal, "1"},
                                 {iprJusticaEstadual, "2"},
                                 {iprSECEXRFB, "3"},
                                 {iprCONFAZ, "4"},
                                 {iprOutros, "9"}},
                                {{"0", iprSEFAZ},
                                 {"1", iprJusticaFederal},
                                 {"2", iprJusticaEstadual},
                                 {"3", iprSECEXRFB},
                                 {"4", iprCONFAZ},
                                 {"9", iprOutros}},
                                iprSEFAZ,
                                {"5", ""}});
    // The member order is the reverse of the codes: indSim comes first and is written "1". It is
    // also the failure result, so a refused "S" or empty text looks like a yes unless ok is
    // checked.
    confere(Tabela<TdfeIndicador>{"Indicador",
                                  IndicadorToStr,
                                  StrToIndicador,
                                  {{indSim, "1"}, {indNao, "0"}},
                                  {{"1", indSim}, {"0", indNao}},
                                  indSim,
                                  {"2", "S", ""}});
}

// Pins numbers that the code tables don't show. Adding a member before one of these, or sorting
// the members by code, breaks a check here even when each code still converts correctly.
TEST(DfeConversao, OrdinaisDasEnumeracoes)
{
    // The ordinals are stored and shared; the member order is part of the type.
    EXPECT_EQ(int(itot1), 0);
    // Ordinal and code are opposite in this type: itot0 has ordinal 1 and code "0", itot1 has
    // ordinal 0 and code "1".
    EXPECT_EQ(int(itot0), 1);
    EXPECT_EQ(int(indSim), 0);
    // The empty code adds a table row for crt3 but no member, so it stays third.
    EXPECT_EQ(int(crt3), 2);
    EXPECT_EQ(int(RTRegimeNormal), 1);
    EXPECT_EQ(int(ipgVazio), 3);
    // Six members come before it, so the ordinal is 6 while the code is "9".
    EXPECT_EQ(int(ipres9), 6);
    EXPECT_EQ(int(teOffLine), 8);
    EXPECT_EQ(int(fgtSempre), 3);
    // Fixes the storage size at one byte, which matters to anything that lays out or copies the
    // raw value.
    EXPECT_EQ(sizeof(TdfeTipoEmissao), 1u);
}

TEST(DfeConversao, IndicadorExEDescricoes)
{
    // No indication is written as empty text, which is different from iexNao, written "0".
    EXPECT_EQ(IndicadorExToStr(iexNenhum), QString());
    EXPECT_EQ(IndicadorExToStr(iexSim), u("1"));
    EXPECT_EQ(IndicadorExToStr(iexNao), u("0"));
    // The descriptions are compared in full, with accents, capitals and the blanks around the
    // slash.
    const std::pair<TdfeIndProc, const char *> descricoes[] = {
        {iprSEFAZ, "SEFAZ"},         {iprJusticaFederal, "JUSTIÇA FEDERAL"},
        {iprJusticaEstadual, "JUSTIÇA ESTADUAL"}, {iprSECEXRFB, "SECEX / RFB"},
        {iprCONFAZ, "CONFAZ"},       {iprOutros, "OUTROS"}};
    for (const auto &[v, d] : descricoes)
        EXPECT_EQ(IndProcToDescricao(v), u(d));
}

TEST(DfeConversao, EstadosPorCodigoIbge)
{
    // Holds 27 rows, the 26 states and the Federal District, keyed by number. The order doesn't
    // matter to the loop.
    const std::pair<int, const char *> estados[] = {
        {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"},
        {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"},
        {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"},
        {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};
    for (const auto &[codigo, uf] : estados) {
        // Both routines get the same codes, so a change made in only one of the two tables shows
        // up here.
        EXPECT_EQ(CUFtoUF(codigo), u(uf)) << codigo;
        // The auxiliary unit keeps a second table of the same states.
        EXPECT_EQ(CodigoParaUF(codigo), u(uf)) << codigo;
    }
    // Unlisted numbers give empty text. -35 shows that the sign counts, since 35 is SP, and 10
    // lies just below the lowest code, 11.
    for (int codigo : {0, 99, 90, 91, -35, 10})
        EXPECT_EQ(CUFtoUF(codigo), QString()) << codigo;
}

} // namespace
