// Payment, foreign-trade and transport codes: every row in both directions
// and the printable names of the means of payment.
#include "conversao_tabela.h"
#include "dfeconversaopagamento.h"

using namespace conversaoteste;

namespace {

// Covers two separate lists of means of payment, TdfeTPag and TdfeCMP. They share most codes but
// differ in some names and in the codes "14" and "98", so one can't stand in for the other.
TEST(DfeConversaoPagamento, MeiosDePagamentoNosDoisSentidosComNomes)
{
    // Keeps code and name in one row, so the loop can check the description and build the
    // conversion table from the same data.
    struct Meio
    {
        TdfeTPag membro;
        const char *codigo;
        const char *nome;
    };
    const Meio meios[] = {{tpag01, "01", "Dinheiro"},
                          {tpag02, "02", "Cheque"},
                          {tpag03, "03", "Cartão de Crédito"},
                          {tpag04, "04", "Cartão de Débito"},
                          {tpag05, "05", "Crédito Loja"},
                          {tpag10, "10", "Vale Alimentação"},
                          {tpag11, "11", "Vale Refeição"},
                          {tpag12, "12", "Vale Presente"},
                          {tpag13, "13", "Vale Combustível"},
                          {tpag14, "14", "Duplicata Mercantil"},
                          {tpag15, "15", "Boleto Bancário"},
                          {tpag16, "16", "Deposito Bancário"},
                          {tpag17, "17", "Pagamento Instantâneo (PIX)"},
                          {tpag18, "18", "Transferência Bancária"},
                          {tpag19, "19", "Programa Fidelidade"},
                          {tpag90, "90", "Sem Pagamento"},
                          {tpag98, "98", "Regime Especial NFF"},
                          {tpag99, "99", "Outro"}};
    // The rows start empty and are filled in the loop below; 18 is the number they must reach.
    // "06" falls in a gap of the codes, and "1" lacks its leading zero.
    Tabela<TdfeTPag> t{"TPag", TPagToStr, StrToTPag, 18, tpag01, {"06", "1", "", "91"}, {}};
    for (const auto &m : meios) {
        t.linhas.push_back({m.membro, m.codigo});
        // With no description of its own, even tpag99 gets the fixed name "Outro".
        EXPECT_EQ(TPagToDescricao(m.membro, QString()), u(m.nome)) << m.codigo;
        // Only "other" gives way to the payment's own description.
        EXPECT_EQ(TPagToDescricao(m.membro, u("Vale Presente")),
                  m.membro == tpag99 ? u("Vale Presente") : u(m.nome))
            << m.codigo;
    }
    // Has to come after the loop, since the table has no rows before it.
    confere(t);

    struct MeioSAT
    {
        TdfeCMP membro;
        const char *codigo;
        const char *nome;
    };
    // Some names differ from the list above: "Depósito Bancário" has its accent, "Programa de
    // Fidelidade" its preposition, and code "99" is "Outros" in the plural.
    const MeioSAT sat[] = {{cmp01, "01", "Dinheiro"},
                           {cmp02, "02", "Cheque"},
                           {cmp03, "03", "Cartão de Crédito"},
                           {cmp04, "04", "Cartão de Débito"},
                           {cmp05, "05", "Crédito Loja"},
                           {cmp10, "10", "Vale Alimentação"},
                           {cmp11, "11", "Vale Refeição"},
                           {cmp12, "12", "Vale Presente"},
                           {cmp13, "13", "Vale Combustível"},
                           {cmp15, "15", "Boleto Bancário"},
                           {cmp16, "16", "Depósito Bancário"},
                           {cmp17, "17", "Pagamento Instantâneo (PIX)"},
                           {cmp18, "18", "Transferência Bancária"},
                           {cmp19, "19", "Programa de Fidelidade"},
                           {cmp90, "90", "Sem Pagamento"},
                           {cmp99, "99", "Outros"}};
    // "14" and "98" are valid for TdfeTPag but have no member here, so they are refused and give
    // cmp01.
    Tabela<TdfeCMP> ts{"CMP", CMPToStr, StrToCMP, 16, cmp01, {"14", "98", ""}, {}};
    for (const auto &m : sat) {
        ts.linhas.push_back({m.membro, m.codigo});
        // This routine takes no description from the payment, so "99" always keeps its fixed name.
        EXPECT_EQ(CMPToDescricao(m.membro), u(m.nome)) << m.codigo;
    }
    confere(ts);
    // The value 16 belongs to none of the sixteen rows and must give empty text.
    EXPECT_EQ(CMPToDescricao(static_cast<TdfeCMP>(16)), QString());
}

// The codes follow the ordinals up to "27"; the last two members break the pattern and are added
// by hand.
TEST(DfeConversaoPagamento, BandeiraComVazioNoFim)
{
    // The 29 rows are the 27 numbered codes, "99" and the empty code. "28" is the first code after
    // the numbered run.
    Tabela<TdfeTBand> t{"TBand", TBandToStr, StrToTBand, 29, tband01, {"28", "00", "1", "98"}, {}};
    static const char *const codigos[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                          "10", "11", "12", "13", "14", "15", "16", "17", "18",
                                          "19", "20", "21", "22", "23", "24", "25", "26", "27"};
    // The position is used as the ordinal, so the code is one higher: 0 gives "01" and 26 gives
    // "27". This holds only while these members stay together at the start of the enumeration.
    for (std::size_t i = 0; i < std::size(codigos); ++i)
        t.linhas.push_back({static_cast<TdfeTBand>(i), codigos[i]});
    t.linhas.push_back({tband99, "99"});
    // The empty code reads as tbandVazio with success, while a refused text gives tband01.
    t.linhas.push_back({tbandVazio, ""});
    EXPECT_EQ(int(tband99), 27);
    // The empty member lies far outside the run of ordinals, so a loop or an array indexed by
    // ordinal can't treat it as the entry after tband99.
    EXPECT_EQ(int(tbandVazio), 255);
    confere(t);
}

// The values in each table are name, writer, reader, row count, failure result, refused texts and
// rows. A new member needs both its row and a higher count.
TEST(DfeConversaoPagamento, TabelasPequenasNosDoisSentidos)
{
    // The empty code is valid and its member is also the failure result. Empty text and "3" both
    // give tintVazio, but only the first sets ok to true.
    confere(Tabela<TdfeTpIntegra>{"TpIntegra",
                                  TpIntegraToStr,
                                  StrToTpIntegra,
                                  3,
                                  tintVazio,
                                  {"0", "3"},
                                  {{tintVazio, ""}, {tint1, "1"}, {tint2, "2"}}});
    // These codes have no leading zero: "1" and "10" are read but "01" is refused. The text is
    // compared, not its numeric value.
    confere(Tabela<TdfeTpViaTransp>{"TpViaTransp",
                                    TpViaTranspToStr,
                                    StrToTpViaTransp,
                                    13,
                                    tvt1,
                                    {"0", "14", "01", ""},
                                    {{tvt1, "1"},
                                     {tvt2, "2"},
                                     {tvt3, "3"},
                                     {tvt4, "4"},
                                     {tvt5, "5"},
                                     {tvt6, "6"},
                                     {tvt7, "7"},
                                     {tvt8, "8"},
                                     {tvt9, "9"},
                                     {tvt10, "10"},
                                     {tvt11, "11"},
                                     {tvt12, "12"},
                                     {tvt13, "13"}}});
    // "0" and "4" are the neighbours on either side of the valid range.
    confere(Tabela<TdfeTpIntermedio>{"TpIntermedio",
                                     TpIntermedioToStr,
                                     StrToTpIntermedio,
                                     3,
                                     tim1,
                                     {"0", "4", ""},
                                     {{tim1, "1"}, {tim2, "2"}, {tim3, "3"}}});
    // Here the leading zero is required, so "0" is refused although "00" is the first code. "07"
    // is the first one past the end.
    confere(Tabela<TdfeTpRod>{"TpRod",
                              TpRodToStr,
                              StrToTpRod,
                              7,
                              trod00,
                              {"0", "07", ""},
                              {{trod00, "00"},
                               {trod01, "01"},
                               {trod02, "02"},
                               {trod03, "03"},
                               {trod04, "04"},
                               {trod05, "05"},
                               {trod06, "06"}}});
    // "1" must not be read as "01", and "06" is the first code beyond the six rows.
    confere(Tabela<TdfeTpCar>{
        "TpCar",
        TpCarToStr,
        StrToTpCar,
        6,
        tcar00,
        {"1", "06", ""},
        {{tcar00, "00"}, {tcar01, "01"}, {tcar02, "02"}, {tcar03, "03"}, {tcar04, "04"}, {tcar05, "05"}}});
    // The opposite of the two tables above: "0" is the code and "00" is refused.
    confere(Tabela<TdfeTpProp>{"TpProp",
                               TpPropToStr,
                               StrToTpProp,
                               3,
                               tprop0,
                               {"3", "00", ""},
                               {{tprop0, "0"}, {tprop1, "1"}, {tprop2, "2"}}});
    confere(Tabela<TdfeCUnid>{
        "CUnid",
        CUnidToStr,
        StrToCUnid,
        6,
        cun00,
        {"06", "1", ""},
        {{cun00, "00"}, {cun01, "01"}, {cun02, "02"}, {cun03, "03"}, {cun04, "04"}, {cun05, "05"}}});
    // The seven codes start at "1", so "0" is no code and gives tut1 with ok false.
    confere(Tabela<TdfeTpUnidTransp>{
        "TpUnidTransp",
        TpUnidTranspToStr,
        StrToTpUnidTransp,
        7,
        tut1,
        {"0", "8", ""},
        {{tut1, "1"}, {tut2, "2"}, {tut3, "3"}, {tut4, "4"}, {tut5, "5"}, {tut6, "6"}, {tut7, "7"}}});
    confere(Tabela<TdfeTpUnidCarga>{"TpUnidCarga",
                                    TpUnidCargaToStr,
                                    StrToTpUnidCarga,
                                    4,
                                    tuc1,
                                    {"0", "5", ""},
                                    {{tuc1, "1"}, {tuc2, "2"}, {tuc3, "3"}, {tuc4, "4"}}});
    // With only two codes, "2" and empty text both fall back to tnav0, the member that "0" gives
    // with ok true.
    confere(Tabela<TdfeTpNav>{
        "TpNav", TpNavToStr, StrToTpNav, 2, tnav0, {"2", ""}, {{tnav0, "0"}, {tnav1, "1"}}});
}

} // namespace
