// Tax situation codes: every row of every table in both directions, the
// ICMS CST whose written and read codes differ, and the group suffixes.
#include "conversao_tabela.h"
#include "dfeconversaotributos.h"

using namespace conversaoteste;

namespace {

// Each row holds a member, the code written for it and, where the two differ, a third string with
// the code that reads back to it. Five members need the third string because they write the same
// text as a plain member: cst10part writes "10" but is read from "10part". A write followed by a
// read therefore loses the suffix.
TEST(DfeConversaoTributos, CSTICMSEscreveUmCodigoELeOutro)
{
    // 25 is the number of rows, and cstVazio is the value a failed read gives back. It is also the
    // good reading of an empty string, so the flag alone tells the two apart. A code must match in
    // full: "1" and "41re" are only beginnings of valid codes, "sn1" runs past one, and "10PART "
    // is refused for its final blank, not its capitals.
    confere(Tabela<TdfeCSTICMS>{"CSTICMS",
                                CSTICMSToStr,
                                StrToCSTICMS,
                                25,
                                cstVazio,
                                {"99", "1", "10PART ", "41re", "sn1", "0"},
                                {{cst00, "00"},
                                 {cst10, "10"},
                                 {cst20, "20"},
                                 {cst30, "30"},
                                 {cst40, "40"},
                                 {cst41, "41"},
                                 {cst45, "45"},
                                 {cst50, "50"},
                                 {cst51, "51"},
                                 {cst60, "60"},
                                 {cst70, "70"},
                                 {cst80, "80"},
                                 {cst81, "81"},
                                 {cst90, "90"},
                                 {cst10part, "10", "10part"},
                                 {cst90part, "90", "90part"},
                                 {cst41rep, "41", "41rep"},
                                 {cstVazio, ""},
                                 {cst91, "90", "91"},
                                 {cstSN, "SN"},
                                 {cst60rep, "60", "60rep"},
                                 {cst02, "02"},
                                 {cst15, "15"},
                                 {cst53, "53"},
                                 {cst61, "61"}}});
    bool ok = false;
    // Reading ignores case: the row has "41rep", and "41REP" reaches the same member.
    EXPECT_EQ(StrToCSTICMS(ok, u("41REP")), cst41rep);
    EXPECT_TRUE(ok);
    // The written code of the suffixed members reads as the plain member.
    EXPECT_EQ(StrToCSTICMS(ok, CSTICMSToStr(cst91)), cst90);
    // cst60rep writes "60", which belongs to cst60. Code that stores the written text and reads it
    // later has to recover the repasse variant by other means.
    EXPECT_EQ(StrToCSTICMS(ok, CSTICMSToStr(cst60rep)), cst60);
}

TEST(DfeConversaoTributos, TabelasPequenasNosDoisSentidos)
{
    // The failure value orig0 is also what "0" reads to, so a caller that ignores the flag would
    // take "10" or "a" for a real origin. "00" is refused because codes are compared as text, not
    // as numbers.
    confere(Tabela<TdfeOrig>{"Orig",
                             OrigToStr,
                             StrToOrig,
                             11,
                             orig0,
                             {"10", "00", "a"},
                             {{orig0, "0"},
                              {orig1, "1"},
                              {orig2, "2"},
                              {orig3, "3"},
                              {orig4, "4"},
                              {orig5, "5"},
                              {orig6, "6"},
                              {orig7, "7"},
                              {orig8, "8"},
                              {orig9, "9"},
                              {origVazio, ""}}});
    // "104" falls in the gap between 103 and 201, and "90" is a shortened 900. Neither may slide
    // to a neighbouring member.
    confere(Tabela<TdfeCSOSN>{"CSOSN",
                              CSOSNToStr,
                              StrToCSOSN,
                              11,
                              csosnVazio,
                              {"100", "104", "0", "90"},
                              {{csosnVazio, ""},
                               {csosn101, "101"},
                               {csosn102, "102"},
                               {csosn103, "103"},
                               {csosn201, "201"},
                               {csosn202, "202"},
                               {csosn203, "203"},
                               {csosn300, "300"},
                               {csosn400, "400"},
                               {csosn500, "500"},
                               {csosn900, "900"}}});
    // mbcVazio has a row of its own, so an empty string is a good reading here, while "4", one
    // past the last code, fails and gives mbc0.
    confere(Tabela<TdfeModBC>{"ModBC",
                              ModBCToStr,
                              StrToModBC,
                              5,
                              mbc0,
                              {"4", "00"},
                              {{mbc0, "0"}, {mbc1, "1"}, {mbc2, "2"}, {mbc3, "3"}, {mbcVazio, ""}}});
    // "255" is refused although mbstVazio has that ordinal: the reader takes codes, and the code
    // of the empty member is an empty string.
    confere(Tabela<TdfeModBCST>{"ModBCST",
                                ModBCSTToStr,
                                StrToModBCST,
                                8,
                                mbst0,
                                {"7", "255"},
                                {{mbst0, "0"},
                                 {mbst1, "1"},
                                 {mbst2, "2"},
                                 {mbst3, "3"},
                                 {mbst4, "4"},
                                 {mbst5, "5"},
                                 {mbst6, "6"},
                                 {mbstVazio, ""}}});
    // The codes jump from 12 to 16 and then to 90, so they can't be worked out from a position in
    // the list. "13", "14" and "15" check the gap, and "01" checks that a leading zero isn't
    // dropped.
    confere(Tabela<TdfeMotDesICMS>{"MotDesICMS",
                                   MotDesICMSToStr,
                                   StrToMotDesICMS,
                                   15,
                                   mdi1,
                                   {"13", "14", "15", "0", "01", "91"},
                                   {{mdi1, "1"},
                                    {mdi2, "2"},
                                    {mdi3, "3"},
                                    {mdi4, "4"},
                                    {mdi5, "5"},
                                    {mdi6, "6"},
                                    {mdi7, "7"},
                                    {mdi8, "8"},
                                    {mdi9, "9"},
                                    {mdi10, "10"},
                                    {mdi11, "11"},
                                    {mdi12, "12"},
                                    {mdi16, "16"},
                                    {mdi90, "90"},
                                    {mdiVazio, ""}}});
    using Escreve = QString (*)(TdfeIndSomaST);
    using Le = TdfeIndSomaST (*)(bool &, const QString &);
    // PIS and COFINS share one table.
    for (auto par : {std::pair<Escreve, Le>{IndSomaPISSTToStr, StrToIndSomaPISST},
                     std::pair<Escreve, Le>{IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST}})
        confere(Tabela<TdfeIndSomaST>{"IndSomaST",
                                      par.first,
                                      par.second,
                                      3,
                                      isstVazio,
                                      {"2", "S"},
                                      {{isstVazio, ""}, {isst0, "0"}, {isst1, "1"}}});
    // The codes are single letters, and "NR" is refused even though both of its letters are codes:
    // the whole string has to match.
    confere(Tabela<TdfeCSitTribISSQN>{
        "CSitTribISSQN",
        CSitTribISSQNToStr,
        StrToCSitTribISSQN,
        5,
        ctissVazio,
        {"X", "NR"},
        {{ctissVazio, ""}, {ctissN, "N"}, {ctissR, "R"}, {ctissS, "S"}, {ctissI, "I"}}});
    // This table has no empty member, so an empty string is among the refused ones. A failed read
    // gives iiss1, the same value as a good "1", which leaves the flag as the only sign of
    // failure.
    confere(Tabela<TdfeIndISS>{
        "IndISS",
        IndISSToStr,
        StrToIndISS,
        7,
        iiss1,
        {"0", "8", ""},
        {{iiss1, "1"}, {iiss2, "2"}, {iiss3, "3"}, {iiss4, "4"}, {iiss5, "5"}, {iiss6, "6"}, {iiss7, "7"}}});
    // As with IndISS, empty text fails and gives the first member; "0" and "3" lie just outside
    // the two codes.
    confere(Tabela<TdfeIndIncentivo>{"IndIncentivo",
                                     IndIncentivoToStr,
                                     StrToIndIncentivo,
                                     2,
                                     iinc1,
                                     {"0", "3", ""},
                                     {{iinc1, "1"}, {iinc2, "2"}}});
    // The first row is RTISSNenhum, the last member: it is the failure value.
    confere(Tabela<TdfeRegTribISSQN>{"RegTribISSQN",
                                     RegTribISSQNToStr,
                                     StrToRegTribISSQN,
                                     7,
                                     RTISSNenhum,
                                     {"7", "", "00"},
                                     {{RTISSMicroempresaMunicipal, "1"},
                                      {RTISSEstimativa, "2"},
                                      {RTISSSociedadeProfissionais, "3"},
                                      {RTISSCooperativa, "4"},
                                      {RTISSMEI, "5"},
                                      {RTISSMEEPP, "6"},
                                      {RTISSNenhum, "0"}}});
    // "SN" joins both valid letters and must still fail. The failure value is irSim, so an ignored
    // flag turns bad input into a yes.
    confere(Tabela<TdfeindRatISSQN>{"IndRatISSQN",
                                    IndRatISSQNToStr,
                                    StrToIndRatISSQN,
                                    2,
                                    irSim,
                                    {"1", "", "SN"},
                                    {{irSim, "S"}, {irNao, "N"}}});
    // "B" follows "A" in the alphabet but has no row, so a reader that counted letters from "A"
    // would fail here.
    confere(Tabela<TdfeIndRegra>{
        "IndRegra", IndRegraToStr, StrToIndRegra, 2, irgA, {"B", ""}, {{irgA, "A"}, {irgT, "T"}}});
}

TEST(DfeConversaoTributos, VaziosTemOrdinal255)
{
    // These ordinals lie far beyond the listed codes, so the two enums have a hole in them. Code
    // that loops from the first ordinal to the last, or uses the ordinal as an array index, would
    // go wrong on the empty member.
    EXPECT_EQ(int(mbstVazio), 255);
    EXPECT_EQ(int(mdiVazio), 255);
    bool ok = false;
    // A default QString is null, not merely empty; it must still read as the empty member with the
    // flag set.
    EXPECT_EQ(int(StrToModBCST(ok, QString())), 255);
    EXPECT_TRUE(ok);
}

TEST(DfeConversaoTributos, CSTIPIPISCOFINS)
{
    // IPI: the ordinal order is not the numeric order of the codes.
    const char *ipi[] = {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"};
    // The rows start empty and are filled below from the array, whose position gives the ordinal.
    Tabela<TdfeCSTIPI> tIpi{"CSTIPI", CSTIPIToStr, StrToCSTIPI, 14, ipi00, {"06", "0", "", "98"}, {}};
    // The index becomes the member: position 3 holds "99" and position 4 holds "01". Moving a
    // member in the enum, or a code in the array, breaks the pairing.
    for (std::size_t i = 0; i < std::size(ipi); ++i)
        tIpi.linhas.push_back({static_cast<TdfeCSTIPI>(i), ipi[i]});
    confere(tIpi);
    bool ok = false;
    EXPECT_EQ(StrToCSTIPI(ok, u("01")), ipi01);
    // This fixes the ordinal without the array: "00", "49", "50" and "99" take 0 to 3, so ipi01 is
    // 4. Sorting the enum by code would change it.
    EXPECT_EQ(int(ipi01), 4);

    // PIS and COFINS: the same 33 codes, ordinal order.
    const char *pisCofins[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                               "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                               "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    // The refused codes sit at the edges of the gaps, such as "57" after 56 and "76" after 75.
    // Neither table has an empty member, and the COFINS one lists an empty string as refused.
    Tabela<TdfeCSTPIS> tPis{"CSTPIS", CSTPISToStr, StrToCSTPIS, 33, pis01, {"00", "10", "57", "76", "1"}, {}};
    Tabela<TdfeCSTCOFINS> tCof{"CSTCOFINS", CSTCOFINSToStr, StrToCSTCOFINS, 33, cof01, {"00", "48", "68", ""},
                               {}};
    for (std::size_t i = 0; i < std::size(pisCofins); ++i) {
        tPis.linhas.push_back({static_cast<TdfeCSTPIS>(i), pisCofins[i]});
        tCof.linhas.push_back({static_cast<TdfeCSTCOFINS>(i), pisCofins[i]});
    }
    // Thirty-three codes counted from zero end at 32. A member inserted before the last one would
    // shift this ordinal.
    EXPECT_EQ(int(pis99), 32);
    EXPECT_EQ(int(cof99), 32);
    confere(tPis);
    confere(tCof);
}

TEST(DfeConversaoTributos, SufixosDosGrupos)
{
    struct Caso
    {
        TdfeCSTICMS cst;
        const char *idGrupo;
    };
    // Several members share a group: 40, 41 and 50 give "06", both partilha members give "10a",
    // and both repasse members give "10b". cst45, cst91, cstSN and cstVazio have no group and must
    // give an empty suffix.
    const Caso cst[] = {
        {cst00, "02"},      {cst10, "03"},     {cst20, "04"},  {cst30, "05"}, {cst40, "06"},
        {cst41, "06"},      {cst45, ""},       {cst50, "06"},  {cst51, "07"}, {cst60, "08"},
        {cst70, "09"},      {cst80, "10"},     {cst81, "11"},  {cst90, "12"}, {cst10part, "10a"},
        {cst90part, "10a"}, {cst41rep, "10b"}, {cstVazio, ""}, {cst91, ""},   {cstSN, ""},
        {cst60rep, "10b"},  {cst02, "13"},     {cst15, "14"},  {cst53, "15"}, {cst61, "16"}};
    // The ordinal is printed on failure because the CST code wouldn't identify the row: cst41 and
    // cst41rep both write "41" but belong to different groups.
    for (const auto &c : cst)
        EXPECT_EQ(CSTICMSToIDGrupo(c.cst), u(c.idGrupo)) << int(c.cst);

    struct CasoSN
    {
        TdfeCSOSN csosn;
        const char *grupo;
        const char *idGrupo;
    };
    // Here the group is named after one of the codes it serves: 103, 300 and 400 go under "102",
    // and 203 under "202". The id suffix follows the group and not the code, so 300 gives "10d",
    // as 102 does.
    const CasoSN sn[] = {{csosnVazio, "", ""},     {csosn101, "101", "10c"}, {csosn102, "102", "10d"},
                         {csosn103, "102", "10d"}, {csosn201, "201", "10e"}, {csosn202, "202", "10f"},
                         {csosn203, "202", "10f"}, {csosn300, "102", "10d"}, {csosn400, "102", "10d"},
                         {csosn500, "500", "10g"}, {csosn900, "900", "10h"}};
    for (const auto &c : sn) {
        EXPECT_EQ(CSOSNToGrupo(c.csosn), u(c.grupo)) << int(c.csosn);
        EXPECT_EQ(CSOSNToIDGrupo(c.csosn), u(c.idGrupo)) << int(c.csosn);
    }
}

} // namespace
