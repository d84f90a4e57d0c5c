/*
 * Turns the general coded fields into text and back, and gives the state abbreviations. The lists
 * are compile-time constants private to this unit; the macro lines at the end bind each pair of
 * lists to public functions, which hand them to the header's search routines. Row order carries
 * meaning: the first value answers an unknown text and the last match answers a repeated one. The
 * compiler checks that paired lists have equal lengths, but not that a code faces its own value.
 */
#include "dfeconversao.h"

namespace {

// Each table: the codes and, at the same positions, the values. Where a
// value or a code stands twice, the later row is the one that counts.

constexpr QStringView kCodTpAmb[] = {u"1", u"2"};
constexpr TdfeTipoAmbiente kValTpAmb[] = {taProducao, taHomologacao};

constexpr QStringView kCodTpEmis[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
// Codes run one ahead of the ordinals: teNormal is 0 and writes "1", teOffLine is 8 and writes
// "9".
constexpr TdfeTipoEmissao kValTpEmis[] = {teNormal, teContingencia, teSCAN,  teDPEC,   teFSDA,
                                          teSVCAN,  teSVCRS,        teSVCSP, teOffLine};

constexpr QStringView kCodTpImp[] = {u"0", u"1", u"2", u"3", u"4", u"5"};
constexpr TdfeTipoImpressao kValTpImp[] = {tiSemGeracao,   tiRetrato, tiPaisagem,
                                           tiSimplificado, tiNFCe,    tiMsgEletronica};

constexpr QStringView kCodProcEmi[] = {u"0", u"1", u"2", u"3"};
constexpr TdfeProcEmi kValProcEmi[] = {pem0, pem1, pem2, pem3};

constexpr QStringView kCodIndPag[] = {u"0", u"1", u"2", u""};
// An unknown text such as "7" gives ipg0 with ok false, so only an empty text reads as ipgVazio.
constexpr TdfeIndPag kValIndPag[] = {ipg0, ipg1, ipg2, ipgVazio};

constexpr QStringView kCodTpNF[] = {u"0", u"1"};
constexpr TdfeTpNF kValTpNF[] = {tnEntrada, tnSaida};

constexpr QStringView kCodIdDest[] = {u"1", u"2", u"3"};
constexpr TdfeIdDest kValIdDest[] = {idd1, idd2, idd3};

constexpr QStringView kCodIndFinal[] = {u"0", u"1"};
constexpr TdfeIndFinal kValIndFinal[] = {ifin0, ifin1};

constexpr QStringView kCodIndPres[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"9"};
// ipres9 has ordinal 6 but code "9", so a code cannot simply be cast to the enumeration.
constexpr TdfeIndPres kValIndPres[] = {ipres0, ipres1, ipres2, ipres3, ipres4, ipres5, ipres9};

constexpr QStringView kCodIndIEDest[] = {u"1", u"2", u"9"};
constexpr TdfeIndIEDest kValIndIEDest[] = {iie1, iie2, iie9};

// The empty code reads as crt3 and crt3 fails reads; its own code "3" comes
// later, so it is the one written.
constexpr QStringView kCodCRT[] = {u"", u"1", u"2", u"3"};
// Both "" and "5" read as crt3; ok, true for the first and false for the second, is what tells
// them apart.
constexpr TdfeCRT kValCRT[] = {crt3, crt1, crt2, crt3};

// "0" is still read as the normal regime; "3" is what is written.
constexpr QStringView kCodRegTrib[] = {u"0", u"1", u"3"};
// A field read as "0" is written back as "3", so the text does not survive a round trip.
constexpr TdfeRegTrib kValRegTrib[] = {RTRegimeNormal, RTSimplesNacional, RTRegimeNormal};

constexpr QStringView kCodRefECFMod[] = {u"", u"2B", u"2C", u"2D"};
constexpr TdfeRefECFMod kValRefECFMod[] = {ecfVazio, ecf2B, ecf2C, ecf2D};

// Listed by code, so the list starts with itot0, the failure value.
constexpr QStringView kCodIndTot[] = {u"0", u"1"};
// itot0 has ordinal 1 and itot1 ordinal 0; putting these rows in ordinal order would make itot1
// the failure value.
constexpr TdfeIndTot kValIndTot[] = {itot0, itot1};

constexpr QStringView kCodIndProc[] = {u"0", u"1", u"2", u"3", u"4", u"9"};
constexpr TdfeIndProc kValIndProc[] = {iprSEFAZ,    iprJusticaFederal, iprJusticaEstadual,
                                       iprSECEXRFB, iprCONFAZ,         iprOutros};
// Shares kValIndProc with the codes above, so a row moved in one list must move in all three.
constexpr QStringView kDescIndProc[] = {u"SEFAZ",       u"JUSTIÇA FEDERAL", u"JUSTIÇA ESTADUAL",
                                        u"SECEX / RFB", u"CONFAZ",          u"OUTROS"};

constexpr QStringView kCodIndicador[] = {u"1", u"0"};
constexpr TdfeIndicador kValIndicador[] = {indSim, indNao};

constexpr QStringView kCodIndicadorEx[] = {u"", u"1", u"0"};
constexpr TdfeIndicadorEx kValIndicadorEx[] = {iexNenhum, iexSim, iexNao};

constexpr int kCodigosUF[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                              25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
// The abbreviations take the place of the codes and the numbers that of the values: 35 is found at
// position 24, which holds SP.
constexpr QStringView kSiglasUF[] = {u"AC", u"AL", u"AP", u"AM", u"BA", u"CE", u"DF", u"ES", u"GO",
                                     u"MA", u"MT", u"MS", u"MG", u"PA", u"PB", u"PR", u"PE", u"PI",
                                     u"RJ", u"RN", u"RS", u"RO", u"RR", u"SC", u"SP", u"SE", u"TO"};

} // namespace

// The first argument is pasted into both names, here TpAmbToStr and StrToTpAmb, so it must agree
// with the header's declarations.
DFE_PAR_CONVERSAO(TpAmb, TdfeTipoAmbiente, kCodTpAmb, kValTpAmb)
DFE_PAR_CONVERSAO(TpEmis, TdfeTipoEmissao, kCodTpEmis, kValTpEmis)
DFE_PAR_CONVERSAO(TpImp, TdfeTipoImpressao, kCodTpImp, kValTpImp)
DFE_PAR_CONVERSAO(ProcEmi, TdfeProcEmi, kCodProcEmi, kValProcEmi)
DFE_PAR_CONVERSAO(IndPag, TdfeIndPag, kCodIndPag, kValIndPag)
DFE_PAR_CONVERSAO(TpNF, TdfeTpNF, kCodTpNF, kValTpNF)
DFE_PAR_CONVERSAO(IdDest, TdfeIdDest, kCodIdDest, kValIdDest)
DFE_PAR_CONVERSAO(IndFinal, TdfeIndFinal, kCodIndFinal, kValIndFinal)
DFE_PAR_CONVERSAO(IndPres, TdfeIndPres, kCodIndPres, kValIndPres)
DFE_PAR_CONVERSAO(IndIEDest, TdfeIndIEDest, kCodIndIEDest, kValIndIEDest)
DFE_PAR_CONVERSAO(CRT, TdfeCRT, kCodCRT, kValCRT)
DFE_PAR_CONVERSAO(RegTrib, TdfeRegTrib, kCodRegTrib, kValRegTrib)
DFE_PAR_CONVERSAO(RefECFMod, TdfeRefECFMod, kCodRefECFMod, kValRefECFMod)
DFE_PAR_CONVERSAO(IndTot, TdfeIndTot, kCodIndTot, kValIndTot)
DFE_PAR_CONVERSAO(IndProc, TdfeIndProc, kCodIndProc, kValIndProc)
DFE_CONVERSAO_PARA_TEXTO(IndProcToDescricao, TdfeIndProc, kDescIndProc, kValIndProc)
DFE_PAR_CONVERSAO(Indicador, TdfeIndicador, kCodIndicador, kValIndicador)
DFE_CONVERSAO_PARA_TEXTO(IndicadorExToStr, TdfeIndicadorEx, kCodIndicadorEx, kValIndicadorEx)
DFE_CONVERSAO_PARA_TEXTO(CUFtoUF, int, kSiglasUF, kCodigosUF)
