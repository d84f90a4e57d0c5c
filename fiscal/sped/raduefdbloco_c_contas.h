#pragma once
// The supply bills and electronic coupons of block C: electricity, gas and
// water bills and their e-documents (C500), the consolidated bills of utility
// companies (C600), the bills issued in a single copy with a digital key
// (C700), the CF-e SAT coupons (C800) and the SAT equipment summaries (C860).
// Block C writes them after the consumer sales; their lines are built in
// raduefdbloco_c_contas.cpp.
#include "currency.h"
#include "raduefdconversao.h"
#include "raduefdgrupos.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <QVariant>

// ---- Utility bill (C500) ------------------------------------------------------

class TRegistroC510 : public TItemFornecimentoEFD
{
};
class TRegistroC510List : public VUZEvEdidedUvuv<TRegistroC510>
{
};

// The analytic summary of a bill by CST, CFOP and rate, with ST (C590, C790).
class TAnaliticoContaEFD
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC;
    QString COD_OBS;
};

class TRegistroC591
{
  public:
    rtl::Currency VL_FCP_OP, VL_FCP_ST;
};
class TRegistroC591List : public VUZEvEdidedUvuv<TRegistroC591>
{
};

class TRegistroC590 : public TAnaliticoContaEFD
{
  public:
    TRegistroC591List RegistroC591;
};
class TRegistroC590List : public VUZEvEdidedUvuv<TRegistroC590>
{
};

class TRegistroC597 : public TAjusteObservacaoEFD
{
};
class TRegistroC597List : public VUZEvEdidedUvuv<TRegistroC597>
{
};

class TRegistroC595 : public TObservacaoEFD
{
  public:
    TRegistroC597List RegistroC597;
};
class TRegistroC595List : public VUZEvEdidedUvuv<TRegistroC595>
{
};

class TRegistroC500
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, SUB, COD_CONS, NUM_DOC;
    QDate DT_DOC, DT_E_S;
    rtl::Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST,
        VL_ICMS_ST;
    QString COD_INF;
    // Zero gives an empty field.
    rtl::Currency VL_PIS, VL_COFINS;
    // Kind of connection: 1 single-phase, 2 two-phase, 3 three-phase; any
    // other ordinal gives an empty field.
    int TP_LIGACAO = 0;
    // Voltage group: 0 gives an empty field, n the code n with two digits.
    int COD_GRUPO_TENSAO = 0;
    // Layout version 014 or later.
    QString CHV_DOCe;
    TRADuFinalidadeEmissaoDocumentoEletronico FIN_DOCe = fedNaoInformada;
    QString CHV_DOCe_REF;
    // Written for exits only.
    TRADuIndicadorDestinatarioAcessante IND_DEST = idaContribuinteICMS;
    QString COD_MUN_DEST, COD_CTA;
    // Layout version 016 or later.
    QString COD_MOD_DOC_REF, HASH_DOC_REF, SER_DOC_REF, NUM_DOC_REF, MES_DOC_REF;
    // Empty when unset.
    QVariant ENER_INJET, OUTRAS_DED;

    TRegistroC510List RegistroC510;
    TRegistroC590List RegistroC590;
    TRegistroC595List RegistroC595;
};
class TRegistroC500List : public VUZEvEdidedUvuv<TRegistroC500>
{
};

// ---- Consolidated utility bills (C600) -------------------------------------------

class TRegistroC601
{
  public:
    QString NUM_DOC_CANC;
};
class TRegistroC601List : public VUZEvEdidedUvuv<TRegistroC601>
{
};

class TRegistroC610
{
  public:
    QString COD_CLASS, COD_ITEM;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS, VL_COFINS;
    QString COD_CTA;
};
class TRegistroC610List : public VUZEvEdidedUvuv<TRegistroC610>
{
};

class TRegistroC690
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC, VL_BC_ICMS_ST, VL_ICMS_ST;
    QString COD_OBS;
};
class TRegistroC690List : public VUZEvEdidedUvuv<TRegistroC690>
{
};

class TRegistroC600
{
  public:
    QString COD_MOD, COD_MUN, SER, SUB, COD_CONS;
    rtl::Currency QTD_CONS, QTD_CANC;
    QDate DT_DOC;
    rtl::Currency VL_DOC, VL_DESC, CONS, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS,
        VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS, VL_COFINS;
    TRegistroC601List RegistroC601;
    TRegistroC610List RegistroC610;
    TRegistroC690List RegistroC690;
};
class TRegistroC600List : public VUZEvEdidedUvuv<TRegistroC600>
{
};

// ---- Bills in a single copy with a digital key (C700) ----------------------------

class TRegistroC791
{
  public:
    QString UF;
    rtl::Currency VL_BC_ICMS_ST, VL_ICMS_ST;
};
class TRegistroC791List : public VUZEvEdidedUvuv<TRegistroC791>
{
};

class TRegistroC790 : public TAnaliticoContaEFD
{
  public:
    TRegistroC791List RegistroC791;
};
class TRegistroC790List : public VUZEvEdidedUvuv<TRegistroC790>
{
};

class TRegistroC700
{
  public:
    QString COD_MOD, SER;
    int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
    QDate DT_DOC_INI, DT_DOC_FIN;
    QString NOM_MEST, CHV_COD_DIG;
    TRegistroC790List RegistroC790;
};
class TRegistroC700List : public VUZEvEdidedUvuv<TRegistroC700>
{
};

// ---- CF-e SAT (C800) and SAT summaries (C860) -----------------------------------

// The restitution or complement of ST of a coupon's item.
class TRegistroC815 : public TRessarcimentoSTEFD
{
};

class TRegistroC810
{
  public:
    QString NUM_ITEM, COD_ITEM;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM;
    QString CST_ICMS, CFOP;
    // Always one, written right after the item.
    TRegistroC815 RegistroC815;
};
class TRegistroC810List : public VUZEvEdidedUvuv<TRegistroC810>
{
};

class TRegistroC850 : public TAnaliticoICMSEFD
{
};
class TRegistroC850List : public VUZEvEdidedUvuv<TRegistroC850>
{
};

class TRegistroC857 : public TAjusteObservacaoEFD
{
};
class TRegistroC857List : public VUZEvEdidedUvuv<TRegistroC857>
{
};

class TRegistroC855 : public TObservacaoEFD
{
  public:
    TRegistroC857List RegistroC857;
};
class TRegistroC855List : public VUZEvEdidedUvuv<TRegistroC855>
{
};

class TRegistroC800
{
  public:
    QString COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString NUM_CFE;
    QDate DT_DOC;
    rtl::Currency VL_CFE;
    // Empty when unset; a cancelled coupon unsets them.
    QVariant VL_PIS, VL_COFINS;
    QString CNPJ_CPF, NR_SAT, CHV_CFE;
    rtl::Currency VL_DESC, VL_MERC, VL_OUT_DA, VL_ICMS;
    QVariant VL_PIS_ST, VL_COFINS_ST;
    TRegistroC810List RegistroC810;
    TRegistroC850List RegistroC850;
    // Layout version 017 or later.
    TRegistroC855List RegistroC855;
};
class TRegistroC800List : public VUZEvEdidedUvuv<TRegistroC800>
{
};

class TRegistroC880 : public TRessarcimentoSTEFD
{
};

class TRegistroC870
{
  public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID, CST_ICMS, CFOP;
    // Always one, written right after the item.
    TRegistroC880 RegistroC880;
};
class TRegistroC870List : public VUZEvEdidedUvuv<TRegistroC870>
{
};

class TRegistroC890 : public TAnaliticoICMSEFD
{
};
class TRegistroC890List : public VUZEvEdidedUvuv<TRegistroC890>
{
};

class TRegistroC897 : public TAjusteObservacaoEFD
{
};
class TRegistroC897List : public VUZEvEdidedUvuv<TRegistroC897>
{
};

class TRegistroC895 : public TObservacaoEFD
{
  public:
    TRegistroC897List RegistroC897;
};
class TRegistroC895List : public VUZEvEdidedUvuv<TRegistroC895>
{
};

class TRegistroC860
{
  public:
    QString COD_MOD, NR_SAT;
    QDate DT_DOC;
    QString DOC_INI, DOC_FIM;
    TRegistroC870List RegistroC870;
    TRegistroC890List RegistroC890;
    // Layout version 017 or later.
    TRegistroC895List RegistroC895;
};
class TRegistroC860List : public VUZEvEdidedUvuv<TRegistroC860>
{
};
