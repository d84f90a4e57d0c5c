/*
 * Turns coded payment, import and transport fields into enum members and back by looking them up
 * in constant parallel arrays. A text and a value belong together only because they stand at the
 * same position, so the two lists of a pair must keep the same length and order. The macro lines
 * after the tables make a ToStr and a StrTo function from each pair, and the printable names go
 * through the same lookup with descriptions in place of codes. A failed read returns the value of
 * the first row, so row order is part of the behaviour and callers have to look at ok.
 */
#include "dfeconversaopagamento.h"

namespace {

// The codes skip from "05" to "10" and from "19" to "90", so a code can't be computed from the
// ordinal: tpag10 has ordinal 5 but is written "10".
constexpr QStringView kCodTPag[] = {u"01", u"02", u"03", u"04", u"05", u"10", u"11", u"12", u"13",
                                    u"14", u"15", u"16", u"17", u"18", u"19", u"90", u"98", u"99"};
// Shared by the code list and the description list, so a new means of payment needs a row at the
// same place in three arrays. tpag01 comes first and is therefore what an unknown code yields,
// with the failure visible only in ok.
constexpr TdfeTPag kValTPag[] = {tpag01, tpag02, tpag03, tpag04, tpag05, tpag10, tpag11, tpag12, tpag13,
                                 tpag14, tpag15, tpag16, tpag17, tpag18, tpag19, tpag90, tpag98, tpag99};
// Row 10 here is "Duplicata Mercantil" and belongs to tpag14, the tenth value above; a name left
// out would shift the later ones onto the wrong member.
constexpr QStringView kDescTPag[] = {u"Dinheiro",
                                     u"Cheque",
                                     u"Cartão de Crédito",
                                     u"Cartão de Débito",
                                     u"Crédito Loja",
                                     u"Vale Alimentação",
                                     u"Vale Refeição",
                                     u"Vale Presente",
                                     u"Vale Combustível",
                                     u"Duplicata Mercantil",
                                     u"Boleto Bancário",
                                     u"Deposito Bancário",
                                     u"Pagamento Instantâneo (PIX)",
                                     u"Transferência Bancária",
                                     u"Programa Fidelidade",
                                     u"Sem Pagamento",
                                     u"Regime Especial NFF",
                                     u"Outro"};

// Kept apart from the TPag lists because the missing rows move the positions: "15" is the tenth
// code here but the eleventh there.
constexpr QStringView kCodCMP[] = {u"01", u"02", u"03", u"04", u"05", u"10", u"11", u"12",
                                   u"13", u"15", u"16", u"17", u"18", u"19", u"90", u"99"};
constexpr TdfeCMP kValCMP[] = {cmp01, cmp02, cmp03, cmp04, cmp05, cmp10, cmp11, cmp12,
                               cmp13, cmp15, cmp16, cmp17, cmp18, cmp19, cmp90, cmp99};
// Some wordings differ from the TPag names, such as "Outros" against "Outro", so neither
// description list can stand in for the other.
constexpr QStringView kDescCMP[] = {u"Dinheiro",
                                    u"Cheque",
                                    u"Cartão de Crédito",
                                    u"Cartão de Débito",
                                    u"Crédito Loja",
                                    u"Vale Alimentação",
                                    u"Vale Refeição",
                                    u"Vale Presente",
                                    u"Vale Combustível",
                                    u"Boleto Bancário",
                                    u"Depósito Bancário",
                                    u"Pagamento Instantâneo (PIX)",
                                    u"Transferência Bancária",
                                    u"Programa de Fidelidade",
                                    u"Sem Pagamento",
                                    u"Outros"};

// The empty code and tbandVazio stand last.
constexpr QStringView kCodTBand[] = {u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10",
                                     u"11", u"12", u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20",
                                     u"21", u"22", u"23", u"24", u"25", u"26", u"27", u"99", u""};
// tbandVazio has the value 255 but sits in row 29, so the member must be searched for in this list
// and not used as an index. With the empty code last, an unknown code fails to tband01, not to
// tbandVazio.
constexpr TdfeTBand kValTBand[] = {tband01, tband02, tband03, tband04, tband05,   tband06, tband07, tband08,
                                   tband09, tband10, tband11, tband12, tband13,   tband14, tband15, tband16,
                                   tband17, tband18, tband19, tband20, tband21,   tband22, tband23, tband24,
                                   tband25, tband26, tband27, tband99, tbandVazio};

// The empty code comes first here, so an unknown code also yields tintVazio; only ok tells it from
// a field that was really empty.
constexpr QStringView kCodTpIntegra[] = {u"", u"1", u"2"};
constexpr TdfeTpIntegra kValTpIntegra[] = {tintVazio, tint1, tint2};

// Codes have no leading zero, unlike the two-digit tables below, and run one ahead of the
// ordinals: tvt10 has ordinal 9 and is written "10".
constexpr QStringView kCodTpViaTransp[] = {u"1", u"2", u"3",  u"4",  u"5",  u"6", u"7",
                                           u"8", u"9", u"10", u"11", u"12", u"13"};
constexpr TdfeTpViaTransp kValTpViaTransp[] = {tvt1, tvt2, tvt3,  tvt4,  tvt5,  tvt6, tvt7,
                                               tvt8, tvt9, tvt10, tvt11, tvt12, tvt13};

// There is no row for the empty code, so an empty text is a failed read that yields tim1.
constexpr QStringView kCodTpIntermedio[] = {u"1", u"2", u"3"};
constexpr TdfeTpIntermedio kValTpIntermedio[] = {tim1, tim2, tim3};

// Two digits with the zero kept: trod03 is written "03", not "3".
constexpr QStringView kCodTpRod[] = {u"00", u"01", u"02", u"03", u"04", u"05", u"06"};
constexpr TdfeTpRod kValTpRod[] = {trod00, trod01, trod02, trod03, trod04, trod05, trod06};

constexpr QStringView kCodTpCar[] = {u"00", u"01", u"02", u"03", u"04", u"05"};
constexpr TdfeTpCar kValTpCar[] = {tcar00, tcar01, tcar02, tcar03, tcar04, tcar05};

constexpr QStringView kCodTpProp[] = {u"0", u"1", u"2"};
constexpr TdfeTpProp kValTpProp[] = {tprop0, tprop1, tprop2};

constexpr QStringView kCodCUnid[] = {u"00", u"01", u"02", u"03", u"04", u"05"};
constexpr TdfeCUnid kValCUnid[] = {cun00, cun01, cun02, cun03, cun04, cun05};

constexpr QStringView kCodTpUnidTransp[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7"};
constexpr TdfeTpUnidTransp kValTpUnidTransp[] = {tut1, tut2, tut3, tut4, tut5, tut6, tut7};

constexpr QStringView kCodTpUnidCarga[] = {u"1", u"2", u"3", u"4"};
constexpr TdfeTpUnidCarga kValTpUnidCarga[] = {tuc1, tuc2, tuc3, tuc4};

constexpr QStringView kCodTpNav[] = {u"0", u"1"};
constexpr TdfeTpNav kValTpNav[] = {tnav0, tnav1};

} // namespace

// The first argument builds both function names, so TPag gives TPagToStr and StrToTPag, and it has
// to match the declarations in the header.
DFE_PAR_CONVERSAO(TPag, TdfeTPag, kCodTPag, kValTPag)
DFE_PAR_CONVERSAO(CMP, TdfeCMP, kCodCMP, kValCMP)
DFE_PAR_CONVERSAO(TBand, TdfeTBand, kCodTBand, kValTBand)
DFE_PAR_CONVERSAO(TpIntegra, TdfeTpIntegra, kCodTpIntegra, kValTpIntegra)
DFE_PAR_CONVERSAO(TpViaTransp, TdfeTpViaTransp, kCodTpViaTransp, kValTpViaTransp)
DFE_PAR_CONVERSAO(TpIntermedio, TdfeTpIntermedio, kCodTpIntermedio, kValTpIntermedio)
DFE_PAR_CONVERSAO(TpRod, TdfeTpRod, kCodTpRod, kValTpRod)
DFE_PAR_CONVERSAO(TpCar, TdfeTpCar, kCodTpCar, kValTpCar)
DFE_PAR_CONVERSAO(TpProp, TdfeTpProp, kCodTpProp, kValTpProp)
DFE_PAR_CONVERSAO(CUnid, TdfeCUnid, kCodCUnid, kValCUnid)
DFE_PAR_CONVERSAO(TpUnidTransp, TdfeTpUnidTransp, kCodTpUnidTransp, kValTpUnidTransp)
DFE_PAR_CONVERSAO(TpUnidCarga, TdfeTpUnidCarga, kCodTpUnidCarga, kValTpUnidCarga)
DFE_PAR_CONVERSAO(TpNav, TdfeTpNav, kCodTpNav, kValTpNav)

QString TPagToDescricao(TdfeTPag valor, const QString &xPag)
{
    // xPag counts only for tpag99: with tpag01 it is ignored and the result is "Dinheiro", while
    // tpag99 with an empty xPag falls through to the table and gives "Outro".
    if (valor == tpag99 && !xPag.isEmpty())
        return xPag;
    return EnumeradoToStr(valor, kDescTPag, kValTPag);
}

// Only the writing direction is made, with the names in the place of the codes; cmp15 is the tenth
// value and gives "Boleto Bancário".
DFE_CONVERSAO_PARA_TEXTO(CMPToDescricao, TdfeCMP, kDescCMP, kValCMP)
