#pragma once
// The sales to consumers of block C that are not itemised per note: the daily
// summary of consumer sale notes (C300 with its cancelled numbers, analytics
// and items), the consumer sale notes themselves (C350), the fiscal printers
// with their daily reductions, totals, coupons and items (C400), and the
// consolidated printer items of Bahia (C495). Block C writes them after the
// goods notes; their lines are built in raduefdbloco_c_consumidor.cpp.
#include "currency.h"
#include "raduefdconversao.h"
#include "raduefdgrupos.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The restitution or complement of ST of an item sold to a consumer (C330,
// and with the item's CST and CFOP C380, C430 and C480).
class TRessarcimentoConsumidorEFD
{
  public:
    QString COD_MOT_REST_COMPL;
    // Quantities and unit amounts of six decimals: reals, since an amount of
    // four places would lose the last two.
    double QUANT_CONV = 0;
    QString UNID;
    double VL_UNIT_CONV = 0, VL_UNIT_ICMS_NA_OPERACAO_CONV = 0, VL_UNIT_ICMS_OP_CONV = 0,
           VL_UNIT_ICMS_OP_ESTOQUE_CONV = 0, VL_UNIT_ICMS_ST_ESTOQUE_CONV = 0,
           VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV = 0;
    // Empty when unset.
    QVariant VL_UNIT_ICMS_ST_CONV_REST, VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL,
        VL_UNIT_FCP_ST_CONV_COMPL;
};

class TRessarcimentoItemConsumidorEFD : public TRessarcimentoConsumidorEFD
{
  public:
    QString CST_ICMS, CFOP;
};

// The analytic summary of consumer sales by CST, CFOP and rate, with the
// reduction of the base (C320, C390).
class TAnaliticoConsumidorEFD
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS;
};

// ---- Summary of consumer sale notes (C300) -------------------------------------

class TRegistroC310
{
  public:
    QString NUM_DOC_CANC;
};
class TRegistroC310List : public VUZEvEdidedUvuv<TRegistroC310>
{
};

class TRegistroC330 : public TRessarcimentoConsumidorEFD
{
};
class TRegistroC330List : public VUZEvEdidedUvuv<TRegistroC330>
{
};

class TRegistroC321
{
  public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
    TRegistroC330List RegistroC330;
};
class TRegistroC321List : public VUZEvEdidedUvuv<TRegistroC321>
{
};

class TRegistroC320 : public TAnaliticoConsumidorEFD
{
  public:
    TRegistroC321List RegistroC321;
};
class TRegistroC320List : public VUZEvEdidedUvuv<TRegistroC320>
{
};

class TRegistroC300
{
  public:
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
    QDate DT_DOC;
    rtl::Currency VL_DOC, VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRegistroC310List RegistroC310;
    TRegistroC320List RegistroC320;
};
class TRegistroC300List : public VUZEvEdidedUvuv<TRegistroC300>
{
};

// ---- Consumer sale note (C350) --------------------------------------------------

class TRegistroC380 : public TRessarcimentoItemConsumidorEFD
{
};
class TRegistroC380List : public VUZEvEdidedUvuv<TRegistroC380>
{
};

class TRegistroC370
{
  public:
    QString NUM_ITEM, COD_ITEM;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC;
    TRegistroC380List RegistroC380;
};
class TRegistroC370List : public VUZEvEdidedUvuv<TRegistroC370>
{
};

class TRegistroC390 : public TAnaliticoConsumidorEFD
{
};
class TRegistroC390List : public VUZEvEdidedUvuv<TRegistroC390>
{
};

class TRegistroC350
{
  public:
    QString SER, SUB_SER, NUM_DOC;
    QDate DT_DOC;
    QString CNPJ_CPF;
    rtl::Currency VL_MERC, VL_DOC, VL_DESC, VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRegistroC370List RegistroC370;
    TRegistroC390List RegistroC390;
};
class TRegistroC350List : public VUZEvEdidedUvuv<TRegistroC350>
{
};

// ---- Fiscal printer (C400) ------------------------------------------------------

class TRegistroC410
{
  public:
    rtl::Currency VL_PIS, VL_COFINS;
};
class TRegistroC410List : public VUZEvEdidedUvuv<TRegistroC410>
{
};

class TRegistroC430 : public TRessarcimentoItemConsumidorEFD
{
};
class TRegistroC430List : public VUZEvEdidedUvuv<TRegistroC430>
{
};

class TRegistroC425
{
  public:
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_PIS, VL_COFINS;
    TRegistroC430List RegistroC430;
};
class TRegistroC425List : public VUZEvEdidedUvuv<TRegistroC425>
{
};

class TRegistroC420
{
  public:
    QString COD_TOT_PAR;
    rtl::Currency VLR_ACUM_TOT;
    // 0 gives an empty field.
    int NR_TOT = 0;
    QString DESCR_NR_TOT;
    TRegistroC425List RegistroC425;
};
class TRegistroC420List : public VUZEvEdidedUvuv<TRegistroC420>
{
};

class TRegistroC465
{
  public:
    QString CHV_CFE, NUM_CCF;
};
class TRegistroC465List : public VUZEvEdidedUvuv<TRegistroC465>
{
};

class TRegistroC480 : public TRessarcimentoItemConsumidorEFD
{
};
class TRegistroC480List : public VUZEvEdidedUvuv<TRegistroC480>
{
};

class TRegistroC470
{
  public:
    QString COD_ITEM;
    double QTD = 0, QTD_CANC = 0;
    QString UNID;
    rtl::Currency VL_ITEM;
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_PIS, VL_COFINS;
    TRegistroC480List RegistroC480;
};
class TRegistroC470List : public VUZEvEdidedUvuv<TRegistroC470>
{
};

class TRegistroC460
{
  public:
    QString COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString NUM_DOC;
    QDate DT_DOC;
    // Zero gives an empty field.
    rtl::Currency VL_DOC, VL_PIS, VL_COFINS;
    QString CPF_CNPJ, NOM_ADQ;
    TRegistroC465List RegistroC465;
    TRegistroC470List RegistroC470;
};
class TRegistroC460List : public VUZEvEdidedUvuv<TRegistroC460>
{
};

class TRegistroC490 : public TAnaliticoICMSEFD
{
};
class TRegistroC490List : public VUZEvEdidedUvuv<TRegistroC490>
{
};

class TRegistroC405
{
  public:
    QDate DT_DOC;
    int CRO = 0, CRZ = 0;
    // Six digits for periods before October 2013, nine from then on.
    int NUM_COO_FIN = 0;
    rtl::Currency GT_FIN, VL_BRT;
    TRegistroC410List RegistroC410;
    TRegistroC420List RegistroC420;
    TRegistroC460List RegistroC460;
    TRegistroC490List RegistroC490;
};
class TRegistroC405List : public VUZEvEdidedUvuv<TRegistroC405>
{
};

class TRegistroC400
{
  public:
    QString COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
    TRegistroC405List RegistroC405;
};
class TRegistroC400List : public VUZEvEdidedUvuv<TRegistroC400>
{
};

// ---- Consolidated printer items of Bahia (C495) ---------------------------------

class TRegistroC495
{
  public:
    rtl::Currency ALIQ_ICMS;
    QString COD_ITEM;
    double QTD = 0, QTD_CANC = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC, VL_CANC, VL_ACMO, VL_BC_ICMS, VL_ICMS, VL_ISEN, VL_NT, VL_ICMS_ST;
};
class TRegistroC495List : public VUZEvEdidedUvuv<TRegistroC495>
{
};
