#pragma once
// The items of a goods note of block C (C170, one per item of a C100) and
// their complements: fuel tank (C171), ISSQN (C172), medicine batch (C173),
// weapon (C174), vehicle (C175), tax substitution of the last entry (C176),
// IPI seal or further item information (C177), tax classification (C178),
// ST reimbursement (C179), and the ST complements of entries (C180) and of
// returns of exits (C181). The C100 writer of block C writes them.
#include "currency.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Whether the item moved physically (IND_MOV of C170): written 0 or 1.
enum TRADuMovimentacaoFisica { mfSim, mfNao };

// Period of the IPI settlement (IND_APUR of C170): monthly "0", ten-day "1",
// or not given (a blank, which the trimmed writer leaves empty).
enum TRADuApuracaoIPI { iaMensal, iaDecendial, iaNenhum };

class TRegistroC171
{
  public:
    QString NUM_TANQUE;
    double QTDE = 0;
};
class TRegistroC171List : public VUZEvEdidedUvuv<TRegistroC171>
{
};

class TRegistroC172
{
  public:
    rtl::Currency VL_BC_ISSQN, ALIQ_ISSQN, VL_ISSQN;
};
class TRegistroC172List : public VUZEvEdidedUvuv<TRegistroC172>
{
};

class TRegistroC173
{
  public:
    QString LOTE_MED;
    double QTD_ITEM = 0;
    QDate DT_FAB, DT_VAL;
    int IND_MED = 0;
    int TP_PROD = 0;
    rtl::Currency VL_TAB_MED;
};
class TRegistroC173List : public VUZEvEdidedUvuv<TRegistroC173>
{
};

class TRegistroC174
{
  public:
    int IND_ARM = 0;
    QString NUM_ARM, DESCR_COMPL;
};
class TRegistroC174List : public VUZEvEdidedUvuv<TRegistroC174>
{
};

class TRegistroC175
{
  public:
    // 0 to 3 written as such, any other as 9.
    int IND_VEIC_OPER = 0;
    QString CNPJ, UF, CHASSI_VEIC;
};
class TRegistroC175List : public VUZEvEdidedUvuv<TRegistroC175>
{
};

class TRegistroC176
{
  public:
    QString COD_MOD_ULT_E, NUM_DOC_ULT_E, SER_ULT_E;
    QDate DT_ULT_E;
    QString COD_PART_ULT_E;
    double QUANT_ULT_E = 0, VL_UNIT_ULT_E = 0, VL_UNIT_BC_ST = 0;
    // Periods from 2017.
    QString CHAVE_NFE_ULT_E, NUM_ITEM_ULT_E;
    rtl::Currency VL_UNIT_BC_ICMS_ULT_E, ALIQ_ICMS_ULT_E, VL_UNIT_LIMITE_BC_ICMS_ULT_E, VL_UNIT_ICMS_ULT_E,
        ALIQ_ST_ULT_E, VL_UNIT_RES;
    QString COD_RESP_RET;
    // 0 empty, 1 to 6 and 9 their digit.
    int COD_MOT_RES = 0;
    QString CHAVE_NFE_RET, COD_PART_NFE_RET, SER_NFE_RET, NUM_NFE_RET, ITEM_NFE_RET, COD_DA, NUM_DA;
    // Layout version 013 or later.
    rtl::Currency VL_UNIT_RES_FCP_ST;
};
class TRegistroC176List : public VUZEvEdidedUvuv<TRegistroC176>
{
};

class TRegistroC177
{
  public:
    // Before layout version 013.
    QString COD_SELO_IPI;
    rtl::Currency QT_SELO_IPI;
    // Layout version 013 or later.
    QString COD_INF_ITEM;
};
class TRegistroC177List : public VUZEvEdidedUvuv<TRegistroC177>
{
};

class TRegistroC178
{
  public:
    QString CL_ENQ;
    rtl::Currency VL_UNID;
    double QUANT_PAD = 0;
};
class TRegistroC178List : public VUZEvEdidedUvuv<TRegistroC178>
{
};

class TRegistroC179
{
  public:
    rtl::Currency BC_ST_ORIG_DEST, ICMS_ST_REP, ICMS_ST_COMPL, BC_RET, ICMS_RET;
};
class TRegistroC179List : public VUZEvEdidedUvuv<TRegistroC179>
{
};

class TRegistroC180
{
  public:
    QString COD_RESP_RET;
    double QUANT_CONV = 0;
    QString UNID;
    double VL_UNIT_CONV = 0, VL_UNIT_ICMS_OP_CONV = 0, VL_UNIT_BC_ICMS_ST_CONV = 0, VL_UNIT_ICMS_ST_CONV = 0,
           VL_UNIT_FCP_ST_CONV = 0;
    QString COD_DA, NUM_DA;
};
class TRegistroC180List : public VUZEvEdidedUvuv<TRegistroC180>
{
};

class TRegistroC181
{
  public:
    QString COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID, COD_MOD_SAIDA, SERIE_SAIDA, ECF_FAB_SAIDA, NUM_DOC_SAIDA, CHV_DFE_SAIDA;
    QDate DT_DOC_SAIDA;
    QString NUM_ITEM_SAIDA;
    double VL_UNIT_CONV_SAIDA = 0;
    // Empty when unset.
    QVariant VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA, VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA,
        VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA, VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA,
        VL_UNIT_ICMS_OP_CONV_SAIDA, VL_UNIT_ICMS_ST_CONV_REST, VL_UNIT_FCP_ST_CONV_REST,
        VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};
class TRegistroC181List : public VUZEvEdidedUvuv<TRegistroC181>
{
};

class TRegistroC170
{
  public:
    QString NUM_ITEM, COD_ITEM, DESCR_COMPL;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC;
    TRADuMovimentacaoFisica IND_MOV = mfSim;
    QString CST_ICMS, CFOP, COD_NAT;
    rtl::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    TRADuApuracaoIPI IND_APUR = iaMensal;
    QString CST_IPI, COD_ENQ;
    rtl::Currency VL_BC_IPI, ALIQ_IPI, VL_IPI;
    QString CST_PIS;
    rtl::Currency VL_BC_PIS;
    // The percentage rate; the per-unit rate and its base are reals.
    rtl::Currency ALIQ_PIS_PERC;
    double QUANT_BC_PIS = 0, ALIQ_PIS_R = 0;
    rtl::Currency VL_PIS;
    QString CST_COFINS;
    rtl::Currency VL_BC_COFINS, ALIQ_COFINS_PERC;
    double QUANT_BC_COFINS = 0, ALIQ_COFINS_R = 0;
    rtl::Currency VL_COFINS;
    QString COD_CTA;
    // Layout version 013 or later.
    rtl::Currency VL_ABAT_NT;

    TRegistroC171List RegistroC171;
    TRegistroC172List RegistroC172;
    TRegistroC173List RegistroC173;
    TRegistroC174List RegistroC174;
    TRegistroC175List RegistroC175;
    TRegistroC176List RegistroC176;
    TRegistroC177List RegistroC177;
    TRegistroC178List RegistroC178;
    TRegistroC179List RegistroC179;
    TRegistroC180List RegistroC180;
    TRegistroC181List RegistroC181;
};
class TRegistroC170List : public VUZEvEdidedUvuv<TRegistroC170>
{
};
