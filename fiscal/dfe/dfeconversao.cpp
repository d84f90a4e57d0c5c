#include "dfeconversao.h"

namespace {

// Each table: the codes and, at the same positions, the values. Where a
// value or a code stands twice, the later row is the one that counts.

constexpr QStringView kCodTpAmb[] = {u"1", u"2"};
constexpr TdfeTipoAmbiente kValTpAmb[] = {taProducao, taHomologacao};

constexpr QStringView kCodTpEmis[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
constexpr TdfeTipoEmissao kValTpEmis[] = {teNormal, teContingencia, teSCAN,  teDPEC,   teFSDA,
                                          teSVCAN,  teSVCRS,        teSVCSP, teOffLine};

constexpr QStringView kCodTpImp[] = {u"0", u"1", u"2", u"3", u"4", u"5"};
constexpr TdfeTipoImpressao kValTpImp[] = {tiSemGeracao,   tiRetrato, tiPaisagem,
                                           tiSimplificado, tiNFCe,    tiMsgEletronica};

constexpr QStringView kCodProcEmi[] = {u"0", u"1", u"2", u"3"};
constexpr TdfeProcEmi kValProcEmi[] = {pem0, pem1, pem2, pem3};

constexpr QStringView kCodIndPag[] = {u"0", u"1", u"2", u""};
constexpr TdfeIndPag kValIndPag[] = {ipg0, ipg1, ipg2, ipgVazio};

constexpr QStringView kCodTpNF[] = {u"0", u"1"};
constexpr TdfeTpNF kValTpNF[] = {tnEntrada, tnSaida};

constexpr QStringView kCodIdDest[] = {u"1", u"2", u"3"};
constexpr TdfeIdDest kValIdDest[] = {idd1, idd2, idd3};

constexpr QStringView kCodIndFinal[] = {u"0", u"1"};
constexpr TdfeIndFinal kValIndFinal[] = {ifin0, ifin1};

constexpr QStringView kCodIndPres[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"9"};
constexpr TdfeIndPres kValIndPres[] = {ipres0, ipres1, ipres2, ipres3, ipres4, ipres5, ipres9};

constexpr QStringView kCodIndIEDest[] = {u"1", u"2", u"9"};
constexpr TdfeIndIEDest kValIndIEDest[] = {iie1, iie2, iie9};

// The empty code reads as crt3 and crt3 fails reads; its own code "3" comes
// later, so it is the one written.
constexpr QStringView kCodCRT[] = {u"", u"1", u"2", u"3"};
constexpr TdfeCRT kValCRT[] = {crt3, crt1, crt2, crt3};

// "0" is still read as the normal regime; "3" is what is written.
constexpr QStringView kCodRegTrib[] = {u"0", u"1", u"3"};
constexpr TdfeRegTrib kValRegTrib[] = {RTRegimeNormal, RTSimplesNacional, RTRegimeNormal};

constexpr QStringView kCodRefECFMod[] = {u"", u"2B", u"2C", u"2D"};
constexpr TdfeRefECFMod kValRefECFMod[] = {ecfVazio, ecf2B, ecf2C, ecf2D};

// Listed by code, so the list starts with itot0, the failure value.
constexpr QStringView kCodIndTot[] = {u"0", u"1"};
constexpr TdfeIndTot kValIndTot[] = {itot0, itot1};

constexpr QStringView kCodIndProc[] = {u"0", u"1", u"2", u"3", u"4", u"9"};
constexpr TdfeIndProc kValIndProc[] = {iprSEFAZ,    iprJusticaFederal, iprJusticaEstadual,
                                       iprSECEXRFB, iprCONFAZ,         iprOutros};

constexpr QStringView kCodIndicador[] = {u"1", u"0"};
constexpr TdfeIndicador kValIndicador[] = {indSim, indNao};

constexpr QStringView kCodIndicadorEx[] = {u"", u"1", u"0"};
constexpr TdfeIndicadorEx kValIndicadorEx[] = {iexNenhum, iexSim, iexNao};

constexpr int kCodigosUF[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                              25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
constexpr QStringView kSiglasUF[] = {u"AC", u"AL", u"AP", u"AM", u"BA", u"CE", u"DF", u"ES", u"GO",
                                     u"MA", u"MT", u"MS", u"MG", u"PA", u"PB", u"PR", u"PE", u"PI",
                                     u"RJ", u"RN", u"RS", u"RO", u"RR", u"SC", u"SP", u"SE", u"TO"};
static_assert(std::size(kCodigosUF) == std::size(kSiglasUF));

} // namespace

QString TpAmbToStr(TdfeTipoAmbiente valor)
{
    return EnumeradoToStr(valor, kCodTpAmb, kValTpAmb);
}

TdfeTipoAmbiente StrToTpAmb(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTpAmb, kValTpAmb);
}

QString TpEmisToStr(TdfeTipoEmissao valor)
{
    return EnumeradoToStr(valor, kCodTpEmis, kValTpEmis);
}

TdfeTipoEmissao StrToTpEmis(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTpEmis, kValTpEmis);
}

QString TpImpToStr(TdfeTipoImpressao valor)
{
    return EnumeradoToStr(valor, kCodTpImp, kValTpImp);
}

TdfeTipoImpressao StrToTpImp(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTpImp, kValTpImp);
}

QString ProcEmiToStr(TdfeProcEmi valor)
{
    return EnumeradoToStr(valor, kCodProcEmi, kValProcEmi);
}

TdfeProcEmi StrToProcEmi(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodProcEmi, kValProcEmi);
}

QString IndPagToStr(TdfeIndPag valor)
{
    return EnumeradoToStr(valor, kCodIndPag, kValIndPag);
}

TdfeIndPag StrToIndPag(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndPag, kValIndPag);
}

QString TpNFToStr(TdfeTpNF valor)
{
    return EnumeradoToStr(valor, kCodTpNF, kValTpNF);
}

TdfeTpNF StrToTpNF(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTpNF, kValTpNF);
}

QString IdDestToStr(TdfeIdDest valor)
{
    return EnumeradoToStr(valor, kCodIdDest, kValIdDest);
}

TdfeIdDest StrToIdDest(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIdDest, kValIdDest);
}

QString IndFinalToStr(TdfeIndFinal valor)
{
    return EnumeradoToStr(valor, kCodIndFinal, kValIndFinal);
}

TdfeIndFinal StrToIndFinal(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndFinal, kValIndFinal);
}

QString IndPresToStr(TdfeIndPres valor)
{
    return EnumeradoToStr(valor, kCodIndPres, kValIndPres);
}

TdfeIndPres StrToIndPres(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndPres, kValIndPres);
}

QString IndIEDestToStr(TdfeIndIEDest valor)
{
    return EnumeradoToStr(valor, kCodIndIEDest, kValIndIEDest);
}

TdfeIndIEDest StrToIndIEDest(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndIEDest, kValIndIEDest);
}

QString CRTToStr(TdfeCRT valor)
{
    return EnumeradoToStr(valor, kCodCRT, kValCRT);
}

TdfeCRT StrToCRT(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodCRT, kValCRT);
}

QString RegTribToStr(TdfeRegTrib valor)
{
    return EnumeradoToStr(valor, kCodRegTrib, kValRegTrib);
}

TdfeRegTrib StrToRegTrib(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodRegTrib, kValRegTrib);
}

QString RefECFModToStr(TdfeRefECFMod valor)
{
    return EnumeradoToStr(valor, kCodRefECFMod, kValRefECFMod);
}

TdfeRefECFMod StrToRefECFMod(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodRefECFMod, kValRefECFMod);
}

QString IndTotToStr(TdfeIndTot valor)
{
    return EnumeradoToStr(valor, kCodIndTot, kValIndTot);
}

TdfeIndTot StrToIndTot(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndTot, kValIndTot);
}

QString IndProcToStr(TdfeIndProc valor)
{
    return EnumeradoToStr(valor, kCodIndProc, kValIndProc);
}

TdfeIndProc StrToIndProc(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndProc, kValIndProc);
}

QString IndProcToDescricao(TdfeIndProc valor)
{
    switch (valor) {
    case iprSEFAZ:
        return QStringLiteral("SEFAZ");
    case iprJusticaFederal:
        return QStringLiteral("JUSTIÇA FEDERAL");
    case iprJusticaEstadual:
        return QStringLiteral("JUSTIÇA ESTADUAL");
    case iprSECEXRFB:
        return QStringLiteral("SECEX / RFB");
    case iprCONFAZ:
        return QStringLiteral("CONFAZ");
    case iprOutros:
        return QStringLiteral("OUTROS");
    }
    return QString();
}

QString IndicadorToStr(TdfeIndicador valor)
{
    return EnumeradoToStr(valor, kCodIndicador, kValIndicador);
}

TdfeIndicador StrToIndicador(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodIndicador, kValIndicador);
}

QString IndicadorExToStr(TdfeIndicadorEx valor)
{
    return EnumeradoToStr(valor, kCodIndicadorEx, kValIndicadorEx);
}

QString CUFtoUF(int codigo)
{
    for (std::size_t i = 0; i < std::size(kCodigosUF); ++i)
        if (kCodigosUF[i] == codigo)
            return kSiglasUF[i].toString();
    return QString();
}
