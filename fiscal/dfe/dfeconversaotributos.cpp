/*
 * Maps the tax situation members to their document codes and back, and picks the ICMS group
 * suffixes, through constant arrays matched by position. Most fields use one code list for both
 * directions; the ICMS situation has separate lists for reading and writing because several
 * members share a written code. The group suffixes are written only, since several members fall
 * into one group and a suffix could not be turned back into a single member. The first row of a
 * table is also its failure value, so moving rows changes what a bad code yields.
 */
#include "dfeconversaotributos.h"

namespace {

// The empty code is a valid row at the end: an empty text reads as origVazio, whereas an unknown
// one fails and yields orig0.
constexpr QStringView kCodOrig[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u""};
constexpr TdfeOrig kValOrig[] = {orig0, orig1, orig2, orig3, orig4,    orig5,
                                 orig6, orig7, orig8, orig9, origVazio};

// Here the empty row leads, so a failed read yields csosnVazio and no real situation is assumed.
constexpr QStringView kCodCSOSN[] = {u"",    u"101", u"102", u"103", u"201", u"202",
                                     u"203", u"300", u"400", u"500", u"900"};
constexpr TdfeCSOSN kValCSOSN[] = {csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202,
                                   csosn203,   csosn300, csosn400, csosn500, csosn900};

// One value list, two code lists: the members written with a shared code
// are read from a code of their own, so the reading list differs from the
// writing one only at those five places.
constexpr TdfeCSTICMS kValCSTICMS[] = {cstVazio, cst00, cst10, cst20,     cst30,     cst40,    cst41,
                                       cst45,    cst50, cst51, cst60,     cst70,     cst80,    cst81,
                                       cst90,    cst91, cstSN, cst10part, cst90part, cst41rep, cst60rep,
                                       cst02,    cst15, cst53, cst61};
// Each code occurs once, which reading depends on because a later row wins. With the writing list,
// "90" would match cst90, cst91 and cst90part and come out as cst90part, and "10" would come out
// as cst10part.
constexpr QStringView kLeCSTICMS[] = {
    u"",   u"00", u"10", u"20", u"30",     u"40",     u"41",    u"45",    u"50", u"51", u"60", u"70", u"80",
    u"81", u"90", u"91", u"SN", u"10part", u"90part", u"41rep", u"60rep", u"02", u"15", u"53", u"61"};
// Must stay aligned with kValCSTICMS row by row: cst10part is the 18th value and the 18th text
// here is the plain "10". The distinction is lost once written, so code that still needs it has to
// keep the member.
constexpr QStringView kEscreveCSTICMS[] = {u"",   u"00", u"10", u"20", u"30", u"40", u"41", u"45", u"50",
                                           u"51", u"60", u"70", u"80", u"81", u"90", u"90", u"SN", u"10",
                                           u"90", u"41", u"60", u"02", u"15", u"53", u"61"};

// An unknown code yields mbc0 because the empty row is last; a missing value and a bad one
// therefore give different members.
constexpr QStringView kCodModBC[] = {u"0", u"1", u"2", u"3", u""};
constexpr TdfeModBC kValModBC[] = {mbc0, mbc1, mbc2, mbc3, mbcVazio};

constexpr QStringView kCodModBCST[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u""};
// mbstVazio is 255, far from its row number, so this list has to name it explicitly for the lookup
// to find it.
constexpr TdfeModBCST kValModBCST[] = {mbst0, mbst1, mbst2, mbst3, mbst4, mbst5, mbst6, mbstVazio};

// The codes jump from "12" to "16" and "90", so ordinals don't follow them: mdi16 has ordinal 12
// and mdi90 has 13.
constexpr QStringView kCodMotDesICMS[] = {u"1", u"2",  u"3",  u"4",  u"5",  u"6",  u"7", u"8",
                                          u"9", u"10", u"11", u"12", u"16", u"90", u""};
constexpr TdfeMotDesICMS kValMotDesICMS[] = {mdi1, mdi2,  mdi3,  mdi4,  mdi5,  mdi6,  mdi7,    mdi8,
                                             mdi9, mdi10, mdi11, mdi12, mdi16, mdi90, mdiVazio};

// Follows the member order, not the numeric one: "99" is fourth and pairs with ipi99. Sorting this
// list alone would pair codes with wrong members. An empty text has no row, so it fails and yields
// ipi00.
constexpr QStringView kCodCSTIPI[] = {u"00", u"49", u"50", u"99", u"01", u"02", u"03",
                                      u"04", u"05", u"51", u"52", u"53", u"54", u"55"};
constexpr TdfeCSTIPI kValCSTIPI[] = {ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03,
                                     ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55};

// PIS and COFINS share the codes but are types of their own.
constexpr QStringView kCodCSTPisCofins[] = {u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09",
                                            u"49", u"50", u"51", u"52", u"53", u"54", u"55", u"56", u"60",
                                            u"61", u"62", u"63", u"64", u"65", u"66", u"67", u"70", u"71",
                                            u"72", u"73", u"74", u"75", u"98", u"99"};
// Both this list and the COFINS one are matched against kCodCSTPisCofins, so a code added there
// needs a row at the same place in both. Failed reads yield pis01 and cof01.
constexpr TdfeCSTPIS kValCSTPIS[] = {pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
                                     pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56, pis60,
                                     pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71,
                                     pis72, pis73, pis74, pis75, pis98, pis99};
constexpr TdfeCSTCOFINS kValCSTCOFINS[] = {cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
                                           cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56, cof60,
                                           cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71,
                                           cof72, cof73, cof74, cof75, cof98, cof99};

// One table serves the PIS and the COFINS indicator. The empty row shifts the ordinals, so isst0
// has ordinal 1 although its code is "0".
constexpr QStringView kCodIndSomaST[] = {u"", u"0", u"1"};
constexpr TdfeIndSomaST kValIndSomaST[] = {isstVazio, isst0, isst1};

constexpr QStringView kCodCSitTribISSQN[] = {u"", u"N", u"R", u"S", u"I"};
constexpr TdfeCSitTribISSQN kValCSitTribISSQN[] = {ctissVazio, ctissN, ctissR, ctissS, ctissI};

constexpr QStringView kCodIndISS[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7"};
constexpr TdfeIndISS kValIndISS[] = {iiss1, iiss2, iiss3, iiss4, iiss5, iiss6, iiss7};

// The codes are "1" and "2"; a "0" is not listed, so it fails and yields iinc1, which looks like a
// valid answer unless ok is checked.
constexpr QStringView kCodIndIncentivo[] = {u"1", u"2"};
constexpr TdfeIndIncentivo kValIndIncentivo[] = {iinc1, iinc2};

constexpr QStringView kCodRegTribISSQN[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6"};
// Rows follow the codes and not the ordinals: RTISSMicroempresaMunicipal has ordinal 0 but is
// written "1".
constexpr TdfeRegTribISSQN kValRegTribISSQN[] = {RTISSNenhum,      RTISSMicroempresaMunicipal,
                                                 RTISSEstimativa,  RTISSSociedadeProfissionais,
                                                 RTISSCooperativa, RTISSMEI,
                                                 RTISSMEEPP};

// A failed read yields irSim, the first row, so ok must be checked before the result is taken as
// "S".
constexpr QStringView kCodIndRatISSQN[] = {u"S", u"N"};
constexpr TdfeindRatISSQN kValIndRatISSQN[] = {irSim, irNao};

constexpr QStringView kCodIndRegra[] = {u"A", u"T"};
constexpr TdfeIndRegra kValIndRegra[] = {irgA, irgT};

// Group suffixes: cst45, cstVazio, cst91 and cstSN have none.
constexpr QStringView kIDGrupoCSTICMS[] = {u"02",  u"03",  u"04",  u"05", u"06", u"06", u"06",
                                           u"07",  u"08",  u"09",  u"10", u"11", u"12", u"10a",
                                           u"10a", u"10b", u"10b", u"13", u"14", u"15", u"16"};
// Members that share a written code are told apart here: cst10 gives "03" but cst10part gives
// "10a", though both are written "10". In the other direction cst40, cst41 and cst50 share "06".
constexpr TdfeCSTICMS kValIDGrupoCSTICMS[] = {cst00,     cst10,    cst20,    cst30, cst40, cst41, cst50,
                                              cst51,     cst60,    cst70,    cst80, cst81, cst90, cst10part,
                                              cst90part, cst41rep, cst60rep, cst02, cst15, cst53, cst61};

// Ordered by group instead of by member, and used by both suffix lists below, so a change here
// must be made in all three arrays.
constexpr TdfeCSOSN kValGrupoCSOSN[] = {csosn101, csosn102, csosn103, csosn300, csosn400,
                                        csosn201, csosn202, csosn203, csosn500, csosn900};
// Members without a group of their own borrow one: csosn300 is the fourth value, giving the tag
// ICMSSN102 and, from the next list, the identifier N10d.
constexpr QStringView kGrupoCSOSN[] = {u"101", u"102", u"102", u"102", u"102",
                                       u"201", u"202", u"202", u"500", u"900"};
constexpr QStringView kIDGrupoCSOSN[] = {u"10c", u"10d", u"10d", u"10d", u"10d",
                                         u"10e", u"10f", u"10f", u"10g", u"10h"};

} // namespace

// CSTICMS is absent from these pairs because the pair macro takes a single code list for both
// directions; its two functions are made separately further down.
DFE_PAR_CONVERSAO(Orig, TdfeOrig, kCodOrig, kValOrig)
DFE_PAR_CONVERSAO(CSOSN, TdfeCSOSN, kCodCSOSN, kValCSOSN)
DFE_PAR_CONVERSAO(ModBC, TdfeModBC, kCodModBC, kValModBC)
DFE_PAR_CONVERSAO(ModBCST, TdfeModBCST, kCodModBCST, kValModBCST)
DFE_PAR_CONVERSAO(MotDesICMS, TdfeMotDesICMS, kCodMotDesICMS, kValMotDesICMS)
DFE_PAR_CONVERSAO(CSTIPI, TdfeCSTIPI, kCodCSTIPI, kValCSTIPI)
DFE_PAR_CONVERSAO(CSTPIS, TdfeCSTPIS, kCodCSTPisCofins, kValCSTPIS)
DFE_PAR_CONVERSAO(CSTCOFINS, TdfeCSTCOFINS, kCodCSTPisCofins, kValCSTCOFINS)
DFE_PAR_CONVERSAO(IndSomaPISST, TdfeIndSomaST, kCodIndSomaST, kValIndSomaST)
DFE_PAR_CONVERSAO(IndSomaCOFINSST, TdfeIndSomaST, kCodIndSomaST, kValIndSomaST)
DFE_PAR_CONVERSAO(CSitTribISSQN, TdfeCSitTribISSQN, kCodCSitTribISSQN, kValCSitTribISSQN)
DFE_PAR_CONVERSAO(IndISS, TdfeIndISS, kCodIndISS, kValIndISS)
DFE_PAR_CONVERSAO(IndIncentivo, TdfeIndIncentivo, kCodIndIncentivo, kValIndIncentivo)
DFE_PAR_CONVERSAO(RegTribISSQN, TdfeRegTribISSQN, kCodRegTribISSQN, kValRegTribISSQN)
DFE_PAR_CONVERSAO(IndRatISSQN, TdfeindRatISSQN, kCodIndRatISSQN, kValIndRatISSQN)
DFE_PAR_CONVERSAO(IndRegra, TdfeIndRegra, kCodIndRegra, kValIndRegra)

DFE_CONVERSAO_PARA_TEXTO(CSTICMSToStr, TdfeCSTICMS, kEscreveCSTICMS, kValCSTICMS)
DFE_CONVERSAO_DE_TEXTO(StrToCSTICMS, TdfeCSTICMS, kLeCSTICMS, kValCSTICMS)
DFE_CONVERSAO_PARA_TEXTO(CSTICMSToIDGrupo, TdfeCSTICMS, kIDGrupoCSTICMS, kValIDGrupoCSTICMS)
DFE_CONVERSAO_PARA_TEXTO(CSOSNToGrupo, TdfeCSOSN, kGrupoCSOSN, kValGrupoCSOSN)
DFE_CONVERSAO_PARA_TEXTO(CSOSNToIDGrupo, TdfeCSOSN, kIDGrupoCSOSN, kValGrupoCSOSN)
