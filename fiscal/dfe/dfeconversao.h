#pragma once
// Coded fields of the fiscal documents: each is a small enumeration in memory
// and a short code text in the XML. Every pair of conversions is two parallel
// constant lists, the codes and the values, read by the two table routines
// below, so that a conversion is data:
//
//   constexpr QStringView kCodigosTpAmb[] = {u"1", u"2"};
//   constexpr TdfeTipoAmbiente kValoresTpAmb[] = {taProducao, taHomologacao};
//   StrToEnumerado(ok, s, kCodigosTpAmb, kValoresTpAmb);
//
// The rules every table inherits:
// - a code is compared with the whole text, letter case ignored, no trimming;
// - the later position wins in both directions: a code listed twice reads as
//   its last value, a value listed twice writes its last code (so asymmetric
//   tables are just rows in the right order);
// - a text no row matches gives ok false and the FIRST value of the list
//   (which is why some tables start with their failure value);
// - a value no row holds gives the empty code.
// The two lists must have the same length; a table that does not will not
// compile. All conversions are pure and may be called from any thread.
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

// Position of the last code equal to s; -1 when none is.
template <std::size_t N>
std::ptrdiff_t IndiceDoCodigo(QStringView s, const QStringView (&codigos)[N])
{
    static_assert(N > 0, "a conversion table needs at least one row");
    std::ptrdiff_t achado = -1;
    // Letter case is folded one character for one, so only texts of the
    // same length can be equal.
    for (std::size_t i = 0; i < N; ++i)
        if (s.size() == codigos[i].size() && s.compare(codigos[i], Qt::CaseInsensitive) == 0)
            achado = static_cast<std::ptrdiff_t>(i);
    return achado;
}

// Value of the last row whose code equals s; ok false and the first value
// when none does.
template <typename E, std::size_t N>
E StrToEnumerado(bool &ok, QStringView s, const QStringView (&codigos)[N], const E (&valores)[N])
{
    const std::ptrdiff_t achado = IndiceDoCodigo(s, codigos);
    ok = achado >= 0;
    return ok ? valores[achado] : valores[0];
}

// Code of the last row that holds the value; empty when none does.
template <typename E, std::size_t N>
QString EnumeradoToStr(E valor, const QStringView (&codigos)[N], const E (&valores)[N])
{
    QStringView r;
    for (std::size_t i = 0; i < N; ++i)
        if (valores[i] == valor)
            r = codigos[i];
    return r.toString();
}

// Code at the value's ordinal position, for tables with one code per member
// in ordinal order. An ordinal outside the table gives the empty code.
template <std::size_t N>
QString EnumeradoToStrIndice(int valor, const QStringView (&codigos)[N])
{
    return valor >= 0 && static_cast<std::size_t>(valor) < N ? codigos[valor].toString() : QString();
}

// The reading of such a table: the member whose ordinal is the position of
// the last code equal to s; ok false and the member of ordinal 0 when none.
template <typename E, std::size_t N>
E StrToEnumeradoIndice(bool &ok, QStringView s, const QStringView (&codigos)[N])
{
    const std::ptrdiff_t achado = IndiceDoCodigo(s, codigos);
    ok = achado >= 0;
    return static_cast<E>(ok ? achado : 0);
}

// Define one conversion over one table, for functions whose names do not
// follow the pair below:
//   DFE_CONVERSAO_PARA_TEXTO(CSOSNToGrupo, TdfeCSOSN, kGrupoCSOSN, kValGrupoCSOSN)
//   DFE_CONVERSAO_DE_TEXTO(SNToSimNaoNFSe, TnfseSimNao, kCodSN, kValSN)
#define DFE_CONVERSAO_PARA_TEXTO(Funcao, Tipo, codigos, valores)                                             \
    QString Funcao(Tipo valor)                                                                               \
    {                                                                                                        \
        return EnumeradoToStr(valor, codigos, valores);                                                      \
    }
#define DFE_CONVERSAO_DE_TEXTO(Funcao, Tipo, codigos, valores)                                               \
    Tipo Funcao(bool &ok, const QString &s)                                                                  \
    {                                                                                                        \
        return StrToEnumerado(ok, s, codigos, valores);                                                      \
    }

// Defines the pair <Nome>ToStr / StrTo<Nome> over one table:
//   DFE_PAR_CONVERSAO(TpNav, TdfeTpNav, kCodTpNav, kValTpNav)
#define DFE_PAR_CONVERSAO(Nome, Tipo, codigos, valores)                                                      \
    DFE_CONVERSAO_PARA_TEXTO(Nome##ToStr, Tipo, codigos, valores)                                            \
    DFE_CONVERSAO_DE_TEXTO(StrTo##Nome, Tipo, codigos, valores)

// ---------------------------------------------------------------------------
// General document codes

enum TdfeTipoAmbiente : uint8_t { taProducao, taHomologacao };
enum TdfeTipoEmissao : uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
enum TdfeTipoImpressao : uint8_t { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
enum TdfeProcEmi : uint8_t { pem0, pem1, pem2, pem3 };
enum TdfeIndPag : uint8_t { ipg0, ipg1, ipg2, ipgVazio };
enum TdfeTpNF : uint8_t { tnEntrada, tnSaida };
enum TdfeIdDest : uint8_t { idd1, idd2, idd3 };
enum TdfeIndFinal : uint8_t { ifin0, ifin1 };
enum TdfeIndPres : uint8_t { ipres0, ipres1, ipres2, ipres3, ipres4, ipres5, ipres9 };
enum TdfeIndIEDest : uint8_t { iie1, iie2, iie9 };
enum TdfeCRT : uint8_t { crt1, crt2, crt3 };
enum TdfeRegTrib : uint8_t { RTSimplesNacional, RTRegimeNormal };
enum TdfeRefECFMod : uint8_t { ecfVazio, ecf2B, ecf2C, ecf2D };
enum TdfeIndTot : uint8_t { itot1, itot0 }; // ordinal 0 is the code "1"
enum TdfeIndProc : uint8_t {
    iprSEFAZ,
    iprJusticaFederal,
    iprJusticaEstadual,
    iprSECEXRFB,
    iprCONFAZ,
    iprOutros
};
enum TdfeIndicador : uint8_t { indSim, indNao }; // ordinal 0 means yes, code "1"
enum TdfeIndicadorEx : uint8_t { iexNenhum, iexSim, iexNao };

QString TpAmbToStr(TdfeTipoAmbiente valor);
TdfeTipoAmbiente StrToTpAmb(bool &ok, const QString &s);
QString TpEmisToStr(TdfeTipoEmissao valor);
TdfeTipoEmissao StrToTpEmis(bool &ok, const QString &s);
QString TpImpToStr(TdfeTipoImpressao valor);
TdfeTipoImpressao StrToTpImp(bool &ok, const QString &s);
QString ProcEmiToStr(TdfeProcEmi valor);
TdfeProcEmi StrToProcEmi(bool &ok, const QString &s);
// ipgVazio is the empty code, read back with ok true.
QString IndPagToStr(TdfeIndPag valor);
TdfeIndPag StrToIndPag(bool &ok, const QString &s);
QString TpNFToStr(TdfeTpNF valor);
TdfeTpNF StrToTpNF(bool &ok, const QString &s);
QString IdDestToStr(TdfeIdDest valor);
TdfeIdDest StrToIdDest(bool &ok, const QString &s);
QString IndFinalToStr(TdfeIndFinal valor);
TdfeIndFinal StrToIndFinal(bool &ok, const QString &s);
// No member has the codes 6 to 8.
QString IndPresToStr(TdfeIndPres valor);
TdfeIndPres StrToIndPres(bool &ok, const QString &s);
QString IndIEDestToStr(TdfeIndIEDest valor);
TdfeIndIEDest StrToIndIEDest(bool &ok, const QString &s);
// crt3 is written "3" and is also what the empty code reads as (ok true) and
// the failure value.
QString CRTToStr(TdfeCRT valor);
TdfeCRT StrToCRT(bool &ok, const QString &s);
// RTRegimeNormal is written "3"; "0" and "3" both read as it.
QString RegTribToStr(TdfeRegTrib valor);
TdfeRegTrib StrToRegTrib(bool &ok, const QString &s);
QString RefECFModToStr(TdfeRefECFMod valor);
TdfeRefECFMod StrToRefECFMod(bool &ok, const QString &s);
// itot1 (ordinal 0) is "1"; the failure value is itot0.
QString IndTotToStr(TdfeIndTot valor);
TdfeIndTot StrToIndTot(bool &ok, const QString &s);
QString IndProcToStr(TdfeIndProc valor);
TdfeIndProc StrToIndProc(bool &ok, const QString &s);
// The origin printed on the auxiliary document ("JUSTIÇA FEDERAL").
QString IndProcToDescricao(TdfeIndProc valor);
QString IndicadorToStr(TdfeIndicador valor);
TdfeIndicador StrToIndicador(bool &ok, const QString &s);
QString IndicadorExToStr(TdfeIndicadorEx valor);

// Two-letter abbreviation of an IBGE state code; empty outside the 27 states.
QString CUFtoUF(int codigo);

// ---------------------------------------------------------------------------
// Enumerations of the configuration and print components (no codes)

enum TDetFormato : uint8_t { tdetInteger, tdetMascara };
enum TdfeTagAssinatura : uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum TdfePercentualTributos : uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TPosRecibo : uint8_t { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout : uint8_t { prlPadrao, prlBarra };
enum TdfeImprimeDescAcrescItem : uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum TdfeTamanhoPapel : uint8_t { tpA4, tpA4_2vias, tpA5 };
enum TImprimirUnidQtdeValor : uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
